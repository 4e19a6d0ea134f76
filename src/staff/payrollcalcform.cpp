/*
 * Runs the payroll window: the year and month boxes give a period, the period gives one grid line
 * for each member, and the grid is written as the month's payroll document. computePayrollPeriod
 * fills the period state that calculating and saving both read, so it has to run before either.
 * Each calculation records the basis its lines belong to, and a save goes ahead only while the
 * boxes still give that basis. A save refused because stored data changed keeps the typed remarks
 * for the next calculation of the same basis.
 */
#include "staff/payrollcalcform.h"

#include "common/fieldpanel/panelvalues.h"

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/longread.h"
#include "data/mastertables.h"
#include "data/systemsettings.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/app.h"
#include "platform/forms/keys.h"
#include "staff/payrollperiod.h"
#include "staff/payrolltotals.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

// Clears the row of boxes and buttons, whose lowest edge is at 28. The constructor and the resize
// handler both place the grid from it.
constexpr int kGridTop = 32;
constexpr int kLockedBackground = 0xD2FFFF;  // red 255, green 255, blue 210
constexpr const char* kDateErrorCaption = "日期设置错误";
// The month box stands after the year without a label of its own.
constexpr const char* kMonthCaption = "月份";
constexpr const char* kDropRemarksText = "表格中输入的备注还没有保存，是否放弃？";

// Whether the date text reads as a real date.
bool isDateText(const std::string& text) { return !platform::isEmptyDate(platform::textToDateTime(text)); }

}  // namespace

PayrollCalcForm::PayrollCalcForm()
    : forms::Window("PayrollCalcForm", 926, 580, "员工工资核算"),
      dateLabel(add<forms::Label>("标签1", 8, 8, 40, 20)),
      yearBox(add<forms::EditBox>("年编辑框", 48, 5, 56, 22)),
      monthBox(add<forms::EditBox>("月编辑框", 108, 5, 34, 22)),
      periodLabel(add<forms::Label>("标签_时间段", 152, 8, 340, 20)),
      addButton(add<forms::Button>("加入按钮1", 500, 4, 70, 24)),
      calculateButton(add<forms::Button>("计算按钮2", 576, 4, 70, 24)),
      saveButton(add<forms::Button>("保存按钮3", 652, 4, 70, 24)),
      closeButton(add<forms::Button>("关闭按钮4", 728, 4, 70, 24)),
      grid(add<forms::EGrid>("高级表格1", 1, kGridTop, 918, 418)),
      frame(add<forms::ShapeBox>("外形框1", 1, 450, 918, 66)),
      totalLabel(add<forms::Label>("标签3", 10, 9, 36, 20)),
      totalBox(add<forms::EditBox>("合计编辑框", 48, 6, 110, 22)),
      plainTotalLabel(add<forms::Label>("标签4", 172, 9, 70, 20)),
      plainTotalBox(add<forms::EditBox>("无提成合计编辑框", 244, 6, 110, 22)),
      remarkLabel(add<forms::Label>("标签5", 10, 39, 36, 20)),
      remarkBox(add<forms::EditBox>("备注编辑框", 48, 36, 540, 22)),
      accountLabel(add<forms::Label>("标签18", 370, 9, 60, 20)),
      accountBox(add<forms::ComboBox>("帐户组合框", 432, 6, 156, 24)),
      balloon(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    dateLabel.setText("日期：");
    periodLabel.setText("日期段：");
    addButton.setCaption("加入");
    calculateButton.setCaption("计算");
    saveButton.setCaption("保存");
    closeButton.setCaption("关闭");
    // These controls belong to the frame and their positions count from its corner, so the resize
    // handler moves the frame alone and they follow.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&totalLabel, &totalBox, &plainTotalLabel, &plainTotalBox,
                                                                    &remarkLabel, &remarkBox, &accountLabel, &accountBox})
        c->placeIn(frame);
    totalLabel.setText("合计");
    plainTotalLabel.setText("无提成合计");
    remarkLabel.setText("备注");
    holdToColumn(remarkBox, "wxsj", "BZ", "备注");
    accountLabel.setText("操作帐户");
    grid.setEditable(true);

    on(forms::ev::Created, [this](const forms::Event&) { onPayrollCalcFormCreated(); return 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { onPayrollCalcFormResized(); return 0; });
    // The period and its label follow each change in either box, while the grid keeps the lines of
    // the last calculation. storePayroll catches that gap by comparing the two bases.
    yearBox.on(forms::ev::TextChanged, [this](const forms::Event&) { computePayrollPeriod(); return 0; });
    monthBox.on(forms::ev::TextChanged, [this](const forms::Event&) { computePayrollPeriod(); return 0; });
    addButton.on(forms::ev::Clicked, [this](const forms::Event&) { startPayrollCalculation(); return 0; });
    calculateButton.on(forms::ev::Clicked, [this](const forms::Event&) { recomputePayrollRows(); return 0; });
    saveButton.on(forms::ev::Clicked, [this](const forms::Event&) { savePayroll(); return 0; });
    closeButton.on(forms::ev::Clicked, [this](const forms::Event&) { askToClose(); return 0; });
    // 关闭 and the close box ask before a typed remark, or a month whose save was refused, goes.
    on(forms::ev::CloseQuery, [this](const forms::Event&) {
        // Answers 1 to let the window close. The question is given storePayroll and not
        // savePayroll, because savePayroll would call close() again from within this closing.
        return !holdsUnsavedInput() || askToSaveFirst(kUnsavedContentQuestion, [this] { return storePayroll(); }) ? 1 : 0;
    });
    grid.on(forms::ev::CellEditEnded, [this](const forms::Event&) { recomputePayrollRows(); return 0; });
    grid.on(forms::ev::KeyUp, [this](const forms::Event& e) { onPayrollGridKeyUp(e.a); return 0; });
}

void PayrollCalcForm::onPayrollCalcFormCreated()
{
    // The payroll day comes first: computePayrollPeriod needs it, and that runs from the change
    // handlers of the boxes filled next as well as from the call below.
    payrollDayText = systemSettings.getPayrollDay();
    const platform::DateTimeParts now = platform::splitDateTime(getCurrentDateTime());
    yearBox.setText(std::to_string(now.year));
    monthBox.setText(twoDigits(now.month));
    computePayrollPeriod();
    // Widths and titles run in step, 13 of each. The last column is 0 wide and untitled, so its
    // text serves the code and is not shown.
    gridColumnKeys = {80, 80, 80, 70, 70, 70, 70, 70, 70, 100, 70, 70, 0};
    gridColumnTitles = {"工号", "姓名", "基本工资", "提成", "其它提成", "考勤扣款", "补助", "奖励", "扣除", "备注", "合计", "无提成合计", ""};
    setupGridColumns(grid, 22, 1, gridColumnKeys, gridColumnTitles);
    masterTables.fillAccountList(accountBox, " where (BH like '1001%' or BH like '1002%') and XS <> '真'");
    onPayrollCalcFormResized();
    yearBox.setFocus();
    // The window opens with the current month already calculated, so the period and the grid
    // columns must be ready by now.
    startPayrollCalculation();
}

std::string PayrollCalcForm::typedMonth() const
{
    std::string month = monthBox.text();
    // readPayrollMonth rewrites the copy in place and its refusal is dropped here. A caller that
    // must not go on with a bad month has to test for the refusal itself.
    readPayrollMonth(kMonthCaption, month);
    return month;
}

void PayrollCalcForm::computePayrollPeriod()
{
    // A month the box does not hold gives no period: the label says why rather than show one.
    std::string month = monthBox.text();
    if (const std::string refused = readPayrollMonth(kMonthCaption, month); !refused.empty()) {
        // Empty ends fail the date check in startPayrollCalculation, so a refused month cannot be
        // calculated over the period of the month typed before it.
        payrollPeriodStart.clear();
        payrollPeriodEnd.clear();
        periodLabel.setText(refused);
        return;
    }
    // The leading :: reaches the free function; without it the name would find this method.
    const PayrollPeriod period = ::computePayrollPeriod(yearBox.text(), month, payrollDayText,
                                                        systemSettings.getPayrollReferenceDate());
    payrollPeriodStart = period.start;
    payrollPeriodEnd = period.end;
    payrollDateColumn = period.dateColumn;
    periodLabel.setText(period.label);
}

void PayrollCalcForm::startPayrollCalculation()
{
    // The month is tested again here because computePayrollPeriod reports a refusal only in the
    // label, and a press of the button deserves a message and the focus.
    std::string month = monthBox.text();
    if (const std::string refused = readPayrollMonth(kMonthCaption, month); !refused.empty()) {
        showMessageBox(refused, 0, kDateErrorCaption);
        monthBox.setFocus();
        return;
    }
    const platform::DateTimeParts today = platform::splitDateTime(lastCurrentTime);
    const platform::DateTime chosen =
        platform::textToDateTime(yearBox.text() + "-" + twoDigitText(typedMonth()) + "-" + twoDigits(today.day));
    // This is a warning only and the calculation goes on. With today at 2024-05-15, month 06 gives
    // 2024-06-15 and warns, while month 05 gives today itself and does not.
    if (platform::dateTimeToSerial(platform::datePart(chosen)) > platform::dateTimeToSerial(platform::datePart(lastCurrentTime)))
        showMessageBox("日期设置超过现在时间！", 0, kDateErrorCaption);
    if (!isDateText(payrollPeriodStart) || !isDateText(payrollPeriodEnd)) {
        showMessageBox("日期设置错误！", 0, kDateErrorCaption);
        return;
    }
    // After a save refused for changed lines the remarks typed are carried to the new lines of the
    // same month; otherwise recalculating drops them.
    std::map<std::string, std::string> kept;
    // The kept remarks serve one calculation: they are taken when the basis is the same and
    // cleared in either case. With remarks to carry over the operator is not asked about dropping
    // any; otherwise a refusal leaves the grid as it stands.
    if (!keptRemarks_.empty() && keptRemarksBasis_ == currentPayrollBasis()) kept.swap(keptRemarks_);
    keptRemarks_.clear();
    if (kept.empty() && !mayDropRemarks()) return;
    showWaitWindow(this);
    computePayrollTotals();
    // Remarks are matched by staff ID and not by row, since the new run may list other members or
    // another order. Row 0 holds the titles.
    for (int r = 1; r < grid.rowCount(); ++r)
        if (const auto found = kept.find(grid.cellText(r, payrollcol::StaffId)); found != kept.end())
            grid.setCellText(r, payrollcol::Remark, found->second);
    hideWaitWindow();
}

void PayrollCalcForm::computePayrollTotals()
{
    forms::showWaitCursor();
    totalBox.setText("");
    plainTotalBox.setText("");
    // Cutting back to the title row first removes the old lines, so none of them can outlive a
    // shorter new list.
    grid.setRowCount(1);
    const std::vector<PayrollLine> lines =
        computePayrollLines({payrollPeriodStart, payrollPeriodEnd, payrollDateColumn, yearBox.text(), typedMonth()});
    grid.setRowCount(static_cast<int>(lines.size()) + 1);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (int c = 0; c < payrollcol::Count; ++c) grid.setCellText(static_cast<int>(i) + 1, c, lines[i][static_cast<std::size_t>(c)]);
    // Only the remark takes typing; the staff key is locked too, since the save writes the lines under it.
    const int last = grid.rowCount() - 1;
    // The two locked ranges leave out just the remark column, which stands between the deduction
    // and the total.
    grid.setReadOnly(0, payrollcol::Code, last, payrollcol::Deduction, true);
    grid.setReadOnly(0, payrollcol::Total, last, payrollcol::StaffId, true);
    for (int r = 1; r <= last; ++r)
        for (int c : {payrollcol::Commission, payrollcol::OtherCommission, payrollcol::Attendance, payrollcol::Allowance,
                      payrollcol::Reward, payrollcol::Deduction, payrollcol::Total, payrollcol::TotalWithoutCommission})
            grid.setCellBackground(r, c, kLockedBackground);
    // The totals are worked from the cells, so the lines must be in the grid first. The basis is
    // recorded last, once the grid really holds its lines.
    recomputePayrollRows();
    calculatedBasis_ = currentPayrollBasis();
    forms::restoreCursor();
}

std::vector<PayrollLine> PayrollCalcForm::gridLines() const
{
    // The max guards a grid with no rows at all: -1 cast to size_t would ask for an enormous
    // vector. Line i is grid row i + 1.
    std::vector<PayrollLine> lines(static_cast<std::size_t>(std::max(0, grid.rowCount() - 1)));
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (int c = 0; c < payrollcol::Count; ++c) lines[i][static_cast<std::size_t>(c)] = grid.cellText(static_cast<int>(i) + 1, c);
    return lines;
}

void PayrollCalcForm::recomputePayrollRows()
{
    std::vector<PayrollLine> lines = gridLines();
    const PayrollBoxes boxes = recomputePayrollLines(lines);
    // Only the two total columns are written back, so typed remarks and the calculated amounts
    // stay untouched.
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (int c : {payrollcol::Total, payrollcol::TotalWithoutCommission})
            grid.setCellText(static_cast<int>(i) + 1, c, lines[i][static_cast<std::size_t>(c)]);
    totalBox.setText(boxes.total);
    plainTotalBox.setText(boxes.totalWithoutCommission);
}

void PayrollCalcForm::onPayrollGridKeyUp(int keyCode)
{
    // Delete is handled like an ended cell edit; other keys leave the totals alone.
    if (keyCode == forms::vk::Delete) recomputePayrollRows();
}

void PayrollCalcForm::onPayrollCalcFormResized()
{
    // The grid takes the height the top row and the frame leave. A client height of 580 with a
    // frame of 66 gives a grid of 482, and the frame then runs from 514 to 580.
    const int width = clientWidth() - 2;
    grid.move(1, kGridTop, width, clientHeight() - kGridTop - frame.height());
    frame.move(1, grid.top() + grid.height(), width, frame.height());
}

bool PayrollCalcForm::holdsUnsavedInput() const
{
    // A refused save counts even when no remark was typed, since the calculated month itself is
    // still not stored.
    if (saveRefused_ || !remarkBox.text().empty()) return true;
    for (int r = 1; r < grid.rowCount(); ++r)
        if (!grid.cellText(r, payrollcol::Remark).empty()) return true;
    return false;
}

bool PayrollCalcForm::mayDropRemarks()
{
    // The first remark found settles it, so the operator is asked once however many lines carry
    // one.
    for (int r = 1; r < grid.rowCount(); ++r)
        if (!grid.cellText(r, payrollcol::Remark).empty()) return showMessageBox(kDropRemarksText, 4) == kMessageYes;
    return true;
}

PayrollBasis PayrollCalcForm::currentPayrollBasis() const
{
    // Used both to stamp a calculation and to test a save, so the two values are built the same
    // way and can be compared.
    return {payrollMonthCode(yearBox.text(), typedMonth()), payrollPeriodStart, payrollPeriodEnd, payrollDateColumn};
}

void PayrollCalcForm::savePayroll()
{
    // Saved, the remarks typed are stored: the window closes without asking about them.
    if (storePayroll()) close();
}

bool PayrollCalcForm::storePayroll()
{
    // The checks run before the question and the wait window, and each failure returns false with
    // nothing written, which also keeps a closing window open to its caller's decision.
    const PayrollInputFault fault = checkPayrollInputs(accountBox.text(), yearBox.text(), typedMonth());
    if (fault != PayrollInputFault::None) {
        const forms::Control& at = fault == PayrollInputFault::Account ? static_cast<const forms::Control&>(accountBox)
                                   : fault == PayrollInputFault::Year  ? yearBox
                                                                       : monthBox;
        showBalloonTip(at, balloon, payrollInputFaultText(fault));
        return false;
    }
    if (grid.rowCount() <= 1) {
        showMessageBox("无保存工资信息！", 0);
        return false;
    }
    // The lines were calculated for another month or basis than the boxes give now.
    if (currentPayrollBasis() != calculatedBasis_) {
        showMessageBox(kPayrollRecalculateText, 0);
        return false;
    }
    if (showMessageBox(payrollSaveQuestion(periodLabel.text()), kMessageYesNo) != kMessageYes) return false;
    showWaitWindow(this);
    // The totals are worked once more so that the header's two sums agree with the cells written
    // beside them.
    recomputePayrollRows();
    PayrollSaveInputs in;
    in.yearText = yearBox.text();
    in.monthText = typedMonth();
    // The header and the run below take the period from the calculated basis, which the check
    // above found equal to the one in the boxes.
    in.basis = calculatedBasis_;
    in.total = totalBox.text();
    in.totalWithoutCommission = plainTotalBox.text();
    in.remark = remarkBox.text();
    in.accountId = std::to_string(accountBox.itemData(accountBox.currentIndex()));
    in.operatorId = currentOperatorId;
    in.operatorName = currentOperatorName;
    in.storeId = currentStoreId;
    in.savedAt = formatDate(getCurrentDateTime(), 2);
    RecordRow header = payrollHeader(in);
    // These are the texts to be stored, all grid columns in order. The shown lines taken next are
    // for comparison with the fresh calculation.
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(std::max(0, grid.rowCount() - 1)));
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < grid.colCount(); ++c) rows[i].push_back(grid.cellText(static_cast<int>(i) + 1, c));
    // Under the lock the lines are worked again from what is stored: the orders linked then must
    // be those whose amounts the operator saw.
    const std::vector<PayrollLine> shown = gridLines();
    const PayrollRun run{calculatedBasis_.periodStart, calculatedBasis_.periodEnd, calculatedBasis_.dateColumn, yearBox.text(),
                         typedMonth()};
    bool stale = false;
    // The month is worked again first outside the lock, its reads watched so that the window answers
    // meanwhile (a big shop's month takes most of a second), and again under the lock only when another
    // workstation wrote since.
    const std::string before = dbConnection.queryBytes("pragma data_version");
    std::vector<PayrollLine> now;
    {
        // The scope ends with this block, so the watched reading is over before the write begins.
        const longread::Scope read;
        now = computePayrollLines(run);
        // A stopped read may have left the lines incomplete, so nothing is compared or written.
        if (longread::Scope::stopped()) {
            hideWaitWindow();
            return false;
        }
    }
    const std::string result = documentTables.writePayroll(header, rows, in.savedAt, in.storeId, [&]() -> std::string {
        // SQLite's data_version changes when another connection commits, not for this connection's
        // own writes. An empty value means it could not be read, and the lines are then worked
        // again to be sure.
        if (before.empty() || dbConnection.queryBytes("pragma data_version") != before) now = computePayrollLines(run);
        const std::vector<std::string> changed = changedPayrollMembers(shown, now);
        // The flag outlives the callback and tells a refusal for changed lines from any other
        // failure, since only the former keeps the remarks.
        stale = !changed.empty();
        return stale ? payrollLinesChangedText(changed) : std::string();
    });
    hideWaitWindow();
    if (stale) {
        // Only lines with a remark are kept, under their staff ID, together with the basis they
        // were typed for. startPayrollCalculation puts them back.
        for (const PayrollLine& line : shown)
            if (!line[payrollcol::Remark].empty()) keptRemarks_[line[payrollcol::StaffId]] = line[payrollcol::Remark];
        keptRemarksBasis_ = calculatedBasis_;
    }
    // Empty means written and 取消 means cancelled; any other text is a refusal. A cancelled save is
    // therefore not counted as refused and shows no message below.
    saveRefused_ = !result.empty() && result != "取消";
    if (result.empty()) {
        showMessageBox("保存成功！", 0);
        return true;
    }
    if (result != "取消") showMessageBox(result, 0);
    return false;
}
