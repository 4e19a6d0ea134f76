#pragma once
// RepairDetailForm "维修明细" (modal, opened by the repair-order statistics' drill-down): the orders
// behind one group, as repairDetailFilter hands them over, 500 at a time with a button for the next.
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <string>

class RepairDetailForm : public forms::Window {
public:
    RepairDetailForm();
    ~RepairDetailForm() override;

    forms::PageControl& 高级选择夹1;
    forms::Label& 标签_日期;
    forms::DatePicker& 日期框1;
    forms::Label& 标签_至;
    forms::DatePicker& 日期框2;
    forms::Label& 标签_门店;
    forms::SuperBtn& 超级按钮统计_工单明细;
    forms::SuperBtn& 超级按钮导出_工单明细;
    forms::SuperBtn& 超级按钮打印_工单明细;
    forms::EGrid& 高级表格1;
    forms::SuperBtn& 超级按钮下页;

    // The where condition of the last search, and how many orders it has shown so far.
    std::string repairDetailCondition;
    long long repairDetailOffset = 0;

    void onRepairDetailCreated();
    void searchRepairDetails();
    void loadRepairDetailPage();
    void layoutRepairDetailForm();
};
