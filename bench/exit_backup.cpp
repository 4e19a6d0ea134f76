// The exit backup on a big shop: the program's copy of its open database (in steps, with the progress
// the wait window shows) against the copy the sqlite3 shell's .backup makes (the engine's backup in
// steps of 100 pages into a file opened as usual), both from the shop's list-indexed file into a
// scratch folder beside it. Each side copies the whole file, so a run takes some minutes on the big shop.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 for the big shop).
#include "data/dbconnection.h"
#include "platform/dbbackup.h"
#include "platform/files.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string shop, target;

bool shellBackup(sqlite3* source, const std::string& file)
{
    std::remove(file.c_str());
    sqlite3* dest = nullptr;
    bool ok = sqlite3_open(file.c_str(), &dest) == SQLITE_OK;
    sqlite3_backup* backup = ok ? sqlite3_backup_init(dest, "main", source, "main") : nullptr;
    int rc = SQLITE_ERROR;
    if (backup) {
        while ((rc = sqlite3_backup_step(backup, 100)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        }
        sqlite3_backup_finish(backup);
    }
    sqlite3_close(dest);
    return rc == SQLITE_DONE;
}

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
            if (!shellBackup(programDatabase.handle(), target)) state.SkipWithError(".backup failed");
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
    const fs::path scratch = fs::path(shop).parent_path().parent_path() / "backup";
    fs::create_directories(scratch);
    target = (scratch / "exit.qvk").string();
    platform::setRunFolderForTesting(platform::fromNativePath(fs::path(shop).parent_path().string()));
    if (!dbConnection.open()) return 1;
    std::printf("shop: %ld orders, %.1f MB\n", orders, fs::file_size(shop) / 1e6);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printInTurn("exit backup / the shell's .backup", "BM_ExitBackup/iterations:1/repeats:3", 1.5);
    std::printf("    %.0f ms against %.0f ms CPU\n", reporter.inTurnSideMilliseconds("BM_ExitBackup/iterations:1/repeats:3", true),
                reporter.inTurnSideMilliseconds("BM_ExitBackup/iterations:1/repeats:3", false));
    benchmark::Shutdown();
    return 0;
}
