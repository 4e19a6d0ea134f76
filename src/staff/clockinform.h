#pragma once
// ClockInForm "员工打卡" (module 3101, page): staff clock on and off duty by typed code or from a
// list, the shift and kind preselected from the time of day; a seven-segment clock, the shifts and
// today's entries. The rules live in staff/clockin.h, the clock in staff/segmentclock.h.
#include <string>

#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

class ClockInForm : public forms::Window {
public:
    ClockInForm();

    forms::Label& dateLabel;           // 标签4
    forms::DrawPanel& clockPanel;      // 画板4, the visible clock
    forms::DrawPanel& drawingPanel;    // 画板3, hidden, drawn into
    forms::GroupBox& clockSettings;    // 外形框1, hidden
    forms::EditBox& digitWidthBox;     // 编辑框6
    forms::EditBox& digitSpacingBox;   // 编辑框5
    forms::EditBox& startLeftBox;      // 编辑框7
    forms::EditBox& startTopBox;       // 编辑框2
    forms::EditBox& strokeBox;         // 编辑框4
    forms::EditBox& strokeGapBox;      // 编辑框3
    forms::ColorPicker& colourPicker;  // 颜色选择器1
    forms::Timer& clockTimer;          // 时钟1
    forms::ListView& shiftList;        // 超级列表框1
    forms::CheckBox& inputModeBox;     // 选择框_员工输入方式
    forms::ComboBox& staffBox;         // 组合框_员工编号
    forms::CheckBox& makeUpBox;        // 选择框_补签
    forms::ComboBox& kindBox;          // 组合框_类型
    forms::ComboBox& shiftBox;         // 组合框_班次
    forms::Button& clockButton;        // 打卡按钮2
    forms::Button& settingsButton;     // 按钮3
    forms::ListView& todayList;        // 超级列表框打卡列表

    void initClockInForm();
    void applyClockInputMode();
    void applyMakeUpMode();
    // Fills the shifts and preselects the kind and shift from the time of day.
    void preselectClockShift();
    // Enter clocks in; every key goes on to the box.
    void onStaffCodeKey(int keyCode);
    void onClockButton();
    // "" after a success or a message shown here, else the message for the caller to show.
    std::string clockIn(const std::string& staffId);
    void loadTodayClockRecords();
    void onAttendanceSettingsButton();
    void onClockTimer();
};
