#include "data/dbconnection.h"

#include "data/documentkeys.h"

#include "data/batchexecutor.h"
#include "data/busytimeout.h"
#include "platform/dbbackup.h"
#include "platform/enginefailure.h"
#include "platform/filecheck.h"
#include "data/gbklike.h"
#include "data/keptstatements.h"
#include "platform/journalmode.h"
#include "platform/retiredids.h"
#include "data/leancount.h"
#include "data/listindexes.h"
#include "data/openingroom.h"
#include "data/openingwork.h"
#include "data/longread.h"
#include "data/queryrewrite.h"
#include "data/searchindex.h"
#include "data/storedvalueguard.h"
#include "data/storelessrows.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/json/jsonobject.h"
#include "platform/waitwindow.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

ProgramDatabase programDatabase;
DbConnection dbConnection;

namespace {

const char* const kInfoTitle = "信息：";
// What a restore of an earlier build, killed between its renames, left is put back before the opening.
const char* const kPutBackText = "上次的数据恢复在替换数据库时被中断：原来的数据库已经放回 kv_data.wdb，数据没有改变。";
std::atomic<int> statementBusyTimeoutMs{kBusyTimeoutMs};

// The operator's text of the engine's failure, cut to at most max bytes without splitting a
// double-byte character.
std::string engineMessage(sqlite3* db, const char* message, std::size_t max = std::string::npos)
{
    std::string text = engineFailureText(db, message);
    if (text.size() <= max) return text;
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t step = platform::gbkCharLength(text, end);
        if (end + step > max) break;
        end += step;
    }
    return text.substr(0, end);
}

// True when the statement, after spaces at its start (ASCII or the double-byte A1A1), begins with
// "insert ".
bool beginsWithInsert(std::string_view sql)
{
    return platform::lowerAsciiGbk(sql.substr(platform::skipGbkSpaces(sql), 7)) == "insert ";
}

// The engine's text form of a column value; a blob up to its first zero byte. The engine ends
// every text it hands out with a zero and a text never holds one, so the length is where the
// first zero stands: no look at the type or the byte count, each an engine call under its lock.
std::string_view columnText(sqlite3_stmt* st, int col)
{
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string_view(p) : std::string_view();
}

// Lists of query rows are made and dropped all day. By default the allocator gives the freed heap
// back to the system after every large list (and serves big row arrays from fresh mappings), so
// the next list faults every page in again: a 10,000-row list took twice as long as reading it.
// Keep up to 64 MiB of freed heap for the next list instead.
void keepFreedListMemory()
{
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)done;
}

// How the columns of one result become the names of its rows: each name takes the value of the
// first column whose name equals it regardless of letter case.
struct ResultShape {
    std::vector<std::string> names;
    std::vector<int> source;
    bool distinctNames = true;
    std::size_t indexBytes = 0;

    explicit ResultShape(sqlite3_stmt* st)
    {
        int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(st, i);
            names.emplace_back(name ? name : "");
            indexBytes += names.back().size() + 10;
        }
        // By name, not each against each: an order's row has over a hundred columns.
        std::unordered_set<std::string_view> exact;
        std::unordered_map<std::string, int> firstByLowerName;
        for (int i = 0; i < n; ++i) {
            const std::string& name = names[static_cast<std::size_t>(i)];
            if (!exact.insert(name).second) distinctNames = false;
            source.push_back(firstByLowerName.try_emplace(platform::lowerAsciiGbk(name), i).first->second);
        }
    }
};

}  // namespace

void setBusyTimeoutForTesting(int ms) { statementBusyTimeoutMs = ms; }

int busyTimeoutMs() { return statementBusyTimeoutMs; }

NoLockWait::NoLockWait() { countNoLockWaitScope(1); }
NoLockWait::~NoLockWait() { countNoLockWaitScope(-1); }
bool NoLockWait::active() { return noLockWaitScopeActive(); }

namespace {

// The window thread's second connection to the file, for its reads: the same LIKE. It runs only
// statements that write nothing. Opened with the program's handle: the engine's opening reads the
// file, and fails at once on a lock held elsewhere.
sqlite3* openReader(const std::string& nativePath)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(nativePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK ||
        !registerGbkLike(db)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

ProgramDatabase::~ProgramDatabase() { close(); }

bool ProgramDatabase::open(const std::string& nativePath, bool programTables)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    close();
    // The opening's steps, in this order. 1-5 (the mark, a share's refusal, the engine, the look at
    // the file, the journal): journalmode::openDatabase. Read-write only: a missing file must stay
    // missing rather than become an empty database.
    // The mark another program holds alone (a restore, a journal's change) is waited for as its lock is.
    presence_.onWait(longread::tickLockWait);
    const journalmode::Opening opening = journalmode::openDatabase(
        nativePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, presence_,
        [](sqlite3* db) {
            // Workstations and stores share the file: a lock held by another one is waited for a while
            // before its statement fails with the engine's message.
            int rc = sqlite3_busy_handler(db, longread::waitForLock, nullptr);
            if (rc == SQLITE_OK && !registerGbkLike(db)) rc = SQLITE_ERROR;
            if (rc == SQLITE_OK) rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
            return rc;
        },
        [&nativePath, programTables](sqlite3* db) {
            journalmode::FileVerdict verdict = filecheck::verdict(db, nativePath);
            // Refused within the opening, which closes it unwritten.
            if (programTables && verdict.code == 0 && !verdict.programFile) verdict = {SQLITE_NOTADB, filecheck::kNotProgramFileText, false};
            return verdict;
        });
    openFailure_ = opening.code;
    openRefusal_ = opening.refusal;
    unwritableNote_.clear();
    if (!opening.db) return false;
    sqlite3* db = opening.db;
    const auto giveUp = [&](int code, const std::string& refusal) {
        forgetStoredValueGuard(db);
        journalmode::closeUnwritten(db);
        presence_.release();
        openFailure_ = code;
        openRefusal_ = refusal;
        return false;
    };
    // 6. The search index: its keys are put in order in temporary tables on disk.
    searchindex::attach(db);
    // 7. The rest of the run keeps what is temporary in memory: every write to wxsj fires the
    // triggers of the index and the guard, so each statement keeps a journal of its own, a temporary
    // file written per order otherwise, which made a batch of orders several times slower.
    int rc = sqlite3_exec(db, "pragma temp_store = memory", nullptr, nullptr, nullptr);
    // 8. The guard's temporary triggers: changing the temporary store drops them, so they come after.
    if (rc == SQLITE_OK && !registerStoredValueGuard(db)) rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) return giveUp(rc, openRefusal_);
    // 9. The window thread's second connection, for its reads.
    longread::attach(db, [nativePath] { return openReader(nativePath); });
    // 10. A document's keys in their one text form: those another program wrote as a real are
    // rewritten (data/documentkeys.h); a file busy or read-only is left for the next opening.
    documentkeys::rewrite(db);
    db_ = db;
    unwritableNote_ = journalmode::unwritableNote(nativePath, db);
    backupMark_.open(nativePath);
    return true;
}

void ProgramDatabase::close()
{
    closeKeepingMark();
    presence_.release();
}

void ProgramDatabase::closeKeepingMark()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The catching up beside the window goes first: the file may be replaced after this.
    searchindex::stopCatchingUp();
    if (db_) {
        forgetLeanCounts(db_);
        keptstatements::forget(db_);
        forgetStoredValueGuard(db_);
        longread::forget(db_);
        retiredids::forget(db_);
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
    backupMark_.close();
}

bool ProgramDatabase::holdFileAlone()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The workstations that open the file meanwhile wait, and say for whom.
    return db_ && presence_.holdAlone("电脑 " + journalmode::hostName() + " 正在恢复数据库，本工作站等它完成后再打开...");
}

void ProgramDatabase::shareFile()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    presence_.share();
}

namespace {

std::atomic<int> backupWaitMs{kBackupWaitAtMostMs};

// What a save waiting for the mark says, of the work the holder noted.
std::string markedWork(journalmode::BackupMark& mark)
{
    const std::string note = mark.holderNote();
    return note.empty() ? std::string(journalmode::kBackupNote) : note;
}
std::string waitingText(const std::string& work) { return "另一台电脑正在" + work + "，保存将在它结束后写入..."; }
std::string waitCancelledText(const std::string& work)
{
    return "另一台电脑正在" + work + "，这次保存已取消，没有写入。输入的内容都还在，它结束后请再保存一次。";
}
std::string waitTooLongText(const std::string& work)
{
    return "另一台电脑正在" + work + "，过了十分钟还没有结束，这次保存没有写入。输入的内容都还在，请稍后再保存一次。";
}

// Takes the writers' side of the mark before a write takes the engine's lock. While another
// program's backup reads the file (rollback journal) or its long write holds it, waits for its end
// under the wait sheet, which says what it waits for and whose 取消 stops the wait, holding no lock
// meanwhile: the other workstations read on. "" once the write may go on (marked: the mark is held,
// to be left after the commit), else why it may not.
std::string enterWrite(bool& marked)
{
    using Result = platform::FileLock::Result;
    marked = false;
    // The program's own long work writes through its own writes.
    if (journalmode::BackupMark::ownWritesPass()) return {};
    journalmode::BackupMark& mark = programDatabase.backupMark();
    Result result = mark.enter();
    marked = result == Result::Taken;
    if (result != Result::HeldElsewhere) return {};
    // Work nobody asked for waits for no one: it is tried again later.
    if (NoLockWait::active()) return kDatabaseBusyText;
    std::string work = markedWork(mark), said;  // said: the work the sheet speaks of
    const longread::WaitEnd end = longread::waitWatched(
        [&](std::chrono::milliseconds most) {
            const auto until = std::chrono::steady_clock::now() + most;
            for (;;) {
                if (said != work) platform::showWaitText(waitingText(said = work));
                if ((result = mark.enter()) != Result::HeldElsewhere) return true;
                // Another's work may follow the one waited for.
                if (const std::string now = markedWork(mark); now != work) work = now;
                const auto at = std::chrono::steady_clock::now();
                if (at >= until) return false;
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(10), until - at));
            }
        },
        std::chrono::milliseconds(backupWaitMs.load()));
    if (end == longread::WaitEnd::Stopped) return waitCancelledText(work);
    if (end == longread::WaitEnd::TimedOut) return waitTooLongText(work);
    marked = result == Result::Taken;
    return {};
}

void leaveWrite(bool& marked)
{
    if (std::exchange(marked, false)) programDatabase.backupMark().leave();
}

// Whether the statement may write: what is plainly a read waits for no backup.
bool mayWrite(std::string_view sql)
{
    const std::string lead = platform::lowerAsciiGbk(sqlrewrite::statementLead(sql).substr(0, 7));
    return lead.rfind("select", 0) != 0 && lead.rfind("pragma", 0) != 0 && lead.rfind("explain", 0) != 0;
}

}  // namespace

void setBackupWaitForTesting(int ms) { backupWaitMs = ms < 0 ? kBackupWaitAtMostMs : ms; }

LongWriteMark::LongWriteMark(const std::string& nativePath, const std::string& what)
{
    // Another's backup or long write under way is waited for as a save waits for it.
    if (!nativePath.empty())
        mark_.hold(nativePath, std::chrono::steady_clock::now() + std::chrono::milliseconds(backupWaitMs.load()), what, {}, true);
}

LongWriteMark::LongWriteMark(const std::string& what)
    : LongWriteMark(programDatabase.handle() ? sqlite3_db_filename(programDatabase.handle(), "main") : "", what)
{
}

LongWriteMark::~LongWriteMark() { mark_.release(); }

WriteTransaction::WriteTransaction(Nesting nesting) : lock_(programDatabase.mutex())
{
    sqlite3* db = programDatabase.handle();
    if (!db) {
        error_ = "数据连接失败！";
        return;
    }
    nested_ = !sqlite3_get_autocommit(db);
    if (nested_ && nesting == Nesting::JoinCaller) {
        joined_ = true;
        return;
    }
    if (!nested_) {
        error_ = enterWrite(marked_);
        if (!error_.empty()) return;
    }
    if (sqlite3_exec(db, nested_ ? "SAVEPOINT write_transaction" : "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error_ = engineMessage(db, nullptr);
        if (error_.empty()) error_ = "数据连接失败！";
        leaveWrite(marked_);
        return;
    }
    open_ = true;
}

WriteTransaction::~WriteTransaction()
{
    if (open_) rollback();
    leaveWrite(marked_);
}

std::string WriteTransaction::commit()
{
    if (joined_) return {};
    if (!open_) return error_.empty() ? std::string("提交失败") : error_;
    sqlite3* db = programDatabase.handle();
    if (sqlite3_exec(db, nested_ ? "RELEASE write_transaction" : "COMMIT TRANSACTION", nullptr, nullptr, nullptr) == SQLITE_OK) {
        open_ = false;
        leaveWrite(marked_);
        return {};
    }
    std::string failure = engineMessage(db, nullptr);
    rollback();
    return failure.empty() ? std::string("提交失败") : failure;
}

void WriteTransaction::rollback()
{
    open_ = false;
    sqlite3* db = programDatabase.handle();
    if (db) {
        if (nested_)
            sqlite3_exec(db, "ROLLBACK TO write_transaction; RELEASE write_transaction", nullptr, nullptr, nullptr);
        // The engine may have rolled back on its own already (a full disk, an I/O error).
        else if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
    }
    leaveWrite(marked_);
}

namespace {
thread_local QuietReads* innermostQuietReads = nullptr;
}

QuietReads::QuietReads() : outer_(innermostQuietReads) { innermostQuietReads = this; }

QuietReads::~QuietReads() { innermostQuietReads = outer_; }

bool QuietReads::keep(const std::string& failure)
{
    for (QuietReads* scope = innermostQuietReads; scope; scope = scope->outer_)
        if (scope->failure_.empty()) scope->failure_ = failure;
    return innermostQuietReads != nullptr;
}

void DbConnection::setLastError(std::string text)
{
    std::lock_guard<std::mutex> lock(errorMutex_);
    lastError_ = std::move(text);
}

std::string DbConnection::getLastError() const
{
    std::lock_guard<std::mutex> lock(errorMutex_);
    return lastError_;
}

bool DbConnection::readFailedOrStopped() const { return longread::Scope::stopped() || !getLastError().empty(); }

namespace {

// A file that is there but whose header or schema cannot be read is damaged, and is told so.
std::string openFailureText(int code, const std::string& refusal)
{
    if (!refusal.empty()) return "数据连接失败！\r\n\r\n" + refusal;
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return std::string("数据连接失败！") + kDamagedFileAtOpenText;
    return "数据连接失败！";
}

}  // namespace

bool DbConnection::open() { return openFile(false); }

bool DbConnection::openForLogin() { return openFile(true); }

namespace {
// An opening's wait for another workstation's lock: silent this long, then the window answers at
// least this often.
constexpr int kOpeningLockSilentMs = 100;
constexpr int kOpeningLockTickMs = 40;
}  // namespace

bool DbConnection::openFile(bool programTables)
{
    keepFreedListMemory();
    const std::string nativePath = platform::toNativePath(platform::runFolder() + "\\kv_data.wdb");
    if (platform::putBackFileAside(nativePath)) showMessageBox(kPutBackText, 0, kInfoTitle);
    openingroom::clearNote();
    bool opened = false;
    {
        // One wait window and one claim over the search index and the work after it.
        openingwork::Scope work;
        // A statement of the opening waits for another workstation's lock up to the busy wait (the
        // first opening's commits there hold the file for seconds): meanwhile the window answers,
        // under the sheet once the wait is more than a moment, which says so when that workstation
        // makes the indexes.
        auto ticked = std::chrono::steady_clock::time_point{};
        // Another program holding the file alone (a restore) is said by what it noted, whose work it is.
        std::string holderSaid;
        const auto showWaiting = [&] {
            work.bar().showWaiting(journalmode::workClaimedElsewhere(nativePath));
            std::string holder = journalmode::holderNote(nativePath);
            if (holder.empty() || holder == holderSaid) return;
            holderSaid = std::move(holder);
            platform::showWaitText(holderSaid);
        };
        const longread::LockWaitTick lockWait([&](int waitedMs) {
            const auto now = std::chrono::steady_clock::now();
            if (waitedMs < kOpeningLockSilentMs || now - ticked < std::chrono::milliseconds(kOpeningLockTickMs)) return;
            ticked = now;
            showWaiting();
        });
        opened = programDatabase.open(nativePath, programTables);
        // Another workstation may hold the file for longer than a statement waits (its first opening of an
        // older file makes the search index): the operator waits with the wait window rather than fail.
        auto busy = [] { return (programDatabase.openFailureCode() & 0xff) == SQLITE_BUSY; };
        if (!opened && busy()) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
            while (!opened && busy() && std::chrono::steady_clock::now() < end) {
                showWaiting();
                std::this_thread::sleep_for(std::chrono::milliseconds(kOpeningLockTickMs));
                opened = programDatabase.open(nativePath, programTables);
            }
        }
        std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
        if (opened) openingwork::finishOlderFile(programDatabase.handle());
    }
    if (opened) return true;
    showMessageBox(openFailureText(programDatabase.openFailureCode(), programDatabase.openRefusal()), 0, kInfoTitle);
    return false;
}

std::string DbConnection::execute(std::string_view sql)
{
    setLastError("");
    if (sqlrewrite::lacksWhereClause(sql)) {
        std::string refused = "更新语句中没有where关键字\r\n\r\n  " + std::string(sql);
        setLastError(refused);
        return refused;
    }
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    sqlite3* db = programDatabase.handle();
    if (!db) {
        setLastError("数据连接失败！");
        return getLastError();
    }
    bool marked = false;
    if (sqlite3_get_autocommit(db) && mayWrite(sql)) {
        std::string refused = enterWrite(marked);
        if (!refused.empty()) {
            setLastError(refused);
            return refused;
        }
    }
    const retiredids::Insert insert = retiredids::freshIdInsert(db, sql);
    if (!insert.refusal.empty()) {
        leaveWrite(marked);
        setLastError(insert.refusal);
        return insert.refusal;
    }
    char* message = nullptr;
    int rc = sqlite3_exec(db, insert.sql.c_str(), nullptr, nullptr, &message);
    leaveWrite(marked);
    if (rc != SQLITE_OK) {
        std::string error = engineMessage(db, message, 199);
        sqlite3_free(message);
        setLastError(error);
        return error;
    }
    if (beginsWithInsert(sql)) return std::to_string(sqlite3_last_insert_rowid(db));
    return std::string();
}

namespace {

// Steps the rows of the statement on the connection: start(statement) once it is prepared, then
// row(values) with each row's column texts. On the reader connection, a statement it cannot
// prepare (a function only the program's handle has) or one that writes is left to the caller.
template <class Start, class Row>
longread::ReadOutcome stepOn(sqlite3* db, std::string_view sql, Start& start, Row& row, bool onReader, std::size_t keep,
                             const keptstatements::Shape* shape = nullptr)
{
    longread::ReadOutcome outcome;
    // A shape kept prepared on the program's connection; the text itself where it cannot be prepared
    // so, and on the reader, whose failure tells of the text the caller gave.
    std::optional<keptstatements::Use> kept;
    if (shape && !onReader) kept.emplace(db, *shape);
    sqlite3_stmt* st = kept ? kept->statement() : nullptr;
    if (!st && sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
        outcome.code = sqlite3_extended_errcode(db);
        outcome.engineText = sqlite3_errmsg(db);
        const int primary = outcome.code & 0xff;
        outcome.ran = !onReader || primary == SQLITE_BUSY || primary == SQLITE_INTERRUPT || primary == SQLITE_CORRUPT;
        return outcome;
    }
    outcome.ran = true;
    if (!st) return outcome;
    if (onReader && !sqlite3_stmt_readonly(st)) {
        sqlite3_finalize(st);
        outcome.ran = false;
        return outcome;
    }
    start(st);
    std::vector<std::string_view> values(static_cast<std::size_t>(sqlite3_column_count(st)));
    int rc;
    // The row's columns under one hold of the connection's mutex, not one each.
    sqlite3_mutex* const columns = sqlite3_db_mutex(db);
    const std::vector<std::string_view> uncopied;
    for (std::size_t stepped = 0; (rc = sqlite3_step(st)) == SQLITE_ROW; ++stepped) {
        if (stepped >= keep) {
            row(uncopied);
            continue;
        }
        sqlite3_mutex_enter(columns);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = columnText(st, static_cast<int>(i));
        sqlite3_mutex_leave(columns);
        row(values);
    }
    // A busy or damaged file can fail part way.
    if (rc != SQLITE_DONE) {
        outcome.code = sqlite3_extended_errcode(db);
        outcome.engineText = sqlite3_errmsg(db);
    }
    if (kept && kept->statement() == st)
        kept->stepped(rc);
    else
        sqlite3_finalize(st);
    return outcome;
}

// Steps the rows of the statement under the handle's mutex. On the window thread a read that
// outlasts its first try on the program's handle runs again through the reader connection while
// the window waits: start(statement) is called again then and drops what the try delivered; a
// read that cannot start afresh (restartable false) goes to the reader at once. Past the first
// keep rows, row is called with no values (their texts are not read). The operator's text of a
// failure, else "".
template <class Start, class Row>
std::string stepRows(std::string_view sql, Start start, Row row, bool restartable = true, std::size_t keep = SIZE_MAX,
                     const keptstatements::Shape* shape = nullptr)
{
    longread::Scope read;
    if (longread::Scope::stopped()) return longread::kStoppedText;
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    sqlite3* db = programDatabase.handle();
    if (!db) return "数据连接失败！";
    longread::ReadOutcome outcome;
    if (restartable) {
        const longread::FirstTry firstTry(db, sql);
        if (firstTry.on()) {
            outcome = stepOn(db, sql, start, row, false, keep, shape);
            if (!firstTry.overran()) return outcome.code ? engineFailureText(outcome.code, outcome.engineText) : std::string();
        }
    }
    const bool watched = longread::runWatched(db, [&](sqlite3* reader) { return stepOn(reader, sql, start, row, true, keep); }, outcome);
    if (watched && longread::Scope::stopped()) return longread::kStoppedText;
    if (!watched || !outcome.ran) outcome = stepOn(db, sql, start, row, false, keep, shape);
    return outcome.code ? engineFailureText(outcome.code, outcome.engineText) : std::string();
}

}  // namespace

void DbConnection::reportReadFailure(const std::string& failure)
{
    if (failure.empty()) return;
    setLastError(failure);
    // He stopped it himself: the wait window tells it.
    if (failure == longread::kStoppedText) return;
    if (!QuietReads::keep(failure)) showMessageBox(failure, 0, kInfoTitle);
}

RecordList DbConnection::query(std::string_view sql)
{
    long long rows = 0;
    return query(sql, SIZE_MAX, rows);
}

RecordList DbConnection::query(std::string_view sql, std::size_t keep, long long& rows, bool keptPrepared)
{
    setLastError("");
    const std::optional<keptstatements::Shape> shape = keptPrepared ? keptstatements::shapeOf(sql) : std::nullopt;
    rows = 0;
    RecordList list;
    std::vector<std::string> names;
    std::vector<int> source;
    std::size_t indexBytes = 0;
    bool distinctNames = true;
    const std::string failure = stepRows(
        sql,
        [&](sqlite3_stmt* st) {
            list.clear();
            rows = 0;
            ResultShape shape(st);
            names = std::move(shape.names);
            source = std::move(shape.source);
            indexBytes = shape.indexBytes;
            distinctNames = shape.distinctNames;
        },
        [&](const std::vector<std::string_view>& values) {
            if (static_cast<std::size_t>(rows++) >= keep) return;
            std::size_t dataBytes = 0;
            for (std::string_view v : values) dataBytes += v.size();
            RecordRow row;
            row.reserve(indexBytes, dataBytes);
            for (std::size_t i = 0; i < names.size(); ++i) {
                std::string_view v = values[static_cast<std::size_t>(source[i])];
                if (distinctNames)
                    row.appendNew(names[i], v);
                else
                    row.set(names[i], v);
            }
            list.add(std::move(row));
        },
        true, keep, shape ? &*shape : nullptr);
    // The rows read before a failure are not the answer.
    if (!failure.empty()) {
        list.clear();
        rows = 0;
    }
    reportReadFailure(failure);
    return list;
}

RecordList DbConnection::queryKept(std::string_view sql)
{
    long long rows = 0;
    return query(sql, SIZE_MAX, rows, true);
}

bool DbConnection::eachRow(std::string_view sql, const std::function<void(const std::vector<std::string_view>&)>& row,
                           const std::function<void()>& restart)
{
    setLastError("");
    const std::string failure = stepRows(
        sql,
        [&restart](sqlite3_stmt*) {
            if (restart) restart();
        },
        row, static_cast<bool>(restart));
    reportReadFailure(failure);
    return failure.empty();
}

std::string DbConnection::queryBytes(std::string_view sql)
{
    setLastError("");
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    sqlite3* db = programDatabase.handle();
    sqlite3_stmt* st = nullptr;
    if (!db) {
        setLastError("数据连接失败！");
        return {};
    }
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
        setLastError(engineMessage(db, nullptr));
        return {};
    }
    std::string bytes;
    if (st) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
                bytes.assign(p ? p : "", p ? static_cast<std::size_t>(sqlite3_column_bytes(st, i)) : 0);
            }
        } else if (rc != SQLITE_DONE) {
            setLastError(engineMessage(db, nullptr));
        }
        sqlite3_finalize(st);
    }
    return bytes;
}

std::string DbConnection::normalizeJoins(std::string_view sql) { return sqlrewrite::normalizeJoins(sql); }

std::string DbConnection::nestJoins(std::string_view sql) { return sqlrewrite::nestJoins(sql); }

RecordList DbConnection::queryList(std::string_view sql) { return query(normalizeJoins(sql)); }

RecordRow DbConnection::queryFirst(std::string_view sql)
{
    RecordList rows = queryList(sql);
    return rows.get(1);
}

std::string DbConnection::queryValueQuietly(std::string_view sql, std::string& failure)
{
    failure.clear();
    std::string value;
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    sqlite3* db = programDatabase.handle();
    if (!db) {
        failure = "数据连接失败！";
        return value;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
        failure = engineMessage(db, nullptr);
        return value;
    }
    if (!st) return value;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        value = columnText(st, 0);
    else if (rc != SQLITE_DONE)
        failure = engineMessage(db, nullptr);
    sqlite3_finalize(st);
    return value;
}

long long DbConnection::countRows(std::string_view sql)
{
    // Flattened here rather than by queryFirst, so that the joins of the chain can be told apart.
    std::string count = normalizeJoins(sqlrewrite::countQuery(sql));
    {
        std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
        count = leanCountQuery(programDatabase.handle(), count);
    }
    RecordRow row = query(count).get(1);
    std::string text(row.view("count"));
    double v = std::strtod(text.c_str(), nullptr);
    return std::isfinite(v) ? static_cast<long long>(std::trunc(v)) : 0;
}

std::string DbConnection::executeBatch(const std::vector<std::string>& statements, Nesting nesting)
{
    setLastError("");
    for (const std::string& s : statements) {
        std::string head = platform::lowerAsciiGbk(sqlrewrite::statementLead(s).substr(0, 6));
        if (head != "update" && head != "delete") continue;
        // Case-sensitive as always, but a quoted value holding the word does not count.
        if (sqlrewrite::literalMask(s, false).find("where") == std::string::npos) {
            std::string refused = "更新 或 删除 语句中没有【where】关键字。\r\n\r\n  " + s;
            setLastError(refused);
            return refused;
        }
    }
    if (statements.empty()) {
        setLastError("没有sql语句");
        return getLastError();
    }
    // The statements go to the executor as they are: packed into one "&sql1=..." text, a
    // statement holding "&" or "sql2=" would be cut apart.
    BatchOutcome outcome;
    {
        BatchExecutor executor;
        outcome = executor.run(statements, nesting);
    }
    // A committed batch answers its reply as it stands: reading it back costs a script heap per save.
    if (outcome.committed) return outcome.reply;
    JsonObject answer;
    answer.parseStrict(outcome.reply);
    std::string message = answer.getText("message");
    if (message.empty()) message = "批处理失败，已撤销";
    setLastError(message);
    return message;
}

