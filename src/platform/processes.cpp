/*
 * Reads program names from /proc, preferring the exe link and falling back to the command line.
 * The list of running processes and the program's own name share this lookup, but a name set for
 * tests replaces only the latter, under a mutex.
 */
#include "platform/processes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A program file replaced while it runs (an upgrade, a rebuild) is shown with this mark.
constexpr std::string_view kDeletedMark = " (deleted)";

std::string baseName(std::string path)
{
    // The mark goes before the folder does: "/opt/app/tool (deleted)" gives "tool".
    if (path.size() > kDeletedMark.size() && path.ends_with(kDeletedMark)) path.resize(path.size() - kDeletedMark.size());
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string executableName(const fs::path& processFolder)
{
    std::error_code ec;
    fs::path exe = fs::read_symlink(processFolder / "exe", ec);
    if (!ec) return baseName(exe.string());
    std::ifstream in(processFolder / "cmdline", std::ios::binary);
    std::string first;
    // Arguments in cmdline end with a zero byte, so this reads just the first; an empty file
    // leaves the name empty.
    std::getline(in, first, '\0');
    return baseName(first);
}

}  // namespace

std::vector<std::string> runningProcessNames()
{
    std::vector<std::pair<long, std::string>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only folders named wholly in digits are processes.
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::string exe = executableName(entry.path());
        // A process that ended meanwhile, or a kernel thread without a command line, has no name
        // and is left out.
        if (!exe.empty()) found.emplace_back(std::atol(name.c_str()), std::move(exe));
    }
    // IDs are compared as numbers, so 9 comes before 10.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& f : found) names.push_back(std::move(f.second));
    return names;
}

namespace {
std::mutex ownNameMutex;
std::string ownNameOverride;
}  // namespace

std::string ownExecutableName()
{
    {
        std::lock_guard<std::mutex> lock(ownNameMutex);
        if (!ownNameOverride.empty()) return ownNameOverride;
    }
    return executableName("/proc/self");
}

void setOwnExecutableNameForTesting(const std::string& name)
{
    std::lock_guard<std::mutex> lock(ownNameMutex);
    ownNameOverride = name;
}

}  // namespace platform
