#pragma once
// The engine's online backup of an open database into a file of its own: a database that another
// workstation writes meanwhile is copied as one consistent state.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace platform {

// True when the engine's integrity check of the open database answers "ok".
bool sqliteIntegrityOk(sqlite3* db);

// The share of the pages copied so far, 0 to 100, after each step of a copy.
using CopyProgress = std::function<void(int percent)>;

// What a checked copy of a database file came to.
enum class CheckedCopy {
    Copied,   // a sound database, on the disk at the new path
    Damaged,  // the copy is no sound database: the file it came from is damaged
    Failed,   // the copy could not be made (a missing file, a full disk)
};

// The stages of a checked copy, told as each begins.
enum class CopyStage { Copying, Checking, Syncing };
using CopyStages = std::function<void(CopyStage)>;

// Copies the database file fromNative byte for byte to toNative (what stood there is replaced), has
// the engine check every page of the copy (its quick check: each table's and index's pages and
// rows, not whether an index agrees with its table) and puts the copy on the disk. Tells progress
// through the copy, the check and the last sync, at least every 50 ms. Nothing is
// left at toNative unless Copied. Only a regular file is read (a pipe or a device is Failed, without
// waiting on it). A rollback journal or write-ahead log beside fromNative that holds something is
// copied with it and dealt with as the engine would opening the file there (the log's commits go into
// the copy), and the copy is left one plain file in the rollback journal: no journal of the copy
// stays, and nothing is made beside fromNative.
CheckedCopy copyCheckedDatabaseFile(const std::string& fromNative, const std::string& toNative, const CopyProgress& progress = {},
                                    const CopyStages& stages = {});

// Whether a rollback journal or write-ahead log beside the database file (native path) is one the
// engine would apply to it: another program has the file open with its commits or its half-written
// change there.
bool journalNeededByTheFile(const std::string& nativePath);

// Whether another process has the database file (native path) open in the write-ahead log.
bool anotherProcessHoldsTheLog(const std::string& nativePath);

// Puts the checked copy (native path, beside the database file dbNative, on the disk) in place of the
// database in one rename, so that at every moment the name holds the old file or the new one whole.
// Before it, the old file takes a second name (dbNative + ".replaced", a hard link where the file
// system has them) and its journals go aside under that name, so that none of them meets the new
// file; they come back after a failure. Once the new name is on the disk, the names kept aside are
// answered in oldFiles, for removeFilesAside. False, with the old file in place, after a failure,
// and without any change while a journal beside it is one the file needs (journalNeededByTheFile).
bool replaceDatabaseFile(const std::string& copyNative, const std::string& dbNative, std::vector<std::string>& oldFiles);
void removeFilesAside(const std::vector<std::string>& oldFiles);
// What a replace killed on its way left, while the database file is there: where the name still
// holds the old file (its second name is the same file) the journals aside are put back to it;
// otherwise, and then the second name, what is aside is removed. Answers whether anything was.
bool removeLeftFilesAside(const std::string& dbNative);

// A restore of an earlier build, killed between its renames, left the old file aside and no
// database under the name (native path; where a link leads, even to nothing): puts it back, with
// the journals that went aside with it. Answers whether it did.
bool putBackFileAside(const std::string& dbNative);

// For tests: called with the call's name ("link", "rename", "unlink") and its path just before each
// of the replace's changes to a folder; an empty function ends it.
void setFileCallObserverForTesting(std::function<void(const char* call, const std::string& nativePath)> observer);

// Whether a rollback journal or write-ahead log beside the database file (native path) holds
// something the file needs.
bool journalHoldsSomething(const std::string& nativePath);

// The temporary files of the program's copies of the database (a backup's "….qvk.tmp1234", a
// restore's "kv_data.wdb.tmp1234"), made beside their final name and renamed there once whole, are
// held (a lock of the file) for as long as they are written. One that no program holds and that
// has not changed for a minute was left by a program that was killed: it is removed from the
// folder (native path), and so are the engine's journals of such a copy ("kv_data.wdb.tmp1234-wal")
// once the copy itself has gone. Answers how many were removed; left, when given, counts those that stay.
int removeStaleTemporaryCopies(const std::string& nativeFolder, int* left = nullptr);

// Copies the main database of source into a new file at nativePath (whatever was there is
// removed first), checks that the copy opens with every page and leaves it on the disk as one plain
// file without a journal. False after any failure, with nothing left at the path. The pages are read
// through a connection of the copy's own, in one read from its first step to its last: source stays
// free for writes that are committed when they say so (at once in the write-ahead log; in the
// rollback journal they wait for the copy like any other writer's), and once the copy ends the others
// write again. Only a source inside a transaction is copied through itself, as that sees it.
// stop, when given and set (by the window thread while it tells progress), ends the copy at its
// next step: false, with nothing left at the path, as after a failure.
bool copySqliteDatabase(sqlite3* source, const std::string& nativePath, const CopyProgress& progress = {},
                        const std::atomic<bool>* stop = nullptr);
// For tests: called on the copying thread after each step of copySqliteDatabase, while its read is
// open; an empty function ends it.
void setCopyStepObserverForTesting(std::function<void()> observer);
// Whether the last copy of this thread failed because the disk it wrote to was full.
bool lastCopyRanOutOfDisk();
// Whether the last copy of this thread did not begin because writes of other programs went on past
// its wait; work, when given, takes what the program holding the file noted it does ("" for saves).
bool lastCopyKeptOutByWrites(std::string* work = nullptr);

// Copies source into the folder (GBK path, made when missing) under a name no file there has yet:
// the time to the second, "2019-06-18 14-05-33.qvk", then "2019-06-18 14-05-33_2.qvk" and on. A
// backup never takes the place of an earlier one. The made file's GBK path, "" after a failure. With
// progress, the copy runs beside the window thread, which tells it and answers meanwhile.
std::string copySqliteDatabaseToNewName(sqlite3* source, const std::string& gbkFolder, double now, const CopyProgress& progress = {});

}  // namespace platform
