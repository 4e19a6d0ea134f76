// The main window after login: the strip, banner, status bar and toolbar, opening modules as tabs
// and modal windows from the toolbar, the menus and the strip, refusals, and log off.
#include "data/sqltext.h"
#include "mainfixture.h"
#include "platform/forms/placement.h"
#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"

#include <chrono>
#include <filesystem>
#include <cctype>
#include <set>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QMenuBar>

#include "data/systemsettings.h"
#include "platform/datetime.h"
#include "platform/gbktext.h"
#include "shell/noticeform.h"
#include "common/dialogs/waitform.h"
#include "support/enginefaults.h"
#include "support/shortlockwait.h"

TEST_F(MainFormTest, AfterLoginShowsTheStripBannerStatusBarAndDefaultToolbar)
{
    MainForm& main = logInAndOpen();
    EXPECT_EQ(main.caption(), "Korvel家电维修管理系统");
    ASSERT_EQ(main.高级选择夹导航上.itemCount(), 14);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(main.高级选择夹导航上.itemCaption(i), kNavigationCaptions[i]);
    EXPECT_EQ(main.高级选择夹导航上.itemCaption(0), " Korvel家电维修管理系统 !");
    EXPECT_EQ(main.高级选择夹导航上.itemCaption(9), " 帮助 ");
    EXPECT_EQ(main.高级选择夹导航上.itemValue(11), 10);
    EXPECT_EQ(main.高级选择夹导航上.itemValue(13), 35);

    EXPECT_EQ(main.超级链接框1.text(), "您还没有设置单位名称");
    EXPECT_FALSE(main.图片框广告.visible());
    // The shipped administrator belongs to the shipped head office.
    EXPECT_EQ(main.状态条1.partText(1), "    操作员：系统管理员(总店)");
    // No server is set: the part names the folder that holds the database, not a bare comma.
    EXPECT_EQ(main.状态条1.partText(4), platform::replaceGbkText(platform::runFolder(), "\\", "/") + "，wx");
    EXPECT_EQ(main.状态条1.partText(4).find('\\'), std::string::npos) << "a Linux folder, written with /";
    EXPECT_NE(main.状态条1.partText(4).rfind("，", 0), 0u);
    // No notice to read: the message line offers to write one.
    EXPECT_EQ(main.超级按钮消息.caption(), kNoUnreadNoticeCaption);

    EXPECT_EQ(toolbarTags(), (std::vector<std::string>{"ld", "1121", "1101", "1111", "2111", "8991", "4131", "3141",
                                                       "4113", "4116", "4125", "4121", "5171", "5181", "xl1"}));
    // The buttons stand on the strip right of the banner.
    EXPECT_EQ(toolbarButton("ld")->left(), main.超级链接框1.width() + 4);
    EXPECT_EQ(toolbarButton("ld")->top(), main.高级选择夹导航上.pageTop() + 2);
    EXPECT_EQ(main.高级选择夹导航上.top(), main.menuBarHeight());
    EXPECT_GT(main.menuBarHeight(), 0);
    for (const char* folder : {"backup", "temp", "report", "pic"})
        EXPECT_TRUE(platform::directoryExists(dir.gbkPath() + "\\" + folder)) << folder;
    // Spelt as printing and the designer name it, on a system that tells letter case apart.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/RePort"));
    EXPECT_EQ(main.菜单栏.visibleCaptions(),
              (std::vector<std::string>{"&F 系统管理 ", "&I 维修安装", "&C 备件业务", "&B 财务管理", "&S 员工",
                                        "&T 统计查询", "&D 基础数据", "&A 辅助功能", "&H 帮助   "}));
    // One menu per accelerator letter: alt with a letter opens that menu, never only the first of two.
    std::set<char> letters;
    for (const std::string& caption : main.菜单栏.visibleCaptions()) {
        if (const std::size_t amp = caption.find('&'); amp != std::string::npos && amp + 1 < caption.size()) {
            EXPECT_TRUE(letters.insert(static_cast<char>(std::toupper(static_cast<unsigned char>(caption[amp + 1])))).second) << caption;
        }
    }
    EXPECT_FALSE(main.topMenu("&F 系统管理 ")->itemVisible("注销/登录"));
    EXPECT_FALSE(main.topMenu("&T 统计查询")->itemVisible("往来查询"));
    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_EQ(loginForm(), nullptr);
}

TEST_F(MainFormTest, OpensMaximisedAndTheToolbarKeepsToTwoRowsOfItsStrip)
{
    MainForm& main = logInAndOpen();
    // Nothing maximises off screen, as on a bare X server: the client takes the work area itself.
    const forms::ScreenRect area = forms::availableArea();
    EXPECT_EQ(main.widget()->size(), QSize(area.width, area.height));
    forms::PageControl& strip = main.高级选择夹导航上;
    // The default toolbar on the common screen widths and on the window's design width: a second
    // row starts right of the banner's place; what fits in no row of the strip is hidden, never
    // laid over the page tabs.
    for (int width : {1440, 1366, 1280, 1087}) {
        main.widget()->setWindowState(Qt::WindowNoState);
        main.widget()->resize(width, 840);
        forms::pumpEvents();
        ASSERT_EQ(main.clientWidth(), width);
        std::set<int> rows;
        int shown = 0;
        bool hiddenBefore = false;
        for (const auto& ref : mainToolbarButtons) {
            forms::SuperBtn* b = ref.get();
            ASSERT_NE(b, nullptr);
            if (!b->visible()) {
                hiddenBefore = true;
                continue;
            }
            EXPECT_FALSE(hiddenBefore) << width << ": only the last buttons give way";
            ++shown;
            rows.insert(b->top());
            EXPECT_LE(b->left() + b->width(), strip.width()) << width << " " << b->tag;
            EXPECT_LE(b->top() + b->height(), strip.height()) << width << " " << b->tag;
        }
        EXPECT_LE(strip.top() + strip.height(), main.标签条.top()) << width;
        EXPECT_LE(rows.size(), 2u) << width;
        if (width >= 1280) {
            EXPECT_EQ(shown, 15) << width;
        }
        if (rows.size() == 2) {
            const forms::SuperBtn* first = nullptr;
            for (const auto& ref : mainToolbarButtons)
                if (ref.get()->visible() && ref.get()->top() == *rows.rbegin()) {
                    first = ref.get();
                    break;
                }
            EXPECT_EQ(first->left(), 554) << width;
        }
    }
    renderWindow(main, "main-window-1087");
}

TEST_F(MainFormTest, TheStatusBarNamesTheOperatorWithHisStoreAndTheServer)
{
    sql("insert or replace into mdxx (ID, MC) values (3, '城东店')");
    addOperatorWithRights(7, "#0000=1#");
    sql("update ygsj set MDID = '3' where ID = 7");
    const std::string keptGsglPath = gsglIniPath;
    gsglIniPath = dir.gbkPath() + "\\sys_gsgl.ini";
    platform::writePrivateProfileString("odbc", "server", "192.168.1.9", gsglIniPath);
    MainForm& main = logInAndOpen("op7", "pw");
    EXPECT_EQ(main.状态条1.partText(1), "    操作员：员工7(城东店)");
    EXPECT_EQ(main.状态条1.partText(4), "192.168.1.9，wx");
    gsglIniPath = keptGsglPath;
}

TEST_F(MainFormTest, TheCompanyNameSettingsFillTheBannerAndAStoredToolbarWins)
{
    sql("insert into sysinfo (BH, MC, SZ, XS) values ('toolbar', '', "
        "'{\"c\":\"导航主按钮\",\"H\":{\"c2111\":{\"c\":\"维修检测\",\"w\":150,\"i\":34},\"c913101\":{\"c\":\"维修录单\",\"w\":-1}}}', '')");
    sql("update sysinfo set SZ = replace(replace(replace(SZ, '\"单位名称\":\"\"', '\"单位名称\":\"华强家电维修部\"'), "
        "'\"负责人\":\"\"', '\"负责人\":\"  HTTP://shop.example\"'), '\"页显示数\":\"', '\"页显示数\":\"35x') where ID = 1");
    MainForm& main = logInAndOpen();
    EXPECT_EQ(toolbarTags(), (std::vector<std::string>{"ld", "2111", "913101", "xl1"}));
    EXPECT_EQ(main.超级链接框1.text(), "华强家电维修部");
    EXPECT_EQ(companyName, "华强家电维修部");
    // As wide as the name in the 11-point font, plus 50; the address as stored, blanks and all.
    QFont banner = main.画板菜单.widget()->font();
    banner.setPixelSize(15);
    EXPECT_EQ(main.超级链接框1.width(), QFontMetrics(banner).horizontalAdvance(forms::toQ("华强家电维修部")) + 50);
    EXPECT_EQ(main.超级链接框1.address(), "  HTTP://shop.example");
    EXPECT_EQ(listPageSize, 35);
    main.超级链接框1.open();
    EXPECT_EQ(platform::shownModals().back().caption, "  HTTP://shop.example");
}

TEST_F(MainFormTest, TheNewDocumentButtonListsTheEnabledKindsAndOpensTheChosenOne)
{
    sql("update klb set XS = '假' where ID = 3");
    MainForm& main = logInAndOpen();
    registerTestWindow("GenericDocumentForm");
    forms::SuperBtn* ld = toolbarButton("ld");
    ASSERT_NE(ld, nullptr);
    QTest::mouseClick(ld->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(main.气球提示框1.shown());
    const std::string html = main.气球提示框1.text();
    // One link per enabled kind of window class 1, in sort order.
    int links = 0;
    for (std::size_t p = html.find("<a msg="); p != std::string::npos; p = html.find("<a msg=", p + 1)) ++links;
    EXPECT_EQ(std::to_string(links), value("select count(*) from klb where XT = '1' and XS = '真'"));
    EXPECT_NE(html.find("<a msg=201>"), std::string::npos) << "purchase, kind 2";
    EXPECT_EQ(html.find("<a msg=301>"), std::string::npos) << "the disabled sale";
    const QString png = QString::fromStdString(renderingPath("mainform_new_document_list"));
    EXPECT_TRUE(main.气球提示框1.popup()->grab().save(png, "PNG"));

    main.onNewDocumentMenu("3301");
    EXPECT_FALSE(main.气球提示框1.shown());
    EXPECT_EQ(modalForms(), std::vector<std::string>{"GenericDocumentForm"});
    EXPECT_EQ(documentKindId, "33");
    EXPECT_EQ(documentId, "");
}

TEST_F(MainFormTest, ModuleCodesOpenTheirWindowsAsTabsOrModalWindows)
{
    MainForm& main = logInAndOpen();
    for (const char* name : {"WorkOrderListForm", "GoodsListForm", "SystemSettingsForm", "ApplianceCatalogueForm"})
        registerTestWindow(name);
    QTest::mouseClick(toolbarButton("2111")->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(toolbarButton("2111")->enabled());
    EXPECT_EQ(openModule("5171"), 1);
    EXPECT_EQ(pageCaptions(), (std::vector<std::string>{"WorkOrderListForm窗口", "GoodsListForm窗口"}));
    EXPECT_EQ(pageHost.activeTab(), 2);
    // The page sits in the page area and fills it.
    forms::Window* page = pageHost.pageWindow(2);
    EXPECT_EQ(page->widget()->parentWidget()->geometry().size(), main.高级选择夹导航.widget()->size());
    EXPECT_EQ(page->widget()->size(), main.高级选择夹导航.widget()->size());

    // Opened a second time, the page is selected rather than opened again.
    openModule("2111");
    EXPECT_EQ(pageHost.pageCount(), 2);
    EXPECT_EQ(pageHost.activeTab(), 1);

    EXPECT_EQ(openModule("1121"), 1);
    EXPECT_EQ(openModule("5131"), 1);
    EXPECT_EQ(applianceCatalogueTab, 2);
    EXPECT_EQ(modalForms(), (std::vector<std::string>{"SystemSettingsForm", "ApplianceCatalogueForm"}));
    // A window whose name nobody registered, and codes that open nothing.
    registerWindow("GoodsMovementSummaryForm", nullptr);
    EXPECT_EQ(openModule("4111"), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{windowNotAvailableText});
    platform::clearShownMessages();
    for (const char* code : {"2171", "3151", "4171", "9999"}) EXPECT_EQ(openModule(code), 1) << code;
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(platform::shownModals().empty());
}

TEST_F(MainFormTest, AnOwnedWindowChosenAgainShowsTheLoadedOne)
{
    MainForm& main = logInAndOpen();
    for (const char* name : {"StocktakingForm", "RepairAssistantForm"}) {
        registerWindow(name, [name](const WindowRequest&) {
            return std::make_unique<forms::Window>(name, 300, 200, name);
        });
    }
    for (const char* item : {"盘  点", "维修资料管理", "维修资料管理", "盘  点"}) {
        const bool stocktaking = std::string(item) == "盘  点";
        if (forms::Window* shown = forms::findLoadedForm("StocktakingForm"); shown && stocktaking) shown->widget()->showMinimized();
        platform::scriptedMenuChoices().push_back(item);
        main.topMenu(stocktaking ? "&T 统计查询" : "&A 辅助功能")->popup();
    }
    EXPECT_EQ(2, openOwnedWindowCount());
    forms::Window* stocktaking = forms::findLoadedForm("StocktakingForm");
    ASSERT_NE(nullptr, stocktaking);
    EXPECT_TRUE(stocktaking->widget()->isVisible());
    EXPECT_FALSE(stocktaking->widget()->isMinimized()) << "the loaded window comes back";

    // Once closed, the next choice opens it again.
    stocktaking->widget()->close();
    EXPECT_EQ(1, openOwnedWindowCount());
    EXPECT_EQ(1, openModule("4181"));
    EXPECT_EQ(2, openOwnedWindowCount());
    EXPECT_TRUE(forms::isFormLoaded("StocktakingForm"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(MainFormTest, ARefusedCodeShowsTheRefusalAndWordCodesNeedNoRight)
{
    addOperatorWithRights(7, "#0000=0#2111=1#");
    logInAndOpen("op7", "pw");
    registerTestWindow("WorkOrderListForm");
    registerTestWindow("GoodsListForm");
    registerTestWindow("AboutForm");
    registerTestWindow("GenericDocumentForm");
    EXPECT_EQ(openModule("5171"), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kModuleRefusedText});
    EXPECT_EQ(pageHost.pageCount(), 0);
    platform::clearShownMessages();
    // Refused from its toolbar button, the button is usable again afterwards.
    QTest::mouseClick(toolbarButton("5171")->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(messages(), std::vector<std::string>{kModuleRefusedText});
    EXPECT_TRUE(toolbarButton("5171")->enabled());
    platform::clearShownMessages();

    EXPECT_EQ(openModule("2111"), 1);
    EXPECT_EQ(pageHost.pageCount(), 1);
    EXPECT_EQ(openModule("about"), 1);
    EXPECT_EQ(aboutWindowMode, -1);
    EXPECT_EQ(openModule("-120"), 1);
    EXPECT_EQ(documentKindId, "31");
    EXPECT_EQ(openModule("help"), 1);
    EXPECT_EQ(modalForms(), (std::vector<std::string>{"AboutForm", "GenericDocumentForm", "desktop"}));
    EXPECT_EQ(platform::shownModals().back().caption, dir.gbkPath() + "\\help.chm");
    EXPECT_TRUE(messages().empty());
}

TEST_F(MainFormTest, StripItemsPopUpTheirMenusWhoseItemsOpenModules)
{
    MainForm& main = logInAndOpen();
    registerTestWindow("WorkOrderListForm");
    platform::scriptedMenuChoices().push_back("维修检测");
    main.高级选择夹导航上.clickItem(2);
    EXPECT_EQ(modalForms(), std::vector<std::string>{"&I 维修安装"});
    EXPECT_EQ(pageCaptions(), std::vector<std::string>{"WorkOrderListForm窗口"});
    EXPECT_EQ(main.高级选择夹导航上.currentItem(), 0) << "the strip keeps its toolbar page";
    platform::clearShownMessages();

    main.高级选择夹导航上.clickItem(0);
    EXPECT_TRUE(platform::shownModals().empty());
    main.高级选择夹导航上.clickItem(11);
    EXPECT_EQ(messages(), std::vector<std::string>{windowNotAvailableText}) << "UpgradeForm is not there yet";
    platform::clearShownMessages();

    // 系统重建 is refused while a page is open, and opens once none is.
    registerTestWindow("SystemRebuildForm");
    platform::scriptedMenuChoices().push_back("系统重建");
    main.topMenu("&F 系统管理 ")->popup();
    EXPECT_EQ(messages(), std::vector<std::string>{kCloseWindowsFirstText});
    EXPECT_EQ(modalForms(), std::vector<std::string>{"&F 系统管理 "});
    platform::clearShownMessages();
    pageHost.closePage(pageHost.pageWindow(1));
    platform::scriptedMenuChoices().push_back("系统重建");
    main.topMenu("&F 系统管理 ")->popup();
    EXPECT_EQ(modalForms(), (std::vector<std::string>{"&F 系统管理 ", "SystemRebuildForm"}));

    // Routines of later subsystems are reached by name.
    int backups = 0;
    registerTestRoutine("backupDatabaseDialog", backups);
    platform::scriptedMenuChoices().push_back("系统数据备份");
    main.topMenu("&F 系统管理 ")->popup();
    EXPECT_EQ(openModule("1101"), 1);
    EXPECT_EQ(backups, 2);
}

TEST_F(MainFormTest, TheMessageButtonShowsANumericTagsNoticeAndOtherwiseWritesANewOne)
{
    MainForm& main = logInAndOpen();
    std::vector<std::string> modes;
    registerWindow("MessageEditForm", [&modes](const WindowRequest& request) {
        modes.push_back(request.tag + ":" + messageEditId);
        return std::unique_ptr<forms::Window>();
    });
    for (const char* tag : {"", "0", "abc"}) {
        messageEditId = "5";
        main.超级按钮消息.tag = tag;
        main.超级按钮消息.click();
    }
    main.超级按钮消息.tag = "12";
    main.超级按钮消息.click();
    EXPECT_EQ(modes, (std::vector<std::string>{"新增:", "新增:", "新增:", "查看:12"}));
}

TEST_F(MainFormTest, LogOffLeavesNoTabsForTheNextOperator)
{
    logInAndOpen();
    registerTestWindow("WorkOrderListForm");
    registerTestWindow("GoodsListForm");
    openModule("2111");
    openModule("5171");
    forms::Window* page = pageHost.pageWindow(1);
    bool pageClosed = false;
    page->on(forms::ev::Destroyed, [&](const forms::Event&) {
        pageClosed = true;
        return 0;
    });
    destroyMainForm();
    ASSERT_TRUE(waitFor([] { return mainForm() == nullptr; }));
    forms::pumpEvents();
    EXPECT_TRUE(pageClosed);
    EXPECT_EQ(pageHost.pageCount(), 0);
    EXPECT_FALSE(pageHost.attached());

    logInAndOpen();
    EXPECT_EQ(pageHost.pageCount(), 0);
    openModule("5171");
    EXPECT_EQ(pageCaptions(), std::vector<std::string>{"GoodsListForm窗口"});

    // Logging in again while a main window is open: the old one goes after the new one is up
    // and leaves the new one's toolbar and page host alone.
    destroyMainForm();
    MainForm& next = logInAndOpen();
    forms::pumpEvents();
    forms::pumpEvents();
    EXPECT_EQ(mainForm(), &next);
    EXPECT_TRUE(pageHost.attachedTo(next.画板选项卡));
    EXPECT_FALSE(mainToolbarButtons.empty());
    openModule("2111");
    EXPECT_EQ(pageCaptions(), std::vector<std::string>{"WorkOrderListForm窗口"});
}

TEST_F(MainFormTest, RendersTheMainWindowWithTwoTabsOpen)
{
    MainForm& main = logInAndOpen();
    main.setOuterRect(0, 0, 1280, 760);
    registerTestWindow("WorkOrderListForm");
    registerTestWindow("GoodsListForm");
    openModule("2111");
    openModule("5171");
    forms::pumpEvents();
    // The mouse over the first tab's close zone.
    QTest::mouseMove(main.画板选项卡.widget(), QPoint(pageHost.tabWidth() - 20, 10));
    forms::pumpEvents();
    EXPECT_EQ(pageHost.hoveredCloseZone(), 1);
    const QImage shown = renderWindow(main, "mainform_two_tabs");
    ASSERT_FALSE(shown.isNull());
    // Both captions, the dark cross in the hovered close zone, and the active page's label.
    const QRect strip = renderedArea(main.画板选项卡, 0);
    const int w = pageHost.tabWidth();
    EXPECT_GT(inkPixels(shown, QRect(strip.left() + 4, strip.top(), w - 44, strip.height())), 0);
    EXPECT_GT(inkPixels(shown, QRect(strip.left() + w + 4, strip.top(), w - 44, strip.height())), 0);
    EXPECT_GT(inkPixels(shown, QRect(strip.left() + w - 30, strip.top(), 24, strip.height())), 0);
    EXPECT_EQ(0, inkPixels(shown, QRect(strip.left() + 2 * w + 4, strip.top() + 3, w - 8, strip.height() - 6)))
        << "no third tab";
    EXPECT_GT(inkPixels(shown, *pageHost.pageWindow(2)->find("标签1")), 0) << "GoodsListForm in front";
    EXPECT_GT(inkPixels(shown, main.状态条1), 0);
    // Page area below the tabs, status bar at the bottom of the window.
    EXPECT_EQ(main.高级选择夹导航.top(), main.画板选项卡.top() + main.画板选项卡.height());
    EXPECT_EQ(main.状态条1.top() + main.状态条1.height(), main.clientHeight() - 3);
}

TEST_F(MainFormTest, AStoreOperatorsStatusPartNamesTheStore)
{
    addOperatorWithRights(7, "#1121=1#");
    sql("update ygsj set MC = '王师傅', MDID = '2' where ID = 7");
    sql("insert or replace into mdxx (ID, MC) values (2, '城东店')");
    MainForm& main = logInAndOpen("op7", "pw");
    EXPECT_EQ(main.状态条1.partText(1), "    操作员：王师傅(城东店)");
}

TEST_F(MainFormTest, TheStatusBarsClockShowsTheTimeAndFollowsTheClock)
{
    platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 5, 0); });
    MainForm& main = logInAndOpen();
    main.setOuterRect(0, 0, 1280, 760);
    forms::pumpEvents();
    EXPECT_EQ(main.状态条1.partText(0), "2019-06-18 14:05");
    // The progress bar lies over the clock's part only while it runs.
    EXPECT_FALSE(main.进度条1.visible());
    EXPECT_TRUE(main.时钟短信来电.running());
    platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 6, 0); });
    // The window's own timer ticks.
    ASSERT_TRUE(waitFor([&] { return main.状态条1.partText(0) == "2019-06-18 14:06"; }));
    EXPECT_EQ(main.状态条1.partText(0), "2019-06-18 14:06");
    EXPECT_TRUE(main.savePng(renderingPath("mainform_status_bar")));
    // The part as drawn: the bar's own picture holds the clock's text where the part is.
    const QImage bar = main.状态条1.widget()->grab().toImage();
    bool dark = false;
    for (int x = 0; x < 150 && !dark; ++x)
        for (int y = 0; y < bar.height() && !dark; ++y) dark = qGray(bar.pixel(x, y)) < 100;
    EXPECT_TRUE(dark) << "nothing is written in the clock's part";
    platform::setClockForTesting({});
}

// The minute's reminder read is nobody's action: under another workstation's lock it neither waits
// (the window would stop taking the operator's clicks meanwhile) nor shows a box, and the notice
// button keeps its text; while an action has the wait window up it waits for the next tick after
// it, so its reads never come between the action's.
TEST_F(MainFormTest, TheMinutesReminderReadNeitherTellsALockNorRunsInsideAnAction)
{
    platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 5, 0); });
    sql("insert into khlx (ID, DJID, TZNR) values (31, '7', '回访')");
    sql("insert into tctx (ID, BH, DJID, KID, RQ, TXSZ, NR, TXRQ, SJ, LB, YDBZ, S1) values "
        "(61, '7', '31', 'khlx', '2019-06-18 14:00', '指定{2019-06-18}时间{14:07}', '回访', '2019-06-18 14:07', '14:07', '指定', '', '')");
    MainForm& main = logInAndOpen();
    forms::pumpEvents();
    const std::string caption = main.超级按钮消息.caption();
    platform::clearShownMessages();
    {
        // A wait long enough that a read waiting on the lock could not hide in the test's own time.
        testsupport::ShortLockWait longWait(60000);
        testsupport::OtherWorkstationLock other(dir.file("kv_data.wdb"));
        ASSERT_TRUE(other.held());
        const auto start = std::chrono::steady_clock::now();
        platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 6, 0); });
        ASSERT_TRUE(waitFor([&] { return main.状态条1.partText(0) == "2019-06-18 14:06"; }));
        QTest::qWait(700);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the read waited on the lock";
        EXPECT_TRUE(platform::shownMessages().empty()) << platform::shownMessages().front().text;
        EXPECT_EQ(caption, main.超级按钮消息.caption());
    }

    showWaitWindow(&main);
    platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 7, 0); });
    ASSERT_TRUE(waitFor([&] { return main.状态条1.partText(0) == "2019-06-18 14:07"; }));
    QTest::qWait(700);
    EXPECT_EQ("", value("select ifnull(YDBZ, '') from tctx where ID = 61")) << "read inside the action";
    hideWaitWindow();
    EXPECT_TRUE(waitFor([&] { return value("select ifnull(YDBZ, '') from tctx where ID = 61") == "1"; }));
    EXPECT_TRUE(platform::shownMessages().empty());
    platform::setClockForTesting({});
}

// Two workstations meet on the minute: the reminder work that met the other one's write is done as
// soon as the write is over, in the same minute, and the log tells a wait, not an engine failure.
TEST_F(MainFormTest, AReminderThatMetAnotherWorkstationsWriteComesLateNotNever)
{
    platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 5, 0); });
    sql("insert into khlx (ID, DJID, TZNR) values (31, '7', '回访')");
    sql("insert into tctx (ID, BH, DJID, KID, RQ, TXSZ, NR, TXRQ, SJ, LB, YDBZ, S1) values "
        "(61, '7', '31', 'khlx', '2019-06-18 14:00', '指定{2019-06-18}时间{14:06}', '回访', '2019-06-18 14:06', '14:06', '指定', '', '')");
    noticePendingText.clear();
    MainForm& main = logInAndOpen();
    forms::pumpEvents();
    testing::internal::CaptureStderr();
    {
        testsupport::OtherWorkstationLock other(dir.file("kv_data.wdb"));
        ASSERT_TRUE(other.held());
        platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 6, 0); });
        ASSERT_TRUE(waitFor([&] { return main.状态条1.partText(0) == "2019-06-18 14:06"; }));
        QTest::qWait(700);
        EXPECT_EQ("", noticePendingText);
    }
    // The clock stays in the same minute.
    EXPECT_TRUE(waitFor([] { return noticePendingText.find("联系卡查看:31") != std::string::npos; }, 20000));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ("1", value("select YDBZ from tctx where ID = 61"));
    EXPECT_NE(std::string::npos, log.find("database wait: the reminders of 2019-06-18 14:06 wait for another workstation's write"))
        << log;
    EXPECT_EQ(std::string::npos, log.find("database: database is locked")) << log;
    EXPECT_TRUE(platform::shownMessages().empty());
    noticePendingText.clear();
    platform::setClockForTesting({});
}

// Work on the window thread lays the wait sheet over the main window, and part 3 of the status bar
// says how long it waited, in words; the times behind it are kept to the last twenty, however long
// the day; a main window that has gone leaves both alone.
TEST_F(MainFormTest, TheWaitSheetCoversTheMainWindowAndItsTimeGoesToTheStatusBar)
{
    MainForm& main = logInAndOpen();
    forms::pumpEvents();
    EXPECT_EQ("", main.状态条1.partText(3));
    showWaitWindow(nullptr);
    WaitForm* sheet = currentWaitForm();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(main.left() + 6, sheet->left());
    EXPECT_GT(sheet->outerWidth(), main.outerWidth() / 2) << "a sheet over the main window, not the small box";
    // The window manager's list and task bar name it as the program, not by the program file's name.
    EXPECT_EQ("Korvel家电维修管理系统", sheet->caption());
    EXPECT_EQ("Korvel家电维修管理系统", forms::fromQ(sheet->widget()->windowTitle()));
    hideWaitWindow();
    const std::string shown = main.状态条1.partText(3);
    EXPECT_EQ(0u, shown.rfind("等待", 0)) << shown;
    EXPECT_EQ("秒", shown.substr(shown.size() - 2)) << shown;
    EXPECT_EQ(std::string::npos, shown.find(',')) << shown;

}

TEST(WaitTimes, TheStatusBarSaysTheNewestTimeInWordsAndKeepsTheLastTwenty)
{
    struct Case {
        std::string times, shown;
    } cases[] = {
        {"", ""},
        {"0.312", "等待0.31秒"},
        {"2,1.5,", "等待2.00秒"},
        {"已取消,0.5", "已取消"},
        {"12.006,", "等待12.01秒"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, waittimes::shown(c.times)) << c.times;
    std::string day;
    for (int n = 0; n < 500; ++n) day = std::to_string(n) + "," + day;
    const std::string kept = waittimes::kept(day);
    EXPECT_EQ(0u, kept.rfind("499,498,", 0)) << kept;
    EXPECT_EQ(",480", kept.substr(kept.size() - 4)) << kept;
    EXPECT_EQ("0.5,", waittimes::kept("0.5,"));
}

// A contact card's reminder appears in the notice window when its minute comes, through the main
// window's own clock timer, once; a weekly one moves on to the next week, a one-off is marked read.
TEST_F(MainFormTest, ContactCardRemindersComeDueOnTheMainWindowsClock)
{
    platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 5, 0); });  // a Tuesday
    sql("insert into khlx (ID, DJID, TZNR) values (31, '7', '回访<张三>'), (32, '7', '每周保养')");
    sql("insert into tctx (ID, BH, DJID, KID, RQ, TXSZ, NR, TXRQ, SJ, LB, YDBZ, S1) values "
        "(61, '7', '31', 'khlx', '2019-06-18 14:00', '指定{2019-06-18}时间{14:08}', '回访<张三>', '2019-06-18 14:08', '14:08', '指定', '', ''),"
        "(62, '7', '32', 'khlx', '2019-06-18 14:00', '按周{星期二}时间{14:08}', '每周保养', '2019-06-18 14:08', '14:08', '按周', '', ''),"
        "(63, '8', '41', '预约', '2019-06-18 14:00', '指定{2019-06-18}', '{}', '2019-06-18 14:00', '', '指定', '', '')");
    noticePendingText.clear();
    noticeList.clear();
    MainForm& main = logInAndOpen();
    forms::pumpEvents();
    const auto shown = [] { return noticeList + noticePendingText; };
    EXPECT_EQ(shown(), "") << "nothing is due at 14:05";

    platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 8, 0); });
    // The window's own timer ticks.
    ASSERT_TRUE(waitFor([&] { return shown().find("<a event=联系卡查看:32>") != std::string::npos; }));
    const std::string notices = shown();
    EXPECT_NE(notices.find("<a event=联系卡查看:31>"), std::string::npos) << notices;
    EXPECT_NE(notices.find("<a event=联系卡查看:32>"), std::string::npos) << notices;
    EXPECT_NE(notices.find("回访&lt;张三&gt;"), std::string::npos) << "the card's text is shown, not obeyed";
    EXPECT_EQ(notices.find("预约"), std::string::npos) << "only contact-card reminders";
    EXPECT_EQ(value("select YDBZ || '|' || TXRQ from tctx where ID = 61"), "1|2019-06-18 14:08");
    EXPECT_EQ(value("select ifnull(YDBZ, '') || '|' || TXRQ from tctx where ID = 62"), "|2019-06-25 14:08");
    EXPECT_EQ(value("select ifnull(YDBZ, '') from tctx where ID = 63"), "");
    EXPECT_TRUE(main.savePng(renderingPath("mainform_reminder_due")));

    // The next minute shows nothing again.
    platform::setClockForTesting([] { return platform::makeDateTime(2019, 6, 18, 14, 9, 0); });
    QTest::qWait(700);
    EXPECT_EQ(shown(), notices);
    platform::setClockForTesting({});

    // The notices as the notice window lists them.
    noticePendingText = notices;
    noticeList.clear();
    NoticePopupForm popup;
    popup.load();
    popup.onNoticePopupTimer();
    EXPECT_NE(popup.简单超文本框1.content().find("联系卡查看:31"), std::string::npos);
    EXPECT_TRUE(popup.savePng(renderingPath("notice_contact_reminders")));
    popup.close();
    noticePendingText.clear();
    noticeList.clear();
}
