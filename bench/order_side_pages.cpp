// The pages beside the repair list on the big shop, each as the program reads it against the same
// rows read by hand through the index they should take (INDEXED BY, the kinds written out): the
// repair list's totals of its last 30 days (显示金额总计: the listed orders and their staff rows),
// 超期信息 opened (each state's count, the overdue follow-ups' and the due appointments') with the
// first page of each list behind it, 接单's orders waiting for a store, 销售需安装管理's lines and the
// clerk assessment of the shop's last month by the app's confirmation time (the window's default)
// and by the dispatch date. The two sides of each figure run in turn (runInTurn). Also prints, once,
// what the statements they replace cost on the same shop.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (200000 unless given; 1000000 for the big shop).
#include "common/dates.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/listindexes.h"
#include "data/paging.h"
#include "data/leancount.h"
#include "data/queryrewrite.h"
#include "data/sqltext.h"
#include "orderlists/handover.h"
#include "orderlists/orderlistquery.h"
#include "orderlists/overduereminders.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/gbktext.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "shopdata.h"
#include "staff/assessment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Figure {
    std::string key, name;
    std::function<void()> program, byHand;
};
std::vector<Figure> figures;

std::string day(const platform::DateTimeParts& p)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    return text;
}

// The kinds the shop's documents hold, written out (but the work orders'): what the statements find
// kind by kind.
std::string kindsWrittenOut(bool workOrders = true)
{
    std::string kinds;
    for (const RecordRow& r : dbConnection.queryList("select distinct KID from wxsj where KID is not null"))
        if (workOrders || r.get("KID") != "1") kinds += (kinds.empty() ? "'" : ",'") + r.get("KID") + "'";
    return "wxsj.KID in (" + kinds + ")";
}

std::string replaced(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) text.replace(at, what.size(), with);
    return text;
}

// The statement with the kinds written out, read through the named index where one is named.
std::string byIndex(const std::string& sql, const std::string& index, const std::string& kinds)
{
    std::string out = replaced(replaced(sql, listindexes::kEveryDocumentKind, kinds), listindexes::kEveryOtherDocumentKind,
                               kindsWrittenOut(false));
    const std::size_t from = out.find("from wxsj ");
    if (from != std::string::npos && !index.empty()) out.insert(from + 10, "indexed by " + index + " ");
    return out;
}

// One page of a list as the program reads it: the page and its count.
void programPage(const std::string& sql)
{
    PageQuery q;
    q.setSql(sql);
    q.setPage(1);
    benchmark::DoNotOptimize(documentTables.queryPage(q));
}

// The same by hand: the page's 100 rows and the count of the statement.
long long handPage(const std::string& sql, const std::string& count)
{
    return plainLoop(sql + " limit 0,100") + plainLoop(count);
}

double onceMilliseconds(const std::string& sql)
{
    const double c0 = threadCpuSeconds();
    benchmark::DoNotOptimize(plainLoop(sql));
    return (threadCpuSeconds() - c0) * 1e3;
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    double upgradeSeconds = -1;
    const fs::path indexed = shopdata::indexedShopDatabase(orders, upgradeSeconds);
    if (upgradeSeconds == 0) std::fprintf(stderr, "adding the list indexes to a copy of the shop ...\n");
    shopdata::useRunFolder(indexed.parent_path());
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << indexed << "\n";
        return 1;
    }
    listindexes::createMissing(programDatabase.handle());
    const std::string kinds = kindsWrittenOut();

    // The shop's last 30 days, every state ticked, as the repair list counts them.
    const platform::DateTimeParts last = shopdata::orderIntake(orders, orders);
    const platform::DateTime lastDay = platform::makeDateTime(last.year, last.month, last.day);
    orderlists::OrderListConditions listed;
    listed.headerFieldCount = 3;
    listed.startDate = day(platform::splitDateTime(lastDay - 30));
    listed.endDate = day(last);
    for (const RecordRow& r : dbConnection.queryList("select MC from ztk where MC <>'' order by I1,ID")) listed.tickedStates.push_back(r.get("MC"));
    const std::vector<std::string> columns = {"BH", "DWID", "GDDH", "LXDZ", "HJJE", "WXYXM", "HHZT", "ID"};
    const std::string count = orderlists::orderListStatements(columns, listed, orderlists::isOrderColumn).count;
    const std::string totals = orderlists::orderTotalsStatement(count);
    const std::string where = count.substr(count.find("where"));
    // The listed orders through the dates' index and each one's staff rows by its key, summed as read.
    const std::string totalsByHand =
        "select sum(wxsj.JCF),sum(wxsj.CLF),sum(wxsj.QTF),sum(wxsj.HJJE),sum(b1.WXYTC),sum(b1.WXYQTTC) from wxsj indexed by "
        "wxsj_kid_rq join wxyg b1 indexed by wxyg_sy on b1.DJID in (wxsj.ID||'',wxsj.ID||'.0') " + where;
    figures.push_back({"RepairListTotals", "repair list totals, last 30 days / the listed orders and staff rows by hand",
                       [totals] { benchmark::DoNotOptimize(documentTables.queryRow(totals)); },
                       [totalsByHand] { benchmark::DoNotOptimize(plainLoop(totalsByHand)); }});

    // 超期信息 opened on the shop's last day, and the first page of each order list behind it.
    const platform::DateTime now = lastDay + 0.75;
    const std::string limit = "3";
    std::vector<std::string> counts, lists;
    for (const RecordRow& s : dbConnection.queryList("select MC, BJSJ from ztk where MC<>'' and BJSJ <>''")) {
        counts.push_back(byIndex("select count(*) from wxsj where " +
                                     overdue::stateCountCondition(s.get("MC"), overdue::leadingNumberText(s.get("BJSJ"))),
                                 "wxsj_kid_hhzt", kinds));
        lists.push_back(overdue::stateListStatement(s.get("MC") + "_0"));
    }
    counts.push_back("select count(*) from wxsj indexed by wxsj_wgrq where " +
                     overdue::followUpCondition(overdue::followUpCutoff(now, limit)));
    counts.push_back(byIndex("select count(*) from wxsj where " + overdue::appointmentCondition(now), "", kinds));
    lists.push_back(overdue::followUpListStatement(now, limit));
    lists.push_back(overdue::appointmentListStatement(now));
    std::vector<std::string> handLists;
    for (const std::string& sql : lists) {
        const bool followUps = sql.find("WGRQ<=") != std::string::npos, appointments = sql.find("YYRQ") != std::string::npos;
        const std::string hand = followUps ? replaced(sql, "from wxsj  where", "from wxsj indexed by wxsj_wgrq where")
                                           : byIndex(sql, appointments ? "" : "wxsj_kid_hhzt", kinds);
        handLists.push_back(hand);
        handLists.push_back(leanCountQuery(programDatabase.handle(), sqlrewrite::countQuery(hand)));
    }
    figures.push_back({"OverduePage", "overdue page opened, its entries counted / the same counts through their indexes by hand",
                       [now, limit] { benchmark::DoNotOptimize(overdue::countOverdueEntries(now, limit)); },
                       [counts] { benchmark::DoNotOptimize(plainLoops(counts)); }});
    figures.push_back({"OverdueLists", "overdue lists, each one's first page and count / the same through their indexes by hand",
                       [lists] {
                           for (const std::string& sql : lists) programPage(sql);
                       },
                       [handLists] {
                           for (std::size_t i = 0; i + 1 < handLists.size(); i += 2) handPage(handLists[i], handLists[i + 1]);
                       }});

    const std::string receivable = handover::receivableOrdersSql("1");
    figures.push_back({"ReceivableOrders", "receivable orders of a store / the waiting orders' index by hand",
                       [receivable] { benchmark::DoNotOptimize(documentTables.queryList(receivable)); },
                       [receivable] { benchmark::DoNotOptimize(plainLoop(replaced(receivable, "from wxsj ", "from wxsj indexed by wxsj_waiting "))); }});

    const std::string sales = handover::salesNeedingInstallationSql("");
    figures.push_back({"SalesNeedingInstallation", "sales needing installation / the marked lines' index by hand",
                       [sales] { benchmark::DoNotOptimize(documentTables.queryList(sales)); },
                       [sales] { benchmark::DoNotOptimize(plainLoop(replaced(sales, "FROM (((wxmx ", "FROM (((wxmx indexed by wxmx_xaz "))); }});

    // The clerk assessment of the shop's last month.
    ClerkAssessmentInputs clerk;
    clerk.from = day({last.year, last.month, 1, 0, 0, 0});
    clerk.to = day(last) + " 23:59";
    clerk.timeoutMinutes = 30;
    clerk.overdueHours = 24;
    std::vector<std::pair<std::string, std::string>> assessed;  // the program's statement, the hand one
    for (const char* field : {"WXYGH", "PGRQ"}) {
        clerk.dateField = field;
        const std::string sql = clerkAssessmentSql(clerk);
        assessed.push_back({sql, replaced(sql, "from wxsj join", "from wxsj indexed by wxsj_" + platform::lowerAsciiGbk(field) + " join")});
    }
    figures.push_back({"ClerkAssessment", "clerk assessment, last month by app confirmation and by dispatch / through their dates' index by hand",
                       [assessed] {
                           for (const auto& a : assessed) benchmark::DoNotOptimize(documentTables.queryList(a.first));
                       },
                       [assessed] {
                           for (const auto& a : assessed) benchmark::DoNotOptimize(plainLoop(a.second));
                       }});

    std::printf("shop: %ld work orders; last 30 days %s to %s: %lld listed orders\n", orders, listed.startDate.c_str(),
                listed.endDate.c_str(), dbConnection.countRows(count));
    std::printf("overdue entries:");
    for (const overdue::NavigationEntry& e : overdue::countOverdueEntries(now, limit)) std::printf(" %s", platform::gbkToUtf8(e.text).c_str());
    std::printf("\nreceivable orders %lld, sales lines to install %lld, clerks assessed %lld and %lld\n",
                static_cast<long long>(documentTables.queryList(receivable).count()), static_cast<long long>(documentTables.queryList(sales).count()),
                static_cast<long long>(documentTables.queryList(assessed[0].first).count()),
                static_cast<long long>(documentTables.queryList(assessed[1].first).count()));

    for (const Figure& f : figures)
        benchmark::RegisterBenchmark(("InTurn/" + f.key).c_str(), [&f](benchmark::State& s) { runInTurn(s, f.program, f.byHand); })
            ->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe program's read / the same rows by hand, the two sides run in turn:\n");
    for (const Figure& f : figures) {
        const std::string run = "InTurn/" + f.key;
        if (reporter.inTurnSideMilliseconds(run, true) <= 0) continue;
        reporter.printInTurn(f.name, run, 1.5);
        const auto [low, high] = reporter.inTurnRange(run);
        std::printf("    %.3f ms against %.3f ms CPU; ratios %.3f to %.3f\n", reporter.inTurnSideMilliseconds(run, true),
                    reporter.inTurnSideMilliseconds(run, false), low, high);
    }

    // What the statements before them took, once each (CPU ms): every staff row grouped for the
    // totals, the counts without a kind, the follow-up list by its age, the orders waiting for a store
    // and the sales lines read through every document, the assessment through the kind's index.
    std::printf("\nBefore, once each:\n");
    const std::string oldTotals = "SELECT SUM(wxsj.JCF),SUM(wxsj.CLF),SUM(wxsj.QTF),SUM(wxsj.HJJE),SUM(b1.tc),SUM(b1.qttc) from wxsj JOIN "
                                  "(SELECT djid,SUM(wxytc) AS tc,SUM(wxyqttc) AS qttc FROM wxyg GROUP BY djid) AS b1 ON wxsj.id=b1.djid " + where;
    std::printf("  totals, every staff row grouped: %.1f ms\n", onceMilliseconds(oldTotals));
    double oldCounts = 0;
    for (const RecordRow& st : dbConnection.queryList("select MC, BJSJ from ztk where MC<>'' and BJSJ <>''"))
        oldCounts += onceMilliseconds("select count(*) from wxsj where HHZT=" + quoteSql(st.get("MC")) + " and SH<>'3' and  julianday('now','localtime') - julianday(wxsj.RQ) > " +
                                      overdue::leadingNumberText(st.get("BJSJ")));
    oldCounts += onceMilliseconds(counts[counts.size() - 2]);
    oldCounts += onceMilliseconds("select count(*) from wxsj where YYRQ>='2000-01-01' and YYRQ<=" + quoteSql(formatDate(now, 1)) +
                                  " and SH<>'3' and HHZT='待修'");
    std::printf("  overdue counts without the kind: %.1f ms\n", oldCounts);
    std::printf("  receivable orders read through: %.1f ms\n", onceMilliseconds(replaced(receivable, "from wxsj ", "from wxsj not indexed ")));
    std::printf("  sales lines, every document read: %.1f ms\n",
                onceMilliseconds("SELECT wxmx.id,wxsj.bh,pjsj.mc,pjsj.xh,wxmx.xsl,wxmx.sl,khsj.mc AS khmc,khsj.gddh,khsj.yddh,khsj.lxdz,khsj.ID "
                                 "as khid FROM (((wxsj JOIN wxmx ON wxmx.DJID in (wxsj.ID||'',wxsj.ID||'.0')) JOIN pjsj ON wxmx.pjid "
                                 "=pjsj.id) LEFT JOIN khsj ON wxsj.dwid =khsj.id) WHERE wxmx.id NOT IN (SELECT made.S1 FROM wxsj made "
                                 "WHERE made.S1 IS NOT NULL) AND wxmx.xaz ='真' and wxsj.shyg<>'' GROUP BY wxmx.id"));
    std::printf("  clerk assessment by app confirmation through the kind: %.1f ms\n",
                onceMilliseconds(replaced(assessed[0].first, "+wxsj.KID='1'", "wxsj.KID='1'")));
    benchmark::Shutdown();
    return 0;
}
