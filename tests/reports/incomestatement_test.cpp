// The business-status figures and statement lines without the window, on a copy of the new
// database with documents of every counted kind; sums checked against the sqlite3 program.
#include "reportsfixture.h"

#include "platform/ini.h"
#include "reports/incomestatement.h"
#include "businessshop.h"

#include <tuple>

namespace incomestatementtest {

using incomestatement::Figures;
using incomestatement::Period;

// Gets the ten figures by two separate routes, computeFigures and SQL given to the sqlite3
// program, and compares them place by place. The figures carry no names in that comparison, so
// asList and bySqlite must list them in the same order; a figure added or moved in one has to be
// added or moved in the other.
class IncomeStatementFiguresTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        businessshop::seed([this](const std::string& sql) { run(sql); });
    }

    static const Period& december()
    {
        // The end bound is text and compares as text: a time of 23:59 on the 31st is still inside,
        // while 23:59:30 is a longer string with the same beginning, sorts after it and falls
        // outside. Being static, the object outlives the call, so the returned reference stays
        // valid.
        static const Period p{"2026-12-01", "2026-12-31 23:59"};
        return p;
    }
    // The ten figures in a fixed order, for comparing with what sqlite3 prints.
    static std::vector<double> asList(const Figures& f)
    {
        // This order is that of the selects in bySqlite, not necessarily that of the struct.
        return {f.repairIncome,   f.repairOtherCost, f.repairPartsCost, f.salesIncome,        f.salesPartsCost,
                f.dailyIncome,    f.dailyExpense,    f.payrollExpense,  f.complaintPenalties, f.reworkPenalties};
    }
    // The same ten written independently: the bounds as BETWEEN, sums with total().
    std::vector<double> bySqlite(const std::string& d, const std::string& storeId)
    {
        // An empty store id means every store, so no condition is added at all.
        const std::string store = storeId.empty() ? "" : " and MDID = '" + storeId + "'";
        // The line sums join two tables, so the store column is named through the document alias
        // h.
        const std::string lineStore = storeId.empty() ? "" : " and h.MDID = '" + storeId + "'";
        // Written out again rather than taken from december(), which keeps this side independent;
        // a change of the month there has to be made here too.
        const std::string range = " between '2026-12-01' and '2026-12-31 23:59'";
        // Ends at the equals sign, and each use appends the quoted kind. total() gives 0.0 where
        // no row matches, while sum() would give NULL, printed as an empty line that std::stod
        // below cannot read.
        const std::string head = "select total(HJJE) from wxsj where KID=";
        // Cost is unit cost times quantity over the lines of the matching documents, with DJID
        // matched to the document key as text. For sales only kind 3 is read here, so a return of
        // kind 34 dated in December would lower the computed figures but not these; returns have
        // their own test below.
        const std::string lines = "select total(m.CBDJ*m.SL) from wxsj h, wxmx m where m.DJID=cast(h.ID as text) and h.KID=";
        // Ten statements in one call, one number a line. Only the three repair sums use the date
        // column d; sales, daily income and expense, wages and penalties stay on RQ whatever d is,
        // which is what the WGRQ round of the comparison checks.
        const std::string out = sqliteTool(
            head + "'1' and " + d + range + store + ";select total(QTF) from wxsj where KID='1' and " + d + range + store +
            ";" + lines + "'1' and h." + d + range + lineStore + ";" + head + "'3' and RQ" + range + store + ";" + lines +
            "'3' and h.RQ" + range + lineStore + ";" + head + "'7' and RQ" + range + store + ";" + head + "'21' and RQ" +
            range + store + ";" + head + "'39' and RQ" + range + store +
            ";select total(CHHJ) from ts where KID='35' and RQ" + range + store + ";select total(CHHJ) from ts where KID='36' and RQ" +
            range + store);
        std::vector<double> values;
        std::size_t at = 0;
        // Relies on output without a newline at its end: after such a newline one more pass would
        // hand std::stod an empty string, which throws. For "1.5\n2.0" the first pass reads 1.5
        // and moves to position 4, the second finds no newline, reads 2.0 to the end and stops.
        while (at <= out.size()) {
            const std::size_t nl = out.find('\n', at);
            values.push_back(std::stod(out.substr(at, nl - at)));
            if (nl == std::string::npos) break;
            at = nl + 1;
        }
        return values;
    }
};

TEST(IncomeStatementPeriod, MonthTabPadsAndGivesDayZeroOutsideTheCalendar)
{
    // The year is padded to four places and the month to two, even for text such as "abc".
    // February covers the century rule: 1900 has 28 days, 2000 has 29. Where the month has no
    // length the last day is a single "0", and year 19 gets this although June itself is a valid
    // month.
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases = {
        {"2020", "2", "2020-02-01", "2020-02-29 23:59"}, {"2019", "2", "2019-02-01", "2019-02-28 23:59"},
        {"1900", "2", "1900-02-01", "1900-02-28 23:59"}, {"2000", "02", "2000-02-01", "2000-02-29 23:59"},
        {"2026", "6", "2026-06-01", "2026-06-30 23:59"}, {"19", "6", "0019-06-01", "0019-06-0 23:59"},
        {"2026", "13", "2026-13-01", "2026-13-0 23:59"}, {"2026", "0", "2026-00-01", "2026-00-0 23:59"},
        {"abc", "6", "0abc-06-01", "0abc-06-0 23:59"},
    };
    for (const auto& [year, month, start, end] : cases) {
        const Period p = incomestatement::monthPeriod(year, month);
        EXPECT_EQ(start, p.start) << year << "/" << month;
        EXPECT_EQ(end, p.end) << year << "/" << month;
    }
    const Period day = incomestatement::dayPeriod(platform::makeDateTime(2024, 2, 29));
    EXPECT_EQ("2024-02-29", day.start);
    EXPECT_EQ("2024-02-29 23:59", day.end);
}

TEST(IncomeStatementPeriod, OnlyTheFiveOrderDatesAreTakenAsTheRepairDateColumn)
{
    // A name must match one of the five whole, in upper or lower case, and comes back spelled as
    // it was stored. A leading space or extra characters at the end are enough to fall back to RQ.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"WGRQ", "WGRQ"}, {"wgrq", "wgrq"}, {"PGRQ", "PGRQ"}, {"FJRQ", "FJRQ"}, {"GjRq", "GjRq"}, {"SHRQ", "SHRQ"},
        {"YYRQ", "RQ"},   {"接修日期", "RQ"}, {"", "RQ"},        {"RQ", "RQ"},     {"WGRQ'--", "RQ"}, {" WGRQ", "RQ"},
    };
    for (const auto& [stored, column] : cases) EXPECT_EQ(column, incomestatement::repairDateColumn(stored)) << stored;
}

TEST(IncomeStatementLines, AmountTextRoundsHalfAwayFromZeroToTwoDecimals)
{
    // 2.005 is held in binary as slightly less than 2.005, so plain two-decimal formatting would
    // give 2.00; the expected 2.01 needs rounding that allows for this. A negative amount that
    // rounds to nothing loses its minus. In the last case the cents come out as 00, so they cannot
    // be relied on at thirteen whole digits.
    const std::vector<std::pair<double, std::string>> cases = {
        {1234.5, "1234.50"}, {0, "0.00"},       {2.005, "2.01"},     {-2.005, "-2.01"},
        {-20, "-20.00"},     {0.004, "0.00"},   {-0.004, "0.00"},    {1000000.01, "1000000.01"},
        {1234567.89, "1234567.89"}, {99999999999.995, "100000000000.00"}, {1234567890123.456, "1234567890123.00"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(text, incomestatement::amountText(value)) << value;
}

TEST(IncomeStatementLines, ThirteenLinesWithCodesMagnitudesAndTheProfitRule)
{
    Figures f;
    f.repairIncome = 1000;
    f.repairPartsCost = 300;
    f.repairOtherCost = 50;
    std::vector<incomestatement::Line> lines = incomestatement::statementLines(f);
    // Asserted before anything is indexed: the tests reach lines by position, with 0 the income
    // header, 6 the expense header and 12 the profit.
    ASSERT_EQ(13u, lines.size());
    std::vector<std::string> captions, amounts, codes;
    for (const auto& l : lines) {
        captions.push_back(l.caption);
        amounts.push_back(l.amount);
        codes.push_back(l.code);
    }
    EXPECT_EQ((std::vector<std::string>{"【收入类】", "    [安装维修收入]", "    [销售收入]", "    [投诉员工罚款]",
                                        "    [多次维修员工罚款]", "    [日常收入]", "【支出类】", "    [维修配件成本]",
                                        "    [维修其它支出]", "    [销售配件成本]", "    [员工工资支出]", "    [日常支出]",
                                        "【利润】"}),
              captions);
    // Each header is the sum of its group, 300 + 50 = 350 for the expenses, and the profit is 1000
    // - 350 = 650.
    EXPECT_EQ((std::vector<std::string>{"1000.00", "1000.00", "0.00", "0.00", "0.00", "0.00", "350.00", "300.00", "50.00",
                                        "0.00", "0.00", "0.00", "650.00"}),
              amounts);
    EXPECT_EQ((std::vector<std::string>{"", "6001001", "6001002", "投诉员工罚款", "多次维修员工罚款", "6051", "", "6401001", "",
                                        "6401002", "", "6402", ""}),
              codes);

    // A negative income keeps its sign only in the group header.
    Figures negative;
    negative.dailyIncome = -20;
    lines = incomestatement::statementLines(negative);
    EXPECT_EQ("-20.00", lines[0].amount);
    EXPECT_EQ("20.00", lines[5].amount);
    EXPECT_EQ("20.00", lines[12].amount);

    Figures loss;
    loss.salesIncome = 10;
    loss.payrollExpense = 25.5;
    // A loss keeps its minus: 10 of sales less 25.50 of wages.
    EXPECT_EQ("-15.50", incomestatement::statementLines(loss)[12].amount);
}

TEST(IncomeStatementLines, EitherKindOfStaffPenaltyTheWagesWerePaidNetOfCountsOnceInTheProfit)
{
    // Income 400, wages 300 paid after penalties were kept back from them: the shop made 100,
    // whichever kind the penalty was.
    struct Case {
        double complaint, rework;
        const char* income;
        const char* wages;
    };
    // Each penalty is added to the income and also to the wages line, so it cancels out in the
    // profit. With both kinds, income is 400 + 30 + 15 = 445, wages are 300 + 45 = 345, and 100
    // remains. Adding it on one side only would shift the profit by the penalty.
    for (const Case& c : {Case{30, 0, "430.00", "330.00"}, Case{0, 15, "415.00", "315.00"}, Case{30, 15, "445.00", "345.00"}}) {
        Figures f;
        f.repairIncome = 400;
        f.payrollExpense = 300;
        f.complaintPenalties = c.complaint;
        f.reworkPenalties = c.rework;
        const std::vector<incomestatement::Line> lines = incomestatement::statementLines(f);
        EXPECT_EQ(c.income, lines[0].amount) << c.complaint << "/" << c.rework;
        EXPECT_EQ(c.wages, lines[10].amount) << "the wages gross of the penalties";
        EXPECT_EQ(c.wages, lines[6].amount);
        EXPECT_EQ("100.00", lines[12].amount) << c.complaint << "/" << c.rework;
    }
}

TEST_F(IncomeStatementFiguresTest, FiguresEqualTheSumsSqliteComputesByEachDateColumnAndStore)
{
    for (const std::string d : {"RQ", "WGRQ"}) {
        for (const std::string store : {"", "2"}) {
            // The conditions are ready pieces of SQL beginning with " and", one for each table,
            // since penalties are read from ts and the rest from wxsj.
            const std::string condition = store.empty() ? "" : " and wxsj.MDID = '" + store + "'";
            const std::string penalties = store.empty() ? "" : " and ts.MDID = '" + store + "'";
            const Figures f = incomestatement::computeFigures(d, december(), condition, penalties);
            const std::vector<double> expected = bySqlite(d, store);
            // Stops here if a number is lacking, before the loop below indexes both lists up to 9.
            ASSERT_EQ(10u, expected.size());
            const std::vector<double> got = asList(f);
            for (std::size_t i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(expected[i], got[i]) << d << " store " << store << " figure " << i;
        }
    }
    // Spot values: unaudited and audited orders alike; 104 lies past the end bound; an empty cost adds nothing.
    const Figures byRq = incomestatement::computeFigures("RQ", december(), "", "");
    // The comparison above would also hold if both sides found nothing; these fixed amounts rule
    // that out.
    EXPECT_DOUBLE_EQ(1250.25, byRq.repairIncome);
    EXPECT_DOUBLE_EQ(25, byRq.repairPartsCost);
    EXPECT_DOUBLE_EQ(720.5, byRq.salesIncome);
    EXPECT_DOUBLE_EQ(440.25, byRq.salesPartsCost);
    // By completion date only 103 counts; the order without one not at all; the rest still by RQ.
    const Figures byWgrq = incomestatement::computeFigures("WGRQ", december(), "", "");
    EXPECT_DOUBLE_EQ(80, byWgrq.repairIncome);
    EXPECT_DOUBLE_EQ(10, byWgrq.repairOtherCost);
    EXPECT_DOUBLE_EQ(14, byWgrq.repairPartsCost);
    EXPECT_DOUBLE_EQ(4000, byWgrq.payrollExpense);
    // Only the chosen store's complaints and reworks count.
    const Figures store1 = incomestatement::computeFigures("RQ", december(), " and wxsj.MDID = '1'", " and ts.MDID = '1'");
    EXPECT_DOUBLE_EQ(0, store1.complaintPenalties);
    EXPECT_DOUBLE_EQ(15.5, store1.reworkPenalties);
    EXPECT_DOUBLE_EQ(1000, store1.repairIncome);
}

TEST_F(IncomeStatementFiguresTest, SalesReturnsCountAgainstTheirSalesAndTheirCost)
{
    // As the document windows store them: a sale of 3 at 60 (cost 30) takes its lines out of stock,
    // its return of 1 brings one back with a negative total. February has the sale and the return,
    // March a return alone.
    run("insert into wxsj (ID, KID, BH, RQ, HJJE, QTF, MDID) values (301, '3', 'XS-301', '2027-02-02 10:00', 180, 0, '1'),"
        "(302, '34', 'ST-302', '2027-02-03 10:00', -60, 0, '1'), (303, '34', 'ST-303', '2027-03-03 10:00', -60, 0, '1')");
    // The quantity carries the stock direction. For February that is 30 * -3 + 30 * 1 = -60, and
    // the cost of sales is its opposite, 60.
    run("insert into wxmx (ID, DJID, CBDJ, SL) values (3011, '301', 30, -3), (3021, '302', 30, 1), (3031, '303', 30, 1)");
    struct Case {
        const char* month;
        double sales, cost;
        const char *salesLine, *costLine, *profit;
    };
    // February nets 180 - 60 = 120 of sales against a cost of 60. In March the return stands
    // alone, so sales and cost are both negative and the profit is -60 - (-30) = -30. The sales
    // and cost lines keep their minus here, unlike the daily income line tested above.
    for (const Case& c : {Case{"2", 120, 60, "120.00", "60.00", "60.00"}, Case{"3", -60, -30, "-60.00", "-30.00", "-30.00"}}) {
        const Figures f = incomestatement::computeFigures("RQ", incomestatement::monthPeriod("2027", c.month), "", "");
        EXPECT_DOUBLE_EQ(c.sales, f.salesIncome) << c.month;
        EXPECT_DOUBLE_EQ(c.cost, f.salesPartsCost) << c.month;
        const std::vector<incomestatement::Line> lines = incomestatement::statementLines(f);
        EXPECT_EQ(c.salesLine, lines[2].amount) << c.month;
        EXPECT_EQ(c.costLine, lines[9].amount) << c.month;
        EXPECT_EQ(c.profit, lines[12].amount) << c.month;
    }
    // The same net as the sqlite3 program sums it, by stock direction: what left less what came back.
    EXPECT_EQ("120.0|60.0", sqliteTool("select total(case KID when '3' then HJJE else 0 end) + total(case KID when '34' then HJJE else 0 end), "
                                       "-(select total(m.CBDJ * m.SL) from wxsj h join wxmx m on m.DJID = cast(h.ID as text) where h.KID in ('3', '34') "
                                       "and h.RQ like '2027-02%') from wxsj where RQ like '2027-02%'"));
}

TEST_F(IncomeStatementFiguresTest, TotalsAboveAMillionStayExactToTheCent)
{
    run("insert into wxsj (ID, KID, BH, RQ, HJJE, QTF, MDID) values (201, '1', 'WX-201', '2027-01-05 10:00', 1000000.01, 0, '1'),"
        "(202, '1', 'WX-202', '2027-01-06 10:00', 234567.88, 0, '1')");
    const Figures f = incomestatement::computeFigures("RQ", incomestatement::monthPeriod("2027", "1"), "", "");
    const std::string cents = sqliteTool("select printf('%.2f', total(HJJE)) from wxsj where KID='1' and RQ like '2027-01%'");
    EXPECT_EQ("1234567.89", cents);
    // Compared as text, so a single lost cent or a switch to exponent notation would show.
    EXPECT_EQ(cents, incomestatement::statementLines(f)[1].amount);
}

TEST_F(IncomeStatementFiguresTest, AFailedQueryIsShownAndTheOthersStillCount)
{
    writeElsewhere("drop table ts");
    // Taken before the figures are computed, so that only a message raised by the failed queries
    // can satisfy the check below.
    const std::size_t before = messageCount();
    const Figures f = incomestatement::computeFigures("RQ", december(), "", "");
    EXPECT_EQ(0, f.complaintPenalties);
    EXPECT_EQ(0, f.reworkPenalties);
    EXPECT_DOUBLE_EQ(1250.25, f.repairIncome);
    EXPECT_DOUBLE_EQ(4000, f.payrollExpense);
    // An assertion, so lastMessage() is read only once a new message is known to exist.
    ASSERT_GT(messageCount(), before);
    EXPECT_NE(std::string::npos, lastMessage().find("ts")) << lastMessage();
}

TEST_F(IncomeStatementFiguresTest, AnEmptyPeriodGivesZeroOnEveryLine)
{
    // Month 13 runs from "2026-13-01" to "2026-13-0 23:59". A space sorts before a digit, so the
    // end lies before the start and no date can fall between them.
    const Figures f = incomestatement::computeFigures("RQ", incomestatement::monthPeriod("2026", "13"), "", "");
    for (const auto& line : incomestatement::statementLines(f)) EXPECT_EQ("0.00", line.amount) << line.caption;
}

}  // namespace incomestatementtest
