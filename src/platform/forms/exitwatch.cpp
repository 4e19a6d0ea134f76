/*
 * Ends a process that stays on after its last window has gone. checkForTheLastWindow() arms the
 * shared Watch and fixes the start of the grace, windowShown() disarms it, and the detached thread
 * in run() sleeps until it is notified or the deadline passes, then hands a line to the end
 * function. All shared state sits in one Watch behind its mutex. Nothing is armed until
 * watchTheExit(true) has been called.
 */
#include "platform/forms/exitwatch.h"

#include <QGuiApplication>
#include <QWindow>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/forms/window.h"

namespace forms {
namespace {

using Clock = std::chrono::steady_clock;

struct Watch {
    std::mutex mutex;
    std::condition_variable wake;
    bool on = false;
    bool armed = false;
    // Steady clock, so setting the system time neither shortens nor stretches the grace.
    Clock::time_point since;
    std::string windows;  // the loaded windows when the grace began
    // Only the pointer is kept, so text given to noteExitStage() has to stay valid afterwards, as
    // a literal does.
    const char* stage = "start";
    int graceMs = kExitGraceMs;
    std::function<void(const std::string&)> end;
    bool threadStarted = false;
};

Watch& watch()
{
    // Never destroyed: the watch must outlive whatever static object holds the end.
    static Watch* w = new Watch;
    return *w;
}

// The threads of the process by name, with how many of each.
std::string threadNames()
{
    std::map<std::string, int> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) {
        std::ifstream comm(it->path() / "comm");
        std::string name;
        std::getline(comm, name);
        // A thread may end between the listing and the read; its empty name counts as "?". Two
        // threads named pool come out as "pool x2".
        ++names[name.empty() ? "?" : name];
    }
    std::string text;
    for (const auto& [name, count] : names) text += (text.empty() ? "" : ", ") + name + (count > 1 ? " x" + std::to_string(count) : "");
    return text;
}

// In plain ASCII, as the log's other lines: the form names and the threads' names are.
std::string lineLocked(Watch& w)
{
    return "still running " + std::to_string(w.graceMs) + " ms after the last window closed, ended; window thread in " + w.stage +
           "; windows loaded: " + (w.windows.empty() ? std::string("none") : w.windows) + "; threads: " + threadNames();
}

void endTheProgram(const std::string& line)
{
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(stderr, "%s exit: %s\n", stamp, line.c_str());
    // _exit() flushes no stdio buffers and runs no exit handlers, so the line is pushed out first.
    std::fflush(stderr);
    // Not a normal end: whatever runs the program (a session script, a service) is told so.
    ::_exit(kExitWatchStatus);
}

void run()
{
    Watch& w = watch();
    std::unique_lock<std::mutex> lock(w.mutex);
    for (;;) {
        // Every wake, spurious ones included, starts over from the state: a window shown 2000 ms
        // into a grace of 5000 clears armed, and the thread goes back to an open-ended wait.
        if (!w.armed) {
            w.wake.wait(lock);
            continue;
        }
        const auto deadline = w.since + std::chrono::milliseconds(w.graceMs);
        if (Clock::now() < deadline) {
            w.wake.wait_until(lock, deadline);
            continue;
        }
        const std::string line = lineLocked(w);
        // Disarmed before the call, so an end function that returns is called once for each
        // arming.
        w.armed = false;
        auto end = w.end ? w.end : endTheProgram;
        // Unlocked for the call: an end function that uses exitWatchLine() would otherwise block
        // on the mutex held here.
        lock.unlock();
        end(line);
        lock.lock();
    }
}

bool anyWindowShows()
{
    if (!QGuiApplication::instance()) return false;
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible()) return true;
    return false;
}

}  // namespace

void watchTheExit(bool on)
{
    Watch& w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.on = on;
    w.armed = false;
    if (on && !w.threadStarted) {
        w.threadStarted = true;
        std::thread(run).detach();
    }
    w.wake.notify_all();
}

void noteExitStage(const char* stage)
{
    Watch& w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.stage = stage;
}

void checkForTheLastWindow()
{
    if (anyWindowShows()) return;
    std::string windows;
    for (const Window* window : loadedWindowsNow()) windows += (windows.empty() ? "" : ", ") + window->formName();
    Watch& w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (!w.on) return;
    // Armed already: the windows as they are now, the grace as it began.
    w.windows = windows;
    if (w.armed) return;
    w.armed = true;
    w.since = Clock::now();
    w.wake.notify_all();
}

void windowShown()
{
    Watch& w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.armed = false;
    w.wake.notify_all();
}

// Zero or less brings back kExitGraceMs, an empty end brings back endTheProgram(). The thread is
// not woken, so a wait under way keeps its deadline.
void setExitGraceForTesting(int ms, std::function<void(const std::string& line)> end)
{
    Watch& w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.graceMs = ms > 0 ? ms : kExitGraceMs;
    w.end = std::move(end);
}

std::string exitWatchLine()
{
    Watch& w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    return lineLocked(w);
}

}  // namespace forms
