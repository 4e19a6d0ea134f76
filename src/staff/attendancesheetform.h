#pragma once
// AttendanceSheetForm "员工考勤表" (module 3111): the clock records of a date range day by day with
// the days nobody clocked (flow view), or the late and early minutes and leave days per staff
// member (statistics); leave marks and the deletion of a record with its deduction from the row menu.
#include <string>

#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/window.h"

class AttendanceSheetForm : public forms::Window {
public:
    AttendanceSheetForm();

    forms::PageControl& 高级选择夹1;
    forms::ShapeBox& 外形框筛选;
    forms::Label& 标签日期;
    forms::DatePicker& 日期框1;
    forms::DatePicker& 日期框2;
    forms::Label& 标签员工;
    forms::ComboBox& 组合框_员工;
    forms::Label& 标签班次;
    forms::ComboBox& 组合框_班次;
    forms::Label& 标签类型;
    forms::ListView& 超级列表框1;
    forms::Button& 刷新考勤;
    forms::EGrid& 高级表格1;
    forms::Menu& 设置;

    void loadAttendanceSheetForm();
    void refreshAttendanceSheet();
    void buildAttendanceSheet();
    void loadAttendanceRecords();
    void showAttendanceRowMenu(int x, int y);
    // The leave mark of the current row: asks, writes the record (and its deduction) and shows it.
    void setAttendanceState(const std::string& state, const std::string& name);
    void deleteClockRecord();
    void onAttendanceTypeTicked(int index, int state);
    void onAttendanceTabChanged();
    void onAttendanceSheetResized();

private:
    // The staff filter's member ID; "" when no member is chosen.
    std::string chosenStaffId() const;
    // Column 2 of the current data row; "" when none is current.
    std::string currentName() const;
};
