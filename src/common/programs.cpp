/*
 * Starts a program only when its resolved path lies below the run folder, and turns the start's
 * error number into the kRun codes that callers compare with 32.
 */
#include "common/programs.h"

#include <cerrno>
#include <filesystem>

#include "platform/files.h"
#include "platform/process.h"

namespace fs = std::filesystem;

int runElevated(const std::string& file, long long /*ownerWindow*/)
{
    if (!platform::fileExists(file)) return kRunFileNotFound;
    std::error_code ec;
    // Both paths are made canonical first, so links and ".." parts cannot hide where the file
    // really lies.
    const fs::path program = fs::canonical(platform::toNativePath(file), ec);
    const fs::path folder = fs::canonical(platform::toNativePath(platform::runFolder()), ec);
    if (ec) return kRunAccessDenied;
    // For example, run/tools/a gives "tools/a", while a file beside the run folder gives a path
    // starting with "..".
    const fs::path inside = program.lexically_relative(folder);
    if (inside.empty() || *inside.begin() == "..") return kRunAccessDenied;
    switch (platform::startProgram(platform::fromNativePath(program.string()))) {
    case 0: return kRunStarted;
    case ENOENT: return kRunFileNotFound;
    case EACCES:
    case EPERM: return kRunAccessDenied;
    default: return kRunFailed;
    }
}
