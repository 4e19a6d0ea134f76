/*
 * Reads a whole file into memory under a size bound, and both words and recognises the refusal for
 * input past one. The readers return only a status, so the text comes from a separate call with
 * the same bound. The message's fixed parts are also what the recogniser searches for, so the two
 * must change together.
 */
#include "platform/inputbound.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {

std::string tooLargeMessage(const InputBound& bound)
{
    const unsigned long long megabytes = bound.bytes / kMebibyte;
    // Megabytes round down, and a bound below one is given in KB: 256 * 1024 gives 0 MB, so "256
    // KB".
    const std::string size = bound.counted ? std::to_string(bound.bytes) + " 个"
        : megabytes > 0 ? std::to_string(megabytes) + " MB" : std::to_string(bound.bytes / 1024) + " KB";
    return std::string(bound.what) + "超过 " + size + "，无法读取";
}

bool isTooLargeMessage(std::string_view message)
{
    const std::size_t over = message.find("超过 ");
    return over != std::string_view::npos && message.find("，无法读取", over) != std::string_view::npos;
}

BoundedRead readFileWithin(std::string_view gbkPath, const InputBound& bound, std::string& bytes)
{
    return readNativeFileWithin(toNativePath(gbkPath), bound, bytes);
}

BoundedRead readNativeFileWithin(const std::string& nativePath, const InputBound& bound, std::string& bytes)
{
    bytes.clear();
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return BoundedRead::Failed;
    struct stat st{};
    BoundedRead result = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) ? BoundedRead::Done : BoundedRead::Failed;
    if (result == BoundedRead::Done && static_cast<unsigned long long>(st.st_size) > bound.bytes) result = BoundedRead::TooLarge;
    if (result == BoundedRead::Done) {
        // The size stated is only where the reading starts: a file that grows meanwhile, or a device
        // that states none, is counted as it comes.
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        for (;;) {
            // A full buffer is not yet the end: a file of exactly the bound gets 4096 bytes more,
            // and a read returning 0 ends it.
            if (done == bytes.size()) {
                if (done > bound.bytes) {
                    result = BoundedRead::TooLarge;
                    break;
                }
                bytes.resize(bytes.size() + 4096);
            }
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) result = BoundedRead::Failed;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
        // A file that grew 100 bytes past the bound ends with the buffer partly filled, which the
        // loop's own check never sees.
        if (result == BoundedRead::Done && done > bound.bytes) result = BoundedRead::TooLarge;
    }
    ::close(fd);
    // Swapping gives the memory back, where clear() would usually keep the capacity.
    if (result != BoundedRead::Done) std::string().swap(bytes);
    return result;
}

}  // namespace platform
