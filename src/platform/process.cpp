#include "platform/process.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {

int startProgram(std::string_view gbkPath)
{
    const std::string path = toNativePath(gbkPath);
    if (::access(path.c_str(), X_OK) != 0) return errno;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // Two forks, so the started program is nobody's child here and leaves no zombie; the pipe
    // closes unread when exec succeeds and carries errno when it fails.
    const pid_t child = ::fork();
    if (child < 0) {
        const int e = errno;
        ::close(report[0]);
        ::close(report[1]);
        return e;
    }
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execv(path.c_str(), argv);
            const int e = errno;
            [[maybe_unused]] auto written = ::write(report[1], &e, sizeof e);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int failure = 0;
    ssize_t n;
    while ((n = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof failure)) return failure;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return ECHILD;
    return 0;
}

}  // namespace platform
