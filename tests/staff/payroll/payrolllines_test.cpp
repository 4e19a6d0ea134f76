// The payroll lines of a period without a window: every column from the staff, the period's rewards
// and deductions, the documents' staff rows under each date basis and the order-taker formulas;
// the two totals; and the period's statements read through indexes.
#include "payrollfixture.h"

#include "data/dbconnection.h"
#include "staff/payrollcommission.h"
#include "staff/payrolltotals.h"

#include <map>

namespace {

using namespace payrollcol;

class PayrollLinesTest : public PayrollTest {
protected:
    static PayrollRun march(const std::string& basis) { return {"2024-02-26", "2024-03-25", basis, "2024", "03"}; }
    // The lines by staff ID.
    static std::map<std::string, PayrollLine> byMember(const std::vector<PayrollLine>& lines)
    {
        std::map<std::string, PayrollLine> out;
        for (const PayrollLine& line : lines) out[line[StaffId]] = line;
        return out;
    }
};

TEST_F(PayrollLinesTest, EveryColumnOfAMonthByCompletionDate)
{
    seedMonth();
    std::vector<PayrollLine> lines = computePayrollLines(march("WGRQ"));
    const PayrollBoxes boxes = recomputePayrollLines(lines);
    // In the staff list's order, the member who left without a line.
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("1", lines[0][StaffId]);
    EXPECT_EQ("11", lines[1][StaffId]);
    EXPECT_EQ("12", lines[2][StaffId]);
    EXPECT_EQ("14", lines[3][StaffId]);
    // Documents 50 + 90 would be all of 11's; 102 was completed after the period. The order-taker
    // commission is 10% of the calendar month's 600. Attendance -10 and -20 on the bounds, the
    // penalty -20 with them in 扣除; the reward and penalty outside the bounds are left out.
    EXPECT_EQ((PayrollLine{"A01", "张三", "3000.00", "110.00", "5.00", "30.00", "", "100.00", "50.00", "", "3165.00", "3050.00", "11"}),
              lines[1]);
    // Reward and penalty are not netted; a negative commission shows positive, the other keeps its sign.
    EXPECT_EQ((PayrollLine{"A02", "李四", "2500.50", "30.00", "-8.00", "0.00", "", "100.00", "100.00", "", "2522.50", "2500.50", "12"}),
              lines[2]);
    // The sale's staff row counts like an order's; 3% of 1000 plus 10% of the parts profit 20.
    EXPECT_EQ((PayrollLine{"A04", "赵六", "1800.00", "52.00", "0.00", "0.00", "", "", "", "", "1852.00", "1800.00", "14"}), lines[3]);
    EXPECT_EQ((PayrollLine{"000", "系统管理员", "0.00", "0.00", "0.00", "0.00", "", "", "", "", "0.00", "0.00", "1"}), lines[0]);
    EXPECT_EQ("7539.50", boxes.total);
    EXPECT_EQ("7350.50", boxes.totalWithoutCommission);
    EXPECT_TRUE(messages().empty()) << (messages().empty() ? "" : messages()[0]);
}

// A staff row another program keyed by its document's ID as a whole or a real number, and a second
// row it wrote of the same member: the opening makes the key the one form and keeps one row a member,
// so the payroll counts him once. Written by the sqlite3 program's way, past the program's connection.
TEST_F(PayrollLinesTest, AStaffRowAnotherProgramKeyedAsARealCountsOnceAfterTheOpening)
{
    seedMonth();
    programDatabase.close();
    writeElsewhere("update wxyg set DJID = 101.0 where YGID = '11' and DJID = '101';"
                   "insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) select DJID, YGID, WXYTC, WXYQTTC from wxyg where YGID = '11' and DJID = '101.0';"
                   "update wxyg set DJID = 101 where YGID = '12' and DJID = '101'");
    ASSERT_EQ("101.0|2", sqliteTool("select DJID, count(*) from wxyg where YGID = '11' and WXYTC = 50"));
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ("101|1", sqliteTool("select DJID, count(*) from wxyg where YGID = '11' and WXYTC = 50"));
    auto lines = byMember(computePayrollLines(march("WGRQ")));
    EXPECT_EQ("110.00", lines["11"][Commission]);
    EXPECT_EQ("5.00", lines["11"][OtherCommission]);
    EXPECT_EQ("30.00", lines["12"][Commission]);
    EXPECT_EQ("-8.00", lines["12"][OtherCommission]);
}

TEST_F(PayrollLinesTest, TheDateBasisPlacesTheDocumentsAndTheOrderTakersOrders)
{
    seedMonth();
    const struct {
        const char* basis;
        const char *commission11, *other11, *commission12, *other12, *commission14;
    } cases[] = {
        {"WGRQ", "110.00", "5.00", "30.00", "-8.00", "52.00"},
        // 102 taken in the period (90) and in March (10% of 400); 101 taken before it.
        {"RQ", "130.00", "0.00", "0.00", "0.00", "52.00"},
        // 102 audited on the period's first minute, in February for the order-taker month.
        {"SHRQ", "90.00", "0.00", "0.00", "0.00", "32.00"},
        {"FJRQ", "0.00", "0.00", "0.00", "0.00", "32.00"},
    };
    for (const auto& c : cases) {
        auto lines = byMember(computePayrollLines(march(c.basis)));
        EXPECT_EQ(c.commission11, lines["11"][Commission]) << c.basis;
        EXPECT_EQ(c.other11, lines["11"][OtherCommission]) << c.basis;
        EXPECT_EQ(c.commission12, lines["12"][Commission]) << c.basis;
        EXPECT_EQ(c.other12, lines["12"][OtherCommission]) << c.basis;
        EXPECT_EQ(c.commission14, lines["14"][Commission]) << c.basis;
        // Rewards and deductions follow their own dates whatever the basis.
        EXPECT_EQ("30.00", lines["11"][Attendance]) << c.basis;
        EXPECT_EQ("50.00", lines["11"][Deduction]) << c.basis;
    }
}

// Each kind on the period's first and last minute counts; a minute outside does not. Rewards and
// penalties by sign; the attendance column nets the attendance kind's amounts.
// XS never written (NULL) or empty: employed, as the staff list shows him, so he is paid; only
// "真" leaves a member out. The payroll query's member box reads him the same way.
TEST_F(PayrollLinesTest, AMemberWithoutAnXsIsPaid)
{
    payee("41", "C01", "未写离职", "1000");
    run("update ygsj set XS = NULL where ID = 41");
    payee("42", "C02", "空离职", "1200", "", "");
    payee("43", "C03", "已离职", "1500", "", "真");
    const std::map<std::string, PayrollLine> lines = byMember(computePayrollLines(march("WGRQ")));
    EXPECT_EQ(1u, lines.count("41"));
    EXPECT_EQ(1u, lines.count("42"));
    EXPECT_EQ(0u, lines.count("43"));
    EXPECT_EQ("1000.00", lines.at("41")[BasePay]);
}

TEST_F(PayrollLinesTest, EveryKindCountsFromTheFirstToTheLastMinute)
{
    payee("41", "D01", "边界", "0");
    for (int type = 1; type <= 5; ++type) {
        const std::string t = std::to_string(type);
        reward("41", t, t, "2024-02-26 00:00");
        reward("41", t, "-" + t + "0", "2024-03-25 23:59");
        reward("41", t, "1000", "2024-02-25 23:59");
        reward("41", t, "-1000", "2024-03-26 00:00");
    }
    const PayrollLine line = byMember(computePayrollLines(march("WGRQ")))["41"];
    EXPECT_EQ("15.00", line[Reward]);
    EXPECT_EQ("150.00", line[Deduction]);
    EXPECT_EQ("45.00", line[Attendance]);
}

TEST_F(PayrollLinesTest, AttendanceCountsOnceInTheTotals)
{
    payee("31", "C01", "考勤", "1000");
    reward("31", "5", "-30", "2024-03-05 08:40");
    reward("31", "1", "-20", "2024-03-06 08:40");
    auto lines = computePayrollLines(march("WGRQ"));
    const PayrollBoxes boxes = recomputePayrollLines(lines);
    const PayrollLine line = byMember(lines)["31"];
    EXPECT_EQ("30.00", line[Attendance]);
    EXPECT_EQ("50.00", line[Deduction]);
    EXPECT_EQ("950.00", line[Total]);
    EXPECT_EQ("950.00", line[TotalWithoutCommission]);
    EXPECT_EQ("950.00", boxes.total);
}

TEST_F(PayrollLinesTest, SumsKeepTheirCentsAndRoundOnlyWhenWritten)
{
    payee("32", "C02", "大额", "1234567.89");
    payee("33", "C03", "小数", "0");
    for (int i = 0; i < 10; ++i) reward("33", "1", "0.1", "2024-03-05 08:40");
    reward("33", "1", "-0.125", "2024-03-05 08:40");
    auto lines = computePayrollLines(march("WGRQ"));
    const PayrollBoxes boxes = recomputePayrollLines(lines);
    auto members = byMember(lines);
    EXPECT_EQ("1234567.89", members["32"][BasePay]);
    EXPECT_EQ("1234567.89", members["32"][Total]);
    EXPECT_EQ("1.00", members["33"][Reward]);
    EXPECT_EQ("0.13", members["33"][Deduction]);
    EXPECT_EQ("0.87", members["33"][Total]);
    EXPECT_EQ("1234568.76", boxes.total);
}

TEST_F(PayrollLinesTest, TotalsAreRecomputedFromTheCellsAsTheyStand)
{
    std::vector<PayrollLine> lines(2);
    lines[0] = {"A", "a", "1000.00", "200.00", "-50.00", "30.00", "100", "10.00", "40.00", "x", "stale", "stale", "1"};
    lines[1] = {"B", "b", "", "", "", "", "", "", "", "", "", "", "2"};
    const PayrollBoxes boxes = recomputePayrollLines(lines);
    EXPECT_EQ("1220.00", lines[0][Total]);
    EXPECT_EQ("1070.00", lines[0][TotalWithoutCommission]);
    EXPECT_EQ("0.00", lines[1][Total]);
    EXPECT_EQ("1220.00", boxes.total);
    EXPECT_EQ("1070.00", boxes.totalWithoutCommission);
    std::vector<PayrollLine> none;
    EXPECT_EQ("", recomputePayrollLines(none).total);
}

TEST_F(PayrollLinesTest, AFailedQueryLeavesItsSumsAtZeroAndEveryLineWritten)
{
    seedMonth();
    run("drop table ygjlcf");
    platform::clearShownMessages();
    auto lines = byMember(computePayrollLines(march("WGRQ")));
    EXPECT_EQ(1u, messages().size());
    EXPECT_EQ("0.00", lines["11"][Attendance]);
    EXPECT_EQ("", lines["11"][Deduction]);
    EXPECT_EQ("110.00", lines["11"][Commission]);
}

class PayrollPlanTest : public PayrollLinesTest {
protected:
    std::string plan(const std::string& sql)
    {
        std::string text;
        for (const RecordRow& row : dbConnection.query("explain query plan " + sql)) text += row.get("detail") + "\n";
        EXPECT_EQ("", dbConnection.getLastError()) << sql;
        return text;
    }
};

// Each table the period reads is searched through an index on the statement's date column (a
// search on the kind alone would read every repair order), never scanned whole, under every basis.
TEST_F(PayrollPlanTest, ThePeriodsStatementsSearchAnIndex)
{
    for (const std::string basis : {"RQ", "FJRQ", "SHRQ", "WGRQ"}) {
        const PayrollRun run = march(basis);
        const CommissionMonth month = commissionMonth(run.yearText, run.monthText);
        const struct {
            std::string sql;
            const char* table;
            std::string range;
        } statements[] = {
            {payrollRewardsStatement(run), "ygjlcf", "RQ>?"},
            {payrollDocumentCommissionStatement(run), "wxsj", basis + ">?"},
            {payrollDocumentCommissionStatement(run), "wxyg", "DJID=?"},
            {orderTakerOrdersStatement(OrderTakerFormula::Repair, month, basis), "wxsj", basis + ">?"},
            {orderTakerOrdersStatement(OrderTakerFormula::Sales, month, basis), "wxsj", "RQ>?"},
            {orderTakerProfitStatement(OrderTakerFormula::Repair, month), "wxmx", "RQ>?"},
            {orderTakerProfitStatement(OrderTakerFormula::Sales, month), "wxmx", "RQ>?"},
        };
        for (const auto& s : statements) {
            const std::string steps = plan(s.sql);
            EXPECT_EQ(std::string::npos, steps.find("SCAN")) << basis << "\n" << s.sql << "\n" << steps;
            const std::size_t at = steps.find(std::string("SEARCH ") + s.table + " USING");
            const std::string step = at == std::string::npos ? std::string() : steps.substr(at, steps.find('\n', at) - at);
            const bool bounded = step.find("(" + s.range) != std::string::npos || step.find(" " + s.range) != std::string::npos;
            EXPECT_TRUE(bounded) << basis << " " << s.table << " " << s.range << "\n" << s.sql << "\n" << steps;
        }
    }
}

}  // namespace
