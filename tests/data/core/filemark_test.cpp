// The mark every program of the shop leaves beside the database file while it has it open: an opening
// waits for a program that holds it alone, and without any mark to be had it changes nothing.
#include "dbfixture.h"

#include "platform/journalmode.h"
#include "platform/ini.h"
#include "platform/waitwindow.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A file of the program's (its tables), opened by the program, with the setting as given.
class FileMarkTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run("create table ygsj (ID INTEGER PRIMARY KEY)");
        run("create table xt (ID INTEGER PRIMARY KEY)");
        run("create table jcxx (ID INTEGER PRIMARY KEY, MC CHAR(50))");
        programDatabase.close();
    }
    void TearDown() override
    {
        journalmode::setNetworkForTesting(std::nullopt);
        journalmode::setMarkWaitForTesting(-1);
        DbTest::TearDown();
    }
    void setting(bool log)
    {
        platform::writePrivateProfileString(journalmode::kSection, journalmode::kKey, log ? "真" : "假", dir.gbkPath() + "\\sys.ini");
    }
    std::string file() const { return dir.file("kv_data.wdb"); }
    // Whether a program that opens the file now would find it open elsewhere: another's mark.
    bool markedElsewhere()
    {
        journalmode::Presence probe;
        journalmode::setMarkWaitForTesting(0);
        const bool marked = probe.take(file()) == journalmode::Presence::Mark::Taken && !probe.holdAlone();
        journalmode::setMarkWaitForTesting(-1);
        return marked;
    }
    // The journal byte of the header: 1 rollback journal, 2 log.
    int headerJournal() const
    {
        std::ifstream in(file(), std::ios::binary);
        char header[20] = {};
        in.read(header, sizeof header);
        return header[18];
    }
};

}  // namespace

// Another program holds the mark alone (the upgrade program changing the journal waits up to ten
// seconds for the engine's lock) for longer than an opening waited before: the opening waits for it
// and then holds its own mark, so that the next opening with the setting cannot switch the file
// into the log under it.
TEST_F(FileMarkTest, AnOpeningWaitsForAMarkHeldAloneAndThenHoldsItsOwn)
{
    setting(false);
    journalmode::Presence changing;
    ASSERT_EQ(journalmode::Presence::Mark::Taken, changing.take(file()));
    ASSERT_TRUE(changing.holdAlone());
    std::thread done([&changing] {
        std::this_thread::sleep_for(std::chrono::milliseconds(6000));
        changing.release();
    });
    const bool opened = dbConnection.open();
    done.join();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(markedElsewhere());
    // Another workstation with the setting now leaves the file in the rollback journal.
    setting(true);
    journalmode::Presence second;
    const journalmode::Opening other = journalmode::openDatabase(file(), SQLITE_OPEN_READWRITE, second, {}, {});
    ASSERT_NE(nullptr, other.db);
    sqlite3_close(other.db);
    second.release();
    EXPECT_EQ(1, headerJournal());
    EXPECT_EQ("delete", scalar("pragma journal_mode"));
}

// The same wait keeps the window answering: its thread paints the sheet between the wait's sleeps.
// The other program lets go only once the window has been painted three times, or after half a minute.
TEST_F(FileMarkTest, AnOpeningWaitingForAMarkHeldAloneKeepsTheWindowAnswering)
{
    setting(false);
    journalmode::Presence restoring;
    ASSERT_EQ(journalmode::Presence::Mark::Taken, restoring.take(file()));
    ASSERT_TRUE(restoring.holdAlone());
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<int> painted{0}, paintedElsewhere{0}, paintedWhileHeld{0};
    platform::setWaitProgressHandler([&](int) { ++(std::this_thread::get_id() == windowThread ? painted : paintedElsewhere); });
    std::thread done([&] {
        for (int i = 0; i < 3000 && painted < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        paintedWhileHeld = painted.load();
        restoring.release();
    });
    const bool opened = dbConnection.open();
    done.join();
    platform::setWaitProgressHandler({});
    EXPECT_TRUE(opened);
    EXPECT_GE(paintedWhileHeld, 3);
    EXPECT_EQ(0, paintedElsewhere);
}

// A restore holds the file alone with a note of whose work it is: an opening that waits for it says
// so on its sheet, and opens the file once the restore lets go. The note is read only while the mark
// is held alone: what a killed program left in the mark's file says nothing.
TEST_F(FileMarkTest, AnOpeningWaitingForARestoreSaysWhoseWorkItWaitsFor)
{
    setting(false);
    const std::string note = "电脑 前台 正在恢复数据库，本工作站等它完成后再打开...";
    journalmode::Presence restoring;
    ASSERT_EQ(journalmode::Presence::Mark::Taken, restoring.take(file()));
    ASSERT_TRUE(restoring.holdAlone(note));
    EXPECT_EQ(note, journalmode::holderNote(file()));
    std::mutex saidMutex;
    std::vector<std::string> said;
    std::atomic<bool> told{false};
    platform::setWaitTextHandler([&](const std::string& text) {
        std::lock_guard<std::mutex> lock(saidMutex);
        said.push_back(text);
        if (text == note) told = true;
    });
    std::thread done([&] {
        for (int i = 0; i < 3000 && !told; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        restoring.share();
        restoring.release();
    });
    const bool opened = dbConnection.open();
    done.join();
    platform::setWaitTextHandler({});
    EXPECT_TRUE(opened);
    EXPECT_EQ(std::vector<std::string>{note}, said);
    EXPECT_EQ("", journalmode::holderNote(file()));
    // What a killed restore left in the mark's file, no program holding the file alone.
    {
        std::fstream users(file() + "-users", std::ios::in | std::ios::out | std::ios::binary);
        users << note;
    }
    EXPECT_EQ("", journalmode::holderNote(file()));
}

// Held alone past the wait: the opening does not open the file, says why, and leaves it as it was.
TEST_F(FileMarkTest, AMarkHeldAlonePastTheWaitKeepsTheFileShut)
{
    setting(true);
    journalmode::Presence changing;
    ASSERT_EQ(journalmode::Presence::Mark::Taken, changing.take(file()));
    ASSERT_TRUE(changing.holdAlone());
    journalmode::setMarkWaitForTesting(100);
    const std::string before = testsupport::readFile(file());
    journalmode::Presence presence;
    const journalmode::Opening opening = journalmode::openDatabase(file(), SQLITE_OPEN_READWRITE, presence, {}, {});
    EXPECT_EQ(nullptr, opening.db);
    EXPECT_EQ(SQLITE_BUSY, opening.code);
    EXPECT_EQ(journalmode::kMarkHeldRefusal, opening.refusal);
    EXPECT_FALSE(presence.held());
    EXPECT_TRUE(testsupport::readFile(file()) == before);
    EXPECT_FALSE(std::filesystem::exists(file() + "-wal"));
}

// No mark can be had at all (here: "-users" cannot be opened as a file): a local file opens with its
// journal as it is, whatever the setting; a file on a share is refused with the reason.
TEST_F(FileMarkTest, WithoutAnyMarkNothingIsChangedAndAShareIsRefused)
{
    std::filesystem::remove(file() + "-users");
    std::filesystem::create_directory(file() + "-users");
    setting(true);
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ("delete", scalar("pragma journal_mode"));
    EXPECT_EQ(1, headerJournal());
    programDatabase.close();

    journalmode::setNetworkForTesting(true);
    setting(false);
    platform::clearShownMessages();
    EXPECT_FALSE(dbConnection.open());
    EXPECT_FALSE(programDatabase.isOpen());
    ASSERT_EQ(1u, platform::shownMessages().size());
    EXPECT_EQ(std::string("数据连接失败！\r\n\r\n") + journalmode::kNoMarkOnShareRefusal, platform::shownMessages()[0].text);
    platform::clearShownMessages();
}
