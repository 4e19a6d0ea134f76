#pragma once
// The operator's clicks and keys while a window's read waits: another workstation takes the database
// file alone just as the read is prepared, the read waits with the window's events running, the
// operator acts (real events), and then the other workstation lets go.
#include "data/dbconnection.h"
#include "platform/forms/app.h"
#include "support/readhook.h"

#include <QTimer>
#include <sqlite3.h>

#include <functional>
#include <string>

namespace testsupport {

// Runs start (the operator's click or key that begins the read); the (skip+1)-th statement that reads
// table then waits for the other workstation while act runs. True when act ran during that read.
inline bool actDuringRead(const std::string& databaseFile, const std::string& table, int skip, const std::function<void()>& start,
                          const std::function<void()>& act)
{
    sqlite3* other = nullptr;
    if (sqlite3_open(databaseFile.c_str(), &other) != SQLITE_OK) {
        sqlite3_close(other);
        return false;
    }
    // A read of the program's own background work may hold the file for a moment as the gate closes.
    sqlite3_busy_timeout(other, 5000);
    bool held = false, acted = false;
    ReadHook hook;
    hook.onRead(table, [&] { held = sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK; }, skip);
    QTimer actor;
    QObject::connect(&actor, &QTimer::timeout, [&] {
        if (!held || acted || !forms::workPumpsEvents()) return;
        acted = true;
        act();
        sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
        held = false;
    });
    actor.start(20);
    start();
    actor.stop();
    if (held) sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    return acted;
}

}  // namespace testsupport
