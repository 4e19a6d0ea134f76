// Backup and restore of kv_data.wdb, checked with the engine's own reader and the sqlite3 program.
#include "admin/backup.h"

#include "common/dialogs/waitform.h"
#include "common/programversion.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/busytimeout.h"
#include "data/longread.h"
#include "data/rights.h"
#include "data/searchindex.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/dbbackup.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"
#include "platform/ini.h"
#include "platform/waitwindow.h"
#include "support/enginefaults.h"
#include "support/operatorinput.h"
#include "support/owntime.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class BackupTest : public ::testing::Test {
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
        ASSERT_TRUE(dbConnection.open());
        platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 5, 3); });
    }
    void TearDown() override
    {
        programDatabase.close();
        platform::setClockForTesting({});
        platform::clearShownMessages();
    }

    // Runs SQL through the program's own connection.
    void run(const std::string& sql)
    {
        dbConnection.execute(sql);
        ASSERT_EQ("", dbConnection.getLastError()) << sql;
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }
    // Types the code into the input box key by key and presses its button; the box's prompt is
    // kept in `prompt`.
    void typeCode(const std::string& code, bool ok = true)
    {
        platform::scriptedModalSteps().push_back([this, code, ok](forms::Window& w) {
            prompt = w.findAs<forms::Label>("标签_提示")->text();
            QTest::keyClicks(w.findAs<forms::EditBox>("编辑框_输入")->widget(), QString::fromLatin1(code.c_str()));
            QTest::mouseClick(w.findAs<forms::Button>(ok ? "按钮_确定" : "按钮_取消")->widget(), Qt::LeftButton);
        });
    }
    // The inode of a file, 0 when there is none.
    static ino_t inodeOf(const std::string& nativePath)
    {
        struct stat st {};
        return ::stat(nativePath.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // What a folder holds after a restore: the database, and the mark of the workstations that open it.
    static std::vector<std::string> databaseAndMark() { return {"kv_data.wdb", "kv_data.wdb-users"}; }
    static std::vector<std::string> sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    // The folder as a restore finds it just before its replace: the old file (oldBytes) closed, with a
    // journal of staleJournal's bytes when given, the checked copy of the backup beside it, the mark held.
    void prepareReplace(const std::string& db, const std::string& oldBytes, const std::string& backup, const std::string& copy,
                        const char* staleJournal = nullptr)
    {
        for (const char* suffix : {"", "-journal", "-wal", "-shm", ".replaced", ".replaced-journal", ".replaced-wal", ".replaced-shm"})
            std::filesystem::remove(db + suffix);
        testsupport::writeFile(db, oldBytes);
        if (staleJournal) testsupport::writeFile(db + "-journal", staleJournal);
        ASSERT_TRUE(dbConnection.open());
        ASSERT_TRUE(programDatabase.holdFileAlone());
        ASSERT_EQ(platform::CheckedCopy::Copied, platform::copyCheckedDatabaseFile(backup, copy));
        programDatabase.closeKeepingMark();
    }
    // The replace as the restore makes it, the names aside removed after it.
    static bool replaceAndDropAside(const std::string& copy, const std::string& db)
    {
        std::vector<std::string> oldFiles;
        const bool ok = platform::replaceDatabaseFile(copy, db, oldFiles);
        platform::removeFilesAside(oldFiles);
        return ok;
    }
    // The replace in a process of its own, killed just before its file call numbered killedAt;
    // atFirstCall runs at its first call, before that.
    static void replaceKilledBefore(std::size_t killedAt, const std::string& copy, const std::string& db,
                                    const std::function<void()>& atFirstCall = {})
    {
        const pid_t child = ::fork();
        if (child == 0) {
            std::size_t call = 0;
            platform::setFileCallObserverForTesting([&](const char*, const std::string&) {
                if (call == 0 && atFirstCall) atFirstCall();
                if (call++ == killedAt) ::kill(::getpid(), SIGKILL);
            });
            replaceAndDropAside(copy, db);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    std::string prompt;
    testsupport::TempDir dir;
    forms::Window host{"MainForm", 300, 200};
    forms::CommonDlg& dialog = host.add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0);
};

TEST_F(BackupTest, MenuBackupWritesACheckedCopyAndRecordsItInSysIni)
{
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\backup"));
    run("insert into jcxx (MC, LBBM) values ('备份前', '1')");
    const std::string target = dir.gbkPath() + "\\backup\\备份一.wak";
    platform::scriptedFileChoices().push_back(target);
    backupDatabaseDialog(dialog);

    ASSERT_EQ(std::vector<std::string>{"备份成功"}, messages());
    EXPECT_EQ(64, platform::shownMessages()[0].type);
    EXPECT_EQ(dir.gbkPath() + "\\backup", dialog.initialFolder);
    const std::string native = platform::toNativePath(target);
    EXPECT_EQ("ok", testsupport::sqlite3Says(native, "pragma integrity_check"));
    EXPECT_EQ("1", testsupport::sqlite3Says(native, "select count(*) from jcxx where MC=cast(x'B1B8B7DDC7B0' as text)"));
    EXPECT_EQ("2019年6月18日14时5分3秒", platform::getPrivateProfileString("备份", "最新备份日期", "", sysIniPath));
    EXPECT_EQ(dir.path() + "/backup/备份一.wak", platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath));
    // Nothing is left beside the backup.
    EXPECT_EQ(std::vector<std::string>{"备份一.wak"}, platform::listFiles(dir.gbkPath() + "\\backup", "*"));
}

// The toolkit's file dialog writes its settings file as it is destroyed, and waits for the disk to
// have it (seconds while the disk is busy): it goes once the window thread is back in its event
// loop, after the backup it was opened for, not before it.
TEST_F(BackupTest, TheFileDialogGoesOnlyAfterTheBackupItWasOpenedFor)
{
    QPointer<QFileDialog> shown;
    bool shownAtTheSync = false;
    platform::setModalWindowsBlock(true);
    std::function<void()> drive = [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!fileDialog) return QTimer::singleShot(20, drive);
        shown = fileDialog;
        // The box after the backup is only noted.
        platform::setModalWindowsBlock(false);
        auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nullptr, name);
        name->setText(QString::fromStdString(dir.file("menu.wak")));
        testsupport::key(name, Qt::Key_Return);
    };
    QTimer::singleShot(0, drive);
    platform::setSyncObserverForTesting([&](const std::string&) { shownAtTheSync = shownAtTheSync || !shown.isNull(); });
    backupDatabaseDialog(dialog);
    platform::setSyncObserverForTesting({});
    platform::setModalWindowsBlock(false);
    ASSERT_TRUE(std::filesystem::exists(dir.file("menu.wak")));
    EXPECT_EQ(std::vector<std::string>{"备份成功"}, messages());
    EXPECT_TRUE(shownAtTheSync);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

TEST_F(BackupTest, BackupOverwritesAnExistingFileAndTheDialogStartsInTheConfiguredFolder)
{
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\bak"));
    const std::string target = dir.gbkPath() + "\\bak\\x.wak";
    ASSERT_TRUE(platform::writeFileAtomic(target, "not a database"));
    platform::writePrivateProfileString("设置", "bf", dir.gbkPath() + "\\bak\\old.wak", sysIniPath);
    platform::scriptedFileChoices().push_back(target);
    backupDatabaseDialog(dialog);
    EXPECT_EQ(dir.gbkPath() + "\\bak", dialog.initialFolder);
    EXPECT_EQ("ok", testsupport::sqlite3Says(platform::toNativePath(target), "pragma integrity_check"));

    // 運 ends in the byte of a backslash: the folder is still the one before the file's name.
    platform::writePrivateProfileString("设置", "bf", dir.gbkPath() + "\\bak\\運行.wak", sysIniPath);
    platform::scriptedFileChoices().push_back(target);
    backupDatabaseDialog(dialog);
    EXPECT_EQ(dir.gbkPath() + "\\bak", dialog.initialFolder);
}

TEST_F(BackupTest, FailedBackupsAreReportedAndNotRecorded)
{
    struct Case {
        const char* name;
        const char* sql;
        std::string target;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"missing folder", "", dir.gbkPath() + "\\nowhere\\a.wak",
         {"备份失败：备份文件夹 " + dir.path() + "/nowhere 不存在（可能已被删除、改名，或它所在的磁盘、网络位置已断开），数据库没有改变。"
          "请把文件夹放回或接好磁盘，或在系统设置里换一个备份路径后再备份。"}},
        {"no version row", "delete from xt where ID>0", dir.gbkPath() + "\\a.wak", {"备份失败，无版本号"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::clearShownMessages();
        if (*c.sql) run(c.sql);
        EXPECT_FALSE(backupDatabase(c.target));
        EXPECT_EQ(c.expected, messages());
        EXPECT_FALSE(platform::fileExists(c.target));
        EXPECT_EQ("", platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath));
    }
    // The menu shows its own failure after the routine's.
    platform::clearShownMessages();
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\b.wak");
    backupDatabaseDialog(dialog);
    EXPECT_EQ((std::vector<std::string>{"备份失败，无版本号", "备份失败！请重新起动再试。"}), messages());
}

// The operator's 取消 during a backup: the copy stops at its next step, nothing is left of it, and a
// file that stood at the target (an earlier backup) stays as it was, byte for byte.
TEST_F(BackupTest, ABackupStoppedMidwayLeavesNoCopyAndTheEarlierFileByteForByte)
{
    // Some megabytes, so that the copy takes several steps.
    run("create table filler (b); insert into filler with recursive n(v) as (select 1 union all select v + 1 from n where v < 1000) "
        "select randomblob(4000) from n");
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\bak"));
    const std::string earlier = dir.gbkPath() + "\\bak\\earlier.wak";
    ASSERT_TRUE(backupDatabase(earlier));
    const std::string kept = dir.file("kept.wak");
    std::filesystem::copy_file(platform::toNativePath(earlier), kept);
    const std::string recorded = platform::getPrivateProfileString("备份", "最新备份日期", "", sysIniPath);
    // What a whole backup now would hold differs from the earlier one.
    run("insert into jcxx (MC, LBBM) values ('备份后', '1')");
    platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 15, 0, 0); });
    for (const bool over : {true, false}) {
        SCOPED_TRACE(over ? "over an earlier backup" : "a new name");
        platform::clearShownMessages();
        const std::string target = over ? earlier : dir.gbkPath() + "\\bak\\new.wak";
        std::atomic<bool> stop{false};
        std::atomic<int> steps{0};
        // Pressed after the first step, as the window thread would between two.
        platform::setCopyStepObserverForTesting([&] {
            ++steps;
            stop = true;
        });
        const BackupOutcome outcome = backupDatabaseStoppable(target, stop);
        platform::setCopyStepObserverForTesting({});
        EXPECT_EQ(BackupOutcome::Stopped, outcome);
        EXPECT_EQ(1, steps.load()) << "stopped at the next step";
        EXPECT_TRUE(messages().empty()) << "the caller tells it";
        EXPECT_EQ(std::vector<std::string>{"earlier.wak"}, platform::listFiles(dir.gbkPath() + "\\bak", "*")) << "nothing left of the copy";
        EXPECT_EQ(0, std::system(("cmp -s '" + kept + "' '" + platform::toNativePath(earlier) + "'").c_str()));
        EXPECT_EQ(recorded, platform::getPrivateProfileString("备份", "最新备份日期", "", sysIniPath)) << "not recorded";
    }
    // Not stopped, the same backup is made whole.
    std::atomic<bool> stop{false};
    EXPECT_EQ(BackupOutcome::Made, backupDatabaseStoppable(earlier, stop));
    EXPECT_EQ("1", testsupport::sqlite3Says(platform::toNativePath(earlier), "select count(*) from jcxx where MC=cast(x'B1B8B7DDBAF3' as text)"));
}

// The menu's backup under its sheet: the sheet offers 取消; pressed with the mouse, the sheet says the
// backup is stopping, no file is written and the box says the backup was cancelled, not made.
TEST_F(BackupTest, TheMenuBackupsSheetOffersCancelAndSaysTheBackupWasNotMade)
{
    run("create table filler (b); insert into filler with recursive n(v) as (select 1 union all select v + 1 from n where v < 1000) "
        "select randomblob(4000) from n");
    installWaitWindow();
    const std::string target = dir.gbkPath() + "\\menu.wak";
    bool offered = false, offeredAfter = true;
    std::string said;
    std::promise<void> pressed;
    auto pressedOnce = pressed.get_future();
    bool first = true;
    // After the copy's first step the window thread presses the sheet's 取消; the copy waits for it.
    platform::setCopyStepObserverForTesting([&] {
        if (!std::exchange(first, false)) return;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                WaitForm* sheet = currentWaitForm();
                offered = sheet && sheet->stop.visible();
                if (offered) QTest::mouseClick(sheet->stop.widget(), Qt::LeftButton);
                said = sheet ? sheet->label.text() : std::string();
                offeredAfter = sheet && sheet->stop.visible();
                pressed.set_value();
            },
            Qt::QueuedConnection);
        pressedOnce.wait_for(std::chrono::seconds(60));
    });
    platform::scriptedFileChoices().push_back(target);
    backupDatabaseDialog(dialog);
    platform::setCopyStepObserverForTesting({});
    platform::setWaitProgressHandler({});
    platform::setWaitTextHandler({});
    platform::setWaitWindowHandlers({}, {});
    longread::setWatcher({});
    EXPECT_TRUE(offered);
    EXPECT_EQ(kBackupStoppingText, said);
    EXPECT_FALSE(offeredAfter) << "pressed once";
    EXPECT_EQ(std::vector<std::string>{kBackupStoppedText}, messages());
    EXPECT_FALSE(std::filesystem::exists(platform::toNativePath(target)));
    EXPECT_TRUE(platform::listFiles(dir.gbkPath(), "*.wak*").empty());
    EXPECT_EQ("", platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath));
    EXPECT_EQ(nullptr, currentWaitForm());
}

// A restart frees no disk: a backup onto a full one says what is wrong, and nothing is left of it.
TEST_F(BackupTest, ABackupOntoAFullDiskSaysTheDiskIsFull)
{
    testsupport::installDiskFaultLayer();
    const std::string target = dir.gbkPath() + "\\full.wak";
    {
        testsupport::DiskFault full(testsupport::DiskFault::Full);
        EXPECT_FALSE(backupDatabase(target));
    }
    EXPECT_EQ(std::vector<std::string>{"备份失败：备份位置所在的磁盘已满。请清理磁盘空间，或在系统设置里换一个备份路径后再试。"}, messages());
    EXPECT_FALSE(platform::fileExists(target));
    EXPECT_EQ("", platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath));
    // With room again the same backup is made.
    platform::clearShownMessages();
    EXPECT_TRUE(backupDatabase(target));
    EXPECT_TRUE(messages().empty());
}

TEST_F(BackupTest, WithoutRightNothingHappens)
{
    currentOperatorRow.set("ID", "5");
    currentOperatorRow.set("QX", "#0000=1#1101=0#1111=0#");
    currentOperatorId = "5";
    backupDatabaseDialog(dialog);
    EXPECT_EQ(RestoreOutcome::NotDone, restoreDatabaseDialog(dialog));
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_TRUE(platform::shownMessages().empty());
}

TEST_F(BackupTest, ExitBackupNameUsesBackslashesAndTheDayOnly)
{
    EXPECT_EQ("D:\\bak\\_2019年6月18日tqmr.qvk", exitBackupFileName("D:/bak", platform::makeDateTime(2019, 6, 18, 14, 5, 3)));
}

TEST_F(BackupTest, RestoreRoundTripPutsTheBackupBack)
{
    const std::string backup = dir.gbkPath() + "\\round.wak";
    ASSERT_TRUE(backupDatabase(backup));
    std::vector<int> progress;
    platform::setWaitProgressHandler([&](int percent) { progress.push_back(percent); });
    run("insert into jcxx (MC, LBBM) values ('after', '1')");
    typeCode("846");
    platform::scriptedFileChoices().push_back(backup);
    EXPECT_EQ(RestoreOutcome::Restored, restoreDatabaseDialog(dialog));
    EXPECT_EQ(std::vector<std::string>{"恢复成功！"}, messages());
    EXPECT_FALSE(programDatabase.isOpen());
    const std::string db = dir.file("kv_data.wdb");
    EXPECT_EQ("0", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC='after'"));
    EXPECT_EQ("ok", testsupport::sqlite3Says(db, "pragma integrity_check"));
    // Only the database is left (with the workstations' mark beside it): no kept copy, no journal,
    // no temporary file.
    EXPECT_EQ(databaseAndMark(), sorted(platform::listFiles(dir.gbkPath(), "kv_data*")));
    // The wait window's bar went through the copy and the check to its end.
    ASSERT_GE(progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](int p) { return p > 0 && p < 100; }));
    EXPECT_EQ(100, progress.back());
    // The prompt asks for the code without giving it away.
    ASSERT_FALSE(platform::shownModals().empty());
    EXPECT_EQ("恢复数据", platform::shownModals()[0].caption);
    EXPECT_EQ("请输入恢复密码：", prompt);
    platform::setWaitProgressHandler({});
}

// A backup or restore killed in the middle left its temporary copy: the next start removes it from
// the run folder, the backup folder and the exit backup's folder; another program's file stays.
TEST_F(BackupTest, TheNextStartRemovesTheCopiesAKilledBackupOrRestoreLeft)
{
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\backup"));
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\exit"));
    const std::string left[] = {dir.file("kv_data.wdb.tmp4242"), dir.file("backup/2019-06-18 14-05-33.qvk.tmp4243"),
                                dir.file("exit/_2019年6月18日tqmr.qvk.tmp4244")};
    const std::string kept = dir.file("backup/report.xls.tmp4245");
    for (const std::string& file : {left[0], left[1], left[2], kept}) {
        testsupport::writeFile(file, "left by a killed program");
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    }
    removeStaleBackupCopies(dir.gbkPath() + "\\exit");
    for (const std::string& file : left) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(programDatabase.isOpen());
}

// Where kv_data.wdb is a link to a link to the real file in another folder, a killed restore left its
// copy beside the real file: the next start removes it there too, by the same age rule.
TEST_F(BackupTest, TheNextStartRemovesAKilledRestoresCopyBesideALinksTarget)
{
    programDatabase.close();
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\store"));
    std::filesystem::rename(dir.file("kv_data.wdb"), dir.file("store/real2.wdb"));
    std::filesystem::create_symlink("real2.wdb", dir.file("store/mid.wdb"));
    std::filesystem::create_symlink("store/mid.wdb", dir.file("kv_data.wdb"));
    const std::string stale = dir.file("store/real2.wdb.tmp4156"), fresh = dir.file("store/real2.wdb.tmp4157");
    for (const std::string& file : {stale, fresh}) testsupport::writeFile(file, "left by a killed restore");
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    removeStaleBackupCopies("");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh)) << "a copy a restore may still be writing stays";
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("kv_data.wdb")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("store/mid.wdb")));
    EXPECT_EQ("ok", testsupport::sqlite3Says(dir.file("store/real2.wdb"), "pragma integrity_check"));
}

// A backup into a folder of the operator's choice notes that folder while it writes its copy there:
// killed meanwhile, its copy is found and removed at the next start; a copy still young stays, and
// so does the note until the copy has gone.
TEST_F(BackupTest, AKilledBackupsCopyInAFolderOfTheOperatorsChoiceIsRemovedAtTheNextStart)
{
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\usb"));
    const std::string target = dir.gbkPath() + "\\usb\\shop.wak";
    std::string notedWhileCopying;
    platform::setWaitProgressHandler([&](int) {
        if (notedWhileCopying.empty()) notedWhileCopying = platform::getPrivateProfileString("备份", "临时副本目录", "", sysIniPath);
    });
    ASSERT_TRUE(backupDatabase(target));
    platform::setWaitProgressHandler({});
    EXPECT_EQ(dir.file("usb"), platform::toNativePath(notedWhileCopying));
    EXPECT_EQ("", platform::getPrivateProfileString("备份", "临时副本目录", "", sysIniPath)) << "a backup that ended leaves no note";

    // What a backup killed in the middle leaves: its copy, and the note.
    platform::writePrivateProfileString("备份", "临时副本目录", dir.gbkPath() + "\\usb", sysIniPath);
    const std::string copy = dir.file("usb/shop.wak.tmp4242");
    testsupport::writeFile(copy, "left by a killed backup");
    removeStaleBackupCopies("");
    EXPECT_TRUE(std::filesystem::exists(copy)) << "a minute has not passed";
    EXPECT_NE("", platform::getPrivateProfileString("备份", "临时副本目录", "", sysIniPath));
    // Backups meanwhile, into that folder and into another, leave the note of the killed copy.
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\other"));
    ASSERT_TRUE(backupDatabase(dir.gbkPath() + "\\other\\x.wak"));
    ASSERT_TRUE(backupDatabase(dir.gbkPath() + "\\usb\\y.wak"));
    removeStaleBackupCopies("");
    std::vector<std::string> noted;
    for (const std::string& key : platform::getPrivateProfileKeys("备份", sysIniPath))
        if (key.rfind("临时副本目录", 0) == 0) noted.push_back(platform::getPrivateProfileString("备份", key, "", sysIniPath));
    EXPECT_EQ(std::vector<std::string>{dir.gbkPath() + "\\usb"}, noted);
    std::filesystem::last_write_time(copy, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    removeStaleBackupCopies("");
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(std::filesystem::exists(dir.file("usb/shop.wak")));
    for (const std::string& key : platform::getPrivateProfileKeys("备份", sysIniPath)) EXPECT_EQ(std::string::npos, key.find("临时副本目录")) << key;
}

// A second 系统数据备份 or 系统数据恢复 asked for while a backup copies (a module's key reaching a
// window meanwhile) is refused with a sentence, and asks for no file: the backup goes on to its end.
TEST_F(BackupTest, ABackupOrRestoreAskedForWhileACopyRunsIsRefusedWithASentence)
{
    bool asked = false;
    platform::setWaitProgressHandler([&](int) {
        if (std::exchange(asked, true)) return;
        platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\second.wak");
        backupDatabaseDialog(dialog);
        EXPECT_EQ(RestoreOutcome::NotDone, restoreDatabaseDialog(dialog));
        EXPECT_EQ(1u, platform::scriptedFileChoices().size()) << "no file dialog";
        platform::scriptedFileChoices().clear();
    });
    ASSERT_TRUE(backupDatabase(dir.gbkPath() + "\\first.wak"));
    platform::setWaitProgressHandler({});
    EXPECT_TRUE(asked);
    const std::string refused = "正在备份数据库，完成前不能再备份或恢复，请稍候...";
    EXPECT_EQ((std::vector<std::string>{refused, refused}), messages());
    EXPECT_FALSE(std::filesystem::exists(dir.file("second.wak")));
    EXPECT_EQ("ok", testsupport::sqlite3Says(dir.file("first.wak"), "pragma integrity_check"));
}

// With sys.ini unwritable (immutable) the folder of the operator's choice is noted in a file of the
// operator's own account while the copy is written there: a copy a killed backup left is still
// found and removed at a later start, and the note goes with it.
TEST_F(BackupTest, AKilledBackupsCopyIsFoundAgainWhenSysIniCannotBeWritten)
{
    const std::string ini = platform::toNativePath(sysIniPath);
    testsupport::writeFile(ini, "[设置]\r\n");
    if (std::system(("chattr +i '" + ini + "' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "chattr +i is not available here";
    struct Mutable {
        std::string path;
        ~Mutable() { std::system(("chattr -i '" + path + "' 2>/dev/null").c_str()); }
    } back{ini};
    const char* home = std::getenv("XDG_DATA_HOME");
    const std::string outerHome = home ? home : "";
    ::setenv("XDG_DATA_HOME", dir.file("home").c_str(), 1);
    struct Home {
        std::string outer;
        ~Home() { outer.empty() ? ::unsetenv("XDG_DATA_HOME") : ::setenv("XDG_DATA_HOME", outer.c_str(), 1); }
    } restoreHome{outerHome};
    const std::string spareNote = dir.file("home/korvel/backup-copy-folders");
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\usb"));
    const std::string copy = dir.file("usb/shop.wak.tmp4242");
    std::string notedWhileCopying;
    platform::setWaitProgressHandler([&](int) {
        if (!notedWhileCopying.empty()) return;
        notedWhileCopying = testsupport::readFile(spareNote);
        // What another backup into that folder, killed meanwhile, left there.
        testsupport::writeFile(copy, "left by a killed backup");
    });
    const std::string iniBefore = testsupport::readFile(ini);
    ASSERT_TRUE(backupDatabase(dir.gbkPath() + "\\usb\\shop.wak"));
    platform::setWaitProgressHandler({});
    EXPECT_EQ(dir.file("usb") + "\n", notedWhileCopying);
    EXPECT_EQ(iniBefore, testsupport::readFile(ini));
    EXPECT_TRUE(std::filesystem::exists(copy)) << "a minute has not passed";
    EXPECT_EQ(dir.file("usb") + "\n", testsupport::readFile(spareNote)) << "noted while a copy is left";
    std::filesystem::last_write_time(copy, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    removeStaleBackupCopies("");
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(std::filesystem::exists(dir.file("usb/shop.wak")));
    EXPECT_FALSE(std::filesystem::exists(spareNote));
}

// A backup whose rows take the engine's check the longest (its last pass, over each table's rows):
// through it the sheet's bar goes on and says what it does, and the window answers its timer within
// a fifth of a second all the while.
TEST_F(BackupTest, RestoreKeepsTheBarMovingAndTheWindowAnsweringThroughTheChecksPassOverTheRows)
{
    const std::string backup = dir.gbkPath() + "\\rows.wak";
    ASSERT_TRUE(backupDatabase(backup));
    testsupport::addRowHeavyTable(platform::toNativePath(backup));
    installWaitWindow();
    // On the window thread's own clock: a machine busy with other work stretches no gap.
    struct Seen {
        std::chrono::nanoseconds at;
        int percent;
        std::string text;
    };
    std::vector<Seen> seen;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (WaitForm* form = currentWaitForm(); form && form->progress.visible())
            seen.push_back({testsupport::ownTimeNow(), form->progress.position(), form->label.text()});
    });
    timer.start();
    platform::scriptedFileChoices().push_back(backup);
    const RestoreOutcome outcome = restoreDatabase(dialog);
    timer.stop();
    platform::setWaitProgressHandler({});
    platform::setWaitTextHandler({});
    platform::setWaitWindowHandlers({}, {});
    longread::setWatcher({});
    ASSERT_EQ(RestoreOutcome::Restored, outcome);
    EXPECT_EQ("1", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select count(*) from sqlite_master where name = 'rowheavy'"));

    ASSERT_GE(seen.size(), 2u);
    std::chrono::nanoseconds longest{};
    for (std::size_t i = 1; i < seen.size(); ++i) longest = std::max(longest, seen[i].at - seen[i - 1].at);
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count(), 200);
    // The second half of the time the bar is up is the pass over the rows: the bar goes on there.
    const auto half = seen.front().at + (seen.back().at - seen.front().at) / 2;
    std::set<int> secondHalf;
    for (const Seen& s : seen)
        if (s.at >= half && s.percent < 100) secondHalf.insert(s.percent);
    EXPECT_GE(secondHalf.size(), 3u) << "the bar stood at " << (secondHalf.empty() ? -1 : *secondHalf.begin());
    // What it does, in the order it does it, the long check among it.
    const std::vector<std::string> stages{"正在复制备份文件...", "正在检查备份文件...", "正在写入磁盘..."};
    std::vector<long> order;
    for (const Seen& s : seen) order.push_back(std::find(stages.begin(), stages.end(), s.text) - stages.begin());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_LT(order.back(), 3);
    EXPECT_NE(order.end(), std::find(order.begin(), order.end(), 1));
}

TEST_F(BackupTest, RestorePutsTheCopyOnTheDiskBeforeItReplacesTheDatabaseAndDropsTheOldFileAfter)
{
    const std::string backup = dir.gbkPath() + "\\round.wak";
    ASSERT_TRUE(backupDatabase(backup));
    run("insert into jcxx (MC, LBBM) values ('after', '1')");
    const std::string db = dir.file("kv_data.wdb");
    const ino_t oldFile = inodeOf(db);
    struct Synced {
        std::string path;
        bool databaseReplaced;
        bool oldFileKept;
    };
    std::vector<Synced> synced;
    platform::setSyncObserverForTesting([&](const std::string& path) {
        bool kept = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) kept = kept || inodeOf(entry.path()) == oldFile;
        synced.push_back({path, inodeOf(db) != oldFile, kept});
    });
    platform::scriptedFileChoices().push_back(backup);
    const RestoreOutcome outcome = restoreDatabase(dialog);
    platform::setSyncObserverForTesting({});
    EXPECT_EQ(RestoreOutcome::Restored, outcome);

    const std::string folder = std::filesystem::path(db).parent_path().string();
    const auto copy = std::find_if(synced.begin(), synced.end(), [&](const Synced& s) {
        return s.path != db && std::filesystem::path(s.path).parent_path() == folder;
    });
    ASSERT_NE(synced.end(), copy) << "the copy is flushed";
    EXPECT_FALSE(copy->databaseReplaced);
    const auto folderBefore = std::find_if(copy, synced.end(), [&](const Synced& s) { return s.path == folder; });
    ASSERT_NE(synced.end(), folderBefore) << "the copy's name is flushed";
    EXPECT_FALSE(folderBefore->databaseReplaced);
    const auto folderAfter = std::find_if(folderBefore + 1, synced.end(), [&](const Synced& s) { return s.path == folder; });
    ASSERT_NE(synced.end(), folderAfter) << "the rename is flushed";
    EXPECT_TRUE(folderAfter->databaseReplaced);
    EXPECT_TRUE(folderAfter->oldFileKept) << "the old file goes only after the new name is on the disk";

    EXPECT_EQ("0", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC='after'"));
    EXPECT_EQ("ok", testsupport::sqlite3Says(db, "pragma integrity_check"));
    EXPECT_EQ(databaseAndMark(), sorted(platform::listFiles(dir.gbkPath(), "kv_data*")));
}

TEST_F(BackupTest, ABackupOntoTheDatabaseItselfIsRefusedByAnySpelling)
{
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\backup"));
    const std::string db = dir.file("kv_data.wdb");
    std::filesystem::create_symlink(db, dir.file("backup/link.wak"));
    std::filesystem::create_hard_link(db, dir.file("backup/hard.wak"));
    const std::string targets[] = {
        dir.gbkPath() + "\\kv_data.wdb",
        dir.gbkPath() + "\\backup\\..\\kv_data.wdb",
        dir.gbkPath() + "\\.\\KV_DATA.WDB",
        dir.gbkPath() + "\\backup\\link.wak",
        dir.gbkPath() + "\\backup\\hard.wak",
        dir.gbkPath() + "\\kv_data.wdb-journal",
    };
    int row = 0;
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        platform::clearShownMessages();
        platform::scriptedFileChoices().push_back(target);
        const ino_t before = inodeOf(db);
        backupDatabaseDialog(dialog);
        EXPECT_EQ((std::vector<std::string>{"备份失败！请重新起动再试。", "备份失败！请重新起动再试。"}), messages());
        EXPECT_EQ(before, inodeOf(db)) << "the open file stays in place";
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("backup/link.wak")));
        EXPECT_EQ(before, inodeOf(dir.file("backup/hard.wak")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("kv_data.wdb-journal")));
        EXPECT_EQ("", platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath));
        // This program and another workstation still write to it.
        const std::string name = "row" + std::to_string(++row);
        run("insert into jcxx (MC, LBBM) values ('" + name + "', '1')");
        EXPECT_EQ("", testsupport::sqlite3Says(db, "insert into jcxx (MC, LBBM) values ('" + name + "b', '1')"));
        EXPECT_EQ("2", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC like '" + name + "%'"));
        EXPECT_EQ("ok", testsupport::sqlite3Says(db, "pragma integrity_check"));
    }
    // A backup beside it under another name is still made.
    platform::clearShownMessages();
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\kv_data.wak");
    backupDatabaseDialog(dialog);
    EXPECT_EQ(std::vector<std::string>{"备份成功"}, messages());
    EXPECT_EQ("ok", testsupport::sqlite3Says(dir.file("kv_data.wak"), "pragma integrity_check"));
}

TEST_F(BackupTest, RestoreRemovesAStaleJournalOfTheReplacedFile)
{
    const std::string backup = dir.gbkPath() + "\\round.wak";
    ASSERT_TRUE(backupDatabase(backup));
    run("insert into jcxx (MC, LBBM) values ('after', '1')");
    std::ofstream(dir.file("kv_data.wdb-journal")) << "stale";
    platform::scriptedFileChoices().push_back(backup);
    EXPECT_EQ(RestoreOutcome::Restored, restoreDatabase(dialog));
    EXPECT_FALSE(platform::fileExists(dir.gbkPath() + "\\kv_data.wdb-journal"));
    EXPECT_EQ("0", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select count(*) from jcxx where MC='after'"));
}

// A restore killed while it copies leaves the database as it was and its copy beside it: the next start
// says what happened and what was kept, once, and takes the copy away however young it is. A restore
// that still runs (a program holds its note) is not told.
TEST_F(BackupTest, ARestoreCutShortIsSaidAtTheNextStartAndItsCopyGoes)
{
    run("insert into jcxx (MC, LBBM) values ('kept', '1')");
    const std::string backup = dir.gbkPath() + "\\cut.wak";
    ASSERT_TRUE(backupDatabase(backup));
    const std::filesystem::path killed = dir.file("killed");
    std::filesystem::create_directories(killed);
    // What lies in the run folder once the copy is under way, as a kill then would leave it.
    bool seen = false, toldWhileItRan = false;
    platform::setWaitProgressHandler([&](int) {
        if (seen || platform::listFiles(dir.gbkPath(), "kv_data.wdb.tmp*").empty()) return;
        seen = true;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            if (name == kRestoreNoteName || name.rfind("kv_data.wdb.tmp", 0) == 0) std::filesystem::copy_file(e.path(), killed / name);
        }
        toldWhileItRan = !unfinishedRestoreText().empty();
    });
    platform::scriptedFileChoices().push_back(backup);
    EXPECT_EQ(RestoreOutcome::Restored, restoreDatabase(dialog));
    platform::setWaitProgressHandler({});
    ASSERT_TRUE(seen);
    EXPECT_FALSE(toldWhileItRan);
    ASSERT_TRUE(std::filesystem::exists(killed / kRestoreNoteName)) << "the note lies in the run folder while the restore copies";
    EXPECT_FALSE(std::filesystem::exists(dir.file(kRestoreNoteName))) << "and goes with the restore";
    EXPECT_EQ("", unfinishedRestoreText());

    int copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(killed)) {
        std::filesystem::copy_file(e.path(), dir.file(e.path().filename().string()));
        copies += e.path().filename().string() != kRestoreNoteName;
    }
    ASSERT_EQ(1, copies);
    const std::string text = unfinishedRestoreText();
    EXPECT_EQ(0u, text.rfind("上次的数据恢复（", 0)) << text;
    EXPECT_NE(std::string::npos, text.find("在复制备份文件时被中断（程序被关闭、断电）：数据库没有改变，复制了一半的临时文件已删除。")) << text;
    EXPECT_TRUE(platform::listFiles(dir.gbkPath(), "kv_data.wdb.tmp*").empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file(kRestoreNoteName)));
    EXPECT_EQ("", unfinishedRestoreText()) << "said once";
}

TEST_F(BackupTest, RestoreRefusesWhatIsNoBackupOfThisBuildAndKeepsTheDatabase)
{
    run("insert into jcxx (MC, LBBM) values ('kept', '1')");
    const std::string other = dir.gbkPath() + "\\other.wak";
    ASSERT_TRUE(backupDatabase(other));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(platform::toNativePath(other).c_str(), &db));
        sqlite3_exec(db, "update xt set Build='19.0101'", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string text = dir.gbkPath() + "\\text.wak";
    ASSERT_TRUE(platform::writeFileAtomic(text, "hello, this is not a database at all, but long enough"));
    const std::string noXt = dir.gbkPath() + "\\noxt.wak";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(platform::toNativePath(noXt).c_str(), &db));
        sqlite3_exec(db, "create table t(a)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // A sound file of the engine with a version row of this build, but none of the program's other
    // tables: the program could not open it after the restore.
    const std::string foreign = dir.gbkPath() + "\\foreign.wak";
    EXPECT_EQ("", testsupport::sqlite3Says(platform::toNativePath(foreign), std::string("create table xt(Build); insert into xt values('") + kProgramBuild + "')"));
    // A backup of this build with a page lost on its disk: told as damaged, not as a fault a
    // restart mends.
    const std::string damaged = dir.gbkPath() + "\\damaged.wak";
    ASSERT_TRUE(backupDatabase(damaged));
    testsupport::damageTablePage(platform::toNativePath(damaged), "jcxx");
    // A picture, and a backup cut short (copied only in part): neither is "数据库错误！".
    const std::string picture = dir.gbkPath() + "\\picture.wak";
    testsupport::writeFile(platform::toNativePath(picture), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(9000, '\x07'));
    const std::string cut = dir.gbkPath() + "\\cut.wak";
    ASSERT_TRUE(backupDatabase(cut));
    std::filesystem::resize_file(platform::toNativePath(cut), std::filesystem::file_size(platform::toNativePath(cut)) / 2);
    const std::string otherBuild = std::string("数据库版本错误：所选备份是版本 19.0101 的数据库，本程序是版本 ") + kProgramBuild +
                                   "，不能用来恢复。数据库没有改变。请选择本版本做的备份，或用与备份同版本的程序恢复后再升级。";
    constexpr const char* notOurs = "所选的文件不是本系统的备份，不能用来恢复。数据库没有改变，请选择另一个备份文件。";
    constexpr const char* damagedText = "所选的备份文件已损坏，不能用来恢复。数据库没有改变，请选择另一个备份文件。";
    struct Case {
        std::string file;
        const char* message;
    } cases[] = {
        {other, otherBuild.c_str()}, {text, notOurs},          {noXt, notOurs},   {picture, notOurs},
        {damaged, damagedText},    {cut, damagedText},        {foreign, notOurs},
    };
    const std::string db = dir.file("kv_data.wdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        platform::clearShownMessages();
        platform::scriptedFileChoices().push_back(c.file);
        EXPECT_EQ(RestoreOutcome::NotDone, restoreDatabase(dialog));
        EXPECT_EQ(std::vector<std::string>{c.message}, messages());
        EXPECT_TRUE(programDatabase.isOpen());
        EXPECT_EQ("1", dbConnection.queryFirst("select count(*) as n from jcxx where MC='kept'").get("n"));
        EXPECT_EQ("1", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC='kept'"));
        EXPECT_EQ("1", testsupport::sqlite3Says(db, "select count(*) from sqlite_master where name='ygsj'"));
        EXPECT_TRUE(platform::listFiles(dir.gbkPath(), "kv_data.wdb.tmp*").empty());
        // Nothing is made beside the chosen file.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(std::filesystem::exists(platform::toNativePath(c.file) + suffix));
    }
    // A cancelled file dialog ends the restore quietly.
    platform::clearShownMessages();
    EXPECT_EQ(RestoreOutcome::NotDone, restoreDatabase(dialog));
    EXPECT_TRUE(platform::shownMessages().empty());
    EXPECT_TRUE(programDatabase.isOpen());
}

TEST_F(BackupTest, RestoreAccessCodeMustMatchExactlyAndComesFromTheSetting)
{
    for (const char* typed : {" 846", "846 ", "847"}) {
        platform::clearShownMessages();
        typeCode(typed);
        EXPECT_EQ(RestoreOutcome::NotDone, restoreDatabaseDialog(dialog));
        ASSERT_EQ(1u, platform::shownMessages().size());
        EXPECT_EQ("恢复不成功，密码错误！", platform::shownMessages()[0].text);
        EXPECT_EQ("恢复失败", platform::shownMessages()[0].title);
    }
    platform::writePrivateProfileString(kRestoreCodeSection, kRestoreCodeKey, "2468", sysIniPath);
    platform::clearShownMessages();
    typeCode("2468");
    EXPECT_EQ(RestoreOutcome::NotDone, restoreDatabaseDialog(dialog));  // the file dialog is cancelled
    EXPECT_TRUE(platform::shownMessages().empty());
    EXPECT_TRUE(platform::directoryExists(dir.gbkPath() + "\\temp"));
}

// A save while a backup copies is the program's own commit: in the write-ahead log it is in the file
// when it is told done (another program reads it there at that moment) and the windows take input
// meanwhile; in the rollback journal the copy's read keeps writers out, so only the sheet takes
// input. Either way another program writes once the backup has ended.
TEST_F(BackupTest, ASaveDuringABackupIsCommittedWhenToldAndOthersWriteAfterIt)
{
    const std::string db = dir.file("kv_data.wdb");
    // Some megabytes, so that the copy takes several steps.
    run("create table filler (b); insert into filler with recursive n(v) as (select 1 union all select v + 1 from n where v < 1000) "
        "select randomblob(4000) from n");
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log ? "读写并行=真" : "rollback journal");
        programDatabase.close();
        platform::writePrivateProfileString("数据库", "读写并行", log ? "真" : "假", sysIniPath);
        ASSERT_TRUE(dbConnection.open());
        ASSERT_EQ(log ? "wal" : "delete", dbConnection.queryFirst("pragma journal_mode").get("journal_mode"));
        const std::string during = log ? "during-log" : "during-rollback";
        std::vector<platform::WaitInput> input;
        std::string readElsewhere, otherWrote;
        // The copy waits after its first step until the window thread has had its turn.
        std::atomic<bool> saved{false}, copying{false};
        platform::setCopyStepObserverForTesting([&] {
            copying = true;
            for (int i = 0; i < 500 && !saved; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        platform::setWaitProgressHandler([&](int) {
            input.push_back(platform::waitInput());
            if (saved || !copying) return;
            if (log) {
                dbConnection.execute("insert into jcxx (MC, LBBM) values ('" + during + "', '1')");
                EXPECT_EQ("", dbConnection.getLastError());
                readElsewhere = testsupport::sqlite3Says(db, "select count(*) from jcxx where MC='" + during + "'");
                otherWrote = testsupport::sqlite3Says(db, "insert into jcxx (MC, LBBM) values ('" + during + "-other', '1')");
            }
            saved = true;
        });
        const std::string target = dir.gbkPath() + (log ? "\\log.wak" : "\\rollback.wak");
        ASSERT_TRUE(backupDatabase(target));
        platform::setWaitProgressHandler({});
        platform::setCopyStepObserverForTesting({});
        EXPECT_TRUE(saved) << "the window thread had its turn while the copy ran";
        ASSERT_FALSE(input.empty());
        for (const platform::WaitInput i : input)
            EXPECT_EQ(log ? platform::WaitInput::AllWindows : platform::WaitInput::SheetOnly, i);
        EXPECT_EQ(platform::WaitInput::AllWindows, platform::waitInput()) << "the choice ends with the backup";
        if (log) {
            EXPECT_EQ("1", readElsewhere) << "committed when told done";
            EXPECT_EQ("", otherWrote) << "another program writes during the copy";
        }
        // After the backup: another program writes, and so does this one.
        EXPECT_EQ("", testsupport::sqlite3Says(db, "insert into jcxx (MC, LBBM) values ('after-" + during + "', '1')"));
        run("insert into jcxx (MC, LBBM) values ('own-after-" + during + "', '1')");
        EXPECT_EQ(log ? "4" : "2", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC like '%" + during + "%'"));
        EXPECT_EQ("ok", testsupport::sqlite3Says(platform::toNativePath(target), "pragma integrity_check"));
        EXPECT_TRUE(platform::listFiles(dir.gbkPath(), "*.wak-*").empty()) << "the backup is one plain file";
    }
}

// Another workstation's backup (a process of its own; the rollback journal, where its read keeps
// every commit out until it ends) is under way when a save is asked for here: the save waits for the
// backup's end under the sheet, which says so, and is then written; the backup holds the file as it
// was before the save. 取消 on the sheet, or a wait past its limit, refuses the save with a sentence
// that says so, and nothing is written.
TEST_F(BackupTest, ASaveDuringAnotherWorkstationsBackupIsWrittenWhenTheBackupEnds)
{
    const std::string db = dir.file("kv_data.wdb");
    // Some megabytes, so that the copy takes several steps.
    run("create table filler (b); insert into filler with recursive n(v) as (select 1 union all select v + 1 from n where v < 1000) "
        "select randomblob(4000) from n");
    ASSERT_EQ("delete", dbConnection.queryFirst("pragma journal_mode").get("journal_mode"));
    struct Case {
        const char* what;
        bool cancel;
        int limitMs;  // negative: the program's own
        const char* refusal;  // "" when written
    };
    const Case cases[] = {
        {"the backup ends", false, -1, ""},
        {"取消 on the sheet", true, -1, "另一台电脑正在备份数据库，这次保存已取消，没有写入。输入的内容都还在，它结束后请再保存一次。"},
        {"past the limit", false, 0, "另一台电脑正在备份数据库，过了十分钟还没有结束，这次保存没有写入。输入的内容都还在，请稍后再保存一次。"},
        // Told as past it, not as cancelled, when the wait ends at its limit however the clock falls.
        {"past a limit waited out", false, 150, "另一台电脑正在备份数据库，过了十分钟还没有结束，这次保存没有写入。输入的内容都还在，请稍后再保存一次。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string backup = dir.file(std::string("other-") + (c.refusal[0] ? "refused" : "written") + std::to_string(c.limitMs) + ".wak");
        int reading[2], finish[2];
        ASSERT_EQ(0, ::pipe(reading));
        ASSERT_EQ(0, ::pipe(finish));
        // No thread of this program is inside the engine as the other workstation's process is made.
        searchindex::waitForBackgroundCatchUp();
        const pid_t other = ::fork();
        if (other == 0) {
            // The other workstation: its backup tells once its read holds the file, then goes on when told.
            sqlite3* o = nullptr;
            sqlite3_open_v2(db.c_str(), &o, SQLITE_OPEN_READWRITE, nullptr);
            bool told = false;
            platform::setCopyStepObserverForTesting([&] {
                if (std::exchange(told, true)) return;
                char b = 'r';
                if (::write(reading[1], &b, 1) != 1 || ::read(finish[0], &b, 1) != 1) ::_exit(3);
            });
            const bool copied = platform::copySqliteDatabase(o, backup);
            ::_exit(copied ? 0 : 1);
        }
        char b;
        ASSERT_EQ(1, ::read(reading[0], &b, 1));
        const auto letTheBackupEnd = [&] {
            char go = 'g';
            return ::write(finish[1], &go, 1) == 1;
        };
        // The sheet: what it says, and its 取消 pressed or the backup let end while the save waits.
        std::vector<std::string> said;
        bool waited = false, backupLetEnd = false;
        platform::setWaitTextHandler([&](const std::string& text) {
            if (said.empty() || said.back() != text) said.push_back(text);
        });
        longread::setWatcher({[&](int) {
                                  waited = true;
                                  // A limit to wait out keeps the backup running past it.
                                  if (!c.cancel && !backupLetEnd && c.limitMs < 0) backupLetEnd = letTheBackupEnd();
                                  return c.cancel;
                              },
                              [](bool) {}});
        setBackupWaitForTesting(c.limitMs);
        const std::string outcome = dbConnection.executeBatch({"insert into jcxx (MC, LBBM) values ('saved-during-backup', '1')"});
        const std::string error = dbConnection.getLastError();
        setBackupWaitForTesting(-1);
        longread::setWatcher({});
        platform::setWaitTextHandler({});
        if (!backupLetEnd) letTheBackupEnd();
        int status = -1;
        ::waitpid(other, &status, 0);
        for (int fd : {reading[0], reading[1], finish[0], finish[1]}) ::close(fd);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other workstation's backup was made";
        EXPECT_EQ(c.refusal, error) << outcome;
        EXPECT_EQ(c.refusal[0] ? "0" : "1", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC = 'saved-during-backup'"));
        EXPECT_EQ("0", testsupport::sqlite3Says(backup, "select count(*) from jcxx where MC = 'saved-during-backup'"))
            << "the backup is of the file as it was before the save";
        if (c.limitMs != 0) {
            EXPECT_TRUE(waited);
            EXPECT_EQ(std::vector<std::string>{"另一台电脑正在备份数据库，保存将在它结束后写入..."}, said);
        }
        run("delete from jcxx where MC = 'saved-during-backup'");
    }
}

// A restore killed just before any one of its changes to the folder (each link, rename and unlink)
// leaves a kv_data.wdb that the program's opening, with nothing run before it, opens whole: the old
// file up to the rename of the checked copy onto the name, the restored one from there. The next
// start then leaves nothing of the restore beside it but the copy a killed restore may still hold.
TEST_F(BackupTest, ARestoreKilledBeforeAnyOfItsFileCallsLeavesAWholeDatabase)
{
    const std::string db = dir.file("kv_data.wdb");
    const std::string backup = dir.file("new.wak");
    ASSERT_TRUE(backupDatabase(platform::fromNativePath(backup)));
    run("insert into jcxx (MC, LBBM) values ('old', '1')");
    programDatabase.close();
    const std::string oldBytes = testsupport::readFile(db);
    const std::string copy = platform::temporaryNameBeside(db);
    // A stale journal beside the old file.
    const auto prepare = [&] { prepareReplace(db, oldBytes, backup, copy, "stale"); };
    const auto replace = [&] { return replaceAndDropAside(copy, db); };
    // The whole replace once, for the calls it makes.
    std::vector<std::pair<std::string, std::string>> calls;
    prepare();
    platform::setFileCallObserverForTesting([&](const char* call, const std::string& path) { calls.emplace_back(call, path); });
    ASSERT_TRUE(replace());
    platform::setFileCallObserverForTesting({});
    programDatabase.close();
    const auto renameOfCopy = std::find(calls.begin(), calls.end(), std::pair<std::string, std::string>("rename", copy));
    ASSERT_NE(calls.end(), renameOfCopy);
    for (const char* call : {"link", "unlink"})
        EXPECT_NE(calls.end(), std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first == call; })) << call;

    for (std::size_t killedAt = 0; killedAt < calls.size(); ++killedAt) {
        SCOPED_TRACE("killed before " + calls[killedAt].first + " " + calls[killedAt].second);
        prepare();
        replaceKilledBefore(killedAt, copy, db);
        programDatabase.close();
        platform::clearShownMessages();

        ASSERT_TRUE(dbConnection.open()) << (messages().empty() ? "" : messages()[0]);
        const bool restored = killedAt > static_cast<std::size_t>(renameOfCopy - calls.begin());
        EXPECT_EQ(restored ? "0" : "1", dbConnection.queryFirst("select count(*) as n from jcxx where MC='old'").get("n"));
        EXPECT_EQ("ok", testsupport::sqlite3Says(db, "pragma integrity_check"));
        removeStaleBackupCopies("");
        EXPECT_TRUE(platform::listFiles(dir.gbkPath(), "kv_data.wdb.replaced*").empty());
        EXPECT_TRUE(messages().empty());
        programDatabase.close();
    }
    ASSERT_TRUE(dbConnection.open());
}

// A backup in the write-ahead log whose last commit is only in its log beside it is restored with
// that commit; the chosen files stay as they were, nothing is made beside them, and nothing of the
// restore's copy is left in the run folder.
TEST_F(BackupTest, ABackupWithCommitsInItsLogIsRestoredWithThemAndLeavesNothingBehind)
{
    const std::string made = dir.file("made.wak"), chosen = dir.file("log.wak");
    ASSERT_TRUE(backupDatabase(platform::fromNativePath(made)));
    {
        sqlite3* writer = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(made.c_str(), &writer));
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(writer, "pragma journal_mode=wal; pragma wal_autocheckpoint=0; insert into jcxx (MC, LBBM) values ('in the log', '1')",
                                          nullptr, nullptr, nullptr));
        // The writer's files as a program killed now leaves them: the commit only in the log.
        std::filesystem::copy_file(made, chosen);
        std::filesystem::copy_file(made + "-wal", chosen + "-wal");
        sqlite3_close(writer);
    }
    const std::string mainBytes = testsupport::readFile(chosen), logBytes = testsupport::readFile(chosen + "-wal");
    ASSERT_GT(logBytes.size(), 0u);
    platform::scriptedFileChoices().push_back(platform::fromNativePath(chosen));
    ASSERT_EQ(RestoreOutcome::Restored, restoreDatabase(dialog));
    EXPECT_EQ(std::vector<std::string>{"恢复成功！"}, messages());
    const std::string db = dir.file("kv_data.wdb");
    EXPECT_EQ("1", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC='in the log'"));
    EXPECT_EQ("ok", testsupport::sqlite3Says(db, "pragma integrity_check"));
    EXPECT_EQ(databaseAndMark(), sorted(platform::listFiles(dir.gbkPath(), "kv_data*")));
    EXPECT_TRUE(testsupport::readFile(chosen) == mainBytes);
    EXPECT_TRUE(testsupport::readFile(chosen + "-wal") == logBytes);
    EXPECT_FALSE(std::filesystem::exists(chosen + "-shm"));
    ASSERT_TRUE(dbConnection.open());
}

// A pipe, a folder or a device chosen for a backup or a restore is refused at once, with what it is,
// before it is opened: a pipe would keep the window waiting for its writer.
TEST_F(BackupTest, APipeFolderOrDeviceIsRefusedWithoutWaitingOnIt)
{
    const std::string pipe = dir.file("pipe.wak"), folder = dir.file("folder.wak");
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0644));
    std::filesystem::create_directory(folder);
    // Were the pipe opened for reading, this frees it after a minute, and says so.
    std::atomic<bool> done{false}, freed{false};
    std::thread writer([&] {
        for (int i = 0; i < 1200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!done) freed = ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) == 0;
    });
    // The toolkit's dialog hands back whatever stands under the name; the scripted one would take
    // only a regular file.
    dialog.mustExist = false;
    for (const std::string& chosen : {pipe, folder, std::string("/dev/zero")}) {
        SCOPED_TRACE(chosen);
        platform::clearShownMessages();
        platform::scriptedFileChoices().push_back(platform::fromNativePath(chosen));
        EXPECT_EQ(RestoreOutcome::NotDone, restoreDatabase(dialog));
        EXPECT_EQ(std::vector<std::string>{"所选的不是一个普通文件（可能是文件夹、管道或设备），不能用来恢复。数据库没有改变，请选择另一个备份文件。"}, messages());
        EXPECT_TRUE(programDatabase.isOpen());
        if (chosen == "/dev/zero") continue;
        platform::clearShownMessages();
        EXPECT_FALSE(backupDatabase(platform::fromNativePath(chosen)));
        EXPECT_EQ(std::vector<std::string>{"备份失败：所选的位置不是一个普通文件（可能是文件夹、管道或设备），不能写入备份。请另选一个文件名。"}, messages());
    }
    done = true;
    writer.join();
    EXPECT_FALSE(freed) << "the pipe was opened and waited on";
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(platform::listFiles(dir.gbkPath(), "*.tmp*").empty());
    EXPECT_EQ("", platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath));
}

// A restore of an earlier build renamed the old file aside before the copy took its name: killed
// between, it left no kv_data.wdb (where a link leads, the link pointing at nothing). The next
// opening puts the old file back, with its journal, says so, and opens it.
TEST_F(BackupTest, TheOpeningPutsBackTheFileAnEarlierRestoreLeftAside)
{
    run("insert into jcxx (MC, LBBM) values ('old', '1')");
    programDatabase.close();
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\store"));
    const std::string bytes = testsupport::readFile(dir.file("kv_data.wdb"));
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "through a link" : "the file itself");
        const std::string real = link ? dir.file("store/real.wdb") : dir.file("kv_data.wdb");
        std::filesystem::remove(dir.file("kv_data.wdb"));
        if (link) std::filesystem::create_symlink("store/real.wdb", dir.file("kv_data.wdb"));
        testsupport::writeFile(real + ".replaced", bytes);
        testsupport::writeFile(real + ".replaced-journal", "");
        testsupport::writeFile(real + ".tmp4242", "the restore's copy");
        platform::clearShownMessages();
        ASSERT_TRUE(dbConnection.open());
        EXPECT_EQ(std::vector<std::string>{"上次的数据恢复在替换数据库时被中断：原来的数据库已经放回 kv_data.wdb，数据没有改变。"}, messages());
        EXPECT_EQ("1", dbConnection.queryFirst("select count(*) as n from jcxx where MC='old'").get("n"));
        EXPECT_EQ(link, std::filesystem::is_symlink(dir.file("kv_data.wdb")));
        EXPECT_FALSE(std::filesystem::exists(real + ".replaced"));
        EXPECT_FALSE(std::filesystem::exists(real + ".replaced-journal"));
        programDatabase.close();
        std::filesystem::remove(real + ".tmp4242");
        EXPECT_EQ("ok", testsupport::sqlite3Says(real, "pragma integrity_check"));
        // With the file in place, the opening leaves everything as it is and says nothing.
        platform::clearShownMessages();
        testsupport::writeFile(real + ".replaced", "an older file kept aside");
        ASSERT_TRUE(dbConnection.open());
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ("1", dbConnection.queryFirst("select count(*) as n from jcxx where MC='old'").get("n"));
        programDatabase.close();
        std::filesystem::remove(real + ".replaced");
        if (link) std::filesystem::remove(real);
    }
    testsupport::writeFile(dir.file("kv_data.wdb"), bytes);
    ASSERT_TRUE(dbConnection.open());
}

// Another program (the sqlite3 tool, an older version without the mark) has the file open in the
// write-ahead log and commits there while the restore replaces the file, its commits not yet in
// the file. Killed before any of the replace's file calls, the next start opens the file with every
// one of those commits: the log is never set aside from the file it belongs to (one set aside by a
// kill comes back), and the replace leaves the old file to it. One that holds its commits before
// the replace begins makes no change at all.
TEST_F(BackupTest, ARestoreKilledAtAnyFileCallKeepsEveryCommitAnotherProgramHoldsInTheLog)
{
    const std::string db = dir.file("kv_data.wdb");
    const std::string backup = dir.file("new.wak");
    ASSERT_TRUE(backupDatabase(platform::fromNativePath(backup)));
    programDatabase.close();
    const std::string oldBytes = testsupport::readFile(db);
    const std::string copy = platform::temporaryNameBeside(db);
    constexpr int kCommits = 500;
    // The other program: once asked, it puts the file in the log, commits there one row at a time
    // and never puts the log into the file; then it waits to be killed.
    struct Other {
        pid_t pid = -1;
        int ask = -1, told = -1;
        void commit() const
        {
            char c = 'c';
            ASSERT_EQ(1, ::write(ask, &c, 1));
            ASSERT_EQ(1, ::read(told, &c, 1));
        }
        void kill()
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            ::close(ask);
            ::close(told);
        }
    };
    const auto startOther = [&] {
        int toOther[2], fromOther[2];
        EXPECT_EQ(0, ::pipe(toOther));
        EXPECT_EQ(0, ::pipe(fromOther));
        Other other;
        other.pid = ::fork();
        if (other.pid == 0) {
            char c;
            if (::read(toOther[0], &c, 1) != 1) ::_exit(1);
            sqlite3* o = nullptr;
            sqlite3_open(db.c_str(), &o);
            sqlite3_exec(o, "pragma journal_mode=wal; pragma wal_autocheckpoint=0", nullptr, nullptr, nullptr);
            for (int i = 0; i < kCommits; ++i)
                sqlite3_exec(o, ("insert into jcxx (MC, LBBM) values ('other" + std::to_string(i) + "', '1')").c_str(), nullptr, nullptr, nullptr);
            if (::write(fromOther[1], &c, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(toOther[0]);
        ::close(fromOther[1]);
        other.ask = toOther[1];
        other.told = fromOther[0];
        return other;
    };
    const auto prepare = [&] { prepareReplace(db, oldBytes, backup, copy); };
    const auto replace = [&] { return replaceAndDropAside(copy, db); };
    // What the next start finds: every commit of the other program, in a whole file.
    const auto everyCommitThere = [&] {
        programDatabase.close();
        platform::clearShownMessages();
        removeStaleBackupCopies("");
        ASSERT_TRUE(dbConnection.open()) << (messages().empty() ? "" : messages()[0]);
        EXPECT_EQ(std::to_string(kCommits), dbConnection.queryFirst("select count(*) as n from jcxx where MC like 'other%'").get("n"));
        programDatabase.close();
        EXPECT_EQ("ok", testsupport::sqlite3Says(db, "pragma integrity_check"));
        EXPECT_TRUE(platform::listFiles(dir.gbkPath(), "kv_data.wdb.replaced*").empty());
    };

    // Its commits in the log before the replace: refused before any change.
    {
        prepare();
        Other other = startOther();
        other.commit();
        ASSERT_TRUE(platform::journalNeededByTheFile(db));
        std::vector<std::pair<std::string, std::string>> calls;
        platform::setFileCallObserverForTesting([&](const char* call, const std::string& path) { calls.emplace_back(call, path); });
        EXPECT_FALSE(replace());
        platform::setFileCallObserverForTesting({});
        EXPECT_TRUE(calls.empty()) << calls.front().first << " " << calls.front().second;
        other.kill();
        everyCommitThere();
    }

    // Its commits come as the replace begins; the replace once whole, for the calls it makes.
    std::vector<std::pair<std::string, std::string>> calls;
    {
        prepare();
        Other other = startOther();
        platform::setFileCallObserverForTesting([&](const char* call, const std::string& path) {
            if (calls.empty()) other.commit();
            calls.emplace_back(call, path);
        });
        EXPECT_FALSE(replace());
        platform::setFileCallObserverForTesting({});
        other.kill();
        everyCommitThere();
    }
    ASSERT_FALSE(calls.empty());
    for (std::size_t killedAt = 0; killedAt < calls.size(); ++killedAt) {
        SCOPED_TRACE("killed before " + calls[killedAt].first + " " + calls[killedAt].second);
        prepare();
        Other other = startOther();
        replaceKilledBefore(killedAt, copy, db, [&] { other.commit(); });
        other.kill();
        everyCommitThere();
    }
    ASSERT_TRUE(dbConnection.open());
}

// Another program holds commits in the file's log (the sqlite3 tool, without the mark): the restore
// is refused with the reason before anything is copied, the program goes on with its database, and
// those commits are in it.
TEST_F(BackupTest, ARestoreIsRefusedWhileAnotherProgramHoldsCommitsInTheLog)
{
    const std::string db = dir.file("kv_data.wdb");
    const std::string backup = dir.gbkPath() + "\\round.wak";
    ASSERT_TRUE(backupDatabase(backup));
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t other = ::fork();
    if (other == 0) {
        sqlite3* o = nullptr;
        sqlite3_open(db.c_str(), &o);
        sqlite3_busy_timeout(o, 5000);
        sqlite3_exec(o, "pragma journal_mode=wal; pragma wal_autocheckpoint=0; "
                        "insert into jcxx (MC, LBBM) values ('other', '1')", nullptr, nullptr, nullptr);
        char c = 'r';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    char c;
    ASSERT_EQ(1, ::read(ready[0], &c, 1));
    ASSERT_TRUE(platform::journalNeededByTheFile(db));
    const ino_t inode = inodeOf(db);
    platform::scriptedFileChoices().push_back(backup);
    // Refused before the copy: no bar moves, and no stage of a copy is said.
    std::vector<std::string> said;
    bool barMoved = false;
    platform::setWaitProgressHandler([&](int) { barMoved = true; });
    platform::setWaitTextHandler([&](const std::string& text) { said.push_back(text); });
    const RestoreOutcome outcome = restoreDatabase(dialog);
    platform::setWaitProgressHandler({});
    platform::setWaitTextHandler({});
    EXPECT_FALSE(barMoved) << "refused before the copy";
    EXPECT_EQ(std::vector<std::string>{}, said);
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(RestoreOutcome::NotDone, outcome);
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ(0u, messages()[0].find("另一个程序（如 sqlite3 工具或旧版本的本系统）正打开数据库文件")) << messages()[0];
    EXPECT_EQ(inode, inodeOf(db));
    EXPECT_TRUE(programDatabase.isOpen());
    programDatabase.close();
    EXPECT_EQ("1", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC='other'"));
    EXPECT_TRUE(platform::listFiles(dir.gbkPath(), "kv_data.wdb.*").empty());
    ASSERT_TRUE(dbConnection.open());
}

// A database folder that cannot be written (immutable here, which holds for root too): the restore,
// which makes its copy there and renames it onto the database, is refused before it copies and says
// why; the database stays as it was and open.
TEST_F(BackupTest, ARestoreIntoAFolderThatCannotBeWrittenIsRefusedWithTheReason)
{
    const std::string backup = dir.gbkPath() + "\\round.wak";
    ASSERT_TRUE(backupDatabase(backup));
    platform::clearShownMessages();
    const std::string db = dir.file("kv_data.wdb");
    const ino_t inode = inodeOf(db);
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    if (std::system(("chattr +i '" + folder + "' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "chattr +i is not available here";
    bool barMoved = false;
    platform::setWaitProgressHandler([&](int) { barMoved = true; });
    platform::scriptedFileChoices().push_back(backup);
    const RestoreOutcome outcome = restoreDatabase(dialog);
    std::system(("chattr -i '" + folder + "' 2>/dev/null").c_str());
    platform::setWaitProgressHandler({});
    EXPECT_EQ(RestoreOutcome::NotDone, outcome);
    EXPECT_FALSE(barMoved) << "refused before the copy";
    EXPECT_EQ(std::vector<std::string>{"数据库所在的文件夹 " + platform::utf8ToGbk(folder) +
                                       " 不能写入（只读），恢复要先把备份复制到那里，所以现在不能恢复，数据库没有改变。请让本工作站对这个文件夹有写入权限后再恢复。"},
              messages());
    EXPECT_EQ(inode, inodeOf(db));
    EXPECT_TRUE(programDatabase.isOpen());
    run("insert into jcxx (MC, LBBM) values ('after', '1')");
}

// A restore killed after the old file's journals went aside and before the copy took the name
// leaves the old file under the name: the next start puts the journals back to it (what its log
// holds is kept), where the new file under the name would have them removed.
TEST_F(BackupTest, TheNextStartPutsBackTheJournalsOfTheOldFileStillUnderTheName)
{
    run("insert into jcxx (MC, LBBM) values ('old', '1')");
    programDatabase.close();
    const std::string db = dir.file("kv_data.wdb");
    // The old file with a commit only in its log, as another program killed left it.
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(db.c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "pragma journal_mode=wal; pragma wal_autocheckpoint=0; "
                                             "insert into jcxx (MC, LBBM) values ('in the log', '1')", nullptr, nullptr, nullptr));
    const std::string log = testsupport::readFile(db + "-wal");
    ASSERT_GT(log.size(), 32u);
    sqlite3_exec(other, "pragma journal_mode=delete", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The log came into the file as the other closed: the file as it was before that commit.
    const std::string withoutTheCommit = [&] {
        sqlite3* o = nullptr;
        sqlite3_open(db.c_str(), &o);
        sqlite3_exec(o, "delete from jcxx where MC='in the log'", nullptr, nullptr, nullptr);
        sqlite3_close(o);
        return testsupport::readFile(db);
    }();
    for (const bool oldUnderTheName : {true, false}) {
        SCOPED_TRACE(oldUnderTheName ? "the old file under the name" : "the new file under the name");
        for (const char* suffix : {"", "-wal", "-shm", "-journal", ".replaced", ".replaced-wal"}) std::filesystem::remove(db + suffix);
        testsupport::writeFile(db, withoutTheCommit);
        if (oldUnderTheName) {
            ASSERT_EQ(0, ::link(db.c_str(), (db + ".replaced").c_str()));
        } else {
            testsupport::writeFile(db + ".replaced", withoutTheCommit);
        }
        testsupport::writeFile(db + ".replaced-wal", log);
        removeStaleBackupCopies("");
        EXPECT_TRUE(platform::listFiles(dir.gbkPath(), "kv_data.wdb.replaced*").empty());
        EXPECT_EQ(oldUnderTheName ? "1" : "0", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC='in the log'"));
        EXPECT_EQ("1", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC='old'"));
        EXPECT_EQ("ok", testsupport::sqlite3Says(db, "pragma integrity_check"));
    }
    ASSERT_TRUE(dbConnection.open());
}

}  // namespace
