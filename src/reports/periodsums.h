#pragma once
// A grouped statement of counts and sums over a long period, read month by month: each month a
// read of its own, so that a save on another workstation gets in between, and the months' groups
// added up into the rows the one statement over the whole period answers.
#include "data/record.h"
#include "reports/incomestatement.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace periodsums {

struct Grouped {
    std::vector<std::string> keys;  // the columns that tell the groups apart
    std::vector<std::string> sums;  // the counted and summed columns
    // The rows come sorted on this column descending, then on the keys; with none, on the keys
    // (as the engine hands out the groups of a statement without an order).
    std::string order;
    // Columns that take their least value over the parts (numbers by value, texts as the engine
    // compares them); the other columns keep a group's first part's.
    std::vector<std::string> least = {};
};

// statementOf gives the statement over one part of the period (its start, its end and how the date
// compares with the end). The rows keep the other columns of a group's first month. A failed read
// has shown its message and left it as the last error; then, and when the operator stopped the
// reads, the answer is no rows.
RecordList read(std::string_view table, std::string_view dateColumn, const incomestatement::Period& period,
                const std::function<std::string(const incomestatement::PeriodPart&)>& statementOf, const Grouped& shape);

// The sum of two of the engine's number texts, written as the engine writes its sums: whole numbers
// stay whole, a real has fifteen digits; "" (no value) adds nothing.
std::string addNumberTexts(std::string_view a, std::string_view b);

}  // namespace periodsums
