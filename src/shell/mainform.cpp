#include "shell/mainform.h"

#include "admin/backup.h"
#include "admin/importrows.h"
#include "admin/systemrebuild.h"
#include "admin/upgrade.h"

#include <QImage>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/waitform.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/notices.h"
#include "common/pagehost/pagehost.h"
#include "common/session.h"
#include "common/text.h"
#include "common/toolbar/toolbarimages.h"
#include "customers/contactcard.h"
#include "data/busytimeout.h"
#include "data/openingwork.h"
#include "platform/enginefailure.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/systemsettings.h"
#include "orderlists/handover.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/gbktext.h"
#include "platform/ini.h"
#include "platform/json/scriptvalue.h"
#include "printing/paperlist.h"
#include "shell/callerid.h"
#include "shell/exitform.h"
#include "shell/globals.h"
#include "shell/mainartwork.h"
#include "shell/modules.h"
#include "shell/noticeform.h"
#include "shell/shellwindows.h"
#include "shell/versioncheck.h"

void buildMainMenu(MainForm& form);

namespace {
// The 来电 tab of the navigation strip (index from 0) and the entry of the 来电 menu that shows the box's state.
constexpr int kCallerIdTab = 10;
// 接单提醒 (tab 13, index from 0): picture 35 while no order waits for the store.
constexpr int kReceiptTab = 12;
// 微信接单 (index from 0): picture 35 with the stored number 0 while no report waits.
constexpr int kWechatTab = 13;
// The smallest client area the main window lays out well in (a 1024 x 768 screen with a panel).
constexpr int kLowestClientWidth = 1000, kLowestClientHeight = 560;
constexpr const char* kCallerIdMenuItem = "未启用来电显示";
constexpr const char* kBackupMenuItem = "系统数据备份";
}  // namespace

const char* const kNavigationCaptions[14] = {" Korvel家电维修管理系统 !", " 系统管理 ", " 维修安装 ", " 备件业务 ",
                                             " 财务管理 ", " 员工 ", " 统计查询 ", " 基础数据 ", " 辅助功能 ",
                                             " 帮助 ", "来电", "短信", "接单提醒", "微信接单"};
const char* const kNavigationMenus[10] = {"&F 系统管理 ", "&I 维修安装", "&C 备件业务", "&B 财务管理", "&S 员工",
                                          "&T 统计查询", "&D 基础数据", "&A 辅助功能", "&H 帮助   ", "来电"};

namespace {

constexpr int kDesignWidth = 1087, kDesignHeight = 617;
constexpr int kTabStripHeight = 28;
constexpr int kStatusBarHeight = 24;
constexpr int kBannerFontSize = 11;
// Status bar parts 0 to 3; part 4 takes the rest.
const std::vector<int> kStatusParts = {150, 260, 420, 90, 200};

// Points to pixels at the 96 dots per inch the designed windows assume.
int pointsToPixels(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

}  // namespace

MainForm::MainForm()
    : forms::Window("MainForm", kDesignWidth, kDesignHeight, "Korvel家电维修管理系统"),
      菜单栏(add<forms::MenuBar>("菜单栏", 0, 0, kDesignWidth, 22)),
      高级选择夹导航上(add<forms::PageControl>("高级选择夹导航上", 1, 0, kDesignWidth - 8, 90)),
      超级链接框1(add<forms::HyperLinker>("超级链接框1", 1, 2, 200, 24)),
      图片框广告(add<forms::PicBox>("图片框广告", 1, 2, 88, 60)),
      画板菜单(add<forms::DrawPanel>("画板菜单", 0, 0, 100, 32)),
      按钮工具条(add<forms::SuperBtn>("按钮工具条", 0, 0, 80, 32)),
      工具条_主(add<forms::ToolBar>("工具条_主", 0, 0, 10, 10)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      标签条1(add<forms::Label>("标签条1", 0, 30, kDesignWidth - 8, 1)),
      标签条(add<forms::Label>("标签条", 1, 90, kDesignWidth - 8, 2)),
      画板选项卡(add<forms::DrawPanel>("画板选项卡", 1, 92, kDesignWidth - 8, kTabStripHeight)),
      高级选择夹导航(add<forms::PageControl>("高级选择夹导航", 1, 120, kDesignWidth - 8, 400)),
      图片框1(add<forms::PicBox>("图片框1", 0, 0, kDesignWidth - 8, 400)),
      状态条1(add<forms::StatusBar>("状态条1", 1, 560, kDesignWidth - 8, kStatusBarHeight)),
      进度条1(add<forms::ProgressBar>("进度条1", 0, 0, 150, 19)),
      公告外形框(add<forms::ShapeBox>("公告外形框", 0, 0, 420, 22)),
      超级按钮消息(add<forms::SuperBtn>("超级按钮消息", 0, 0, 410, 20)),
      时钟短信来电(add<forms::Timer>("时钟短信来电", 0, 0, 0, 0)),
      通用对话框1(add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0))
{
    for (const char* caption : kNavigationCaptions) 高级选择夹导航上.addItem(caption);
    for (int i = 0; i < 14; ++i) 高级选择夹导航上.setItemValue(i, i >= 12 ? 35 : i == 11 ? 10 : -1);
    超级链接框1.placeIn(高级选择夹导航上, 0);
    图片框广告.placeIn(高级选择夹导航上, 0);
    图片框广告.setVisible(false);
    按钮工具条.placeIn(高级选择夹导航上, 0);
    按钮工具条.setVisible(false);
    画板菜单.setVisible(false);
    工具条_主.setVisible(false);
    标签条1.setBackColour(0xC0C0C0);
    标签条.setBackColour(0xD8C8B8);
    图片框1.placeIn(高级选择夹导航, 0);
    状态条1.setParts(kStatusParts);
    // The progress bar lies over the clock's part only while an export or a backup runs.
    进度条1.setVisible(false);
    超级按钮消息.placeIn(公告外形框, 0);
    超级按钮消息.setCaption("  ◆◆ Tavon软件之《Lumeno-网络版》  ◆◆");
    超级按钮消息.setBuiltInLook(false);
    超级按钮消息.setStateColours(forms::SuperBtn::NormalState, 0xF0F0F0, 0xF0F0F0);
    公告外形框.setFillColour(0xF0F0F0);
    buildMainMenu(*this);
    菜单栏.setHeight(菜单栏.widget()->sizeHint().height());

    on(forms::ev::Created, [this](const forms::Event&) {
        onMainFormCreated();
        return 0;
    });
    on(forms::ev::Resized, [this](const forms::Event&) {
        layoutMainForm();
        return 0;
    });
    on(forms::ev::CloseQuery, [](const forms::Event&) { return onMainFormCloseQuery() ? 1 : 0; });
    on(forms::ev::Destroyed, [this](const forms::Event&) {
        onMainFormDestroyed();
        return 0;
    });
    高级选择夹导航上.on(forms::ev::ItemClicked, [this](const forms::Event& e) {
        onNavigationItemClicked(e.a);
        return 0;
    });
    // The strip's items only pop up menus: its first page, which holds the banner and the toolbar,
    // stays in front.
    高级选择夹导航上.on(forms::ev::PageChanged, [this](const forms::Event& e) {
        if (e.a != 0) 高级选择夹导航上.setCurrentItem(0);
        return 0;
    });
    按钮工具条.on(forms::ev::Clicked, [this](const forms::Event& e) {
        if (auto* button = dynamic_cast<forms::SuperBtn*>(e.source)) onMainToolbarButton(*button);
        return 0;
    });
    气球提示框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) {
        onNewDocumentMenu(e.text);
        return 0;
    });
    超级按钮消息.on(forms::ev::Clicked, [this](const forms::Event&) {
        onMessageButton();
        return 0;
    });
    图片框广告.on(forms::ev::LeftButtonDown, [this](const forms::Event&) {
        onAdvertPicture();
        return 0;
    });
    时钟短信来电.on(forms::ev::Tick, [this](const forms::Event&) {
        onCommTimer();
        return 0;
    });
}

MainForm::~MainForm()
{
    // The pages live in this window's page area: they go before its widgets do.
    onMainFormDestroyed();
    if (toolbarIconSource() == &工具条_主) setToolbarIconSource(nullptr);
}

forms::Menu* MainForm::topMenu(const std::string& caption) const
{
    auto it = menus_.find(caption);
    return it == menus_.end() ? nullptr : it->second;
}

int MainForm::menuBarHeight() const { return 菜单栏.visible() ? 菜单栏.height() : 0; }

void MainForm::onMainFormCreated()
{
    openMaximised();
    // Its layout follows any size down to a small laptop's; the pages scroll on their own.
    setMinimumClientSize(kLowestClientWidth, kLowestClientHeight);
    maximised = 1;

    pageHost.attach(画板选项卡, 高级选择夹导航, 1);
    setPageOpener([](std::unique_ptr<forms::Window> window) { pageHost.openPage(std::move(window), 5, 1); });
    setWaitWindowHost({[this]() -> forms::Window* { return loaded() ? this : nullptr; }, [this] { return waitTimes_; },
                       [this](const std::string& text) {
                           waitTimes_ = waittimes::kept(text);
                           状态条1.setPartText(3, waittimes::shown(waitTimes_));
                       }});
    handover::setReceiptTabIdler([this] { 高级选择夹导航上.setItemImage(kReceiptTab, 35); });
    registerRoutine("idleWechatEntry", [this] {
        高级选择夹导航上.setItemImage(kWechatTab, 35);
        高级选择夹导航上.setItemValue(kWechatTab, 0);
    });
    amountDecimals = 2;
    loadWorkstationCustomPapers();
    const std::string background = platform::runFolder() + "\\bjtp.jpg";
    QImage image;
    std::string bytes;
    if (platform::fileExists(background) && platform::readFile(background, bytes))
        image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    图片框1.setPicture(image.isNull() ? mainBackgroundPicture() : forms::Picture(image));
    工具条_主.setImageList(toolbarImages());
    高级选择夹导航上.setImageList(工具条_主.imageList());
    setToolbarIconSource(&工具条_主);
    // The notice pop-up and the caller-ID window, once their subsystems have registered them.
    if (isWindowRegistered("NoticePopupForm")) openWindow("NoticePopupForm", {WindowPlacement::Owned, nullptr, std::string()});
    if (isWindowRegistered("CallerIdForm")) openWindow("CallerIdForm", {WindowPlacement::Owned, this, std::string()});
    listPageSize = jsondetail::truncateToInt(jsondetail::leadingNumber(systemSettings.getPageSize()));
    for (const char* folder : {"\\backup", "\\temp"}) ensureDirectoryPath(platform::runFolder() + folder);
    removeStaleBackupCopies(systemSettings.getBackupFolder());
    // Long work cut short (a rebuild, a restore, an upgrade, an import): the operator who may think it
    // done is told what was kept, over the main window once it shows; what it left goes now.
    for (const std::string& notDone : {unfinishedRebuildText(), unfinishedRestoreText(), unfinishedUpgradeText(), unfinishedImportText(),
                                       openingwork::takeCutShortText()})
        if (!notDone.empty()) forms::postToLoop([notDone] { showMessageBox(notDone, 48, "提醒"); });
    ensureDirectoryPath(reportFolder());
    ensureDirectoryPath(platform::runFolder() + "\\pic");
    图片框广告.setPicture(advertBannerPicture());

    mainToolbarButtons.clear();
    buildMainToolbar();

    std::string operatorText = "    操作员：" + currentOperatorRow.get("MC");
    if (jsondetail::leadingNumber(currentStoreId) > 0)
        operatorText += "(" + genericTables.lookupValue("mdxx", "MC", "ID ='" + currentStoreId + "'") + ")";
    状态条1.setPartText(1, operatorText);

    versionCheck_ = checkOnlineVersion([this] { 菜单栏.setMenuVisible(kNewVersionMenu, true); });
    exitBackupOffered = [this] { return exitBackupMenuOffered(); };
    setCallerIdStatusHandler([this](int, int code, const std::string& text) { showCallerIdStatusInWindow(code, text); });
    高级选择夹导航上.setItemVisible(kCallerIdTab, startCallerIdBox());
    时钟短信来电.setInterval(500);
    时钟短信来电.start();
    onCommTimer();

    // Nothing writes a server into sys_gsgl.ini: the data then lives in the run folder's database
    // file, and the part names that folder rather than starting with a bare comma.
    std::string server = platform::getPrivateProfileString("odbc", "server", "", gsglIniPath);
    if (platform::trimGbkSpaces(server).empty()) server = platform::replaceGbkText(platform::runFolder(), "\\", "/");
    状态条1.setPartText(4, server + "，" + platform::getPrivateProfileString("login", "database", "", sysIniPath));
    layoutMainForm();
    if (loginForm()) destroyLoginForm();
}

void MainForm::buildMainToolbar()
{
    buildToolbar(画板菜单, mainToolbarButtons, 按钮工具条, "toolbar", &工具条_主);
    // Without any button the toolbar editor must stay reachable.
    if (mainToolbarButtons.empty()) {
        std::string tag = "xl1";
        mainToolbarButtons.emplace_back(
            &createToolbarButton(按钮工具条, 画板菜单, std::string(), tag, forms::Picture(), 1, 0, 按钮工具条.height()));
    }
}

void MainForm::onMainFormDestroyed()
{
    versionCheck_.reset();
    // A main window that goes after its successor has opened (log in again) leaves that one alone.
    if (!pageHost.attachedTo(画板选项卡)) return;
    setPageOpener(nullptr);
    setWaitWindowHost({});
    handover::setReceiptTabIdler(nullptr);
    registerRoutine("idleWechatEntry", nullptr);
    pageHost.detach();
    setCallerIdStatusHandler(nullptr);
    exitBackupOffered = nullptr;
    closeMainFormSession();
    mainToolbarButtons.clear();
}

void MainForm::showCallerIdStatusInWindow(int code, const std::string& text)
{
    高级选择夹导航上.setItemCaption(kCallerIdTab, text);
    高级选择夹导航上.setItemImage(kCallerIdTab, code > 0 ? 19 : 20);
    if (forms::Menu* menu = topMenu("来电"))
        menu->setItemCaption(kCallerIdMenuItem,
                             code > 0 && text.find("初始化成功") != std::string::npos ? "来电盒 监测中..." : text);
}

bool MainForm::exitBackupMenuOffered() const
{
    for (const auto& [caption, menu] : menus_)
        if (menu->hasItem(kBackupMenuItem))
            return menu->itemVisible(kBackupMenuItem) && menu->itemCaption(kBackupMenuItem) != "远程系统数据备份";
    return false;
}

void MainForm::showCompanyBanner()
{
    forms::DrawPanel& canvas = 画板菜单;
    const QFont kept = canvas.widget()->font();
    QFont banner = kept;
    banner.setPixelSize(pointsToPixels(kBannerFontSize));
    canvas.widget()->setFont(banner);
    companyName = systemSettings.getCompanyName();
    const std::string text = companyName.empty() ? kNoCompanyNameText : companyName;
    超级链接框1.setWidth(canvas.textWidth(text) + 50);
    图片框广告.setVisible(false);
    超级链接框1.setText(text);
    const std::string manager = systemSettings.getManager();
    const std::string head = platform::lowerAsciiGbk(platform::trimGbkSpaces(manager)).substr(0, 4);
    超级链接框1.setAddress(head == "http" ? manager : makerWebSite());
    QFont linkFont = banner;
    linkFont.setUnderline(true);
    超级链接框1.widget()->setFont(linkFont);
    canvas.widget()->setFont(kept);

    // Positions on the strip count from below its item row.
    forms::PageControl& strip = 高级选择夹导航上;
    const int y0 = strip.pageTop();
    int x = 超级链接框1.width() + 4, y = y0 + 2, row = 1;
    for (const auto& ref : mainToolbarButtons) {
        forms::SuperBtn* b = ref.get();
        if (!b) continue;
        b->setVisible(true);
        if (x + b->width() - strip.width() > 1e-7) {
            x = 图片框广告.width() + 4;
            y += b->height() + 6;
            ++row;
        }
        // The strip holds two rows: whatever does not fit in them stays hidden rather than
        // lying over the page tabs below.
        if (row >= 3) {
            b->setVisible(false);
            continue;
        }
        b->move(x, y, b->width(), b->height());
        x += b->width() + 5;
    }
    if (!mainToolbarButtons.empty())
        if (forms::SuperBtn* first = mainToolbarButtons.front().get())
            strip.setHeight(std::min(row, 2) * first->height() + strip.pageTop() + 15);
}

void MainForm::layoutMainForm()
{
    const int top0 = menuBarHeight();
    const int w = clientWidth(), h = clientHeight() - top0;
    菜单栏.move(0, 0, clientWidth(), 菜单栏.height());
    forms::PageControl& strip = 高级选择夹导航上;
    strip.move(1, top0, w - 2, strip.height());
    showCompanyBanner();
    标签条.move(1, strip.top() + strip.height(), w - 2, 标签条.height());
    画板选项卡.move(1, 标签条.top() + 标签条.height() - 1, w - 2, 画板选项卡.height());
    forms::PageControl& pages = 高级选择夹导航;
    pages.move(1, 画板选项卡.top() + 画板选项卡.height(), w - 2,
               h - strip.height() - 标签条.height() - 画板选项卡.height() - 状态条1.height());
    图片框1.move(0, 0, pages.width(), pages.height());
    forms::StatusBar& bar = 状态条1;
    bar.move(1, pages.top() + pages.height() - 2, pages.width(), bar.height());
    公告外形框.move(kStatusParts[0] + kStatusParts[1], bar.top() + 1, 公告外形框.width(), 公告外形框.height());
    进度条1.move(bar.left() + 2, bar.top() + 3, kStatusParts[0], bar.height() - 5);
    标签条1.move(0, top0 + strip.pageTop(), strip.width(), 标签条1.height());
    超级链接框1.move(1, strip.pageTop() + 2, 超级链接框1.width(), 超级链接框1.height());
    图片框广告.move(1, strip.pageTop() + 2, 550, 70);
    // The open page follows the page area's new size.
    pageHost.drawTabs();
}

void MainForm::onNavigationItemClicked(int item)
{
    forms::restoreCursor();
    forms::PageControl& strip = 高级选择夹导航上;
    int l = 0, t = 0, r = 0, b = 0;
    strip.itemRect(item - 1, l, t, r, b);
    if (item >= 2 && item <= 11) {
        if (forms::Menu* menu = topMenu(kNavigationMenus[item - 2]))
            menu->popup(strip.screenLeft() + l, strip.screenTop() + b + 2);
        return;
    }
    if (item == 12) {
        openWindow("UpgradeForm");
    } else if (item == 13) {
        openWindow("OrderReceiveForm");
    } else if (item == 14) {
        wechatNoticeId = std::to_string(strip.itemValue(kWechatTab));
        openWindow("WechatIntakeForm");
    }
}

void MainForm::onCommTimer()
{
    // The box's poll lives with the SMS subsystem, which registers it.
    if (callerIdState > 0 && isRoutineRegistered("pollCallerIdBox")) runRoutine("pollCallerIdBox");
    const platform::DateTime now = getCurrentDateTime();
    const std::string minute = formatDate(now, 3);
    状态条1.setPartText(0, minute);
    // Reminders come due by the minute: the table is read once in each. Not while an action has
    // the wait window up (this tick runs inside its event pumping): the next tick after it does.
    // Nobody asked for this read: a lock held elsewhere is neither waited for nor told; the work is
    // put off to the next tick, so a reminder comes late, never not at all.
    if (minute != reminderMinute_ && !currentWaitForm()) {
        QuietReads quiet;
        NoLockWait noWait;
        std::string failure;
        noticePendingText += takeDueContactReminders(now, &failure);
        if (failure.empty()) failure = quiet.failure();
        if (failure != kDatabaseBusyText) {
            reminderMinute_ = minute;
            refreshNoticeButton();
        } else if (reminderWaitLogged_ != minute) {
            reminderWaitLogged_ = minute;
            logDatabaseWait("the reminders of " + minute + " wait for another workstation's write");
        }
    }
}

void MainForm::onMessageButton()
{
    const std::string tag = 超级按钮消息.tag;
    if (jsondetail::leadingNumber(tag) < 1) {
        // Nothing to read: the button writes a notice, and no file may go to an older one's ID.
        messageEditId.clear();
        openWindow("MessageEditForm", {WindowPlacement::Modal, this, "新增"});
    } else {
        messageEditId = tag;
        openWindow("MessageEditForm", {WindowPlacement::Modal, this, "查看"});
    }
    refreshNoticeButton();
}

void MainForm::refreshNoticeButton()
{
    const std::string unread =
        documentTables.queryRow("select count(*) as n from xx where " + unreadNoticeCondition(currentOperatorId)).get("n");
    const RecordRow newest = documentTables.queryRow(newestUnreadNoticeStatement(currentOperatorId));
    // A read that failed knows nothing new: the button keeps what it showed.
    if (!dbConnection.getLastError().empty()) return;
    if (newest.getId() > 0) {
        超级按钮消息.tag = std::to_string(newest.getId());
        超级按钮消息.setCaption("  ◆ 您有" + unread + "条未读消息：" + newest.get("MC"));
    } else {
        超级按钮消息.tag.clear();
        超级按钮消息.setCaption(kNoUnreadNoticeCaption);
    }
}

void MainForm::onAdvertPicture()
{
    超级链接框1.setAddress(makerProductPage());
    超级链接框1.open();
}

void MainForm::onMainToolbarButton(forms::SuperBtn& button)
{
    const std::string tag = button.tag;
    if (tag == "ld") {
        std::vector<std::string> items;
        const RecordList kinds = masterTables.listDocumentKinds(" where XT='1' and XS = '真' order by PX");
        for (int i = 1; i <= kinds.count(); ++i) {
            const RecordRow kind = kinds.get(i);
            items.push_back(kind.get("MC") + " " + kind.get("DM") + "'" + std::to_string(kind.getId()) + "01'");
        }
        renderIconButtonPanel(气球提示框1, items, 0, 0, &画板菜单, 1);
        return;
    }
    if (tag == "xl1") {
        // Never the last opener's row: the toolbar has one layout.
        columnLayoutArgument.clear();
        columnLayoutKey = "toolbar";
        openWindow("ColumnLayoutForm");
        for (const auto& ref : mainToolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b != &按钮工具条) destroyControl(b->name());
        mainToolbarButtons.clear();
        buildMainToolbar();
        layoutMainForm();
        return;
    }
    // Held down while its module opens, so a modal window cannot be opened twice.
    forms::ControlRef<forms::SuperBtn> held(&button);
    button.setEnabled(false);
    openModule(tag);
    if (forms::SuperBtn* b = held.get()) b->setEnabled(true);
}

void MainForm::onNewDocumentMenu(const std::string& message)
{
    气球提示框1.hide();
    openModule("913" + message);
}

int queryTaskbarHeight()
{
    int left = 0, top = 0, width = 0, height = 0;
    forms::workAreaRect(left, top, width, height);
    return std::max(0, forms::screenHeight() - height);
}

void fitMainWindowToWorkArea(MainForm& window)
{
    if (!mainWindowFillsWorkArea) {
        mainWindowSavedRect = {window.left(), window.top(), window.left() + window.outerWidth(),
                               window.top() + window.outerHeight()};
        window.setOuterRect(0, 0, forms::screenWidth(), forms::screenHeight() - queryTaskbarHeight());
        window.maximised = 1;
    } else {
        const WindowRect& r = mainWindowSavedRect;
        window.setOuterRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        window.maximised = 0;
    }
    mainWindowFillsWorkArea = !mainWindowFillsWorkArea;
}

// The newest of the sheet's times ("0.312,2,1.5,..."), no more than the status bar keeps.
std::string waittimes::kept(const std::string& times)
{
    std::size_t from = 0;
    for (std::size_t kept = 0; kept < waittimes::kKept; ++kept) {
        const std::size_t comma = times.find(',', from);
        if (comma == std::string::npos) return times;
        from = comma + 1;
    }
    return times.substr(0, from - 1);
}

// The newest time with what it is, as part 3 of the status bar shows it: "等待0.31秒", or the
// word of a read stopped.
std::string waittimes::shown(const std::string& times)
{
    const std::string newest = times.substr(0, times.find(','));
    char* end = nullptr;
    const double seconds = std::strtod(newest.c_str(), &end);
    if (newest.empty() || *end) return newest;
    char text[48];
    std::snprintf(text, sizeof text, "等待%.2f秒", seconds);
    return text;
}
