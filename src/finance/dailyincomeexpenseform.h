#pragma once
// DailyIncomeExpenseListForm "日常收支列表" (module 4161, a page): the postings on every income and
// expense subject of a date range, and of one store, summed by subject in a 收入 and a 支出
// section; printed and exported as shown.
#include "common/listwindow/storefilter.h"
#include "data/paging.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

#include <string>

class DailyIncomeExpenseListForm : public forms::Window {
public:
    DailyIncomeExpenseListForm();

    forms::ShapeBox& topBand;      // 外形框2
    forms::Label& rangeLabel;      // 标签1
    forms::DatePicker& fromDate;   // 日期框1
    forms::Label& dashLabel;       // 标签2
    forms::DatePicker& toDate;     // 日期框2
    forms::Label& storeLabel;      // 标签_门店
    forms::ComboBox& storeBox;     // 门店组合框
    forms::ToolBar& toolbar;       // 工具条_日常统计
    forms::EGrid& grid;            // 高级表格1
    forms::SimpleHtml& pagerBar;   // 简单超文本框1

    std::string dailySummaryCondition;
    PageQuery dailySummaryPageQuery;

    // Toolbar button indexes (separators count).
    static constexpr int kQueryButton = 1, kPrintButton = 3, kExportButton = 4;

    void initDailyIncomeExpenseListForm();
    void queryDailyIncomeExpense(int button);
    void fillDailyIncomeExpense(int page);
    void onDailySummaryRowDoubleClick();
    void layoutDailyIncomeExpenseListForm();

private:
    StoreScope storeScope_;
};
