/*
 * Turns SQLite result codes into fixed texts for the operator, while the engine's own words go to
 * stderr and a per-thread copy. Each text handed out this way is registered with the dialogs, so a
 * failure that surfaces twice in one action is shown once. Codes without a text of their own pass
 * the engine's words through.
 */
#include "platform/enginefailure.h"

#include "platform/dialogs.h"

#include <atomic>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>

namespace {

thread_local std::string lastEngineText;

const char* operatorText(int code)
{
    // The low byte is the primary code: SQLITE_IOERR_READ is 266, or 10 + 256, and 266 & 0xff
    // gives 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return kDatabaseBusyText;
    case SQLITE_FULL:
        return kDiskFullText;
    case SQLITE_READONLY:
        return kReadOnlyDatabaseText;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return kDamagedDatabaseText;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return kDiskErrorText;
    default:
        return nullptr;
    }
}

// The engine's words stay where a developer looks: the program's log, with the time.
void logLine(const char* topic, std::string_view text)
{
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // A string_view need not end in a zero byte, so the length is passed along.
    std::fprintf(stderr, "%s %s: %.*s\n", stamp, topic, static_cast<int>(text.size()), text.data());
}

bool isLockCode(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

std::atomic<int> noLockWaitScopes{0};

}  // namespace

// The count is shared by all threads, so each +1 needs its matching -1.
void countNoLockWaitScope(int delta) { noLockWaitScopes += delta; }
bool noLockWaitScopeActive() { return noLockWaitScopes.load() > 0; }

std::string engineFailureText(int code, std::string_view engineText)
{
    const char* text = operatorText(code);
    // Such a failure is neither logged nor registered, and leaves the thread's last engine text as
    // it was.
    if (!text) return std::string(engineText);
    lastEngineText.assign(engineText);
    // Work that does not wait for a lock logs its own wait.
    if (!(isLockCode(code) && noLockWaitScopeActive())) logLine("database", engineText);
    platform::tellOncePerAction(text);
    return text;
}

std::string engineFailureText(sqlite3* db, const char* message)
{
    // Copied at once, since SQLite may overwrite its message at the next call on the connection.
    const std::string engineText = message ? message : (db ? sqlite3_errmsg(db) : "");
    return db ? engineFailureText(sqlite3_extended_errcode(db), engineText) : engineText;
}

void logDatabaseWait(std::string_view what) { logLine("database wait", what); }

bool isEngineFailureText(std::string_view text)
{
    for (const char* known : {kDatabaseBusyText, kDiskFullText, kReadOnlyDatabaseText, kDamagedDatabaseText, kDiskErrorText})
        if (text == known) return true;
    return false;
}

std::string lastEngineFailure() { return lastEngineText; }
