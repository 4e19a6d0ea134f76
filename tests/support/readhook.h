#pragma once
// Faults and interruptions at a read of the program's connection, made through the engine's
// authorizer: a query that reads a table fails as a failing engine would, or another workstation
// acts just as the query is prepared. Removed when the hook goes.
#include "data/dbconnection.h"

#include <sqlite3.h>

#include <functional>
#include <string>

namespace testsupport {

class ReadHook {
public:
    ReadHook() = default;
    ~ReadHook() { remove(); }
    ReadHook(const ReadHook&) = delete;
    ReadHook& operator=(const ReadHook&) = delete;

    // Makes a query that reads the table fail, once: the next one, or the one after skipping as
    // many.
    void failNextReadOf(const std::string& table, int skip = 0) { onRead(table, nullptr, skip); }
    // Calls the action when a query reads the table (as it is prepared), once, after skipping as
    // many such queries; with no action the query fails.
    void onRead(const std::string& table, std::function<void()> action, int skip = 0)
    {
        state_ = {table, std::move(action), true, false, skip};
        sqlite3_set_authorizer(programDatabase.handle(), &ReadHook::authorize, &state_);
    }

    // Takes the hook off the connection, if it is still open.
    void remove()
    {
        if (sqlite3* db = programDatabase.handle()) sqlite3_set_authorizer(db, nullptr, nullptr);
    }

private:
    struct State {
        std::string table;
        std::function<void()> action;
        bool armed = false;
        bool inSelect = false;
        int skip = 0;
    };
    static int authorize(void* data, int action, const char* a, const char*, const char*, const char*)
    {
        State& hook = *static_cast<State*>(data);
        if (action == SQLITE_SELECT) hook.inSelect = true;
        else if (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE || action == SQLITE_TRANSACTION ||
                 action == SQLITE_SAVEPOINT)
            hook.inSelect = false;
        if (!hook.armed || action != SQLITE_READ || !hook.inSelect || !a || hook.table != a) return SQLITE_OK;
        if (hook.skip > 0) {
            // One query reads many columns: count it once, until another statement begins.
            hook.inSelect = false;
            --hook.skip;
            return SQLITE_OK;
        }
        hook.armed = false;
        if (!hook.action) return SQLITE_DENY;
        hook.action();
        return SQLITE_OK;
    }

    State state_;
};

}  // namespace testsupport
