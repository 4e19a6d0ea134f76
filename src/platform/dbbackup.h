#pragma once
// The engine's online backup of an open database into a file of its own: a database that another
// workstation writes meanwhile is copied as one consistent state.
#include <functional>
#include <string>

struct sqlite3;

namespace platform {

// True when the engine's integrity check of the open database answers "ok".
bool sqliteIntegrityOk(sqlite3* db);

// The share of the pages copied so far, 0 to 100, after each step of a copy.
using CopyProgress = std::function<void(int percent)>;

// Copies the main database of source into a new file at nativePath (whatever was there is
// removed first), checks that the copy opens with every page and leaves it on the disk as one plain
// file without a journal. False after any failure, with nothing left at the path. The caller keeps
// other users of source away.
bool copySqliteDatabase(sqlite3* source, const std::string& nativePath, const CopyProgress& progress = {});

// Copies source into the folder (GBK path, made when missing) under a name no file there has yet:
// the time to the second, "2019-06-18 14-05-33.qvk", then "2019-06-18 14-05-33_2.qvk" and on. A
// backup never takes the place of an earlier one. The made file's GBK path, "" after a failure.
std::string copySqliteDatabaseToNewName(sqlite3* source, const std::string& gbkFolder, double now);

}  // namespace platform
