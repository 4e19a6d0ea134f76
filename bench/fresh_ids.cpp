// What the fresh-ID rule of the program's inserts costs a bulk insert: 20,000 part lines inserted
// in one transaction as the program's insert routine runs them (the statement looked at, whether
// its table carries the trigger, the ID read and written into it), against the same inserts run
// directly as given, the engine choosing each ID, on a copy of a shop of 2,000 work orders. Both
// sides write the same rows; the newest row deleted before each side, the routine's IDs go on above
// it and the engine's from it. Prints the CPU-time ratio (median of five runs, and their range).
#include "data/dbconnection.h"
#include "handsave.h"
#include "platform/datetime.h"
#include "platform/retiredids.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using handsave::exec;

constexpr int kRows = 20000;

std::vector<std::string> lineInserts()
{
    std::vector<std::string> out;
    out.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        out.push_back("insert into wxmx (DJID,PJID,SL,DJ,KFID,KID,ZDRQ,SM) values ('" + std::to_string(900000 + i / 50) + "','" +
                      std::to_string(i % 7 + 1) + "','" + std::to_string(1 + i % 5) + "','" + std::to_string(8 + i % 13) +
                      "','1','2','2024-03-05 09:30','导入第" + std::to_string(i + 1) + "行')");
    return out;
}

// The rows both sides add taken out again, and the mark of the highest one with them, so that each
// side starts from the same file.
void takeOut(sqlite3* db, const std::string& top, const std::string& mark)
{
    exec(db, "delete from wxmx where ID > " + top);
    exec(db, mark.empty() ? std::string("delete from retired_ids where TBL = 'wxmx'")
                          : "insert or replace into retired_ids (TBL, TOPID) values ('wxmx', " + mark + ")");
}

void BM_BulkInsertInTurn(benchmark::State& state)
{
    sqlite3* db = programDatabase.handle();
    const std::vector<std::string> given = lineInserts();
    // The newest part line deleted, so that the rule has a mark to keep above.
    exec(db, "delete from wxmx where ID = (select max(ID) from wxmx)");
    const std::string top = handsave::firstValue(db, "select ifnull(max(ID), 0) from wxmx");
    const std::string mark = handsave::firstValue(db, "select TOPID from retired_ids where TBL = 'wxmx'");
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    exec(db, "BEGIN");
    const retiredids::Insert first = retiredids::freshIdInsert(db, given.front());
    exec(db, "ROLLBACK");
    if (first.sql == given.front() || mark.empty()) {
        state.SkipWithError("the inserts were not given a fresh ID");
        return;
    }
    runInTurn(
        state,
        [&] {
            exec(db, "BEGIN");
            for (const std::string& sql : given) exec(db, retiredids::freshIdInsert(db, sql).sql);
            exec(db, "COMMIT");
        },
        [&] {
            exec(db, "BEGIN");
            for (const std::string& sql : given) exec(db, sql);
            exec(db, "COMMIT");
        },
        [&] { takeOut(db, top, mark); });
}

BENCHMARK(BM_BulkInsertInTurn)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    const std::filesystem::path shop = shopdata::shopDatabase(2000);
    const std::filesystem::path file = shopdata::runOnCopy(shop, shop.parent_path().parent_path() / "freshids");
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file.string() << "\n";
        return 1;
    }
    exec(programDatabase.handle(), "PRAGMA synchronous=OFF");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatio, 20,000 inserts through the insert routine / the same inserts run as given (the engine's IDs):\n");
    const char* const name = "BM_BulkInsertInTurn/iterations:2";
    reporter.printInTurn("bulk insert of part lines", name, 1.3);
    const auto [low, high] = reporter.inTurnRange(name);
    std::printf("    %.1f ms against %.1f ms CPU, ratios of the runs %.3f to %.3f\n", reporter.inTurnSideMilliseconds(name, true),
                reporter.inTurnSideMilliseconds(name, false), low, high);
    benchmark::Shutdown();
    return 0;
}
