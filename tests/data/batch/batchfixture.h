#pragma once
// A copy of the blank database opened through the program's connection, with the clock held at
// 5 March 2024 10:00 so that document numbers are known in advance.
#include "../tables/freshdb.h"
#include "platform/datetime.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BatchTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        setToday(2024, 3, 5);
    }
    void TearDown() override
    {
        platform::setClockForTesting({});
        FreshDbTest::TearDown();
    }
    static void setToday(int year, int month, int day)
    {
        platform::setClockForTesting([=] { return platform::makeDateTime(year, month, day, 10, 0, 0); });
    }
    std::string batch(const std::vector<std::string>& statements) { return dbConnection.executeBatch(statements); }
};

// Another workstation on the same database file that takes the write lock, writes, and holds the
// lock for a while before it commits.
class OtherWorkstation {
public:
    OtherWorkstation(const std::string& path, std::chrono::milliseconds hold,
                     const std::string& sql = "insert into wxmx (DJID,SM) values ('0','other')")
    {
        worker_ = std::thread([this, path, hold, sql] {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            // Its commit waits out a reader's moment as a workstation's program does; without it a
            // commit meeting our connection's retry would fail and the write be lost.
            sqlite3_busy_timeout(db, 5000);
            const bool locked = sqlite3_exec(db, ("BEGIN IMMEDIATE; " + sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                state_ = locked ? 1 : -1;
            }
            changed_.notify_all();
            std::this_thread::sleep_for(hold);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return state_ != 0; });
    }
    ~OtherWorkstation() { worker_.join(); }
    bool holdsTheLock() const { return state_ == 1; }

private:
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int state_ = 0;
};

