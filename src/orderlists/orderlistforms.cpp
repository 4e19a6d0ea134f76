/*
 * Builds the repair and the installation list windows and ties their controls to a
 * WorkOrderListPanel, which does the list's work. The constructors create controls, handlers and
 * menu items; on creation the window hands its controls to the panel and registers a refresher for
 * single rows, which its destructor removes. The panels, repairOrderList and
 * installationOrderList, are shared objects that outlive the windows. Ticks for totals and sorting
 * are kept in the ini file under keys that differ for each list.
 */
#include "orderlists/orderlistforms.h"

#include <QTextDocument>

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "orderlists/batchforms.h"
#include "orderlists/handoverforms.h"
#include "orderlists/remindersettingsform.h"
#include "orderlists/repairassistantform.h"
#include "platform/forms/htmlview.h"
#include "data/rights.h"
#include "platform/forms/app.h"
#include "platform/ini.h"
#include "common/session.h"

#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kOrderListWidth = 1000, kOrderListHeight = 640;
// Menu items are found by these captions when they are ticked or enabled, so items must be added
// with the same constants. The totals caption is also part of its ini key: a new wording would
// lose the stored setting.
constexpr const char* kTotalsItem = "显示金额总计";
constexpr const char* kSortItem = "排序(正序)";
constexpr const char* kRepairerSortItem = "排序(维修员)";

// A missing key reads as "", and the callers compare with "真", so a setting never written counts
// as off.
std::string iniOther(const std::string& key) { return platform::getPrivateProfileString("其它", key, "", sysIniPath); }

}  // namespace

// The panel is only remembered here and gets the controls in onOrderListCreated. listKind picks
// the ini keys, and list the refresher that this window sets and clears.
OrderListForm::OrderListForm(const std::string& formName, const std::string& caption, WorkOrderListPanel& panel,
                             std::string listKind, OrderList list)
    : forms::Window(formName, kOrderListWidth, kOrderListHeight, caption),
      画板复制用(add<forms::DrawPanel>("画板复制用", 0, 0, kOrderListWidth, 35)),
      画板头1(add<forms::DrawPanel>("画板头1", 0, 60, 800, 34)),
      画板头2(add<forms::DrawPanel>("画板头2", 0, 94, kOrderListWidth, 60)),
      编辑框1(add<forms::EditBox>("编辑框1", 0, 0, 120, 22)),
      编辑框2(add<forms::EditBox>("编辑框2", 0, 0, 120, 22)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 0, 0, 22, 22)),
      超级按钮2(add<forms::SuperBtn>("超级按钮2", 0, 0, 22, 22)),
      外形框简搜索底(add<forms::ShapeBox>("外形框简搜索底", 810, 64, 100, 26)),
      编辑框100(add<forms::EditBox>("编辑框100", 1, 1, 98, 24)),
      超级按钮_搜索(add<forms::SuperBtn>("超级按钮_搜索", 920, 64, 60, 26)),
      超级按钮复制用(add<forms::SuperBtn>("超级按钮复制用", 0, 2, 60, 30)),
      选择框_状态(add<forms::CheckBox>("选择框_状态", 920, 38, 60, 18)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 160, kOrderListWidth, 380)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 540, kOrderListWidth, 24)),
      高级表格配件(add<forms::EGrid>("高级表格配件", 0, 20, kOrderListWidth, 130)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      右键(add<forms::Menu>("右键", 0, 0, 0, 0)),
      panel_(panel),
      listKind_(std::move(listKind)),
      list_(list)
{
    超级按钮1.placeIn(画板头1);
    超级按钮2.placeIn(画板头2);
    超级按钮1.setVisible(false);
    超级按钮2.setVisible(false);
    // The box is 98 by 24 at (1, 1) inside a shape of 100 by 26, which leaves one pixel on each
    // side for the shape's outline; its own border is therefore turned off.
    编辑框100.placeIn(外形框简搜索底);
    编辑框100.setText(orderlists::kSearchHint);
    编辑框100.setBorder(false);
    外形框简搜索底.setBackColour(0xFFFFFF);
    超级按钮_搜索.setCaption("搜索");
    选择框_状态.setCaption("全选");
    高级表格1.setEditable(false);
    高级表格1.setVisible(false);
    // The pager line fills the bar's few pixels without a scroll bar.
    简单超文本框1.view().document()->setDocumentMargin(0);
    简单超文本框1.view().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    画板复制用.setPanelBackColour(0xF0F0F0);
    画板复制用.setBackColour(0xF0F0F0);

    on(forms::ev::Created, [this](const forms::Event&) { onOrderListCreated(); return 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { panel_.layout(); return 0; });
    超级按钮_搜索.on(forms::ev::Clicked, [this](const forms::Event&) { panel_.search(); return 0; });
    // The hint is ordinary text in the box, so it has to be removed before typing. Anything else
    // stays, so a returning operator finds the last search again.
    编辑框100.on(forms::ev::GotFocus, [this](const forms::Event&) {
        if (编辑框100.text() == orderlists::kSearchHint) 编辑框100.setText(std::string());
        return 0;
    });
    // This handler returns 1 whatever the key, while the two boxes below return the panel's own
    // answer, which can differ from key to key.
    编辑框100.on(forms::ev::KeyDown, [this](const forms::Event& e) { panel_.onSearchEnterKey(e.a); return 1; });
    编辑框1.on(forms::ev::KeyDown, [this](const forms::Event& e) { return panel_.onHeaderKey(e.a); });
    编辑框2.on(forms::ev::KeyDown, [this](const forms::Event& e) { return panel_.onSearchKey(e.a, e.b); });
    超级按钮复制用.on(forms::ev::Clicked, [this](const forms::Event& e) { panel_.onToolbar(e.source); return 0; });
    气球提示框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) { panel_.onSearchAreaMenu(e.text); return 0; });
    选择框_状态.on(forms::ev::Clicked, [this](const forms::Event& e) { panel_.onStateFilterClick(e.source); return 0; });
    简单超文本框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) { panel_.onPageLink(e.text); return 0; });
    高级表格1.on(forms::ev::DoubleClick, [this](const forms::Event&) { panel_.openSelectedOrder(); return 0; });
    高级表格1.on(forms::ev::RightButtonDown, [this](const forms::Event&) { showOrderListMenu(); return 0; });
    高级表格1.on(forms::ev::CellClicked, [this](const forms::Event& e) { panel_.sortByHeader(e.a, e.b); return 0; });
}

OrderListForm::~OrderListForm()
{
    // A closed list refreshes nothing; the panel keeps its members until the window comes again.
    setOrderListRefresher(list_, OrderRowRefresher());
}

void OrderListForm::onOrderListCreated()
{
    // The keys are 安装显示金额总计 and 维修显示金额总计, so each list remembers its own choice. Any kind other
    // than kInstallationKind, such as the repair list's "", counts as 维修.
    const std::string key = std::string(listKind_ == orderlists::kInstallationKind ? "安装" : "维修") + kTotalsItem;
    // Without the right the item is greyed and unticked, and the stored choice is erased too, so a
    // right granted later starts with the totals off. This is settled before panel_.open, which is
    // handed the menu.
    if (checkModuleRight("21015")) {
        右键.setItemEnabled(kTotalsItem, true);
        右键.setChecked(kTotalsItem, iniOther(key) == "真");
    } else {
        右键.setItemEnabled(kTotalsItem, false);
        右键.setChecked(kTotalsItem, false);
        platform::writePrivateProfileString("其它", key, "", sysIniPath);
    }
    // The values are matched by position, and neighbours often share a type: the three panels, the
    // two edit boxes, the two buttons. Swapping two of them would still compile and give the panel
    // the wrong control.
    panel_.open({*this, 画板头1, 画板头2, 画板复制用, 高级表格1, 选择框_状态, 编辑框1, 编辑框2, 超级按钮1, 超级按钮2, 外形框简搜索底,
                 编辑框100, 超级按钮_搜索, 气球提示框1, 超级按钮复制用, 简单超文本框1, 右键, listKind_, 高级表格配件});
    // The search box keeps its hint until the operator goes into it.
    高级表格1.setFocus();
    // The refresher captures the panel and not the window, so it holds no pointer to a window that
    // may be destroyed.
    WorkOrderListPanel* panel = &panel_;
    setOrderListRefresher(list_, [panel](const std::string& id) { panel->refreshRow(id); });
}

void OrderListForm::showOrderListMenu()
{
    // The sort tick is read from the ini file each time the menu opens, under 安装排序 or 维修排序,
    // whereas the totals tick is set when the window is created.
    const std::string key = std::string(listKind_ == orderlists::kInstallationKind ? "安装" : "维修") + "排序";
    右键.setChecked(kSortItem, iniOther(key) == "真");
    右键.popup();
}

// The repair list passes an empty kind and always works on repairOrderList. The menu below is
// filled in the order it is shown, with separators between the groups.
WorkOrderListForm::WorkOrderListForm()
    : OrderListForm("WorkOrderListForm", "维修检测", repairOrderList, "", OrderList::Repair),
      列配置(add<forms::Menu>("列配置", 0, 0, 0, 0))
{
    // Makes a menu handler from a panel method without arguments. The handler holds just the
    // method pointer and calls the shared panel, so it needs nothing from the window; actions with
    // an argument have their own lambda.
    auto to = [](void (WorkOrderListPanel::*action)()) {
        return [action](const forms::Event&) {
            (repairOrderList.*action)();
            return 0;
        };
    };
    右键.addItem("新增", to(&WorkOrderListPanel::newOrder));
    右键.addItem("编辑", to(&WorkOrderListPanel::editSelectedOrder));
    右键.addSeparator();
    右键.addItem("批量派工", to(&WorkOrderListPanel::openBatchOperations));
    右键.addItem("批量审核", to(&WorkOrderListPanel::openBatchAudit));
    右键.addItem("多次维修", to(&WorkOrderListPanel::openRepeatRepair));
    右键.addItem("清除APP确认日期", to(&WorkOrderListPanel::clearAppConfirmation));
    右键.addSeparator();
    右键.addItem("客户联系卡", to(&WorkOrderListPanel::openContactCard));
    右键.addItem("客户回访", to(&WorkOrderListPanel::openFollowUp));
    右键.addItem("发送短信", to(&WorkOrderListPanel::openSmsSend));
    右键.addItem("派单 至 门店", [](const forms::Event&) {
        // The right is asked at the click, and without it no window opens. The item itself is not
        // greyed, unlike the totals item.
        if (checkModuleRight("21016", 1)) openWindow("StoreDispatchForm", {WindowPlacement::Modal, nullptr, std::string()});
        return 0;
    });
    右键.addItem("服务进度", to(&WorkOrderListPanel::openServiceProgress));
    右键.addItem("图片管理", to(&WorkOrderListPanel::openPictures));
    右键.addItem("工单操作日志", to(&WorkOrderListPanel::openOrderLog));
    右键.addSeparator();
    // The argument is the target list: 1 moves the order to the installation list, and the
    // installation window passes 0 for the way back.
    右键.addItem("转至安装单", [](const forms::Event&) { repairOrderList.convertOrderKind(1); return 0; });
    // Gives 模板1 to 模板6, as many as kMostListTemplates allows. The number is written out here, so a
    // change of that limit has to be made in both places.
    for (int i = 1; i <= 6; ++i) 列配置.addItem("模板" + std::to_string(i));
    列配置.addSeparator();
    列配置.addItem("设置", [](const forms::Event&) {
        // The page travels in a shared variable and not in the window request, so it must be set
        // before the window opens.
        reminderSettingsPage = 0;
        openWindow("ReminderSettingsForm", {WindowPlacement::Modal, nullptr, std::string()});
        return 0;
    });
    右键.addSubmenu("列配置", 列配置);
    右键.addSeparator();
    // The menu and the caption go along because the panel has no fixed item of its own: the
    // caption tells it which tick to turn.
    右键.addItem(kTotalsItem, [this](const forms::Event&) { repairOrderList.toggleTotals(右键, kTotalsItem); return 0; });
    右键.addItem(kSortItem, [this](const forms::Event&) { repairOrderList.toggleSortOrder(右键, kSortItem); return 0; });
    右键.addItem(kRepairerSortItem, [this](const forms::Event&) { toggleRepairerSort(); return 0; });

    // onOrderListCreated comes first and opens the panel; the repairer tick is added afterwards,
    // because only this window has that item.
    on(forms::ev::Created, [this](const forms::Event&) {
        onOrderListCreated();
        右键.setChecked(kRepairerSortItem, iniOther("维修维修员排序") == "真");
        return 0;
    });
    // Moving to another order brings up its parts lines. Both windows hand a parts grid to their
    // panel, but the events of that grid are connected only here.
    高级表格1.on(forms::ev::CurrentCellChanged, [](const forms::Event&) { repairOrderList.showOrderParts(); return 0; });
    高级表格配件.on(forms::ev::CurrentCellChanged, [](const forms::Event&) { repairOrderList.onPartsLink(); return 0; });
    高级表格配件.on(forms::ev::CellEditEnded, [](const forms::Event&) { repairOrderList.onPartsCodeEntry(); return 0; });
    画板复制用.on(forms::ev::LeftButtonUp, [](const forms::Event& e) { repairOrderList.togglePartsPanel(e.source); return 0; });
    // The parts grid is disabled while the balloon is open, so its current line cannot change
    // underneath. The two handlers belong together: without the second one the grid would stay
    // disabled after the first balloon.
    气球提示框1.on(forms::ev::TipShown, [this](const forms::Event&) { 高级表格配件.setEnabled(false); return 0; });
    气球提示框1.on(forms::ev::TipHidden, [this](const forms::Event&) { 高级表格配件.setEnabled(true); return 0; });
}

void WorkOrderListForm::toggleRepairerSort()
{
    // The tick is turned first and the file written from it, so that menu and ini agree. Off is
    // stored as "假", which reads the same as a missing key.
    右键.setChecked(kRepairerSortItem, !右键.checked(kRepairerSortItem));
    platform::writePrivateProfileString("其它", "维修维修员排序", 右键.checked(kRepairerSortItem) ? "真" : "假", sysIniPath);
}

// The kind passed here makes the base class use the ini keys that begin with 安装. The window adds
// menu items but no handlers for the parts grid or the balloon's showing and hiding.
InstallationListForm::InstallationListForm()
    : OrderListForm("InstallationListForm", "安装管理", installationOrderList, orderlists::kInstallationKind,
                    OrderList::Installation)
{
    右键.addItem("图片管理", [](const forms::Event&) { installationOrderList.openPictures(); return 0; });
    右键.addSeparator();
    右键.addItem("工单操作日志", [](const forms::Event&) { installationOrderList.openOrderLog(); return 0; });
    右键.addItem("转至维修单", [](const forms::Event&) { installationOrderList.convertOrderKind(0); return 0; });
    右键.addSeparator();
    // Both items are required: the base class sets the totals item on creation and the sort item
    // before each popup, finding them by these captions.
    右键.addItem(kTotalsItem, [this](const forms::Event&) { installationOrderList.toggleTotals(右键, kTotalsItem); return 0; });
    右键.addItem(kSortItem, [this](const forms::Event&) { installationOrderList.toggleSortOrder(右键, kSortItem); return 0; });
}

void registerOrderListWindows()
{
    // Each request builds a new window, but around the same shared panel, which is why the
    // destructor clears the refresher and not the panel.
    registerWindow("WorkOrderListForm", [](const WindowRequest&) { return std::make_unique<WorkOrderListForm>(); });
    registerWindow("InstallationListForm", [](const WindowRequest&) { return std::make_unique<InstallationListForm>(); });
    registerBatchWindows();
    registerReminderSettingsForm();
    // Brings in StoreDispatchForm, which the repair list's menu opens by name; the string there
    // and the registered name must stay the same.
    registerHandOverWindows();
    registerRepairAssistantWindow();
}
