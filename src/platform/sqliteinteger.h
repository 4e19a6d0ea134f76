#pragma once
// One integer read from the engine, as its pragmas answer them (page_count, schema_version).
struct sqlite3;

namespace platform {

// The first column of the statement's first row; otherwise when it cannot be read.
long long sqliteInteger(sqlite3* db, const char* sql, long long otherwise = -1);

}  // namespace platform
