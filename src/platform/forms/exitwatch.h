#pragma once
// The program's end, made sure of. Once no window of the program shows any more (the last one
// closed, no other shown since), a watch on a thread of its own gives the program a few seconds to
// end; a program still there then is ended, with a line on its error output naming the windows
// still loaded, what the window thread was doing and the threads that still ran. A process without
// a window would otherwise keep its mark on the database file, unseen, until its display went.
#include <functional>
#include <string>

namespace forms {

inline constexpr int kExitGraceMs = 5000;
// The process's exit status when the watch ends it.
inline constexpr int kExitWatchStatus = 70;

// Turns the watch on for the run (the main program; tests leave it off).
void watchTheExit(bool on);
// What the window thread is doing, for the line (ASCII: "the message loop", "the exit callbacks").
void noteExitStage(const char* stage);
// Checks, on the window thread, whether any window still shows; none: the grace begins.
void checkForTheLastWindow();
// A window shows: the grace ends.
void windowShown();

// For tests: the grace, and what ends the program (by default the line, then _exit(kExitWatchStatus)).
void setExitGraceForTesting(int ms, std::function<void(const std::string& line)> end);
// The line the watch would write now.
std::string exitWatchLine();

}  // namespace forms
