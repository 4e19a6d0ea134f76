// The restore on a big shop: the program's checked copy of a backup file beside the database (the
// bytes copied, then the engine's quick check of the copy with the bar's progress) against the
// engine's own backup of the same file into a new one (the sqlite3 shell's .backup). The restore
// may take at most twice the backup's CPU time. Each side reads the whole file, so a run takes some
// minutes on the big shop.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 for the big shop).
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

// The engine's backup of the shop file, read through a connection of its own.
bool engineBackupOf(const std::string& from, const std::string& file)
{
    sqlite3* source = nullptr;
    const bool ok = sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK && engineBackup(source, file);
    sqlite3_close(source);
    return ok;
}

void BM_Restore(benchmark::State& state)
{
    int steps = 0;
    runInTurn(
        state,
        [&] {
            if (platform::copyCheckedDatabaseFile(shop, target, [&](int) { ++steps; }) != platform::CheckedCopy::Copied)
                state.SkipWithError("restore copy failed");
        },
        [&] {
            if (!engineBackupOf(shop, target)) state.SkipWithError(".backup failed");
        },
        [] { std::remove(target.c_str()); });
    state.counters["progress_steps"] = steps / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Restore)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    double seconds = -1;
    shop = shopdata::indexedShopDatabase(orders, seconds);
    target = scratchFile(shop, "restore.wdb");
    std::printf("shop: %ld orders, %.1f MB\n", orders, fs::file_size(shop) / 1e6);
    // The program's side copies beside the window thread.
    countEveryThreadsCpu();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printInTurn("restore / the engine's backup", "BM_Restore/iterations:1/repeats:5", 2.0);
    const auto [low, high] = reporter.inTurnRange("BM_Restore/iterations:1/repeats:5");
    std::printf("    range of the repetitions %.3f x to %.3f x\n", low, high);
    std::printf("    %.0f ms against %.0f ms CPU\n", reporter.inTurnSideMilliseconds("BM_Restore/iterations:1/repeats:5", true),
                reporter.inTurnSideMilliseconds("BM_Restore/iterations:1/repeats:5", false));
    benchmark::Shutdown();
    return 0;
}
