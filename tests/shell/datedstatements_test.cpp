// Every statement on the work orders over a range of the completion, sending, dispatch or audit date or
// the app's confirmation time
// seeks the range in the date's index: none reads every work order through the kind's index of keys
// (which the engine, without statistics, rates above any date range when the kind can be sought).
// Over the dates with a kind-led index of their own the kind is still sought there.
#include "data/tables/freshdb.h"

#include "customers/followuplist.h"
#include "data/documenttables.h"
#include "orderlists/orderlistquery.h"
#include "reports/categorystatistics.h"
#include "reports/incomestatement.h"
#include "reports/repairmanperformance.h"
#include "reports/repairreceipts.h"
#include "reports/repairstatistics.h"
#include "staff/assessment.h"
#include "staff/payrollcommission.h"
#include "staff/payrollquery.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks query plans rather than results: builders() lists the functions that write the
// statements, plan() has SQLite explain each one, and the tests search the plan text for index
// names and key terms. Both tests walk the same table, the first with the columns each entry
// lists, the second with three other dates handed to every entry. The plans depend on the indexes
// of the fixture's database, so a renamed index or a reworded condition shows up here even when
// the statement still returns the right rows.
const char* const kFrom = "2024-03-01";
// The dates are compared as text, and '2024-03-31 09:00' sorts after '2024-03-31'. The time is
// what keeps the last day inside the range.
const char* const kTo = "2024-03-31 23:59";

// One statement under test. sql must cope with columns outside the list too, because the second
// test calls it with dates the window may not offer.
struct Builder {
    const char* what;
    std::vector<std::string> columns;  // the date columns its window offers that are led by their index
    std::function<std::string(const std::string& column)> sql;
    bool openEnded = false;  // the range has a lower bound only on the column
};

std::string lower(std::string text)
{
    // tolower is undefined for negative values, so each char goes through unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

class DatedStatements : public FreshDbTest {
protected:
    std::string plan(const std::string& sql)
    {
        std::string steps;
        for (const RecordRow& row : dbConnection.query("explain query plan " + sql)) steps += row.get("detail") + "\n";
        // This check matters for the tests that look for missing text: a statement that fails to
        // prepare gives an empty plan, in which no scan would ever be found. It is an EXPECT
        // because an ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ("", dbConnection.getLastError()) << sql;
        return steps;
    }
    static std::vector<Builder> builders()
    {
        // The lambdas below capture this and dated by value, since they are called after this
        // function has returned.
        const std::string store = " and wxsj.MDID = '2'";
        orderlists::OrderListConditions dated;
        dated.startDate = "2024-03-01";
        dated.endDate = "2024-03-31";
        dated.headerFieldCount = 2;
        return {
            {"repair statistics", {"PGRQ", "WGRQ", "FJRQ"},
             [](const std::string& c) {
                 return repairstats::statisticsStatement(c, kFrom, kTo, " and KID ='1' and MDID = '2'", repairstats::Grouping::Brand, "<=");
             }},
            {"repair statistics' states", {"PGRQ", "WGRQ", "FJRQ"},
             [](const std::string& c) { return repairstats::stateStatement(c, kFrom, kTo, " and KID ='1'", "<="); }},
            {"repair statistics' orders",
             {"PGRQ", "WGRQ", "FJRQ"},
             [](const std::string& c) {
                 return repairstats::detailBatchStatement(repairstats::detailCondition({c, kFrom, kTo, "0", ""}, ""), c, 0);
             }},
            {"category statistics", {"PGRQ", "WGRQ", "FJRQ"},
             [store](const std::string& c) { return categorystats::statement({"DQPP", c, kFrom, kTo, " and KID ='1'" + store}); }},
            {"repairman performance", {"PGRQ", "WGRQ", "FJRQ", "SHRQ"},
             [store](const std::string& c) { return repairmanperf::statement(c, kFrom, kTo, repairmanperf::filter(false, "", store), "<="); }},
            {"business status: repair sums", {"PGRQ", "WGRQ", "SHRQ"},
             [store](const std::string& c) { return incomestatement::figureStatements(c, {kFrom, kTo}, store, "")[0]; }},
            {"business status: parts cost", {"PGRQ", "WGRQ", "SHRQ"},
             [store](const std::string& c) { return incomestatement::figureStatements(c, {kFrom, kTo}, store, "")[1]; }},
            {"repairman assessment", {"PGRQ", "WGRQ", "FJRQ", "SHRQ", "WXYGH"},
             [](const std::string& c) {
                 // Just the date column and the range are filled in; the other inputs keep their
                 // defaults. The entry is marked open-ended, so only the lower bound is looked for
                 // in the plan.
                 RepairmanAssessmentInputs in;
                 in.dateField = c;
                 in.from = kFrom;
                 in.to = kTo;
                 return repairmanAssessmentSql(in);
             },
             true},
            {"clerk assessment", {"PGRQ", "WGRQ", "WXYGH"},
             [](const std::string& c) {
                 ClerkAssessmentInputs in;
                 in.dateField = c;
                 in.from = kFrom;
                 in.to = kTo;
                 return clerkAssessmentSql(in);
             },
             true},
            {"repair receipts", {"WGRQ", "SHRQ"},
             [store](const std::string& c) { return repairreceipts::statement(c, kFrom, kTo, store, ""); }},
            {"follow-up count", {"WGRQ", "FJRQ"},
             [](const std::string& c) {
                 FollowUpSearch s;
                 s.dateChoice = c;
                 s.start = platform::makeDateTime(2024, 3, 1);
                 s.end = platform::makeDateTime(2024, 3, 31);
                 s.store = "2";
                 return followUpCountStatement(followUpWhere(s));
             }},
            {"follow-up page", {"WGRQ", "FJRQ"},
             [](const std::string& c) {
                 // The same condition as the count above, but with an order added. An ORDER BY can
                 // draw the engine to an index that saves sorting, so the page needs its own
                 // check.
                 FollowUpSearch s;
                 s.dateChoice = c;
                 s.start = platform::makeDateTime(2024, 3, 1);
                 s.end = platform::makeDateTime(2024, 3, 31);
                 return followUpPageStatement(followUpWhere(s), followUpOrder(""), 0, 100);
             }},
            {"order takers' repair orders", {"WGRQ", "FJRQ", "SHRQ"},
             [](const std::string& c) { return orderTakerOrdersStatement(OrderTakerFormula::Repair, {kFrom, kTo}, c); }},
            {"payroll commission of one", {"WGRQ", "FJRQ", "SHRQ"},
             [](const std::string& c) { return payrollCommissionStatement(c, "2024-03-01", "2024-03-31", "7"); }},
            {"order list count", {"PGRQ", "WGRQ", "FJRQ", "SHRQ", "WXYGH"},
             [dated](const std::string& c) {
                 // A captured copy is const inside the lambda, so each call sets its date column
                 // on a fresh one.
                 orderlists::OrderListConditions k = dated;
                 k.dateColumnSetting = c;
                 return orderlists::orderListStatement({"BH"}, k, orderlists::isOrderColumn, orderlists::StatementUse::Count);
             }},
        };
    }
};

TEST_F(DatedStatements, EachSeeksTheRangeInTheDatesIndexNotTheKind)
{
    for (const Builder& b : builders())
        for (const std::string& column : b.columns) {
            const std::string sql = b.sql(column);
            SCOPED_TRACE(std::string(b.what) + " by " + column + "\n" + sql);
            const std::string steps = plan(sql);
            // For WGRQ this gives "INDEX wxsj_wgrq (WGRQ>? AND WGRQ<?)", and for an open-ended
            // SHRQ "INDEX wxsj_shrq (SHRQ>?)". SQLite prints >= and <= as > and < here. The column
            // straight after the bracket shows that the date leads the seek; an index sought by
            // kind first would have KID there.
            const std::string seek = "INDEX wxsj_" + lower(column) + " (" + column + ">?" + (b.openEnded ? ")" : " AND " + column + "<?)");
            EXPECT_NE(std::string::npos, steps.find(seek)) << steps;
            // These two searches cover the whole plan, so a join or subquery that reads wxsj a
            // second time by the kind or by a scan fails too, even if the main read seeks the
            // date.
            EXPECT_EQ(std::string::npos, steps.find("wxsj_kid_id (KID=?)")) << steps;
            EXPECT_EQ(std::string::npos, steps.find("SCAN wxsj")) << steps;
        }
}

// The intake date and the dates with their own kind-led index: the kind's term is still sought there.
TEST_F(DatedStatements, OverTheOtherDatesTheKindIsSoughtInItsOwnIndex)
{
    for (const Builder& b : builders())
        for (const char* column : {"RQ", "GJRQ", "QJRQ"}) {
            const std::string sql = b.sql(column);
            // The column may be written with a table name (".RQ>") or bare (" RQ>"). The dot or
            // space in front keeps RQ from being found inside WGRQ, and the lone > also matches
            // >=.
            if (sql.find(std::string(".") + column + ">") == std::string::npos && sql.find(std::string(" ") + column + ">") == std::string::npos)
                continue;  // a builder that offers no such date reads another
            SCOPED_TRACE(std::string(b.what) + " by " + column + "\n" + sql);
            const std::string steps = plan(sql);
            // No particular index is asked for here; the plan must only avoid a scan and the
            // kind's index of keys.
            EXPECT_EQ(std::string::npos, steps.find("SCAN wxsj")) << steps;
            EXPECT_EQ(std::string::npos, steps.find("wxsj_kid_id (KID=?)")) << steps;
        }
}
