#pragma once
// How long the window's thread keeps away from its event loop, told apart from how busy the machine
// is: the wall clock less the time the thread stood ready to run while the kernel gave its core to
// other work (its scheduler statistics). On an idle machine the two are the same; beside a busy
// build only the first is the program's doing. Without the statistics, the wall clock.
#include <chrono>
#include <fstream>

namespace testsupport {

// Now on the calling thread's own clock; only differences between readings on one thread mean anything.
inline std::chrono::nanoseconds ownTimeNow()
{
    const auto wall = std::chrono::steady_clock::now().time_since_epoch();
    std::ifstream stats("/proc/thread-self/schedstat");
    long long onCpu = 0, waitingForCpu = 0;
    if (!(stats >> onCpu >> waitingForCpu)) waitingForCpu = 0;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(wall) - std::chrono::nanoseconds(waitingForCpu);
}

}  // namespace testsupport
