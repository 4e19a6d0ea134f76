#pragma once
// The faults a shop's machine puts under the program, on its real connection: another workstation
// holding the lock, a disk that fills, a database file the program may only read, a damaged page.
#include <string>

namespace testsupport {

// Another workstation in the middle of a write: BEGIN EXCLUSIVE on its own connection to the file,
// which keeps every other connection from reading or writing until released.
class OtherWorkstationLock {
public:
    explicit OtherWorkstationLock(const std::string& nativePath);
    ~OtherWorkstationLock() { release(); }
    OtherWorkstationLock(const OtherWorkstationLock&) = delete;
    OtherWorkstationLock& operator=(const OtherWorkstationLock&) = delete;
    bool held() const { return db_ != nullptr; }
    void release();

private:
    struct sqlite3* db_ = nullptr;
};

// A fault of the disk for as long as it lives, through a file layer under the engine that passes
// everything to the system's own and fails as the system does. Full: a write that would make a
// file longer fails as on a full file system (the engine's "database or disk is full"). ReadOnly:
// a database file opened meanwhile is opened as a file the program may not write, as on a
// read-only share or mount. Connections opened before the first DiskFault keep the system's layer:
// reopen the program's database after making one.
// Puts that layer under every connection opened from now on, passing everything through until a
// DiskFault lives. Idempotent.
void installDiskFaultLayer();

class DiskFault {
public:
    enum Kind { Full, ReadOnly };
    explicit DiskFault(Kind kind);
    ~DiskFault();
    DiskFault(const DiskFault&) = delete;
    DiskFault& operator=(const DiskFault&) = delete;

private:
    Kind kind_;
};

// Overwrites the first page of the table in the database file with bytes no page of the engine
// holds, as a disk that lost a sector does, and marks the file changed so that open connections
// read it again.
void damageTablePage(const std::string& nativePath, const std::string& table);

}  // namespace testsupport
