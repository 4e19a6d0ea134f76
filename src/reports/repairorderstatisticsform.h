#pragma once
// RepairOrderStatisticsForm "维修工单统计" (module 4114, a page): the repair orders of a period, of
// one store or all, counted and summed per brand, warranty, both or none, with a red totals row; a
// double click on a group lists its orders.
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "reports/reportparts.h"

#include <string>

class RepairOrderStatisticsForm : public forms::Window {
public:
    RepairOrderStatisticsForm();
    ~RepairOrderStatisticsForm() override;

    forms::PageControl& 高级选择夹1;
    forms::Label& 标签_日期;
    forms::SuperBtn& 超级按钮_日期选择;
    forms::DatePicker& 日期框1;
    forms::Label& 标签_至;
    forms::DatePicker& 日期框2;
    forms::Label& 标签_门店;
    forms::ComboBox& 门店组合框;
    forms::CheckBox& 选择框2;
    forms::CheckBox& 选择框3;
    forms::SuperBtn& 超级按钮统计_工单统计;
    forms::SuperBtn& 超级按钮导出_工单统计;
    forms::SuperBtn& 超级按钮打印_工单统计;
    forms::EGrid& 高级表格1;
    forms::QTip& 气球提示框1;

    // The date column the range applies to, and the order-and-store condition of the last run.
    std::string orderStatisticsDateField = "RQ";
    std::string orderStatisticsCondition;

    void onOrderStatisticsCreated();
    void computeOrderStatistics();
    void openRepairDetailForRow();
    void onOrderStatisticsDateFieldChosen(const std::string& code);
    void layoutOrderStatisticsForm();

private:
    reports::StoreChoice store_;
};
