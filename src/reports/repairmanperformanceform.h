#pragma once
// RepairmanPerformanceForm "维修员业务统计" (module 4116, a page): per repairer the orders assigned,
// in repair and completed, how soon after dispatch they were completed, and the completion rate,
// 100 repairers to a page.
#include "data/paging.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "reports/reportparts.h"

#include <string>

// The order date column the range applies to; back to "RQ" whenever the window is made.
extern std::string repairmanPerformanceDateField;
// The conditions of the last search after the date range.
extern std::string repairmanPerformanceFilter;
// The statement of the last search, which the page links page through.
extern PageQuery repairmanPerformanceQuery;

class RepairmanPerformanceForm : public forms::Window {
public:
    RepairmanPerformanceForm();

    forms::PageControl& 高级选择夹1;
    forms::Label& 标签_日期;
    forms::SuperBtn& 超级按钮_日期选择;
    forms::DatePicker& 日期框1;
    forms::Label& 标签_至;
    forms::DatePicker& 日期框2;
    forms::Label& 标签_门店;
    forms::ComboBox& 门店组合框;
    forms::SuperBtn& 超级按钮完成率统计;
    forms::SuperBtn& 超级按钮完成率导出;
    forms::SuperBtn& 超级按钮完成率打印;
    forms::SuperBtn& 超级按钮2;
    forms::DrawPanel& 画板1;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::QTip& 气球提示框1;
    forms::QTip& 气球提示框2;

    void onRepairmanPerformanceCreated();
    void onRepairmanPerformanceResized();
    void queryRepairmanPerformance();
    void computeRepairmanPerformance(int page);
    void onRepairmanDateFieldLink(const std::string& code);
    void showRepairmanPerformanceHelp();

private:
    reports::StoreChoice store_;
    // The date column and range of the last search, read month by month.
    std::string searchedDateField_, searchedFrom_, searchedTo_;
};
