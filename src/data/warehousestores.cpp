/*
 * Finds the warehouses without a store and gives them one. waitingCondition picks rows that lack a
 * store and for which ruleExpression yields one; pending and fill both rest on it, so they agree
 * on what is left to do. pending only reads, and fill needs the column to exist already.
 */
#include "data/warehousestores.h"

#include "platform/sqliteinteger.h"

#include <sqlite3.h>

namespace warehousestores {
namespace {

bool hasStoreColumn(sqlite3* db)
{
    return platform::sqliteInteger(db, "select 1 from pragma_table_info('kfsj') where name = 'MDID' collate nocase", 0) == 1;
}

// Rows the rule cannot serve are left out, or pending would stay true with nothing fill could
// change.
std::string waitingCondition() { return std::string(kWithoutStore) + " and (" + ruleExpression() + ") is not null"; }

bool anyWaiting(sqlite3* db)
{
    const std::string sql = "select 1 from kfsj where " + waitingCondition() + " limit 1";
    return platform::sqliteInteger(db, sql.c_str(), 0) == 1;
}

}  // namespace

// nullif turns "" and "0" into NULL, so coalesce moves on to the lowest positive mdxx ID.
std::string ruleExpression()
{
    // A staff member's store read as the rows hold it: "" and "0" are none.
    return "coalesce((select nullif(nullif(trim(ygsj.MDID),''),'0') from ygsj where ygsj.ID ="
           " case when kfsj.SX1 = '1' then kfsj.SXYGID else kfsj.YGID end),"
           " (select cast(mdxx.ID as text) from mdxx where mdxx.ID > 0 order by mdxx.ID limit 1))";
}

bool pending(sqlite3* db)
{
    // Without the table, the missing column must not count as work.
    if (!db || platform::sqliteInteger(db, "select 1 from sqlite_master where type = 'table' and name = 'kfsj'", 0) != 1) return false;
    return !hasStoreColumn(db) || anyWaiting(db);
}

int fill(sqlite3* db)
{
    // Inside a caller's open transaction BEGIN would fail, so nothing is tried.
    if (!db || !sqlite3_get_autocommit(db) || !hasStoreColumn(db) || !anyWaiting(db)) return 0;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 0;
    // Tests the condition again under the lock, sparing rows filled meanwhile.
    const std::string sql = "update kfsj set MDID = " + ruleExpression() + " where " + waitingCondition();
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return 0;
    }
    const int given = sqlite3_changes(db);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A failed COMMIT can leave the transaction open.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return 0;
    }
    return given;
}

}  // namespace warehousestores
