// The follow-up list on the big shop: its page as the window reads it (ten texts empty, no custom
// column, all stores, a ten-day completion-date range ending at the shop's last completion), oldest
// and newest first, pages 1 and 10, against a plain prepare/step loop reading as many rows of the same
// columns from the same range in date-index order, unsorted; and its count against a hand-written count.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 unless given).
#include "common/dates.h"
#include "customers/followuplist.h"
#include "data/dbconnection.h"
#include "data/listindexes.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

const char* const kColumns = "ID,BH,KHXM,HFJG,HFXS,RQ,WXCS,LXDZ,GDDH,YDDH,DQPP,DQLB,DQXH,WGRQ,WXYXM,HFRY,HJJE,CPBH";
std::string listWhere;
std::string plainRange;  // " where KID='1' and WGRQ>=... and WGRQ<=..."

void page(benchmark::State& state, const std::string& order, int number)
{
    const std::string sql = followUpPageStatement(listWhere, order, (number - 1) * 100, 100);
    for (auto _ : state) {
        RecordList rows = dbConnection.query(sql);
        if (rows.count() != 100) state.SkipWithError("short page");
        benchmark::DoNotOptimize(rows);
    }
}

void plainPage(benchmark::State& state, int number)
{
    const std::string sql = std::string("select ") + kColumns + " from wxsj" + plainRange + " limit " +
                            std::to_string((number - 1) * 100) + ",100";
    for (auto _ : state) benchmark::DoNotOptimize(plainLoop(sql));
}

void BM_Page1_Oldest(benchmark::State& s) { page(s, followUpOrder(""), 1); }
void BM_Page10_Oldest(benchmark::State& s) { page(s, followUpOrder(""), 10); }
void BM_Page1_Newest(benchmark::State& s) { page(s, followUpOrder("真"), 1); }
void BM_Page10_Newest(benchmark::State& s) { page(s, followUpOrder("真"), 10); }
void BM_Page1_Plain(benchmark::State& s) { plainPage(s, 1); }
void BM_Page10_Plain(benchmark::State& s) { plainPage(s, 10); }
void BM_Count_Layer(benchmark::State& s)
{
    const std::string sql = followUpCountStatement(listWhere);
    for (auto _ : s) benchmark::DoNotOptimize(dbConnection.queryFirst(sql));
}
void BM_Count_Hand(benchmark::State& s)
{
    const std::string sql = "select count(*) from wxsj" + plainRange;
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(sql));
}

BENCHMARK(BM_Page1_Oldest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page10_Oldest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page1_Newest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page10_Newest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page1_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page10_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Count_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Count_Hand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("KORVEL_BENCH_ORDERS")) setenv("KORVEL_BENCH_ORDERS", "1000000", 0);
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);

    double upgradeSeconds = -1;
    const std::string file = shopdata::indexedShopDatabase(orders, upgradeSeconds);
    const auto start = std::chrono::steady_clock::now();
    platform::setRunFolderForTesting(platform::fromNativePath(std::filesystem::path(file).parent_path().string()));
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file << "\n";
        return 1;
    }
    const double openSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    listindexes::createMissing(programDatabase.handle());

    // The window's own search: its span of ten days ending at the shop's last completion date.
    const std::string last = dbConnection.queryFirst("select max(WGRQ) as last from wxsj where KID='1'").get("last");
    platform::DateTime end = platform::datePart(platform::textToDateTime(last));
    FollowUpSearch search;
    search.dateChoice = "WGRQ";
    search.end = end;
    search.start = end - 10;
    listWhere = followUpWhere(search);
    plainRange = " where KID='1' and WGRQ>='" + formatDate(search.start, 0) + "' and WGRQ<='" + formatDate(search.end, 1) + "'";
    std::cout << "shop: " << orders << " work orders; list" << listWhere << ": "
              << dbConnection.queryFirst(followUpCountStatement(listWhere)).get("count") << " orders\n";
    if (upgradeSeconds >= 0) std::printf("the list indexes were added at open in %.1f s\n", openSeconds);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nFollow-up list through the data layer / plain engine in date-index order:\n");
    reporter.printRatio("page 1, oldest first", "BM_Page1_Oldest", "BM_Page1_Plain", 3.0);
    reporter.printRatio("page 10, oldest first", "BM_Page10_Oldest", "BM_Page10_Plain", 3.0);
    reporter.printRatio("page 1, newest first", "BM_Page1_Newest", "BM_Page1_Plain", 3.0);
    reporter.printRatio("page 10, newest first", "BM_Page10_Newest", "BM_Page10_Plain", 3.0);
    reporter.printRatio("count / hand-written count(*)", "BM_Count_Layer", "BM_Count_Hand", 1.5);
    benchmark::Shutdown();
    return 0;
}
