// Code-page conversion sits on every edge (windows, script engine, file names); it must stay cheap.
#include "platform/codepage.h"

#include <benchmark/benchmark.h>

static void BM_GbkToUtf8(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 100; ++i) text += "维修工单ABC123，";
    for (auto _ : state) benchmark::DoNotOptimize(platform::gbkToUtf8(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_GbkToUtf8);

BENCHMARK_MAIN();
