#pragma once
// What a program of the shop looks at in the database file when it opens it, before anything writes
// to it (the journal's change included): a file that is empty, cut short or whose tables' first pages
// are no pages of the engine is told to the operator in Chinese and not opened, so that nothing is
// written into a damaged file; a file without the program's tables is not the shop's.
#include "platform/journalmode.h"

#include <string>

struct sqlite3;

namespace filecheck {

// Told after "数据连接失败！" for an empty file.
inline constexpr const char* kEmptyFileText =
    "数据库文件 kv_data.wdb 是空的（0 字节），里面没有任何数据，程序不能使用它。请由管理员用最近的备份恢复数据库（把备份文件复制为 kv_data.wdb）。";
// Told after "数据连接失败！" for a file without the program's tables.
inline constexpr const char* kNotProgramFileText =
    "数据库文件 kv_data.wdb 不是本系统的数据库：里面没有本系统的操作员和版本资料，程序不能使用它。请由管理员用最近的备份恢复数据库（把备份文件复制为 kv_data.wdb）。";

struct Problem {
    int code = 0;      // the engine's code the problem amounts to (0: none)
    std::string text;  // what to tell after "数据连接失败！", "" for the engine's code's own text
};

// The header and the first page of every table and index of the open database (native path):
// an empty file, a file shorter than its header says, a table whose first page is not one; in the
// write-ahead log, the first pages as the engine reads them there.
Problem fileProblem(sqlite3* db, const std::string& nativePath);

// The tables the login and the version need (ygsj, xt); a problem when one is missing.
Problem missingProgramTables(sqlite3* db);

// Both, as an opening takes them: a problem refuses the file; a sound file without the program's
// tables opens, but its journal is not changed.
journalmode::FileVerdict verdict(sqlite3* db, const std::string& nativePath);

}  // namespace filecheck
