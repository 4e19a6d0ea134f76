/*
 * Registers a pass-through SQLite VFS over the default one, whose writes and opens can be made to
 * fail by two process-wide flags; apart from that layer, it takes an exclusive lock through a
 * second connection and overwrites a table's root page on disk. A file opened through the layer
 * carries the system's own file object behind a wrapper, and its calls are forwarded there. The
 * flags are read at each write or open, so Full reaches files already open through the layer,
 * while ReadOnly reaches only later opens. Each kind has one flag and no count, so the end of one
 * DiskFault clears it for its kind.
 */
#include "support/enginefaults.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace testsupport {
namespace {

bool diskFull = false;
bool openReadOnly = false;
sqlite3_vfs* systemLayer = nullptr;

// The engine hands over a sqlite3_file pointer that real() casts back to this type, so base must
// stay the first member.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int faultClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int faultRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) { return real(f)->pMethods->xRead(real(f), buf, amount, offset); }
// With the disk full, writes inside the present length still pass: in an 8192-byte file, 4096
// bytes at offset 4096 end at 8192 and go through, but at offset 8192 they would end at 12288 and
// give SQLITE_FULL. A size that can't be read counts as full.
int faultWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset)
{
    if (diskFull) {
        sqlite3_int64 size = 0;
        if (real(f)->pMethods->xFileSize(real(f), &size) != SQLITE_OK || offset + amount > size) return SQLITE_FULL;
    }
    return real(f)->pMethods->xWrite(real(f), buf, amount, offset);
}
int faultTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int faultSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int faultFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int faultLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int faultUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int faultCheckReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int faultFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int faultSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int faultDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int faultShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
}
int faultShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void faultShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int faultShmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
int faultFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** p) { return real(f)->pMethods->xFetch(real(f), offset, amount, p); }
int faultUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return real(f)->pMethods->xUnfetch(real(f), offset, p); }

// The leading 3 is the interface version, which tells the engine that the shared-memory and fetch
// entries are filled in.
const sqlite3_io_methods faultMethods = {3,          faultClose,    faultRead,      faultWrite,    faultTruncate,
                                         faultSync,  faultFileSize, faultLock,      faultUnlock,   faultCheckReserved,
                                         faultFileControl, faultSectorSize, faultDevice, faultShmMap, faultShmLock,
                                         faultShmBarrier, faultShmUnmap, faultFetch, faultUnfetch};

int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = reinterpret_cast<FaultFile*>(file);
    // The system's file object lies directly behind the wrapper, in the room szOsFile reserves.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // Journals and temporary files keep their flags. CREATE goes along with READWRITE because it
    // is not valid in a read-only open.
    if (openReadOnly && (flags & SQLITE_OPEN_MAIN_DB))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = systemLayer->xOpen(systemLayer, name, f->real, flags, outFlags);
    // The engine calls xClose whenever pMethods is set, even after a failed open, so the wrapper
    // mirrors what the system's open left.
    f->base.pMethods = f->real->pMethods ? &faultMethods : nullptr;
    return rc;
}

}  // namespace

void installDiskFaultLayer()
{
    // Static because the engine keeps the pointer after registration. The system's layer is looked
    // up before that, or faultOpen would end up calling itself.
    static sqlite3_vfs layer = [] {
        systemLayer = sqlite3_vfs_find(nullptr);
        sqlite3_vfs copy = *systemLayer;
        copy.zName = "korvel-test-faults";
        copy.szOsFile = static_cast<int>(sizeof(FaultFile)) + systemLayer->szOsFile;
        copy.xOpen = faultOpen;
        copy.pNext = nullptr;
        return copy;
    }();
    static const bool registered = sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
    if (!registered) throw std::runtime_error("the fault layer could not be installed");
}

OtherWorkstationLock::OtherWorkstationLock(const std::string& nativePath)
{
    // Without the CREATE flag a missing file fails to open. Any failure leaves db_ null, which
    // held() reports as false.
    if (sqlite3_open_v2(nativePath.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void OtherWorkstationLock::release()
{
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
}

// The layer goes in first: if that throws, the flag has not been set.
DiskFault::DiskFault(Kind kind) : kind_(kind)
{
    installDiskFaultLayer();
    (kind_ == Full ? diskFull : openReadOnly) = true;
}

DiskFault::~DiskFault() { (kind_ == Full ? diskFull : openReadOnly) = false; }

void damageTablePage(const std::string& nativePath, const std::string& table)
{
    sqlite3* db = nullptr;
    long long page = 0, pageSize = 0;
    if (sqlite3_open_v2(nativePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "select rootpage, (select page_size from pragma_page_size) from sqlite_master where type='table' and name='" + table + "'";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            page = sqlite3_column_int64(st, 0);
            pageSize = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    // Page stays 0 when the open or the query fails or finds no row; page 1 holds the file header
    // and the schema table.
    if (page <= 1 || pageSize <= 0) throw std::runtime_error("no such table to damage: " + table);

    std::fstream file(nativePath, std::ios::in | std::ios::out | std::ios::binary);
    // The fixed seed gives the same noise on every run.
    std::mt19937 bytes(20261215);
    std::string noise(static_cast<std::size_t>(pageSize), '\0');
    for (char& c : noise) c = static_cast<char>(bytes() & 0xff);
    noise[0] = '\x37';  // no kind of page the engine knows
    // Pages count from 1: page 3 of 4096 bytes starts at byte 8192.
    file.seekp((page - 1) * pageSize);
    file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    // The file change counter (bytes 24-27, big-endian): open connections drop what they cached.
    unsigned char counter[4] = {};
    // A file stream needs a seek between writing and reading, and again before writing back.
    file.seekg(24);
    file.read(reinterpret_cast<char*>(counter), 4);
    // Bytes 00 00 01 FF read as 511, become 512 and go back as 00 00 02 00; the unsigned type
    // wraps to 0 after the highest value.
    std::uint32_t n = (std::uint32_t(counter[0]) << 24 | std::uint32_t(counter[1]) << 16 | std::uint32_t(counter[2]) << 8 | counter[3]) + 1;
    for (int i = 3; i >= 0; --i, n >>= 8) counter[i] = static_cast<unsigned char>(n & 0xff);
    file.seekp(24);
    file.write(reinterpret_cast<const char*>(counter), 4);
}

}  // namespace testsupport
