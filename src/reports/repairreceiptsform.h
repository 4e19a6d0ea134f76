#pragma once
// RepairReceiptsForm "维修收款对帐表" (module 4128, a page): the repair orders of a date range with
// their in- and out-of-warranty totals and what came in on them, 100 a page with the page's totals;
// a row opens its order.
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "reports/reportparts.h"

#include <string>

class RepairReceiptsForm : public forms::Window {
public:
    RepairReceiptsForm();

    forms::PageControl& 高级选择夹1;
    forms::SuperBtn& 超级按钮选日期类型;
    forms::DatePicker& 日期框1;
    forms::DatePicker& 日期框2;
    forms::Label& 标签门店;
    forms::ComboBox& 组合框门店;
    forms::Label& 标签单据类型;
    forms::ComboBox& 组合框单据类型;
    forms::SuperBtn& 超级按钮统计_收付帐明细;
    forms::SuperBtn& 超级按钮导出计_收付帐明细;
    forms::SuperBtn& 超级按钮打印计_收付帐明细;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::QTip& 气球提示框1;

    void onRepairReceiptsCreated();
    void queryRepairReceipts();
    void loadRepairReceiptsPage(int page);
    void openRepairReceiptsOrder();
    void layoutRepairReceipts();

private:
    reports::StoreChoice store_;
};
