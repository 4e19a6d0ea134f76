#pragma once
// A row's ID is never handed out again in a file, so that an ID names one row for good: a list that
// showed a row acts on that row or, once it is deleted, on none, also when another workstation saves
// a new row a moment later. The engine on its own gives a new row the table's highest ID plus one,
// which after the row with the highest ID is deleted is that row's ID again.
//
// So the file keeps, per table, the highest ID it deleted (retiredids::kTable), written by a trigger
// stored with each table whose key is ID (built-in SQL only: the sqlite3 tool, the upgrade program
// and another version's deletes keep it too), and both programs' one insert routine gives a new row
// the ID above both that mark and the table's highest: rows of values by their place, rows of a
// select by their number among its rows; an ID given as NULL counts as none given. Inside a
// transaction the statement gets the number itself, read just before through a statement kept
// prepared (no other writer can come between: the transaction's snapshot or its write lock keeps
// them out); outside one, and for a statement prepared once and stepped again, the statement reads
// it itself. An insert naming its ID takes what it names.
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

// An insert as it is to run: sql, or, when it cannot be run under the rule, refusal ("" else).
struct Insert {
    std::string sql;
    std::string refusal;
};

// The statements of the text as they are to run: every insert (insert, insert or ..., replace, a
// table quoted or named with its schema, with or without its columns, of values, of any select or of
// default values) into a table with its trigger gains its ID above every ID the table ever held;
// an insert that cannot be given one is refused with a sentence and nothing of the text runs; any
// other statement is answered as given. reused: the text is prepared once and stepped again (its
// values bound each time), so it reads the ID itself at each step. Which tables have their trigger
// is read once per schema version of the file.
Insert freshIdInsert(sqlite3* db, std::string_view sql, bool reused = false);

// Drops what was kept of db (its statements kept prepared among them): before it closes.
void forget(sqlite3* db);

}  // namespace retiredids
