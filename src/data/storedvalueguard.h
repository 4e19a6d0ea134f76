#pragma once
// The save seam every window, batch and import passes: the engine itself refuses a row whose
// number column would receive text, an infinite or not-a-number value, or whose CHAR(n) column
// would receive more than n bytes of GBK text. It stands behind the form layer's own checks, so
// that no path to the file stores what the operator did not type.
#include <string>
#include <string_view>

struct sqlite3;

// Magnitude above which a REAL value is refused: the program writes 13 significant digits, and
// amounts worked from typed numbers stay far below it.
inline constexpr double storedNumberLimit = 1e15;

// Installs the guard on the connection for every table of the file but the search index's own: an
// insert is judged as the engine writes the row (its preupdate hook; a table with row IDs confirms it
// through a temporary trigger after the insert), an update by a temporary trigger before it. Nothing
// is stored in the file, so older programs sharing it are not touched. An update checks only the
// columns it changes, so old rows stay writable. Changing the temporary store drops the triggers:
// installed after it.
bool registerStoredValueGuard(sqlite3* db);
// Lets go of what the guard keeps for the connection; before it closes.
void forgetStoredValueGuard(sqlite3* db);

// The start of every refusal the guard gives, which callers may recognise.
inline constexpr std::string_view storedValueRefusal = "数据未保存：";

// What a column of the program's database may hold, as the guard reads its declaration.
struct StoredColumnRule {
    bool known = false;     // the table has the column
    bool number = false;    // INTEGER, DOUBLE and the like
    bool negative = true;   // false where a negative figure means nothing (prices, stock limits, wages)
    int width = 0;          // CHAR(n): n bytes of GBK text; 0 for no limit
};
StoredColumnRule storedColumnRule(std::string_view table, std::string_view column);

// A text as the column keeps it, cut at a whole GBK character to the column's width: a code the
// program makes from what was typed (a pinyin code), or a text the operator agreed to see cut. A
// text that fits stays whole.
std::string fitToColumn(std::string_view table, std::string_view column, std::string_view text);
