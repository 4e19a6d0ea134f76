/*
 * Shows a saved payroll month in the left grid and, for the member line selected there, his
 * commissions, rewards and deductions in three tabs on the right. The year and month boxes give
 * the month code for a search and a computed period for the label. Selecting a line finds the
 * period its month was saved with, sets three queries and loads their first pages. Further pages
 * load when the closing row of a detail grid is selected, and running totals carry over between
 * pages. While a page loads, loadingDetails_ keeps the grids' selection events from starting
 * another load.
 */
#include "staff/payrollqueryform.h"

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowregistry.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/gbktext.h"
#include "staff/staffrules.h"
#include "staff/payrollperiod.h"
#include "staff/payrollquery.h"
#include "staff/rewardpenaltysource.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr int kQueryBandHeight = 80;
constexpr int kQueryTotalsBackground = 0xECECEC;
constexpr int kQueryNextBackground = 0xC0C0C0;
// Written in the last column with the page number after it, as in "next:2". onDetailGridSelected
// splits that text at ":" and expects exactly two parts, so the mark must keep its single colon.
constexpr const char* kQueryNextMark = "next:";

bool isNextPageCell(const std::string& text) { return text.rfind(kQueryNextMark, 0) == 0; }

void paintQueryRow(forms::EGrid& grid, int row, int colour)
{
    for (int c = 0; c < grid.colCount(); ++c) grid.setCellBackground(row, c, colour);
}

// Before a further page: the totals row and the next-page row of the page shown go. Answers the
// last data row loaded so far, 0 when the grid did not end with a next-page row.
int dropPageTail(forms::EGrid& grid)
{
    // With captions in row 0, data in 1 to 20, totals in 21 and the next-page row in 22, last is
    // 22 and the answer is 20. The lower row is deleted first so that the index of the totals row
    // still holds. This relies on the loaders writing the totals row directly above the next-page
    // row.
    const int last = grid.rowCount() - 1;
    if (last < 2 || !isNextPageCell(grid.cellText(last, grid.colCount() - 1))) return 0;
    grid.deleteRow(last);
    grid.deleteRow(last - 1);
    return last - 2;
}

// Adds one empty row at the bottom and answers its index.
int appendQueryRow(forms::EGrid& grid)
{
    grid.setRowCount(grid.rowCount() + 1);
    return grid.rowCount() - 1;
}

// The row that loads the next page, while the pager has one after its current page.
void appendNextPageRow(forms::EGrid& grid, Pager& pager, bool merged)
{
    // On the last page no such row is written, and that absence is what ends the paging.
    if (pager.getCurrentPage() >= pager.getPageCount()) return;
    const int r = appendQueryRow(grid);
    const int last = grid.colCount() - 1;
    grid.setCellText(r, 0, "下一页");
    grid.setCellText(r, last, kQueryNextMark + std::to_string(pager.getNextPage()));
    // The merge stops one column short so that the mark keeps a cell of its own, where
    // dropPageTail and onDetailGridSelected look for it.
    if (merged) grid.mergeCells(r, 0, r, last - 1);
    grid.setAlignment(r, 0, r, 0, 2);
    paintQueryRow(grid, r, kQueryNextBackground);
}

}  // namespace

// The sizes given here are starting values; layoutPayrollQueryForm fits the band, grids, splitter
// and tabs to the window once it is created and whenever it is resized.
PayrollQueryForm::PayrollQueryForm()
    : forms::Window("PayrollQueryForm", 865, 552, "员工工资查询"),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 0, 865, kQueryBandHeight)),
      标签1(add<forms::Label>("标签1", 8, 6, 56, 20)),
      编辑框1(add<forms::EditBox>("编辑框1", 66, 3, 56, 22)),
      标签2(add<forms::Label>("标签2", 130, 6, 32, 20)),
      编辑框2(add<forms::EditBox>("编辑框2", 164, 3, 36, 22)),
      标签_时间段(add<forms::Label>("标签_时间段", 214, 6, 340, 20)),
      标签3(add<forms::Label>("标签3", 8, 31, 56, 20)),
      外形框范围(add<forms::ShapeBox>("外形框范围", 66, 27, 180, 24)),
      全部单选框(add<forms::RadioBox>("全部单选框", 2, 2, 60, 20)),
      按员工编号单选框(add<forms::RadioBox>("按员工编号单选框", 66, 2, 110, 20)),
      组合框1(add<forms::ComboBox>("组合框1", 250, 28, 130, 22)),
      标签4(add<forms::Label>("标签4", 8, 56, 56, 20)),
      外形框类型(add<forms::ShapeBox>("外形框类型", 66, 52, 160, 24)),
      汇总单选框(add<forms::RadioBox>("汇总单选框", 2, 2, 70, 20)),
      明细表单选框(add<forms::RadioBox>("明细表单选框", 76, 2, 70, 20)),
      搜索单据(add<forms::SuperBtn>("搜索单据", 400, 50, 80, 26)),
      工资核算(add<forms::SuperBtn>("工资核算", 484, 50, 80, 26)),
      打印(add<forms::SuperBtn>("打印", 568, 50, 70, 26)),
      导出EXCEL(add<forms::SuperBtn>("导出EXCEL", 642, 50, 80, 26)),
      高级表格_员工(add<forms::EGrid>("高级表格_员工", 0, kQueryBandHeight, 430, 472)),
      分隔条1(add<forms::SplitterBar>("分隔条1", 430, kQueryBandHeight, 4, 472)),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 434, kQueryBandHeight, 431, 472)),
      高级表格提成(add<forms::EGrid>("高级表格提成", 0, 0, 428, 440)),
      高级表格奖励(add<forms::EGrid>("高级表格奖励", 0, 0, 428, 440)),
      高级表格扣款(add<forms::EGrid>("高级表格扣款", 0, 0, 428, 440)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      右键(add<forms::Menu>("右键", 0, 0, 0, 0))
{
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签1, &编辑框1, &标签2, &编辑框2, &标签_时间段, &标签3, &外形框范围,
                                                                    &组合框1, &标签4, &外形框类型, &搜索单据, &工资核算, &打印, &导出EXCEL})
        c->placeIn(外形框1);
    // Each pair of radio boxes is a group of its own.
    全部单选框.placeIn(外形框范围);
    按员工编号单选框.placeIn(外形框范围);
    汇总单选框.placeIn(外形框类型);
    明细表单选框.placeIn(外形框类型);
    for (forms::ShapeBox* box : {&外形框1, &外形框范围, &外形框类型}) box->setFillColour(0xFFFFFF);
    标签1.setText("统计年份");
    标签2.setText("月份");
    标签3.setText("查询范围");
    标签4.setText("统计类型");
    全部单选框.setCaption("全部");
    按员工编号单选框.setCaption("按员工编号");
    汇总单选框.setCaption("汇总表");
    明细表单选框.setCaption("明细表");
    搜索单据.setCaption("搜索单据");
    工资核算.setCaption("工资核算");
    打印.setCaption("打印");
    导出EXCEL.setCaption("=>EXCEL");
    高级选择夹1.addItem("提成明细列表");
    高级选择夹1.addItem("奖励_扣款列表");
    高级选择夹1.addItem("扣款列表");
    // currentDetailGrid maps these page numbers back to the grids, so both must change together.
    高级选择夹1.placeOnPage(高级表格提成, 0);
    高级选择夹1.placeOnPage(高级表格奖励, 1);
    高级选择夹1.placeOnPage(高级表格扣款, 2);
    for (forms::EGrid* g : {&高级表格_员工, &高级表格提成, &高级表格奖励, &高级表格扣款}) g->setEditable(false);
    // The called methods return nothing, so the comma expression supplies the 0 a handler has to
    // return.
    右键.addItem("打印明细", [this](const forms::Event&) { return printPayrollDetail(), 0; });
    右键.addItem("导出EXCEL", [this](const forms::Event&) { return exportPayrollDetailTab(), 0; });

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onPayrollQueryFormCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutPayrollQueryForm(), 0; });
    编辑框1.on(ev::TextChanged, [this](const Event&) { return updatePayrollQueryPeriod(), 0; });
    编辑框2.on(ev::TextChanged, [this](const Event&) { return updatePayrollQueryPeriod(), 0; });
    全部单选框.on(ev::Clicked, [this](const Event&) { return onAllStaffRadio(), 0; });
    按员工编号单选框.on(ev::Clicked, [this](const Event&) { return onStaffScopeRadio(), 0; });
    汇总单选框.on(ev::Clicked, [this](const Event&) { return showPayrollSummaryColumns(), 0; });
    明细表单选框.on(ev::Clicked, [this](const Event&) { return setPayrollDetailColumns(), 0; });
    搜索单据.on(ev::Clicked, [this](const Event&) { return searchPayroll(), 0; });
    工资核算.on(ev::Clicked, [this](const Event&) { return openPayrollCalculation(), 0; });
    打印.on(ev::Clicked, [this](const Event&) { return printPayrollStaffGrid(), 0; });
    导出EXCEL.on(ev::Clicked, [this](const Event&) { return exportPayrollQueryGrid(), 0; });
    分隔条1.on(ev::SplitterMoved, [this](const Event& e) { return onPayrollQuerySplitterMoved(e.a), 0; });
    // The event's first value is the row now selected. The detail grids below ignore their event
    // and ask the grid for its focus row instead.
    高级表格_员工.on(ev::CurrentCellChanged, [this](const Event& e) { return onPayrollStaffSelected(e.a), 0; });
    // The three detail grids share one handler, which gets the grid and the loader of its next
    // page.
    高级表格提成.on(ev::CurrentCellChanged, [this](const Event&) {
        return onDetailGridSelected(高级表格提成, &PayrollQueryForm::loadCommissionDetailPage), 0;
    });
    高级表格奖励.on(ev::CurrentCellChanged, [this](const Event&) {
        return onDetailGridSelected(高级表格奖励, &PayrollQueryForm::loadRewardDetailPage), 0;
    });
    高级表格扣款.on(ev::CurrentCellChanged, [this](const Event&) {
        return onDetailGridSelected(高级表格扣款, &PayrollQueryForm::loadDeductionDetailPage), 0;
    });
    for (forms::EGrid* g : {&高级表格提成, &高级表格奖励, &高级表格扣款})
        g->on(ev::RightButtonDown, [this](const Event&) { return 右键.popup(), 0; });
}

void PayrollQueryForm::onPayrollQueryFormCreated()
{
    // First: the boxes below compute the period from it.
    payrollQueryDayText = systemSettings.getPayrollDay();
    // The radio handlers return at once unless their box is checked, so checking comes before the
    // call. The direct calls set the columns and enabled states without depending on a click
    // event.
    全部单选框.setChecked(true);
    onAllStaffRadio();
    明细表单选框.setChecked(true);
    setPayrollDetailColumns();
    const platform::DateTimeParts now = platform::splitDateTime(getCurrentDateTime());
    编辑框1.setText(std::to_string(now.year));
    编辑框2.setText(twoDigits(now.month));
    // Computes the period once both boxes are filled, replacing anything worked out while the
    // month was still empty.
    updatePayrollQueryPeriod();
    // The item data of this combo box is what searchPayroll later uses as the member's YGID.
    genericTables.fillCombo("ygsj", 组合框1, "MC", std::string(" where ") + kEmployedCondition + operatorStaffCondition());
    // loadCommissionDetailPage writes its sums into columns 4 and 5 by number, so the two
    // commission columns must stay there.
    setupGridColumns(高级表格提成, 22, 1, {90, 110, 80, 100, 80, 70, 70, 80, 80, 60, 80, 140, 100, 100},
                     {"维修单号", "客户名称", "电话", "品牌型号", "提成", "其它提成", "单据类型", "接修日期", "完工日期", "维修用时",
                      "合作维修员", "地址", "维修措施", "APP处理结果"});
    // The ID column has no width and the rows leave it empty; it holds the next-page mark out of
    // sight.
    for (forms::EGrid* g : {&高级表格扣款, &高级表格奖励})
        setupGridColumns(*g, 22, 1, {35, 110, 110, 80, 220, 100, 0}, {"", "日期", "员工", "金额", "备注", "类型", "ID"});
    // The layout derives the widths of both halves from the splitter, so the splitter is placed
    // first.
    分隔条1.setPosition(clientWidth() / 2);
    layoutPayrollQueryForm();
}

// The splitter's left edge is the one fixed point: the staff grid ends there and the tabs take the
// rest. In a client area of 865 by 552 with the splitter at 430 and 4 wide, the tabs get 865 - 430
// - 4 = 431 and the height is 552 - 80 = 472. The limits at 0 keep a very small window from giving
// negative sizes.
void PayrollQueryForm::layoutPayrollQueryForm()
{
    const int width = clientWidth();
    const int height = std::max(0, clientHeight() - kQueryBandHeight);
    外形框1.setWidth(width);
    分隔条1.move(分隔条1.left(), kQueryBandHeight, 分隔条1.width(), height);
    高级表格_员工.move(0, kQueryBandHeight, 分隔条1.left(), height);
    const int tabsLeft = 分隔条1.left() + 分隔条1.width();
    // Reads the staff grid's new width, so that grid has to be moved before this line.
    高级选择夹1.move(tabsLeft, kQueryBandHeight, std::max(0, width - 高级表格_员工.width() - 分隔条1.width()), height);
    for (forms::EGrid* g : {&高级表格提成, &高级表格扣款, &高级表格奖励})
        g->move(0, 高级选择夹1.pageTop(), std::max(0, 高级选择夹1.width() - 3), std::max(0, 高级选择夹1.height() - 高级选择夹1.pageTop() - 3));
}

void PayrollQueryForm::onPayrollQuerySplitterMoved(int position)
{
    分隔条1.setPosition(position);
    layoutPayrollQueryForm();
}

void PayrollQueryForm::updatePayrollQueryPeriod()
{
    // The results are fallbacks for the details: the dates serve when the saved document has none,
    // and the date column when the line names none. The label also goes into the printed title.
    const PayrollPeriod period =
        computePayrollPeriod(编辑框1.text(), 编辑框2.text(), payrollQueryDayText, systemSettings.getPayrollReferenceDate());
    payrollQueryStart = period.start;
    payrollQueryEnd = period.end;
    payrollQueryDateField = period.dateColumn;
    标签_时间段.setText(period.label);
}

void PayrollQueryForm::onAllStaffRadio()
{
    if (!全部单选框.checked()) return;
    组合框1.setEnabled(false);
    汇总单选框.setEnabled(true);
}

void PayrollQueryForm::onStaffScopeRadio()
{
    if (!按员工编号单选框.checked()) return;
    组合框1.setEnabled(true);
    // The summary lists whole documents, whose condition has no member in it, so a search by
    // member can only show lines.
    汇总单选框.setEnabled(false);
    汇总单选框.setChecked(false);
    // Must come before the column setup, which does nothing unless the detail box is checked.
    明细表单选框.setChecked(true);
    setPayrollDetailColumns();
}

void PayrollQueryForm::setPayrollDetailColumns()
{
    if (!明细表单选框.checked()) return;
    // The last column is hidden and holds the member's YGID, from which a selected row finds its
    // details. queryPayroll fills the cells in this same order, and the printed totals recognise
    // the amount columns by these captions.
    setupGridColumns(高级表格_员工, 22, 1, {70, 80, 80, 90, 70, 80, 80, 80, 80, 80, 80, 80, 80, 0},
                     {"月份", "工号", "姓名", "基本工资", "提成", "其它提成", "考勤扣款", "补助", "奖励", "扣除", "备注", "合计",
                      "无提成合计", ""});
}

void PayrollQueryForm::showPayrollSummaryColumns()
{
    if (!汇总单选框.checked()) return;
    // Here the hidden last column holds the document's ID and not a member's, which is why
    // onPayrollStaffSelected ignores rows while the summary is shown.
    setupGridColumns(高级表格_员工, 22, 1, {70, 100, 100, 100, 0}, {"月份", "合计", "制单日期", "备注", ""});
}

void PayrollQueryForm::searchPayroll()
{
    // One row remains, the captions.
    高级表格_员工.setRowCount(1);
    高级表格提成.setRowCount(1);
    // The saved month code is the year followed by two digits, so 2024 and "3" search for
    // "202403".
    const std::string monthCode = 编辑框1.text() + twoDigitText(编辑框2.text());
    if (全部单选框.checked()) {
        if (汇总单选框.checked()) listPayrollDocuments(payrollDocumentsCondition(monthCode));
        if (明细表单选框.checked()) queryPayroll(payrollLinesCondition(monthCode));
        return;
    }
    if (!按员工编号单选框.checked()) return;
    // Without a chosen member there is no item data to search by, so the search stops before any
    // query.
    if (组合框1.currentIndex() < 0) {
        showMessageBox("请选择员工！");
        return;
    }
    if (!明细表单选框.checked()) {
        明细表单选框.setChecked(true);
        setPayrollDetailColumns();
    }
    queryPayroll(payrollLinesCondition(monthCode, std::to_string(组合框1.itemData(组合框1.currentIndex()))));
}

void PayrollQueryForm::listPayrollDocuments(const std::string& condition)
{
    // The condition arrives without its keyword, which is added here; the lines statement brings
    // its own.
    for (const RecordRow& r : documentTables.listDocuments(" where " + condition))
        listwindow::appendRowCells(高级表格_员工, {r.get("BH"), r.get("HJJE"), r.get("ZDRQ"), r.get("BZ"), r.get("ID")});
}

void PayrollQueryForm::queryPayroll(const std::string& condition)
{
    for (const RecordRow& r : documentTables.queryList(payrollLinesStatement(condition))) {
        // BH and MC come from the joined staff record, the other cells from the payroll line.
        // Amounts pass through payrollAmountText, so an empty one reads as zero with two decimals.
        listwindow::appendRowCells(高级表格_员工, {r.get("YF"), r.get("BH"), r.get("MC"), payrollAmountText(r.view("JBGZ")),
                                                  payrollAmountText(r.view("TC")), payrollAmountText(r.view("QTTC")),
                                                  payrollAmountText(r.view("KQKK")), payrollAmountText(r.view("GZBZ")),
                                                  payrollAmountText(r.view("JL")), payrollAmountText(r.view("KC")), r.get("BZ"),
                                                  payrollAmountText(r.view("HJ")), payrollAmountText(r.view("WTCHJ")), r.get("YGID")});
    }
}

void PayrollQueryForm::openPayrollCalculation()
{
    if (!checkModuleRight("4101", 1)) return;
    // Nothing is searched again after this call, so a month calculated there appears with the next
    // search.
    openWindow("PayrollCalcForm", {WindowPlacement::Modal, this, std::string()});
}

void PayrollQueryForm::exportPayrollQueryGrid() { listwindow::exportListGrid(高级表格_员工); }

void PayrollQueryForm::printPayrollStaffGrid()
{
    std::vector<std::vector<std::string>> rows;
    // Starts at row 0 because payrollPrintTotals needs the captions as its first row. The hidden
    // column is copied too, but its empty caption keeps it out of the sums.
    for (int r = 0; r < 高级表格_员工.rowCount(); ++r) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int c = 0; c < 高级表格_员工.colCount(); ++c) row.push_back(高级表格_员工.cellText(r, c));
    }
    listwindow::printListGrid(高级表格_员工, payrollPrintTitle(编辑框1.text(), 编辑框2.text(), 标签_时间段.text()),
                              payrollPrintTotals(rows));
}

forms::EGrid& PayrollQueryForm::currentDetailGrid()
{
    switch (高级选择夹1.currentItem()) {
    case 1: return 高级表格奖励;
    case 2: return 高级表格扣款;
    // Any other answer, including no selected tab, falls to the commission grid.
    default: return 高级表格提成;
    }
}

void PayrollQueryForm::printPayrollDetail() { listwindow::printListGrid(currentDetailGrid()); }

void PayrollQueryForm::exportPayrollDetailTab() { listwindow::exportListGrid(currentDetailGrid()); }

void PayrollQueryForm::onPayrollStaffSelected(int row)
{
    // Skips events raised during a page load, the caption row, and summary rows, whose hidden cell
    // is no member ID.
    if (loadingDetails_ || row <= 0 || !明细表单选框.checked()) return;
    const std::string staffId = 高级表格_员工.cellText(row, 高级表格_员工.colCount() - 1);
    const std::string monthCode = 编辑框1.text() + twoDigitText(编辑框2.text());
    // The grid shows neither the line's JSLX nor its document's ID, so the line is read again by
    // member and month.
    const RecordRow line = documentTables.findPayrollLine(" where YGID= " + quoteSql(staffId) + " and YF=" + quoteSql(monthCode));
    if (line.getId() <= 0) {
        // The connection has shown a failed read already; a line merely not found says nothing.
        if (const std::string error = genericTables.getLastError(); !error.empty()) showMessageBox(error);
        return;
    }
    // JSLX names the date column the line was calculated by. An empty one falls back to today's
    // setting, and the balloon tells the operator so. The commission statement maps a name outside
    // the known four to the completion date.
    std::string field = line.get("JSLX");
    if (field.empty()) {
        field = payrollQueryDateField;
        showBalloonTip(高级选择夹1, 气球提示框1, "结算日期类型没有查找到，系统默认已 " + field + " 统计");
    }
    // The lists show what the month paid: its saved period, not today's payroll day.
    const RecordRow document = documentTables.getDocument(line.get("DJID"));
    const PayrollQueryPeriod period =
        savedPayrollPeriod(document.view("ZDY1"), document.view("ZDY2"), payrollQueryStart, payrollQueryEnd);
    loadEmployeePayrollDetails(field, period);
}

void PayrollQueryForm::loadEmployeePayrollDetails(const std::string& dateField, const PayrollQueryPeriod& period)
{
    forms::showWaitCursor();
    // The loaders add to these sums and never clear them, so they must be emptied before a new
    // member's first page. In payrollDetailTotals, slots 0 and 1 hold commission and other
    // commission, 2 and 3 rewards and penalties; deductionTotals holds the same last pair for its
    // own tab.
    payrollDetailTotals = {};
    deductionTotals = {};
    const int row = std::max(1, 高级表格_员工.focusRow());
    const std::string staffId = 高级表格_员工.cellText(row, 高级表格_员工.colCount() - 1);
    // The three queries are kept as members, so later pages follow the same member and period even
    // if the boxes have changed since.
    commissionQuery_.setSql(payrollCommissionStatement(dateField, period.start, period.end, staffId));
    rewardQuery_.setSql(payrollRewardStatement(period.start, period.end, staffId));
    deductionQuery_.setSql(payrollRewardStatement(period.start, period.end, staffId, true));
    // Back to the captions alone, so the first loads find no page tail to drop and leave the focus
    // where it is.
    for (forms::EGrid* g : {&高级表格提成, &高级表格奖励, &高级表格扣款}) g->setRowCount(1);
    loadCommissionDetailPage(0);
    loadRewardDetailPage(0);
    loadDeductionDetailPage(0);
    forms::restoreCursor();
}

void PayrollQueryForm::loadCommissionDetailPage(int page)
{
    forms::EGrid& g = 高级表格提成;
    // Removing and adding rows can move the grid's focus, and the selection event would then start
    // a load inside this one.
    loadingDetails_ = true;
    // Has to run before rows are appended, or the old totals and next-page rows would stay in the
    // middle of the list.
    const int joined = dropPageTail(g);
    commissionQuery_.setPage(page);
    commissionQuery_.setPageSize(listPageSize);
    Pager pager = documentTables.queryPage(commissionQuery_);
    for (const RecordRow& r : pager.rows()) {
        listwindow::appendRowCells(g, {r.get("BH"), r.get("KHXM"), r.get("GDDH"), r.get("DQXH"), payrollShownNumber(r.view("tc")), payrollShownNumber(r.view("qttc")), r.get("DJLX"),
                                       r.get("RQ"), r.get("WGRQ"), payrollRepairHoursText(r.view("PGRQ"), r.view("WGRQ")),
                                       r.get("WXYXM"), r.get("LXDZ"), r.get("WXCS"), r.get("CLJG")});
        // The sums span the pages loaded so far: 300 on the first page and 120 on the second give
        // 420 in the new totals row.
        payrollDetailTotals[0] = addToPayrollSum(payrollDetailTotals[0], r.view("tc"));
        payrollDetailTotals[1] = addToPayrollSum(payrollDetailTotals[1], r.view("qttc"));
    }
    if (g.rowCount() > 1) {
        const int r = appendQueryRow(g);
        // Two rows are not data, the captions and this totals row, which is already counted: 20
        // orders make 22 rows and the text says 20.
        g.setCellText(r, 0, "合计: " + std::to_string(g.rowCount() - 2) + " 行");
        g.setCellText(r, 4, payrollDetailTotals[0]);
        g.setCellText(r, 5, payrollDetailTotals[1]);
        paintQueryRow(g, r, kQueryTotalsBackground);
    }
    appendNextPageRow(g, pager, false);
    // After a further page the focus returns to the last row of the earlier ones, so reading goes
    // on from there. This happens while loadingDetails_ is still set, so it cannot trigger a load.
    if (joined > 0) g.setFocusCell(joined, 1);
    loadingDetails_ = false;
}

void PayrollQueryForm::loadRewardDetailPage(int page)
{
    loadRewardRows(高级表格奖励, rewardQuery_, payrollDetailTotals[2], payrollDetailTotals[3], page);
}

void PayrollQueryForm::loadDeductionDetailPage(int page)
{
    loadRewardRows(高级表格扣款, deductionQuery_, deductionTotals[0], deductionTotals[1], page);
}

// Serves both the reward and the deduction tab; the sums come in by reference, so each tab keeps
// its own totals from page to page.
void PayrollQueryForm::loadRewardRows(forms::EGrid& g, PageQuery& query, std::string& rewards, std::string& penalties, int page)
{
    loadingDetails_ = true;
    const int joined = dropPageTail(g);
    query.setPage(page);
    query.setPageSize(listPageSize);
    Pager pager = documentTables.queryPage(query);
    for (const RecordRow& r : pager.rows()) {
        // The row count before appending is the new row's index and serves as its number. With the
        // page tail already gone, numbering runs on: after 20 rows the next page starts at 21.
        const int at = g.rowCount();
        listwindow::appendRowCells(g, {std::to_string(at), r.get("RQ"), r.get("MC"), payrollShownNumber(r.view("JE")), r.get("BZ"),
                                       rewardPenaltySourceText(r.get("TYPE")), std::string()});
        // The sign decides: entries of 100, -30 and -20 give rewards 100 and penalties -50. A zero
        // amount goes to the penalties, which it does not change.
        std::string& sum = readNumber(r.view("JE")) > 0 ? rewards : penalties;
        sum = addToPayrollSum(sum, r.view("JE"));
    }
    if (g.rowCount() > 1) {
        const int r = appendQueryRow(g);
        g.mergeCells(r, 0, r, g.colCount() - 1);
        g.setCellText(r, 0, "合计: " + std::to_string(g.rowCount() - 2) + " 行 ， 奖励：" + rewards + " ， 处罚：" + penalties);
        paintQueryRow(g, r, kQueryTotalsBackground);
    }
    appendNextPageRow(g, pager, true);
    if (joined > 0) g.setFocusCell(joined, 1);
    loadingDetails_ = false;
}

// Selecting the next-page row is the request for that page. From "next:2" the number 2 goes to the
// given loader; a row without the mark in its last cell does nothing.
void PayrollQueryForm::onDetailGridSelected(forms::EGrid& grid, void (PayrollQueryForm::*load)(int))
{
    if (loadingDetails_) return;
    const int row = grid.focusRow();
    if (row <= 0) return;
    const std::string text = grid.cellText(row, grid.colCount() - 1);
    if (!isNextPageCell(text)) return;
    const std::vector<std::string> parts = platform::splitGbkText(text, ':');
    if (parts.size() != 2) return;
    (this->*load)(static_cast<int>(readNumber(parts[1])));
}
