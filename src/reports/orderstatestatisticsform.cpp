#include "reports/orderstatestatisticsform.h"

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "data/documenttables.h"
#include "platform/forms/app.h"
#include "platform/forms/placing.h"
#include "reports/chartfill.h"
#include "reports/orderdatecolumn.h"
#include "reports/repairstatistics.h"

namespace {

constexpr int kOrderStateWidth = 900, kOrderStateHeight = 560, kOrderStateTabHeight = 66;

template <class C>
C& onOrderStateTab(C& control, forms::PageControl& tabs)
{
    control.placeIn(tabs, 0);
    return control;
}

}  // namespace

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
    const int row = 高级选择夹1.pageTop() + 8;
    onOrderStateTab(标签_日期, 高级选择夹1).move(12, row + 2, 60, 20);
    onOrderStateTab(超级按钮_日期选择, 高级选择夹1).move(72, row, 22, 22);
    onOrderStateTab(日期框1, 高级选择夹1).move(98, row, 110, 22);
    onOrderStateTab(标签_至, 高级选择夹1).move(212, row + 2, 16, 20);
    onOrderStateTab(日期框2, 高级选择夹1).move(230, row, 110, 22);
    onOrderStateTab(标签_门店, 高级选择夹1).move(356, row + 2, 60, 20);
    onOrderStateTab(门店组合框, 高级选择夹1).move(416, row, 130, 22);
    onOrderStateTab(状态超级按钮, 高级选择夹1).move(560, row - 1, 60, 24);
    超级按钮_日期选择.setCaption("…");
    状态超级按钮.setCaption("统计");

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onOrderStateStatisticsCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutOrderStateStatisticsForm(), 0; });
    on(ev::Destroyed, [this](const Event&) { return 气球提示框1.hide(), 0; });
    状态超级按钮.on(ev::Clicked, [this](const Event&) { return computeOrderStateStatistics(), 0; });
    超级按钮_日期选择.on(ev::Clicked, [this](const Event&) {
        showDateFieldChooser(气球提示框1, &超级按钮_日期选择, 1, 1, 1);
        return 0;
    });
    气球提示框1.on(ev::LinkClicked, [this](const Event& e) {
        气球提示框1.hide();
        onOrderStateDateFieldChosen(e.text);
        return 0;
    });
}

OrderStateStatisticsForm::~OrderStateStatisticsForm() = default;

void OrderStateStatisticsForm::onOrderStateStatisticsCreated()
{
    orderStateStatisticsDateField = "RQ";
    store_.fill(门店组合框);
    门店组合框.setVisible(store_.scope().anyStore);
    标签_门店.setVisible(store_.scope().anyStore);
    computeOrderStateStatistics();
}

void OrderStateStatisticsForm::computeOrderStateStatistics()
{
    forms::showWaitCursor();
    orderStateStatisticsCondition = " and KID ='1'" + store_.condition("MDID", 门店组合框);
    const RecordList rows = documentTables.queryList(repairstats::stateStatement(
        orderStateStatisticsDateField, formatDate(日期框1.value(), 0), formatDate(日期框2.value(), 1),
        orderStateStatisticsCondition));
    reports::showBarChart(柱状图控件1, repairstats::stateChart(rows));
    forms::restoreCursor();
}

void OrderStateStatisticsForm::onOrderStateDateFieldChosen(const std::string& code)
{
    orderStateStatisticsDateField = reports::orderDateColumn(code);
    标签_日期.setText(dateFieldCaption(orderStateStatisticsDateField));
}

void OrderStateStatisticsForm::layoutOrderStateStatisticsForm()
{
    const int cw = clientWidth(), ch = clientHeight();
    高级选择夹1.move(1, 1, cw - 2, 高级选择夹1.height());
    柱状图控件1.move(高级选择夹1.left(), 高级选择夹1.top() + 高级选择夹1.height(), 高级选择夹1.width(),
                    ch - 高级选择夹1.height() - 10);
    柱状图控件1.setVisible(true);
}
