#pragma once
// DateConditionForm "条件选择": asks for a date range and hands it back in dateConditionStart and
// dateConditionEnd (window inputs); it can remember the range in sys.ini [日期] for the next time.
// Opened modally by name through the module registry.
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class DateConditionForm : public forms::Window {
public:
    DateConditionForm();

    forms::Label& 标签1;
    forms::DatePicker& 日期框1;
    forms::Label& 标签2;
    forms::DatePicker& 日期框2;
    forms::CheckBox& 选择框1;
    forms::Button& 按钮1;
    forms::Button& 按钮2;

    void onDateConditionCreated();
    void confirmDateCondition();
    void cancelDateCondition();
};

void registerDateConditionForm();
