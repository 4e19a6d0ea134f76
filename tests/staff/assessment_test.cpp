// The order-taker and repairman assessments as a manager runs them, on copies of the new database:
// the shared thresholds, the figures under each date column, store and restriction, shares, pages,
// sorting, the repairman picker and the help.
#include "stafffixture.h"

#include "common/dates.h"
#include "common/repairmanhelp.h"
#include "common/session.h"
#include "data/tablepatterns.h"
#include "platform/datetime.h"
#include "staff/assessment.h"
#include "staff/payrollquery.h"
#include "staff/clerkassessmentform.h"
#include "staff/repairmanassessmentform.h"
#include "support/gridinput.h"
#include "support/htmlinput.h"
#include "support/popuprender.h"
#include "support/renderingcheck.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QTest>

#include <memory>

namespace {

using Cells = std::vector<std::string>;

// Test data goes straight into the database, past the windows, and is picked up when a window
// loads or its statistics run. The tests therefore can change rows while a window is open, as
// another workstation would.
class AssessmentTest : public StaffTest {
protected:
    void SetUp() override
    {
        StaffTest::SetUp();
        // With the clock fixed, nothing here depends on the day the tests run. lastCurrentTime is
        // then read again, so it does not keep a time taken before the clock was set.
        platform::setClockForTesting([] { return platform::makeDateTime(2026, 3, 9, 14, 5, 30); });
        lastCurrentTime = getCurrentDateTime();
        writeElsewhere("insert or replace into mdxx (ID, BH, MC) values (1, 'MD1', '总店'), (2, 'MD2', '分店')");
        member("2", "002", "张三");
        member("3", "003", "李四");
        member("4", "004", "王五");
        member("7", "007", "赵六");
    }
    void TearDown() override
    {
        // An empty function takes the fixed clock away again, so it does not reach tests that run
        // later.
        platform::setClockForTesting({});
        StaffTest::TearDown();
    }

    // A repair order taken by the order taker: the app confirmation and dispatch at `start`.
    void order(int id, const std::string& taker, const std::string& start, const std::string& done,
               const std::string& extra = std::string())
    {
        // The start goes into both WXYGH and PGRQ, so the two date columns agree unless extra
        // moves one of them. The defaults are kind 1, store 1, completed and one point in YZBM.
        writeElsewhere("insert into wxsj (ID, KID, BH, YGID, MDID, HHZT, YZBM, WXYGH, PGRQ, WGRQ) values (" +
                       std::to_string(id) + ", '1', 'WX" + std::to_string(id) + "', '" + taker + "', '1', '完工', '1', '" +
                       start + "', '" + start + "', '" + done + "')");
        // extra is a piece of SQL run as a second statement, so it can replace a default already
        // written, such as the state or the points.
        if (!extra.empty()) writeElsewhere("update wxsj set " + extra + " where ID = " + std::to_string(id));
    }
    void staffRow(int orderId, const std::string& staffId)
    {
        // Calling this twice for the same pair writes two rows, which seedOrders() uses to show
        // that repairers are counted by staff row.
        writeElsewhere("insert into wxyg (DJID, YGID) values ('" + std::to_string(orderId) + "', '" + staffId + "')");
    }

    // The orders of the figures below, all confirmed and dispatched on 03-02 at 10:00 unless said.
    void seedOrders()
    {
        // The completion times sit on both sides of the limit of 5: 5 and 6 minutes, then 5 h 59
        // and 6 h. Changing one shifts the expected shares in several tests.
        const std::string at = "2026-03-02 10:00";
        order(1, "2", at, "2026-03-02 10:05", "YZBM = '3', KHLX = '个人', DQPP = '格力'");   // 5 minutes: not late
        order(2, "2", at, "2026-03-02 10:06", "YZBM = '2', PGRQ = '2026-03-02 10:05'");   // 6 minutes; 1 from dispatch
        order(3, "2", at, "2026-03-02 15:59", "KHLX = '单位', DQPP = '美的'");             // 5 h 59
        order(4, "2", at, "2026-03-02 16:00", "DQPP = '格力'");                            // 6 h
        order(5, "2", at, "");                                                              // not completed
        // This order carries 4 points and is three days late, but cancelled: it adds to the points
        // and entry states while staying out of the valid orders and the late counts.
        order(6, "2", at, "2026-03-05 10:00", "HHZT = '取消', YZBM = '4', KHLX = '个人', DQPP = '格力'");
        order(7, "3", at, "2026-03-02 18:00", "HHZT = '取消'");
        order(8, "4", at, "2026-03-02 10:01", "MDID = '2'");
        // Orders 9 and 10 would both be late. If the date range or the kind stopped filtering,
        // 张三's points and shares would change.
        order(9, "2", "2026-01-01 10:00", "2026-01-01 18:00");                              // before the range
        order(10, "2", at, "2026-03-03 19:00", "KID = '2'");                               // another kind
        // Points that are not a number add nothing, so 李四's total of 1 comes from the cancelled
        // order 7 alone.
        order(11, "3", at, "2026-03-03 19:00", "YZBM = 'x'");                              // 33 hours
        // 王五 works on 1 (two staff rows), 3, 4, 5, 6 and 11; 李四 on 4 with him; 赵六 on 1 and 8.
        for (int o : {1, 1, 3, 4, 5, 6, 11}) staffRow(o, "4");
        staffRow(4, "3");
        // 赵六 has two rows on order 1 in store 1 and one on order 8 in store 2, which gives three
        // rows overall and two when store 1 alone counts.
        for (int o : {1, 1, 8}) staffRow(o, "7");
    }

    // The dates are set after load(), so they replace whatever the window chose itself. Each call
    // makes a separate window that reads the thresholds for itself, and the caller owns it, so two
    // windows can be open side by side.
    template <class Form>
    std::unique_ptr<Form> open()
    {
        auto form = std::make_unique<Form>();
        form->load();
        form->widget()->resize(1000, 600);
        forms::pumpEvents();
        form->日期框1.setValue(platform::makeDateTime(2026, 3, 1, 0, 0, 0));
        form->日期框2.setValue(platform::makeDateTime(2026, 3, 9, 0, 0, 0));
        return form;
    }
    // Events are run after the click, so the grid holds the new figures when this returns.
    static void clickStats(forms::SuperBtn& b)
    {
        testsupport::click(b.widget());
        forms::pumpEvents();
    }
    // Column 0 is left out, so the first cell of the result is the name in column 1, and the
    // hidden ID comes last.
    static Cells row(const forms::EGrid& g, int r)
    {
        Cells out;
        for (int c = 1; c < g.colCount(); ++c) out.push_back(g.cellText(r, c));
        return out;
    }
    static Cells column(const forms::EGrid& g, int c)
    {
        Cells out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, c));
        return out;
    }
    static int rowOf(const forms::EGrid& g, const std::string& name)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, 1) == name) return r;
        // Row 0 holds the captions, so a name that is not found makes the following comparison
        // read captions and fail instead of reading outside the grid.
        return 0;
    }
    static Cells captions(const forms::EGrid& g)
    {
        Cells out;
        for (int c = 0; c < g.colCount(); ++c) out.push_back(g.cellText(0, c));
        return out;
    }
    // This reads the database and not a window's memory, so it shows what was really written. A
    // missing row gives an empty text.
    std::string storedThresholds() { return sqliteTool("select SZ from sysinfo where BH='chaoqilv'"); }
    static void typeBox(forms::EditBox& box, const char* text)
    {
        testsupport::click(box.widget());
        // Selecting the old text first makes the typed characters replace it instead of joining
        // it.
        QTest::keyClick(box.widget(), Qt::Key_A, Qt::ControlModifier);
        testsupport::type(box.widget(), text);
    }
};

TEST_F(AssessmentTest, FirstOpeningCreatesTheThresholdRowAndBothWindowsCaptionTheirPair)
{
    // Without the row, opening the window has to create it with 5 in all four places.
    writeElsewhere("delete from sysinfo where BH = 'chaoqilv'");
    auto clerk = open<ClerkAssessmentForm>();
    EXPECT_EQ("5,5,5,5", storedThresholds());
    EXPECT_EQ("1", sqliteTool("select count(*) from sysinfo where BH='chaoqilv'"));
    EXPECT_EQ((Cells{"", "信息员姓名", "积分", "有效工单", "超时率(5)", "超期率(5)", "ID"}), captions(clerk->高级表格1));
    // The ID column has no width but keeps its text, which is why row() still returns it as the
    // last cell.
    EXPECT_EQ(0, clerk->高级表格1.columnWidth(6));
    EXPECT_EQ(300, clerk->高级表格1.columnWidth(2));
    EXPECT_EQ("维修确认日期", clerk->标签_日期.text());
    EXPECT_EQ("WXYGH", clerk->clerkAssessmentDateField);

    // Four different numbers show which place each window reads: the repairman window must take
    // the third and fourth, so swapping the pairs or the order within one would show.
    writeElsewhere("update sysinfo set SZ = '1,2,3,4' where BH = 'chaoqilv'");
    auto repairman = open<RepairmanAssessmentForm>();
    EXPECT_EQ("1", sqliteTool("select count(*) from sysinfo where BH='chaoqilv'"));
    EXPECT_EQ((Cells{"", "维修员姓名", "有效工单", "录单状态", "超期率(3)", "超期率(4)", "品牌", "ID"}), captions(repairman->高级表格1));
    EXPECT_EQ("派工日期", repairman->标签_日期.text());
    testsupport::click(repairman->超级按钮打印_信息员考核1.widget());
    EXPECT_TRUE(repairman->外形框设置.visible());
    EXPECT_EQ("3", repairman->编辑框3.text());
    EXPECT_EQ("4", repairman->编辑框4.text());
}

TEST_F(AssessmentTest, AStoredValueOfThreeOrFivePartsLeavesTheThresholdsEmptyAndTheStatisticsAskForThem)
{
    // The stored value counts only with exactly four parts. One part too few or too many leaves
    // both pairs empty instead of using the parts that could be read.
    for (const char* stored : {"5,5,5", "5,5,5,5,5"}) {
        SCOPED_TRACE(stored);
        writeElsewhere(std::string("update sysinfo set SZ = '") + stored + "' where BH = 'chaoqilv'");
        auto repairman = open<RepairmanAssessmentForm>();
        EXPECT_EQ("超期率()", repairman->高级表格1.cellText(0, 4));
        EXPECT_EQ("超期率()", repairman->高级表格1.cellText(0, 5));
        testsupport::click(repairman->超级按钮打印_信息员考核1.widget());
        EXPECT_EQ("", repairman->编辑框3.text());
        EXPECT_EQ("", repairman->编辑框4.text());
        auto clerk = open<ClerkAssessmentForm>();
        EXPECT_EQ("超时率()", clerk->高级表格1.cellText(0, 4));
        const std::size_t before = messageCount();
        clickStats(clerk->超级按钮统计_信息员考核);
        ASSERT_EQ(before + 1, messageCount());
        EXPECT_EQ(kThresholdsUnsetText, lastMessage());
        // One row means the captions alone: the statistics stop at the message and fill in
        // nothing.
        EXPECT_EQ(1, clerk->高级表格1.rowCount());
        // Neither opening the windows nor the refused statistics repairs the stored value; that
        // takes a save.
        EXPECT_EQ(stored, storedThresholds());

        // Valid thresholds saved in that same window: its statistics use them at once.
        auto saveThenCount = [this](AssessmentForm& w, forms::EditBox& first, forms::EditBox& second, forms::SuperBtn& stats,
                                    const char* stored) {
            testsupport::click(w.超级按钮打印_信息员考核1.widget());
            typeBox(first, "30");
            typeBox(second, "12");
            testsupport::click(w.按钮确定.widget());
            EXPECT_EQ(stored, storedThresholds());
            // Messages are cleared after the save, so one found below can come only from the
            // statistics.
            platform::clearShownMessages();
            clickStats(stats);
            EXPECT_TRUE(messages().empty()) << lastMessage();
        };
        // The stored value could not be split into pairs, so the first save fills the other pair
        // with 5,5. The row then has four parts again.
        saveThenCount(*clerk, clerk->编辑框1, clerk->编辑框2, clerk->超级按钮统计_信息员考核, "30,12,5,5");
        // This window also opened on the broken value. Its save replaces just the third and fourth
        // numbers, so the order takers' 30,12 from the save before stays in front.
        saveThenCount(*repairman, repairman->编辑框3, repairman->编辑框4, repairman->超级按钮统计_维修员考核, "30,12,30,12");
    }
}

TEST_F(AssessmentTest, ThresholdsAreSavedAsNumbersOnlyAndEachWindowKeepsTheOthersPair)
{
    auto clerk = open<ClerkAssessmentForm>();
    auto repairman = open<RepairmanAssessmentForm>();

    // Refused: nothing written, the panel stays open.
    testsupport::click(clerk->超级按钮打印_信息员考核1.widget());
    // A comma inside a number matters most here: the four values are stored joined by commas, so
    // 1,5 would turn into two parts and break the whole row.
    for (const char* bad : {"1,5", "abc", "", "-3", "1.2.3"}) {
        SCOPED_TRACE(bad);
        typeBox(clerk->编辑框1, bad);
        testsupport::click(clerk->按钮确定.widget());
        EXPECT_EQ(kThresholdNotNumberText, lastMessage());
        EXPECT_EQ("5,5,5,5", storedThresholds());
        EXPECT_TRUE(clerk->外形框设置.visible());
    }

    // Spaces around the number are dropped before it is stored, and a decimal such as 12.5 is kept
    // as typed.
    typeBox(clerk->编辑框1, " 30 ");
    typeBox(clerk->编辑框2, "12.5");
    testsupport::click(clerk->按钮确定.widget());
    EXPECT_EQ("30,12.5,5,5", storedThresholds());
    EXPECT_FALSE(clerk->外形框设置.visible());
    EXPECT_EQ("30", clerk->thresholds.get("csl1"));

    // The repairman window opened before that save: its save keeps the order takers' new pair.
    testsupport::click(repairman->超级按钮打印_信息员考核1.widget());
    typeBox(repairman->编辑框3, "24");
    typeBox(repairman->编辑框4, "48");
    testsupport::click(repairman->按钮确定.widget());
    // This window still held 5,5 for the order takers from its opening. Getting 30,12.5 back shows
    // that a save reads the row afresh and changes its own pair alone.
    EXPECT_EQ("30,12.5,24,48", storedThresholds());

    // And the order-taker window's second save keeps the repairers'.
    testsupport::click(clerk->超级按钮打印_信息员考核1.widget());
    EXPECT_EQ("30", clerk->编辑框1.text());
    // Only the second box is typed into. The first still shows the 30 saved earlier from this
    // window and is written again with it.
    typeBox(clerk->编辑框2, "6");
    testsupport::click(clerk->按钮确定.widget());
    EXPECT_EQ("30,6,24,48", storedThresholds());

    // Captions keep what was read at opening; the next opening has the new ones.
    EXPECT_EQ("超时率(5)", clerk->高级表格1.cellText(0, 4));
    auto again = open<ClerkAssessmentForm>();
    EXPECT_EQ("超时率(30)", again->高级表格1.cellText(0, 4));
    EXPECT_EQ("超期率(6)", again->高级表格1.cellText(0, 5));

    // Cancel hides the panel and writes nothing.
    testsupport::click(again->超级按钮打印_信息员考核1.widget());
    typeBox(again->编辑框1, "99");
    testsupport::click(again->按钮取消.widget());
    EXPECT_FALSE(again->外形框设置.visible());
    EXPECT_EQ("30,6,24,48", storedThresholds());
}

// A window's own pair is saved only while it reads as the window showed it: another workstation's
// save of the same pair meanwhile is kept and named, and a second 确定 then goes over it; its save
// of the other pair is kept as ever.
TEST_F(AssessmentTest, APairSavedElsewhereMeanwhileIsKeptAndNamed)
{
    // In the first case the window opened on 5,5 and finds 9,9, so the first save is refused and
    // the second writes 30,12. In the second case its own pair is unchanged and the 7,7 of the
    // other window is carried over. The third is the plain save with nothing changed meanwhile.
    const struct {
        const char* name;
        const char* elsewhere;
        bool refused;
        const char* afterFirst;
        const char* afterSecond;
    } cases[] = {
        {"the same pair", "9,9,5,5", true, "9,9,5,5", "30,12,5,5"},
        {"the other pair", "5,5,7,7", false, "30,12,7,7", "30,12,7,7"},
        {"nothing", "5,5,5,5", false, "30,12,5,5", "30,12,5,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeElsewhere("update sysinfo set SZ = '5,5,5,5' where BH = 'chaoqilv'");
        auto clerk = open<ClerkAssessmentForm>();
        // The change has to come after the window opened, because the save compares the stored
        // pair with the one the window read then.
        writeElsewhere(std::string("update sysinfo set SZ = '") + c.elsewhere + "' where BH = 'chaoqilv'");
        platform::clearShownMessages();
        testsupport::click(clerk->超级按钮打印_信息员考核1.widget());
        typeBox(clerk->编辑框1, "30");
        typeBox(clerk->编辑框2, "12");
        testsupport::click(clerk->按钮确定.widget());
        EXPECT_EQ(c.afterFirst, storedThresholds());
        if (c.refused) {
            EXPECT_EQ("设置【考核时间】已被其他工作站修改，本次没有写入任何数据。", lastMessage());
            EXPECT_TRUE(clerk->外形框设置.visible());
            // A refusal keeps what was typed, so the second click needs no new input.
            EXPECT_EQ("30", clerk->编辑框1.text());
            // The refusal also takes over the pair found in the database, so this click no longer
            // counts as a conflict.
            testsupport::click(clerk->按钮确定.widget());
        } else {
            EXPECT_TRUE(messages().empty()) << lastMessage();
        }
        EXPECT_FALSE(clerk->外形框设置.visible());
        EXPECT_EQ(c.afterSecond, storedThresholds());
    }
}

TEST_F(AssessmentTest, AValueBrokenByHandGetsTheOtherPairOfANewRowAtTheNextSave)
{
    auto clerk = open<ClerkAssessmentForm>();
    writeElsewhere("update sysinfo set SZ = '7,7' where BH = 'chaoqilv'");
    testsupport::click(clerk->超级按钮打印_信息员考核1.widget());
    typeBox(clerk->编辑框1, "8");
    testsupport::click(clerk->按钮确定.widget());
    // The 8 was typed, the first 5 is what the second box still showed, and the last two are the
    // values of a new row, since 7,7 holds no second pair to keep.
    EXPECT_EQ("8,5,5,5", storedThresholds());

    writeElsewhere("delete from sysinfo where BH = 'chaoqilv'");
    testsupport::click(clerk->超级按钮打印_信息员考核1.widget());
    testsupport::click(clerk->按钮确定.widget());
    // Only opening a window creates the row. A save that finds it gone reports this and writes
    // nothing, as the empty value below shows.
    EXPECT_EQ(kThresholdRowMissingText, lastMessage());
    EXPECT_EQ("", storedThresholds());
}

TEST_F(AssessmentTest, OrderTakersAreRatedUnderEitherDateColumnWithSharesOfTheirValidOrders)
{
    seedOrders();
    auto clerk = open<ClerkAssessmentForm>();
    clickStats(clerk->超级按钮统计_信息员考核);
    const forms::EGrid& g = clerk->高级表格1;
    // The fourth row is the caption row. 赵六 took no order and gets no row.
    ASSERT_EQ(4, g.rowCount()) << "张三, 李四 and 王五";
    // Points include the cancelled order; 5 minutes and 5 h 59 are not past the limits, 6 are.
    EXPECT_EQ((Cells{"张三", "12", "5", "3(60.00%)", "1(20.00%)", "2"}), row(g, rowOf(g, "张三")));
    // All cancelled but one: 33 hours late counts; the share of one valid order.
    EXPECT_EQ((Cells{"李四", "1", "1", "1(100.00%)", "1(100.00%)", "3"}), row(g, rowOf(g, "李四")));
    // Order 8 was completed after one minute, so it is inside both limits.
    EXPECT_EQ((Cells{"王五", "1", "1", "0(0.00%)", "0(0.00%)", "4"}), row(g, rowOf(g, "王五")));

    // The dispatch date through the chooser's link: the label at once, the figures at the next run.
    testsupport::click(clerk->超级按钮_日期选择.widget());
    ASSERT_TRUE(clerk->气球提示框1.shown());
    EXPECT_EQ(clerkDateChooserHtml(), clerk->气球提示框1.text());
    ASSERT_TRUE(testsupport::clickShownText(clerk->气球提示框1.view(), "派工日期"));
    EXPECT_EQ("派工日期", clerk->标签_日期.text());
    EXPECT_EQ("PGRQ", clerk->clerkAssessmentDateField);
    // The old share is still there: choosing a date column changes the label and the field but
    // does not run the statistics.
    EXPECT_EQ("3(60.00%)", g.cellText(rowOf(g, "张三"), 4));
    clickStats(clerk->超级按钮统计_信息员考核);
    // Order 2 was dispatched at 10:05 and completed at 10:06, one minute instead of six. That
    // leaves orders 3 and 4 late, 2 of 5.
    EXPECT_EQ("2(40.00%)", g.cellText(rowOf(g, "张三"), 4));

    testsupport::click(clerk->超级按钮_日期选择.widget());
    ASSERT_TRUE(testsupport::clickShownText(clerk->气球提示框1.view(), "APP确认日期"));
    EXPECT_EQ("WXYGH", clerk->clerkAssessmentDateField);
}

TEST_F(AssessmentTest, SixMinutesCountAsSixAtAnyTimeOfDay)
{
    // Day fractions multiplied out read 00:06 to 00:12 as 5.99... minutes.
    order(1, "3", "2026-03-02 00:06", "2026-03-02 00:12");
    order(2, "3", "2026-03-02 00:06", "2026-03-02 00:11");
    auto clerk = open<ClerkAssessmentForm>();
    clickStats(clerk->超级按钮统计_信息员考核);
    // The six-minute order is past the limit of 5 and the five-minute one is not, so exactly one
    // of two is late. A difference read as 5.99 and cut to 5 would give none.
    EXPECT_EQ((Cells{"李四", "2", "2", "1(50.00%)", "0(0.00%)", "3"}), row(clerk->高级表格1, 1));
}

TEST_F(AssessmentTest, AllCancelledOrdersGiveNoValidOrderAndSharesOverOne)
{
    order(1, "3", "2026-03-02 10:00", "2026-03-03 10:00", "HHZT = '取消', YZBM = '2'");
    auto clerk = open<ClerkAssessmentForm>();
    clickStats(clerk->超级按钮统计_信息员考核);
    // The order is a day late but cancelled, so it is left out of the late counts too. The shares
    // then divide 0 by 1, not by the valid count of 0.
    EXPECT_EQ((Cells{"李四", "2", "0", "0(0.00%)", "0(0.00%)", "3"}), row(clerk->高级表格1, 1));
    // The order taker is now also the repairer, so the same cancelled order goes through the other
    // window's counting.
    staffRow(1, "3");
    auto repairman = open<RepairmanAssessmentForm>();
    clickStats(repairman->超级按钮统计_维修员考核);
    EXPECT_EQ((Cells{"李四", "0", "0(0.00%)", "0(0.00%)", "0(0.00%)", "", "3"}), row(repairman->高级表格1, 1));
}

TEST_F(AssessmentTest, StoresAndTheOwnOrdersRestrictionNarrowBothWindows)
{
    seedOrders();
    {
        // The super user starts on the own store's entry... which is none: every store.
        auto clerk = open<ClerkAssessmentForm>();
        EXPECT_EQ("所有门店", clerk->门店组合框.itemText(0));
        EXPECT_EQ(0, clerk->门店组合框.itemData(0));
        EXPECT_EQ(0, clerk->门店组合框.currentIndex());
        EXPECT_TRUE(clerk->门店组合框.enabled());
        // Entry 0 stands for all the stores, so choosing entry 2 gives 分店, where order 8 is the
        // one order.
        clerk->门店组合框.choose(2);
        clickStats(clerk->超级按钮统计_信息员考核);
        EXPECT_EQ(Cells{"王五"}, column(clerk->高级表格1, 1));
    }
    {
        // With the right to see every store an operator starts on the own store and may leave it.
        operatorWithRights("#0000=1#90010=0#", "2");
        auto clerk = open<ClerkAssessmentForm>();
        EXPECT_EQ("分店", clerk->门店组合框.text());
        EXPECT_TRUE(clerk->门店组合框.enabled());
        clickStats(clerk->超级按钮统计_信息员考核);
        EXPECT_EQ(Cells{"王五"}, column(clerk->高级表格1, 1));
        clerk->门店组合框.choose(0);
        clickStats(clerk->超级按钮统计_信息员考核);
        EXPECT_EQ((Cells{"张三", "李四", "王五"}), column(clerk->高级表格1, 1));
    }
    {
        // Without the right to see every store: the own store, and the box cannot leave it.
        operatorWithRights("#0000=1#90010=0#90012=0#", "1");
        auto clerk = open<ClerkAssessmentForm>();
        EXPECT_EQ("总店", clerk->门店组合框.text());
        EXPECT_FALSE(clerk->门店组合框.enabled());
        clickStats(clerk->超级按钮统计_信息员考核);
        EXPECT_EQ((Cells{"张三", "李四"}), column(clerk->高级表格1, 1));
        auto repairman = open<RepairmanAssessmentForm>();
        clickStats(repairman->超级按钮统计_维修员考核);
        // 赵六 stays in the list through order 1, and order 8 in the other store drops out.
        EXPECT_EQ((Cells{"李四", "王五", "赵六"}), column(repairman->高级表格1, 1));
        EXPECT_EQ("2", repairman->高级表格1.cellText(rowOf(repairman->高级表格1, "赵六"), 2)) << "order 1's two rows";
    }
    {
        // An operator held to a store that has no row sees no store's orders, store-less ones neither.
        writeElsewhere("update wxsj set MDID = '' where ID = 3");
        operatorWithRights("#0000=1#90010=0#90012=0#", "9");
        auto clerk = open<ClerkAssessmentForm>();
        clickStats(clerk->超级按钮统计_信息员考核);
        // The loop accepts an empty grid as well as rows that count nothing; what matters is that
        // no order is counted.
        for (int r = 1; r < clerk->高级表格1.rowCount(); ++r) EXPECT_EQ("0", clerk->高级表格1.cellText(r, 2)) << r;
        auto repairman = open<RepairmanAssessmentForm>();
        clickStats(repairman->超级按钮统计_维修员考核);
        for (int r = 1; r < repairman->高级表格1.rowCount(); ++r) EXPECT_EQ("0", repairman->高级表格1.cellText(r, 2)) << r;
        // Order 3 goes back to store 1 so that the next block works on the seeded orders again.
        writeElsewhere("update wxsj set MDID = '1' where ID = 3");
    }
    {
        // Held to own orders: only orders with a staff row of the operator, each once for the
        // order takers, in every store.
        operatorWithRights("#0000=1#90010=1#90012=0#", "1");
        auto clerk = open<ClerkAssessmentForm>();
        const std::size_t before = messageCount();
        clickStats(clerk->超级按钮统计_信息员考核);
        EXPECT_EQ(before, messageCount()) << "the statement never fails on the restriction";
        // The operator's staff rows are those on orders 1 and 8. Order 1 has two of them but gives
        // 张三 its 3 points and one valid order once; joining the staff rows directly would double
        // both.
        EXPECT_EQ((Cells{"张三", "3", "1", "0(0.00%)", "0(0.00%)", "2"}), row(clerk->高级表格1, rowOf(clerk->高级表格1, "张三")));
        EXPECT_EQ((Cells{"张三", "王五"}), column(clerk->高级表格1, 1));
        auto repairman = open<RepairmanAssessmentForm>();
        clickStats(repairman->超级按钮统计_维修员考核);
        // The same rows are counted one by one for repairers: two on order 1 and one on order 8
        // make 3.
        EXPECT_EQ((Cells{"赵六", "3", "0(0.00%)", "0(0.00%)", "0(0.00%)", "", "7"}), row(repairman->高级表格1, 1));
        EXPECT_EQ(2, repairman->高级表格1.rowCount());
    }
}

TEST_F(AssessmentTest, RepairersAreRatedWithEntryStateAndBrandsOnRequest)
{
    seedOrders();
    writeElsewhere("insert into dqpp (ID, MC) values (1, '格力'), (2, '美的'), (3, '海尔')");
    // The repairers' limits are set to 5 and 8 hours so that the two columns give different
    // figures. With equal limits, a swap between them would go unnoticed.
    writeElsewhere("update sysinfo set SZ = '5,5,5,8' where BH = 'chaoqilv'");
    auto r = open<RepairmanAssessmentForm>();
    const forms::EGrid& g = r->高级表格1;
    ASSERT_EQ(3, r->选择列表框1.count());
    EXPECT_EQ("格力", r->选择列表框1.itemCaption(0));
    EXPECT_EQ((Cells{"", "个人", "单位", "临时"}), ([&] {
                  Cells items;
                  for (int i = 0; i < r->录单状态组合框1.count(); ++i) items.push_back(r->录单状态组合框1.itemText(i));
                  return items;
              })());

    clickStats(r->超级按钮统计_维修员考核);
    ASSERT_EQ(4, g.rowCount()) << lastMessage();
    // 王五: order 1 counts for both its staff rows; 6 h and 33 h are past 5, 33 h past 8.
    EXPECT_EQ((Cells{"王五", "6", "0(0.00%)", "2(33.33%)", "1(16.67%)", "", "4"}), row(g, rowOf(g, "王五")));
    // His one order took 6 hours, which is past the first limit and within the second.
    EXPECT_EQ((Cells{"李四", "1", "0(0.00%)", "1(100.00%)", "0(0.00%)", "", "3"}), row(g, rowOf(g, "李四")));
    EXPECT_EQ("录单状态", g.cellText(0, 3));
    EXPECT_EQ("品牌", g.cellText(0, 6));

    // An entry state counts cancelled orders too; chosen brands only valid ones.
    r->录单状态组合框1.choose(1);
    testsupport::click(r->超级按钮_品牌选择.widget());
    ASSERT_TRUE(r->外形框品牌.visible());
    r->选择列表框1.setItemChecked(0, true);
    r->选择列表框1.setItemChecked(1, true);
    testsupport::click(r->按钮确定_品牌.widget());
    EXPECT_FALSE(r->外形框品牌.visible());
    clickStats(r->超级按钮统计_维修员考核);
    EXPECT_EQ("个人", g.cellText(0, 3));
    EXPECT_EQ("格力,美的", g.cellText(0, 6));
    // For 个人 the two rows of order 1 and the cancelled order 6 make 3, over 6 valid rows 50%. For
    // the brands, order 1 twice, 3 and 4 make 4; order 6 is also 格力 but cancelled, and orders 5
    // and 11 have no brand.
    EXPECT_EQ((Cells{"王五", "6", "3(50.00%)", "2(33.33%)", "1(16.67%)", "4", "4"}), row(g, rowOf(g, "王五")));
    EXPECT_EQ("1", g.cellText(rowOf(g, "李四"), 6));

    // The completion date column chosen through the common chooser measures nothing: never late.
    testsupport::click(r->超级按钮_日期选择.widget());
    ASSERT_TRUE(testsupport::clickShownText(r->气球提示框1.view(), "完工日期"));
    EXPECT_EQ("完工日期", r->标签_日期.text());
    EXPECT_EQ("WGRQ", r->repairmanAssessmentDateField);
    clickStats(r->超级按钮统计_维修员考核);
    // The time would run from the completion date to the completion date itself, which is zero
    // hours for each order.
    EXPECT_EQ("0(0.00%)", g.cellText(rowOf(g, "王五"), 4));
    EXPECT_EQ("5", g.cellText(rowOf(g, "王五"), 2)) << "order 5 has no completion date to lie in the range";
}

TEST_F(AssessmentTest, TheRepairmanNameFilterKeepsItsLikeMeaningAndAQuoteIsText)
{
    seedOrders();
    auto r = open<RepairmanAssessmentForm>();
    testsupport::click(r->维修员编辑框.widget());
    testsupport::typeGbk(r->维修员编辑框.widget(), "王");
    clickStats(r->超级按钮统计_维修员考核);
    EXPECT_EQ(Cells{"王五"}, column(r->高级表格1, 1));
    // "_" typed is a character to find, not any one character.
    r->维修员编辑框.setText("_六");
    clickStats(r->超级按钮统计_维修员考核);
    EXPECT_EQ(Cells{}, column(r->高级表格1, 1));
    // One character from the end of the name is enough: the filter looks anywhere in it.
    r->维修员编辑框.setText("六");
    clickStats(r->超级按钮统计_维修员考核);
    EXPECT_EQ(Cells{"赵六"}, column(r->高级表格1, 1));
    const std::size_t before = messageCount();
    r->维修员编辑框.setText("O'Neil");
    clickStats(r->超级按钮统计_维修员考核);
    // No new message means that the quote did not end the SQL text early; the grid then holds its
    // captions alone, because nobody has that name.
    EXPECT_EQ(before, messageCount());
    EXPECT_EQ(1, r->高级表格1.rowCount());
}

// The repairer name's drop-down list offers a store's operator without right 5225 his store's repairers
// only, as every staff box does; with 5225 every store's.
TEST_F(AssessmentTest, TheRepairerDropDownOffersTheOperatorsStoresRepairers)
{
    // The three names share the character 店, which the members from SetUp lack. The loop further
    // down uses it to pick these three out of the whole list.
    member("40", "G40", "总店甲", "MDID = '1'");
    member("41", "G41", "分店乙", "MDID = '2'");
    member("42", "G42", "无店丙", "MDID = ''");
    // The operator belongs to store 2 in both rounds. The second round leaves the right out of the
    // string, which counts as having it, so the repairer without a store is offered too.
    for (const auto& [rights, offered] : {std::pair{"#0000=1#5225=0#", Cells{"分店乙"}},
                                          {"#0000=1#", Cells{"总店甲", "分店乙", "无店丙"}}}) {
        SCOPED_TRACE(rights);
        operatorWithRights(rights, "2");
        auto r = open<RepairmanAssessmentForm>();
        // Enter in the name box drops the list down.
        testsupport::click(r->维修员编辑框.widget());
        testsupport::key(r->维修员编辑框.widget(), Qt::Key_Return);
        forms::pumpEvents();
        Cells names;
        for (int i = 0; i < r->维修员组合框.count(); ++i)
            if (const std::string name = r->维修员组合框.itemText(i); name.find("店") != std::string::npos) names.push_back(name);
        // The list is closed and its events are run before the window is destroyed at the end of
        // the round.
        r->维修员组合框.closePopup();
        forms::pumpEvents();
        EXPECT_EQ(offered, names);
    }
}

TEST_F(AssessmentTest, ASecondPageThroughThePagerLinkAndHeaderSortingBothWays)
{
    // IDs 100 to 229 make 130 order takers with one order each, which is enough for a page of 100
    // and a second one of 30.
    writeElsewhere("with recursive n(i) as (select 100 union all select i + 1 from n where i < 229) "
                   "insert into ygsj (ID, BH, MC, XS, QXZID) select i, 'B' || i, '员工' || i, '假', '真' from n");
    writeElsewhere("with recursive n(i) as (select 100 union all select i + 1 from n where i < 229) "
                   "insert into wxsj (ID, KID, YGID, MDID, HHZT, YZBM, WXYGH, PGRQ, WGRQ) "
                   "select i, '1', i, '1', '完工', i % 7, '2026-03-02 10:00', '2026-03-02 10:00', '2026-03-02 11:00' from n");
    auto clerk = open<ClerkAssessmentForm>();
    clickStats(clerk->超级按钮统计_信息员考核);
    forms::EGrid& g = clerk->高级表格1;
    // 100 people and the caption row; the second page below has 30 and the caption row.
    ASSERT_EQ(101, g.rowCount());
    EXPECT_EQ("员工100", g.cellText(1, 1));
    EXPECT_NE(std::string::npos, clerk->简单超文本框1.content().find("共[130]条记录"));
    ASSERT_TRUE(testsupport::clickShownText(clerk->简单超文本框1.view(), "下一页"));
    ASSERT_EQ(31, g.rowCount());
    EXPECT_EQ("员工200", g.cellText(1, 1));
    EXPECT_EQ("员工229", g.cellText(30, 1));
    EXPECT_EQ(0, rowOf(g, "员工150"));

    // Column 0 and data cells do not sort; a header sorts as numbers, the direction alternating.
    const Cells shown = column(g, 1);
    testsupport::clickHeaderCell(g, 0);
    testsupport::clickCell(g, 3, 2);
    EXPECT_EQ(shown, column(g, 1));
    // The test compares the toggle with its earlier value and does not expect a fixed one, so it
    // holds whichever direction comes first.
    const int toggle = clerkAssessmentSortToggle;
    testsupport::clickHeaderCell(g, 2);
    EXPECT_NE(toggle, clerkAssessmentSortToggle);
    const Cells first = column(g, 2);
    testsupport::clickHeaderCell(g, 2);
    const Cells second = column(g, 2);
    Cells ascending = first, descending = second;
    // Either click may be the ascending one, so the two results are put in order before they are
    // checked.
    if (first.front() > first.back()) std::swap(ascending, descending);
    // The points are the ID modulo 7, and 30 IDs in a row cover 0 to 6, so both ends of the sorted
    // column are known.
    EXPECT_EQ("0", ascending.front());
    EXPECT_EQ("6", ascending.back());
    EXPECT_EQ("6", descending.front());
    EXPECT_EQ("0", descending.back());
}

TEST_F(AssessmentTest, TheRepairmanGridSortsFromItsHeaderOnly)
{
    seedOrders();
    auto r = open<RepairmanAssessmentForm>();
    clickStats(r->超级按钮统计_维修员考核);
    forms::EGrid& g = r->高级表格1;
    const Cells shown = column(g, 1);
    testsupport::clickHeaderCell(g, 0);
    testsupport::clickCell(g, 1, 2);
    EXPECT_EQ(shown, column(g, 1));
    testsupport::clickHeaderCell(g, 2);
    const Cells first = column(g, 2);
    testsupport::clickHeaderCell(g, 2);
    const Cells second = column(g, 2);
    EXPECT_NE(first, second);
    // The exact reverse can be expected because the three counts differ: 6 for 王五, 3 for 赵六 and 1
    // for 李四. Equal counts could keep their order in both directions.
    EXPECT_EQ(first, Cells(second.rbegin(), second.rend()));
}

TEST_F(AssessmentTest, TheRepairmanPickerOpensOnEnterTakesOnTheSecondAndTypingClosesIt)
{
    seedOrders();
    auto r = open<RepairmanAssessmentForm>();
    // The box lies over the combo with its arrow left free.
    EXPECT_EQ(r->维修员组合框.left() + 1, r->维修员编辑框.left());
    // The 20 pixels left over are the combo's arrow, which must stay reachable by mouse beside the
    // box.
    EXPECT_EQ(r->维修员组合框.width() - 20, r->维修员编辑框.width());
    auto* combo = static_cast<QComboBox*>(r->维修员组合框.widget());
    QWidget* edit = r->维修员编辑框.widget();

    testsupport::click(edit);
    testsupport::typeGbk(edit, "五");
    // The first Enter drops the list down, filtered by what the box holds; with the list open,
    // Enter takes the choice instead.
    testsupport::key(edit, Qt::Key_Return);
    ASSERT_TRUE(r->维修员组合框.droppedDown());
    EXPECT_EQ(1, r->repairmanPickerOpen);
    // The list starts with a blank entry, so 王五 is entry 1. The index checks further down count
    // from this.
    EXPECT_EQ((Cells{"", "王五"}), ([&] {
                  Cells items;
                  for (int i = 0; i < r->维修员组合框.count(); ++i) items.push_back(r->维修员组合框.itemText(i));
                  return items;
              })());
    // Keys pressed in the open list reach the box's own keys: Down moves the choice, Enter takes
    // it; 王五 goes into the box, the list closes.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_FALSE(r->维修员组合框.droppedDown());
    EXPECT_EQ(0, r->repairmanPickerOpen);
    EXPECT_EQ("王五", r->维修员编辑框.text());

    // With the list closed, Up and Down move the combo's choice, past either end to none.
    testsupport::click(edit);
    ASSERT_EQ(1, r->维修员组合框.currentIndex());
    // From entry 1, Down goes past the end to -1, then to 0 and 1. Two Ups lead back to -1, where
    // a further Up stays, so the choice does not wrap round to the last entry.
    testsupport::key(edit, Qt::Key_Down);
    EXPECT_EQ(-1, r->维修员组合框.currentIndex());
    testsupport::key(edit, Qt::Key_Down);
    EXPECT_EQ(0, r->维修员组合框.currentIndex());
    testsupport::key(edit, Qt::Key_Down);
    EXPECT_EQ(1, r->维修员组合框.currentIndex());
    testsupport::key(edit, Qt::Key_Up);
    testsupport::key(edit, Qt::Key_Up);
    EXPECT_EQ(-1, r->维修员组合框.currentIndex());
    testsupport::key(edit, Qt::Key_Up);
    EXPECT_EQ(-1, r->维修员组合框.currentIndex());
    EXPECT_EQ("王五", r->维修员编辑框.text()) << "moving the choice takes nothing";
    // Enter in the combo itself takes its choice.
    r->维修员组合框.setCurrentIndex(1);
    r->维修员组合框.setFocus();
    testsupport::key(combo, Qt::Key_Return);
    EXPECT_EQ("王五", r->维修员编辑框.text());

    // Typing closes the list and the letter goes into the box.
    r->维修员编辑框.setText("王");
    testsupport::click(edit);
    // The click may put the cursor on either side of the text. End moves it behind 王, so the
    // letter typed later lands after it.
    testsupport::key(edit, Qt::Key_End);
    testsupport::key(edit, Qt::Key_Return);
    ASSERT_TRUE(r->维修员组合框.droppedDown());
    QTest::keyClick(combo->view(), Qt::Key_A, Qt::NoModifier);
    forms::pumpEvents();
    EXPECT_FALSE(r->维修员组合框.droppedDown());
    EXPECT_EQ(0, r->repairmanPickerOpen);
    EXPECT_EQ("王a", r->维修员编辑框.text());
    // No repairer matches 王a, so the full name is put back before the statistics run.
    r->维修员编辑框.setText("王五");

    clickStats(r->超级按钮统计_维修员考核);
    EXPECT_EQ(Cells{"王五"}, column(r->高级表格1, 1));
}

TEST_F(AssessmentTest, TheHelpBalloonShowsTheThreeLinesOfTheRepairerWindows)
{
    auto clerk = open<ClerkAssessmentForm>();
    testsupport::click(clerk->超级按钮2.widget());
    ASSERT_TRUE(clerk->气球提示框2.shown());
    EXPECT_EQ(kRepairmanHelpText, clerk->气球提示框2.text());
    // The text is also written out here, so a change to the shared constant shows up in this test
    // and does not pass unseen.
    EXPECT_EQ(std::string("1.这个日期统计这个时间段的数据，\r\n\r\n2.输入完工日期表示已完工，\r\n\r\n"
                          "3.及时完成如12小时是从派工日期到完工时间间隔了12小时。"),
              clerk->气球提示框2.text());
    ASSERT_TRUE(testsupport::saveWithPopup(clerk->widget(), clerk->气球提示框2.popup(), renderingPath("assessment_help")));
    clerk->气球提示框2.hide();
    auto repairman = open<RepairmanAssessmentForm>();
    testsupport::click(repairman->超级按钮2.widget());
    EXPECT_EQ(kRepairmanHelpText, repairman->气球提示框2.text());
    repairman->气球提示框2.hide();
}

TEST_F(AssessmentTest, BothWindowsOpenByNameAndRenderWithTheirFigures)
{
    seedOrders();
    writeElsewhere("insert into dqpp (ID, MC) values (1, '格力'), (2, '美的')");
    auto clerk = open<ClerkAssessmentForm>();
    clickStats(clerk->超级按钮统计_信息员考核);
    const std::string clerkPng = renderingPath("clerk_assessment");
    ASSERT_TRUE(clerk->savePng(clerkPng));
    const QImage clerkImage = testsupport::readRendering(clerkPng);
    const QRect rows = testsupport::areaIn(clerk->widget(), testsupport::gridView(clerk->高级表格1)->viewport());
    // The strip begins 22 pixels below the top of the grid, so that the captions, which are drawn
    // even without data, do not count as figures.
    EXPECT_GT(testsupport::darkPixels(clerkImage, QRect(rows.left(), rows.top() + 22, rows.width(), 22)), 20);
    EXPECT_GT(testsupport::darkPixels(clerkImage, testsupport::areaIn(clerk->widget(), clerk->简单超文本框1.widget())), 50);

    auto repairman = open<RepairmanAssessmentForm>();
    clickStats(repairman->超级按钮统计_维修员考核);
    // The settings panel is opened before the picture is taken, since the check below looks for
    // dark pixels inside it. It is cancelled afterwards so that the brand panel is drawn without
    // it.
    testsupport::click(repairman->超级按钮打印_信息员考核1.widget());
    const std::string png = renderingPath("repairman_assessment");
    ASSERT_TRUE(repairman->savePng(png));
    const QImage image = testsupport::readRendering(png);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(repairman->widget(), repairman->外形框设置.widget())), 50);
    testsupport::click(repairman->按钮取消.widget());
    testsupport::click(repairman->超级按钮_品牌选择.widget());
    repairman->选择列表框1.setItemChecked(1, true);
    const std::string brands = renderingPath("repairman_assessment_brands");
    ASSERT_TRUE(repairman->savePng(brands));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(brands),
                                      testsupport::areaIn(repairman->widget(), repairman->选择列表框1.widget())),
              30);

    for (const char* name : {"ClerkAssessmentForm", "RepairmanAssessmentForm"}) EXPECT_TRUE(isWindowRegistered(name)) << name;
}

TEST(AssessmentTexts, SharesHaveTwoDecimalsAndAnEmptyValidCountDividesByOne)
{
    const struct {
        const char* count;
        const char* valid;
        const char* text;
    } cases[] = {{"3", "8", "3(37.50%)"}, {"2", "3", "2(66.67%)"}, {"1", "3", "1(33.33%)"}, {"0", "0", "0(0.00%)"},
                 {"2", "0", "2(200.00%)"}, {"", "5", "0(0.00%)"}, {"1", "200", "1(0.50%)"}};
    for (const auto& c : cases) EXPECT_EQ(c.text, shareText(c.count, c.valid)) << c.count << "/" << c.valid;
}

TEST(AssessmentTexts, OnlyANonNegativeNumberIsAThreshold)
{
    // A refused text gives -1 here, which no accepted threshold can be, so a refusal cannot pass
    // for a value. Zero is accepted.
    EXPECT_EQ(5.0, thresholdValue("5").value_or(-1));
    EXPECT_EQ(1.5, thresholdValue(" 1.5 ").value_or(-1));
    EXPECT_EQ(0.0, thresholdValue("0").value_or(-1));
    // The last entry is a full-width digit: it looks like a number but is not an ASCII one, and it
    // is refused like the sign in +2.
    for (const char* bad : {"", " ", "-1", "1,5", "5h", "1.2.3", ".", "+2", "１"}) EXPECT_FALSE(thresholdValue(bad)) << bad;
}

// A month's assessments and a repairer's commissions reach each order's staff lines through their
// key's index (a million-order shop holds a million of them), never by reading them all, once or for
// every order; and they count the lines keyed by an order's ID as a number too.
TEST_F(AssessmentTest, TheStaffStatementsSeekEachOrdersStaffLinesInTheirIndex)
{
    ClerkAssessmentInputs own;
    own.from = "2026-03-01";
    own.to = "2026-03-31 23:59";
    // Holding the operator to own orders adds the condition on staff rows to the order takers'
    // statement, which otherwise may not touch that table.
    own.scope.ownOrdersOnly = true;
    own.scope.operatorId = "2";
    RepairmanAssessmentInputs repairer;
    repairer.from = own.from;
    repairer.to = own.to;
    repairer.scope.store = "1";
    const struct {
        const char* name;
        std::string sql;
    } statements[] = {
        {"own orders' assessment", clerkAssessmentSql(own)},
        {"repairman assessment", repairmanAssessmentSql(repairer)},
        {"payroll commissions", payrollCommissionStatement("RQ", "2026-03-01", "2026-03-31", "2")},
    };
    for (const auto& s : statements) {
        const std::string plan = sqliteTool("explain query plan " + s.sql);
        // The plan must name the index and the lookup by DJID. The two checks after it rule out a
        // full scan and an index that SQLite builds for the one query, since building that reads
        // the whole table too.
        EXPECT_NE(std::string::npos, plan.find("wxyg_sy (DJID=?")) << s.name << "\n" << plan;
        EXPECT_EQ(std::string::npos, plan.find("SCAN wxyg")) << s.name << "\n" << plan;
        EXPECT_EQ(std::string::npos, plan.find("AUTOMATIC")) << s.name << "\n" << plan;
    }
    // Here DJID is written as a number, whereas staffRow() writes it as text. A comparison that
    // matched text alone would lose this commission.
    writeElsewhere("insert into wxsj (ID, BH, KID, RQ, MDID, YGID) values (901, 'WX-901', '1', '2026-03-05 10:00', '1', '2')");
    writeElsewhere("insert into wxyg (DJID, YGID, WXYTC) values (901, '2', 12.5)");
    // The bar is the tool's separator between columns: the order number, then the commission of
    // 12.5 from the one staff line.
    EXPECT_EQ("WX-901|12.5", sqliteTool("select BH, tc from (" + payrollCommissionStatement("RQ", "2026-03-01", "2026-03-31", "2") + ")"));
}

}  // namespace
