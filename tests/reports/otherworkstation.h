#pragma once
// Another workstation that saves a customer every few hundredths of a second on its own connection,
// from start() until stop(), each save waiting for the file as long as the program's own saves do.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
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
        began_ = std::chrono::steady_clock::now();
        thread_ = std::thread([this] {
            sqlite3* other = nullptr;
            sqlite3_open(path_.c_str(), &other);
            sqlite3_busy_timeout(other, 5000);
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
        if (began_) {
            spanMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *began_).count();
            began_.reset();
        }
    }

    // Read after stop().
    int saves = 0;
    int refused = 0;
    long long longestMs = 0;
    long long spanMs = 0;  // from start() to stop(): the read the saves went on beside

private:
    std::string path_;
    std::atomic<bool> done_{false};
    std::optional<std::chrono::steady_clock::time_point> began_;
    std::thread thread_;
};

// Every save went through, three at least, none of them waiting for more than a small share of
// the read beside it, and the file holds them all (savedInFile: the count of its rows as another
// reader finds it). A read in one statement makes a save wait for nearly all of it; a read in short
// parts for one part at most. The share, not a number of milliseconds, so that a busy machine,
// which slows the read and the saves alike, changes nothing.
inline void expectEverySaveWentThrough(const SavingWorkstation& other, const std::string& savedInFile)
{
    EXPECT_EQ(0, other.refused) << other.saves << " saves went through";
    EXPECT_GE(other.saves, 3);
    EXPECT_LT(other.longestMs * 5, other.spanMs) << "the longest save took " << other.longestMs << " ms of " << other.spanMs;
    EXPECT_EQ(std::to_string(other.saves), savedInFile);
}
