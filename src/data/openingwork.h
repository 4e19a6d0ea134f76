#pragma once
// The long work the first opening of an older file does (the search index, then the list indexes and
// the store of storeless rows): one wait window whose bar moves through all of it, and one claim, so
// that a second workstation opening meanwhile waits for the first rather than doing it again. The
// claim is a row in the file (wxsj_substrings_filling: who, on which computer and process, how far)
// and a lock beside the file that the kernel drops when its program ends, so that the work of a
// killed program is taken over at the next opening at once, while a live one is waited for.
#include "platform/journalmode.h"
#include "platform/waitwindow.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;

namespace openingwork {

// The text of the wait window while another workstation does the work.
inline constexpr const char* kWaitingForOtherText = "另一台电脑在建索引";
// What another workstation's save waiting for the making is told it waits for.
inline constexpr const char* kMakingListIndexesNote = "为新版本建立数据库索引";

// A claim that has shown no step for this long, where no lock tells whether its program lives, is
// taken to have ended with it.
inline constexpr auto kGivenUpAfter = std::chrono::seconds(120);

// The wait window's bar: moved after each step, and while one statement runs for seconds kept
// painted and edging on toward where the next step should bring it. A part of the work is given its
// share of the bar (range); set() takes the part's own progress. The work may run on a thread beside
// the window (besideTheWindow): what it tells the bar is shown by the window's thread, which alone
// touches the window.
class Bar {
public:
    Bar();
    Bar(const Bar&) = delete;
    Bar& operator=(const Bar&) = delete;
    ~Bar();
    void show(sqlite3* db);
    void tell(sqlite3* db, const std::string& text);
    // The work's steps, each told on the sheet as it begins ("建立索引：第n/m步").
    void planSteps(int steps);
    void beginStep();
    // Said after each step's text: the room the work takes and the room there is.
    void setRoomSaid(const std::string& said);
    void range(double from, double to);
    void set(double done);
    // The step under way (a statement that sorts or indexes for seconds) ends where the part's own
    // progress reaches until, and works through about rows rows: meanwhile the bar follows the
    // engine's steps through it, at the pace the steps before it took per row. A step far slower than
    // that moves it on at the least pace the whole work's pace so far allows, past the step's end.
    void expect(double until, double rows);
    // On the work's thread: the engine's steps on the connection the work runs on are counted.
    void follow(sqlite3* work);
    // Where the whole bar stands (another workstation's, while waiting for it).
    void setWhole(double done);
    double whole() const;
    bool shown() const;
    // On the window's thread while it waits (for another workstation's lock, for work beside it that
    // outlasts a moment): the window shown, saying so when another workstation does this work, and
    // kept answering.
    void showWaiting(bool workElsewhere);
    // Before the connection closes: the repaint while a statement runs goes.
    void detach();
    // On the window's thread while the work runs beside it: the window shown once asked for, the
    // text told, the bar edged on and painted (the windows answer meanwhile).
    void tick();
    static void setRepaintEveryForTesting(std::chrono::milliseconds every);
    // The bar's clock (the steady clock unless set; empty sets it back).
    static void setClockForTesting(std::function<std::chrono::steady_clock::time_point()> clock);

private:
    bool onWindowThread() const { return std::this_thread::get_id() == windowThread_; }
    void creep(std::chrono::steady_clock::time_point now);
    void movedOnAhead(double was, double done);
    double leastPerSecond(std::chrono::steady_clock::time_point now) const;
    void paint();
    static int repaint(void* self);
    const std::thread::id windowThread_;
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::optional<platform::WaitWindowScope> window_;
    bool wanted_ = false;
    std::string text_;
    bool textTold_ = true;
    std::string roomSaid_;
    int step_ = 0, steps_ = 0;
    double from_ = 0, to_ = 1;
    double done_ = 0, shown_ = 0, ahead_ = 0;
    // The step expected: where it began and ends on the bar (and where the work's own progress ends it), its rows, the engine's steps counted at
    // its start, and the engine's steps a row has taken so far.
    double stepFrom_ = 0, stepTo_ = 0, stepUntil_ = 0, stepRows_ = 0;
    long long stepOpsAt_ = 0;
    double opsPerRow_ = 0;
    std::atomic<long long> ops_{0};
    double inStep() const;
    std::chrono::steady_clock::time_point painted_, crept_;
    // When the work last told how far it is, and how often it has told (a running mean).
    std::chrono::steady_clock::time_point told_;
    std::chrono::steady_clock::duration toldEvery_{};
    // Where the work (or another workstation's) first told the whole bar stands and when, and the
    // furthest it has told since: its pace over the whole work.
    double toldFirst_ = -1, toldWhole_ = 0;
    // Where the bar stood after the last repaint's creep.
    double atLastCreep_ = 0;
    std::chrono::steady_clock::time_point toldFirstAt_;
    void toldWhole(double whole, std::chrono::steady_clock::time_point now);
};

// An earlier opening's work cut short (its program killed with the claim held) and taken over by this
// one: what the start tells once, then ""; "" when none was.
std::string takeCutShortText();

// The text of the sheet at a step of the opening's own work.
std::string stepText(int step, int steps);

// The row of the claim and the lock beside the file.
class Claim {
public:
    Claim();
    // Takes the work on unless a live program is at it; a claim whose program has ended (its lock
    // gone, or on this computer its process) is taken over, as is givenUp's (the waiter's judgement
    // where no lock tells).
    // Busy when the file could not be written (another workstation's lock held past the wait).
    enum class Taken { Mine, Held, Busy };
    Taken take(sqlite3* db, long long givenUp = 0);
    bool mine() const { return mine_; }
    // After each step: where the whole bar stands; false when another workstation took the work over.
    bool step(sqlite3* db, double whole);
    // The row left to the statement that ends a part of the work (in its transaction); the lock stays
    // for the parts after it, until release().
    std::string releaseSql();
    void release(sqlite3* db);

    struct Holder {
        long long by = 0, step = 0, done = 0;
    };
    // The claim in the file now (by 0: none).
    static Holder holder(sqlite3* db);

private:
    journalmode::WorkClaim lock_;
    long long token_ = 0;
    bool mine_ = false;
};

// The table of the claim, with the columns of who holds it.
bool placeClaimTable(sqlite3* db);

// One opening's work: while a scope lives, the parts share its bar and its claim.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    static Scope* current();
    Bar& bar() { return bar_; }
    Claim& claim() { return claim_; }
    // The share of the bar the search index takes (none when it is not to be made), judged once from
    // what the file lacks.
    // Also plans the bar's steps.
    double indexShare(sqlite3* db, bool indexToMake);
    // Whether the disk has room for the work (data/openingroom.h), judged once, before it starts, from
    // what it will make: without it the work is not started and the login says why.
    bool roomForTheWork(sqlite3* db, bool indexToMake);
    void end(sqlite3* db);

private:
    Bar bar_;
    Claim claim_;
    std::optional<double> indexShare_;
    std::optional<bool> room_;
    Scope* outer_ = nullptr;
};

// Takes the scope's claim, waiting while another workstation holds it (its bar shown here): Mine when
// the work is this opening's to do, Held once finished() says it is done, Busy when the file cannot
// be written now.
Claim::Taken awaitClaim(sqlite3* db, Scope& scope, const std::function<bool()>& finished);

// Runs the work on a thread of its own, on a connection of its own to db's file, while the calling
// thread (the window's) keeps the bar painted and the windows answering: a statement that sorts a
// whole index, a commit's sync or another workstation's lock then holds up only the work. The
// connection closes after it, and what the work's sorting took of memory goes back to the system.
// Where no second connection can be had (a file without a name) the work runs here, on db.
bool besideTheWindow(sqlite3* db, Bar& bar, const std::function<bool(sqlite3* work)>& work);
// For tests: called on the work's thread at each step it begins.
void setStepHookForTesting(std::function<void()> hook);

// The list indexes the file lacks and the store of its storeless rows, after the search index: under
// the claim and the bar of the current scope (or a scope of their own), waiting while another
// workstation does them. Left for the next opening when the file is busy.
void finishOlderFile(sqlite3* db);

}  // namespace openingwork
