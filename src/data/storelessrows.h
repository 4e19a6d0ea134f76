#pragma once
// Rows of an older file that carry no store: documents, postings, money lines and complaints entered,
// and staff and partners made, before the shop had its stores or by an operator who had none. They
// are the first store's (the lowest mdxx ID, the head office a new database ships): the program
// writes that store into them when it opens the file, so every store condition, index and store
// name reads them as that store's.
#include <vector>

struct sqlite3;

namespace storelessrows {

// A row without a store. The partial indexes of the list indexes carry the same condition, so the
// rows left to fill are found without reading a table.
inline constexpr const char* kCondition = "ifnull(MDID,'') IN ('','0')";

// The tables whose rows the store rule keeps to a store.
const std::vector<const char*>& tables();

// Writes the first store into every row without one, all tables in one transaction. Nothing is
// written while the file has no store (its rows wait for the first) or when another workstation
// holds the file past the lock wait (they wait for the next open); a workstation that opens the
// file at the same time finds nothing left. Answers the number of rows filled.
int fill(sqlite3* db);

}  // namespace storelessrows
