// The copies of the database file: the checked copy a restore makes, and the temporary files that
// a killed backup or restore leaves behind.
#include "platform/dbbackup.h"
#include "platform/filelock.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A database of some megabytes, so that a copy takes several steps.
std::string makeDatabase(const testsupport::TempDir& dir, const std::string& name)
{
    const std::string path = dir.file(name);
    sqlite3* db = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db,
                                      "create table t (ID INTEGER PRIMARY KEY, A TEXT); create index t_a on t(A);"
                                      "insert into t (A) with recursive n(v) as (select 1 union all select v + 1 from n where v < 20000) "
                                      "select printf('%0200d', v * 7919 % 20000) from n",
                                      nullptr, nullptr, nullptr));
    sqlite3_close(db);
    return path;
}

// The file as if it had last changed two minutes ago: a killed program's file, found at the next start.
void ageFile(const std::string& path)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(2));
}

// Runs work in a child process that kills itself (as kill -9 would) when work calls the given
// function; answers whether it died so.
template <class Work>
bool killedWhile(Work work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        work([] { ::kill(::getpid(), SIGKILL); });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

TEST(CheckedCopy, ASoundFileIsCopiedWholeWithItsProgressToTheEnd)
{
    testsupport::TempDir dir;
    const std::string source = makeDatabase(dir, "source.wak");
    std::vector<int> told;
    EXPECT_EQ(platform::CheckedCopy::Copied,
              platform::copyCheckedDatabaseFile(source, dir.file("copy.wdb"), [&](int percent) { told.push_back(percent); }));
    EXPECT_EQ(testsupport::readFile(source), testsupport::readFile(dir.file("copy.wdb")));
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(0, told.front());
    EXPECT_EQ(100, told.back());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    // Through the copy and into the check, not only at its ends.
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](int p) { return p > 0 && p < 100; }));
}

// The check reads the whole file walking its trees, then each table's pages again for the rows: a
// file whose rows take the most of the check keeps the bar moving to the end, rather than standing
// at the top while the rows are read. The stages are told in their order, once each.
TEST(CheckedCopy, TheBarMovesThroughTheChecksPassOverTheRowsAndTheStagesAreTold)
{
    testsupport::TempDir dir;
    const std::string source = makeDatabase(dir, "source.wak");
    testsupport::addRowHeavyTable(source);
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<Clock::time_point, int>> told;
    std::vector<platform::CopyStage> stages;
    const auto start = Clock::now();
    ASSERT_EQ(platform::CheckedCopy::Copied,
              platform::copyCheckedDatabaseFile(
                  source, dir.file("copy.wdb"), [&](int percent) { told.emplace_back(Clock::now(), percent); },
                  [&](platform::CopyStage stage) { stages.push_back(stage); }));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(100, told.back().second);
    EXPECT_EQ((std::vector<platform::CopyStage>{platform::CopyStage::Copying, platform::CopyStage::Checking, platform::CopyStage::Syncing}),
              stages);
    // The second half of the time is the pass over the rows: the bar goes on there.
    const auto half = start + (told.back().first - start) / 2;
    std::set<int> secondHalf;
    for (const auto& [at, percent] : told)
        if (at >= half && percent < 100) secondHalf.insert(percent);
    EXPECT_GE(secondHalf.size(), 3u) << "the bar stood at " << (secondHalf.empty() ? -1 : *secondHalf.begin());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end(), [](const auto& a, const auto& b) { return a.second < b.second; }));
}

TEST(CheckedCopy, ADamagedOrMissingFileLeavesNothing)
{
    testsupport::TempDir dir;
    const std::string source = makeDatabase(dir, "source.wak");
    // An index page overwritten in the middle of the file.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(source.c_str(), &db));
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "select rootpage from sqlite_master where name='t_a'", -1, &st, nullptr));
        ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
        const long long root = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        std::fstream file(source, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((root - 1) * 4096 + 8);
        const std::string noise(4000, '\x5a');
        file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    EXPECT_EQ(platform::CheckedCopy::Damaged, platform::copyCheckedDatabaseFile(source, dir.file("copy.wdb")));
    EXPECT_FALSE(fs::exists(dir.file("copy.wdb")));
    testsupport::writeFile(dir.file("text.wak"), std::string(8192, 'z'));
    EXPECT_EQ(platform::CheckedCopy::Damaged, platform::copyCheckedDatabaseFile(dir.file("text.wak"), dir.file("copy.wdb")));
    EXPECT_FALSE(fs::exists(dir.file("copy.wdb")));
    EXPECT_EQ(platform::CheckedCopy::Failed, platform::copyCheckedDatabaseFile(dir.file("none.wak"), dir.file("copy.wdb")));
    EXPECT_FALSE(fs::exists(dir.file("copy.wdb")));
}

// A file whose writer was killed keeps what it was doing in its journal: the commits its log holds,
// or in the rollback journal the old pages of a change half written into the file. The copy is what
// the engine reads there (the log's commits in, the half change taken back), one plain file with
// nothing beside it; the file and its journal stay as they were, with nothing made beside them.
TEST(CheckedCopy, AFilesJournalComesWithTheCopyAndIsDealtWithThere)
{
    struct Case {
        const char* name;
        const char* journal;
        const char* writing;  // run by the writer, which is killed with it open
        const char* expected; // count(*) of t in the copy
    } cases[] = {
        {"commits only in the log", "-wal", "pragma journal_mode=wal; pragma wal_autocheckpoint=0; delete from t where ID > 100", "100"},
        {"a change half written", "-journal", "pragma cache_size=10; begin; delete from t where ID > 100", "20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string source = makeDatabase(dir, "source.wak");
        ASSERT_TRUE(killedWhile([&](auto die) {
            sqlite3* db = nullptr;
            sqlite3_open(source.c_str(), &db);
            if (sqlite3_exec(db, c.writing, nullptr, nullptr, nullptr) == SQLITE_OK) die();
        }));
        ASSERT_GT(fs::file_size(source + c.journal), 0u);
        fs::remove(source + "-shm");
        const std::string before = testsupport::readFile(source), journalBefore = testsupport::readFile(source + c.journal);
        const std::string copy = dir.file("kv_data.wdb.tmp77");
        ASSERT_EQ(platform::CheckedCopy::Copied, platform::copyCheckedDatabaseFile(source, copy));
        EXPECT_EQ(c.expected, testsupport::sqlite3Says(copy, "select count(*) from t"));
        EXPECT_EQ("delete", testsupport::sqlite3Says(copy, "pragma journal_mode"));
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            EXPECT_FALSE(fs::exists(copy + suffix)) << suffix;
            if (std::string(suffix) != c.journal) {
                EXPECT_FALSE(fs::exists(source + suffix)) << suffix;
            }
        }
        EXPECT_TRUE(testsupport::readFile(source) == before);
        EXPECT_TRUE(testsupport::readFile(source + c.journal) == journalBefore);
    }
}

// A pipe or a folder in the place of the file is no file to copy: told at once, without waiting for
// a writer of the pipe, and nothing is left.
TEST(CheckedCopy, APipeOrAFolderIsNotCopied)
{
    testsupport::TempDir dir;
    const std::string pipe = dir.file("pipe.wak");
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0644));
    fs::create_directory(dir.file("folder.wak"));
    for (const std::string& from : {pipe, dir.file("folder.wak")}) {
        EXPECT_EQ(platform::CheckedCopy::Failed, platform::copyCheckedDatabaseFile(from, dir.file("copy.wdb"))) << from;
        EXPECT_FALSE(fs::exists(dir.file("copy.wdb")));
    }
}

// A backup and a restore killed in the middle leave their temporary files; the next start removes
// them, and only them: not another workstation's copy still being written, not one just begun, not
// another program's file.
TEST(StaleTemporaryCopies, AKilledBackupsAndRestoresFilesGoOthersStay)
{
    testsupport::TempDir dir;
    const std::string source = makeDatabase(dir, "kv_data.wdb");
    fs::create_directories(dir.file("backup"));
    const std::string backupCopy = dir.file("backup/2019-06-18 14-05-33.qvk.tmp4242");
    const std::string restoreCopy = dir.file("kv_data.wdb.tmp4243");
    ASSERT_TRUE(killedWhile([&](auto die) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(source.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        platform::copySqliteDatabase(db, backupCopy, [&](int) { die(); });
    }));
    // Killed once the bytes are all copied, while the copy is checked: told by the stage, not by a
    // percent the bar may reach while a part is still being written.
    ASSERT_TRUE(killedWhile([&](auto die) {
        platform::copyCheckedDatabaseFile(dir.file("kv_data.wdb"), restoreCopy, {}, [&](platform::CopyStage stage) {
            if (stage == platform::CopyStage::Checking) die();
        });
    }));
    ASSERT_TRUE(fs::exists(backupCopy));
    ASSERT_EQ(fs::file_size(source), fs::file_size(restoreCopy));

    const std::string running = dir.file("backup/_2019年6月18日tqmr.qvk.tmp77");
    testsupport::writeFile(running, "being written");
    platform::FileLock otherWorkstation;
    ASSERT_TRUE(otherWorkstation.open(running, false));
    ASSERT_EQ(platform::FileLock::Result::Taken, otherWorkstation.exclusive());
    const std::string justBegun = dir.file("backup/menu.wak.tmp78");
    testsupport::writeFile(justBegun, "");
    const std::string notOurs = dir.file("backup/report.xls.tmp79");
    testsupport::writeFile(notOurs, "");
    // The engine's journals of copies: of a killed restore's copy already gone, and of a copy still
    // being written, which stays as long as its copy does.
    const std::string killedLog = dir.file("kv_data.wdb.tmp4244-wal"), killedIndex = dir.file("kv_data.wdb.tmp4244-shm");
    const std::string runningJournal = running + "-journal";
    for (const std::string& file : {killedLog, killedIndex, runningJournal}) testsupport::writeFile(file, "journal");
    for (const std::string& file : {backupCopy, restoreCopy, running, notOurs, killedLog, killedIndex, runningJournal}) ageFile(file);

    EXPECT_EQ(1, platform::removeStaleTemporaryCopies(dir.file("backup")));
    EXPECT_EQ(3, platform::removeStaleTemporaryCopies(dir.path()));
    for (const std::string& file : {backupCopy, restoreCopy, killedLog, killedIndex}) EXPECT_FALSE(fs::exists(file)) << file;
    for (const std::string& file : {running, runningJournal, justBegun, notOurs, source}) EXPECT_TRUE(fs::exists(file)) << file;
    // Once the other workstation has finished with it (or was killed), it goes too, with its journal.
    otherWorkstation.close();
    EXPECT_EQ(2, platform::removeStaleTemporaryCopies(dir.file("backup")));
    EXPECT_FALSE(fs::exists(running));
    EXPECT_FALSE(fs::exists(runningJournal));
}
