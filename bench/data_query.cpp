// The work-order list through the data layer against a plain prepare/step loop that reads the same
// columns as text, and the list's row count against a hand-written count. Prints the ratios.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (200000 unless given; 1000000 for the big shop).
#include "data/dbconnection.h"
#include "data/queryrewrite.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

const std::string kList =
    "select wxsj.ID,wxsj.BH,wxsj.KHXM,wxsj.GDDH,wxsj.YDDH,wxsj.LXDZ,wxsj.DQLB,wxsj.DQPP,wxsj.DQXH,wxsj.BXGZ,wxsj.HHZT,"
    "wxsj.RQ,wxsj.WGRQ,wxsj.HJJE,wxsj.SH,wxsj.WXYXM,wxsj.ZDYG,khsj.MC as DWMC,khsj.LBBM as DWLB "
    "from (wxsj left join khsj on wxsj.DWID=khsj.ID) where wxsj.KID='1' order by wxsj.RQ desc";
// The same list in key order: no sort, so the cost of building the rows shows.
const std::string kListByKey = kList.substr(0, kList.find(" order by")) + " order by wxsj.ID desc";
const std::string kHandCount = "select count(*) from wxsj left join khsj on wxsj.DWID=khsj.ID where wxsj.KID='1'";

// The same statement read with nothing but the engine: every column as text.
long long plainLoop(const std::string& sql)
{
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(programDatabase.handle(), sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    long long bytes = 0;
    int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < n; ++i) {
            const unsigned char* p = sqlite3_column_text(st, i);
            bytes += sqlite3_column_bytes(st, i) + (p ? 1 : 0);
        }
    sqlite3_finalize(st);
    return bytes;
}

void listThroughLayer(benchmark::State& state, long rows, const std::string& list = kList)
{
    std::string sql = list + " limit 0," + std::to_string(rows);
    for (auto _ : state) {
        RecordList list = dbConnection.queryList(sql);
        if (list.count() != rows) state.SkipWithError("short list");
        benchmark::DoNotOptimize(list);
    }
}

void listPlain(benchmark::State& state, long rows, const std::string& list = kList)
{
    std::string sql = sqlrewrite::normalizeJoins(list) + " limit 0," + std::to_string(rows);
    for (auto _ : state) benchmark::DoNotOptimize(plainLoop(sql));
}

void BM_Page100_Layer(benchmark::State& s) { listThroughLayer(s, 100); }
void BM_Page100_Plain(benchmark::State& s) { listPlain(s, 100); }
void BM_Rows10000_Layer(benchmark::State& s) { listThroughLayer(s, 10000); }
void BM_Rows10000_Plain(benchmark::State& s) { listPlain(s, 10000); }
void BM_KeyOrder100_Layer(benchmark::State& s) { listThroughLayer(s, 100, kListByKey); }
void BM_KeyOrder100_Plain(benchmark::State& s) { listPlain(s, 100, kListByKey); }
void BM_KeyOrder10000_Layer(benchmark::State& s) { listThroughLayer(s, 10000, kListByKey); }
void BM_KeyOrder10000_Plain(benchmark::State& s) { listPlain(s, 10000, kListByKey); }
void BM_CountRows_Layer(benchmark::State& s)
{
    for (auto _ : s) benchmark::DoNotOptimize(dbConnection.countRows(kList));
}
void BM_CountRows_Hand(benchmark::State& s)
{
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(kHandCount));
}

BENCHMARK(BM_Page100_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page100_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows10000_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows10000_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyOrder100_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyOrder100_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyOrder10000_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyOrder10000_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountRows_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountRows_Hand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    benchmark::Initialize(&argc, argv);

    std::string file = shopdata::shopDatabase(orders);
    platform::setRunFolderForTesting(platform::fromNativePath(std::filesystem::path(file).parent_path().string()));
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file << "\n";
        return 1;
    }
    std::cout << "shop: " << orders << " work orders, list total " << dbConnection.countRows(kList) << "\n";

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* name, const std::string& a, const std::string& b, double target) {
        double r = reporter.ratio(a, b);
        if (r <= 0) return;
        std::printf("%-34s %.3f x  (target <= %.1f x) %s\n", name, r, target, r <= target ? "ok" : "MISSED");
    };
    std::printf("\nRatios, data layer / plain engine, measured in this run:\n");
    ratio("queryList, one 100-row page", "BM_Page100_Layer", "BM_Page100_Plain", 1.5);
    ratio("queryList, 10,000 rows", "BM_Rows10000_Layer", "BM_Rows10000_Plain", 1.5);
    ratio("  same list in key order, 100 rows", "BM_KeyOrder100_Layer", "BM_KeyOrder100_Plain", 1.5);
    ratio("  same list in key order, 10,000", "BM_KeyOrder10000_Layer", "BM_KeyOrder10000_Plain", 1.5);
    ratio("countRows vs select count(*)", "BM_CountRows_Layer", "BM_CountRows_Hand", 1.5);
    benchmark::Shutdown();
    return 0;
}
