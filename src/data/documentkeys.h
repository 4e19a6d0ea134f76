#pragma once
// A document's rows name it by its ID as text in a CHAR column (wxmx.DJID and the like), and the
// program writes that text as the integer's digits ('123'). Another program (an import, an older
// tool, the sqlite3 program given a real) may store a real there, which the column keeps as '123.0'.
// Rather than every statement seeking both spellings, the opening rewrites such keys into the one
// form once, so that every statement that seeks a document's rows compares DJID = '123' through the
// column's index.
//
// Cheap at every opening: the file keeps, in one sysinfo row (kMarkKey), the highest row ID of each
// table looked at so far; an opening looks only at the rows above it (a seek on the row ID), and
// when no table has a row above its mark it reads nothing else and writes nothing (nor does it on a
// new file, whose tables are empty). The first opening of a file without the row reads each key
// column once, through the column's index where it has one.
// What is rewritten is noted in the operation log (czjl), one entry per document, by "打开数据库".
//
// A staff row (wxyg) whose key becomes that of a row for the same member of the same document is
// deleted rather than rewritten: the order then keeps one row per repairer, and the payroll pays him
// once. A row written in the odd form while the program runs is not seen by the statements until
// the next opening rewrites it.
#include <string>
#include <vector>

struct sqlite3;

namespace documentkeys {

inline constexpr const char* kMarkKey = "doc_key_form";
// Who the operation log names for the opening's notes.
inline constexpr const char* kNoteBy = "打开数据库";

struct KeyColumn {
    const char* table;
    const char* column;
};
// The columns that name a document by its ID as text.
const std::vector<KeyColumn>& keyColumns();

// The condition on column of a key written as a real: digits, a point, zeros only ('123.0').
std::string oddFormCondition(const std::string& column);

// Rewrites the keys above the marks into the one form under the write lock, notes them and moves the
// marks on. Answers the number of rows rewritten or deleted, 0 when there was nothing to look at, and
// -1 when it could not be done now (a read-only file, another workstation's lock held past the wait):
// the next opening tries again, and until then the statements do not see those rows.
int rewrite(sqlite3* db);

}  // namespace documentkeys
