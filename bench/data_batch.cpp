// Saving one purchase document of 50 lines, with a stock posting per line and its number, through
// DbConnection.executeBatch, against the same statements run by hand in one engine transaction.
// Both run on a copy of a shop of 2,000 work orders, each iteration saving a new document. The
// pairs run with the file's own durability and with synchronous=OFF, which leaves only the work
// of the executor and the engine. Prints the ratios.
#include "data/dbconnection.h"
#include "handsave.h"
#include "platform/datetime.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

using handsave::exec;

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

// The same statements as the executor runs for the batch, written out by hand.
void saveByHand(sqlite3* db)
{
    exec(db, "BEGIN TRANSACTION");
    exec(db, std::string("insert into wxsj (KID,NO,BH,ZDRQ,RQ,DWID,KFID,KHXM) values ('2','0','[自动]','") + kDate + "','" + kDate +
                 "','1','1','供应商')");
    std::string id = std::to_string(sqlite3_last_insert_rowid(db));
    for (int i = 0; i < kLines; ++i) exec(db, "insert into wxmx (DJID,PJID,SL,DJ,KFID,KID,ZDRQ) values " + lineValues(id, i));
    for (int i = 0; i < kLines; ++i) handsave::postPurchase(db, std::to_string(i + 1), i % 7 + 1, 8 + i % 5);
    handsave::numberPurchase(db, id);
    exec(db, "COMMIT TRANSACTION");
}

void setSynchronous(bool on) { exec(programDatabase.handle(), on ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF"); }

// The executor and the hand statements in turn, so that both meet the same load of the disk and
// the machine; state.range(0) 1 with the engine's durable commit, 0 with synchronous=OFF.
void BM_SaveInTurn(benchmark::State& state)
{
    setSynchronous(state.range(0) != 0);
    const std::vector<std::string> batch = documentBatch();
    runInTurn(
        state,
        [&] {
            std::string reply = dbConnection.executeBatch(batch);
            if (!dbConnection.getLastError().empty()) state.SkipWithError(dbConnection.getLastError().c_str());
            benchmark::DoNotOptimize(reply);
        },
        [] {
            std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
            saveByHand(programDatabase.handle());
        });
}

BENCHMARK(BM_SaveInTurn)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    const std::filesystem::path shop = shopdata::shopDatabase(2000);
    const std::filesystem::path file = shopdata::runOnCopy(shop, shop.parent_path().parent_path() / "batch");
    // The documents are made on the day the numbers count in.
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 0, 0); });
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file.string() << "\n";
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios, executeBatch / the same statements by hand, measured in this run:\n");
    reporter.printInTurn("50-line document, stock and number", "BM_SaveInTurn/1", 1.3);
    reporter.printInTurn("  the same with synchronous=OFF", "BM_SaveInTurn/0", 1.3);
    benchmark::Shutdown();
    return 0;
}
