#pragma once
// Message boxes recorded as the recording seam does, each with whether another workstation could
// take the database's write lock while it was up: a box shown under the lock would keep every
// other workstation waiting on the operator.
#include "platform/dialogs.h"

#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class LockProbe {
public:
    struct Seen {
        std::string text;
        bool lockFree = false;
    };
    explicit LockProbe(std::string databasePath) : path_(std::move(databasePath))
    {
        platform::setMessageBoxHandler([this](const std::string& text, int type, const std::string& title) {
            seen_.push_back({text, lockFree()});
            platform::shownMessages().push_back({text, type, title});
            auto& answers = platform::scriptedMessageAnswers();
            if (answers.empty()) return 0;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~LockProbe() { platform::setMessageBoxHandler({}); }
    LockProbe(const LockProbe&) = delete;
    LockProbe& operator=(const LockProbe&) = delete;

    const std::vector<Seen>& seen() const { return seen_; }
    // Whether every box whose text holds part was shown with the lock free (false when none was).
    bool shownWithLockFree(const std::string& part) const
    {
        bool any = false;
        for (const Seen& s : seen_)
            if (s.text.find(part) != std::string::npos) {
                if (!s.lockFree) return false;
                any = true;
            }
        return any;
    }

private:
    bool lockFree() const
    {
        sqlite3* db = nullptr;
        bool free = false;
        if (sqlite3_open(path_.c_str(), &db) == SQLITE_OK) {
            free = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (free) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        return free;
    }

    std::string path_;
    std::vector<Seen> seen_;
};

}  // namespace testsupport
