#include "platform/dbbackup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <regex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/datetime.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/journalmode.h"
#include "platform/sqliteinteger.h"

namespace platform {

bool sqliteIntegrityOk(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, "pragma integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ok = text && std::string_view(text) == "ok";
    }
    sqlite3_finalize(st);
    return ok;
}

namespace {

long long pageCount(sqlite3* db) { return sqliteInteger(db, "pragma page_count"); }

std::string journalModeOf(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, "pragma journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (text) mode = text;
    }
    sqlite3_finalize(st);
    return mode;
}

// A copy being written is held, so that a later start of any workstation leaves it alone; the lock
// goes with the last descriptor, after the engine has closed the file.
bool holdNewFile(platform::FileLock& lock, const std::string& nativePath)
{
    return lock.open(nativePath, true) && lock.exclusive() != platform::FileLock::Result::HeldElsewhere;
}

// Tells progress when the share changes, and at least every 40 ms so that the window keeps painting
// and answering through a long step.
class ProgressTeller {
public:
    explicit ProgressTeller(const CopyProgress& progress) : progress_(progress) {}
    void operator()(int percent)
    {
        if (!progress_) return;
        const auto now = std::chrono::steady_clock::now();
        if (percent == last_ && now - told_ < std::chrono::milliseconds(40)) return;
        last_ = percent;
        told_ = now;
        progress_(percent);
    }

private:
    const CopyProgress& progress_;
    int last_ = -1;
    std::chrono::steady_clock::time_point told_{};
};

// Has the disk write the part of a file just written and waits for the part before it: the kernel
// keeps only a few parts unwritten, so that no write is held up for seconds while it flushes
// gigabytes at once, and the last sync has little left to do.
class PacedWriteBack {
public:
    explicit PacedWriteBack(int fd) : fd_(fd) {}
    void writtenUpTo(long long end)
    {
        if (fd_ < 0 || end <= started_) return;
        ::sync_file_range(fd_, started_, end - started_, SYNC_FILE_RANGE_WRITE);
        if (started_ > waited_)
            ::sync_file_range(fd_, waited_, started_ - waited_, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        waited_ = started_;
        started_ = end;
    }

private:
    int fd_;
    long long started_ = 0, waited_ = 0;
};

// Runs work beside the window thread, which meanwhile tells the percent work has reached (as
// percent() reads it) at least every 50 ms: a disk that makes a step wait leaves the window answering.
template <class Work>
auto besideTheWindow(Work work, ProgressTeller& tell, const std::function<int()>& percent)
{
    auto done = std::async(std::launch::async, std::move(work));
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) tell(percent());
    tell(percent());
    return done.get();
}

// A pause after each step of a copy, in milliseconds, from the environment (KORVEL_COPY_STEP_PAUSE_MS):
// the day tests make a copy of a small file last through what they do meanwhile. Taken on the
// copying thread, never on the window's.
void pauseAfterCopyStep()
{
    static const int ms = [] {
        const char* set = std::getenv("KORVEL_COPY_STEP_PAUSE_MS");
        return set ? std::clamp(std::atoi(set), 0, 10000) : 0;
    }();
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The file's bytes into the other file, in parts of 8 MB; the kernel copies them where it can.
bool copyBytes(const std::string& fromNative, const std::string& toNative, std::atomic<int>& percent, int percentAtEnd, bool create = false)
{
    // Opened without waiting, so a pipe put in the file's place meanwhile blocks nothing; only a
    // regular file is read.
    const int in = ::open(fromNative.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    const bool regular = in >= 0 && ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
    const int out = !regular ? -1 : ::open(toNative.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    bool ok = regular && out >= 0;
    const long long total = ok ? static_cast<long long>(st.st_size) : 0;
    constexpr std::size_t kPart = 8 << 20;
    bool kernelCopy = true;
    std::string buffer;
    PacedWriteBack writeBack(out);
    for (long long done = 0; ok && done < total;) {
        ssize_t n = -1;
        if (kernelCopy) {
            n = ::copy_file_range(in, nullptr, out, nullptr, kPart, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
        } else {
            buffer.resize(kPart);
            n = ::read(in, buffer.data(), kPart);
            for (ssize_t written = 0, w = 0; n > 0 && written < n; written += w)
                if ((w = ::write(out, buffer.data() + written, static_cast<std::size_t>(n - written))) <= 0) n = -1;
        }
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
        writeBack.writtenUpTo(done);
        percent = static_cast<int>(percentAtEnd * done / total);
        pauseAfterCopyStep();
    }
    if (in >= 0) ::close(in);
    if (out >= 0 && ::close(out) != 0) ok = false;
    return ok;
}

// Puts the file on the disk, which may take seconds: meanwhile the window goes on answering, and the
// bar goes from percent to 99 with the parts of the file written.
bool syncTelling(const std::string& nativePath, ProgressTeller& tell, int percent)
{
    constexpr int kParts = 16;
    std::atomic<int> at{percent};
    const auto [ok, error] = besideTheWindow(
        [nativePath, percent, &at] {
            if (const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
                struct stat st {};
                const long long size = ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
                for (int part = 0; part < kParts && size > 0; ++part) {
                    const long long from = size * part / kParts, to = size * (part + 1) / kParts;
                    ::sync_file_range(fd, from, to - from, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
                    at = percent + (99 - percent) * (part + 1) / kParts;
                }
                ::close(fd);
            }
            // What the parts left: the file's size and place, and anything the steps could not write.
            const bool synced = syncFile(nativePath);
            return std::pair<bool, int>{synced, synced ? 0 : errno};
        },
        tell, [&at] { return at.load(); });
    // What the sync met, as if it had run here (a full disk is told as such).
    if (!ok) errno = error;
    return ok;
}

// A file the engine finds no sound database in, against one it could not read at all.
CheckedCopy failureOf(sqlite3* db, int rc)
{
    const int primary = (db ? sqlite3_extended_errcode(db) : rc) & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? CheckedCopy::Damaged : CheckedCopy::Failed;
}

// What the thread of the /proc file given has read so far (its rchar), -1 where it cannot be told.
long long bytesRead(const std::string& io)
{
    std::FILE* f = std::fopen(io.c_str(), "r");
    if (!f) return -1;
    long long read = -1;
    char line[128];
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "rchar: %lld", &read) == 1) break;
    std::fclose(f);
    return read;
}

// The bar's share of each stage of a checked copy: the copy to the first, the check's walk of every
// tree to the second, its pass over each table's rows to the third, the last sync from there to 99
// (also a backup's, after its steps).
constexpr int kCopied = 45, kTreesChecked = 65, kLastSyncFrom = 95;

// Where the check has come with the bytes it has read. It reads the whole file walking its trees,
// then each table's pages again, row by row: how much of the file the tables take is known only at
// the end, and the whole file bounds it, so that the bar moves all the way and never stands at the
// top while the rows are read.
int checkPercent(long long read, long long fileBytes)
{
    if (read <= fileBytes) return kCopied + static_cast<int>((kTreesChecked - kCopied) * read / fileBytes);
    return kTreesChecked + static_cast<int>(std::min<long long>(kLastSyncFrom - kTreesChecked, (kLastSyncFrom - kTreesChecked) * (read - fileBytes) / fileBytes));
}

// The bar told by two threads only goes forward.
void raise(std::atomic<int>& percent, int at)
{
    for (int was = percent; at > was && !percent.compare_exchange_weak(was, at);) {
    }
}

// The engine's quick check of the file, its progress by the pages it has read so far.
CheckedCopy quickCheck(const std::string& nativePath, std::atomic<int>& percent)
{
    sqlite3* db = nullptr;
    if (const int rc = sqlite3_open_v2(nativePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr); rc != SQLITE_OK) {
        const CheckedCopy failure = failureOf(db, rc);
        sqlite3_close(db);
        return failure;
    }
    const long long pageSize = std::max(1LL, sqliteInteger(db, "pragma page_size"));
    const long long fileBytes = std::max(1LL, pageCount(db) * pageSize);
    struct Watch {
        sqlite3* db;
        long long pageSize, fileBytes;
        std::atomic<int>& percent;
    } watch{db, pageSize, fileBytes, percent};
    // Between the rows the engine calls this: the pages it has read.
    sqlite3_progress_handler(
        db, 20000,
        [](void* p) {
            auto* w = static_cast<Watch*>(p);
            int read = 0, highest = 0;
            sqlite3_db_status(w->db, SQLITE_DBSTATUS_CACHE_MISS, &read, &highest, 0);
            raise(w->percent, checkPercent(read * w->pageSize, w->fileBytes));
            return 0;
        },
        &watch);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "pragma quick_check", -1, &st, nullptr);
    // The engine walks each tree in one step of its own, which calls no handler for seconds on a big
    // file: meanwhile the bar follows what this thread has read of the file so far.
    const std::string io = "/proc/self/task/" + std::to_string(::gettid()) + "/io";
    const long long readBefore = bytesRead(io);
    std::atomic<bool> checked{false};
    std::thread follow([&] {
        while (!checked) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const long long read = bytesRead(io) - readBefore;
            if (readBefore >= 0 && read > 0) raise(percent, checkPercent(read, fileBytes));
        }
    });
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    checked = true;
    follow.join();
    CheckedCopy result = CheckedCopy::Damaged;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (text && std::string_view(text) == "ok") result = CheckedCopy::Copied;
    } else {
        result = failureOf(db, rc);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

// The engine's journals beside a database file: its rollback journal, its write-ahead log and the
// log's index.
constexpr const char* kJournals[] = {"-journal", "-wal", "-shm"};

// The two that can hold what the file needs: commits a write-ahead log has not yet put into the
// file, or what a rollback journal would take back. The log's index is made again from the log.
constexpr const char* kJournalsWithContent[] = {"-journal", "-wal"};

void removeJournalsOf(const std::string& nativePath)
{
    for (const char* suffix : kJournals) std::remove((nativePath + suffix).c_str());
}

bool holdsSomething(const std::string& nativePath)
{
    struct stat st {};
    return ::stat(nativePath.c_str(), &st) == 0 && st.st_size > 0;
}

// Whether the file's header says its commits go to a write-ahead log.
bool keptInWriteAheadLog(const std::string& nativePath)
{
    std::FILE* f = std::fopen(nativePath.c_str(), "rb");
    if (!f) return false;
    unsigned char header[20] = {};
    const bool read = std::fread(header, 1, sizeof header, f) == sizeof header;
    std::fclose(f);
    return read && std::string_view(reinterpret_cast<const char*>(header), 16) == std::string_view("SQLite format 3\0", 16) &&
           (header[18] == 2 || header[19] == 2);
}

// A copy that brought its journal along, or whose header keeps it in the write-ahead log, is made
// one plain file: the engine does with the journal what it would do opening the file where it was
// (the log's commits go into the file, a rollback journal takes its half-written change back), and
// the file is put in the rollback journal, so that nothing lasts beside it.
CheckedCopy settle(const std::string& nativePath)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(nativePath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    CheckedCopy result = CheckedCopy::Copied;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "pragma journal_mode=delete", -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        const auto* mode = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : nullptr;
        if (!mode || std::string_view(mode) != "delete") result = rc == SQLITE_ROW ? CheckedCopy::Failed : failureOf(db, rc);
        sqlite3_finalize(st);
    } else {
        result = failureOf(db, rc);
    }
    if (sqlite3_close(db) != SQLITE_OK && result == CheckedCopy::Copied) result = CheckedCopy::Failed;
    removeJournalsOf(nativePath);
    return result;
}

// Whether the engine would take the journal as one to apply to the file beside it: a rollback
// journal that begins with its header, a write-ahead log with its header and at least one frame.
bool engineWouldApply(const std::string& journalNative, bool log)
{
    std::FILE* f = std::fopen(journalNative.c_str(), "rb");
    if (!f) return false;
    unsigned char head[8] = {};
    const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    if (!read) return false;
    if (log) return head[0] == 0x37 && head[1] == 0x7f && head[2] == 0x06 && (head[3] & 0xfe) == 0x82 && size > 32;
    static const unsigned char journalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    return std::equal(std::begin(head), std::end(head), std::begin(journalMagic));
}

}  // namespace

bool journalNeededByTheFile(const std::string& nativePath)
{
    return engineWouldApply(nativePath + "-journal", false) || engineWouldApply(nativePath + "-wal", true);
}

bool anotherProcessHoldsTheLog(const std::string& nativePath)
{
    // Every connection in the log holds a read lock on one byte of the log's index for as long as
    // it is open (the engine's "DMS" byte, after its eight lock bytes at 120): one this process
    // would not be given a write lock over is another program's.
    const int fd = ::open((nativePath + "-shm").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 128;
    probe.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

bool journalHoldsSomething(const std::string& nativePath)
{
    return std::any_of(std::begin(kJournalsWithContent), std::end(kJournalsWithContent),
                       [&](const char* suffix) { return holdsSomething(nativePath + suffix); });
}

CheckedCopy copyCheckedDatabaseFile(const std::string& fromNative, const std::string& toNative, const CopyProgress& progress,
                                    const CopyStages& stages)
{
    const auto stage = [&stages](CopyStage s) {
        if (stages) stages(s);
    };
    ProgressTeller tell(progress);
    stage(CopyStage::Copying);
    tell(0);
    std::remove(toNative.c_str());
    removeJournalsOf(toNative);
    platform::FileLock held;
    // Both beside the window thread, which keeps answering whatever a step of the disk or the engine
    // takes; the stage is told on the window thread once the bar has come to it.
    std::atomic<int> done{0};
    bool checking = false;
    const auto percent = [&] {
        const int at = done.load();
        if (!checking && at >= kCopied) {
            checking = true;
            stage(CopyStage::Checking);
        }
        return at;
    };
    CheckedCopy result = holdNewFile(held, toNative) ? besideTheWindow(
                                                           [&] {
                                                               if (!copyBytes(fromNative, toNative, done, kCopied)) return CheckedCopy::Failed;
                                                               // What the file's journal holds comes with it.
                                                               bool journal = false;
                                                               for (const char* suffix : kJournalsWithContent) {
                                                                   if (!holdsSomething(fromNative + suffix)) continue;
                                                                   std::atomic<int> unseen{0};
                                                                   if (!copyBytes(fromNative + suffix, toNative + suffix, unseen, 0, true))
                                                                       return CheckedCopy::Failed;
                                                                   journal = true;
                                                               }
                                                               if (journal || keptInWriteAheadLog(toNative))
                                                                   if (const CheckedCopy settled = settle(toNative); settled != CheckedCopy::Copied)
                                                                       return settled;
                                                               done = std::max(done.load(), kCopied);
                                                               return quickCheck(toNative, done);
                                                           },
                                                           tell, percent)
                                                     : CheckedCopy::Failed;
    if (result == CheckedCopy::Copied) {
        stage(CopyStage::Syncing);
        if (!syncTelling(toNative, tell, kLastSyncFrom)) result = CheckedCopy::Failed;
    }
    if (result != CheckedCopy::Copied) std::remove(toNative.c_str());
    removeJournalsOf(toNative);
    if (result == CheckedCopy::Copied && progress) progress(100);
    return result;
}

namespace {

std::function<void(const char*, const std::string&)>& fileCallObserver()
{
    static std::function<void(const char*, const std::string&)> observer;
    return observer;
}

void aboutToCall(const char* call, const std::string& nativePath)
{
    if (fileCallObserver()) fileCallObserver()(call, nativePath);
}

bool exists(const std::string& nativePath)
{
    struct stat st {};
    return ::lstat(nativePath.c_str(), &st) == 0;
}

bool renameObserved(const std::string& from, const std::string& to)
{
    aboutToCall("rename", from);
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void unlinkObserved(const std::string& nativePath)
{
    if (!exists(nativePath)) return;
    aboutToCall("unlink", nativePath);
    ::unlink(nativePath.c_str());
}

std::string folderOf(const std::string& nativePath)
{
    const std::string folder = std::filesystem::path(nativePath).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

constexpr const char* kAside = ".replaced";

}  // namespace

void setFileCallObserverForTesting(std::function<void(const char* call, const std::string& nativePath)> observer)
{
    fileCallObserver() = std::move(observer);
}

bool replaceDatabaseFile(const std::string& copyNative, const std::string& dbNative, std::vector<std::string>& oldFiles)
{
    const std::string aside = dbNative + kAside;
    // A journal the old file still needs (another program that holds it open, its commits in its
    // log): the old file is kept as it is, since the new one must not meet it and setting it aside
    // loses it should the program be killed before the new file takes the name.
    if (journalNeededByTheFile(dbNative)) return false;
    // What an earlier replace left aside is no part of this one.
    unlinkObserved(aside);
    for (const char* suffix : kJournals) unlinkObserved(aside + suffix);
    // The old file keeps a name of its own until the new one is on the disk; where the file system
    // makes no links it goes with the rename, which is one step all the same.
    aboutToCall("link", dbNative);
    const bool kept = ::link(dbNative.c_str(), aside.c_str()) == 0;
    // A journal the old file left (the engine applies a log it finds beside a file, whatever the
    // file's header says) must not meet the new one.
    std::vector<std::string> moved;
    bool ok = true;
    for (const char* suffix : kJournals) {
        if (!exists(dbNative + suffix)) continue;
        // One that came to hold something since (another program wrote meanwhile) stays too.
        if (journalNeededByTheFile(dbNative) || !renameObserved(dbNative + suffix, aside + suffix)) {
            ok = false;
            break;
        }
        moved.push_back(suffix);
    }
    ok = ok && renameObserved(copyNative, dbNative);
    if (!ok) {
        for (const std::string& suffix : moved) renameObserved(aside + suffix, dbNative + suffix);
        if (kept) unlinkObserved(aside);
        return false;
    }
    // The old names go only once the new one is on the disk; otherwise they stay aside, for the
    // next start.
    // The journals go before the old file's second name: a start that finds that name beside the
    // same file puts the journals back, and so finds none of another file's.
    if (platform::syncFolder(folderOf(dbNative))) {
        for (const std::string& suffix : moved) oldFiles.push_back(aside + suffix);
        if (kept) oldFiles.push_back(aside);
    }
    return true;
}

void removeFilesAside(const std::vector<std::string>& oldFiles)
{
    for (const std::string& file : oldFiles) unlinkObserved(file);
}

bool removeLeftFilesAside(const std::string& dbNative)
{
    struct stat st {};
    if (::stat(dbNative.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const std::string aside = dbNative + kAside;
    // Killed before the new file took the name: the name still holds the old file (its second name
    // is the same file), whose journals went aside; they come back to it, where none has come since.
    struct stat asideSt {};
    const bool oldFileUnderTheName = ::stat(aside.c_str(), &asideSt) == 0 && asideSt.st_dev == st.st_dev && asideSt.st_ino == st.st_ino;
    bool removed = false;
    for (const char* suffix : kJournals) {
        const std::string file = aside + suffix;
        if (!exists(file)) continue;
        if (!oldFileUnderTheName || exists(dbNative + suffix) || !renameObserved(file, dbNative + suffix)) unlinkObserved(file);
        removed = true;
    }
    if (exists(aside)) {
        unlinkObserved(aside);
        removed = true;
    }
    if (removed && oldFileUnderTheName) platform::syncFolder(folderOf(dbNative));
    return removed;
}

bool putBackFileAside(const std::string& dbNative)
{
    namespace fs = std::filesystem;
    fs::path db = dbNative;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(db, ec)) break;
        const fs::path to = fs::read_symlink(db, ec);
        if (ec) break;
        db = to.is_absolute() ? to : db.parent_path() / to;
    }
    const std::string name = db.string(), aside = name + kAside;
    struct stat st {};
    if (exists(name) || ::stat(aside.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    for (const char* suffix : kJournals)
        if (exists(aside + suffix) && !exists(name + suffix)) renameObserved(aside + suffix, name + suffix);
    if (!renameObserved(aside, name)) return false;
    platform::syncFolder(folderOf(name));
    return true;
}

int removeStaleTemporaryCopies(const std::string& nativeFolder, int* left)
{
    if (left) *left = 0;
    namespace fs = std::filesystem;
    static const std::regex own(R"((.*\.(qvk|wak|wdb)\.tmp[0-9]+)(-journal|-wal|-shm)?)", std::regex::icase);
    int removed = 0;
    const auto stale = [](const fs::path& path) {
        std::error_code fileError;
        const auto changed = fs::last_write_time(path, fileError);
        return !fileError && fs::file_time_type::clock::now() - changed >= std::chrono::minutes(1);
    };
    // The copies first, then the journals the engine made beside them: a journal goes once its copy
    // has gone, so that none is taken from a copy still being checked.
    std::vector<fs::path> journals;
    std::error_code ec;
    for (fs::directory_iterator it(nativeFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        std::smatch match;
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file(fileError) || !std::regex_match(name, match, own)) continue;
        if (match[3].matched) {
            journals.push_back(it->path());
            continue;
        }
        platform::FileLock lock;
        if (!stale(it->path()) || !lock.open(it->path().string(), false) || lock.exclusive() != platform::FileLock::Result::Taken ||
            !fs::remove(it->path(), fileError)) {
            if (left) ++*left;
            continue;
        }
        ++removed;
    }
    for (const fs::path& journal : journals) {
        std::error_code fileError;
        std::string copy = journal.string();
        copy.erase(copy.rfind('-'));
        if (fs::exists(copy, fileError) || !stale(journal) || !fs::remove(journal, fileError)) {
            if (left) ++*left;
            continue;
        }
        ++removed;
    }
    return removed;
}

namespace {
thread_local bool copyRanOutOfDisk = false;
thread_local bool copyKeptOut = false;
thread_local std::string copyKeptOutBy;
// What the copy waits for the writers under way to end before its read begins: as long as the
// program's statements wait.
constexpr int kReaderBusyTimeoutMs = 5000;

// The copy's own read of the file, its first page read within the deadline: a writer's commit under
// way when it asks (or the engine's lock of a program without the mark) is waited out, try after
// try, with the window told between them.
sqlite3* openReadAt(const char* file, std::chrono::steady_clock::time_point deadline, const std::function<void()>& tick)
{
    for (;;) {
        sqlite3* reader = nullptr;
        int rc = sqlite3_open_v2(file, &reader, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(reader, 40);
            rc = sqlite3_exec(reader, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) return reader;
        }
        sqlite3_close(reader);
        if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) return nullptr;
        tick();
    }
}
}  // namespace

bool lastCopyRanOutOfDisk() { return copyRanOutOfDisk; }

bool lastCopyKeptOutByWrites(std::string* work)
{
    if (work) *work = copyKeptOutBy;
    return copyKeptOut;
}

namespace {
std::function<void()>& copyStepObserver()
{
    static std::function<void()> observer;
    return observer;
}
}  // namespace

void setCopyStepObserverForTesting(std::function<void()> observer) { copyStepObserver() = std::move(observer); }

bool copySqliteDatabase(sqlite3* source, const std::string& nativePath, const CopyProgress& progress, const std::atomic<bool>* stop)
{
    const auto stopped = [stop] { return stop && stop->load(); };
    copyRanOutOfDisk = false;
    copyKeptOut = false;
    copyKeptOutBy.clear();
    // The engine says SQLITE_FULL where the disk had no room for a page.
    auto full = [](int rc) {
        copyRanOutOfDisk = copyRanOutOfDisk || rc == SQLITE_FULL;
        return rc;
    };
    std::remove(nativePath.c_str());
    platform::FileLock held;
    sqlite3* dest = nullptr;
    long long copied = -1;
    ProgressTeller tell(progress);
    bool ok = source && holdNewFile(held, nativePath) && sqlite3_open_v2(nativePath.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    const int pacing = ok ? ::open(nativePath.c_str(), O_WRONLY | O_CLOEXEC) : -1;
    PacedWriteBack writeBack(pacing);
    // A new file that is thrown away on any failure: no journal and no waits for the disk while it is
    // written, one flush at the end.
    ok = ok && full(sqlite3_exec(dest, "pragma journal_mode=off; pragma synchronous=off", nullptr, nullptr, nullptr)) == SQLITE_OK;
    // The pages are read through a connection of the copy's own, in one read that holds the steps
    // together (a write elsewhere between two steps would start the copy again). A write of the
    // source's connection meanwhile is its own: committed when it says so (in the write-ahead log
    // at once; in the rollback journal it waits for the copy's read like any other writer's), never
    // swallowed by the copy's read. A source already inside a transaction is copied through itself,
    // as its transaction sees it.
    sqlite3* reader = nullptr;
    journalmode::BackupMark mark;
    const char* sourceFile = ok ? sqlite3_db_filename(source, "main") : nullptr;
    if (ok && sourceFile && *sourceFile && sqlite3_get_autocommit(source)) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReaderBusyTimeoutMs);
        const auto tick = [&] { tell(0); };
        // In the rollback journal the read holds every writer's commit out until it ends: marked, so
        // that a save elsewhere waits for the backup's end rather than be refused after the busy wait.
        // Writes that outlast the wait (another workstation's long work) keep the copy from starting:
        // read unmarked, it would hold their commit out until they fail.
        if (journalModeOf(source) != "wal" &&
            mark.hold(sourceFile, deadline, journalmode::kBackupNote, tick) == journalmode::BackupMark::Hold::WritesGoOn) {
            ok = false;
            copyKeptOut = true;
            journalmode::BackupMark look;
            if (look.open(sourceFile)) copyKeptOutBy = look.holderNote();
        }
        ok = ok && (reader = openReadAt(sourceFile, deadline, tick)) != nullptr;
    }
    sqlite3* const from = reader ? reader : source;
    // The read ends, and its mark goes, where the steps end: a write of this program asked for
    // meanwhile, waiting for the mark, is not left waiting on the window thread that tells the bar.
    const auto endRead = [&] {
        sqlite3_close(reader);
        reader = nullptr;
        mark.release();
    };
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", from, "main");
        ok = backup != nullptr;
        if (backup) {
            // In steps of about a hundredth of the file, so that the operator sees it go, and of at
            // most 8 MB of 4 KB pages.
            const long long total = pageCount(from);
            const int step = static_cast<int>(std::clamp(total / 100, 256LL, 2048LL));
            const long long pageSize = sqliteInteger(from, "pragma page_size");
            std::atomic<int> percent{0};
            const auto steps = [&] {
                int rc = SQLITE_OK;
                // A stop leaves rc at SQLITE_OK, short of SQLITE_DONE: the copy counts as failed.
                while (!stopped() && (rc = sqlite3_backup_step(backup, step)) == SQLITE_OK) {
                    const int all = sqlite3_backup_pagecount(backup), left = sqlite3_backup_remaining(backup);
                    writeBack.writtenUpTo(static_cast<long long>(all - left) * pageSize);
                    if (all > 0) percent = static_cast<int>(kLastSyncFrom * static_cast<long long>(all - left) / all);
                    if (copyStepObserver()) copyStepObserver()();
                    if (progress) pauseAfterCopyStep();
                }
                copied = sqlite3_backup_pagecount(backup);
                const int finished = sqlite3_backup_finish(backup);
                endRead();
                return std::pair<int, int>{rc, finished};
            };
            // With a bar to fill the steps go beside the window thread, which answers meanwhile
            // whatever a step waits for on the disk; the engine's lock of each connection keeps the
            // window's own statements on the program's connection apart from them.
            const auto [rc, finished] = progress ? besideTheWindow(steps, tell, [&] { return percent.load(); }) : steps();
            ok = full(rc) == SQLITE_DONE;
            ok = full(finished) == SQLITE_OK && ok;
        }
    }
    endRead();
    // A backup is one plain file: no journal of its own left beside it. The engine copied it page
    // for page: it must open with the source's schema and every page.
    ok = ok && full(sqlite3_exec(dest, "pragma journal_mode=delete; select count(*) from sqlite_master", nullptr, nullptr, nullptr)) == SQLITE_OK;
    ok = ok && pageCount(dest) == copied && !stopped();
    ok = full(sqlite3_close(dest)) == SQLITE_OK && ok;
    if (pacing >= 0) ::close(pacing);
    if (ok && !syncTelling(nativePath, tell, kLastSyncFrom)) {
        ok = false;
        copyRanOutOfDisk = copyRanOutOfDisk || errno == ENOSPC || errno == EDQUOT;
    }
    if (!ok) std::remove(nativePath.c_str());
    else if (progress) progress(100);
    return ok;
}

std::string copySqliteDatabaseToNewName(sqlite3* source, const std::string& gbkFolder, double now, const CopyProgress& progress)
{
    if (!directoryExists(gbkFolder)) createDirectory(gbkFolder);
    const DateTimeParts t = splitDateTime(now);
    auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    const std::string stem = gbkFolder + "\\" + std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day) + " " + two(t.hour) +
                             "-" + two(t.minute) + "-" + two(t.second);
    const std::string temporary = temporaryNameBeside(toNativePath(stem + ".qvk"));
    if (!copySqliteDatabase(source, temporary, progress)) return {};
    const std::string temporaryGbk = fromNativePath(temporary);
    // The name is taken only where nothing stands, so two backups within a second both stay.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = stem + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".qvk";
        if (renameFileNoReplace(temporaryGbk, name)) return name;
    }
    removeFile(temporaryGbk);
    return {};
}

}  // namespace platform
