#pragma once
// A document's rows name it by its ID as text in a CHAR column (wxmx.DJID and the like), and the
// program writes that text as the integer's digits ('123'). Another program (an import, an older
// tool, the sqlite3 program given a real) may store a real there, which the column keeps as '123.0'.
// Rather than every statement seeking both spellings, the opening rewrites such keys into the one
// form once, so that every statement that seeks a document's rows compares DJID = '123' through the
// column's index.
//
// Cheap at every opening: each key column has a partial index of the keys holding a point
// (`wxmx_djid_odd` ... `WHERE DJID GLOB '*.*'`), empty while every key is in its one form, so the
// opening seeks each one and, finding none, reads nothing else and writes nothing. The engine keeps
// the index whoever writes the row (the sqlite3 program, an import, an older version), so a key
// written later is found at the next opening wherever its row stands. The indexes are list indexes:
// a blank database is made with them and an older file gains them at its first opening, which then
// rewrites what they hold. What is rewritten is noted in the operation log (czjl), one entry per
// document, by "打开数据库".
//
// A staff row (wxyg) whose key becomes that of a row for the same member of the same document is
// deleted rather than rewritten: the order then keeps one row per repairer, and the payroll pays him
// once. A row written in the odd form while the program runs is not seen by the statements until
// the next opening rewrites it.
#include <string>
#include <vector>

struct sqlite3;

namespace documentkeys {

// Who the operation log names for the opening's notes.
inline constexpr const char* kNoteBy = "打开数据库";

// A key column, its partial index and that index's condition.
struct KeyColumn {
    const char* table;
    const char* column;
    const char* index;
    const char* odd;
};
// The columns that name a document by its ID as text.
const std::vector<KeyColumn>& keyColumns();

// The condition on the key column of a key written as a real: digits, a point, zeros only ('123.0'),
// led by the partial index's own condition so that the engine seeks that index.
std::string oddFormCondition(const KeyColumn& key);

// Rewrites the keys the partial indexes hold into the one form under the write lock and notes them;
// a column whose index the file lacks yet is left for the opening that makes it. Answers the number
// of rows rewritten or deleted, 0 when there was none, and -1 when it could not be done now (another
// workstation's lock held past the wait): the next opening tries again, and until then the
// statements do not see those rows.
int rewrite(sqlite3* db);

}  // namespace documentkeys
