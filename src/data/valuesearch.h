#pragma once
// The work orders' search boxes whose column holds few values (a choice, an amount, the repairers'
// names): a fragment typed into one is matched against the column's values, read one by one through
// the column's own ordinary index, and the orders holding the values it matches are the candidates.
// The engine keeps the index true whoever writes, so nothing here can fall behind the file.
#include <string>
#include <string_view>
#include <vector>

namespace valuesearch {

struct ValueColumn {
    const char* column;     // of wxsj
    const char* index;      // over the work orders (KID '1') that hold a value in the column
    const char* indexed;    // the index's columns: the column, for most boxes followed by what the list's count tests
    const char* condition;  // the index's: "KID='1' AND <column> IS NOT NULL"
};
const std::vector<ValueColumn>& columns();

bool isValueColumn(std::string_view column);

// Values a column may hold and still be searched through its index: past these the values are read
// one by one longer than the orders are read whole.
inline constexpr int kMostValues = 5000;

// The select of the column's values that `like` (an SQL LIKE's right side, escape clause included)
// matches, for idsHolding: the list's own LIKE stays the judge. "" when it cannot serve: not such a
// column, the file lacks the index, or the column holds more than kMostValues values.
std::string candidateValues(std::string_view column, const std::string& like);
// The select of the IDs of the work orders holding one of the values (candidateValues' select).
std::string idsHolding(std::string_view column, const std::string& values);
// The column's index, or null for a column that is none of these.
const char* indexOf(std::string_view column);

}  // namespace valuesearch
