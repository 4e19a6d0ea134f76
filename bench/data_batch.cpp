// Saving one purchase document of 50 lines, with a stock posting per line and its number, through
// DbConnection.executeBatch, against the same statements run by hand in one engine transaction.
// Both run on a copy of a shop of 2,000 work orders, each iteration saving a new document. The
// pairs run with the file's own durability and with synchronous=OFF, which leaves only the work
// of the executor and the engine. Prints the ratios.
#include "data/dbconnection.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

constexpr int kLines = 50;
const char* const kDate = "2024-03-05 09:30";

std::string lineValues(const std::string& header, int i)
{
    return "('" + header + "','" + std::to_string(i + 1) + "','" + std::to_string(i % 7 + 1) + "','" + std::to_string(8 + i % 5) +
           "','1','2','" + kDate + "')";
}

// The batch the document engine hands over for a new purchase document of kind 2.
std::vector<std::string> documentBatch()
{
    std::vector<std::string> s;
    s.push_back(std::string("_invoiceid_ insert into wxsj (KID,NO,BH,ZDRQ,RQ,DWID,KFID,KHXM) values ('2','0','[自动]','") + kDate +
                "','" + kDate + "','1','1','供应商')");
    for (int i = 0; i < kLines; ++i)
        s.push_back("insert into wxmx (DJID,PJID,SL,DJ,KFID,KID,ZDRQ) values " + lineValues("_invoiceid_", i));
    for (int i = 0; i < kLines; ++i)
        s.push_back("_pjkc,1," + std::to_string(i + 1) + "," + std::to_string(i % 7 + 1) + "," + std::to_string(8 + i % 5) + ",3,");
    s.push_back("clBH,_invoiceid_,[自动],2,");
    return s;
}

// The first column of the first row of a query, "" when there is none.
std::string firstValue(sqlite3* db, const std::string& sql, int column = 0)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    std::string v;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        v = p ? p : "";
    }
    sqlite3_finalize(st);
    return v;
}

void exec(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
}

// The same statements as the executor runs for the batch, written out by hand.
void saveByHand(sqlite3* db)
{
    exec(db, "BEGIN TRANSACTION");
    exec(db, std::string("insert into wxsj (KID,NO,BH,ZDRQ,RQ,DWID,KFID,KHXM) values ('2','0','[自动]','") + kDate + "','" + kDate +
                 "','1','1','供应商')");
    std::string id = std::to_string(sqlite3_last_insert_rowid(db));
    for (int i = 0; i < kLines; ++i) exec(db, "insert into wxmx (DJID,PJID,SL,DJ,KFID,KID,ZDRQ) values " + lineValues(id, i));
    for (int i = 0; i < kLines; ++i) {
        std::string part = std::to_string(i + 1);
        int q = i % 7 + 1, unit = 8 + i % 5;
        sqlite3_stmt* st = nullptr;
        std::string sql = "select * from pjkc  where pjid ='" + part + "' AND KFID = '1'";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        bool found = sqlite3_step(st) == SQLITE_ROW;
        double q0 = found ? sqlite3_column_double(st, 3) : 0, p0 = found ? sqlite3_column_double(st, 7) : 0;
        sqlite3_finalize(st);
        firstValue(db, "select * from kfsj  where ID  = '1'");
        char price[32];
        std::snprintf(price, sizeof price, "%.4f", (unit * q + q0 * p0) / (q + q0));
        if (found)
            exec(db, "update pjkc set  Qty= Qty +" + std::to_string(q) + ",Price = '" + price + "'  where KFID ='1' AND PJID ='" + part + "'");
        else
            exec(db, "insert into pjkc (PJID,KFID,Qty,Price) values ('" + part + "','1','" + std::to_string(q) + "','" + price + "');");
    }
    std::string kind = firstValue(db, "select * from klb where ID ='2'");
    std::string d = std::string(kDate).substr(0, 10);
    sqlite3_stmt* st = nullptr;
    std::string sql = "select MAX(NO) as NO2,COUNT(*) AS CO from wxsj where KID ='2' and ZDRQ >='" + d + "' and ZDRQ <='" + d + " 23:59'";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    sqlite3_step(st);
    long long next = sqlite3_column_int64(st, 0) + 1;
    sqlite3_finalize(st);
    char number[32];
    std::snprintf(number, sizeof number, "JH20240305-%04lld", next);
    firstValue(db, "select ID from wxsj where ID <>'" + id + "' AND KID ='2' and  BH = '" + number + "' limit 0,1");
    exec(db, "update wxsj set NO ='" + std::to_string(next) + "',BH = '" + number + "' where ID ='" + id + "'");
    exec(db, "COMMIT TRANSACTION");
}

void setSynchronous(bool on) { exec(programDatabase.handle(), on ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF"); }

void throughExecutor(benchmark::State& state, bool durable)
{
    setSynchronous(durable);
    std::vector<std::string> batch = documentBatch();
    for (auto _ : state) {
        std::string reply = dbConnection.executeBatch(batch);
        if (!dbConnection.getLastError().empty()) state.SkipWithError(dbConnection.getLastError().c_str());
        benchmark::DoNotOptimize(reply);
    }
}

void byHand(benchmark::State& state, bool durable)
{
    setSynchronous(durable);
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    for (auto _ : state) saveByHand(programDatabase.handle());
}

void BM_Save_Executor(benchmark::State& s) { throughExecutor(s, true); }
void BM_Save_Hand(benchmark::State& s) { byHand(s, true); }
void BM_SaveNoSync_Executor(benchmark::State& s) { throughExecutor(s, false); }
void BM_SaveNoSync_Hand(benchmark::State& s) { byHand(s, false); }

BENCHMARK(BM_Save_Executor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_Hand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveNoSync_Executor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveNoSync_Hand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::filesystem::path shop = shopdata::shopDatabase(2000);
    std::filesystem::path folder = shop.parent_path().parent_path() / "batch";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(shop, folder / "kv_data.wdb", std::filesystem::copy_options::overwrite_existing);
    platform::setRunFolderForTesting(platform::fromNativePath(folder.string()));
    // The documents are made on the day the numbers count in.
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 0, 0); });
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << (folder / "kv_data.wdb").string() << "\n";
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* name, const std::string& a, const std::string& b) {
        double r = reporter.ratio(a, b);
        if (r <= 0) return;
        std::printf("%-44s %.3f x  (target <= 1.3 x) %s\n", name, r, r <= 1.3 ? "ok" : "MISSED");
    };
    std::printf("\nRatios, executeBatch / the same statements by hand, measured in this run:\n");
    ratio("50-line document, stock and number", "BM_Save_Executor", "BM_Save_Hand");
    ratio("  the same with synchronous=OFF", "BM_SaveNoSync_Executor", "BM_SaveNoSync_Hand");
    benchmark::Shutdown();
    return 0;
}
