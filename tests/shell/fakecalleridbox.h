/*
 * Plays the caller-ID device with results a test sets, and logs init, setType and free in the
 * caller's vector, which must outlive it; load() and getCount() answer without leaving a trace.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/calleridbox.h"

// The box's library as a test sets it up.
struct FakeBox : platform::CallerIdDevice {
    bool present = true;
    int initResult = 1;
    int lines = 2;
    std::vector<std::string>* calls;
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
};
