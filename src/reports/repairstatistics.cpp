/*
 * Builds the SQL behind the group sums, the state counts and the list of one group's orders, and
 * shapes the rows into cells and chart bars. readStatistics and readStates hand a statement
 * builder to periodsums::read, which asks it for the statement of a part of the period. A
 * drill-down runs from drillDownCondition through the filter's extraCondition and detailCondition
 * to detailBatchStatement. Conditions are joined by plain concatenation, so an optional one brings
 * its own leading " and ".
 */
#include "reports/repairstatistics.h"

#include "common/dates.h"
#include "common/pagerbar.h"
#include "common/money.h"
#include "data/datedkind.h"
#include "data/longread.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/datetime.h"
#include "reports/orderdatecolumn.h"
#include "reports/periodsums.h"
#include "reports/reportparts.h"

#include <iterator>


RepairDetailFilter repairDetailFilter;

namespace repairstats {

Grouping groupingOf(bool byBrand, bool byWarranty)
{
    if (byBrand) return byWarranty ? Grouping::BrandAndWarranty : Grouping::Brand;
    return byWarranty ? Grouping::Warranty : Grouping::None;
}

bool groupsByBrand(Grouping g) { return g == Grouping::Brand || g == Grouping::BrandAndWarranty; }
bool groupsByWarranty(Grouping g) { return g == Grouping::Warranty || g == Grouping::BrandAndWarranty; }

// The start is included, while the caller chooses how the end compares. With "<" an order stamped
// exactly on the border of two parts counts in the later part alone; with "<=" in both it would
// count twice.
std::string rangeCondition(std::string_view dateField, std::string_view first, std::string_view last, std::string_view endComparison)
{
    const std::string f = reports::orderDateColumn(dateField);
    return f + " >=" + quoteSql(first) + " and  " + f + " " + std::string(endComparison) + quoteSql(last);
}

std::string statisticsStatement(std::string_view dateField, std::string_view first, std::string_view last,
                                std::string_view condition, Grouping grouping, std::string_view endComparison)
{
    static constexpr const char* kBrand = "ifnull(DQPP,'')";
    static constexpr const char* kWarranty = "ifnull(BX,'')";
    // Without a grouping the orders still group by KID, which the condition holds to one kind.
    // Dropping the group by would return a row with a count of 0 for an empty period, where this
    // returns none.
    std::string groups = "KID";
    switch (grouping) {
    case Grouping::Brand: groups = kBrand; break;
    case Grouping::Warranty: groups = kWarranty; break;
    case Grouping::BrandAndWarranty: groups = std::string(kBrand) + "," + kWarranty; break;
    case Grouping::None: break;
    }
    // The groups repeat the ifnull expressions, since the raw columns would put null and empty
    // text into two rows. A column that is shown but not grouped takes its text from some order of
    // the group.
    return std::string("select count(*) as sl ,") + kWarranty + " as BX," + kBrand +
           " as DQPP,  sum(HJJE) as je , sum(CLF)as cl, sum(QTF) as qt, sum(JCF) as jcf,sum(BCJS)as cjjs, "
           "sum(YHJS) as yhjs from wxsj where  " +
           rangeCondition(dateField, first, last, endComparison) + datedkind::overDate(reports::orderDateColumn(dateField), condition) +
           " group by " + groups +
           " order by DQPP desc";
}

RecordList readStatistics(std::string_view dateField, std::string_view first, std::string_view last, std::string_view condition,
                          Grouping grouping)
{
    // Without a grouping the condition holds the one kind: the months' rows make one group.
    std::vector<std::string> keys;
    // The keys name the fields that tell groups apart when the parts are put together, so they
    // have to match the group by of statisticsStatement. A brand with 4 orders in one month and 6
    // in the next then becomes one row of 10.
    if (groupsByBrand(grouping)) keys.push_back("DQPP");
    if (groupsByWarranty(grouping)) keys.push_back("BX");
    // Each part's statement uses that part's own bounds and end comparison, not first and last.
    return periodsums::read(
        "wxsj", reports::orderDateColumn(dateField), {std::string(first), std::string(last)},
        [&](const incomestatement::PeriodPart& p) {
            return statisticsStatement(dateField, p.period.start, p.period.end, condition, grouping, p.endComparison);
        },
        {keys, {kSumFields.begin(), kSumFields.end()}, "DQPP"});
}

// The caller sets the totals to zero before the first row, as this only adds to them.
std::vector<std::string> groupRowCells(const RecordRow& row, int n, std::array<double, 7>& totals)
{
    std::vector<std::string> cells = {std::to_string(n), row.get("DQPP"), row.get("BX"), row.get("sl")};
    for (std::size_t i = 0; i < kSumFields.size(); ++i) {
        const double value = readNumber(row.get(kSumFields[i]));
        totals[i] += value;
        // The count already stands in cell 3 as read, so index 0 only feeds the totals. The
        // amounts follow from cell 4 on: a je of 120.5 is shown as 120.50.
        if (i > 0) cells.push_back(twoDecimalText(value));
    }
    return cells;
}

std::vector<std::string> totalsRowCells(const std::array<double, 7>& totals)
{
    // Three empty cells stand for the number, brand and warranty, so that totals[0] falls under
    // the counts.
    std::vector<std::string> cells = {"", "", "", moneyNumber(totals[0])};
    for (std::size_t i = 1; i < totals.size(); ++i) cells.push_back(twoDecimalText(totals[i]));
    return cells;
}

// A column that is not shown adds no condition, because its text in the row is that of a single
// order and not of the group. An empty text in a shown column is a real value and still limits the
// list.
std::string drillDownCondition(bool brandShown, bool warrantyShown, std::string_view brand, std::string_view warranty)
{
    // ifnull: the group of an empty brand holds the orders without one as well.
    const std::string byBrand = " and ifnull(DQPP,'') =" + quoteSql(brand);
    const std::string byWarranty = " and ifnull(BX,'') =" + quoteSql(warranty);
    if (brandShown && warrantyShown) return byWarranty + byBrand;
    if (brandShown) return byBrand;
    if (warrantyShown) return byWarranty;
    return {};
}

std::string detailCondition(const RepairDetailFilter& filter, std::string_view storeCondition)
{
    // Both texts are parsed and formatted anew, with 0 for the start and 1 for the end of the
    // range, so the two calls are not interchangeable.
    const std::string first = formatDate(platform::textToDateTime(filter.first), 0);
    const std::string last = formatDate(platform::textToDateTime(filter.last), 1);
    return rangeCondition(filter.dateField, first, last) + " and " + datedkind::kindIs(reports::orderDateColumn(filter.dateField), "1") +
           std::string(storeCondition) + filter.extraCondition;
}

std::string detailBatchStatement(std::string_view condition, std::string_view dateField, long long offset)
{
    // One order more than a batch is asked for, which lets a caller see that more follow without
    // counting them. The next batch starts 500 further on, not 501, because the extra order is its
    // first.
    return " select BH,BX,DJLX,HJJE,CLF,QTF,JCF,BCJS,YHJS from wxsj where " + std::string(condition) + " order by " +
           reports::orderDateColumn(dateField) + ",ID limit " + std::to_string(offset) + "," +
           std::to_string(kDetailBatch + 1);
}

// Nine values and the running number make ten cells. The texts are copied out of the views, so the
// cells outlive the record they came from.
std::vector<std::string> detailRowCells(const std::vector<std::string_view>& values, long long n)
{
    std::vector<std::string> cells;
    cells.reserve(1 + values.size());
    cells.push_back(std::to_string(n));
    for (std::string_view value : values) cells.emplace_back(value);
    return cells;
}

std::string stateStatement(std::string_view dateField, std::string_view first, std::string_view last,
                           std::string_view condition, std::string_view endComparison)
{
    return "select count(*) as sl ,ifnull(HHZT,'') as HHZT from wxsj where  " + rangeCondition(dateField, first, last, endComparison) +
           datedkind::overDate(reports::orderDateColumn(dateField), condition) + " group by ifnull(HHZT,'') order by HHZT desc";
}

RecordList readStates(std::string_view dateField, std::string_view first, std::string_view last, std::string_view condition)
{
    // HHZT is the key and sl the summed field, so a state met in several months ends up as one
    // row.
    return periodsums::read(
        "wxsj", reports::orderDateColumn(dateField), {std::string(first), std::string(last)},
        [&](const incomestatement::PeriodPart& p) {
            return stateStatement(dateField, p.period.start, p.period.end, condition, p.endComparison);
        },
        {{"HHZT"}, {"sl"}, "HHZT"});
}

forms::BarChartModel nothingReadChart(std::string_view failure)
{
    forms::BarChartModel chart;
    chart.setMaximum(10);
    // The failure has to arrive word for word, since a stopped read is told from a failed one by
    // comparing its text.
    chart.setTitle(std::string("维修月盘点：") + (failure == longread::kStoppedText ? kNothingReadText : reports::kPageReadFailedText));
    chart.setBarCount(0);
    return chart;
}

forms::BarChartModel stateChart(const RecordList& rows)
{
    forms::BarChartModel chart;
    long long total = 0;
    std::vector<forms::BarChartModel::Bar> states;
    // Records are counted from 1, the bars below from 0. The states are collected first because
    // the total, which is drawn as the first bar, is known only after the loop.
    for (long long i = 1; i <= rows.count(); ++i) {
        const long long n = static_cast<long long>(readNumber(rows.at(i).get("sl")));
        states.push_back({rows.at(i).get("HHZT"), static_cast<double>(n)});
        total += n;
    }
    // No state can exceed the total, so a scale up to the total fits every bar: 37 orders give 37,
    // while 4 give 10.
    chart.setMaximum(total > 10 ? static_cast<double>(total) : 10);
    chart.setTitle("维修月盘点");
    // One bar more than there are states makes room for the total at index 0, which moves state i
    // to bar i + 1. setCurrentBar picks the bar that the caption and value after it apply to.
    chart.setBarCount(static_cast<int>(states.size()) + 1);
    chart.setCurrentBar(0);
    chart.setCurrentCaption("总数");
    chart.setCurrentValue(static_cast<double>(total));
    for (std::size_t i = 0; i < states.size(); ++i) {
        chart.setCurrentBar(static_cast<int>(i) + 1);
        chart.setCurrentCaption(states[i].caption);
        chart.setCurrentValue(states[i].value);
    }
    return chart;
}

}  // namespace repairstats
