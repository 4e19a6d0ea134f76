#pragma once
// The statistics of repair orders grouped by one order field: the field of each grouping, the
// statement over a date range and the cells and bar of a group.
#include "data/record.h"

#include <string>
#include <string_view>
#include <vector>

namespace categorystats {

// The groupings in the order of the chooser: its entry and the wxsj column it groups by.
struct Grouping {
    const char* entry;
    const char* column;
};
const std::vector<Grouping>& groupings();
// The column of the chooser's entry; "" when none is chosen.
std::string groupingColumn(int index);

// The menu of the date the range applies to: caption'code'.
const std::vector<std::string>& dateMenuItems();
// The caption of one of the menu's four codes (any letter case); "" for any other text.
std::string dateMenuCaption(std::string_view code);

struct Inputs {
    std::string column;     // one of the groupings' columns
    std::string dateField;  // one of the menu's codes
    std::string from;       // year-month-day
    std::string to;         // year-month-day " 23:59"
    std::string filter;     // " and KID ='1'" and the store condition
};
// One row per group, its values in descending order (the empty group last): orders with staff
// lines, each order's header amounts once and its staff lines' commissions summed.
// endComparison "<" for a part of a longer period that ends where the next begins.
std::string statement(const Inputs& in, std::string_view endComparison = "<=");
// Its rows, read month by month (periodsums) so that a save on another workstation gets in between.
RecordList read(const Inputs& in);

// The eleven cells of the group in row n (from 1); the group's value is its column F.
std::vector<std::string> rowCells(int n, const RecordRow& group);
// The bar of a group: its order count as a whole number.
int barValue(const RecordRow& group);

}  // namespace categorystats
