#pragma once
// How workstations share the database file's journal. With the engine's rollback journal (its
// default, "delete") a long read keeps every writer out until it ends; the write-ahead log ("wal")
// lets readers and one writer work at once, but it keeps its index in memory shared between the
// processes, which works only when every workstation runs on the machine that holds the file. A
// file reached over a network share must never be used with it.
#include <string>

struct sqlite3;

namespace journalmode {

// sys.ini, beside the database file: [数据库] 读写并行=真 when every workstation opens the file on
// the machine that holds it (one computer, or remote desktop sessions on it).
inline constexpr const char* kSection = "数据库";
inline constexpr const char* kKey = "读写并行";

// Whether the file lies on a network file system (SMB/CIFS, NFS, a user-space one such as sshfs).
bool onNetworkFileSystem(const std::string& nativePath);

// Puts the open database in the journal mode its place allows: the write-ahead log when the setting
// asks for it and the file is on a local disk, else the rollback journal. Answers false when the file
// is on a network share and another workstation keeps it in the write-ahead log: using it so could
// damage it, so the caller does not open it.
bool apply(sqlite3* db, const std::string& nativePath);

}  // namespace journalmode
