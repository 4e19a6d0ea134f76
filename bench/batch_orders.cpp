// Big batches on the program's connection against the same statements on a plain one: 50,000 work
// orders inserted in one batch (as the import writes them), and the system rebuild's delete of the
// documents with those orders in the file. The program's side runs through DbConnection.executeBatch
// on a shop that has the substring index; the plain side runs the statements by hand in one engine
// transaction, once on a copy of the same file (whose stored triggers note the changed orders for
// any writer: what the program adds of its own) and once on a copy without the index (an older
// file, the same list indexes: what the index costs a batch in all). Prints the ratios, and the time
// the index then takes to catch up with the batch's orders (the next search's work, in short steps
// of its own).
#include "admin/systemrebuild.h"
#include "data/dbconnection.h"
#include "data/searchindex.h"
#include "handsave.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using handsave::exec;

constexpr long kBatchOrders = 50000;
constexpr long kFirstBatchId = 10000000;

sqlite3* plainDb = nullptr;
sqlite3* sameFileDb = nullptr;
std::vector<double> catchUpSeconds;

// The orders of the batch, as the import writes them: their own IDs far above the shop's.
std::vector<std::string> orderInserts()
{
    std::vector<std::string> s;
    s.reserve(kBatchOrders);
    for (long i = 0; i < kBatchOrders; ++i) {
        const std::string n = std::to_string(i);
        s.push_back("insert into wxsj (ID,KID,BH,RQ,DWID,KHXM,GDDH,YDDH,LXDZ,DQLB,DQPP,DQXH,BXGZ,HHZT,MDID,ZDYG,ZDRQ) values (" +
                    std::to_string(kFirstBatchId + i) + ",'1','IM" + n + "','2024-03-05 09:30','" + std::to_string(1 + i % 2000) +
                    "','导入客户" + n + "','0571-6" + shopdata::pad(i, 7) + "','139" + shopdata::pad(i * 7919 % 100000000, 8) +
                    "','浙江省杭州市上城区解放路" + std::to_string(i % 500) + "号','空调','格力','KFR-35','不制冷','待修','1','系统管理员',"
                    "'2024-03-05 09:30')");
    }
    return s;
}

void byHand(sqlite3* db, const std::vector<std::string>& statements)
{
    exec(db, "begin immediate");
    for (const std::string& s : statements) exec(db, s);
    exec(db, "commit");
}

void throughProgram(benchmark::State& state, const std::vector<std::string>& statements)
{
    dbConnection.executeBatch(statements);
    if (!dbConnection.getLastError().empty()) state.SkipWithError(dbConnection.getLastError().c_str());
}

// The index catches up with the orders a side's batch noted: timed apart when there are any (the
// program's batch just ran), as the next search would do it.
void catchUp()
{
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    if (handsave::firstValue(programDatabase.handle(), "select count(*) from wxsj_substrings_changed") == "0") return;
    const auto start = std::chrono::steady_clock::now();
    searchindex::catchUp();
    catchUpSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void takeOut(sqlite3* db) { exec(db, "delete from wxsj where ID >= " + std::to_string(kFirstBatchId)); }

bool holdsBatch(sqlite3* db)
{
    return handsave::firstValue(db, "select count(*) from wxsj where ID >= " + std::to_string(kFirstBatchId)) != "0";
}

// Each side's file as the figure starts it: with the batch's orders or without them (untimed).
void prepare(bool withBatch, const std::vector<std::string>& batch)
{
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    catchUp();
    for (sqlite3* db : {plainDb, sameFileDb, programDatabase.handle()}) {
        if (holdsBatch(db) == withBatch) continue;
        if (withBatch)
            byHand(db, batch);
        else
            takeOut(db);
    }
    searchindex::catchUp();
    // Nobody catches the plain copy's index up; its notes are dropped so each round starts alike.
    exec(sameFileDb, "delete from wxsj_substrings_changed");
}

// plain: the copy the plain side writes (sameFileDb or plainDb).
void BM_InsertInTurn(benchmark::State& state, sqlite3** plain)
{
    const std::vector<std::string> batch = orderInserts();
    prepare(false, batch);
    runInTurn(
        state, [&] { throughProgram(state, batch); }, [&] { byHand(*plain, batch); }, [&] { prepare(false, batch); });
}

// The rebuild's delete of the work orders, with the batch's orders in the file; limited to them,
// so that the rest of the shop stays for the next round.
void BM_RebuildDeleteInTurn(benchmark::State& state, sqlite3** plain)
{
    const std::vector<std::string> batch = orderInserts();
    std::vector<std::string> deletes = rebuildGroupStatements(RebuildGroup::Documents, "");
    guardDeletes(deletes);
    std::vector<std::string> orders;
    for (const std::string& d : deletes)
        if (d.rfind("delete from wxsj ", 0) == 0) orders.push_back(d + " and ID >= " + std::to_string(kFirstBatchId));
    if (orders.size() != 1) return state.SkipWithError("the rebuild deletes no work orders");
    prepare(true, batch);
    runInTurn(
        state, [&] { throughProgram(state, orders); }, [&] { byHand(*plain, orders); }, [&] { prepare(true, batch); });
}

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    const fs::path shop = shopdata::shopDatabase(20000);
    const fs::path folder = shop.parent_path().parent_path() / "batchorders";
    const fs::path file = shopdata::runOnCopy(shop, folder);
    if (!dbConnection.open() || !searchindex::available()) {
        std::fprintf(stderr, "cannot open %s with its substring index\n", file.string().c_str());
        return 1;
    }
    // The plain side: the same file as the program left it, less the index and what keeps it.
    programDatabase.close();
    for (const char* side : {"plain", "samefile"}) {
        fs::create_directories(folder / side);
        fs::copy_file(file, folder / side / "kv_data.wdb", fs::copy_options::overwrite_existing);
    }
    if (!dbConnection.open()) return 1;
    sqlite3_open((folder / "samefile" / "kv_data.wdb").string().c_str(), &sameFileDb);
    sqlite3_open((folder / "plain" / "kv_data.wdb").string().c_str(), &plainDb);
    for (const char* name : {"wxsj_substrings_insert", "wxsj_substrings_update", "wxsj_substrings_delete"})
        sqlite3_exec(plainDb, (std::string("drop trigger if exists ") + name).c_str(), nullptr, nullptr, nullptr);
    exec(plainDb, "drop table if exists wxsj_substrings; drop table if exists wxsj_substrings_mark; drop table if exists wxsj_substrings_changed; vacuum");

    benchmark::RegisterBenchmark("BatchInsertInTurn", BM_InsertInTurn, &sameFileDb)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("RebuildDeleteInTurn", BM_RebuildDeleteInTurn, &sameFileDb)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("BatchInsertOlderFileInTurn", BM_InsertInTurn, &plainDb)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("RebuildDeleteOlderFileInTurn", BM_RebuildDeleteInTurn, &plainDb)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto print = [&reporter](const char* name, const char* benchmark, double target) {
        reporter.printInTurn(name, benchmark, target);
        const auto [low, high] = reporter.inTurnRange(benchmark);
        std::printf("    %.1f ms against %.1f ms CPU, ratios of the runs %.3f to %.3f\n", reporter.inTurnSideMilliseconds(benchmark, true),
                    reporter.inTurnSideMilliseconds(benchmark, false), low, high);
    };
    std::printf("\nRatios, executeBatch on the program's connection / the same statements on a plain one, same file:\n");
    print("50,000 orders inserted", "BatchInsertInTurn/iterations:2", 1.5);
    print("the rebuild's delete of 50,000 orders", "RebuildDeleteInTurn/iterations:2", 1.5);
    std::printf("\nThe same against a plain connection on the file without the index (what the index costs in all):\n");
    print("50,000 orders inserted", "BatchInsertOlderFileInTurn/iterations:2", 1.5);
    print("the rebuild's delete of 50,000 orders", "RebuildDeleteOlderFileInTurn/iterations:2", 1.5);
    std::sort(catchUpSeconds.begin(), catchUpSeconds.end());
    if (!catchUpSeconds.empty())
        std::printf("the index catching up with a batch: median %.2f s (%.2f to %.2f s wall, %zu times)\n",
                    catchUpSeconds[catchUpSeconds.size() / 2], catchUpSeconds.front(), catchUpSeconds.back(), catchUpSeconds.size());
    benchmark::Shutdown();
    sqlite3_close(plainDb);
    sqlite3_close(sameFileDb);
    return 0;
}
