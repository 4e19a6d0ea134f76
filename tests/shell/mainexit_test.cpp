// The main window's ways out and its caller-ID tab: the close box asks, log off leaves nothing of
// the operator behind, the backup and restore items of the menu, and the box's status on the strip.
#include "fakecalleridbox.h"
#include "mainfixture.h"

#include "admin/backup.h"
#include "common/dialogs/messagebox.h"
#include "data/dbconnection.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "shell/callerid.h"
#include "shell/exitform.h"
#include "shell/modulewindows.h"

namespace {

class MainExitTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        registerShellRoutines();
        for (const char* name : {"backupDatabaseDialog", "restoreDatabaseDialog", "logOff", "exitProgram"})
            routines.insert(name);
    }
    void TearDown() override
    {
        stopCallerIdBox();
        platform::setCallerIdDeviceForTesting(nullptr);
        MainFormTest::TearDown();
    }
    FakeBox& useBox()
    {
        auto box = std::make_unique<FakeBox>(&calls);
        FakeBox& ref = *box;
        platform::setCallerIdDeviceForTesting(std::move(box));
        return ref;
    }
    std::vector<std::string> calls;
};

TEST_F(MainExitTest, TheCloseBoxAsksAndOnlyAChoiceToLeaveEndsTheWindow)
{
    MainForm& main = logInAndOpen();
    EXPECT_TRUE(exitBackupOffered && exitBackupOffered()) << "系统数据备份 shows for the administrator";
    answerExitDialog("超级按钮取消");
    main.widget()->close();
    ASSERT_EQ(1u, platform::shownModals().size());
    EXPECT_EQ("退出系统", platform::shownModals()[0].caption);
    EXPECT_EQ(&main, mainForm());

    answerExitDialog("超级按钮退出");
    main.widget()->close();
    EXPECT_EQ(nullptr, mainForm());
    EXPECT_FALSE(exitBackupOffered) << "the next dialog asks no window that has gone";
}

TEST_F(MainExitTest, LogOffClosesThePagesAndTheNextOperatorStartsWithNone)
{
    logInAndOpen();
    registerTestWindow("WorkOrderListForm");
    openModule("2111");
    ASSERT_EQ(1, pageHost.pageCount());
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    runRoutine("logOff");
    forms::pumpEvents();
    EXPECT_EQ(nullptr, mainForm());
    EXPECT_EQ(0, pageHost.pageCount());

    MainForm& next = logInAndOpen();
    EXPECT_EQ(0, pageHost.pageCount());
    EXPECT_EQ(std::vector<std::string>{}, pageCaptions());
    EXPECT_TRUE(next.loaded());
}

TEST_F(MainExitTest, TheBackupItemWritesTheChosenFileAndARestoreEndsTheWindow)
{
    MainForm& main = logInAndOpen();
    const std::string backup = dir.gbkPath() + "\\backup\\menu.wak";
    platform::scriptedFileChoices().push_back(backup);
    platform::scriptedMenuChoices().push_back("系统数据备份");
    main.topMenu("&F 系统管理 ")->popup();
    EXPECT_TRUE(platform::fileExists(backup));
    EXPECT_EQ(dir.path() + "/backup/menu.wak", platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath));

    // A cancelled restore leaves the window; a done one ends it.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        w.findAs<forms::EditBox>("编辑框_输入")->setText(kRestoreCodeDefault);
        w.findAs<forms::Button>("按钮_确定")->click();
    });
    platform::scriptedFileChoices().push_back(std::string());
    runRoutine("restoreDatabaseDialog");
    forms::pumpEvents();
    EXPECT_EQ(&main, mainForm());

    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        w.findAs<forms::EditBox>("编辑框_输入")->setText(kRestoreCodeDefault);
        w.findAs<forms::Button>("按钮_确定")->click();
    });
    platform::scriptedFileChoices().push_back(backup);
    runRoutine("restoreDatabaseDialog");
    forms::pumpEvents();
    EXPECT_EQ(nullptr, mainForm());
}

TEST_F(MainExitTest, TheCallerIdTabShowsTheBoxsStateAndItsTimerRuns)
{
    {
        MainForm& main = logInAndOpen();
        EXPECT_FALSE(main.高级选择夹导航上.itemVisible(10)) << "the box is not enabled";
        EXPECT_EQ(500, main.时钟短信来电.interval());
        destroyMainForm();
        forms::pumpEvents();
    }
    platform::writePrivateProfileString("来电录音", "起用来电显示盒", "真", sysIniPath);
    struct Case {
        bool present;
        int lines;
        const char* tab;
        int image;
        const char* menuEntry;
    } cases[] = {
        {true, 2, "设备初始化成功！ 共 2 线", 19, "来电盒 监测中..."},
        {true, 0, "来电盒初始化失败！", 20, "来电盒初始化失败！"},
        {false, 2, "缺少 swind.dll 库文件！", 20, "缺少 swind.dll 库文件！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        FakeBox& box = useBox();
        box.present = c.present;
        box.lines = c.lines;
        MainForm& main = logInAndOpen();
        EXPECT_TRUE(main.高级选择夹导航上.itemVisible(10));
        EXPECT_EQ(c.tab, main.高级选择夹导航上.itemCaption(10));
        EXPECT_EQ(c.image, main.高级选择夹导航上.itemImage(10));
        EXPECT_EQ(c.menuEntry, main.topMenu("来电")->itemCaption("未启用来电显示"));
        EXPECT_EQ(500, main.时钟短信来电.interval());
        destroyMainForm();
        forms::pumpEvents();
        EXPECT_EQ(0, callerIdState) << "the box goes with the window";
    }
}

}  // namespace
