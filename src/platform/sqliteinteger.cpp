/*
 * Runs a statement for a single integer, giving the caller's fallback when preparing it fails or
 * no row comes back.
 */
#include "platform/sqliteinteger.h"

#include <sqlite3.h>

namespace platform {

long long sqliteInteger(sqlite3* db, const char* sql, long long otherwise)
{
    sqlite3_stmt* st = nullptr;
    long long value = otherwise;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

}  // namespace platform
