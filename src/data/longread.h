#pragma once
// Reads an operator waits on. A read of the window thread first runs on the program's own
// connection (FirstTry), so that a short read pays no hand-over; once it has run kFirstTryMs (or
// waited that long for another workstation's lock) it is stopped there and run again on a second
// connection of its own, on a worker thread, while the window thread waits for it and calls the
// window layer now and then: it keeps the window painted, shows its wait sign and may stop the read.
// A statement that outlasted its try once goes to the worker at once after that. The program's own
// handle stays free meanwhile, so what the window does while it waits never touches a connection in
// the middle of a statement. Writes, and reads inside a write transaction, stay on the program's
// connection.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;

namespace longread {

// The failure a read stopped by the operator answers: no engine text, no box.
inline constexpr const char* kStoppedText = "已取消";

struct Watcher {
    // Called on the window thread every few hundredths of a second while a read of an outermost
    // scope runs or waits for a lock, with the milliseconds since that scope began; answers true to
    // stop the read.
    std::function<bool(int elapsedMs)> during;
    // Called once that scope has ended, when during was called for it; stopped tells whether the
    // operator stopped it.
    std::function<void(bool stopped)> ended;
};
// Installed by the window layer on its thread; reads of other threads are never watched.
void setWatcher(Watcher watcher);

// One read, or several that belong together (a report's statements, a list's count and page):
// the wait is timed from the outermost scope's start, and once the operator stops one of its
// reads, every later read in it answers kStoppedText at once.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // True once the operator stopped a read of the thread's outermost scope.
    static bool stopped();
    // True while a scope is open on the thread: its reads are under way.
    static bool open();
};

// The second connection of the program's handle: opened on first use by the opener (with the
// functions the program's statements call), closed by forget() before the handle closes.
void attach(sqlite3* programHandle, std::function<sqlite3*()> openReader);
void forget(sqlite3* programHandle);

// The thread's LockWaitTick, if one lives, called with the milliseconds waited: for a wait of the
// opening outside the engine (the mark another program holds alone).
void tickLockWait(int waitedMs);

// While a scope lives, its thread's waits for another workstation's lock on the program's
// connection call tick, with the milliseconds waited so far, between their short sleeps: a wait on
// the window thread outside a watched read (the opening of the file) keeps the window answering.
class LockWaitTick {
public:
    explicit LockWaitTick(std::function<void(int waitedMs)> tick);
    ~LockWaitTick();
    LockWaitTick(const LockWaitTick&) = delete;
    LockWaitTick& operator=(const LockWaitTick&) = delete;

private:
    std::function<void(int)> tick_;
    std::function<void(int)>* outer_;
};

// What a watched read did on the reader connection.
struct ReadOutcome {
    bool ran = false;  // false: the statement is not for the reader (no such function there, a write)
    int code = 0;      // the engine's result code of a failure, else 0
    std::string engineText;
};
// Runs read on the reader connection while the window thread waits. False when this read is not
// to be watched (another thread, a write transaction open on the program's handle, a read already
// watched, no reader): the caller runs it on the program's handle itself.
bool runWatched(sqlite3* programHandle, const std::function<ReadOutcome(sqlite3* reader)>& read, ReadOutcome& outcome);

// Waits, for at most limit, for what another thread prepares for a read. On the watched thread the
// window is called as while a read runs (it paints, shows the wait sheet and may stop it), and the
// wait counts as part of the scope's read; elsewhere the thread simply waits. waitSome waits at
// most the time given and answers whether the work is done. Not Done when it was not done in time
// or the operator stopped the wait, which the answer tells apart.
enum class WaitEnd { Done, Stopped, TimedOut };
WaitEnd waitWatched(const std::function<bool(std::chrono::milliseconds)>& waitSome, std::chrono::milliseconds limit);

// A watched read's first try on the program's own handle: most reads end well within it and pay
// for no hand-over to the reader. Once the outermost scope has run for kFirstTryMs, the try stops
// its statement (or its wait for a lock) and the read is run again through runWatched, so the
// caller starts it afresh: rows the try delivered are not the answer. A statement that outlasted
// its try once goes to the reader at once after that, so a long read repeated does not pay for a
// try it will outlast again.
inline constexpr int kFirstTryMs = 60;
class FirstTry {
public:
    // Not on when this read would not be watched, its scope is already past the first try, or the
    // statement outlasted its try before.
    FirstTry(sqlite3* programHandle, std::string_view sql);
    ~FirstTry();
    FirstTry(const FirstTry&) = delete;
    FirstTry& operator=(const FirstTry&) = delete;

    bool on() const { return handle_ != nullptr; }
    // True once the try was stopped for taking too long.
    bool overran() const { return overran_; }

    // For tests: the first try's length in milliseconds (kFirstTryMs unless set).
    static void setLengthForTesting(int ms);

private:
    static int progress(void* self);
    friend int waitForLock(void* stop, int count);
    sqlite3* handle_ = nullptr;
    std::size_t statement_ = 0;
    bool overran_ = false;
};

// CPU seconds the reader's worker thread has used so far (0 while there is none): a measure of a
// read's cost counts them with the window thread's.
double readerCpuSeconds();

// The lock wait of the program's connections: another workstation's lock is waited for in short
// sleeps, up to the busy timeout in all.
int waitForLock(void* stop, int count);

}  // namespace longread
