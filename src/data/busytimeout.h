#pragma once
// How long the program's statements wait for a lock another workstation holds before they fail
// with the engine's message.

constexpr int kBusyTimeoutMs = 5000;

// Tests that hold a lock on purpose wait less: applied to the open database and to every later
// opening until set back.
void setBusyTimeoutForTesting(int ms);
