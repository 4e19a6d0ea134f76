#pragma once
// Writes built from rows read earlier. Several workstations share the file: what a window listed or
// loaded may have been changed or deleted elsewhere before it writes. The guard re-reads those rows
// under the write lock and writes only what still holds, and says which rows no longer did, so the
// window can tell the operator (after the lock is released) and refresh.
//
// A row is known by its ID: the file never hands an ID out twice (platform/retiredids.h), so a row
// deleted elsewhere is one with no row at its ID, also when a new row was saved a moment later.
// A row acted on from a list is the row as the list showed it, not as it reads at the click: every
// column of its own table that the list read for it is compared as text with the stored row (the
// repair list, the batch windows and the template list hold their rows whole, 单据查询 the
// columns it shows); a column of a joined table, or an alias or sum the list made, is its own and is
// not compared. No change stamp: other programs write the file too (the sqlite3 tool, the upgrade,
// earlier versions) and would not move one.
// The inputs, one class each, all under writeShown or writeGuarded and their one write lock:
// - ListedRow: one row a list shows, for an action on it (delete, un-audit, convert, clear, rename,
//   move); ListedRow::asListed takes the row as the list read it. A master list hands over the
//   columns it shows (its row's code, name, text) as state (ListedRecord's shown columns,
//   common/listwindow/listedrecord.h), as a category tree does its node's name: never a bare ID.
// - An editor's row: writeLoadedRecord (data/loadedrecord.h) on the columns it writes; the save's own
//   statements run plainly inside that lock. No write anywhere stands on a bare ID whose changes()
//   are counted afterwards: that cannot tell a row changed elsewhere, nor name one gone.
// - GuardedRow: the rows of a batch, an audit or a settlement; rowAsListed takes a row as the list
//   read it, listedRow the columns named. The rows that changed are left out and named, the rest go.
// - LoadedRows/LoadedSet: a document as its window loaded it.
// - ShownSetting: a settings row (sysinfo) a window read by its key, found or not: its write updates or
//   inserts only while the key's rows stand as read, so no second row is ever inserted beside one.
#include "data/record.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Runs work under the write lock, with quiet reads (QuietReads), and commits when it answers "":
// no other workstation writes between the reads work makes and what it writes, no message box
// waits while the lock is held, and a read that failed anywhere in work stops it. The answer is
// work's, or the failed read's message, given after the rollback for the caller to show.
std::string runUnderWriteLock(const std::function<std::string()>& work);

// A column whose stored value the write relies on, with the value the window showed. An amount
// is compared as a number, so that "50" and "50.00" hold alike.
struct ReliedValue {
    std::string column;
    std::string shown;
    bool amount = false;
};

// A row a write was built from: its table, ID column and ID, the values it relies on, and what the
// operator knows it by (a document number) for the message.
struct GuardedRow {
    std::string table;
    std::string idColumn = "ID";
    std::string id;
    std::vector<ReliedValue> relied;
    std::string name;
    // Re-read only the ID and the relied columns rather than every column: for large batches whose
    // statements need nothing else of the stored row.
    bool reliedOnly = false;
    // What kind of row it is, for the refusal ("单据", "奖惩", "班次"…).
    std::string what = "单据";
};

enum class RowFate { Holds, Changed, Gone };

// A row as re-read under the lock: its place among the rows given, its fate, and the stored row
// with every column, or with the ID and relied columns for a row given reliedOnly (empty when gone).
struct RereadRow {
    std::size_t index = 0;
    RowFate fate = RowFate::Holds;
    RecordRow stored;
};

// What a batch does when some of its rows changed: stop whole, or leave those out and go ahead with
// the others.
enum class OnChanged { StopWhole, LeaveOut };

struct GuardOutcome {
    // The lock could not be taken, a read or the batch failed, or the builder refused: nothing written.
    std::string failure;
    // The rows given that changed or went, by their place among the rows given, and their names.
    std::vector<std::size_t> changed;
    std::vector<std::string> changedNames;
    // For each of those: true when it went (or another row took its ID), false when it was changed.
    std::vector<bool> changedGone;
    // What kind of rows they are, and how many rows were given.
    std::string what = "单据";
    std::size_t given = 0;
    // The statements ran and were committed.
    bool written = false;
    // The batch's reply when it ran.
    std::string reply;

    // "" when no row changed. One row given: "奖惩【name】已被其他工作站修改，本次没有写入任何数据。" (or
    // 删除); several: "以下单据已被其他工作站修改，请刷新后重试：" with the names each once, and a line
    // "以下单据已被其他工作站删除，请刷新后重试：" for those that went.
    std::string changedMessage() const;
    // Some row given went (else those named were changed and stand).
    bool anyGone() const;
    // The names of the rows that changed, each once, joined by "、".
    std::string changedNamesText() const;
    // The failure, else changedMessage().
    std::string message() const;
};

// Names, each once (several rows of one document name it once), joined by "、".
std::string namesOnce(const std::vector<std::string>& names);

// What a batch tells of the rows it left out because another workstation changed or deleted them:
// "另有 2 张已被其他工作站修改或删除，未删除：WX-1、WX-2" (unit "张", notDone "删除"). With gone given
// (one for each name, as GuardOutcome::changedGone) the changed and the deleted are told apart:
// "另有 1 张已被其他工作站修改，未删除：WX-1" and "另有 1 张已被其他工作站删除：WX-2".
std::string leftOutText(const std::vector<std::string>& names, std::string_view unit, std::string_view notDone,
                        const std::vector<bool>& gone = {});

// Builds the statements from the rows that hold, as re-read under the lock (in the order given;
// never a changed or deleted one). "" or a refusal, after which nothing is written.
using GuardedBuild = std::function<std::string(const std::vector<RereadRow>& holding, std::vector<std::string>& statements)>;

// Under the write lock, re-reads the rows and runs the statements as one batch only when every one
// still holds; otherwise writes nothing and names the rows that changed or went.
GuardOutcome writeGuarded(const std::vector<GuardedRow>& rows, const std::vector<std::string>& statements);
// As above, the statements built inside the lock from the rows re-read. With LeaveOut the rows that
// changed are left out of what build is given and the others go ahead; with StopWhole build is not
// called when any changed. No statements built: nothing runs, and nothing is written.
GuardOutcome writeGuarded(const std::vector<GuardedRow>& rows, OnChanged onChanged, const GuardedBuild& build);

// As above, for a write that a routine makes itself (a document writer that builds and runs its own
// batch): under the write lock, write runs only when every row still holds, and answers "" or a
// refusal, after which nothing is written.
GuardOutcome runGuarded(const std::vector<GuardedRow>& rows, const std::function<std::string()>& write);

// The rows re-read now (inside the caller's write lock), with their fates, in the order given;
// failure receives a read's failure.
std::vector<RereadRow> rereadRows(const std::vector<GuardedRow>& rows, std::string& failure);

// The row of the table as a window listed it, relying on the named columns as listed (compared as
// texts) and named by its nameColumn (its document number).
GuardedRow listedRow(std::string_view table, const RecordRow& listed, std::initializer_list<const char*> relied,
                     std::string_view nameColumn = "BH", std::string_view idColumn = "ID");

// The row of the table as a list read it (every column of the table the list read, compared as texts;
// the list's own columns, a join's or an alias, are not), named by its nameColumn.
GuardedRow rowAsListed(std::string_view table, const RecordRow& listed, std::string_view nameColumn = "BH",
                       std::string_view idColumn = "ID");

// The IDs of the rows that a write which left out the changed ones wrote: none when nothing was
// written, else every row given but those changed or gone.
std::vector<std::string> heldIds(const std::vector<GuardedRow>& rows, const GuardOutcome& outcome);

// What a window shows of the rows a write is built from, as writeShown checks it under the lock.
class ShownRows {
public:
    virtual ~ShownRows() = default;
    // "" while the rows are there, and no others have taken their IDs since; else
    // deletedElsewhereMessage naming them, or a failed read's message.
    virtual std::string checkGone() = 0;
    // "" while they read as shown; else the refusal naming them (checkGone's first), or a failed
    // read's message.
    virtual std::string check() = 0;
    // The rows taken again as they stand now, after the window's own write: "" or the read's failure.
    virtual std::string takeAgain() = 0;
};

// The one way a write built from what a window shows goes, under one write lock: rows deleted
// elsewhere are refused first, then what their stored state refuses (refused: an audited document,
// one a settlement holds), then a change elsewhere since the window showed them, then write runs,
// and last the window takes the rows again as its write left them (takeAgain in place of the rows'
// own, for a new document that got its ID in the write). shown null checks nothing; refused may be
// empty. "" when written; else the first refusal or failure, and nothing is written; fate, when
// given, receives which. No message box waits under the lock: the caller tells the answer.
// What became of one row's write, for a list or batch that goes on with its other rows after a
// refusal and stops at a failure.
enum class RowWrite {
    Written,
    Refused,  // gone, changed since shown, or refused by its stored state: nothing written, the rest may go on
    Failed,   // the lock, a read or the write failed: nothing written, the rest should stop
};
// Why a write was refused, for a window that acts on it (a row deleted elsewhere leaves its list, one
// changed is shown again) without reading the message: None when written or failed.
enum class Refusal {
    None,
    Deleted,  // the row went, or another took its ID
    Stated,   // its stored state refuses (refused's answer)
    Changed,  // changed elsewhere since shown
};
std::string writeShown(ShownRows* shown, const std::function<std::string()>& refused, const std::function<std::string()>& write,
                       const std::function<std::string()>& takeAgain = {}, RowWrite* fate = nullptr, Refusal* refusal = nullptr);

// One row as a list showed it, for an action on it from the list: its ID, identity the columns that
// tell it from a row another program wrote at its ID after it was deleted (a document's kind, number,
// maker and making time; none needed for the program's own rows), state those whose change elsewhere
// refuses the action (its audit mark), compared as texts.
class ListedRow : public ShownRows {
public:
    // what: the kind of row the messages name it as (单据, or 数据 for a master row).
    ListedRow(std::string table, const RecordRow& listed, std::vector<std::string> identity, std::vector<std::string> state,
              std::string name, std::string what = "单据");
    // The row as the list read it: identity those of the columns given that the list read, state every
    // other column it read; those the table does not have (a join's, an alias) are not compared.
    static ListedRow asListed(std::string table, const RecordRow& listed, const std::vector<std::string>& identity, std::string name,
                              std::string what = "单据");
    std::string checkGone() override;
    // A change of a state column: "单据【name】已被其他工作站修改，本次没有写入任何数据。".
    std::string check() override;
    // After the list's own write: the row as it stands now becomes the row as listed (none when the
    // write deleted it).
    std::string takeAgain() override;
    const std::string& name() const { return name_; }
    // The value of a listed column as the list holds it now.
    std::string listed(std::string_view column) const { return listed_.get(column); }

private:
    // The stored row's columns into stored (left empty when gone); "" or the read's failure.
    std::string read(RecordRow& stored) const;
    bool sameIdentity(const RecordRow& stored) const;

    std::string table_;
    std::string id_;
    RecordRow listed_;
    std::vector<std::string> identity_;
    std::vector<std::string> state_;
    std::string name_;
    std::string what_;
    // Read whole, the columns the table lacks left out of the comparison.
    bool asRead_ = false;
};

// A settings row of sysinfo as a window read it by its key (BH), with none found as much a thing shown
// as a row: a row stored under the key elsewhere since, one changed or one deleted refuses the write,
// so two workstations never both insert the key's row and neither stores over the other's value
// unseen. The key's rows are compared by ID and value (SZ).
class ShownSetting : public ShownRows {
public:
    // name: what the operator knows the setting by, for the messages.
    ShownSetting(std::string key, std::string name);
    // Reads the key's rows now and holds them as shown: "" or the read's failure (nothing held then,
    // and a later check refuses).
    std::string take();
    // Holds the key's rows among those a window read itself (one read for several keys).
    void hold(const RecordList& read);
    // The key's rows as held, in ID order (each with ID and SZ).
    const RecordList& rows() const { return rows_; }
    bool taken() const { return taken_; }
    const std::string& name() const { return name_; }
    // A held row gone: deletedElsewhereMessage by the setting's name ("设置【name】…").
    std::string checkGone() override;
    // Any other difference, a row stored where none was read among them: changedElsewhereMessage.
    std::string check() override;
    std::string takeAgain() override { return take(); }

private:
    std::string read(RecordList& now) const;
    static RecordRow heldRow(const RecordRow& row);

    std::string key_;
    std::string name_;
    RecordList rows_;
    bool taken_ = false;
};

// Rows a window loaded and writes back whole: the rows of table that condition picks, compared by
// the columns named (every column when none), so that a change elsewhere to a column the window
// never loaded is no reason to refuse.
struct LoadedSet {
    std::string table;
    std::string condition;
    std::vector<std::string> columns;
};

// What a window loaded, as it stood then. Taken when the window loads (before its own reads, so
// that a change in between refuses rather than slips by) and again inside the lock after its save;
// checked under the write lock before a save, delete or audit built from what it shows.
class LoadedRows : public ShownRows {
public:
    // name: what the operator knows the rows by (the document number); logId: the ID the
    // operation log files the document's entries under ("" for none), which names who changed it
    // and when. "" when read, else the read's failure (and nothing is held: a later check refuses).
    // identity: the columns that tell the rows from others that took their IDs after they were
    // deleted (a document's kind, maker and making time); a check that reads it otherwise finds the
    // rows deleted rather than changed. None given: never told as deleted.
    std::string take(std::string name, std::vector<LoadedSet> sets, std::string logId = {}, LoadedSet identity = {});
    // The same rows taken again as they stand now: inside the lock of the window's own write, after
    // it, so that its next save is not taken for another workstation's. "" or the read's failure.
    std::string takeAgain() override;
    void clear();
    bool taken() const { return taken_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    // Reads the sets again (inside the caller's write lock): "" when each reads as when taken, or
    // nothing was taken; else checkGone's refusal, or kChangedElsewhere's sentence naming the
    // document (with the operator and time of the change where the log records them), or a failed
    // read's message.
    std::string check() override;
    // Reads only the identity again: "" when it reads as when taken (or none was taken), else
    // deletedElsewhereMessage naming the document, or a failed read's message. For a writer whose
    // own refusals of a stored row come before check's.
    std::string checkGone() override;
    // The last check found the rows changed (rather than deleted, or a read failing): only then is
    // there a stored version to offer.
    bool changed() const { return changed_; }
    // After the window wrote its own log entry for the document: a later check names only entries
    // made after it. "" or the read's failure.
    std::string markLog();
    // The same, knowing the ID of the entry just written (an ID is above every one its table held):
    // nothing to read.
    void markLog(std::string_view ownEntryId);
    // check() without its first look at the identity, for a writer that made that look (checkGone)
    // itself in the same lock just before.
    std::string checkSets();

private:
    std::string fingerprint(const LoadedSet& set, std::string& failure) const;

    std::string name_;
    std::string logId_;
    std::string lastLogId_;
    std::vector<LoadedSet> sets_;
    std::vector<std::string> prints_;
    LoadedSet identity_;
    std::string identityPrint_;
    bool taken_ = false;
    bool changed_ = false;
};

// The refusal of a write built from a document that another workstation deleted since the window
// loaded it, also when a new document has taken its ID since: there is nothing to open in its place.
std::string deletedElsewhereMessage(std::string_view name, std::string_view what = "单据");
// The refusal of an action from a list on a document that another workstation changed since it was
// listed.
std::string changedElsewhereMessage(std::string_view name, std::string_view what = "单据");

// Asked after a save, delete or audit refused by LoadedRows::check, once the lock is released:
// whether to open the stored version in place of what is typed.
extern const char* const kOpenStoredQuestion;
