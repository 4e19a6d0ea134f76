// The exit dialog, exit with backup, 退出系统, the About window and the caller-ID box start.
#include "support/fakecalleridbox.h"
#include "shellfixture.h"

#include "common/dialogs/messagebox.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/systemsettings.h"
#include "platform/calleridbox.h"
#include "platform/datetime.h"
#include "shell/aboutform.h"
#include "shell/callerid.h"
#include "shell/exitform.h"
#include "shell/noticeform.h"

#include <cstdio>
#include <memory>
#include "support/testsupport.h"

namespace {

// A UTF-8 literal as the bytes of a native path.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Starts each test from the same state: an open database, operator 1, an empty backup setting and
// a clock stopped at 2019-06-18 14:05. With the setting empty the program backs up to the folder
// that backupDir() names, so a test that wants a backup has to create that folder itself. The
// tests read the dialog's outcome from exitChoice: 1 for backup and exit, 2 for direct exit, 3 for
// cancel or the close box.
class ExitTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        openDatabase();
        currentOperatorRow = RecordRow();
        currentOperatorRow.set("ID", "1");
        currentOperatorId = "1";
        systemSettings.setBackupFolder("");
        // Zero is none of the outcomes the tests expect, so a later 1, 2 or 3 was written by the
        // dialog.
        exitChoice = 0;
        exitBackupOffered = nullptr;
        // The day goes into the backup's file name and the minute into its recorded date, so both
        // expected texts depend on this moment.
        platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 5, 0); });
    }
    void TearDown() override
    {
        platform::setClockForTesting({});
        ShellTest::TearDown();
    }
    // The operator's click on one of the dialog's buttons, or its close box.
    static void answerExit(const std::string& button, std::function<void(ExitForm&)> look = {})
    {
        // The step is queued before the dialog exists, because onMainFormCloseQuery() returns only
        // once the modal dialog has been answered. It runs after answerExit() has returned, so the
        // button name and look are captured by value.
        platform::scriptedModalSteps().push_back([button, look](forms::Window& w) {
            auto& form = dynamic_cast<ExitForm&>(w);
            if (look) look(form);
            if (button.empty())
                form.widget()->close();  // the close box
            else
                QTest::mouseClick(form.findAs<forms::SuperBtn>(button)->widget(), Qt::LeftButton);
        });
    }
    std::string backupDir() { return dir.gbkPath() + "\\backup"; }
};

TEST_F(ExitTest, BackupAndExitWritesTheDaysBackupThatSqliteReadsAndRecordsIt)
{
    ASSERT_TRUE(platform::createDirectory(backupDir()));
    answerExit("超级按钮备份退出", [this](ExitForm& form) {
        EXPECT_TRUE(form.超级按钮备份退出.visible());
        // The folder as this system writes it.
        EXPECT_EQ(dir.path() + "/backup", form.编辑框1.text());
        EXPECT_NE(std::string::npos, form.简单超文本框1.content().find("建议您点 【备份后退出】"));
        const QImage shown = renderWindow(form, "exitform");
        ASSERT_FALSE(shown.isNull());
        // A text property can be right while nothing is drawn; counting ink in the rendered
        // picture proves that the control paints something.
        EXPECT_GT(inkPixels(shown, form.编辑框1), 0) << "the folder shows in its box";
        EXPECT_GT(inkPixels(shown, form.简单超文本框1), 0) << "the hint shows";
        EXPECT_GT(inkPixels(shown, form.超级按钮备份退出), 0) << "the button shows its caption";
    });
    EXPECT_TRUE(onMainFormCloseQuery());
    ASSERT_EQ(1u, platform::shownModals().size());
    EXPECT_EQ("退出系统", platform::shownModals()[0].caption);
    EXPECT_EQ(1, exitChoice);
    const std::string file = dir.path() + "/backup/" + utf8(u8"_2019年6月18日tqmr.qvk");
    // An integrity check reads through the database, so "ok" says more than that a file of this
    // name exists.
    EXPECT_EQ("ok", testsupport::sqlite3Says(file, "pragma integrity_check"));
    EXPECT_EQ(dir.path() + "/backup/_2019年6月18日tqmr.qvk", platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath));
    EXPECT_EQ("2019年6月18日14时5分", platform::getPrivateProfileString("备份", "最新备份日期", "", sysIniPath));
    EXPECT_TRUE(platform::shownMessages().empty());
}

TEST_F(ExitTest, CancelCloseBoxAndDirectExitWriteNoBackup)
{
    ASSERT_TRUE(platform::createDirectory(backupDir()));
    answerExit("超级按钮取消");
    EXPECT_FALSE(onMainFormCloseQuery());
    EXPECT_EQ(3, exitChoice);
    // Cancel and the close box both give 3; without the reset the second check would pass on the
    // value left by the first.
    exitChoice = 0;
    answerExit("");
    EXPECT_FALSE(onMainFormCloseQuery());
    EXPECT_EQ(3, exitChoice);
    answerExit("超级按钮退出");
    EXPECT_TRUE(onMainFormCloseQuery());
    EXPECT_EQ(2, exitChoice);
    EXPECT_TRUE(platform::listFiles(backupDir(), "*").empty());
}

TEST_F(ExitTest, AMissingBackupFolderSendsTheOperatorToTheSettings)
{
    systemSettings.setBackupFolder(dir.gbkPath() + "/gone");
    answerExit("超级按钮备份退出", [](ExitForm& form) {
        EXPECT_FALSE(form.编辑框1.visible());
        EXPECT_NE(std::string::npos, form.简单超文本框1.content().find("您的 退出备份 目录不存在，</br>请先进行 <a event=1>设置</a> "));
    });
    // The dialog stays open after the click; the scripted step then closes it with its close box.
    EXPECT_FALSE(onMainFormCloseQuery());
    ASSERT_GE(platform::shownMessages().size(), 1u);
    EXPECT_EQ("请先设置 【退出备份】 存放的目录！", platform::shownMessages()[0].text);
    EXPECT_EQ(3, systemSettingsTab);
    EXPECT_EQ(3, exitChoice);
}

TEST_F(ExitTest, SettingsThatMakeTheFolderLetTheSameClickGoOn)
{
    const std::string folder = dir.gbkPath() + "/bak";
    systemSettings.setBackupFolder(folder);
    // Creating the window also creates the folder, as if the operator had made it in the settings.
    // One click is scripted, so the backup can only succeed if the dialog looks for the folder
    // again after the settings return.
    registerWindow("SystemSettingsForm", [folder](const WindowRequest&) {
        platform::createDirectory(folder);
        return std::make_unique<forms::Window>("SystemSettingsForm", 300, 200, "系统设置");
    });
    answerExit("超级按钮备份退出");
    EXPECT_TRUE(onMainFormCloseQuery());
    registerWindow("SystemSettingsForm", nullptr);
    EXPECT_EQ(1, exitChoice);
    // "/" in the setting becomes "\" in the file name.
    EXPECT_TRUE(platform::fileExists(dir.gbkPath() + "\\bak\\_2019年6月18日tqmr.qvk"));
}

TEST_F(ExitTest, AFailedExitBackupKeepsTheProgramRunning)
{
    ASSERT_TRUE(platform::createDirectory(backupDir()));
    // The backup needs the version number from xt; with the table empty it stops with a message,
    // and the false answer below keeps the main window open.
    sql("delete from xt");
    answerExit("超级按钮备份退出");
    EXPECT_FALSE(onMainFormCloseQuery());
    EXPECT_EQ(std::vector<std::string>{"备份失败，无版本号"}, [] {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }());
}

TEST_F(ExitTest, WithoutTheBackupMenuTheDialogOffersOnlyDirectExit)
{
    exitBackupOffered = [] { return false; };
    answerExit("超级按钮退出", [](ExitForm& form) {
        EXPECT_FALSE(form.超级按钮备份退出.visible());
        EXPECT_EQ("直接退出", form.超级按钮退出.caption());
    });
    EXPECT_TRUE(onMainFormCloseQuery());
    exitBackupOffered = nullptr;
}

TEST_F(ExitTest, AboutShowsTheProgramAndDatabaseVersions)
{
    sql("update xt set XTBB='5.02', Build='19.0618' where ID=1");
    AboutForm form;
    form.load();
    EXPECT_EQ("关于Korvel 5", form.caption());
    EXPECT_EQ("软件名称:Korvel家电维修管理系统", form.标签名称.text());
    EXPECT_EQ("软件版本:5.02 Build 19.0618", form.标签版本.text());
    EXPECT_EQ("更新日期:2019-06-18", form.标签更新日期.text());
    EXPECT_EQ("数据库版本：5.02.19.0618", form.标签数据版本.text());
    const QImage shown = renderWindow(form, "aboutform");
    ASSERT_FALSE(shown.isNull());
    for (const forms::Label* label : {&form.标签名称, &form.标签版本, &form.标签数据版本})
        EXPECT_GT(inkPixels(shown, *label), 0) << label->name() << " shows its text";
    EXPECT_GT(inkPixels(shown, form.按钮确定), 0);
    form.close();

    // An empty Build keeps the joining dot, giving 5.02. with nothing after it; with no xt row at
    // all the text falls back to [数据库].
    sql("update xt set Build='' where ID=1");
    EXPECT_EQ("数据库版本：5.02.", aboutDatabaseVersionText());
    sql("delete from xt");
    EXPECT_EQ("[数据库]", aboutDatabaseVersionText());
}


// Puts a FakeBox in place of the device and records the calls made to it. The box settings come
// from the 来电录音 section of the ini file and are read at the start, so each test writes them before
// startCallerIdBox().
class CallerIdTest : public ExitTest {
protected:
    // Gives the box to the platform layer, which then owns it. The reference is taken before the
    // move and holds only until another device is set, so call this again for a fresh box rather
    // than keeping an old reference.
    FakeBox& useBox()
    {
        auto box = std::make_unique<FakeBox>(&calls);
        FakeBox& ref = *box;
        platform::setCallerIdDeviceForTesting(std::move(box));
        return ref;
    }
    void TearDown() override
    {
        // Stops first, while the device is still there to receive free(), then removes it before
        // the base fixture goes.
        stopCallerIdBox();
        platform::setCallerIdDeviceForTesting(nullptr);
        ExitTest::TearDown();
    }
    void box(const char* key, const std::string& value) { platform::writePrivateProfileString("来电录音", key, value, sysIniPath); }
    std::vector<std::string> calls;
};

TEST_F(CallerIdTest, DisabledBoxIsNeverCalled)
{
    useBox();
    // The enabling key isn't written in this test, so the box counts as disabled; neither start
    // nor stop may reach it.
    callerIdState = 0;
    EXPECT_FALSE(startCallerIdBox());
    EXPECT_TRUE(calls.empty());
    stopCallerIdBox();
    EXPECT_TRUE(calls.empty());
}

TEST_F(CallerIdTest, StartReportsLinesFailuresAndAMissingLibrary)
{
    box("起用来电显示盒", "真");
    // The state tells two failures apart that show the same status text: with no line init()
    // succeeded and the state is -1, while a failed init() leaves 0.
    struct Case {
        const char* name;
        bool present;
        int init;
        int lines;
        int state;
        const char* status;
    } cases[] = {
        {"two lines", true, 1, 2, 1, "设备初始化成功！ 共 2 线"},
        {"no line", true, 1, 0, -1, "来电盒初始化失败！"},
        {"init fails", true, 0, 2, 0, "来电盒初始化失败！"},
        {"library missing", false, 1, 2, 0, "没有找到来电显示盒！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBox& fake = useBox();
        fake.present = c.present;
        fake.initResult = c.init;
        fake.lines = c.lines;
        callerIdState = 0;
        calls.clear();
        // True in all four cases, also with the library missing: it says that the box is enabled,
        // not that it works.
        EXPECT_TRUE(startCallerIdBox());
        EXPECT_EQ(c.state, callerIdState);
        EXPECT_EQ(c.status, lastCallerIdStatus());
        // Freed only after a successful init; polling stops either way.
        stopCallerIdBox();
        EXPECT_EQ(0, callerIdState);
        const bool freed = !calls.empty() && calls.back() == "free";
        // The no-line case must free too: its state was -1, but init() had returned 1. A failed
        // init() or a missing library leaves nothing to free.
        EXPECT_EQ(c.present && c.init != 0, freed);
    }
}

TEST_F(CallerIdTest, LineCountAndRecordingFolder)
{
    box("起用来电显示盒", "真");
    box("录音启用", "真");
    useBox();
    startCallerIdBox();
    // Entry 0 is init, so entry 1 is the setType call; without a 线路数 entry the number passed is 0.
    EXPECT_EQ("setType 0", calls.at(1));
    EXPECT_EQ(dir.gbkPath() + "\\record\\", recordingFolder);
    EXPECT_TRUE(platform::directoryExists(dir.gbkPath() + "\\record"));
    stopCallerIdBox();

    // The fraction is dropped, not rounded: 3.7 gives 3.
    box("线路数", "3.7");
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\rec"));
    box("录音目录", dir.gbkPath() + "/rec/");
    calls.clear();
    startCallerIdBox();
    EXPECT_EQ("setType 3", calls.at(1));
    EXPECT_EQ(dir.gbkPath() + "/rec/", recordingFolder);
}

TEST_F(CallerIdTest, OperationLogIsPurgedOnTheSeventhDayKeepingTheSettingsMonths)
{
    systemSettings.setLogCleanupDays("6");
    sql("delete from czjl");
    // Six months before 2019-06-18 is 2018-12-18, and the dates compare as text. The bare
    // '2018-12-18' equals the limit and goes, while '2018-12-18 09:00' is longer, sorts after it
    // and stays. The last clean-up on 2019-06-11 is exactly seven days back, so the purge is due.
    sql("insert into czjl (RQ, SZ) values ('2018-12-17 09:00', 'old'), ('2018-12-18', 'edge'), ('2018-12-18 09:00', 'same day'), ('2019-06-01 10:00', 'new')");
    platform::writePrivateProfileString("日志", "日志清理日期", "2019-06-11", sysIniPath);
    cleanUpOperationLog();
    EXPECT_EQ("2019-06-18", platform::getPrivateProfileString("日志", "日志清理日期", "", sysIniPath));
    EXPECT_EQ("same day,new", value("select group_concat(SZ) from (select SZ from czjl order by RQ)"));

    // Day six: nothing; day eight or later: a new period, nothing deleted.
    platform::writePrivateProfileString("日志", "日志清理日期", "2019-06-12", sysIniPath);
    cleanUpOperationLog();
    EXPECT_EQ("2019-06-12", platform::getPrivateProfileString("日志", "日志清理日期", "", sysIniPath));
    platform::writePrivateProfileString("日志", "日志清理日期", "", sysIniPath);
    platform::deletePrivateProfileEntry("日志", "日志清理日期", sysIniPath);
    cleanUpOperationLog();
    // With no entry the new period starts on the database's own date('now'), not on the fixed
    // clock's 2019-06-18.
    EXPECT_EQ(value("select date('now')"), platform::getPrivateProfileString("日志", "日志清理日期", "", sysIniPath));
    EXPECT_EQ("same day,new", value("select group_concat(SZ) from (select SZ from czjl order by RQ)"));
}

}  // namespace

namespace {

TEST_F(ExitTest, ExitProgramAndLogOffAskFirst)
{
    loadMainForm();
    ASSERT_NE(nullptr, mainForm());
    platform::scriptedMessageAnswers().push_back(kMessageNo);
    exitProgram();
    EXPECT_NE(nullptr, mainForm());
    platform::scriptedMessageAnswers().push_back(kMessageNo);
    logOff();
    EXPECT_NE(nullptr, mainForm());
    ASSERT_EQ(2u, platform::shownMessages().size());
    EXPECT_EQ("您确定要退出系统吗？", platform::shownMessages()[0].text);
    EXPECT_EQ("信息：", platform::shownMessages()[0].title);
    EXPECT_EQ("您确定要注销当前用户吗？", platform::shownMessages()[1].text);

    platform::scriptedMessageAnswers().push_back(kMessageYes);
    logOff();
    forms::pumpEvents();
    EXPECT_EQ(nullptr, mainForm());
    // The start-up window is back, or has already gone on to the login.
    EXPECT_TRUE(startupForm() != nullptr || loginForm() != nullptr);
    // 退出系统 never shows the exit dialog and never backs up.
    loadMainForm();
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    exitProgram();
    forms::pumpEvents();
    EXPECT_EQ(nullptr, mainForm());
    EXPECT_TRUE(platform::shownModals().empty());
}

}  // namespace

namespace {

TEST_F(CallerIdTest, TheMainWindowsEndClosesTheNoticeWindowAndFreesTheBox)
{
    registerWindow("NoticePopupForm", [](const WindowRequest&) { return std::make_unique<NoticePopupForm>(); });
    box("起用来电显示盒", "真");
    useBox();
    startCallerIdBox();
    ASSERT_EQ(1, callerIdState);
    openWindow("NoticePopupForm", {WindowPlacement::Owned, nullptr, std::string()});
    // Loaded, out of view until a notice comes.
    ASSERT_TRUE(forms::isFormLoaded("NoticePopupForm"));
    closeMainFormSession();
    EXPECT_FALSE(forms::isFormLoaded("NoticePopupForm"));
    EXPECT_EQ(0, openOwnedWindowCount());
    EXPECT_EQ("free", calls.back());
    EXPECT_EQ(0, callerIdState);
    // The first end with no clean-up date starts a period.
    EXPECT_FALSE(platform::getPrivateProfileString("日志", "日志清理日期", "", sysIniPath).empty());
    registerWindow("NoticePopupForm", nullptr);
}

TEST_F(CallerIdTest, TheMainWindowsEndStopsTheModemWhenItRuns)
{
    closeMainFormSession();  // nothing registered: nothing said
    EXPECT_TRUE(platform::shownMessages().empty());
    int stops = 0;
    registerRoutine("stopCommThreads", [&] { ++stops; });
    closeMainFormSession();
    // The routine holds a reference to the local counter, so it has to be unregistered before the
    // test ends.
    registerRoutine("stopCommThreads", nullptr);
    // One, not two: the first end ran before the routine was registered.
    EXPECT_EQ(1, stops);
}

}  // namespace
