/*
 * Turns the program's GBK names into paths on disk and does the file work on them. The functions
 * that take a GBK name pass it through toNativePath, which converts the text and then looks for
 * the spelling the disk really has, so a call may read folders before it touches the file.
 * Failures come back as false or an empty list, mostly without a reason. The run folder override
 * and the sync observer are the state kept between calls; only the former is guarded by a mutex.
 */
#include "platform/files.h"

#include "platform/codepage.h"
#include "platform/gbktext.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <cerrno>
#include <mutex>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

std::mutex runFolderMutex;
std::string runFolderOverride;

// Folds A to Z only. In UTF-8 each byte of a longer character is 0x80 or above, so such characters
// must match exactly.
bool equalsIgnoreAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Finds each missing component of a path by a case-blind match. The parts from the first one
// that exists in no spelling are kept as given, so that a file or folder about to be made lands
// in the folders that do exist ("RePort\bb.frf" in "report").
std::string resolveCase(const std::string& path)
{
    std::error_code ec;
    // The exact spelling wins, and folders are searched only when it is missing.
    if (path.empty() || fs::exists(fs::path(path), ec)) return path;
    fs::path p(path);
    fs::path cur = p.root_path();
    bool missing = false;
    for (const fs::path& part : p.relative_path()) {
        fs::path next = cur / part;
        // Once a part is found in no spelling, the flag stays set and the later parts are appended
        // without a look at the disk.
        if (!missing && !fs::exists(next, ec)) {
            std::string want = part.string();
            missing = true;
            // The first part of a relative path has nothing before it, so the current folder is
            // searched.
            fs::path dir = cur.empty() ? fs::path(".") : cur;
            for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                std::string name = it->path().filename().string();
                if (equalsIgnoreAsciiCase(name, want)) {
                    next = cur / name;
                    missing = false;
                    break;
                }
            }
        }
        cur = next;
    }
    return cur.string();
}

// Both sides are lower-cased GBK text.
bool wildcardMatch(const char* pat, const char* s)
{
    while (*pat) {
        // A "*" tries the rest of the pattern at each remaining position: for "*.db" against
        // "a.b.db" the tries at 0 to 2 fail and the one at 3 matches. The call after the loop,
        // with the text used up, still lets a further "*" match nothing.
        if (*pat == '*') {
            ++pat;
            if (!*pat) return true;
            for (; *s; ++s)
                if (wildcardMatch(pat, s)) return true;
            return wildcardMatch(pat, s);
        }
        if (!*s) return false;
        // "?" stands for one byte, so a two-byte GBK character needs two of them.
        if (*pat != '?' && *pat != *s) return false;
        ++pat;
        ++s;
    }
    return *s == 0;
}

}  // namespace

std::string toNativePath(std::string_view gbkPath)
{
    std::string p = gbkToUtf8(gbkPath);
    for (char& c : p)
        if (c == '\\') c = '/';
    return resolveCase(p);
}

std::string fromNativePath(std::string_view nativePath)
{
    std::string p = utf8ToGbk(nativePath);
    // GBK trail bytes start at 0x40, so every 0x2F byte is a separator.
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

// Goes by way of the disk, so the result shows the letter case found there.
std::string systemPath(std::string_view gbkPath) { return utf8ToGbk(toNativePath(gbkPath)); }

std::string runFolder()
{
    {
        std::lock_guard<std::mutex> lock(runFolderMutex);
        // Copied while the lock is held, as setRunFolderForTesting may replace the string from
        // another thread.
        if (!runFolderOverride.empty()) return runFolderOverride;
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fromNativePath(fs::current_path().string());
    return fromNativePath(exe.parent_path().string());
}

void setRunFolderForTesting(std::string_view gbkPath)
{
    std::string p(gbkPath);
    for (char& c : p)
        if (c == '/') c = '\\';
    while (p.size() > 1 && p.back() == '\\') p.pop_back();
    std::lock_guard<std::mutex> lock(runFolderMutex);
    runFolderOverride = p;
}

bool fileExists(std::string_view gbkPath)
{
    std::error_code ec;
    return fs::is_regular_file(toNativePath(gbkPath), ec);
}

bool directoryExists(std::string_view gbkPath)
{
    std::error_code ec;
    return fs::is_directory(toNativePath(gbkPath), ec);
}

bool createDirectory(std::string_view gbkPath)
{
    std::string p = toNativePath(gbkPath);
    return ::mkdir(p.c_str(), 0777) == 0;
}

bool removeFile(std::string_view gbkPath)
{
    std::string p = toNativePath(gbkPath);
    return ::unlink(p.c_str()) == 0;
}

bool copyFile(std::string_view from, std::string_view to, bool failIfExists)
{
    std::error_code ec;
    // With none, an existing target makes copy_file report an error, which becomes false.
    auto opt = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    return fs::copy_file(toNativePath(from), toNativePath(to), opt, ec) && !ec;
}

bool renameFile(std::string_view from, std::string_view to)
{
    std::string a = toNativePath(from), b = toNativePath(to);
    return std::rename(a.c_str(), b.c_str()) == 0;
}

bool renameFileNoReplace(std::string_view from, std::string_view to)
{
    std::string a = toNativePath(from), b = toNativePath(to);
    // The kernel checks and renames in one step, so no other program can create the new name in
    // between. A name differing only in case also counts as taken, because toNativePath has
    // already resolved to it.
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0;
}

bool makeExecutable(std::string_view gbkPath)
{
    std::error_code ec;
    // add leaves the permission bits already set as they are.
    fs::permissions(toNativePath(gbkPath), fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    return !ec;
}

bool readFile(std::string_view gbkPath, std::string& bytes)
{
    // One read into a string of the file's size: ini files of thousands of lines are read whole.
    const int fd = ::open(toNativePath(gbkPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    // A folder can be opened for reading too, so it is turned away here.
    bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    bytes.clear();
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        // Reads until the system reports the end, not just up to the size fstat gave. A file of 10
        // bytes fills the string at once; it then grows to 4106, the next read returns 0, and the
        // last resize cuts it back to 10. After a read error the bytes read so far stay in the
        // string, though the result is false.
        while (ok) {
            if (done == bytes.size()) bytes.resize(bytes.size() + 4096);  // a file that grew meanwhile
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n >= 0;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
    }
    ::close(fd);
    return ok;
}

std::string temporaryNameBeside(const std::string& nativePath) { return nativePath + ".tmp" + std::to_string(::getpid()); }

bool writeFileAtomic(std::string_view gbkPath, std::string_view bytes, bool durable)
{
    std::string target = toNativePath(gbkPath);
    std::string tmp = temporaryNameBeside(target);
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fflush must precede fsync, which knows nothing of bytes still in the stdio buffer. Each call
    // stands before "&& ok" so that it runs even after an earlier failure; otherwise the file
    // could stay open.
    ok = (std::fflush(f) == 0) && ok;
    ok = (!durable || ::fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    // The target is untouched until this rename, so a failure before it leaves the old content in
    // place.
    if (!ok || std::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> listFiles(std::string_view gbkFolder, std::string_view pattern)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::string pat = lowerAsciiGbk(pattern);
    // A folder that cannot be opened gives an empty list, and an error on the way ends it early.
    // Names come in the folder's own order, unsorted.
    for (fs::directory_iterator it(toNativePath(gbkFolder), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = utf8ToGbk(it->path().filename().string());
        // Only the copies compared are lower-cased; the name returned keeps its case.
        if (wildcardMatch(pat.c_str(), lowerAsciiGbk(name).c_str())) names.push_back(name);
    }
    return names;
}

namespace {

std::function<void(const std::string&)>& syncObserver()
{
    static std::function<void(const std::string&)> observer;
    return observer;
}

bool syncPath(const std::string& nativePath, int flags)
{
    // Told before the open, so the observer also hears of paths that then fail.
    if (syncObserver()) syncObserver()(nativePath);
    const int fd = ::open(nativePath.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when fsync failed.
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool syncFile(const std::string& nativePath) { return syncPath(nativePath, O_RDONLY); }

// O_DIRECTORY makes the open fail when the path is not a folder.
bool syncFolder(const std::string& nativeFolder) { return syncPath(nativeFolder, O_RDONLY | O_DIRECTORY); }

void setSyncObserverForTesting(std::function<void(const std::string& nativePath)> observer)
{
    syncObserver() = std::move(observer);
}

}  // namespace platform
