#include "data/openingwork.h"

#include "data/busytimeout.h"
#include "data/dbconnection.h"
#include "data/documentkeys.h"
#include "data/listindexes.h"
#include "data/openingroom.h"
#include "data/storelessrows.h"
#include "data/warehousestores.h"
#include "platform/retiredids.h"
#include "platform/sqliteinteger.h"
#include "platform/substringkeys.h"

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace openingwork {

namespace {

// How often the bar and the window are brought up to date while one statement runs.
std::chrono::milliseconds repaintEvery{100};
// Within a step followed, past where the engine's steps put it, the bar edges on toward the step's end
// by this share of what is left at each repaint: a statement slower than the ones before still moves it.
constexpr double kCreepPerRepaint = 0.002;
// What the bar moves at least at a repaint while it has room: near two pixels a second on the sheet's bar
// (approaching where the next step should bring it, a share of the gap alone slowed to nothing).
constexpr double kLeastMove = 0.001;
// Of the room left in its part, the most the least move takes at a repaint: a bar that has nearly
// reached its part's end slows rather than stand at it.
constexpr double kLeastMoveOfRoom = 0.02;
// However long a step runs past what was expected of it, the bar moves on at least at the pace that
// brings it to its creeping end when the work's pace so far says the work ends (a pace that slows while
// the step tells nothing): a step slower than its share shows moving, rather than edging toward its
// end ever more slowly, which on a million orders stood a pixel still for ten seconds. That least pace
// at most, of the bar a second: about a pixel of the sheet's 180 every 1.4 s, which is
// all it is for, so that the room it has lasts (at the end, behind steps weighted too light, it ran
// into its end in a second and stood there for two).
constexpr double kLeastPaceAtMost = 0.004;
// The time left below which the least pace is that most.
constexpr double kLastSeconds = 10;
// The furthest the bar creeps ahead of the work: short of full until the work is done.
constexpr double kCreepsUpTo = 0.999;
// What the work must have told of its progress before its pace is judged.
constexpr double kPaceJudgedAfter = 0.005;
// The engine's steps counted at a time on the work's connection.
constexpr int kOpsCounted = 1000;
// The engine's steps a row takes in a sort or an index, until a step has shown it.
constexpr double kOpsPerRowAtFirst = 8;
// Where the engine's steps bring the bar in a step: steps / (steps + this share of those expected),
// two thirds at the steps expected, and on ever more slowly past them: a pace guessed too fast (the
// first sort's) does not run the bar to the step's end and leave it standing there.
constexpr double kInStepHalfAt = 0.5;
// Making the search index costs some thirty times what making one list index costs per row: on a
// million orders the index took 37 s and the 48 list indexes 33 s; at forty the bar reached the list
// indexes ahead of the time and had too little room left for the last of them.
constexpr double kIndexCostPerOrder = 30;

// How often the window's thread looks at the work beside it: the windows answer within this.
constexpr auto kWindowTick = std::chrono::milliseconds(40);
// Work beside the window that runs longer than this puts the bar up.
constexpr auto kSheetAfter = std::chrono::milliseconds(120);
// The search index's steps: the orders written, their pieces merged.
constexpr int kIndexSteps = 2;
// Between two indexes: a save of another workstation that waited for the one made gets in (its wait
// looks every 10 ms) before the next takes the file.
constexpr auto kGapForWaitingSaves = std::chrono::milliseconds(30);

std::function<std::chrono::steady_clock::time_point()> clockForTesting;

std::chrono::steady_clock::time_point clockNow() { return clockForTesting ? clockForTesting() : std::chrono::steady_clock::now(); }

thread_local Scope* currentScope = nullptr;

// What the start tells of an earlier opening's work cut short, once the opening is done.
std::mutex cutShortMutex;
std::string cutShortSaid;

std::string cutShortText(const std::string& itsHost, const std::string& thisHost, long long percent)
{
    const std::string where = itsHost.empty() || itsHost == thisHost ? std::string() : "（在电脑 " + itsHost + " 上）";
    return "上次第一次打开数据库时" + where + "的整理工作（建立索引等，做到约" + std::to_string(std::clamp(percent, 0LL, 100LL)) +
           "%）被中断（程序被关闭、断电）：已做完的部分都保留着，数据没有改变，这次打开已接着做完。";
}
std::function<void()> stepHook;

bool run(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

bool hasColumn(sqlite3* db, const char* table, const char* column)
{
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "select 1 from pragma_table_info(?) where name = ? collate nocase", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, column, -1, SQLITE_STATIC);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

std::string databasePath(sqlite3* db)
{
    const char* path = sqlite3_db_filename(db, "main");
    return path ? path : "";
}

long long rowsOf(sqlite3* db, const std::string& table)
{
    const std::string sql = "select max(rowid) from main.\"" + table + "\"";
    return std::max(0LL, platform::sqliteInteger(db, sql.c_str(), 0));
}

// Whether the store fill is left to do. While list indexes are missing, the partial ones that find
// the rows without a store among them, its record alone tells: reading a million orders for it took
// the window thread seconds. The fill itself, beside the window, reads them.
bool storesLeft(sqlite3* db, bool indexesMissing)
{
    return indexesMissing ? storelessrows::unrecorded(db) : storelessrows::pending(db);
}

// The list indexes' and the store fill's work, in rows read.
long long restOfTheWork(sqlite3* db)
{
    long long rows = 0;
    const std::vector<listindexes::ListIndex> missing = listindexes::missing(db);
    for (const listindexes::ListIndex& index : missing) rows += rowsOf(db, index.table);
    if (storesLeft(db, !missing.empty()))
        for (const char* table : storelessrows::tables()) rows += rowsOf(db, table);
    return rows;
}

bool workLeft(sqlite3* db)
{
    const bool indexesMissing = !listindexes::missing(db).empty();
    return indexesMissing || listindexes::supersededLeft(db) || storesLeft(db, false) || warehousestores::pending(db) ||
           retiredids::pending(db);
}

}  // namespace

Bar::Bar() : windowThread_(std::this_thread::get_id()) {}

Bar::~Bar() = default;

std::string stepText(int step, int steps)
{
    // Short enough for the sheet's one line.
    return "建立索引：第" + std::to_string(step) + "/" + std::to_string(steps) + "步";
}

void Bar::show(sqlite3* db)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wanted_ = true;
    }
    if (!onWindowThread()) return;
    // Again for each part of the work: the part before took its repaint away as it ended.
    if (db_ != db) {
        detach();
        db_ = db;
        if (db_) sqlite3_progress_handler(db_, 20000, &Bar::repaint, this);
    }
    paint();
}

void Bar::tell(sqlite3* db, const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        textTold_ = text_ == text && textTold_;
        text_ = text;
    }
    show(db);
}

void Bar::planSteps(int steps)
{
    std::lock_guard<std::mutex> lock(mutex_);
    steps_ = steps;
    step_ = 0;
}

void Bar::beginStep()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (steps_ > 0) {
            step_ = std::min(step_ + 1, steps_);
            text_ = stepText(step_, steps_) + roomSaid_;
            textTold_ = false;
        }
    }
    if (stepHook) stepHook();
    if (onWindowThread()) paint();
}

void Bar::showWaiting(bool workElsewhere)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wanted_ = true;
        if (workElsewhere && text_ != kWaitingForOtherText) {
            text_ = kWaitingForOtherText;
            textTold_ = false;
        }
    }
    tick();
}

void Bar::setRoomSaid(const std::string& said)
{
    std::lock_guard<std::mutex> lock(mutex_);
    roomSaid_ = said;
}

void Bar::range(double from, double to)
{
    std::lock_guard<std::mutex> lock(mutex_);
    from_ = std::clamp(from, shown_, 1.0);
    to_ = std::clamp(to, from_, 1.0);
    done_ = 0;
}

void Bar::set(double done)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done = from_ + (to_ - from_) * std::clamp(done, 0.0, 1.0);
        const double was = std::max(done_, from_);
        const auto at = clockNow();
        if (told_ != std::chrono::steady_clock::time_point()) toldEvery_ = (toldEvery_ * 7 + (at - told_) * 3) / 10;
        told_ = at;
        toldWhole(done, at);
        // Toward where the next report should bring it, by no more than a quarter of the room left: near
        // the end a hundredth ahead took the room the last steps needed to move.
        ahead_ = std::min(to_, done + std::min(std::max(0.01, done - was), (to_ - done) / 4));
        if (stepRows_ > 0 && done >= stepUntil_) {
            // The step expected is over: the bar at its end, and its pace kept for the next. What
            // comes after it is no guess from its size: the bar ran ahead by a whole sort's share
            // and stood while the writing caught up.
            const long long ops = ops_.load();
            if (ops > stepOpsAt_) opsPerRow_ = static_cast<double>(ops - stepOpsAt_) / stepRows_;
            stepRows_ = 0;
            // One that ran past it (a step slower than expected) moves on as one ahead of the work.
            if (shown_ > stepTo_) movedOnAhead(was, done);
            shown_ = std::max(shown_, stepTo_);
            ahead_ = shown_;
        } else {
            movedOnAhead(was, done);
        }
        done_ = done;
        shown_ = std::max(shown_, done);
    }
    if (onWindowThread()) paint();
}

void Bar::movedOnAhead(double was, double done)
{
    // A bar that crept ahead of the work moves on by the share of what is left that the work did,
    // rather than stand until the work catches up with it.
    if (shown_ > was && to_ > shown_ && done > was) shown_ += (to_ - shown_) * (done - was) / (to_ - was);
}

void Bar::expect(double until, double rows)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const long long ops = ops_.load();
    // The pace of the step before, where one was expected, is the pace of this one.
    if (stepRows_ > 0 && ops > stepOpsAt_) opsPerRow_ = static_cast<double>(ops - stepOpsAt_) / stepRows_;
    const double was = std::max(done_, from_);
    stepUntil_ = std::max(was, from_ + (to_ - from_) * std::clamp(until, 0.0, 1.0));
    stepFrom_ = std::max(shown_, was);
    // A bar ahead of the work gives the step the same share of what is left: the step has room to move.
    stepTo_ = shown_ > was && to_ > shown_ ? shown_ + (to_ - shown_) * (stepUntil_ - was) / (to_ - was) : stepUntil_;
    stepRows_ = std::max(1.0, rows);
    stepOpsAt_ = ops;
}

double Bar::inStep() const
{
    if (stepRows_ <= 0) return 0;
    const double expected = stepRows_ * (opsPerRow_ > 0 ? opsPerRow_ : kOpsPerRowAtFirst);
    const double steps = static_cast<double>(ops_.load() - stepOpsAt_);
    const double through = steps / (steps + kInStepHalfAt * expected);
    return stepFrom_ + (stepTo_ - stepFrom_) * through;
}

void Bar::follow(sqlite3* work)
{
    sqlite3_progress_handler(
        work, kOpsCounted,
        [](void* self) {
            static_cast<Bar*>(self)->ops_ += kOpsCounted;
            return 0;
        },
        this);
}

void Bar::setWhole(double done)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shown_ = std::max(shown_, std::clamp(done, 0.0, 1.0));
        ahead_ = shown_;
        toldWhole(std::clamp(done, 0.0, 1.0), clockNow());
    }
    if (onWindowThread()) paint();
}

double Bar::whole() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
}

bool Bar::shown() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return wanted_;
}

void Bar::setRepaintEveryForTesting(std::chrono::milliseconds every) { repaintEvery = every; }

void Bar::setClockForTesting(std::function<std::chrono::steady_clock::time_point()> clock) { clockForTesting = std::move(clock); }

void Bar::toldWhole(double whole, std::chrono::steady_clock::time_point at)
{
    if (toldFirst_ < 0) {
        toldFirst_ = whole;
        toldFirstAt_ = at;
    }
    toldWhole_ = std::max(toldWhole_, whole);
}

double Bar::leastPerSecond(std::chrono::steady_clock::time_point at) const
{
    const double told = toldWhole_ - toldFirst_;
    const double seconds = std::chrono::duration<double>(at - toldFirstAt_).count();
    if (toldFirst_ < 0 || told < kPaceJudgedAfter || seconds <= 0) return 0;
    // The time left at the pace so far, which slows while a step tells nothing.
    const double left = std::max(1.0, (1 - toldWhole_) * seconds / told);
    // In the last seconds the time left is too short a guess to slow it by: it stood still at its end.
    if (left <= kLastSeconds) return kLeastPaceAtMost;
    return std::min(kLeastPaceAtMost, std::max(0.0, kCreepsUpTo - shown_) / left);
}

void Bar::detach()
{
    if (db_) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    db_ = nullptr;
}

void Bar::creep(std::chrono::steady_clock::time_point at)
{
    // Within a step expected, where the engine's steps put it, and no further than the step's end but
    // at the least pace below.
    const bool inAStep = stepRows_ > 0 && shown_ < stepTo_;
    const double ahead = inAStep ? std::min(std::max(ahead_, inStep()), stepTo_) : ahead_;
    const double room = std::max(0.0, (inAStep ? stepTo_ : to_) - shown_);
    const double least = std::min(kLeastMove, room * kLeastMoveOfRoom);
    if (shown_ < ahead)
        shown_ = std::min(ahead, shown_ + std::max((ahead - shown_) * 0.05, least));
    else if (inAStep)
        shown_ += std::max(room * kCreepPerRepaint, least);
    else if (at - told_ > 2 * toldEvery_)
        // Past what the work has told, steadily, once the work is slower to tell than it was: running on
        // while it told at its pace, the bar left the steps after no room.
        shown_ += least;
    if (shown_ < kCreepsUpTo && crept_ != std::chrono::steady_clock::time_point()) {
        // Since the last repaint, what the work told included; a tick held up (a busy machine) moves it
        // no more than a second's worth.
        const double seconds = std::min(1.0, std::chrono::duration<double>(at - crept_).count());
        shown_ = std::max(shown_, std::min(kCreepsUpTo, atLastCreep_ + leastPerSecond(at) * seconds));
    }
    atLastCreep_ = shown_;
}

// Only on the window's thread: the window is shown once asked for, then told the text and the bar.
void Bar::paint()
{
    std::string text;
    bool tellText = false;
    double at = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        painted_ = clockNow();
        if (!wanted_) return;
        tellText = !std::exchange(textTold_, true) && !text_.empty();
        text = text_;
        at = shown_;
    }
    if (!window_) window_.emplace();
    if (tellText) platform::showWaitText(text);
    platform::showWaitProgressFine(static_cast<int>(at * 1000));
}

void Bar::tick()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto at = clockNow();
        if (at - crept_ >= repaintEvery) {
            creep(at);
            crept_ = at;
        }
    }
    // Every tick: each paint lets the windows take their events.
    paint();
}

int Bar::repaint(void* self)
{
    auto* bar = static_cast<Bar*>(self);
    bar->ops_ += 20000;
    {
        std::lock_guard<std::mutex> lock(bar->mutex_);
        if (clockNow() - bar->painted_ < repaintEvery) return 0;
    }
    bar->tick();
    return 0;
}

bool besideTheWindow(sqlite3* db, Bar& bar, const std::function<bool(sqlite3* work)>& work)
{
    const std::string path = databasePath(db);
    sqlite3* own = nullptr;
    // Through the files' layer that keeps a failed write: a full disk is said at the login.
    if (path.empty() ||
        sqlite3_open_v2(path.c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, openingroom::watchedVfs()) != SQLITE_OK) {
        sqlite3_close(own);
        return work(db);
    }
    sqlite3_busy_timeout(own, busyTimeoutMs());
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false, ok = false;
    std::string failure;
    bar.follow(own);
    std::thread thread([&] {
        const openingroom::FailureWatch watch;
        const bool result = work(own);
        failure = watch.failure();
        // Closed here too: the close deletes the temporary file of the sorted keys, gigabytes on a
        // big file. What the sorting took, freed with the connection, goes back to the system rather
        // than stay with the program for its run.
        sqlite3_close_v2(own);
        malloc_trim(0);
        std::lock_guard<std::mutex> lock(mutex);
        ok = result;
        done = true;
        ended.notify_all();
    });
    {
        const auto began = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex);
        while (!ended.wait_for(lock, kWindowTick, [&] { return done; })) {
            lock.unlock();
            // Only a bar shown lets the windows take their events: work that outlasts a moment puts
            // it up however few the orders (a commit's sync of a file just copied took the window
            // seconds before the first step).
            if (!bar.shown() && std::chrono::steady_clock::now() - began >= kSheetAfter)
                bar.showWaiting(false);
            else
                bar.tick();
            lock.lock();
        }
    }
    thread.join();
    // A full disk or the engine's failure that stopped the work is said at the login; a file or folder
    // that cannot be written, where the work fails as it must, is said there as such.
    if (!failure.empty() && openingroom::note().empty() && journalmode::unwritableNote(path, nullptr).empty()) openingroom::setNote(failure);
    return ok;
}

void setStepHookForTesting(std::function<void()> hook) { stepHook = std::move(hook); }

Claim::Claim()
{
    std::random_device random;
    token_ = (static_cast<long long>(random()) << 31) ^ random();
    if (token_ == 0) token_ = 1;
}

bool placeClaimTable(sqlite3* db)
{
    if (!run(db, "create table if not exists main.wxsj_substrings_filling (ID integer primary key, BY integer, STEP integer, DONE integer, "
                 "HOST text, PID integer)"))
        return false;
    // A table an earlier version made lacks who holds the claim.
    return hasColumn(db, "wxsj_substrings_filling", "PID") ||
           run(db, "alter table main.wxsj_substrings_filling add column HOST text; alter table main.wxsj_substrings_filling add column PID integer");
}

Claim::Taken Claim::take(sqlite3* db, long long givenUp)
{
    using Result = platform::FileLock::Result;
    if (mine_) return Taken::Mine;
    // The lock first, then the row: a program whose row stands holds the lock for as long as it lives.
    const Result lock = lock_.take(databasePath(db));
    if (lock == Result::HeldElsewhere) return Taken::Held;
    const std::string host = journalmode::hostName();
    if (!run(db, "begin immediate")) {
        lock_.release();
        return Taken::Busy;
    }
    bool free = true;
    std::string cutShort;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select BY, HOST, PID, DONE from main.wxsj_substrings_filling where ID = 1", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const long long by = sqlite3_column_int64(st, 0);
        const unsigned char* itsHost = sqlite3_column_text(st, 1);
        const long long pid = sqlite3_column_int64(st, 2);
        const bool gone = lock == Result::Taken || by == givenUp ||
                          (itsHost && host == reinterpret_cast<const char*>(itsHost) && !journalmode::processRuns(pid));
        free = by == 0 || by == token_ || gone;
        // A claim whose program ended without letting it go: that opening's work was cut short.
        if (by != 0 && by != token_ && gone)
            cutShort = cutShortText(itsHost ? reinterpret_cast<const char*>(itsHost) : "", host, sqlite3_column_int64(st, 3));
    }
    sqlite3_finalize(st);
    if (free) {
        st = nullptr;
        if (sqlite3_prepare_v2(db, "insert or replace into main.wxsj_substrings_filling (ID, BY, STEP, DONE, HOST, PID) values (1, ?, 0, 0, ?, ?)",
                               -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, token_);
            sqlite3_bind_text(st, 2, host.c_str(), static_cast<int>(host.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 3, static_cast<long long>(::getpid()));
            // The claim's row leaves no trace on the connection: a batch's capture of a statement that
            // inserts nothing reads the last inserted row.
            const sqlite3_int64 lastRow = sqlite3_last_insert_rowid(db);
            mine_ = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_set_last_insert_rowid(db, lastRow);
        }
        sqlite3_finalize(st);
    }
    if (!(mine_ && run(db, "commit"))) {
        mine_ = false;
        if (!sqlite3_get_autocommit(db)) run(db, "rollback");
    }
    if (mine_) {
        if (!cutShort.empty()) {
            std::lock_guard guard(cutShortMutex);
            cutShortSaid = cutShort;
        }
        return Taken::Mine;
    }
    lock_.release();
    return lock == Result::Taken ? Taken::Busy : Taken::Held;
}

std::string takeCutShortText()
{
    std::lock_guard guard(cutShortMutex);
    return std::exchange(cutShortSaid, std::string());
}

bool Claim::step(sqlite3* db, double whole)
{
    return mine_ &&
           run(db, "update main.wxsj_substrings_filling set STEP = STEP + 1, DONE = " + std::to_string(static_cast<int>(whole * 100)) +
                       " where ID = 1 and BY = " + std::to_string(token_)) &&
           sqlite3_changes(db) == 1;
}

std::string Claim::releaseSql()
{
    mine_ = false;
    return "delete from main.wxsj_substrings_filling where BY = " + std::to_string(token_) + ";";
}

void Claim::release(sqlite3* db)
{
    if (mine_ && db) run(db, releaseSql());
    mine_ = false;
    lock_.release();
}

Claim::Holder Claim::holder(sqlite3* db)
{
    Holder h;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select BY, STEP, DONE from main.wxsj_substrings_filling where ID = 1", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        h.by = sqlite3_column_int64(st, 0);
        h.step = sqlite3_column_int64(st, 1);
        h.done = sqlite3_column_int64(st, 2);
    }
    sqlite3_finalize(st);
    return h;
}

Scope::Scope() : outer_(currentScope) { currentScope = this; }

Scope::~Scope() { currentScope = outer_; }

Scope* Scope::current() { return currentScope; }

double Scope::indexShare(sqlite3* db, bool indexToMake)
{
    if (!indexShare_) {
        const double index = indexToMake ? kIndexCostPerOrder * static_cast<double>(rowsOf(db, "wxsj")) : 0;
        const double rest = static_cast<double>(restOfTheWork(db));
        indexShare_ = index + rest > 0 ? index / (index + rest) : 1.0;
        const std::size_t missing = listindexes::missing(db).size();
        bar_.planSteps((indexToMake ? kIndexSteps : 0) + static_cast<int>(missing) + (storesLeft(db, missing > 0) ? 1 : 0));
    }
    return *indexShare_;
}

bool Scope::roomForTheWork(sqlite3* db, bool indexToMake)
{
    // Another workstation at the work takes the room there, and this opening waits for it: its
    // disk, the same, is that one's to judge (and is being filled by it).
    if (!room_ && journalmode::workClaimedElsewhere(databasePath(db))) room_ = true;
    if (!room_) {
        const openingroom::Need need = openingroom::measure(db, indexToMake);
        const openingroom::Room room = openingroom::freeRoom(databasePath(db));
        const std::string refused = openingroom::refusal(need, room);
        room_ = refused.empty();
        if (refused.empty())
            bar_.setRoomSaid(openingroom::roomSaid(need, room));
        else
            openingroom::setNote(refused);
    }
    return *room_;
}

void Scope::end(sqlite3* db)
{
    bar_.detach();
    claim_.release(db);
}

Claim::Taken awaitClaim(sqlite3* db, Scope& scope, const std::function<bool()>& finished)
{
    Bar& bar = scope.bar();
    long long seenBy = 0, seenStep = -1, givenUp = 0;
    auto seenAt = std::chrono::steady_clock::now();
    for (;;) {
        if (finished()) return Claim::Taken::Held;
        const Claim::Taken taken = scope.claim().take(db, givenUp);
        if (taken != Claim::Taken::Held) return taken;
        bar.tell(db, kWaitingForOtherText);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Claim::Holder h = Claim::holder(db);
        if (h.by != 0) bar.setWhole(static_cast<double>(h.done) / 100);
        // Where no lock tells whether the other's program lives, a claim without a step for long is its end.
        const auto now = std::chrono::steady_clock::now();
        if (h.by != seenBy || h.step != seenStep) {
            seenBy = h.by;
            seenStep = h.step;
            seenAt = now;
        } else if (now - seenAt >= kGivenUpAfter) {
            givenUp = h.by;
        }
    }
}

void finishOlderFile(sqlite3* db)
{
    if (!db || !sqlite3_get_autocommit(db) || !workLeft(db)) {
        if (Scope* scope = Scope::current()) scope->end(db);
        return;
    }
    std::optional<Scope> own;
    Scope& scope = Scope::current() ? *Scope::current() : own.emplace();
    if (!scope.roomForTheWork(db, false)) {
        scope.end(db);
        return;
    }
    Bar& bar = scope.bar();
    Claim& claim = scope.claim();
    const long long rows = restOfTheWork(db);
    // A window the search index put up goes on painting through the statements here too.
    if (rows >= 50000 || bar.shown()) bar.show(db);
    bar.range(scope.indexShare(db, false), 1);
    besideTheWindow(db, bar, [&](sqlite3* work) {
        // Another workstation at it is waited for, and what it left (nothing, when it finished) done
        // here after it; a file busy past the wait gets it at the next opening. Without the claim's
        // table (a read-only file) the work is tried as it is.
        if (placeClaimTable(work) && awaitClaim(work, scope, [] { return false; }) == Claim::Taken::Busy) return false;
        long long done = 0;
        // Each index made reads its table and writes as many entries: the bar follows it through.
        const std::vector<listindexes::ListIndex> missing = listindexes::missing(work);
        std::size_t next = 0;
        const auto expectNext = [&] {
            const long long tableRows = next < missing.size() ? rowsOf(work, missing[next].table) : 0;
            if (tableRows > 0)
                bar.expect(static_cast<double>(done + tableRows) / static_cast<double>(std::max(rows, 1LL)), 2.0 * static_cast<double>(tableRows));
        };
        // Each index holds the file for seconds: the other workstations' saves wait under their sheet,
        // told what for, and get in between two indexes.
        std::optional<LongWriteMark> marked;
        const auto markTheWrite = [&] { marked.emplace(databasePath(work), kMakingListIndexesNote); };
        markTheWrite();
        // After another workstation did it all, no step is begun here: the sheet said "第1/54步" over a full bar.
        if (!missing.empty() || storelessrows::pending(work)) bar.beginStep();
        expectNext();
        listindexes::createMissing(work, [&](const listindexes::ListIndex& index) {
            done += rowsOf(work, index.table);
            bar.set(static_cast<double>(done) / static_cast<double>(std::max(rows, 1LL)));
            claim.step(work, bar.whole());
            marked.reset();
            std::this_thread::sleep_for(kGapForWaitingSaves);
            markTheWrite();
            bar.beginStep();
            while (next < missing.size() && std::string(missing[next].name) != index.name) ++next;
            ++next;
            expectNext();
        });
        storelessrows::fill(work);
        warehousestores::fill(work);
        retiredids::place(work);
        // The keys the document-key indexes just made hold (the opening's own step found none yet).
        documentkeys::rewrite(work);
        return true;
    });
    bar.set(1);
    scope.end(db);
    // What the opening's reads left in the connection's cache goes back too.
    sqlite3_db_release_memory(db);
    malloc_trim(0);
}

}  // namespace openingwork
