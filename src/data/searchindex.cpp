#include "data/searchindex.h"

#include "data/sqltext.h"
#include "platform/gbktext.h"
#include "platform/sqliteinteger.h"
#include "platform/waitwindow.h"

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace searchindex {

namespace {

std::atomic<bool> inService{false};

struct IndexedColumn {
    const char* name;
    char tag;
};
const IndexedColumn kColumns[] = {{"GDDH", 'G'}, {"YDDH", 'Y'}, {"KHXM", 'K'}};

// A fragment's first characters find it: the keys hold at most this many, so that the index stays
// near the size of the text while a fragment of that length is found almost exactly.
constexpr std::size_t kKeyCharacters = 8;
constexpr std::size_t kShortestFragment = 3;
// Orders to add from which the opening shows the wait window (some two seconds of work).
constexpr long long kRowsWorthTheWaitWindow = 50000;
// The filling's steps: orders read, and keys written, in one transaction.
constexpr long long kOrdersAStep = 50000;
constexpr long long kKeysAStep = 200000;

bool run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool hasTable(sqlite3* db, const char* name)
{
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "select 1 from main.sqlite_master where type = 'table' and name = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

// Every start of a character with at least three characters from it to the end, as the column's tag
// and up to kKeyCharacters characters, ASCII letters in capitals as LIKE ignores their case.
template <typename Add>
void forEachKey(char tag, const unsigned char* text, int size, Add&& add)
{
    if (!text || size <= 0) return;
    const std::string value = platform::upperAsciiGbk(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)));
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < value.size(); at += platform::gbkCharLength(value, at)) starts.push_back(at);
    starts.push_back(value.size());
    const std::size_t characters = starts.size() - 1;
    std::string key;
    for (std::size_t i = 0; i + kShortestFragment <= characters; ++i) {
        const std::size_t end = starts[std::min(characters, i + kKeyCharacters)];
        key.assign(1, tag);
        key.append(value, starts[i], end - starts[i]);
        add(key);
    }
}

// The keys of one order's indexed columns, written (insert or ignore) or taken out through the
// statement; answers how many.
// column(c) gives the text of kColumns[c] and its size.
template <typename Column>
long long applyKeys(sqlite3_stmt* st, long long id, Column&& column)
{
    long long n = 0;
    for (int c = 0; c < 3; ++c) {
        const auto [text, size] = column(c);
        forEachKey(kColumns[c].tag, text, size, [&](const std::string& key) {
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 2, id);
            sqlite3_step(st);
            sqlite3_reset(st);
            ++n;
        });
    }
    return n;
}

// kv_substrings(adding, id, GDDH, YDDH, KHXM): the connection's triggers keep the index through it.
void keepFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    sqlite3* db = sqlite3_context_db_handle(context);
    const bool adding = sqlite3_value_int(argv[0]) != 0;
    sqlite3_stmt* st = nullptr;
    const char* sql = adding ? "insert or ignore into main.wxsj_substrings (S, ID) values (?, ?)"
                             : "delete from main.wxsj_substrings where S = ? and ID = ?";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return sqlite3_result_error(context, "kv_substrings", -1);
    }
    applyKeys(st, sqlite3_value_int64(argv[1]), [argv](int c) {
        const unsigned char* text = sqlite3_value_text(argv[2 + c]);
        return std::pair(text, sqlite3_value_bytes(argv[2 + c]));
    });
    sqlite3_finalize(st);
    sqlite3_result_null(context);
}

// A statement's rows in one transaction of its own (the engine's transaction spans the temporary
// tables too), so that other workstations are kept waiting no longer than it runs.
bool inTransaction(sqlite3* db, const char* begin, const std::function<bool()>& work)
{
    if (!run(db, begin)) return false;
    const bool ok = work();
    if (ok && run(db, "commit")) return true;
    if (!sqlite3_get_autocommit(db)) run(db, "rollback");
    return false;
}

// The orders the index lacks (the empty key holds the highest order ID read from the file): all
// of them on the first opening, afterwards those another program added after the last one read.
// The keys are gathered in a temporary table, put in order there, then written in that order, which
// keeps the writing of millions of keys to one pass over the file. Each step is a short transaction
// of its own: another workstation opening or saving meanwhile waits a moment at most. A first filling
// of a big shop takes a while: the wait window shows how far it has come. Until the last step has
// written the mark, the index is not in service, and an opening meanwhile takes up the filling anew.
bool fill(sqlite3* db)
{
    const long long upTo = platform::sqliteInteger(db, "select ID from main.wxsj_substrings where S = '' order by ID desc limit 1", 0);
    const long long last = platform::sqliteInteger(db, "select max(rowid) from main.wxsj", 0);
    if (last <= upTo) return true;
    std::optional<platform::WaitWindowScope> wait;
    if (last - upTo >= kRowsWorthTheWaitWindow) wait.emplace();
    int shown = -1;
    auto progress = [&](double done) {
        const int percent = static_cast<int>(done * 100);
        if (wait && percent != shown) platform::showWaitProgress(shown = percent);
    };
    if (!run(db, "drop table if exists temp.kv_substrings_fill; drop table if exists temp.kv_substrings_sorted; "
                 "create temp table kv_substrings_fill (S text, ID integer)"))
        return false;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* gather = nullptr;
    bool ok = sqlite3_prepare_v2(db, "select rowid, GDDH, YDDH, KHXM from main.wxsj where rowid > ? and rowid <= ?", -1, &read, nullptr) ==
                  SQLITE_OK &&
              sqlite3_prepare_v2(db, "insert into temp.kv_substrings_fill (S, ID) values (?, ?)", -1, &gather, nullptr) == SQLITE_OK;
    for (long long from = upTo; ok && from < last; from += kOrdersAStep) {
        ok = inTransaction(db, "begin", [&] {
            sqlite3_bind_int64(read, 1, from);
            sqlite3_bind_int64(read, 2, std::min(last, from + kOrdersAStep));
            int rc;
            while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
                applyKeys(gather, sqlite3_column_int64(read, 0), [read](int c) {
                    const unsigned char* text = sqlite3_column_text(read, 1 + c);
                    return std::pair(text, sqlite3_column_bytes(read, 1 + c));
                });
            }
            sqlite3_reset(read);
            return rc == SQLITE_DONE;
        });
        progress(0.4 * static_cast<double>(std::min(last, from + kOrdersAStep) - upTo) / static_cast<double>(last - upTo));
    }
    sqlite3_finalize(read);
    sqlite3_finalize(gather);
    // Put in order a column at a time (in the order of their tags), so that the bar moves meanwhile.
    ok = ok && run(db, "create temp table kv_substrings_sorted (N integer primary key, S text, ID integer)");
    std::string tags;
    for (const IndexedColumn& c : kColumns) tags += c.tag;
    std::sort(tags.begin(), tags.end());
    for (std::size_t t = 0; ok && t < tags.size(); ++t) {
        const std::string sort = std::string("insert into temp.kv_substrings_sorted (S, ID) select S, ID from temp.kv_substrings_fill "
                                             "where S >= '") + tags[t] + "' and S < '" + static_cast<char>(tags[t] + 1) + "' order by S, ID";
        ok = run(db, sort.c_str());
        progress(0.4 + 0.1 * static_cast<double>(t + 1) / static_cast<double>(tags.size()));
    }
    run(db, "drop table if exists temp.kv_substrings_fill");
    const long long keys = ok ? platform::sqliteInteger(db, "select max(N) from temp.kv_substrings_sorted", 0) : 0;
    sqlite3_stmt* write = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "insert or ignore into main.wxsj_substrings (S, ID) select S, ID from temp.kv_substrings_sorted "
                                      "where N > ? and N <= ?", -1, &write, nullptr) == SQLITE_OK;
    for (long long from = 0; ok && from < keys; from += kKeysAStep) {
        progress(0.5 + 0.5 * static_cast<double>(from) / static_cast<double>(keys));
        ok = inTransaction(db, "begin immediate", [&] {
            sqlite3_bind_int64(write, 1, from);
            sqlite3_bind_int64(write, 2, from + kKeysAStep);
            const bool done = sqlite3_step(write) == SQLITE_DONE;
            sqlite3_reset(write);
            return done;
        });
    }
    sqlite3_finalize(write);
    const std::string mark = "delete from main.wxsj_substrings where S = ''; insert into main.wxsj_substrings (S, ID) values ('', " +
                             std::to_string(last) + ")";
    ok = ok && inTransaction(db, "begin immediate", [&] { return run(db, mark.c_str()); });
    run(db, "drop table if exists temp.kv_substrings_fill; drop table if exists temp.kv_substrings_sorted");
    return ok;
}

// Temporary: they live with this connection and call its kv_substrings, so another program writing
// the file meets no unknown function.
const char* const kTriggers =
    "create temp trigger if not exists kv_substrings_insert after insert on main.wxsj begin "
    "select kv_substrings(1, new.rowid, new.GDDH, new.YDDH, new.KHXM); end;"
    "create temp trigger if not exists kv_substrings_update after update of ID, GDDH, YDDH, KHXM on main.wxsj begin "
    "select kv_substrings(0, old.rowid, old.GDDH, old.YDDH, old.KHXM); "
    "select kv_substrings(1, new.rowid, new.GDDH, new.YDDH, new.KHXM); end;"
    "create temp trigger if not exists kv_substrings_delete after delete on main.wxsj begin "
    "select kv_substrings(0, old.rowid, old.GDDH, old.YDDH, old.KHXM); end;";

std::string hexOf(const std::string& bytes)
{
    std::string hex;
    char two[3];
    for (unsigned char b : bytes) {
        std::snprintf(two, sizeof two, "%02X", b);
        hex += two;
    }
    return hex;
}

}  // namespace

bool isIndexedColumn(std::string_view column)
{
    const std::string upper = platform::upperAsciiGbk(column);
    for (const IndexedColumn& c : kColumns)
        if (upper == c.name) return true;
    return false;
}

bool available() { return inService; }

void setAvailableForTesting(bool on) { inService = on; }

bool attach(sqlite3* db)
{
    inService = false;
    if (!db) return false;
    if (sqlite3_create_function_v2(db, "kv_substrings", 5, SQLITE_UTF8, nullptr, keepFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (!hasTable(db, "wxsj")) return false;
    // The full-text index of earlier versions gives way to this one; a file busy past the wait or
    // read-only keeps what it has, and its searches read the orders.
    run(db, "drop table if exists main.wxsj_search");
    run(db, "create table if not exists main.wxsj_substrings (S text not null, ID integer not null, primary key (S, ID)) without rowid");
    // The triggers first: what this connection writes is kept from the start.
    const bool filled = hasTable(db, "wxsj_substrings") && run(db, kTriggers) && fill(db);
    // The connection's first insert is still to come.
    sqlite3_set_last_insert_rowid(db, 0);
    if (!filled) return false;
    inService = true;
    return true;
}

std::string candidates(const std::vector<std::string>& columns, const std::string& fragment)
{
    const std::string ids = candidateIds(columns, fragment);
    return ids.empty() ? ids : "wxsj.ID in (" + ids + ") and ";
}

std::string candidateIds(const std::vector<std::string>& columns, const std::string& fragment)
{
    if (!inService || columns.empty()) return {};
    std::size_t characters = 0, keyEnd = 0;
    for (std::size_t at = 0, step = 0; at < fragment.size(); at += step) {
        step = platform::gbkCharLength(fragment, at);
        if (step == 1 && (fragment[at] == '%' || fragment[at] == '_')) return {};
        if (++characters <= kKeyCharacters) keyEnd = at + step;
    }
    if (characters < kShortestFragment) return {};
    const std::string key = platform::upperAsciiGbk(fragment.substr(0, keyEnd));
    std::string ranges;
    for (const std::string& c : columns) {
        if (!isIndexedColumn(c)) return {};
        const std::string upper = platform::upperAsciiGbk(c);
        char tag = 0;
        for (const IndexedColumn& ic : kColumns)
            if (upper == ic.name) tag = ic.tag;
        // Every key that begins with the fragment's: up to the same text followed by a byte no GBK text holds.
        const std::string low = std::string(1, tag) + key;
        // Qualified, so that a count sees that they name no column of a table the list joins.
        ranges += (ranges.empty() ? "" : " union all ") + std::string("select k.ID from wxsj_substrings k where k.S >= ") + quoteSql(low) +
                  " and k.S < cast(x'" + hexOf(low) + "FF' as text)";
    }
    return ranges;
}

}  // namespace searchindex
