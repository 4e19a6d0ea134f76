// The report statement from filter fields: each key's clause, fields that add none, quoting, the
// first "and" of a template without "where", the service reports' order date columns, and the page
// total in the pager bar.
#include "reports/reportcatalogue.h"
#include "reports/reportquery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reportquerytest {

using reports::ReportFilterField;
using reports::ReportKind;

// Each field is passed alone, so the expected text is its whole clause, with the leading " and "
// that completeReportStatement later relies on.
TEST(ReportQuery, EachFilterKeyAddsItsClauseAndEmptyOrZeroIdsAddNone)
{
    struct Case {
        ReportFilterField field;
        ReportKind kind;
        std::string clause;
    };
    // Fields are key, shown text and ID. Dates and JSLX filter by the text, the other keys by the
    // ID. The kind picks the table: wxmx for goods, wxfwxm for services, while PJFL filters on
    // pjsj. RQ1 gets " 23:59" appended so that the last day counts in full, and it adds its clause
    // even when empty. An ID as small as 0.00000001 counts as zero, and keys are case-sensitive,
    // so "rq" is ignored like an unknown key.
    const Case cases[] = {
        {{"RQ", "2026-11-14", ""}, ReportKind::GoodsSummary, " and wxmx.RQ>= '2026-11-14'"},
        {{"RQ1", "2026-12-14", ""}, ReportKind::GoodsDetail, " and wxmx.RQ<= '2026-12-14 23:59'"},
        {{"RQ", "2026-11-14", ""}, ReportKind::ServiceSummary, " and wxfwxm.RQ>= '2026-11-14'"},
        {{"RQ1", "", ""}, ReportKind::ServiceDetail, " and wxfwxm.RQ<= ' 23:59'"},
        {{"PJID", "压缩机", "12"}, ReportKind::GoodsDetail, " and wxmx.PJID = '12'"},
        {{"KFID", "", "3"}, ReportKind::GoodsDetail, " and wxmx.KFID = '3'"},
        {{"DWID", "客户", "7"}, ReportKind::GoodsSummary, " and wxmx.DWID = '7'"},
        {{"FWID", "", "2"}, ReportKind::ServiceSummary, " and wxfwxm.FWID = '2'"},
        {{"PJFL", "货品", "2"}, ReportKind::GoodsSummary, " and pjsj.PJFL = '2'"},
        // The ID text goes in unchanged, not as the number read from it.
        {{"PJID", "", "12.0"}, ReportKind::GoodsDetail, " and wxmx.PJID = '12.0'"},
        {{"JSLX", "厂家结算", "1"}, ReportKind::ServiceSummary, " and wxfwxm.JSLX = '厂家结算'"},
        // A field cleared, never chosen, or not a number filters nothing.
        {{"PJID", "", "0"}, ReportKind::GoodsDetail, ""},
        {{"DWID", "", ""}, ReportKind::GoodsDetail, ""},
        {{"FWID", "", "abc"}, ReportKind::ServiceDetail, ""},
        {{"PJFL", "", "0.00000001"}, ReportKind::GoodsSummary, ""},
        {{"JSLX", "", "1"}, ReportKind::ServiceSummary, ""},
        {{"rq", "2026-11-14", ""}, ReportKind::GoodsSummary, ""},
        {{"ZDY1", "x", "5"}, ReportKind::GoodsSummary, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.clause, reports::reportCondition({c.field}, c.kind, "RQ")) << c.field.key << " " << c.field.id;
}

TEST(ReportQuery, TypedQuotesStayInsideTheirLiteral)
{
    // The ID "7' or '1" passes the zero test because a number is read from its start, unlike
    // "abc". The whole text then enters the statement, so doubling its quotes is what keeps it
    // inside one literal.
    const std::vector<ReportFilterField> fields = {{"RQ", "2026-11-14' or 1=1 --", ""}, {"DWID", "", "7' or '1"}};
    EXPECT_EQ(" and wxmx.RQ>= '2026-11-14'' or 1=1 --' and wxmx.DWID = '7'' or ''1'",
              reports::reportCondition(fields, ReportKind::GoodsDetail, "RQ"));
    EXPECT_EQ(" and wxfwxm.JSLX = '用户''结算'", reports::reportCondition({{"JSLX", "用户'结算", ""}}, ReportKind::ServiceDetail, "RQ"));
}

TEST(ReportQuery, ServiceReportsFilterAnotherDateColumnOnTheOrder)
{
    const std::vector<ReportFilterField> period = {{"RQ", "2026-12-01", ""}, {"RQ1", "2026-12-14", ""}};
    // The date code is accepted in lower case and moves both bounds from the service line to the
    // order table wxsj.
    EXPECT_EQ(" and wxsj.WGRQ>= '2026-12-01' and wxsj.WGRQ<= '2026-12-14 23:59'",
              reports::reportCondition(period, ReportKind::ServiceSummary, "wgrq"));
    const std::string summary = reports::queryTemplate(*reports::reportEntry("wxfwtj"));
    // A condition on wxsj needs that table in the from clause, so the summary template gains a
    // join for WGRQ. The template and the condition must therefore be built with the same date
    // column. With the intake date the template stays as it was.
    EXPECT_NE(std::string::npos, reports::reportTemplateFor(summary, ReportKind::ServiceSummary, "WGRQ")
                                     .find("from ((wxfwxm JOIN fwxm on wxfwxm.FWID = fwxm.ID) JOIN wxsj on wxsj.ID = wxfwxm.DJID)"));
    EXPECT_EQ(summary, reports::reportTemplateFor(summary, ReportKind::ServiceSummary, "rq"));
    EXPECT_EQ(" and wxsj.SHRQ>= '2026-12-01' and wxsj.SHRQ<= '2026-12-14 23:59'",
              reports::reportCondition(period, ReportKind::ServiceDetail, "SHRQ"));
    // A code that names no order date is the intake date, on the service line.
    EXPECT_EQ(" and wxfwxm.RQ>= '2026-12-01' and wxfwxm.RQ<= '2026-12-14 23:59'",
              reports::reportCondition(period, ReportKind::ServiceDetail, "BH;drop table wxsj"));
    // A column name cannot be quoted like a value, so only recognised codes pass through, in upper
    // case, and everything else becomes RQ.
    EXPECT_EQ("WXYGH", reports::reportDateColumn("wxygh"));
    EXPECT_EQ("RQ", reports::reportDateColumn(""));
}

TEST(ReportQuery, TheFirstAndBecomesWhereOnlyWhenTheTemplateHasNone)
{
    const std::string condition = " and wxmx.RQ>= '2026-11-14' and wxmx.RQ<= '2026-12-14 23:59'";
    const std::string services = reports::queryTemplate(*reports::reportEntry("wxfwmx"));
    const std::string serviceCondition = " and wxfwxm.RQ>= '2026-11-14' and wxfwxm.RQ<= '2026-12-14 23:59'";
    const std::string statement = reports::completeReportStatement(services, serviceCondition);
    // This template has no where of its own, so the first "and" turns into "where" and the second
    // stays. The condition lands ahead of the order by.
    EXPECT_NE(std::string::npos,
              statement.find("wxfwxm.DJID = wxsj.ID)   where wxfwxm.RQ>= '2026-11-14' and wxfwxm.RQ<= '2026-12-14 23:59' order by wxfwxm.ID"))
        << statement;
    // The goods movement's lines of every kind: its period bounds their keys too, found by kind and date.
    const std::vector<ReportFilterField> period = {{"RQ", "2026-11-14", ""}, {"RQ1", "2026-12-14", ""}};
    // The last argument asks for the additional bound on wxmx.ID. It is added after the date
    // clauses and does not replace them, since lines from other dates can have IDs between the
    // smallest and the largest.
    const std::string movement = reports::completeReportStatement(reports::queryTemplate(*reports::reportEntry("hpwlmx")),
                                                                  reports::reportCondition(period, ReportKind::GoodsDetail, "RQ", true));
    EXPECT_NE(std::string::npos, movement.find("wxsj.dwid)   where wxmx.RQ>= '2026-11-14' and wxmx.RQ<= '2026-12-14 23:59' and wxmx.ID "
                                               "between (select min(m.ID) from wxmx m where m.KID in (with recursive"))
        << movement;
    // The period is repeated inside the subquery under the alias m, so the smallest and largest
    // IDs come from lines within the same dates. The recursive part supplies the kinds, and its
    // null is filtered out before they are used.
    EXPECT_NE(std::string::npos, movement.find("select v from k where v is not null) and m.RQ>= '2026-11-14' and m.RQ<= '2026-12-14 "
                                               "23:59') and (select max(m.ID)"))
        << movement;
    // Without the last argument the same period gives just the two date clauses.
    EXPECT_EQ(condition, reports::reportCondition(period, ReportKind::GoodsDetail, "RQ"));
    // Without a period on the lines' date, or for another kind's report, no bound.
    EXPECT_EQ(std::string::npos, reports::reportCondition(period, ReportKind::GoodsDetail, "PGRQ", true).find("between"));
    EXPECT_EQ(std::string::npos, reports::reportCondition({}, ReportKind::GoodsDetail, "RQ", true).find("between"));
    EXPECT_EQ(std::string::npos, reports::reportCondition(period, ReportKind::GoodsSummary, "RQ", true).find("between"));

    const std::string purchase = reports::queryTemplate(*reports::reportEntry("jhdhz"));
    // The purchase template already has a where, so the first "and" is kept. Its two kinds stand
    // in brackets, so the added clauses restrict both of them, and the condition must come before
    // the group by.
    EXPECT_NE(std::string::npos, reports::completeReportStatement(purchase, condition + " and wxmx.PJID = '3'")
                                     .find("(wxmx.KID = '2' OR wxmx.KID = '14')   and wxmx.RQ>= '2026-11-14' and wxmx.RQ<= "
                                           "'2026-12-14 23:59' and wxmx.PJID = '3' group by wxmx.PJID"));
    // Without any clause the placeholder goes and nothing else changes.
    const std::string service = reports::queryTemplate(*reports::reportEntry("wxfwtj"));
    EXPECT_EQ(std::string::npos, reports::completeReportStatement(service, "").find("#"));
    EXPECT_EQ(std::string::npos, reports::completeReportStatement(service, "").find("where"));
}

TEST(ReportQuery, ThePageTotalIsTheLastCellOfTheBarsRow)
{
    const std::string bar = "<table border=1><tr><td>共[2]条记录</td></tr></table>";
    // The total goes in before the row's end, after the record count, and always shows two
    // decimals: 12.5 becomes 12.50.
    EXPECT_EQ("<table border=1><tr><td>共[2]条记录</td><td>         当前页合计金额：12.50  </td></tr></table>",
              reports::withPageTotal(bar, 12.5));
    // An exact half rounds up here, 0.125 to 0.13, where rounding to even would give 0.12.
    EXPECT_NE(std::string::npos, reports::withPageTotal(bar, 0.125).find("：0.13  "));
    // The colon directly before the zero proves that -0.001 loses its minus sign once it rounds to
    // zero.
    EXPECT_NE(std::string::npos, reports::withPageTotal(bar, -0.001).find("：0.00  "));
}

TEST(ReportCatalogue, EveryKeyHasItsWindowColumnsAndLeadsToItsDetail)
{
    ASSERT_EQ(12u, reports::reportEntries().size());
    for (const reports::ReportEntry& e : reports::reportEntries()) {
        const auto& columns = reports::reportColumns(e.kind);
        // The expected count depends on the kind alone, so adding a column to one kind changes
        // this number for every report of that kind.
        const std::size_t expected = e.kind == ReportKind::GoodsSummary   ? 9
                                     : e.kind == ReportKind::GoodsDetail  ? 13
                                     : e.kind == ReportKind::ServiceSummary ? 5
                                                                          : 8;
        EXPECT_EQ(expected, columns.size()) << e.key;
        // The last column must have width 0 in every report, so a new column with a width of its
        // own goes before it.
        EXPECT_EQ(0, columns.back().width) << e.key;
        if (reports::isSummary(e.kind)) {
            // A summary's detailKey must name an existing entry that has a preset and is on the
            // same side, goods or service. A mistyped key stops the test here, before the pointer
            // is read.
            const reports::ReportEntry* detail = reports::reportEntry(e.detailKey);
            ASSERT_NE(nullptr, detail) << e.key;
            EXPECT_NE(nullptr, detail->preset) << e.key;
            EXPECT_EQ(reports::isServiceReport(e.kind), reports::isServiceReport(detail->kind)) << e.key;
        } else {
            EXPECT_NE(nullptr, e.preset) << e.key;
        }
    }
    // Lookup is case-sensitive: "jhdhz" is found above, while its upper-case form gives null, so
    // callers must pass the key exactly as listed.
    EXPECT_EQ(nullptr, reports::reportEntry("JHDHZ"));
}

}  // namespace reportquerytest
