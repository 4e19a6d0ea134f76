#pragma once
// The save of a record an editor loaded earlier and kept open. Another workstation may have saved
// the record since: under the write lock the columns the save writes are read again, and the save
// runs only when each still holds what the editor loaded. A change to a column the save does not
// write (a balance, a stock figure) is no reason to refuse.
#include "data/record.h"
#include "data/writeguard.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct LoadedRecord {
    std::string table;
    std::string id;
    // The row as the editor read it.
    RecordRow loaded;
    // What the operator knows the record by, for the message: "单位信息“甲”".
    std::string what;
    // Where the row records who saved it and when ("" where it does not). These three may be left
    // out of a braced record.
    std::string operatorColumn{};
    std::string timeColumn{};
    // The message when the row is gone, where the table has its own; else deletedRecordMessage.
    std::string goneText{};
    // The message when the row changed, where the window has its own; else changedRecordMessage.
    std::string changedText{};
};

// The guarded row of the record, relying on the columns as loaded.
GuardedRow loadedGuardedRow(const LoadedRecord& record, const std::vector<std::string_view>& columns);

// Under the write lock: write runs (its statements joining the lock's transaction) only when the
// columns hold as loaded. "" when written; else the refusal, the failure, or the message that
// another workstation changed or deleted the record, after which nothing is written. A loaded row
// without an ID (gone before the editor read it) has nothing to hold: refused as deleted.
std::string writeLoadedRecord(const LoadedRecord& record, const std::vector<std::string_view>& columns,
                              const std::function<std::string()>& write);

// A row as a window showed it: its ID and the shown values of the columns named, for a write that
// relies on what a list or box showed rather than on a row it kept.
RecordRow shownRow(const std::string& id, std::initializer_list<std::pair<const char*, std::string>> values);

// The columns the table's whole-row builder writes (none for a table without one).
std::vector<std::string_view> rowBuilderColumns(std::string_view table);

// The messages of a record found changed or deleted elsewhere; `stored` is the row as re-read.
std::string changedRecordMessage(const LoadedRecord& record, const RecordRow& stored);
std::string deletedRecordMessage(const LoadedRecord& record);
// True for a changed-record message: the editor may offer the stored version.
bool isChangedRecordMessage(std::string_view message);
