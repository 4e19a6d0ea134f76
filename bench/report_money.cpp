// The money reports on the report shop (all stores and accounts, the default date columns), over the
// last month and the last year of the shop: the cash-flow detail (page 1, its count and the opening
// amount), the cash-flow summary (page 1 and its count), the repair receipts (page 1 and its count)
// and the partner statement (page 1 with its opening balance) for the busiest partner and for none.
// Each window's fill against its statements run with nothing but sqlite3's prepare and step, and
// those against the best hand-written statements for the same rows and figures, both sides of a
// figure in turn (runInTurn). Prints the ratios. The opening amounts of both sides must agree, or
// nothing is timed.
// The windows are loaded without being shown: these windows pump events inside their fill for the
// wait window, which would paint a shown page there, while every other window's page paints after
// its fill. The receipts' month is also run on a shown window, for reference.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (200000 unless given; 1000000 for the big shop).
#include "data/dbconnection.h"
#include "data/leancount.h"
#include "data/queryrewrite.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "platform/forms/window.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "reports/cashflow.h"
#include "reports/cashflowforms.h"
#include "reports/partnerstatement.h"
#include "reports/partnerstatementform.h"
#include "reports/repairreceipts.h"
#include "reports/repairreceiptsform.h"
#include "reportshop.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Range {
    const char* name;
    platform::DateTime from;
    platform::DateTime to;
    const char* fromText;
    const char* toText;
};
const Range kRanges[] = {
    {"Month", platform::makeDateTime(2024, 12, 1), platform::makeDateTime(2024, 12, 31), "2024-12-01", "2024-12-31 23:59"},
    {"Year", platform::makeDateTime(2024, 1, 1), platform::makeDateTime(2024, 12, 31), "2024-01-01", "2024-12-31 23:59"},
};

std::unique_ptr<CashFlowDetailForm> detail;
std::unique_ptr<CashFlowSummaryForm> summary;
std::unique_ptr<RepairReceiptsForm> receipts;
std::unique_ptr<PartnerStatementForm> statement;
std::unique_ptr<RepairReceiptsForm> shownReceipts;
long long busiestPartner = 0;

std::string pageOf(const std::string& sql) { return sql + " limit 0,100"; }
// The count of a list as the data layer sends it.
std::string countOf(const std::string& list)
{
    return leanCountQuery(programDatabase.handle(), sqlrewrite::normalizeJoins(sqlrewrite::countQuery(list)));
}

// ---- the statements as the windows build them ----

std::vector<std::string> detailStatements(const Range& r)
{
    const cashflow::Range range{"SHRQ", r.fromText, r.toText};
    const std::string list = cashflow::detailStatement(range, -1, "");
    return {cashflow::openingStatement(range, -1, ""), pageOf(list), countOf(list)};
}

std::vector<std::string> summaryStatements(const Range& r)
{
    const cashflow::Range range{"SHRQ", r.fromText, r.toText};
    const std::string list = cashflow::summaryStatement(range, -1, "", "");
    return {pageOf(list), countOf(list)};
}

std::vector<std::string> receiptsStatements(const Range& r)
{
    const std::string list = repairreceipts::statement("WGRQ", r.fromText, r.toText, "", "");
    return {pageOf(list), countOf(list)};
}

std::vector<std::string> statementStatements(const Range& r, long long partner)
{
    const std::string list = partnerstatement::rowsStatement(r.fromText, r.toText, partner);
    return {partnerstatement::openingStatement(r.fromText, partner), pageOf(list), countOf(list)};
}

// ---- the best hand-written statements for the same rows and figures ----

std::vector<std::string> detailBest(const Range& r)
{
    const std::string range = std::string("w.SHRQ>='") + r.fromText + "' and w.SHRQ<='" + r.toText + "' and s.JE<>0";
    // The money held when the range begins: the opening rows and every line of a document audited before it.
    return {std::string("select (select total(JE) from sfkmx where KID='25')+(select total(s.JE) from wxsj w join sfkmx s on "
                        "s.DJID=CAST(w.ID AS TEXT) where w.SHRQ>'1900' and w.SHRQ<'") +
                r.fromText + "' and s.KID<>'25' and s.JE<>0) as je",
            "select w.BH,w.RQ,w.BZ,s.RQ,s.JE,s.ZHID,w.ID,w.KID,a.MC,k.MC,t.MC from wxsj w join sfkmx s on s.DJID=CAST(w.ID AS TEXT) "
            "join kjkm a on a.ID=s.ZHID left join khsj k on k.ID=s.DWID join klb t on t.ID=w.KID where " + range +
                " order by w.SHRQ,w.ID,s.ID limit 100",
            "select count(*) from wxsj w join sfkmx s on s.DJID=CAST(w.ID AS TEXT) join kjkm a on a.ID=s.ZHID join klb t on t.ID=w.KID "
            "where " + range};
}

std::vector<std::string> summaryBest(const Range& r)
{
    const std::string days =
        std::string("select substr(w.RQ,1,10) as day,min(w.RQ),min(w.ID),total(case when w.HJJE>0 then w.HJJE+ifnull(w.CJHJ,0) else 0 end),"
                    "total((select total(case when JE>0 then JE else 0 end) from sfkmx where DJID=CAST(w.ID AS TEXT))),"
                    "total(case when w.HJJE<0 and (select count(*)=0 or total(ifnull(JE,0)<=0)>0 from sfkmx where DJID=CAST(w.ID AS TEXT)) "
                    "then w.HJJE+ifnull(w.CJHJ,0) else 0 end),"
                    "total((select total(case when JE<0 then JE else 0 end) from sfkmx where DJID=CAST(w.ID AS TEXT))) from wxsj w where "
                    "w.SHRQ>='") +
        r.fromText + "' and w.SHRQ<='" + r.toText + "' group by day order by day";
    return {days + " limit 100",
            std::string("select count(distinct substr(RQ,1,10)) from wxsj where SHRQ>='") + r.fromText + "' and SHRQ<='" + r.toText +
                "'"};
}

std::vector<std::string> receiptsBest(const Range& r)
{
    const std::string where =
        std::string(" from wxsj where KID='1' and WGRQ>='") + r.fromText + "' and WGRQ<='" + r.toText + "'";
    return {"select ID,KID,DJLX,BH,RQ,WGRQ,KHXM,CJHJ,BCJS,YHHJ,YHJS,BZ" + where + " order by WGRQ,ID limit 100",
            "select count(*)" + where};
}

std::vector<std::string> statementBest(const Range& r, long long partner)
{
    const std::string p = partner > 0 ? " and (w.DWID='" + std::to_string(partner) + "' or w.JSDWID='" + std::to_string(partner) + "')" : "";
    const std::string kinds = " and w.SH='3' and w.KID<>'4' and w.KID<>'5'" + p;
    const std::string before = std::string(" where w.RQ<'") + r.fromText + "'" + kinds;
    const std::string in = std::string(" where w.RQ>='") + r.fromText + "' and w.RQ<='" + r.toText + "'" + kinds;
    return {"select (select total(w.HJJE) from wxsj w join khsj k on k.ID=w.DWID join klb t on t.ID=w.KID" + before +
                ")-(select total(s.JE) from wxsj w join sfkmx s on s.DJID=CAST(w.ID AS TEXT) join khsj k on k.ID=w.DWID join klb t on "
                "t.ID=w.KID" + before + ") as ye",
            "select w.HJJE,w.BCJS,w.YHJE,w.ID,k.ID,k.BH,k.MC,w.RQ,w.BH,t.ID,t.MC,s.JE,w.BZ,s.ID from wxsj w left join sfkmx s on "
            "s.DJID=CAST(w.ID AS TEXT) join klb t on t.ID=w.KID join khsj k on k.ID=w.DWID" + in + " order by w.RQ,w.ID,s.ID limit 100",
            "select count(*) from wxsj w left join sfkmx s on s.DJID=CAST(w.ID AS TEXT) join klb t on t.ID=w.KID join khsj k on "
            "k.ID=w.DWID" + in};
}

// Both sides of a figure carry the same opening amount, else the ratio weighs different work.
bool openingsAgree()
{
    auto same = [](const std::string& name, const std::string& program, const std::string& best, const char* column) {
        const std::string a = dbConnection.queryFirst(program).get(column), b = dbConnection.queryFirst(best).get(column);
        if (std::fabs(std::atof(a.c_str()) - std::atof(b.c_str())) < 0.005) return true;
        std::cerr << name << ": the opening amount by hand is " << b << ", the program's " << a << "\n";
        return false;
    };
    bool agree = true;
    for (const Range& r : kRanges) {
        agree = same(std::string("Detail") + r.name, detailStatements(r)[0], detailBest(r)[0], "je") && agree;
        for (const long long partner : {busiestPartner, 0LL})
            agree = same(std::string("Partner") + r.name, statementStatements(r, partner)[0], statementBest(r, partner)[0], "ye") && agree;
    }
    return agree;
}

// ---- the windows ----

template <class Form>
void setRange(Form& f, const Range& r)
{
    f.日期框1.setValue(r.from);
    f.日期框2.setValue(r.to);
}

void setReceipts(RepairReceiptsForm& f, const Range& r)
{
    setRange(f, r);
    f.组合框门店.setCurrentIndex(0);
}

// The sides of one figure: the window's fill, its statements by hand, the best hand-written statements.
struct MoneyFigure {
    std::string name;
    std::function<void()> prepare;  // sets the window's inputs
    std::function<void()> window;
    std::vector<std::string> plain, best;
};
std::vector<MoneyFigure> figures;

void registerFigure(const std::string& name, std::function<void()> prepare, std::function<void()> window,
                    std::vector<std::string> plain, std::vector<std::string> best)
{
    figures.push_back({name, std::move(prepare), std::move(window), std::move(plain), std::move(best)});
}

void registerAll()
{
    for (const Range& r : kRanges) {
        const std::string period = r.name;
        registerFigure(
            "Detail" + period,
            [&r] {
                setRange(*detail, r);
                detail->组合框帐户.setCurrentIndex(0);
                detail->组合框门店.setCurrentIndex(0);
            },
            [] { detail->queryCashFlowDetail(); }, detailStatements(r), detailBest(r));
        registerFigure(
            "Summary" + period,
            [&r] {
                setRange(*summary, r);
                summary->组合框帐户.setCurrentIndex(0);
            },
            [] { summary->queryCashFlowSummary(); }, summaryStatements(r), summaryBest(r));
        registerFigure(
            "Receipts" + period, [&r] { setReceipts(*receipts, r); }, [] { receipts->queryRepairReceipts(); },
            receiptsStatements(r), receiptsBest(r));
        for (const bool busiest : {true, false}) {
            const long long partner = busiest ? busiestPartner : 0;
            registerFigure(
                (busiest ? "Partner" : "AllPartners") + period,
                [&r, partner] {
                    setRange(*statement, r);
                    statement->组合框单位.clear();
                    statement->组合框单位.addItem(partner > 0 ? "busiest" : "", static_cast<int>(partner));
                    statement->组合框单位.setCurrentIndex(partner > 0 ? 0 : -1);
                },
                [] { statement->queryPartnerStatement(); }, statementStatements(r, partner), statementBest(r, partner));
        }
    }
    benchmark::RegisterBenchmark("BM_ReceiptsMonthPaintedInTurn", [](benchmark::State& s) {
        setReceipts(*shownReceipts, kRanges[0]);
        const std::vector<std::string> plain = receiptsStatements(kRanges[0]);
        runInTurn(
            s, [] { shownReceipts->queryRepairReceipts(); }, [&plain] { benchmark::DoNotOptimize(plainLoops(plain)); });
    })->Unit(benchmark::kMillisecond);
    for (const MoneyFigure& f : figures)
        registerWindowFigure("BM_" + f.name, [&f](benchmark::State&) {
            f.prepare();
            return WindowFigureSides{f.window, [&f] { benchmark::DoNotOptimize(plainLoops(f.plain)); },
                                     [&f] { benchmark::DoNotOptimize(plainLoops(f.best)); }};
        });
}

}  // namespace

int main(int argc, char** argv)
{
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    if (!shopdata::openReportShop(orders)) return 1;
    busiestPartner = std::atoll(dbConnection
                                    .queryFirst("select DWID from wxsj where SH='3' and KID<>'4' and KID<>'5' and DWID<>'' group by "
                                                "DWID order by count(*) desc limit 1")
                                    .get("DWID")
                                    .c_str());
    detail = std::make_unique<CashFlowDetailForm>();
    summary = std::make_unique<CashFlowSummaryForm>();
    receipts = std::make_unique<RepairReceiptsForm>();
    statement = std::make_unique<PartnerStatementForm>();
    for (forms::Window* w : std::initializer_list<forms::Window*>{detail.get(), summary.get(), receipts.get(), statement.get()}) {
        w->setLoadsHidden(true);
        w->load();
    }
    shownReceipts = std::make_unique<RepairReceiptsForm>();
    shownReceipts->load();
    std::cout << "shop: " << orders << " work orders, " << dbConnection.countRows("select ID from sfkmx")
              << " receipt lines; busiest partner " << busiestPartner << "\n";

    if (!openingsAgree()) return 1;
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nEach window's fill against its statements by hand:\n");
    for (const MoneyFigure& f : figures) reporter.printInTurn(f.name + ": window / sqlite3", "BM_" + f.name + "WindowInTurn", 1.5);
    std::printf("\nThose statements against the best hand-written ones:\n");
    for (const MoneyFigure& f : figures) reporter.printInTurn(f.name + ": statements / best", "BM_" + f.name + "StatementsInTurn", 3);
    if (reporter.inTurnSideMilliseconds("BM_ReceiptsMonthPaintedInTurn", true) > 0)
        std::printf("\nFor reference, no target: receipts last month filled on a shown window, which paints it inside the fill, "
                    "%.2f ms CPU; its statements by hand %.2f ms\n",
                    reporter.inTurnSideMilliseconds("BM_ReceiptsMonthPaintedInTurn", true),
                    reporter.inTurnSideMilliseconds("BM_ReceiptsMonthPaintedInTurn", false));
    detail->close();
    summary->close();
    receipts->close();
    statement->close();
    shownReceipts->close();
    shownReceipts.reset();
    detail.reset();
    summary.reset();
    receipts.reset();
    statement.reset();
    benchmark::Shutdown();
    return 0;
}
