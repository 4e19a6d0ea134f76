#pragma once
// OrderStateStatisticsForm "维修工单状态统计分析" (module 4115, a page): the repair orders of a period,
// of one store or all, counted per state and drawn as bars after one bar for the total.
#include "platform/forms/barchart.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "reports/reportparts.h"

#include <string>

class OrderStateStatisticsForm : public forms::Window {
public:
    OrderStateStatisticsForm();
    ~OrderStateStatisticsForm() override;

    forms::PageControl& 高级选择夹1;
    forms::Label& 标签_日期;
    forms::SuperBtn& 超级按钮_日期选择;
    forms::DatePicker& 日期框1;
    forms::Label& 标签_至;
    forms::DatePicker& 日期框2;
    forms::Label& 标签_门店;
    forms::ComboBox& 门店组合框;
    forms::SuperBtn& 状态超级按钮;
    forms::BarChart& 柱状图控件1;
    forms::QTip& 气球提示框1;

    std::string orderStateStatisticsDateField = "RQ";
    std::string orderStateStatisticsCondition;

    void onOrderStateStatisticsCreated();
    void computeOrderStateStatistics();
    void onOrderStateDateFieldChosen(const std::string& code);
    void layoutOrderStateStatisticsForm();

private:
    reports::StoreChoice store_;
};
