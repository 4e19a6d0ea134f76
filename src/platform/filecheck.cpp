#include "platform/filecheck.h"

#include "platform/sqliteinteger.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace filecheck {

namespace {

std::string textOf(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        text = value ? value : "";
    }
    sqlite3_finalize(st);
    return text;
}

// The kind byte of a b-tree page: 2 and 10 an index's (or a table's without row IDs), 5 and 13 a table's.
bool isTreePage(unsigned char kind) { return kind == 2 || kind == 5 || kind == 10 || kind == 13; }

// Read past the engine, under its shared lock: in the rollback journal no writer changes the file
// meanwhile.
bool pagesSound(sqlite3* db, const std::string& nativePath)
{
    const long long pageSize = platform::sqliteInteger(db, "pragma page_size");
    const long long pages = platform::sqliteInteger(db, "pragma page_count");
    std::error_code ec;
    const auto size = static_cast<long long>(std::filesystem::file_size(nativePath, ec));
    if (ec || pageSize <= 0 || size < pages * pageSize) return false;
    std::ifstream file(nativePath, std::ios::binary);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select rootpage from main.sqlite_master where rootpage > 0", -1, &st, nullptr) != SQLITE_OK) return false;
    bool sound = true;
    while (sound && sqlite3_step(st) == SQLITE_ROW) {
        const long long root = sqlite3_column_int64(st, 0);
        char kind = 0;
        sound = root <= pages && file.seekg((root - 1) * pageSize + (root == 1 ? 100 : 0)) && file.get(kind) &&
                isTreePage(static_cast<unsigned char>(kind));
    }
    sqlite3_finalize(st);
    return sound;
}

// The log keeps newer pages elsewhere: the engine reads each first page where it now is. Its page
// statistics stop at the first page of a tree when asked for one row, and call a page that is no
// tree page "corrupted".
bool rootsSoundInTheLog(sqlite3* db)
{
    sqlite3_stmt* root = nullptr;
    // An engine built without them leaves the file to its statements, as before.
    if (sqlite3_prepare_v2(db, "select pagetype from dbstat('main') where name = ? limit 1", -1, &root, nullptr) != SQLITE_OK) return true;
    sqlite3_stmt* names = nullptr;
    bool sound = sqlite3_prepare_v2(db, "select name from main.sqlite_master where rootpage > 0", -1, &names, nullptr) == SQLITE_OK;
    while (sound && sqlite3_step(names) == SQLITE_ROW) {
        sqlite3_bind_value(root, 1, sqlite3_column_value(names, 0));
        const int rc = sqlite3_step(root);
        const auto* kind = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(root, 0)) : nullptr;
        sound = kind && std::string_view(kind) != "corrupted";
        sqlite3_reset(root);
    }
    sqlite3_finalize(root);
    sqlite3_finalize(names);
    return sound;
}

}  // namespace

Problem fileProblem(sqlite3* db, const std::string& nativePath)
{
    std::error_code ec;
    if (std::filesystem::file_size(nativePath, ec) == 0 && !ec) return {SQLITE_NOTADB, kEmptyFileText};
    if (sqlite3_exec(db, "begin; select count(*) from main.sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db);
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        return {code == SQLITE_OK ? SQLITE_ERROR : code, {}};
    }
    const bool sound = textOf(db, "pragma journal_mode") == "wal" ? rootsSoundInTheLog(db) : pagesSound(db, nativePath);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    return sound ? Problem{} : Problem{SQLITE_CORRUPT, {}};
}

Problem missingProgramTables(sqlite3* db)
{
    for (const char* table : {"ygsj", "xt"}) {
        const std::string sql = std::string("select count(*) from main.sqlite_master where type='table' and name='") + table + "'";
        if (platform::sqliteInteger(db, sql.c_str()) == 0) return {SQLITE_NOTADB, kNotProgramFileText};
    }
    return {};
}

journalmode::FileVerdict verdict(sqlite3* db, const std::string& nativePath)
{
    const Problem problem = fileProblem(db, nativePath);
    if (problem.code != 0) return {problem.code, problem.text, false};
    return {0, {}, missingProgramTables(db).code == 0};
}

}  // namespace filecheck
