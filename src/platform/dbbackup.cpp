#include "platform/dbbackup.h"

#include <sqlite3.h>

#include <cstdio>
#include <string_view>

#include "platform/datetime.h"
#include "platform/files.h"

namespace platform {

bool sqliteIntegrityOk(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, "pragma integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ok = text && std::string_view(text) == "ok";
    }
    sqlite3_finalize(st);
    return ok;
}

bool copySqliteDatabase(sqlite3* source, const std::string& nativePath)
{
    std::remove(nativePath.c_str());
    sqlite3* dest = nullptr;
    bool ok = source && sqlite3_open_v2(nativePath.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
        ok = backup != nullptr;
        if (backup) {
            int rc = sqlite3_backup_step(backup, -1);
            ok = rc == SQLITE_DONE;
            ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
        }
    }
    // A backup is one plain file: no journal of its own left beside it.
    ok = ok && sqlite3_exec(dest, "pragma journal_mode=delete", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqliteIntegrityOk(dest);
    ok = sqlite3_close(dest) == SQLITE_OK && ok;
    if (!ok) std::remove(nativePath.c_str());
    return ok;
}

std::string copySqliteDatabaseToNewName(sqlite3* source, const std::string& gbkFolder, double now)
{
    if (!directoryExists(gbkFolder)) createDirectory(gbkFolder);
    const DateTimeParts t = splitDateTime(now);
    auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    const std::string stem = gbkFolder + "\\" + std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day) + " " + two(t.hour) +
                             "-" + two(t.minute) + "-" + two(t.second);
    const std::string temporary = temporaryNameBeside(toNativePath(stem + ".qvk"));
    if (!copySqliteDatabase(source, temporary)) return {};
    const std::string temporaryGbk = fromNativePath(temporary);
    // The name is taken only where nothing stands, so two backups within a second both stay.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = stem + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".qvk";
        if (renameFileNoReplace(temporaryGbk, name)) return name;
    }
    removeFile(temporaryGbk);
    return {};
}

}  // namespace platform
