/*
 * Counts and sums repair orders by a chosen field over a date range and shows the groups as grid
 * rows above and as bars below, with a movable border between them. A search rebuilds the filter,
 * turns the chosen entry into a column and passes both with the date column and the range to
 * categorystats::read; each group returned then fills one bar and one row. The date column and the
 * filter are variables outside the class, so they are shared by all windows of this form and must
 * be set before the computation.
 */
#include "reports/reportparts.h"
#include "reports/categorystatisticsform.h"

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "data/documenttables.h"
#include "platform/forms/placing.h"
#include "platform/gbktext.h"
#include "reports/categorystatistics.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

// The wxsj column the range applies to. It goes into the statement as a bare name, so it may hold
// nothing but one of the date menu's four codes.
std::string categoryStatisticsDateField = "RQ";
// Extra conditions that are appended to the statement as they stand, which is why the text begins
// with " and ". It is rebuilt on each search.
std::string categoryStatisticsFilter;

namespace {

constexpr int kCategoryWidth = 1000, kCategoryHeight = 600, kCategoryStripHeight = 64, kCategorySplitterHeight = 4;

}  // namespace

CategoryStatisticsForm::CategoryStatisticsForm()
    : forms::Window("CategoryStatisticsForm", kCategoryWidth, kCategoryHeight, "分类统计分析"),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 1, 1, kCategoryWidth - 2, kCategoryStripHeight)),
      标签1(forms::addLabel(*this, "标签1", 8, 10, 80, "选择统计分类")),
      组合框1(add<forms::ComboBox>("组合框1", 90, 8, 110, 22)),
      标签_日期(forms::addLabel(*this, "标签_日期", 214, 10, 56, "接机日期")),
      超级按钮_日期选择(add<forms::SuperBtn>("超级按钮_日期选择", 270, 8, 20, 22)),
      日期框1(add<forms::DatePicker>("日期框1", 294, 8, 110, 22)),
      标签4(forms::addLabel(*this, "标签4", 408, 10, 24, "---")),
      日期框2(add<forms::DatePicker>("日期框2", 434, 8, 110, 22)),
      标签_门店(forms::addLabel(*this, "标签_门店", 556, 10, 56, "门店信息")),
      门店组合框(add<forms::ComboBox>("门店组合框", 612, 8, 130, 22)),
      超级按钮统计_维修分类(reports::addStripButton(*this, "超级按钮统计_维修分类", 756, 6, 60, "统计", "点击统计数据")),
      超级按钮导出_维修分类(reports::addStripButton(*this, "超级按钮导出_维修分类", 820, 6, 60, "导出", "导出为Excel文档")),
      超级按钮打印_维修分类(reports::addStripButton(*this, "超级按钮打印_维修分类", 884, 6, 60, "打印", "打印数据")),
      高级表格1(add<forms::EGrid>("高级表格1", 1, kCategoryStripHeight + 1, kCategoryWidth - 2, 330)),
      分隔条1(add<forms::SplitterBar>("分隔条1", 1, 400, kCategoryWidth, kCategorySplitterHeight, true)),
      柱状图控件1(add<forms::BarChart>("柱状图控件1", 1, 404, kCategoryWidth - 2, 196)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    高级选择夹1.addItem("维修分类统计");
    reports::placeOnStrip(高级选择夹1, {&标签1, &组合框1, &标签_日期, &超级按钮_日期选择, &日期框1, &标签4, &日期框2, &标签_门店, &门店组合框,
                                     &超级按钮统计_维修分类, &超级按钮导出_维修分类, &超级按钮打印_维修分类});
    // Entries are added in the order of groupings(), because the selected index is later looked up
    // in that same list by groupingColumn.
    for (const categorystats::Grouping& g : categorystats::groupings()) 组合框1.addItem(g.entry);
    组合框1.setCurrentIndex(0);
    超级按钮_日期选择.setCaption("▼");
    高级表格1.setEditable(false);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onCategoryStatisticsCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return onCategoryStatisticsResized(), 0; });
    on(ev::Destroyed, [this](const Event&) { return 气球提示框1.hide(), 0; });
    超级按钮统计_维修分类.on(ev::Clicked, [this](const Event&) { return queryCategoryStatistics(), 0; });
    超级按钮_日期选择.on(ev::Clicked, [this](const Event&) { return showCategoryDateFieldMenu(), 0; });
    气球提示框1.on(ev::LinkClicked, [this](const Event& e) {
        气球提示框1.hide();
        onCategoryDateFieldLink(e.text);
        return 0;
    });
    超级按钮打印_维修分类.on(ev::Clicked, [this](const Event&) { return listwindow::printListGrid(高级表格1), 0; });
    超级按钮导出_维修分类.on(ev::Clicked, [this](const Event&) { return listwindow::exportListGrid(高级表格1), 0; });
    分隔条1.on(ev::SplitterMoved, [this](const Event& e) { return placeCategorySplitter(e.a), 0; });
}

void CategoryStatisticsForm::onCategoryStatisticsCreated()
{
    // Set back to RQ to match the caption 接机日期 that the label is built with; the shared variable
    // may still hold the choice made in an earlier window.
    categoryStatisticsDateField = "RQ";
    store_.fill(门店组合框);
    // Without the right to choose a store the box and its label disappear, but the search still
    // takes its store condition from store_.
    const bool anyStore = store_.scope().anyStore;
    门店组合框.setVisible(anyStore);
    标签_门店.setVisible(anyStore);
    setupGridColumns(高级表格1, 22, 1, {25, 170, 90, 90, 90, 90, 90, 90, 90, 90, 90},
                     {"NO", "项目名称", "数量", "保内金额", "保外金额", "合计费", "材料费", "其它费", "员工提成", "利润", "去提成利润"});
    onCategoryStatisticsResized();
    queryCategoryStatistics();
}

void CategoryStatisticsForm::onCategoryStatisticsResized()
{
    const int cw = clientWidth(), ch = clientHeight();
    // Puts the border a third of the height above the bottom: at 600 it lies at 400. This happens
    // on each resize, so a position dragged by hand lasts only until then.
    分隔条1.move(高级选择夹1.left(), ch - static_cast<int>(std::lround(ch / 3.0)), cw, 分隔条1.height());
    高级选择夹1.move(1, 1, cw - 2, 高级选择夹1.height());
    // Comes after the strip has been moved, because the grid and the chart take their left edge
    // and width from it.
    placeCategorySplitter(分隔条1.top());
    for (forms::Control* c : std::initializer_list<forms::Control*>{&分隔条1, &高级表格1, &柱状图控件1, &超级按钮打印_维修分类,
                                                                    &超级按钮导出_维修分类})
        c->setVisible(true);
}

void CategoryStatisticsForm::placeCategorySplitter(int top)
{
    // A dragged bar moves the border between the grid and the chart.
    const int stripBottom = 高级选择夹1.top() + 高级选择夹1.height();
    const int ch = clientHeight();
    // The bar stays between the strip and the window's bottom: with the strip ending at 65, a
    // height of 600 and a bar of 4, top is held to 65 through 596. The inner max keeps the upper
    // bound from falling below the lower one in a very low window, where std::clamp would be
    // undefined.
    分隔条1.setTop(std::clamp(top, stripBottom, std::max(stripBottom, ch - 分隔条1.height())));
    高级表格1.move(高级选择夹1.left(), stripBottom, 高级选择夹1.width(), std::max(0, 分隔条1.top() - 高级选择夹1.height()));
    const int chartTop = 分隔条1.top() + 分隔条1.height();
    // The chart gets what is left under the bar: with the bar at 400 it starts at 404 and is 196
    // high.
    柱状图控件1.move(高级选择夹1.left(), chartTop, 高级选择夹1.width(), std::max(0, ch - chartTop));
}

void CategoryStatisticsForm::queryCategoryStatistics()
{
    showWaitWindow(nullptr);
    // Keeps only the heading row, since computeCategoryStatistics appends its rows to whatever the
    // grid holds.
    高级表格1.setRowCount(1);
    categoryStatisticsFilter = " and KID ='1'" + store_.condition("wxsj.MDID", 门店组合框);
    const std::string column = categorystats::groupingColumn(组合框1.currentIndex());
    // With no grouping chosen nothing is computed, and the wait window is still closed below.
    if (!column.empty()) computeCategoryStatistics(column);
    hideWaitWindow();
}

void CategoryStatisticsForm::computeCategoryStatistics(const std::string& column)
{
    if (!reports::pickedRangeTaken(日期框1, 日期框2, 标签_日期.text())) return;
    categorystats::Inputs in;
    in.column = column;
    in.dateField = categoryStatisticsDateField;
    // The start is the bare day and the end carries 23:59, so orders of the last day are included.
    in.from = formatDate(日期框1.value(), 0);
    in.to = formatDate(日期框2.value(), 1);
    in.filter = categoryStatisticsFilter;
    const RecordList groups = categorystats::read(in);
    // The scale begins at 10 and only grows while the bars are filled: counts of 3 and 7 leave it
    // at 10, counts of 3 and 25 raise it to 25.
    柱状图控件1.setMaximum(10);
    柱状图控件1.setTitle("维修分类统计");
    柱状图控件1.setBarCount(-1);
    柱状图控件1.setCurrentBar(0);
    柱状图控件1.setCurrentValue(0);
    柱状图控件1.setBarCount(static_cast<int>(groups.count()));
    for (long long i = 1; i <= groups.count(); ++i) {
        const RecordRow& group = groups.at(i);
        const int n = categorystats::barValue(group);
        // Bars count from 0 and groups from 1. The bar has to be selected first, as the caption
        // and the value set below go to the current bar.
        柱状图控件1.setCurrentBar(static_cast<int>(i - 1));
        柱状图控件1.setCurrentCaption(group.get("F"));
        if (柱状图控件1.maximum() < n) 柱状图控件1.setMaximum(n);
        柱状图控件1.setCurrentValue(n);
        // For a total of 500, material 200, other costs 50 and commissions of 30, the last two
        // cells read 250.00 and 220.00.
        const std::vector<std::string> cells = categorystats::rowCells(static_cast<int>(i), group);
        const int row = listwindow::appendGridRow(高级表格1);
        for (std::size_t c = 0; c < cells.size(); ++c) 高级表格1.setCellText(row, static_cast<int>(c), cells[c]);
    }
}

void CategoryStatisticsForm::showCategoryDateFieldMenu()
{
    // Opens the menu just under the small button, 20 pixels to the left of its edge.
    renderStatTiles(气球提示框1, categorystats::dateMenuItems(), 超级按钮_日期选择.screenLeft() - 20,
                    超级按钮_日期选择.screenTop() + 超级按钮_日期选择.height());
}

void CategoryStatisticsForm::onCategoryDateFieldLink(const std::string& code)
{
    // Only the menu's four columns reach the statement.
    const std::string caption = categorystats::dateMenuCaption(code);
    if (caption.empty()) return;
    // Stored in upper case, as the menu's check ignores letter case: a link pgrq becomes PGRQ with
    // the caption 派工日期. The figures shown stay until the next 统计.
    categoryStatisticsDateField = platform::upperAsciiGbk(code);
    标签_日期.setText(caption);
}
