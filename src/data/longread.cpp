#include "data/longread.h"

#include "data/busytimeout.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>

#include <pthread.h>
#include <time.h>

namespace longread {
namespace {

using Clock = std::chrono::steady_clock;

Watcher watcher;
std::thread::id watchedThread;

struct ThreadScope {
    int depth = 0;
    bool stopped = false;
    bool watched = false;  // during was called for it
    Clock::time_point start;
};
thread_local ThreadScope scope;
thread_local bool readRunning = false;

// The reader connection and its worker thread. One task at a time: only the watched thread
// hands it work, and waits for each.
struct Reader {
    sqlite3* program = nullptr;
    std::function<sqlite3*()> open;
    sqlite3* db = nullptr;
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> task;
    bool done = false;
    bool quit = false;
    std::atomic<bool> stop{false};

    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || task; });
            if (quit) return;
            std::function<void()> t = std::move(task);
            task = nullptr;
            lock.unlock();
            t();
            lock.lock();
            done = true;
            wake.notify_all();
        }
    }

    bool openNow()
    {
        db = open ? open() : nullptr;
        if (!db) return false;
        sqlite3_busy_handler(db, waitForLock, &stop);
        worker = std::thread([this] { loop(); });
        return true;
    }

    void shutDown()
    {
        if (worker.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                quit = true;
            }
            wake.notify_all();
            worker.join();
        }
        quit = false;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        program = nullptr;
        open = nullptr;
    }
};

Reader& reader()
{
    // Never destroyed: the worker must not be joined while static objects go away.
    static Reader* r = new Reader;
    return *r;
}

int firstTryMs = kFirstTryMs;
thread_local FirstTry* firstTry = nullptr;
thread_local std::function<void(int)>* lockWaitTick = nullptr;

// Whether a wait here calls the window: on its thread, outside a watched read.
bool onWatchedThread() { return std::this_thread::get_id() == watchedThread && watcher.during && !readRunning; }

// The checks of a read that is to be watched, but for the reader connection itself.
bool watchable(sqlite3* programHandle)
{
    return onWatchedThread() && programHandle && reader().program == programHandle && sqlite3_get_autocommit(programHandle);
}

int elapsedMs() { return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - scope.start).count()); }

// While the watched thread waits, what the window does starts no watched read of its own.
struct ReadRunning {
    bool was = readRunning;
    explicit ReadRunning(bool on) { readRunning = readRunning || on; }
    ~ReadRunning() { readRunning = was; }
};

// Waits until waitSome (which waits at most the time it is given) answers that the work is done, or
// until passes. Watched, the window is called at once and then every 20 ms (it paints, shows the wait
// sheet, may stop the wait). False when the work was not done in time or the scope was stopped.
bool waitUntil(const std::function<bool(std::chrono::milliseconds)>& waitSome, Clock::time_point until, bool watched)
{
    for (auto every = std::chrono::milliseconds(0);; every = std::chrono::milliseconds(20)) {
        if (scope.stopped) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return false;
        if (waitSome(std::min(left, watched ? every : left))) return true;
        if (!watched) continue;
        scope.watched = true;
        if (watcher.during(elapsedMs())) scope.stopped = true;
    }
}

}  // namespace

void setWatcher(Watcher w)
{
    watcher = std::move(w);
    watchedThread = std::this_thread::get_id();
}

Scope::Scope()
{
    if (scope.depth++ == 0) {
        scope.stopped = false;
        scope.watched = false;
        scope.start = Clock::now();
    }
}

Scope::~Scope()
{
    if (--scope.depth > 0) return;
    if (scope.watched && watcher.ended) watcher.ended(scope.stopped);
    scope.watched = false;
}

bool Scope::stopped() { return scope.depth > 0 && scope.stopped; }

bool Scope::open() { return scope.depth > 0; }

void attach(sqlite3* programHandle, std::function<sqlite3*()> openReader)
{
    Reader& r = reader();
    r.shutDown();
    r.program = programHandle;
    r.open = std::move(openReader);
    // Tried again at the first read when a lock held elsewhere kept it from opening now.
    r.openNow();
}

void forget(sqlite3* programHandle)
{
    Reader& r = reader();
    if (r.program == programHandle) r.shutDown();
}

double readerCpuSeconds()
{
    Reader& r = reader();
    clockid_t clock{};
    timespec used{};
    if (!r.worker.joinable() || pthread_getcpuclockid(r.worker.native_handle(), &clock) != 0 || clock_gettime(clock, &used) != 0) return 0;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

int waitForLock(void* stop, int count)
{
    thread_local Clock::time_point waitStart;
    if (count == 0) waitStart = Clock::now();
    if (stop && static_cast<std::atomic<bool>*>(stop)->load()) return 0;
    if (NoLockWait::active()) return 0;
    // Once the operator stopped the read, nothing more of it waits on the program's connection either.
    if (!stop && scope.depth > 0 && scope.stopped) return 0;
    // The lock of another workstation is waited out with the wait sheet, on the reader.
    if (firstTry && elapsedMs() >= firstTryMs) {
        firstTry->overran_ = true;
        return 0;
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - waitStart).count();
    if (waited >= busyTimeoutMs()) return 0;
    tickLockWait(static_cast<int>(waited));
    // Short sleeps: a lock held for a moment is taken within a few milliseconds of its release.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(10, busyTimeoutMs() - waited)));
    return 1;
}

LockWaitTick::LockWaitTick(std::function<void(int)> tick) : tick_(std::move(tick)), outer_(lockWaitTick) { lockWaitTick = &tick_; }
LockWaitTick::~LockWaitTick() { lockWaitTick = outer_; }

void tickLockWait(int waitedMs)
{
    if (lockWaitTick) (*lockWaitTick)(waitedMs);
}

// The statements that outlasted their first try, by the hash of their text; a few hundred at most.
std::unordered_set<std::size_t>& outlasted()
{
    static std::unordered_set<std::size_t> set;
    return set;
}

FirstTry::FirstTry(sqlite3* programHandle, std::string_view sql)
{
    if (!watchable(programHandle) || firstTry || scope.depth == 0 || scope.stopped || elapsedMs() >= firstTryMs) return;
    statement_ = std::hash<std::string_view>{}(sql);
    if (outlasted().count(statement_)) return;
    handle_ = programHandle;
    firstTry = this;
    // A clock reading every thousand steps costs nothing a read would show.
    sqlite3_progress_handler(handle_, 1000, &FirstTry::progress, this);
}

FirstTry::~FirstTry()
{
    if (!handle_) return;
    sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
    firstTry = nullptr;
    if (!overran_) return;
    if (outlasted().size() >= 512) outlasted().clear();
    outlasted().insert(statement_);
}

int FirstTry::progress(void* self)
{
    if (elapsedMs() < firstTryMs) return 0;
    static_cast<FirstTry*>(self)->overran_ = true;
    return 1;
}

void FirstTry::setLengthForTesting(int ms) { firstTryMs = ms; }

bool runWatched(sqlite3* programHandle, const std::function<ReadOutcome(sqlite3* reader)>& read, ReadOutcome& outcome)
{
    Reader& r = reader();
    if (!watchable(programHandle)) return false;
    if (!r.db && !r.openNow()) return false;
    Scope outer;
    const ReadRunning running(true);
    r.stop = false;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.done = false;
        r.task = [&] { outcome = read(r.db); };
    }
    r.wake.notify_all();
    // The window is called at once: a read handed over after its first try has kept it waiting already.
    auto done = [&r](std::chrono::milliseconds most) {
        std::unique_lock<std::mutex> lock(r.mutex);
        return r.wake.wait_for(lock, most, [&r] { return r.done; });
    };
    if (!waitUntil(done, Clock::time_point::max(), true)) {
        // Stopped by the operator: the reader's statement ends at once, and is waited for.
        r.stop = true;
        sqlite3_interrupt(r.db);
        std::unique_lock<std::mutex> lock(r.mutex);
        r.wake.wait(lock, [&r] { return r.done; });
    }
    return true;
}

WaitEnd waitWatched(const std::function<bool(std::chrono::milliseconds)>& waitSome, std::chrono::milliseconds limit)
{
    const bool watched = onWatchedThread();
    Scope outer;
    const ReadRunning running(watched);
    if (waitUntil(waitSome, Clock::now() + limit, watched)) return WaitEnd::Done;
    return scope.stopped ? WaitEnd::Stopped : WaitEnd::TimedOut;
}

}  // namespace longread
