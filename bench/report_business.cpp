// The business-status report on the report shop (all stores, the default order date), over the
// last month and the last year of the shop: the window's 刷新 (five statements, figures and lines)
// against the same five statements run with nothing but sqlite3's prepare and step, and those
// against the best hand-written statements for the same ten figures; then the account detail's
// first page with its count for 6001001 (repair orders) and 6401001 (their parts lines), the page
// filled into the grid and pager bar against its statements by hand, and those against the best
// hand-written page and count. Prints the ratios.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (200000 unless given; 1000000 for the big shop).
#include "data/dbconnection.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "data/leancount.h"
#include "data/queryrewrite.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "reports/accountdetail.h"
#include "reports/accountdetailform.h"
#include "reports/incomestatement.h"
#include "reports/incomestatementform.h"
#include "reportshop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct Range {
    const char* name;
    const char* year;
    const char* month;
    const char* fromText;
    const char* toText;
};
// The shop's last month and last year (the year through the range tab).
const Range kRanges[] = {
    {"Month", "2024", "12", "2024-12-01", "2024-12-31 23:59"},
    {"Year", "2024", "", "2024-01-01", "2024-12-31 23:59"},
};

std::unique_ptr<IncomeStatementForm> statement;
std::unique_ptr<AccountDetailForm> detail;

void setPeriod(const Range& r)
{
    if (*r.month) {
        statement->高级选择夹1.setCurrentItem(1);
        statement->编辑框1.setText(r.year);
        statement->编辑框2.setText(r.month);
    } else {
        statement->高级选择夹1.setCurrentItem(2);
        statement->日期框1.setValue(platform::makeDateTime(2024, 1, 1));
        statement->日期框2.setValue(platform::makeDateTime(2024, 12, 31));
    }
    statement->门店组合框.setCurrentIndex(0);
}

void refreshWindow(benchmark::State& s, const Range& r)
{
    setPeriod(r);
    for (auto _ : s) {
        statement->refreshIncomeStatement();
        if (statement->高级表格1.rowCount() != 14 || statementPeriodStart != r.fromText) s.SkipWithError("no statement");
    }
}

void refreshPlain(benchmark::State& s, const Range& r)
{
    const auto statements = incomestatement::figureStatements("RQ", {r.fromText, r.toText}, "");
    for (auto _ : s) {
        long long bytes = 0;
        for (const std::string& sql : statements) bytes += plainLoop(sql);
        benchmark::DoNotOptimize(bytes);
    }
}

void refreshBest(benchmark::State& s, const Range& r)
{
    const std::string range = std::string(" between '") + r.fromText + "' and '" + r.toText + "'";
    const std::string lines = "select total(m.CBDJ*m.SL) from wxsj h join wxmx m on m.DJID = cast(h.ID as text) where h.KID = ";
    const std::string statements[] = {
        "select total(HJJE), total(QTF) from wxsj where KID = '1' and RQ" + range,
        lines + "'1' and h.RQ" + range,
        "select KID, total(HJJE) from wxsj where KID in ('3', '7', '21', '39') and RQ" + range + " group by KID",
        lines + "'3' and h.RQ" + range,
        "select KID, total(CHHJ) from ts where RQ" + range + " and KID in ('35', '36') group by KID",
    };
    for (auto _ : s) {
        long long bytes = 0;
        for (const std::string& sql : statements) bytes += plainLoop(sql);
        benchmark::DoNotOptimize(bytes);
    }
}

void setDetail(const std::string& code, const Range& r)
{
    accountDetailArgs = {};
    accountDetailArgs.code = code;
    accountDetailArgs.periodStart = r.fromText;
    accountDetailArgs.periodEnd = r.toText;
    accountDetailArgs.storeId = "-1";
    accountDetailDateField = "RQ";
}

void detailWindow(benchmark::State& s, const std::string& code, const Range& r)
{
    setDetail(code, r);
    for (auto _ : s) {
        detail->loadAccountDetail();
        if (detail->高级表格1.rowCount() != 101) s.SkipWithError("short page");
    }
}

void detailPlain(benchmark::State& s, const std::string& code, const Range& r)
{
    const std::string list = accountdetail::listStatement(code, "RQ", r.fromText, r.toText, "");
    const std::string page = list + " limit 0,100";
    // The count the data layer sends for the page: the list counted, without the joins that only
    // bring shown columns.
    const std::string count =
        leanCountQuery(programDatabase.handle(), sqlrewrite::normalizeJoins(sqlrewrite::countQuery(list)));
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(page) + plainLoop(count));
}

void detailBest(benchmark::State& s, const std::string& code, const Range& r)
{
    const bool lines = code == "6401001";
    const std::string where = std::string(" where wxsj.KID = '1' and wxsj.RQ between '") + r.fromText + "' and '" + r.toText + "'";
    std::string page = accountdetail::listStatement(code, "RQ", r.fromText, r.toText, "");
    page = page.substr(0, page.find(" where ")) + where + page.substr(page.find(" order by ")) + " limit 0,100";
    const std::string count = lines ? "select count(*) from wxsj join wxmx on wxmx.DJID = cast(wxsj.ID as text)" + where
                                    : "select count(*) from wxsj" + where;
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(page) + plainLoop(count));
}

void BM_MonthRefreshWindow(benchmark::State& s) { refreshWindow(s, kRanges[0]); }
void BM_MonthRefreshPlain(benchmark::State& s) { refreshPlain(s, kRanges[0]); }
void BM_MonthRefreshBest(benchmark::State& s) { refreshBest(s, kRanges[0]); }
void BM_YearRefreshWindow(benchmark::State& s) { refreshWindow(s, kRanges[1]); }
void BM_YearRefreshPlain(benchmark::State& s) { refreshPlain(s, kRanges[1]); }
void BM_YearRefreshBest(benchmark::State& s) { refreshBest(s, kRanges[1]); }
void BM_MonthOrdersWindow(benchmark::State& s) { detailWindow(s, "6001001", kRanges[0]); }
void BM_MonthOrdersPlain(benchmark::State& s) { detailPlain(s, "6001001", kRanges[0]); }
void BM_MonthOrdersBest(benchmark::State& s) { detailBest(s, "6001001", kRanges[0]); }
void BM_YearOrdersWindow(benchmark::State& s) { detailWindow(s, "6001001", kRanges[1]); }
void BM_YearOrdersPlain(benchmark::State& s) { detailPlain(s, "6001001", kRanges[1]); }
void BM_YearOrdersBest(benchmark::State& s) { detailBest(s, "6001001", kRanges[1]); }
void BM_MonthLinesWindow(benchmark::State& s) { detailWindow(s, "6401001", kRanges[0]); }
void BM_MonthLinesPlain(benchmark::State& s) { detailPlain(s, "6401001", kRanges[0]); }
void BM_MonthLinesBest(benchmark::State& s) { detailBest(s, "6401001", kRanges[0]); }
void BM_YearLinesWindow(benchmark::State& s) { detailWindow(s, "6401001", kRanges[1]); }
void BM_YearLinesPlain(benchmark::State& s) { detailPlain(s, "6401001", kRanges[1]); }
void BM_YearLinesBest(benchmark::State& s) { detailBest(s, "6401001", kRanges[1]); }

BENCHMARK(BM_MonthRefreshWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRefreshPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRefreshBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearRefreshWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearRefreshPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearRefreshBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthOrdersWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthOrdersPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthOrdersBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOrdersWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOrdersPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOrdersBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthLinesWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthLinesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthLinesBest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearLinesWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearLinesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearLinesBest)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    if (!shopdata::openReportShop(orders)) return 1;
    statement = std::make_unique<IncomeStatementForm>();
    statement->load();
    setDetail("6001001", kRanges[0]);
    detail = std::make_unique<AccountDetailForm>();
    detail->load();
    std::cout << "shop: " << orders << " work orders, " << dbConnection.countRows("select ID from wxsj")
              << " document headers; repair orders in the last month "
              << dbConnection.countRows(accountdetail::listStatement("6001001", "RQ", kRanges[0].fromText, kRanges[0].toText, ""))
              << ", their lines "
              << dbConnection.countRows(accountdetail::listStatement("6401001", "RQ", kRanges[0].fromText, kRanges[0].toText, ""))
              << "; in the last year "
              << dbConnection.countRows(accountdetail::listStatement("6001001", "RQ", kRanges[1].fromText, kRanges[1].toText, ""))
              << " and "
              << dbConnection.countRows(accountdetail::listStatement("6401001", "RQ", kRanges[1].fromText, kRanges[1].toText, ""))
              << "\n";

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n刷新 (statements, figures, lines) against the five statements by hand:\n");
    reporter.printRatio("last month: window / sqlite3", "BM_MonthRefreshWindow", "BM_MonthRefreshPlain", 1.5);
    reporter.printRatio("last year: window / sqlite3", "BM_YearRefreshWindow", "BM_YearRefreshPlain", 1.5);
    std::printf("\nThe five statements against the best hand-written ones for the ten figures:\n");
    reporter.printRatio("last month: statements / best", "BM_MonthRefreshPlain", "BM_MonthRefreshBest", 3);
    reporter.printRatio("last year: statements / best", "BM_YearRefreshPlain", "BM_YearRefreshBest", 3);
    std::printf("\nThe detail's first page with count, filled, against its statements by hand:\n");
    reporter.printRatio("6001001 last month: window / sqlite3", "BM_MonthOrdersWindow", "BM_MonthOrdersPlain", 1.5);
    reporter.printRatio("6001001 last year: window / sqlite3", "BM_YearOrdersWindow", "BM_YearOrdersPlain", 1.5);
    reporter.printRatio("6401001 last month: window / sqlite3", "BM_MonthLinesWindow", "BM_MonthLinesPlain", 1.5);
    reporter.printRatio("6401001 last year: window / sqlite3", "BM_YearLinesWindow", "BM_YearLinesPlain", 1.5);
    std::printf("\nThose statements against the best hand-written page and count:\n");
    reporter.printRatio("6001001 last month: statements / best", "BM_MonthOrdersPlain", "BM_MonthOrdersBest", 3);
    reporter.printRatio("6001001 last year: statements / best", "BM_YearOrdersPlain", "BM_YearOrdersBest", 3);
    reporter.printRatio("6401001 last month: statements / best", "BM_MonthLinesPlain", "BM_MonthLinesBest", 3);
    reporter.printRatio("6401001 last year: statements / best", "BM_YearLinesPlain", "BM_YearLinesBest", 3);
    detail->close();
    detail.reset();
    statement->close();
    statement.reset();
    benchmark::Shutdown();
    return 0;
}
