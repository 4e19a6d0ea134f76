// The exit backup on a big shop: the program's copy of its open database (in steps, with the progress
// the wait window shows) against the copy the sqlite3 shell's .backup makes (the engine's backup in
// steps of 100 pages into a file opened as usual), both from the shop's list-indexed file into a
// scratch folder beside it. Each side copies the whole file, so a run takes some minutes on the big shop.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 for the big shop).
#include "data/dbconnection.h"
#include "enginebackup.h"
#include "platform/dbbackup.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string shop, target;

void BM_ExitBackup(benchmark::State& state)
{
    int steps = 0;
    runInTurn(
        state,
        [&] {
            std::lock_guard lock(programDatabase.mutex());
            if (!platform::copySqliteDatabase(programDatabase.handle(), target, [&](int) { ++steps; })) state.SkipWithError("copy failed");
        },
        [&] {
            std::lock_guard lock(programDatabase.mutex());
            if (!engineBackup(programDatabase.handle(), target)) state.SkipWithError(".backup failed");
        },
        [] { std::remove(target.c_str()); });
    state.counters["progress_steps"] = steps / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ExitBackup)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    double seconds = -1;
    shop = shopdata::indexedShopDatabase(orders, seconds);
    target = scratchFile(shop, "exit.qvk");
    shopdata::useRunFolder(fs::path(shop).parent_path());
    if (!dbConnection.open()) return 1;
    std::printf("shop: %ld orders, %.1f MB\n", orders, fs::file_size(shop) / 1e6);
    // The program's side copies beside the window thread.
    countEveryThreadsCpu();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printInTurn("exit backup / the shell's .backup", "BM_ExitBackup/iterations:1/repeats:3", 1.5);
    std::printf("    %.0f ms against %.0f ms CPU\n", reporter.inTurnSideMilliseconds("BM_ExitBackup/iterations:1/repeats:3", true),
                reporter.inTurnSideMilliseconds("BM_ExitBackup/iterations:1/repeats:3", false));
    benchmark::Shutdown();
    return 0;
}
