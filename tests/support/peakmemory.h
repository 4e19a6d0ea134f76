#pragma once
// The peak resident memory a reader reaches, as getrusage reports it: the kernel's high-water mark
// is set back to what is resident when the object is made, so an earlier test's peak hides nothing.
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace testsupport {

class PeakMemory {
public:
    PeakMemory()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        std::ifstream statm("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        startKiB_ = resident * (sysconf(_SC_PAGESIZE) / 1024);
    }
    // What the peak rose above the memory resident at the start, in MiB.
    long growthMiB() const
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return (usage.ru_maxrss - startKiB_) / 1024;
    }

private:
    long startKiB_ = 0;
};

// The address sanitizer keeps freed memory aside and shadows the rest: its peak says nothing of the
// reader's own.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryFiguresHold = false;
#else
inline constexpr bool kMemoryFiguresHold = true;
#endif

}  // namespace testsupport
