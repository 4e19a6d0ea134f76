// The satisfaction statistics: shares per point and repairer, the repairer filter, and the order
// date the key names.
#include "customersfixture.h"

#include "customers/satisfaction.h"
#include "customers/satisfactionstatsform.h"
#include "support/renderingcheck.h"

namespace satisfactiontest {

// Runs the satisfaction statistics window over a small seeded catalogue of points, repair orders,
// repairer assignments and recorded answers, then compares the grid's rows as text. An answer is
// counted once for each repairer on its order, and the shares are taken over the total of those
// counts. The shared fixture fills the tables before a window is loaded, and the steps of a test
// build on one another: opened groups, the chosen repairer and the chosen date key stay in force
// until changed. A second fixture starts from the bare database, and the last test checks the
// share text and the SQL condition without a window.
class SatisfactionTest : public CustomersTest {
protected:
    void SetUp() override
    {
        CustomersTest::SetUp();
        catalogueRow("12", "7", true, "服务");
        catalogueRow("31", "7.12", false, "态度好", "5");
        catalogueRow("32", "7.12", false, "准时", "2");
        // Order 5 has an answer to this point and to 34 in the subgroup. Counting either one would
        // add a row for both repairers and raise the total of 5 that the percentages rest on.
        catalogueRow("33", "7.12", false, "旧项", "1", "真");
        catalogueRow("13", "7.12", true, "细项");
        catalogueRow("34", "7.12.13", false, "仪表", "1");
        catalogueRow("20", "7", true, "质量");
        catalogueRow("41", "7.20", false, "修好", "3");
        writeElsewhere("insert into ygsj (ID, BH, MC, XS, QXZID) values (8, '008', '张师傅', '假', '真')");
        // The three orders separate the two date keys. With the range 7 February to 9 March, RQ
        // admits orders 5 and 7, while WGRQ admits 5 and 6, since 7 has no such date.
        writeElsewhere("insert into wxsj (ID, KID, RQ, WGRQ) values (5, '1', '2026-03-01 09:00', '2026-03-05 10:00'), "
                       "(6, '1', '2026-01-10 09:00', '2026-03-02 10:00'), (7, '1', '2026-03-02 09:00', NULL)");
        writeElsewhere("insert into wxyg (DJID, YGID) values ('5', '1'), ('5', '8'), ('6', '8'), ('7', '8')");
        // Saved long ago: the range is on the order's dates, not on the day the visit was saved.
        writeElsewhere("insert into hfmx (DJID, HFID, RQ) values ('5', '31', '2025-01-01'), ('5', '32', '2025-01-01'), "
                       "('6', '31', '2025-01-01'), ('7', '32', '2025-01-01'), ('5', '33', '2025-01-01'), "
                       "('5', '34', '2025-01-01'), ('5', '41', '2025-01-01')");
    }
    static std::vector<std::string> lines(const forms::EGrid& g)
    {
        std::vector<std::string> out;
        // Row 0 is the header, so a grid without results gives an empty list.
        for (int r = 1; r < g.rowCount(); ++r)
            out.push_back(g.cellText(r, 0) + " " + g.cellText(r, 1) + " " + g.cellText(r, 2) + " " + g.cellText(r, 3) + " " +
                          g.cellText(r, 4));
        return out;
    }
};

TEST_F(SatisfactionTest, SharesPerPointAndRepairerWithTheRepairerFilterAndTheDateKey)
{
    SatisfactionStatsForm w;
    w.load();
    w.widget()->resize(900, 560);
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">质量"}), rows(w.超级列表框员工));
    EXPECT_EQ("接机日期", w.标签_日期.text());
    EXPECT_EQ(platform::makeDateTime(2026, 2, 7), w.日期框1.value());
    EXPECT_EQ(platform::makeDateTime(2026, 3, 9), w.日期框2.value());

    // A group with subgroups only opens; 统计 counts its own active points.
    clickRow(w.超级列表框员工, 1);
    EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务", ">>细项", ">质量"}), rows(w.超级列表框员工));
    EXPECT_EQ(1, w.高级表格1.rowCount());
    testsupport::click(w.按钮统计.widget());
    // Order 5 gives both repairers one answer to 31 and one to 32, and order 7 gives 张师傅 another
    // 32. That makes 5 in all, so his two are 40.00%.
    EXPECT_EQ((std::vector<std::string>{"1 B31 态度好 1(20.00)% 系统管理员", "2 B31 态度好 1(20.00)% 张师傅",
                                        "3 B32 准时 1(20.00)% 系统管理员", "4 B32 准时 2(40.00)% 张师傅"}),
              lines(w.高级表格1));
    const std::string png = renderingPath("satisfaction_stats");
    ASSERT_TRUE(w.savePng(png));
    const QImage image = testsupport::readRendering(png);
    // The pixel counts only show that something was painted in the grid and the list; the texts
    // are checked above.
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.高级表格1.widget())), 200);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.超级列表框员工.widget())), 30);

    w.组合框1.choose(w.组合框1.count() - 1);
    ASSERT_EQ("张师傅", w.组合框1.text());
    testsupport::click(w.按钮统计.widget());
    // The filter also shrinks the total: 1 and 2 out of 3, not out of 5.
    EXPECT_EQ((std::vector<std::string>{"1 B31 态度好 1(33.33)% 张师傅", "2 B32 准时 2(66.67)% 张师傅"}), lines(w.高级表格1));

    // Entry 0 lifts the repairer filter, so the next count lists both repairers again.
    w.组合框1.choose(0);
    testsupport::click(w.按钮日期.widget());
    ASSERT_TRUE(w.气球提示框1.shown());
    EXPECT_NE(std::string::npos, w.气球提示框1.text().find("WGRQ"));
    // The link is accepted in lower case although the balloon's text has the key in capitals.
    w.气球提示框1.raise(forms::ev::LinkClicked, 0, 0, "wgrq");
    EXPECT_EQ("完工日期", w.标签_日期.text());
    // A key that is not offered leaves the chosen date as it was.
    w.气球提示框1.raise(forms::ev::LinkClicked, 0, 0, "ZDRQ");
    EXPECT_EQ("完工日期", w.标签_日期.text());
    testsupport::click(w.按钮统计.widget());
    // Order 6 now replaces order 7, so 张师傅 gains a 31 and loses a 32; the total stays 5.
    EXPECT_EQ((std::vector<std::string>{"1 B31 态度好 1(20.00)% 系统管理员", "2 B31 态度好 2(40.00)% 张师傅",
                                        "3 B32 准时 1(20.00)% 系统管理员", "4 B32 准时 1(20.00)% 张师傅"}),
              lines(w.高级表格1));

    // A group without subgroups is counted on its click.
    clickRow(w.超级列表框员工, 3);
    EXPECT_EQ((std::vector<std::string>{"1 B41 修好 1(50.00)% 系统管理员", "2 B41 修好 1(50.00)% 张师傅"}), lines(w.高级表格1));
}

// A new database's root group has a name: its row can be chosen, and the points kept directly
// under it are counted. The page names the statistics.
class NewDatabaseSatisfaction : public SatisfactionTest {
protected:
    // Goes past the parent's SetUp on purpose: its catalogue and orders would change the rows and
    // shares expected here.
    void SetUp() override { CustomersTest::SetUp(); }
};

TEST_F(NewDatabaseSatisfaction, TheRootIsNamedAndItsPointsAreCounted)
{
    EXPECT_EQ("1|7|回访要点|", sqliteTool("select isgroup, nodeid, MC, BH from hfxx"));
    catalogueRow("2", "7", false, "满意", "0");
    catalogueRow("3", "7", false, "不满意", "-10");
    catalogueRow("4", "7", true, "服务");
    writeElsewhere("insert into wxsj (ID, KID, RQ) values (5, '1', '2026-03-01 09:00'), (6, '1', '2026-03-02 09:00')");
    writeElsewhere("insert into wxyg (DJID, YGID) values ('5', '1'), ('6', '1')");
    writeElsewhere("insert into hfmx (DJID, HFID, RQ) values ('5', '2', '2026-03-05'), ('6', '3', '2026-03-06')");
    SatisfactionStatsForm w;
    w.load();
    w.widget()->resize(900, 560);
    forms::pumpEvents();
    EXPECT_EQ("回访满意度", w.高级选择夹1.itemCaption(0));
    EXPECT_EQ((std::vector<std::string>{"回访要点", ">服务"}), rows(w.超级列表框员工));
    clickRow(w.超级列表框员工, 0);
    // The root has a subgroup, so choosing its row does not count; the button does.
    testsupport::click(w.按钮统计.widget());
    EXPECT_EQ((std::vector<std::string>{"1 B2 满意 1(50.00)% 系统管理员", "2 B3 不满意 1(50.00)% 系统管理员"}), lines(w.高级表格1));
}

TEST(SatisfactionParts, SharesAndTheStatementsCondition)
{
    EXPECT_EQ("3(37.50)%", satisfactionShare("3", 8));
    EXPECT_EQ("1(33.33)%", satisfactionShare("1", 3));
    SatisfactionQuery q;
    q.pointIds = {"31", "32"};
    q.repairerId = "8";
    // Text that is not a known date field must not reach the statement; the condition falls back
    // to wxsj.RQ.
    q.dateField = "hfmx.RQ or 1=1";
    q.from = "2026-03-01";
    q.to = "2026-03-09 23:59";
    // The brackets keep the date range and the repairer binding on both points, as "and" binds
    // tighter than "or" in SQL.
    EXPECT_EQ("wxsj.RQ >='2026-03-01' and wxsj.RQ <='2026-03-09 23:59' and ( hfmx.hfid = '31' or  hfmx.hfid = '32') and "
              "wxyg.ygid = '8'",
              satisfactionCondition(q));
}

}  // namespace satisfactiontest
