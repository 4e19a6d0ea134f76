#include "data/openingroom.h"

#include "data/listindexes.h"
#include "platform/codepage.h"
#include "platform/sqliteinteger.h"
#include "platform/substringkeys.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace openingroom {

namespace {

// Rows read of a table to judge the size of what is made of it: spread over its rowids, so that old
// orders and new ones both count.
constexpr int kSampledRows = 200;
// What an entry of a list index costs beside its values: the cell's pointer and sizes, the record's
// header, the rowid it points to.
constexpr double kEntryOverhead = 10;
// What a key of the search index costs the file: the engine keeps each key once, its orders' IDs
// packed beside it, some 2 bytes a key of an order on a million orders (108 MB for 52.5 million). It
// gathers a step's keys in memory: no temporary file.
constexpr double kBytesPerKey = 2.2;
// Pages written in key order are not quite full, and the measure is a sample: what is asked for is
// more than the sample's figure by this. On the generator's shop of a million orders the file grew by
// 824 MB where 979 MB were asked for, and the temporary files took 134 MB at their largest (the
// largest index's sort), where these ask for 160 MB.
constexpr double kMargin = 1.1;
constexpr double kTemporaryMargin = 1.1;
// Besides the work's own figures, room the disk keeps for the engine's journals and what others
// write meanwhile.
constexpr long long kSpareBytes = 64LL << 20;
// Work that takes less than this is never refused for room.
constexpr long long kRefusedFrom = 16LL << 20;
// Work that takes less than this is not spoken of on the sheet.
constexpr long long kWorthSaying = 256LL << 20;

std::function<long long(const std::string&)> freeRoomForTesting;
std::mutex noteMutex;
std::string lastNote;

std::string nameQuoted(const std::string& name) { return "\"" + name + "\""; }

// The rowids of the table spread over its range, and a statement reading expr at each.
template <class Each>
void eachSampledRow(sqlite3* db, const std::string& table, const std::string& expr, Each each)
{
    const long long low = platform::sqliteInteger(db, ("select min(rowid) from main." + nameQuoted(table)).c_str(), 0);
    const long long high = platform::sqliteInteger(db, ("select max(rowid) from main." + nameQuoted(table)).c_str(), 0);
    if (high <= 0 || high < low) return;
    sqlite3_stmt* st = nullptr;
    const std::string sql = "select " + expr + " from main." + nameQuoted(table) + " where rowid >= ? order by rowid limit 1";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return;
    }
    const long long span = high - low + 1;
    const int samples = static_cast<int>(std::min<long long>(span, kSampledRows));
    for (int i = 0; i < samples; ++i) {
        sqlite3_bind_int64(st, 1, low + span * i / samples);
        if (sqlite3_step(st) == SQLITE_ROW) each(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

long long rowsOf(sqlite3* db, const std::string& table)
{
    // The rowids a table has given: a little more than its rows where some were deleted.
    return std::max(0LL, platform::sqliteInteger(db, ("select max(rowid) from main." + nameQuoted(table)).c_str(), 0));
}

// The bytes of an entry of the index, on average over the rows it holds, and the share of the
// table's rows it holds (a partial index holds those that meet its condition).
struct EntrySize {
    double bytes = 0;
    double share = 0;
};

// The bytes of an index's columns in a row, -1 for a row a partial index leaves out.
std::string entryExpression(const listindexes::ListIndex& index)
{
    std::string sum;
    const std::string columns = index.columns;
    for (std::size_t from = 0; from <= columns.size();) {
        std::size_t comma = columns.find(',', from);
        if (comma == std::string::npos) comma = columns.size();
        std::string column = columns.substr(from, comma - from);
        column.erase(0, column.find_first_not_of(' '));
        column = column.substr(0, column.find(' '));  // "ID DESC"
        if (!column.empty()) sum += (sum.empty() ? "" : " + ") + std::string("ifnull(length(cast(") + nameQuoted(column) + " as blob)), 0)";
        from = comma + 1;
    }
    if (sum.empty()) sum = "0";
    return index.where ? "case when " + std::string(index.where) + " then " + sum + " else -1 end" : sum;
}

// The entries of the indexes of one table, from one sample of its rows.
std::vector<EntrySize> entriesOf(sqlite3* db, const std::string& table, const std::vector<listindexes::ListIndex>& indexes)
{
    std::string expressions;
    for (const listindexes::ListIndex& index : indexes) expressions += (expressions.empty() ? "" : ", ") + entryExpression(index);
    std::vector<double> bytes(indexes.size());
    std::vector<int> held(indexes.size());
    int read = 0;
    eachSampledRow(db, table, expressions, [&](sqlite3_stmt* st) {
        ++read;
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            const long long b = sqlite3_column_int64(st, static_cast<int>(i));
            if (b < 0) continue;
            ++held[i];
            bytes[i] += static_cast<double>(b);
        }
    });
    std::vector<EntrySize> sizes(indexes.size());
    for (std::size_t i = 0; read > 0 && i < indexes.size(); ++i) {
        sizes[i].share = static_cast<double>(held[i]) / read;
        sizes[i].bytes = (held[i] > 0 ? bytes[i] / held[i] : 0) + kEntryOverhead;
    }
    return sizes;
}

// The bytes of the search index's keys of an order, on average (keysPerOrder: how many): the keys
// the index makes of the sampled orders' texts.
double searchKeyBytesPerOrder(sqlite3* db, double& keysPerOrder)
{
    double bytes = 0, keys = 0;
    int read = 0;
    eachSampledRow(db, "wxsj", substringkeys::orderColumnsSql(db), [&](sqlite3_stmt* st) {
        ++read;
        const unsigned char* texts[substringkeys::kColumnCount];
        int sizes[substringkeys::kColumnCount];
        for (int c = 0; c < substringkeys::kColumnCount; ++c) {
            texts[c] = sqlite3_column_text(st, c);
            sizes[c] = sqlite3_column_bytes(st, c);
        }
        substringkeys::forEachKey(texts, sizes, [&](const std::string& key) {
            keys += 1;
            bytes += static_cast<double>(key.size());
        });
    });
    keysPerOrder = read > 0 ? keys / read : 0;
    return read > 0 ? bytes / read : 0;
}

long long freeRoomOf(const std::string& folder)
{
    if (freeRoomForTesting) return freeRoomForTesting(folder);
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return -1;
    return static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
}

bool writableFolder(const std::string& folder)
{
    struct stat st {};
    return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Sizes as an operator reads them: "3.8 GB", "350 MB".
std::string sizeText(long long bytes)
{
    char text[32];
    const double gb = static_cast<double>(bytes) / (1LL << 30);
    if (gb >= 1)
        std::snprintf(text, sizeof text, "%.1f GB", gb);
    else
        std::snprintf(text, sizeof text, "%lld MB", std::max(1LL, (bytes + (1LL << 20) - 1) >> 20));
    return text;
}

std::string folderOf(const std::string& nativePath)
{
    const std::filesystem::path file(nativePath);
    return file.has_parent_path() ? file.parent_path().string() : std::string(".");
}

bool sameDisk(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0 || sa.st_dev == sb.st_dev;
}

// The bytes an index the file holds takes, from a sample of its table's rows as for the indexes to
// be made; 0 when there is no such index.
double heldBytes(sqlite3* db, const std::string& name)
{
    std::string table, columns;
    sqlite3_stmt* st = nullptr;
    const std::string sql = "select m.tbl_name, ii.name from main.sqlite_master m join pragma_index_info(m.name) ii "
                            "where m.type = 'index' and m.name = ? order by ii.seqno";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            table = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const unsigned char* column = sqlite3_column_text(st, 1);
            if (column) columns += (columns.empty() ? "" : ",") + std::string(reinterpret_cast<const char*>(column));
        }
    }
    sqlite3_finalize(st);
    if (table.empty() || columns.empty()) return 0;
    const listindexes::ListIndex held{name.c_str(), table.c_str(), columns.c_str()};
    const EntrySize entry = entriesOf(db, table, {held}).front();
    return entry.bytes * entry.share * static_cast<double>(rowsOf(db, table));
}

}  // namespace

Need measure(sqlite3* db, bool searchIndexToMake)
{
    Need need;
    double grown = 0, peak = 0, temporary = 0;
    if (searchIndexToMake) {
        double keysPerOrder = 0;
        const double orders = static_cast<double>(rowsOf(db, "wxsj"));
        searchKeyBytesPerOrder(db, keysPerOrder);
        grown = peak = keysPerOrder * orders * kBytesPerKey * kMargin;
    }
    // Each index the file lacks, as the opening will make it and in its order: its entries in the file,
    // and its sort's temporary file while it is made (one index at a time). A superseded index the
    // file holds is dropped once its successor is there, and the indexes made after take its pages.
    const std::vector<listindexes::ListIndex> missing = listindexes::missing(db);
    std::map<std::string, std::vector<listindexes::ListIndex>> byTable;
    for (const listindexes::ListIndex& index : missing) byTable[index.table].push_back(index);
    std::map<std::string, double> bytesOf;
    for (const auto& [table, indexes] : byTable) {
        const double rows = static_cast<double>(rowsOf(db, table));
        const std::vector<EntrySize> entries = entriesOf(db, table, indexes);
        for (std::size_t i = 0; i < indexes.size(); ++i) bytesOf[indexes[i].name] = entries[i].bytes * entries[i].share * rows;
    }
    for (const listindexes::ListIndex& index : missing) {
        const double bytes = bytesOf[index.name];
        grown += bytes * kMargin;
        peak = std::max(peak, grown);
        temporary = std::max(temporary, bytes);
        for (const listindexes::SupersededIndex& old : listindexes::supersededIndexes())
            if (std::string(old.successor) == index.name) grown -= heldBytes(db, old.name);
    }
    // The free pages inside the file are taken first.
    const double freePages = static_cast<double>(platform::sqliteInteger(db, "pragma main.freelist_count", 0)) *
                             static_cast<double>(platform::sqliteInteger(db, "pragma main.page_size", 4096));
    need.inFile = static_cast<long long>(std::ceil(std::max(0.0, peak - freePages)));
    need.temporary = static_cast<long long>(std::ceil(temporary * kTemporaryMargin));
    return need;
}

std::string temporaryFolder()
{
    // Where the engine puts its temporary files on this system, in its order.
    if (sqlite3_temp_directory && *sqlite3_temp_directory) return sqlite3_temp_directory;
    for (const char* variable : {"SQLITE_TMPDIR", "TMPDIR"})
        if (const char* folder = std::getenv(variable); folder && writableFolder(folder)) return folder;
    for (const char* folder : {"/var/tmp", "/usr/tmp", "/tmp"})
        if (writableFolder(folder)) return folder;
    return ".";
}

Room freeRoom(const std::string& dbNative)
{
    Room room;
    const std::string folder = folderOf(dbNative);
    room.temporaryFolder = temporaryFolder();
    room.atFile = freeRoomOf(folder);
    room.atTemporary = freeRoomOf(room.temporaryFolder);
    room.sameDisk = sameDisk(folder, room.temporaryFolder);
    return room;
}

std::string refusal(const Need& need, const Room& room)
{
    // Work this small (the last steps of an older file's opening) is left to the engine: a disk that
    // full fails it, and that is said.
    if (need.inFile + need.temporary < kRefusedFrom) return {};
    const long long atFile = need.inFile + (room.sameDisk ? need.temporary : 0) + kSpareBytes;
    const long long atTemporary = need.temporary + kSpareBytes;
    const bool fileShort = room.atFile >= 0 && room.atFile < atFile;
    const bool temporaryShort = !room.sameDisk && room.atTemporary >= 0 && need.temporary > 0 && room.atTemporary < atTemporary;
    if (!fileShort && !temporaryShort) return {};
    std::string text = "第一次打开这个数据库要为它建立索引：数据库文件会增大约 " + sizeText(need.inFile) + "，建立时另需临时文件约 " +
                       sizeText(need.temporary) + "（在 " + platform::utf8ToGbk(room.temporaryFolder) + "）。";
    if (room.sameDisk)
        text += "两者在同一个磁盘上，共需约 " + sizeText(atFile) + "，而这个磁盘现在只剩 " + sizeText(std::max(0LL, room.atFile)) + "。";
    else
        text += "数据库所在的磁盘需约 " + sizeText(need.inFile + kSpareBytes) + "，现在剩 " + sizeText(std::max(0LL, room.atFile)) +
                "；临时文件所在的磁盘需约 " + sizeText(atTemporary) + "，现在剩 " + sizeText(std::max(0LL, room.atTemporary)) + "。";
    text += "磁盘空间不够，所以没有开始建立索引：程序可以使用，但查询会比较慢。请清理磁盘空间后重新打开程序，索引会在那时建立。";
    return text;
}

std::string roomSaid(const Need& need, const Room& room)
{
    if (need.inFile + need.temporary < kWorthSaying || room.atFile < 0) return {};
    return "（需 " + sizeText(need.inFile + (room.sameDisk ? need.temporary : 0)) + "，剩 " + sizeText(room.atFile) + "）";
}

void setFreeRoomForTesting(std::function<long long(const std::string&)> freeRoom) { freeRoomForTesting = std::move(freeRoom); }

std::string note()
{
    std::lock_guard<std::mutex> lock(noteMutex);
    return lastNote;
}

void setNote(const std::string& text)
{
    std::lock_guard<std::mutex> lock(noteMutex);
    lastNote = text;
}

void clearNote() { setNote({}); }

namespace {

thread_local FailureWatch* innermostWatch = nullptr;

// The engine's log, for every failure it meets: kept by the watch of the thread, if one lives.
void engineLog(void*, int code, const char*) { keepFailure(code); }

// Installed before the engine's first use (its log can be set only then).
const bool engineLogInstalled = sqlite3_config(SQLITE_CONFIG_LOG, engineLog, nullptr) == SQLITE_OK;

}  // namespace

void keepFailure(int code)
{
    FailureWatch* watch = innermostWatch;
    if (!watch || !watch->failure_.empty()) return;
    const char* cause = nullptr;
    switch (code & 0xff) {
    case SQLITE_FULL: cause = "磁盘空间用完了"; break;
    case SQLITE_IOERR: cause = "读写磁盘出错"; break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: cause = "数据库文件有损坏"; break;
    case SQLITE_NOMEM: cause = "内存不够"; break;
    case SQLITE_CANTOPEN: cause = "临时文件无法建立"; break;
    default: return;
    }
    watch->failure_ = std::string("打开数据库时建立索引，") + cause + "，索引没有建完：程序可以使用，但查询会比较慢。";
    switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
        watch->failure_ += "请清理数据库所在磁盘和临时文件夹 " + platform::utf8ToGbk(temporaryFolder()) + " 所在磁盘的空间后重新打开程序，索引会在那时建完。";
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: watch->failure_ += "请由管理员用最近的备份恢复数据库（系统数据恢复）。"; break;
    default: watch->failure_ += "请关闭其它程序后重新打开本程序，索引会在那时建完；仍然出错时请检查磁盘。"; break;
    }
}

namespace {

// The work's connection reads and writes its files (the database, its journal, the temporary files
// of its sorts) through these, which pass each call on to the system's and keep a failure of a write
// for the watch of the thread: a commit's failure is not in the engine's log.
struct WatchedFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_vfs* realVfs = nullptr;

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<WatchedFile*>(f)->real; }

int failedWrite(int rc, int error)
{
    // A write the system refused for want of room, however the engine names it.
    if ((rc & 0xff) == SQLITE_IOERR && (error == ENOSPC || error == EDQUOT || error == EFBIG)) rc = SQLITE_FULL;
    if (rc != SQLITE_OK) keepFailure(rc);
    return rc;
}

int wClose(sqlite3_file* f) { return realOf(f)->pMethods ? realOf(f)->pMethods->xClose(realOf(f)) : SQLITE_OK; }
int wRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), b, n, o); }
int wWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    errno = 0;
    const int rc = realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
    return rc == SQLITE_OK ? rc : failedWrite(rc, errno);
}
int wTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    errno = 0;
    const int rc = realOf(f)->pMethods->xTruncate(realOf(f), size);
    return rc == SQLITE_OK ? rc : failedWrite(rc, errno);
}
int wSync(sqlite3_file* f, int flags)
{
    errno = 0;
    const int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
    return rc == SQLITE_OK ? rc : failedWrite(rc, errno);
}
int wFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int wLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int wUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int wCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int wFileControl(sqlite3_file* f, int op, void* arg)
{
    errno = 0;
    const int rc = realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
    // The engine grows and sizes files through these too.
    return rc == SQLITE_OK || rc == SQLITE_NOTFOUND || (op != SQLITE_FCNTL_SIZE_HINT && op != SQLITE_FCNTL_CHUNK_SIZE) ? rc : failedWrite(rc, errno);
}
int wSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int wDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int wShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, p);
}
int wShmLock(sqlite3_file* f, int offset, int n, int flags) { return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags); }
void wShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int wShmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }
int wFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return realOf(f)->pMethods->xFetch(realOf(f), o, n, p); }
int wUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); }

const sqlite3_io_methods watchedMethods[] = {
    {1, wClose, wRead, wWrite, wTruncate, wSync, wFileSize, wLock, wUnlock, wCheckReservedLock, wFileControl, wSectorSize,
     wDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {2, wClose, wRead, wWrite, wTruncate, wSync, wFileSize, wLock, wUnlock, wCheckReservedLock, wFileControl, wSectorSize,
     wDeviceCharacteristics, wShmMap, wShmLock, wShmBarrier, wShmUnmap, nullptr, nullptr},
    {3, wClose, wRead, wWrite, wTruncate, wSync, wFileSize, wLock, wUnlock, wCheckReservedLock, wFileControl, wSectorSize,
     wDeviceCharacteristics, wShmMap, wShmLock, wShmBarrier, wShmUnmap, wFetch, wUnfetch},
};

int wOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* watched = reinterpret_cast<WatchedFile*>(f);
    watched->real = reinterpret_cast<sqlite3_file*>(watched + 1);
    watched->real->pMethods = nullptr;
    errno = 0;
    const int rc = realVfs->xOpen(realVfs, name, watched->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        watched->base.pMethods = nullptr;
        if ((rc & 0xff) == SQLITE_CANTOPEN && !name) keepFailure(rc);
        return rc;
    }
    const int version = std::clamp(watched->real->pMethods->iVersion, 1, 3);
    watched->base.pMethods = &watchedMethods[version - 1];
    return rc;
}

sqlite3_vfs watchedVfsOf(sqlite3_vfs* real)
{
    sqlite3_vfs vfs = *real;
    vfs.szOsFile = static_cast<int>(sizeof(WatchedFile)) + real->szOsFile;
    vfs.zName = "korvel-watched";
    vfs.pNext = nullptr;
    vfs.xOpen = wOpen;
    return vfs;
}

}  // namespace

const char* watchedVfs()
{
    static const char* name = [] () -> const char* {
        realVfs = sqlite3_vfs_find(nullptr);
        if (!realVfs) return nullptr;
        static sqlite3_vfs vfs = watchedVfsOf(realVfs);
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfs.zName : nullptr;
    }();
    return name;
}

FailureWatch::FailureWatch() : outer_(innermostWatch)
{
    (void)engineLogInstalled;
    innermostWatch = this;
}

FailureWatch::~FailureWatch() { innermostWatch = outer_; }


}  // namespace openingroom
