#pragma once
// The program's one gate to its database file kv_data.wdb. ProgramDatabase::open takes the opening's
// steps in their order (the mark, the look at the file before anything writes to it, the journal, the
// search index, the temporary store, the guard, the reader connection); DbConnection gives single
// statements, queries into rows of text (a window thread's read handed to the reader connection once
// it runs long, data/longread.h), one value as bytes, row counts, batches in one transaction, and the
// text of the last failure.
#include "data/record.h"
#include "platform/journalmode.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// The engine's database handle of the run. Every statement of the program runs on it; the
// restore holds the file alone, then closes it before it puts a backup in its place.
class ProgramDatabase {
public:
    ProgramDatabase() = default;
    ~ProgramDatabase();
    ProgramDatabase(const ProgramDatabase&) = delete;
    ProgramDatabase& operator=(const ProgramDatabase&) = delete;

    // Opens an existing database file read-write (native path); never creates one. A file
    // already open is closed first. False, with nothing open, when the file is missing or is
    // no database, or (programTables) lacks the tables the login needs.
    bool open(const std::string& nativePath, bool programTables = false);
    void close();
    // The restore's hold on the file: true when no other program has it open (their presence
    // marks), and then none opens it until shareFile() or close(); closeKeepingMark() closes the
    // handle and goes on holding it.
    bool holdFileAlone();
    void shareFile();
    void closeKeepingMark();
    bool isOpen() const { return db_ != nullptr; }
    // The engine's result code of the last open that failed (0 after one that worked).
    int openFailureCode() const { return openFailure_; }
    // Why the last open was refused, in Chinese, when the engine's code does not say it ("" else).
    const std::string& openRefusal() const { return openRefusal_; }
    // The file opened can be read but not written (journalmode::unwritableNote); "" else.
    const std::string& unwritableNote() const { return unwritableNote_; }
    sqlite3* handle() const { return db_; }
    // Held around every use of the handle: the window thread and the account list's balance
    // worker share it. A window thread's read that runs long goes on on a second connection
    // (data/longread.h).
    std::recursive_mutex& mutex() { return mutex_; }
    // The writers' side of the mark of another program's backup or long write (journalmode::BackupMark).
    journalmode::BackupMark& backupMark() { return backupMark_; }

private:
    sqlite3* db_ = nullptr;
    int openFailure_ = 0;
    std::string openRefusal_;
    std::string unwritableNote_;
    journalmode::Presence presence_;
    journalmode::BackupMark backupMark_;
    std::recursive_mutex mutex_;
};

extern ProgramDatabase programDatabase;

// Work that holds the engine's write lock for seconds (a rebuild, the making of the list indexes):
// while one lives, the saves of the other workstations wait for its end under their wait sheet, which
// says what it does (what: "重建系统数据"), rather than sit silent in the engine's busy wait and then be
// refused; this program's own writes go on. Taken once the writes under way elsewhere have ended (a
// backup elsewhere is waited for as a save waits for it); where no mark can be had the work goes on
// unmarked.
class LongWriteMark {
public:
    LongWriteMark(const std::string& nativePath, const std::string& what);
    // On the program's database.
    explicit LongWriteMark(const std::string& what);
    ~LongWriteMark();
    LongWriteMark(const LongWriteMark&) = delete;
    LongWriteMark& operator=(const LongWriteMark&) = delete;

private:
    journalmode::BackupMark mark_;
};

// What a write opened inside another transaction does on failure. Savepoint: it takes back only its
// own writes, and the caller may go on. JoinCaller: it leaves them for the caller, which rolls its
// whole transaction back on the failure; no savepoint, whose journal copies every page the write
// changes first.
enum class Nesting { Savepoint, JoinCaller };

// Holds the database's write lock (BEGIN IMMEDIATE) and the handle's mutex from construction
// until commit() or destruction, so that the reads a routine builds a batch from and the batch
// itself see no other writer in between. Opened while another transaction is open it becomes a
// savepoint of that one (or, JoinCaller, simply part of it); batches run inside it become part of
// it. Destruction without commit() rolls back everything done inside it (with JoinCaller inside
// another transaction, nothing: the caller does).
class WriteTransaction {
public:
    explicit WriteTransaction(Nesting nesting = Nesting::Savepoint);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // "" while the lock is held; the engine's message when it could not be taken.
    const std::string& error() const { return error_; }
    // "" when committed (released, for a savepoint), else the engine's message with everything
    // rolled back.
    std::string commit();

private:
    void rollback();

    std::unique_lock<std::recursive_mutex> lock_;
    // The backup mark held shared from before the write lock to the commit.
    bool marked_ = false;
    bool open_ = false;
    bool nested_ = false;
    bool joined_ = false;
    std::string error_;
};

// While one lives on the thread, a failed query shows no message box: its message stays the last
// error, and each living scope keeps the first one it met. A routine that holds the write lock
// reads under one, stops on a failure met anywhere in what it called, and reports it after its
// rollback, so that no other workstation waits on a box meanwhile.
class QuietReads {
public:
    QuietReads();
    ~QuietReads();
    QuietReads(const QuietReads&) = delete;
    QuietReads& operator=(const QuietReads&) = delete;

    // The first failed read met while this scope lived; "" when none.
    const std::string& failure() const { return failure_; }
    // Keeps the failure in every living scope; false when none lives (the box is then shown).
    static bool keep(const std::string& failure);

private:
    QuietReads* outer_;
    std::string failure_;
};

class DbConnection {
public:
    // Opens the run folder's kv_data.wdb; on failure shows "数据连接失败！" with what is wrong with
    // the file, when that is known, and answers false.
    bool open();
    // The same for the login, which also refuses a file without the program's own tables.
    bool openForLogin();
    // The file stays open until the program ends.
    void close() {}

    // Runs the statement text. An insert answers the new row ID; other successful statements
    // answer ""; a failure answers the engine's message, which is also the last error.
    std::string execute(std::string_view sql);
    // The rows of the first statement of the text, every value as the engine's text. A failure
    // (when the statement is prepared or while stepping) shows the message and answers no rows.
    RecordList query(std::string_view sql);
    // The same, keeping the first keep rows; rows gets how many the statement yielded in all (the
    // texts of those past keep are not read). keptPrepared: a statement read again with other
    // quoted values (a search's page) is kept prepared by its shape (data/keptstatements.h).
    RecordList query(std::string_view sql, std::size_t keep, long long& rows, bool keptPrepared = false);
    // query() kept prepared by its shape: for the reads that each save and load of a document makes
    // with only its ID or number changed. Only for statements whose plan does not rest on a quoted
    // value after their where (a partial index's condition), which become parameters.
    RecordList queryKept(std::string_view sql);
    // Calls row with the column texts of each result row in turn (the views live for the call),
    // for readers of long results that keep only part of each row. row may run on the reading
    // worker thread while the caller waits: it only collects values, never touches a window or the
    // database. A failure is shown as query() shows it; false then, the rows before it having been seen.
    // restart, when given, drops what row has collected: the read may then start over once, after
    // a short first try on the program's own connection, which spares a short read the hand-over.
    bool eachRow(std::string_view sql, const std::function<void(const std::vector<std::string_view>&)>& row,
                 const std::function<void()>& restart = {});
    // The bytes of the last column of the first row.
    std::string queryBytes(std::string_view sql);
    // query of the statement with its join chain flattened.
    RecordList queryList(std::string_view sql);
    RecordRow queryFirst(std::string_view sql);
    std::string normalizeJoins(std::string_view sql);
    std::string nestJoins(std::string_view sql);
    // The number of rows the list query yields; 0 when the count fails.
    long long countRows(std::string_view sql);
    // The first column of the first row as text ("" for none or NULL), read under the handle's
    // mutex for a thread other than the window thread: it leaves the last error alone and shows
    // nothing; a failure is answered in failure (else "").
    std::string queryValueQuietly(std::string_view sql, std::string& failure);

    // Runs the statements as one batch in one transaction (BatchExecutor). Answers the whole JSON
    // reply on success, with the last error empty; otherwise the failure text, which is also the
    // last error. An update or delete without "where", or no statement at all, runs nothing.
    // Inside a caller's write transaction, nesting says who takes a failed batch back.
    std::string executeBatch(const std::vector<std::string>& statements, Nesting nesting = Nesting::Savepoint);

    // POSTs the form-encoded body to the address (serverUrl when empty) and answers the response
    // body; "" when the request fails. mode is not used.
    std::string httpPost(std::string_view body, std::string_view address, int mode);
    // The maker's web service and picture store are not reached in this edition: each hook answers
    // its empty result at once. remoteCall also empties the last error; the others leave it alone.
    std::string remoteCall(std::string_view request);
    // Tests stand in for the web service here: the handler gets each request text and answers the
    // reply (an empty handler restores the inert transport).
    using RemoteCallHandler = std::function<std::string(const std::string& request)>;
    void setRemoteCallHandlerForTesting(RemoteCallHandler handler);
    std::string uploadFile(std::string_view bytes, std::string_view fileName, std::string_view ownerId,
                           std::string_view kind);
    std::string deleteFile(std::string_view fileName, int flag);
    std::string downloadFile(std::string_view fileName);

    std::string getLastError() const;
    // The last read failed, or the operator stopped the reads it belongs to: a read in parts goes
    // no further.
    bool readFailedOrStopped() const;

private:
    bool openFile(bool programTables);
    void setLastError(std::string text);
    // Keeps a read's failure as the last error and shows it, unless a QuietReads scope keeps it.
    void reportReadFailure(const std::string& failure);

    mutable std::mutex errorMutex_;
    std::string lastError_;
    std::string serverUrl_;
    RemoteCallHandler remoteCallHandler_;
};

extern DbConnection dbConnection;
