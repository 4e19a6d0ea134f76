// The order grid: processing times under the fixture's clock, the audit tick, the salesman's name,
// state colours, pages and the pager marker, the totals switch by right, the sort switches, the
// header sort, the parts panel, and a saved order's row.
#include "orderlists/window/orderlistfixture.h"

#include "platform/forms/htmlview.h"
#include "platform/gbktext.h"
#include "support/pagertext.h"
#include "support/readhook.h"
#include "support/renderingcheck.h"

#include <QHeaderView>
#include <sqlite3.h>

#include <algorithm>

namespace gridtest {

class ListGrid : public OrderListTest {
protected:
    void SetUp() override
    {
        OrderListTest::SetUp();
        run("insert into sysinfo (BH, MC, SZ) values ('rp_templet_setting', '', '{\"H\":{\"BH\":{\"c\":\"单号\",\"w\":90},"
            "\"DWID\":{\"c\":\"客户\",\"w\":80},\"SH\":{\"c\":\"审核\",\"w\":40},\"YGID\":{\"c\":\"业务员\",\"w\":60},"
            "\"HHZT\":{\"c\":\"状态\",\"w\":60},\"LXDZ\":{\"c\":\"地址\",\"w\":100},\"JCF\":{\"c\":\"检查费\",\"w\":0}}}')");
    }
    static std::string cell(const WorkOrderListForm& f, const std::string& id, const std::string& key)
    {
        for (int r = 1; r < f.高级表格1.rowCount(); ++r)
            if (f.高级表格1.cellText(r, f.高级表格1.colCount() - 1) == id)
                return f.高级表格1.cellText(r, key.empty() ? 0 : repairOrderList.findColumn(key));
        return "<no row>";
    }
    static int rowOf(const OrderListForm& f, const std::string& id)
    {
        for (int r = 1; r < f.高级表格1.rowCount(); ++r)
            if (f.高级表格1.cellText(r, f.高级表格1.colCount() - 1) == id) return r;
        return 0;
    }
    static void clickLink(OrderListForm& f, const std::string& code)
    {
        forms::HtmlView& view = f.简单超文本框1.view();
        const QPoint at = view.linkPosition(code);
        ASSERT_GE(at.x(), 0) << code;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        forms::pumpEvents();
    }
    static void clickHeader(OrderListForm& f, int c)
    {
        QHeaderView* header = view(f)->horizontalHeader();
        const int x = header->sectionViewportPosition(c) + header->sectionSize(c) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        forms::pumpEvents();
    }
};

TEST_F(ListGrid, ProcessingTimeAuditTickSalesmanAndStateColours)
{
    WorkOrderListForm& f = repairList();
    EXPECT_EQ((std::vector<std::string>{"BH", "DWID", "SH", "YGID", "HHZT", "LXDZ", "ID"}), [&] {
        std::vector<std::string> keys;
        for (long long i = 1; i <= repairOrderList.columns().count(); ++i) keys.push_back(repairOrderList.columns().at(i).get("LM"));
        return keys;
    }());
    EXPECT_EQ("1/25小时", cell(f, "1", ""));  // open: 4 March 09:00 to the clock's 5 March 10:30
    EXPECT_EQ("1/25小时", cell(f, "2", ""));  // completed after 25 hours
    EXPECT_EQ("1/24小时", cell(f, "3", ""));
    EXPECT_EQ("", cell(f, "4", ""));          // cancelled
    EXPECT_EQ("√", cell(f, "2", "SH"));
    EXPECT_EQ("", cell(f, "1", "SH"));
    EXPECT_EQ("王五", cell(f, "1", "YGID"));
    EXPECT_EQ("O'Neil", cell(f, "3", "DWID"));
    // Every cell of a row takes its state's colour; 待修 is 13434879.
    const int r = rowOf(f, "1");
    for (int c = 0; c < f.高级表格1.colCount(); ++c) EXPECT_EQ(13434879, f.高级表格1.cellBackground(r, c)) << c;
    EXPECT_EQ(12632256, f.高级表格1.cellBackground(rowOf(f, "4"), 2));  // 取消
    // A state stored without a colour (YS 0) keeps the strip's colour on its box, not black.
    forms::CheckBox* done = stateBox(repairOrderList, "已完工");
    ASSERT_NE(nullptr, done);
    EXPECT_NE(QColor(Qt::black), done->widget()->palette().color(QPalette::Window));

    // A later clock: the open order counts up to the current minute.
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 6, 9, 59, 59); });
    clickSearch(f);
    EXPECT_EQ("2/48小时", cell(f, "1", ""));
    EXPECT_EQ("1/25小时", cell(f, "2", ""));
}

TEST_F(ListGrid, PagesAndThePagerMarker)
{
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 150)"
        " insert into wxsj (ID, KID, BH, KHXM, HHZT, RQ, ZH) select 100 + i, '1', printf('P-%03d', i), '客户', '待修',"
        " '2024-03-01 08:00', '' from n");
    WorkOrderListForm& f = repairList();
    EXPECT_EQ(101, f.高级表格1.rowCount());
    EXPECT_EQ("250", f.高级表格1.cellText(1, f.高级表格1.colCount() - 1));
    EXPECT_NE(std::string::npos, repairOrderList.pagerMarked().find("当前第[1]页 #"));
    EXPECT_EQ(std::string::npos, f.简单超文本框1.content().find("#"));
    clickLink(f, "page:2");
    EXPECT_EQ(55, f.高级表格1.rowCount());  // 154 orders
    EXPECT_EQ("150", f.高级表格1.cellText(1, f.高级表格1.colCount() - 1));
    EXPECT_EQ(std::string::npos, repairOrderList.pagerMarked().find("#"));
    repairOrderList.onPageLink("pager:1");  // not a page link
    EXPECT_EQ(55, f.高级表格1.rowCount());
    repairOrderList.onPageLink("page:");
    EXPECT_EQ(101, f.高级表格1.rowCount());
}

// A page turn under unchanged conditions reads the page alone; a search counts again.
TEST_F(ListGrid, APageTurnKeepsTheCountOfItsConditions)
{
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 150)"
        " insert into wxsj (ID, KID, BH, KHXM, HHZT, RQ, ZH) select 100 + i, '1', printf('P-%03d', i), '客户', '待修',"
        " '2024-03-01 08:00', '' from n");
    WorkOrderListForm& f = repairList();
    int counts = 0;
    sqlite3_trace_v2(
        programDatabase.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* n, void* st, void*) {
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
            if (sql && std::string_view(sql).find("count(") != std::string_view::npos) ++*static_cast<int*>(n);
            return 0;
        },
        &counts);
    clickLink(f, "page:2");
    EXPECT_EQ(55, f.高级表格1.rowCount());
    EXPECT_EQ(0, counts);
    EXPECT_EQ("共[154]", testsupport::pagerCountText(f.简单超文本框1.content()));
    // An order saved meanwhile is counted by the next search.
    run("insert into wxsj (ID, KID, BH, HHZT, RQ, ZH) values (300, '1', 'P-300', '待修', '2024-03-01 08:00', '')");
    clickSearch(f);
    EXPECT_GT(counts, 0);
    EXPECT_EQ("共[155]", testsupport::pagerCountText(f.简单超文本框1.content()));
    sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
}

TEST_F(ListGrid, TotalsFollowTheSwitchUnderRight21015)
{
    run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values ('1', '9', 3, 1), ('1', '9', 2, 0), ('2', '9', 0.5, 0)");
    run("update wxsj set HJJE = 1234567.89, JCF = 0.125 where ID = 2");
    setIni("其它", "维修显示金额总计", "真");
    currentOperatorRow.clear();
    currentOperatorRow.set("ID", "8");
    currentOperatorRow.set("QX", "#21015=1#90012=1#");
    {
        WorkOrderListForm& f = repairList();
        EXPECT_TRUE(f.右键.itemEnabled("显示金额总计"));
        EXPECT_TRUE(f.右键.checked("显示金额总计"));
        // Orders 1 and 2 have staff rows; 3 and 4 drop out of the totals.
        const std::string pager = f.简单超文本框1.content();
        EXPECT_NE(std::string::npos,
                  pager.find("<td> 检查费：10.13</td><td> 材料费：20.00</td><td> 其它费：1.50</td><td> 合计费：1234597.89</td>"
                             "<td> 去提成费：1234591.39</td></tr></table>"))
            << pager;
        // The switch through the menu: the totals go with the next filling.
        chooseMenu(f, "显示金额总计");
        EXPECT_EQ("假", ini("其它", "维修显示金额总计"));
        EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("合计费"));
        clickSearch(f);
        EXPECT_EQ(std::string::npos, f.简单超文本框1.content().find("合计费"));
        chooseMenu(f, "显示金额总计");
        EXPECT_EQ("真", ini("其它", "维修显示金额总计"));
        const std::string path = testsupport::renderingPath("orderlists", "repairlist-totals");
        clickSearch(f);
        ASSERT_TRUE(f.savePng(path));
        // The totals stand in the pager bar's right part, inside the window.
        const QRect bar = testsupport::areaIn(f.widget(), f.简单超文本框1.widget());
        EXPECT_LE(bar.bottom(), f.clientHeight());
        const QRect right(bar.left() + bar.width() / 2, bar.top(), bar.width() / 2 - 30, bar.height());
        EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), right), 300);
    }
    form.reset();
    // Without the right the item is off and the stored switch emptied, even though it said 真.
    currentOperatorRow.set("QX", "#21015=0#90012=1#");
    WorkOrderListForm& f = repairList();
    EXPECT_FALSE(f.右键.itemEnabled("显示金额总计"));
    EXPECT_FALSE(f.右键.checked("显示金额总计"));
    EXPECT_EQ("", ini("其它", "维修显示金额总计"));
    EXPECT_EQ(std::string::npos, f.简单超文本框1.content().find("合计费"));
}

TEST_F(ListGrid, AFailedTotalsReadIsToldAndThePageStillShows)
{
    setIni("其它", "维修显示金额总计", "真");
    WorkOrderListForm& f = repairList();
    ASSERT_NE(std::string::npos, f.简单超文本框1.content().find("合计费"));
    testsupport::ReadHook hook;
    hook.failNextReadOf("wxyg");
    platform::clearShownMessages();
    clickSearch(f);
    // The connection tells the engine's message, then the list its error text.
    ASSERT_EQ(2u, platform::shownMessages().size());
    EXPECT_NE("", platform::shownMessages()[1].text);
    EXPECT_EQ(std::string::npos, f.简单超文本框1.content().find("合计费"));
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("共[4]条记录"));
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
}

// A list longer than its page: the page's rows are in the grid when its count begins (the grid is
// painted while a long count runs), and the pager says no count meanwhile, not the earlier search's;
// then the new count.
TEST_F(ListGrid, ThePagesRowsAreShownBeforeItsCountIsReadAndThePagerWaitsForTheCount)
{
    listPageSize = 2;
    WorkOrderListForm& f = repairList();
    ASSERT_EQ("共[4]", testsupport::pagerCountText(f.简单超文本框1.content()));
    run("insert into wxsj (ID, KID, BH, KHXM, HHZT, RQ, MDID, ZH) values (7, '1', 'WX-007', '周九', '待修', '2024-03-05 10:00', '2', '')");
    struct Seen {
        WorkOrderListForm* form;
        std::vector<std::string> rows;
        std::string pager;
    } seen{&f, {}, {}};
    auto trace = [](unsigned, void* context, void*, void* text) {
        // The list's count: a count of the rows (no date probe, no bounded read of an index).
        std::string sql = static_cast<const char*>(text);
        sql = platform::lowerAsciiGbk(sql.substr(std::min(sql.size(), sql.find_first_not_of(" \t\n"))));
        if (sql.rfind("select count(", 0) != 0 || sql.find("||") != std::string::npos || sql.find(" limit ") != std::string::npos) return 0;
        auto* s = static_cast<Seen*>(context);
        s->rows = listed(s->form->高级表格1);
        s->pager = s->form->简单超文本框1.content();
        return 0;
    };
    sqlite3_trace_v2(programDatabase.handle(), SQLITE_TRACE_STMT, trace, &seen);
    clickSearch(f);
    sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"7", "4"}), seen.rows);
    EXPECT_EQ("", testsupport::pagerCountText(seen.pager)) << seen.pager;
    EXPECT_EQ((std::vector<std::string>{"7", "4"}), listed(f.高级表格1));
    EXPECT_EQ("共[5]", testsupport::pagerCountText(f.简单超文本框1.content()));
}

TEST_F(ListGrid, SortSwitchesTakeEffectAtTheNextSearch)
{
    setIni("其它", "维修维修员排序", "真");
    WorkOrderListForm& f = repairList();
    EXPECT_TRUE(f.右键.checked("排序(维修员)"));
    EXPECT_EQ((std::vector<std::string>{"4", "2", "1", "3"}), listed(f.高级表格1));  // '', 王五, 张三, 张三 by GBK bytes
    chooseMenu(f, "排序(正序)");
    EXPECT_EQ("真", ini("其它", "维修排序"));
    EXPECT_TRUE(f.右键.checked("排序(正序)"));
    EXPECT_EQ((std::vector<std::string>{"4", "2", "1", "3"}), listed(f.高级表格1));
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), listed(f.高级表格1));  // the first switch wins
    chooseMenu(f, "排序(维修员)");
    EXPECT_EQ("假", ini("其它", "维修维修员排序"));
    chooseMenu(f, "排序(正序)");
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
    form.reset();
    // The installation list keeps its own ascending switch.
    setIni("其它", "安装排序", "真");
    InstallationListForm& g = installationList();
    EXPECT_EQ((std::vector<std::string>{"5", "6"}), listed(g.高级表格1));
    chooseMenu(g, "排序(正序)");
    EXPECT_EQ("假", ini("其它", "安装排序"));
}

TEST_F(ListGrid, HeaderClicksSortAlternatelyAndThePartsBarFolds)
{
    WorkOrderListForm& f = repairList();
    const int customer = repairOrderList.findColumn("DWID");
    clickHeader(f, customer);
    const std::vector<std::string> once = listed(f.高级表格1);
    clickHeader(f, customer);
    std::vector<std::string> twice = listed(f.高级表格1);
    std::reverse(twice.begin(), twice.end());
    EXPECT_EQ(once, twice);
    EXPECT_NE(once, (std::vector<std::string>{"4", "3", "2", "1"}));
    clickHeader(f, 0);  // the processing column does not sort
    std::reverse(twice.begin(), twice.end());
    EXPECT_EQ(twice, listed(f.高级表格1));

    forms::DrawPanel* parts = repairOrderList.parts();
    const int gridHeight = f.高级表格1.height();
    testsupport::click(repairOrderList.stripPanel()->widget(), QPoint(5, 5));  // the strip: nothing
    EXPECT_EQ(0, parts->height());
    repairOrderList.togglePartsPanel(parts);  // height 0: a click cannot reach it yet
    EXPECT_EQ(150, parts->height());
    EXPECT_EQ("150", ini("维修检测", "配件高度"));
    EXPECT_EQ(gridHeight - 150, f.高级表格1.height());
    testsupport::click(parts->widget(), QPoint(300, 5));
    forms::pumpEvents();
    EXPECT_EQ(20, parts->height());
    EXPECT_EQ("20", ini("维修检测", "配件高度"));
    testsupport::click(parts->widget(), QPoint(300, 5));
    forms::pumpEvents();
    EXPECT_EQ(150, parts->height());
    form.reset();
    InstallationListForm& g = installationList();
    testsupport::click(g.画板复制用.widget(), QPoint(5, 30));
    installationOrderList.parts()->setHeight(20);
    testsupport::click(installationOrderList.parts()->widget(), QPoint(300, 5));
    forms::pumpEvents();
    EXPECT_EQ(20, installationOrderList.parts()->height());  // not bound in the installation list
}

TEST_F(ListGrid, ASaveInTheWorkOrderWindowRefreshesItsRow)
{
    run("update wxsj set BX = '保内', NO = ID where ID > 0");  // what a save asks for
    forms::CheckBox* done = nullptr;
    WorkOrderListForm& f = repairList();
    done = stateBox(repairOrderList, "已完工");
    ASSERT_NE(nullptr, done);
    clickBox(*done);
    EXPECT_FALSE(done->checked());
    clickSearch(f);
    ASSERT_EQ((std::vector<std::string>{"4", "2", "1"}), listed(f.高级表格1));
    const int before = rowOf(f, "1");
    EXPECT_EQ("", cell(f, "1", "SH"));
    EXPECT_EQ("王五", cell(f, "1", "YGID"));
    openOrder("1", [&](WorkOrderForm& order) {
        setField("LXDZ", "文三路100号");
        ASSERT_EQ("", order.saveWorkOrder()) << lastMessage();
    });
    EXPECT_EQ(before, rowOf(f, "1"));
    EXPECT_EQ("文三路100号", cell(f, "1", "LXDZ"));
    EXPECT_EQ("0", cell(f, "1", "SH"));  // as stored, unlike a filled page
    EXPECT_EQ("9", cell(f, "1", "YGID"));
    // An order the list does not show comes in as the first row.
    openOrder("3", [&](WorkOrderForm& order) { ASSERT_EQ("", order.saveWorkOrder()) << lastMessage(); });
    EXPECT_EQ(1, rowOf(f, "3"));
    EXPECT_EQ((std::vector<std::string>{"3", "4", "2", "1"}), listed(f.高级表格1));
    // 已完工 ships without a colour of its own (YS 0): its row keeps the grid's colours, not black.
    EXPECT_EQ(-1, f.高级表格1.cellOwnBackground(1, 1));
    EXPECT_NE(0, f.高级表格1.cellBackground(1, 1));
    // Closed, the list refreshes nothing.
    form.reset();
    EXPECT_FALSE(isOrderListOpen(OrderList::Repair));
}

}  // namespace gridtest
