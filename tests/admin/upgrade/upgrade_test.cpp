// The upgrade window and the hand-over to the upgrade program, on a run folder with a stand-in or
// the built `update`, packages made with python3's zipfile and an update page served on 127.0.0.1.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <signal.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../adminfixture.h"
#include "admin/upgrade.h"
#include "admin/upgradeform.h"
#include "common/dialogs/waitform.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "platform/datetime.h"
#include "platform/ini.h"
#include "platform/secrets.h"
#include "platform/upgradepackage.h"
#include "platform/waitwindow.h"
#include "support/loopbackserver.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"
#include "upgradepackage.h"

using namespace upgradetest;
namespace fs = std::filesystem;

TEST(UpgradeNotice, WhatTheConfigurationOffers)
{
    struct Case {
        std::string config;
        std::string html;
        bool newer;
    };
    // The expected notice for the third row. Its Explain is written a\\\\nb in C++, so the JSON
    // holds a\\nb and decodes to a backslash followed by the letter n. Those two characters become
    // </br>, giving a</br>b, unlike the real line break checked after the loop.
    const std::string newer = "</br><H1>系统有新版本</H1></br></br><H2>5.03(19.0619)</H2></br></br></br><h5>a</br>b</h5>";
    const Case cases[] = {
        {"{\"tqmr_kv\":{\"Build\":\"19.0618\"}}", "</br><h5>当前已是最新版本！</h5>", false},
        {"{\"tqmr_kv\":{\"Build\":19.06}}", "</br><h5>当前已是最新版本！</h5>", false},
        {"{\"tqmr_kv\":{\"Build\":\"19.0619\",\"ver\":\"5.03\",\"Explain\":\"a\\\\nb\"}}", newer, true},
        {"{\"tqmr_kv\":{\"Build\":\"abc\"}}", "</br><h5>未获最新版本号！</h5>", false},
        {"{\"tqmr_kv\":{\"Build\":\"\"}}", "</br><h5>未获最新版本号！</h5>", false},
        {"{\"tqmr_kv\":{}}", "</br><h5>未获最新版本号！</h5>", false},
        {"", "</br><h5>未获取到升级文件！</h5>", false},
        {"<html>", "</br><h5>未获取到升级文件！</h5>", false},
    };
    for (const Case& c : cases) {
        // The configuration is streamed into both checks because a failure in a table loop would
        // otherwise not tell which row it came from.
        const UpgradeNotice notice = upgradeNotice(c.config);
        EXPECT_EQ(notice.html, c.html) << c.config;
        EXPECT_EQ(notice.newer, c.newer) << c.config;
    }
    // A real line break stays as it is.
    EXPECT_NE(upgradeNotice("{\"tqmr_kv\":{\"Build\":20,\"Explain\":\"x\\ny\"}}").html.find("<h5>x\ny</h5>"), std::string::npos);
}

TEST(UpgradeReply, OnlyCode200WithAnHttpAddressGivesAPackage)
{
    struct Case {
        std::string reply;
        bool ok;
    };
    const Case cases[] = {
        {"{\"code\":\"200\",\"data\":\"http://h.example/p.nnk\"}", true},
        {"{\"code\":200,\"data\":\"HTTPS://h.example/p.nnk\"}", true},
        {"{\"code\":\"500\",\"data\":\"http://h.example/p.nnk\"}", false},
        {"{\"code\":\"200\",\"data\":\"file:///etc/passwd\"}", false},
        {"{\"code\":\"200\",\"data\":\"ftp://h/p.nnk\"}", false},
        {"{\"code\":\"200\"}", false},
        {"{code:'200',data:'http://h/p'}", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A fresh string for each row, so an address from an earlier row cannot hide one that was
        // wrongly filled in. On refusal the out parameter has to stay empty as well as the result
        // being false.
        std::string url;
        EXPECT_EQ(packageUrlFromReply(c.reply, url), c.ok) << c.reply;
        EXPECT_EQ(url.empty(), !c.ok) << c.reply;
    }
}

// The version is XTBB and Build joined by a dot. The date is read from the dashed and from the 年月日
// form and loses its leading zeros, so 06 becomes 6 while 11 stays. Text that is no date gives an
// empty string.
TEST(UpgradeTexts, VersionAndDate)
{
    RecordRow xt;
    xt.set("XTBB", "5.02");
    xt.set("Build", "19.0618");
    EXPECT_EQ(installedVersionText(xt), "5.02.19.0618");
    EXPECT_EQ(installedDateText("2019-06-18"), "2019-6-18");
    EXPECT_EQ(installedDateText("2019年11月08日"), "2019-11-8");
    EXPECT_EQ(installedDateText("abc"), "");
}

namespace {

// Runs each test in the run folder `dir` with the real upgrade window. A test queues its step and
// its answers first, opens the window, and afterwards looks at the files, the messages and
// programEnds. The upgrade program is a shell script that leaves traces, so a hand-over can be
// seen without upgrading anything.
class UpgradeTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        registerUpgradeForm();
        // Replaces the routine that ends the program with a counter, so a hand-over can be counted
        // and the test process lives on to check it.
        registerRoutine("endProgram", [this] { ++programEnds; });
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        // This text is shared between tests. Left empty it offers no newer build, so a test that
        // wants one sets it before it opens the window.
        updateConfigText.clear();
        // The row holds the hash while the window is given the plain text, which is why the tests
        // type "Pass 1".
        currentOperatorRow.set("MM", platform::hashPassword("Pass 1"));
        // The installed upgrade program stands in: it keeps the step list it was handed.
        writeProgram("update", "cp \"$d/UpdateMsg.ini\" \"$d/handed-over.ini\"; echo old >> \"$d/update-ran.txt\"");
    }
    void TearDown() override
    {
        registerWindow("UpgradeForm", nullptr);
        // The registered routine captures this fixture, so it has to go before the fixture does.
        registerRoutine("endProgram", nullptr);
        // A value other than zero makes the window refuse to close. Resetting it here keeps a test
        // that failed halfway from blocking the windows of the next ones.
        upgradeDownloadTotal = 0;
        AdminDbTest::TearDown();
    }

    // Writes a shell script into the run folder. $d is the folder of the script itself, so the
    // body finds its files whatever the working directory of the caller is.
    void writeProgram(const std::string& name, const std::string& body) const
    {
        testsupport::writeFile(dir.file(name), "#!/bin/sh\nd=\"$(dirname \"$0\")\"\n" + body + "\n");
        // Gives the execute permission, without which the script could not be started.
        fs::permissions(dir.file(name), fs::perms::owner_all);
    }
    std::string packageFolder() const
    {
        // Worked out from the clock at each call, not remembered from the upgrade. The result is a
        // native path, ready for the fs checks.
        return platform::toNativePath(platform::upgradePackageFolder(dir.gbkPath(), platform::currentDateTime()));
    }
    // Builds choice.nnk from the regular package files with the extra entries after them,
    // overwriting the one made before. The path returned is native, as chooseFile expects it. Code
    // that calls the upgrade functions directly converts it with fromNativePath first.
    std::string localPackage(const std::vector<PackageEntry>& extra = {}, Fault fault = Fault::None) const
    {
        std::vector<PackageEntry> entries = packageFiles(dir.file("scratch"));
        entries.insert(entries.end(), extra.begin(), extra.end());
        const std::string path = dir.file("choice.nnk");
        writeZip(path, entries, fault);
        return path;
    }
    // Opens the window as the menu does; the step sees it while it is open.
    int openAndRun(const std::function<void(UpgradeForm&)>& step)
    {
        // Queued before the window opens, because openWindow is modal and does not come back until
        // the window is closed. The step is copied into the queue, so it does not depend on the
        // caller's reference.
        platform::scriptedModalSteps().push_back([step](forms::Window& w) {
            auto* form = dynamic_cast<UpgradeForm*>(&w);
            // An ASSERT inside the lambda leaves only the lambda. The test goes on after
            // openWindow, so checks that matter later have to be made there too.
            ASSERT_NE(form, nullptr);
            step(*form);
        });
        return openWindow("UpgradeForm");
    }
    static void typePassword(UpgradeForm& w, const std::string& password)
    {
        // Emptied first, since typing would otherwise add to what the previous attempt left. The
        // click then gives the field the focus for the keys. An empty password types nothing and
        // goes straight to the confirmation.
        w.编辑框口令.setText("");
        testsupport::click(w.编辑框口令.widget());
        testsupport::type(w.编辑框口令.widget(), password.c_str());
        testsupport::click(w.按钮3密码确认.widget());
    }
    static void chooseFile(UpgradeForm& w, const std::string& nativePath)
    {
        // The answer has to wait in the queue before the click, because the click itself asks for
        // the file. The window gets the path in the program's own form, not the native one.
        platform::scriptedFileChoices().push_back(platform::fromNativePath(nativePath));
        testsupport::click(w.按钮1.widget());
    }
    // The package chosen and the upgrade started: after the question, the refusal titled 升级失败,
    // and the button usable again.
    void upgradeIsRefused(const std::string& package, const std::string& text)
    {
        openAndRun([&](UpgradeForm& w) {
            typePassword(w, "Pass 1");
            chooseFile(w, package);
            // Cleared here so that the indexes below count from the click: message 0 is the
            // question, message 1 the refusal.
            platform::clearShownMessages();
            // Queued ahead of the click, as the question is asked while the click is still being
            // handled.
            testsupport::answerMessage("是");
            testsupport::click(w.按钮升级.widget());
            ASSERT_EQ(platform::shownMessages().size(), 2u);
            EXPECT_EQ(platform::shownMessages()[1].text, text);
            EXPECT_EQ(platform::shownMessages()[1].title, "升级失败");
            EXPECT_TRUE(w.按钮升级.enabled());
        });
    }
    // Lets the window's events run until the condition holds or ten seconds pass.
    static bool waitFor(const std::function<bool()>& done)
    {
        // steady_clock is independent of the clock that tests set through the platform, so a
        // frozen test time cannot stop this wait from ending.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            // Timers and network replies of the window are delivered only while events are
            // processed. Sleeping alone would wait out the ten seconds.
            forms::pumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Asked once more, so a condition that came true during the last pause still counts.
        return done();
    }
    bool exists(const std::string& name) const { return fs::exists(dir.file(name)); }

    // Counts the calls of endProgram. Each test gets its own fixture and so starts from 0.
    int programEnds = 0;
};

}  // namespace

TEST_F(UpgradeTest, OnlyTheSuperUserOrRight1121OpensIt)
{
    // Both operators hold one right each and differ only in its number, 1121 against 1101, so the
    // outcome depends on that number and not on having rights at all.
    elsewhere("insert into ygsj (ID, BH, MC, QX) values (5, '005', 'a', '#1121=1#'), (6, '006', 'b', '#1101=1#')");
    for (const char* id : {"5", "6"}) {
        currentOperatorRow = dbConnection.queryFirst(std::string("select * from ygsj where ID=") + id);
        platform::clearShownMessages();
        bool opened = false;
        // The step runs only if the window really opens. For operator 6 it stays unused, opened
        // remains false and a message is expected instead.
        openAndRun([&opened](UpgradeForm&) { opened = true; });
        EXPECT_EQ(opened, std::string(id) == "5") << id;
        EXPECT_EQ(messages().empty(), std::string(id) == "5") << id;
        // Takes away the step that a refused opening left in the queue. The next window to open
        // would otherwise run it.
        platform::scriptedModalSteps().clear();
    }
}

TEST_F(UpgradeTest, PasswordThenVersionsAndTheNotice)
{
    elsewhere("update xt set XTBB = '5.02', Build = '19.0618', YXRQ = '2019-06-18'");
    // The same build as the one installed, so the notice says up to date and the button must stay
    // off until a file is chosen.
    updateConfigText = "{\"tqmr_kv\":{\"Build\":\"19.0618\"}}";
    openAndRun([this](UpgradeForm& w) {
        // 220 is the height while only the password part shows, 370 the height once it is
        // accepted. The checks below use the height to tell the two states apart.
        EXPECT_EQ(w.outerHeight(), 220);
        EXPECT_TRUE(w.编辑框口令.passwordMode());
        EXPECT_TRUE(w.savePng(testsupport::renderingPath("admin", "upgrade_password")));
        // Wrong case, a trailing space, a missing space and nothing at all: the password has to
        // match exactly, with no trimming.
        for (const char* wrong : {"pass 1", "Pass 1 ", "Pass1", ""}) {
            platform::clearShownMessages();
            typePassword(w, wrong);
            ASSERT_EQ(messages(), std::vector<std::string>{"您输入的口令错误，请重新输入！"}) << wrong;
            EXPECT_TRUE(w.外形框2.visible());
            EXPECT_EQ(w.outerHeight(), 220);
        }
        platform::clearShownMessages();
        typePassword(w, "Pass 1");
        EXPECT_TRUE(messages().empty());
        EXPECT_FALSE(w.外形框2.visible());
        EXPECT_EQ(w.outerHeight(), 370);
        EXPECT_EQ(w.编辑框版本.text(), "5.02.19.0618");
        EXPECT_EQ(w.编辑框更新日期.text(), "2019-6-18");
        EXPECT_TRUE(w.单选框2.checked());
        EXPECT_EQ(w.简单超文本框1.content(), "</br><h5>当前已是最新版本！</h5>");
        EXPECT_FALSE(w.按钮升级.enabled());
        // A local package may be started whatever the notice says.
        testsupport::writeFile(dir.file("a.nnk"), "zip");
        // The file holds just the word zip and is no archive. That is enough to enable the button,
        // since the content is examined only when the upgrade starts.
        chooseFile(w, dir.file("a.nnk"));
        EXPECT_EQ(w.编辑框4升级文件.text(), platform::fromNativePath(dir.file("a.nnk")));
        EXPECT_TRUE(w.按钮升级.enabled());
        EXPECT_TRUE(w.savePng(testsupport::renderingPath("admin", "upgrade_notice")));
        // No close while a download runs.
        upgradeDownloadTotal = 1000;
        EXPECT_FALSE(w.askToClose());
        upgradeDownloadTotal = 0;
        EXPECT_TRUE(w.askToClose());
    });
}

TEST_F(UpgradeTest, ANewerBuildEnablesTheButton)
{
    // Build is a JSON number here, and the notice still has to show it with all its digits, as
    // 5.03(19.0619).
    updateConfigText = "{\"tqmr_kv\":{\"Build\":19.0619,\"ver\":\"5.03\",\"Explain\":\"x\"}}";
    // Nothing typed never passes, not even against an empty stored password (which logs nobody in).
    currentOperatorRow.set("MM", "");
    openAndRun([](UpgradeForm& w) {
        typePassword(w, "");
        EXPECT_EQ(w.outerHeight(), 220);
        EXPECT_EQ(messages(), std::vector<std::string>{"您输入的口令错误，请重新输入！"});
    });
    // The same empty configuration of the window is opened again with a real hash, which shows
    // that the refusal above came from the password and not from the notice.
    currentOperatorRow.set("MM", platform::hashPassword("Pass 1"));
    openAndRun([](UpgradeForm& w) {
        typePassword(w, "Pass 1");
        EXPECT_EQ(w.outerHeight(), 370);
        EXPECT_TRUE(w.按钮升级.enabled());
        EXPECT_NE(w.简单超文本框1.content().find("5.03(19.0619)"), std::string::npos);
    });
}

TEST_F(UpgradeTest, NoToTheQuestionChangesNothing)
{
    // A step list already lies there, because the hand-over would replace it. Finding it
    // afterwards proves that nothing was begun before the answer.
    testsupport::writeFile(dir.file("UpdateMsg.ini"), "[x]\r\n");
    const std::string package = localPackage();
    openAndRun([&](UpgradeForm& w) {
        typePassword(w, "Pass 1");
        chooseFile(w, package);
        testsupport::answerMessage("否");
        testsupport::click(w.按钮升级.widget());
        EXPECT_TRUE(w.按钮升级.enabled());
    });
    EXPECT_TRUE(exists("UpdateMsg.ini"));
    EXPECT_FALSE(exists("backup"));
    EXPECT_FALSE(fs::exists(packageFolder()));
    EXPECT_EQ(programEnds, 0);
}

TEST_F(UpgradeTest, ALocalPackageIsBackedUpUnpackedAndHandedOver)
{
    // A leftover list with a section of its own. If the hand-over merely added to the file, [old]
    // would turn up in handed-over.ini below.
    testsupport::writeFile(dir.file("UpdateMsg.ini"), "[old]\r\nx=1\r\n");
    const std::string package = localPackage();
    openAndRun([&](UpgradeForm& w) {
        typePassword(w, "Pass 1");
        chooseFile(w, package);
        testsupport::answerMessage("是");
        testsupport::click(w.按钮升级.widget());
        // The window has closed itself by the time the click returns, so the step does nothing
        // further with it.
        EXPECT_FALSE(w.loaded());
    });
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(messages() == std::vector<std::string>{kUpgradeQuestionText}) << messages().size();
    // The backup: one .qvk named by the date and the time to the second, a copy of the database.
    std::vector<std::string> backups;
    for (const auto& e : fs::directory_iterator(dir.file("backup"))) backups.push_back(e.path().filename().string());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].size(), std::string("2019-06-18 14-05-33.qvk").size());
    // Positions 13 and 16 are the separators in the time: in 2019-06-18 14-05-33.qvk they stand
    // after 14 and after 05. They are dashes because a colon is not allowed in Windows file names.
    EXPECT_EQ(backups[0].substr(13, 1) + backups[0].substr(16, 1), "--");
    // The backup is opened as a database and its count compared with the live one. The installed
    // script changes no data, so the two must still agree.
    EXPECT_EQ(testsupport::sqlite3Says(dir.file("backup/" + backups[0]), "select count(*) from klb"), said("select count(*) from klb"));
    // Unpacked whole, the old step list gone, [升级] alone with the program's own values.
    EXPECT_TRUE(fs::exists(packageFolder() + "/bb.ini"));
    EXPECT_TRUE(fs::exists(packageFolder() + "/update.upd"));
    // The upgrade program is a process of its own and may still be running. The script writes this
    // file after its copy of the list, so once it exists handed-over.ini is complete.
    ASSERT_TRUE(waitFor([this] { return exists("update-ran.txt"); }));
    EXPECT_EQ(testsupport::gbkFileAsUtf8(dir.file("handed-over.ini")),
              u(u8"[升级]\r\nsybz=1\r\nsybb=5.02\r\nsybuild=19.0618\r\nsyupdate=2019-06-18\r\n"));
}

TEST_F(UpgradeTest, TwoUpgradesWithinAMinuteKeepBothBackups)
{
    // One upgrade at a fixed time. The marker row goes in before the backup is taken, so the
    // newest marker in a backup tells which upgrade it belongs to.
    const auto upgradeAt = [&](int second, const std::string& marker) {
        // The second is captured by value because the clock function stays installed after this
        // call has returned.
        platform::setClockForTesting([second] { return platform::makeDateTime(2026, 12, 14, 9, 5, second); });
        elsewhere("insert into jcxx (MC, LBBM) values ('" + marker + "', 'x')");
        const std::string package = localPackage();
        // Removed so that the wait below sees the trace of this run and not that of the one
        // before.
        fs::remove(dir.file("update-ran.txt"));
        openAndRun([&](UpgradeForm& w) {
            typePassword(w, "Pass 1");
            chooseFile(w, package);
            testsupport::answerMessage("是");
            testsupport::click(w.按钮升级.widget());
        });
        ASSERT_TRUE(waitFor([this] { return exists("update-ran.txt"); }));
    };
    upgradeAt(10, "first");
    upgradeAt(40, "second");
    // The same second as the run before, so the name is already taken. The backup has to get the
    // suffix _2 and leave the earlier file alone.
    upgradeAt(40, "third");
    platform::setClockForTesting(nullptr);
    std::vector<std::string> backups;
    for (const auto& e : fs::directory_iterator(dir.file("backup"))) backups.push_back(e.path().filename().string());
    // A directory is listed in no fixed order. Sorted, the dot comes before the underscore, so
    // 40.qvk stands ahead of 40_2.qvk and the list matches the order of the markers in newest.
    std::sort(backups.begin(), backups.end());
    ASSERT_EQ(backups, (std::vector<std::string>{"2026-12-14 09-05-10.qvk", "2026-12-14 09-05-40.qvk", "2026-12-14 09-05-40_2.qvk"}));
    // Each is whole and holds the database as it stood before its own upgrade.
    const char* const newest[] = {"first", "second", "third"};
    for (std::size_t i = 0; i < backups.size(); ++i) {
        const std::string file = dir.file("backup/" + backups[i]);
        EXPECT_EQ(testsupport::sqlite3Says(file, "pragma integrity_check"), "ok") << backups[i];
        EXPECT_EQ(testsupport::sqlite3Says(file, "select MC from jcxx where LBBM = 'x' order by ID desc limit 1"), newest[i]) << backups[i];
    }
}

TEST_F(UpgradeTest, APackageThatInflatesBeyondTheLimitIsRefusedBeforeItFillsTheMemory)
{
    // A few hundred KiB on the disk, 257 MiB once inflated.
    const std::string bomb = dir.file("bomb.nnk");
    // Starts from a complete package, so its size is the only reason left to refuse it.
    std::vector<PackageEntry> entries = packageFiles(dir.file("scratch"));
    writeZip(bomb, entries);
    // Adds 257 blocks of 1 << 20 zero bytes, 269,484,032 bytes in all, written piece by piece.
    // Zeros deflate to almost nothing, which keeps the file itself small.
    ASSERT_EQ(shell("/usr/bin/python3 -c \"import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'a', zipfile.ZIP_DEFLATED)\n"
                    "with z.open('big.~sk', 'w', force_zip64=True) as f:\n    for i in range(257): f.write(bytes(1 << 20))\n\" '" + bomb + "'"),
              0);
    // Makes sure the file on the disk is under 2 MiB. The refusal then has to come from the
    // inflated size and not from the size of the file.
    ASSERT_LT(fs::file_size(bomb), 2u << 20);
    const std::string before = testsupport::readFile(dir.file("update"));
    upgradeIsRefused(bomb, kUpgradeTooLargeText);
    EXPECT_EQ(programEnds, 0);
    EXPECT_FALSE(fs::exists(packageFolder()));
    EXPECT_EQ(testsupport::readFile(dir.file("update")), before);
    EXPECT_FALSE(exists("UpdateMsg.ini"));
    // Nothing half-unpacked stays beside the package folder either.
    const fs::path temp = fs::path(packageFolder()).parent_path();
    if (fs::exists(temp))
        for (const auto& e : fs::directory_iterator(temp)) ADD_FAILURE() << "left behind: " << e.path();
}

TEST_F(UpgradeTest, RefusedPackagesUnpackNothingAndKeepTheUpgradeProgram)
{
    const std::string before = testsupport::readFile(dir.file("update"));
    struct Case {
        const char* name;
        std::vector<PackageEntry> extra;
        Fault fault;
        bool withOwnFiles;
    };
    // The first three names point outside the package folder in different ways, and the fourth
    // entry is marked as a link. The last row leaves out the regular files, so that bb.ini is
    // missing.
    const Case cases[] = {
        {"a .. entry", {{"../escaped.txt", "x"}}, Fault::None, true},
        {"an absolute name", {{"/tmp/escaped.txt", "x"}}, Fault::None, true},
        {"a drive", {{"C:/escaped.txt", "x"}}, Fault::None, true},
        {"a link", {{"update.exe", "/bin/sh", true}}, Fault::None, true},
        {"a broken CRC", {{"update.exe", "#!/bin/sh\necho new\n"}}, Fault::BrokenCrc, true},
        {"no bb.ini", {}, Fault::None, false},
    };
    for (const Case& c : cases) {
        std::vector<PackageEntry> entries = c.withOwnFiles ? packageFiles(dir.file("scratch")) : std::vector<PackageEntry>{};
        if (c.fault == Fault::BrokenCrc) entries.insert(entries.begin(), c.extra.begin(), c.extra.end());
        else entries.insert(entries.end(), c.extra.begin(), c.extra.end());
        if (!c.withOwnFiles) entries.push_back({"update.upd", "x"});
        writeZip(dir.file("bad.nnk"), entries, c.fault);
        platform::clearShownMessages();
        // Called without the window, so the result comes back directly and neither a password nor
        // a question is involved.
        EXPECT_EQ(installUpgradePackage(dir.gbkPath() + "\\bad.nnk"), InstallResult::FileError) << c.name;
        EXPECT_FALSE(fs::exists(packageFolder())) << c.name;
        EXPECT_EQ(testsupport::readFile(dir.file("update")), before) << c.name;
        EXPECT_FALSE(exists("UpdateMsg.ini")) << c.name;
        EXPECT_FALSE(fs::exists(dir.path() + "/escaped.txt")) << c.name;
    }
    testsupport::writeFile(dir.file("bad.nnk"), "not a zip");
    EXPECT_EQ(installUpgradePackage(dir.gbkPath() + "\\bad.nnk"), InstallResult::FileError);

    // Through the window the refusal is told and the button works again. Nothing was upgraded: the
    // backup made for it goes, and the record of the last backup is as it was.
    platform::writePrivateProfileString("备份", "最新备份目录", "D:\\earlier.wak", sysIniPath);
    // The bad entry goes into a package that is otherwise complete. The refusal therefore comes
    // after the backup was made, which is the case where there is something to take back.
    const std::string package = localPackage({{"../x", "x"}});
    upgradeIsRefused(package, "文件错误！");
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(!fs::exists(dir.file("backup")) || fs::is_empty(dir.file("backup")));
    EXPECT_EQ("D:\\earlier.wak", platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath));
}

// From the backup to the hand-over the upgrade works under the sheet over its window: the window's
// close is refused meanwhile with the reason, and before the program ends for the upgrade program the
// sheet says so.
TEST_F(UpgradeTest, TheUpgradeWorksUnderTheSheetToTheHandOverWithItsCloseRefused)
{
    installWaitWindow();
    const std::string package = localPackage();
    UpgradeForm* form = nullptr;
    // closed starts as true and sheetOverTheWindow as false, the opposite of what is expected, so
    // a probe that never ran cannot pass.
    bool during = false, closed = true, sheetOverTheWindow = false;
    std::string closeSaid;
    std::vector<std::string> sheetSaid;
    platform::setWaitProgressHandler([&](int) {
        WaitForm* sheet = currentWaitForm();
        // exchange hands back the old value, so only the first call goes on to probe and later
        // ones return here. Without a window or a sheet that first call returns too, and the
        // checks below then fail.
        if (std::exchange(during, true) || !form || !sheet) return;
        sheetOverTheWindow = sheet->widget()->windowHandle() && sheet->widget()->windowHandle()->transientParent() == form->widget()->windowHandle();
        closed = form->askToClose();
        // Read after the attempt to close, because the refusal puts its reason on the sheet and
        // not in a message.
        closeSaid = sheet->label.text();
    });
    // Samples the sheet while events are processed and notes its text whenever it differs from the
    // last one noted. At a period of 20 ms a text shown more briefly can be missed.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (WaitForm* sheet = currentWaitForm(); sheet && (sheetSaid.empty() || sheetSaid.back() != sheet->label.text()))
            sheetSaid.push_back(sheet->label.text());
    });
    watch.start(20);
    openAndRun([&](UpgradeForm& w) {
        form = &w;
        typePassword(w, "Pass 1");
        chooseFile(w, package);
        testsupport::answerMessage("是");
        testsupport::click(w.按钮升级.widget());
        // The window is not to be used after this step, and the progress handler checks the
        // pointer before it touches it.
        form = nullptr;
    });
    // The timer and the handlers are stopped before the first ASSERT, which may leave the test
    // early. The progress handler refers to local variables that would then be gone.
    watch.stop();
    platform::setWaitWindowHandlers(nullptr, nullptr);
    platform::setWaitProgressHandler(nullptr);
    platform::setWaitTextHandler(nullptr);
    ASSERT_TRUE(during) << "the backup ran under the sheet";
    EXPECT_TRUE(sheetOverTheWindow);
    EXPECT_FALSE(closed);
    EXPECT_EQ("正在进行系统升级，完成后才能关闭，请稍候...", closeSaid);
    EXPECT_NE(std::find(sheetSaid.begin(), sheetSaid.end(), "升级程序已启动，本程序现在关闭；升级完成后会自动重新启动本程序。"), sheetSaid.end());
    EXPECT_EQ(nullptr, currentWaitForm());
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(messages() == std::vector<std::string>{kUpgradeQuestionText});
}

// The upgrade program killed in the middle of its run: the main program's next start says so, with the
// database as it was, and takes away the step list and the package folder it left; while the upgrade
// program runs, nothing is said or taken.
TEST_F(UpgradeTest, AnUpgradeProgramKilledMidwayIsSaidAtTheNextStartAndItsLeftoversGo)
{
    const std::string built = testsupport::readFile(testsupport::binaryDir() + "/run/update");
    ASSERT_FALSE(built.empty());
    // Called for the execute permission it sets. The next line then puts the built program in
    // place of the script.
    writeProgram("update", "");
    testsupport::writeFile(dir.file("update"), built);
    elsewhere("update xt set Build = '23.0101'");
    const std::string folder = platform::upgradePackageFolder(dir.gbkPath(), platform::currentDateTime());
    // Does by hand what the window does after the question: unpack, then write the step list. The
    // test can then start the program itself and keep hold of its process.
    ASSERT_EQ(InstallResult::Started, unpackUpgradePackage(platform::fromNativePath(localPackage()), folder));
    writeUpgradeHandOver();
    QProcess update;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The backup's copy stands still after its first step: the run is killed there.
    environment.insert(QStringLiteral("KORVEL_COPY_STEP_PAUSE_MS"), QStringLiteral("60000"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    update.setProcessEnvironment(environment);
    update.start(QString::fromStdString(dir.file("update")), {});
    ASSERT_TRUE(update.waitForStarted());
    // The note shows that the run has begun. Killing the program earlier would leave nothing to
    // tell about.
    ASSERT_TRUE(waitFor([this] { return exists(platform::kUpgradeNoteName); }));
    EXPECT_EQ("", unfinishedUpgradeText()) << "a run under way is not told";
    EXPECT_TRUE(exists("UpdateMsg.ini"));
    ::kill(static_cast<pid_t>(update.processId()), SIGKILL);
    // SIGKILL gives the program no chance to tidy up. Waiting for its end matters because a run
    // still under way is not reported.
    update.waitForFinished();

    const std::string text = unfinishedUpgradeText();
    // rfind from position 0 tests for a beginning. The sentence is checked in two parts because
    // what stands in the brackets differs from run to run.
    EXPECT_EQ(0u, text.rfind("上次的系统升级（", 0)) << text;
    EXPECT_NE(std::string::npos, text.find("没有完成：升级程序在升级中被结束（关闭、断电），数据库的改动已全部撤销，仍是升级前的版本；留下的升级文件已删除。")) << text;
    EXPECT_FALSE(exists("UpdateMsg.ini"));
    EXPECT_FALSE(fs::exists(packageFolder()));
    EXPECT_FALSE(exists(platform::kUpgradeNoteName));
    EXPECT_EQ(said("select Build from xt"), "23.0101");
    EXPECT_EQ("", unfinishedUpgradeText()) << "said once";
}

TEST_F(UpgradeTest, AMissingLocalFileOrAFailedStartIsTold)
{
    openAndRun([&](UpgradeForm& w) {
        typePassword(w, "Pass 1");
        // The file must exist when it is chosen. Its content does not matter, since it is gone
        // before anything reads it.
        testsupport::writeFile(dir.file("gone.nnk"), "zip");
        chooseFile(w, dir.file("gone.nnk"));
        fs::remove(dir.file("gone.nnk"));  // gone between the choice and the start
        testsupport::answerMessage("是");
        testsupport::click(w.按钮升级.widget());
        EXPECT_EQ(messages().back(), "没有找到升级文件！");
        EXPECT_TRUE(w.按钮升级.enabled());
    });
    // No upgrade program to start: the package folder and [升级] stay, the program runs on.
    fs::remove(dir.file("update"));
    // RunFailed is a different case from FileError: the package was good and is already unpacked,
    // so what it left is kept, whereas a refused package leaves nothing.
    EXPECT_EQ(installUpgradePackage(platform::fromNativePath(localPackage())), InstallResult::RunFailed);
    EXPECT_TRUE(fs::exists(packageFolder() + "/bb.ini"));
    EXPECT_NE(testsupport::gbkFileAsUtf8(dir.file("UpdateMsg.ini")).find("sybz=1"), std::string::npos);
}

// The package's own upgrade program (the built one) replaces the installed stand-in, applies the
// package to the database and starts the main program again.
TEST_F(UpgradeTest, EndToEndThePackagesUpgradeProgramAppliesIt)
{
    // A script under the main program's name. Its trace file tells that the upgrade program
    // started it again.
    writeProgram(u(u8"Korvel家电维修管理系统"), "echo started >> \"$d/main-started.txt\"");
    const std::string built = testsupport::readFile(testsupport::binaryDir() + "/run/update");
    ASSERT_FALSE(built.empty());
    elsewhere("update xt set Build = '23.0101'");
    // The entry is called update.exe in the package and has to arrive as update in the run folder,
    // which is compared byte for byte below.
    const std::string package = localPackage({{"update.exe", built}});
    openAndRun([&](UpgradeForm& w) {
        typePassword(w, "Pass 1");
        chooseFile(w, package);
        testsupport::answerMessage("是");
        testsupport::click(w.按钮升级.widget());
    });
    EXPECT_EQ(programEnds, 1);
    // The restart comes at the end of the upgrade program's run, so the database and the files are
    // checked only after it.
    ASSERT_TRUE(waitFor([this] { return exists("main-started.txt"); }));
    // The old script would have written this file. Its absence shows that the program was replaced
    // before it was started.
    EXPECT_FALSE(exists("update-ran.txt"));
    EXPECT_EQ(testsupport::readFile(dir.file("update")), built);
    EXPECT_EQ(said("select XTBB || ' ' || Build from xt"), "5.03 24.0305");
    EXPECT_EQ(said("select MC || S4 from kfsj where BH = '009'"), "分仓库新");
    EXPECT_FALSE(exists("UpdateMsg.ini"));
    EXPECT_FALSE(fs::exists(packageFolder()));
}

TEST_F(UpgradeTest, OnlineTheUpdatePageAndTheDownload)
{
    std::vector<PackageEntry> files = packageFiles(dir.file("scratch"));
    writeZip(dir.file("served.nnk"), files);
    const std::string zip = testsupport::readFile(dir.file("served.nnk"));
    std::string pageReply;
    bool cutShort = false;
    // The handler reads pageReply and cutShort by reference, so each row changes what the same
    // server answers. The update page has its own path, and other requests get the package.
    testsupport::LoopbackServer server([&](const std::string& request) {
        if (testsupport::LoopbackServer::pathOf(request) == "/ajax/userAdminLogin.php")
            return testsupport::LoopbackServer::response("200 OK", pageReply);
        // Announces 100000 bytes and sends 50, so the status is 200 and yet the download is
        // incomplete.
        if (cutShort) return "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + zip.substr(0, 50);
        return testsupport::LoopbackServer::response("200 OK", zip);
    });
    platform::writePrivateProfileString("更新", "服务器", server.url(), sysIniPath);
    // An old download waits in temp: it goes first.
    fs::create_directories(dir.file("temp"));
    testsupport::writeFile(dir.file("temp/update.nnk"), "old");

    struct Case {
        std::string reply;
        bool cut;
        std::string told;  // "" when handed over
    };
    const std::string good = "{\"code\":\"200\",\"data\":\"" + server.url("/p.nnk") + "\"}";
    // The successful row stands last, since programEnds is never set back and the files checked
    // after the loop come from that run. The refused replies have to be repeated in full after the
    // message text.
    const Case cases[] = {
        {"{\"code\":\"404\",\"data\":\"\"}", false, "没有获取到升级信息！\r\n{\"code\":\"404\",\"data\":\"\"}"},
        {"<html>busy</html>", false, "没有获取到升级信息！\r\n<html>busy</html>"},
        {"{\"code\":\"200\",\"data\":\"file:///etc/passwd\"}", false, "没有获取到升级信息！\r\n{\"code\":\"200\",\"data\":\"file:///etc/passwd\"}"},
        {good, true, "下载文件失败！"},
        {good, false, ""},
    };
    for (const Case& c : cases) {
        pageReply = c.reply;
        cutShort = c.cut;
        platform::clearShownMessages();
        openAndRun([&](UpgradeForm& w) {
            typePassword(w, "Pass 1");
            // No file is chosen in this test, so the click takes the way over the network.
            w.按钮升级.setEnabled(true);  // as a newer build would
            testsupport::answerMessage("是");
            testsupport::click(w.按钮升级.widget());
            if (c.told.empty()) {
                // The download goes on after the click has returned, so the step keeps the window
                // open and its events running until the hand-over.
                EXPECT_TRUE(waitFor([this] { return programEnds > 0; }));
                return;
            }
            // Two messages are the question and the refusal. The refusal arrives later, through
            // the events that waitFor processes.
            EXPECT_TRUE(waitFor([] { return platform::shownMessages().size() >= 2; }));
            EXPECT_EQ(messages().back(), c.told);
            EXPECT_TRUE(w.按钮升级.enabled());
            // The window can be closed again, so a failed download must not leave its total
            // behind.
            EXPECT_TRUE(w.askToClose());
        });
    }
    EXPECT_EQ(programEnds, 1);
    // Equal to the served bytes, so neither the old file nor the 50 bytes of the broken download
    // are left in it.
    EXPECT_EQ(testsupport::readFile(dir.file("temp/update.nnk")), zip);
    EXPECT_TRUE(fs::exists(packageFolder() + "/update.upd"));
    ASSERT_TRUE(waitFor([this] { return exists("update-ran.txt"); }));
    const std::vector<std::string> requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].rfind("POST /ajax/userAdminLogin.php ", 0), 0u);
    // The blank line ends the headers, so this checks that the body begins with the sign field.
    EXPECT_NE(requests[0].find("\r\n\r\n&sign=kftoicx"), std::string::npos);
}
