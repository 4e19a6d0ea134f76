// Saves of several workstations beside another's backup or long write: each workstation a process of
// its own with the program's connection, as the lock of the mark is a lock of the file between
// processes.
#include "dbfixture.h"

#include "data/busytimeout.h"
#include "data/listindexes.h"
#include "data/longread.h"
#include "data/openingwork.h"
#include "platform/dbbackup.h"
#include "platform/filelock.h"
#include "platform/journalmode.h"
#include "platform/waitwindow.h"
#include "support/testdb.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Waits for the condition, a minute at most; answers whether it came.
bool waitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// A connection of the engine's own that waits for the saves' locks, opened however busy the file is
// (the tests' setting of each connection reads the file as it opens).
sqlite3* openWaiting(const std::string& file)
{
    sqlite3* db = nullptr;
    waitFor([&] {
        sqlite3_close(db);
        db = nullptr;
        return sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    });
    if (db) sqlite3_busy_timeout(db, 10000);
    return db;
}

// The first column of the statement's first row.
std::string firstValue(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    std::string value = "<none>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return value;
}

// One byte through a pipe, a minute at most.
bool tell(int fd) { return ::write(fd, "x", 1) == 1; }
bool hear(int fd)
{
    pollfd p{fd, POLLIN, 0};
    char b;
    return ::poll(&p, 1, 60000) == 1 && ::read(fd, &b, 1) == 1;
}

// Another workstation saving one document after another, with a click's pause between them, through
// the program's connection until the file `stop` is there; then it writes how many it saved, how many
// were refused and the first refusal into `result`. Each save holds the write lock a while, as one
// reads the rows it checks under it: the workstations' saves queue for the lock, each holding its
// side of the mark meanwhile.
pid_t savingWorkstation(int number, const std::string& stop, const std::string& result)
{
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (!dbConnection.open()) ::_exit(2);
    int saved = 0, refused = 0;
    std::string firstRefusal;
    // Two minutes at most, whatever becomes of the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!std::filesystem::exists(stop) && std::chrono::steady_clock::now() < end) {
        std::string error;
        {
            WriteTransaction save;
            error = save.error();
            if (error.empty()) {
                dbConnection.execute("insert into saves (W, N) values (" + std::to_string(number) + ", " + std::to_string(saved + refused) + ")");
                error = dbConnection.getLastError();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (error.empty()) error = save.commit();
        }
        if (error.empty()) {
            ++saved;
        } else if (++refused == 1) {
            firstRefusal = error;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    programDatabase.close();
    std::ofstream(result) << saved << "\n" << refused << "\n" << firstRefusal << "\n";
    ::_exit(0);
}

class MarkWaitTest : public DbTest {};

// The saving workstations, told to stop and waited for on every way out of the test.
class Workstations {
public:
    explicit Workstations(std::string stop) : stop_(std::move(stop)) {}
    ~Workstations() { end(); }
    void add(pid_t pid) { pids_.push_back(pid); }
    // Whether each ended as it should.
    bool end()
    {
        std::ofstream(stop_) << "";
        bool ok = true;
        for (pid_t pid : pids_) {
            int status = -1;
            ::waitpid(pid, &status, 0);
            ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        pids_.clear();
        return ok;
    }

private:
    std::string stop_;
    std::vector<pid_t> pids_;
};

}  // namespace

// Twelve workstations save back to back: their writes queue for the engine's lock, so that the mark
// is never free of them, yet a backup asking for it is served before the saves that begin after it asked, and takes
// it within its wait; its read then lasts past a save's wait for the engine's lock, and every save
// meanwhile waits for its end and is written, none refused.
TEST_F(MarkWaitTest, WithTwelveWorkstationsSavingBackToBackABackupTakesItsMarkAndNoSaveIsRefused)
{
    const std::string db = dir.file("kv_data.wdb");
    run("create table saves (ID integer primary key, W, N)");
    run("create table filler (b); insert into filler with recursive n(v) as (select 1 union all select v + 1 from n where v < 300) "
        "select randomblob(4000) from n");
    programDatabase.close();
    constexpr int kWorkstations = 12;
    const std::string stop = dir.file("stop");
    Workstations others(stop);
    for (int n = 1; n <= kWorkstations; ++n) others.add(savingWorkstation(n, stop, dir.file("result" + std::to_string(n))));
    sqlite3* look = openWaiting(db);
    ASSERT_NE(nullptr, look);
    const auto sql = [&](const std::string& statement) { return firstValue(look, statement); };
    EXPECT_TRUE(waitFor([&] { return sql("select count(distinct W) from saves") == std::to_string(kWorkstations); }));
    sqlite3* source = openWaiting(db);
    ASSERT_NE(nullptr, source);
    bool first = true, markHeld = false;
    platform::setCopyStepObserverForTesting([&] {
        if (!std::exchange(first, false)) return;
        platform::FileLock look(journalmode::kBackupSlot);
        markHeld = look.open(std::filesystem::canonical(db).string() + "-users", false) &&
                   look.heldAloneElsewhere() == platform::FileLock::Result::HeldElsewhere;
        // Longer than a save waits for the engine's lock: read unmarked, the saves under way fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(kBusyTimeoutMs + 1000));
    });
    const std::string backup = dir.file("during-saves.wak");
    const bool copied = platform::copySqliteDatabase(source, backup);
    platform::setCopyStepObserverForTesting({});
    sqlite3_close(source);
    // The saves go on after it, every workstation's.
    const std::string lastBefore = sql("select max(ID) from saves");
    EXPECT_TRUE(waitFor([&] { return sql("select count(distinct W) from saves where ID > " + lastBefore) == std::to_string(kWorkstations); }));
    EXPECT_TRUE(others.end());
    sqlite3_close(look);
    EXPECT_TRUE(copied);
    EXPECT_TRUE(markHeld) << "the backup read marked";
    for (int n = 1; n <= kWorkstations; ++n) {
        std::ifstream result(dir.file("result" + std::to_string(n)));
        int saved = 0, refused = -1;
        std::string firstRefusal;
        result >> saved >> refused;
        std::getline(result >> std::ws, firstRefusal);
        EXPECT_GT(saved, 0) << "workstation " << n;
        EXPECT_EQ(0, refused) << "workstation " << n << ": " << firstRefusal;
        EXPECT_EQ(std::to_string(saved), testsupport::sqlite3Says(db, "select count(*) from saves where W = " + std::to_string(n)))
            << "workstation " << n;
    }
    EXPECT_EQ("ok", testsupport::sqlite3Says(backup, "pragma integrity_check"));
}

// Another workstation opens the file first with this version and makes the list indexes it lacks,
// holding the file for seconds each: a save here meanwhile waits for it under the sheet, which says
// what it waits for, and is written once the making has ended.
TEST(MarkWait, ASaveDuringAnotherWorkstationsIndexMakingWaitsUnderTheSheetAndIsWrittenAtItsEnd)
{
    testsupport::TempDir dir;
    platform::clearShownMessages();
    platform::setRunFolderForTesting(dir.gbkPath());
    const std::string db = testsupport::freshDatabase(dir);
    const auto sql = [&](const std::string& statement) { return testsupport::sqlite3Says(db, statement); };
    int go[2], making[2];
    ASSERT_EQ(0, ::pipe(go));
    ASSERT_EQ(0, ::pipe(making));
    // Forked before this program opens the file: the other workstation opens it anew.
    const pid_t other = ::fork();
    if (other == 0) {
        bool told = false;
        openingwork::setStepHookForTesting([&] {
            if (std::exchange(told, true)) return;
            if (!tell(making[1]) || !hear(go[0])) ::_exit(3);
        });
        if (!hear(go[0])) ::_exit(4);
        const bool opened = dbConnection.open();
        programDatabase.close();
        ::_exit(opened ? 0 : 1);
    }
    ASSERT_TRUE(dbConnection.open());
    // The file as an earlier version left it: one list index not made yet.
    std::string dropped;
    for (const listindexes::ListIndex& index : listindexes::all())
        if (sql("select count(*) from sqlite_master where type = 'index' and name = '" + std::string(index.name) + "'") == "1") {
            dropped = index.name;
            break;
        }
    ASSERT_FALSE(dropped.empty());
    EXPECT_EQ("", sql("drop index " + dropped));
    ASSERT_TRUE(tell(go[1]));
    ASSERT_TRUE(hear(making[0])) << "the other workstation makes the index";

    std::vector<std::string> said;
    bool waited = false, letGo = false;
    platform::setWaitTextHandler([&](const std::string& text) {
        if (said.empty() || said.back() != text) said.push_back(text);
    });
    longread::setWatcher({[&](int) {
                              waited = true;
                              if (!letGo) letGo = tell(go[1]);
                              return false;
                          },
                          [](bool) {}});
    dbConnection.execute("insert into jcxx (MC, LBBM) values ('saved-during-making', '1')");
    const std::string error = dbConnection.getLastError();
    longread::setWatcher({});
    platform::setWaitTextHandler({});
    if (!letGo) tell(go[1]);
    // Read as the other workstation goes on writing.
    sqlite3* look = openWaiting(db);
    const std::string indexThen = firstValue(look, "select count(*) from sqlite_master where type = 'index' and name = '" + dropped + "'");
    sqlite3_close(look);
    int status = -1;
    ::waitpid(other, &status, 0);
    for (int fd : {go[0], go[1], making[0], making[1]}) ::close(fd);
    programDatabase.close();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ("", error);
    EXPECT_TRUE(waited) << "the save waited under the sheet";
    EXPECT_EQ(std::vector<std::string>{std::string("另一台电脑正在") + openingwork::kMakingListIndexesNote + "，保存将在它结束后写入..."}, said);
    EXPECT_EQ("1", indexThen) << "written once the index was made";
    EXPECT_EQ("1", sql("select count(*) from jcxx where MC = 'saved-during-making'"));
}
