#pragma once
// An advisory lock that belongs to one opening of a file, not to the process: two connections of
// one program exclude each other as two programs do, and closing another descriptor of the same
// file takes none of the engine's own locks away. A network file system passes it to the server,
// so workstations on the share and the machine that holds the file see each other's.
#include <string>

namespace platform {

class FileLock {
public:
    enum class Result { Taken, HeldElsewhere, Unsupported };

    // Locks of different slots of one file stand apart: the slot names what the lock stands for.
    explicit FileLock(int slot = 0) : slot_(slot) {}
    ~FileLock() { close(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file (native path) for reading and writing, made when create; else for reading
    // only when it may not be written. False when it cannot be opened.
    bool open(const std::string& nativePath, bool create);
    bool isOpen() const { return fd_ >= 0; }
    // Without waiting: a shared lock beside other shared ones, or the only one (a shared lock
    // held here becomes exclusive, or stays as it was when that is refused).
    Result shared();
    Result exclusive();
    // Whether another opening holds a lock that keeps an exclusive one out (HeldElsewhere), or one
    // could be taken now (Taken), taking nothing.
    Result heldElsewhere();
    // The same for an exclusive lock held elsewhere, which keeps out a shared one too.
    Result heldAloneElsewhere();
    // The open file's descriptor, -1 when none.
    int descriptor() const { return fd_; }
    void unlock();
    void close();

private:
    Result take(short type);
    Result conflicting(short type);
    int slot_ = 0;
    int fd_ = -1;
};

}  // namespace platform
