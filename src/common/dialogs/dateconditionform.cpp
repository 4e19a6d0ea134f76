/*
 * Asks for a start and an end date and leaves them as text in dateConditionStart and
 * dateConditionEnd. On creation the pickers are filled from the ini file, or with the current
 * month so far. Confirming writes the shared texts and saves or erases the remembered pair, while
 * cancelling only closes.
 */
#include "common/dialogs/dateconditionform.h"

#include "common/dates.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "platform/datetime.h"
#include "platform/forms/control.h"
#include "platform/ini.h"

#include <memory>
#include <string>

namespace {

// Creation and confirmation use the same names, so a saved pair is found again.
const char* const kSection = "日期";
const char* const kStartKey = "条件日期_小";
const char* const kEndKey = "条件日期_大";

platform::DateTime dateOf(const std::string& text)
{
    platform::DateTime value;
    platform::parseDateTime(text, value);
    return value;
}

}  // namespace

DateConditionForm::DateConditionForm()
    : forms::Window("DateConditionForm", 300, 200, "条件选择"),
      标签1(add<forms::Label>("标签1", 24, 22, 60, 20)),
      日期框1(add<forms::DatePicker>("日期框1", 90, 20, 170, 24)),
      标签2(add<forms::Label>("标签2", 24, 56, 60, 20)),
      日期框2(add<forms::DatePicker>("日期框2", 90, 54, 170, 24)),
      选择框1(add<forms::CheckBox>("选择框1", 90, 88, 170, 22)),
      按钮1(add<forms::Button>("按钮1", 70, 124, 76, 28)),
      按钮2(add<forms::Button>("按钮2", 160, 124, 76, 28))
{
    标签1.setText("开始日期");
    标签2.setText("结束日期");
    选择框1.setCaption("保存条件");
    按钮1.setCaption("确定");
    按钮2.setCaption("取消");
    按钮1.setDefault(true);
    setClosesOnEscape(true);
    // The handlers return void, so the comma supplies the 0 that the event callback returns.
    on(forms::ev::Created, [this](const forms::Event&) { return onDateConditionCreated(), 0; });
    按钮1.on(forms::ev::Clicked, [this](const forms::Event&) { return confirmDateCondition(), 0; });
    按钮2.on(forms::ev::Clicked, [this](const forms::Event&) { return cancelDateCondition(), 0; });
}

void DateConditionForm::onDateConditionCreated()
{
    // Cleared before anything else, so both texts are still empty after a cancel.
    dateConditionStart.clear();
    dateConditionEnd.clear();
    const std::string start = platform::getPrivateProfileString(kSection, kStartKey, "", sysIniPath);
    // The stored start alone decides whether a pair was remembered.
    if (!start.empty()) {
        日期框1.setValue(dateOf(start));
        日期框2.setValue(dateOf(platform::getPrivateProfileString(kSection, kEndKey, "", sysIniPath)));
        选择框1.setChecked(true);
        return;
    }
    const platform::DateTime now = getCurrentDateTime();
    const platform::DateTimeParts today = platform::splitDateTime(now);
    // The month is not padded, as in "2026-3-1", so parseDateTime has to accept single digits.
    日期框1.setValue(dateOf(std::to_string(today.year) + "-" + std::to_string(today.month) + "-1"));
    日期框2.setValue(now);
    选择框1.setChecked(false);
}

void DateConditionForm::confirmDateCondition()
{
    dateConditionStart = formatDate(日期框1.value(), 0);
    // Mode 1 appends " 23:59", so the range includes the whole last day.
    dateConditionEnd = formatDate(日期框2.value(), 1);
    const bool remember = 选择框1.checked();
    // Unchecked, empty texts replace the stored ones, and the next opening shows the default month
    // again.
    platform::writePrivateProfileString(kSection, kStartKey, remember ? dateConditionStart : std::string(), sysIniPath);
    platform::writePrivateProfileString(kSection, kEndKey, remember ? dateConditionEnd : std::string(), sysIniPath);
    close();
}

void DateConditionForm::cancelDateCondition() { close(); }

void registerDateConditionForm()
{
    registerWindow("DateConditionForm", [](const WindowRequest&) { return std::make_unique<DateConditionForm>(); });
}
