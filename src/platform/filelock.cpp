/*
 * Takes, tests and drops one-byte locks through fcntl's open file description commands, without
 * waiting. open() has to come first, since a request with no descriptor answers Unsupported. The
 * slot picks the byte, and close() gives up the descriptor.
 */
#include "platform/filelock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// One byte far beyond any data, and outside the range the engine locks in a database file.
constexpr off_t kLockedByte = off_t{1} << 62;

struct flock lockOfSlot(short type, int slot)
{
    // Zeroed whole because the F_OFD commands refuse a request whose l_pid is not 0.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockedByte + slot;
    lock.l_len = 1;
    return lock;
}

}  // namespace

bool FileLock::open(const std::string& nativePath, bool create)
{
    close();
    fd_ = ::open(nativePath.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    // Such a descriptor can carry a shared lock, but the system refuses it a write lock, so
    // exclusive() then answers Unsupported.
    if (fd_ < 0 && (errno == EACCES || errno == EROFS)) fd_ = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

FileLock::Result FileLock::take(short type)
{
    if (fd_ < 0) return Result::Unsupported;
    struct flock lock = lockOfSlot(type, slot_);
    if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) return Result::Taken;
    return errno == EAGAIN || errno == EACCES ? Result::HeldElsewhere : Result::Unsupported;
}

FileLock::Result FileLock::shared() { return take(F_RDLCK); }

FileLock::Result FileLock::exclusive() { return take(F_WRLCK); }

FileLock::Result FileLock::conflicting(short type)
{
    if (fd_ < 0) return Result::Unsupported;
    struct flock lock = lockOfSlot(type, slot_);
    if (::fcntl(fd_, F_OFD_GETLK, &lock) != 0) return Result::Unsupported;
    // The system overwrites the request: F_UNLCK when nothing stands in its way, else the lock
    // that does.
    return lock.l_type == F_UNLCK ? Result::Taken : Result::HeldElsewhere;
}

FileLock::Result FileLock::heldElsewhere() { return conflicting(F_WRLCK); }

FileLock::Result FileLock::heldAloneElsewhere() { return conflicting(F_RDLCK); }

void FileLock::unlock() { take(F_UNLCK); }

void FileLock::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
