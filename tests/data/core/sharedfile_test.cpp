#include "dbfixture.h"

#include "platform/journalmode.h"
#include "data/openingwork.h"
#include "data/searchindex.h"
#include "platform/ini.h"
#include "platform/waitwindow.h"
#include "support/indexkeys.h"
#include "support/shortlockwait.h"

#include <signal.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The orders found by the list's condition on the column: the index's candidates, then the LIKE.
std::vector<std::string> found(const std::vector<std::string>& columns, const std::string& fragment, bool& usedIndex)
{
    const std::string candidates = searchindex::candidates(columns, fragment);
    usedIndex = !candidates.empty();
    std::string like;
    for (const std::string& c : columns) like += (like.empty() ? "" : " or ") + c + " like '%" + fragment + "%'";
    std::vector<std::string> ids;
    for (const RecordRow& r : dbConnection.query("select ID from wxsj where " + candidates + "(" + like + ") order by ID")) ids.push_back(r.get("ID"));
    return ids;
}

class SearchIndexTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run("create table wxsj (ID INTEGER PRIMARY KEY, KID CHAR(10), BH CHAR(50), KHXM CHAR(100), GDDH CHAR(50), YDDH CHAR(50), LXDZ TEXT, BZ TEXT)");
        run("insert into wxsj (KID, KHXM, GDDH, YDDH) values ('1', '张三丰', '0571-88886666', '13812345678')");
        run("insert into wxsj (KID, KHXM, GDDH, YDDH) values ('1', '日常费用王', '', '13900001111')");
        // The file had no index when it was opened: the next opening adds it, over the orders it holds.
        programDatabase.close();
        ASSERT_TRUE(dbConnection.open());
        ASSERT_TRUE(searchindex::available());
    }
};

}  // namespace

TEST_F(SearchIndexTest, AnOlderFileGainsTheIndexAndTheConnectionKeepsItThroughEveryWrite)
{
    bool indexed = false;
    EXPECT_EQ(std::vector<std::string>{"1"}, found({"GDDH", "YDDH"}, "1234", indexed));
    EXPECT_TRUE(indexed);
    EXPECT_EQ(std::vector<std::string>{"1"}, found({"KHXM"}, "张三丰", indexed));
    // Longer than the index's keys: found by its first characters, then judged whole by the LIKE.
    EXPECT_EQ(std::vector<std::string>{"1"}, found({"GDDH", "YDDH"}, "13812345678", indexed));
    EXPECT_TRUE(indexed);
    EXPECT_TRUE(found({"GDDH", "YDDH"}, "1381234599", indexed).empty());
    // Read as GBK characters: the engine's own reading of the bytes would miss this one.
    EXPECT_EQ(std::vector<std::string>{"2"}, found({"KHXM"}, "常费用", indexed));

    run("insert into wxsj (KID, KHXM, YDDH) values ('1', '李四光', '13612345000')");
    EXPECT_EQ((std::vector<std::string>{"1", "3"}), found({"GDDH", "YDDH"}, "12345", indexed));
    run("update wxsj set KHXM = '赵六合' where ID = 1");
    EXPECT_TRUE(found({"KHXM"}, "张三丰", indexed).empty());
    EXPECT_EQ(std::vector<std::string>{"1"}, found({"KHXM"}, "赵六合", indexed));
    run("delete from wxsj where ID = 3");
    EXPECT_EQ(std::vector<std::string>{"1"}, found({"GDDH", "YDDH"}, "12345", indexed));

    // An outside reader finds the order by the index's key alone: the name's tail from its second character.
    searchindex::waitForBackgroundCatchUp();
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(other, ("select rowid from wxsj_substrings where wxsj_substrings match " +
                                                    testsupport::keyMatchSql('K', "常费用王")).c_str(), -1, &st, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
    EXPECT_EQ(2, sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    // Another program writes without the connection's triggers and meets no unknown function; the
    // order it added is found after the next opening.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "insert into wxsj (KID, KHXM) values ('1', 'abc王五')", nullptr, nullptr, nullptr));
    sqlite3_close(other);
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    // It takes the ID of the order deleted above.
    EXPECT_EQ(std::vector<std::string>{"3"}, found({"KHXM"}, "C王五", indexed));
    EXPECT_TRUE(indexed);
}

// An opening that stopped before the index was whole (the program ended, or the file was busy)
// leaves it out of service; the next opening takes the filling up again.
TEST_F(SearchIndexTest, AFillingLeftUnfinishedIsTakenUpAtTheNextOpening)
{
    programDatabase.close();
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    // Its orders written, the mark not: the next making starts from nothing, each order in it once.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "delete from wxsj_substrings_mark", nullptr, nullptr, nullptr));
    sqlite3_close(other);
    ASSERT_TRUE(dbConnection.open());
    ASSERT_TRUE(searchindex::available());
    bool indexed = false;
    EXPECT_EQ(std::vector<std::string>{"2"}, found({"YDDH"}, "0000111", indexed));
    EXPECT_TRUE(indexed);
    EXPECT_EQ("1", testsupport::sqlite3Says(dir.file("kv_data.wdb"), testsupport::keyHeldSql('K', "张三丰", "1")));
    // Made twice over, a change would take out the order's keys once and leave them found.
    run("update wxsj set KHXM = '赵六合' where ID = 1");
    searchindex::catchUpInBackground();
    searchindex::waitForBackgroundCatchUp();
    EXPECT_EQ("0", testsupport::sqlite3Says(dir.file("kv_data.wdb"), testsupport::keyHeldSql('K', "张三丰", "1")));
    EXPECT_TRUE(found({"KHXM"}, "张三丰", indexed).empty());
}

// The filling reads the orders in steps of IDs: orders on each side of a step's bounds are all read.
TEST_F(SearchIndexTest, TheFillingReadsOrdersAcrossItsSteps)
{
    for (const char* id : {"50000", "50001", "100001"})
        run(std::string("insert into wxsj (ID, KID, KHXM, YDDH) values (") + id + ", '1', '客户', '1370000" + id + "')");
    programDatabase.close();
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, testsupport::kEmptyTheIndexSql, nullptr, nullptr, nullptr));
    sqlite3_close(other);
    ASSERT_TRUE(dbConnection.open());
    bool indexed = false;
    for (const char* id : {"50000", "50001", "100001"}) {
        EXPECT_EQ(std::vector<std::string>{id}, found({"YDDH"}, std::string("0000") + id, indexed)) << id;
        EXPECT_TRUE(indexed);
    }
    EXPECT_EQ(std::vector<std::string>{"1"}, found({"KHXM"}, "张三丰", indexed));
}

// A fragment the index cannot serve, or a column outside the index, is searched by the LIKE alone,
// with the same answer.
TEST_F(SearchIndexTest, ShortFragmentsWildcardsAndOtherColumnsFallBackToTheScan)
{
    struct Case {
        std::vector<std::string> columns;
        std::string fragment;
        std::vector<std::string> ids;
    } cases[] = {
        {{"KHXM"}, "三丰", {"1"}},
        {{"GDDH", "YDDH"}, "78", {"1"}},
        {{"KHXM"}, "张%丰", {"1"}},
        {{"YDDH"}, "1381234567_", {"1"}},
        {{"KHXM", "BZ"}, "日常费", {"2"}},
    };
    for (const Case& c : cases) {
        bool indexed = true;
        EXPECT_EQ(c.ids, found(c.columns, c.fragment, indexed)) << c.fragment;
        EXPECT_FALSE(indexed) << c.fragment;
    }
    // A double quote is only a character to find.
    run("update wxsj set KHXM = 'a\"b\"c' where ID = 2");
    bool indexed = false;
    EXPECT_EQ(std::vector<std::string>{"2"}, found({"KHXM"}, "a\"b\"", indexed));
    EXPECT_TRUE(indexed);
}

// Two workstations on one file: a save while the other reads every order of the years.
class SharedFileTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The program's own tables: only its files have their journal changed.
        run("create table ygsj (ID INTEGER PRIMARY KEY)");
        run("create table xt (ID INTEGER PRIMARY KEY)");
        run("create table wxsj (ID INTEGER PRIMARY KEY, KID CHAR(10), BH CHAR(50), KHXM CHAR(100), GDDH CHAR(50), YDDH CHAR(50), LXDZ TEXT)");
        run("insert into wxsj (KID, KHXM) with recursive n(v) as (select 1 union all select v + 1 from n where v < 500) "
            "select '1', '客户' || v from n");
    }
    void setting(bool readersBesideWriter)
    {
        platform::writePrivateProfileString(journalmode::kSection, journalmode::kKey, readersBesideWriter ? "真" : "假",
                                            dir.gbkPath() + "\\sys.ini");
    }
    void reopen(bool readersBesideWriter)
    {
        programDatabase.close();
        setting(readersBesideWriter);
        ASSERT_TRUE(dbConnection.open());
    }
    // Another program's opening of the file with the setting, as both programs open it.
    journalmode::Opening openElsewhere(bool readersBesideWriter, journalmode::Presence& presence)
    {
        setting(readersBesideWriter);
        return journalmode::openDatabase(dir.file("kv_data.wdb"), SQLITE_OPEN_READWRITE, presence, {}, {});
    }
    // The other workstation's long read, stopped in the middle of its orders.
    sqlite3_stmt* startLongRead()
    {
        EXPECT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(other, "select * from wxsj order by ID", -1, &st, nullptr));
        for (int i = 0; i < 100; ++i) EXPECT_EQ(SQLITE_ROW, sqlite3_step(st));
        return st;
    }
    std::string save()
    {
        WriteTransaction write;
        if (!write.error().empty()) return write.error();
        const std::string failure = dbConnection.execute("update wxsj set KHXM = '王五' where ID = 1");
        return failure.empty() ? write.commit() : failure;
    }
    void TearDown() override
    {
        if (other) sqlite3_close_v2(other);
        DbTest::TearDown();
    }
    sqlite3* other = nullptr;
};

TEST_F(SharedFileTest, WithReadersBesideTheWriterASaveDoesNotWaitForTheOtherWorkstationsRead)
{
    reopen(true);
    EXPECT_EQ("wal", scalar("pragma journal_mode"));
    sqlite3_stmt* read = startLongRead();
    {
        // Any wait for the reader would fail the save (a clock would say only how busy the machine is).
        testsupport::ShortLockWait noWait(1);
        EXPECT_EQ("", save());
    }
    // The reader goes on with the orders as they were when it began.
    int rows = 100;
    while (sqlite3_step(read) == SQLITE_ROW) ++rows;
    EXPECT_EQ(500, rows);
    sqlite3_finalize(read);
    EXPECT_EQ("王五", scalar("select KHXM from wxsj where ID = 1"));
    // Without the setting the file goes back to the rollback journal once no one else has it open.
    sqlite3_close(other);
    other = nullptr;
    reopen(false);
    EXPECT_EQ("delete", scalar("pragma journal_mode"));
}

TEST_F(SharedFileTest, WithTheRollbackJournalASaveOutwaitsTheOtherWorkstationsReadRatherThanFailing)
{
    reopen(false);
    EXPECT_EQ("delete", scalar("pragma journal_mode"));
    sqlite3_stmt* read = startLongRead();
    // The read ends a second later, as a report over all years would some seconds later.
    std::thread reader([read] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        while (sqlite3_step(read) == SQLITE_ROW) {
        }
        sqlite3_finalize(read);
    });
    EXPECT_EQ("", save());
    reader.join();
    EXPECT_EQ("王五", scalar("select KHXM from wxsj where ID = 1"));
}

// A workstation opening the file while another holds it longer than a statement waits (as its first
// opening of an older file does while it makes the search index) waits for it rather than failing.
TEST_F(SharedFileTest, OpeningOutwaitsAnotherWorkstationsLongWrite)
{
    programDatabase.close();
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr));
    testsupport::ShortLockWait shortWait(100);
    std::thread writer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
    });
    const bool opened = dbConnection.open();
    writer.join();
    EXPECT_TRUE(opened);
    EXPECT_EQ("客户2", scalar("select KHXM from wxsj where ID = 2"));
}

namespace {

int noDiskWaitsAgain(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

// The program's engine opens a file without reading it, so that the opening's first statement waits
// for the lock itself. The tests' setting of every connection reads it at once, and fails on the lock
// before any wait: put aside meanwhile.
struct OpensWithoutReading {
    OpensWithoutReading() { sqlite3_reset_auto_extension(); }
    ~OpensWithoutReading() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(noDiskWaitsAgain)); }
};

}  // namespace

// The same wait while that workstation's indexes hold the file (their commits take it for seconds),
// inside the opening's statement or between its tries: the window's thread paints the sheet meanwhile,
// which says what it waits for. The other workstation lets go only once the window has been painted
// three times, or after half a minute.
TEST_F(SharedFileTest, AnOpeningWaitingForTheOtherWorkstationsIndexesKeepsTheWindowAnswering)
{
    for (const bool insideTheStatement : {true, false}) {
        SCOPED_TRACE(insideTheStatement ? "inside the statement" : "between tries");
        programDatabase.close();
        std::optional<OpensWithoutReading> withoutReading;
        if (insideTheStatement) withoutReading.emplace();
        journalmode::WorkClaim otherClaim;
        ASSERT_EQ(platform::FileLock::Result::Taken, otherClaim.take(dir.file("kv_data.wdb")));
        ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr));
        testsupport::ShortLockWait wait(insideTheStatement ? 4000 : 100);
        const std::thread::id windowThread = std::this_thread::get_id();
        std::atomic<int> painted{0}, paintedElsewhere{0}, paintedWhileHeld{0};
        std::vector<std::string> texts;
        platform::setWaitTextHandler([&](const std::string& text) { texts.push_back(text); });
        platform::setWaitProgressHandler([&](int) { ++(std::this_thread::get_id() == windowThread ? painted : paintedElsewhere); });
        std::thread workstation([&] {
            for (int i = 0; i < 3000 && painted < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            paintedWhileHeld = painted.load();
            sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
            otherClaim.release();
        });
        const bool opened = dbConnection.open();
        workstation.join();
        sqlite3_close(other);
        other = nullptr;
        platform::setWaitTextHandler({});
        platform::setWaitProgressHandler({});
        EXPECT_TRUE(opened);
        EXPECT_GE(paintedWhileHeld, 3);
        EXPECT_EQ(0, paintedElsewhere);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(searchindex::kWaitingForOtherText, texts.front());
        EXPECT_EQ("客户2", scalar("select KHXM from wxsj where ID = 2"));
    }
}

namespace {

std::string journalOf(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, "pragma journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return mode;
}

// The file format bytes of the header, as a reader past the engine finds them: 1 rollback journal, 2 log.
int headerJournal(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    char header[20] = {};
    in.read(header, sizeof header);
    return header[18];
}

// Every program that opens the file judges it as on a network share (or as it is, after).
struct OnTheShare {
    OnTheShare() { journalmode::setNetworkForTesting(true); }
    ~OnTheShare() { journalmode::setNetworkForTesting(std::nullopt); }
};

}  // namespace

// Another program (the upgrade program, a second workstation on the same machine) opens the file
// with the setting while this one has it open in the rollback journal: it must not switch the file
// into the log under this one, which would follow into it at its next read.
TEST_F(SharedFileTest, AnOpeningThatAsksForTheLogLeavesAnotherInTheRollbackJournal)
{
    reopen(false);
    EXPECT_EQ("delete", scalar("pragma journal_mode"));
    {
        journalmode::Presence presence;
        const journalmode::Opening second = openElsewhere(true, presence);
        ASSERT_NE(nullptr, second.db);
        EXPECT_EQ("delete", journalOf(second.db));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(second.db, "update wxsj set KHXM = '另一台' where ID = 2", nullptr, nullptr, nullptr));
        sqlite3_close(second.db);
    }
    EXPECT_EQ(1, headerJournal(dir.file("kv_data.wdb")));
    EXPECT_EQ("delete", scalar("pragma journal_mode"));
    EXPECT_EQ("另一台", scalar("select KHXM from wxsj where ID = 2"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("kv_data.wdb-wal")));
    // Alone with the file, an opening with the setting puts it in the log.
    reopen(true);
    EXPECT_EQ("wal", scalar("pragma journal_mode"));
    // One that opens meanwhile without the setting joins it there rather than take it back.
    journalmode::Presence presence;
    const journalmode::Opening third = openElsewhere(false, presence);
    ASSERT_NE(nullptr, third.db);
    EXPECT_EQ("wal", journalOf(third.db));
    sqlite3_close(third.db);
}

// A workstation on a network share meets the file in another workstation's log: it does not open it,
// and says why; once the other has closed it, it puts the file back to the rollback journal and works.
TEST_F(SharedFileTest, AWorkstationOnAShareRefusesTheLogOfAnotherAndSaysWhy)
{
    programDatabase.close();
    journalmode::Presence hostPresence;
    const journalmode::Opening host = openElsewhere(true, hostPresence);
    ASSERT_NE(nullptr, host.db);
    ASSERT_EQ("wal", journalOf(host.db));
    {
        OnTheShare share;
        platform::clearShownMessages();
        EXPECT_FALSE(dbConnection.open());
        ASSERT_EQ(1u, platform::shownMessages().size());
        EXPECT_EQ(std::string("数据连接失败！\r\n\r\n") + journalmode::kNetworkWalRefusal, platform::shownMessages()[0].text);
        platform::clearShownMessages();
    }
    EXPECT_EQ("wal", journalOf(host.db));
    sqlite3_close(host.db);
    hostPresence.release();
    OnTheShare share;
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ("delete", scalar("pragma journal_mode"));
    EXPECT_EQ(1, headerJournal(dir.file("kv_data.wdb")));
}

// A place that cannot be shown local counts as a share: a folder statfs cannot read, and a link is
// judged where it leads.
TEST(JournalModePlace, AFileThatCannotBeShownLocalCountsAsShared)
{
    EXPECT_TRUE(journalmode::onNetworkFileSystem("/no/such/folder/kv_data.wdb"));
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("kv_data.wdb"), "x");
    EXPECT_FALSE(journalmode::onNetworkFileSystem(dir.file("kv_data.wdb")));

    struct statfs here {}, shm {};
    if (statfs(dir.file("").c_str(), &here) != 0 || statfs("/dev/shm", &shm) != 0 || here.f_type == shm.f_type)
        GTEST_SKIP() << "no second file system to link into";
    const std::string target = "/dev/shm/korvel-journal-" + std::to_string(::getpid());
    testsupport::writeFile(target, "x");
    std::filesystem::create_symlink(target, dir.file("linked.wdb"));
    EXPECT_EQ(static_cast<long>(shm.f_type), journalmode::fileSystemType(dir.file("linked.wdb")));
    std::filesystem::remove(target);
}

// A workstation opening the file while another makes the index waits for it, says so and shows the
// other's bar, rather than making it again.
TEST_F(SearchIndexTest, AnOpeningWaitsWhileAnotherWorkstationMakesTheIndex)
{
    programDatabase.close();
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    // The other workstation has begun: no mark yet, its claim noted and held, its steps moving on.
    journalmode::WorkClaim otherClaim;
    ASSERT_EQ(platform::FileLock::Result::Taken, otherClaim.take(dir.file("kv_data.wdb")));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, (std::string(testsupport::kEmptyTheIndexSql) + "insert into wxsj_substrings_filling (ID, BY, STEP, DONE) "
                                             "values (1, 42, 0, 0)").c_str(), nullptr, nullptr, nullptr));
    std::vector<std::string> texts;
    std::atomic<bool> waiting{false};
    std::atomic<int> bar{-1};
    platform::setWaitTextHandler([&](const std::string& text) {
        texts.push_back(text);
        waiting = true;
    });
    platform::setWaitProgressHandler([&bar](int percent) { bar = percent; });
    std::thread workstation([&] {
        // Its steps go on once the opening waits for it; its bar shows there.
        for (int i = 0; i < 1000 && !waiting; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sqlite3_exec(other, "update wxsj_substrings_filling set STEP = 1, DONE = 60", nullptr, nullptr, nullptr);
        for (int i = 0; i < 1000 && bar < 60; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Its last step: the mark in, the claim out (the keys it wrote left out here).
        sqlite3_exec(other, "insert into wxsj_substrings_mark (ID) values (2); delete from wxsj_substrings_filling", nullptr, nullptr, nullptr);
        otherClaim.release();
    });
    const bool opened = dbConnection.open();
    workstation.join();
    sqlite3_close(other);
    platform::setWaitTextHandler({});
    platform::setWaitProgressHandler({});
    ASSERT_TRUE(opened);
    EXPECT_TRUE(searchindex::available());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(searchindex::kWaitingForOtherText, texts.front());
    EXPECT_GE(bar, 60);
    // It made none of the keys itself.
    EXPECT_EQ("0", testsupport::sqlite3Says(dir.file("kv_data.wdb"), testsupport::keysHeldSql()));
}

namespace {

// The first row of the statement, read on a connection of its own ("" without one).
std::string outside(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string row;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char* text = sqlite3_column_text(st, c);
                row += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return row;
}

// Another workstation's program, a process of its own, that has claimed the making of the index (its
// lock and its row, on another computer's name) and then does nothing more until it is killed.
class ClaimingProgram {
public:
    explicit ClaimingProgram(const std::string& file)
    {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            journalmode::WorkClaim claim;
            sqlite3* db = nullptr;
            const bool claimed = claim.take(file) == platform::FileLock::Result::Taken && sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                                 sqlite3_exec(db, "insert or replace into wxsj_substrings_filling (ID, BY, STEP, DONE, HOST, PID) "
                                                  "values (1, 42, 3, 30, '另一台电脑', 1)", nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = claimed ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1 || !claimed) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        claimed_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~ClaimingProgram() { kill(); }
    bool claimed() const { return claimed_; }
    void kill()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool claimed_ = false;
};

}  // namespace

// A workstation killed while it made the index leaves its claim in the file; the lock it held went
// with it, so the next opening takes the making over at once instead of waiting for steps that never
// come, and the start then says so, once. While its program lives, it is waited for.
TEST_F(SearchIndexTest, AKilledWorkstationsMakingIsTakenOverAtOnceAndALiveOneIsWaitedFor)
{
    programDatabase.close();
    const auto sqliteTool = [this](const std::string& sql) { return outside(dir.file("kv_data.wdb"), sql); };
    ASSERT_EQ("", testsupport::sqlite3Says(dir.file("kv_data.wdb"), testsupport::kEmptyTheIndexSql));
    // Told on the opening's thread, read here.
    std::mutex textsMutex;
    std::vector<std::string> texts;
    platform::setWaitTextHandler([&](const std::string& text) {
        std::lock_guard<std::mutex> lock(textsMutex);
        texts.push_back(text);
    });
    struct Handlers {
        ~Handlers() { platform::setWaitTextHandler({}); }
    } handlers;
    const auto told = [&] {
        std::lock_guard<std::mutex> lock(textsMutex);
        return texts;
    };
    const auto waited = [](const std::vector<std::string>& shown) {
        return std::count(shown.begin(), shown.end(), std::string(searchindex::kWaitingForOtherText));
    };

    {
        ClaimingProgram killed(dir.file("kv_data.wdb"));
        ASSERT_TRUE(killed.claimed());
    }
    ASSERT_EQ("1|42", sqliteTool("select count(*), BY from wxsj_substrings_filling"));
    ASSERT_TRUE(dbConnection.open());
    // On a busy machine the making may last long enough to show its steps; never a wait for the dead one.
    EXPECT_EQ(0, waited(told()));
    EXPECT_TRUE(searchindex::available());
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj_substrings_filling"));
    EXPECT_EQ("上次第一次打开数据库时（在电脑 另一台电脑 上）的整理工作（建立索引等，做到约30%）被中断（程序被关闭、断电）："
              "已做完的部分都保留着，数据没有改变，这次打开已接着做完。",
              openingwork::takeCutShortText());
    EXPECT_EQ("", openingwork::takeCutShortText()) << "said once";
    EXPECT_EQ("1", sqliteTool(testsupport::keyHeldSql('K', "张三丰")));

    programDatabase.close();
    ASSERT_EQ("", testsupport::sqlite3Says(dir.file("kv_data.wdb"), testsupport::kEmptyTheIndexSql));
    ClaimingProgram live(dir.file("kv_data.wdb"));
    ASSERT_TRUE(live.claimed());
    {
        std::lock_guard<std::mutex> lock(textsMutex);
        texts.clear();
    }
    std::atomic<bool> opened{false};
    std::thread opening([&opened] { opened = dbConnection.open(); });
    // The live maker's claim holds this opening at its wait: nothing of its own making comes before.
    for (int i = 0; i < 3000 && waited(told()) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<std::string> shown = told();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(searchindex::kWaitingForOtherText, shown.front());
    EXPECT_EQ("-1", sqliteTool(testsupport::kIndexMarkSql));
    live.kill();
    opening.join();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(searchindex::available());
    EXPECT_EQ("1", sqliteTool(testsupport::keyHeldSql('K', "张三丰")));
    // Killed while waited for, its work was cut short too.
    EXPECT_NE("", openingwork::takeCutShortText());
}

// An opening with nothing to make (the index whole, the list indexes there or not to be made on this
// file's tables) writes nothing: no claim, no wait window, every day.
TEST_F(SearchIndexTest, AnOpeningWithNothingToMakeWritesNothing)
{
    programDatabase.close();
    int shown = 0;
    platform::setWaitWindowHandlers([&shown] { ++shown; }, [] {});
    const bool opened = dbConnection.open();
    platform::setWaitWindowHandlers(nullptr, nullptr);
    ASSERT_TRUE(opened);
    EXPECT_EQ(0, shown);
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    EXPECT_EQ(0, sqlite3_total_changes(programDatabase.handle()));
}

// A file whose stored triggers have an earlier body (here one that notes nothing) has them made anew
// at the next opening, without losing its index: what another program adds afterwards is noted.
TEST_F(SearchIndexTest, StoredTriggersOfAnEarlierBodyAreMadeAnewAtTheNextOpening)
{
    programDatabase.close();
    const std::string file = dir.file("kv_data.wdb");
    ASSERT_EQ("", outside(file, "drop trigger wxsj_substrings_insert"));
    ASSERT_EQ("", outside(file, "create trigger wxsj_substrings_insert after insert on wxsj begin select 1; end"));
    const std::string keys = testsupport::sqlite3Says(file, testsupport::keysHeldSql());
    ASSERT_NE("0", keys);
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(keys, testsupport::sqlite3Says(file, testsupport::keysHeldSql()));
    EXPECT_EQ("", outside(file, "insert into wxsj (KID, KHXM) values ('1', '周七星')"));
    EXPECT_EQ("1", outside(file, "select count(*) from wxsj_substrings_changed"));
    bool indexed = false;
    EXPECT_EQ(std::vector<std::string>{"3"}, found({"KHXM"}, "周七星", indexed));
    EXPECT_TRUE(indexed);
}

// Triggers that note a change of the phones and the name only (the version before the number and
// the address were indexed) let an address change pass unnoted: the next opening makes the index
// anew, and the number and address are found as LIKE finds them.
TEST_F(SearchIndexTest, TriggersThatMissAColumnHaveTheIndexMadeAnew)
{
    const std::string file = dir.file("kv_data.wdb");
    ASSERT_EQ("", testsupport::sqlite3Says(file, "update wxsj set BH = 'WX20240101-0001', LXDZ = '文三路8号' where ID = 1"));
    searchindex::catchUpInBackground();
    searchindex::waitForBackgroundCatchUp();
    programDatabase.close();
    ASSERT_EQ("", testsupport::sqlite3Says(file, "drop trigger wxsj_substrings_update; "
                                "create trigger wxsj_substrings_update after update of ID, GDDH, YDDH, KHXM on wxsj "
                                "when old.GDDH is not new.GDDH or old.YDDH is not new.YDDH or old.KHXM is not new.KHXM begin "
                                "insert into wxsj_substrings_changed (ID, GONE, GDDH, YDDH, KHXM) values (old.rowid, 1, old.GDDH, old.YDDH, old.KHXM); end; "
                                "update wxsj set LXDZ = '文一路9号', BH = 'WX20240101-0002' where ID = 1; "
                                "update wxsj set LXDZ = '文三路8号' where ID = 2;"));
    ASSERT_EQ("0", testsupport::sqlite3Says(file, "select count(*) from wxsj_substrings_changed"));
    ASSERT_TRUE(dbConnection.open());
    const struct {
        std::vector<std::string> columns;
        std::string fragment;
        std::vector<std::string> ids;
    } cases[] = {
        {{"LXDZ"}, "文三路8", {"2"}},
        {{"LXDZ"}, "文一路9号", {"1"}},
        {{"BH"}, "WX20240101-0002", {"1"}},
        {{"BH"}, "WX20240101-0001", {}},
        {{"BH"}, "x20240101-000", {"1"}},
    };
    for (const auto& c : cases) {
        bool indexed = false;
        EXPECT_EQ(c.ids, found(c.columns, c.fragment, indexed)) << c.fragment;
        EXPECT_TRUE(indexed) << c.fragment;
    }
}

namespace {

// The orders a plain LIKE lists, every order read.
std::vector<std::string> scanned(const std::vector<std::string>& columns, const std::string& fragment)
{
    std::string like;
    for (const std::string& c : columns) like += (like.empty() ? "" : " or ") + c + " like '%" + fragment + "%'";
    std::vector<std::string> ids;
    for (const RecordRow& r : dbConnection.query("select ID from wxsj where " + like + " order by ID")) ids.push_back(r.get("ID"));
    return ids;
}

// Candidates the search's select gives (an order may come twice).
long long candidateRows(const std::vector<std::string>& columns, const std::string& fragment)
{
    return std::stoll(dbConnection.query("select count(*) C from (" + searchindex::candidateIds(columns, fragment) + ")").get(1).get("C"));
}

// The background reads the notes but catches none of them up while the test runs.
struct CatchingUpHeld {
    CatchingUpHeld() { searchindex::holdCatchingUpForTesting(true); }
    ~CatchingUpHeld() { searchindex::holdCatchingUpForTesting(false); }
};

}  // namespace

// An index of another shape (an earlier version's keys, longer than this one's, and no mark of its
// shape) is made anew at the next opening: its keys are this shape's, and what it is searched for is
// found as LIKE finds it. Opened again, an index of this shape is kept as it is.
TEST_F(SearchIndexTest, AnIndexOfAnotherShapeIsMadeAnewAndOneOfThisShapeIsKept)
{
    programDatabase.close();
    const std::string file = dir.file("kv_data.wdb");
    ASSERT_EQ("", testsupport::sqlite3Says(file, "drop table wxsj_substrings; drop table wxsj_substrings_mark; "
                                "create table wxsj_substrings (S text not null, ID integer not null, primary key (S, ID)) without rowid; "
                                "insert into wxsj_substrings values ('', 2), ('Y13812345', 1), ('Y3812345', 1), ('K张三丰', 1)"));
    ASSERT_TRUE(dbConnection.open());
    ASSERT_TRUE(searchindex::available());
    EXPECT_EQ("1", outside(file, "select count(*) from sqlite_master where name = 'wxsj_substrings' and instr(sql, 'fts5') > 0"));
    EXPECT_EQ("1", outside(file, "select count(*) from sqlite_master where name = 'wxsj_substrings_mark' and instr(sql, '/* keys ') > 0"));
    EXPECT_EQ("0", outside(file, testsupport::keyHeldSql('Y', "13812345")));
    EXPECT_EQ("0", outside(file, testsupport::keyHeldSql('Y', "3812345")));
    EXPECT_EQ("1", outside(file, testsupport::keyHeldSql('Y', "138123", "1")));
    const struct {
        std::vector<std::string> columns;
        std::string fragment;
    } cases[] = {{{"GDDH", "YDDH"}, "13812345678"}, {{"GDDH", "YDDH"}, "3812345"}, {{"GDDH", "YDDH"}, "900001111"}, {{"KHXM"}, "常费用王"}};
    for (const auto& c : cases) {
        bool indexed = false;
        EXPECT_EQ(scanned(c.columns, c.fragment), found(c.columns, c.fragment, indexed)) << c.fragment;
        EXPECT_TRUE(indexed) << c.fragment;
    }
    const std::string root = outside(file, "select rootpage from sqlite_master where name = 'wxsj_substrings_data'");
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(root, outside(file, "select rootpage from sqlite_master where name = 'wxsj_substrings_data'"));
    // The index dropped and its mark left: no index to keep.
    programDatabase.close();
    ASSERT_EQ("", testsupport::sqlite3Says(file, "drop table wxsj_substrings"));
    ASSERT_TRUE(dbConnection.open());
    for (const auto& c : cases) {
        bool indexed = false;
        EXPECT_EQ(scanned(c.columns, c.fragment), found(c.columns, c.fragment, indexed)) << c.fragment;
        EXPECT_TRUE(indexed) << c.fragment;
    }
}

// After another program's batch a search judges the noted orders from their texts (read once beside
// the window) instead of taking every one as a candidate: it lists what LIKE lists, a change made
// after that reading included, and a notes table another program made anew under the reading's
// feet makes every note a candidate again.
TEST_F(SearchIndexTest, AfterAnotherProgramsBatchTheNotedOrdersAreJudgedByTheirTexts)
{
    const CatchingUpHeld held;
    const std::string file = dir.file("kv_data.wdb");
    // 1,500 orders (IDs 3 to 1502), then every phone changed: 3,000 notes.
    ASSERT_EQ("", testsupport::sqlite3Says(file, "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
                                    "insert into wxsj (KID, KHXM, YDDH) select '1', 'Customer ' || i, '1370000' || printf('%04d', i) from n; "
                                    "update wxsj set YDDH = '1360000' || printf('%04d', ID - 2) where ID > 2;"));
    ASSERT_EQ("3000", testsupport::sqlite3Says(file, "select count(*) from wxsj_substrings_changed"));
    const std::vector<std::string> phones = {"GDDH", "YDDH"};
    const std::vector<std::string> names = {"KHXM"};
    struct Case {
        std::vector<std::string> columns;
        std::string fragment;
        std::size_t listed;
    };
    const Case cases[] = {
        {phones, "00000123", 1},  // a new phone
        {phones, "13700001", 0},  // an old phone, gone
        {phones, "0000012", 11},  // 12, and 120 to 129
        {phones, "3812345", 1},   // an order the index holds
        {names, "CUSTOMER 77", 11},  // 77, 770 to 779, in any case
        {names, "张三丰", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        bool indexed = false;
        const std::vector<std::string> ids = found(c.columns, c.fragment, indexed);
        EXPECT_TRUE(indexed);
        EXPECT_EQ(c.listed, ids.size());
        EXPECT_EQ(scanned(c.columns, c.fragment), ids);
    }
    // Every note would give 3,000 candidates and more.
    EXPECT_LT(candidateRows(phones, "00000123"), 20);
    // The list's choice of its way through a date range reads them with a LIMIT after them.
    EXPECT_EQ("1", dbConnection.query("select count(*) C from (" + searchindex::candidateIds(phones, "00000123") + " limit 5)").get(1).get("C"));
    EXPECT_LT(candidateRows(names, "Customer 1499"), 20);

    // Changed after the reading: a noted order and one the index holds.
    ASSERT_EQ("", testsupport::sqlite3Says(file, "update wxsj set YDDH = '15577778888' where ID = 500; update wxsj set YDDH = '15577778889' where ID = 2"));
    bool indexed = false;
    EXPECT_EQ((std::vector<std::string>{"2", "500"}), found(phones, "5577778", indexed));
    EXPECT_EQ(std::vector<std::string>{}, found(phones, "13600000498", indexed));

    // Between the search's choice and its statement another program makes the notes table anew, its
    // numbers starting again: the order it changes first is noted below the numbers read.
    const std::string condition = searchindex::candidates(phones, "6600000");
    ASSERT_FALSE(condition.empty());
    ASSERT_EQ("", testsupport::sqlite3Says(file, "create temp table kept as select ID, GONE, GDDH, YDDH, KHXM, BH, LXDZ, CPBH, JH1, JH2, DQXH from wxsj_substrings_changed order by N; "
                                    "drop table wxsj_substrings_changed; "
                                    "create table wxsj_substrings_changed (N integer primary key autoincrement, ID integer not null, "
                                    "GONE integer not null default 0, GDDH, YDDH, KHXM, BH, LXDZ, CPBH, JH1, JH2, DQXH); "
                                    "update wxsj set YDDH = '16600000000' where ID = 1; "
                                    "insert into wxsj_substrings_changed (ID, GONE, GDDH, YDDH, KHXM, BH, LXDZ, CPBH, JH1, JH2, DQXH) select * from kept;"));
    ASSERT_EQ("1|1", testsupport::sqlite3Says(file, "select N, ID from wxsj_substrings_changed order by N limit 1"));
    std::vector<std::string> ids;
    for (const RecordRow& r : dbConnection.query("select ID from wxsj where " + condition + "(GDDH like '%6600000%' or YDDH like '%6600000%')"))
        ids.push_back(r.get("ID"));
    EXPECT_EQ(std::vector<std::string>{"1"}, ids);
    EXPECT_EQ(std::vector<std::string>{"1"}, found(phones, "6600000", indexed));
}

// An earlier version's notes table gave a note's number again once the table was empty; the next
// opening makes it one that never does, keeping the notes it holds with their numbers. (Its columns
// are today's, the triggers noting every column being kept.)
TEST_F(SearchIndexTest, AnEarlierVersionsNotesAreKeptWithTheirNumbersAndNoNumberIsGivenTwice)
{
    programDatabase.close();
    const std::string file = dir.file("kv_data.wdb");
    ASSERT_EQ("", testsupport::sqlite3Says(file, "drop table wxsj_substrings_changed; "
                                    "create table wxsj_substrings_changed (N integer primary key, ID integer not null, "
                                    "GONE integer not null default 0, GDDH, YDDH, KHXM, BH, LXDZ, CPBH, JH1, JH2, DQXH); "
                                    "drop trigger wxsj_substrings_insert; "
                                    "create trigger wxsj_substrings_insert after insert on wxsj begin "
                                    "insert into wxsj_substrings_changed (ID) values (new.rowid); end; "
                                    "update wxsj set YDDH = '13712340000' where ID = 1; "
                                    "insert into wxsj (KID, KHXM, YDDH) values ('1', 'Late', '13700009999'); "
                                    "update wxsj_substrings_changed set N = N + 40;"));
    ASSERT_EQ("41,1|42,3", testsupport::sqlite3Says(file, "select group_concat(N || ',' || ID, '|') from wxsj_substrings_changed"));
    {
        // The opening finds the notes as they were, whatever it catches up afterwards.
        const CatchingUpHeld held;
        ASSERT_TRUE(dbConnection.open());
        EXPECT_EQ("41,1|42,3", testsupport::sqlite3Says(file, "select group_concat(N || ',' || ID, '|') from wxsj_substrings_changed"));
    }
    EXPECT_EQ("1", testsupport::sqlite3Says(file, "select count(*) from sqlite_master where name = 'wxsj_substrings_changed' and sql like '%autoincrement%'"));
    bool indexed = false;
    EXPECT_EQ(std::vector<std::string>{"1"}, found({"YDDH"}, "3712340", indexed));
    EXPECT_EQ(std::vector<std::string>{"3"}, found({"YDDH"}, "3700009999", indexed));
    // Once every note is caught up, the next is numbered past them all.
    searchindex::catchUpInBackground();
    searchindex::waitForBackgroundCatchUp();
    ASSERT_EQ("0", testsupport::sqlite3Says(file, "select count(*) from wxsj_substrings_changed"));
    ASSERT_EQ("", testsupport::sqlite3Says(file, "update wxsj set YDDH = '13700008888' where ID = 3"));
    EXPECT_EQ("43", testsupport::sqlite3Says(file, "select min(N) from wxsj_substrings_changed"));
    EXPECT_EQ(std::vector<std::string>{"3"}, found({"YDDH"}, "3700008888", indexed));
}

// Another workstation writes while the index is made: a change before the orders' step is read by the
// step itself, which takes its note with it (the index holding what the note's old texts do not); one
// after it stays noted, and the catching up takes out what the making wrote. Either way the index ends
// with the orders' texts now.
TEST_F(SearchIndexTest, WritesWhileTheIndexIsMadeAreInItOnceCaughtUp)
{
    programDatabase.close();
    const std::string file = dir.file("kv_data.wdb");
    ASSERT_EQ("", testsupport::sqlite3Says(file, testsupport::kEmptyTheIndexSql));
    int steps = 0;
    openingwork::setStepHookForTesting([&] {
        const char* writes[] = {"update wxsj set KHXM = '赵六合' where ID = 1", "update wxsj set KHXM = '钱七八' where ID = 2"};
        if (steps < 2) {
            EXPECT_EQ("", outside(file, writes[steps]));
        }
        ++steps;
    });
    {
        const CatchingUpHeld held;
        const bool opened = dbConnection.open();
        openingwork::setStepHookForTesting({});
        ASSERT_TRUE(opened);
        ASSERT_GE(steps, 2);
        // The first change went with the orders' step; the second waits for the catching up.
        EXPECT_EQ("2", outside(file, "select group_concat(ID) from wxsj_substrings_changed"));
        EXPECT_EQ("1", testsupport::sqlite3Says(file, testsupport::keyHeldSql('K', "赵六合", "1")));
        EXPECT_EQ("1", testsupport::sqlite3Says(file, testsupport::keyHeldSql('K', "日常费用王", "2")));
    }
    searchindex::catchUpInBackground();
    searchindex::waitForBackgroundCatchUp();
    EXPECT_EQ("0", outside(file, "select count(*) from wxsj_substrings_changed"));
    const struct {
        char tag;
        const char* text;
        const char* held;
    } keys[] = {{'K', "张三丰", "0"}, {'K', "赵六合", "1"}, {'K', "日常费用王", "0"}, {'K', "常费用王", "0"}, {'K', "钱七八", "1"}, {'Y', "139000", "1"}};
    for (const auto& k : keys) EXPECT_EQ(k.held, testsupport::sqlite3Says(file, testsupport::keyHeldSql(k.tag, k.text))) << k.text;
    bool indexed = false;
    EXPECT_EQ(std::vector<std::string>{"2"}, found({"KHXM"}, "钱七八", indexed));
    EXPECT_TRUE(indexed);
}

// The index's own tables are the engine's to write: no trigger of the program's on them, as on the
// orders' table.
TEST_F(SearchIndexTest, TheIndexsOwnTablesCarryNoTriggerOfTheProgram)
{
    EXPECT_EQ("1|0", outside(dir.file("kv_data.wdb"),
                             "select (select count(*) from sqlite_master where type = 'trigger' and name = 'wxsj_retired_id'), "
                             "(select count(*) from sqlite_master where type = 'trigger' and tbl_name in "
                             "('wxsj_substrings_data', 'wxsj_substrings_idx', 'wxsj_substrings_config'))"));
}
