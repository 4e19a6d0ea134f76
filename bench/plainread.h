#pragma once
// A statement read with nothing but the engine, every column as text: the floor that the data
// layer's reads are weighed against.
#include "data/dbconnection.h"

#include <sqlite3.h>

#include <mutex>
#include <string>

// The bytes read, so that the reading cannot be left out.
inline long long plainLoop(const std::string& sql)
{
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(programDatabase.handle(), sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    long long bytes = 0;
    int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < n; ++i) {
            const unsigned char* p = sqlite3_column_text(st, i);
            bytes += sqlite3_column_bytes(st, i) + (p ? 1 : 0);
        }
    sqlite3_finalize(st);
    return bytes;
}

// Every statement of the list read so, one after the other.
template <class Statements>
long long plainLoops(const Statements& statements)
{
    long long bytes = 0;
    for (const std::string& sql : statements) bytes += plainLoop(sql);
    return bytes;
}
