#pragma once
// How long the program's statements wait for a lock another workstation holds before they fail
// with the engine's message. With the rollback journal a save waits for a read running on another
// workstation to end; a save checks several rows before it writes, and each may wait this long, so
// the wait stays short enough that an operator is told soon when another workstation holds on.

constexpr int kBusyTimeoutMs = 5000;

// A save that meets another workstation's backup of the file (rollback journal) waits for the backup's
// end under the wait sheet, whose 取消 refuses it, for at most this long: a backup of a ten-year shop
// takes under a minute, one that outlasts this is taken to be stuck.
constexpr int kBackupWaitAtMostMs = 10 * 60 * 1000;
// Tests: the wait's limit (negative: kBackupWaitAtMostMs again).
void setBackupWaitForTesting(int ms);

// Tests that hold a lock on purpose wait less: applied to the open database and to every later
// opening until set back.
void setBusyTimeoutForTesting(int ms);
// The wait now in force.
int busyTimeoutMs();

// Work nobody asked for (the minute's reminder read) does not wait for another workstation's lock:
// while a scope lives, a lock held elsewhere fails the statement at once; the work is tried again
// later. The window thread's reads run on the reading thread, so the scope is the program's.
class NoLockWait {
public:
    NoLockWait();
    ~NoLockWait();
    NoLockWait(const NoLockWait&) = delete;
    NoLockWait& operator=(const NoLockWait&) = delete;
    static bool active();
};
