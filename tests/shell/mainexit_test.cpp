// The main window's ways out and its caller-ID tab: the close box asks, log off leaves nothing of
// the operator behind, the backup and restore items of the menu, and the box's status on the strip.
#include "support/fakecalleridbox.h"
#include "mainfixture.h"

#include "admin/backup.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "data/dbconnection.h"
#include "messaging/calleridpoll.h"
#include "messaging/windows/calleridform.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/waitwindow.h"
#include "shell/callerid.h"
#include "shell/exitform.h"
#include "shell/modulewindows.h"
#include "shell/noticeform.h"
#include "stock/stocktakingform.h"
#include "stock/stocktakingrules.h"
#include "workorders/changesummary.h"
#include "workorders/workorderform.h"
#include "workorders/workordermodel.h"
#include "workorders/workorderwindows.h"
#include "support/gridtyping.h"
#include "support/testsupport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

class MainExitTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        registerShellRoutines();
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

// A new repair order (a page) with a remark typed into it, and a stocktaking window (owned by the
// main window) that asks the same question while it holds counts not saved.
class UnsavedWorkTest : public MainExitTest {
protected:
    MainForm& openUnsavedWork()
    {
        MainForm& main = logInAndOpen();
        registerWorkOrderWindows();
        registerWindow("StocktakingForm", [](const WindowRequest&) {
            auto w = std::make_unique<forms::Window>("StocktakingForm", 400, 300, "盘点");
            w->on(forms::ev::CloseQuery, [](const forms::Event&) {
                return showMessageBox(kUnsavedChangesQuestion, 4) == kMessageYes ? 1 : 0;
            });
            return w;
        });
        openModule("913101");
        EXPECT_NE(nullptr, currentWorkOrderWindow);
        if (currentWorkOrderWindow) QTest::keyClicks(currentWorkOrderWindow->编辑框备注.widget(), QStringLiteral("call after 3pm"));
        openModule("4181");
        EXPECT_TRUE(forms::isFormLoaded("StocktakingForm"));
        platform::clearShownMessages();
        return main;
    }
    // Everything typed is still there, in the windows it was typed into.
    void expectWorkKept(MainForm& main)
    {
        forms::pumpEvents();
        EXPECT_EQ(&main, mainForm());
        EXPECT_EQ(nullptr, startupForm());
        EXPECT_EQ(nullptr, loginForm());
        ASSERT_EQ(1, pageHost.pageCount());
        ASSERT_NE(nullptr, currentWorkOrderWindow);
        EXPECT_EQ(pageHost.pageWindow(1), currentWorkOrderWindow);
        EXPECT_EQ("call after 3pm", currentWorkOrderWindow->编辑框备注.text());
        EXPECT_TRUE(forms::isFormLoaded("StocktakingForm"));
    }
};

TEST_F(UnsavedWorkTest, EveryWayOutAsksTheOpenWindowsAndANoKeepsTheWork)
{
    MainForm& main = openUnsavedWork();
    ASSERT_TRUE(platform::directoryExists(dir.gbkPath() + "\\backup"));
    struct Way {
        const char* name;
        std::function<void()> leave;
        std::vector<std::string> asked;
    };
    const std::string order = kUnsavedChangesQuestion;
    const Way ways[] = {
        {"close box, 不备份退出", [&] { answerExitDialog("超级按钮退出"); main.widget()->close(); }, {order}},
        {"close box, 备份后退出", [&] { answerExitDialog("超级按钮备份退出"); main.widget()->close(); }, {order}},
        {"退出系统",
         [&] {
             platform::scriptedMessageAnswers().push_front(kMessageYes);  // sure to leave
             platform::scriptedMenuChoices().push_back("退出系统");
             main.topMenu("&F 系统管理 ")->popup();
         },
         {"您确定要退出系统吗？", order}},
        {"注销/登录",
         [&] {
             platform::scriptedMessageAnswers().push_front(kMessageYes);
             runRoutine("logOff");
         },
         {"您确定要注销当前用户吗？", order}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        platform::clearShownMessages();
        platform::scriptedMessageAnswers().push_back(kMessageNo);  // the order's question
        way.leave();
        EXPECT_EQ(way.asked, messages());
        expectWorkKept(main);
        if (mainForm() != &main) return;
        EXPECT_TRUE(platform::listFiles(dir.gbkPath() + "\\backup", "*").empty()) << "no backup for an exit that did not happen";
    }

    // The order lets go; the stocktaking window, asked next, keeps its counts.
    platform::clearShownMessages();
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    platform::scriptedMessageAnswers().push_back(kMessageNo);
    runRoutine("logOff");
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"您确定要注销当前用户吗？", order, order}), messages());
    EXPECT_EQ(&main, mainForm());
    EXPECT_EQ(0, pageHost.pageCount());
    EXPECT_TRUE(forms::isFormLoaded("StocktakingForm"));
    EXPECT_EQ(nullptr, loginForm());
}

TEST_F(UnsavedWorkTest, AFailedExitBackupKeepsTheMainWindowWithItsNoticeWindow)
{
    registerWindow("NoticePopupForm", [](const WindowRequest&) { return std::make_unique<NoticePopupForm>(); });
    MainForm& main = openUnsavedWork();
    ASSERT_TRUE(forms::isFormLoaded("NoticePopupForm"));
    sql("delete from xt");
    answerExitDialog("超级按钮备份退出");
    platform::scriptedMessageAnswers().push_back(kMessageYes);  // the order may go
    platform::scriptedMessageAnswers().push_back(kMessageYes);  // the stocktaking too
    main.widget()->close();
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{kUnsavedChangesQuestion, kUnsavedChangesQuestion, "备份失败，无版本号"}), messages());
    EXPECT_EQ(&main, mainForm());
    EXPECT_EQ(0, pageHost.pageCount());
    EXPECT_TRUE(forms::isFormLoaded("NoticePopupForm")) << "the main window's companion stays with it";
}

TEST_F(UnsavedWorkTest, WhenEveryWindowLetsGoTheWayOutGoesOn)
{
    openUnsavedWork();
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    runRoutine("logOff");
    forms::pumpEvents();
    EXPECT_EQ(3u, messages().size());
    EXPECT_EQ(nullptr, mainForm());
    EXPECT_TRUE(startupForm() || loginForm()) << "the next login";
    EXPECT_EQ(0, pageHost.pageCount());
    EXPECT_FALSE(forms::isFormLoaded("StocktakingForm"));
    EXPECT_EQ("0", value("select count(*) from wxsj where BZ = 'call after 3pm'")) << "the operator chose not to save";
}

// The real stocktaking window, opened from the main window (module 4181) with counting started
// on the first of two warehouses: the main window's ways out go through its own close query.
class StocktakingExitTest : public MainExitTest {
protected:
    void TearDown() override
    {
        stocktakingBusy = 0;
        MainExitTest::TearDown();
    }
    StocktakingForm& openStocktaking()
    {
        sql("insert into kfsj (ID, BH, MC, XS, SX1, SX2) values (3, 'KF-0003', '城东库', '假', '0', '0')");
        sql("insert into pjsj (ID, BH, MC, XS) values (20, 'PJ-0001', '铜管', '假')");
        logInAndOpen();
        registerWindow("StocktakingForm", [](const WindowRequest&) { return std::make_unique<StocktakingForm>(); });
        openModule("4181");
        auto* form = dynamic_cast<StocktakingForm*>(forms::findLoadedForm("StocktakingForm"));
        EXPECT_NE(nullptr, form);
        QTest::mouseClick(form->optionsButton.widget(), Qt::LeftButton);
        QTest::mouseClick(form->startButton.widget(), Qt::LeftButton);
        form->tabs.clickItem(0);
        forms::pumpEvents();
        platform::clearShownMessages();
        return *form;
    }
    // A counted quantity typed into the uncounted list and not yet moved.
    static void typeACount(StocktakingForm& f)
    {
        ASSERT_GT(f.grid.rowCount(), 1);
        testsupport::typeIntoCell(f.grid, 1, 7, "3");
    }
    std::string backupFile() { return platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath); }
};

TEST_F(StocktakingExitTest, BackupAndExitGoesThroughWithTheWindowOpen)
{
    openStocktaking();
    answerExitDialog("超级按钮备份退出");
    mainForm()->widget()->close();
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>{}, messages()) << "nothing typed, nothing asked";
    EXPECT_EQ(nullptr, mainForm());
    EXPECT_FALSE(forms::isFormLoaded("StocktakingForm"));
    ASSERT_NE("", backupFile());
    EXPECT_EQ("ok", testsupport::sqlite3Says(backupFile(), "pragma integrity_check"));
}

TEST_F(StocktakingExitTest, TypedCountsAreAskedForAndANoKeepsThem)
{
    StocktakingForm& f = openStocktaking();
    typeACount(f);
    const std::string order = kUnsavedChangesQuestion;
    platform::scriptedMessageAnswers().push_back(kMessageNo);
    answerExitDialog("超级按钮退出");
    mainForm()->widget()->close();
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>{order}, messages());
    ASSERT_NE(nullptr, mainForm());
    ASSERT_TRUE(forms::isFormLoaded("StocktakingForm"));
    EXPECT_EQ("3", f.grid.cellText(1, 7));

    platform::clearShownMessages();
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    answerExitDialog("超级按钮退出");
    mainForm()->widget()->close();
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>{order}, messages());
    EXPECT_EQ(nullptr, mainForm());
    EXPECT_FALSE(forms::isFormLoaded("StocktakingForm"));
    EXPECT_EQ("", backupFile()) << "no backup was asked for";
}

// A window that keeps itself open without asking (the adjustment being filled) is named, and the
// exit goes through once it lets go.
TEST_F(StocktakingExitTest, AWindowThatRefusesSilentlyIsNamed)
{
    openStocktaking();
    stocktakingBusy = 1;
    answerExitDialog("超级按钮退出");
    mainForm()->widget()->close();
    forms::pumpEvents();
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("暂时不能关闭")) << messages()[0];
    EXPECT_NE(std::string::npos, messages()[0].find("库存调整")) << messages()[0];
    ASSERT_NE(nullptr, mainForm());
    EXPECT_TRUE(forms::isFormLoaded("StocktakingForm"));

    stocktakingBusy = 0;
    platform::clearShownMessages();
    platform::scriptedMessageAnswers().push_back(kMessageYes);  // sure to leave
    runRoutine("exitProgram");
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>{"您确定要退出系统吗？"}, messages());
    EXPECT_EQ(nullptr, mainForm());
    EXPECT_FALSE(forms::isFormLoaded("StocktakingForm"));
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
    const std::string db = dir.file("kv_data.wdb");
    const auto chooseFromMenu = [&](const char* item, const std::string& file) {
        platform::scriptedFileChoices().push_back(file);
        platform::scriptedMenuChoices().push_back(item);
        main.topMenu("&F 系统管理 ")->popup();
        forms::pumpEvents();
    };
    const auto typeRestoreCode = [] {
        platform::scriptedModalSteps().push_back([](forms::Window& w) {
            QTest::keyClicks(w.findAs<forms::EditBox>("编辑框_输入")->widget(), QString::fromLatin1(kRestoreCodeDefault));
            QTest::mouseClick(w.findAs<forms::Button>("按钮_确定")->widget(), Qt::LeftButton);
        });
    };

    const std::string backup = dir.gbkPath() + "\\backup\\menu.wak";
    chooseFromMenu("系统数据备份", backup);
    EXPECT_EQ(std::vector<std::string>{"备份成功"}, messages());
    EXPECT_EQ("ok", testsupport::sqlite3Says(dir.file("backup/menu.wak"), "pragma integrity_check"));
    EXPECT_EQ(dir.path() + "/backup/menu.wak", platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath));

    // The operator names the database itself: refused, and every workstation goes on writing.
    platform::clearShownMessages();
    chooseFromMenu("系统数据备份", dir.gbkPath() + "\\kv_data.wdb");
    EXPECT_EQ((std::vector<std::string>{"备份失败！请重新起动再试。", "备份失败！请重新起动再试。"}), messages());
    EXPECT_EQ("", dbConnection.execute("update xt set XTM=XTM where ID=1"));
    EXPECT_EQ("", testsupport::sqlite3Says(db, "insert into jcxx (MC, LBBM) values ('after', '1')"));
    EXPECT_EQ("ok", testsupport::sqlite3Says(db, "pragma integrity_check"));

    // A cancelled restore leaves the window and says nothing.
    platform::clearShownMessages();
    typeRestoreCode();
    chooseFromMenu("系统数据恢复", std::string());
    EXPECT_EQ(&main, mainForm());
    EXPECT_EQ(std::vector<std::string>{}, messages());

    // A done one says so, and the window ends without touching the restored file.
    typeRestoreCode();
    chooseFromMenu("系统数据恢复", dir.gbkPath() + "\\backup\\menu.wak");
    EXPECT_EQ(nullptr, mainForm());
    EXPECT_EQ(std::vector<std::string>{"恢复成功！"}, messages());
    EXPECT_EQ("ok", testsupport::sqlite3Says(db, "pragma integrity_check"));
    EXPECT_EQ("0", testsupport::sqlite3Says(db, "select count(*) from jcxx where MC='after'"));
    EXPECT_EQ(testsupport::readFile(dir.file("backup/menu.wak")), testsupport::readFile(db));
}

// While 系统数据备份 copies the file, the close box, 退出系统 and 注销 would leave a half-written copy
// behind: each is turned away with the reason on the sheet, the backup goes on to its end and the
// window stays; once it is done, the close box asks as always.
TEST_F(MainExitTest, LeavingDuringABackupWaitsForItAndNothingIsAbandoned)
{
    MainForm& main = logInAndOpen();
    const std::string backup = dir.gbkPath() + "\\backup\\during.wak";
    std::string sheetSaid;
    bool asked = false;
    platform::setWaitProgressHandler([&](int) {
        if (std::exchange(asked, true)) return;
        EXPECT_STREQ("备份", databaseCopyUnderway());
        for (int i = 0; i < 3; ++i) platform::scriptedMessageAnswers().push_back(kMessageYes);
        answerExitDialog("超级按钮退出");
        main.widget()->close();
        exitProgram();
        logOff();
        forms::pumpEvents();
        if (WaitForm* sheet = currentWaitForm()) sheetSaid = sheet->label.text();
    });
    platform::scriptedFileChoices().push_back(backup);
    platform::scriptedMenuChoices().push_back("系统数据备份");
    main.topMenu("&F 系统管理 ")->popup();
    forms::pumpEvents();
    platform::setWaitProgressHandler({});
    ASSERT_TRUE(asked);
    EXPECT_EQ("正在备份数据库，完成后才能退出，请稍候...", sheetSaid);
    EXPECT_EQ(&main, mainForm());
    const auto exitDialogs = [] {
        return std::count_if(platform::shownModals().begin(), platform::shownModals().end(),
                             [](const auto& modal) { return modal.caption == "退出系统"; });
    };
    EXPECT_EQ(0, exitDialogs()) << "no 退出系统 over the running backup";
    EXPECT_EQ(std::vector<std::string>{"备份成功"}, messages()) << "no question asked meanwhile";
    EXPECT_EQ(nullptr, databaseCopyUnderway());
    EXPECT_EQ("ok", testsupport::sqlite3Says(dir.file("backup/during.wak"), "pragma integrity_check"));
    EXPECT_TRUE(platform::listFiles(dir.gbkPath() + "\\backup", "*.tmp*").empty());
    platform::scriptedMessageAnswers().clear();
    platform::scriptedModalSteps().clear();

    answerExitDialog("超级按钮取消");
    main.widget()->close();
    EXPECT_EQ(1, exitDialogs());
    EXPECT_EQ(&main, mainForm());
}

// The exit's backup is the way out the operator chose and goes to its end: alt+F4 and the close box
// meanwhile (the window manager's close of the main window, which comes while the main window's own
// close waits for the backup, and of the sheet) are refused, and the sheet says why. A copy that then
// fails leaves the program with its main window shown and the box said: nothing ends it unasked.
TEST_F(MainExitTest, TheExitsBackupIsNeverCutShortAndAFailedOneKeepsTheMainWindow)
{
    MainForm& main = logInAndOpen();
    namespace fs = std::filesystem;
    const fs::path folder = dir.file("backup"), away = dir.file("backup-away");
    fs::create_directories(folder);
    struct Case {
        const char* what;
        bool fails;
    } cases[] = {{"a copy that fails after the closes", true}, {"a copy that goes through", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::clearShownMessages();
        std::string sheetSaid;
        bool asked = false;
        platform::setWaitProgressHandler([&](int) {
            if (std::exchange(asked, true)) return;
            // alt+F4 on the main window, then on the sheet, as the window manager's close reaches them.
            const auto windowManagersClose = [](QWidget* window) {
                QCloseEvent close;
                QCoreApplication::sendEvent(window->windowHandle(), &close);
            };
            windowManagersClose(main.widget());
            if (WaitForm* sheet = currentWaitForm()) {
                windowManagersClose(sheet->widget());
                sheetSaid = sheet->label.text();
            }
            // The copy cannot take its name: its folder has gone.
            if (c.fails) fs::rename(folder, away);
        });
        answerExitDialog("超级按钮备份退出");
        main.widget()->close();
        platform::setWaitProgressHandler({});
        ASSERT_TRUE(asked);
        EXPECT_EQ("正在备份数据库，完成后才能退出，请稍候...", sheetSaid);
        if (!c.fails) {
            EXPECT_EQ(nullptr, mainForm()) << "the backup made, the program goes as chosen";
            EXPECT_TRUE(messages().empty());
            break;
        }
        // What happened and what helps, not a restart.
        EXPECT_EQ(std::vector<std::string>{"备份失败：备份文件夹 " + dir.path() +
                                           "/backup 不存在（可能已被删除、改名，或它所在的磁盘、网络位置已断开），数据库没有改变。"
                                           "请把文件夹放回或接好磁盘，或在系统设置里换一个备份路径后再备份。"},
                  messages());
        ASSERT_EQ(&main, mainForm());
        EXPECT_TRUE(main.loaded());
        EXPECT_TRUE(main.widget()->isVisible());
        ASSERT_NE(nullptr, main.widget()->windowHandle());
        EXPECT_TRUE(main.widget()->windowHandle()->isVisible()) << "the window system's window of the main window was taken away";
        EXPECT_NE(nullptr, main.widget()->windowHandle()->handle());
        fs::rename(away, folder);
    }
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
        {false, 2, "没有找到来电显示盒！", 20, "没有找到来电显示盒！"},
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

namespace {

// The window's own timer polls the box while it is ready and shows the clock either way; a caller
// that cannot be reported in this edition is shown on the caller-ID tab.
TEST_F(MainExitTest, TheTimerPollsAReadyBoxBesideTheClock)
{
    platform::setClockForTesting([] { return platform::makeDateTime(2026, 3, 5, 9, 41, 0); });
    platform::writePrivateProfileString("来电录音", "起用来电显示盒", "真", sysIniPath);
    // As the SMS subsystem registers it.
    registerRoutine("pollCallerIdBox", [] { messaging::pollCallerIdBox(); });
    messaging::resetCallerIdLines();
    FakeBox& box = useBox();
    box.present = false;
    {
        MainForm& main = logInAndOpen();
        box.numbers[0] = {"13800138000"};
        QTest::qWait(700);
        EXPECT_EQ(1u, box.numbers[0].size()) << "a box that did not start is never polled";
        EXPECT_EQ("2026-03-05 09:41", main.状态条1.partText(0));
        destroyMainForm();
        forms::pumpEvents();
    }
    FakeBox& ready = useBox();
    ready.numbers[0] = {"13800138000"};
    MainForm& main = logInAndOpen();
    // Wide enough for the strip to show its caller-ID tab beside the others.
    main.widget()->setWindowState(Qt::WindowNoState);
    main.setOuterRect(0, 0, 1500, 600);
    forms::pumpEvents();
    platform::setClockForTesting([] { return platform::makeDateTime(2026, 3, 5, 9, 42, 0); });
    ASSERT_TRUE(waitFor([&] {
        return ready.numbers[0].empty() && main.高级选择夹导航上.itemCaption(10) == "线1：写来电数据失败" &&
               main.状态条1.partText(0) == "2026-03-05 09:42";
    }));
    EXPECT_TRUE(ready.numbers[0].empty());
    EXPECT_EQ("线1：写来电数据失败", main.高级选择夹导航上.itemCaption(10));
    EXPECT_EQ(20, main.高级选择夹导航上.itemImage(10));
    EXPECT_EQ("线1：写来电数据失败", main.topMenu("来电")->itemCaption("未启用来电显示"));
    EXPECT_EQ("2026-03-05 09:42", main.状态条1.partText(0));
    EXPECT_TRUE(main.savePng(testsupport::renderingPath("messaging", "main_callerid_status")));

    // The handset lifted next: a normal event, with its own picture.
    ready.lifted.insert(0);
    ASSERT_TRUE(waitFor([&] { return main.高级选择夹导航上.itemCaption(10) == "线1：电话摘机！"; }));
    EXPECT_EQ("线1：电话摘机！", main.高级选择夹导航上.itemCaption(10));
    EXPECT_EQ(19, main.高级选择夹导航上.itemImage(10));
    platform::setClockForTesting({});
    registerRoutine("pollCallerIdBox", nullptr);
    messaging::resetCallerIdLines();
}

TEST_F(MainExitTest, TheLastWechatReportTakenPutsTheStripEntryBackToIdle)
{
    MainForm& main = logInAndOpen();
    main.高级选择夹导航上.setItemImage(13, 36);
    main.高级选择夹导航上.setItemValue(13, 4);
    ASSERT_TRUE(isRoutineRegistered("idleWechatEntry"));
    runRoutine("idleWechatEntry");
    EXPECT_EQ(35, main.高级选择夹导航上.itemImage(13));
    EXPECT_EQ(0, main.高级选择夹导航上.itemValue(13));
    destroyMainForm();
    forms::pumpEvents();
    EXPECT_FALSE(isRoutineRegistered("idleWechatEntry")) << "no window left to reset";
}

}  // namespace

namespace {

// The caller window the main window keeps hidden is no open window: the system rebuild, which
// needs every window closed, is offered; shown by "tel", it counts until its title bar hides it.
TEST_F(MainExitTest, TheHiddenCallerWindowDoesNotBlockTheSystemRebuild)
{
    registerWindow("CallerIdForm", [](const WindowRequest&) { return std::make_unique<CallerIdForm>(); });
    registerRoutine("loadRecentCalls", [] { loadRecentCallsOfRun(); });
    MainForm& main = logInAndOpen();
    registerTestWindow("SystemRebuildForm");
    CallerIdForm* caller = dynamic_cast<CallerIdForm*>(forms::findLoadedForm("CallerIdForm"));
    ASSERT_NE(nullptr, caller);
    EXPECT_FALSE(caller->widget()->isVisible());
    platform::scriptedMenuChoices().push_back("系统重建");
    main.topMenu("&F 系统管理 ")->popup();
    EXPECT_EQ(modalForms(), (std::vector<std::string>{"&F 系统管理 ", "SystemRebuildForm"}));

    EXPECT_EQ(1, openModule("tel"));
    EXPECT_TRUE(caller->widget()->isVisible());
    platform::clearShownMessages();
    platform::scriptedMenuChoices().push_back("系统重建");
    main.topMenu("&F 系统管理 ")->popup();
    EXPECT_EQ(messages(), std::vector<std::string>{kCloseWindowsFirstText});

    EXPECT_FALSE(caller->askToClose());
    platform::clearShownMessages();
    platform::scriptedMenuChoices().push_back("系统重建");
    main.topMenu("&F 系统管理 ")->popup();
    EXPECT_EQ(modalForms(), (std::vector<std::string>{"&F 系统管理 ", "SystemRebuildForm"}));
    destroyMainForm();
    forms::pumpEvents();
    registerWindow("CallerIdForm", nullptr);
    registerRoutine("loadRecentCalls", nullptr);
}

// The notice pop-up the main window opens (loaded, out of view until notices come)
// holds no work: the system rebuild is offered with it up, and a page still holds it back.
TEST_F(MainExitTest, TheNoticePopUpDoesNotBlockTheSystemRebuild)
{
    registerWindow("NoticePopupForm", [](const WindowRequest&) { return std::make_unique<NoticePopupForm>(); });
    MainForm& main = logInAndOpen();
    registerTestWindow("SystemRebuildForm");
    forms::Window* notice = forms::findLoadedForm("NoticePopupForm");
    ASSERT_NE(nullptr, notice);
    EXPECT_FALSE(notice->shown()) << "out of view until a notice comes";
    platform::scriptedMenuChoices().push_back("系统重建");
    main.topMenu("&F 系统管理 ")->popup();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(modalForms(), (std::vector<std::string>{"&F 系统管理 ", "SystemRebuildForm"}));

    registerTestWindow("WorkOrderListForm");
    openModule("2111");
    ASSERT_EQ(1, pageHost.pageCount());
    platform::clearShownMessages();
    platform::scriptedMenuChoices().push_back("系统重建");
    main.topMenu("&F 系统管理 ")->popup();
    EXPECT_EQ(messages(), std::vector<std::string>{kCloseWindowsFirstText});
    destroyMainForm();
    forms::pumpEvents();
    registerWindow("NoticePopupForm", nullptr);
}

}  // namespace
