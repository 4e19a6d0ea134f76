// 分类统计分析 with real events on a copy of the new database: the eight groupings, each order's
// amounts once with its staff lines' commissions summed, every group figure against sums the
// sqlite3 program computes, the empty group last, the chart's scale, the date menu and its caption
// rule, the store box with and without right 90012, the layout, export, print and a rendering.
#include "reportsfixture.h"

#include "common/dialogs/gridsetup.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/documenttables.h"
#include "reports/categorystatistics.h"
#include "reports/categorystatisticsform.h"
#include "reports/reportwindows.h"
#include "support/popuprender.h"
#include "support/readhook.h"
#include "support/renderingcheck.h"

#include <memory>

namespace categorystatisticstest {

using Cells = std::vector<std::string>;

class CategoryStatisticsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        run("insert or replace into mdxx (ID, BH, MC) values (1, 'MD-1', '总店'), (2, 'MD-2', '二店')");
        // Every grouping column holds its own values: the grid's first column tells which grouped.
        run("insert into wxsj (ID, KID, BH, RQ, WGRQ, DQPP, DQLB, BX, XXLY, KHLX, DJLX, ZDY1, ZDY2, HJJE, YHHJ, CJHJ, CLF, QTF, MDID) "
            "values "
            "(201, '1', 'WX-201', '2026-12-03 10:00', '2026-12-20 10:00', '格力', '空调', '保内', '电话', '上门', '维修', 'A1', 'B1', 100, 0, 100, 20, 5, '1'),"
            "(202, '1', 'WX-202', '2026-12-05 10:00', '', '格力', '冰箱', '保外', '网络', '送修', '安装', 'A2', 'B2', 100, 100, 0, 30, 15, '2'),"
            "(203, '1', 'WX-203', '2026-12-10 10:00', '2026-12-11 10:00', '美的', '空调', '保外', '电话', '上门', '维修', 'A1', 'B3', 80.5, 80.5, 0, 10.25, 0, '1'),"
            "(204, '1', 'WX-204', '2026-12-12 10:00', '', '', '洗衣机', '保内', '上门', '上门', '维修', 'A3', '', 40, 0, 40, 0, 0, '1'),"
            "(205, '1', 'WX-205', '2026-12-31 23:59', '', NULL, '空调', '保外', '电话', '送修', '维修', NULL, 'B1', 60, 60, 0, 5, NULL, '1'),"
            "(206, '1', 'WX-206', '2026-12-06 10:00', '', '海尔', '电视', '保外', '电话', '上门', '维修', 'A9', 'B9', 500, 500, 0, 0, 0, '1'),"
            "(207, '1', 'WX-207', '2026-11-30 23:59', '', '格力', '空调', '保外', '电话', '上门', '维修', 'A1', 'B1', 70, 70, 0, 0, 0, '1'),"
            "(208, '3', 'XS-208', '2026-12-07 10:00', '', '格力', '空调', '保外', '电话', '上门', '维修', 'A1', 'B1', 90, 90, 0, 0, 0, '1'),"
            "(209, '1', 'WX-209', '2027-01-01 00:00', '', '格力', '空调', '保外', '电话', '上门', '维修', 'A1', 'B1', 90, 90, 0, 0, 0, '1')");
        // 201 one staff line, 202 two; 206 none; one more on the sale and the orders out of range.
        run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values ('201', '11', 10, 2), ('202', '11', 15, 3), ('202', '12', 5, 5),"
            "('203', '12', 8, 0), ('204', '13', 4, 1), ('205', '13', 3.5, NULL), ('207', '11', 1, 1), ('208', '11', 1, 1),"
            "('209', '11', 1, 1)");
    }
    static std::unique_ptr<CategoryStatisticsForm> openWindow() { return loadedForm<CategoryStatisticsForm>(); }
    static void december(CategoryStatisticsForm& f) { chooseDecember(f); }
    static void count(CategoryStatisticsForm& f) { clickButton(f.超级按钮统计_维修分类); }
    static void group(CategoryStatisticsForm& f, int index)
    {
        f.组合框1.choose(index);
        count(f);
    }
    // The groups as the sqlite3 program sums them, order by order from the seeded rows: the value,
    // the order count, the five header sums and the three computed figures.
    std::vector<Cells> groupsBySqlite(const std::string& column, const std::string& date, const std::string& store)
    {
        return sqliteRows(
            "with o as (select ifnull(h." + column + ", '') g, h.HJJE, h.YHHJ, h.CJHJ, h.CLF, h.QTF, "
            "(select total(WXYTC) + total(WXYQTTC) from wxyg where DJID = h.ID) c from wxsj h where h.KID = '1' and h." + date +
            " between '2026-12-01' and '2026-12-31 23:59' and exists (select 1 from wxyg where DJID = h.ID)" + store +
            ") select g, count(*), sum(CJHJ), sum(YHHJ), sum(HJJE), sum(CLF), sum(QTF), printf('%.2f', total(c)), "
            "printf('%.2f', total(HJJE) - total(CLF) - total(QTF)), printf('%.2f', total(HJJE) - total(CLF) - total(QTF) - total(c)) "
            "from o group by g order by g desc");
    }
    static std::vector<Cells> shownGroups(const CategoryStatisticsForm& f)
    {
        std::vector<Cells> rows;
        for (int r = 1; r < f.高级表格1.rowCount(); ++r) {
            Cells cells = row(f.高级表格1, r);
            cells.erase(cells.begin());  // the running number
            rows.push_back(cells);
        }
        return rows;
    }
    static Cells bars(const CategoryStatisticsForm& f)
    {
        Cells out;
        for (const auto& bar : f.柱状图控件1.model().bars()) out.push_back(bar.caption + "=" + std::to_string(static_cast<int>(bar.value)));
        return out;
    }
};

TEST_F(CategoryStatisticsTest, OpensOnTodayByBrandAndShowsTheDesignedColumns)
{
    auto f = openWindow();
    EXPECT_EQ("分类统计分析", f->caption());
    EXPECT_EQ(0, f->组合框1.currentIndex());
    EXPECT_EQ((Cells{"按品牌", "按类别", "按保修", "按信息来源", "按服务类型", "按单据类型", "自定义1", "自定义2"}),
              [&] {
                  Cells entries;
                  for (int i = 0; i < f->组合框1.count(); ++i) entries.push_back(f->组合框1.itemText(i));
                  return entries;
              }());
    EXPECT_EQ((Cells{"NO", "项目名称", "数量", "保内金额", "保外金额", "合计费", "材料费", "其它费", "员工提成", "利润", "去提成利润"}),
              row(f->高级表格1, 0));
    EXPECT_EQ(25, f->高级表格1.columnWidth(0));
    EXPECT_EQ(170, f->高级表格1.columnWidth(1));
    EXPECT_EQ(90, f->高级表格1.columnWidth(10));
    EXPECT_EQ("接机日期", f->标签_日期.text());
    EXPECT_EQ("RQ", categoryStatisticsDateField);
    // Today (2026-12-14) holds no order: no rows, an empty chart with its title and scale.
    EXPECT_EQ(1, f->高级表格1.rowCount());
    EXPECT_EQ(0, f->柱状图控件1.barCount());
    EXPECT_EQ(10, f->柱状图控件1.maximum());
    EXPECT_EQ("维修分类统计", f->柱状图控件1.title());
    f->close();
}

// Each order's header amounts once, however many staff lines it has; 数量 counts orders.
TEST_F(CategoryStatisticsTest, AnOrderCountsOnceWithItsStaffLinesCommissionsSummed)
{
    auto f = openWindow();
    december(*f);
    platform::clearShownMessages();
    count(*f);
    EXPECT_EQ(std::vector<std::string>{}, messages());
    ASSERT_EQ(4, f->高级表格1.rowCount());
    EXPECT_EQ((Cells{"1", "美的", "1", "0.0", "80.5", "80.5", "10.25", "0.0", "8.00", "70.25", "62.25"}), row(f->高级表格1, 1));
    EXPECT_EQ((Cells{"2", "格力", "2", "100.0", "100.0", "200.0", "50.0", "20.0", "40.00", "130.00", "90.00"}), row(f->高级表格1, 2));
    // '' and NULL make one empty group, listed last; 205's empty 其它费 counts as 0.
    EXPECT_EQ((Cells{"3", "", "2", "40.0", "60.0", "100.0", "5.0", "0.0", "8.50", "95.00", "86.50"}), row(f->高级表格1, 3));
    EXPECT_EQ(groupsBySqlite("DQPP", "RQ", ""), shownGroups(*f));
    EXPECT_EQ((Cells{"美的=1", "格力=2", "=2"}), bars(*f));
    EXPECT_EQ(10, f->柱状图控件1.maximum());
    f->close();
}

TEST_F(CategoryStatisticsTest, AnOrderWithoutAMaterialFeeCountsItsPartsCostAgainstTheProfit)
{
    // As the order window saves them: 材料费 empty, parts of cost 25 x 2 on a charge of 220, their
    // quantities negative, since the parts leave the store.
    run("delete from wxsj where ID > 0");
    run("insert into wxsj (ID, KID, BH, RQ, DQPP, HJJE, YHHJ, CJHJ, CLF, QTF, MDID) values "
        "(301, '1', 'WX-301', '2026-12-03 10:00', '海信', 220, 220, 0, '', 0, '1'),"
        "(302, '1', 'WX-302', '2026-12-04 10:00', '海信', 100, 100, 0, 30, 0, '1')");
    run("insert into wxmx (ID, DJID, KID, PJID, SL, DJ, CBDJ) values (1, '301', '1', '1', -2, 40, 25), (2, '302', '1', '1', -1, 40, 99)");
    run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values ('301', '11', 0, 0), ('302', '11', 0, 0)");
    auto f = openWindow();
    december(*f);
    count(*f);
    ASSERT_EQ(2, f->高级表格1.rowCount());
    // 50 from 301's lines, and 302's typed fee of 30 in place of its lines.
    EXPECT_EQ("80.0", f->高级表格1.cellText(1, 6));
    EXPECT_EQ("240.00", f->高级表格1.cellText(1, 9));
    f->close();
}

TEST_F(CategoryStatisticsTest, EachGroupingGroupsByItsColumnAndEqualsSqlite)
{
    auto f = openWindow();
    december(*f);
    const struct {
        int index;
        const char* column;
        Cells values;
    } cases[] = {
        {0, "DQPP", {"美的", "格力", ""}},          {1, "DQLB", {"洗衣机", "空调", "冰箱"}},
        {2, "BX", {"保外", "保内"}},                {3, "XXLY", {"网络", "上门", "电话"}},
        {4, "KHLX", {"送修", "上门"}},              {5, "DJLX", {"维修", "安装"}},
        {6, "ZDY1", {"A3", "A2", "A1", ""}},        {7, "ZDY2", {"B3", "B2", "B1", ""}},
    };
    for (const auto& c : cases) {
        group(*f, c.index);
        EXPECT_EQ(c.values, column(f->高级表格1, 1)) << c.column;
        EXPECT_EQ(groupsBySqlite(c.column, "RQ", ""), shownGroups(*f)) << c.column;
        Cells numbers;
        for (std::size_t i = 1; i <= c.values.size(); ++i) numbers.push_back(std::to_string(i));
        EXPECT_EQ(numbers, column(f->高级表格1, 0)) << c.column;
        EXPECT_EQ(static_cast<int>(c.values.size()), f->柱状图控件1.barCount()) << c.column;
    }
    // With no grouping chosen nothing is computed.
    f->组合框1.setCurrentIndex(-1);
    count(*f);
    EXPECT_EQ(1, f->高级表格1.rowCount());
    f->close();
}

// Over a long period the groups are counted month by month and added up: orders on the edges of
// months (a date alone among them begins the next month's part) count once, and every grouping and
// date column gives the texts of the one statement, which the grid shows as they are.
TEST_F(CategoryStatisticsTest, MonthByMonthGivesTheTextsOfTheOneStatement)
{
    const char* dates[] = {"2025-01-31 23:59:59", "2025-02-01", "2025-02-01 00:00", "2025-02-28 12:00", "2025-03-01",
                           "2025-12-31 23:59",    "2026-01-01", "2026-06-15 08:00", "2024-12-31 23:59"};
    const char* brands[] = {"'格力'", "'美的'", "NULL", "''"};
    std::string orders, lines;
    for (int i = 0; i < 90; ++i) {
        const std::string id = std::to_string(1000 + i);
        orders += std::string(orders.empty() ? "" : ",") + "(" + id + ", '1', '" + dates[i % 9] + "', '" + dates[(i + 4) % 9] + "', " +
                  brands[i % 4] + ", '" + (i % 3 ? "保内" : "保外") + "', " + (i % 2 ? std::to_string(i) + ".1" : std::to_string(i)) +
                  ", " + (i % 5 ? "0.2" : "NULL") + ", " + std::to_string(i % 4) + ", " + (i % 6 ? "1.05" : "0") + ", 0.3, '1')";
        if (i % 7) lines += std::string(lines.empty() ? "" : ",") + "('" + id + "', '11', " + std::to_string(i % 3) + ".5, 0.1)";
    }
    run("insert into wxsj (ID, KID, RQ, WGRQ, DQPP, BX, HJJE, YHHJ, CJHJ, CLF, QTF, MDID) values " + orders);
    run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values " + lines);
    const std::vector<const char*> columns = {"F", "COUNT", "HJJE", "YHHJ", "CJHJ", "CLF", "QTF", "TC", "QTTC"};
    auto texts = [&columns](const RecordList& rows) { return rowTexts(rows, columns); };
    for (const char* date : {"RQ", "WGRQ"}) {
        for (const auto& [from, to] : std::vector<std::pair<const char*, const char*>>{
                 {"2025-01-01", "2026-12-31 23:59"}, {"2025-02-01", "2025-03-01 23:59"}, {"1900-01-01", "2100-12-31 23:59"}}) {
            for (const char* column : {"DQPP", "BX"}) {
                categorystats::Inputs in;
                in.column = column;
                in.dateField = date;
                in.from = from;
                in.to = to;
                in.filter = " and KID ='1'";
                const RecordList one = documentTables.queryList(categorystats::statement(in));
                ASSERT_GT(one.count(), 0) << date << from << column;
                EXPECT_EQ(texts(one), texts(categorystats::read(in))) << date << " " << from << " " << column;
            }
        }
    }
}

TEST_F(CategoryStatisticsTest, TheScaleGrowsToTheLargestCountAndStaysTenBelow)
{
    // Orders of their own in October (counts 3, 25, 7) and November (3, 4), one staff line each.
    run("insert into wxsj (KID, RQ, ZDY1, HJJE, MDID) with recursive n(i) as (select 1 union all select i + 1 from n where i < 35) "
        "select '1', '2026-10-15 10:00', case when i <= 3 then 'P' when i <= 28 then 'Q' else 'R' end, 10, '1' from n");
    run("insert into wxsj (KID, RQ, ZDY1, HJJE, MDID) with recursive n(i) as (select 1 union all select i + 1 from n where i < 7) "
        "select '1', '2026-11-15 10:00', case when i <= 3 then 'S' else 'T' end, 10, '1' from n");
    run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) select ID, '11', 1, 0 from wxsj where RQ like '2026-1_-15 10:00'");
    auto f = openWindow();
    f->日期框1.choose(platform::makeDateTime(2026, 10, 1));
    f->日期框2.choose(platform::makeDateTime(2026, 10, 31));
    group(*f, 6);
    EXPECT_EQ((Cells{"R=7", "Q=25", "P=3"}), bars(*f));
    EXPECT_EQ(25, f->柱状图控件1.maximum());
    f->日期框1.choose(platform::makeDateTime(2026, 11, 1));
    f->日期框2.choose(platform::makeDateTime(2026, 11, 29));
    count(*f);
    EXPECT_EQ((Cells{"T=4", "S=3"}), bars(*f));
    EXPECT_EQ(10, f->柱状图控件1.maximum());
    EXPECT_EQ("维修分类统计", f->柱状图控件1.title());
    f->close();
}

TEST_F(CategoryStatisticsTest, TheDateMenuOffersFourColumnsAndRecaptionsOnlyForThem)
{
    auto f = openWindow();
    december(*f);
    count(*f);
    const std::vector<Cells> byIntake = shownGroups(*f);
    clickButton(f->超级按钮_日期选择);
    ASSERT_TRUE(f->气球提示框1.shown());
    EXPECT_EQ(f->超级按钮_日期选择.screenLeft() - 20, f->气球提示框1.x());
    EXPECT_EQ(f->超级按钮_日期选择.screenTop() + f->超级按钮_日期选择.height(), f->气球提示框1.y());
    for (const char* code : {"RQ", "PGRQ", "WGRQ", "FJRQ"}) EXPECT_GE(f->气球提示框1.view().linkPosition(code).x(), 0) << code;
    EXPECT_LT(f->气球提示框1.view().linkPosition("SHRQ").x(), 0);
    ASSERT_TRUE(testsupport::saveWithPopup(f->widget(), f->气球提示框1.popup(), renderingPath("category_statistics_dates")));
    clickLink(f->气球提示框1, "WGRQ");
    EXPECT_FALSE(f->气球提示框1.shown());
    EXPECT_EQ("完工日期", f->标签_日期.text());
    EXPECT_EQ("WGRQ", categoryStatisticsDateField);
    EXPECT_EQ(byIntake, shownGroups(*f));  // nothing until 统计
    count(*f);
    EXPECT_EQ(groupsBySqlite("DQPP", "WGRQ", ""), shownGroups(*f));
    EXPECT_EQ((Cells{"美的", "格力"}), column(f->高级表格1, 1));

    // Lower-case codes are taken; anything else changes neither the label nor the column.
    f->onCategoryDateFieldLink("pgrq");
    EXPECT_EQ("派工日期", f->标签_日期.text());
    EXPECT_EQ("PGRQ", categoryStatisticsDateField);
    for (const char* odd : {"SHRQ", "RQ or 1=1", ""}) {
        f->onCategoryDateFieldLink(odd);
        EXPECT_EQ("派工日期", f->标签_日期.text()) << odd;
        EXPECT_EQ("PGRQ", categoryStatisticsDateField) << odd;
    }
    f->close();
    // A new window starts on the intake date again.
    auto g = openWindow();
    EXPECT_EQ("RQ", categoryStatisticsDateField);
    EXPECT_EQ("接机日期", g->标签_日期.text());
    g->close();
}

TEST_F(CategoryStatisticsTest, TheStoreBoxShowsWithTheRightAndOtherwiseTheOwnStoreCountsOrNothing)
{
    auto f = openWindow();
    EXPECT_TRUE(f->门店组合框.visible());
    EXPECT_TRUE(f->标签_门店.visible());
    EXPECT_EQ("所有门店", f->门店组合框.itemText(0));
    december(*f);
    for (int i = 0; i < f->门店组合框.count(); ++i)
        if (f->门店组合框.itemText(i) == "二店") f->门店组合框.choose(i);
    count(*f);
    EXPECT_EQ(groupsBySqlite("DQPP", "RQ", " and h.MDID = '2'"), shownGroups(*f));
    EXPECT_EQ((Cells{"格力"}), column(f->高级表格1, 1));
    EXPECT_EQ(" and KID ='1' and wxsj.MDID = '2'", categoryStatisticsFilter);
    f->门店组合框.choose(0);
    count(*f);
    EXPECT_EQ(3u, shownGroups(*f).size());
    f->close();

    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    currentStoreId = "1";
    auto g = openWindow();
    EXPECT_FALSE(g->门店组合框.visible());
    EXPECT_FALSE(g->标签_门店.visible());
    december(*g);
    count(*g);
    EXPECT_EQ(groupsBySqlite("DQPP", "RQ", " and h.MDID = '1'"), shownGroups(*g));
    EXPECT_EQ((Cells{"美的", "格力", ""}), column(g->高级表格1, 1));
    EXPECT_EQ("1", g->高级表格1.cellText(2, 2));
    g->close();

    // An own store that is not listed shows nothing rather than every store.
    currentStoreId = "9";
    auto h = openWindow();
    december(*h);
    count(*h);
    EXPECT_EQ(1, h->高级表格1.rowCount());
    EXPECT_EQ(0, h->柱状图控件1.barCount());
    h->close();
}

TEST_F(CategoryStatisticsTest, AFailedQueryLeavesTheHeaderAndAnEmptyTitledChart)
{
    auto f = openWindow();
    december(*f);
    count(*f);
    ASSERT_EQ(4, f->高级表格1.rowCount());
    testsupport::ReadHook hook;
    hook.failNextReadOf("wxyg");
    platform::clearShownMessages();
    count(*f);
    EXPECT_FALSE(messages().empty());
    EXPECT_EQ(1, f->高级表格1.rowCount());
    EXPECT_EQ(0, f->柱状图控件1.barCount());
    EXPECT_EQ(10, f->柱状图控件1.maximum());
    EXPECT_EQ("维修分类统计", f->柱状图控件1.title());
    f->close();
}

// Both order date indexes reach the rows: the orders by the range, their staff lines by the order.
TEST_F(CategoryStatisticsTest, TheStatementReachesOrdersAndStaffLinesThroughIndexes)
{
    for (const char* date : {"RQ", "WGRQ"}) {
        categorystats::Inputs in{"DQPP", date, "2026-12-01", "2026-12-31 23:59", " and KID ='1'"};
        const std::string plan = sqliteTool("explain query plan " + categorystats::statement(in));
        EXPECT_NE(std::string::npos, plan.find("SEARCH wxsj USING INDEX")) << plan;
        EXPECT_NE(std::string::npos, plan.find("SEARCH wxyg USING INDEX wxyg_sy")) << plan;
        EXPECT_EQ(std::string::npos, plan.find("SCAN wxyg")) << plan;
    }
}

TEST_F(CategoryStatisticsTest, LayoutExportPrintAndRendering)
{
    registerReportWindows();
    EXPECT_TRUE(isWindowRegistered("CategoryStatisticsForm"));
    auto f = openWindow();
    december(*f);
    count(*f);
    f->setOuterSize(1100, 660);
    forms::pumpEvents();
    const int ch = f->clientHeight();
    EXPECT_EQ(ch - (ch + 1) / 3, f->分隔条1.top());
    EXPECT_EQ(f->高级选择夹1.top() + f->高级选择夹1.height(), f->高级表格1.top());
    EXPECT_EQ(f->分隔条1.top() - f->高级选择夹1.height(), f->高级表格1.height());
    EXPECT_EQ(f->分隔条1.top() + f->分隔条1.height(), f->柱状图控件1.top());
    EXPECT_EQ(f->clientWidth() - 2, f->高级表格1.width());
    EXPECT_EQ(f->clientWidth() - 2, f->柱状图控件1.width());
    // Dragging the bar moves the border between grid and chart.
    f->分隔条1.dragTo(300);
    forms::pumpEvents();
    EXPECT_EQ(300, f->分隔条1.top());
    EXPECT_EQ(300 + f->分隔条1.height(), f->柱状图控件1.top());

    EXPECT_EQ(&f->高级表格1, gridPrintedBy(f->超级按钮打印_维修分类));
    const std::vector<testsupport::ReadSheet> book = workbookExportedBy(f->超级按钮导出_维修分类, "categories.xlsx");
    ASSERT_EQ(1u, book.size());
    ASSERT_EQ(4u, book[0].rows.size());
    EXPECT_EQ("项目名称", book[0].rows[0][1].text);
    EXPECT_EQ("格力", book[0].rows[2][1].text);
    EXPECT_EQ("130.00", book[0].rows[2][9].text);

    f->setOuterSize(1000, 600);
    forms::pumpEvents();
    const std::string path = renderingPath("category_statistics");
    ASSERT_TRUE(f->savePng(path));
    const QImage image = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f->widget(), f->高级表格1.widget())), 300);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f->widget(), f->柱状图控件1.widget())), 100);
    f->close();
}

}  // namespace categorystatisticstest
