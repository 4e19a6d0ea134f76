#include "platform/substringkeys.h"

#include "platform/gbktext.h"
#include "platform/sqliteinteger.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <set>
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

using Key = std::pair<std::string, long long>;

void addKeysOf(sqlite3_stmt* st, int firstColumn, long long id, std::vector<Key>& keys)
{
    const unsigned char* texts[kColumnCount];
    int sizes[kColumnCount];
    for (int c = 0; c < kColumnCount; ++c) {
        texts[c] = sqlite3_column_text(st, firstColumn + c);
        sizes[c] = sqlite3_column_bytes(st, firstColumn + c);
    }
    forEachKey(texts, sizes, [&](const std::string& key) { keys.emplace_back(key, id); });
}

// Runs the statement once for each key, in the keys' order (one pass over the index's pages).
bool applyKeys(sqlite3* db, const char* sql, std::vector<Key>& keys)
{
    std::sort(keys.begin(), keys.end());
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < keys.size(); ++i) {
        sqlite3_bind_text(st, 1, keys[i].first.data(), static_cast<int>(keys[i].first.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, keys[i].second);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return ok;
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

// The notes up to last caught up: the old texts' keys out, the keys of the orders as they are now in.
bool catchUpStep(sqlite3* db, long long last)
{
    std::vector<Key> gone, added;
    std::set<long long> ids;
    sqlite3_stmt* notes = nullptr;
    bool ok = sqlite3_prepare_v2(db, "select ID, GONE, " KORVEL_NOTED " from main.wxsj_substrings_changed where N <= ?", -1, &notes,
                                 nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int64(notes, 1, last);
        int rc;
        while ((rc = sqlite3_step(notes)) == SQLITE_ROW) {
            const long long id = sqlite3_column_int64(notes, 0);
            ids.insert(id);
            if (sqlite3_column_int(notes, 1)) addKeysOf(notes, 2, id, gone);
        }
        ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(notes);
    sqlite3_stmt* order = nullptr;
    ok = ok && sqlite3_prepare_v2(db, ("select " + orderColumnsSql(db) + " from main.wxsj where rowid = ?").c_str(), -1, &order, nullptr) ==
                   SQLITE_OK;
    for (auto id = ids.begin(); ok && id != ids.end(); ++id) {
        sqlite3_bind_int64(order, 1, *id);
        const int rc = sqlite3_step(order);
        if (rc == SQLITE_ROW) addKeysOf(order, 0, *id, added);
        ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        sqlite3_reset(order);
    }
    sqlite3_finalize(order);
    // A key the order's old and new texts share is not taken out: its page stays as it was (the
    // insert below finds it there). The rest out first.
    std::sort(gone.begin(), gone.end());
    std::sort(added.begin(), added.end());
    std::vector<Key> goneOnly;
    std::set_difference(gone.begin(), gone.end(), added.begin(), added.end(), std::back_inserter(goneOnly));
    ok = ok && applyKeys(db, "delete from main.wxsj_substrings where S = ? and ID = ?", goneOnly) &&
         applyKeys(db, "insert or ignore into main.wxsj_substrings (S, ID) values (?, ?)", added);
    const std::string done = "delete from main.wxsj_substrings_changed where N <= " + std::to_string(last);
    return ok && run(db, done.c_str());
}

// The mark (the empty key) holds the highest order ID the index covers, which older programs read:
// once every note is caught up, every order is in it.
bool raiseMark(sqlite3* db)
{
    const long long mark = platform::sqliteInteger(db, "select ID from main.wxsj_substrings where S = '' order by ID desc limit 1", -1);
    const long long last = platform::sqliteInteger(db, "select max(rowid) from main.wxsj", 0);
    if (mark < 0 || last <= mark || hasNotes(db)) return true;
    const std::string sql = "delete from main.wxsj_substrings where S = ''; insert into main.wxsj_substrings (S, ID) values ('', " +
                            std::to_string(last) + ")";
    return run(db, sql.c_str());
}

// Every order gone (the system rebuild): the index is emptied at once rather than key by key.
bool emptyWithTheOrders(sqlite3* db)
{
    const long long mark = platform::sqliteInteger(db, "select ID from main.wxsj_substrings where S = '' order by ID desc limit 1", -1);
    std::string sql = "delete from main.wxsj_substrings; delete from main.wxsj_substrings_changed;";
    if (mark >= 0) sql += "insert into main.wxsj_substrings (S, ID) values ('', " + std::to_string(mark) + ")";
    return run(db, sql.c_str());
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
    ok = ok && (!renumbering || run(db, kNotesRenumberedNever)) && run(db, triggersSql(db).c_str());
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
