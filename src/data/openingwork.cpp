#include "data/openingwork.h"

#include "data/listindexes.h"
#include "data/storelessrows.h"
#include "platform/sqliteinteger.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <thread>

namespace openingwork {

namespace {

// How often the bar and the window are brought up to date while one statement runs.
std::chrono::milliseconds repaintEvery{100};
// Past where the next step should bring it, the bar edges on toward its part's end by this share of
// what is left at each repaint: a statement that runs far longer than the one before still moves it.
constexpr double kCreepPerRepaint = 0.002;
// Making the search index costs some forty times what making one list index costs per row.
constexpr double kIndexCostPerOrder = 40;

thread_local Scope* currentScope = nullptr;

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

// The list indexes' and the store fill's work, in rows read.
long long restOfTheWork(sqlite3* db)
{
    long long rows = 0;
    for (const listindexes::ListIndex& index : listindexes::missing(db)) rows += rowsOf(db, index.table);
    if (storelessrows::pending(db))
        for (const char* table : storelessrows::tables()) rows += rowsOf(db, table);
    return rows;
}

bool workLeft(sqlite3* db) { return !listindexes::missing(db).empty() || storelessrows::pending(db); }

}  // namespace

Bar::~Bar() = default;

void Bar::show(sqlite3* db)
{
    if (!window_) window_.emplace();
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
    show(db);
    platform::showWaitText(text);
}

void Bar::range(double from, double to)
{
    from_ = std::clamp(from, shown_, 1.0);
    to_ = std::clamp(to, from_, 1.0);
    done_ = 0;
}

void Bar::set(double done)
{
    done = from_ + (to_ - from_) * std::clamp(done, 0.0, 1.0);
    ahead_ = std::min(to_, done + std::max(0.01, done - std::max(done_, from_)));
    done_ = done;
    shown_ = std::max(shown_, done);
    if (window_) paint();
}

void Bar::setWhole(double done)
{
    shown_ = std::max(shown_, std::clamp(done, 0.0, 1.0));
    ahead_ = shown_;
    if (window_) paint();
}

void Bar::setRepaintEveryForTesting(std::chrono::milliseconds every) { repaintEvery = every; }

void Bar::detach()
{
    if (db_) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    db_ = nullptr;
}

void Bar::paint()
{
    painted_ = std::chrono::steady_clock::now();
    platform::showWaitProgress(static_cast<int>(shown_ * 100));
}

int Bar::repaint(void* self)
{
    auto* bar = static_cast<Bar*>(self);
    if (std::chrono::steady_clock::now() - bar->painted_ < repaintEvery) return 0;
    if (bar->shown_ < bar->ahead_)
        bar->shown_ += (bar->ahead_ - bar->shown_) * 0.05;
    else
        bar->shown_ += std::max(0.0, bar->to_ - bar->shown_) * kCreepPerRepaint;
    bar->paint();
    return 0;
}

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
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select BY, HOST, PID from main.wxsj_substrings_filling where ID = 1", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const long long by = sqlite3_column_int64(st, 0);
        const unsigned char* itsHost = sqlite3_column_text(st, 1);
        const long long pid = sqlite3_column_int64(st, 2);
        const bool gone = lock == Result::Taken || by == givenUp ||
                          (itsHost && host == reinterpret_cast<const char*>(itsHost) && !journalmode::processRuns(pid));
        free = by == 0 || by == token_ || gone;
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
    if (mine_) return Taken::Mine;
    lock_.release();
    return lock == Result::Taken ? Taken::Busy : Taken::Held;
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
    }
    return *indexShare_;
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
    Bar& bar = scope.bar();
    Claim& claim = scope.claim();
    const long long rows = restOfTheWork(db);
    // A window the search index put up goes on painting through the statements here too.
    if (rows >= 50000 || bar.shown()) bar.show(db);
    bar.range(scope.indexShare(db, false), 1);
    // Another workstation at it is waited for, and what it left (nothing, when it finished) done here
    // after it; a file busy past the wait gets it at the next opening. Without the claim's table (a
    // read-only file) the work is tried as it is.
    if (placeClaimTable(db) && awaitClaim(db, scope, [] { return false; }) == Claim::Taken::Busy) {
        scope.end(db);
        return;
    }
    long long done = 0;
    listindexes::createMissing(db, [&](const listindexes::ListIndex& index) {
        done += rowsOf(db, index.table);
        bar.set(static_cast<double>(done) / static_cast<double>(std::max(rows, 1LL)));
        claim.step(db, bar.whole());
    });
    storelessrows::fill(db);
    bar.set(1);
    scope.end(db);
}

}  // namespace openingwork
