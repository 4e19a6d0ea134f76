// The restore on a big shop: the program's checked copy of a backup file beside the database (the
// bytes copied, then the engine's quick check of the copy with the bar's progress) against the
// engine's own backup of the same file into a new one (the sqlite3 shell's .backup). The restore
// may take at most twice the backup's CPU time. Each side reads the whole file, so a run takes some
// minutes on the big shop.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 for the big shop).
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

bool engineBackup(const std::string& from, const std::string& file)
{
    std::remove(file.c_str());
    sqlite3* source = nullptr;
    sqlite3* dest = nullptr;
    bool ok = sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_open(file.c_str(), &dest) == SQLITE_OK;
    sqlite3_backup* backup = ok ? sqlite3_backup_init(dest, "main", source, "main") : nullptr;
    int rc = SQLITE_ERROR;
    if (backup) {
        while ((rc = sqlite3_backup_step(backup, 100)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        }
        sqlite3_backup_finish(backup);
    }
    sqlite3_close(dest);
    sqlite3_close(source);
    return rc == SQLITE_DONE;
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
            if (!engineBackup(shop, target)) state.SkipWithError(".backup failed");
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
    const fs::path scratch = fs::path(shop).parent_path().parent_path() / "backup";
    fs::create_directories(scratch);
    target = (scratch / "restore.wdb").string();
    std::printf("shop: %ld orders, %.1f MB\n", orders, fs::file_size(shop) / 1e6);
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
