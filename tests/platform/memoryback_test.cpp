// Memory freed after long work goes back to the system when asked, though what outlives the work
// still lies between the freed blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/memoryback.h"

namespace {

// The process's resident anonymous memory in kB.
long anonymousKb()
{
    std::ifstream f("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("Anonymous:", 0) == 0) return std::stol(line.substr(10));
    return -1;
}

}  // namespace

TEST(MemoryBack, FreedBlocksBetweenKeptOnesGoBackFromAThreadsHeap)
{
    // A read on a worker thread: rows of 48 kB, each followed by a small block that outlives the
    // read (a kept value), so that no freed row lies at a heap's end, where the allocator would give
    // it back by itself.
    constexpr int kRows = 600;
    constexpr std::size_t kRow = 48 * 1024;
    std::vector<char*> kept;
    std::thread read([&kept] {
        std::vector<char*> rows;
        for (int i = 0; i < kRows; ++i) {
            rows.push_back(new char[kRow]);
            std::memset(rows.back(), i & 0x7F, kRow);
            kept.push_back(new char[32]);
        }
        for (char* row : rows) delete[] row;
    });
    read.join();

    const long held = anonymousKb();
    ASSERT_GT(held, 0);
    platform::giveMemoryBack();
    const long after = anonymousKb();
    // Some 28 MB freed: at least half of it back.
    EXPECT_LT(after, held - 14 * 1024) << "held " << held << " kB, after " << after << " kB";

    for (char* k : kept) delete[] k;
}
