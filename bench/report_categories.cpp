// Category statistics and repairman performance on the report shop (all stores, the intake date),
// over the shop's last month and last year: the window's 统计 of category statistics by brand and
// by order type (grid and chart) against the same statement run with nothing but sqlite3's prepare
// and step, and that against the best hand-written statement giving the same groups; then the
// repairman performance's page 1 with its count, filled into the grid and pager bar, against its
// statements by hand, and those against the best hand-written page and count. Prints the ratios.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (200000 unless given; 1000000 for the big shop).
#include "data/dbconnection.h"
#include "data/leancount.h"
#include "data/queryrewrite.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "reports/categorystatistics.h"
#include "reports/categorystatisticsform.h"
#include "reports/repairmanperformance.h"
#include "reports/repairmanperformanceform.h"
#include "reportshop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Times each report three ways: through its form, by running the form's SQL directly, and by
// running SQL written by hand for the same figures. Each variant is a benchmark of its own, and
// the reporter matches them by name once all have run. The direct run serves twice, as the base
// for the form and as the side measured against the hand-written SQL. The two forms are shared by
// the benchmarks, so main must create them after opening the shop and before running anything.
struct Period {
    const char* fromText;
    // The time of day keeps the last day in the range: compared as text, '2024-12-31 10:30' sorts
    // after a bare '2024-12-31' but before this bound.
    const char* toText;
    // Month of the form's start date; it must agree with fromText, which only the SQL sides read.
    int fromMonth;
};
// The shop's last month and last year.
const Period kPeriods[] = {{"2024-12-01", "2024-12-31 23:59", 12}, {"2024-01-01", "2024-12-31 23:59", 1}};
// Used both as the index in the form's combo box and as the argument of groupingColumn(), so the
// two must number the groupings alike.
constexpr int kBrand = 0, kOrderType = 5;

std::unique_ptr<CategoryStatisticsForm> categories;
std::unique_ptr<RepairmanPerformanceForm> repairmen;

// Works for both forms because their date and store controls have the same names. The year, the
// first day and the end date are fixed here, so a period that ends elsewhere needs more than a new
// row in kPeriods.
template <class Form>
void setPeriod(Form& f, const Period& p)
{
    f.日期框1.setValue(platform::makeDateTime(2024, p.fromMonth, 1));
    f.日期框2.setValue(platform::makeDateTime(2024, 12, 31));
    f.门店组合框.setCurrentIndex(0);
}

// The date range and the KID condition are repeated in categoryBest's where clause; change them
// together or the two statements no longer cover the same orders.
categorystats::Inputs categoryInputs(int grouping, const Period& p)
{
    return {categorystats::groupingColumn(grouping), "RQ", p.fromText, p.toText, " and KID ='1'"};
}

void categoryWindow(benchmark::State& s, int grouping, const Period& p)
{
    // Other benchmarks use this form too, and they run in random order by default, so the period
    // and grouping are set anew on every run, before timing starts.
    setPeriod(*categories, p);
    categories->组合框1.setCurrentIndex(grouping);
    // Takes its starting reading here, after the controls are set, and records the helpers' CPU
    // time when the function returns, so it must stay ahead of the loop.
    const HelperCpuOfLoop worker(s);
    for (auto _ : s) {
        categories->queryCategoryStatistics();
        // Guards against timing an empty report. A run marked with an error adds no samples, so if
        // all repetitions fail, the ratio lines that need this benchmark are not printed.
        if (categories->高级表格1.rowCount() < 3 || categories->柱状图控件1.barCount() < 2) s.SkipWithError("no groups");
    }
}

void categoryPlain(benchmark::State& s, int grouping, const Period& p)
{
    // Built outside the loop, so only running the statement is timed.
    const std::string sql = categorystats::statement(categoryInputs(grouping, p));
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(sql));
}

// The same groups written by hand: each order's commissions looked up beside it, no inner grouping.
void categoryBest(benchmark::State& s, int grouping, const Period& p)
{
    const std::string f = categorystats::groupingColumn(grouping);
    // Shared by both commission sums and the exists test. The cast is on the order's ID, which
    // leaves g.DJID bare so that an index on it can serve the lookup.
    const std::string staff = "from wxyg g where g.DJID = cast(h.ID as text)";
    // Subqueries keep one row per order. A plain join would repeat an order for each staff line,
    // so one with HJJE 100 and two lines would add 200 to the sum and 2 to the count. The exists
    // test still leaves out orders without staff lines, and ifnull puts null and '' in one group.
    const std::string sql = "select ifnull(h." + f +
                            ", '') as F, count(*), sum(h.HJJE), sum(h.YHHJ), sum(h.CJHJ), sum(h.CLF), sum(h.QTF), "
                            "sum((select sum(g.WXYTC) " + staff + ")), sum((select sum(g.WXYQTTC) " + staff +
                            ")) from wxsj h where h.KID = '1' and h.RQ between '" + p.fromText + "' and '" + p.toText +
                            "' and exists (select 1 " + staff + ") group by F order by F desc";
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(sql));
}

void performanceWindow(benchmark::State& s, const Period& p)
{
    setPeriod(*repairmen, p);
    const HelperCpuOfLoop worker(s);
    for (auto _ : s) {
        repairmen->queryRepairmanPerformance();
        // The 100 rows of a full page plus one, so the period needs at least 100 groups for this
        // benchmark to count.
        if (repairmen->高级表格1.rowCount() != 101) s.SkipWithError("short page");
    }
}

std::string performanceStatement(const Period& p)
{
    return repairmanperf::statement("RQ", p.fromText, p.toText, repairmanperf::filter(false, "", ""));
}

void performancePlain(benchmark::State& s, const Period& p)
{
    // Both statements derive from this text. The limit goes on the page alone; counting a limited
    // list could never give more than 100.
    const std::string list = performanceStatement(p);
    const std::string page = sqlrewrite::normalizeJoins(list + " limit 0,100");
    // The count as the data layer sends it.
    const std::string count = leanCountQuery(
        programDatabase.handle(), sqlrewrite::normalizeJoins(sqlrewrite::countQuery(list)));
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(page) + plainLoop(count));
}

void performanceBest(benchmark::State& s, const Period& p)
{
    // Here the join is wanted: the result is grouped by repairman, so an order with two staff
    // lines counts once for each line. Page and count share this text, which keeps them on the
    // same rows.
    const std::string where = std::string(" from wxsj h join wxyg g on g.DJID = cast(h.ID as text) join ygsj e on e.ID = g.YGID "
                                          "where h.KID = '1' and h.RQ between '") +
                              p.fromText + "' and '" + p.toText + "'";
    // julianday counts in days, hence the 24: a job of 1.5 days gives 36 and lands in the band
    // above 24 up to 48. Each comparison yields 1 or 0, so total() counts the matches; a missing
    // date gives null, which total() skips, so that row enters no band.
    const std::string hours = "(julianday(h.WGRQ) - julianday(h.PGRQ)) * 24";
    const std::string page = "select e.ID, e.MC, total(g.WXYTC) + total(g.WXYQTTC), count(*), total(h.HHZT = '在修'), "
                             "total(julianday(h.WGRQ) > 2451545.0), total(" + hours + " <= 12), total(" + hours + " > 12 and " +
                             hours + " <= 24), total(" + hours + " > 24 and " + hours + " <= 48), total(" + hours + " > 48 and " +
                             hours + " <= 72), total(" + hours + " > 72)" + where + " group by g.YGID limit 0,100";
    // One distinct YGID is one group of the page's statement, so this gives the full number of
    // groups without building them.
    const std::string count = "select count(distinct g.YGID)" + where;
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(page) + plainLoop(count));
}

// BENCHMARK registers functions that take only the state, so each combination of report, period
// and variant has its own wrapper. The function's name becomes the run name that main looks up.
void BM_MonthBrandWindow(benchmark::State& s) { categoryWindow(s, kBrand, kPeriods[0]); }
void BM_MonthBrandPlain(benchmark::State& s) { categoryPlain(s, kBrand, kPeriods[0]); }
void BM_MonthBrandBest(benchmark::State& s) { categoryBest(s, kBrand, kPeriods[0]); }
void BM_YearBrandWindow(benchmark::State& s) { categoryWindow(s, kBrand, kPeriods[1]); }
void BM_YearBrandPlain(benchmark::State& s) { categoryPlain(s, kBrand, kPeriods[1]); }
void BM_YearBrandBest(benchmark::State& s) { categoryBest(s, kBrand, kPeriods[1]); }
void BM_MonthTypeWindow(benchmark::State& s) { categoryWindow(s, kOrderType, kPeriods[0]); }
void BM_MonthTypePlain(benchmark::State& s) { categoryPlain(s, kOrderType, kPeriods[0]); }
void BM_MonthTypeBest(benchmark::State& s) { categoryBest(s, kOrderType, kPeriods[0]); }
void BM_YearTypeWindow(benchmark::State& s) { categoryWindow(s, kOrderType, kPeriods[1]); }
void BM_YearTypePlain(benchmark::State& s) { categoryPlain(s, kOrderType, kPeriods[1]); }
void BM_YearTypeBest(benchmark::State& s) { categoryBest(s, kOrderType, kPeriods[1]); }
void BM_MonthRepairmenWindow(benchmark::State& s) { performanceWindow(s, kPeriods[0]); }
void BM_MonthRepairmenPlain(benchmark::State& s) { performancePlain(s, kPeriods[0]); }
void BM_MonthRepairmenBest(benchmark::State& s) { performanceBest(s, kPeriods[0]); }
void BM_YearRepairmenWindow(benchmark::State& s) { performanceWindow(s, kPeriods[1]); }
void BM_YearRepairmenPlain(benchmark::State& s) { performancePlain(s, kPeriods[1]); }
void BM_YearRepairmenBest(benchmark::State& s) { performanceBest(s, kPeriods[1]); }

// The unit changes only the console output; the reporter computes its ratios from accumulated
// seconds.
BENCHMARK(BM_MonthBrandWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthBrandPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthBrandBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearBrandWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearBrandPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearBrandBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthTypeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthTypePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthTypeBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearTypeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearTypePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearTypeBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRepairmenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRepairmenPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRepairmenBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearRepairmenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearRepairmenPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearRepairmenBest)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    // The forms and the count rewriting use the open database, so a failure ends the program
    // before either is reached.
    if (!shopdata::openReportShop(orders)) return 1;
    categories = std::make_unique<CategoryStatisticsForm>();
    categories->load();
    repairmen = std::make_unique<RepairmanPerformanceForm>();
    repairmen->load();
    std::cout << "shop: " << orders << " work orders; repair orders with staff lines in the last month "
              << dbConnection.countRows("select count(*) as count from wxsj where KID = '1' and RQ between '2024-12-01' and "
                                        "'2024-12-31 23:59'")
              << ", in the last year "
              << dbConnection.countRows("select count(*) as count from wxsj where KID = '1' and RQ between '2024-01-01' and "
                                        "'2024-12-31 23:59'")
              << "\n";

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n统计 (statement, grid and chart) against the statement by hand:\n");
    // The first name is divided by the second: 28 ms for the window against 20 ms by hand prints
    // 1.400 and ok, while 32 ms prints 1.600 and MISSED.
    reporter.printRatio("by brand, last month: window / sqlite3", "BM_MonthBrandWindow", "BM_MonthBrandPlain", 1.5);
    reporter.printRatio("by brand, last year: window / sqlite3", "BM_YearBrandWindow", "BM_YearBrandPlain", 1.5);
    reporter.printRatio("by order type, last month: window / sqlite3", "BM_MonthTypeWindow", "BM_MonthTypePlain", 1.5);
    reporter.printRatio("by order type, last year: window / sqlite3", "BM_YearTypeWindow", "BM_YearTypePlain", 1.5);
    std::printf("\nThe statement against the best hand-written one for the same groups:\n");
    // The Plain runs are now the numerator, with the same medians as above, so the two ratios
    // multiply: 1.4 here and 2 there would put the window at 2.8 times the best statement.
    reporter.printRatio("by brand, last month: statement / best", "BM_MonthBrandPlain", "BM_MonthBrandBest", 3);
    reporter.printRatio("by brand, last year: statement / best", "BM_YearBrandPlain", "BM_YearBrandBest", 3);
    reporter.printRatio("by order type, last month: statement / best", "BM_MonthTypePlain", "BM_MonthTypeBest", 3);
    reporter.printRatio("by order type, last year: statement / best", "BM_YearTypePlain", "BM_YearTypeBest", 3);
    std::printf("\nRepairman performance page 1 with its count, filled, against its statements by hand:\n");
    reporter.printRatio("last month: window / sqlite3", "BM_MonthRepairmenWindow", "BM_MonthRepairmenPlain", 1.5);
    reporter.printRatio("last year: window / sqlite3", "BM_YearRepairmenWindow", "BM_YearRepairmenPlain", 1.5);
    std::printf("\nThose statements against the best hand-written page and count:\n");
    reporter.printRatio("last month: statements / best", "BM_MonthRepairmenPlain", "BM_MonthRepairmenBest", 3);
    reporter.printRatio("last year: statements / best", "BM_YearRepairmenPlain", "BM_YearRepairmenBest", 3);
    // The forms are held at file scope, so without the resets they would be destroyed only after
    // main has returned.
    repairmen->close();
    repairmen.reset();
    categories->close();
    categories.reset();
    benchmark::Shutdown();
    return 0;
}
