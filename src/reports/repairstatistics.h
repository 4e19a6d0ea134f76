#pragma once
// The repair orders of a period counted and summed per brand and warranty, the orders behind one
// group listed 500 at a time, and the orders counted per state: statements and shown texts,
// without the windows.
#include "data/record.h"
#include "platform/forms/barchart.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// What the statistics' drill-down hands to the detail list just before it opens it.
struct RepairDetailFilter {
    std::string dateField;       // the wxsj date column of the range
    std::string first;           // year-month-day, maybe followed by " hh:mm" (ignored)
    std::string last;            // likewise
    std::string store;           // a store ID, or a value of 0 or less for all stores
    std::string extraCondition;  // "", or the group's brand and warranty conditions
};
extern RepairDetailFilter repairDetailFilter;

namespace repairstats {

enum class Grouping { None, Brand, Warranty, BrandAndWarranty };
Grouping groupingOf(bool byBrand, bool byWarranty);
bool groupsByBrand(Grouping g);
bool groupsByWarranty(Grouping g);

// The range on a date column: " and  F >='first' and  F <='last'" without the leading " and  ";
// endComparison "<" for a part of a longer period that ends where the next begins.
std::string rangeCondition(std::string_view dateField, std::string_view first, std::string_view last,
                           std::string_view endComparison = "<=");

// One row per group (sl, BX, DQPP, je, cl, qt, jcf, cjjs, yhjs), brands descending. A missing
// brand or warranty groups with an empty one, as the drill-down finds them.
std::string statisticsStatement(std::string_view dateField, std::string_view first, std::string_view last,
                                std::string_view condition, Grouping grouping, std::string_view endComparison = "<=");
// Its rows, read month by month (periodsums) so that a save on another workstation gets in between.
RecordList readStatistics(std::string_view dateField, std::string_view first, std::string_view last, std::string_view condition,
                          Grouping grouping);

// The statement's fields of a result row in the grid's order from 数量 on.
inline constexpr std::array<const char*, 7> kSumFields = {"sl", "je", "cl", "qt", "jcf", "cjjs", "yhjs"};

// The ten cells of a group row numbered n; each sum is added to the totals.
std::vector<std::string> groupRowCells(const RecordRow& row, int n, std::array<double, 7>& totals);
// The ten cells of the totals row: the count as plain number text, the amounts with two decimals.
std::vector<std::string> totalsRowCells(const std::array<double, 7>& totals);

// The group's condition from the grouping columns shown and the row's texts; every text enters
// as a quoted value.
std::string drillDownCondition(bool brandShown, bool warrantyShown, std::string_view brand, std::string_view warranty);

// The detail's where condition: repair orders in the range of the filter's date column (days only),
// the store condition, then the filter's extra condition.
std::string detailCondition(const RepairDetailFilter& filter, std::string_view storeCondition);
// Up to 501 orders from the offset on, in a stable order (the date column, then the ID) so that
// batches neither overlap nor skip.
std::string detailBatchStatement(std::string_view condition, std::string_view dateField, long long offset);
inline constexpr int kDetailBatch = 500;
// The ten cells of a listed order numbered n, from its values in the columns' order of
// detailBatchStatement.
std::vector<std::string> detailRowCells(const std::vector<std::string_view>& values, long long n);

// One row per state (sl, HHZT), states descending; a missing state counts with the empty one.
std::string stateStatement(std::string_view dateField, std::string_view first, std::string_view last,
                           std::string_view condition, std::string_view endComparison = "<=");
// Its rows, read month by month.
RecordList readStates(std::string_view dateField, std::string_view first, std::string_view last, std::string_view condition);
// 总数 first, then one bar per state row; the scale reaches the total, at least 10.
forms::BarChartModel stateChart(const RecordList& rows);
// The chart of a read that did not answer (failure is its last error): no bars, the title tells it.
forms::BarChartModel nothingReadChart(std::string_view failure);

}  // namespace repairstats
