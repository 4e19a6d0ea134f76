#include "platform/substringkeys.h"

#include "platform/gbktext.h"
#include "platform/sqliteinteger.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace substringkeys {

namespace {

// Notes caught up in one transaction: a batch's orders cost another workstation a moment at most.
constexpr long long kNotesAStep = 20000;

const char* const kTriggerNames[] = {"wxsj_substrings_insert", "wxsj_substrings_update", "wxsj_substrings_delete"};

// The triggers' version, stored in each body: a file whose triggers carry another (or none, the
// first) has them made anew, so that a changed body reaches every file. Raise it with any change.
#define KORVEL_NOTE_VERSION "/* notes 5 */"
constexpr const char* kVersionMark = KORVEL_NOTE_VERSION;

// A note's N is never given twice (autoincrement), not even once every note is caught up and the
// table is empty: a search that judged the notes up to some N from their orders' texts trusts the
// notes above it alone to be new.
#define KORVEL_NOTES_COLUMNS "(N integer primary key autoincrement, ID integer not null, GONE integer not null default 0, GDDH, YDDH, KHXM, BH, LXDZ, CPBH, JH1, JH2, DQXH)"
const char* const kNotesWithoutTriggers =
    "drop trigger if exists wxsj_substrings_insert; drop trigger if exists wxsj_substrings_update; "
    "drop trigger if exists wxsj_substrings_delete;"
    "create table if not exists wxsj_substrings_changed " KORVEL_NOTES_COLUMNS ";";
// An order's notes in order, so that the catching up finds the first one after those it takes.
const char* const kNotesByOrder = "create index if not exists wxsj_substrings_changed_order on wxsj_substrings_changed (ID, N)";
// An earlier version's notes, whose N started again at 1 once the table was empty, kept with their N.
const char* const kNotesRenumberedNever =
    "drop table if exists wxsj_substrings_changed_next;"
    "create table wxsj_substrings_changed_next " KORVEL_NOTES_COLUMNS ";"
    "insert into wxsj_substrings_changed_next (N, ID, GONE, GDDH, YDDH, KHXM) select N, ID, GONE, GDDH, YDDH, KHXM from wxsj_substrings_changed;"
    "drop table wxsj_substrings_changed;"
    "alter table wxsj_substrings_changed_next rename to wxsj_substrings_changed;";
#undef KORVEL_NOTES_COLUMNS

// Plain SQL, so that whatever writes the file notes the orders; the old texts of a changed or deleted
// order tell which keys to take out. An update that leaves the texts as they were notes nothing.
#define KORVEL_NOTED "GDDH, YDDH, KHXM, BH, LXDZ, CPBH, JH1, JH2, DQXH"

// The triggers over the indexed columns the file's wxsj has: a file of another version may lack
// one, whose texts then count as none (a trigger naming it would fail every save).
std::string triggersSql(sqlite3* db)
{
    std::string changed, old, ofColumns = "ID";
    for (const IndexedColumn& c : kColumns) {
        const bool has = hasOrderColumn(db, c.name);
        old += std::string(old.empty() ? "" : ", ") + (has ? std::string("old.") + c.name : std::string("null"));
        if (!has) continue;
        changed += std::string(" or old.") + c.name + " is not new." + c.name;
        ofColumns += std::string(", ") + c.name;
    }
    return "create trigger wxsj_substrings_insert after insert on wxsj begin " KORVEL_NOTE_VERSION " "
           "insert into wxsj_substrings_changed (ID) values (new.rowid); end;"
           "create trigger wxsj_substrings_update after update of " + ofColumns + " on wxsj "
           "when old.rowid is not new.rowid" + changed + " begin " KORVEL_NOTE_VERSION " "
           "insert into wxsj_substrings_changed (ID, GONE, " KORVEL_NOTED ") values (old.rowid, 1, " + old + "); "
           "insert into wxsj_substrings_changed (ID) select new.rowid where new.rowid <> old.rowid; end;"
           "create trigger wxsj_substrings_delete after delete on wxsj begin " KORVEL_NOTE_VERSION " "
           "insert into wxsj_substrings_changed (ID, GONE, " KORVEL_NOTED ") values (old.rowid, 1, " + old + "); end;";
}
#undef KORVEL_NOTE_VERSION

bool run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool exists(sqlite3* db, const char* type, const char* name)
{
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "select 1 from main.sqlite_master where type = ? and name = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, type, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, name, -1, SQLITE_STATIC);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

// The work in a transaction of its own, or inside the caller's.
template <class Work>
bool inTransaction(sqlite3* db, Work&& work)
{
    if (!sqlite3_get_autocommit(db)) return work();
    if (!run(db, "begin immediate")) return false;
    if (work() && run(db, "commit")) return true;
    if (!sqlite3_get_autocommit(db)) run(db, "rollback");
    return false;
}

// What the index holds of an order at a note: the keys of the texts the note kept (those before its
// change), or none where the note is of the order's adding. The statement reads GONE and the texts
// from column first on.
std::string heldAt(sqlite3_stmt* note, int first)
{
    return sqlite3_column_int(note, first) ? documentAt(note, first + 1) : std::string();
}

// The notes up to last caught up. Under the write lock: the index holds of each order what its first
// note left (every earlier note was caught up with the order), and it is to hold what the order's
// first note after last leaves, or the order as it is now without one; those later notes stay for
// the next step.
bool catchUpStep(sqlite3* db, long long last)
{
    struct Caught {
        std::string held, now;
    };
    std::map<long long, Caught> orders;
    sqlite3_stmt* notes = nullptr;
    bool ok = sqlite3_prepare_v2(db, "select ID, GONE, " KORVEL_NOTED " from main.wxsj_substrings_changed where N <= ? order by N", -1, &notes,
                                 nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int64(notes, 1, last);
        int rc;
        while ((rc = sqlite3_step(notes)) == SQLITE_ROW) {
            const long long id = sqlite3_column_int64(notes, 0);
            if (!orders.count(id)) orders[id].held = heldAt(notes, 1);
        }
        ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(notes);
    sqlite3_stmt* later = nullptr;
    sqlite3_stmt* order = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "select GONE, " KORVEL_NOTED " from main.wxsj_substrings_changed where ID = ? and N > ? order by N limit 1", -1,
                            &later, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, ("select " + orderColumnsSql(db) + " from main.wxsj where rowid = ?").c_str(), -1, &order, nullptr) == SQLITE_OK;
    for (auto o = orders.begin(); ok && o != orders.end(); ++o) {
        sqlite3_bind_int64(later, 1, o->first);
        sqlite3_bind_int64(later, 2, last);
        int rc = sqlite3_step(later);
        if (rc == SQLITE_ROW) {
            o->second.now = heldAt(later, 0);
        } else if ((ok = rc == SQLITE_DONE)) {
            sqlite3_bind_int64(order, 1, o->first);
            rc = sqlite3_step(order);
            if (rc == SQLITE_ROW) o->second.now = documentAt(order, 0);
            ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
            sqlite3_reset(order);
        }
        sqlite3_reset(later);
    }
    sqlite3_finalize(later);
    sqlite3_finalize(order);
    sqlite3_stmt* out = nullptr;
    sqlite3_stmt* in = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "insert into main.wxsj_substrings (wxsj_substrings, rowid, S) values ('delete', ?, ?)", -1, &out, nullptr) ==
             SQLITE_OK &&
         sqlite3_prepare_v2(db, "insert into main.wxsj_substrings (rowid, S) values (?, ?)", -1, &in, nullptr) == SQLITE_OK;
    for (auto o = orders.begin(); ok && o != orders.end(); ++o) {
        // An order whose keys are as they were (changed and changed back, or a text no key reaches)
        // costs the index nothing.
        if (o->second.held == o->second.now) continue;
        for (auto [st, doc] : {std::pair{out, &o->second.held}, std::pair{in, &o->second.now}}) {
            if (doc->empty()) continue;
            sqlite3_bind_int64(st, 1, o->first);
            sqlite3_bind_text(st, 2, doc->data(), static_cast<int>(doc->size()), SQLITE_STATIC);
            ok = ok && sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(out);
    sqlite3_finalize(in);
    const std::string done = "delete from main.wxsj_substrings_changed where N <= " + std::to_string(last);
    return ok && run(db, done.c_str());
}

// The mark holds the highest order ID the index covers: once every note is caught up, every order is in it.
bool raiseMark(sqlite3* db)
{
    const long long marked = mark(db);
    const long long last = platform::sqliteInteger(db, "select max(rowid) from main.wxsj", 0);
    if (marked < 0 || last <= marked || hasNotes(db)) return true;
    return run(db, setMarkSql(last).c_str());
}

// Every order gone (the system rebuild): the index is emptied at once rather than order by order.
bool emptyWithTheOrders(sqlite3* db)
{
    return run(db, kEmptyIndexSql) && run(db, "delete from main.wxsj_substrings_changed");
}

}  // namespace

void forEachKey(const unsigned char* const texts[kColumnCount], const int sizes[kColumnCount],
                const std::function<void(const std::string&)>& add)
{
    std::vector<std::size_t> starts;
    std::string key;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!texts[c] || sizes[c] <= 0) continue;
        // ASCII letters in capitals, as LIKE ignores their case.
        const std::string value = platform::upperAsciiGbk(std::string_view(reinterpret_cast<const char*>(texts[c]), static_cast<std::size_t>(sizes[c])));
        starts.clear();
        for (std::size_t at = 0; at < value.size(); at += platform::gbkCharLength(value, at)) starts.push_back(at);
        starts.push_back(value.size());
        const std::size_t characters = starts.size() - 1;
        const std::size_t step = kColumns[c].step, shortest = shortestKey(step);
        for (std::size_t i = 0; i + shortest <= characters; i += step) {
            const std::size_t end = starts[std::min(characters, i + kKeyCharacters)];
            key.assign(1, kColumns[c].tag);
            key.append(value, starts[i], end - starts[i]);
            add(key);
        }
    }
}

std::string tokenOf(std::string_view key)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    if (key.empty()) return token;
    token.reserve(2 * key.size());
    token += static_cast<char>(key[0] - 'A' + 'a');
    for (std::size_t i = 1; i < key.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(key[i]);
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

std::string documentOf(const unsigned char* const texts[kColumnCount], const int sizes[kColumnCount])
{
    std::string document;
    forEachKey(texts, sizes, [&](const std::string& key) {
        if (!document.empty()) document += ' ';
        document += tokenOf(key);
    });
    return document;
}

std::string documentAt(sqlite3_stmt* st, int firstColumn)
{
    const unsigned char* texts[kColumnCount];
    int sizes[kColumnCount];
    for (int c = 0; c < kColumnCount; ++c) {
        texts[c] = sqlite3_column_text(st, firstColumn + c);
        sizes[c] = sqlite3_column_bytes(st, firstColumn + c);
    }
    return documentOf(texts, sizes);
}

std::string createIndexSql()
{
    // Without content (the orders hold it), positions or sizes: a search asks which orders hold a key.
    // The shape inside the mark's statement, where the engine keeps a comment.
    return std::string("create virtual table if not exists main.wxsj_substrings using fts5(S, tokenize = 'ascii', content = '', detail = none, columnsize = 0);"
                       "create table if not exists main.wxsj_substrings_mark (ID integer not null ") +
           shapeMark() + ");";
}

bool ofThisShape(sqlite3* db)
{
    // The one without the other (a table dropped by hand or by an older program) is no index to keep.
    if (!exists(db, "table", kIndexTable) && !exists(db, "table", kMarkTable)) return true;
    const std::string sql = "select (select instr(lower(sql), 'using fts5') > 0 from main.sqlite_master where type = 'table' and name = 'wxsj_substrings')"
                            " and (select instr(sql, '" + shapeMark() + "') > 0 from main.sqlite_master where type = 'table' and name = 'wxsj_substrings_mark')";
    return platform::sqliteInteger(db, sql.c_str(), 0) == 1;
}

long long mark(sqlite3* db)
{
    if (!exists(db, "table", kMarkTable)) return -1;
    return platform::sqliteInteger(db, "select ID from main.wxsj_substrings_mark order by ID desc limit 1", -1);
}

std::string setMarkSql(long long id) { return "delete from main.wxsj_substrings_mark; insert into main.wxsj_substrings_mark (ID) values (" + std::to_string(id) + ");"; }

std::string shapeMark()
{
    std::string mark = "/* keys " + std::to_string(kKeyCharacters) + ":";
    for (const IndexedColumn& c : kColumns) mark += std::string(" ") + c.tag + std::to_string(c.step);
    return mark + " */";
}

bool hasOrderColumn(sqlite3* db, const char* column)
{
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "select 1 from pragma_table_info('wxsj') where upper(name) = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, column, -1, SQLITE_STATIC);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

std::string orderColumnsSql(sqlite3* db)
{
    std::string sql;
    for (const IndexedColumn& c : kColumns) sql += (sql.empty() ? "" : ", ") + (hasOrderColumn(db, c.name) ? std::string(c.name) : "null");
    return sql;
}

const IndexedColumn* columnOfTag(char tag)
{
    for (const IndexedColumn& c : kColumns)
        if (c.tag == tag) return &c;
    return nullptr;
}

bool hasIndex(sqlite3* db) { return exists(db, "table", kIndexTable); }

bool triggersInPlace(sqlite3* db)
{
    if (!exists(db, "table", kNotesTable)) return false;
    for (const char* name : kTriggerNames)
        if (!exists(db, "trigger", name)) return false;
    return true;
}

bool triggersCurrent(sqlite3* db)
{
    if (!triggersInPlace(db)) return false;
    const std::string sql = std::string("select count(*) from main.sqlite_master where type = 'trigger' and name like 'wxsj_substrings_%' "
                                        "and instr(sql, '") + kVersionMark + "') > 0";
    return platform::sqliteInteger(db, sql.c_str(), 0) == static_cast<long long>(std::size(kTriggerNames));
}

bool triggersNoteEveryColumn(sqlite3* db)
{
    if (!triggersInPlace(db)) return false;
    std::string sql = "select count(*) from main.sqlite_master where type = 'trigger' and name = 'wxsj_substrings_update'";
    for (const IndexedColumn& c : kColumns)
        if (hasOrderColumn(db, c.name)) sql += std::string(" and instr(sql, 'old.") + c.name + " is not new." + c.name + "') > 0";
    return platform::sqliteInteger(db, sql.c_str(), 0) == 1;
}

bool placeTriggers(sqlite3* db)
{
    // Whole or not at all, inside the caller's transaction or without one.
    if (!run(db, "savepoint kv_substring_notes")) return false;
    bool ok = run(db, kNotesWithoutTriggers);
    // An earlier version's notes lack the columns added since; its notes keep none in them.
    for (const IndexedColumn& c : kColumns) {
        const std::string has = std::string("select count(*) from pragma_table_info('wxsj_substrings_changed') where name = '") + c.name + "'";
        if (ok && platform::sqliteInteger(db, has.c_str(), 1) == 0)
            ok = run(db, (std::string("alter table wxsj_substrings_changed add column ") + c.name).c_str());
    }
    const bool renumbering = ok && platform::sqliteInteger(db, "select count(*) from main.sqlite_master where type = 'table' and "
                                                               "name = 'wxsj_substrings_changed' and sql like '%autoincrement%'", 0) == 0;
    ok = ok && (!renumbering || run(db, kNotesRenumberedNever)) && run(db, kNotesByOrder) && run(db, triggersSql(db).c_str());
    if (!ok) run(db, "rollback to kv_substring_notes");
    return run(db, "release kv_substring_notes") && ok;
}

bool keepTriggers(sqlite3* db)
{
    // Without the notes' table the index (if any) was never kept by them: the main program makes it
    // anew, and triggers put in now would make it look whole.
    if (!exists(db, "table", kNotesTable) || triggersCurrent(db) || !exists(db, "table", "wxsj")) return true;
    return placeTriggers(db);
}

bool hasNotes(sqlite3* db)
{
    return exists(db, "table", kNotesTable) && platform::sqliteInteger(db, "select exists (select 1 from main.wxsj_substrings_changed)", 0) == 1;
}

bool catchUp(sqlite3* db, const std::function<void(double)>& progress, long long atMost)
{
    if (!hasNotes(db)) return true;
    // An index being made (or left unfinished) is no one's to change but its maker's: the making
    // takes the notes of the orders it reads.
    if (mark(db) < 0 || !ofThisShape(db)) return false;
    // A file whose notes an older program made lacks their order's index: the look for an order's
    // next note reads every note without it.
    if (!exists(db, "index", "wxsj_substrings_changed_order") && !inTransaction(db, [db] { return run(db, kNotesByOrder); })) return false;
    auto noOrders = [db] { return platform::sqliteInteger(db, "select exists (select 1 from main.wxsj)", 1) == 0; };
    if (noOrders()) {
        // Asked again under the write lock: an order added meanwhile is caught up below.
        bool emptied = false;
        if (!inTransaction(db, [&] { return !noOrders() || (emptied = emptyWithTheOrders(db)); })) return false;
        if (emptied) return true;
    }
    const long long first = platform::sqliteInteger(db, "select min(N) from main.wxsj_substrings_changed", 0);
    const long long last = std::min(platform::sqliteInteger(db, "select max(N) from main.wxsj_substrings_changed", 0), first + atMost - 1);
    for (long long upTo = std::min(last, first + kNotesAStep - 1);; upTo = std::min(last, upTo + kNotesAStep)) {
        const bool lastStep = upTo >= last;
        if (!inTransaction(db, [&] { return catchUpStep(db, upTo) && (!lastStep || raiseMark(db)); })) return false;
        if (progress) progress(last > first ? static_cast<double>(upTo - first + 1) / static_cast<double>(last - first + 1) : 1.0);
        if (lastStep) return true;
    }
}

#undef KORVEL_NOTED

}  // namespace substringkeys
