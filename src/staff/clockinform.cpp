/*
 * Runs the clock-in window: a running clock, the list of shifts, today's records and the controls
 * for one entry. On creation the staff box is set up, today's records are loaded, the shift
 * matching the time is preselected and the timer starts. The button or the Enter key resolves the
 * staff ID from a typed code or the list choice and passes it to clockIn, which prices the entry
 * from the shift list on screen, stores it and reloads today's records. shiftList and shiftBox are
 * filled together and share the shift IDs.
 */
#include "staff/clockinform.h"

#include "common/dates.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "platform/gbktext.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "staff/staffrules.h"
#include "staff/clockin.h"
#include "staff/segmentclock.h"
#include "platform/forms/keys.h"

namespace {
constexpr const char* kIniSection = "员工打卡设置";
constexpr const char* kIniKey = "打卡输入方式";

// The settings are held as text; fractions are cut off toward zero, so 5.9 becomes 5.
int fieldNumber(const forms::EditBox& box) { return static_cast<int>(readNumber(box.text())); }
}  // namespace

ClockInForm::ClockInForm()
    : forms::Window("ClockInForm", 820, 600, "员工打卡"),
      dateLabel(add<forms::Label>("标签4", 16, 12, 360, 24)),
      clockPanel(add<forms::DrawPanel>("画板4", 16, 44, 355, 101)),
      drawingPanel(add<forms::DrawPanel>("画板3", 16, 44, 355, 101)),
      clockSettings(add<forms::GroupBox>("外形框1", 600, 400, 200, 180)),
      digitWidthBox(add<forms::EditBox>("编辑框6", 80, 16, 60, 20)),
      digitSpacingBox(add<forms::EditBox>("编辑框5", 80, 38, 60, 20)),
      startLeftBox(add<forms::EditBox>("编辑框7", 80, 60, 60, 20)),
      startTopBox(add<forms::EditBox>("编辑框2", 80, 82, 60, 20)),
      strokeBox(add<forms::EditBox>("编辑框4", 80, 104, 60, 20)),
      strokeGapBox(add<forms::EditBox>("编辑框3", 80, 126, 60, 20)),
      colourPicker(add<forms::ColorPicker>("颜色选择器1", 80, 148, 60, 20)),
      clockTimer(add<forms::Timer>("时钟1", 0, 0, 0, 0)),
      shiftList(add<forms::ListView>("超级列表框1", 390, 44, 410, 101)),
      inputModeBox(add<forms::CheckBox>("选择框_员工输入方式", 16, 160, 130, 24)),
      staffBox(add<forms::ComboBox>("组合框_员工编号", 150, 160, 160, 24)),
      makeUpBox(add<forms::CheckBox>("选择框_补签", 330, 160, 60, 24)),
      kindBox(add<forms::ComboBox>("组合框_类型", 454, 160, 72, 24)),
      shiftBox(add<forms::ComboBox>("组合框_班次", 570, 160, 120, 24)),
      clockButton(add<forms::Button>("打卡按钮2", 700, 158, 100, 28)),
      settingsButton(add<forms::Button>("按钮3", 700, 12, 100, 26)),
      todayList(add<forms::ListView>("超级列表框打卡列表", 16, 222, 784, 340))
{
    auto caption = [this](const char* name, int left, int top, int width, const char* text) {
        add<forms::Label>(name, left, top, width, 22).setText(text);
    };
    caption("标签打卡类型", 396, 162, 56, "打卡类型");
    caption("标签班次", 536, 162, 34, "班次");
    caption("标签打卡情况", 16, 198, 200, "打卡情况");
    dateLabel.setFont("SimSun", 16, true);

    // The clock's settings, fixed at design time and read on every tick.
    const std::pair<forms::EditBox*, std::pair<const char*, const char*>> settings[] = {
        {&digitWidthBox, {"数字宽度：", "33"}}, {&digitSpacingBox, {"数字间隔：", "5"}}, {&startLeftBox, {"起始左边：", "3"}},
        {&startTopBox, {"起始顶边：", "3"}},    {&strokeBox, {"笔画粗细：", "6"}},       {&strokeGapBox, {"笔画空隙：", "3"}}};
    // The counter gives the caption labels distinct names, 标签设置1 to 标签设置6; a label takes its box's
    // top so both sit on one line.
    int row = 0;
    for (const auto& [box, text] : settings) {
        forms::Label& l = add<forms::Label>("标签设置" + std::to_string(++row), 8, box->top(), 70, 20);
        l.setText(text.first);
        l.placeIn(clockSettings);
        box->placeIn(clockSettings);
        box->setText(text.second);
    }
    forms::Label& colourCaption = add<forms::Label>("标签前景色", 8, 148, 70, 20);
    colourCaption.setText("前景色：");
    colourCaption.placeIn(clockSettings);
    colourPicker.placeIn(clockSettings);
    colourPicker.setColour(0x00FF00);
    // Hidden, but still in use: onClockTimer reads the drawing style from these boxes.
    clockSettings.setVisible(false);

    drawingPanel.setPanelBackColour(0x1F4701);  // RGB (1, 71, 31)
    drawingPanel.clear();
    // This panel has the same bounds as clockPanel and serves as a hidden drawing surface whose
    // finished picture is copied over.
    drawingPanel.setVisible(false);
    clockPanel.setPanelBackColour(0x1F4701);
    clockPanel.clear();
    // One tick a second; the timer itself is started at the end of initClockInForm.
    clockTimer.setInterval(1000);

    // The column order is relied on later: clockIn reads on-duty time, off-duty time and grace
    // back from columns 1, 2 and 3.
    for (const auto& [text, width] : {std::pair{"名称", 110}, {"上班", 90}, {"下班", 90}, {"延迟", 90}}) shiftList.addColumn(text, width);
    for (const auto& [text, width] : {std::pair{"时间", 120}, {"姓名", 200}, {"打卡类型", 120}, {"班次", 200}})
        todayList.addColumn(text, width);
    makeUpBox.setCaption("补签");
    kindBox.addItem(kOnDutyText);
    kindBox.addItem(kOffDutyText);
    // An entry is never recorded without a kind, even when no shift window matched at load.
    kindBox.setCurrentIndex(0);
    clockButton.setCaption("确定");
    settingsButton.setCaption("考勤设置");

    on(forms::ev::Created, [this](const forms::Event&) { initClockInForm(); return 0; });
    inputModeBox.on(forms::ev::Clicked, [this](const forms::Event&) { applyClockInputMode(); return 0; });
    makeUpBox.on(forms::ev::Clicked, [this](const forms::Event&) { applyMakeUpMode(); return 0; });
    staffBox.on(forms::ev::KeyDown, [this](const forms::Event& e) { onStaffCodeKey(e.a); return 1; });
    clockButton.on(forms::ev::Clicked, [this](const forms::Event&) { onClockButton(); return 0; });
    settingsButton.on(forms::ev::Clicked, [this](const forms::Event&) { onAttendanceSettingsButton(); return 0; });
    clockTimer.on(forms::ev::Tick, [this](const forms::Event&) { onClockTimer(); return 0; });
}

void ClockInForm::initClockInForm()
{
    dateLabel.setText(clockDateLabel(getCurrentDateTime()));
    // With the staff member fixed, both controls are locked and the box gets the current
    // operator's record. That comes after applyClockInputMode, which fills the box with its own
    // list first.
    if (systemSettings.getAttendanceStaffFixed()) {
        staffBox.setEnabled(false);
        inputModeBox.setEnabled(false);
        inputModeBox.setChecked(false);
        applyClockInputMode();
        addRecordToCombo("ygsj", staffBox, currentOperatorId);
    } else {
        staffBox.setEnabled(true);
        inputModeBox.setEnabled(true);
        // Typing mode needs the stored text 真; a missing entry reads as empty and gives the list
        // mode.
        inputModeBox.setChecked(platform::getPrivateProfileString(kIniSection, kIniKey, "", sysIniPath) == "真");
        applyClockInputMode();
    }
    loadTodayClockRecords();
    preselectClockShift();
    clockTimer.start();
}

// Switches the staff box between typed codes (BH) and a list of names (MC), then saves the mode.
// The checkbox is the input, so initClockInForm has to set it before calling this.
void ClockInForm::applyClockInputMode()
{
    const bool typing = inputModeBox.checked();
    if (typing) {
        inputModeBox.setCaption("输入员工编号");
        staffBox.setEditable(true);
        // The drop-down offers what the box takes: the codes, not the names of the list mode.
        genericTables.fillCombo("ygsj", staffBox, "BH", kEmployedCondition);
        staffBox.setText("");
    } else {
        inputModeBox.setCaption("下拉选择员工");
        staffBox.setEditable(false);
        genericTables.fillCombo("ygsj", staffBox, "MC", kEmployedCondition);
    }
    platform::writePrivateProfileString(kIniSection, kIniKey, typing ? "真" : "假", sysIniPath);
}

// Kind and shift can be changed by hand while the make-up box is ticked; otherwise the preselected
// values apply.
void ClockInForm::applyMakeUpMode()
{
    const bool makeUp = makeUpBox.checked();
    kindBox.setEnabled(makeUp);
    shiftBox.setEnabled(makeUp);
}

void ClockInForm::preselectClockShift()
{
    // Both controls are emptied and refilled in the order of shifts, so choice.row is a valid
    // index into shiftBox as well.
    shiftList.clear();
    shiftBox.clear();
    const std::vector<ClockShift> shifts = readClockShifts();
    for (const ClockShift& s : shifts) {
        const int item = shiftList.addItem(s.name, s.id);
        shiftList.setItemText(item, 1, s.onTime);
        shiftList.setItemText(item, 2, s.offTime);
        shiftList.setItemText(item, 3, s.grace);
        shiftBox.addItem(s.name, s.id);
    }
    const ShiftChoice choice = preselectShift(shifts, getCurrentDateTime());
    if (choice.row >= 0) {
        kindBox.setCurrentIndex(choice.kind);
        // By the row's ID, not by its name: 早班 would otherwise also choose 早班2.
        shiftBox.setCurrentIndex(choice.row);
    }
    // With no matching shift the make-up box is ticked, which unlocks the kind and shift boxes;
    // otherwise the user could not choose a shift.
    makeUpBox.setChecked(shiftBox.currentIndex() < 0);
    applyMakeUpMode();
}

void ClockInForm::onStaffCodeKey(int keyCode)
{
    if (keyCode == forms::vk::Return) onClockButton();
}

void ClockInForm::onClockButton()
{
    std::string staffId;
    // A typed code is translated to the ID by a lookup, while a list choice carries the ID as item
    // data. A code that matches no one is left for clockIn to report.
    if (inputModeBox.checked()) {
        if (platform::trimGbkSpaces(staffBox.text()).empty()) return (void)showMessageBox(kNoStaffCodeText, 0);
        staffId = genericTables.lookupValue("ygsj", "ID", "BH=" + quoteSql(staffBox.text()));
    } else {
        const int index = staffBox.currentIndex();
        if (index < 0) return (void)showMessageBox(kNoStaffChosenText, 0);
        staffId = std::to_string(staffBox.itemData(index));
    }
    const std::string result = clockIn(staffId);
    if (!result.empty()) showMessageBox(result, 0);
}

// Returns the text to show, or an empty string. The unknown-staff case shows its own message and
// returns empty, so the caller does not show a second one.
std::string ClockInForm::clockIn(const std::string& staffId)
{
    const int shiftIndex = shiftBox.currentIndex();
    if (shiftIndex < 0) return kChooseShiftText;
    // Taken once, so the deduction and the stored record rest on the same moment.
    const platform::DateTime now = getCurrentDateTime();
    const bool onDuty = kindBox.text() == kOnDutyText;
    const int shiftId = shiftBox.itemData(shiftIndex);
    std::string deduction;
    // The shift's times come from the list on screen, matched by ID rather than by name. If
    // nothing matches, the deduction stays empty.
    for (int i = 0; i < shiftList.count(); ++i)
        if (shiftList.itemValue(i) == shiftId)
            deduction = clockDeduction({shiftId, shiftList.itemCaption(i), shiftList.itemText(i, 1), shiftList.itemText(i, 2),
                                        shiftList.itemText(i, 3)},
                                       onDuty, now);
    if (!isAboveZero(staffId)) {
        showMessageBox(kNoSuchStaffText, 0);
        return {};
    }
    const std::string failure = storeClockEntry({staffId, kindBox.text(), shiftBox.text(), deduction, now});
    if (!failure.empty()) return failure;
    loadTodayClockRecords();
    return {};
}

void ClockInForm::loadTodayClockRecords()
{
    todayList.clear();
    for (const RecordRow& row : documentTables.listClockRecords(todayClockRecordsCondition(lastCurrentTime))) {
        const int item = todayList.addItem(row.get("SJ"));
        // Clock records hold the member's ID, so the name takes one lookup per row.
        todayList.setItemText(item, 1, genericTables.lookupValue("ygsj", "MC", "ID =" + quoteSql(row.get("YGID"))));
        todayList.setItemText(item, 2, row.get("LX"));
        todayList.setItemText(item, 3, row.get("BC"));
    }
}

void ClockInForm::onAttendanceSettingsButton()
{
    if (!checkModuleRight("1141", 1)) return;
    openWindow("AttendanceSettingsForm", {WindowPlacement::Modal, this, {}});
}

void ClockInForm::onClockTimer()
{
    // The style is read anew on each tick, so a changed setting shows up with the next drawing.
    SegmentStyle style;
    style.digitWidth = fieldNumber(digitWidthBox);
    style.spacing = fieldNumber(digitSpacingBox);
    style.left = fieldNumber(startLeftBox);
    style.top = fieldNumber(startTopBox);
    style.thickness = fieldNumber(strokeBox);
    style.gap = fieldNumber(strokeGapBox);
    style.colour = colourPicker.colour();
    drawSegmentText(drawingPanel, formatClockTime(getCurrentDateTime()), style);
    // The visible panel takes the hidden one's size before the picture is copied, so the two match
    // even if drawing changed that size.
    clockPanel.setWidth(drawingPanel.width());
    clockPanel.setHeight(drawingPanel.height());
    clockPanel.clear();
    clockPanel.drawPicture(0, 0, drawingPanel.picture());
}
