// Repairers' commissions worked out from their schemes over the order on screen: tokens, profit,
// service commissions, the month's quota, the engine's arithmetic, and formulas that are refused.
#include "figuresfixture.h"

#include "platform/dialogs.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/qtbridge.h"
#include "workorders/commissions.h"

namespace {

using figurestest::FiguresTest;

constexpr const char* kHelpFormula = "(<保内>+<过保>)*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2";

class Commissions : public FiguresTest {
protected:
    void SetUp() override
    {
        FiguresTest::SetUp();
        window.autoCommission.setChecked(true);
        setField(header, "BX", "保内");
        setField(finance, "JCF", "0");
    }
    // Employee id with the scheme formula (none when empty).
    void employee(const std::string& id, const std::string& formula)
    {
        std::string scheme = "0";
        if (!formula.empty()) {
            run("insert into tcgs (MC, GSMX) values ('方案" + id + "', '" + formula + "')");
            scheme = scalar("select max(ID) from tcgs");
        }
        run("insert into ygsj (ID, BH, MC, TCID) values (" + id + ", 'YG" + id + "', '员工" + id + "', '" + scheme + "')");
    }
    std::string evaluate(const std::string& formula, const std::string& repairer = "9")
    {
        return evaluateCommissionFormula(view(), formula, window.parts, repairer);
    }
    void apply() { applyAutoCommission(view()); }
    std::string commission(int row) const { return window.repairers.cellText(row, 2); }
};

TEST_F(Commissions, TheHelpFormulaPaysAFifthOfTheChargeToARepairerWorkingAlone)
{
    employee("9", kHelpFormula);
    addRepairer("9", "5");
    setField(finance, "HJJE", "150");
    apply();
    EXPECT_EQ("30.00", commission(1));
    EXPECT_FALSE(window.balloon.shown());

    // Two repairers on the order: the condition token is swept to 0.
    employee("10", "");
    addRepairer("10", "7");
    apply();
    EXPECT_EQ("0", commission(1));
    EXPECT_EQ("7", commission(2));  // no scheme: left as it was
    EXPECT_TRUE(window.balloon.shown());
    EXPECT_EQ("error:(1+0)*1*0*150*0.2", window.balloon.text());
}

TEST_F(Commissions, ARepairerListedTwiceGetsTheCommissionInBothRows)
{
    employee("9", "<人员类别:维修员>*<收费金额>*0.1");
    addRepairer("9");
    addRepairer("9");
    setField(finance, "HJJE", "200");
    apply();
    EXPECT_EQ("20.00", commission(1));
    EXPECT_EQ("20.00", commission(2));
}

TEST_F(Commissions, NothingIsWrittenWhileTheBoxIsClear)
{
    employee("9", kHelpFormula);
    addRepairer("9", "5");
    setField(finance, "HJJE", "150");
    window.autoCommission.setChecked(false);
    apply();
    EXPECT_EQ("5", commission(1));
}

TEST_F(Commissions, TheRecomputeOfTheTotalsRefreshesTheCommissions)
{
    employee("9", "<人员类别:维修员>*<收费金额>*0.1");
    addRepairer("9");
    addService("3", "用户结算", "300");
    recompute();
    EXPECT_EQ("300", field(finance, "HJJE"));
    EXPECT_EQ("30.00", commission(1));
}

TEST_F(Commissions, AFormulaWithoutTheRepairerTokenFails)
{
    employee("9", "<收费金额>*0.2");
    addRepairer("9", "5");
    setField(finance, "HJJE", "150");
    apply();
    EXPECT_EQ("0", commission(1));
    // The formula's tokens show in the balloon as stored, not read as tags.
    EXPECT_EQ("error:还没有选择[人员类别]：&lt;收费金额&gt;*0.2", window.balloon.text());
    EXPECT_EQ(forms::toQ("error:还没有选择[人员类别]：<收费金额>*0.2"), window.balloon.view().toPlainText().trimmed());
}

TEST_F(Commissions, OnlyPlainArithmeticReachesTheDatabaseEngine)
{
    setField(finance, "HJJE", "155");
    struct Case {
        const char* formula;
        const char* result;
    };
    const std::vector<Case> cases = {
        // A subquery, a function and a statement of their own never run.
        {"<人员类别:维修员>*(select sum(HJJE) from wxsj)", "error:1*(select sum(HJJE) from wxsj)"},
        {"<人员类别:维修员>*abs(-5)", "error:1*abs(-5)"},
        {"<人员类别:维修员>*1;delete from tcgs", "error:1*1;delete from tcgs"},
        {"<人员类别:维修员>*'5'", "error:1*'5'"},
        // Arithmetic runs as the engine computes it: whole numbers divide as whole numbers.
        {"<人员类别:维修员>*<收费金额>/100*20", "20.00"},
        {"<人员类别:维修员>*<收费金额>*20/100", "31.00"},
        {"<人员类别:维修员>*<收费金额>*0.2", "31.00"},
        {"<人员类别:维修员> * ( <收费金额> - 50 ) / 4.0", "26.25"},
        // A comparison is no arithmetic.
        {"<人员类别:维修员>*(<收费金额>>50)", "error:1*(155>50)"},
    };
    const std::string before = scalar("select count(*) from tcgs");
    for (const Case& c : cases) {
        platform::clearShownMessages();
        EXPECT_EQ(c.result, evaluate(c.formula)) << c.formula;
        EXPECT_EQ(0u, messageCount()) << c.formula;
    }
    EXPECT_EQ(before, scalar("select count(*) from tcgs"));
}

TEST_F(Commissions, TokensOfTheOrderBecomeOneAndUnknownOnesZero)
{
    setField(header, "DQLB", "洗衣机");
    setField(header, "XXLY", "电话");
    setField(feedback, "ZDY2", "夜间");
    setField(finance, "HJJE", "100");
    addRepairer("9");
    addRepairer("10");
    EXPECT_EQ("100.00", evaluate("<人员类别:维修员>*<保内>*<洗衣机>*<电话>*<夜间>*<协作人员:2>*<收费金额>"));
    EXPECT_EQ("error:1*0*100", evaluate("<人员类别:维修员>*<空调>*<收费金额>"));
    EXPECT_EQ("7.00", evaluate("<人员类别:维修员>*(<直提金额>*7+<协作人员:1>*3)"));
    // An empty header field makes "<>" a token of the order.
    setField(header, "DJLX", "");
    EXPECT_EQ("5.00", evaluate("<人员类别:维修员>*<>*5"));
    // < and > cannot compare: from a "<" to the next ">" is a token.
    EXPECT_EQ("201.00", evaluate("<人员类别:维修员>*(2<3 and 4>1)"));
}

TEST_F(Commissions, ChargesComeFromThePanelThatHoldsThem)
{
    setField(finance, "HJJE", "150");
    setField(finance, "CLF", "40");
    EXPECT_EQ("190.00", evaluate("<人员类别:维修员>*(<收费金额>+<材料费>+<检查费>)"));
    // Finance mode takes the text as it stands: an empty inspection fee leaves no number.
    setField(finance, "JCF", "");
    EXPECT_EQ("error:1*(150+40+)", evaluate("<人员类别:维修员>*(<收费金额>+<材料费>+<检查费>)"));
    EXPECT_GE(messageCount(), 1u);  // the engine's message

    chargesInFeedback = 1;
    setField(feedback, "HJJE", "");
    setField(feedback, "JCF", "12.50");
    EXPECT_EQ("12.50", evaluate("<人员类别:维修员>*(<收费金额>+<检查费>)"));
}

TEST_F(Commissions, ProfitCountsTheLinesAboveTheirCost)
{
    run("insert into pjkc (PJID, KFID, Qty, Price) values ('12', '1', 5, 30), ('15', '1', 5, 80), ('16', '2', 5, 1)");
    addPart("12", "2", "50", "100", "用户结算");  // 100 - 2 x 30 = 40
    addPart("15", "1", "50", "50", "用户结算");   // 50 - 80 = -30: not counted
    EXPECT_EQ("40.00", evaluate("<人员类别:维修员>*<利润>"));
    addPart("16", "1", "8", "8", "用户结算");     // no stock in warehouse 1: cost 0
    EXPECT_EQ("48.00", evaluate("<人员类别:维修员>*<利润>"));
    window.warehouses.addItem("旧件库", 2);
    window.warehouses.setCurrentIndex(1);
    EXPECT_EQ("157.00", evaluate("<人员类别:维修员>*<利润>"));
}

TEST_F(Commissions, ServiceCommissionsAndFees)
{
    run("insert into fwxm (ID, BH, MC, JE, FWTC) values (3, 'FW3', '上门维修', 50, 5), (4, 'FW4', '清洗', 80, 7.5)");
    EXPECT_EQ("error:1*0", evaluate("<人员类别:维修员>*<服务提成>"));
    addService("3", "用户结算", "50");
    addService("4", "厂家结算", "80");
    addService("3", "用户结算", "20");  // the item counts once
    EXPECT_EQ("12.50", evaluate("<人员类别:维修员>*<服务提成>"));
    EXPECT_EQ("150.00", evaluate("<人员类别:维修员>*<服务费用>"));
}

TEST_F(Commissions, TheQuotaCountsTheRepairersOrdersCompletedThisMonth)
{
    // March 2024 by the program's clock; the repairer 9 twice on one order.
    run("insert into wxsj (KID, HJJE, WXYID, WGRQ) values "
        "('1', 1000, '9 ', '2024-03-01 08:00'), ('1', 1500, '9 9 ', '2024-03-10 12:00'),"
        "('1', 1000, '10 ', '2024-03-11 12:00'), ('1', 900, '19 9 ', '2024-02-29 12:00'),"
        "('1', 1000, '9 ', '2024-03-31 18:45'), ('1', 700, '9 ', '2024-04-01 00:00')");
    // 1000 + 2 x 1500 + 1000 (the 31st) = 5000.
    EXPECT_EQ("error:1*0", evaluate("<人员类别:维修员>*<维修定额*5000>"));
    EXPECT_EQ("1.00", evaluate("<人员类别:维修员>*<维修定额*4999.5>"));
    EXPECT_EQ("error:1*0", evaluate("<人员类别:维修员>*<维修定额*5000>", "10"));

    // In February the bounds still end with day 31.
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 2, 10, 9, 0, 0); });
    getCurrentDateTime();
    EXPECT_EQ("1.00", evaluate("<人员类别:维修员>*<维修定额*899>"));
}

TEST_F(Commissions, AFailedReadLeavesTheCommissionEmpty)
{
    employee("9", "<人员类别:维修员>*<利润>");
    addRepairer("9", "5");
    addPart("12", "1", "10", "10", "用户结算");
    run("drop table pjkc");
    platform::clearShownMessages();
    apply();
    EXPECT_EQ("", commission(1));
    EXPECT_FALSE(window.balloon.shown());
    EXPECT_GE(messageCount(), 1u);
}

TEST_F(Commissions, AFailedSchemeReadLeavesEveryCell)
{
    employee("9", kHelpFormula);
    addRepairer("9", "5");
    setField(finance, "HJJE", "150");
    run("drop table tcgs");
    apply();
    EXPECT_EQ("5", commission(1));
}

}  // namespace
