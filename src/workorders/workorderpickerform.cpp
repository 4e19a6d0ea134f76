/*
 * Runs the picker window, from building its controls to handing back the chosen order IDs. A
 * search copies the boxes into an OrderPickerSearch, stores the resulting statement in
 * orderPickerQuery and fills page 1. Page links run that same statement again, so boxes changed in
 * the meantime count only from the next search. The opener's filter and settlement unit must be
 * set before the window is created, and both are cleared when it is destroyed. The date field in
 * use is kept in sys.ini, where the balloon links write it and each search reads it.
 */
#include "workorders/workorderpickerform.h"

#include <algorithm>
#include <iterator>

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/pagerbar.h"
#include "common/picker/pickerform.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/htmlview.h"
#include "platform/ini.h"
#include "workorders/gridticks.h"
#include "workorders/workorderpicker.h"

namespace {

constexpr int kPickerWidth = 960, kPickerHeight = 620;
constexpr int kPagerHeight = 30;
constexpr int kSearchFill = 0xFFFFFF;

// Hands the same control back after placing it, so a reference member can be created, placed and
// bound in one initialiser.
template <class C>
C& placed(C& control, forms::Control& container)
{
    control.placeIn(container);
    return control;
}

forms::Label& label(forms::Window& w, const char* name, int l, int t, int wd, const char* text)
{
    auto& lb = w.add<forms::Label>(name, l, t, wd, 20);
    lb.setText(text);
    return lb;
}

// Result columns: the tick cell, eleven order fields, 服务人员 (left empty) and the hidden ID.
const std::vector<int> kColumnWidths = {50, 80, 100, 120, 100, 80, 120, 120, 80, 80, 80, 80, 80, 0};
// Runs parallel to kColumnWidths, 14 entries each; both go to setupGridColumns together.
const std::vector<std::string> kColumnCaptions = {"",     "维修单号", "厂编号", "客户名称", "状态", "单据类型", "故障现象",
                                                  "用户地址", "电话",     "品牌",   "型号",     "完工日期", "服务人员", ""};
// Field k fills grid column k + 1: BH goes to column 1 and WGRQ, with k = 10, to column 11. A
// field added here needs a width and a caption at the matching place, or the values slide under
// the wrong headings.
constexpr const char* kColumnFields[] = {"BH", "CPBH", "KHXM", "HHZT", "DJLX", "GZYY", "LXDZ", "GDDH", "DQPP", "DQXH", "WGRQ"};

// Must equal the event name inside kClearMenu. If the two differed, onPickerBalloonLink would
// store the click in sys.ini as a date choice instead of clearing the boxes.
const char* const kClearEvent = "清除条件";
const char* const kClearMenu = "<image index=0><a event=清除条件> 清除条件</a>";

}  // namespace

// The reference members are bound in the order the header declares them, whatever the order
// written here. 外形框搜索 must therefore stay declared ahead of the controls placed in it.
WorkOrderPickerForm::WorkOrderPickerForm(std::string windowTag)
    : forms::Window("WorkOrderPickerForm", kPickerWidth, kPickerHeight, "维修安装工单选择"),
      tag(std::move(windowTag)),
      按钮搜索(add<forms::Button>("按钮搜索", 6, 4, 80, 28)),
      按钮选择(add<forms::Button>("按钮选择", 92, 4, 80, 28)),
      按钮移除(add<forms::Button>("按钮移除", 178, 4, 80, 28)),
      外形框搜索(add<forms::ShapeBox>("外形框搜索", 0, 34, kPickerWidth, 96)),
      标签日期(placed(label(*this, "标签日期", 6, 8, 56, "完工日期"), 外形框搜索)),
      按钮日期(placed(add<forms::Button>("按钮日期", 62, 6, 20, 22), 外形框搜索)),
      日期框开始(placed(add<forms::DatePicker>("日期框开始", 86, 6, 110, 22), 外形框搜索)),
      标签至(placed(label(*this, "标签至", 198, 8, 26, "－－"), 外形框搜索)),
      日期框结束(placed(add<forms::DatePicker>("日期框结束", 226, 6, 110, 22), 外形框搜索)),
      标签购买商店(placed(label(*this, "标签购买商店", 352, 8, 56, "购买商店"), 外形框搜索)),
      组合框购买商店(placed(add<forms::ComboBox>("组合框购买商店", 410, 6, 130, 22), 外形框搜索)),
      标签单据类型(placed(label(*this, "标签单据类型", 554, 8, 56, "单据类型"), 外形框搜索)),
      组合框单据类型(placed(add<forms::ComboBox>("组合框单据类型", 612, 6, 120, 22), 外形框搜索)),
      标签保修(placed(label(*this, "标签保修", 746, 8, 30, "保修"), 外形框搜索)),
      组合框保修(placed(add<forms::ComboBox>("组合框保修", 778, 6, 100, 22), 外形框搜索)),
      标签客户名称(placed(label(*this, "标签客户名称", 6, 38, 56, "客户名称"), 外形框搜索)),
      编辑框客户名称(placed(add<forms::EditBox>("编辑框客户名称", 64, 36, 132, 22), 外形框搜索)),
      标签品牌(placed(label(*this, "标签品牌", 210, 38, 30, "品牌"), 外形框搜索)),
      组合框品牌(placed(add<forms::ComboBox>("组合框品牌", 242, 36, 110, 22), 外形框搜索)),
      标签类别(placed(label(*this, "标签类别", 366, 38, 30, "类别"), 外形框搜索)),
      组合框类别(placed(add<forms::ComboBox>("组合框类别", 398, 36, 110, 22), 外形框搜索)),
      标签型号(placed(label(*this, "标签型号", 522, 38, 30, "型号"), 外形框搜索)),
      编辑框型号(placed(add<forms::EditBox>("编辑框型号", 554, 36, 120, 22), 外形框搜索)),
      标签结算单位(placed(label(*this, "标签结算单位", 688, 38, 56, "结算单位"), 外形框搜索)),
      组合框结算单位(placed(add<forms::ComboBox>("组合框结算单位", 746, 36, 150, 22), 外形框搜索)),
      按钮结算单位(placed(add<forms::Button>("按钮结算单位", 898, 36, 26, 22), 外形框搜索)),
      标签维修单号(placed(label(*this, "标签维修单号", 6, 68, 56, "维修单号"), 外形框搜索)),
      编辑框维修单号(placed(add<forms::EditBox>("编辑框维修单号", 64, 66, 132, 22), 外形框搜索)),
      标签厂编(placed(label(*this, "标签厂编", 210, 68, 30, "厂编"), 外形框搜索)),
      编辑框厂编(placed(add<forms::EditBox>("编辑框厂编", 242, 66, 110, 22), 外形框搜索)),
      标签工单状态(placed(label(*this, "标签工单状态", 366, 68, 56, "工单状态"), 外形框搜索)),
      组合框工单状态(placed(add<forms::ComboBox>("组合框工单状态", 424, 66, 110, 22), 外形框搜索)),
      标签维修人员(placed(label(*this, "标签维修人员", 548, 68, 56, "维修人员"), 外形框搜索)),
      组合框维修人员(placed(add<forms::ComboBox>("组合框维修人员", 606, 66, 120, 22), 外形框搜索)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 127, kPickerWidth, 400)),
      选择框全选(add<forms::CheckBox>("选择框全选", 3, 130, 46, 18)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 560, kPickerWidth, kPagerHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    setClosesOnEscape(true);
    按钮搜索.setCaption("搜索");
    按钮选择.setCaption("选择");
    按钮移除.setCaption("移除");
    按钮日期.setCaption("▼");
    按钮结算单位.setCaption("…");
    选择框全选.setCaption("全选");
    外形框搜索.setFillColour(kSearchFill);
    // The box lies over the grid's header cell of the tick column.
    选择框全选.widget()->raise();
    简单超文本框1.view().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    简单超文本框1.view().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    using forms::Event;
    namespace ev = forms::ev;
    // In these handlers the comma runs the method, which returns nothing, and then gives 0 as the
    // event's result.
    on(ev::Created, [this](const Event&) { return onOrderPickerCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutOrderPicker(), 0; });
    on(ev::Destroyed, [this](const Event&) { return onOrderPickerClosed(), 0; });
    按钮搜索.on(ev::Clicked, [this](const Event&) { return searchOrdersForPicker(), 0; });
    按钮选择.on(ev::Clicked, [this](const Event&) { return confirmPickedOrders(), 0; });
    按钮移除.on(ev::Clicked, [this](const Event&) { return removePickedOrderRow(), 0; });
    选择框全选.on(ev::Clicked, [this](const Event&) { return tickAllPickedOrders(), 0; });
    按钮日期.on(ev::Clicked, [this](const Event&) { return showPickerDateFieldMenu(), 0; });
    按钮结算单位.on(ev::Clicked, [this](const Event&) { return pickSettlementUnit(), 0; });
    外形框搜索.on(ev::RightButtonDown, [this](const Event& e) {
        // The press goes on to the window after this handler and would close a balloon opened now.
        forms::postToLoop([this, x = e.a, y = e.b, alive = 外形框搜索.lifetime()] {
            // This runs after the handler has returned, when the window may already be gone. The
            // search box's lifetime token then has expired, and the call is dropped before it
            // touches the window.
            if (!alive.expired()) showPickerClearMenu(x, y);
        });
        return 0;
    });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return onPickerGridDoubleClick(), 0; });
    高级表格1.on(ev::CellClicked, [this](const Event& e) { return onPickerGridHeaderClick(e.a, e.b), 0; });
    简单超文本框1.on(ev::LinkClicked, [this](const Event& e) { return onOrderPickerPageLink(e.text), 0; });
    气球提示框1.on(ev::LinkClicked, [this](const Event& e) { return onPickerBalloonLink(e.text), 0; });
}

bool WorkOrderPickerForm::settlementMode() const { return tag == kOrderPickerSettlementTag; }

void WorkOrderPickerForm::onOrderPickerCreated()
{
    // Cleared first, so that closing without a choice gives the opener "" and not the IDs of an
    // earlier picking.
    orderPickerResult.clear();
    日期框结束.setValue(platform::datePart(getCurrentDateTime()));
    日期框开始.setValue(日期框结束.value() - 30);
    setupGridColumns(高级表格1, 22, 1, kColumnWidths, kColumnCaptions);
    // Using the link handler sets the date label and also writes the choice back, so on a first
    // run the default 完工日期 becomes the stored entry.
    onPickerBalloonLink(
        platform::getPrivateProfileString(kOrderPickerDateSection, kOrderPickerDateKey, "完工日期", sysIniPath));

    genericTables.fillCombo("jcxx", 组合框购买商店, "MC", "LBBM='2045'");
    genericTables.fillCombo("jcxx", 组合框单据类型, "MC", "LBBM='2020'");
    for (const char* item : {"保内", "过保", "待查", "合约"}) 组合框保修.addItem(item);
    // The sort order travels inside the condition text, so a condition has to stand before it;
    // like '%%' accepts every MC that is not NULL.
    genericTables.fillCombo("dqpp", 组合框品牌, "MC", "MC like '%%' ORDER BY SH DESC ");
    genericTables.fillCombo("dqlb", 组合框类别, "MC");
    genericTables.fillCombo("ztk", 组合框工单状态, "MC", "MC<>''");
    // The staff condition is joined on directly and has to be empty or bring its own " and".
    genericTables.fillCombo("ygsj", 组合框维修人员, "MC", "XT <>'真' and YWY ='真'" + operatorStaffCondition());
    // A box without a selection gives "" as its text, and its like condition then lets every order
    // through.
    for (forms::ComboBox* box : {&组合框购买商店, &组合框单据类型, &组合框工单状态, &组合框维修人员}) box->setCurrentIndex(-1);
    // The search takes the unit from this box and not from orderPickerPartnerId, so the opener's
    // unit has to be put into it here.
    if (isAboveZero(orderPickerPartnerId)) addRecordToCombo("khsj", 组合框结算单位, orderPickerPartnerId);

    // Outside settlement mode column 0 gets no check boxes, and confirmPickedOrders does not ask
    // it for ticks.
    if (settlementMode()) 高级表格1.setColumnKind(0, forms::column::CheckBox);
    选择框全选.setVisible(settlementMode());
    // Only the tick cells take input.
    高级表格1.setEditable(settlementMode());
    for (int c = 1; c < 高级表格1.colCount(); ++c) 高级表格1.setReadOnly(0, c, 0, c, true);
    // Set once the grid and boxes are filled. Until then layoutOrderPicker returns at once, so an
    // early Resized event moves nothing, and the call below does the first layout.
    created_ = true;
    layoutOrderPicker();
}

void WorkOrderPickerForm::layoutOrderPicker()
{
    if (!created_) return;
    const int W = clientWidth();
    const int H = clientHeight();
    外形框搜索.move(0, 按钮选择.top() + 按钮选择.height() + 2, W, 外形框搜索.height());
    // The grid starts 3 above the lower edge of the search box. With the button at 4 and 28 high,
    // the box begins at 34, ends at 130, and the grid begins at 127.
    const int gridTop = 外形框搜索.top() + 外形框搜索.height() - 3;
    简单超文本框1.move(0, H - kPagerHeight, W, kPagerHeight);
    // The grid takes what lies between the search box and the page bar: a client height of 620
    // puts the bar at 590 and leaves 463. Below 157 the difference would turn negative, hence the
    // floor of 0.
    高级表格1.move(0, gridTop, W, std::max(0, 简单超文本框1.top() - gridTop));
    选择框全选.move(高级表格1.left() + 3, 高级表格1.top() + 3, 选择框全选.width(), 选择框全选.height());
}

void WorkOrderPickerForm::onOrderPickerClosed()
{
    气球提示框1.hide();
    // Both inputs serve one opening only; left in place, they would narrow the search of the next
    // opener that sets none. orderPickerResult is kept, because the opener reads it afterwards.
    orderPickerFilter.clear();
    orderPickerPartnerId.clear();
}

void WorkOrderPickerForm::searchOrdersForPicker()
{
    OrderPickerSearch search;
    search.customerName = 编辑框客户名称.text();
    search.brand = 组合框品牌.text();
    search.category = 组合框类别.text();
    search.model = 编辑框型号.text();
    search.orderNumber = 编辑框维修单号.text();
    search.factoryNumber = 编辑框厂编.text();
    search.repairer = 组合框维修人员.text();
    search.warranty = 组合框保修.text();
    search.orderType = 组合框单据类型.text();
    search.state = 组合框工单状态.text();
    search.store = 组合框购买商店.text();
    // Without a selection the index is negative and partnerId stays 0, which leaves the JSDWID
    // condition out of the statement.
    if (const int unit = 组合框结算单位.currentIndex(); unit >= 0) search.partnerId = 组合框结算单位.itemData(unit);
    // Read from sys.ini at each search, not from the label. The fallback "RQ" is not FJRQ, so it
    // selects WGRQ.
    search.dateChoice = platform::getPrivateProfileString(kOrderPickerDateSection, kOrderPickerDateKey, "RQ", sysIniPath);
    search.start = 日期框开始.value();
    search.end = 日期框结束.value();
    orderPickerQuery.setSql(orderPickerStatement(search, orderPickerFilter));
    fillOrderPickerPage(1);
}

void WorkOrderPickerForm::fillOrderPickerPage(int page)
{
    showWaitWindow(this);
    // Row 0 is the header, so a count of 1 empties the grid. Ticks go with the rows: the answer is
    // read from the grid and covers the page on show.
    高级表格1.setRowCount(1);
    orderPickerQuery.setPageSize(kOrderPickerPageSize);
    orderPickerQuery.setPage(page);
    Pager pager = documentTables.queryPage(orderPickerQuery);
    // Asked for straight after the query, before another database call can replace it.
    const std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error);
        // An empty pager takes the place of the failed page, so the page bar is drawn without
        // results but with the usual page size.
        pager = Pager();
        pager.setPageSize(kOrderPickerPageSize);
    } else {
        const int idColumn = 高级表格1.colCount() - 1;
        // The box keeps its state from page to page, so rows of a new page start ticked while it
        // is ticked; otherwise it would disagree with the rows below it.
        const bool tickAll = settlementMode() && 选择框全选.checked();
        for (const RecordRow& order : pager.rows()) {
            insertGridRowAt(高级表格1, 0);
            // The new row is taken to be the last one, which keeps the orders in the sequence the
            // statement returned them.
            const int row = 高级表格1.rowCount() - 1;
            for (int k = 0; k < static_cast<int>(std::size(kColumnFields)); ++k)
                高级表格1.setCellText(row, k + 1, order.get(kColumnFields[k]));
            高级表格1.setCellText(row, idColumn, order.get("ID"));
            if (tickAll) 高级表格1.setCellChecked(row, 0, true);
        }
    }
    简单超文本框1.setContent(renderPagerHtml(pager));
    // Both branches end here, so the wait window also goes away after an error.
    hideWaitWindow();
}

void WorkOrderPickerForm::onOrderPickerPageLink(const std::string& link)
{
    int page = 0;
    // Before the first search there is no statement to page through, so a link does nothing. The
    // page number is used only when pageLinkTarget accepts the link.
    if (!orderPickerQuery.getSql().empty() && pageLinkTarget(link, page)) fillOrderPickerPage(page);
}

void WorkOrderPickerForm::confirmPickedOrders()
{
    std::vector<PickerRowMark> rows;
    const int idColumn = 高级表格1.colCount() - 1;
    // Starts below the header, so grid row r becomes rows[r - 1].
    for (int r = 1; r < 高级表格1.rowCount(); ++r)
        rows.push_back({settlementMode() && 高级表格1.cellChecked(r, 0), 高级表格1.cellText(r, idColumn)});
    // The focus row is shifted in the same way: grid row 3 is index 2, and focus on the header
    // gives -1, meaning no current row.
    orderPickerResult = pickedOrderIds(rows, 高级表格1.focusRow() - 1, settlementMode());
    // With nothing picked the window stays open for another try.
    if (!orderPickerResult.empty()) close();
}

// In settlement mode ticked rows win over the double-clicked one, which counts only when no row
// with an ID is ticked.
void WorkOrderPickerForm::onPickerGridDoubleClick() { confirmPickedOrders(); }

// Takes the row off the display only; the order itself is untouched and can return with the next
// fill. The lower bound keeps the header from being deleted.
void WorkOrderPickerForm::removePickedOrderRow()
{
    const int row = 高级表格1.focusRow();
    if (row >= 1 && row < 高级表格1.rowCount()) 高级表格1.deleteRow(row);
}

void WorkOrderPickerForm::tickAllPickedOrders()
{
    const bool all = 选择框全选.checked();
    setAllTicks(高级表格1, all);
    // The caption names what the next click will do: 全否 while everything is ticked, 全选 otherwise.
    选择框全选.setCaption(all ? "全否" : "全选");
}

void WorkOrderPickerForm::onPickerGridHeaderClick(int row, int col)
{
    // Only header clicks sort, and column 0 is left out because it holds the ticks.
    if (row != 0 || col <= 0) return;
    // The block starts at column 1; the ticks of column 0 move with their rows all the same.
    sortGridByColumn(高级表格1, col, 1, false, sortAscending_, 1, -1, 1, -1);
    // One flag serves all columns, so a click on another column continues the alternation: the
    // first sort passes false, the next true, whichever headers were clicked. Only the rows in the
    // grid are sorted, not the whole result.
    sortAscending_ = !sortAscending_;
}

void WorkOrderPickerForm::showPickerDateFieldMenu()
{
    气球提示框1.showAt(按钮日期.screenLeft() + 按钮日期.width(), 按钮日期.screenTop() + 按钮日期.height() + 30, kOrderDateFieldMenu);
}

void WorkOrderPickerForm::pickSettlementUnit()
{
    openPickerForm("khsj", this);
    // The answer is read right after the call, so openPickerForm must not return before the
    // operator has finished. An empty answer leaves the unit box as it was, and of several IDs
    // just the first is used.
    if (!pickerResultIds.empty()) addRecordToCombo("khsj", 组合框结算单位, firstPickedId(pickerResultIds));
}

// x and y are relative to the search box, where the press happened, so its screen position is
// added.
void WorkOrderPickerForm::showPickerClearMenu(int x, int y)
{
    气球提示框1.showAt(外形框搜索.screenLeft() + x, 外形框搜索.screenTop() + y, kClearMenu);
}

// Serves the links of both balloons and the start-up call that restores the stored date field.
void WorkOrderPickerForm::onPickerBalloonLink(const std::string& event)
{
    气球提示框1.hide();
    if (event == kClearEvent) {
        // The date range and the settlement unit keep their values, and the grid keeps its rows
        // until the next search.
        for (forms::EditBox* box : {&编辑框客户名称, &编辑框型号, &编辑框维修单号, &编辑框厂编}) box->setText("");
        for (forms::ComboBox* box :
             {&组合框品牌, &组合框类别, &组合框购买商店, &组合框单据类型, &组合框保修, &组合框维修人员, &组合框工单状态})
            box->setCurrentIndex(-1);
        return;
    }
    // Whatever is not the clear event is stored as the date choice, without a check against the
    // two known names.
    platform::writePrivateProfileString(kOrderPickerDateSection, kOrderPickerDateKey, event, sysIniPath);
    // The label is set from the entry read back, so it shows the field that the next search will
    // use.
    标签日期.setText(orderPickerDateLabel(
        platform::getPrivateProfileString(kOrderPickerDateSection, kOrderPickerDateKey, "", sysIniPath)));
}
