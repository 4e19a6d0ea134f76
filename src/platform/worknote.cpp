/*
 * Keeps a small text file under an exclusive lock while work runs, and collects one that nobody
 * holds any more. The first write takes the lock and later writes reuse it; remove deletes the
 * file before it lets the lock go.
 */
#include "platform/worknote.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace platform {

bool WorkNote::write(const std::vector<std::string>& lines)
{
    // A lock that was not taken is closed at once: remove, which the destructor also calls,
    // deletes the file while the lock is open, and would otherwise delete another program's note.
    if (!lock_.isOpen() && (!lock_.open(path_, true) || lock_.exclusive() != FileLock::Result::Taken)) {
        lock_.close();
        return false;
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // Through the held opening: closing another descriptor of the file takes no lock away, but a
    // second opening is needless.
    const int fd = lock_.descriptor();
    const bool done = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
                      ::fsync(fd) == 0;
    written_ = written_ || done;
    if (!done) remove();
    return done;
}

void WorkNote::remove()
{
    if (written_ || lock_.isOpen()) std::remove(path_.c_str());
    lock_.close();
    written_ = false;
}

std::optional<std::vector<std::string>> takeNoteLeftBehind(const std::string& nativePath)
{
    FileLock lock;
    if (!lock.open(nativePath, false) || lock.exclusive() != FileLock::Result::Taken) return std::nullopt;
    std::ifstream in(nativePath);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::remove(nativePath.c_str());
    return lines;
}

}  // namespace platform
