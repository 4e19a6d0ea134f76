#pragma once
// The statements the program's connection is given while one lives, in order (a trigger's as its
// comment), for tests of what a window's save reads and how often.
#include "data/dbconnection.h"

#include <sqlite3.h>

#include <string>
#include <vector>

class StatementsSeen {
public:
    StatementsSeen() { sqlite3_trace_v2(programDatabase.handle(), SQLITE_TRACE_STMT, &StatementsSeen::seen, this); }
    ~StatementsSeen() { sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr); }
    StatementsSeen(const StatementsSeen&) = delete;
    StatementsSeen& operator=(const StatementsSeen&) = delete;

    // How many began with the text, among those from the first beginning with `from` up to the
    // first beginning with `to` after it (all of them when both are empty).
    int count(const std::string& text, const std::string& from = {}, const std::string& to = {}) const
    {
        bool inside = from.empty();
        int n = 0;
        for (const std::string& s : statements) {
            if (!inside && s.rfind(from, 0) == 0)
                inside = true;
            else if (inside && !to.empty() && s.rfind(to, 0) == 0)
                break;
            n += inside && s.rfind(text, 0) == 0;
        }
        return n;
    }
    std::vector<std::string> statements;

private:
    static int seen(unsigned, void* self, void*, void* text)
    {
        static_cast<StatementsSeen*>(self)->statements.emplace_back(static_cast<const char*>(text));
        return 0;
    }
};
