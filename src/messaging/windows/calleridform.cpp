/*
 * Lists today's calls and shows, for the selected one, the matching customer, repair orders and
 * call memos. loadRecentCalls fills the call grid; a change of its current row runs
 * onTodayCallSelected, which looks up the customer and orders, reloads the memo list and then
 * picks the memo of that call. callerCustomerId carries the found customer to the order and edit
 * buttons, while memoNumber_ and memoInBox_ remember what the memo page shows. Memo changes are
 * written against that remembered text, so it has to be kept in step with the box. Database access
 * for calls and memos lies in the callerid functions.
 */
#include "messaging/windows/calleridform.h"

#include <QWidget>

#include <cstdlib>

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/editorsave.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "documents/opendocument.h"
#include "messaging/windows/calleridformdata.h"
#include "messaging/windows/formparts.h"
#include "platform/dialogs.h"
#include "platform/forms/placing.h"
#include "platform/ini.h"
#include "platform/messageanswers.h"

// Set afresh by lookupCallerOrders. It outlives the window, which is why the Destroyed handler
// empties it.
std::string callerCustomerId;

namespace {

using messagingforms::label;
constexpr auto callerButton = messagingforms::button<forms::Button>;
constexpr auto callerSuperButton = messagingforms::button<forms::SuperBtn>;

// The memo toolbar's buttons, by index.
constexpr int kCallerMemoThisCall = 0, kCallerMemoClear = 1, kCallerMemoSave = 2;
// These follow the order of the addColumn calls in the constructor; column 0 holds the running
// number.
constexpr int kCallerMemoDateColumn = 1, kCallerMemoTextColumn = 2;

// onShowByPhoneClicked stores "真" or "假"; a missing entry reads as empty and counts as off.
bool callerByPhone() { return platform::getPrivateProfileString("来电录音", "按电话", "", sysIniPath) == "真"; }

}  // namespace

// Reference members are initialised in the order the header declares them, whatever the order
// written here, so keep the two lists in step when adding a control.
CallerIdForm::CallerIdForm()
    : forms::Window("CallerIdForm", 644, 562, "来电显示"),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 4, 4, 628, 470)),
      标签今日(label(*this, "标签今日", 8, 4, 272, "↓今日来电列表↓")),
      高级表格今日(add<forms::EGrid>("高级表格今日", 8, 26, 272, 272)),
      标签详情(label(*this, "标签详情", 336, 4, 280, "↓来电详情↓")),
      编辑框详情(add<forms::EditBox>("编辑框详情", 336, 26, 280, 272, true)),
      标签历史(label(*this, "标签历史", 8, 306, 120, "↓维修历史↓")),
      选择框按电话(add<forms::CheckBox>("选择框按电话", 250, 304, 110, 22)),
      按钮新增客户(callerButton(*this, "按钮新增客户", 416, 302, 96, "新增客户")),
      按钮修改客户(callerButton(*this, "按钮修改客户", 520, 302, 96, "修改客户")),
      高级表格历史(add<forms::EGrid>("高级表格历史", 8, 334, 608, 108)),
      标签日期(label(*this, "标签日期", 8, 10, 50, "日期：")),
      日期框1(add<forms::DatePicker>("日期框1", 60, 8, 120, 22)),
      日期框2(add<forms::DatePicker>("日期框2", 190, 8, 120, 22)),
      按钮搜索(callerButton(*this, "按钮搜索", 320, 6, 70, "搜索")),
      标签日志(label(*this, "标签日志", 8, 42, 50, "日志：")),
      超级列表框留言(add<forms::ListView>("超级列表框留言", 60, 42, 528, 168)),
      标签留言(label(*this, "标签留言", 8, 220, 50, "留言：")),
      编辑框留言(add<forms::EditBox>("编辑框留言", 60, 220, 528, 96, true)),
      工具条留言(add<forms::ToolBar>("工具条留言", 60, 322, 528, 28)),
      按钮投诉登记(callerButton(*this, "按钮投诉登记", 300, 484, 96, "投诉登记")),
      按钮工单登记(callerButton(*this, "按钮工单登记", 410, 484, 96, "工单登记")),
      超级按钮取消(callerSuperButton(*this, "超级按钮取消", 526, 484, 96, "取消"))
{
    // Made with the main window and shown only when a caller asks for it.
    setLoadsHidden(true);
    // The pages are added before the loops below place controls on them by index, 0 for the call
    // page and 1 for the memo page.
    高级选择夹1.addItem("来电信息");
    高级选择夹1.addItem(" 留言 ");
    // The casts give the controls one common pointer type, which the braced list needs to be
    // looped over.
    for (forms::Control* c : {static_cast<forms::Control*>(&标签今日), static_cast<forms::Control*>(&高级表格今日),
                              static_cast<forms::Control*>(&标签详情), static_cast<forms::Control*>(&编辑框详情),
                              static_cast<forms::Control*>(&标签历史), static_cast<forms::Control*>(&选择框按电话),
                              static_cast<forms::Control*>(&按钮新增客户), static_cast<forms::Control*>(&按钮修改客户),
                              static_cast<forms::Control*>(&高级表格历史)})
        高级选择夹1.placeOnPage(*c, 0);
    for (forms::Control* c : {static_cast<forms::Control*>(&标签日期), static_cast<forms::Control*>(&日期框1),
                              static_cast<forms::Control*>(&日期框2), static_cast<forms::Control*>(&按钮搜索),
                              static_cast<forms::Control*>(&标签日志), static_cast<forms::Control*>(&超级列表框留言),
                              static_cast<forms::Control*>(&标签留言), static_cast<forms::Control*>(&编辑框留言),
                              static_cast<forms::Control*>(&工具条留言)})
        高级选择夹1.placeOnPage(*c, 1);
    选择框按电话.setCaption("按电话显示");
    编辑框详情.setReadOnly(true);
    holdToColumn(编辑框留言, "ldrz", "LY", "留言");
    超级列表框留言.addColumn("序号", 50);
    超级列表框留言.addColumn("日期", 90);
    超级列表框留言.addColumn("留言", 370);
    // The order of these three buttons gives the indexes that onCallMessageToolbar compares with
    // kCallerMemoThisCall, kCallerMemoClear and kCallerMemoSave.
    工具条留言.addButton("此次留言");
    工具条留言.addButton(" 删 除");
    工具条留言.addButton(" 保 存", -1, "保存数据");
    // Stays off until lookupCallerOrders has found a customer to edit.
    按钮修改客户.setEnabled(false);

    using forms::Event;
    namespace ev = forms::ev;
    // The comma runs the void method and then yields the 0 the handler returns. Where an event
    // carries a row or button index, it arrives in e.a.
    on(ev::Created, [this](const Event&) { return onCallerIdFormCreated(), 0; });
    // The title bar only hides the window; it keeps what it shows.
    on(ev::CloseQuery, [this](const Event&) { return widget()->hide(), 0; });
    on(ev::Destroyed, [](const Event&) { return callerCustomerId.clear(), 0; });
    高级表格今日.on(ev::CurrentCellChanged, [this](const Event& e) { return onTodayCallSelected(e.a), 0; });
    高级表格历史.on(ev::DoubleClick, [this](const Event&) { return openHistoryOrder(), 0; });
    选择框按电话.on(ev::Clicked, [this](const Event&) { return onShowByPhoneClicked(), 0; });
    按钮新增客户.on(ev::Clicked, [this](const Event&) { return onNewCustomerButton(), 0; });
    按钮修改客户.on(ev::Clicked, [this](const Event&) { return onEditCustomerButton(), 0; });
    按钮工单登记.on(ev::Clicked, [this](const Event&) { return createOrderFromCall(), 0; });
    按钮投诉登记.on(ev::Clicked, [this](const Event&) { return onComplaintButton(), 0; });
    超级列表框留言.on(ev::SelectionChanged, [this](const Event&) { return showSelectedCallMemo(), 0; });
    工具条留言.on(ev::ButtonClicked, [this](const Event& e) { return onCallMessageToolbar(e.a), 0; });
    超级按钮取消.on(ev::Clicked, [this](const Event&) { return onCallerIdCancel(), 0; });
}

void CallerIdForm::onCallerIdFormCreated()
{
    高级表格今日.setColCount(3);
    // Row 0 is the heading row, so a count of 1 means an empty list and calls start at row 1.
    高级表格今日.setRowCount(1);
    高级表格今日.setColumnWidth(0, 110);
    高级表格今日.setColumnWidth(1, 140);
    // Width 0 hides the call's ID, which onTodayCallSelected reads to find the memo.
    高级表格今日.setColumnWidth(2, 0);
    高级表格今日.setRowHeight(0, 0);
    // The eighth column has width 0 and holds the order's ID for openHistoryOrder.
    setupGridColumns(高级表格历史, 22, 1, {80, 80, 70, 80, 80, 180, 100, 0},
                     {"用户编号", "完工日期", "品牌", "型号", "机号", "维修措施", "维修员姓名", ""});
    // Lists to read and choose from, never typed into.
    高级表格今日.setEditable(false);
    高级表格历史.setEditable(false);
    选择框按电话.setChecked(callerByPhone());
}

void CallerIdForm::loadRecentCalls()
{
    // Cutting the grid back to its heading row drops the previous list before the calls are read
    // again.
    高级表格今日.setRowCount(1);
    const RecordList calls = callerid::readTodayCalls(getCurrentDateTime());
    for (int i = 1; i <= calls.count(); ++i) {
        const RecordRow call = calls.get(i);
        const int row = appendGridRow(高级表格今日);
        高级表格今日.setCellText(row, 0, call.get("LDHM"));
        高级表格今日.setCellText(row, 1, call.get("RQ") + " " + call.get("SJ"));
        高级表格今日.setCellText(row, 2, call.get("ID"));
    }
    // Row 1 is the newest call, since readTodayCalls sorts by descending ID. Without calls the
    // focus is not moved.
    if (高级表格今日.rowCount() > 1) 高级表格今日.setFocusCell(1, 1);
    高级表格今日.setRowHeight(0, 0);
    // The window is loaded hidden and its title bar hides it again, so refilling it also has to
    // show it.
    showNormal();
}

void CallerIdForm::onTodayCallSelected(int row)
{
    // Row 0 is the heading and a negative row means no selection; neither has a call to look up.
    if (row < 1) return;
    // A disabled grid takes no clicks, so the user cannot pick another call while the lookups run.
    高级表格今日.setEnabled(false);
    // The lookup comes first because it refills the memo list in which selectMemoOfCall then
    // searches. On the way loadCallsOfNumber takes its number from the focused row, not from an
    // argument, so the grid's focus must already be on this row.
    lookupCallerOrders(高级表格今日.cellText(row, 0));
    selectMemoOfCall(高级表格今日.cellText(row, 2));
    高级表格今日.setEnabled(true);
}

void CallerIdForm::lookupCallerOrders(const std::string& number)
{
    // Emptied first, so that a call without a known customer does not keep the one of the call
    // before.
    callerCustomerId.clear();
    const std::string normalised = callerid::normaliseCallerNumber(number);
    编辑框详情.setText(std::string());
    高级表格历史.setRowCount(1);
    if (!normalised.empty()) {
        const RecordRow customer = callerid::findCallerCustomer(normalised);
        if (customer.getId() > 0) {
            callerCustomerId = customer.get("ID");
            编辑框详情.setText(callerid::callerDetailsText(customer));
        }
        // The customer must be looked up before this, as the history is read by callerCustomerId
        // unless the box asks for the phone number. With neither a customer nor the box ticked the
        // list is empty.
        const RecordList orders = callerid::readCallerHistory(normalised, 选择框按电话.checked(), callerCustomerId);
        // In the order of the grid columns set up in onCallerIdFormCreated; wxid lands in the
        // hidden column 7.
        static const char* const columns[] = {"BH", "WGRQ", "DQPP", "DQXH", "JH1", "WXCS", "WXYXM", "wxid"};
        for (int i = 1; i <= orders.count(); ++i) {
            const RecordRow order = orders.get(i);
            const int row = appendGridRow(高级表格历史);
            for (int c = 0; c < 8; ++c) 高级表格历史.setCellText(row, c, order.get(columns[c]));
        }
        loadCallsOfNumber();
    }
    按钮修改客户.setEnabled(!callerCustomerId.empty());
}

void CallerIdForm::loadCallsOfNumber()
{
    超级列表框留言.clear();
    memoNumber_.clear();
    // Forgets the last memo read, so that memoAsShown cannot hand out text from before the reload.
    memoInBox_ = {};
    const int row = 高级表格今日.focusRow();
    if (row < 1) return;
    // The number is kept as logged, not normalised, because readCallsOfNumber compares it for
    // equality with the stored one.
    memoNumber_ = 高级表格今日.cellText(row, 0);
    const RecordList calls = callerid::readCallsOfNumber(memoNumber_);
    for (int i = 1; i <= calls.count(); ++i) {
        const RecordRow call = calls.get(i);
        // The call's ID travels as the item's value; selectMemoOfCall and memoAsShown identify the
        // call by it, not by its position.
        const int item = 超级列表框留言.addItem(std::to_string(i), static_cast<int>(call.getId()));
        超级列表框留言.setItemText(item, kCallerMemoDateColumn, call.get("RQ"));
        超级列表框留言.setItemText(item, kCallerMemoTextColumn, call.get("LY"));
    }
}

void CallerIdForm::selectMemoOfCall(const std::string& callId)
{
    const int id = std::atoi(callId.c_str());
    // The memo list holds at most the 50 newest calls of the number; when the call is not among
    // them, selection and box stay as they are.
    for (int i = 0; i < 超级列表框留言.count(); ++i) {
        if (超级列表框留言.itemValue(i) != id) continue;
        超级列表框留言.setCurrentIndex(i);
        // Called directly, so the memo is read again even when this item was already the current
        // one.
        showSelectedCallMemo();
        return;
    }
}

void CallerIdForm::showSelectedCallMemo()
{
    const int item = 超级列表框留言.currentIndex();
    if (item < 0) return;
    // Takes the call's ID and label first, then replaces the memo with the one stored now. Box and
    // memoInBox_ thus hold the same text, and a later save is compared with it instead of the
    // older list text.
    memoInBox_ = memoAsShown(item);
    memoInBox_.memo = callerid::readCallMemo(memoInBox_.callId);
    编辑框留言.setText(memoInBox_.memo);
}

callerid::ShownCallMemo CallerIdForm::memoAsShown(int item) const
{
    const std::string id = std::to_string(超级列表框留言.itemValue(item));
    // The box's copy is preferred because it was read later than the list. For another item the
    // list's text is used, and the number and date form the label that names the call in a
    // refusal.
    if (id == memoInBox_.callId) return memoInBox_;
    return {id, 超级列表框留言.itemText(item, kCallerMemoTextColumn),
            memoNumber_ + " " + 超级列表框留言.itemText(item, kCallerMemoDateColumn)};
}

bool CallerIdForm::writeMemoOfItem(int item, const std::string& memo, const char* done)
{
    const std::string failure = callerid::writeCallMemo(memoAsShown(item), memo);
    // The failure text is empty on success. On failure the callback rereads the stored memo into
    // the box and copies it to the list; item is captured by value because it is local to this
    // call.
    if (!failure.empty()) {
        // The memo stored now comes into the box and the list on 是, in place of what was typed.
        showSaveRefusal(failure, [this, item] {
            showSelectedCallMemo();
            超级列表框留言.setItemText(item, kCallerMemoTextColumn, memoInBox_.memo);
        });
        return false;
    }
    showMessageBox(done);
    // The saved text becomes the text last seen; otherwise the next save of the same call would be
    // compared with the old memo and refused. The test leaves the copy alone when it belongs to
    // another call.
    if (memoInBox_.callId == std::to_string(超级列表框留言.itemValue(item))) memoInBox_.memo = memo;
    超级列表框留言.setItemText(item, kCallerMemoTextColumn, memo);
    return true;
}

void CallerIdForm::onCallMessageToolbar(int button)
{
    if (button == kCallerMemoThisCall) {
        // Fewer than two rows means there is just the heading and no call to go to.
        if (高级表格今日.rowCount() < 2) return;
        // Goes back to the newest call in row 1, keeping the current column, or using column 1
        // when there is none.
        高级表格今日.setFocusCell(1, 高级表格今日.focusCol() < 0 ? 1 : 高级表格今日.focusCol());
        if (高级表格今日.focusRow() >= 1) selectMemoOfCall(高级表格今日.cellText(高级表格今日.focusRow(), 2));
    } else if (button == kCallerMemoClear) {
        clearCallMemo();
    } else if (button == kCallerMemoSave) {
        saveCallMemo();
    }
}

void CallerIdForm::clearCallMemo()
{
    const int item = 超级列表框留言.currentIndex();
    if (item < 0) return;
    if (showMessageBox("确定要删除留言吗？", kMessageYesNo) != kMessageYes) return;
    // Just the memo text is emptied; the call's own row stays. The box is cleared after a
    // successful write, so a refused one does not lose what it shows.
    if (writeMemoOfItem(item, std::string(), "数据删除成功！")) 编辑框留言.setText(std::string());
}

void CallerIdForm::saveCallMemo()
{
    // The text goes to the item that is current at the click; with none selected nothing is
    // written.
    const int item = 超级列表框留言.currentIndex();
    if (item < 0) return;
    writeMemoOfItem(item, 编辑框留言.text(), "数据保成成功！");
}

void CallerIdForm::createOrderFromCall()
{
    const int row = 高级表格今日.focusRow();
    // A found customer takes precedence over the number. The grid is read for a real row only, and
    // an empty tag means there is neither a customer nor a selected call.
    const std::string tag =
        callerid::callerOrderSourceTag(callerCustomerId, row >= 1, row >= 1 ? 高级表格今日.cellText(row, 0) : std::string());
    if (tag.empty()) {
        showMessageBox("没有选择今日电话号码");
        return;
    }
    // The order's inputs are globals, so they are set before openDocument runs.
    workOrderId.clear();
    workOrderSourceTag = tag;
    // As the repair-order entry of the menu opens one.
    if (!checkModuleRight("913101")) {
        showMessageBox(kModuleRefusedText);
        return;
    }
    // The empty second argument stands where openHistoryOrder passes the ID of an existing order.
    openDocument(masterTables.getDocumentKind("1").get("ID"), std::string(), 0, 1);
}

void CallerIdForm::openHistoryOrder()
{
    const int row = 高级表格历史.focusRow();
    if (row < 1) return;
    const std::string orderId = 高级表格历史.cellText(row, 7);
    // An empty or non-numeric ID converts to 0 and is turned away here, before the rights check.
    if (std::atof(orderId.c_str()) <= 0) {
        showMessageBox("打开失败！");
        return;
    }
    if (!checkModuleRight("913102", 1)) return;
    // Keeps a further double-click from reaching the grid while the order is being opened.
    高级表格历史.setEnabled(false);
    openDocument("1", orderId, 0, 0);
    高级表格历史.setEnabled(true);
}

void CallerIdForm::onShowByPhoneClicked()
{
    // Only stores the choice. The history on show stays as it is until the next call is looked up,
    // when lookupCallerOrders reads the box itself.
    platform::writePrivateProfileString("来电录音", "按电话", 选择框按电话.checked() ? "真" : "假", sysIniPath);
}

void CallerIdForm::onNewCustomerButton()
{
    // The edit window's input is a global: empty here for a new partner, the caller's ID in
    // onEditCustomerButton. It has to be set before the modal window opens.
    partnerEditId.clear();
    openWindow("PartnerEditForm", {WindowPlacement::Modal, nullptr, "新增"});
}

void CallerIdForm::onEditCustomerButton()
{
    if (callerCustomerId.empty()) return;
    partnerEditId = callerCustomerId;
    openWindow("PartnerEditForm", {WindowPlacement::Modal, nullptr, "修改"});
}

void CallerIdForm::onComplaintButton()
{
    // Both inputs are set before the window opens; the ID is cleared so that none from an earlier
    // complaint is left in it.
    complaintKindId = "35";
    complaintId.clear();
    openWindow("ComplaintForm", {WindowPlacement::Modal, nullptr, "新增"});
}

void CallerIdForm::onCallerIdCancel() { close(); }

void loadRecentCallsOfRun()
{
    // The cast gives null when no such form is loaded. After opening, the form is looked up again,
    // and the last test covers an opening that left none behind.
    auto* form = dynamic_cast<CallerIdForm*>(forms::findLoadedForm("CallerIdForm"));
    if (!form) {
        openWindow("CallerIdForm", {WindowPlacement::Owned, forms::findLoadedForm("MainForm"), std::string()});
        form = dynamic_cast<CallerIdForm*>(forms::findLoadedForm("CallerIdForm"));
    }
    if (form) form->loadRecentCalls();
}
