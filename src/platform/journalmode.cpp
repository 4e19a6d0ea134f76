#include "platform/journalmode.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ini.h"

#include <sqlite3.h>
#include <sys/vfs.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

namespace journalmode {

namespace {

std::optional<bool> networkForTesting;

std::string currentMode(sqlite3* db, const char* statement)
{
    std::string mode;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        mode = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(st);
    return mode;
}

// Where the path really leads: a link into a network mount is judged, and marked, as the mount.
std::string realPath(const std::string& nativePath)
{
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(nativePath, ec);
    return ec ? nativePath : real.string();
}

// The file's header says write-ahead log (bytes 18 and 19 both 2), read past the engine, which
// would join the log's shared memory over the share as soon as it read the file.
bool headerSaysLog(const std::string& nativePath)
{
    std::ifstream file(nativePath, std::ios::binary);
    char header[20] = {};
    return file.read(header, sizeof header) && header[18] == 2 && header[19] == 2;
}

}  // namespace

std::optional<long> fileSystemType(const std::string& nativePath)
{
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(nativePath, ec);
    struct statfs fs {};
    if (ec || statfs(real.c_str(), &fs) != 0) return std::nullopt;
    return static_cast<long>(fs.f_type);
}

bool onNetworkFileSystem(const std::string& nativePath)
{
    if (networkForTesting) return *networkForTesting;
    const std::optional<long> type = fileSystemType(nativePath);
    if (!type) return true;
    switch (static_cast<std::uint32_t>(*type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x65735546u:  // FUSE (sshfs and the like)
    case 0x01021997u:  // 9P
    case 0x00C36400u:  // Ceph
    case 0x564Cu:      // NCP
    case 0x5346414Fu:  // AFS
    case 0x73757245u:  // Coda
        return true;
    default:
        return false;
    }
}

void setNetworkForTesting(std::optional<bool> network) { networkForTesting = network; }

namespace {
int markWaitMs = kMarkWaitMs;
}

void setMarkWaitForTesting(int ms) { markWaitMs = ms < 0 ? kMarkWaitMs : ms; }

Presence::Mark Presence::take(const std::string& nativePath)
{
    marked_ = false;
    if (!lock_.open(realPath(nativePath) + "-users", true)) return Mark::None;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(markWaitMs);
    for (;;) {
        const platform::FileLock::Result result = lock_.shared();
        if (result == platform::FileLock::Result::Taken) {
            marked_ = true;
            return Mark::Taken;
        }
        if (result == platform::FileLock::Result::Unsupported) break;
        if (std::chrono::steady_clock::now() >= end) {
            lock_.close();
            return Mark::HeldElsewhere;
        }
        if (waitTick_)
            waitTick_(static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    lock_.close();
    return Mark::None;
}

void Presence::release()
{
    if (std::exchange(noted_, false)) (void)::ftruncate(lock_.descriptor(), 0);
    lock_.close();
    marked_ = false;
}

bool Presence::holdAlone(const std::string& note)
{
    if (!marked_ || lock_.exclusive() != platform::FileLock::Result::Taken) return false;
    // Written into the mark's file itself, which holds nothing else: only read while the lock shows
    // it held alone, so a note a killed program left says nothing.
    const int fd = lock_.descriptor();
    // Emptied first: what a killed holder noted is no part of this one.
    noted_ = ::ftruncate(fd, 0) == 0 && !note.empty() && ::pwrite(fd, note.data(), note.size(), 0) == static_cast<ssize_t>(note.size());
    return true;
}

void Presence::share()
{
    if (std::exchange(noted_, false)) (void)::ftruncate(lock_.descriptor(), 0);
    if (marked_) lock_.shared();
}

std::string holderNote(const std::string& nativePath)
{
    platform::FileLock lock;
    if (!lock.open(realPath(nativePath) + "-users", false) || lock.heldAloneElsewhere() != platform::FileLock::Result::HeldElsewhere) return {};
    char text[256];
    const ssize_t n = ::pread(lock.descriptor(), text, sizeof text, 0);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

platform::FileLock::Result WorkClaim::take(const std::string& nativePath)
{
    if (held()) return platform::FileLock::Result::Taken;
    held_ = false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(nativePath, ec) || !lock_.open(realPath(nativePath) + "-users", true))
        return platform::FileLock::Result::Unsupported;
    const platform::FileLock::Result result = lock_.exclusive();
    if (result == platform::FileLock::Result::Taken)
        held_ = true;
    else
        lock_.close();
    return result;
}

namespace {

// Where in the "-users" file the mark's holder notes what it does, clear of the presence's note at
// its start; read only while the mark is held or asked for elsewhere.
constexpr off_t kMarkNoteAt = 4096;
constexpr std::size_t kMarkNoteMost = 255;
std::atomic<int> passingHolds{0};

}  // namespace

BackupMark::Hold BackupMark::hold(const std::string& nativePath, std::chrono::steady_clock::time_point until, const std::string& note,
                                  const std::function<void()>& tick, bool ownWritesPass)
{
    using Result = platform::FileLock::Result;
    const std::string users = realPath(nativePath) + "-users";
    if (!lock_.open(users, true)) return Hold::Unsupported;
    intent_.open(users, true);
    const auto waitSome = [&] {
        if (tick) tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return std::chrono::steady_clock::now() < until;
    };
    // First the intent: one holder at a time asks, and no write begins meanwhile. Where it cannot be
    // had at all the mark is still tried for, as writes leave gaps.
    Result asked = intent_.exclusive();
    while (asked == Result::HeldElsewhere && waitSome()) asked = intent_.exclusive();
    if (asked == Result::HeldElsewhere) {
        release();
        return Hold::WritesGoOn;
    }
    if (asked == Result::Taken) {
        const std::string text = note.substr(0, kMarkNoteMost);
        noted_ = ::pwrite(lock_.descriptor(), text.c_str(), text.size() + 1, kMarkNoteAt) > 0;
    }
    for (;;) {
        const Result result = lock_.exclusive();
        if (result == Result::Taken) {
            if ((passing_ = ownWritesPass)) ++passingHolds;
            return Hold::Held;
        }
        if (result == Result::Unsupported) {
            release();
            return Hold::Unsupported;
        }
        if (!waitSome()) break;
    }
    release();
    return Hold::WritesGoOn;
}

void BackupMark::release()
{
    if (std::exchange(passing_, false)) --passingHolds;
    // What this holder noted says nothing of the next one, which may note nothing (an earlier build).
    if (std::exchange(noted_, false)) (void)::pwrite(lock_.descriptor(), "", 1, kMarkNoteAt);
    lock_.close();
    intent_.close();
}

bool BackupMark::ownWritesPass() { return passingHolds > 0; }

bool BackupMark::open(const std::string& nativePath)
{
    const std::string users = realPath(nativePath) + "-users";
    return lock_.open(users, true) && intent_.open(users, true);
}

void BackupMark::close() { release(); }

platform::FileLock::Result BackupMark::enter()
{
    using Result = platform::FileLock::Result;
    // A holder asking for the mark is served before any write that begins after it asked.
    if (intent_.heldAloneElsewhere() == Result::HeldElsewhere) return Result::HeldElsewhere;
    return lock_.shared();
}

void BackupMark::leave()
{
    if (lock_.isOpen()) lock_.unlock();
}

std::string BackupMark::holderNote()
{
    using Result = platform::FileLock::Result;
    // A note a killed holder left says nothing.
    if (intent_.heldAloneElsewhere() != Result::HeldElsewhere && lock_.heldAloneElsewhere() != Result::HeldElsewhere) return {};
    char text[kMarkNoteMost + 1] = {};
    const ssize_t n = ::pread(lock_.descriptor(), text, kMarkNoteMost, kMarkNoteAt);
    return n > 0 ? std::string(text, ::strnlen(text, static_cast<std::size_t>(n))) : std::string();
}

bool workClaimedElsewhere(const std::string& nativePath)
{
    platform::FileLock lock(kWorkClaimSlot);
    return lock.open(realPath(nativePath) + "-users", false) && lock.heldElsewhere() == platform::FileLock::Result::HeldElsewhere;
}

std::string hostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

bool processRuns(long long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

std::string unwritableNote(const std::string& nativePath, sqlite3* db)
{
    const std::filesystem::path file(nativePath);
    // access() answers for the process as it runs, root included: a read-only mount or an immutable
    // file is refused to it as well. The path is shown as the system writes it.
    if ((db && sqlite3_db_readonly(db, "main") == 1) || ::access(nativePath.c_str(), W_OK) != 0)
        return std::string(kReadOnlyNoteHead) + platform::utf8ToGbk(nativePath) + kReadOnlyNoteTail;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (::access(folder.c_str(), W_OK) != 0)
        return std::string(kReadOnlyNoteHead) + "所在文件夹 " + platform::utf8ToGbk(folder.string()) + " 不能写入" +
               kReadOnlyNoteTail;
    return {};
}

void closeUnwritten(sqlite3* db)
{
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
}

Opening openDatabase(const std::string& nativePath, int flags, Presence& presence, const std::function<int(sqlite3*)>& prepare,
                     const std::function<FileVerdict(sqlite3*)>& check)
{
    Opening out;
    const auto refuse = [&](int code, const std::string& refusal) {
        presence.release();
        out.code = code;
        out.refusal = refusal;
        return out;
    };
    const bool network = onNetworkFileSystem(nativePath);
    std::error_code ec;
    // A missing database stays missing, without a mark beside it: the engine says so below.
    if (std::filesystem::is_regular_file(nativePath, ec)) {
        const Presence::Mark mark = presence.take(nativePath);
        if (mark == Presence::Mark::HeldElsewhere) return refuse(SQLITE_BUSY, kMarkHeldRefusal);
        if (mark == Presence::Mark::None && network) return refuse(SQLITE_CANTOPEN, kNoMarkOnShareRefusal);
    }
    // A workstation on the share must not even read a file another one keeps in the log.
    bool alone = false;
    if (network && headerSaysLog(nativePath) && !(alone = presence.holdAlone())) return refuse(SQLITE_CANTOPEN, kNetworkWalRefusal);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(nativePath.c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK && prepare) rc = prepare(db);
    if (rc != SQLITE_OK) {
        const int code = db && sqlite3_extended_errcode(db) != SQLITE_OK ? sqlite3_extended_errcode(db) : rc;
        closeUnwritten(db);
        return refuse(code, {});
    }
    // Nothing, the journal's change included, is written into a file before it is looked at.
    const FileVerdict verdict = check ? check(db) : FileVerdict{};
    if (verdict.code != 0) {
        closeUnwritten(db);
        return refuse(verdict.code, verdict.refusal);
    }
    const std::string ini = platform::fromNativePath((std::filesystem::path(nativePath).parent_path() / "sys.ini").string());
    const bool wanted = !network && platform::getPrivateProfileString(kSection, kKey, "", ini) == "真";
    const std::string mode = currentMode(db, "pragma journal_mode");
    // Without the mark no one can tell whether the file is open elsewhere: its journal stays.
    const bool mayChange = presence.held() && verdict.programFile;
    bool refused = false;
    if (wanted && mode != "wal") {
        // Another program that has the file open in the rollback journal would follow into the log
        // at its next read, over a share too: the log waits until the file is free.
        if (mayChange && (alone || presence.holdAlone())) currentMode(db, "pragma journal_mode = wal");
    } else if (!wanted && mode == "wal") {
        // Back to the rollback journal once no one else has it open; until then a local one keeps to
        // the log with the others, a networked one stays away.
        const bool back = mayChange && (alone || presence.holdAlone()) && currentMode(db, "pragma journal_mode = delete") == "delete";
        refused = !back && network;
    }
    presence.share();
    if (refused) {
        closeUnwritten(db);
        return refuse(SQLITE_CANTOPEN, kNetworkWalRefusal);
    }
    out.db = db;
    return out;
}

}  // namespace journalmode
