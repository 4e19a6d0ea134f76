// The upgrade program applying a package of 1,000 row steps to a copy of the new database: the
// step list written from the package and read back, the check, the steps, the version stamp and
// the commit, against the same inserts and stamp by hand in one transaction. The backup that
// comes before the steps is timed on its own. Both sides of the figure run in turn (runInTurn).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/dbbackup.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "ratioreporter.h"
#include "shopdata.h"
#include "updater/driver.h"
#include "updater/steplist.h"
#include "updater/upgradestate.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSteps = 1000;

fs::path runFolder;
fs::path blankDatabase;

void exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message + " in " + sql.substr(0, 80));
    }
}

std::string warehouseCode(int i) { return "B" + std::to_string(100000 + i); }
std::string warehouseName(int i) { return "分仓库" + std::to_string(i); }

// The package: a version file and a step table of kind-4 rows for kfsj.
void makePackage()
{
    const std::string package = platform::toNativePath(packageFolderOf(platform::currentDateTime()));
    fs::remove_all(package);
    fs::create_directories(package);
    platform::writePrivateProfileString("kvjdwxglxt", "XtBB", "5.03", platform::fromNativePath(package + "/bb.ini"));
    platform::writePrivateProfileString("kvjdwxglxt", "Build", "24.0305", platform::fromNativePath(package + "/bb.ini"));
    sqlite3* db = nullptr;
    sqlite3_open((package + "/update.upd").c_str(), &db);
    exec(db, "CREATE TABLE updata (ID INTEGER, MC TEXT, VER TEXT, RQ TEXT, README TEXT, SIZE TEXT, LBBM TEXT, ZDM TEXT, LX TEXT,"
             " ZDLX TEXT, FJNR TEXT, FJLXXX TEXT, ZZLBJ TEXT, LNRWK TEXT, NR TEXT, GXID TEXT)");
    exec(db, "BEGIN");
    for (int i = 1; i <= kSteps; ++i)
        exec(db, "INSERT INTO updata VALUES (" + std::to_string(i) + ",'kfsj','5.03','2024.03.05','新仓库','','4','BH⊕MC⊕XS',"
                 "'','','','','','','" + warehouseCode(i) + "⊕" + warehouseName(i) + "⊕假','')");
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// A fresh copy of the new database and the hand-over of the main program, outside the timing.
void freshRunFolder()
{
    fs::copy_file(blankDatabase, runFolder / "kv_data.wdb", fs::copy_options::overwrite_existing);
    const std::string list = (runFolder / "UpdateMsg.ini").string();
    std::remove(list.c_str());
    platform::writePrivateProfileString("升级", "sybz", "1", platform::fromNativePath(list));
}

// The upgrade program's steps, stamp and commit against the same by hand, each on a fresh copy, in
// turn. Each side's opening is made before its timing (the upgrade program's, through the shared
// look at the file, is a fixed cost of a run, timed on its own below): the figure is the rows'.
void BM_ApplyInTurn(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    sqlite3* hand = nullptr;
    const auto openUpgrade = [&state] {
        freshRunFolder();
        initUpgradeGlobals(platform::fromNativePath(runFolder.string()));
        if (!openUpgradeDatabase()) state.SkipWithError("cannot open the database");
    };
    const auto upgrade = [&state] {
        prepareUpgradeSteps();
        std::vector<std::string> sections;
        readStepList(sections);
        checkUpgradePackage(sections);
        if (sections.size() != kSteps || applyCheckedSteps(sections) != UpgradeOutcome::Succeeded)
            state.SkipWithError(upgradeState.upgradeErrors.empty() ? "steps missing" : "the upgrade failed");
        freeUpgradeGlobals();
    };
    const auto openHand = [&hand] {
        freshRunFolder();
        sqlite3_open_v2((runFolder / "kv_data.wdb").c_str(), &hand, SQLITE_OPEN_READWRITE, nullptr);
    };
    const auto byHand = [&hand] {
        exec(hand, "BEGIN IMMEDIATE");
        for (int i = 1; i <= kSteps; ++i)
            exec(hand, "insert into kfsj ('BH','MC','XS') values ('" + warehouseCode(i) + "','" + warehouseName(i) + "','假')");
        exec(hand, "update xt set YXRQ='2024年3月5日',XTBB='5.03',Build='24.0305'");
        exec(hand, "COMMIT");
        sqlite3_close(hand);
        hand = nullptr;
    };
    double cpu[2] = {0, 0}, wall[2] = {0, 0};
    bool upgradeFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool isUpgrade = (turn == 0) == upgradeFirst;
            if (isUpgrade) openUpgrade();
            else openHand();
            const double c0 = threadCpuSeconds();
            const Clock::time_point w0 = Clock::now();
            if (isUpgrade) upgrade();
            else byHand();
            wall[isUpgrade ? 0 : 1] += std::chrono::duration<double>(Clock::now() - w0).count();
            cpu[isUpgrade ? 0 : 1] += threadCpuSeconds() - c0;
        }
        upgradeFirst = !upgradeFirst;
    }
    if (cpu[0] <= 0 || cpu[1] <= 0 || state.iterations() == 0) return;
    const double n = static_cast<double>(state.iterations());
    state.counters[kInTurnCpuCounter] = cpu[0] / cpu[1];
    state.counters[kInTurnWallCounter] = wall[1] > 0 ? wall[0] / wall[1] : 0;
    state.counters[kInTurnSideACounter] = cpu[0] / n * 1e3;
    state.counters[kInTurnSideBCounter] = cpu[1] / n * 1e3;
}

// The upgrade program's opening of the file (the mark, the look at the file, the journal) and its
// closing, against a plain opening that reads the schema, in turn.
void BM_OpeningInTurn(benchmark::State& state)
{
    freshRunFolder();
    runInTurn(
        state,
        [&state] {
            initUpgradeGlobals(platform::fromNativePath(runFolder.string()));
            if (!openUpgradeDatabase()) state.SkipWithError("cannot open the database");
            freeUpgradeGlobals();
        },
        [] {
            sqlite3* db = nullptr;
            sqlite3_open_v2((runFolder / "kv_data.wdb").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            exec(db, "select count(*) from sqlite_master");
            sqlite3_close(db);
        });
}

void BM_Backup(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(blankDatabase.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string target = (runFolder / "backup.qvk").string();
    for (auto _ : state)
        if (!platform::copySqliteDatabase(db, target)) state.SkipWithError("backup failed");
    sqlite3_close(db);
}

BENCHMARK(BM_ApplyInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpeningInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    const fs::path build = shopdata::executableFolder().parent_path();
    blankDatabase = build / "db" / "kv_data.wdb";
    runFolder = build / "benchdata" / "update_apply";
    fs::create_directories(runFolder);
    if (!fs::exists(blankDatabase)) {
        std::cerr << "build the blank database first: " << blankDatabase.string() << "\n";
        return 1;
    }
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 0, 0); });
    initUpgradeGlobals(platform::fromNativePath(runFolder.string()));
    makePackage();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatio, the upgrade program / the same inserts and stamp by hand, measured in this run:\n");
    reporter.printInTurn("1,000 row steps, stamp and commit", "BM_ApplyInTurn", 1.3);
    const auto [low, high] = reporter.inTurnRange("BM_ApplyInTurn");
    std::printf("    %.2f ms against %.2f ms CPU; ratios %.3f to %.3f\n", reporter.inTurnSideMilliseconds("BM_ApplyInTurn", true),
                reporter.inTurnSideMilliseconds("BM_ApplyInTurn", false), low, high);
    std::printf("The run's fixed cost: its opening and closing of the file, against a plain opening that reads the schema:\n");
    std::printf("    %.2f ms against %.2f ms CPU\n", reporter.inTurnSideMilliseconds("BM_OpeningInTurn", true),
                reporter.inTurnSideMilliseconds("BM_OpeningInTurn", false));
    benchmark::Shutdown();
    return 0;
}
