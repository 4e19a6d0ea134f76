#pragma once
// AttendanceSettingsForm "考勤设置" (modal over the clock-in page): the shifts (tab 0, kqsz LX "0")
// and the deduction rules (tab 1, LX "1") listed, added, changed and deleted.
#include <string>

#include "common/listwindow/editorsave.h"
#include "data/record.h"
#include "data/writeguard.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

// Shown when 保存 in mode 修改 finds no row selected.
extern const char* const kSettingNotSelectedText;

class AttendanceSettingsForm : public forms::Window {
public:
    AttendanceSettingsForm();

    forms::PageControl& tabs;      // 高级选择夹1
    forms::ToolBar& toolbar;       // 工具条1
    forms::ComboBox& nameBox;      // 名称组合框
    forms::EditBox& fromBox;       // 时编辑框1
    forms::EditBox& toBox;         // 时间编辑框1
    forms::EditBox& valueBox;      // 延迟编辑框2
    forms::Label& valueLabel;      // 标签延迟
    forms::ListView& settingList;  // 超级列表框1
    // "新增" while the fields describe a new row, "修改" while they show the selected one.
    std::string modeTag;

    void onAttendanceSettingsTabChanged();
    void onAttendanceSettingsToolbar(int button);
    void loadAttendanceSettingsList();
    void showAttendanceSettingRow();
    void onSettingNameSelected();
    // Key-down in the time boxes: whether the key goes on to the box.
    bool onFromTimeKey(int keyCode);
    bool onOffTimeKey(int keyCode);

private:
    bool onTimeKey(forms::EditBox& box, int keyCode);
    // True when the setting was stored; else the refusal was shown and the fields keep what was typed.
    bool saveSetting();
    // The fields as typed, against what they showed when a setting (or a new one) was put in them.
    std::string typedContent() const;
    ShownContent typed_;
    void deleteSetting();
    void afterChange();
    std::string tabIndex() const;
    // The row the fields were loaded from, as shown: what a change or delete relies on.
    RecordRow shown_;
    // shown_ for the guard, named by its name as a shift.
    GuardedRow listedShift() const;
};
