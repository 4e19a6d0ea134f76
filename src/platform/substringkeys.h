#pragma once
// What every program that writes the database does for the work orders' substring index
// (wxsj_substrings, see data/searchindex.h): the keys of an order's phone numbers, name, number and
// address, its identifiers and model, the triggers stored in the file that note each order a writer adds, changes or deletes
// (wxsj_substrings_changed, built-in SQL only, so that the sqlite3 tool and older programs run them
// too), and the catching up of the noted orders, the keys the index holds of them taken out and those
// of their texts now put in. A search takes the noted orders as candidates beside the index's, so it
// finds them before they are caught up.
// The index is the engine's own full-text table, without content, each order one document of its
// keys written as tokens (the tag in lower case, then the key's bytes in hex): the engine keeps each
// key once with its orders' IDs packed, a fifth of the bytes of a table of (key, ID) rows, and the
// sqlite3 tool reads it with nothing registered. Such a table takes a document out only given its
// tokens as they went in: the catching up works out what it holds of each order from the notes.
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace substringkeys {

inline constexpr const char* kIndexTable = "wxsj_substrings";
// The highest order ID the index covers (one row), there once the index is whole: the opening makes
// the index while it is missing, and the catching up leaves alone an index being made. The table's
// statement carries the index's shape (shapeMark).
inline constexpr const char* kMarkTable = "wxsj_substrings_mark";

// A fragment's first characters find it: the keys hold at most this many, so that the index stays
// near the size of the text while a fragment of that length is found almost exactly. A longer one
// is found by its key-long stretches.
inline constexpr std::size_t kKeyCharacters = 6;
inline constexpr std::size_t kShortestFragment = 3;

// The columns of wxsj the index holds, each with its key's tag and the characters between two of
// its keys' starts. The phones, the name and the model are keyed from every character: their short
// fragments are the counter's most common search. The long identifiers and the address from every
// second one, which halves their keys: a fragment then starts at a key's start or one character
// before one, so it is found through the keys that begin with it or with it less its first
// character. Keyed from every third, three characters of an identifier would be a range of one
// character, a tenth of the column's keys; the box searching every field would read the orders for
// any text of three characters.
struct IndexedColumn {
    const char* name;
    char tag;
    std::size_t step;
};
inline constexpr IndexedColumn kColumns[] = {{"GDDH", 'G', 1}, {"YDDH", 'Y', 1}, {"KHXM", 'K', 1}, {"BH", 'B', 2},  {"LXDZ", 'D', 2},
                                             {"CPBH", 'C', 2}, {"JH1", 'J', 2},  {"JH2", 'H', 2},  {"DQXH", 'X', 1}};
inline constexpr int kColumnCount = static_cast<int>(std::size(kColumns));
// Each tag a capital: the key ranges of the making's parts, and of a search, take them so.
static_assert([] {
    for (const IndexedColumn& c : kColumns)
        if (c.tag < 'A' || c.tag > 'Z') return false;
    return true;
}());
// The shortest fragment the index finds in a column keyed every step characters: each of its lies
// (the fragment less up to a step less one of its first characters) keeps two characters at least.
inline constexpr std::size_t shortestFound(std::size_t step) { return step + 1 > kShortestFragment ? step + 1 : kShortestFragment; }
// The fewest characters a key holds in such a column: a fragment of the shortest found starting a
// step less one before the key's start still reaches past it.
inline constexpr std::size_t shortestKey(std::size_t step) { return shortestFound(step) + 1 - step; }
// The index's shape (how far apart its keys start in each column and how long they are), written
// into its table's statement: a file whose index is of another shape has it made anew.
std::string shapeMark();
// Whether the file's wxsj has the column; the indexed columns as a select of wxsj names them, in
// kColumns' order, each one the file lacks as null.
bool hasOrderColumn(sqlite3* db, const char* column);
std::string orderColumnsSql(sqlite3* db);
// The column of a tag, or nullptr.
const IndexedColumn* columnOfTag(char tag);
inline constexpr const char* kNotesTable = "wxsj_substrings_changed";

// Calls add with each key of the order's texts, one for each column in kColumns' order (null for none).
void forEachKey(const unsigned char* const texts[kColumnCount], const int sizes[kColumnCount],
                const std::function<void(const std::string&)>& add);
// A key as the index's token: its tag in lower case and its bytes in hex, letters and digits only,
// which the engine's ascii tokenizer keeps whole and folds to nothing else. A prefix of a key's bytes
// is a prefix of its token.
std::string tokenOf(std::string_view key);
// The order's document: its keys' tokens, a space between two.
std::string documentOf(const unsigned char* const texts[kColumnCount], const int sizes[kColumnCount]);
// The document of the order's texts a statement's row holds from firstColumn on, in kColumns' order.
std::string documentAt(sqlite3_stmt* st, int firstColumn);
// The statements that make the index's tables (none of them there).
std::string createIndexSql();
// Whether the file's index (if any) is of this version's shape; true without one.
bool ofThisShape(sqlite3* db);
// The mark, -1 when the index is not whole (or absent); the statement setting it.
long long mark(sqlite3* db);
std::string setMarkSql(long long id);
// The statement taking every document out of the index at once.
inline constexpr const char* kEmptyIndexSql = "insert into main.wxsj_substrings (wxsj_substrings) values ('delete-all')";

// Whether the file holds the index and the triggers that note its orders' changes.
bool hasIndex(sqlite3* db);
// The triggers by name, of any version: they have noted every change since they were made.
bool triggersInPlace(sqlite3* db);
// The triggers of this version.
bool triggersCurrent(sqlite3* db);
// Whether the triggers in place note a change of every indexed column: an earlier version's noted
// the phones and the name only, so the keys of the other columns were left behind meanwhile.
bool triggersNoteEveryColumn(sqlite3* db);
// Puts the notes' table and this version's triggers in place (the main program, as it makes the
// index or finds older triggers), in place of any earlier ones; an earlier version's notes are kept.
// A note's N is never given twice.
bool placeTriggers(sqlite3* db);
// Puts back triggers a table step took with wxsj, or an earlier version left, when the file's index
// is kept by them; nothing otherwise. False when they cannot be made.
bool keepTriggers(sqlite3* db);

// Whether orders are noted that the index has not caught up with.
bool hasNotes(sqlite3* db);

// Catches the index up with the noted orders, in steps each of a transaction of its own (or, inside
// the caller's transaction, as part of it). progress gets the share done (0 to 1) after each step.
// False when a step failed (a busy file): the notes left wait for the next catching up. atMost
// limits the notes taken this time.
bool catchUp(sqlite3* db, const std::function<void(double)>& progress = {}, long long atMost = std::numeric_limits<long long>::max() / 2);

}  // namespace substringkeys
