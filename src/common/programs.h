#pragma once
// Starting the programs that this one hands work to.
#include <string>

// Results below or at 32 mean that nothing was started, as callers have always tested.
constexpr int kRunFileNotFound = 2, kRunAccessDenied = 5, kRunFailed = 31, kRunStarted = 42;

// Starts a program of the run folder (a GBK path to it) and does not wait for it. There is no
// elevation here: the program runs with this program's rights. A file outside the run folder is
// never started (kRunAccessDenied). ownerWindow is kept for the callers and not used.
int runElevated(const std::string& file, long long ownerWindow = 0);
