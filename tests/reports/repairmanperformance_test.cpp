// 维修员业务统计 with real events on a copy of the new database: each repairer's figures against
// counts of the sqlite3 program, the bounds of the speed classes, the shares and the completion
// rate, the own-rows right 90010, the store box with and without 90012, pages of 100 paged through
// the last search, the chooser's nine columns, the help balloon, export, print and renderings.
#include "reportsfixture.h"

#include "common/dialogs/gridsetup.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/repairmanhelp.h"
#include "data/documenttables.h"
#include "reports/repairmanperformance.h"
#include "reports/repairmanperformanceform.h"
#include "reports/reportwindows.h"
#include "support/pagertext.h"
#include "support/popuprender.h"
#include "support/readhook.h"
#include "support/renderingcheck.h"

#include <QWidget>

#include <memory>

namespace repairmanperformancetest {

using Cells = std::vector<std::string>;

class RepairmanPerformanceTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        currentOperatorRow = RecordRow();
        // A manager: every right but the repairer's own-rows restriction.
        currentOperatorRow.set("QX", "#0000=1#90010=0#");
        run("insert or replace into mdxx (ID, BH, MC) values (1, 'MD-1', '总店'), (2, 'MD-2', '二店')");
        run("insert into ygsj (ID, BH, MC) values (11, 'Y11', '张三'), (12, 'Y12', '李四'), (13, 'Y13', '王五')");
        // 张三: five assignments, four completed, three of them within 12 hours (one exactly 12,
        // one completed before its dispatch), one 12 h 1 min; one still in repair.
        // 李四 (store 2): exactly 24, 48 and 72 hours, 72 h 1 min, and a completion without dispatch.
        // 王五: one order in repair and nothing completed.
        run("insert into wxsj (ID, KID, BH, RQ, PGRQ, WGRQ, HHZT, MDID) values "
            "(301, '1', 'WX-301', '2026-12-01 05:00', '2026-12-01 06:00', '2026-12-01 18:00', '已修', '1'),"
            "(302, '1', 'WX-302', '2026-12-02 05:00', '2026-12-02 06:00', '2026-12-02 05:00', '已修', '1'),"
            "(303, '1', 'WX-303', '2026-12-03 05:00', '2026-12-03 06:00', '2026-12-03 07:00', '已修', '1'),"
            "(304, '1', 'WX-304', '2026-12-04 05:00', '2026-12-04 06:00', '2026-12-04 18:01', '已修', '1'),"
            "(305, '1', 'WX-305', '2026-12-31 23:59', '2026-12-05 06:00', '', '在修', '1'),"
            "(306, '1', 'WX-306', '2026-12-05 05:00', '2026-12-05 06:00', '2026-12-08 06:00', '已修', '2'),"
            "(307, '1', 'WX-307', '2026-12-05 05:00', '2026-12-05 06:00', '2026-12-08 06:01', '已修', '2'),"
            "(308, '1', 'WX-308', '2026-12-06 05:00', '', '2026-12-09 10:00', '已修', '2'),"
            "(309, '1', 'WX-309', '2026-12-10 05:00', '2026-12-10 06:00', '2026-12-11 06:00', '已修', '2'),"
            "(310, '1', 'WX-310', '2026-12-10 05:00', '2026-12-10 06:00', '2026-12-12 06:00', '已修', '2'),"
            "(311, '1', 'WX-311', '2026-12-11 05:00', '2026-12-11 06:00', NULL, '在修', '1'),"
            "(312, '1', 'WX-312', '2026-11-30 23:59', '2026-11-30 06:00', '2026-11-30 07:00', '已修', '1'),"
            "(313, '3', 'XS-313', '2026-12-07 05:00', '', '', '', '1')");
        run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values ('301', '11', 10, NULL), ('302', '11', 5, 1), "
            "('303', '11', 5, 1), ('304', '11', 5, 1), ('305', '11', 2.5, 0), ('306', '12', 20, 0), ('307', '12', 20, 0), "
            "('308', '12', 20, 0), ('309', '12', 20, 0), ('310', '12', 20, 0), ('311', '13', 7, 0), ('312', '11', 99, 0), "
            "('313', '11', 99, 0), ('305', '99', 1, 1)");
    }
    void TearDown() override
    {
        currentOperatorRow = RecordRow();
        currentOperatorId.clear();
        ReportsTest::TearDown();
    }
    static std::unique_ptr<RepairmanPerformanceForm> openWindow() { return loadedForm<RepairmanPerformanceForm>(); }
    static void december(RepairmanPerformanceForm& f) { chooseDecember(f); }
    static void count(RepairmanPerformanceForm& f) { clickButton(f.超级按钮完成率统计); }
    // Per repairer as the sqlite3 program counts the December staff lines: name, assignments, in
    // repair, completed, and the commission at two decimals.
    std::vector<Cells> countsBySqlite(const std::string& date, const std::string& where)
    {
        std::vector<Cells> rows = sqliteRows(
            "select e.MC, count(*), total(h.HHZT = '在修'), total(h.WGRQ > '2000-01-01'), printf('%.2f', total(g.WXYTC) + "
            "total(g.WXYQTTC)) from wxyg g join wxsj h on h.ID = g.DJID join ygsj e on e.ID = g.YGID where h.KID = '1' and h." +
            date + " between '2026-12-01' and '2026-12-31 23:59'" + where + " group by g.YGID order by g.YGID");
        // total() gives 3.0; the grid shows counts as whole numbers.
        for (Cells& cells : rows)
            for (std::size_t c = 1; c <= 3; ++c) cells[c] = std::to_string(static_cast<int>(std::stod(cells[c])));
        return rows;
    }
    static std::vector<Cells> shownCounts(const RepairmanPerformanceForm& f)
    {
        std::vector<Cells> rows;
        for (int r = 1; r < f.高级表格1.rowCount(); ++r) {
            const Cells cells = row(f.高级表格1, r);
            rows.push_back({cells[0], cells[2], cells[3], cells[4], twoDecimalText(std::stod(cells[1]))});
        }
        return rows;
    }
    static std::string twoDecimalText(double v)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        return buf;
    }
};

TEST_F(RepairmanPerformanceTest, EachRepairersSpeedClassesSharesAndCompletionRate)
{
    auto f = openWindow();
    EXPECT_EQ("维修员业务统计", f->caption());
    EXPECT_EQ((Cells{"员工姓名", "提成", "维修总数", "在修数量", "修复数量", "12小时内修复数", "24小时内修复数", "48小时内修复数",
                     "72小时内修复数", "72小时以上", "完成率", ""}),
              row(f->高级表格1, 0));
    EXPECT_EQ(170, f->高级表格1.columnWidth(0));
    EXPECT_EQ(90, f->高级表格1.columnWidth(4));
    EXPECT_EQ(0, f->高级表格1.columnWidth(11));
    // The date boxes start at today, which holds no order.
    EXPECT_EQ(1, f->高级表格1.rowCount());
    december(*f);
    platform::clearShownMessages();
    count(*f);
    EXPECT_EQ(std::vector<std::string>{}, messages());
    ASSERT_EQ(4, f->高级表格1.rowCount());
    // 12 h exactly and a completion before dispatch in the first class; 12 h 1 min in the second.
    EXPECT_EQ((Cells{"张三", "30.5", "5", "1", "4", "3(75.00%)", "1(25.00%)", "0(0.00%)", "0(0.00%)", "0(0.00%)", "80.00%", "11"}),
              row(f->高级表格1, 1));
    // 24, 48 and 72 h each at the top of their class, 72 h 1 min above; no dispatch, no class.
    EXPECT_EQ((Cells{"李四", "100.0", "5", "0", "5", "0(0.00%)", "1(20.00%)", "1(20.00%)", "1(20.00%)", "1(20.00%)", "100.00%", "12"}),
              row(f->高级表格1, 2));
    EXPECT_EQ((Cells{"王五", "7.0", "1", "1", "0", "0(0.00%)", "0(0.00%)", "0(0.00%)", "0(0.00%)", "0(0.00%)", "0.00%", "13"}),
              row(f->高级表格1, 3));
    EXPECT_EQ(countsBySqlite("RQ", ""), shownCounts(*f));
    EXPECT_EQ("共[3]", testsupport::pagerCountText(f->简单超文本框1.content()));
    f->close();
}

TEST_F(RepairmanPerformanceTest, SharesAndRatesHaveTwoDecimals)
{
    const struct {
        const char* completed;
        const char* assigned;
        const char* rate;
    } cases[] = {{"4", "5", "80.00%"}, {"0", "1", "0.00%"}, {"2", "3", "66.67%"}, {"1", "3", "33.33%"}, {"5", "5", "100.00%"}};
    for (const auto& c : cases) EXPECT_EQ(c.rate, repairmanperf::completionRate(c.completed, c.assigned)) << c.completed;
}

TEST_F(RepairmanPerformanceTest, TheOwnRowsRightShowsOnlyTheOperatorWhateverTheStore)
{
    // 李四's orders are all in store 2; his own store is 1 and he may not choose another.
    currentOperatorId = "12";
    currentOperatorRow.set("QX", "#0000=1#90010=1#90012=0#");
    currentStoreId = "1";
    auto f = openWindow();
    EXPECT_FALSE(f->门店组合框.visible());
    december(*f);
    count(*f);
    ASSERT_EQ(2, f->高级表格1.rowCount());
    EXPECT_EQ("李四", f->高级表格1.cellText(1, 0));
    EXPECT_EQ("5", f->高级表格1.cellText(1, 2));
    EXPECT_EQ(" and KID ='1' and wxyg.YGID='12'", repairmanPerformanceFilter);
    f->close();

    // The operator ID reaches the statement quoted.
    currentOperatorId = "12' or '1'='1";
    auto g = openWindow();
    december(*g);
    count(*g);
    EXPECT_EQ(1, g->高级表格1.rowCount());
    g->close();

    // The administrator is never so restricted: his store's repairers, though he has no row.
    currentOperatorId = "1";
    currentOperatorRow = RecordRow();
    currentOperatorRow.setId(1);
    auto h = openWindow();
    december(*h);
    count(*h);
    EXPECT_EQ((Cells{"张三", "王五"}), column(h->高级表格1, 0));
    EXPECT_EQ(" and KID ='1' and wxsj.MDID = '1'", repairmanPerformanceFilter);
    h->close();
}

TEST_F(RepairmanPerformanceTest, TheStoreBoxWithTheRightAndTheOwnStoreOrNothingWithout)
{
    auto f = openWindow();
    EXPECT_TRUE(f->门店组合框.visible());
    EXPECT_TRUE(f->标签_门店.visible());
    december(*f);
    for (int i = 0; i < f->门店组合框.count(); ++i)
        if (f->门店组合框.itemText(i) == "二店") f->门店组合框.choose(i);
    count(*f);
    EXPECT_EQ(countsBySqlite("RQ", " and h.MDID = '2'"), shownCounts(*f));
    EXPECT_EQ((Cells{"李四"}), column(f->高级表格1, 0));
    f->门店组合框.choose(0);
    count(*f);
    EXPECT_EQ(4, f->高级表格1.rowCount());
    f->close();

    currentOperatorRow.set("QX", "#0000=1#90010=0#90012=0#");
    currentStoreId = "1";
    auto g = openWindow();
    EXPECT_FALSE(g->门店组合框.visible());
    EXPECT_FALSE(g->标签_门店.visible());
    december(*g);
    count(*g);
    EXPECT_EQ(countsBySqlite("RQ", " and h.MDID = '1'"), shownCounts(*g));
    EXPECT_EQ((Cells{"张三", "王五"}), column(g->高级表格1, 0));
    g->close();

    currentStoreId = "9";
    auto h = openWindow();
    december(*h);
    count(*h);
    EXPECT_EQ(1, h->高级表格1.rowCount());
    h->close();
}

// Pages of 100 repairers, counted as the rows the statement yields; a link pages through the last
// search whatever the inputs show now.
TEST_F(RepairmanPerformanceTest, PageLinksPageThroughTheLastSearchOnce)
{
    run("insert into ygsj (ID, BH, MC) with recursive n(i) as (select 1 union all select i + 1 from n where i < 101) "
        "select 1000 + i, 'P' || i, '员工' || (1000 + i) from n");
    run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) select '303', ID, 1, 0 from ygsj where ID > 1000");
    auto f = openWindow();
    december(*f);
    count(*f);
    EXPECT_EQ(101, f->高级表格1.rowCount());
    // Employee IDs compare as texts in the engine's group order: 1001 to 1099 and 11 on page 1.
    EXPECT_NE(std::string::npos, f->简单超文本框1.content().find("共[104]条记录，每页[100]条,共[2]页"));
    f->日期框1.choose(platform::makeDateTime(2027, 1, 1));  // not searched
    for (int round = 0; round < 2; ++round) {
        clickLink(f->简单超文本框1, "page:2");
        ASSERT_EQ(5, f->高级表格1.rowCount()) << round;
        EXPECT_EQ((Cells{"员工1100", "员工1101", "李四", "王五"}), column(f->高级表格1, 0));
        EXPECT_TRUE(f->高级表格1.visible());
        clickLink(f->简单超文本框1, "page:1");
        ASSERT_EQ(101, f->高级表格1.rowCount()) << round;
        EXPECT_EQ("员工1001", f->高级表格1.cellText(1, 0));
        EXPECT_EQ("张三", f->高级表格1.cellText(100, 0));
    }
    f->close();
}

TEST_F(RepairmanPerformanceTest, TheChoosersNineColumnsRecaptionTheLabelAndFilterTheNextSearch)
{
    auto f = openWindow();
    december(*f);
    count(*f);
    const struct {
        const char* code;
        const char* caption;
    } columns[] = {{"RQ", "接机日期"},   {"PGRQ", "派工日期"}, {"WGRQ", "完工日期"}, {"FJRQ", "发件日期"},   {"GJRQ", "购买日期"},
                   {"YYRQ", "预约日期"}, {"QJRQ", "取消日期"}, {"WXYGH", "确认日期"}, {"SHRQ", "审核日期"}};
    for (const auto& c : columns) {
        clickButton(f->超级按钮_日期选择);
        ASSERT_TRUE(f->气球提示框1.shown()) << c.code;
        clickLink(f->气球提示框1, c.code);
        EXPECT_EQ(c.caption, f->标签_日期.text()) << c.code;
        EXPECT_EQ(c.code, repairmanPerformanceDateField);
    }
    EXPECT_EQ(4, f->高级表格1.rowCount());  // nothing until 统计
    clickButton(f->超级按钮_日期选择);
    ASSERT_TRUE(testsupport::saveWithPopup(f->widget(), f->气球提示框1.popup(), renderingPath("repairman_performance_dates")));
    clickLink(f->气球提示框1, "WGRQ");
    count(*f);
    EXPECT_EQ(countsBySqlite("WGRQ", ""), shownCounts(*f));
    // Only the chooser's codes reach the statement.
    f->onRepairmanDateFieldLink("RQ or 1=1");
    EXPECT_EQ("WGRQ", repairmanPerformanceDateField);
    EXPECT_EQ("完工日期", f->标签_日期.text());
    f->close();
    auto g = openWindow();
    EXPECT_EQ("RQ", repairmanPerformanceDateField);
    g->close();
}

TEST_F(RepairmanPerformanceTest, AFailedQueryIsToldAndTheWindowStaysUsable)
{
    auto f = openWindow();
    december(*f);
    testsupport::ReadHook hook;
    hook.failNextReadOf("wxyg");
    platform::clearShownMessages();
    const std::string bar = f->简单超文本框1.content();
    count(*f);
    // The data layer's text, then the window's own: the count after the failed page succeeded.
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ(reports::kPageReadFailedText, messages()[1]);
    EXPECT_EQ(1, f->高级表格1.rowCount());
    EXPECT_EQ(bar, f->简单超文本框1.content()) << "no pager counting rows that are not shown";
    EXPECT_TRUE(f->高级表格1.visible());
    count(*f);
    EXPECT_EQ(4, f->高级表格1.rowCount());
    f->close();
}

// Over a long period each repairer's row is read month by month and added up: orders on the edges
// of months count once, and every figure has the text of the one statement, which the grid shows.
TEST_F(RepairmanPerformanceTest, MonthByMonthGivesTheTextsOfTheOneStatement)
{
    const char* dates[] = {"2025-01-31 23:59:59", "2025-02-01", "2025-02-01 00:00", "2025-02-28 12:00", "2025-03-01",
                           "2025-12-31 23:59",    "2026-01-01", "2026-06-15 08:00", "2024-12-31 23:59"};
    const char* states[] = {"'在修'", "'已完成'", "NULL"};
    std::string orders, lines;
    for (int i = 0; i < 90; ++i) {
        const std::string id = std::to_string(5000 + i);
        orders += std::string(orders.empty() ? "" : ",") + "(" + id + ", '1', '" + dates[i % 9] + "', '" + dates[(i + 1) % 9] + "', " +
                  (i % 4 ? "'" + std::string(dates[(i + 2) % 9]) + "'" : "NULL") + ", " + states[i % 3] + ", '1')";
        lines += std::string(lines.empty() ? "" : ",") + "('" + id + "', '" + std::to_string(11 + i % 3) + "', " +
                 (i % 5 ? std::to_string(i % 4) + ".5" : "NULL") + ", " + (i % 2 ? "1" : "0.1") + ")";
        if (i % 6 == 0) lines += ",('" + id + "', '12', 2, NULL)";
    }
    run("insert into wxsj (ID, KID, RQ, PGRQ, WGRQ, HHZT, MDID) values " + orders);
    run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values " + lines);
    const std::vector<const char*> columns = {"YG", "ID", "MC", "TC", "COUNT", "在修量", "修复量", "fin12h", "fin1224h", "fin2448h",
                                              "fin4872h", "fin72h"};
    auto texts = [&columns](const RecordList& rows) { return rowTexts(rows, columns); };
    for (const char* date : {"RQ", "WGRQ", "PGRQ"}) {
        for (const auto& [from, to] : std::vector<std::pair<const char*, const char*>>{
                 {"2025-01-01", "2026-12-31 23:59"}, {"2025-02-01", "2025-03-01 23:59"}, {"1900-01-01", "2100-12-31 23:59"}}) {
            const RecordList one = documentTables.queryList(repairmanperf::statement(date, from, to, " and KID ='1'"));
            ASSERT_GE(one.count(), 3) << date << " " << from;
            EXPECT_EQ(texts(one), texts(repairmanperf::readAll(date, from, to, " and KID ='1'"))) << date << " " << from;
        }
    }
}

TEST_F(RepairmanPerformanceTest, TheStatementReachesOrdersAndStaffLinesThroughIndexes)
{
    const std::string plan = sqliteTool(
        "explain query plan " + repairmanperf::statement("RQ", "2026-12-01", "2026-12-31 23:59", " and KID ='1'"));
    EXPECT_NE(std::string::npos, plan.find("SEARCH wxsj USING INDEX")) << plan;
    EXPECT_NE(std::string::npos, plan.find("SEARCH wxyg USING INDEX wxyg_sy")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("SCAN wxyg")) << plan;
}

TEST_F(RepairmanPerformanceTest, HelpLoadingPanelLayoutExportPrintAndRenderings)
{
    registerReportWindows();
    EXPECT_TRUE(isWindowRegistered("RepairmanPerformanceForm"));
    auto f = openWindow();
    // The loading panel lies behind the grid.
    const QObjectList& siblings = f->高级表格1.widget()->parentWidget()->children();
    EXPECT_LT(siblings.indexOf(f->画板1.widget()), siblings.indexOf(f->高级表格1.widget()));
    EXPECT_EQ("努力加载中....", f->画板1.texts().at(0).text);

    testsupport::click(f->超级按钮2.widget());
    ASSERT_TRUE(f->气球提示框2.shown());
    EXPECT_EQ(std::string("1.这个日期统计这个时间段的数据，\r\n\r\n2.输入完工日期表示已完工，\r\n\r\n"
                          "3.及时完成如12小时是从派工日期到完工时间间隔了12小时。"),
              f->气球提示框2.text());
    EXPECT_EQ(kRepairmanHelpText, f->气球提示框2.text());
    ASSERT_TRUE(testsupport::saveWithPopup(f->widget(), f->气球提示框2.popup(), renderingPath("repairman_help")));
    f->气球提示框2.hide();

    december(*f);
    count(*f);
    f->setOuterSize(1100, 660);
    forms::pumpEvents();
    EXPECT_EQ(f->clientWidth() - 2, f->高级选择夹1.width());
    EXPECT_EQ(f->高级选择夹1.top() + f->高级选择夹1.height(), f->高级表格1.top());
    EXPECT_EQ(f->clientHeight() - f->高级选择夹1.height() - f->简单超文本框1.height() - 3, f->高级表格1.height());
    EXPECT_EQ(f->高级表格1.top() + f->高级表格1.height(), f->简单超文本框1.top());
    EXPECT_EQ((f->clientWidth() - f->画板1.width()) / 2, f->画板1.left());

    EXPECT_EQ(&f->高级表格1, gridPrintedBy(f->超级按钮完成率打印));
    const std::vector<testsupport::ReadSheet> book = workbookExportedBy(f->超级按钮完成率导出, "repairmen.xlsx");
    ASSERT_EQ(1u, book.size());
    ASSERT_EQ(4u, book[0].rows.size());
    EXPECT_EQ("12小时内修复数", book[0].rows[0][5].text);
    EXPECT_EQ("张三", book[0].rows[1][0].text);
    EXPECT_EQ("3(75.00%)", book[0].rows[1][5].text);
    EXPECT_EQ("80.00%", book[0].rows[1][10].text);

    f->setOuterSize(1000, 600);
    forms::pumpEvents();
    const std::string path = renderingPath("repairman_performance");
    ASSERT_TRUE(f->savePng(path));
    const QImage image = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f->widget(), f->高级表格1.widget())), 300);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f->widget(), f->简单超文本框1.widget())), 30);
    f->close();
}

}  // namespace repairmanperformancetest
