#pragma once
// SatisfactionStatsForm "回访满意度" (module 4127): the groups of the follow-up catalogue as a tree;
// for a group, how often each of its points was ticked per repairer within a date range, with shares.
#include <string>

#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

class SatisfactionStatsForm : public forms::Window {
public:
    SatisfactionStatsForm();

    forms::PageControl& 高级选择夹1;
    forms::Label& 标签_日期;
    forms::Button& 按钮日期;
    forms::DatePicker& 日期框1;
    forms::Label& 标签至;
    forms::DatePicker& 日期框2;
    forms::Label& 标签维修员;
    forms::ComboBox& 组合框1;
    forms::Button& 按钮统计;
    forms::Button& 按钮导出;
    forms::Button& 按钮打印;
    forms::ListView& 超级列表框员工;
    forms::EGrid& 高级表格1;
    forms::QTip& 气球提示框1;

    // The key of the order date the range applies to: RQ, PGRQ, WGRQ or FJRQ.
    std::string satisfactionDateField = "RQ";

    void initSatisfactionStatsForm();
    void layoutSatisfactionStatsForm();
    void loadFollowUpGroupNodes();
    void onGroupListClicked();
    void showSatisfactionDateChoice();
    void setSatisfactionDateField(const std::string& key);
    void computeSatisfactionStats();
};
