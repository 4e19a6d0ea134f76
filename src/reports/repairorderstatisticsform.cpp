/*
 * Counts and sums repair orders over a date range, grouped by brand, by warranty, by both or by
 * neither, and opens the detail window for a double-clicked group. computeOrderStatistics reads
 * the controls, gives the two group columns their widths and fills the grid with the groups and a
 * total row. openRepairDetailForRow tells the grouping from those widths rather than from the tick
 * boxes, which may have changed since, so the widths are state and not only looks. It hands the
 * group over through the shared repairDetailFilter.
 */
#include "reports/repairorderstatisticsform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/modules/windowregistry.h"
#include "data/documenttables.h"
#include "platform/forms/app.h"
#include "platform/forms/placing.h"
#include "reports/orderdatecolumn.h"
#include "reports/orderdatestrip.h"
#include "reports/repairstatistics.h"
#include "reports/reportparts.h"

#include <array>
#include <vector>

namespace {

constexpr int kOrderStatsWidth = 900, kOrderStatsHeight = 560, kOrderStatsTabHeight = 66;

}  // namespace

RepairOrderStatisticsForm::RepairOrderStatisticsForm()
    : forms::Window("RepairOrderStatisticsForm", kOrderStatsWidth, kOrderStatsHeight, "维修工单统计"),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 1, 1, kOrderStatsWidth - 2, kOrderStatsTabHeight)),
      标签_日期(forms::addLabel(*this, "标签_日期", 0, 0, 0, "接机日期")),
      超级按钮_日期选择(add<forms::SuperBtn>("超级按钮_日期选择", 0, 0, 0, 0)),
      日期框1(add<forms::DatePicker>("日期框1", 0, 0, 0, 0)),
      标签_至(forms::addLabel(*this, "标签_至", 0, 0, 0, "至")),
      日期框2(add<forms::DatePicker>("日期框2", 0, 0, 0, 0)),
      标签_门店(forms::addLabel(*this, "标签_门店", 0, 0, 0, "门店信息")),
      门店组合框(add<forms::ComboBox>("门店组合框", 0, 0, 0, 0)),
      选择框2(add<forms::CheckBox>("选择框2", 0, 0, 0, 0)),
      选择框3(add<forms::CheckBox>("选择框3", 0, 0, 0, 0)),
      超级按钮统计_工单统计(add<forms::SuperBtn>("超级按钮统计_工单统计", 0, 0, 0, 0)),
      超级按钮导出_工单统计(add<forms::SuperBtn>("超级按钮导出_工单统计", 0, 0, 0, 0)),
      超级按钮打印_工单统计(add<forms::SuperBtn>("超级按钮打印_工单统计", 0, 0, 0, 0)),
      高级表格1(add<forms::EGrid>("高级表格1", 1, kOrderStatsTabHeight + 1, kOrderStatsWidth - 2,
                                   kOrderStatsHeight - kOrderStatsTabHeight - 10)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    高级选择夹1.addItem("工单统计");
    高级选择夹1.setTabsFillRow(false);
    const int buttons = reports::placeOrderDateStrip(
        高级选择夹1, {标签_日期, &超级按钮_日期选择, 日期框1, 标签_至, 日期框2, 标签_门店, &门店组合框});
    const int tickTop = 高级选择夹1.pageTop() + 8;
    // The two boxes take up the gap before the first button: they start at 0 and 60 from buttons
    // and are 56 wide, so the second ends at 116 and the button begins at 130.
    forms::placed(选择框2, 高级选择夹1).move(buttons, tickTop, 56, 22);
    forms::placed(选择框3, 高级选择夹1).move(buttons + 60, tickTop, 56, 22);
    选择框2.setCaption("品牌");
    选择框3.setCaption("保修");
    reports::placeStripButton(高级选择夹1, 超级按钮统计_工单统计, buttons + 130, "统计", "点击统计数据");
    reports::placeStripButton(高级选择夹1, 超级按钮导出_工单统计, buttons + 196, "导出", "导出为Excel文档");
    reports::placeStripButton(高级选择夹1, 超级按钮打印_工单统计, buttons + 262, "打印", "打印数据");
    高级表格1.setEditable(false);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onOrderStatisticsCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutOrderStatisticsForm(), 0; });
    // The date chooser's balloon closes with the window.
    on(ev::Destroyed, [this](const Event&) { return 气球提示框1.hide(), 0; });
    超级按钮统计_工单统计.on(ev::Clicked, [this](const Event&) { return computeOrderStatistics(), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return openRepairDetailForRow(), 0; });
    // The chooser reports the picked code to onOrderStatisticsDateFieldChosen, which does not
    // search by itself; the grid follows with the next search.
    reports::bindOrderDateChooser(超级按钮_日期选择, 气球提示框1,
                                  [this](const std::string& code) { onOrderStatisticsDateFieldChosen(code); });
    reports::bindExportAndPrint(超级按钮导出_工单统计, 超级按钮打印_工单统计, 高级表格1);
}

RepairOrderStatisticsForm::~RepairOrderStatisticsForm() = default;

void RepairOrderStatisticsForm::onOrderStatisticsCreated()
{
    // Has to be set before the search at the end of this method, which reads it.
    orderStatisticsDateField = "RQ";
    reports::fillShownStoreBox(store_, 门店组合框, 标签_门店);
    // Brand and warranty start at width 0, that is hidden; computeOrderStatistics widens them when
    // the grouping has them.
    setupGridColumns(高级表格1, 22, 1, {40, 0, 0, 70, 90, 90, 90, 90, 90, 90},
                     {"No", "厂家品牌", "保修", "数量", "合计费", "材料费", "其它费", "检查费", "厂家本次结算", "用户本次结算"});
    computeOrderStatistics();
}

void RepairOrderStatisticsForm::computeOrderStatistics()
{
    // A range that is not taken leaves the rows and the column widths of the last result as they
    // are, so that a double click still finds the grouping the rows were made with.
    if (!reports::pickedRangeTaken(日期框1, 日期框2, 标签_日期.text())) return;
    forms::showWaitCursor();
    // The leading " and " lets the text follow the date range in the statement.
    orderStatisticsCondition = " and KID ='1'" + store_.condition("MDID", 门店组合框);
    const repairstats::Grouping grouping = repairstats::groupingOf(选择框2.checked(), 选择框3.checked());
    // A width above 0 is what openRepairDetailForRow later takes as "grouped by this column", so a
    // column outside the grouping has to go back to 0 with each search.
    高级表格1.setColumnWidth(1, repairstats::groupsByBrand(grouping) ? 140 : 0);
    高级表格1.setColumnWidth(2, repairstats::groupsByWarranty(grouping) ? 140 : 0);
    const RecordList rows = repairstats::readStatistics(
        orderStatisticsDateField, formatDate(日期框1.value(), 0), formatDate(日期框2.value(), 1), orderStatisticsCondition,
        grouping);
    // One total for each of the seven number columns, from 数量 to 用户本次结算. groupRowCells gets the
    // array with each row, so the total row can only be written after the loop.
    std::array<double, 7> totals{};
    // The groups and, when there are any, their red total row as one fill of the grid's rows.
    const int groups = static_cast<int>(rows.count());
    // Three groups make four rows, the total being row 4; without groups there are none, and no
    // total row either.
    refillGridRows(高级表格1, groups > 0 ? groups + 1 : 0);
    // Records and grid rows both count from 1 here, row 0 of the grid being the headings, so i
    // serves as record, row and running number.
    for (int i = 1; i <= groups; ++i) 高级表格1.setRowTexts(i, 0, repairstats::groupRowCells(rows.at(i), i, totals));
    if (groups > 0) reports::writeRedRow(高级表格1, groups + 1, repairstats::totalsRowCells(totals));
    forms::restoreCursor();
}

void RepairOrderStatisticsForm::openRepairDetailForRow()
{
    const int r = 高级表格1.focusRow();
    // Only group rows open a detail. With three groups the grid has five rows: 0 is the headings
    // and 4 the total, so 1 to 3 pass. With the headings alone nothing passes.
    if (r <= 0 || r >= 高级表格1.rowCount() - 1) return;
    const int chosen = 门店组合框.currentIndex();
    // The filter is filled in completely before openWindow, because the detail window reads it as
    // soon as it is created.
    repairDetailFilter.dateField = orderStatisticsDateField;
    repairDetailFilter.first = formatDate(日期框1.value(), 2);
    repairDetailFilter.last = formatDate(日期框2.value(), 2);
    // -1 stands for no chosen entry; otherwise the store's number goes over as text, as the filter
    // holds it.
    repairDetailFilter.store = std::to_string(chosen < 0 ? -1 : 门店组合框.itemData(chosen));
    // The cells of columns 1 and 2 are read even when hidden; the two flags tell which of them
    // belong to the grouping.
    repairDetailFilter.extraCondition =
        repairstats::drillDownCondition(高级表格1.columnWidth(1) > 0, 高级表格1.columnWidth(2) > 0,
                                        高级表格1.cellText(r, 1), 高级表格1.cellText(r, 2));
    openWindow("RepairDetailForm", {WindowPlacement::Modal, nullptr, std::string()});
}

void RepairOrderStatisticsForm::onOrderStatisticsDateFieldChosen(const std::string& code)
{
    orderStatisticsDateField = reports::orderDateColumn(code);
    // The caption is made from the column that was stored, not from the code that came in, so
    // label and search name the same date.
    标签_日期.setText(dateFieldCaption(orderStatisticsDateField));
}

void RepairOrderStatisticsForm::layoutOrderStatisticsForm()
{
    const int cw = clientWidth(), ch = clientHeight();
    高级选择夹1.move(1, 1, cw - 2, 高级选择夹1.height());
    const int top = 高级选择夹1.top() + 高级选择夹1.height();
    // With no bar below, the grid takes all the height under the strip but 10: a client height of
    // 560 and a strip of 66 leave 484.
    高级表格1.move(高级选择夹1.left(), top, 高级选择夹1.width(), ch - 高级选择夹1.height() - 10);
    高级表格1.setVisible(true);
    超级按钮导出_工单统计.setVisible(true);
    超级按钮打印_工单统计.setVisible(true);
}
