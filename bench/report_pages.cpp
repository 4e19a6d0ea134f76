// The goods and service report pages on the report shop over its last month and its last year, no
// other filter: purchase summary and detail, goods-movement summary and detail, service-item summary
// and detail, each page 1 with its count. For each, the page's search (statement, count, grid, pager
// bar with the page total) against the same statement and the count it runs with nothing but
// sqlite3's prepare and step, and those against the best hand-written page and count. Prints the ratios.
// The pages are shown: each paints what its search changed once the search is over, untimed, as
// the program's event loop does after the click's handler.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (200000 unless given; 1000000 for the big shop).
#include "data/dbconnection.h"
#include "data/leancount.h"
#include "data/queryrewrite.h"
#include "data/systemsettings.h"
#include "platform/forms/app.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "reports/reportcatalogue.h"
#include "reports/reportpageforms.h"
#include "reportshop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

struct Range {
    const char* name;
    const char* from;
    const char* to;
};
// The shop's last month and last year.
const Range kRanges[] = {{"Month", "2024-12-01", "2024-12-31"}, {"Year", "2024-01-01", "2024-12-31"}};

struct Report {
    const char* name;
    const char* key;
    // The best hand-written page and count for the period's bounds (a, b).
    std::string (*bestPage)(const std::string& a, const std::string& b);
    std::string (*bestCount)(const std::string& a, const std::string& b);
};

std::string period(const char* table, const std::string& a, const std::string& b)
{
    return std::string(" ") + table + ".RQ >= '" + a + "' and " + table + ".RQ <= '" + b + " 23:59'";
}

const Report kReports[] = {
    {"PurchaseSummary", "jhdhz",
     [](const std::string& a, const std::string& b) {
         return "select sum(m.SL) as SL, sum(m.JE) as JE, p.MC, p.XH, p.PJCB, p.BH, p.GG, p.ID from wxmx m join pjsj p on p.ID = m.PJID "
                "where m.KID in ('2', '14') and" + period("m", a, b) + " group by m.PJID limit 0,100";
     },
     [](const std::string& a, const std::string& b) {
         return "select count(distinct PJID) from wxmx m where m.KID in ('2', '14') and" + period("m", a, b);
     }},
    {"PurchaseDetail", "jhdmx",
     [](const std::string& a, const std::string& b) {
         return "select w.BH, k.MC, w.RQ, m.SL, m.SL * m.DJ, m.DJ, p.MC, p.XH, p.PJCB, p.BH, w.ID from wxmx m join pjsj p on p.ID = "
                "m.PJID join wxsj w on w.ID = m.DJID left join khsj k on k.ID = w.DWID where m.KID in ('2', '14') and" +
                period("m", a, b) + " order by m.ID limit 0,100";
     },
     [](const std::string& a, const std::string& b) {
         return "select count(*) from wxmx m where m.KID in ('2', '14') and" + period("m", a, b);
     }},
    {"GoodsMovementSummary", "hpwlhz",
     [](const std::string& a, const std::string& b) {
         return "select sum(m.SL) as SL, sum(m.JE) as JE, p.MC, p.XH, p.PJCB, p.BH, p.GG, p.ID from wxmx m join pjsj p on p.ID = m.PJID "
                "where" + period("m", a, b) + " group by m.PJID limit 0,100";
     },
     [](const std::string& a, const std::string& b) { return "select count(distinct PJID) from wxmx m where" + period("m", a, b); }},
    {"GoodsMovementDetail", "hpwlmx",
     [](const std::string& a, const std::string& b) {
         return "select w.BH, k.MC, w.RQ, m.SL, m.SL * m.DJ, m.DJ, p.MC, p.XH, p.PJCB, p.BH, w.ID from wxmx m join pjsj p on p.ID = "
                "m.PJID join wxsj w on w.ID = m.DJID left join khsj k on k.ID = w.DWID where" + period("m", a, b) + " order by m.ID limit 0,100";
     },
     [](const std::string& a, const std::string& b) { return "select count(*) from wxmx m where" + period("m", a, b); }},
    {"ServiceSummary", "wxfwtj",
     [](const std::string& a, const std::string& b) {
         return "select f.ID, f.BH, f.MC, sum(s.FWJE) from wxfwxm s join fwxm f on f.ID = s.FWID where" + period("s", a, b) +
                " group by s.FWID limit 0,100";
     },
     [](const std::string& a, const std::string& b) { return "select count(distinct FWID) from wxfwxm s where" + period("s", a, b); }},
    {"ServiceDetail", "wxfwmx",
     [](const std::string& a, const std::string& b) {
         return "select w.KHXM, w.LXDZ, w.XXLY, w.DJLX, w.RQ, s.FWJE, w.ID from wxfwxm s join wxsj w on w.ID = s.DJID where" +
                period("s", a, b) + " order by s.ID limit 0,100";
     },
     [](const std::string& a, const std::string& b) { return "select count(*) from wxfwxm s where" + period("s", a, b); }},
};

std::map<std::string, std::unique_ptr<ReportPageForm>> reportForms;

ReportPageForm& formOf(const Report& r)
{
    auto& f = reportForms[r.key];
    if (!f) {
        f = std::make_unique<ReportPageForm>(*reports::reportEntry(r.key));
        f->load();
    }
    return *f;
}

void setPeriod(ReportPageForm& f, const Range& range)
{
    FieldPanel& panel = f.page.filterPanel();
    panel.setFieldText(panel.findField("RQ"), range.from);
    panel.setFieldText(panel.findField("RQ1"), range.to);
}

std::string windowStatement(const Report& r, const Range& range)
{
    ReportPageForm& f = formOf(r);
    setPeriod(f, range);
    f.page.search();
    return f.page.pageQuery().getSql();
}

// The figures run their two sides in turn (runInTurn), so that both meet the same load.
WindowFigureSides sidesOf(const Report& r, const Range& range)
{
    ReportPageForm& f = formOf(r);
    const std::string statement = windowStatement(r, range);
    const std::string page = statement + " limit 0,100";
    // The count as the window's page counts (DbConnection::countRows): without the order and the
    // shown items, not the whole statement sorted inside a subquery.
    const std::string count = leanCountQuery(programDatabase.handle(), dbConnection.normalizeJoins(sqlrewrite::countQuery(statement)));
    const std::string bestPage = r.bestPage(range.from, range.to), bestCount = r.bestCount(range.from, range.to);
    return {[&f] { f.page.search(); }, [page, count] { benchmark::DoNotOptimize(plainLoop(page) + plainLoop(count)); },
            [bestPage, bestCount] { benchmark::DoNotOptimize(plainLoop(bestPage) + plainLoop(bestCount)); }, [] { forms::pumpEvents(); }};
}

void registerAll()
{
    for (const Range& range : kRanges)
        for (const Report& r : kReports) {
            registerWindowFigure(std::string("BM_") + range.name + r.name,
                                 [&r, &range](benchmark::State&) { return sidesOf(r, range); });
        }
}

}  // namespace

int main(int argc, char** argv)
{
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    if (!shopdata::openReportShop(orders)) return 1;
    listPageSize = 100;
    std::cout << "shop: " << orders << " work orders, " << dbConnection.countRows("select ID from wxmx") << " goods lines, "
              << dbConnection.countRows("select ID from wxfwxm") << " service lines\n";
    for (const Range& range : kRanges)
        for (const Report& r : kReports)
            std::cout << range.name << " " << r.name << ": " << dbConnection.countRows(windowStatement(r, range)) << " rows\n";

    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe page's search (page 1, count, grid, pager bar with the page total) against the same statement and count by hand:\n");
    for (const Range& range : kRanges)
        for (const Report& r : kReports) {
            const std::string name = std::string("BM_") + range.name + r.name;
            reporter.printInTurn(std::string(range.name) + " " + r.name + ": page / sqlite3", name + "WindowInTurn", 1.5);
        }
    std::printf("\nThat statement and count against the best hand-written page and count:\n");
    for (const Range& range : kRanges)
        for (const Report& r : kReports) {
            const std::string name = std::string("BM_") + range.name + r.name;
            reporter.printInTurn(std::string(range.name) + " " + r.name + ": statement / best", name + "StatementsInTurn", 3);
        }
    for (auto& [key, f] : reportForms) f->close();
    reportForms.clear();
    benchmark::Shutdown();
    return 0;
}
