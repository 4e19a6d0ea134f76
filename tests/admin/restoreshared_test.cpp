// 系统数据恢复 on a file other programs may have open, and on a run folder whose database is a link.
#include "admin/backup.h"

#include "common/dialogs/waitform.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/window.h"
#include "platform/journalmode.h"
#include "platform/waitwindow.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kFileInUse = "另一台电脑正在使用数据库，现在不能恢复，数据库没有改变。请关闭其它电脑上的程序后再恢复。";

class RestoreSharedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        platform::clearShownMessages();
        platform::setRunFolderForTesting(dir.gbkPath());
        testsupport::freshDatabase(dir);
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        currentOperatorRow = RecordRow();
        currentOperatorRow.set("ID", "1");
        currentOperatorId = "1";
        platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 5, 3); });
    }
    void TearDown() override
    {
        programDatabase.close();
        platform::setWaitProgressHandler({});
        platform::setClockForTesting({});
        platform::clearShownMessages();
    }
    // A backup of the file as it is, then a row that the restore must take away again.
    std::string backupThenChange()
    {
        const std::string backup = dir.gbkPath() + "\\round.wak";
        EXPECT_TRUE(backupDatabase(backup));
        dbConnection.execute("insert into jcxx (MC, LBBM) values ('after', '1')");
        EXPECT_EQ("", dbConnection.getLastError());
        return backup;
    }
    static ino_t inodeOf(const std::string& nativePath)
    {
        struct stat st {};
        return ::stat(nativePath.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }

    testsupport::TempDir dir;
    forms::Window host{"MainForm", 300, 200};
    forms::CommonDlg& dialog = host.add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0);
};

}  // namespace

// Another workstation has the file open through the programs' own opening: the restore refuses and
// names it, the file is the same file (the other's pages stay its file's), the other saves as before
// and this one keeps working. Once the other has closed it, the restore goes through.
TEST_F(RestoreSharedTest, ARestoreIsRefusedWhileAnotherProgramHasTheFileOpen)
{
    ASSERT_TRUE(dbConnection.open());
    const std::string backup = backupThenChange();
    const std::string db = dir.file("kv_data.wdb");
    journalmode::Presence otherMark;
    const journalmode::Opening other = journalmode::openDatabase(db, SQLITE_OPEN_READWRITE, otherMark, {}, {});
    ASSERT_NE(nullptr, other.db);
    const ino_t before = inodeOf(db);

    platform::scriptedFileChoices().push_back(backup);
    EXPECT_EQ(RestoreOutcome::NotDone, restoreDatabase(dialog));
    EXPECT_EQ(std::vector<std::string>{kFileInUse}, messages());
    EXPECT_EQ(before, inodeOf(db));
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(other.db, "insert into jcxx (MC, LBBM) values ('other', '1')", nullptr, nullptr, nullptr));
    EXPECT_TRUE(programDatabase.isOpen());
    EXPECT_EQ("2", dbConnection.queryFirst("select count(*) as N from jcxx where MC in ('after', 'other')").get("N"));
    // Left as it was: no copy beside it.
    EXPECT_TRUE(platform::listFiles(dir.gbkPath(), "kv_data.wdb.tmp*").empty());

    sqlite3_close(other.db);
    otherMark.release();
    platform::clearShownMessages();
    platform::scriptedFileChoices().push_back(backup);
    EXPECT_EQ(RestoreOutcome::Restored, restoreDatabase(dialog));
    EXPECT_EQ(std::vector<std::string>{"恢复成功！"}, messages());
    EXPECT_EQ("0", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC in ('after', 'other')"));
}

// From the look for other programs to the end of the replace no other program opens the file: an
// opening meanwhile finds the mark held (and would wait for it); after the replace it is free. The
// wait sheet stands through the copy and the check.
TEST_F(RestoreSharedTest, TheFileIsHeldAloneFromTheLookToTheReplaceUnderTheWaitSheet)
{
    ASSERT_TRUE(dbConnection.open());
    const std::string backup = backupThenChange();
    const std::string db = dir.file("kv_data.wdb");
    int heldWhileCopied = 0, told = 0, sheetUp = 0;
    platform::setWaitProgressHandler([&](int) {
        ++told;
        if (currentWaitForm()) ++sheetUp;
        journalmode::setMarkWaitForTesting(0);
        journalmode::Presence opening;
        if (opening.take(db) == journalmode::Presence::Mark::HeldElsewhere) ++heldWhileCopied;
        journalmode::setMarkWaitForTesting(-1);
    });
    platform::scriptedFileChoices().push_back(backup);
    EXPECT_EQ(RestoreOutcome::Restored, restoreDatabase(dialog));
    ASSERT_GT(told, 0);
    EXPECT_EQ(told, heldWhileCopied);
    EXPECT_EQ(told, sheetUp);
    EXPECT_EQ(nullptr, currentWaitForm());
    journalmode::Presence after;
    EXPECT_EQ(journalmode::Presence::Mark::Taken, after.take(db));
    EXPECT_TRUE(after.holdAlone());
}

// The run folder's kv_data.wdb is a link to the file in another folder: the backup is put where the
// link leads, and the link stays, so every workstation goes on working on one file.
TEST_F(RestoreSharedTest, ARestoreThroughALinkChangesItsTargetAndKeepsTheLink)
{
    namespace fs = std::filesystem;
    const fs::path data = fs::path(dir.path()) / "data";
    fs::create_directory(data);
    const std::string target = (data / "shop.wdb").string();
    fs::rename(dir.file("kv_data.wdb"), target);
    fs::create_symlink(target, dir.file("kv_data.wdb"));
    ASSERT_TRUE(dbConnection.open());
    const std::string backup = backupThenChange();
    ASSERT_EQ("1", testsupport::sqlite3Says(target, "select count(*) from jcxx where MC = 'after'"));

    platform::scriptedFileChoices().push_back(backup);
    EXPECT_EQ(RestoreOutcome::Restored, restoreDatabase(dialog));
    EXPECT_EQ(std::vector<std::string>{"恢复成功！"}, messages());
    EXPECT_TRUE(fs::is_symlink(dir.file("kv_data.wdb")));
    EXPECT_EQ(fs::path(target), fs::read_symlink(dir.file("kv_data.wdb")));
    EXPECT_EQ("0", testsupport::sqlite3Says(target, "select count(*) from jcxx where MC = 'after'"));
    EXPECT_EQ("ok", testsupport::sqlite3Says(target, "pragma integrity_check"));
    // Nothing left beside either name but the file and its mark.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(data)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"shop.wdb", "shop.wdb-users"}), left);
    EXPECT_EQ(std::vector<std::string>{"kv_data.wdb"}, platform::listFiles(dir.gbkPath(), "kv_data.wdb*"));
}
