#pragma once
// Counts the savepoints the program's connection opens while it lives: a savepoint inside a write
// copies every page the write changes first.
#include "data/dbconnection.h"

#include <sqlite3.h>

#include <string>

namespace testsupport {

class SavepointTrace {
public:
    SavepointTrace()
    {
        sqlite3_trace_v2(
            programDatabase.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* context, void*, void* text) {
                if (std::string(static_cast<const char*>(text)).rfind("SAVEPOINT", 0) == 0) ++*static_cast<int*>(context);
                return 0;
            },
            &opened_);
    }
    ~SavepointTrace() { sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr); }
    SavepointTrace(const SavepointTrace&) = delete;
    SavepointTrace& operator=(const SavepointTrace&) = delete;
    int opened() const { return opened_; }

private:
    int opened_ = 0;
};

}  // namespace testsupport
