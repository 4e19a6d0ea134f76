#pragma once
// How workstations share the database file's journal. With the engine's rollback journal (its
// default, "delete") a long read keeps every writer out until it ends; the write-ahead log ("wal")
// lets readers and one writer work at once, but it keeps its index in memory shared between the
// processes, which works only when every workstation runs on the machine that holds the file. A
// file reached over a network share must never be used with it.
//
// Every program that opens the file (the main program, the upgrade program) opens it through
// openDatabase, which takes the one decision: the journal changes only for a file found sound and
// only while no other program has the file open, so no workstation is ever switched into the log
// under its feet, and a program that cannot mark the file changes nothing.
#include "platform/filelock.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

struct sqlite3;

namespace journalmode {

// sys.ini, beside the database file: [数据库] 读写并行=真 when every workstation opens the file on
// the machine that holds it (one computer, or remote desktop sessions on it).
inline constexpr const char* kSection = "数据库";
inline constexpr const char* kKey = "读写并行";

// Whether the file lies on a network file system (SMB/CIFS, NFS, a user-space one such as sshfs),
// judged where its path really leads (a link into a network mount counts as the mount). A file
// whose place cannot be found out counts as on the network.
bool onNetworkFileSystem(const std::string& nativePath);
// The file system type (statfs) of the file the path really leads to; nullopt when unknown.
std::optional<long> fileSystemType(const std::string& nativePath);
// For tests: every file counts as on the network (true), local (false), or as it is (nullopt).
void setNetworkForTesting(std::optional<bool> network);

// The sign a program leaves while it has the file open: a shared lock on the file "-users" beside
// the real database file, which it never removes. Held as long as the connection lives. A program
// changing the journal, or restoring a backup over the file, holds it alone (exclusively) meanwhile.
class Presence {
public:
    enum class Mark {
        Taken,          // marked here
        HeldElsewhere,  // another program held it alone for longer than the wait
        None,           // no mark can be had at all: the folder may not be written, locks unknown to the share
    };
    // Marks the file as open here; waits (kMarkWaitMs) while another program holds it alone.
    Mark take(const std::string& nativePath);
    // Called between the wait's short sleeps with the milliseconds waited: a wait on the window
    // thread keeps the window answering.
    void onWait(std::function<void(int waitedMs)> tick) { waitTick_ = std::move(tick); }
    bool held() const { return marked_; }
    void release();

    // True when no other program has the file marked: then this one holds it alone until share().
    // The note, when given, says what it does meanwhile to the programs that wait (holderNote).
    bool holdAlone(const std::string& note = {});
    void share();

private:
    platform::FileLock lock_;
    bool marked_ = false;
    bool noted_ = false;
    std::function<void(int)> waitTick_;
};

// What the program that holds the file alone noted it does (its holdAlone's note), while one does;
// "" when none holds it alone or it noted nothing.
std::string holderNote(const std::string& nativePath);

// How long an opening waits for a mark another program holds alone (a journal's change of the
// upgrade program waits up to ten seconds for the engine's lock).
inline constexpr int kMarkWaitMs = 15000;
// For tests: the wait (negative: kMarkWaitMs again).
void setMarkWaitForTesting(int ms);

// The slot of the "-users" file whose lock is the claim of the work.
inline constexpr int kWorkClaimSlot = 1;

// The claim of the one program doing an opening's long work on the file (the search index, the list
// indexes of an older file): an exclusive lock on another byte of "-users", so that the kernel drops it
// the moment the program ends, killed or not, and the next opening takes the work over at once.
class WorkClaim {
public:
    // Without waiting. Unsupported when the lock cannot be had at all (a folder that may not be
    // written, a share without locks): then only the claim's row in the file tells.
    platform::FileLock::Result take(const std::string& nativePath);
    void release() { lock_.close(); }
    bool held() const { return held_ && lock_.isOpen(); }

private:
    platform::FileLock lock_{kWorkClaimSlot};
    bool held_ = false;
};

// The slot of the "-users" file whose lock marks a backup reading the file.
inline constexpr int kBackupSlot = 2;
// The slot of the lock a holder of the mark takes first, to say it waits for the mark.
inline constexpr int kBackupIntentSlot = 3;

// In the rollback journal a backup's read keeps every commit out until it ends, seconds on a big
// file; work that holds the engine's write lock for seconds (a rebuild, the making of the list
// indexes) keeps them out the same way. Such work holds this mark alone for as long as it lasts; each
// write of the program holds it shared from before it takes the engine's write lock until its commit.
// A save that finds the mark held knows to wait for the work's end, holding no lock of the engine
// meanwhile (every workstation reads on), rather than take the write lock and be refused (or sit
// silent) in the busy wait; and the work never begins under a write under way.
//
// Saves come back to back from many workstations and their shared holds overlap, so the work first
// says it waits (an exclusive lock of kBackupIntentSlot): from then no new write begins on any
// workstation, and the mark is the work's as soon as the writes under way have committed. The
// holder's note (what it does, in the operator's words) is readable by the waiting saves.
class BackupMark {
public:
    enum class Hold {
        Held,         // held alone until release()
        WritesGoOn,   // writes under way (or another holder) kept it past the wait: nothing held
        Unsupported,  // no mark to be had (a share without locks): nothing held
    };
    // The holder's side: asks for the mark and waits until `until` for the writes under way to end,
    // calling tick between its short sleeps. ownWritesPass: the writes of this program go on
    // meanwhile without waiting (work that writes through them itself).
    Hold hold(const std::string& nativePath, std::chrono::steady_clock::time_point until, const std::string& note,
              const std::function<void()>& tick = {}, bool ownWritesPass = false);
    void release();

    // The writer's side, on a mark opened once for the connection's life.
    bool open(const std::string& nativePath);
    void close();
    // Taken: held shared until leave(); HeldElsewhere: another program holds the mark, or asks for
    // it; Unsupported: no mark to be had (the write goes on unmarked).
    platform::FileLock::Result enter();
    void leave();
    // What the program holding the mark (or asking for it) noted it does; "" when none does or it
    // noted nothing.
    std::string holderNote();
    // True while work of this program holds a mark whose holder lets the program's own writes pass.
    static bool ownWritesPass();

private:
    platform::FileLock lock_{kBackupSlot};
    platform::FileLock intent_{kBackupIntentSlot};
    bool passing_ = false;
    bool noted_ = false;
};

// What a holder of the mark that noted nothing did: a backup of an earlier build.
inline constexpr const char* kBackupNote = "备份数据库";

// Whether another program holds the claim of the work on the file now (taking nothing: a program
// starting the work meanwhile finds the claim free).
bool workClaimedElsewhere(const std::string& nativePath);

// This computer's name, as a claim records it; and whether a process of this computer still runs.
std::string hostName();
bool processRuns(long long pid);

// What an opening came to.
struct Opening {
    sqlite3* db = nullptr;  // open, in the journal its place allows; nullptr after a failure
    int code = 0;           // the engine's result code of a failure (0 when opened)
    std::string refusal;    // why the file was not opened, for the operator in Chinese ("" when the engine's code says it)
};

// What the caller's look at the opened file found, before anything writes to it.
struct FileVerdict {
    int code = 0;             // the engine's code the file's problem amounts to; 0: sound
    std::string refusal;      // in Chinese, "" for the engine's code's own text
    bool programFile = true;  // false: a sound file without the program's tables, whose journal stays as it is
};

// Opens the database file (native path, the engine's open flags; never created) for a program of
// the shop, in this order:
//   1. the presence mark: waited for while another program holds the file alone; none to be had
//      at all, a file on a share is refused and a local one opened without touching its journal;
//   2. a file on a network share that another program keeps in the write-ahead log is refused
//      before the engine reads it;
//   3. the engine opens it and prepare runs (busy handler, functions, the first read; answering the
//      engine's code);
//   4. check looks at the file; a problem refuses it, unchanged;
//   5. the journal the setting and the file's place allow, changed only for a file of the program
//      while no other program has it open.
Opening openDatabase(const std::string& nativePath, int flags, Presence& presence,
                     const std::function<int(sqlite3*)>& prepare, const std::function<FileVerdict(sqlite3*)>& check);

// What the operator is told when the opened file can be read but nothing can be saved into it: the
// file itself may not be written (its mode, a read-only mount, an immutable file), or its folder,
// where every write keeps its journal, may not. "" when both can be written.
std::string unwritableNote(const std::string& nativePath, sqlite3* db);
inline constexpr const char* kReadOnlyNoteHead = "数据库文件是只读的（";
inline constexpr const char* kReadOnlyNoteTail = "），可以查看，不能保存。";

// Closes a connection to a file that is not taken into use without writing into it: the engine's
// last connection to a file in the write-ahead log would otherwise copy the log into it and delete
// the log, so that a refused file was no longer as it was found.
void closeUnwritten(sqlite3* db);

// Told after "数据连接失败！" when another program has held the file alone longer than an opening
// waits (a journal's change, a restore).
inline constexpr const char* kMarkHeldRefusal =
    "另一台电脑正在转换或恢复数据库文件 kv_data.wdb，本工作站等了一会儿仍未结束，所以没有打开它。请稍后再重新打开程序。";
// Told after "数据连接失败！" when a workstation on a network share can leave no mark beside the file.
inline constexpr const char* kNoMarkOnShareRefusal =
    "数据库文件 kv_data.wdb 在网络共享上，本工作站不能在它旁边留下使用标记（kv_data.wdb-users：文件夹不能写入，或共享不支持文件锁），"
    "无法知道其它电脑是否正以“读写并行”方式使用它，从网络共享这样打开可能损坏数据库，所以没有打开它。\r\n"
    "请让本工作站对数据库所在的共享文件夹有写入权限，并使用支持文件锁的共享。";

// Told after "数据连接失败！" when a workstation on a network share finds the file in the
// write-ahead log of another workstation.
inline constexpr const char* kNetworkWalRefusal =
    "数据库文件 kv_data.wdb 在网络共享上，而另一台电脑正以“读写并行”方式（sys.ini [数据库] 读写并行=真）使用它。"
    "这种方式只能在存放数据库文件的电脑上使用，从网络共享同时打开会损坏数据库，所以本工作站没有打开它。\r\n"
    "请在存放数据库的电脑上把 sys.ini 中的 读写并行 改为 假，关闭所有工作站的程序后再重新打开。";

}  // namespace journalmode
