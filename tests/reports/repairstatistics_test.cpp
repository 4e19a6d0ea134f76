// 维修工单统计, its 维修明细 drill-down and 维修工单状态统计分析 with real events on a copy of the new
// database: groupings and totals against what the sqlite3 program sums, the orders behind a group,
// 500 to a batch, the store box with and without the right to see every store, the date column
// chooser, the state chart, export, print and renderings.
#include "reportsfixture.h"

#include "common/dialogs/balloon.h"
#include "common/money.h"
#include "data/documenttables.h"
#include "data/tablepatterns.h"
#include "common/modules/windowregistry.h"
#include "common/modules/windowinputs.h"
#include "platform/forms/barchart.h"
#include "reports/orderdatecolumn.h"
#include "reports/orderstatestatisticsform.h"
#include "reports/repairdetailform.h"
#include "reports/repairorderstatisticsform.h"
#include "reports/repairstatistics.h"
#include "reports/reportwindows.h"
#include "support/renderingcheck.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace repairstatisticstest {

using platform::makeDateTime;

// Repair orders of December 2026 in two stores: the four orders of 2026-12-01..04 (格力 保内 100,
// 格力 保内 50, 格力 保外 30, 美的 保外 20), a brand with a quote whose amounts are 10, 2.5 and
// none, a brand that is NULL and one that is empty, one order a second inside the last minute of
// 12-09 and one past it, one before the range and a sale of the same brand.
void seedOrders(const std::function<void(const std::string&)>& run)
{
    run("insert or replace into mdxx (ID, BH, MC) values (1, 'MD-1', '总店'), (2, 'MD-2', '二店')");
    run("insert into wxsj (ID, KID, BH, RQ, WGRQ, DQPP, BX, DJLX, HJJE, CLF, QTF, JCF, BCJS, YHJS, MDID) values "
        "(101, '1', 'WX-101', '2026-12-01 10:00', '2026-12-20 10:00', '格力', '保内', '维修', 100, 20, 5, 10, 60, 40, '1'),"
        "(102, '1', 'WX-102', '2026-12-02 11:00', '2026-12-03 11:00', '格力', '保内', '维修', 50, 10, 0, 5, 0, 50, '2'),"
        "(103, '1', 'WX-103', '2026-12-03 12:00', '2026-12-04 12:00', '格力', '保外', '安装', 30, 0, 2.25, 0, 0, 30, '1'),"
        "(104, '1', 'WX-104', '2026-12-04 09:00', '', '美的', '保外', '维修', 20, 5.5, 0, 0, 0, 20, '1'),"
        "(105, '1', 'WX-105', '2026-12-05 09:00', '2026-12-06 09:00', 'TCL''s', '保内', '维修', 10, 1, 1, 1, 10, 0, '1'),"
        "(106, '1', 'WX-106', '2026-12-06 09:00', NULL, 'TCL''s', '保内', '维修', 2.5, NULL, 0, 0, 2.5, 0, '2'),"
        "(107, '1', 'WX-107', '2026-12-07 09:00', NULL, 'TCL''s', '保内', '维修', NULL, NULL, NULL, NULL, NULL, NULL, '1'),"
        "(108, '1', 'WX-108', '2026-12-08 09:00', NULL, NULL, NULL, '维修', 7, 0, 0, 0, 0, 7, '2'),"
        "(109, '1', 'WX-109', '2026-12-09 23:58:59', NULL, '', '', '维修', 3.333, 0, 0, 0, 0, 3.333, '1'),"
        "(110, '1', 'WX-110', '2026-12-09 23:59:30', NULL, '格力', '保内', '维修', 999, 0, 0, 0, 0, 0, '1'),"
        "(111, '1', 'WX-111', '2026-11-30 23:00', NULL, '格力', '保内', '维修', 888, 0, 0, 0, 0, 0, '1'),"
        "(112, '3', 'XS-112', '2026-12-03 10:00', NULL, '格力', '保内', '销售', 777, 0, 0, 0, 0, 0, '1')");
}

// Drives the statistics window through its real controls and compares the result with what the
// sqlite3 program computes from the same table. The helpers come in pairs, one reading the grid
// and one querying, and both sides give lines of the same bar-separated shape.
class RepairStatisticsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        seedOrders([this](const std::string& sql) { run(sql); });
        registerReportWindows();
        // Cleared last, so that a test which checks the messages sees those of its own steps and
        // none from the set-up.
        platform::clearShownMessages();
    }
    std::unique_ptr<RepairOrderStatisticsForm> openStatistics()
    {
        auto f = std::make_unique<RepairOrderStatisticsForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    static void setRange(RepairOrderStatisticsForm& f, int firstDay, int lastDay)
    {
        f.日期框1.choose(makeDateTime(2026, 12, firstDay));
        f.日期框2.choose(makeDateTime(2026, 12, lastDay));
    }
    // A click toggles a box, so it is clicked only when its state differs from the wanted one. The
    // call therefore sets an absolute state and can be repeated. 选择框2 groups by brand, 选择框3 by
    // warranty.
    static void setGrouping(RepairOrderStatisticsForm& f, bool brand, bool warranty)
    {
        if (f.选择框2.checked() != brand) testsupport::click(f.选择框2.widget());
        if (f.选择框3.checked() != warranty) testsupport::click(f.选择框3.widget());
        forms::pumpEvents();
    }
    // A name that is not in the box changes nothing and raises no failure, so a misspelt store
    // shows up only in the results that follow.
    static void chooseStore(forms::ComboBox& box, const std::string& name)
    {
        for (int i = 0; i < box.count(); ++i)
            if (box.itemText(i) == name) box.choose(i);
    }
    // What the detail opened by a double click on the row lists (its 单号 column), and the window
    // as it stood; nothing opens when the row is not a group.
    struct Drilled {
        bool opened = false;
        std::vector<std::string> numbers;
        std::string dateCaption, storeCaption, first, last;
        bool nextEnabled = false;
    };
    // The step has to be registered before the double click, because the detail is modal: the step
    // reads the window while it is open and then closes it, which lets the double click return.
    Drilled drillDown(RepairOrderStatisticsForm& f, int row)
    {
        Drilled seen;
        whenModal([&seen](forms::Window& w) {
            // The cast is unchecked and relies on the detail being the window that a group row
            // opens.
            auto& d = static_cast<RepairDetailForm&>(w);
            seen.opened = true;
            seen.numbers = column(d.高级表格1, 1);
            seen.dateCaption = d.标签_日期.text();
            seen.storeCaption = d.标签_门店.text();
            seen.first = formatDate(d.日期框1.value(), 0);
            seen.last = formatDate(d.日期框2.value(), 0);
            seen.nextEnabled = d.超级按钮下页.enabled();
            w.close();
        });
        testsupport::doubleClickCell(f.高级表格1, row, 0);
        // When the row opens nothing, the step is still waiting and holds a reference to the local
        // result. Clearing it keeps it from running on a later window, after that result is gone.
        platform::scriptedModalSteps().clear();
        return seen;
    }
    // The order numbers the sqlite3 program finds for a condition, in list order.
    std::vector<std::string> numbersBySqlite(const std::string& where, const std::string& order = "RQ, ID")
    {
        std::vector<std::string> out;
        std::istringstream lines(sqliteTool("select BH from wxsj where KID = '1' and " + where + " order by " + order));
        for (std::string line; std::getline(lines, line);) out.push_back(line);
        return out;
    }
    // The shown group columns and 数量 .. 用户本次结算 of each group row, sorted.
    static std::vector<std::string> groupRows(const RepairOrderStatisticsForm& f)
    {
        std::vector<std::string> out;
        const forms::EGrid& g = f.高级表格1;
        for (int r = 1; r + 1 < g.rowCount(); ++r) {
            std::string line;
            bool first = true;
            for (int c = 1; c < g.colCount(); ++c)
                if (c > 2 || g.columnWidth(c) > 0) {
                    // The flag decides on the separator, not an empty line, because the first cell
                    // may itself be empty: the group without a brand must read "|2|10.33|…", with
                    // its leading bar, as the sqlite3 program prints it.
                    line += (first ? "" : "|") + g.cellText(r, c);
                    first = false;
                }
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The same expressions serve as selected columns and as grouping, so the lines start with the
    // group values. With no groups the query gives exactly one line, the grand total. SQLite's
    // total() gives 0.0 where sum() would give NULL, so a group with no amounts prints 0.00 like
    // the grid.
    std::vector<std::string> groupRowsBySqlite(const std::string& groups, const std::string& where)
    {
        std::vector<std::string> out;
        std::istringstream lines(sqliteTool(
            "select " + (groups.empty() ? std::string() : groups + ", ") +
            "count(*), printf('%.2f', total(HJJE)), printf('%.2f', total(CLF)), printf('%.2f', total(QTF)), "
            "printf('%.2f', total(JCF)), printf('%.2f', total(BCJS)), printf('%.2f', total(YHJS)) from wxsj where KID = '1' and " +
            where + (groups.empty() ? std::string() : " group by " + groups)));
        for (std::string line; std::getline(lines, line);) out.push_back(line);
        std::sort(out.begin(), out.end());
        return out;
    }
    // "*" accepts anything in that column, which is needed when the grouping does not show it.
    // Returns -1 when nothing matches, so callers check for a row above 0 before using it. The
    // totals row is never returned.
    static int rowOf(const forms::EGrid& g, const std::string& brand, const std::string& warranty)
    {
        for (int r = 1; r + 1 < g.rowCount(); ++r)
            if ((brand == "*" || g.cellText(r, 1) == brand) && (warranty == "*" || g.cellText(r, 2) == warranty)) return r;
        return -1;
    }
    // The upper end carries the last minute of the day, as text. A bare '2026-12-09' would leave
    // out the orders of that day that have a time.
    static constexpr const char* kDecember = "RQ >= '2026-12-01' and RQ <= '2026-12-09 23:59'";
};

TEST_F(RepairStatisticsTest, OpensOnTodayOverAllRepairOrdersWithTheGroupingColumnsHidden)
{
    auto f = openStatistics();
    EXPECT_EQ("维修工单统计", f->caption());
    EXPECT_EQ("2026-12-14", formatDate(f->日期框1.value(), 0));
    EXPECT_EQ("2026-12-14", formatDate(f->日期框2.value(), 0));
    EXPECT_EQ("接机日期", f->标签_日期.text());
    EXPECT_EQ((std::vector<std::string>{"No", "厂家品牌", "保修", "数量", "合计费", "材料费", "其它费", "检查费", "厂家本次结算",
                                        "用户本次结算"}),
              row(f->高级表格1, 0));
    EXPECT_EQ(0, f->高级表格1.columnWidth(1));
    EXPECT_EQ(0, f->高级表格1.columnWidth(2));
    // With no orders found, the grid has its heading alone. The totals row appears only when there
    // is at least one group.
    EXPECT_EQ(1, f->高级表格1.rowCount()) << "no order today";
    for (const char* name : {"RepairOrderStatisticsForm", "RepairDetailForm", "OrderStateStatisticsForm"})
        EXPECT_TRUE(isWindowRegistered(name)) << name;
    EXPECT_EQ("所有门店", f->门店组合框.itemText(0));
    // -1 stands for all stores here, and the same value is handed to the detail as its store.
    EXPECT_EQ(-1, f->门店组合框.itemData(0));
    EXPECT_TRUE(f->门店组合框.visible());
    f->close();
}

TEST_F(RepairStatisticsTest, TheFourOrdersByBrandReadBeforeAAndTotalFourAnd200InRed)
{
    auto f = openStatistics();
    setRange(*f, 1, 4);
    setGrouping(*f, true, false);
    clickButton(f->超级按钮统计_工单统计);
    const forms::EGrid& g = f->高级表格1;
    // Heading, two groups and totals. The groups come in descending text order, so 美的 with one
    // order stands above 格力 with three.
    ASSERT_EQ(4, g.rowCount());
    EXPECT_EQ(140, g.columnWidth(1));
    EXPECT_EQ(0, g.columnWidth(2));
    EXPECT_EQ("1", g.cellText(1, 0));
    EXPECT_EQ("美的", g.cellText(1, 1));
    EXPECT_EQ("1", g.cellText(1, 3));
    EXPECT_EQ("20.00", g.cellText(1, 4));
    EXPECT_EQ("2", g.cellText(2, 0));
    EXPECT_EQ("格力", g.cellText(2, 1));
    EXPECT_EQ("3", g.cellText(2, 3));
    EXPECT_EQ("180.00", g.cellText(2, 4));
    // The totals cover all four orders: 100 + 50 + 30 + 20 = 200 for 合计费, 20 + 10 + 0 + 5.5 =
    // 35.50 for 材料费 and 40 + 50 + 30 + 20 = 140 for 用户本次结算. The number, brand and warranty cells
    // stay empty.
    EXPECT_EQ((std::vector<std::string>{"", "", "", "4", "200.00", "35.50", "7.25", "15.00", "60.00", "140.00"}), row(g, 3));
    for (int c = 0; c < g.colCount(); ++c) EXPECT_EQ(255, g.cellTextColour(3, c)) << c;
    EXPECT_NE(255, g.cellTextColour(2, 4));
    f->close();
}

// Every grouping against the sqlite3 program's own sums over the same orders; NULL and empty
// brands and warranties make one group, and the totals row adds up every order of the range.
TEST_F(RepairStatisticsTest, EachGroupingMatchesTheSumsOfTheSqliteProgram)
{
    struct Case {
        bool brand, warranty;
        const char* groups;
        int rows;
    };
    // Orders 101 to 109 are in the range. By brand they form 格力, 美的, TCL's and the empty one; by
    // warranty 保内, 保外 and the empty one; by both, 格力 splits in two, which makes five. Without
    // grouping there is one row for all.
    const Case cases[] = {
        {true, false, "ifnull(DQPP,'')", 4},
        {false, true, "ifnull(BX,'')", 3},
        {true, true, "ifnull(DQPP,''), ifnull(BX,'')", 5},
        {false, false, "", 1},
    };
    auto f = openStatistics();
    setRange(*f, 1, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        setGrouping(*f, c.brand, c.warranty);
        clickButton(f->超级按钮统计_工单统计);
        const forms::EGrid& g = f->高级表格1;
        // Heading and totals account for the two extra rows.
        ASSERT_EQ(c.rows + 2, g.rowCount());
        EXPECT_EQ(c.brand ? 140 : 0, g.columnWidth(1));
        EXPECT_EQ(c.warranty ? 140 : 0, g.columnWidth(2));
        EXPECT_EQ(groupRowsBySqlite(c.groups, kDecember), groupRows(*f));
        // The total is queried afresh without groups, so it does not depend on the group rows
        // being right. For 合计费 the nine orders give 222.833, shown as 222.83.
        const std::vector<std::string> totals = groupRowsBySqlite("", kDecember);
        ASSERT_EQ(1u, totals.size());
        std::string shown;
        for (int col = 3; col < g.colCount(); ++col) shown += (col == 3 ? "" : "|") + g.cellText(g.rowCount() - 1, col);
        EXPECT_EQ(totals[0], shown);
        for (int r = 1; r + 1 < g.rowCount(); ++r) EXPECT_EQ(std::to_string(r), g.cellText(r, 0));
        if (c.brand) {
            const std::vector<std::string> brands = column(g, 1);
            // The end is moved back by one because the last entry belongs to the totals row, not
            // to a group.
            EXPECT_TRUE(std::is_sorted(brands.begin(), brands.end() - 1, std::greater<>())) << "brands descending";
        }
    }
    // 10, 2.5 and an empty HJJE in one group.
    setGrouping(*f, true, false);
    clickButton(f->超级按钮统计_工单统计);
    const int quoted = rowOf(f->高级表格1, "TCL's", "*");
    ASSERT_GT(quoted, 0);
    // Order 107 has no amounts but still counts as an order: three orders, 10 + 2.5 + nothing =
    // 12.50.
    EXPECT_EQ("3", f->高级表格1.cellText(quoted, 3));
    EXPECT_EQ("12.50", f->高级表格1.cellText(quoted, 4));
    // NULL and empty brand in one group: the NULL order counts with the empty one.
    const int empty = rowOf(f->高级表格1, "", "*");
    ASSERT_GT(empty, 0);
    EXPECT_EQ("2", f->高级表格1.cellText(empty, 3));
    // 7 from order 108 with a NULL brand and 3.333 from order 109 with an empty one make 10.333,
    // rounded for display.
    EXPECT_EQ("10.33", f->高级表格1.cellText(empty, 4));
    f->close();
}

TEST_F(RepairStatisticsTest, AnEmptyRangeShowsNoTotalsRowAndADoubleClickOpensNothing)
{
    auto f = openStatistics();
    f->日期框1.choose(makeDateTime(2027, 3, 1));
    f->日期框2.choose(makeDateTime(2027, 3, 31));
    setGrouping(*f, true, true);
    clickButton(f->超级按钮统计_工单统计);
    EXPECT_EQ(1, f->高级表格1.rowCount());
    platform::shownModals().clear();
    // The click goes to a point in the viewport where the first row would be, since there is no
    // cell below the heading to aim at.
    testsupport::doubleClick(testsupport::gridView(f->高级表格1)->viewport(), QPoint(60, 30));
    forms::pumpEvents();
    EXPECT_TRUE(platform::shownModals().empty());
    // A start after the end is refused by the range's caption, the list as it was.
    setRange(*f, 9, 1);
    platform::clearShownMessages();
    clickButton(f->超级按钮统计_工单统计);
    EXPECT_EQ(1, f->高级表格1.rowCount());
    EXPECT_EQ(std::vector<std::string>{"【接机日期】的开始日期（2026-12-09）晚于结束日期（2026-12-01），请重新输入！"}, messages());
    f->close();
}

// A group row opens the detail with exactly its orders; the totals row opens nothing.
TEST_F(RepairStatisticsTest, TheDrillDownOfEachGroupingListsExactlyTheOrdersOfItsRow)
{
    struct Case {
        bool brand, warranty;
        const char* rowBrand;
        const char* rowWarranty;
        const char* where;
    };
    // The third field names the row to look for and the last the same orders in SQL. A hidden
    // column is matched with "*", because the brand cell of a row grouped by warranty alone can
    // hold the brand of any order in it. The cases for the empty brand accept NULL as well as an
    // empty string, since both fall into that one row.
    const Case cases[] = {
        {true, false, "格力", "*", "ifnull(DQPP,'') = '格力'"},
        {true, false, "TCL's", "*", "DQPP = 'TCL''s'"},
        {true, false, "", "*", "ifnull(DQPP,'') = ''"},
        {false, true, "*", "保外", "BX = '保外'"},
        {true, true, "格力", "保内", "DQPP = '格力' and BX = '保内'"},
        {true, true, "", "", "ifnull(DQPP,'') = '' and ifnull(BX,'') = ''"},
        {false, false, "*", "*", "1 = 1"},
    };
    auto f = openStatistics();
    setRange(*f, 1, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rowBrand) + "/" + c.rowWarranty);
        setGrouping(*f, c.brand, c.warranty);
        clickButton(f->超级按钮统计_工单统计);
        const int r = rowOf(f->高级表格1, c.rowBrand, c.rowWarranty);
        ASSERT_GT(r, 0);
        const Drilled seen = drillDown(*f, r);
        ASSERT_TRUE(seen.opened);
        const std::vector<std::string> expected = numbersBySqlite(std::string(kDecember) + " and " + c.where);
        // Two empty lists would compare equal, so the expected list must contain something.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(expected, seen.numbers);
        EXPECT_EQ(f->高级表格1.cellText(r, 3), std::to_string(seen.numbers.size())) << "the row counts what it lists";
        EXPECT_EQ("2026-12-01", seen.first);
        EXPECT_EQ("2026-12-09", seen.last);
        EXPECT_EQ("", seen.storeCaption);
    }
    platform::shownModals().clear();
    // Expecting no window here is meaningful because the group rows before it did open one under
    // the same settings.
    testsupport::doubleClickCell(f->高级表格1, f->高级表格1.rowCount() - 1, 0);
    EXPECT_TRUE(platform::shownModals().empty()) << "the totals row";
    f->close();
}

TEST_F(RepairStatisticsTest, TheDrillDownTakesDatesAndStoreAsTheyStandAtTheDoubleClick)
{
    auto f = openStatistics();
    setRange(*f, 1, 9);
    setGrouping(*f, true, false);
    clickButton(f->超级按钮统计_工单统计);
    const int r = rowOf(f->高级表格1, "格力", "*");
    ASSERT_GT(r, 0);
    // Changed after the run, without 统计: the drill-down follows the boxes, the grouping the run.
    f->日期框2.choose(makeDateTime(2026, 12, 2));
    chooseStore(f->门店组合框, "总店");
    setGrouping(*f, false, true);
    const Drilled seen = drillDown(*f, r);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(numbersBySqlite("RQ >= '2026-12-01' and RQ <= '2026-12-02 23:59' and MDID = '1' and DQPP = '格力'"), seen.numbers);
    // 格力 has orders 101, 102 and 103 in the range of the run. The shorter end date removes 103 and
    // the store removes 102, which belongs to 二店. The brand still applies although the boxes now
    // say warranty.
    EXPECT_EQ((std::vector<std::string>{"WX-101"}), seen.numbers);
    EXPECT_EQ("总店", seen.storeCaption);
    EXPECT_EQ("2026-12-02", seen.last);
    // The double click leaves its criteria in this shared filter, which the detail reads when it
    // loads, so it can still be inspected after the window has closed.
    EXPECT_EQ("1", repairDetailFilter.store);
    EXPECT_EQ("2026-12-01 09:30", repairDetailFilter.first) << "the day with the time of the double click";
    f->close();
}

// The statistics and their drill-down for an operator without the right to see every store.
TEST_F(RepairStatisticsTest, WithoutTheStoreRightOnlyTheOwnStoreCountsAndAStoreWithoutRowCountsNothing)
{
    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    currentStoreId = "2";
    auto f = openStatistics();
    // This window hides the store box and its label for such an operator.
    EXPECT_FALSE(f->门店组合框.visible());
    EXPECT_FALSE(f->标签_门店.visible());
    setRange(*f, 1, 9);
    setGrouping(*f, true, false);
    clickButton(f->超级按钮统计_工单统计);
    EXPECT_EQ(groupRowsBySqlite("ifnull(DQPP,'')", std::string(kDecember) + " and MDID = '2'"), groupRows(*f));
    const Drilled seen = drillDown(*f, rowOf(f->高级表格1, "格力", "*"));
    // Store 2 has orders 102, 106 and 108 in the range, and 102 is the one of brand 格力.
    EXPECT_EQ((std::vector<std::string>{"WX-102"}), seen.numbers);
    EXPECT_EQ("二店", seen.storeCaption);
    f->close();

    // A detail handed "all stores" still keeps to the own store.
    repairDetailFilter = {"RQ", "2026-12-01", "2026-12-09", "-1", ""};
    auto d = std::make_unique<RepairDetailForm>();
    d->load();
    EXPECT_EQ(numbersBySqlite(std::string(kDecember) + " and MDID = '2'"), column(d->高级表格1, 1));
    d->close();

    // An own store that is not in the store table shows nothing at all.
    currentStoreId = "7";
    auto none = openStatistics();
    setRange(*none, 1, 9);
    clickButton(none->超级按钮统计_工单统计);
    EXPECT_EQ(1, none->高级表格1.rowCount());
    none->close();
    // This detail loads with the filter set by hand above, still asking for all stores, and must
    // come up with its heading alone.
    auto d2 = std::make_unique<RepairDetailForm>();
    d2->load();
    EXPECT_EQ(1, d2->高级表格1.rowCount());
    d2->close();
}

TEST_F(RepairStatisticsTest, TheChosenDateColumnChangesTheCaptionAndAppliesAtTheNextRun)
{
    auto f = openStatistics();
    setRange(*f, 1, 9);
    clickButton(f->超级按钮统计_工单统计);
    // The first row is kept as it was so that the choice of another column can be shown to leave
    // the grid untouched until the next run.
    const std::vector<std::string> byIntake = row(f->高级表格1, 1);
    clickButton(f->超级按钮_日期选择);
    ASSERT_TRUE(f->气球提示框1.shown());
    EXPECT_NE(std::string::npos, f->气球提示框1.text().find("<a event=WXYGH>")) << "all nine columns";
    clickLink(f->气球提示框1, "WGRQ");
    EXPECT_EQ("WGRQ", f->orderStatisticsDateField);
    EXPECT_EQ("完工日期", f->标签_日期.text());
    EXPECT_EQ(byIntake, row(f->高级表格1, 1)) << "nothing recomputed before 统计";
    setGrouping(*f, true, false);
    clickButton(f->超级按钮统计_工单统计);
    // By completion date the range holds 102, 103 and 105. Order 101 was completed on the 20th,
    // and a NULL or empty completion date never lies in the range.
    EXPECT_EQ(groupRowsBySqlite("ifnull(DQPP,'')", "WGRQ >= '2026-12-01' and WGRQ <= '2026-12-09 23:59'"), groupRows(*f));
    const Drilled seen = drillDown(*f, rowOf(f->高级表格1, "格力", "*"));
    EXPECT_EQ("完工日期", seen.dateCaption);
    EXPECT_EQ((std::vector<std::string>{"WX-102", "WX-103"}), seen.numbers);

    // Only the chooser's columns ever reach a statement.
    f->onOrderStatisticsDateFieldChosen("RQ >= '' or 1=1 or RQ");
    EXPECT_EQ("RQ", f->orderStatisticsDateField);
    f->onOrderStatisticsDateFieldChosen("wxygh");
    EXPECT_EQ("WXYGH", f->orderStatisticsDateField);
    EXPECT_EQ("确认日期", f->标签_日期.text());
    f->close();
    EXPECT_EQ("RQ", reports::orderDateColumn("RQ; drop table wxsj"));
}

TEST_F(RepairStatisticsTest, ExportPrintAndRendering)
{
    auto f = openStatistics();
    setRange(*f, 1, 9);
    setGrouping(*f, true, true);
    clickButton(f->超级按钮统计_工单统计);
    EXPECT_EQ(&f->高级表格1, gridPrintedBy(f->超级按钮打印_工单统计));
    const std::vector<testsupport::ReadSheet> book = workbookExportedBy(f->超级按钮导出_工单统计, "repairs.xlsx");
    ASSERT_EQ(1u, book.size());
    // The sheet has one row for each grid row, heading and totals included, so the same row index
    // serves for both in the checks that follow.
    ASSERT_EQ(static_cast<std::size_t>(f->高级表格1.rowCount()), book[0].rows.size());
    EXPECT_EQ("合计费", book[0].rows[0][4].text);
    EXPECT_EQ(f->高级表格1.cellText(1, 1), book[0].rows[1][1].text);
    EXPECT_EQ(f->高级表格1.cellText(f->高级表格1.rowCount() - 1, 4), book[0].rows.back()[4].text);

    // The new size must reach the controls: the panel keeps 2 pixels less than the client width,
    // the grid starts right below it and ends 10 pixels above the bottom.
    f->setOuterSize(1000, 420);
    forms::pumpEvents();
    EXPECT_EQ(f->clientWidth() - 2, f->高级选择夹1.width());
    EXPECT_EQ(f->高级选择夹1.top() + f->高级选择夹1.height(), f->高级表格1.top());
    EXPECT_EQ(f->clientHeight() - f->高级选择夹1.height() - 10, f->高级表格1.height());
    const std::string path = renderingPath("repair_statistics");
    ASSERT_TRUE(f->savePng(path));
    const QImage shown = testsupport::readRendering(path);
    const QRect grid = testsupport::areaIn(f->widget(), f->高级表格1.widget());
    // Pixel counts with a low threshold show that text was painted without tying the test to a
    // font or an exact picture.
    EXPECT_GT(testsupport::darkPixels(shown, grid), 300);
    EXPECT_GT(testsupport::pixelsNear(shown, grid, qRgb(255, 0, 0), 60), 30) << "the red totals row";
    f->close();
}

// The detail on its own: batches of 500 numbered on, 下一页 enabled exactly when more follow.
// Over a long period the statistics and the state counts go month by month: orders on the edges
// of months (a date alone among them, as it begins the next month's part) count once each, and
// every grouping, date column and store gives the rows of the one statement.
TEST_F(RepairStatisticsTest, MonthByMonthGivesTheRowsOfTheOneStatement)
{
    // The dates sit on the seams between months. '2025-01-31 23:59:59' sorts after '2025-01-31
    // 23:59', so a part ending at that minute would lose it, and the bare '2025-02-01' sorts
    // before '2025-02-01 00:00', so a part beginning with a time would lose that one.
    const char* dates[] = {"2025-01-31 23:59:59", "2025-02-01", "2025-02-01 00:00", "2025-02-28 12:00", "2025-03-01",
                           "2025-12-31 23:59",    "2026-01-01", "2026-06-15 08:00", "2024-12-31 23:59"};
    const char* brands[] = {"'格力'", "'美的'", "NULL", "''"};
    const char* states[] = {"'待修'", "'在修'", "NULL", "'已完成'"};
    std::string rows;
    // The cycles have different lengths, 9 for dates, 4 for brands and states, 3 for warranties, 5
    // for absent 材料费 and 2 for stores, so the 90 orders mix the values. WGRQ runs four places
    // ahead of RQ, which gives the two columns different months for one order.
    for (int i = 0; i < 90; ++i)
        rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(1000 + i) + ", '1', '" + dates[i % 9] + "', '" +
                dates[(i + 4) % 9] + "', " + brands[i % 4] + ", '" + (i % 3 ? "保内" : "保外") + "', " + states[i % 4] + ", " +
                std::to_string(i) + ".25, " + (i % 5 ? std::to_string(i % 7) : "NULL") + ", 0.1, 1, 2, 3, '" + (i % 2 ? "1" : "2") + "')";
    run("insert into wxsj (ID, KID, RQ, WGRQ, DQPP, BX, HHZT, HJJE, CLF, QTF, JCF, BCJS, YHJS, MDID) values " + rows);
    // Adding up by month changes the order of the floating-point additions, so sums can differ in
    // their last digits and are compared to the cent. The count in sl is compared as it stands.
    auto text = [](const RecordList& list, const std::vector<const char*>& columns, bool sorted) {
        std::vector<std::string> lines;
        for (const RecordRow& r : list) {
            std::string line;
            for (const char* c : columns) {
                const std::string v = r.get(c);
                // Sums to the cent, as the grid shows them.
                line += (line.empty() ? "" : "|") + (std::string(c) == "sl" || v.empty() ? v : twoDecimalText(readNumber(v)));
            }
            lines.push_back(line);
        }
        if (sorted) std::sort(lines.begin(), lines.end());
        return lines;
    };
    const std::vector<const char*> all = {"DQPP", "BX", "sl", "je", "cl", "qt", "jcf", "cjjs", "yhjs"};
    // Three columns, three ranges and two store conditions make 18 rounds, each with four
    // groupings and one state count. The insert above leaves PGRQ empty, so its rounds also cover
    // a column with none of the new orders in range.
    for (const char* column : {"RQ", "WGRQ", "PGRQ"}) {
        for (const auto& [first, last] : std::vector<std::pair<const char*, const char*>>{
                 {"2025-01-01", "2026-12-31 23:59"}, {"2025-02-01", "2025-03-01 23:59"}, {"1900-01-01", "2100-12-31 23:59"}}) {
            for (const char* store : {"", " and MDID='1'"}) {
                const std::string condition = std::string(" and KID ='1'") + store;
                const std::string where = std::string(column) + " " + first + " " + store;
                for (const auto g : {repairstats::Grouping::Brand, repairstats::Grouping::BrandAndWarranty, repairstats::Grouping::Warranty,
                                     repairstats::Grouping::None}) {
                    // The single statement over the whole range is the reference; readStatistics
                    // must give the same rows for the same arguments.
                    const RecordList one =
                        documentTables.queryList(repairstats::statisticsStatement(column, first, last, condition, g));
                    const RecordList parts = repairstats::readStatistics(column, first, last, condition, g);
                    // The brand of a group by warranty alone, or of the one group, is any order's.
                    const bool brandGroups = repairstats::groupsByBrand(g);
                    std::vector<const char*> shown = all;
                    if (!brandGroups) shown.erase(shown.begin());
                    // Groupings by brand are compared in the order delivered, so putting the parts
                    // together must keep that order. The others are sorted first, and their brand
                    // column is left out.
                    EXPECT_EQ(text(one, shown, !brandGroups), text(parts, shown, !brandGroups)) << where << static_cast<int>(g);
                }
                const RecordList states = documentTables.queryList(repairstats::stateStatement(column, first, last, condition));
                EXPECT_EQ(text(states, {"HHZT", "sl"}, false), text(repairstats::readStates(column, first, last, condition), {"HHZT", "sl"}, false))
                    << where;
            }
        }
    }
}

// Opens the detail directly with a filter of its own. The seeded orders lie in 2027 under a brand
// of their own, so the December orders of the base fixture do not mix with them.
class RepairDetailTest : public RepairStatisticsTest {
protected:
    // n repair orders of brand 松下 in January 2027, their order dates (PGRQ) running backwards.
    void seedMany(int n)
    {
        run("insert into wxsj (ID, KID, BH, RQ, PGRQ, DQPP, BX, HJJE, MDID) with recursive s(x) as (select 1 union all "
            "select x + 1 from s where x < " +
            std::to_string(n) +
            ") select 1000 + x, '1', 'PL-' || printf('%04d', x), '2027-01-' || printf('%02d', 1 + x % 28) || ' 10:00', "
            "'2027-02-' || printf('%02d', 28 - x % 28) || ' ' || printf('%02d', 23 - x % 24) || ':00', '松下', '保内', x, '1' from s");
    }
    std::unique_ptr<RepairDetailForm> openDetail(const std::string& dateField = "RQ")
    {
        // The filter must be set before load, which reads it. Its dates carry times on purpose:
        // order 28 has PGRQ '2027-02-28 19:00', later than the 17:00 handed over, and is still
        // listed, so the last day counts as a whole.
        repairDetailFilter = {dateField, "2027-01-01 08:15", "2027-02-28 17:00", "-1", " and ifnull(DQPP,'') ='松下'"};
        auto d = std::make_unique<RepairDetailForm>();
        d->load();
        forms::pumpEvents();
        return d;
    }
};

TEST_F(RepairDetailTest, BatchesOf500NumberOnAndNextPageIsEnabledExactlyWhenMoreFollow)
{
    struct Case {
        int orders;
        std::vector<int> shownAfterEachPress;  // rows after opening, then after each 下一页
    };
    // 500 and 501 are the two sides of the limit: exactly one full batch leaves nothing to fetch,
    // while one order more needs a second press.
    const Case cases[] = {{1200, {500, 1000, 1200}}, {500, {500}}, {501, {500, 501}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orders);
        // Removes the orders of the case before, whose IDs start at 1001 and would collide with
        // the new ones. The base fixture's orders have lower IDs and remain.
        run("delete from wxsj where ID > 1000");
        seedMany(c.orders);
        auto d = openDetail();
        for (std::size_t i = 0; i < c.shownAfterEachPress.size(); ++i) {
            // Each press appends its batch to the rows already shown. The one extra row is the
            // heading; this grid has no totals row.
            ASSERT_EQ(c.shownAfterEachPress[i] + 1, d->高级表格1.rowCount()) << "press " << i;
            const bool more = i + 1 < c.shownAfterEachPress.size();
            EXPECT_EQ(more, d->超级按钮下页.enabled());
            if (more) clickButton(d->超级按钮下页);
        }
        const std::vector<std::string> numbers = column(d->高级表格1, 0);
        for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(std::to_string(i + 1), numbers[i]);
        // Batches neither overlap nor skip: every order once, in the list's order.
        EXPECT_EQ(numbersBySqlite("RQ >= '2027-01-01' and RQ <= '2027-02-28 23:59' and DQPP = '松下'"),
                  column(d->高级表格1, 1));
        // The offset for the next batch must equal the number of orders shown, or the next press
        // would repeat or skip some.
        EXPECT_EQ(static_cast<long long>(numbers.size()), d->repairDetailOffset);
        // 统计 starts again from the first batch.
        clickButton(d->超级按钮统计_工单明细);
        EXPECT_EQ(std::min(c.orders, 500) + 1, d->高级表格1.rowCount());
        EXPECT_EQ(c.orders > 500, d->超级按钮下页.enabled());
        d->close();
    }
}

TEST_F(RepairDetailTest, ListsByTheChosenDateColumnThenTheIdAndShowsTheHandedOverRange)
{
    seedMany(501);
    auto d = openDetail("pgrq");
    EXPECT_EQ("维修明细", d->caption());
    EXPECT_EQ("派工日期", d->标签_日期.text());
    EXPECT_EQ("2027-01-01", formatDate(d->日期框1.value(), 0));
    EXPECT_EQ("2027-02-28", formatDate(d->日期框2.value(), 0));
    EXPECT_EQ("", d->标签_门店.text()) << "all stores";
    EXPECT_EQ((std::vector<std::string>{"No", "单号", "保修", "单据类型", "合计费", "材料费", "其它费", "检查费", "厂家本次结算",
                                        "用户本次结算"}),
              row(d->高级表格1, 0));
    clickButton(d->超级按钮下页);
    EXPECT_EQ(numbersBySqlite("PGRQ >= '2027-01-01' and PGRQ <= '2027-02-28 23:59'", "PGRQ, ID"), column(d->高级表格1, 1));
    // The earliest PGRQ is day 1 at 00:00, which needs x % 28 = 27 and x % 24 = 23 together. That
    // first holds for 167 and again for 335, and the lower ID goes first.
    EXPECT_EQ("PL-0167", d->高级表格1.cellText(1, 1)) << "the earliest PGRQ first, not the first ID";
    // The boxes only show the range: changing them changes nothing at 统计.
    d->日期框1.choose(makeDateTime(2027, 2, 27));
    clickButton(d->超级按钮统计_工单明细);
    // 500 orders and the heading. If the changed box counted, only the 35 orders of 27 and 28
    // February would be left.
    EXPECT_EQ(501, d->高级表格1.rowCount());
    d->close();
}

TEST_F(RepairDetailTest, ExportPrintAndRendering)
{
    seedMany(12);
    // This filter names store 1, so the caption must show the store's name, which stays empty when
    // all stores are asked for.
    repairDetailFilter = {"RQ", "2027-01-01", "2027-01-31", "1", ""};
    auto d = std::make_unique<RepairDetailForm>();
    d->load();
    EXPECT_EQ("总店", d->标签_门店.text());
    ASSERT_EQ(13, d->高级表格1.rowCount());
    EXPECT_EQ(&d->高级表格1, gridPrintedBy(d->超级按钮打印_工单明细));
    const std::vector<testsupport::ReadSheet> book = workbookExportedBy(d->超级按钮导出_工单明细, "detail.xlsx");
    ASSERT_EQ(1u, book.size());
    ASSERT_EQ(13u, book[0].rows.size());
    EXPECT_EQ("单号", book[0].rows[0][1].text);
    EXPECT_EQ(d->高级表格1.cellText(5, 1), book[0].rows[5][1].text);

    d->setOuterSize(900, 400);
    forms::pumpEvents();
    // The next-page button follows the lower edge of the grid, 2 pixels below it, when the window
    // changes size.
    EXPECT_EQ(d->高级表格1.top() + d->高级表格1.height() + 2, d->超级按钮下页.top());
    EXPECT_EQ(4, d->超级按钮下页.left());
    const std::string path = renderingPath("repair_detail");
    ASSERT_TRUE(d->savePng(path));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), testsupport::areaIn(d->widget(), d->高级表格1.widget())),
              300);
    d->close();
}

// The state chart: 总数 first, then the states in descending text order, the scale at least 10.
class OrderStateTest : public RepairStatisticsTest {
protected:
    void SetUp() override
    {
        RepairStatisticsTest::SetUp();
        // October: 3 待修, 5 在修 (one in the second store), 1 已完成; November: 15 待修 more (and the
        // order of 11-30 without a state);
        // September: one without a state, one with an empty state and one 在修.
        std::string values;
        // Collects the rows into one insert. The state is passed as ready SQL, with its own
        // quotes, so that NULL can be given as well as an empty string.
        auto order = [&values](int id, const char* date, const char* state, const char* store) {
            values += std::string(values.empty() ? "" : ",") + "(" + std::to_string(id) + ", '1', 'ZT-" + std::to_string(id) +
                      "', '" + date + "', " + state + ", '" + store + "')";
        };
        for (int i = 0; i < 3; ++i) order(2000 + i, "2026-10-05 10:00", "'待修'", "1");
        for (int i = 0; i < 5; ++i) order(2010 + i, "2026-10-06 10:00", "'在修'", i == 0 ? "2" : "1");
        order(2020, "2026-10-07 10:00", "'已完成'", "1");
        for (int i = 0; i < 15; ++i) order(2100 + i, "2026-11-08 10:00", "'待修'", "1");
        order(2200, "2026-09-01 10:00", "NULL", "1");
        order(2201, "2026-09-02 10:00", "''", "1");
        order(2202, "2026-09-03 10:00", "'在修'", "1");
        run("insert into wxsj (ID, KID, BH, RQ, HHZT, MDID) values " + values);
    }
    std::unique_ptr<OrderStateStatisticsForm> openStates()
    {
        auto f = std::make_unique<OrderStateStatisticsForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    // Sets both dates before pressing the button, since the chart changes at the press and not
    // with the boxes.
    static void count(OrderStateStatisticsForm& f, platform::DateTime first, platform::DateTime last)
    {
        f.日期框1.choose(first);
        f.日期框2.choose(last);
        clickButton(f.状态超级按钮);
    }
    static std::vector<std::string> bars(const OrderStateStatisticsForm& f)
    {
        std::vector<std::string> out;
        // The bar's value is converted to a whole number first, so that the text matches the plain
        // count printed by the sqlite3 program.
        for (const auto& bar : f.柱状图控件1.model().bars())
            out.push_back(bar.caption + "|" + std::to_string(static_cast<long long>(bar.value)));
        return out;
    }
    // The total comes from a query of its own and stands first, followed by the states in
    // descending order. Without any order the list is just the total with 0, as in the chart.
    std::vector<std::string> barsBySqlite(const std::string& where)
    {
        std::vector<std::string> out = {"总数|" + sqliteTool("select count(*) from wxsj where KID = '1' and " + where)};
        std::istringstream lines(sqliteTool("select ifnull(HHZT,''), count(*) from wxsj where KID = '1' and " + where +
                                            " group by ifnull(HHZT,'') order by 1 desc"));
        for (std::string line; std::getline(lines, line);) out.push_back(line);
        return out;
    }
};

TEST_F(OrderStateTest, BarsScaleAndTitleForNineAnd25OrdersAndNone)
{
    auto f = openStates();
    EXPECT_EQ("维修工单状态统计分析", f->caption());
    EXPECT_EQ((std::vector<std::string>{"总数|0"}), bars(*f)) << "nothing today";
    // The scale is the total but never below 10: totals of 0 and 9 both give 10, and 25 gives 25.
    EXPECT_EQ(10, f->柱状图控件1.maximum());
    EXPECT_EQ("维修月盘点", f->柱状图控件1.title());

    count(*f, makeDateTime(2026, 10, 1), makeDateTime(2026, 10, 31));
    EXPECT_EQ((std::vector<std::string>{"总数|9", "在修|5", "已完成|1", "待修|3"}), bars(*f));
    EXPECT_EQ(barsBySqlite("RQ >= '2026-10-01' and RQ <= '2026-10-31 23:59'"), bars(*f));
    EXPECT_EQ(10, f->柱状图控件1.maximum());

    count(*f, makeDateTime(2026, 10, 1), makeDateTime(2026, 11, 30));
    // November adds 15 to the 3 orders in 待修, and order 111 of the base fixture, on 30 November
    // without a state, makes the last bar: 5 + 1 + 18 + 1 = 25.
    EXPECT_EQ((std::vector<std::string>{"总数|25", "在修|5", "已完成|1", "待修|18", "|1"}), bars(*f));
    EXPECT_EQ(25, f->柱状图控件1.maximum());

    count(*f, makeDateTime(2027, 5, 1), makeDateTime(2027, 5, 31));
    EXPECT_EQ((std::vector<std::string>{"总数|0"}), bars(*f));
    EXPECT_EQ(10, f->柱状图控件1.maximum());
    f->close();
}

TEST_F(OrderStateTest, OrdersWithoutAStateMakeOneBarWithTheEmptyOnes)
{
    auto f = openStates();
    count(*f, makeDateTime(2026, 9, 1), makeDateTime(2026, 9, 30));
    EXPECT_EQ((std::vector<std::string>{"总数|3", "在修|1", "|2"}), bars(*f));
    f->close();
}

TEST_F(OrderStateTest, StoreBoxDateColumnAndTheRightToSeeEveryStore)
{
    auto f = openStates();
    EXPECT_TRUE(f->门店组合框.visible());
    chooseStore(f->门店组合框, "二店");
    count(*f, makeDateTime(2026, 10, 1), makeDateTime(2026, 10, 31));
    // One of the five October orders in 在修 belongs to 二店, and it is the whole of that store's
    // month.
    EXPECT_EQ((std::vector<std::string>{"总数|1", "在修|1"}), bars(*f));

    clickButton(f->超级按钮_日期选择);
    clickLink(f->气球提示框1, "SHRQ");
    EXPECT_EQ("审核日期", f->标签_日期.text());
    EXPECT_EQ((std::vector<std::string>{"总数|1", "在修|1"}), bars(*f)) << "nothing recomputed before 统计";
    clickButton(f->状态超级按钮);
    // The orders here were inserted without SHRQ, so counting by that column finds none.
    EXPECT_EQ((std::vector<std::string>{"总数|0"}), bars(*f)) << "no order has an audit date";
    f->close();

    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    currentStoreId = "1";
    auto own = openStates();
    EXPECT_FALSE(own->门店组合框.visible());
    EXPECT_FALSE(own->标签_门店.visible());
    count(*own, makeDateTime(2026, 10, 1), makeDateTime(2026, 10, 31));
    EXPECT_EQ(barsBySqlite("RQ >= '2026-10-01' and RQ <= '2026-10-31 23:59' and MDID = '1'"), bars(*own));
    // Eight of the nine October orders belong to store 1. The right and the store are set before
    // this second window is opened, which hides its store box accordingly.
    EXPECT_EQ("总数|8", bars(*own)[0]);
    own->close();
}

TEST_F(OrderStateTest, TheChartRenders)
{
    auto f = openStates();
    // This range gives the total and four states, so there are five bars to draw.
    count(*f, makeDateTime(2026, 10, 1), makeDateTime(2026, 11, 30));
    f->setOuterSize(900, 460);
    forms::pumpEvents();
    EXPECT_EQ(f->高级选择夹1.top() + f->高级选择夹1.height(), f->柱状图控件1.top());
    EXPECT_EQ(f->clientHeight() - f->高级选择夹1.height() - 10, f->柱状图控件1.height());
    const std::string path = renderingPath("order_states");
    ASSERT_TRUE(f->savePng(path));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path),
                                      testsupport::areaIn(f->widget(), f->柱状图控件1.widget())),
              200);
    f->close();
}

// Each statement reaches the orders through an index; a detail batch needs no sort of its own.
TEST_F(RepairStatisticsTest, TheStatementsReachTheOrdersThroughAnIndex)
{
    const std::string range = "2026-12-01", end = "2026-12-31 23:59";
    const std::string condition = " and KID ='1'";
    // The text is explained exactly as the program builds it, with the dates written into it, so
    // the plan applies to the statement in use.
    const std::string statements[] = {
        repairstats::statisticsStatement("RQ", range, end, condition, repairstats::Grouping::Brand),
        repairstats::statisticsStatement("RQ", range, end, condition, repairstats::Grouping::BrandAndWarranty),
        repairstats::stateStatement("RQ", range, end, condition),
    };
    for (const std::string& sql : statements) {
        const std::string plan = sqliteTool("explain query plan " + sql);
        // The states are counted from the intake dates' index alone.
        EXPECT_TRUE(plan.find("USING INDEX") != std::string::npos || plan.find("USING COVERING INDEX") != std::string::npos) << plan;
        EXPECT_EQ(std::string::npos, plan.find("SCAN wxsj\n")) << plan;
    }
    // An offset of 1000 asks for the third batch, so the plan is checked for a later page of the
    // list as well as for its filter on brand.
    const std::string batch = repairstats::detailBatchStatement(
        repairstats::detailCondition({"RQ", "2026-12-01", "2026-12-31", "-1", " and ifnull(DQPP,'') ='格力'"}, ""), "RQ", 1000);
    const std::string plan = sqliteTool("explain query plan " + batch);
    EXPECT_NE(std::string::npos, plan.find("USING INDEX")) << plan;
    // SQLite names a temporary B-tree in the plan when it has to sort. Without one, the rows come
    // from the index already in order and a batch can stop at its limit instead of sorting the
    // whole range first.
    EXPECT_EQ(std::string::npos, plan.find("TEMP B-TREE")) << plan;
}

}  // namespace repairstatisticstest
