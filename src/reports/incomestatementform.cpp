/*
 * Shows the income statement for a day, a month or a range of days and opens the detail behind a
 * line. Opening the window fills the boxes with the current date and runs a first refresh; each
 * later one turns the active tab into a period, has the figures summed for the chosen store and
 * date column, and draws them in the grid. The period, store and column of the last completed sum
 * are kept in globals, and a double-click hands those to the detail page instead of the boxes'
 * present contents. They must therefore change together with the figures, and only once the sum
 * has run to its end.
 */
#include "reports/reportparts.h"
#include "reports/incomestatementform.h"

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "platform/ini.h"
#include "reports/accountdetail.h"
#include "reports/accountdetailform.h"
#include "reports/incomestatement.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kStatementWidth = 500, kStatementHeight = 560;
constexpr int kAmountWidth = 75;
// The grid sets the right edge of the window's contents: 16 + 462 = 478, where 门店组合框 (320 + 158)
// and 打印 (402 + 76) end too. A change of width here means moving those as well.
constexpr int kGridLeft = 16, kGridTop = 190, kGridWidth = 462, kGridHeight = 330;
constexpr int kBlue = 0xFF0000;  // 0x00BBGGRR

forms::Label& label(forms::Window& w, const char* name, int l, int t, int width, const char* text)
{
    auto& lb = w.add<forms::Label>(name, l, t, width, 20);
    lb.setText(text);
    return lb;
}

// Returns the control so that the move can follow in the same expression. The controls of the tabs
// are created with no size and get one only from that move.
template <class C>
C& onTab(C& control, forms::PageControl& tabs, int page)
{
    control.placeIn(tabs, page);
    return control;
}

}  // namespace

IncomeStatementForm::IncomeStatementForm()
    : forms::Window("IncomeStatementForm", kStatementWidth, kStatementHeight, "经营状况总表"),
      标签1(label(*this, "标签1", 16, 8, 300, "经营状况总表")),
      外形框1(add<forms::ShapeBox>("外形框1", 16, 34, kGridWidth, 2)),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 16, 42, kGridWidth, 76)),
      标签2(label(*this, "标签2", 0, 0, 0, "统计日期：从")),
      日期框3(add<forms::DatePicker>("日期框3", 0, 0, 0, 0)),
      编辑框1(add<forms::EditBox>("编辑框1", 0, 0, 0, 0)),
      标签3(label(*this, "标签3", 0, 0, 0, "年")),
      编辑框2(add<forms::EditBox>("编辑框2", 0, 0, 0, 0)),
      标签4(label(*this, "标签4", 0, 0, 0, "月")),
      日期框1(add<forms::DatePicker>("日期框1", 0, 0, 0, 0)),
      日期框2(add<forms::DatePicker>("日期框2", 0, 0, 0, 0)),
      标签6(label(*this, "标签6", 96, 126, 80, "日期")),
      选择日期超级按钮(add<forms::SuperBtn>("选择日期超级按钮", 176, 124, 60, 24)),
      标签门店(label(*this, "标签门店", 250, 126, 70, "选择门店 ")),
      门店组合框(add<forms::ComboBox>("门店组合框", 320, 124, 158, 22)),
      刷新经营状况(add<forms::SuperBtn>("刷新经营状况", 318, 156, 76, 26)),
      打印(add<forms::SuperBtn>("打印", 402, 156, 76, 26)),
      标签5(label(*this, "标签5", 16, 160, 100, "单位：元")),
      高级表格1(add<forms::EGrid>("高级表格1", kGridLeft, kGridTop, kGridWidth, kGridHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    标签1.setFont("", 18, true);
    外形框1.setFillColour(0x808080);
    高级选择夹1.addItem("日经营状态");
    高级选择夹1.addItem("月经营状态");
    高级选择夹1.addItem("自定义日期");
    const int row = 高级选择夹1.pageTop() + 12;
    onTab(日期框3, 高级选择夹1, 0).move(20, row, 130, 22);
    onTab(编辑框1, 高级选择夹1, 1).move(20, row, 60, 22);
    onTab(标签3, 高级选择夹1, 1).move(84, row + 2, 20, 20);
    onTab(编辑框2, 高级选择夹1, 1).move(108, row, 40, 22);
    onTab(标签4, 高级选择夹1, 1).move(152, row + 2, 20, 20);
    onTab(标签2, 高级选择夹1, 2).move(20, row + 2, 90, 20);
    onTab(日期框1, 高级选择夹1, 2).move(110, row, 120, 22);
    onTab(日期框2, 高级选择夹1, 2).move(240, row, 120, 22);
    // No member holds this label because its text never changes; the cast only marks the reference
    // as deliberately unused.
    auto& caption = label(*this, "标签日期列", 16, 126, 80, "选择日期：");
    (void)caption;
    选择日期超级按钮.setCaption("选择");
    刷新经营状况.setCaption("刷新");
    打印.setCaption("打印");
    高级表格1.setEditable(false);

    using forms::Event;
    namespace ev = forms::ev;
    // The handlers run their method before the comma and return 0 after it.
    on(ev::Created, [this](const Event&) { return openIncomeStatementForm(), 0; });
    on(ev::Destroyed, [this](const Event&) { return 气球提示框1.hide(), 0; });
    刷新经营状况.on(ev::Clicked, [this](const Event&) { return refreshIncomeStatement(), 0; });
    选择日期超级按钮.on(ev::Clicked, [this](const Event&) {
        showDateFieldChooser(气球提示框1, &选择日期超级按钮, 0, 0, 0);
        return 0;
    });
    // The field picked in the chooser comes back as the text of the clicked link. It is stored at
    // once, but the figures follow it only at the next 刷新.
    气球提示框1.on(ev::LinkClicked, [this](const Event& e) {
        气球提示框1.hide();
        applyIncomeStatementDateField(e.text);
        return 0;
    });
    打印.on(ev::Clicked, [this](const Event&) { return printIncomeStatement(), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return openStatementLineDetail(), 0; });
}

IncomeStatementForm::~IncomeStatementForm() = default;

// The order matters: the store list, the dates and the grid's columns must be ready before the
// closing refresh, which reads and fills them. With the first tab selected, the window opens on
// the current day.
void IncomeStatementForm::openIncomeStatementForm()
{
    store_.fill(门店组合框);
    const platform::DateTimeParts now = platform::splitDateTime(lastCurrentTime);
    编辑框1.setText(std::to_string(now.year));
    编辑框2.setText(std::to_string(now.month));
    const platform::DateTime today = platform::datePart(lastCurrentTime);
    日期框3.setValue(today);
    日期框1.setValue(today);
    日期框2.setValue(today);
    高级选择夹1.setCurrentItem(0);
    // The fourth column has no width: it carries each line's code out of sight for
    // openStatementLineDetail.
    setupGridColumns(高级表格1, 22, 1, {80, 100, kAmountWidth, 0}, {"编号", "名称", "金额", ""});
    applyIncomeStatementDateField(platform::getPrivateProfileString(incomestatement::kDateSection,
                                                                    incomestatement::kDateKey,
                                                                    incomestatement::kDefaultDateField, sysIniPath));
    // 名称 takes what the others leave: with 编号 at 80 and 金额 at 75, 462 - 40 - 80 - 75 = 267.
    高级表格1.setColumnWidth(1, 高级表格1.width() - 40 - 高级表格1.columnWidth(0) - 高级表格1.columnWidth(2));
    refreshIncomeStatement();
}

void IncomeStatementForm::refreshIncomeStatement()
{
    incomestatement::Period period;
    switch (高级选择夹1.currentItem()) {
    case 0: period = incomestatement::dayPeriod(日期框3.value()); break;
    // The boxes go in as typed: 2024 and 2 give 2024-02-01 to 2024-02-29 23:59. Month 13 gives an
    // end of 2024-13-00 23:59, before its own start, so the statement shows zeros.
    case 1: period = incomestatement::monthPeriod(编辑框1.text(), 编辑框2.text()); break;
    case 2:
        // A range that is not accepted leaves the statement and the saved period untouched.
        if (!reports::pickedRangeTaken(日期框1, 日期框2, "日期")) return;
        period = incomestatement::rangePeriod(日期框1.value(), 日期框2.value());
        break;
    default: return;
    }
    sumIncomeStatementAmounts(period.start, period.end);
}

void IncomeStatementForm::sumIncomeStatementAmounts(const std::string& start, const std::string& end)
{
    forms::showWaitCursor();
    const std::string storeCondition = store_.condition("wxsj.MDID", 门店组合框);
    const int chosen = 门店组合框.currentIndex();
    // Taken from sys.ini, since 标签6 holds only a caption; a stored value that is no known column,
    // such as the default 接修日期, selects by RQ.
    const std::string dateColumn = incomestatement::storedRepairDateColumn();
    bool stopped = false;
    // The penalties lie in a table of their own, so the store condition is built a second time on
    // ts.MDID. A statement that fails does not set stopped: its figures are drawn as 0.
    const incomestatement::Figures figures = incomestatement::computeFigures(dateColumn, {start, end}, storeCondition,
                                                                             store_.condition("ts.MDID", 门店组合框), &stopped);
    // Stopped by the operator: the statement shown, and what its drill-down lists, stay as they were.
    if (!stopped) {
        statementPeriodStart = start;
        statementPeriodEnd = end;
        statementStoreCondition = storeCondition;
        // Saved as -1 when no store entry is selected.
        statementStoreId = std::to_string(chosen < 0 ? -1 : 门店组合框.itemData(chosen));
        statementDateColumn = dateColumn;
        incomestatement::incomeStatementFigures = figures;
        renderIncomeStatement();
    } else {
        // The figures of the last 刷新 never stand under the new dates.
        refillGridRows(高级表格1, 1);
        // The empty last cell also keeps a double-click on this row from opening a detail.
        高级表格1.setRowTexts(1, 0, {"", kNothingReadText, "", ""});
    }
    forms::restoreCursor();
}

void IncomeStatementForm::renderIncomeStatement()
{
    const std::vector<incomestatement::Line> lines = incomestatement::statementLines(incomestatement::incomeStatementFigures);
    // One row more than the lines, for the note: thirteen lines fill rows 1 to 13 and the note
    // stands in row 14.
    int row = refillGridRows(高级表格1, static_cast<int>(lines.size()) + 1);
    for (const incomestatement::Line& line : lines) {
        高级表格1.setRowTexts(row, 0, {std::to_string(row), line.caption, line.amount, line.code});
        ++row;
    }
    高级表格1.setRowTexts(row, 0, {"", incomestatement::kWagesNote, "", ""});
    for (int r = 0; r < 高级表格1.rowCount(); ++r)
        for (int c = 0; c < 高级表格1.colCount(); ++c) 高级表格1.setCellTextColour(r, c, kBlue);
    // A year's figures run past the design's 75 pixels: 金额 takes its longest figure, 名称 the rest.
    int amountWidth = kAmountWidth;
    // Starts from 75, so short figures never narrow the column. A longest figure of 98 pixels
    // leaves 名称 462 - 40 - 80 - 98 = 244.
    for (int r = 1; r < 高级表格1.rowCount(); ++r) amountWidth = std::max(amountWidth, 高级表格1.cellTextWidth(r, 2));
    高级表格1.setColumnWidth(2, amountWidth);
    高级表格1.setColumnWidth(1, 高级表格1.width() - 40 - 高级表格1.columnWidth(0) - amountWidth);
}

// Also runs at opening, where it writes the default into sys.ini if nothing was stored.
void IncomeStatementForm::applyIncomeStatementDateField(const std::string& code)
{
    platform::writePrivateProfileString(incomestatement::kDateSection, incomestatement::kDateKey, code, sysIniPath);
    标签6.setText(dateFieldCaption(code));
}

void IncomeStatementForm::openStatementLineDetail()
{
    const int row = 高级表格1.focusRow();
    if (row < 1) return;
    // Headings, the profit, the wages, the other repair costs and the note have no code, hence no
    // detail.
    const std::string code = 高级表格1.cellText(row, 高级表格1.colCount() - 1);
    if (code.empty()) return;
    // The ID serves only as proof that the subject exists; the detail page is given the code.
    const std::string subject = genericTables.lookupValue("kjkm", "ID", "BH = " + quoteSql(code));
    if (subject.empty()) return;
    // What the last 刷新 summed, whatever the boxes hold now.
    accountDetailArgs.code = code;
    accountDetailArgs.periodStart = statementPeriodStart;
    accountDetailArgs.periodEnd = statementPeriodEnd;
    accountDetailArgs.storeId = statementStoreId;
    accountDetailArgs.storeCondition = statementStoreCondition;
    accountDetailArgs.dateColumn = statementDateColumn;
    // The shared arguments are complete by now; a detail page still open from another line is
    // closed before the new one opens.
    AccountDetailForm::closeOpenPage();
    openWindow("AccountDetailForm", {WindowPlacement::Page, this, std::string()});
}

// Prints the grid as it stands, without summing again.
void IncomeStatementForm::printIncomeStatement() { listwindow::printListGrid(高级表格1); }
