#pragma once
// CategoryStatisticsForm "分类统计分析" (module 4113, a page): a period's repair orders grouped by a
// chosen order field, with counts, amounts, commissions and profit in a grid and the counts as bars.
#include "platform/forms/barchart.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "reports/reportparts.h"

#include <string>

// The order date column the range applies to; back to "RQ" whenever the window is made.
extern std::string categoryStatisticsDateField;
// The repair-order and store condition of the last run.
extern std::string categoryStatisticsFilter;

class CategoryStatisticsForm : public forms::Window {
public:
    CategoryStatisticsForm();

    forms::PageControl& 高级选择夹1;
    forms::Label& 标签1;
    forms::ComboBox& 组合框1;
    forms::Label& 标签_日期;
    forms::SuperBtn& 超级按钮_日期选择;
    forms::DatePicker& 日期框1;
    forms::Label& 标签4;
    forms::DatePicker& 日期框2;
    forms::Label& 标签_门店;
    forms::ComboBox& 门店组合框;
    forms::SuperBtn& 超级按钮统计_维修分类;
    forms::SuperBtn& 超级按钮导出_维修分类;
    forms::SuperBtn& 超级按钮打印_维修分类;
    forms::EGrid& 高级表格1;
    forms::SplitterBar& 分隔条1;
    forms::BarChart& 柱状图控件1;
    forms::QTip& 气球提示框1;

    void onCategoryStatisticsCreated();
    void onCategoryStatisticsResized();
    void queryCategoryStatistics();
    void computeCategoryStatistics(const std::string& column);
    void showCategoryDateFieldMenu();
    void onCategoryDateFieldLink(const std::string& code);

private:
    void placeCategorySplitter(int top);
    reports::StoreChoice store_;
};
