#pragma once
// Each repairer's order assignments in a date range: commission, orders in repair and completed,
// the completed ones by hours from dispatch to completion, and the completion rate.
#include "data/record.h"

#include <string>
#include <string_view>
#include <vector>

namespace repairmanperf {

// What narrows the statistics beyond repair orders: the operator's own staff lines (right 90010),
// else the store condition.
std::string filter(bool ownRowsOnly, const std::string& operatorId, const std::string& storeCondition);

// The statement of one row per repairer (his staff lines' YGID as YG) over the range on the order
// date column; endComparison "<" for a part of a longer period that ends where the next begins.
std::string statement(const std::string& dateField, const std::string& from, const std::string& to,
                      const std::string& filter, std::string_view endComparison = "<=");
// Its rows, read month by month (periodsums) so that a save on another workstation gets in between,
// in the engine's order of the groups.
RecordList readAll(const std::string& dateField, const std::string& from, const std::string& to, const std::string& filter);

// The twelve cells of a result row: name, commission, counts, the five speed classes with their
// shares of the completed orders, the completion rate and the hidden employee ID.
std::vector<std::string> rowCells(const RecordRow& row);
// The completed orders over the assignments, at two decimals with "%".
std::string completionRate(std::string_view completed, std::string_view assigned);

}  // namespace repairmanperf
