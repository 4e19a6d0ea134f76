// The follow-up list on the big shop: its page as the window reads it (ten texts empty, no custom
// column, all stores) over a completion-date range ending at the shop's last completion, of 10 days
// (the window's own span), 90 days and two years; oldest and newest first, pages 1 and 10. Each page
// is weighed against the best statement for it written by hand with the schema's indexes: the page's
// IDs sorted out of the completion-date index, which holds them, and only those rows read. For
// reference, page 1 by the plain statement (the range's rows sorted by ID) and by a walk of the
// table in ID order; and each count against a hand-written count. Each figure runs its two sides in
// turn (runInTurn), so that both meet the same load.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 unless given).
#include "common/dates.h"
#include "customers/followuplist.h"
#include "data/dbconnection.h"
#include "data/listindexes.h"
#include "platform/datetime.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

const char* const kColumns = "ID,BH,KHXM,HFJG,HFXS,RQ,WXCS,LXDZ,GDDH,YDDH,DQPP,DQLB,DQXH,WGRQ,WXYXM,HFRY,HJJE,CPBH";
constexpr int kSpans[] = {10, 90, 730};
constexpr int kSpanCount = 3;
std::string listWhere[kSpanCount];  // the window's condition
std::string handRange[kSpanCount];  // " KID='1' and WGRQ>=... and WGRQ<=..."

// range: index into kSpans; newest: ID DESC; number: page from 1.
std::string windowPage(int range, bool newest, int number)
{
    return followUpPageStatement(listWhere[range], followUpOrder(newest ? "真" : ""), (number - 1) * 100, 100);
}
std::string limit(int number) { return " limit " + std::to_string((number - 1) * 100) + ",100"; }
std::string byId(bool newest) { return newest ? " order by ID desc" : " order by ID"; }

std::string pageFigure(int range, int newest, int number)
{
    return "BM_PageInTurn/" + std::to_string(range) + "/" + std::to_string(newest) + "/" + std::to_string(number);
}

// The page's IDs from the covering completion-date index, sorted there, then their rows.
std::string handPage(int range, bool newest, int number)
{
    return std::string("select ") + kColumns + " from wxsj where ID in (select ID from wxsj indexed by wxsj_wgrq where" +
           handRange[range] + byId(newest) + limit(number) + ")" + byId(newest);
}
// The range's rows sorted by ID, as the statement reads unhelped.
std::string plainSorted(int range, bool newest)
{
    return std::string("select ") + kColumns + " from wxsj where" + handRange[range] + byId(newest) + limit(1);
}
// The table in ID order until the page is full: quick only while the range lies at the start of the walk.
std::string tableWalk(int range, bool newest)
{
    return std::string("select ") + kColumns + " from wxsj not indexed where" + handRange[range] + byId(newest) + limit(1);
}

void handLoop(benchmark::State& s, const std::string& sql)
{
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(sql));
}
// A page through the data layer and by the best hand-written statement, in turn.
void BM_PageInTurn(benchmark::State& s)
{
    const int range = static_cast<int>(s.range(0)), number = static_cast<int>(s.range(2));
    const bool newest = s.range(1) != 0;
    const std::string window = windowPage(range, newest, number), hand = handPage(range, newest, number);
    runInTurn(
        s,
        [&] {
            RecordList rows = dbConnection.query(window);
            if (rows.count() != 100) s.SkipWithError("short page");
            benchmark::DoNotOptimize(rows);
        },
        [&] { benchmark::DoNotOptimize(plainLoop(hand)); });
}
// The name suffix of a benchmark run once with three iterations.
const char* const kOnce = "/iterations:3/repeats:1";
void BM_PlainSorted(benchmark::State& s) { handLoop(s, plainSorted(static_cast<int>(s.range(0)), s.range(1) != 0)); }
void BM_TableWalk(benchmark::State& s) { handLoop(s, tableWalk(static_cast<int>(s.range(0)), s.range(1) != 0)); }
// The window's count and a hand-written count(*), in turn.
void BM_CountInTurn(benchmark::State& s)
{
    const std::string window = followUpCountStatement(listWhere[s.range(0)]);
    const std::string hand = "select count(*) from wxsj where" + handRange[s.range(0)];
    runInTurn(
        s, [&] { benchmark::DoNotOptimize(dbConnection.queryFirst(window)); },
        [&] { benchmark::DoNotOptimize(plainLoop(hand)); });
}

BENCHMARK(BM_PageInTurn)->ArgsProduct({{0, 1, 2}, {0, 1}, {1, 10}})->Unit(benchmark::kMillisecond);
// The two reference statements give no figure and cost up to a second and a half each: one
// repetition of a few iterations is enough to show what they cost.
BENCHMARK(BM_PlainSorted)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Repetitions(1)->Iterations(3);
BENCHMARK(BM_TableWalk)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Repetitions(1)->Iterations(3);
BENCHMARK(BM_CountInTurn)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("KORVEL_BENCH_ORDERS")) setenv("KORVEL_BENCH_ORDERS", "1000000", 0);
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);

    double upgradeSeconds = -1;
    const std::string file = shopdata::indexedShopDatabase(orders, upgradeSeconds);
    const auto start = std::chrono::steady_clock::now();
    shopdata::useRunFolder(std::filesystem::path(file).parent_path());
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file << "\n";
        return 1;
    }
    const double openSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    listindexes::createMissing(programDatabase.handle());

    // The window's search: a span ending at the shop's last completion date.
    const std::string last = dbConnection.queryFirst("select max(WGRQ) as last from wxsj where KID='1'").get("last");
    const platform::DateTime end = platform::datePart(platform::textToDateTime(last));
    std::cout << "shop: " << orders << " work orders\n";
    for (int k = 0; k < kSpanCount; ++k) {
        FollowUpSearch search;
        search.dateChoice = "WGRQ";
        search.end = end;
        search.start = end - kSpans[k];
        listWhere[k] = followUpWhere(search);
        handRange[k] = " KID='1' and WGRQ>='" + formatDate(search.start, 0) + "' and WGRQ<='" + formatDate(search.end, 1) + "'";
        std::cout << "  " << kSpans[k] << " days," << listWhere[k] << ": "
                  << dbConnection.queryFirst(followUpCountStatement(listWhere[k])).get("count") << " orders\n";
    }
    if (upgradeSeconds >= 0) std::printf("the list indexes were added at open in %.1f s\n", openSeconds);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* orderNames[] = {"oldest", "newest"};
    std::printf("\nFollow-up list page through the data layer / the best hand-written statement:\n");
    for (int k = 0; k < kSpanCount; ++k)
        for (int newest = 0; newest < 2; ++newest)
            for (int number : {1, 10}) {
                char name[80];
                std::snprintf(name, sizeof name, "%d days, page %d, %s first", kSpans[k], number, orderNames[newest]);
                reporter.printInTurn(name, pageFigure(k, newest, number), 1.5);
            }
    for (int k = 0; k < kSpanCount; ++k) {
        const std::string name = std::to_string(kSpans[k]) + " days, count / hand-written count(*)";
        reporter.printInTurn(name, "BM_CountInTurn/" + std::to_string(k), 1.5);
    }
    std::printf("\nWhat the window's page 1 and its count cost (ms CPU), against other hand-written statements for page 1:\n");
    std::printf("%-9s %-7s %8s %8s %8s %13s %11s\n", "range", "order", "page 1", "page 10", "count", "rows sorted", "table walk");
    for (int k = 0; k < kSpanCount; ++k)
        for (int newest = 0; newest < 2; ++newest) {
            const std::string a = "/" + std::to_string(k) + "/" + std::to_string(newest);
            std::printf("%4d days %-7s %8.2f %8.2f %8.2f %13.2f %11.2f\n", kSpans[k], orderNames[newest],
                        reporter.inTurnSideMilliseconds(pageFigure(k, newest, 1), true),
                        reporter.inTurnSideMilliseconds(pageFigure(k, newest, 10), true),
                        reporter.inTurnSideMilliseconds("BM_CountInTurn/" + std::to_string(k), true), reporter.cpuMilliseconds("BM_PlainSorted" + a + kOnce),
                        reporter.cpuMilliseconds("BM_TableWalk" + a + kOnce));
        }
    benchmark::Shutdown();
    return 0;
}
