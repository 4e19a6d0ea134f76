// The work-order list through the data layer against a plain prepare/step loop that reads the same
// columns as text, and the list's row count against the kind's count(*) (the list's left join on the
// partner's key adds no row, so the best hand count leaves it out, as the layer does). Then the list as its panel
// writes it (newest first, every state ticked or one) against the same page in key order, its count
// against a hand count of the same orders (the count of the kind printed beside it), and the file
// before and after the list indexes. Then three searches of the last 30 days as the list's query
// builder states them (every state; three states of one store; a search-box text over the built-in
// search columns), each page against the same columns and condition walking the key, each count
// against a hand count, and the totals of the first. The two sides of every figure run in turn
// (runInTurn), so that both meet the same load. Prints the ratios.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (200000 unless given; 1000000 for the big shop).
#include "data/dbconnection.h"
#include "data/listindexes.h"
#include "data/queryrewrite.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/layouts/layoutdefaults.h"
#include "orderlists/orderlistquery.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

const std::string kList =
    "select wxsj.ID,wxsj.BH,wxsj.KHXM,wxsj.GDDH,wxsj.YDDH,wxsj.LXDZ,wxsj.DQLB,wxsj.DQPP,wxsj.DQXH,wxsj.BXGZ,wxsj.HHZT,"
    "wxsj.RQ,wxsj.WGRQ,wxsj.HJJE,wxsj.SH,wxsj.WXYXM,wxsj.ZDYG,khsj.MC as DWMC,khsj.LBBM as DWLB "
    "from (wxsj left join khsj on wxsj.DWID=khsj.ID) where wxsj.KID='1' order by wxsj.RQ desc";
// The same list in key order: no sort, so the cost of building the rows shows.
const std::string kListByKey = kList.substr(0, kList.find(" order by")) + " order by wxsj.ID desc";

// The work-order list as its panel builds it for the repair list: salesman's name, the template's
// columns, every state of a new database ticked, no date range (the built-in header), newest first.
const std::string kWorkOrderColumns =
    "select ygsj.MC as ygmc,wxsj.BH,wxsj.KHXM,wxsj.GDDH,wxsj.YDDH,wxsj.LXDZ,wxsj.DQLB,wxsj.DQPP,wxsj.DQXH,wxsj.BXGZ,"
    "wxsj.HJJE,wxsj.WXYXM,wxsj.ZDYG,wxsj.ID,RQ,WGRQ,QJRQ,HHZT from wxsj left join ygsj on wxsj.YGID = ygsj.ID ";
const std::string kWorkOrderWhere =
    " where KID ='1' and (ZH is null or ZH<>'1') and (HHZT = '待修' or HHZT = '在修' or HHZT = '待件' or HHZT = '已发件' or "
    "HHZT = '已完工' or HHZT = '已审核' or HHZT = '已结算' or HHZT = '已回访' or HHZT = '取消')";
const std::string kWorkOrderWhereOneState = " where KID ='1' and (ZH is null or ZH<>'1') and (HHZT = '待修')";
const std::string kWorkOrderList = kWorkOrderColumns + kWorkOrderWhere + " order by wxsj.id desc";
const std::string kWorkOrderListOneState = kWorkOrderColumns + kWorkOrderWhereOneState + " order by wxsj.id desc";
// The same orders counted by hand: the list's count has to weigh every state and ZH, so does this.
const std::string kWorkOrderHandCount = "select count(*) from wxsj" + kWorkOrderWhere;
const std::string kWorkOrderHandCountOneState = "select count(*) from wxsj" + kWorkOrderWhereOneState;
// The same columns in key order with no condition: the engine's floor for a page.
const std::string kWorkOrderKeyOrder = kWorkOrderColumns + " order by wxsj.ID desc";
const std::string kKindCount = "select count(*) from wxsj where KID='1'";

// One side of a figure: a statement through the data layer or read by hand.
using Side = std::function<void()>;

Side layerList(benchmark::State& state, std::string sql, long rows)
{
    sql += " limit 0," + std::to_string(rows);
    return [&state, sql, rows] {
        RecordList list = dbConnection.queryList(sql);
        if (list.count() != rows) state.SkipWithError("short list");
        benchmark::DoNotOptimize(list);
    };
}
Side plainList(std::string sql, long rows)
{
    sql = sqlrewrite::normalizeJoins(sql) + " limit 0," + std::to_string(rows);
    return [sql] { benchmark::DoNotOptimize(plainLoop(sql)); };
}
Side layerCount(std::string sql)
{
    return [sql] { benchmark::DoNotOptimize(dbConnection.countRows(sql)); };
}
Side handCount(std::string sql)
{
    return [sql] { benchmark::DoNotOptimize(plainLoop(sql)); };
}

// A figure: its two sides, run in turn by one benchmark "InTurn/<key>".
struct Figure {
    std::string key, name;
    double target;
    std::function<Side(benchmark::State&)> a, b;
};
std::vector<Figure> figures;

// The three searches of the list over the shop's last 30 days, filled in by main once the shop is open.
struct ListSearch {
    std::string page;      // the builder's statement with its order, newest first
    std::string keyWalk;   // the same columns and condition walking the key
    std::string count;     // the statement whose rows the data layer counts
    std::string handCount; // select count(*) from wxsj with the same condition
};
ListSearch searches[3];

ListSearch makeSearch(const orderlists::OrderListConditions& c)
{
    const std::vector<std::string> columns = {"BH", "DWID", "GDDH", "YDDH", "LXDZ", "DQLB", "DQPP", "DQXH", "BXGZ", "HJJE",
                                              "WXYXM", "ZDYG", "HHZT", "ID"};
    using orderlists::StatementUse;
    const std::string page = orderlists::orderListStatement(columns, c, orderlists::isOrderColumn, StatementUse::Page);
    const std::string counted = orderlists::orderListStatement(columns, c, orderlists::isOrderColumn, StatementUse::Count);
    std::string walk = counted;
    const std::string from = " from wxsj ";
    walk.replace(walk.find(from), from.size(), " from wxsj NOT INDEXED ");
    return {page + orderlists::orderListSortClause(false, false), walk + " order by wxsj.ID desc", counted,
            "select count(*) from wxsj" + orderlists::orderListWhere(c, orderlists::isOrderColumn, StatementUse::Count)};
}

void addFigures()
{
    auto layer = [](const std::string& sql, long rows) { return [sql, rows](benchmark::State& s) { return layerList(s, sql, rows); }; };
    auto plain = [](const std::string& sql, long rows) { return [sql, rows](benchmark::State&) { return plainList(sql, rows); }; };
    auto counted = [](const std::string& sql) { return [sql](benchmark::State&) { return layerCount(sql); }; };
    auto byHand = [](const std::string& sql) { return [sql](benchmark::State&) { return handCount(sql); }; };
    figures = {
        {"Page100", "queryList, one 100-row page", 1.5, layer(kList, 100), plain(kList, 100)},
        {"Rows10000", "queryList, 10,000 rows", 1.5, layer(kList, 10000), plain(kList, 10000)},
        {"KeyOrder100", "  same list in key order, 100 rows", 1.5, layer(kListByKey, 100), plain(kListByKey, 100)},
        {"KeyOrder10000", "  same list in key order, 10,000", 1.5, layer(kListByKey, 10000), plain(kListByKey, 10000)},
        {"CountRows", "countRows / count(*) of the kind", 1.5, counted(kList), byHand(kKindCount)},
        {"WorkOrderPage", "page, newest first / key order", 3.0, layer(kWorkOrderList, 100), layer(kWorkOrderKeyOrder, 100)},
        {"WorkOrderPageOneState", "  one state / key order", 3.0, layer(kWorkOrderListOneState, 100), layer(kWorkOrderKeyOrder, 100)},
        {"WorkOrderCount", "countRows / hand count of the same orders", 1.5, counted(kWorkOrderList), byHand(kWorkOrderHandCount)},
        {"WorkOrderCountOneState", "  one state / its hand count", 1.5, counted(kWorkOrderListOneState),
         byHand(kWorkOrderHandCountOneState)},
    };
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        figures.push_back({"SearchPage/" + n, "  page newest first / key walk", 3.0, layer(searches[k].page, 100),
                           plain(searches[k].keyWalk, 100)});
        figures.push_back({"SearchCount/" + n, "  countRows / hand count", 1.5, counted(searches[k].count), byHand(searches[k].handCount)});
    }
    for (const Figure& f : figures)
        benchmark::RegisterBenchmark(("InTurn/" + f.key).c_str(),
                                     [&f](benchmark::State& s) { runInTurn(s, f.a(s), f.b(s)); })
            ->Unit(benchmark::kMillisecond);
}

void BM_KindCount(benchmark::State& s)
{
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(kKindCount));
}
void BM_WorkOrderCount(benchmark::State& s)
{
    for (auto _ : s) benchmark::DoNotOptimize(dbConnection.countRows(kWorkOrderList));
}
void BM_SearchTotals(benchmark::State& s)
{
    const std::string totals = orderlists::orderTotalsStatement(searches[0].count);
    for (auto _ : s) {
        RecordRow row = dbConnection.queryFirst(totals);
        if (!dbConnection.getLastError().empty()) s.SkipWithError("totals failed");
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_KindCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkOrderCount)->Unit(benchmark::kMillisecond);
// Recorded, no figure: bench/order_side_pages weighs the totals against the same rows by hand.
BENCHMARK(BM_SearchTotals)->Unit(benchmark::kMillisecond)->Repetitions(1)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);

    // The shop is kept as a file from before the list indexes; the runs read a copy of it that the
    // connection has given them, made once as well.
    namespace fs = std::filesystem;
    const fs::path old = shopdata::shopDatabase(orders);
    double upgradeSeconds = -1;
    const fs::path indexed = shopdata::indexedShopDatabase(orders, upgradeSeconds);
    if (upgradeSeconds == 0) std::fprintf(stderr, "adding the list indexes to a copy of the shop ...\n");
    const auto start = std::chrono::steady_clock::now();
    shopdata::useRunFolder(indexed.parent_path());
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << indexed << "\n";
        return 1;
    }
    if (upgradeSeconds == 0) upgradeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::size_t lacking = listindexes::createMissing(programDatabase.handle()).size();
    std::cout << "shop: " << orders << " work orders, list total " << dbConnection.countRows(kList) << ", work-order list "
              << dbConnection.countRows(kWorkOrderList) << "\n";
    std::printf("file without the list indexes %.1f MB, with them %.1f MB", fs::file_size(old) / 1e6, fs::file_size(indexed) / 1e6);
    if (upgradeSeconds >= 0) std::printf("; adding them at open took %.1f s", upgradeSeconds);
    std::printf("%s\n", lacking ? " (some only made now)" : "");

    // The shop's last 30 days: its newest intake date and the 30 days before it.
    const platform::DateTimeParts last = shopdata::orderIntake(orders, orders);
    const platform::DateTimeParts first = platform::splitDateTime(platform::makeDateTime(last.year, last.month, last.day) - 30);
    auto day = [](const platform::DateTimeParts& p) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
        return std::string(text);
    };
    orderlists::OrderListConditions all;
    all.headerFieldCount = 3;
    all.startDate = day(first);
    all.endDate = day(last);
    const RecordList states = dbConnection.queryList("select MC from ztk where MC <>'' order by I1,ID");
    for (long long i = 1; i <= states.count(); ++i) all.tickedStates.push_back(states.at(i).get("MC"));
    orderlists::OrderListConditions oneStore = all;
    oneStore.tickedStates = {"待修", "在修", "取消"};
    oneStore.store = "1";
    orderlists::OrderListConditions searched = all;
    FieldPanel builtIn;
    builtIn.loadLayout(loadLayoutSetting("rp_search_setting"), "H");
    for (int i = 1; i <= builtIn.getFieldCount(); ++i)
        if (!orderlists::isHeaderCoveredKey(builtIn.getFieldKey(i))) searched.searchFields.push_back({builtIn.getFieldKey(i), "", ""});
    searched.searchText = shopdata::kRareBrand;
    searches[0] = makeSearch(all);
    searches[1] = makeSearch(oneStore);
    searches[2] = makeSearch(searched);
    std::printf("last 30 days %s to %s: all states %lld orders, three states of one store %lld, searched %lld (%zu search columns)\n",
                all.startDate.c_str(), all.endDate.c_str(), dbConnection.countRows(searches[0].count),
                dbConnection.countRows(searches[1].count), dbConnection.countRows(searches[2].count), searched.searchFields.size());

    addFigures();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto figure = [&reporter](const std::string& key) {
        for (const Figure& f : figures)
            if (f.key == key) reporter.printInTurn(f.name, "InTurn/" + f.key, f.target);
    };
    std::printf("\nRatios, data layer / plain engine, the two sides run in turn in this run:\n");
    for (const char* key : {"Page100", "Rows10000", "KeyOrder100", "KeyOrder10000", "CountRows"}) figure(key);
    std::printf("\nWork-order list as the panel writes it, against the engine:\n");
    for (const char* key : {"WorkOrderPage", "WorkOrderPageOneState", "WorkOrderCount", "WorkOrderCountOneState"}) figure(key);
    if (reporter.ran("BM_KindCount"))
        std::printf("  (count(*) of the kind, every order of it: %.2f ms CPU; the list's count %.2f ms)\n",
                    reporter.cpuMilliseconds("BM_KindCount"), reporter.cpuMilliseconds("BM_WorkOrderCount"));
    std::printf("\nList searches of the last 30 days (builder's statements):\n");
    const char* names[] = {"(a) all states", "(b) three states, one store", "(c) search-box text"};
    for (int k = 0; k < 3; ++k) {
        std::printf("%s\n", names[k]);
        figure("SearchPage/" + std::to_string(k));
        figure("SearchCount/" + std::to_string(k));
    }
    const std::string totals = "BM_SearchTotals/iterations:2/repeats:1";
    if (reporter.ran(totals)) std::printf("(a) totals statement: %.2f ms CPU\n", reporter.cpuMilliseconds(totals));
    benchmark::Shutdown();
    return 0;
}
