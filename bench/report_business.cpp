// The business-status report on the report shop (all stores, the default order date), over the
// last month, the last year and (刷新 alone) all years of the shop: the window's 刷新 (five statements, figures and lines)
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
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Range {
    const char* name;
    const char* year;
    const char* month;
    const char* fromText;
    const char* toText;
};
// The shop's last month, its last year and all its years (both through the range tab).
const Range kRanges[] = {
    {"Month", "2024", "12", "2024-12-01", "2024-12-31 23:59"},
    {"Year", "2024", "", "2024-01-01", "2024-12-31 23:59"},
    {"AllYears", "", "", "2000-01-01", "2030-12-31 23:59"},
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
        auto day = [](const char* text) {
            const std::string t(text);
            return platform::makeDateTime(std::stoi(t.substr(0, 4)), std::stoi(t.substr(5, 2)), std::stoi(t.substr(8, 2)));
        };
        statement->日期框1.setValue(day(r.fromText));
        statement->日期框2.setValue(day(r.toText));
    }
    statement->门店组合框.setCurrentIndex(0);
}

WindowFigureSides refreshSides(const Range& r)
{
    const auto statements = incomestatement::figureStatements("RQ", {r.fromText, r.toText}, "", "");
    const std::string range = std::string(" between '") + r.fromText + "' and '" + r.toText + "'";
    const std::string lines = "select total(m.CBDJ*m.SL) from wxsj h join wxmx m on m.DJID = cast(h.ID as text) where h.KID = ";
    const std::vector<std::string> best = {
        "select total(HJJE), total(QTF) from wxsj where KID = '1' and RQ" + range,
        lines + "'1' and h.RQ" + range,
        "select KID, total(HJJE) from wxsj where KID in ('3', '7', '21', '39') and RQ" + range + " group by KID",
        lines + "'3' and h.RQ" + range,
        "select KID, total(CHHJ) from ts where RQ" + range + " and KID in ('35', '36') group by KID",
    };
    return {[] { statement->refreshIncomeStatement(); }, [statements] { benchmark::DoNotOptimize(plainLoops(statements)); },
            [best] { benchmark::DoNotOptimize(plainLoops(best)); }};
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

WindowFigureSides detailSides(const std::string& code, const Range& r)
{
    const std::string list = accountdetail::listStatement(code, "RQ", r.fromText, r.toText, "");
    const std::string page = list + " limit 0,100";
    // The count the data layer sends for the page: the list counted, without the joins that only
    // bring shown columns.
    const std::string count =
        leanCountQuery(programDatabase.handle(), sqlrewrite::normalizeJoins(sqlrewrite::countQuery(list)));
    const bool lines = code == "6401001";
    const std::string where = std::string(" where wxsj.KID = '1' and wxsj.RQ between '") + r.fromText + "' and '" + r.toText + "'";
    const std::string bestPage = list.substr(0, list.find(" where ")) + where + list.substr(list.find(" order by ")) + " limit 0,100";
    const std::string bestCount = lines ? "select count(*) from wxsj join wxmx on wxmx.DJID = cast(wxsj.ID as text)" + where
                                        : "select count(*) from wxsj" + where;
    return {[] { detail->loadAccountDetail(); }, [page, count] { benchmark::DoNotOptimize(plainLoop(page) + plainLoop(count)); },
            [bestPage, bestCount] { benchmark::DoNotOptimize(plainLoop(bestPage) + plainLoop(bestCount)); }};
}

struct Figure {
    std::string name;  // the benchmark's stem and the printed line's start
    const Range* range;
    std::string code;  // empty for the statement's refresh
};
std::vector<Figure> figures;

bool windowFilled(const Figure& f)
{
    // The header, the statement's lines and the wages' note under them.
    if (f.code.empty())
        return statement->高级表格1.rowCount() == static_cast<int>(incomestatement::statementLines({}).size()) + 2 &&
               statementPeriodStart == f.range->fromText;
    return detail->高级表格1.rowCount() == 101;
}

WindowFigureSides sidesOf(const Figure& f)
{
    if (f.code.empty()) {
        setPeriod(*f.range);
        return refreshSides(*f.range);
    }
    setDetail(f.code, *f.range);
    return detailSides(f.code, *f.range);
}

// The window's side checks that it filled its grid.
WindowFigureSides checkedSidesOf(const Figure& f, benchmark::State& s)
{
    WindowFigureSides sides = sidesOf(f);
    sides.window = [window = sides.window, &f, &s] {
        window();
        if (!windowFilled(f))
            s.SkipWithError(("the window was not filled: " + std::to_string(statement->高级表格1.rowCount()) + " rows from " + statementPeriodStart).c_str());
    };
    return sides;
}

void registerAll()
{
    for (const Range& r : kRanges) figures.push_back({std::string(r.name) + "Refresh", &r, ""});
    // The detail over the last month and year only.
    for (const char* code : {"6001001", "6401001"})
        for (const Range* r : {&kRanges[0], &kRanges[1]}) figures.push_back({std::string(r->name) + code, r, code});
    for (const Figure& f : figures)
        registerWindowFigure("BM_" + f.name, [&f](benchmark::State& s) { return checkedSidesOf(f, s); });
    // For reference: the detail page filled and then painted, as the operator waits for it (the
    // page does not pump events itself; the event loop paints it after the fill).
    benchmark::RegisterBenchmark("BM_Month6001001PaintedInTurn", [](benchmark::State& s) {
        const WindowFigureSides sides = sidesOf(figures[std::size(kRanges)]);
        runInTurn(
            s,
            [&sides] {
                sides.window();
                forms::pumpEvents();
            },
            sides.plain);
    })->Unit(benchmark::kMillisecond);
}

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

    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto lineName = [](const Figure& f) {
        const std::string period = f.range == &kRanges[0] ? "last month" : f.range == &kRanges[1] ? "last year" : "all years";
        return (f.code.empty() ? period : f.code + " " + period);
    };
    std::printf("\n刷新 (statements, figures, lines) against the five statements by hand, and the detail's first page\n"
                "with count, filled, against its statements by hand:\n");
    for (const Figure& f : figures) reporter.printInTurn(lineName(f) + ": window / sqlite3", "BM_" + f.name + "WindowInTurn", 1.5);
    std::printf("\nThose statements against the best hand-written ones for the same figures, page and count:\n");
    for (const Figure& f : figures) reporter.printInTurn(lineName(f) + ": statements / best", "BM_" + f.name + "StatementsInTurn", 3);
    if (reporter.inTurnSideMilliseconds("BM_Month6001001PaintedInTurn", true) > 0)
        std::printf("\nFor reference, no target: 6001001 last month filled and painted %.2f ms CPU, its statements by hand %.2f ms\n",
                    reporter.inTurnSideMilliseconds("BM_Month6001001PaintedInTurn", true),
                    reporter.inTurnSideMilliseconds("BM_Month6001001PaintedInTurn", false));
    detail->close();
    detail.reset();
    statement->close();
    statement.reset();
    benchmark::Shutdown();
    return 0;
}
