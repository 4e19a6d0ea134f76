/*
 * Edits the rows of kqsz through one list and one set of fields, with the tab deciding whether
 * they are shifts or deduction rules. A tab change rebuilds the columns and the name box, then
 * loads the list, which shows its first row or, when empty, goes into 新增. Showing a row keeps it
 * in shown_, and changing or deleting is guarded against that copy. Filling the fields ends in
 * typed_.mark(), so the question on closing compares with what was last put there.
 */
#include "staff/attendancesettingsform.h"

#include "common/dialogs/datesegment.h"
#include "common/fieldpanel/panelvalues.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/typedinput.h"
#include "staff/clockinform.h"

namespace {
// The numbers count the toolbar's separators too: the one before 新增 takes 0 and the one before 关闭
// takes 4. They have to follow the order of the add calls in the constructor.
constexpr int kNewButton = 1;
constexpr int kSaveButton = 2;
constexpr int kDeleteButton = 3;
constexpr int kCloseButton = 5;
constexpr int kRulesTab = 1;
constexpr const char* kNewTag = "新增";
constexpr const char* kEditTag = "修改";
// The chosen text itself is stored as MC, and the leave mark of the attendance sheet finds its
// deduction by that text, so a reason reworded here no longer matches rules already stored.
constexpr const char* kReasons[] = {"迟到", "早退", "事假", "病假", "旷工"};
// Reasons charged by the day, not by minutes.
bool isDayReason(const std::string& reason) { return reason == "事假" || reason == "病假" || reason == "旷工"; }
}  // namespace

const char* const kSettingNotSelectedText = "没有选中要修改的设置，未保存！";

AttendanceSettingsForm::AttendanceSettingsForm()
    : forms::Window("AttendanceSettingsForm", 420, 420, "考勤设置"),
      tabs(add<forms::PageControl>("高级选择夹1", 4, 4, 406, 26)),
      toolbar(add<forms::ToolBar>("工具条1", 4, 34, 406, 28)),
      nameBox(add<forms::ComboBox>("名称组合框", 70, 70, 150, 24)),
      fromBox(add<forms::EditBox>("时编辑框1", 70, 102, 70, 22)),
      toBox(add<forms::EditBox>("时间编辑框1", 170, 102, 70, 22)),
      valueBox(add<forms::EditBox>("延迟编辑框2", 310, 102, 70, 22)),
      valueLabel(add<forms::Label>("标签延迟", 260, 104, 50, 20)),
      settingList(add<forms::ListView>("超级列表框1", 4, 134, 406, 248))
{
    tabs.addItem(" 考勤设置－班次 ");
    tabs.addItem("考勤-扣款设置");
    toolbar.addSeparator();
    toolbar.addButton(" 新增 ");
    toolbar.addButton(" 保存 ");
    toolbar.addButton(" 删除");
    toolbar.addSeparator();
    toolbar.addButton("关闭");
    add<forms::Label>("标签名称", 14, 72, 56, 20).setText("名称：");
    holdToColumn(nameBox, "kqsz", "MC", "名称");
    add<forms::Label>("标签时间从", 14, 104, 56, 20).setText("时间从：");
    add<forms::Label>("标签至", 148, 104, 20, 20).setText("至");

    // The first tab is filled by the same handler as a later tab change; the constructor itself
    // lists no rows.
    on(forms::ev::Created, [this](const forms::Event&) { onAttendanceSettingsTabChanged(); return 0; });
    tabs.on(forms::ev::PageChanged, [this](const forms::Event&) { onAttendanceSettingsTabChanged(); return 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { onAttendanceSettingsToolbar(e.a); return 0; });
    settingList.on(forms::ev::SelectionChanged, [this](const forms::Event&) { showAttendanceSettingRow(); return 0; });
    nameBox.on(forms::ev::SelectionChanged, [this](const forms::Event&) { onSettingNameSelected(); return 0; });
    fromBox.on(forms::ev::KeyDown, [this](const forms::Event& e) { return onFromTimeKey(e.a) ? 1 : 0; });
    toBox.on(forms::ev::KeyDown, [this](const forms::Event& e) { return onOffTimeKey(e.a) ? 1 : 0; });
    // 关闭, Esc and the close box alike ask before typed content goes.
    setClosesOnEscape(true);
    // saveSetting is handed over at closing as the way to store what was typed; its result tells
    // whether the row was really stored.
    typed_.watch([this] { return typedContent(); });
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return typed_.letGo([this] { return saveSetting(); }) ? 1 : 0; });
}

std::string AttendanceSettingsForm::typedContent() const
{
    // The line breaks keep the boxes apart: without them 1 and 20 in the time boxes would read the
    // same as 12 and 0, and the change would go unnoticed.
    return nameBox.text() + '\n' + fromBox.text() + '\n' + toBox.text() + '\n' + valueBox.text();
}

std::string AttendanceSettingsForm::tabIndex() const { return tabs.currentItem() == kRulesTab ? "1" : "0"; }

// The order matters: 新增 first gives the name box the items and the editing mode of the tab, which
// showAttendanceSettingRow relies on when the list is loaded after it.
void AttendanceSettingsForm::onAttendanceSettingsTabChanged()
{
    settingList.removeAllColumns();
    const bool rules = tabs.currentItem() == kRulesTab;
    const char* const shiftColumns[] = {"名称", "上班时间", "下班时间", "延迟"};
    const char* const ruleColumns[] = {"原因", "从(分钟)", "到(分钟)", "扣款(元)"};
    // Both arrays need the same number of captions, since the conditional has to give one array
    // type for the loop.
    for (const char* caption : rules ? ruleColumns : shiftColumns) settingList.addColumn(caption, 90);
    // saveSetting reads this caption back to tell a deduction from a shift, so the text must stay
    // the same in both places.
    valueLabel.setText(rules ? "扣款：" : "延迟：");
    // A shift's times are times of day; a deduction's range is minutes.
    fromBox.readAsTime("时间从", !rules);
    toBox.readAsTime("时间至", !rules);
    onAttendanceSettingsToolbar(kNewButton);
    loadAttendanceSettingsList();
}

// Also called from the code with kNewButton, to reset the fields after a tab change and for an
// empty list.
void AttendanceSettingsForm::onAttendanceSettingsToolbar(int button)
{
    switch (button) {
    case kNewButton:
        if (tabs.currentItem() == kRulesTab) {
            nameBox.setEditable(false);
            nameBox.clear();
            for (const char* reason : kReasons) nameBox.addItem(reason);
            // No reason is chosen at first, and saveSetting refuses until one is.
            nameBox.setCurrentIndex(-1);
            fromBox.setText("0");
            toBox.setText("0");
        } else {
            // Clearing also removes the reasons left from the other tab, before the box takes free
            // names again.
            nameBox.clear();
            nameBox.setEditable(true);
            holdToColumn(nameBox, "kqsz", "MC", "名称");
            nameBox.setText("");
            fromBox.setText("00:00");
            toBox.setText("00:00");
        }
        valueBox.setText("");
        modeTag = kNewTag;
        // The list may still have a selected item after 新增. With shown_ emptied, 删除 does not take
        // that item while the fields describe a new row.
        shown_ = RecordRow();
        // Enables the time boxes again if the row shown before had a reason charged by the day.
        onSettingNameSelected();
        // Comes last, so that the defaults just set do not count as typed content.
        typed_.mark();
        return;
    case kSaveButton:
        saveSetting();
        return;
    case kDeleteButton:
        deleteSetting();
        return;
    case kCloseButton:
        askToClose();
        return;
    default:
        return;
    }
}

// Name, times and value are checked in that order, and the first refusal ends the save before
// anything is written. After a successful save the list is reloaded and the fields show its first
// row.
bool AttendanceSettingsForm::saveSetting()
{
    // A shift's name is free text, so it must not be empty; a reason must be an item picked from
    // the list.
    const bool chosenName = nameBox.editable() ? !nameBox.text().empty() : nameBox.currentIndex() >= 0;
    if (!chosenName) {
        showMessageBox("请输入名称!", 0);
        return false;
    }
    // A shift's times are read as times of day (a tool button takes no focus from the box), a
    // deduction's range as whole minutes; a deduction is money, a shift's delay whole minutes.
    const bool deduction = valueLabel.text() == "扣款：";
    for (forms::EditBox* box : {&fromBox, &toBox}) {
        const char* caption = box == &fromBox ? "从(分钟)" : "到(分钟)";
        // For a reason charged by the day both boxes are disabled and go unchecked: 事假 entered as
        // new is stored with the 0 and 0 set by 新增.
        std::string refused = deduction ? (box->enabled() ? readFigureBox(*box, caption, platform::countFigure) : std::string())
                                        : box->typedDateRefusal();
        if (refused.empty() && !deduction) {
            // A time stored before as no time (9::15) is not stored again as it was.
            std::string text = box->text();
            refused = platform::readTypedTimeBox(box == &fromBox ? "时间从" : "时间至", text);
            if (refused.empty() && text != box->text()) box->setText(text);
        }
        if (!refused.empty()) return showMessageBox(refused, 0), false;
    }
    if (std::string refused = readFigureBox(valueBox, deduction ? "扣款" : "延迟",
                                            deduction ? platform::moneyFigure : platform::countFigure);
        !refused.empty())
        return showMessageBox(refused, 0), false;
    // RQ and RQ1 hold times of day for a shift and minutes for a rule; YCSJ holds the delay or the
    // amount. A shift from 08:30 to 17:30 with a delay of 5 gives RQ 08:30, RQ1 17:30, LX 0 and
    // YCSJ 5.
    const std::string fields = "MC=" + quoteSql(nameBox.text()) + ",RQ=" + quoteSql(fromBox.text()) + ",RQ1=" +
                               quoteSql(toBox.text()) + ",LX=" + quoteSql(tabIndex()) + ",YCSJ=" + quoteSql(valueBox.text());
    std::string failure;
    if (modeTag == kNewTag) {
        documentTables.insertAttendanceSettingFields(fields);
        // Read straight after the insert, before another statement can replace the error text.
        failure = genericTables.getLastError();
    } else {
        const int selected = settingList.currentIndex();
        // The selection and shown_ can differ: after 新增, or when the selected row could not be
        // read and shown_ kept the row before it. Updating then would write the fields over the
        // wrong setting.
        if (selected < 0 || shown_.getId() != settingList.itemValue(selected)) {
            // Nothing was saved; what was typed stays in the fields.
            showMessageBox(kSettingNotSelectedText, 0);
            return false;
        }
        const std::string id = std::to_string(shown_.getId());
        // The update depends on the row still reading as shown_; an empty message means it was
        // stored.
        const GuardOutcome outcome = writeGuarded({listedShift()},
                                                  {"update kqsz set " + fields + " where ID =" + quoteSql(id)});
        failure = outcome.message();
    }
    if (!failure.empty()) {
        showMessageBox(failure, 0);
        return false;
    }
    afterChange();
    return true;
}

// The list is reloaded whatever the answer or the outcome, so the fields go back to the first row.
void AttendanceSettingsForm::deleteSetting()
{
    if (showMessageBox("确定要删除设置吗?", 4) == kMessageYes) {
        const int selected = settingList.currentIndex();
        if (selected >= 0 && shown_.getId() == settingList.itemValue(selected)) {
            // Only the setting as shown: one changed at another workstation meanwhile is kept and named.
            const std::string id = std::to_string(shown_.getId());
            const GuardOutcome outcome = writeGuarded({listedShift()},
                                                      {"delete from kqsz where ID =" + quoteSql(id)});
            if (const std::string failure = outcome.message(); !failure.empty()) showMessageBox(failure, 0);
        } else if (selected >= 0) {
            showMessageBox(kSettingNotSelectedText, 0);
        }
    }
    afterChange();
}

GuardedRow AttendanceSettingsForm::listedShift() const
{
    // These are the same five columns that saveSetting writes. A column added there belongs here
    // too, or a change to it at another workstation would go unnoticed.
    GuardedRow row = listedRow("kqsz", shown_, {"MC", "RQ", "RQ1", "YCSJ", "LX"}, "MC");
    row.what = "班次";
    return row;
}

// The clock-in window offers the shifts as well, so it chooses its shift again if it is loaded;
// otherwise the cast gives null and nothing more happens.
void AttendanceSettingsForm::afterChange()
{
    loadAttendanceSettingsList();
    if (auto* clockIn = dynamic_cast<ClockInForm*>(forms::findLoadedForm("ClockInForm"))) clockIn->preselectClockShift();
}

void AttendanceSettingsForm::loadAttendanceSettingsList()
{
    settingList.clear();
    for (const RecordRow& row : documentTables.listAttendanceSettings(" where LX = " + quoteSql(tabIndex()))) {
        // The row's ID travels as the item's value; showing, saving and deleting find the setting
        // by it.
        const int item = settingList.addItem(row.get("MC"), row.getId());
        settingList.setItemText(item, 1, row.get("RQ"));
        settingList.setItemText(item, 2, row.get("RQ1"));
        settingList.setItemText(item, 3, row.get("YCSJ"));
    }
    settingList.setCurrentIndex(0);
    // An empty list has no item to select, so the fields are set up for a new setting instead.
    if (settingList.currentIndex() < 0)
        onAttendanceSettingsToolbar(kNewButton);
    else
        showAttendanceSettingRow();
}

// The row is read again from the table rather than taken from the list, so shown_ holds its state
// at the moment it was displayed. With no selection ID 0 is asked for; when no row comes back, the
// fields and shown_ stay as they were.
void AttendanceSettingsForm::showAttendanceSettingRow()
{
    modeTag = kEditTag;
    const int selected = settingList.currentIndex();
    const std::string id = std::to_string(selected < 0 ? 0 : settingList.itemValue(selected));
    const RecordRow row = documentTables.queryRow("select * from kqsz where ID=" + quoteSql(id));
    if (row.getId() > 0) {
        shown_ = row;
        if (nameBox.editable()) {
            nameBox.setText(row.get("MC"));
        } else {
            // Unselected first, so that the reason of the row shown before does not stand for one
            // that is not in the list.
            nameBox.setCurrentIndex(-1);
            nameBox.selectByPrefix(row.get("MC"));
        }
        fromBox.setText(row.get("RQ"));
        toBox.setText(row.get("RQ1"));
        valueBox.setText(row.get("YCSJ"));
    }
    onSettingNameSelected();
    typed_.mark();
}

// Shifts keep both time boxes enabled; on the rules tab they are disabled for 事假, 病假 and 旷工.
// Called directly after the fields are filled as well as on a choice by the user.
void AttendanceSettingsForm::onSettingNameSelected()
{
    const bool enabled = tabs.currentItem() != kRulesTab || !isDayReason(nameBox.text());
    fromBox.setEnabled(enabled);
    toBox.setEnabled(enabled);
}

bool AttendanceSettingsForm::onTimeKey(forms::EditBox& box, int keyCode)
{
    // Minutes are typed as plain figures, so keys go through; a shift's time is handled segment by
    // segment.
    if (tabs.currentItem() == kRulesTab) return true;
    return selectDateTimeSegment(box, keyCode);
}

bool AttendanceSettingsForm::onFromTimeKey(int keyCode) { return onTimeKey(fromBox, keyCode); }
bool AttendanceSettingsForm::onOffTimeKey(int keyCode) { return onTimeKey(toBox, keyCode); }
