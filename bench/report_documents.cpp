// The general document query on the report shop (all kinds and stores, the third row shown and
// empty), over the last month, the last year and all years of the shop: the window's search (page 1,
// its count, the grid and the pager bar with the page totals) against the same statement and count
// run with nothing but sqlite3's prepare and step, and those against the best hand-written page
// and count (NOT NULL for the empty LIKEs); over all years also a page turn to the middle of the
// list (its count kept) against that page's one statement. Prints the ratios.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (200000 unless given; 1000000 for the big shop).
#include "data/dbconnection.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "reports/documentquery.h"
#include "reports/documentqueryform.h"
#include "reportshop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct Range {
    const char* name;
    platform::DateTime from;
    platform::DateTime to;
    const char* fromText;
    const char* toText;
};
// The shop's last month, last year and all its years.
const Range kRanges[] = {
    {"Month", platform::makeDateTime(2024, 12, 1), platform::makeDateTime(2024, 12, 31), "2024-12-01", "2024-12-31 23:59"},
    {"Year", platform::makeDateTime(2024, 1, 1), platform::makeDateTime(2024, 12, 31), "2024-01-01", "2024-12-31 23:59"},
    {"AllYears", platform::makeDateTime(2000, 1, 1), platform::makeDateTime(2030, 12, 31), "2000-01-01", "2030-12-31 23:59"},
};

std::unique_ptr<DocumentQueryForm> form;

std::string windowStatement(const Range& r)
{
    documentquery::Conditions c;
    c.from = r.fromText;
    c.to = r.toText;
    c.thirdRow = true;
    return documentquery::statement(documentquery::condition(c));
}

void search(benchmark::State& s, const Range& r)
{
    form->日期框1.setValue(r.from);
    form->日期框2.setValue(r.to);
    form->组合框_门店.setCurrentIndex(0);
    const HelperCpuOfLoop worker(s);
    for (auto _ : s) {
        form->searchDocuments();
        if (form->高级表格1.rowCount() != 101) s.SkipWithError("short page");
    }
}

void plain(benchmark::State& s, const Range& r)
{
    const std::string page = windowStatement(r) + " limit 0,100";
    const std::string count = "select count(*) from (" + windowStatement(r) + ")";
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(page) + plainLoop(count));
}

void best(benchmark::State& s, const Range& r)
{
    const std::string where = std::string("wxsj.RQ>='") + r.fromText + "' and wxsj.RQ<='" + r.toText +
                              "' and wxsj.BZ is not null and wxsj.BH is not null";
    std::string page = windowStatement(r);
    page = page.substr(0, page.find(" where ")) + " where " + where + " order by wxsj.ID limit 0,100";
    const std::string count = "select count(*) from wxsj join klb on wxsj.KID=klb.ID where " + where;
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(page) + plainLoop(count));
}

// The page in the middle of the list over all years, reached by its link after a search.
int middlePage = 0;

void pageTurn(benchmark::State& s)
{
    form->日期框1.setValue(kRanges[2].from);
    form->日期框2.setValue(kRanges[2].to);
    form->组合框_门店.setCurrentIndex(0);
    form->searchDocuments();
    const HelperCpuOfLoop worker(s);
    for (auto _ : s) {
        form->onDocumentQueryPagerLink("page:" + std::to_string(middlePage));
        if (form->高级表格1.rowCount() != 101) s.SkipWithError("short page");
    }
}

void plainPageTurn(benchmark::State& s)
{
    const std::string page = windowStatement(kRanges[2]) + " limit " + std::to_string((middlePage - 1) * 100LL) + ",100";
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(page));
}

void BM_MonthWindow(benchmark::State& s) { search(s, kRanges[0]); }
void BM_MonthPlain(benchmark::State& s) { plain(s, kRanges[0]); }
void BM_MonthBest(benchmark::State& s) { best(s, kRanges[0]); }
void BM_YearWindow(benchmark::State& s) { search(s, kRanges[1]); }
void BM_YearPlain(benchmark::State& s) { plain(s, kRanges[1]); }
void BM_YearBest(benchmark::State& s) { best(s, kRanges[1]); }
void BM_AllYearsWindow(benchmark::State& s) { search(s, kRanges[2]); }
void BM_AllYearsPlain(benchmark::State& s) { plain(s, kRanges[2]); }
void BM_MiddlePageWindow(benchmark::State& s) { pageTurn(s); }
void BM_MiddlePagePlain(benchmark::State& s) { plainPageTurn(s); }

BENCHMARK(BM_MonthWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllYearsWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllYearsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MiddlePageWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MiddlePagePlain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    if (!shopdata::openReportShop(orders)) return 1;
    form = std::make_unique<DocumentQueryForm>();
    form->load();
    std::cout << "shop: " << orders << " work orders, " << dbConnection.countRows("select ID from wxsj") << " document headers; "
              << dbConnection.countRows(windowStatement(kRanges[0])) << " listed in the last month, "
              << dbConnection.countRows(windowStatement(kRanges[1])) << " in the last year\n";
    const long long all = dbConnection.countRows(windowStatement(kRanges[2]));
    middlePage = static_cast<int>((all + 99) / 100 / 2);
    std::cout << all << " listed over all years; page turn to page " << middlePage << "\n";

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe window's search (page 1, count, grid, pager bar with totals) against the same statement and count by hand:\n");
    reporter.printRatio("last month: window / sqlite3", "BM_MonthWindow", "BM_MonthPlain", 1.5);
    reporter.printRatio("last year: window / sqlite3", "BM_YearWindow", "BM_YearPlain", 1.5);
    reporter.printRatio("all years: window / sqlite3", "BM_AllYearsWindow", "BM_AllYearsPlain", 1.5);
    std::printf("\nA page turn to the middle of all years (read in windows of the key) against its one statement:\n");
    reporter.printRatio("middle page: window / sqlite3", "BM_MiddlePageWindow", "BM_MiddlePagePlain", 1.5);
    std::printf("\nThat statement and count against the best hand-written page and count:\n");
    reporter.printRatio("last month: statement / best", "BM_MonthPlain", "BM_MonthBest", 3);
    reporter.printRatio("last year: statement / best", "BM_YearPlain", "BM_YearBest", 3);
    form->close();
    form.reset();
    benchmark::Shutdown();
    return 0;
}
