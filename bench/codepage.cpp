// Code-page conversion sits on every edge (windows, script engine, file names); it must stay cheap.
#include "platform/codepage.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

// The text is built once outside the timed loop, and DoNotOptimize keeps the compiler from
// dropping the unused result.
static void BM_GbkToUtf8(benchmark::State& state)
{
    std::string text;
    // In GBK, 5 double-byte characters and 6 ASCII ones make 16 bytes, so 100 turns give the 1,600
    // printed below.
    for (int i = 0; i < 100; ++i) text += "维修工单ABC123，";
    for (auto _ : state) benchmark::DoNotOptimize(platform::gbkToUtf8(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_GbkToUtf8);

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints nothing when a filter left the benchmark out.
    if (reporter.ran("BM_GbkToUtf8"))
        std::printf("\nGBK to UTF-8, one mixed text of 1,600 bytes: %.2f us CPU (recorded, no target)\n", reporter.cpuSeconds("BM_GbkToUtf8") * 1e6);
    benchmark::Shutdown();
    return 0;
}
