#pragma once
// A row's ID is never handed out again in a file, so that an ID names one row for good: a list that
// showed a row acts on that row or, once it is deleted, on none, also when another workstation saves
// a new row a moment later. The engine on its own gives a new row the table's highest ID plus one,
// which after the row with the highest ID is deleted is that row's ID again.
//
// So the file keeps, per table, the highest ID it deleted (retiredids::kTable), written by a trigger
// stored with each table whose key is ID (built-in SQL only: the sqlite3 tool, the upgrade program
// and another version's deletes keep it too), and the program's one insert routine gives a new row
// the ID above both that mark and the table's highest, in the insert statement itself so that no
// other writer slips between reading the mark and inserting: rows of values by their place, rows of
// a select by their number among its rows. An insert naming its ID takes what it names.
#include <string>
#include <string_view>

struct sqlite3;

namespace retiredids {

inline constexpr const char* kTable = "retired_ids";

// Whether a table whose key is ID lacks its trigger, or the triggers lack the marks' table.
bool pending(sqlite3* db);

// Makes what pending finds missing. Nothing on a file that refuses it (read-only, busy): the next
// opening tries again. Answers the number of triggers made.
int place(sqlite3* db);

// The insert as the program runs it: one "insert into T (columns) values (...), ..." or "insert
// into T (columns) select ..." (not distinct, not compound) into a table with its trigger gains the
// ID column and, for each row, an ID above every ID T ever held; any other text is answered as
// given. Which tables have their trigger is read once per schema version of the file.
std::string freshIdInsert(sqlite3* db, std::string_view sql);

// Drops what was kept of db's schema: before it closes.
void forget(sqlite3* db);

}  // namespace retiredids
