// The order's subtotals, customer and manufacturer totals and the derived inspection fee or charge
// amount, recomputed over real grids and field panels.
#include "figuresfixture.h"

#include "workorders/workorderfees.h"

namespace {

using figurestest::FiguresTest;

// Shares 80 of customer-settled lines between tests, so what a total shows beyond 80 comes from
// the inspection fee.
class Fees : public FiguresTest {
protected:
    // Services 30 and parts 2 x 25 = 50, all settled by the customer.
    void addCustomerLines()
    {
        addService("3", "用户结算", "30");
        addPart("12", "2", "25", "", "用户结算");
    }
};

// Here the fee is typed and the charge derived: 30 + 50 + 20 = 100.
TEST_F(Fees, FinanceModeAddsTheInspectionFeeToTheChargeAmount)
{
    addCustomerLines();
    setField(finance, "JCF", "20");
    recompute();
    EXPECT_EQ("30.00", window.servicesTotal.text());
    EXPECT_EQ("50.00", window.partsTotal.text());
    EXPECT_EQ("0.00", window.otherFeesTotal.text());
    EXPECT_EQ("100", field(finance, "HJJE"));
    EXPECT_EQ("100.00", field(finance, "YHHJ"));
    EXPECT_EQ("0.00", field(finance, "CJHJ"));

    // The mode moves the fee of 20 from the customer's total to the manufacturer's, 100 and 0
    // becoming 80 and 20.
    window.inspectionFeeMode.setChecked(true);
    recompute();
    EXPECT_EQ("80.00", field(finance, "YHHJ"));
    EXPECT_EQ("20.00", field(finance, "CJHJ"));
}

// The reverse direction: the charge is typed and the fee is what remains after the lines, 100 - 80
// = 20. It may go negative, as 50 - 80 = -30, and an empty charge counts as 0.
TEST_F(Fees, FeedbackModeDerivesTheInspectionFeeFromTheChargeAmount)
{
    chargesInFeedback = 1;
    addCustomerLines();
    for (const auto& [charge, inspection] : std::vector<std::pair<std::string, std::string>>{
             {"100", "20"}, {"50", "-30"}, {"", "-80"}, {"80.5", "0.5"}}) {
        setField(feedback, "HJJE", charge);
        recompute();
        EXPECT_EQ(inspection, field(feedback, "JCF")) << charge;
    }
    // The finance panel's own charge fields are not the ones used.
    EXPECT_EQ("", field(finance, "HJJE"));
    // Left by the last pair: lines of 80 plus the derived fee of 0.5.
    EXPECT_EQ("80.50", field(finance, "YHHJ"));
}

TEST_F(Fees, ALineAmountIsQuantityTimesPriceAndOnlyLinesWithAPartCount)
{
    // The stale 999 gives way to 2 x 12.5 = 25.
    const int line = addPart("12", "2", "12.5", "999", "用户结算");
    // With no part ID the line keeps its 7 instead of becoming 3 x 10, and adds nothing to the
    // subtotal.
    const int noPart = addPart("", "3", "10", "7", "用户结算");
    addService("", "用户结算", "40");  // no service item behind it
    recompute();
    EXPECT_EQ("25.00", window.parts.cellText(line, partCol("JE")));
    EXPECT_EQ("7", window.parts.cellText(noPart, partCol("JE")));
    EXPECT_EQ("25.00", window.partsTotal.text());
    EXPECT_EQ("0.00", window.servicesTotal.text());
}

// Any other settlement text, an empty one or one with a trailing space included, falls to the
// customer. The manufacturer gets 100 + 16 = 116, the customer 1 + 2 + 4 + 8 + 32 = 47. The small
// amounts are distinct powers of two, so a wrong sum shows which line went astray.
TEST_F(Fees, OnlyTheExactMakerSettlementTextGoesToTheManufacturer)
{
    setField(finance, "JCF", "0");
    addService("1", "厂家结算", "100");
    addService("2", "用户结算", "1");
    addService("3", "旧件", "2");
    addService("4", "", "4");
    addService("5", "厂家结算 ", "8");
    addPart("12", "1", "16", "", "厂家结算");
    addPart("15", "1", "32", "", "保内");
    recompute();
    EXPECT_EQ("116.00", field(finance, "CJHJ"));
    EXPECT_EQ("47.00", field(finance, "YHHJ"));
    EXPECT_EQ("163", field(finance, "HJJE"));
}

// The box adds up every row, 0 - 10 + 20 + 15 = 25, while the charge takes only the 15: the others
// are zero, negative or unnamed.
TEST_F(Fees, OtherFeesCountOnlyNamedPositiveAmountsButTheBoxShowsThemAll)
{
    setField(finance, "JCF", "0");
    addRow(window.otherFees, {"1", "上门费", "0", "用户结算", ""});
    addRow(window.otherFees, {"2", "折让", "-10", "用户结算", ""});
    addRow(window.otherFees, {"3", "", "20", "用户结算", ""});
    addRow(window.otherFees, {"4", "运费", "15", "厂家结算", ""});
    recompute();
    EXPECT_EQ("15", field(finance, "HJJE"));
    EXPECT_EQ("0.00", field(finance, "YHHJ"));
    EXPECT_EQ("15.00", field(finance, "CJHJ"));
    EXPECT_EQ("25.00", window.otherFeesTotal.text());
}

TEST_F(Fees, AnAuditedOrderKeepsItsFigures)
{
    // State "3" stops the recomputation before the grid too: the line keeps 1 although 2 x 12.5 is
    // 25.
    auditState = "3";
    const int line = addPart("12", "2", "12.5", "1", "用户结算");
    setField(finance, "JCF", "20");
    setField(finance, "HJJE", "5");
    window.partsTotal.setText("1.00");
    recompute();
    EXPECT_EQ("1", window.parts.cellText(line, partCol("JE")));
    EXPECT_EQ("1.00", window.partsTotal.text());
    EXPECT_EQ("5", field(finance, "HJJE"));
    EXPECT_EQ("", field(finance, "YHHJ"));
}

TEST_F(Fees, WithoutAnInspectionFeeFieldTheTotalsKeepTheirTextsButTheSubtotalsFollow)
{
    chargesInFeedback = 1;
    // With charges taken from the feedback panel, its missing fee field ends the work after the
    // subtotals, so the preset 1.00 and the empty manufacturer total stay.
    feedback.removeField(feedback.findField("JCF"));
    addCustomerLines();
    setField(feedback, "HJJE", "100");
    setField(finance, "YHHJ", "1.00");
    recompute();
    EXPECT_EQ("50.00", window.partsTotal.text());
    EXPECT_EQ("100", field(feedback, "HJJE"));
    EXPECT_EQ("1.00", field(finance, "YHHJ"));
    EXPECT_EQ("", field(finance, "CJHJ"));
}

// A number at the start still counts: " 12.5元" reads as 12.5 despite the blank before it and the
// text after it, whereas "abc" and "x" give 0.
TEST_F(Fees, NonNumbersReadAsZero)
{
    addService("1", "用户结算", "abc");
    addPart("12", "x", "10", "", "用户结算");
    setField(finance, "JCF", " 12.5元");
    recompute();
    EXPECT_EQ("0.00", window.servicesTotal.text());
    EXPECT_EQ("0.00", window.partsTotal.text());
    EXPECT_EQ("12.5", field(finance, "HJJE"));
    EXPECT_EQ("12.50", field(finance, "YHHJ"));
}

}  // namespace
