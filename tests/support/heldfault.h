#pragma once
// One of the faults a shop's machine puts under the program's open database, held for as long as
// the object lives: another workstation's lock (waited for briefly), a disk that fills, a database
// file the program may only read, a damaged page of wxsj-like tables. The connection is opened again
// over the fault layer when the fault needs it, and again when a read-only file is lifted.
#include "data/dbconnection.h"
#include "platform/enginefailure.h"
#include "support/enginefaults.h"
#include "support/shortlockwait.h"

#include <optional>
#include <string>

namespace testsupport {

class HeldFault {
public:
    enum Kind { Lock, FullDisk, ReadOnlyFile, DamagedPage };

    // What the operator is told of the kind.
    static const char* told(Kind kind)
    {
        const char* texts[] = {kDatabaseBusyText, kDiskFullText, kReadOnlyDatabaseText, kDamagedDatabaseText};
        return texts[kind];
    }
    static const char* name(Kind kind)
    {
        const char* names[] = {"Lock", "FullDisk", "ReadOnlyFile", "DamagedPage"};
        return names[kind];
    }
    // The fault layer under the program's connection, so that a fault can be put there later.
    static void prepare()
    {
        installDiskFaultLayer();
        reopen();
    }

    // The database file (native path); a damaged page is put into the table's first page.
    HeldFault(Kind kind, const std::string& database, const std::string& damagedTable = "wxsj") : kind_(kind)
    {
        switch (kind) {
        case Lock:
            shortWait_.emplace();
            lock_.emplace(database);
            break;
        case FullDisk:
            disk_.emplace(DiskFault::Full);
            break;
        case ReadOnlyFile:
            disk_.emplace(DiskFault::ReadOnly);
            reopen();
            break;
        case DamagedPage:
            damageTablePage(database, damagedTable);
            break;
        }
    }
    ~HeldFault() { lift(); }
    HeldFault(const HeldFault&) = delete;
    HeldFault& operator=(const HeldFault&) = delete;

    bool held() const { return kind_ != Lock || (lock_ && lock_->held()); }
    // Takes the fault away (a damaged page stays damaged).
    void lift()
    {
        lock_.reset();
        shortWait_.reset();
        if (disk_) {
            disk_.reset();
            if (kind_ == ReadOnlyFile) reopen();
        }
    }

private:
    static void reopen()
    {
        programDatabase.close();
        dbConnection.open();
    }

    Kind kind_;
    std::optional<ShortLockWait> shortWait_;
    std::optional<OtherWorkstationLock> lock_;
    std::optional<DiskFault> disk_;
};

}  // namespace testsupport
