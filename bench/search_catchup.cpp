// The counter's searches right after another program changed many orders: another connection gives
// 50,000 orders of the big shop new mobile numbers (its triggers note them), then the repair list is
// searched by a fragment of a customer's phone kSearches times in a row, each search's CPU time on
// the calling thread (the window thread: the program's catching up runs on a thread of its own)
// against the same search once everything is caught up and nothing is noted. Prints each search's
// ratio (median and range over the repetitions) and how long the catching up took beside them.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 for the big shop).
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/paging.h"
#include "data/searchindex.h"
#include "orderlists/orderlistquery.h"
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

constexpr int kSearches = 8;
constexpr long long kChanged = 50000;
const std::vector<std::string> kColumns = {"BH", "DWID", "GDDH", "YDDH", "LXDZ", "DQLB", "DQPP", "DQXH", "BXGZ", "HJJE",
                                           "WXYXM", "ZDYG", "HHZT", "ID"};

orderlists::OrderListConditions conditions;
long long found = -1;
sqlite3* outside = nullptr;
long long stride = 1;
int round = 0;
// Per search: the CPU ratio of each repetition and its wall seconds, and the catching up's wall seconds.
std::vector<std::vector<double>> ratios(kSearches), wallAfter(kSearches), wallCaughtUp(kSearches);
std::vector<double> catchUpSeconds, noteSeconds;

// The list's first page and count, as the panel reads them; its CPU seconds on this thread (its wall
// seconds go to walls: a search may wait for the thread beside it).
double search(benchmark::State& state, bool firstOfRound, std::vector<double>& walls)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double start = threadCpuSeconds();
    const orderlists::OrderListStatements statements = orderlists::orderListStatements(kColumns, conditions, orderlists::isOrderColumn);
    PageQuery page;
    page.setPageSize(50);
    page.setSql(statements.page + orderlists::orderListSortClause(false, false));
    page.setPage(0);
    Pager p = documentTables.queryPage(page, statements.count, statements.candidatesLead);
    const double used = threadCpuSeconds() - start;
    walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
    // Noted or caught up, the same orders: those the LIKE finds.
    if (firstOfRound) found = p.getTotal();
    else if (p.getTotal() != found) state.SkipWithError("the search found other orders");
    benchmark::DoNotOptimize(p);
    return used;
}

// Another program changes the mobile numbers of 50,000 orders spread over the file (untimed): a new
// number each round, which the stored triggers note.
void changeElsewhere()
{
    const auto start = std::chrono::steady_clock::now();
    const std::string sql = "update wxsj set YDDH = '15' || substr('00' || " + std::to_string(++round % 100) +
                            ", -2) || substr('0000000' || ID, -7) where ID % " + std::to_string(stride) + " = 7";
    if (sqlite3_exec(outside, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::fprintf(stderr, "%s\n", sqlite3_errmsg(outside));
    noteSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void BM_SearchesAfterAnOutsideBatch(benchmark::State& state)
{
    std::vector<double> after(kSearches, 0), caughtUp(kSearches, 0);
    for (auto _ : state) {
        state.PauseTiming();
        changeElsewhere();
        state.ResumeTiming();
        for (int s = 0; s < kSearches; ++s) after[static_cast<std::size_t>(s)] += search(state, s == 0, wallAfter[static_cast<std::size_t>(s)]);
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        searchindex::catchUpInBackground();
        searchindex::waitForBackgroundCatchUp();
        catchUpSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.ResumeTiming();
        for (int s = 0; s < kSearches; ++s) caughtUp[static_cast<std::size_t>(s)] += search(state, false, wallCaughtUp[static_cast<std::size_t>(s)]);
    }
    double a = 0, b = 0;
    for (int s = 0; s < kSearches; ++s) {
        const auto i = static_cast<std::size_t>(s);
        ratios[i].push_back(after[i] / caughtUp[i]);
        a += after[i];
        b += caughtUp[i];
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[kInTurnCpuCounter] = a / b;
    state.counters[kInTurnWallCounter] = 0;
    state.counters[kInTurnSideACounter] = a / n / kSearches * 1e3;
    state.counters[kInTurnSideBCounter] = b / n / kSearches * 1e3;
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    // The shop with its substring index, as the counter's benchmark made it; this run changes a copy.
    double listSeconds = -1;
    const fs::path indexed = shopdata::indexedShopDatabase(orders, listSeconds);
    const fs::path searchCopy = shopdata::searchShopDatabase(indexed);
    if (!fs::exists(searchCopy)) {
        std::fprintf(stderr, "run bench_counter_search with the same orders first: it adds the substring index\n");
        return 1;
    }
    const fs::path copy = shopdata::runOnCopy(searchCopy, indexed.parent_path().parent_path() / "catchup");
    if (!dbConnection.open() || !searchindex::available()) {
        std::fprintf(stderr, "cannot open %s with its substring index\n", copy.string().c_str());
        return 1;
    }
    searchindex::waitForBackgroundCatchUp();
    if (sqlite3_open(copy.string().c_str(), &outside) != SQLITE_OK) return 1;
    sqlite3_busy_timeout(outside, 60000);
    const long long last = std::stoll(dbConnection.queryFirst("select max(ID) from wxsj").get("max(ID)"));
    stride = std::max(1LL, last / kChanged);
    // A customer's mobile number, and a fragment of it, which the changes leave alone.
    const long partner = std::max(2000L, orders / 10) * 3 / 7;
    const RecordRow customer = dbConnection.queryFirst("select YDDH from wxsj where KID = '1' and DWID = '" + std::to_string(partner) +
                                                       "' and ID % " + std::to_string(stride) + " <> 7");
    const std::string fragment = customer.get("YDDH").substr(4, 6);
    conditions.searchBoxShown = false;
    conditions.searchFields.push_back({"GDDH", fragment, ""});
    changeElsewhere();
    searchindex::catchUpInBackground();
    searchindex::waitForBackgroundCatchUp();
    const long long expected = dbConnection.countRows(orderlists::orderListStatement(kColumns, conditions, orderlists::isOrderColumn,
                                                                                   orderlists::StatementUse::Count));
    std::printf("shop: %ld orders; every %lld-th order changed by another program (%lld); fragment %s finds %lld orders\n", orders,
                stride, std::stoll(dbConnection.queryFirst("select count(*) from wxsj where ID % " + std::to_string(stride) + " = 7")
                                       .get("count(*)")),
                fragment.c_str(), expected);

    benchmark::RegisterBenchmark("InTurn/SearchesAfterAnOutsideBatch", BM_SearchesAfterAnOutsideBatch)->Iterations(1)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (CPU of the calling thread), each of the first %d searches after the change against the same search with "
                "nothing noted:\n", kSearches);
    reporter.printInTurn("the first searches together", "InTurn/SearchesAfterAnOutsideBatch/iterations:1", 1.5);
    const auto [low, high] = reporter.inTurnRange("InTurn/SearchesAfterAnOutsideBatch/iterations:1");
    std::printf("    range %.3f to %.3f; %.1f ms against %.1f ms CPU a search\n", low, high,
                reporter.inTurnSideMilliseconds("InTurn/SearchesAfterAnOutsideBatch/iterations:1", true),
                reporter.inTurnSideMilliseconds("InTurn/SearchesAfterAnOutsideBatch/iterations:1", false));
    for (int s = 0; s < kSearches; ++s) {
        const std::vector<double>& r = ratios[static_cast<std::size_t>(s)];
        if (r.empty()) continue;
        const std::vector<double>& wa = wallAfter[static_cast<std::size_t>(s)];
        const std::vector<double>& wc = wallCaughtUp[static_cast<std::size_t>(s)];
        std::printf("search %d: median %.3f x (target <= 1.5 x) %s, range %.3f to %.3f; wall %.1f ms (%.1f to %.1f) against %.1f ms\n", s + 1,
                    RatioReporter::middle(r), RatioReporter::middle(r) <= 1.5 ? "ok" : "MISSED", *std::min_element(r.begin(), r.end()),
                    *std::max_element(r.begin(), r.end()), RatioReporter::middle(wa) * 1e3, *std::min_element(wa.begin(), wa.end()) * 1e3,
                    *std::max_element(wa.begin(), wa.end()) * 1e3, RatioReporter::middle(wc) * 1e3);
    }
    std::printf("the other program's change took %.1f s (median); the catching up beside the window after the searches, %.1f s more "
                "(median, range %.1f to %.1f)\n",
                RatioReporter::middle(noteSeconds), RatioReporter::middle(catchUpSeconds), *std::min_element(catchUpSeconds.begin(), catchUpSeconds.end()),
                *std::max_element(catchUpSeconds.begin(), catchUpSeconds.end()));
    sqlite3_close(outside);
    benchmark::Shutdown();
    return 0;
}
