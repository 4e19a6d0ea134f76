#pragma once
// The engine's online backup of an open database into a file of its own: a database that another
// workstation writes meanwhile is copied as one consistent state.
#include <string>

struct sqlite3;

namespace platform {

// True when the engine's integrity check of the open database answers "ok".
bool sqliteIntegrityOk(sqlite3* db);

// Copies the main database of source into a new file at nativePath (whatever was there is
// removed first), checks the copy and leaves it as one plain file without a journal. False after
// any failure, with nothing left at the path. The caller keeps other users of source away.
bool copySqliteDatabase(sqlite3* source, const std::string& nativePath);

}  // namespace platform
