/*
 * Gives the rows without a store the file's first store, once, and leaves a sysinfo row as the
 * sign that it is done. unrecorded and pending only read; fill looks without a lock first, then
 * takes the write lock, looks again, updates table after table and inserts the record before it
 * commits. A failure on the way rolls all of it back, record included, so a later call can start
 * over.
 */
#include "data/storelessrows.h"

#include "platform/sqliteinteger.h"

#include <sqlite3.h>

#include <string>

namespace storelessrows {
namespace {

// The lowest store's ID as text; "" when the file has no store (or no such table).
std::string firstStore(sqlite3* db)
{
    const long long id = platform::sqliteInteger(db, "select ID from mdxx where ID > 0 order by ID limit 1", 0);
    return id > 0 ? std::to_string(id) : std::string();
}

bool filledBefore(sqlite3* db)
{
    return platform::sqliteInteger(db, (std::string("select 1 from sysinfo where BH = '") + kDoneKey + "' limit 1").c_str(), 0) == 1;
}

bool holdsStoreless(sqlite3* db, const char* table)
{
    return platform::sqliteInteger(db, (std::string("select 1 from ") + table + " where " + kCondition + " limit 1").c_str(), 0) == 1;
}

int fillTable(sqlite3* db, const char* table, const std::string& store)
{
    // A table name cannot be a bound parameter, so it is joined into the text; the names come from
    // tables(). The store is bound as text.
    const std::string sql = std::string("update ") + table + " set MDID = ? where " + kCondition;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(st, 1, store.c_str(), static_cast<int>(store.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    sqlite3_finalize(st);
    // rc still holds the first failure, so a failed prepare or bind also ends in -1; 0 means that
    // the update ran and matched nothing.
    return rc == SQLITE_DONE ? sqlite3_changes(db) : -1;
}

}  // namespace

const std::vector<const char*>& tables()
{
    static const std::vector<const char*> names = {"wxsj", "djfygl", "sfkmx", "ts", "khsj"};
    return names;
}

bool unrecorded(sqlite3* db) { return db && !filledBefore(db) && !firstStore(db).empty(); }

bool pending(sqlite3* db)
{
    if (!unrecorded(db)) return false;
    for (const char* table : tables())
        if (holdsStoreless(db, table)) return true;
    return false;
}

int fill(sqlite3* db)
{
    // An open transaction would make BEGIN fail, and a ROLLBACK here would undo the caller's work.
    if (!db || !sqlite3_get_autocommit(db)) return 0;
    if (filledBefore(db) || firstStore(db).empty()) return 0;

    // IMMEDIATE takes the write lock now, so what is read below holds until the commit.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 0;
    // The record's insert leaves no trace on the connection: a batch's capture of a statement
    // that inserts nothing reads the last inserted row.
    struct KeepLastRow {
        sqlite3* db;
        sqlite3_int64 row = sqlite3_last_insert_rowid(db);
        ~KeepLastRow() { sqlite3_set_last_insert_rowid(db, row); }
    } keep{db};
    // Read again under the write lock: another workstation may have filled them meanwhile.
    const std::string store = firstStore(db);
    auto giveUp = [db] {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return 0;
    };
    if (filledBefore(db) || store.empty()) return giveUp();
    int filled = 0;
    for (const char* table : tables()) {
        if (!holdsStoreless(db, table)) continue;
        const int n = fillTable(db, table, store);
        if (n < 0) return giveUp();
        filled += n;
    }
    // Written even when filled is 0: a file with nothing to fill counts as done too.
    const std::string record = std::string("insert into sysinfo (BH, MC, SZ, XS) values ('") + kDoneKey +
                               "', '', '1', '')";
    if (sqlite3_exec(db, record.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return giveUp();
    // A COMMIT that fails as busy leaves the transaction open, so it is rolled back explicitly.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return 0;
    }
    return filled;
}

}  // namespace storelessrows
