/*
 * Counts repair orders by state over a date range and shows the result as a bar chart. Creation
 * sets the date column, fills the store box and runs a first count; the 统计 button runs it again.
 * The date chooser changes only the column and its caption, so the bars keep showing the earlier
 * count until the next click.
 */
#include "reports/reportparts.h"
#include "reports/orderstatestatisticsform.h"

#include "common/dates.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "platform/forms/app.h"
#include "platform/forms/placing.h"
#include "reports/chartfill.h"
#include "reports/orderdatecolumn.h"
#include "reports/orderdatestrip.h"
#include "reports/repairstatistics.h"

namespace {

constexpr int kOrderStateWidth = 900, kOrderStateHeight = 560, kOrderStateTabHeight = 66;

}  // namespace

// The strip's controls start with no size because placeOrderDateStrip gives them their place in
// the body. The strip must come first among the members, as C++ initialises them in declaration
// order and the others are laid on it.
OrderStateStatisticsForm::OrderStateStatisticsForm()
    : forms::Window("OrderStateStatisticsForm", kOrderStateWidth, kOrderStateHeight, "维修工单状态统计分析"),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 1, 1, kOrderStateWidth - 2, kOrderStateTabHeight)),
      标签_日期(forms::addLabel(*this, "标签_日期", 0, 0, 0, "接机日期")),
      超级按钮_日期选择(add<forms::SuperBtn>("超级按钮_日期选择", 0, 0, 0, 0)),
      日期框1(add<forms::DatePicker>("日期框1", 0, 0, 0, 0)),
      标签_至(forms::addLabel(*this, "标签_至", 0, 0, 0, "至")),
      日期框2(add<forms::DatePicker>("日期框2", 0, 0, 0, 0)),
      标签_门店(forms::addLabel(*this, "标签_门店", 0, 0, 0, "门店信息")),
      门店组合框(add<forms::ComboBox>("门店组合框", 0, 0, 0, 0)),
      状态超级按钮(add<forms::SuperBtn>("状态超级按钮", 0, 0, 0, 0)),
      柱状图控件1(add<forms::BarChart>("柱状图控件1", 1, kOrderStateTabHeight + 1, kOrderStateWidth - 2,
                                         kOrderStateHeight - kOrderStateTabHeight - 10)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    高级选择夹1.addItem("工单状态统计");
    高级选择夹1.setTabsFillRow(false);
    const int buttons = reports::placeOrderDateStrip(
        高级选择夹1, {标签_日期, &超级按钮_日期选择, 日期框1, 标签_至, 日期框2, 标签_门店, &门店组合框});
    reports::placeStripButton(高级选择夹1, 状态超级按钮, buttons, "统计");

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onOrderStateStatisticsCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutOrderStateStatisticsForm(), 0; });
    on(ev::Destroyed, [this](const Event&) { return 气球提示框1.hide(), 0; });
    状态超级按钮.on(ev::Clicked, [this](const Event&) { return computeOrderStateStatistics(), 0; });
    reports::bindOrderDateChooser(超级按钮_日期选择, 气球提示框1,
                                  [this](const std::string& code) { onOrderStateDateFieldChosen(code); });
}

OrderStateStatisticsForm::~OrderStateStatisticsForm() = default;

// The column and the store box are set before the count, which reads both.
void OrderStateStatisticsForm::onOrderStateStatisticsCreated()
{
    orderStateStatisticsDateField = "RQ";
    reports::fillShownStoreBox(store_, 门店组合框, 标签_门店);
    computeOrderStateStatistics();
}

void OrderStateStatisticsForm::computeOrderStateStatistics()
{
    // A refused range leaves the column, the condition and the drawn chart as they were.
    if (!reports::pickedRangeTaken(日期框1, 日期框2, 标签_日期.text())) return;
    forms::showWaitCursor();
    // Starts with " and " because it is appended to conditions that already stand in the
    // statement.
    orderStateStatisticsCondition = " and KID ='1'" + store_.condition("MDID", 门店组合框);
    const RecordList rows = repairstats::readStates(
        orderStateStatisticsDateField, formatDate(日期框1.value(), 0), formatDate(日期框2.value(), 1),
        orderStateStatisticsCondition);
    // A read that did not answer counts nothing: no 总数 of 0 under the new dates.
    const std::string failure = genericTables.getLastError();
    reports::showBarChart(柱状图控件1, failure.empty() ? repairstats::stateChart(rows) : repairstats::nothingReadChart(failure));
    forms::restoreCursor();
}

void OrderStateStatisticsForm::onOrderStateDateFieldChosen(const std::string& code)
{
    // The caption is taken from the checked column and not from the raw code, so the two agree:
    // "pgrq" gives PGRQ, while an unlisted code gives RQ and the caption of RQ.
    orderStateStatisticsDateField = reports::orderDateColumn(code);
    标签_日期.setText(dateFieldCaption(orderStateStatisticsDateField));
}

void OrderStateStatisticsForm::layoutOrderStateStatisticsForm()
{
    const int cw = clientWidth(), ch = clientHeight();
    高级选择夹1.move(1, 1, cw - 2, 高级选择夹1.height());
    // The chart takes what the strip leaves, less 10: a client height of 560 with a strip of 66
    // gives 484, the height set at construction.
    柱状图控件1.move(高级选择夹1.left(), 高级选择夹1.top() + 高级选择夹1.height(), 高级选择夹1.width(),
                    ch - 高级选择夹1.height() - 10);
    柱状图控件1.setVisible(true);
}
