#pragma once
// What the daily income and expense list works out without its controls: its statement and the
// grid rows of a page, with a red heading row that carries the subtotal of each section.
#include <optional>
#include <string>
#include <vector>

#include "data/record.h"

namespace dailysummary {

// The postings from the first to the last day (yyyy-mm-dd, both included), of the store as
// listedStore gives it (nullopt: every store).
std::string condition(const std::string& from, const std::string& to, const std::optional<std::string>& store);
// The income (6051...) and expense (...6402...) subjects with the sum of their postings, by code.
std::string summarySql(const std::string& condition);

struct SummaryRow {
    std::vector<std::string> cells;  // 收/支, 编号, 收支名称, 金额, ID
    bool heading = false;
};
// A heading row opens every section of the page (the first four digits of the code); its amount is
// the subtotal of the section's rows on this page, with two decimals.
std::vector<SummaryRow> summaryRows(const RecordList& subjects);

}  // namespace dailysummary
