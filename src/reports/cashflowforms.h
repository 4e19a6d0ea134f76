#pragma once
// CashFlowDetailForm "收付帐明细报表" (module 4125): the receipt and payment lines of the documents of
// a date range with the account's opening amount; CashFlowSummaryForm "收付帐汇总报表" (module 4124):
// per day what the documents were worth and what came in and went out on them, a day opening the
// detail. Both are pages, 100 rows a page with a red total row over the page.
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "reports/cashflow.h"
#include "reports/reportparts.h"

#include <functional>
#include <string>
#include <vector>

namespace reports {

// The date button of a report: its tag is the column a search applies its range to, its caption
// names it. Only the short chooser's columns are taken.
void chooseDateColumn(forms::SuperBtn& button, const std::string& code);
// The frame across the top, the grid from a pixel above its bottom edge down to the pager bar.
void layoutFramedGrid(forms::Window& window, forms::Control& frame, forms::EGrid& grid, forms::SimpleHtml& pager);
// The selected entry's item value; -1 with none selected.
int chosenItemValue(const forms::ComboBox& box);

// What the date-range reports wire alike: the pager bar's page links to fillPage, the date button
// to the short chooser and its links to the button, export and print of the grid.
struct DateRangeReportControls {
    forms::SuperBtn& dateButton;
    forms::QTip& tip;
    forms::EGrid& grid;
    forms::SimpleHtml& pager;
    forms::SuperBtn& exportButton;
    forms::SuperBtn& printButton;
};
void bindDateRangeReport(const DateRangeReportControls& c, std::function<void(int)> fillPage);

// The search frame of a report: one page across the top whose controls stand in one row.
forms::PageControl& addReportFrame(forms::Window& w, int width, int height);
template <class C>
C& onReportFrame(C& control, forms::PageControl& frame, int left, int width)
{
    control.placeIn(frame, 0);
    control.move(left, frame.pageTop() + 8, width, 22);
    return control;
}
forms::Label& reportFrameLabel(forms::Window& w, forms::PageControl& frame, const std::string& name, int left, int width,
                               const std::string& text);

}  // namespace reports

class CashFlowDetailForm : public forms::Window {
public:
    CashFlowDetailForm();
    ~CashFlowDetailForm() override;

    forms::PageControl& 高级选择夹1;
    forms::SuperBtn& 超级按钮选日期类型;
    forms::DatePicker& 日期框1;
    forms::DatePicker& 日期框2;
    forms::Label& 自分类标签;
    forms::ComboBox& 组合框帐户;
    forms::Label& 自分类标签1;
    forms::ComboBox& 组合框门店;
    forms::SuperBtn& 超级按钮统计_收付帐明细;
    forms::SuperBtn& 超级按钮导出计_收付帐明细;
    forms::SuperBtn& 超级按钮打印计_收付帐明细;
    forms::Label& 标签1;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::QTip& 气球提示框1;

    void onCashFlowDetailCreated();
    void queryCashFlowDetail();
    void computeCashFlowDetail(int page);
    void openCashFlowDetailDocument();
    void layoutCashFlowDetail();

    // The page at most once: each drill-down closes the open one and creates it anew.
    static void closeOpenPage();
    static CashFlowDetailForm* openPage() { return open_; }

private:
    reports::StoreChoice store_;
    // The last search's inputs, which its page links read again.
    cashflow::Range searched_;
    long long searchedAccount_ = -1;
    std::string searchedScope_;
    static CashFlowDetailForm* open_;
};

class CashFlowSummaryForm : public forms::Window {
public:
    CashFlowSummaryForm();

    forms::PageControl& 高级选择夹1;
    forms::SuperBtn& 超级按钮选日期类型;
    forms::DatePicker& 日期框1;
    forms::DatePicker& 日期框2;
    forms::Label& 自分类标签;
    forms::ComboBox& 组合框帐户;
    forms::Label& 自分类标签1;
    forms::ComboBox& 组合框门店;
    forms::SuperBtn& 超级按钮统计_收付帐汇总;
    forms::SuperBtn& 导出超级按钮;
    forms::SuperBtn& 打印超级按钮;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::QTip& 气球提示框1;

    void onCashFlowSummaryCreated();
    void queryCashFlowSummary();
    void computeCashFlowSummary(int page);
    void onCashFlowSummaryPageLink(const std::string& link);
    void drillDownCashFlowSummary();
    void layoutCashFlowSummary();

private:
    reports::StoreChoice store_;
    cashflow::Range searched_;
    long long searchedAccount_ = -1;
    std::string searchedScope_, searchedLineScope_;
};
