#include "platform/dbbackup.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/sqliteinteger.h"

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

namespace {

long long pageCount(sqlite3* db) { return sqliteInteger(db, "pragma page_count"); }

}  // namespace

bool copySqliteDatabase(sqlite3* source, const std::string& nativePath, const CopyProgress& progress)
{
    std::remove(nativePath.c_str());
    sqlite3* dest = nullptr;
    long long copied = -1;
    bool ok = source && sqlite3_open_v2(nativePath.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    // A new file that is thrown away on any failure: no journal and no waits for the disk while it is
    // written, one flush at the end.
    ok = ok && sqlite3_exec(dest, "pragma journal_mode=off; pragma synchronous=off", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
        ok = backup != nullptr;
        if (backup) {
            // In steps of about a hundredth of the file, so that the operator sees it go. One read of
            // the source holds them together: another workstation's write between two steps would
            // start the copy again.
            const bool ownRead = sqlite3_get_autocommit(source) &&
                                 sqlite3_exec(source, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
            const long long total = pageCount(source);
            const int step = static_cast<int>(std::max(256LL, total / 100));
            int rc;
            while ((rc = sqlite3_backup_step(backup, step)) == SQLITE_OK) {
                const int all = sqlite3_backup_pagecount(backup);
                if (progress && all > 0) progress(static_cast<int>(100LL * (all - sqlite3_backup_remaining(backup)) / all));
            }
            ok = rc == SQLITE_DONE;
            copied = sqlite3_backup_pagecount(backup);
            ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
            if (ownRead) sqlite3_exec(source, "commit", nullptr, nullptr, nullptr);
            if (ok && progress) progress(100);
        }
    }
    // A backup is one plain file: no journal of its own left beside it. The engine copied it page
    // for page: it must open with the source's schema and every page.
    ok = ok && sqlite3_exec(dest, "pragma journal_mode=delete; select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && pageCount(dest) == copied;
    ok = sqlite3_close(dest) == SQLITE_OK && ok;
    ok = ok && syncFile(nativePath);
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
