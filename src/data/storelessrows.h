#pragma once
// Rows of an older file that carry no store: documents, postings, money lines, complaints and
// partners entered before the shop had its stores. They are the first store's (the lowest mdxx ID,
// the head office a new database ships): the first opening of the file that finds a store writes
// that store into them and records in the file that it did, so that it happens once per file. Rows
// written later without a store (by an operator kept without one) stay as they are, and a staff
// member's store is his setting: staff rows are never filled.
#include <vector>

struct sqlite3;

namespace storelessrows {

// A row without a store. The partial indexes of the list indexes carry the same condition, so the
// rows left to fill are found without reading a table.
inline constexpr const char* kCondition = "ifnull(MDID,'') IN ('','0')";

// The sysinfo key of the row that records the fill done.
inline constexpr const char* kDoneKey = "mdid_filled";

// The tables whose rows the fill gives the first store.
const std::vector<const char*>& tables();

// Whether fill() has rows to write.
bool pending(sqlite3* db);
// Whether the file has a store and no record of the fill yet: the fill may have rows to write. Told
// without reading a table (pending reads them, through the partial indexes where the file has them).
bool unrecorded(sqlite3* db);

// Once per file: writes the first store into every row without one, all tables and the record of
// the fill in one transaction. Nothing is written once the file records the fill, while the file
// has no store (its rows wait for the first) or when another workstation holds the file past the
// lock wait (they wait for the next open); a workstation that opens the file at the same time finds
// it done. Answers the number of rows filled.
int fill(sqlite3* db);

}  // namespace storelessrows
