// The substring index's catching up with the noted orders, on a file of its own without the program:
// whatever the orders went through, the index holds afterwards exactly the keys of their texts now,
// as a making anew would, and nothing of their texts before.
#include "platform/substringkeys.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Held = std::set<std::pair<long long, std::string>>;

bool exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

class SubstringCatchUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = open();
        ASSERT_TRUE(exec(db, "create table wxsj (ID integer primary key, KID, KHXM, GDDH, YDDH, BH, LXDZ)"));
        ASSERT_TRUE(exec(db, "insert into wxsj (ID, KID, KHXM, YDDH) values (1, '1', '张三丰', '13812345678'), (2, '1', '李四光', '13900001111')"));
        // The index as a making leaves it: every order in it, the mark at the last, the notes' triggers in place.
        ASSERT_TRUE(exec(db, substringkeys::createIndexSql()));
        ASSERT_TRUE(substringkeys::placeTriggers(db));
        ASSERT_TRUE(exec(db, "insert into wxsj_substrings (rowid, S) values " + document(1) + ", " + document(2) + "; " +
                                 substringkeys::setMarkSql(2)));
        ASSERT_EQ(rebuilt(), held());
    }
    void TearDown() override
    {
        for (sqlite3* c : connections) sqlite3_close(c);
    }

    sqlite3* open()
    {
        sqlite3* c = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &c));
        connections.push_back(c);
        return c;
    }

    // The order's row as a document for the index's insert: "(ID, '<tokens>')".
    std::string document(long long id)
    {
        sqlite3_stmt* st = nullptr;
        std::string doc;
        const std::string sql = "select " + substringkeys::orderColumnsSql(db) + " from wxsj where ID = " + std::to_string(id);
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* texts[substringkeys::kColumnCount];
            int sizes[substringkeys::kColumnCount];
            for (int c = 0; c < substringkeys::kColumnCount; ++c) {
                texts[c] = sqlite3_column_text(st, c);
                sizes[c] = sqlite3_column_bytes(st, c);
            }
            doc = substringkeys::documentOf(texts, sizes);
        }
        sqlite3_finalize(st);
        return "(" + std::to_string(id) + ", '" + doc + "')";
    }

    // What the index holds, read through the engine's own listing of it: (order, token).
    Held held()
    {
        Held keys;
        exec(db, "create virtual table if not exists temp.kv_keys using fts5vocab(main, 'wxsj_substrings', 'instance')");
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select doc, term from temp.kv_keys", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                keys.emplace(sqlite3_column_int64(st, 0), reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
        return keys;
    }

    // What an index made anew from the orders as they are holds.
    Held rebuilt()
    {
        Held keys;
        sqlite3_stmt* st = nullptr;
        const std::string sql = "select ID, " + substringkeys::orderColumnsSql(db) + " from wxsj";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* texts[substringkeys::kColumnCount];
                int sizes[substringkeys::kColumnCount];
                for (int c = 0; c < substringkeys::kColumnCount; ++c) {
                    texts[c] = sqlite3_column_text(st, 1 + c);
                    sizes[c] = sqlite3_column_bytes(st, 1 + c);
                }
                const long long id = sqlite3_column_int64(st, 0);
                substringkeys::forEachKey(texts, sizes, [&](const std::string& key) { keys.emplace(id, substringkeys::tokenOf(key)); });
            }
        sqlite3_finalize(st);
        return keys;
    }

    long long notes() { return count("select count(*) from wxsj_substrings_changed"); }
    long long count(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        long long n = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    }

    testsupport::TempDir dir;
    sqlite3* db = nullptr;
    std::vector<sqlite3*> connections;
};

}  // namespace

// Each history of writes, caught up at once or a note at a time (a step ending between an order's
// notes leaves its later notes to the next step): the index ends as a making anew would make it.
TEST_F(SubstringCatchUp, WhateverTheOrdersWentThroughTheIndexHoldsTheirTextsNow)
{
    const struct {
        const char* what;
        std::vector<const char*> writes;
    } cases[] = {
        {"changed twice", {"update wxsj set KHXM = '赵六合' where ID = 1", "update wxsj set KHXM = '钱七八' where ID = 1"}},
        {"changed and changed back", {"update wxsj set KHXM = '赵六合' where ID = 1", "update wxsj set KHXM = '张三丰' where ID = 1"}},
        {"added and changed",
         {"insert into wxsj (ID, KID, KHXM, YDDH) values (3, '1', '王五', '13700001234')", "update wxsj set YDDH = '13700005678' where ID = 3"}},
        {"added and deleted", {"insert into wxsj (ID, KID, KHXM) values (3, '1', '王五')", "delete from wxsj where ID = 3"}},
        {"changed and deleted", {"update wxsj set YDDH = '13600000000' where ID = 2", "delete from wxsj where ID = 2"}},
        {"deleted", {"delete from wxsj where ID = 1"}},
        {"given another ID", {"update wxsj set ID = 10 where ID = 1", "update wxsj set KHXM = '赵六合' where ID = 10"}},
        {"a change of a column no key reaches", {"update wxsj set KID = '2' where ID = 1"}},
        {"changed, the other order too, then changed again",
         {"update wxsj set KHXM = '赵六合' where ID = 1", "update wxsj set LXDZ = '文三路8号' where ID = 2",
          "update wxsj set KHXM = '钱七八', BH = 'WX20240101-0001' where ID = 1"}},
    };
    for (const bool noteByNote : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (noteByNote ? ", a note at a time" : ""));
            ASSERT_TRUE(exec(db, "savepoint kv_case"));
            for (const char* w : c.writes) ASSERT_TRUE(exec(db, w));
            if (noteByNote) {
                for (int i = 0; i < 20 && notes() > 0; ++i) ASSERT_TRUE(substringkeys::catchUp(db, {}, 1));
            } else {
                ASSERT_TRUE(substringkeys::catchUp(db));
            }
            EXPECT_EQ(0, notes());
            EXPECT_EQ(rebuilt(), held());
            ASSERT_TRUE(exec(db, "rollback to kv_case; release kv_case"));
        }
    }
}

// Two workstations write one after the other between two catchings up, each on its own connection:
// the notes of both are caught up by either.
TEST_F(SubstringCatchUp, TwoWorkstationsNotesAreCaughtUpTogether)
{
    sqlite3* other = open();
    ASSERT_TRUE(exec(db, "update wxsj set KHXM = '赵六合' where ID = 1"));
    ASSERT_TRUE(exec(other, "update wxsj set KHXM = '钱七八' where ID = 1"));
    ASSERT_TRUE(exec(other, "insert into wxsj (ID, KID, KHXM) values (3, '1', '王五')"));
    ASSERT_TRUE(exec(db, "update wxsj set KHXM = '孙九' where ID = 3"));
    ASSERT_TRUE(substringkeys::catchUp(other, {}, 2));
    ASSERT_TRUE(substringkeys::catchUp(db));
    EXPECT_EQ(0, notes());
    EXPECT_EQ(rebuilt(), held());
    EXPECT_EQ(3, count("select ID from wxsj_substrings_mark"));
}

// A catching up another workstation's lock keeps out changes nothing (its step is one transaction)
// and leaves the notes for the next, which ends as one never kept out would.
TEST_F(SubstringCatchUp, ACatchingUpKeptOutLeavesTheIndexAsItWasAndTheNextFinishesIt)
{
    ASSERT_TRUE(exec(db, "update wxsj set KHXM = '赵六合' where ID = 1; update wxsj set YDDH = '13600000000' where ID = 2"));
    const Held before = held();
    sqlite3* other = open();
    ASSERT_TRUE(exec(other, "begin immediate"));
    EXPECT_FALSE(substringkeys::catchUp(db));
    EXPECT_EQ(before, held());
    EXPECT_EQ(2, notes());
    ASSERT_TRUE(exec(other, "update wxsj set KHXM = '钱七八' where ID = 1; commit"));
    ASSERT_TRUE(substringkeys::catchUp(db));
    EXPECT_EQ(0, notes());
    EXPECT_EQ(rebuilt(), held());
}

// Without the mark the index is being made (or its making was cut short): the catching up leaves it
// and the notes to the making, which reads the orders as they are.
TEST_F(SubstringCatchUp, AnIndexWithoutItsMarkIsLeftToItsMaking)
{
    ASSERT_TRUE(exec(db, "delete from wxsj_substrings_mark; update wxsj set KHXM = '赵六合' where ID = 1"));
    const Held before = held();
    EXPECT_FALSE(substringkeys::catchUp(db));
    EXPECT_EQ(before, held());
    EXPECT_EQ(1, notes());
}
