#pragma once
// IncomeStatementForm "经营状况总表" (module 4121, a page): what the shop took in and spent in a day,
// a month or a range, for one store or all, as a thirteen-line statement; a coded line opens the
// documents behind it.
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "reports/reportparts.h"

#include <string>

class IncomeStatementForm : public forms::Window {
public:
    IncomeStatementForm();
    ~IncomeStatementForm() override;

    forms::Label& 标签1;
    forms::ShapeBox& 外形框1;
    forms::PageControl& 高级选择夹1;
    forms::Label& 标签2;
    forms::DatePicker& 日期框3;
    forms::EditBox& 编辑框1;
    forms::Label& 标签3;
    forms::EditBox& 编辑框2;
    forms::Label& 标签4;
    forms::DatePicker& 日期框1;
    forms::DatePicker& 日期框2;
    forms::Label& 标签6;
    forms::SuperBtn& 选择日期超级按钮;
    forms::Label& 标签门店;
    forms::ComboBox& 门店组合框;
    forms::SuperBtn& 刷新经营状况;
    forms::SuperBtn& 打印;
    forms::Label& 标签5;
    forms::EGrid& 高级表格1;
    forms::QTip& 气球提示框1;

    void openIncomeStatementForm();
    void refreshIncomeStatement();
    void sumIncomeStatementAmounts(const std::string& start, const std::string& end);
    void renderIncomeStatement();
    void applyIncomeStatementDateField(const std::string& code);
    void openStatementLineDetail();
    void printIncomeStatement();

private:
    reports::StoreChoice store_;
};
