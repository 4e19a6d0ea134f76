#pragma once
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/calleridbox.h"
#include "platform/files.h"

// The box's library as a test sets it up. Lines are indexes from 0, as the library counts them.
// Every poll call is logged ("cid 0", "offhook 1", "start 0 <path>", "dtmf 0", "end 0", "stop 0").
struct FakeBox : platform::CallerIdDevice {
    bool present = true;
    int initResult = 1;
    int lines = 2;
    std::vector<std::string>* calls;

    // What arrives, one entry per poll of the line: a caller's number, dialled digits.
    std::map<int, std::deque<std::string>> numbers;
    std::map<int, std::deque<std::string>> digits;
    // Handsets that are off the hook.
    std::set<int> lifted;
    // Lines whose recording has come to its end (the end test answers 0 once).
    std::set<int> recordingEnded;
    // A call ("cid", "offhook", "start", "dtmf", "end", "stop") that answers -1 once on the line.
    std::set<std::pair<std::string, int>> failures;
    // The result of a number's arrival (anything but 0 and -1 means a number stands in the buffer).
    int cidResult = 1;

    explicit FakeBox(std::vector<std::string>* log) : calls(log) {}
    bool load() override { return present; }
    int init() override
    {
        calls->push_back("init");
        return initResult;
    }
    void setType(int n) override { calls->push_back("setType " + std::to_string(n)); }
    int getCount() override { return lines; }
    void free() override { calls->push_back("free"); }

    int receiveCid(int line, char* buffer) override
    {
        if (failed("cid", line)) return -1;
        return fill(numbers[line], buffer) ? cidResult : 0;
    }
    int checkOffHook(int line) override
    {
        if (failed("offhook", line)) return -1;
        return lifted.count(line) ? 1 : 0;
    }
    int startFileRecord(int line, const std::string& path, int size) override
    {
        calls->push_back("start " + std::to_string(line) + " " + path + " " + std::to_string(size));
        if (failures.erase({"start", line})) return -1;
        // The library makes the wave file as it starts recording.
        platform::writeFileAtomic(path, std::string(), false);
        return 0;
    }
    int receiveDtmf(int line, char* buffer) override
    {
        if (failed("dtmf", line)) return -1;
        return fill(digits[line], buffer) ? 1 : 0;
    }
    int checkFileRecordEnd(int line) override
    {
        if (failed("end", line)) return -1;
        return recordingEnded.erase(line) ? 0 : 1;
    }
    int stopFileRecord(int line) override
    {
        calls->push_back("stop " + std::to_string(line));
        return failures.erase({"stop", line}) ? -1 : 0;
    }

private:
    bool failed(const char* call, int line) { return failures.erase({call, line}) > 0; }
    // Writes the next entry into the buffer, as the library does, without clearing what stands
    // behind it.
    static bool fill(std::deque<std::string>& queue, char* buffer)
    {
        if (queue.empty()) return false;
        const std::string text = queue.front().substr(0, kNumberBufferSize - 1);
        queue.pop_front();
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return true;
    }
};
