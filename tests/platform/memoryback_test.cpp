// Memory freed after long work goes back to the system when asked, though what outlives the work
// still lies between the freed blocks.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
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

// The allocator's heaps so far: threads that ran before the heaps were bounded left heaps of their own.
int heaps()
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    malloc_info(0, out);
    std::fclose(out);
    int count = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at) ++count;
    std::free(text);
    return count;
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

// A suite of its own: ctest runs each suite in a process of its own, here without the test above's threads.
TEST(BoundHeaps, AThreadsBlocksFreedByAnotherAfterItEndedGoBack)
{
    // As at the program's start, before its first thread.
    platform::boundHeaps();
    if (heaps() > 1) GTEST_SKIP() << "threads before this test made heaps of their own: it runs in a process of its own (as under ctest)";
    const long before = anonymousKb();
    ASSERT_GT(before, 0);
    // Work on a thread of its own, as the first opening's: rows freed as it ends, with the memory given
    // back there; small blocks it made between them (a text it told the window, a value) freed by the
    // window's thread once the work has ended, so that the freed rows join the heap's free end only then.
    constexpr int kRows = 3000;
    constexpr std::size_t kRow = 4400;
    std::vector<char*> told;
    std::thread work([&told] {
        std::vector<char*> rows;
        for (int i = 0; i < kRows; ++i) {
            rows.push_back(new char[kRow]);
            std::memset(rows.back(), i & 0x7F, kRow);
            told.push_back(new char[40]);
        }
        for (char* row : rows) delete[] row;
        platform::giveMemoryBack();
    });
    work.join();
    for (char* t : told) delete[] t;
    platform::giveMemoryBack();

    // Some 13 MB were taken: no more than a megabyte of it stays.
    const long after = anonymousKb();
    EXPECT_LT(after, before + 1024) << "before " << before << " kB, after " << after << " kB";
}
