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
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace {

// The same period in two forms: firstMonth feeds the windows' date boxes, while the texts go into
// the plain statements. They must describe the same days, or the sides of a figure would work on
// different rows.
struct Range {
    const char* name;
    int firstMonth;
    const char* fromText;
    const char* toText;
};
// The order matters, since main takes the first entry for the detail window's opening filter. The
// name becomes part of the benchmark names, and printRatios compares it with "Month".
const Range kRanges[] = {
    {"Month", 12, "2024-12-01", "2024-12-31 23:59"},
    {"Year", 1, "2024-01-01", "2024-12-31 23:59"},
};
// A brand of about one order in five.
const char* const kBrand = "海尔";

// The three windows live at namespace scope because the benchmark callbacks reach them long after
// registration. main must fill them before the benchmarks run.
std::unique_ptr<RepairOrderStatisticsForm> statistics;
std::unique_ptr<OrderStateStatisticsForm> states;
std::unique_ptr<RepairDetailForm> detail;

// Begins with a space so it can follow a column name directly: for the month, RQ becomes RQ
// between '2024-12-01' and '2024-12-31 23:59'.
std::string between(const Range& r) { return std::string(" between '") + r.fromText + "' and '" + r.toText + "'"; }

void setStatistics(const Range& r, bool byWarranty)
{
    statistics->日期框1.setValue(platform::makeDateTime(2024, r.firstMonth, 1));
    statistics->日期框2.setValue(platform::makeDateTime(2024, 12, 31));
    statistics->门店组合框.setCurrentIndex(0);
    statistics->选择框2.setChecked(true);
    // This box has to agree with groupingOf, which gives the plain statement its grouping from the
    // same flag.
    statistics->选择框3.setChecked(byWarranty);
}

repairstats::Grouping groupingOf(bool byWarranty)
{
    return byWarranty ? repairstats::Grouping::BrandAndWarranty : repairstats::Grouping::Brand;
}

std::function<void()> plainSide(const std::string& sql)
{
    // The text is captured by value because callers pass a temporary string that is gone before
    // the closure runs.
    return [sql] { benchmark::DoNotOptimize(plainLoop(sql)); };
}

WindowFigureSides statisticsSides(benchmark::State& s, const Range& r, bool byWarranty)
{
    // The boxes are set while the sides are built, so the window's own closure holds just the
    // computing and the row check.
    setStatistics(r, byWarranty);
    const std::string groups = byWarranty ? "DQPP, BX" : "DQPP";
    return {[&s] {
                statistics->computeOrderStatistics();
                // A nearly empty grid would make the window look fast, so too few rows end the
                // figure with an error instead of a ratio.
                if (statistics->高级表格1.rowCount() < 3) s.SkipWithError("no groups");
            },
            plainSide(repairstats::statisticsStatement("RQ", r.fromText, r.toText, " and KID ='1'", groupingOf(byWarranty))),
            plainSide("select count(*), BX, DQPP, total(HJJE), total(CLF), total(QTF), total(JCF), total(BCJS), "
                      "total(YHJS) from wxsj where KID = '1' and RQ" +
                      between(r) + " group by " + groups + " order by DQPP desc")};
}

WindowFigureSides stateSides(benchmark::State& s, const Range& r)
{
    // Same pattern as statisticsSides: boxes first, then the window, its own statement and the
    // hand-written one.
    states->日期框1.setValue(platform::makeDateTime(2024, r.firstMonth, 1));
    states->日期框2.setValue(platform::makeDateTime(2024, 12, 31));
    states->门店组合框.setCurrentIndex(0);
    return {[&s] {
                states->computeOrderStateStatistics();
                if (states->柱状图控件1.barCount() < 2) s.SkipWithError("no states");
            },
            plainSide(repairstats::stateStatement("RQ", r.fromText, r.toText, " and KID ='1'")),
            plainSide("select count(*), HHZT from wxsj where KID = '1' and RQ" + between(r) + " group by HHZT order by HHZT desc")};
}

void setDetail(const Range& r)
{
    // The filter takes the end as a bare date, so "2024-12-31 23:59" is cut to its first ten
    // characters, "2024-12-31". It must be in place before the search below.
    repairDetailFilter = {"RQ", r.fromText, std::string(r.toText).substr(0, 10), "-1",
                          repairstats::drillDownCondition(true, false, kBrand, "")};
    detail->searchRepairDetails();
}

// One batch from the offset, as 下一页 appends it to a grid holding only its header.
WindowFigureSides detailSides(benchmark::State& s, const Range& r, long long offset)
{
    // Must come first: the plain side further down is built from the window's
    // repairDetailCondition, which has to belong to this range.
    setDetail(r);
    return {[&s, offset] {
                // Cutting back to the header makes each run append to the same starting grid;
                // otherwise rows would pile up from run to run.
                detail->高级表格1.setRowCount(1);
                // Set again on each run, so that every repetition loads the same batch whatever
                // the previous load left here.
                detail->repairDetailOffset = offset;
                detail->loadRepairDetailPage();
                // 501 is the header plus a full batch of 500 orders. At offset 1000 the brand
                // therefore needs at least 1,500 orders in the range, or the figure is reported as
                // an error.
                if (detail->高级表格1.rowCount() != 501) s.SkipWithError("short batch");
            },
            plainSide(repairstats::detailBatchStatement(detail->repairDetailCondition, "RQ", offset)),
            plainSide("select BH, BX, DJLX, HJJE, CLF, QTF, JCF, BCJS, YHJS from wxsj where KID = '1' and RQ" + between(r) +
                      " and DQPP = '" + kBrand + "' order by RQ, ID limit " + std::to_string(offset) + ",501")};
}

// One kind of measurement, run over each range. sides is called only when the benchmark runs,
// because it needs the live state and the open windows.
struct Figure {
    const char* what;
    const char* prefix;
    std::function<WindowFigureSides(benchmark::State&, const Range&)> sides;
};
// The offset picks the batch: 0 is the first, and 1000 skips two batches of 500 to reach the
// third.
const Figure kFigures[] = {
    {"by brand", "Brand", [](benchmark::State& s, const Range& r) { return statisticsSides(s, r, false); }},
    {"by brand and warranty", "BrandWarranty", [](benchmark::State& s, const Range& r) { return statisticsSides(s, r, true); }},
    {"states", "States", [](benchmark::State& s, const Range& r) { return stateSides(s, r); }},
    {"detail, first batch", "DetailFirst", [](benchmark::State& s, const Range& r) { return detailSides(s, r, 0); }},
    {"detail, third batch", "DetailThird", [](benchmark::State& s, const Range& r) { return detailSides(s, r, 1000); }},
};

// Registration and printing both build names here, for example BM_MonthBrand, so a result can be
// found again by its name.
std::string benchmarkBase(const Range& r, const Figure& f) { return std::string("BM_") + r.name + f.prefix; }

void registerAll()
{
    for (const Figure& f : kFigures)
        for (const Range& r : kRanges) {
            // Capturing by reference is sound because f and r refer to elements of the constant
            // arrays, which outlive the loops.
            registerWindowFigure(benchmarkBase(r, f), [&f, &r](benchmark::State& s) { return f.sides(s, r); });
        }
}

void printRatios(RatioReporter& reporter)
{
    for (const Figure& f : kFigures)
        for (const Range& r : kRanges) {
            // Wrapping the literal in std::string compares the characters, where two plain
            // pointers would compare addresses.
            const std::string label = std::string(r.name == std::string("Month") ? "last month" : "last year") + ", " + f.what;
            // The last argument is the highest ratio accepted: 1.5 for the window over its
            // statement, 3 for that statement over the best one.
            reporter.printInTurn(label + ": window / sqlite3", benchmarkBase(r, f) + "WindowInTurn", 1.5);
            reporter.printInTurn(label + ": statement / best", benchmarkBase(r, f) + "StatementsInTurn", 3);
        }
}

}  // namespace

int main(int argc, char** argv)
{
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    // Stops before any window is created, since they all work on this connection.
    if (!shopdata::openReportShop(orders)) return 1;
    statistics = std::make_unique<RepairOrderStatisticsForm>();
    statistics->load();
    states = std::make_unique<OrderStateStatisticsForm>();
    states->load();
    // Gives the detail window a valid filter with no drill-down before it is created and loaded;
    // setDetail replaces it for each figure.
    repairDetailFilter = {"RQ", kRanges[0].fromText, "2024-12-31", "-1", ""};
    detail = std::make_unique<RepairDetailForm>();
    detail->load();
    // Shows how many orders the figures work on, and whether the brand has enough of them for the
    // third batch.
    for (const Range& r : kRanges)
        std::cout << "shop: " << orders << " work orders; repair orders " << r.name << ": "
                  << dbConnection.countRows("select ID from wxsj where KID = '1' and RQ" + between(r)) << ", of " << kBrand
                  << ": "
                  << dbConnection.countRows("select ID from wxsj where KID = '1' and DQPP = '" + std::string(kBrand) +
                                            "' and RQ" + between(r))
                  << "\n";

    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe window's fill against its statement by hand, and that statement against the best:\n");
    // Has to follow the run, as the ratios come from the results the reporter collected.
    printRatios(reporter);
    // The windows are closed and freed here, in reverse order of creation, instead of being left
    // to the destruction of globals after main.
    detail->close();
    detail.reset();
    states->close();
    states.reset();
    statistics->close();
    statistics.reset();
    benchmark::Shutdown();
    return 0;
}
