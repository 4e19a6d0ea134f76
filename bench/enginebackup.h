#pragma once
// The copy the sqlite3 shell's .backup makes: the engine's backup in steps of 100 pages into a file
// opened as usual, the yardstick of the program's own copies.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

inline bool engineBackup(sqlite3* source, const std::string& file)
{
    std::remove(file.c_str());
    sqlite3* dest = nullptr;
    bool ok = sqlite3_open(file.c_str(), &dest) == SQLITE_OK;
    sqlite3_backup* backup = ok ? sqlite3_backup_init(dest, "main", source, "main") : nullptr;
    int rc = SQLITE_ERROR;
    if (backup) {
        while ((rc = sqlite3_backup_step(backup, 100)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        }
        sqlite3_backup_finish(backup);
    }
    sqlite3_close(dest);
    return rc == SQLITE_DONE;
}

// A file of that name in the scratch folder beside the shop's folders, where the copies of a run go.
inline std::string scratchFile(const std::string& shop, const char* name)
{
    const std::filesystem::path scratch = std::filesystem::path(shop).parent_path().parent_path() / "backup";
    std::filesystem::create_directories(scratch);
    return (scratch / name).string();
}
