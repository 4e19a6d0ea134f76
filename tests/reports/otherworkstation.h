#pragma once
// Another workstation that saves a customer every few hundredths of a second on its own connection,
// each save waiting a tenth of a second at most for the file, from start() until stop().
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class SavingWorkstation {
public:
    explicit SavingWorkstation(std::string path) : path_(std::move(path)) {}
    ~SavingWorkstation() { stop(); }
    SavingWorkstation(const SavingWorkstation&) = delete;
    SavingWorkstation& operator=(const SavingWorkstation&) = delete;

    void start()
    {
        thread_ = std::thread([this] {
            sqlite3* other = nullptr;
            sqlite3_open(path_.c_str(), &other);
            sqlite3_busy_timeout(other, 100);
            while (!done_) {
                const auto began = std::chrono::steady_clock::now();
                const int rc = sqlite3_exec(other, "begin immediate; insert into khsj (MC) values ('other workstation'); commit",
                                            nullptr, nullptr, nullptr);
                const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
                if (rc != SQLITE_OK) {
                    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
                    ++refused;
                } else {
                    ++saves;
                    longestMs = std::max(longestMs, static_cast<long long>(took));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            sqlite3_close(other);
        });
    }
    void stop()
    {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }

    // Read after stop().
    int saves = 0;
    int refused = 0;
    long long longestMs = 0;

private:
    std::string path_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Every save went through, three at least, none waiting a tenth of a second, and the file holds
// them all (savedInFile: the count of its rows as another reader finds it).
inline void expectEverySaveWentThrough(const SavingWorkstation& other, const std::string& savedInFile)
{
    EXPECT_EQ(0, other.refused) << other.saves << " saves went through";
    EXPECT_GE(other.saves, 3);
    EXPECT_LT(other.longestMs, 100);
    EXPECT_EQ(std::to_string(other.saves), savedInFile);
}
