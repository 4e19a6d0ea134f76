#pragma once
// The indexes that keep the list pages and their counts fast on the big tables. A blank database
// is made with them; a database made before them gains the missing ones when the program opens it.
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace listindexes {

struct ListIndex {
    const char* name;
    const char* table;
    const char* columns;  // as written in the statement: "KID,HHZT,ZH"
    const char* where = nullptr;  // the condition of a partial index
};

const std::vector<ListIndex>& all();

// Indexes of older files that an index of all() replaces; dropped once their successor is there.
struct SupersededIndex {
    const char* name;
    const char* successor;
};
const std::vector<SupersededIndex>& supersededIndexes();
// Whether the file holds a superseded index beside its successor: work for the opening, though no
// index is missing.
bool supersededLeft(sqlite3* db);

// Columns that later versions write and older files lack; added when the program opens the file.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* type;
};
const std::vector<AddedColumn>& addedColumns();

// The part lines of every kind they hold (not those without one), as a condition on wxmx.KID: a
// statement over a range of the lines' date then seeks each kind's range in wxmx_kid_rq, their only
// index that holds the date. The kinds are found in the same index, one seek each.
inline constexpr const char* kEveryLineKind =
    "wxmx.KID in (with recursive k(v) as (select min(KID) from wxmx union all select (select min(KID) from wxmx where KID > k.v) "
    "from k where k.v is not null) select v from k where v is not null)";

// The documents of every kind they hold, as a condition on wxsj.KID: the indexes led by the kind then
// serve a statement that would otherwise name none (a state's orders sought in wxsj_kid_hhzt). The
// kinds are found in the kind's indexes, one seek each.
inline constexpr const char* kEveryDocumentKind =
    "wxsj.KID in (with recursive k(v) as (select min(KID) from wxsj union all select (select min(KID) from wxsj where KID > k.v) "
    "from k where k.v is not null) select v from k where v is not null)";
// The same but for the work orders, whose own indexes serve a statement better.
inline constexpr const char* kEveryOtherDocumentKind =
    "wxsj.KID in (with recursive k(v) as (select min(KID) from wxsj union all select (select min(KID) from wxsj where KID > k.v) "
    "from k where k.v is not null) select v from k where v is not null and v <> '1')";

// "CREATE INDEX name ON table(columns)", with " WHERE " and the condition of a partial index
std::string createStatement(const ListIndex& index);

// The indexes of all() that the file lacks and can be made: the table is there with the columns.
std::vector<ListIndex> missing(sqlite3* db);

// Creates each index of all() that the file lacks and whose table is there. An index that cannot
// be made now (a busy or read-only file, a table without the column) is left for the next open:
// the lists work without it, only slower. First adds the addedColumns() the file lacks. Answers the
// names of the indexes made; each is also told to made as it is made.
std::vector<std::string> createMissing(sqlite3* db, const std::function<void(const ListIndex&)>& made = {});

}  // namespace listindexes
