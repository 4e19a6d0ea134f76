// A small month worked by hand and paid in the payroll window: two repairers, four orders (one of
// them shared), one reward, one penalty and one late clock-in; every figure stored is read back
// with the sqlite3 program against the figures worked out below.
#include "payrollfixture.h"

#include "platform/messageanswers.h"
#include "staff/payrollcalcform.h"
#include "staff/payrolltotals.h"

#include <QComboBox>

#include <string>

namespace {

using namespace payrollcol;

class PayrollMonthTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        clockAt(2024, 5, 31);
        currentOperatorName = "管理员";
        currentStoreId = "1";
        // Only the two repairers are paid this month.
        run("update ygsj set XS = '真' where ID = 1");
        payee("31", "R01", "张工", "3000");
        payee("32", "R02", "李工", "2800");
        // Completed in May: 401 张工 40; 402 李工 25 and 5 other; 403 shared, 张工 30 and 李工 20;
        // 404 李工 35. 405 is completed in June and stays out.
        order({"401", "1", "1", "2024-05-02 09:00", "2024-05-03 16:00", "", "", "200"});
        order({"402", "1", "1", "2024-05-08 09:00", "2024-05-10 11:00", "", "", "150"});
        order({"403", "1", "1", "2024-05-15 09:00", "2024-05-18 17:30", "", "", "300"});
        order({"404", "1", "1", "2024-05-27 09:00", "2024-05-28 10:00", "", "", "260"});
        order({"405", "1", "1", "2024-05-30 09:00", "2024-06-01 10:00", "", "", "90"});
        staffRow("401", "31", "40", "0");
        staffRow("402", "32", "25", "5");
        staffRow("403", "31", "30", "0");
        staffRow("403", "32", "20", "0");
        staffRow("404", "32", "35", "0");
        staffRow("405", "31", "60", "0");
        // A reward of 100 to 张工, a penalty of 50 to 李工, and 张工's late clock-in charged 20.
        reward("31", "1", "100", "2024-05-12 10:00");
        reward("32", "1", "-50", "2024-05-15 14:00");
        run("insert into kqdk (ID, YGID, RQ, LX, SJ, BC, JE) values (71, '31', '2024-05-20', '上班', '08:52', '正常班', -20)");
        run("insert into ygjlcf (DJID, RQ, YGID, TYPE, JE, BZ) values ('71', '2024-05-20 08:52', '31', '5', '-20', '')");
    }
    void TearDown() override
    {
        currentOperatorName.clear();
        currentStoreId.clear();
        PayrollTest::TearDown();
    }
};

TEST_F(PayrollMonthTest, TheMonthWorkedByHandIsStoredAsWorked)
{
    PayrollCalcForm w;
    w.load();
    forms::pumpEvents();
    ASSERT_EQ("完工日期段： 2024-05-01 至 2024-05-31", w.periodLabel.text());
    ASSERT_EQ(3, w.grid.rowCount());
    // Code, name, base, commission, other, attendance, allowance, reward, deduction, total, without commission.
    auto shown = [&w](int row) {
        std::string line;
        for (int c : {Code, Name, BasePay, Commission, OtherCommission, Attendance, Allowance, Reward, Deduction, Total,
                      TotalWithoutCommission})
            line += w.grid.cellText(row, c) + "|";
        return line;
    };
    EXPECT_EQ("R01|张工|3000.00|70.00|0.00|20.00||100.00|20.00|3150.00|3080.00|", shown(1));
    EXPECT_EQ("R02|李工|2800.00|80.00|5.00|0.00|||50.00|2835.00|2750.00|", shown(2));
    EXPECT_EQ("5985.00", w.totalBox.text());
    EXPECT_EQ("5830.00", w.plainTotalBox.text());

    auto* combo = static_cast<QComboBox*>(w.accountBox.widget());
    combo->setFocus();
    for (int i = 0; i < 10 && w.accountBox.itemData(w.accountBox.currentIndex()) != 2; ++i) testsupport::key(combo, Qt::Key_Down);
    ASSERT_EQ(2, w.accountBox.itemData(w.accountBox.currentIndex()));
    answer("是");
    testsupport::click(w.saveButton.widget());
    forms::pumpEvents();
    ASSERT_EQ("保存成功！", lastMessage());

    const std::string id = sqliteTool("select ID from wxsj where KID = '39'");
    EXPECT_EQ("202405|5985.0|5985.0|5830.0|2|WGRQ|2024-05-01 00:00|2024-05-31 23:59",
              sqliteTool("select BH, HJJE, BCJS, WXF, ZHID, JSFS, ZDY1, ZDY2 from wxsj where KID = '39'"));
    EXPECT_EQ("31|3000.0|70.0|0.0|20.0||100.0|20.0|3150.0|3080.0\n"
              "32|2800.0|80.0|5.0|0.0|||50.0|2835.0|2750.0",
              sqliteTool("select YGID, JBGZ, TC, QTTC, KQKK, GZBZ, JL, KC, HJ, WTCHJ from gzmx where DJID = '" + id +
                         "' order by YGID"));
    EXPECT_EQ("5985.0", sqliteTool("select sum(HJ) from gzmx"));
    // The payment out of the cash account and into subject 257, and the cash book's line.
    EXPECT_EQ("2|-5985.0\n257|5985.0", sqliteTool("select ZHID, JE from djfygl where DJID = '" + id + "' order by ID"));
    EXPECT_EQ("2|-5985.0|出", sqliteTool("select ZHID, JE, TYPE from sfkmx where DJID = '" + id + "'"));
    // The four orders of May are linked; June's is not.
    EXPECT_EQ("401|" + id + "\n402|" + id + "\n403|" + id + "\n404|" + id + "\n405|",
              sqliteTool("select ID, JSID from wxsj where KID = '1' order by ID"));
}

}  // namespace
