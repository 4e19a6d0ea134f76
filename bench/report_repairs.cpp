// The repair-order statistics on the report shop (all stores, the intake date), over the shop's last
// month and last year: the statistics by brand and by brand and warranty, the state chart, and the
// detail's first and third batch of one brand. For each, the window's fill (grid or chart) against
// the same statement run with nothing but sqlite3's prepare and step, and that statement against
// the best hand-written one giving the same rows. Prints the ratios.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (200000 unless given; 1000000 for the big shop).
#include "data/dbconnection.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "reports/orderstatestatisticsform.h"
#include "reports/repairdetailform.h"
#include "reports/repairorderstatisticsform.h"
#include "reports/repairstatistics.h"
#include "reportshop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct Range {
    const char* name;
    int firstMonth;
    const char* fromText;
    const char* toText;
};
const Range kRanges[] = {
    {"Month", 12, "2024-12-01", "2024-12-31 23:59"},
    {"Year", 1, "2024-01-01", "2024-12-31 23:59"},
};
// A brand of about one order in five.
const char* const kBrand = "海尔";

std::unique_ptr<RepairOrderStatisticsForm> statistics;
std::unique_ptr<OrderStateStatisticsForm> states;
std::unique_ptr<RepairDetailForm> detail;

std::string between(const Range& r) { return std::string(" between '") + r.fromText + "' and '" + r.toText + "'"; }

void setStatistics(const Range& r, bool byWarranty)
{
    statistics->日期框1.setValue(platform::makeDateTime(2024, r.firstMonth, 1));
    statistics->日期框2.setValue(platform::makeDateTime(2024, 12, 31));
    statistics->门店组合框.setCurrentIndex(0);
    statistics->选择框2.setChecked(true);
    statistics->选择框3.setChecked(byWarranty);
}

repairstats::Grouping groupingOf(bool byWarranty)
{
    return byWarranty ? repairstats::Grouping::BrandAndWarranty : repairstats::Grouping::Brand;
}

void statisticsWindow(benchmark::State& s, const Range& r, bool byWarranty)
{
    setStatistics(r, byWarranty);
    for (auto _ : s) {
        statistics->computeOrderStatistics();
        if (statistics->高级表格1.rowCount() < 3) s.SkipWithError("no groups");
    }
}

void statisticsPlain(benchmark::State& s, const Range& r, bool byWarranty)
{
    const std::string sql =
        repairstats::statisticsStatement("RQ", r.fromText, r.toText, " and KID ='1'", groupingOf(byWarranty));
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(sql));
}

void statisticsBest(benchmark::State& s, const Range& r, bool byWarranty)
{
    const std::string groups = byWarranty ? "DQPP, BX" : "DQPP";
    const std::string sql = "select count(*), BX, DQPP, total(HJJE), total(CLF), total(QTF), total(JCF), total(BCJS), "
                            "total(YHJS) from wxsj where KID = '1' and RQ" +
                            between(r) + " group by " + groups + " order by DQPP desc";
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(sql));
}

void statesWindow(benchmark::State& s, const Range& r)
{
    states->日期框1.setValue(platform::makeDateTime(2024, r.firstMonth, 1));
    states->日期框2.setValue(platform::makeDateTime(2024, 12, 31));
    states->门店组合框.setCurrentIndex(0);
    for (auto _ : s) {
        states->computeOrderStateStatistics();
        if (states->柱状图控件1.barCount() < 2) s.SkipWithError("no states");
    }
}

void statesPlain(benchmark::State& s, const Range& r)
{
    const std::string sql = repairstats::stateStatement("RQ", r.fromText, r.toText, " and KID ='1'");
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(sql));
}

void statesBest(benchmark::State& s, const Range& r)
{
    const std::string sql =
        "select count(*), HHZT from wxsj where KID = '1' and RQ" + between(r) + " group by HHZT order by HHZT desc";
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(sql));
}

void setDetail(const Range& r)
{
    repairDetailFilter = {"RQ", r.fromText, std::string(r.toText).substr(0, 10), "-1",
                          repairstats::drillDownCondition(true, false, kBrand, "")};
    detail->searchRepairDetails();
}

// One batch from the offset, as 下一页 appends it to a grid holding only its header.
void detailWindow(benchmark::State& s, const Range& r, long long offset)
{
    setDetail(r);
    for (auto _ : s) {
        detail->高级表格1.setRowCount(1);
        detail->repairDetailOffset = offset;
        detail->loadRepairDetailPage();
        if (detail->高级表格1.rowCount() != 501) s.SkipWithError("short batch");
    }
}

void detailPlain(benchmark::State& s, const Range& r, long long offset)
{
    setDetail(r);
    const std::string sql = repairstats::detailBatchStatement(detail->repairDetailCondition, "RQ", offset);
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(sql));
}

void detailBest(benchmark::State& s, const Range& r, long long offset)
{
    const std::string sql = "select BH, BX, DJLX, HJJE, CLF, QTF, JCF, BCJS, YHJS from wxsj where KID = '1' and RQ" + between(r) +
                            " and DQPP = '" + kBrand + "' order by RQ, ID limit " + std::to_string(offset) + ",501";
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(sql));
}

void BM_MonthBrandWindow(benchmark::State& s) { statisticsWindow(s, kRanges[0], false); }
void BM_MonthBrandPlain(benchmark::State& s) { statisticsPlain(s, kRanges[0], false); }
void BM_MonthBrandBest(benchmark::State& s) { statisticsBest(s, kRanges[0], false); }
void BM_YearBrandWindow(benchmark::State& s) { statisticsWindow(s, kRanges[1], false); }
void BM_YearBrandPlain(benchmark::State& s) { statisticsPlain(s, kRanges[1], false); }
void BM_YearBrandBest(benchmark::State& s) { statisticsBest(s, kRanges[1], false); }
void BM_MonthBrandWarrantyWindow(benchmark::State& s) { statisticsWindow(s, kRanges[0], true); }
void BM_MonthBrandWarrantyPlain(benchmark::State& s) { statisticsPlain(s, kRanges[0], true); }
void BM_MonthBrandWarrantyBest(benchmark::State& s) { statisticsBest(s, kRanges[0], true); }
void BM_YearBrandWarrantyWindow(benchmark::State& s) { statisticsWindow(s, kRanges[1], true); }
void BM_YearBrandWarrantyPlain(benchmark::State& s) { statisticsPlain(s, kRanges[1], true); }
void BM_YearBrandWarrantyBest(benchmark::State& s) { statisticsBest(s, kRanges[1], true); }
void BM_MonthStatesWindow(benchmark::State& s) { statesWindow(s, kRanges[0]); }
void BM_MonthStatesPlain(benchmark::State& s) { statesPlain(s, kRanges[0]); }
void BM_MonthStatesBest(benchmark::State& s) { statesBest(s, kRanges[0]); }
void BM_YearStatesWindow(benchmark::State& s) { statesWindow(s, kRanges[1]); }
void BM_YearStatesPlain(benchmark::State& s) { statesPlain(s, kRanges[1]); }
void BM_YearStatesBest(benchmark::State& s) { statesBest(s, kRanges[1]); }
void BM_MonthDetailFirstWindow(benchmark::State& s) { detailWindow(s, kRanges[0], 0); }
void BM_MonthDetailFirstPlain(benchmark::State& s) { detailPlain(s, kRanges[0], 0); }
void BM_MonthDetailFirstBest(benchmark::State& s) { detailBest(s, kRanges[0], 0); }
void BM_MonthDetailThirdWindow(benchmark::State& s) { detailWindow(s, kRanges[0], 1000); }
void BM_MonthDetailThirdPlain(benchmark::State& s) { detailPlain(s, kRanges[0], 1000); }
void BM_MonthDetailThirdBest(benchmark::State& s) { detailBest(s, kRanges[0], 1000); }
void BM_YearDetailFirstWindow(benchmark::State& s) { detailWindow(s, kRanges[1], 0); }
void BM_YearDetailFirstPlain(benchmark::State& s) { detailPlain(s, kRanges[1], 0); }
void BM_YearDetailFirstBest(benchmark::State& s) { detailBest(s, kRanges[1], 0); }
void BM_YearDetailThirdWindow(benchmark::State& s) { detailWindow(s, kRanges[1], 1000); }
void BM_YearDetailThirdPlain(benchmark::State& s) { detailPlain(s, kRanges[1], 1000); }
void BM_YearDetailThirdBest(benchmark::State& s) { detailBest(s, kRanges[1], 1000); }

BENCHMARK(BM_MonthBrandWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthBrandPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthBrandBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearBrandWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearBrandPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearBrandBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthBrandWarrantyWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthBrandWarrantyPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthBrandWarrantyBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearBrandWarrantyWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearBrandWarrantyPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearBrandWarrantyBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthStatesWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthStatesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthStatesBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearStatesWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearStatesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearStatesBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDetailFirstWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDetailFirstPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDetailFirstBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDetailThirdWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDetailThirdPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDetailThirdBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearDetailFirstWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearDetailFirstPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearDetailFirstBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearDetailThirdWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearDetailThirdPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearDetailThirdBest)->Unit(benchmark::kMillisecond);

void printRatios(RatioReporter& reporter, const char* what, const char* prefix)
{
    for (const Range& r : kRanges) {
        const std::string base = std::string("BM_") + r.name + prefix;
        const std::string label = std::string(r.name == std::string("Month") ? "last month" : "last year") + ", " + what;
        reporter.printRatio(label + ": window / sqlite3", base + "Window", base + "Plain", 1.5);
        reporter.printRatio(label + ": statement / best", base + "Plain", base + "Best", 3);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    if (!shopdata::openReportShop(orders)) return 1;
    statistics = std::make_unique<RepairOrderStatisticsForm>();
    statistics->load();
    states = std::make_unique<OrderStateStatisticsForm>();
    states->load();
    repairDetailFilter = {"RQ", kRanges[0].fromText, "2024-12-31", "-1", ""};
    detail = std::make_unique<RepairDetailForm>();
    detail->load();
    for (const Range& r : kRanges)
        std::cout << "shop: " << orders << " work orders; repair orders " << r.name << ": "
                  << dbConnection.countRows("select ID from wxsj where KID = '1' and RQ" + between(r)) << ", of " << kBrand
                  << ": "
                  << dbConnection.countRows("select ID from wxsj where KID = '1' and DQPP = '" + std::string(kBrand) +
                                            "' and RQ" + between(r))
                  << "\n";

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe window's fill against its statement by hand, and that statement against the best:\n");
    printRatios(reporter, "by brand", "Brand");
    printRatios(reporter, "by brand and warranty", "BrandWarranty");
    printRatios(reporter, "states", "States");
    printRatios(reporter, "detail, first batch", "DetailFirst");
    printRatios(reporter, "detail, third batch", "DetailThird");
    detail->close();
    detail.reset();
    states->close();
    states.reset();
    statistics->close();
    statistics.reset();
    benchmark::Shutdown();
    return 0;
}
