// The payroll period of a month, and the order-taker commission: the formula's reading over given
// totals, and the routine over a member's orders of the month on copies of the new database.
#include "payrollfixture.h"

#include "staff/payrollcommission.h"
#include "staff/payrollperiod.h"

namespace {

TEST(PayrollPeriodTest, TheMonthAndThePayrollDayGiveTheBounds)
{
    const struct {
        const char *year, *month, *day, *start, *end;
    } cases[] = {
        {"2024", "3", "25", "2024-02-26", "2024-03-25"},
        {"2024", "03", "25", "2024-02-26", "2024-03-25"},
        {"2024", "1", "25", "2023-12-26", "2024-01-25"},
        {"2024", "3", "27", "2024-02-28", "2024-03-27"},
        // 28 or more, 0, empty or no number: the calendar month.
        {"2024", "3", "28", "2024-03-01", "2024-03-31"},
        {"2024", "2", "", "2024-02-01", "2024-02-29"},
        {"2023", "2", "0", "2023-02-01", "2023-02-28"},
        {"1900", "2", "abc", "1900-02-01", "1900-02-28"},
        {"2000", "02", "31", "2000-02-01", "2000-02-29"},
        // The settlement day as stored, padded, ends the period.
        {"2024", "6", "5", "2024-05-06", "2024-06-05"},
        // The year as typed, except where January passes it through its number.
        {"02024", "1", "25", "2023-12-26", "02024-01-25"},
        {"02024", "3", "25", "02024-02-26", "02024-03-25"},
        // Nothing is validated: the caller refuses what is no date.
        {"2024", "13", "25", "2024-12-26", "2024-13-25"},
        {"2024", "13", "", "2024-13-01", "2024-13-00"},
        {"99", "5", "", "99-05-01", "99-05-00"},
    };
    for (const auto& c : cases) {
        const PayrollPeriod p = computePayrollPeriod(c.year, c.month, c.day, "");
        EXPECT_EQ(c.start, p.start) << c.year << " " << c.month << " day " << c.day;
        EXPECT_EQ(c.end, p.end) << c.year << " " << c.month << " day " << c.day;
    }
}

TEST(PayrollPeriodTest, TheReferenceSettingGivesTheDateColumnAndTheLabel)
{
    const struct {
        const char *setting, *column, *label;
    } cases[] = {
        {"1", "RQ", "接机日期段： 2024-02-01 至 2024-02-29"},
        {"2", "FJRQ", "发件日期段： 2024-02-01 至 2024-02-29"},
        {"3", "SHRQ", "审核日期段： 2024-02-01 至 2024-02-29"},
        {"", "WGRQ", "完工日期段： 2024-02-01 至 2024-02-29"},
        {"4", "WGRQ", "完工日期段： 2024-02-01 至 2024-02-29"},
        {" 1", "WGRQ", "完工日期段： 2024-02-01 至 2024-02-29"},
    };
    for (const auto& c : cases) {
        const PayrollPeriod p = computePayrollPeriod("2024", "2", "", c.setting);
        EXPECT_EQ(c.column, p.dateColumn) << c.setting;
        EXPECT_EQ(c.label, p.label) << c.setting;
    }
}

TEST(PayrollPeriodTest, ADateColumnIsOnlyEverOneOfTheFour)
{
    for (const char* column : {"RQ", "FJRQ", "SHRQ", "WGRQ"}) EXPECT_EQ(column, checkedPayrollDateColumn(column));
    EXPECT_EQ("WGRQ", checkedPayrollDateColumn("RQ>='' or 1=1 --"));
    EXPECT_EQ("WGRQ", checkedPayrollDateColumn("rq"));
    EXPECT_EQ("WGRQ", checkedPayrollDateColumn(""));
}

TEST(OrderTakerFormulaTest, PartsTakeEffectAsTheirTokensSay)
{
    const OrderTakerTotals month{8000, 300, 500, 1000};
    const auto repair = OrderTakerFormula::Repair, sales = OrderTakerFormula::Sales;
    const struct {
        const char* formula;
        OrderTakerFormula kind;
        OrderTakerTotals totals;
        const char* result;
    } cases[] = {
        // The quota stops the formula unless the charges pass it.
        {"受理员_维修+<维修定额>×5000+<收用户费>×2%", repair, {5000}, "0"},
        {"受理员_维修+<维修定额>×5000+<收用户费>×2%", repair, {4999}, "0"},
        {"受理员_维修+<维修定额>×5000+<收用户费>×2%", repair, month, "160"},
        // A fixed amount drops what was added before it and ends the formula, V as written.
        {"受理员_销售+<收用户费>×3%+<直提金额>×200", sales, month, "200"},
        {"受理员_销售+<直提金额>×200.50+<收用户费>×3%", sales, month, "200.50"},
        // A V of one character after "×" counts 0.
        {"受理员_维修+<收用户费>×5", repair, month, "0"},
        // As the formula editor writes them: tokens joined by "*", the amount last, a factor or
        // a percentage; its own names for the charges and the profit; its quota token.
        {"受理员_维修+<收用户费>*5%", repair, month, "400"},
        {"<人员类别:受理员_维修>*<直提金额>*10", repair, month, "10"},
        {"<人员类别:受理员_维修>*<收费金额>*0.1", repair, month, "800"},
        {"<人员类别:受理员_维修>*<检查费>*<材料费>*0.1", repair, month, "80"},
        {"<人员类别:受理员_销售>*<检查费>*0.1+<利润>*0.1", sales, month, "100"},
        {"<人员类别:受理员_维修>*<维修定额*5000>+<收费金额>*0.02", repair, {5000}, "0"},
        {"<人员类别:受理员_维修>*<维修定额*5000>+<收费金额>*0.02", repair, month, "160"},
        {"<人员类别:受理员_维修>*<保内>", repair, month, ""},
        {"受理员_维修", repair, month, ""},
        // Every token of a part adds; sales skip the inspection and material fees.
        {"受理员_维修+<检查费><材料费>×10%", repair, month, "80"},
        {"受理员_销售+<检查费><材料费>×10%", sales, month, ""},
        {"受理员_维修+<收用户费>×5%+<配件利润>×10%", repair, month, "500"},
        {"受理员_维修+<收用户费>×5%×99", repair, month, "400"},
        {"受理员_维修+<收用户费>×12.5%", repair, {0.1}, "0.0125"},
        // "×" is the bytes A1 C1: a character ending in A1 before one starting with C1 holds none.
        {"受理员_维修+<收用户费>\xB0\xA1\xC1\xBD" "5%", repair, month, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, applyOrderTakerFormula(c.formula, c.kind, c.totals)) << c.formula;
}

TEST(OrderTakerFormulaTest, TheMarkerGivesTheKindRepairFirst)
{
    EXPECT_EQ(OrderTakerFormula::Repair, orderTakerFormulaKind("<人员类别:受理员_维修>"));
    EXPECT_EQ(OrderTakerFormula::Sales, orderTakerFormulaKind("受理员_销售+<收用户费>×3%"));
    EXPECT_EQ(OrderTakerFormula::Repair, orderTakerFormulaKind("受理员_销售+受理员_维修"));
    EXPECT_EQ(OrderTakerFormula::None, orderTakerFormulaKind("<人员类别:维修员>+<收用户费>×3%"));
}

TEST(OrderTakerFormulaTest, TheMonthIsTheWholeCalendarMonthAsText)
{
    EXPECT_EQ("2024-02-01 00:00", commissionMonth("2024", "2").start);
    EXPECT_EQ("2024-02-31 23:59", commissionMonth("2024", "2").end);
    EXPECT_EQ("0024-12-01 00:00", commissionMonth("24", "12").start);
}

class StaffCommissionTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        payee("21", "B01", "受理员甲", "0", "5");
        // The first formula row in ID order that holds a marker applies.
        formulaRow("5", "<人员类别:维修员>+<收用户费>×50%");
        formulaRow("5", "受理员_维修+<收用户费>×10%+<检查费>×100%+<配件利润>×50%");
        formulaRow("5", "受理员_维修+<收用户费>×90%");
        // In February by RQ and WGRQ; taken in February, completed in March; a sale; another taker's.
        order({"201", "1", "21", "2024-02-03 09:00", "2024-02-29 23:59", "", "", "100", "10"});
        order({"202", "1", "21", "2024-02-20 09:00", "2024-03-01 00:00", "", "", "1000", "20"});
        order({"203", "3", "21", "2024-02-10 09:00", "2024-02-10 09:00", "", "", "5000"});
        order({"204", "1", "22", "2024-02-03 09:00", "2024-02-03 09:00", "", "", "7000"});
        partLine("1", "21", "2024-02-05 10:00", "30", "20", "-2");
        partLine("1", "21", "2024-02-05 10:00", "30", "0", "5");
        partLine("3", "21", "2024-02-05 10:00", "30", "10", "1");
        partLine("1", "21", "2024-03-01 00:00", "30", "10", "1");
    }
};

TEST_F(StaffCommissionTest, RepairOrdersCountInTheMonthOfTheDateColumn)
{
    // WGRQ: order 201 only. 10 + 10 + 50% of the profit 20 = 30.
    EXPECT_EQ("30", computeStaffCommissions("21", "WGRQ", "2024", "2"));
    // RQ: orders 201 and 202. 110 + 30 + 10 = 150.
    EXPECT_EQ("150", computeStaffCommissions("21", "RQ", "2024", "02"));
    // Audit date empty: nothing but the parts profit.
    EXPECT_EQ("10", computeStaffCommissions("21", "SHRQ", "2024", "2"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(StaffCommissionTest, SalesArePlacedByTheirDateWhateverTheBasis)
{
    payee("23", "B03", "受理员乙", "0", "7");
    formulaRow("7", "受理员_销售+<收用户费>×1%+<配件利润>×100%+<检查费>×100%");
    order({"205", "3", "23", "2024-02-10 09:00", "", "", "", "5000", "40"});
    partLine("3", "23", "2024-02-11 10:00", "30", "10", "-1");
    for (const char* basis : {"WGRQ", "SHRQ", "FJRQ", "RQ"}) EXPECT_EQ("70", computeStaffCommissions("23", basis, "2024", "2")) << basis;
}

TEST_F(StaffCommissionTest, AMemberWithoutAFormulaGetsNothingAndReadsNoFormula)
{
    payee("24", "B04", "无方案", "0", "0");
    payee("25", "B05", "空方案", "0", "");
    run("drop table tcgs");
    platform::clearShownMessages();
    EXPECT_EQ("", computeStaffCommissions("24", "WGRQ", "2024", "2"));
    EXPECT_EQ("", computeStaffCommissions("25", "WGRQ", "2024", "2"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(StaffCommissionTest, AFormulaWithoutAMarkerPaysNothing)
{
    payee("27", "B07", "维修员", "0", "8");
    formulaRow("8", "<人员类别:维修员>+<收用户费>×50%");
    EXPECT_EQ("", computeStaffCommissions("27", "RQ", "2024", "2"));
}

TEST_F(StaffCommissionTest, AFailedReadShowsItsTextTwiceAndPaysNothing)
{
    run("drop table wxmx");
    platform::clearShownMessages();
    EXPECT_EQ("", computeStaffCommissions("21", "WGRQ", "2024", "2"));
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ(messages()[0], messages()[1]);
    EXPECT_NE(std::string::npos, messages()[0].find("wxmx"));
}

TEST_F(StaffCommissionTest, TheOrderTakerIsMatchedAsTextAndQuoted)
{
    EXPECT_EQ("", computeStaffCommissions("21' or '1'='1", "RQ", "2024", "2"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ("0", OrderTakerCommissions("2024", "2", "RQ").commission("21' or '1'='1", "5"));
    EXPECT_EQ("150", OrderTakerCommissions("2024", "2", "RQ").commission("21", "5"));
}

}  // namespace
