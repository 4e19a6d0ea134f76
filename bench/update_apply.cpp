// The upgrade program applying a package of 1,000 row steps to a copy of the new database: the
// step list written from the package and read back, the check, the steps, the version stamp and
// the commit, against the same inserts and stamp by hand in one transaction. The backup that
// comes before the steps is timed on its own. Both sides of the figure run in turn (runInTurn).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

// The upgrade program's run against the same by hand, each on a fresh copy, in turn.
void BM_ApplyInTurn(benchmark::State& state)
{
    freshRunFolder();
    runInTurn(
        state,
        [&state] {
            initUpgradeGlobals(platform::fromNativePath(runFolder.string()));
            if (!openUpgradeDatabase()) state.SkipWithError("cannot open the database");
            prepareUpgradeSteps();
            std::vector<std::string> sections;
            readStepList(sections);
            checkUpgradePackage(sections);
            if (sections.size() != kSteps || applyCheckedSteps(sections) != UpgradeOutcome::Succeeded)
                state.SkipWithError(upgradeState.upgradeErrors.empty() ? "steps missing" : "the upgrade failed");
            freeUpgradeGlobals();
        },
        [] {
            sqlite3* db = nullptr;
            sqlite3_open_v2((runFolder / "kv_data.wdb").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            exec(db, "BEGIN IMMEDIATE");
            for (int i = 1; i <= kSteps; ++i)
                exec(db, "insert into kfsj ('BH','MC','XS') values ('" + warehouseCode(i) + "','" + warehouseName(i) + "','假')");
            exec(db, "update xt set YXRQ='2024年3月5日',XTBB='5.03',Build='24.0305'");
            exec(db, "COMMIT");
            sqlite3_close(db);
        },
        freshRunFolder);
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
    benchmark::Shutdown();
    return 0;
}
