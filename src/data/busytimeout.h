#pragma once
// How long the program's statements wait for a lock another workstation holds before they fail
// with the engine's message. With the rollback journal a save waits for every read that is running
// on another workstation to end, and a report over all years reads for several seconds: the save
// outwaits it rather than failing.

constexpr int kBusyTimeoutMs = 30000;

// Tests that hold a lock on purpose wait less: applied to the open database and to every later
// opening until set back.
void setBusyTimeoutForTesting(int ms);
