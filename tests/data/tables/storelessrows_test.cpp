// An older file's rows without a store become the first store's when the program opens the file:
// once per file, recorded in it, in one transaction, and only where a store exists; staff keep the
// store they were given, none included; a workstation that holds the file or opens it at the same
// time neither blocks the open nor fills anything twice.
#include "freshdb.h"

#include "support/indexkeys.h"
#include "data/listindexes.h"
#include "data/openingwork.h"
#include "data/storelessrows.h"
#include "data/mastertables.h"
#include "data/warehousestores.h"
#include "platform/journalmode.h"
#include "platform/waitwindow.h"
#include "support/shortlockwait.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// The blank database as an older file holds it: without the record of the fill and the indexes of
// the rows without a store, the administrator without his store, and in every table the fill
// keeps, a row without a store written three ways and one row of store 2.
class StorelessFileTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        run(std::string("delete from sysinfo where BH = '") + storelessrows::kDoneKey + "'");
        for (const char* table : {"wxsj", "djfygl", "sfkmx", "ts", "khsj", "ygsj"}) run(std::string("drop index ") + table + "_nostore");
        run("insert into mdxx (ID, BH, MC) values (2, '002', '城东店')");
        run("update ygsj set MDID = null where BH = '000'");
        run("insert into ygsj (ID, BH, MC, MDID) values (21, '021', '甲', ''), (22, '022', '乙', '0'), (23, '023', '丙', '2')");
        for (const char* table : {"wxsj", "djfygl", "sfkmx", "ts", "khsj"})
            run(std::string("insert into ") + table + " (ID, MDID) values (101, null), (102, ''), (103, '0'), (104, '2')");
        programDatabase.close();
    }
    // Each kept table's stores, "table:store,store…" in row order, NULL as "-".
    std::string stores()
    {
        std::string all;
        for (const std::string table : {"wxsj", "djfygl", "sfkmx", "ts", "khsj", "ygsj"}) {
            const std::string rows = table == "ygsj" ? "BH in ('000', '021', '022', '023')" : "ID > 100";
            all += sqliteTool("select '" + table + ":' || group_concat(ifnull(MDID, '-'), ',') from (select MDID from " + table +
                              " where " + rows + " order by ID)") +
                   "\n";
        }
        return all;
    }
    static constexpr const char* kUnfilled = "wxsj:-,,0,2\ndjfygl:-,,0,2\nsfkmx:-,,0,2\nts:-,,0,2\nkhsj:-,,0,2\nygsj:-,,0,2\n";
    // Staff keep what they were given: a head-office manager kept without a store stays so.
    static constexpr const char* kFilled = "wxsj:1,1,1,2\ndjfygl:1,1,1,2\nsfkmx:1,1,1,2\nts:1,1,1,2\nkhsj:1,1,1,2\nygsj:-,,0,2\n";
    std::string doneRecords() { return sqliteTool(std::string("select count(*) from sysinfo where BH = '") + storelessrows::kDoneKey + "'"); }
};

TEST_F(StorelessFileTest, OpeningGivesEveryRowWithoutAStoreTheFirstStoreOnce)
{
    ASSERT_EQ(kUnfilled, stores());
    ASSERT_EQ("0", doneRecords());
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(kFilled, stores());
    EXPECT_EQ("1", doneRecords());
    EXPECT_TRUE(platform::shownMessages().empty());
    EXPECT_EQ("ok", sqliteTool("pragma integrity_check"));

    // The next open has nothing left to fill, and finds that out from the indexes, not the tables.
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(0, storelessrows::fill(programDatabase.handle()));
    EXPECT_EQ(kFilled, stores());
    EXPECT_EQ("1", doneRecords());
}

// Once done, never again: a row written later without a store (a branch's customer, an expense's
// posting by an operator kept without one) is not handed to the head office at the next start.
TEST_F(StorelessFileTest, RowsWrittenAfterTheFillKeepTheirStoreOrNoneAtEveryLaterOpening)
{
    ASSERT_TRUE(dbConnection.open());
    ASSERT_EQ(kFilled, stores());
    programDatabase.close();
    writeElsewhere("insert into khsj (ID, MDID) values (201, ''); insert into djfygl (ID, MDID) values (201, null);"
                   " update ygsj set MDID = '' where BH = '023'");
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(dbConnection.open());
        programDatabase.close();
    }
    EXPECT_EQ("|-|", sqliteTool("select (select MDID from khsj where ID = 201), (select ifnull(MDID, '-') from djfygl where ID = 201),"
                                " (select MDID from ygsj where BH = '023')"));
    EXPECT_EQ("1", doneRecords());
}

// A shop that made its stores later: its rows wait for the first store, and then are the lowest
// store's, whichever was made first.
TEST_F(StorelessFileTest, AFileWithoutAStoreKeepsItsRowsUntilItHasOne)
{
    writeElsewhere("delete from mdxx");
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(kUnfilled, stores());
    programDatabase.close();

    writeElsewhere("insert into mdxx (ID, BH, MC) values (7, '007', '城西店'), (5, '005', '总店')");
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ("wxsj:5,5,5,2\ndjfygl:5,5,5,2\nsfkmx:5,5,5,2\nts:5,5,5,2\nkhsj:5,5,5,2\nygsj:-,,0,2\n", stores());
}

TEST_F(StorelessFileTest, AFileHeldByAnotherWorkstationOpensAndIsFilledAtTheNextOpen)
{
    WriteElsewhere other(dir.file("kv_data.wdb"), "insert into wxsj (ID, MDID) values (99, '')");
    ASSERT_TRUE(other.holds());
    {
        testsupport::ShortLockWait shortWait;
        ASSERT_TRUE(dbConnection.open());
        EXPECT_TRUE(platform::shownMessages().empty());
        EXPECT_EQ(0, storelessrows::fill(programDatabase.handle()));
    }
    other.commit();
    EXPECT_EQ(kUnfilled, stores());

    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(kFilled, stores());
    EXPECT_EQ("1", sqliteTool("select MDID from wxsj where ID = 99"));
}

// Two workstations open the file at once: while the first fills, the second has seen rows to fill
// and waits for the lock; once it has the lock it finds nothing left and fails nothing.
TEST_F(StorelessFileTest, TwoWorkstationsOpeningAtOnceFillTheRowsOnce)
{
    sqlite3* first = nullptr;
    sqlite3* second = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &first));
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &second));
    sqlite3_busy_timeout(first, 5000);
    sqlite3_busy_timeout(second, 5000);
    std::string filling = "begin immediate;";
    for (const char* table : storelessrows::tables())
        filling += std::string(" update ") + table + " set MDID = '1' where " + storelessrows::kCondition + ";";
    filling += std::string(" insert into sysinfo (BH) values ('") + storelessrows::kDoneKey + "');";
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(first, filling.c_str(), nullptr, nullptr, nullptr));
    int filledBySecond = -1;
    std::thread opening([&] { filledBySecond = storelessrows::fill(second); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(first, "commit", nullptr, nullptr, nullptr));
    opening.join();
    EXPECT_EQ(0, filledBySecond);
    EXPECT_NE(0, sqlite3_get_autocommit(second));  // no transaction left open
    sqlite3_close(first);
    sqlite3_close(second);
    EXPECT_EQ(kFilled, stores());
    EXPECT_EQ("1", doneRecords());
}

// One transaction: a table that refuses the change leaves every table as it was.
TEST_F(StorelessFileTest, ATableThatRefusesLeavesEveryTableUnfilled)
{
    writeElsewhere("create trigger ts_refuses before update on ts begin select raise(abort, 'refused'); end");
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(kUnfilled, stores());
    EXPECT_EQ("0", doneRecords());
    EXPECT_TRUE(platform::shownMessages().empty());

    writeElsewhere("drop trigger ts_refuses");
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(kFilled, stores());
}

}  // namespace

namespace {

// What the wait window showed: its openings and closings, its bar and its texts.
struct WaitShown {
    WaitShown(const std::function<void()>& atClose)
    {
        platform::setWaitWindowHandlers([this] { ++shown; }, [this, atClose] {
            ++closed;
            atClose();
        });
        platform::setWaitProgressHandler([this](int percent) { bar.push_back(percent); });
        platform::setWaitTextHandler([this](const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            texts.push_back(text);
        });
    }
    ~WaitShown()
    {
        platform::setWaitWindowHandlers(nullptr, nullptr);
        platform::setWaitProgressHandler({});
        platform::setWaitTextHandler({});
    }
    bool told()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return !texts.empty();
    }
    int shown = 0, closed = 0;
    std::vector<int> bar;
    std::vector<std::string> texts;
    std::mutex mutex;
};

}  // namespace

// The first opening of a big older file makes the search index, the list indexes and the stores of
// its rows under one wait window, whose bar moves on to its end through all of it.
TEST_F(StorelessFileTest, TheWholeFirstOpeningOfABigFileIsUnderOneMovingBar)
{
    writeElsewhere(std::string(testsupport::kEmptyTheIndexSql) + "with recursive n(i) as (select 1000 union all select i + 1 from n where i < 61000) "
                   "insert into wxsj (ID, MDID, KHXM, YDDH) select i, '', '客户' || i, '139' || i from n");
    std::string atClose;
    WaitShown wait([&] {
        atClose = sqliteTool("select (select count(*) from sqlite_master where name like '%\\_nostore' escape '\\'), "
                             "(select count(*) from wxsj where MDID = '1')") +
                  "|" + doneRecords();
    });
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(1, wait.shown);
    EXPECT_EQ(1, wait.closed);
    // When the window closes, the work is done: every index made and every order given its store.
    EXPECT_EQ("6|60004|1", atClose);
    ASSERT_FALSE(wait.bar.empty());
    EXPECT_TRUE(std::is_sorted(wait.bar.begin(), wait.bar.end()));
    EXPECT_EQ(100, wait.bar.back());
}

// A second workstation opening while the first makes the list indexes and fills the stores waits
// for it with the first one's bar, and does none of it again.
TEST_F(StorelessFileTest, ASecondOpeningWaitsWhileTheFirstMakesTheListIndexes)
{
    journalmode::WorkClaim firstClaim;
    ASSERT_EQ(platform::FileLock::Result::Taken, firstClaim.take(dir.file("kv_data.wdb")));
    writeElsewhere("insert or replace into wxsj_substrings_filling (ID, BY, STEP, DONE, HOST, PID) values (1, 42, 1, 70, '另一台电脑', 1)");
    WaitShown wait([] {});
    std::thread first([&] {
        for (int i = 0; i < 1000 && !wait.told(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("kv_data.wdb").c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        listindexes::createMissing(db);
        storelessrows::fill(db);
        sqlite3_exec(db, "delete from wxsj_substrings_filling", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        firstClaim.release();
    });
    const bool opened = dbConnection.open();
    first.join();
    ASSERT_TRUE(opened);
    ASSERT_FALSE(wait.texts.empty());
    EXPECT_EQ(std::string("另一台电脑在建索引"), wait.texts.front());
    ASSERT_FALSE(wait.bar.empty());
    EXPECT_GE(wait.bar.back(), 70);
    EXPECT_EQ(kFilled, stores());
    EXPECT_EQ("1", doneRecords());
    EXPECT_EQ("6", sqliteTool("select count(*) from sqlite_master where name like '%\\_nostore' escape '\\'"));
}

// Few orders put up no bar of their own, but a step that holds on beside the window all the same
// (a commit's sync on a busy disk) puts it up after a moment: the window's thread paints it and
// answers until the step is over.
TEST_F(StorelessFileTest, AStepThatHoldsOnPutsTheSheetUpHoweverFewTheOrders)
{
    writeElsewhere(testsupport::kEmptyTheIndexSql);
    WaitShown wait([] {});
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<int> paints{0};
    std::atomic<bool> offTheWindowThread{false};
    platform::setWaitProgressHandler([&](int) {
        if (std::this_thread::get_id() != windowThread) offTheWindowThread = true;
        ++paints;
    });
    std::atomic<int> paintedWhileHeld{-1};
    openingwork::setStepHookForTesting([&] {
        if (paintedWhileHeld >= 0) return;
        for (int i = 0; i < 3000 && paints < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        paintedWhileHeld = paints.load();
    });
    const bool opened = dbConnection.open();
    openingwork::setStepHookForTesting({});
    ASSERT_TRUE(opened);
    EXPECT_GE(paintedWhileHeld, 3);
    EXPECT_FALSE(offTheWindowThread);
    EXPECT_EQ(1, wait.shown);
    EXPECT_EQ(kFilled, stores());
}

// Each step of the first opening runs beside the window: while a step holds on (here until the
// window's thread has painted the sheet a few times, ten seconds at most) the window's thread goes on
// painting it and answering, and the sheet tells which step of how many runs. Everything the sheet
// is told, it is told on the window's thread.
TEST_F(StorelessFileTest, TheWindowGoesOnAnsweringWhileAStepOfTheFirstOpeningHoldsOn)
{
    writeElsewhere(std::string(testsupport::kEmptyTheIndexSql) + "with recursive n(i) as (select 1000 union all select i + 1 from n where i < 61000) "
                   "insert into wxsj (ID, MDID, KHXM, YDDH) select i, '', '客户' || i, '139' || i from n");
    WaitShown wait([] {});
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<int> paints{0};
    std::atomic<bool> offTheWindowThread{false};
    platform::setWaitProgressHandler([&](int percent) {
        if (std::this_thread::get_id() != windowThread) offTheWindowThread = true;
        wait.bar.push_back(percent);
        ++paints;
    });
    std::vector<int> paintedWhileHeld;
    openingwork::setStepHookForTesting([&] {
        const int before = paints;
        for (int i = 0; i < 1000 && paints < before + 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        paintedWhileHeld.push_back(paints - before);
    });
    openingwork::Bar::setRepaintEveryForTesting(std::chrono::milliseconds(0));
    const bool opened = dbConnection.open();
    openingwork::Bar::setRepaintEveryForTesting(std::chrono::milliseconds(100));
    openingwork::setStepHookForTesting({});
    ASSERT_TRUE(opened);
    EXPECT_FALSE(offTheWindowThread);
    // The search index's two steps (the orders written, their pieces merged), the six list indexes,
    // the kind's index made anew after them and the stores.
    ASSERT_EQ(10u, paintedWhileHeld.size());
    for (std::size_t step = 0; step < paintedWhileHeld.size(); ++step) EXPECT_GE(paintedWhileHeld[step], 3) << "step " << step + 1;
    std::vector<std::string> steps;
    for (int step = 1; step <= 10; ++step) steps.push_back("建立索引：第" + std::to_string(step) + "/10步");
    EXPECT_EQ(steps, wait.texts);
    EXPECT_EQ(1, wait.shown);
    EXPECT_EQ(100, wait.bar.back());
    EXPECT_EQ("60004", sqliteTool("select count(*) from wxsj where MDID = '1'"));
    EXPECT_EQ("6", sqliteTool("select count(*) from sqlite_master where name like '%\\_nostore' escape '\\'"));
    EXPECT_EQ("1", sqliteTool(testsupport::keyHeldSql('Y', "139610", "61000")));
}

namespace {

// An older file's warehouses, without the column of their store: 11 a repairer's own of the branch's
// 甲, 12 kept by 甲, 13 kept by 乙 who has no store, 14 the own one of 丙 whose store reads 0, 15
// kept by nobody, 16 the own one of 乙 kept by 甲 (the owner's store counts, not the keeper's).
class WarehouseStoreFileTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        run("insert into mdxx (ID, BH, MC) values (2, '002', '城东店')");
        run("insert into ygsj (ID, BH, MC, MDID) values (21, '021', '甲', '2'), (22, '022', '乙', ''), (23, '023', '丙', '0')");
        programDatabase.close();
        writeElsewhere("alter table kfsj drop column MDID;"
                       " insert into kfsj (ID, BH, MC, XS, SX1, SX2, YGID, SXYGID) values (11, '11', '甲库', '假', '1', '0', '', '21'),"
                       " (12, '12', '城东仓库', '假', '0', '0', '21', ''), (13, '13', '乙管库', '假', '0', '0', '22', ''),"
                       " (14, '14', '丙库', '假', '1', '0', '', '23'), (15, '15', '无人库', '假', '0', '0', '', ''),"
                       " (16, '16', '乙库', '假', '1', '0', '21', '22')");
    }
    std::string warehouseStores() { return sqliteTool("select group_concat(ID || ':' || ifnull(MDID, '-'), ' ') from (select * from kfsj order by ID)"); }
    // Everything of the warehouses and the staff but the new column.
    std::string theRest()
    {
        return sqliteTool("select ID, BH, MC, KFDZ, DH, YGID, LXR, BZ, XS, SX1, SX2, SXYGID from kfsj order by ID") +
               sqliteTool("select * from ygsj order by ID") + sqliteTool("select * from mdxx order by ID");
    }
    static constexpr const char* kByTheRule = "1:1 2:1 11:2 12:2 13:1 14:1 15:1 16:1";
};

}  // namespace

TEST_F(WarehouseStoreFileTest, OpeningAddsTheStoreOfEveryWarehouseAsItCountedAndNothingElse)
{
    const std::string before = theRest();
    ASSERT_EQ("", sqliteTool("select name from pragma_table_info('kfsj') where name = 'MDID'"));
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(kByTheRule, warehouseStores());
    EXPECT_EQ(before, theRest());
    EXPECT_TRUE(platform::shownMessages().empty());
    EXPECT_FALSE(warehousestores::pending(programDatabase.handle()));

    // Kept from now on: a keeper of another store, an owner moved or a store given by hand stay as
    // they are at the next openings.
    programDatabase.close();
    writeElsewhere("update kfsj set YGID = '22' where ID = 12; update ygsj set MDID = '' where ID = 21; update kfsj set MDID = '2' where ID = 15");
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(dbConnection.open());
        programDatabase.close();
    }
    EXPECT_EQ("1:1 2:1 11:2 12:2 13:1 14:1 15:2 16:1", warehouseStores());
}

// Another program (an upgrade package, an older version) adds a warehouse without a store: it
// counts by the rule while the file is open and is given that store at the next opening.
TEST_F(WarehouseStoreFileTest, AWarehouseWrittenWithoutAStoreCountsByTheRuleAndIsGivenItAtTheNextOpening)
{
    ASSERT_TRUE(dbConnection.open());
    writeElsewhere("update ygsj set MDID = '2' where ID = 22;"
                   " insert into kfsj (ID, BH, MC, XS, SX1, SX2, YGID, SXYGID) values (17, '17', '新库', '假', '0', '0', '22', ''),"
                   " (18, '18', '空库', '假', '0', '0', '', '')");
    std::string failure;
    EXPECT_EQ("2", masterTables.warehouseStore("17", "9", failure));
    EXPECT_EQ("1", masterTables.warehouseStore("18", "9", failure));
    EXPECT_EQ("2", masterTables.warehouseStore("12", "9", failure));
    EXPECT_EQ("9", masterTables.warehouseStore("", "9", failure));
    EXPECT_EQ("", failure);
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ("2|1", sqliteTool("select (select MDID from kfsj where ID = 17), (select MDID from kfsj where ID = 18)"));
    // 乙管库 was given its store at the first opening: 乙's new store does not move it.
    EXPECT_EQ("1", sqliteTool("select MDID from kfsj where ID = 13"));
}

// Another workstation holds the file through the opening: the column waits for the next one, and
// meanwhile every warehouse counts by the rule, the postings going on as before.
TEST_F(WarehouseStoreFileTest, AFileHeldThroughTheOpeningCountsByTheRuleUntilTheNext)
{
    WriteElsewhere other(dir.file("kv_data.wdb"), "insert into khsj (ID, MC) values (301, '别处')");
    ASSERT_TRUE(other.holds());
    {
        testsupport::ShortLockWait shortWait;
        ASSERT_TRUE(dbConnection.open());
    }
    other.commit();
    EXPECT_EQ("", sqliteTool("select name from pragma_table_info('kfsj') where name = 'MDID'"));
    std::string failure;
    EXPECT_EQ("2", masterTables.warehouseStore("11", "9", failure));
    EXPECT_EQ("1", masterTables.warehouseStore("15", "9", failure));
    EXPECT_EQ("", failure);
    EXPECT_TRUE(platform::shownMessages().empty());
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(kByTheRule, warehouseStores());
}

namespace {

// The bar of the first opening within a step that is one long statement (a column's sort, a list
// index) follows the engine's steps through it and never passes the step's end; once a bar has crept
// ahead of the work (an opaque statement between steps), each step the work tells still moves it.
TEST(OpeningBar, FollowsTheEnginesStepsWithinAStepAndMovesAtEachStepAfterCreepingAhead)
{
    std::vector<int> shown;
    platform::setWaitWindowHandlers([] {}, [] {});
    platform::setWaitProgressHandler({});
    platform::setWaitFineProgressHandler([&](int permille) { shown.push_back(permille); });
    openingwork::Bar::setRepaintEveryForTesting(std::chrono::milliseconds(0));
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(":memory:", &db));
    const auto engineSteps = [db](int rows) {
        const std::string sql = "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(rows) +
                                ") select count(*) from n";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    };
    const auto ticks = [](openingwork::Bar& bar, int n) {
        for (int i = 0; i < n; ++i) bar.tick();
    };
    {
        openingwork::Bar bar;
        bar.show(nullptr);
        bar.range(0, 1);
        bar.set(0.1);
        // A million rows at the first guess of the engine's steps a row: the few steps run leave it near its start.
        bar.expect(0.5, 1000000);
        bar.follow(db);
        ticks(bar, 50);
        ASSERT_FALSE(shown.empty());
        const int atStart = shown.back();
        EXPECT_GE(atStart, 100);
        EXPECT_LT(atStart, 200);
        // Some tens of thousands of rows' steps: the bar has moved on with them.
        engineSteps(300000);
        ticks(bar, 200);
        const int within = shown.back();
        EXPECT_GT(within, atStart + 5);
        EXPECT_LT(within, 500);
        // Far more steps than expected: at the step's end at most.
        engineSteps(3000000);
        ticks(bar, 400);
        EXPECT_GT(shown.back(), within);
        EXPECT_LE(shown.back(), 500);
        bar.set(0.5);
        EXPECT_GE(shown.back(), 500);
        // Between steps, once the work is slower to tell than it was, it creeps on toward the part's end...
        for (int i = 0; i < 1000 && shown.back() <= 500; ++i) {
            ticks(bar, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ticks(bar, 100);
        const int crept = shown.back();
        EXPECT_GT(crept, 500);
        // ...and each step the work tells after moves it on, short of the end until the work's end.
        bar.set(0.55);
        EXPECT_GT(shown.back(), crept);
        const int next = shown.back();
        bar.set(0.6);
        EXPECT_GT(shown.back(), next);
        EXPECT_LT(shown.back(), 1000);
        bar.set(1);
        EXPECT_EQ(1000, shown.back());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        bar.detach();
    }
    sqlite3_close(db);
    openingwork::Bar::setRepaintEveryForTesting(std::chrono::milliseconds(100));
    platform::setWaitFineProgressHandler({});
    platform::setWaitWindowHandlers(nullptr, nullptr);
}

// A step far slower than the work before it (a column's sort that tells nothing for as long as the
// whole reading before it took) still moves the bar a pixel of the sheet's about every second, on its
// own clock whatever the machine's load, and never to the end before the work's end.
TEST(OpeningBar, AStepFarSlowerThanTheWorkBeforeItStillMovesTheBarEverySecondOrSo)
{
    std::vector<int> shown;
    platform::setWaitWindowHandlers([] {}, [] {});
    platform::setWaitProgressHandler({});
    platform::setWaitFineProgressHandler([&](int permille) { shown.push_back(permille); });
    auto clock = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    openingwork::Bar::setClockForTesting([&] { return clock; });
    // The sheet's bar: 180 pixels for the thousandths and the 40 before them.
    const auto pixel = [](int permille) { return (permille + 40) * 180 / 1040; };
    // Ticks every tenth of a second; the longest the bar's pixel stood still since watching began.
    int lastPixel = 0;
    auto movedAt = clock;
    std::chrono::steady_clock::duration longestStill{};
    const auto watchFrom = [&] {
        lastPixel = pixel(shown.back());
        movedAt = clock;
        longestStill = {};
    };
    const auto forTenths = [&](openingwork::Bar& bar, int tenths) {
        for (int i = 0; i < tenths; ++i) {
            clock += std::chrono::milliseconds(100);
            bar.tick();
            if (pixel(shown.back()) != lastPixel) {
                lastPixel = pixel(shown.back());
                movedAt = clock;
            }
            longestStill = std::max(longestStill, clock - movedAt);
        }
    };
    // The work's reports every half second, at an even pace, up to where it has come.
    const auto toldEveryHalfSecond = [&](openingwork::Bar& bar, double upTo, int times) {
        for (int i = 1; i <= times; ++i) {
            clock += std::chrono::milliseconds(500);
            bar.set(upTo * i / times);
            bar.tick();
        }
    };
    {
        openingwork::Bar bar;
        bar.show(nullptr);
        bar.range(0, 0.9);
        // The orders read in fourteen seconds.
        toldEveryHalfSecond(bar, 0.3, 28);
        // A sort expected to take as long as a tenth of what came before, then telling nothing for twenty seconds.
        bar.expect(0.45, 1000000);
        watchFrom();
        forTenths(bar, 200);
        EXPECT_LE(longestStill, std::chrono::milliseconds(1500));
        // Ahead of the step's end by then, yet with room left for the rest of the work.
        EXPECT_GT(shown.back(), 405);
        EXPECT_LT(shown.back(), 800);
        const int stalled = shown.back();
        bar.set(0.5);
        EXPECT_GT(shown.back(), stalled);
        // Nothing more told for ten minutes: short of full.
        forTenths(bar, 6000);
        EXPECT_LE(shown.back(), 999);
        bar.range(0.9, 1);
        bar.set(1);
        EXPECT_EQ(1000, shown.back());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    }
    {
        // At the end, behind steps weighted too light (as the list indexes of a million orders): told
        // up to 0.97 in 65 s, then steps of 2, 0.5 and 2.5 s that tell a hundredth or less each.
        shown.clear();
        openingwork::Bar bar;
        bar.show(nullptr);
        bar.range(0, 1);
        toldEveryHalfSecond(bar, 0.97, 130);
        watchFrom();
        forTenths(bar, 20);
        bar.set(0.98);
        forTenths(bar, 5);
        bar.set(0.983);
        forTenths(bar, 25);
        EXPECT_LE(longestStill, std::chrono::seconds(2));
        EXPECT_LT(shown.back(), 1000);
        bar.set(0.993);
        bar.set(1);
        EXPECT_EQ(1000, shown.back());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    }
    openingwork::Bar::setClockForTesting({});
    platform::setWaitFineProgressHandler({});
    platform::setWaitWindowHandlers(nullptr, nullptr);
}

}  // namespace
