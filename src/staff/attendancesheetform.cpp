/*
 * Shows staff attendance for a date range in one grid with two layouts, picked by the tab. On
 * creation the filters are filled; the query button reads them and rebuilds the grid as clock flow
 * or as totals, and a tab change empties it until the next query. The row menu works on the
 * focused flow row and reads its data back from the cell texts, so the column order set in
 * buildAttendanceSheet is shared with the marking and deleting methods. After a write the grid is
 * patched in place or, after certain failures, queried again.
 */
#include "staff/attendancesheetform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/session.h"
#include "data/generictables.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/ini.h"
#include "platform/messageanswers.h"
#include "staff/staffrules.h"
#include "staff/attendancesheet.h"
#include "platform/forms/keys.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

constexpr int kFilterHeight = 158;
// Must stay the index of the tab added first in the constructor; tests against it decide the
// layout and whether the row menu opens.
constexpr int kFlowTab = 0;
constexpr const char* kTypeSection = "考勤";
// These texts serve as menu captions, as keys for enabling the items and as the state handed to
// markAttendanceState, so a change here reaches all three uses.
constexpr const char* kLeaveItems[] = {"事假", "病假", "旷工"};

std::string countText(long n) { return n > 0 ? std::to_string(n) : std::string(); }

}  // namespace

AttendanceSheetForm::AttendanceSheetForm()
    : forms::Window("AttendanceSheetForm", 1000, 600, "员工考勤表"),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 0, 0, 1000, 28)),
      外形框筛选(add<forms::ShapeBox>("外形框筛选", 1, 28, 998, kFilterHeight)),
      标签日期(add<forms::Label>("标签日期", 8, 12, 40, 20)),
      日期框1(add<forms::DatePicker>("日期框1", 64, 10, 110, 22)),
      日期框2(add<forms::DatePicker>("日期框2", 184, 10, 110, 22)),
      标签员工(add<forms::Label>("标签员工", 8, 44, 56, 20)),
      组合框_员工(add<forms::ComboBox>("组合框_员工", 64, 42, 120, 24)),
      标签班次(add<forms::Label>("标签班次", 200, 44, 36, 20)),
      组合框_班次(add<forms::ComboBox>("组合框_班次", 238, 42, 120, 24)),
      标签类型(add<forms::Label>("标签类型", 380, 12, 60, 20)),
      超级列表框1(add<forms::ListView>("超级列表框1", 444, 4, 160, 150)),
      刷新考勤(add<forms::Button>("刷新考勤", 64, 74, 80, 24)),
      高级表格1(add<forms::EGrid>("高级表格1", 1, 186, 998, 382)),
      设置(add<forms::Menu>("设置", 0, 0, 0, 0))
{
    高级选择夹1.addItem(" 打卡流水显示 ");
    高级选择夹1.addItem(" 综合统计显示 ");
    高级选择夹1.setTabsFillRow(false);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签日期, &日期框1, &日期框2, &标签员工, &组合框_员工,
                                                                     &标签班次, &组合框_班次, &标签类型, &超级列表框1, &刷新考勤})
        c->placeIn(外形框筛选);
    外形框筛选.setFillColour(0xF0F0F0);
    标签日期.setText("日期");
    标签员工.setText("员工姓名");
    标签班次.setText("班次");
    标签类型.setText("考勤类型");
    刷新考勤.setCaption("查询");
    超级列表框1.setCheckBoxes(true);
    for (const char* type : kAttendanceTypes) 超级列表框1.addItem(type);
    高级表格1.setEditable(false);
    for (const char* item : kLeaveItems)
        设置.addItem(item, [this, item](const forms::Event&) { return setAttendanceState(item, currentName()), 0; });
    设置.addSeparator();
    设置.addItem("删除", [this](const forms::Event&) { return deleteClockRecord(), 0; });

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return loadAttendanceSheetForm(), 0; });
    on(ev::Resized, [this](const Event&) { return onAttendanceSheetResized(), 0; });
    on(ev::Destroyed, [](const Event&) { return 0; });
    刷新考勤.on(ev::Clicked, [this](const Event&) { return refreshAttendanceSheet(), 0; });
    高级选择夹1.on(ev::PageChanged, [this](const Event&) { return onAttendanceTabChanged(), 0; });
    超级列表框1.on(ev::ItemChecked, [this](const Event& e) { return onAttendanceTypeTicked(e.a, e.b), 0; });
    高级表格1.on(ev::RightButtonDown, [this](const Event& e) { return showAttendanceRowMenu(e.a, e.b), 0; });
    // Delete takes the choice back to index -1, which chosenStaffId turns into an empty staff
    // filter.
    for (forms::ComboBox* box : {&组合框_员工, &组合框_班次})
        box->on(ev::KeyDown, [box](const Event& e) {
            if (e.a == forms::vk::Delete) box->setCurrentIndex(-1);
            return 1;
        });
}

void AttendanceSheetForm::loadAttendanceSheetForm()
{
    genericTables.fillCombo("ygsj", 组合框_员工, "MC", kEmployedCondition + operatorStaffCondition());
    genericTables.fillCombo("kqsz", 组合框_班次, "MC", "LX = '0'");
    组合框_班次.setCurrentIndex(-1);
    // Only a stored 1 ticks a type; a type with no entry yet falls back to 假 and starts unticked.
    for (int i = 0; i < 超级列表框1.count(); ++i)
        超级列表框1.setItemChecked(
            i, platform::getPrivateProfileString(kTypeSection, 超级列表框1.itemCaption(i), "假", sysIniPath) == "1");
    // The range starts as the current month to date: opened on 17 March, it runs from 1 March to
    // 17 March.
    const platform::DateTime today = platform::datePart(getCurrentDateTime());
    const platform::DateTimeParts parts = platform::splitDateTime(today);
    日期框1.setValue(platform::makeDateTime(parts.year, parts.month, 1));
    日期框2.setValue(today);
    onAttendanceSheetResized();
}

// The grid's position is taken from the filter box after that was moved, so the order of the moves
// matters. With a client height of 600 the grid gets 600 - 158 - 28 = 414; the std::max calls keep
// a very small window from producing negative sizes.
void AttendanceSheetForm::onAttendanceSheetResized()
{
    const int width = clientWidth();
    高级选择夹1.move(0, 0, width, 高级选择夹1.height());
    外形框筛选.move(1, 高级选择夹1.height(), std::max(0, width - 2), 外形框筛选.height());
    高级表格1.move(1, 外形框筛选.top() + 外形框筛选.height(), std::max(0, width - 2),
                   std::max(0, clientHeight() - 外形框筛选.height() - 高级选择夹1.height()));
}

std::string AttendanceSheetForm::chosenStaffId() const
{
    const int chosen = 组合框_员工.currentIndex();
    return chosen >= 0 && 组合框_员工.itemData(chosen) > 0 ? std::to_string(组合框_员工.itemData(chosen)) : std::string();
}

// Row 0 holds the headings, so data starts at 1. Column 2 is the name in the flow layout alone; in
// the totals it is the late count.
std::string AttendanceSheetForm::currentName() const
{
    const int row = 高级表格1.focusRow();
    return row > 0 ? 高级表格1.cellText(row, 2) : std::string();
}

void AttendanceSheetForm::refreshAttendanceSheet()
{
    forms::showWaitCursor();
    if (高级选择夹1.currentItem() == kFlowTab)
        buildAttendanceSheet();
    else
        loadAttendanceRecords();
    forms::restoreCursor();
}

void AttendanceSheetForm::buildAttendanceSheet()
{
    // The last column has width 0: it carries the row's ID out of sight for the menu actions.
    setupGridColumns(高级表格1, 22, 1, {20, 100, 100, 100, 70, 80, 0}, {"", "日期", "员工", "考勤类型", "时间", "班次", "ID"});
    FlowViewFilter filter;
    filter.from = 日期框1.value();
    filter.to = 日期框2.value();
    if (flowRangeTooLong(filter.from, filter.to)) {
        // refreshAttendanceSheet has the wait cursor on and restores it at its end, so it is
        // lifted for the message and put back before returning.
        forms::restoreCursor();
        showMessageBox(kFlowRangeTooLongText);
        forms::showWaitCursor();
        return;
    }
    filter.staffId = chosenStaffId();
    filter.shift = 组合框_班次.text();
    for (int i = 0; i < 超级列表框1.count(); ++i)
        if (超级列表框1.itemChecked(i)) filter.tickedTypes.push_back(超级列表框1.itemCaption(i));
    std::vector<FlowViewRow> rows;
    if (!buildAttendanceFlow(filter, rows)) {
        forms::restoreCursor();
        showMessageBox(kNoAttendanceTypeText);
        forms::showWaitCursor();
        return;
    }
    // One row more than the data, for the headings: three entries give a row count of 4 and fill
    // rows 1 to 3.
    高级表格1.setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const FlowViewRow& r = rows[i];
        // The order must match the headings above; the menu actions later read day, name, type,
        // time, shift and ID from columns 1 to 6 by number.
        const std::string cells[] = {std::to_string(row), r.day, r.name, r.type, r.time, r.shift, r.id};
        for (int c = 0; c < 7; ++c) 高级表格1.setCellText(row, c, cells[c]);
    }
}

void AttendanceSheetForm::loadAttendanceRecords()
{
    setupGridColumns(高级表格1, 22, 1, {20, 90, 70, 70, 70, 70, 70, 70, 70},
                     {"", "员工", "迟到次数", "迟到分钟", "早退次数", "早退分钟", "事假次数", "病假次数", "旷工次数"});
    for (const AttendanceTotals& t : attendanceStatistics(日期框1.value(), 日期框2.value(), chosenStaffId())) {
        // The count before appending includes the heading row, so it equals the number of the new
        // row.
        const int row = 高级表格1.rowCount();
        listwindow::appendRowCells(高级表格1, {std::to_string(row), t.name, countText(t.late), countText(t.lateMinutes),
                                              countText(t.early), countText(t.earlyMinutes), countText(t.personalLeave),
                                              countText(t.sickLeave), countText(t.absence)});
    }
}

void AttendanceSheetForm::showAttendanceRowMenu(int x, int y)
{
    int row = 0, col = 0;
    // A click beside the data cells leaves the focus where it was. The row is then read again from
    // the focus, because that is what the menu actions use.
    if (高级表格1.dataCellAt(x, y, row, col)) 高级表格1.setFocusCell(row, col);
    row = 高级表格1.focusRow();
    if (row < 1 || 高级选择夹1.currentItem() != kFlowTab) return;
    // Everything is disabled first, then the row's kind decides: a day without a clock record can
    // take a leave mark, provided its date cell reads as a date, while any other row can be
    // deleted.
    for (const char* item : kLeaveItems) 设置.setItemEnabled(item, false);
    设置.setItemEnabled("删除", false);
    if (高级表格1.cellText(row, 3) == kMissingClockText) {
        const bool isDay = !platform::isEmptyDate(platform::textToDateTime(高级表格1.cellText(row, 1)));
        for (const char* item : kLeaveItems) 设置.setItemEnabled(item, isDay);
    } else {
        设置.setItemEnabled("删除", true);
    }
    设置.popup();
}

void AttendanceSheetForm::setAttendanceState(const std::string& state, const std::string& name)
{
    if (showMessageBox("是否把员工： " + name + " 设置为[" + state + "]吗？", 4) != kMessageYes) return;
    // The menu opens on data rows only; without one there is no day or member to mark.
    const int row = 高级表格1.focusRow();
    if (row < 1) return;
    const int idColumn = 高级表格1.colCount() - 1;
    const LeaveMark mark = markAttendanceState(state, 高级表格1.cellText(row, 1), 高级表格1.cellText(row, idColumn),
                                               组合框_班次.text(), getCurrentDateTime(), name);
    if (!mark.failure.empty()) {
        showMessageBox(mark.failure);
        // The day as another workstation stored it.
        if (mark.dayTaken) refreshAttendanceSheet();
        return;
    }
    // Once column 3 no longer holds the missing-clock text, the row menu offers deletion instead
    // of the leave marks.
    高级表格1.setCellText(row, 3, state);
    高级表格1.setCellText(row, 4, mark.time);
    高级表格1.setCellText(row, 5, 组合框_班次.text());
    // The row is now the mark: its 删除 removes the mark and its deduction, not a record of the member's ID.
    高级表格1.setCellText(row, idColumn, mark.recordId);
}

void AttendanceSheetForm::deleteClockRecord()
{
    const int row = 高级表格1.focusRow();
    if (row < 1 || showMessageBox(kDeleteClockRecordQuestion, 4) != kMessageYes) return;
    const FlowViewRow shown{高级表格1.cellText(row, 1), 高级表格1.cellText(row, 2), 高级表格1.cellText(row, 3),
                            高级表格1.cellText(row, 4), 高级表格1.cellText(row, 5), listwindow::rowIdText(高级表格1, row)};
    const std::string failure = deleteClockRecordWithDeduction(shown);
    if (!failure.empty()) {
        showMessageBox(failure);
        // The day as it is stored now, changed or gone.
        refreshAttendanceSheet();
        return;
    }
    // The row is looked up again by ID, and a result of 0 or below leaves the grid alone, so the
    // heading row cannot be removed.
    if (const int at = listwindow::findRowById(高级表格1, shown.id); at > 0) 高级表格1.deleteRow(at);
}

// A tick is saved at once under the type's caption, the key loadAttendanceSheetForm reads back, so
// a renamed type starts unticked.
void AttendanceSheetForm::onAttendanceTypeTicked(int index, int state)
{
    platform::writePrivateProfileString(kTypeSection, 超级列表框1.itemCaption(index), state == 1 ? "1" : "0", sysIniPath);
}

// Shift and type feed the flow view alone, so they are hidden for the totals. The rows are dropped
// because the menu checks the tab and not the grid's layout: totals left under the flow tab would
// be read as clock records.
void AttendanceSheetForm::onAttendanceTabChanged()
{
    const bool flow = 高级选择夹1.currentItem() == kFlowTab;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&超级列表框1, &标签类型, &组合框_班次, &标签班次})
        c->setVisible(flow);
    高级表格1.setRowCount(1);
}
