// The making of the orders' substring index at an older file's first opening, in small steps here:
// another workstation gets the write lock between any two of its transactions, and what it ends with
// is whole, right and of the shape the engine's optimize leaves.
#include "dbfixture.h"

#include "data/searchindex.h"
#include "platform/substringkeys.h"
#include "support/indexkeys.h"

#include <sqlite3.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Statements another workstation runs while the index is made, one after each of the making's
// transactions (the emptying, the first step's reading, its writing, the second's reading...): each
// must find the write lock free at once (no wait). The second changes an order the first step has
// read and not yet written.
const char* const kWritesWhileWriting[] = {
    "insert into wxsj (KID, KHXM, YDDH, LXDZ) values ('1', '猪八戒', '13512340000', '高老庄一号')",
    "update wxsj set KHXM = '孙悟空' where ID = 3",
    "delete from wxsj where ID = 100",
    "update wxsj set LXDZ = '花果山水帘洞', GDDH = '0571-12345678' where ID = 140",
};
const char* const kWritesWhileMerging[] = {
    "update wxsj set YDDH = '18600001111' where ID = 5",
    "insert into wxsj (KID, BH, KHXM) values ('1', 'WX20269999', '沙和尚')",
};

std::string runWithoutWaiting(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string said;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return "cannot open";
    // No busy handler: a write lock held by the making fails this at once.
    if (sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK) {
        said = std::string("the lock was held: ") + sqlite3_errmsg(db);
    } else {
        // The commit may wait for a read of the program's own connection.
        sqlite3_busy_timeout(db, 5000);
        if (sqlite3_exec(db, (sql + "; commit").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) said = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return said;
}

// Every (key token, order) pair the orders' texts now give, sorted: what the index is to hold.
std::vector<std::string> keysOfTheOrders(const std::string& file)
{
    std::vector<std::string> pairs;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, ("select rowid, " + substringkeys::orderColumnsSql(db) + " from wxsj").c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::istringstream tokens(substringkeys::documentAt(st, 1));
            for (std::string token; tokens >> token;) pairs.push_back(token + "|" + std::to_string(sqlite3_column_int64(st, 0)));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

// The same pairs as the sqlite3 tool reads them from the index.
std::vector<std::string> keysInTheIndex(const std::string& file, const std::string& table = "wxsj_substrings")
{
    const std::string said = testsupport::sqlite3Says(file, "create virtual table temp.kv_held using fts5vocab(main, '" + table +
                                                                "', 'instance'); select distinct term || '|' || doc from temp.kv_held order by 1");
    std::vector<std::string> pairs;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) pairs.push_back(line);
    return pairs;
}

class SubstringMaking : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run("create table wxsj (ID INTEGER PRIMARY KEY, KID CHAR(10), BH CHAR(50), KHXM CHAR(100), GDDH CHAR(50), YDDH CHAR(50), LXDZ TEXT)");
        const char* names[] = {"张三丰", "李四光", "王五", "赵六合", "钱七八", "日常费用王"};
        const char* places[] = {"杭州市西湖区文三路", "上海市浦东新区张江路", "南京市鼓楼区中山北路"};
        run("begin");
        for (int i = 1; i <= 150; ++i) {
            const std::string n = std::to_string(i);
            run("insert into wxsj (KID, BH, KHXM, GDDH, YDDH, LXDZ) values ('1', 'WX2026" + std::string(5 - n.size(), '0') + n + "', '" +
                names[i % 6] + n + "', '0571-8" + std::to_string(1000000 + i * 7919 % 1000000) + "', '138" + std::to_string(10000000 + i * 104729) +
                "', '" + places[i % 3] + n + "号')");
        }
        run("commit");
        // The file had no index when it was opened: the next opening makes it, over the orders above.
        programDatabase.close();
    }
    void TearDown() override
    {
        searchindex::setMakingStepsForTesting(0, 0, {});
        searchindex::holdCatchingUpForTesting(false);
        DbTest::TearDown();
    }
    std::string file() { return dir.file("kv_data.wdb"); }
};

}  // namespace

// Another workstation saves between the making's transactions, while the orders are written and while
// their pieces are merged, without waiting; its changes, adds and deletes are in the index once
// caught up, which then holds the keys of every order as it is now.
TEST_F(SubstringMaking, AnotherWorkstationWritesBetweenItsStepsAndTheIndexEndsWholeAndRight)
{
    int writing = 0, merging = 0;
    std::vector<std::string> refused;
    searchindex::setMakingStepsForTesting(2000, 2, [&](bool merge) {
        int& count = merge ? merging : writing;
        const std::size_t writes = merge ? std::size(kWritesWhileMerging) : std::size(kWritesWhileWriting);
        if (static_cast<std::size_t>(count) < writes) {
            const std::string sql = merge ? kWritesWhileMerging[count] : kWritesWhileWriting[count];
            if (std::string said = runWithoutWaiting(file(), sql); !said.empty()) refused.push_back(sql + ": " + said);
        }
        ++count;
    });
    ASSERT_TRUE(dbConnection.open());
    searchindex::setMakingStepsForTesting(0, 0, {});
    ASSERT_TRUE(searchindex::available());
    EXPECT_TRUE(refused.empty()) << refused.front();
    // The emptying, steps of the orders, merge pieces and the mark's: every write above had its turn.
    EXPECT_GT(writing, static_cast<int>(std::size(kWritesWhileWriting)));
    EXPECT_GT(merging, static_cast<int>(std::size(kWritesWhileMerging)));
    EXPECT_EQ("150", testsupport::sqlite3Says(file(), testsupport::kIndexMarkSql));

    searchindex::catchUpInBackground();
    searchindex::waitForBackgroundCatchUp();
    EXPECT_EQ("0", testsupport::sqlite3Says(file(), "select count(*) from wxsj_substrings_changed"));
    const std::vector<std::string> expected = keysOfTheOrders(file());
    ASSERT_GT(expected.size(), 3000u);
    EXPECT_EQ(expected, keysInTheIndex(file()));
    // Read by the tool as a search reads it: the changed, added and deleted orders by their texts now.
    const struct {
        char tag;
        const char* text;
        const char* held;
    } keys[] = {{'K', "孙悟空", "1"}, {'K', "猪八戒", "1"}, {'K', "沙和尚", "1"}, {'D', "花果山水帘洞", "1"},
                {'Y', "186000", "1"}, {'K', "钱七八100", "0"}, {'K', "赵六合3", "0"}};
    for (const auto& k : keys) EXPECT_EQ(k.held, testsupport::sqlite3Says(file(), testsupport::keyHeldSql(k.tag, k.text))) << k.text;
}

// The steps' pieces are merged a few pages a transaction, and end as one piece of the same bytes as
// the engine's optimize makes of the same orders in one go.
TEST_F(SubstringMaking, TheMergeInPiecesLeavesTheIndexAsOptimizeDoes)
{
    int writing = 0, merging = 0;
    searchindex::setMakingStepsForTesting(2000, 2, [&](bool merge) { ++(merge ? merging : writing); });
    searchindex::holdCatchingUpForTesting(true);
    ASSERT_TRUE(dbConnection.open());
    searchindex::setMakingStepsForTesting(0, 0, {});
    ASSERT_TRUE(searchindex::available());
    EXPECT_GT(writing, 3);
    EXPECT_GT(merging, 3);

    // The same orders' documents in one table of the same options, written at once and optimized.
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file().c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "create virtual table kv_ref using fts5(S, tokenize = 'ascii', content = '', detail = none, columnsize = 0)",
                                      nullptr, nullptr, nullptr));
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, ("select rowid, " + substringkeys::orderColumnsSql(db) + " from wxsj").c_str(), -1, &read, nullptr));
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "insert into kv_ref (rowid, S) values (?, ?)", -1, &write, nullptr));
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    while (sqlite3_step(read) == SQLITE_ROW) {
        const std::string document = substringkeys::documentAt(read, 1);
        sqlite3_bind_int64(write, 1, sqlite3_column_int64(read, 0));
        sqlite3_bind_text(write, 2, document.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(SQLITE_DONE, sqlite3_step(write));
        sqlite3_reset(write);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, "commit; insert into kv_ref (kv_ref) values ('optimize')", nullptr, nullptr, nullptr));
    sqlite3_close(db);

    // One piece each (the segments the index's pages name), of the same bytes to a hundredth (the
    // pieces' ends trimmed as the merge went leave a few bytes), the same keys.
    EXPECT_EQ("1|1", testsupport::sqlite3Says(file(), "select (select count(distinct segid) from wxsj_substrings_idx), "
                                                      "(select count(distinct segid) from kv_ref_idx)"));
    const double optimized = std::stod(testsupport::sqlite3Says(file(), "select sum(length(block)) from kv_ref_data where id > 10"));
    const double made = std::stod(testsupport::sqlite3Says(file(), "select sum(length(block)) from wxsj_substrings_data where id > 10"));
    EXPECT_GT(optimized, 20000);
    EXPECT_LE(made, optimized * 1.01);
    EXPECT_EQ(keysInTheIndex(file(), "kv_ref"), keysInTheIndex(file()));
}
