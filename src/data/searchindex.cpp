#include "data/searchindex.h"

#include "data/sqltext.h"
#include "platform/codepage.h"
#include "platform/gbktext.h"

#include <sqlite3.h>

#include <atomic>

namespace searchindex {

namespace {

std::atomic<bool> inService{false};

const char* const kColumns[] = {"GDDH", "YDDH", "KHXM"};

void utf8Function(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    const std::string utf8 = platform::gbkToUtf8(std::string_view(text ? text : "", static_cast<std::size_t>(size)));
    sqlite3_result_text(context, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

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

// The orders' rows the index lacks: all of them on the first opening, afterwards those another
// program added after the last indexed one.
const char* const kFill =
    "insert into wxsj_search (rowid, GDDH, YDDH, KHXM) select rowid, kv_utf8(GDDH), kv_utf8(YDDH), kv_utf8(KHXM) from main.wxsj "
    "where rowid > coalesce((select rowid from wxsj_search order by rowid desc limit 1), 0)";

// Temporary: they live with this connection and call its kv_utf8. A row that another program deleted
// and whose ID comes back is indexed afresh, hence the delete before the insert.
const char* const kTriggers =
    "create temp trigger if not exists kv_search_insert after insert on main.wxsj begin "
    "delete from wxsj_search where rowid = new.rowid; "
    "insert into wxsj_search (rowid, GDDH, YDDH, KHXM) values (new.rowid, kv_utf8(new.GDDH), kv_utf8(new.YDDH), kv_utf8(new.KHXM)); end;"
    "create temp trigger if not exists kv_search_update after update of ID, GDDH, YDDH, KHXM on main.wxsj begin "
    "delete from wxsj_search where rowid = old.rowid; "
    "insert into wxsj_search (rowid, GDDH, YDDH, KHXM) values (new.rowid, kv_utf8(new.GDDH), kv_utf8(new.YDDH), kv_utf8(new.KHXM)); end;"
    "create temp trigger if not exists kv_search_delete after delete on main.wxsj begin "
    "delete from wxsj_search where rowid = old.rowid; end;";

}  // namespace

bool isIndexedColumn(std::string_view column)
{
    const std::string upper = platform::upperAsciiGbk(column);
    for (const char* c : kColumns)
        if (upper == c) return true;
    return false;
}

bool available() { return inService; }

void setAvailableForTesting(bool on) { inService = on; }

bool attach(sqlite3* db)
{
    inService = false;
    if (!db) return false;
    if (sqlite3_create_function_v2(db, "kv_utf8", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, utf8Function, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        return false;
    if (!hasTable(db, "wxsj")) return false;
    // Made and caught up under the write lock, so that two workstations opening an older file at once
    // make it once; a file busy past the wait or read-only keeps what it has.
    if (run(db, "begin immediate")) {
        const bool done = run(db, "create virtual table if not exists main.wxsj_search using fts5(GDDH, YDDH, KHXM, "
                                  "tokenize = 'trigram', detail = column)") &&
                          run(db, kFill);
        if (!run(db, done ? "commit" : "rollback") && !sqlite3_get_autocommit(db)) run(db, "rollback");
        // The connection's first insert is still to come.
        sqlite3_set_last_insert_rowid(db, 0);
    }
    if (!hasTable(db, "wxsj_search") || !run(db, kTriggers)) return false;
    inService = true;
    return true;
}

std::string candidates(const std::vector<std::string>& columns, const std::string& fragment)
{
    if (!inService || columns.empty()) return {};
    std::vector<std::string> characters;
    for (std::size_t at = 0, step = 0; at < fragment.size(); at += step) {
        step = platform::gbkCharLength(fragment, at);
        if (step == 1 && (fragment[at] == '%' || fragment[at] == '_')) return {};
        characters.push_back(fragment.substr(at, step));
    }
    if (characters.size() < 3) return {};
    std::string filter = "{";
    for (const std::string& c : columns) {
        if (!isIndexedColumn(c)) return {};
        filter += (filter.size() > 1 ? " " : "") + platform::upperAsciiGbk(c);
    }
    // The index keeps no positions: the trigrams that cover the fragment, all of them in one column
    // (the LIKE then weeds out the orders that hold them apart).
    std::string terms;
    for (std::size_t start = 0;; start += 3) {
        if (start + 3 > characters.size()) start = characters.size() - 3;
        std::string trigram;
        for (std::size_t k = start; k < start + 3; ++k) trigram += characters[k] == "\"" ? std::string("\"\"") : characters[k];
        terms += (terms.empty() ? "\"" : " AND \"") + trigram + "\"";
        if (start + 3 == characters.size()) break;
    }
    return "wxsj.ID in (select rowid from wxsj_search where wxsj_search match kv_utf8(" + quoteSql(filter + "} : (" + terms + ")") +
           ")) and ";
}

}  // namespace searchindex
