#include "data/searchindex.h"

#include "data/busytimeout.h"
#include "data/dbconnection.h"
#include "data/longread.h"
#include "data/notedorders.h"
#include "data/openingwork.h"
#include "data/sqltext.h"
#include "platform/gbktext.h"
#include "platform/sqliteinteger.h"
#include "platform/substringkeys.h"
#include "platform/waitwindow.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace searchindex {

namespace {

std::atomic<bool> inService{false};
std::atomic<bool> catchingUpHeld{false};

using substringkeys::IndexedColumn;
using substringkeys::kColumns;
using substringkeys::kKeyCharacters;
using substringkeys::kShortestFragment;

// Orders to index from which the opening shows the wait window (some two seconds of work).
constexpr long long kRowsWorthTheWaitWindow = 50000;
// Notes the background catches up in one transaction: on a million orders some tenths of a second,
// which is what another workstation's save, or a read while it commits, may wait for it.
constexpr long long kNotesInBackgroundStep = 500;
// How long the background waits for another connection's lock before it tries again later.
constexpr int kBackgroundLockWaitMs = 300;
constexpr auto kBackgroundRetryAfter = std::chrono::milliseconds(500);
constexpr int kBackgroundTries = 20;
// Key-long stretches of a long fragment that a search looks up at most.
constexpr std::size_t kStretchesAtMost = 16;
// Noted orders the background holds in memory for the searches at most (some 40 MB), and how many
// of them a search puts in its statement at most.
constexpr long long kNotedHeldAtMost = 200000;
constexpr std::size_t kNotedInStatementAtMost = 5000;
// Noted orders past what the background holds above which a search waits for it to read them (some
// 0.6 s for 50,000 on a million orders, the window answering) rather than reading them itself, and
// how long it waits at most.
constexpr long long kNotedWorthTheWait = 1000;
constexpr auto kNotedWaitAtMost = std::chrono::seconds(10);
// How long the catching up holds off after a reading a search waited for: the search reads the file
// first, rather than wait for the catching up's lock and read its pages anew after each commit.
constexpr auto kWaitedSearchGoesFirst = std::chrono::milliseconds(200);
// The making's steps: the documents' bytes one transaction writes, and the pages one piece of the
// final merge writes. On a million orders a step holds the write lock some 70 ms (a third of a second
// at most, when the engine merges what the steps wrote as it goes), a piece some 0.12 s.
constexpr std::size_t kDocumentBytesAStep = 1536 * 1024;
constexpr long long kPagesAMerge = 1000;

bool run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
bool run(sqlite3* db, const std::string& sql) { return run(db, sql.c_str()); }

bool hasTable(sqlite3* db, const char* name)
{
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "select 1 from main.sqlite_master where type = 'table' and name = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

// A statement's rows in one transaction of its own (the engine's transaction spans the temporary
// tables too), so that other workstations are kept waiting no longer than it runs.
bool inTransaction(sqlite3* db, const char* begin, const std::function<bool()>& work)
{
    if (!run(db, begin)) return false;
    const bool ok = work();
    if (ok && run(db, "commit")) return true;
    if (!sqlite3_get_autocommit(db)) run(db, "rollback");
    return false;
}

bool ofThisShape(sqlite3* db) { return substringkeys::ofThisShape(db); }

long long mark(sqlite3* db) { return substringkeys::mark(db); }

// The making lets go of the write lock after each of its transactions for at least this long before
// it asks for it again: this program waiting for the lock tries every 10 ms (longread), so it gets
// the file in between rather than wait for the whole making. Once the making has held the lock for a
// second since, it lets go for longer than the engine's own wait sleeps between tries (0.1 s at most,
// as in the sqlite3 tool), so that another program's wait ends within a second or so too.
constexpr auto kLetGoAtLeast = std::chrono::milliseconds(15);
constexpr auto kLetGoLongAfter = std::chrono::seconds(1);
constexpr auto kLetGoLong = std::chrono::milliseconds(110);

struct Making {
    std::size_t bytesAStep = kDocumentBytesAStep;
    long long pagesAMerge = kPagesAMerge;
    std::function<void(bool merging)> between;
};
Making& making()
{
    static Making m;
    return m;
}

// The write lock, asked for no sooner than kLetGoAtLeast after it was last given back (kLetGoLong
// once it was held kLetGoLongAfter since the last long letting go).
class LetGo {
public:
    bool transaction(sqlite3* db, const std::function<bool()>& work, bool merging)
    {
        using Clock = std::chrono::steady_clock;
        if (given_) {
            const bool longer = held_ >= kLetGoLongAfter;
            std::this_thread::sleep_until(*given_ + (longer ? kLetGoLong : kLetGoAtLeast));
            if (longer) held_ = {};
        }
        const Clock::time_point asked = Clock::now();
        const bool ok = inTransaction(db, "begin immediate", work);
        given_ = Clock::now();
        held_ += *given_ - asked;
        if (ok && making().between) making().between(merging);
        return ok;
    }

private:
    std::optional<std::chrono::steady_clock::time_point> given_;
    std::chrono::steady_clock::duration held_{};
};

// The orders of one step: read outside the write lock, their documents made there too, with the
// notes' last number as of that reading.
struct StepRead {
    long long to = 0, lastNote = 0;
    std::vector<std::pair<long long, std::string>> documents;
};

// The orders after from (up to last) until their documents hold the step's bytes, in one reading:
// the notes up to its last number are of changes the texts read already hold.
bool readStep(sqlite3* db, sqlite3_stmt* read, sqlite3_stmt* lastNote, long long from, long long last, StepRead& step)
{
    step.documents.clear();
    step.to = last;
    return inTransaction(db, "begin", [&] {
        const bool noted = sqlite3_step(lastNote) == SQLITE_ROW;
        step.lastNote = sqlite3_column_int64(lastNote, 0);
        sqlite3_reset(lastNote);
        sqlite3_bind_int64(read, 1, from);
        sqlite3_bind_int64(read, 2, last);
        std::size_t bytes = 0;
        int rc;
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            const long long id = sqlite3_column_int64(read, 0);
            std::string document = substringkeys::documentAt(read, 1);
            bytes += document.size();
            if (!document.empty()) step.documents.emplace_back(id, std::move(document));
            if (bytes >= making().bytesAStep) {
                step.to = id;
                rc = SQLITE_DONE;
                break;
            }
        }
        sqlite3_reset(read);
        return noted && rc == SQLITE_DONE;
    });
}

// The orders the index lacks: all of them on the first opening (the mark is written at the end), each
// order one document of its keys. Each step reads its orders outside the write lock, then writes
// their documents under it, a short transaction of its own (some tenths of a second on a million
// orders) with the notes of those orders up to its reading: the index holds each order as it was
// read, and a change since stays noted (its old texts those read), caught up once the index is whole.
// The triggers are in place before the making starts. The engine gathers a step's keys in memory and
// merges what the steps wrote as it goes: no temporary file. What they wrote is then merged into one,
// a bounded piece a transaction, the lock let go between any two. A making cut short is started again
// from nothing.
bool fill(sqlite3* db, openingwork::Claim& claim, openingwork::Bar& bar)
{
    const long long last = platform::sqliteInteger(db, "select max(rowid) from main.wxsj", 0);
    if (last >= kRowsWorthTheWaitWindow) bar.show(db);
    // The claim's step goes with the step's own transaction: false when another workstation took the work over.
    auto progress = [&](double done) {
        bar.set(done);
        return claim.step(db, bar.whole());
    };
    // The bar's share of the orders' writing, as its time went on a million orders; the rest for
    // the merging of what the steps wrote into one.
    constexpr double kWritten = 0.85, kMerged = 0.98;
    LetGo letGo;
    bar.beginStep();
    bool ok = letGo.transaction(db, [&] { return run(db, std::string(substringkeys::kEmptyIndexSql) + "; delete from main.wxsj_substrings_mark"); }, false);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* lastNote = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* noted = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, ("select rowid, " + substringkeys::orderColumnsSql(db) + " from main.wxsj where rowid > ? and rowid <= ? order by rowid").c_str(),
                            -1, &read, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "select ifnull(max(N), 0) from main.wxsj_substrings_changed", -1, &lastNote, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "insert into main.wxsj_substrings (rowid, S) values (?, ?)", -1, &write, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "delete from main.wxsj_substrings_changed where ID > ? and ID <= ? and N <= ?", -1, &noted, nullptr) == SQLITE_OK;
    StepRead step;
    for (long long from = 0; ok && from < last; from = step.to) {
        ok = readStep(db, read, lastNote, from, last, step);
        if (ok && making().between) making().between(false);
        ok = ok && letGo.transaction(db, [&] {
            bool written = true;
            for (const auto& [id, document] : step.documents) {
                sqlite3_bind_int64(write, 1, id);
                sqlite3_bind_text(write, 2, document.data(), static_cast<int>(document.size()), SQLITE_STATIC);
                written = sqlite3_step(write) == SQLITE_DONE;
                sqlite3_reset(write);
                if (!written) break;
            }
            sqlite3_bind_int64(noted, 1, from);
            sqlite3_bind_int64(noted, 2, step.to);
            sqlite3_bind_int64(noted, 3, step.lastNote);
            const bool forgotten = sqlite3_step(noted) == SQLITE_DONE;
            sqlite3_reset(noted);
            return written && forgotten && progress(kWritten * static_cast<double>(step.to) / static_cast<double>(last));
        }, false);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(lastNote);
    sqlite3_finalize(write);
    sqlite3_finalize(noted);
    step = {};
    // The steps' pieces merged into one, as the engine's 'optimize' leaves them (a search then reads
    // each key's orders in one run), a bounded number of pages a transaction: the first piece puts
    // every piece on one level and begins their merge, each after it carries that merge on, until one
    // changes nothing (the engine's own sign that nothing is left to merge).
    bar.beginStep();
    const double pages = std::max(1.0, static_cast<double>(platform::sqliteInteger(db, "select count(*) from main.wxsj_substrings_data", 1)));
    double merged = 0;
    for (bool first = true, more = ok; ok && more; first = false) {
        ok = letGo.transaction(db, [&] {
            const sqlite3_int64 before = sqlite3_total_changes64(db);
            const std::string merge = "insert into main.wxsj_substrings (wxsj_substrings, rank) values ('merge', " +
                                      std::to_string(first ? -making().pagesAMerge : making().pagesAMerge) + ")";
            if (!run(db, merge)) return false;
            const sqlite3_int64 changes = sqlite3_total_changes64(db) - before;
            more = changes >= 2;
            merged += static_cast<double>(changes);
            return progress(kWritten + (kMerged - kWritten) * std::min(1.0, merged / pages));
        }, true);
    }
    const std::string done = substringkeys::setMarkSql(last) + claim.releaseSql();
    ok = ok && letGo.transaction(db, [&] { return run(db, done); }, true);
    if (!ok) run(db, claim.releaseSql());
    bar.set(kMerged);
    return ok;
}

// Makes the index, or waits while another workstation makes it (its bar shown here), until it is
// whole; false when the file is busy past the wait or the filling fails.
bool fillOrWait(sqlite3* db, openingwork::Scope& scope)
{
    switch (openingwork::awaitClaim(db, scope, [db] { return mark(db) >= 0; })) {
    case openingwork::Claim::Taken::Mine: return fill(db, scope.claim(), scope.bar());
    case openingwork::Claim::Taken::Held: return true;
    case openingwork::Claim::Taken::Busy: return false;
    }
    return false;
}

// The notes' first and last numbers and the file's schema version, as one statement finds them;
// nothing when the file cannot be read now (a lock held elsewhere).
struct NotesLook {
    long long first = 0, last = 0, schema = -1;
};
// Two key look-ups: one select of both aggregates reads every note.
constexpr const char* kLookAtNotes = "select (select min(N) from main.wxsj_substrings_changed), (select max(N) from main.wxsj_substrings_changed), "
                                     "(select schema_version from pragma_schema_version)";

std::optional<NotesLook> lookThrough(sqlite3_stmt* st)
{
    std::optional<NotesLook> look;
    if (st && sqlite3_step(st) == SQLITE_ROW)
        look = NotesLook{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2)};
    return look;
}

std::optional<NotesLook> lookAtNotes(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kLookAtNotes, -1, &st, nullptr);
    const std::optional<NotesLook> look = lookThrough(st);
    sqlite3_finalize(st);
    return look;
}

// The notes as the program's connection sees them, through statements kept prepared: one step of
// one statement (the key's last and first entries) tells that nothing is noted, so that a search
// with nothing noted pays for that one look and nothing more. Under the program's connection's
// lock; forgotten before the connection closes.
struct KeptLook {
    sqlite3* db = nullptr;
    sqlite3_stmt* ends = nullptr;
    sqlite3_stmt* schema = nullptr;
};
KeptLook keptLook;

void forgetKeptLook()
{
    sqlite3_finalize(keptLook.ends);
    sqlite3_finalize(keptLook.schema);
    keptLook = {};
}

sqlite3_stmt* keptStatement(sqlite3* db, sqlite3_stmt* KeptLook::*which, const char* sql)
{
    if (keptLook.db != db) {
        forgetKeptLook();
        keptLook.db = db;
    }
    sqlite3_stmt*& st = keptLook.*which;
    if (!st) sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    return st;
}

// The notes' first and last numbers (0 when none); with notes, the schema version too, read while
// the first statement still stands on its row, so in the same read of the file (each read of its
// own takes and gives back the file's lock, and after another program's write reads the pages
// anew). Nothing when it cannot tell (a lock held elsewhere).
std::optional<NotesLook> lookAtKeptNotes(sqlite3* db)
{
    sqlite3_stmt* ends = keptStatement(db, &KeptLook::ends,
                                       "select (select min(N) from main.wxsj_substrings_changed), (select max(N) from main.wxsj_substrings_changed)");
    if (!ends) return std::nullopt;
    std::optional<NotesLook> look;
    if (sqlite3_step(ends) == SQLITE_ROW) {
        NotesLook found{sqlite3_column_int64(ends, 0), sqlite3_column_int64(ends, 1), -1};
        if (found.last <= 0) {
            look = found;
        } else if (sqlite3_stmt* schema = keptStatement(db, &KeptLook::schema, "pragma main.schema_version")) {
            if (sqlite3_step(schema) == SQLITE_ROW) {
                found.schema = sqlite3_column_int64(schema, 0);
                look = found;
            }
            sqlite3_reset(schema);
        }
    }
    sqlite3_reset(ends);
    return look;
}

// The catching up on a thread of its own. Its connection opens at its first run and closes when it
// stops; between runs it holds no lock.
class Background {
public:
    ~Background() = delete;  // lives as long as the program: no thread joined while statics go

    void start(const std::string& path)
    {
        stop();
        std::lock_guard<std::mutex> lock(mutex_);
        path_ = path;
        quit_ = false;
        // Idle until the first search: the opening's own work (the list indexes, the stores) goes first.
        wanted_ = false;
        noted_ = nullptr;
        thread_ = std::thread([this] { loop(); });
    }
    void kick()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) return;
        wanted_ = true;
        wake_.notify_all();
    }
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable()) return;
            quit_ = true;
            quitting_ = true;
            if (db_) sqlite3_interrupt(db_);
        }
        wake_.notify_all();
        thread_.join();
        quitting_ = false;
    }
    // What the background holds of the noted orders.
    std::shared_ptr<const NotedOrders> noted()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return noted_;
    }
    // Waits (as for a read) until it holds the notes up to upTo as of the schema, or has tried twice
    // since the call; what it holds then.
    std::shared_ptr<const NotedOrders> awaitNoted(long long upTo, long long schema)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!thread_.joinable()) return noted_;
        const long long asked = readings_;
        wanted_ = true;
        searchWaits_ = true;
        wake_.notify_all();
        lock.unlock();
        auto holds = [&] { return noted_ && noted_->lastNote() >= upTo && noted_->schemaVersion() == schema; };
        longread::waitWatched(
            [&](std::chrono::milliseconds most) {
                std::unique_lock<std::mutex> l(mutex_);
                return wake_.wait_for(l, most, [&] { return holds() || readings_ >= asked + 2 || quit_; });
            },
            kNotedWaitAtMost);
        lock.lock();
        return noted_;
    }
    void settle()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return !thread_.joinable() || (!wanted_ && !working_ && !retrying_); });
    }

private:
    static int waitForLock(void* self, int count)
    {
        if (static_cast<Background*>(self)->quitting_ || count * 10 >= kBackgroundLockWaitMs) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return 1;
    }

    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        int tries = 0;
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || wanted_; });
            if (quit_) break;
            wanted_ = false;
            working_ = true;
            lock.unlock();
            const bool done = catchUpAll();
            lock.lock();
            working_ = false;
            wake_.notify_all();
            // Another workstation held the file: tried again in a moment, a while, then at the next search.
            if (done || quit_ || wanted_) {
                tries = 0;
                continue;
            }
            if (++tries >= kBackgroundTries) {
                tries = 0;
                continue;
            }
            retrying_ = true;
            if (!wake_.wait_for(lock, kBackgroundRetryAfter, [this] { return quit_ || wanted_; })) wanted_ = true;
            else tries = 0;
            retrying_ = false;
        }
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
        lock.unlock();
        wake_.notify_all();
    }

    // True when nothing is left noted. Each ending counts as a reading of the notes: whoever waits for
    // one hears that nothing more is coming for now.
    bool catchUpAll()
    {
        const bool done = catchUpNoted();
        std::lock_guard<std::mutex> lock(mutex_);
        if (done && !quitting_ && !catchingUpHeld) noted_ = nullptr;
        ++readings_;
        wake_.notify_all();
        return done;
    }

    bool catchUpNoted()
    {
        if (!db_) {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
                sqlite3_close(db);
                return false;
            }
            sqlite3_busy_handler(db, &Background::waitForLock, this);
            std::lock_guard<std::mutex> lock(mutex_);
            db_ = db;
        }
        while (!quitting_ && substringkeys::hasNotes(db_)) {
            readNoted();
            if (catchingUpHeld) return true;
            letTheWaitedSearchGoFirst();
            if (!substringkeys::catchUp(db_, {}, kNotesInBackgroundStep)) return false;
            // Another workstation waiting to write gets the file between the steps.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    void letTheWaitedSearchGoFirst()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!searchWaits_) return;
        searchWaits_ = false;
        wake_.wait_for(lock, kWaitedSearchGoesFirst, [this] { return quit_; });
    }

    // Reads the noted orders anew when more notes came since the last reading than a search reads
    // itself at little cost, or a table was made anew. Another program's stream of single changes
    // during a long catch-up so costs a reading now and then, not one every step.
    // What it held stays when a reading fails: true of the notes it covers, and the searches take
    // the others as they are.
    void readNoted()
    {
        const std::optional<NotesLook> look = lookAtNotes(db_);
        std::shared_ptr<const NotedOrders> held = noted();
        const bool current = held && look && look->last - held->lastNote() <= kNotedWorthTheWait && held->schemaVersion() == look->schema;
        std::shared_ptr<const NotedOrders> read = current || !look || look->last <= 0 ? nullptr : NotedOrders::read(db_, kNotedHeldAtMost);
        std::lock_guard<std::mutex> lock(mutex_);
        if (read) noted_ = read;
        ++readings_;
        wake_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    std::string path_;
    sqlite3* db_ = nullptr;
    std::shared_ptr<const NotedOrders> noted_;
    long long readings_ = 0;  // of the noted orders, since the start
    bool wanted_ = false, working_ = false, retrying_ = false, quit_ = false;
    bool searchWaits_ = false;  // for the reading under way
    std::atomic<bool> quitting_{false};
};

Background& background()
{
    static Background* b = new Background;
    return *b;
}

}  // namespace

bool isIndexedColumn(std::string_view column)
{
    const std::string upper = platform::upperAsciiGbk(column);
    for (const IndexedColumn& c : kColumns)
        if (upper == c.name) return true;
    return false;
}

bool available() { return inService; }

void setAvailableForTesting(bool on) { inService = on; }

void holdCatchingUpForTesting(bool on) { catchingUpHeld = on; }

void setMakingStepsForTesting(std::size_t bytesAStep, long long pagesAMerge, std::function<void(bool merging)> between)
{
    making().bytesAStep = bytesAStep ? bytesAStep : kDocumentBytesAStep;
    making().pagesAMerge = pagesAMerge ? pagesAMerge : kPagesAMerge;
    making().between = std::move(between);
}

bool attach(sqlite3* db)
{
    stopCatchingUp();
    inService = false;
    if (!db || !hasTable(db, "wxsj")) return false;
    // The full-text index of earlier versions gives way to this one; a file busy past the wait or
    // read-only keeps what it has, and its searches read the orders.
    const bool oldIndex = hasTable(db, "wxsj_search");
    // An index kept by an earlier version's own triggers lacks what other programs wrote: made anew.
    // So is one of another shape; an index of this shape is kept whatever the triggers' version.
    const bool shaped = ofThisShape(db);
    const bool inPlace =
        shaped && hasTable(db, substringkeys::kIndexTable) && hasTable(db, "wxsj_substrings_filling") && substringkeys::triggersCurrent(db);
    const bool kept = shaped && hasTable(db, substringkeys::kIndexTable) && substringkeys::triggersNoteEveryColumn(db) && mark(db) >= 0;
    auto prepare = [inPlace, oldIndex](sqlite3* work) {
        if (oldIndex) run(work, "drop table if exists main.wxsj_search");
        return inPlace || inTransaction(work, "begin immediate", [work] {
            // Keys left behind by triggers that noted some of the columns only are as untrusted as none.
            const bool untrusted = hasTable(work, substringkeys::kIndexTable) && !substringkeys::triggersNoteEveryColumn(work);
            // Asked again under the write lock: another workstation may have made it anew meanwhile.
            const bool reshaped = !ofThisShape(work);
            return (!reshaped || run(work, "drop table if exists main.wxsj_substrings; drop table if exists main.wxsj_substrings_mark")) &&
                   run(work, substringkeys::createIndexSql()) && openingwork::placeClaimTable(work) &&
                   (!untrusted || run(work, "delete from main.wxsj_substrings_mark; drop table if exists main.wxsj_substrings_changed")) &&
                   substringkeys::placeTriggers(work);
        });
    };
    bool ok = false;
    {
        // The opening's scope when the program opens the file, with the work after the index to come.
        std::optional<openingwork::Scope> own;
        openingwork::Scope& scope = openingwork::Scope::current() ? *openingwork::Scope::current() : own.emplace();
        openingwork::Bar& bar = scope.bar();
        if (inPlace && kept && !oldIndex) {
            ok = fillOrWait(db, scope);
        } else {
            // Even the tables and triggers put in place commit, and a commit's sync on a busy disk took
            // the window thread seconds: all of it beside the window.
            if (!kept) bar.range(0, scope.indexShare(db, true));
            ok = scope.roomForTheWork(db, !kept) &&
                 openingwork::besideTheWindow(db, bar, [&](sqlite3* work) { return prepare(work) && fillOrWait(work, scope); });
        }
        bar.detach();
        if (own) own->end(db);
    }
    // The connection's first insert is still to come.
    sqlite3_set_last_insert_rowid(db, 0);
    inService = ok;
    // What others wrote meanwhile, or since the last opening, is caught up beside the window from
    // the first search on; the searches take the noted orders as candidates until then.
    if (ok) {
        const char* path = sqlite3_db_filename(db, "main");
        if (path && *path) background().start(path);
    }
    return ok;
}

void catchUp(long long atMost)
{
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    sqlite3* db = programDatabase.handle();
    if (!inService || !db || !sqlite3_get_autocommit(db)) return;
    // The next search finds the noted orders all the same: no wait for another workstation's lock.
    const NoLockWait quick;
    substringkeys::catchUp(db, {}, atMost);
}

void catchUpInBackground() { background().kick(); }

void stopCatchingUp()
{
    background().stop();
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    forgetKeptLook();
}

void waitForBackgroundCatchUp() { background().settle(); }

namespace {

// The notes since the reading of the held notes (every note when lastNote is -1, or when a table has
// been made anew since: its rows may have other IDs), and the held orders listed. One range of the
// notes' key, so that the notes the reading covers are never read. Of one shape whatever is noted:
// its bounds and the list are quoted values, so that the search's statement stays prepared from one
// search to the next, with nothing noted as after a batch (data/keptstatements.h).
std::string notesSince(long long schemaVersion, long long lastNote, const std::vector<long long>& ids)
{
    std::string list;
    for (std::size_t i = 0; i < ids.size(); ++i) list += (i ? "," : "") + std::to_string(ids[i]);
    // A select rather than a bare VALUES, which would take no ORDER BY or LIMIT a caller puts after it.
    return " union all select c.ID from wxsj_substrings_changed c where c.N > case (select schema_version from pragma_schema_version) "
           "when cast('" + std::to_string(schemaVersion) + "' as integer) then cast('" + std::to_string(lastNote) +
           "' as integer) else -1 end union all select j.value from json_each('[" + list + "]') j";
}

// The noted orders that may hold the fragment in one of the columns (their tags), as selects to join
// to the index's. The notes the background holds are judged by their texts, those newer than it by
// being noted; should a table have been made anew since its reading, every note is a candidate.
std::string notedCandidates(const std::string& tags, const std::string& fragment)
{
    static const std::string everyNote = notesSince(0, -1, {});
    // A look at the notes, to know whether the background's reading is worth a wait; when another
    // connection's lock keeps it from looking, what the background holds serves as it is.
    std::optional<NotesLook> look;
    {
        std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
        sqlite3* db = programDatabase.handle();
        // Inside a transaction the statement may see the orders as they were before the background read them.
        if (!db || !sqlite3_get_autocommit(db)) return everyNote;
        const NoLockWait quick;
        look = lookAtKeptNotes(db);
        // Nothing noted: the statement's own look at the notes is all it takes.
        if (look && look->last <= 0) return everyNote;
    }
    catchUpInBackground();
    if (look && look->last <= 0) return everyNote;  // nothing noted
    std::shared_ptr<const NotedOrders> held = background().noted();
    if (look) {
        const bool usable = held && held->schemaVersion() == look->schema;
        const long long left = look->last - (usable ? std::max(held->lastNote(), look->first - 1) : look->first - 1);
        // After another program's batch: read by the background in a moment, rather than here order by order.
        if (left > kNotedWorthTheWait && look->last - look->first < kNotedHeldAtMost) held = background().awaitNoted(look->last, look->schema);
    }
    if (!held) return everyNote;
    const std::optional<std::vector<long long>> ids = held->holding(tags, fragment, kNotedInStatementAtMost);
    if (!ids) return everyNote;
    // The statement itself takes the notes since the reading: what it finds is right whenever it runs.
    return notesSince(held->schemaVersion(), held->lastNote(), *ids);
}

// The fragment's stretches of kKeyCharacters characters, from its first character on and then every
// step characters that has as many after it (of a long text pasted, some spread over it, the first
// and the last among them); none when the fragment is no longer than a key.
std::vector<std::string> keyStretches(const std::string& fragment, std::size_t step)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < fragment.size(); at += platform::gbkCharLength(fragment, at)) starts.push_back(at);
    starts.push_back(fragment.size());
    const std::size_t characters = starts.size() - 1;
    std::vector<std::string> stretches;
    if (characters <= kKeyCharacters) return stretches;
    const std::size_t positions = (characters - kKeyCharacters) / step + 1, count = std::min(positions, kStretchesAtMost);
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t i = step * (count == 1 ? 0 : n * (positions - 1) / (count - 1));
        stretches.push_back(fragment.substr(starts[i], starts[i + kKeyCharacters] - starts[i]));
    }
    return stretches;
}

// One way the fragment lies over a column's keys: from its character phase on, it starts at a key's
// start. Its part from there, and that part's key-long stretches at the keys' starts.
struct Lie {
    char tag;
    std::string part;
    std::vector<std::string> stretches;
};

}  // namespace

std::string candidates(const std::vector<std::string>& columns, const std::string& fragment)
{
    const std::string ids = candidateIds(columns, fragment);
    return ids.empty() ? ids : "wxsj.ID in (" + ids + ") and ";
}

std::string candidateIds(const std::vector<std::string>& columns, const std::string& fragment)
{
    if (!inService || columns.empty()) return {};
    // A search that reads the orders wakes the catching up all the same; one through the index wakes
    // it once it has seen notes.
    auto readsTheOrders = [] {
        catchUpInBackground();
        return std::string();
    };
    std::size_t characters = 0;
    for (std::size_t at = 0, step = 0; at < fragment.size(); at += step) {
        step = platform::gbkCharLength(fragment, at);
        if (step == 1 && (fragment[at] == '%' || fragment[at] == '_')) return readsTheOrders();
        ++characters;
    }
    if (characters < kShortestFragment) return readsTheOrders();
    std::string tags;
    for (const std::string& c : columns) {
        if (!isIndexedColumn(c)) return readsTheOrders();
        const std::string upper = platform::upperAsciiGbk(c);
        // A column named twice (客户名称 and the name's own field) is looked up once.
        for (const IndexedColumn& ic : kColumns) {
            if (upper != ic.name) continue;
            if (characters < substringkeys::shortestFound(ic.step)) return readsTheOrders();
            if (tags.find(ic.tag) == std::string::npos) tags += ic.tag;
        }
    }
    // Each column's lies: from each of its first step characters on (a column keyed from every
    // character has the one).
    const std::string upper = platform::upperAsciiGbk(fragment);
    std::vector<Lie> lies;
    for (char tag : tags) {
        std::size_t at = 0;
        for (std::size_t phase = 0; phase < substringkeys::columnOfTag(tag)->step; ++phase) {
            const std::string part = upper.substr(at);
            lies.push_back({tag, part, keyStretches(part, substringkeys::columnOfTag(tag)->step)});
            at += platform::gbkCharLength(upper, at);
        }
    }
    std::string ranges;
    for (const Lie& lie : lies) {
        if (!ranges.empty()) ranges += " union all ";
        if (lie.stretches.empty()) {
            // Every key that begins with the part's first key-long characters: the prefix of their tokens.
            std::size_t end = 0;
            for (std::size_t n = 0; n < kKeyCharacters && end < lie.part.size(); ++n) end += platform::gbkCharLength(lie.part, end);
            const std::string low = std::string(1, lie.tag) + lie.part.substr(0, end);
            // Qualified, so that a count sees that they name no column of a table the list joins.
            ranges += "select k.rowid from wxsj_substrings k where k.wxsj_substrings match " + quoteSql('"' + substringkeys::tokenOf(low) + "\"*");
        } else {
            // Longer than a key: each of its key-long stretches at a key's start is a whole key of
            // every order that holds it so. The orders holding its last (a phone number's own digits,
            // where its first is an area code nearly every order holds), and the LIKE decides: the
            // engine's stepping through a common stretch's list beside it, or counting the stretches
            // to find the rarest, cost a search more than three times the whole number's own index.
            ranges += "select k.rowid from wxsj_substrings k where k.wxsj_substrings match " +
                      quoteSql('"' + substringkeys::tokenOf(std::string(1, lie.tag) + lie.stretches.back()) + '"');
        }
    }
    return ranges + notedCandidates(tags, fragment);
}

}  // namespace searchindex
