// 综合单据查询 with real events on a copy of the new database holding documents of several kinds:
// the first list, each condition, the third row, the end of the range, paging with page totals,
// delete, un-audit, sort, the search menu, the saved height, print and export.
#include "support/typedduringread.h"
#include "support/datebox.h"
#include "common/dialogs/waitform.h"
#include "data/longread.h"
#include "platform/waitwindow.h"
#include "reportsfixture.h"

#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "data/dbconnection.h"
#include "platform/codepage.h"
#include "platform/ini.h"
#include "reports/documentquery.h"
#include "reports/documentqueryform.h"
#include "reports/reportwindows.h"
#include "staff/payrollsave.h"
#include "support/pagertext.h"
#include "support/popuprender.h"
#include "support/readhook.h"
#include "support/renderingcheck.h"

#include <QMenu>
#include <QTimer>

#include <sqlite3.h>

#include <memory>

namespace documentquerytest {

class DocumentQueryTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        run("insert or replace into mdxx (ID, BH, MC) values (1, 'MD-1', '总店'), (2, 'MD-2', '二店')");
        run("insert into ygsj (ID, BH, MC, YWY, XS) values (2, 'Y2', '张三', '真', '假'), (3, 'Y3', '李四', '真', '真'), "
            "(4, 'Y4', '王五', '假', '假')");
        run("insert into khsj (ID, BH, MC, KFBZ, CJBZ) values (10, 'K10', '客户甲', '真', '假'), (11, 'K11', '厂家乙', '假', '真')");
        // 1 to 8 in the last 30 days but 4 (half a minute past the end) and 5 (before the start); 7 of
        // a kind that has no klb row.
        run("insert into wxsj (ID, KID, BH, DWID, KHXM, RQ, SH, SHYG, HJJE, BCJS, YHJS, MDID, YGID, BZ, ZDYG) values "
            "(1, '1', 'WX-001', '10', '', '2026-11-14 00:00', '3', '管理员', 100, 80, 5, '1', '2', '空调''加氟', '系统管理员'),"
            "(2, '2', 'JH-002', '11', '', '2026-12-01 08:00', '1', '', 200.5, 0, NULL, '2', '', '进货', '系统管理员'),"
            "(3, '14', 'DG''003', '11', '', '2026-12-14 23:59', '3', '管理员', 50, 50, 0, '1', '3', '订购', '系统管理员'),"
            "(4, '3', 'XS-004', '10', '', '2026-12-14 23:59:30', '1', '', 999, 0, 0, '1', '', '销售', '系统管理员'),"
            "(5, '1', 'WX-005', '10', '', '2026-11-13 23:59', '1', '', 999, 0, 0, '1', '', '早', '系统管理员'),"
            "(6, '31', 'QJ-006', '2', '', '2026-12-05 10:00', '1', '', 0, 0, NULL, '1', '2', NULL, '系统管理员'),"
            "(7, '99', 'XX-007', '10', '', '2026-12-06 10:00', '1', '', 7, 0, 0, '1', '', '无类', '系统管理员'),"
            "(8, '1', 'WX-008', '11', '张先生', '2026-12-02 10:00', '1', '', 30.25, 10, 0.5, '2', '2', '', '系统管理员')");
    }
    std::unique_ptr<DocumentQueryForm> openQuery()
    {
        auto f = std::make_unique<DocumentQueryForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    static std::vector<std::string> listed(const DocumentQueryForm& f) { return column(f.高级表格1, 10); }
    static void search(DocumentQueryForm& f) { clickButton(f.超级按钮_搜索); }
    static void chooseSearchMenu(DocumentQueryForm& f, const std::string& item)
    {
        rightClickChoosing(f.外形框1.widget(), QPoint(f.外形框1.width() - 20, 10), item);
    }
    static void chooseListMenu(DocumentQueryForm& f, int row, const std::string& item)
    {
        testsupport::clickCell(f.高级表格1, row, 2);
        platform::scriptedMenuChoices().push_back(item);
        testsupport::clickCell(f.高级表格1, row, 2, Qt::RightButton);
    }
    void pick(forms::Control& button, const std::string& id, std::string* filterSeen = nullptr, std::string* modeSeen = nullptr)
    {
        whenModal([id, filterSeen, modeSeen](forms::Window& w) {
            if (filterSeen) *filterSeen = pickerFilter;
            if (modeSeen) *modeSeen = static_cast<PickerForm&>(w).tag;
            pickerResultIds = id;
            w.close();
        });
        clickButton(button);
    }
};

TEST_F(DocumentQueryTest, OpensOnTheLast30DaysOfEveryKindOldestFirstWithTheTotalsOfThePage)
{
    auto f = openQuery();
    EXPECT_EQ("综合单据查询", f->caption());
    EXPECT_EQ("2026-11-14", formatDate(f->日期框1.value(), 0));
    EXPECT_EQ("2026-12-14", formatDate(f->日期框2.value(), 0));
    EXPECT_EQ((std::vector<std::string>{"审核", "单据类型", "单号", "往来名称", "日期", "业务员", "总金额", "结算", "制单人", "摘要", ""}),
              row(f->高级表格1, 0));
    EXPECT_EQ(0, f->高级表格1.columnWidth(10));
    EXPECT_EQ(3, f->高级表格1.cellAlignment(0, 6));
    EXPECT_EQ(forms::column::Number, f->高级表格1.columnKind(7));
    // The kinds of the generic document window in their order, all kinds first.
    EXPECT_EQ("所有单据", f->组合框1_类型.itemText(0));
    EXPECT_EQ(0, f->组合框1_类型.currentIndex());
    EXPECT_EQ("维修单", f->组合框1_类型.itemText(1));
    EXPECT_EQ("进货单", f->组合框1_类型.itemText(2));
    for (int i = 0; i < f->组合框1_类型.count(); ++i) EXPECT_NE("工资单", f->组合框1_类型.itemText(i));
    // Salesmen who have not left.
    ASSERT_EQ(2, f->组合框_业务员.count());
    EXPECT_EQ("", f->组合框_业务员.itemText(0));
    EXPECT_EQ("张三", f->组合框_业务员.itemText(1));
    EXPECT_EQ(-1, f->组合框_业务员.currentIndex());

    // 4 lies half a minute past " 23:59" of the last day, 5 before the first, 7 has no kind; 6,
    // without a remark, is found: the empty remark box of the third row adds no condition.
    EXPECT_EQ((std::vector<std::string>{"1|1", "2|2", "3|14", "6|31", "8|1"}), listed(*f));
    EXPECT_EQ((std::vector<std::string>{"审", "维修单", "WX-001", "客户甲", "2026-11-14 00:00", "张三", "100.0", "85.0", "系统管理员",
                                        "空调'加氟", "1|1"}),
              row(f->高级表格1, 1));
    EXPECT_EQ("", f->高级表格1.cellText(2, 0));
    EXPECT_EQ("0.0", f->高级表格1.cellText(2, 7)) << "BCJS plus a NULL YHJS";
    // Stored as read, shown with the amount decimals.
    EXPECT_EQ(2, f->高级表格1.columnDecimals(6));
    EXPECT_EQ("100.00", forms::shownNumber(f->高级表格1.cellText(1, 6), 2));
    EXPECT_EQ("", f->高级表格1.cellText(4, 9)) << "no remark";
    EXPECT_EQ("张先生", f->高级表格1.cellText(5, 3)) << "the header's own name before the partner's";
    EXPECT_EQ("10.5", f->高级表格1.cellText(5, 7));
    EXPECT_EQ(1, f->高级表格1.focusRow());
    EXPECT_EQ(1, f->高级表格1.focusCol());

    const std::string bar = f->简单超文本框1.content();
    EXPECT_EQ("共[5]", testsupport::pagerCountText(bar));
    const std::string sums = sqliteTool(
        "select printf('%.2f|%.2f', sum(HJJE), sum(BCJS + ifnull(YHJS, 0))) from wxsj where ID in (1, 2, 3, 6, 8)");
    const std::size_t bar2 = sums.find('|');
    EXPECT_NE(std::string::npos, bar.find("<td>" + std::string(30, ' ') + "</td><td>   合计：" + sums.substr(0, bar2) +
                                          "</td><td>  结算合计：" + sums.substr(bar2 + 1) + "</td></tr></table>"))
        << bar;
    EXPECT_EQ(std::string::npos, bar.find("</tr></table><")) << "the row's end is replaced, not added to";
    f->close();
}

TEST_F(DocumentQueryTest, TheKindSearchesAtOnceAndTheStoreFollowsRight90012)
{
    auto f = openQuery();
    f->组合框1_类型.choose(2);  // 进货单
    EXPECT_EQ((std::vector<std::string>{"2|2"}), listed(*f));
    f->组合框1_类型.choose(0);
    EXPECT_EQ(5u, listed(*f).size());
    f->close();

    // With the right: all stores first, the own store chosen and listed alone.
    currentStoreId = "1";
    f = openQuery();
    EXPECT_EQ((std::vector<std::string>{"1|1", "3|14", "6|31"}), listed(*f));
    EXPECT_TRUE(f->组合框_门店.enabled());
    EXPECT_EQ("所有门店", f->组合框_门店.itemText(0));
    EXPECT_EQ(-1, f->组合框_门店.itemData(0));
    EXPECT_EQ("总店", f->组合框_门店.itemText(f->组合框_门店.currentIndex()));
    f->组合框_门店.choose(2);
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"2|2", "8|1"}), listed(*f));
    f->组合框_门店.choose(0);
    search(*f);
    EXPECT_EQ(5u, listed(*f).size());
    f->close();

    // Without it the own store, whatever the box says; nothing when the store has no mdxx row.
    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    currentStoreId = "2";
    auto g = openQuery();
    EXPECT_FALSE(g->组合框_门店.enabled());
    EXPECT_EQ((std::vector<std::string>{"2|2", "8|1"}), listed(*g));
    g->组合框_门店.setCurrentIndex(0);
    search(*g);
    EXPECT_EQ((std::vector<std::string>{"2|2", "8|1"}), listed(*g));
    g->close();
    for (const char* store : {"9", ""}) {
        currentStoreId = store;
        auto h = openQuery();
        EXPECT_EQ(-1, h->组合框_门店.currentIndex()) << store;
        EXPECT_EQ(std::vector<std::string>{}, listed(*h)) << store;
        h->close();
    }
}

TEST_F(DocumentQueryTest, AFailedPageIsToldAndShowsNoRowsUnderAPagerThatCountsThem)
{
    auto f = openQuery();
    ASSERT_GT(f->高级表格1.rowCount(), 1);
    const std::string bar = f->简单超文本框1.content();
    testsupport::ReadHook hook;
    hook.failNextReadOf("ygsj");  // only the page reads the staff; its count succeeds
    platform::clearShownMessages();
    search(*f);
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ(reports::kPageReadFailedText, messages()[1]);
    EXPECT_EQ(1, f->高级表格1.rowCount());
    EXPECT_EQ(bar, f->简单超文本框1.content());
    f->close();
}

TEST_F(DocumentQueryTest, ACounterpartyNarrowsToTheKindsOfItsPickerAndDeleteClearsIt)
{
    auto f = openQuery();
    // The third row collapsed: 6, without a remark, is listed too.
    chooseSearchMenu(*f, "toggle");
    search(*f);
    ASSERT_EQ(5u, listed(*f).size());
    std::string filter = "unset", mode;
    pick(f->超级按钮_客户选择, "11", &filter, &mode);
    EXPECT_EQ("", filter);
    EXPECT_EQ("khsj", mode);
    EXPECT_EQ("厂家乙", f->组合框_往来单位.itemText(f->组合框_往来单位.currentIndex()));
    EXPECT_EQ(1, documentQueryPartnerKind);
    EXPECT_EQ(5u, listed(*f).size()) << "a pick does not search";
    search(*f);
    // Kinds with {往来单位:1}: the repair order 8 and the purchase 2, not the order-purchase 3 ({往来单位:2}).
    EXPECT_EQ((std::vector<std::string>{"2|2", "8|1"}), listed(*f));

    pick(f->超级按钮_品牌厂家选择, "11", &filter, &mode);
    EXPECT_EQ(" and CJBZ='真'", filter);
    EXPECT_EQ("khsj", mode);
    EXPECT_EQ(2, documentQueryPartnerKind);
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"3|14"}), listed(*f));

    pick(f->超级按钮_员工选择, "2", &filter, &mode);
    EXPECT_EQ("ygsj", mode);
    EXPECT_EQ("张三", f->组合框_往来单位.itemText(f->组合框_往来单位.currentIndex()));
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"6|31"}), listed(*f));

    // A picker closed without a choice changes nothing.
    pick(f->超级按钮_客户选择, "");
    EXPECT_EQ(3, documentQueryPartnerKind);
    EXPECT_EQ("张三", f->组合框_往来单位.itemText(f->组合框_往来单位.currentIndex()));

    testsupport::click(f->组合框_往来单位.widget());
    testsupport::key(f->组合框_往来单位.widget(), Qt::Key_Escape);
    testsupport::key(f->组合框_往来单位.widget(), Qt::Key_Delete);
    forms::pumpEvents();
    EXPECT_EQ(-1, f->组合框_往来单位.currentIndex());
    search(*f);
    EXPECT_EQ(5u, listed(*f).size());
    f->close();
}

// Without right 5225 a store's operator picks the staff member to query by among his store's
// staff: the picker is handed the store; with 5225 every store's.
TEST_F(DocumentQueryTest, TheStaffPickerOffersTheOperatorsStoresStaff)
{
    currentOperatorRow.set("QX", "#0000=1#5225=0#");
    currentStoreId = "2";
    auto f = openQuery();
    std::string filter = "unset";
    pick(f->超级按钮_员工选择, "", &filter);
    EXPECT_EQ(" and MDID='2'", filter);
    f->close();
    currentOperatorRow.set("QX", "#0000=1#");
    auto g = openQuery();
    pick(g->超级按钮_员工选择, "", &filter);
    EXPECT_EQ("", filter);
    g->close();
}

TEST_F(DocumentQueryTest, TheThirdRowCountsOnlyWhileItShowsAndTypedQuotesAreFound)
{
    auto f = openQuery();
    EXPECT_EQ(79, f->外形框1.height());
    typeInto(f->编辑框_备注, "'");
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"1|1"}), listed(*f)) << "a quote is a character to find";
    typeInto(f->编辑框_备注, "");
    typeInto(f->编辑框_单号, "G'0");
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"3|14"}), listed(*f));
    // Typed wildcards match only themselves: "_" is no stand-in for any one character.
    typeInto(f->编辑框_单号, "WX_00");
    search(*f);
    EXPECT_EQ((std::vector<std::string>{}), listed(*f));
    typeInto(f->编辑框_单号, "");
    // Both texts empty again: 6, whose remark is NULL, comes back.
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"1|1", "2|2", "3|14", "6|31", "8|1"}), listed(*f));
    f->组合框_业务员.choose(1);
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"1|1", "6|31", "8|1"}), listed(*f));
    f->组合框_业务员.setCurrentIndex(-1);
    f->组合框_审核.choose(1);
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"1|1", "3|14"}), listed(*f));
    f->组合框_审核.choose(2);
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"2|2", "6|31", "8|1"}), listed(*f));

    // Collapsed, the row is ignored: text, salesman and audit state alike, and 6 comes back.
    typeInto(f->编辑框_单号, "nothing");
    f->组合框_业务员.choose(1);
    f->组合框_审核.choose(1);
    chooseSearchMenu(*f, "toggle");
    EXPECT_EQ(56, f->外形框1.height());
    EXPECT_EQ("更多搜索条件", f->搜索操作.itemCaption("toggle"));
    EXPECT_EQ(57, f->高级表格1.top());
    search(*f);
    EXPECT_EQ(5u, listed(*f).size());

    // 清除条件 empties the row and the counterparty but keeps kind, dates and store, without a search.
    chooseSearchMenu(*f, "toggle");
    EXPECT_EQ(79, f->外形框1.height());
    EXPECT_EQ("收起搜索条件", f->搜索操作.itemCaption("toggle"));
    f->组合框1_类型.choose(1);
    chooseSearchMenu(*f, "清除条件");
    EXPECT_EQ("", f->编辑框_单号.text());
    EXPECT_EQ(-1, f->组合框_业务员.currentIndex());
    EXPECT_EQ(-1, f->组合框_审核.currentIndex());
    EXPECT_EQ(1, f->组合框1_类型.currentIndex());
    EXPECT_EQ(std::vector<std::string>{}, listed(*f)) << "the search of the kind saw 'nothing'";
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"1|1", "8|1"}), listed(*f));
    f->close();
}

TEST_F(DocumentQueryTest, TheHeightIsKeptInSysIniAndComesBackAtTheNextOpening)
{
    auto f = openQuery();
    chooseSearchMenu(*f, "toggle");
    f->close();
    EXPECT_NE(std::string::npos, testsupport::gbkFileAsUtf8(dir.file("sys.ini")).find(platform::gbkToUtf8("[设置]"))) << testsupport::gbkFileAsUtf8(dir.file("sys.ini"));
    EXPECT_NE(std::string::npos, testsupport::gbkFileAsUtf8(dir.file("sys.ini")).find(platform::gbkToUtf8("高度=56")));
    auto g = openQuery();
    EXPECT_EQ(56, g->外形框1.height());
    EXPECT_EQ("更多搜索条件", g->搜索操作.itemCaption("toggle"));
    g->close();
    // 30 or less leaves the design: 79 with the caption 更多搜索条件.
    platform::writePrivateProfileString("设置", "高度", "20", sysIniPath);
    auto h = openQuery();
    EXPECT_EQ(79, h->外形框1.height());
    EXPECT_EQ("更多搜索条件", h->搜索操作.itemCaption("toggle"));
    h->close();
}

// The count runs month by month: documents on the edges of months are counted once each.
TEST_F(DocumentQueryTest, TheCountOverMonthsCountsEveryDocumentOnAMonthsEdgeOnce)
{
    int id = 700;
    for (const char* d : {"2026-09-30 23:59:59", "2026-10-01", "2026-10-31 23:59:59", "2026-11-01 00:00:00", "2026-11-30 23:59",
                          "2026-12-01", "2026-12-31 23:59"})
        run("insert into wxsj (ID, KID, BH, RQ, HJJE, BCJS, MDID) values (" + std::to_string(id++) + ", '2', 'E', '" + d + "', 1, 1, '2')");
    auto f = openQuery();
    f->组合框_门店.choose(0);
    f->日期框1.setValue(platform::makeDateTime(2026, 10, 1));
    f->日期框2.setValue(platform::makeDateTime(2026, 12, 31));
    search(*f);
    const std::string counted = sqliteTool("select count(*) from wxsj join klb on wxsj.KID = klb.ID where wxsj.RQ between "
                                           "'2026-10-01' and '2026-12-31 23:59'");
    EXPECT_EQ("共[" + counted + "]", testsupport::pagerCountText(f->简单超文本框1.content()));
    EXPECT_EQ(std::to_string(std::stoi(counted) + 1),
              sqliteTool("select count(*) from wxsj join klb on wxsj.KID = klb.ID where wxsj.RQ between '2026-09-01' and '2026-12-31 23:59'"))
        << "one document lies before the range";
    f->close();
}

TEST_F(DocumentQueryTest, PageLinksPageTheLastSearchWithTheTotalsOfTheShownPage)
{
    std::string rows;
    for (int i = 0; i < 150; ++i)
        rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(100 + i) + ", '2', 'P-" + std::to_string(i) +
                "', '2026-12-10 10:00', " + std::to_string(i) + ".25, 1, '2', '批')";
    run("insert into wxsj (ID, KID, BH, RQ, HJJE, BCJS, MDID, BZ) values " + rows);
    auto f = openQuery();
    f->组合框_门店.choose(0);
    search(*f);
    ASSERT_EQ(101, f->高级表格1.rowCount());
    EXPECT_EQ("共[155]", testsupport::pagerCountText(f->简单超文本框1.content()));
    // The conditions change, the links still page the last search.
    f->组合框_门店.choose(1);
    clickLink(f->简单超文本框1, "page:2");
    ASSERT_EQ(56, f->高级表格1.rowCount());
    EXPECT_EQ("P-95", f->高级表格1.cellText(1, 2));
    const std::string sums = sqliteTool(
        "select printf('%.2f', sum(HJJE)) || '|' || printf('%.2f', sum(BCJS + ifnull(YHJS, 0))) from (select wxsj.HJJE, wxsj.BCJS, "
        "wxsj.YHJS from wxsj join klb on wxsj.KID = klb.ID where wxsj.RQ >= '2026-11-14' and wxsj.RQ <= '2026-12-14 23:59' "
        "order by wxsj.ID limit 100, 100)");
    EXPECT_NE(std::string::npos, f->简单超文本框1.content().find("合计：" + sums.substr(0, sums.find('|')) + "</td>"));
    EXPECT_NE(std::string::npos, f->简单超文本框1.content().find("结算合计：" + sums.substr(sums.find('|') + 1) + "</td>"));
    f->onDocumentQueryPagerLink("next");
    EXPECT_EQ(56, f->高级表格1.rowCount());
    f->close();
}

TEST_F(DocumentQueryTest, DeleteNeedsItsRightsAsksAndTellsWhatTheEngineSaid)
{
    auto f = openQuery();
    platform::clearShownMessages();
    // Without 899103.
    currentOperatorRow.set("QX", "#0000=1#899103=0#");
    chooseListMenu(*f, 2, "删除");
    EXPECT_EQ((std::vector<std::string>{"您无权操作此模块！"}), messages());
    // An audited document reverses its audit: without 899104 it stays.
    currentOperatorRow.set("QX", "#0000=1#899104=0#");
    platform::clearShownMessages();
    chooseListMenu(*f, 1, "删除");
    EXPECT_EQ((std::vector<std::string>{"您无权操作此模块！"}), messages());
    EXPECT_EQ("1", sqliteTool("select count(*) from wxsj where ID = 1"));
    currentOperatorRow.set("QX", "#0000=1#");

    // Declined.
    platform::clearShownMessages();
    answer("否");
    chooseListMenu(*f, 2, "删除");
    ASSERT_EQ(1u, platform::shownMessages().size());
    EXPECT_EQ("此操作将在信息库中删除单据【JH-002】，且不能恢复，您确认此操作吗？", platform::shownMessages()[0].text);
    EXPECT_EQ("警告", platform::shownMessages()[0].title);
    EXPECT_EQ("1", sqliteTool("select count(*) from wxsj where ID = 2"));

    // Refused by the engine: an order that a manufacturer settlement audited.
    run("update wxsj set JSBH = '2' where ID = 8");
    platform::clearShownMessages();
    answer("是");
    chooseListMenu(*f, 5, "删除");
    ASSERT_EQ(2u, platform::shownMessages().size());
    EXPECT_EQ("此单是由厂家结算单审核，不能直接删除此单，需先删除厂家结算单(JH-002)！", platform::shownMessages()[1].text);
    EXPECT_EQ("", platform::shownMessages()[1].title);
    EXPECT_EQ(6, f->高级表格1.rowCount());

    // Done: the row and the document's rows go; the pager counts the rows left.
    run("insert into wxmx (DJID, PJID, SL, KFID) values ('2', '1', '1', '1')");
    run("insert into wxyg (DJID, YGID) values ('2', '2')");
    platform::clearShownMessages();
    answer("是");
    chooseListMenu(*f, 2, "删除");
    EXPECT_EQ("数据已删除！", lastMessage());
    EXPECT_EQ("操作成功", platform::shownMessages().back().title);
    EXPECT_EQ("0|0|0", sqliteTool("select (select count(*) from wxsj where ID = 2), (select count(*) from wxmx where DJID = '2'), "
                                  "(select count(*) from wxyg where DJID = '2')"));
    EXPECT_EQ((std::vector<std::string>{"1|1", "3|14", "6|31", "8|1"}), listed(*f));
    EXPECT_EQ("共[4]", testsupport::pagerCountText(f->简单超文本框1.content()));

    // The audited one with both rights: its audit reversed and gone.
    platform::clearShownMessages();
    answer("是");
    chooseListMenu(*f, 1, "删除");
    EXPECT_EQ("数据已删除！", lastMessage());
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where ID = 1"));
    f->close();
}

TEST_F(DocumentQueryTest, UnauditShowsTheEngineTextsAndItsSuccess)
{
    auto f = openQuery();
    currentOperatorRow.set("QX", "#0000=1#899104=0#");
    platform::clearShownMessages();
    chooseListMenu(*f, 1, "反审核");
    EXPECT_EQ((std::vector<std::string>{"您无权操作此模块！"}), messages());
    currentOperatorRow.set("QX", "#0000=1#");

    platform::clearShownMessages();
    chooseListMenu(*f, 2, "反审核");
    EXPECT_EQ((std::vector<std::string>{"未审核单据，不需反审核！"}), messages());
    EXPECT_EQ("", platform::shownMessages().back().title);

    // Declined at the engine's question: nothing more.
    platform::clearShownMessages();
    answer("否");
    chooseListMenu(*f, 1, "反审核");
    EXPECT_EQ((std::vector<std::string>{"单据【WX-001】已经由【管理员】审核过 ，确定取消审核吗？"}), messages());
    EXPECT_EQ("3", sqliteTool("select SH from wxsj where ID = 1"));

    platform::clearShownMessages();
    answer("是");
    chooseListMenu(*f, 1, "反审核");
    EXPECT_EQ("  单据反审核成功！  ", lastMessage());
    EXPECT_NE("3", sqliteTool("select SH from wxsj where ID = 1"));
    EXPECT_EQ("", f->高级表格1.cellText(1, 0)) << "the row shows what the list now acts on";

    // A document deleted meanwhile.
    run("delete from wxsj where ID = 3");
    platform::clearShownMessages();
    chooseListMenu(*f, 3, "反审核");
    EXPECT_EQ((std::vector<std::string>{"单据【DG'003】已被其他工作站删除，本次没有写入任何数据。"}), messages());
    f->close();
}

// Another workstation deletes a listed document and saves one of its own, which takes the freed ID:
// of another kind and number, or of the same kind, number and maker made a minute later. The list's
// 删除 and 反审核 of the listed row leave the new document as it stands, and the row leaves the list.
TEST_F(DocumentQueryTest, DeleteAndUnauditOfADocumentDeletedElsewhereLeaveTheOneThatTookItsId)
{
    struct Case {
        const char* what;
        const char* kind;
        const char* number;
    };
    for (const Case& c : {Case{"another kind and number", "3", "XS-901"}, Case{"the same kind, number and maker", "1", "WX-008"}}) {
        for (const char* action : {"删除", "反审核"}) {
            SCOPED_TRACE(std::string(c.what) + " " + action);
            run("delete from wxsj where ID = 8");
            run("insert into wxsj (ID, KID, BH, DWID, KHXM, RQ, SH, SHYG, HJJE, BCJS, MDID, YGID, ZDYG, ZDRQ) values "
                "(8, '1', 'WX-008', '11', '张先生', '2026-12-02 10:00', '1', '', 30.25, 10, '2', '2', '系统管理员', '2026-12-02 10:00')");
            auto f = openQuery();
            ASSERT_EQ("8|1", f->高级表格1.cellText(5, 10));
            ASSERT_EQ("共[5]", testsupport::pagerCountText(f->简单超文本框1.content()));
            // Workstation 2: deleted, and its new document, audited, took ID 8.
            writeElsewhere(std::string("delete from wxsj where ID = 8; insert into wxsj (ID, KID, BH, RQ, SH, SHYG, HJJE, ZDYG, ZDRQ, MDID) "
                                       "select 8, '") + c.kind + "', '" + c.number +
                           "', '2026-12-14 09:40', '3', SHYG, 77, ZDYG, '2026-12-14 09:41', '1' from wxsj where ID = 1");
            const std::string before = sqliteTool("select * from wxsj where ID = 8");
            ASSERT_NE("", before);

            platform::clearShownMessages();
            answer("是");
            chooseListMenu(*f, 5, action);
            if (std::string(action) == "删除") {
                ASSERT_EQ(2u, messageCount());
                EXPECT_EQ("此操作将在信息库中删除单据【WX-008】，且不能恢复，您确认此操作吗？", platform::shownMessages()[0].text);
            }
            EXPECT_EQ((std::vector<std::string>{"单据【WX-008】已被其他工作站删除，本次没有写入任何数据。"}),
                      std::vector<std::string>{messages().back()});
            EXPECT_EQ(before, sqliteTool("select * from wxsj where ID = 8"));
            EXPECT_EQ((std::vector<std::string>{"1|1", "2|2", "3|14", "6|31"}), listed(*f));
            EXPECT_EQ("共[4]", testsupport::pagerCountText(f->简单超文本框1.content()));
            f->close();
        }
    }
}

// Its maker deletes the listed WX-008 at another workstation and, within the same minute, saves an
// audited document of the same kind, number, maker and total through the program's own insert: the
// list's 删除 and 反审核 of the listed row leave the new one as it stands.
TEST_F(DocumentQueryTest, DeleteAndUnauditOfADocumentRemadeInTheSameMinuteLeaveTheNewOne)
{
    for (const char* action : {"删除", "反审核"}) {
        SCOPED_TRACE(action);
        run("delete from wxsj where BH = 'WX-008'");
        run("insert into wxsj (ID, KID, BH, DWID, KHXM, RQ, SH, SHYG, HJJE, BCJS, YHJS, MDID, YGID, BZ, ZDYG) values "
            "(8, '1', 'WX-008', '11', '张先生', '2026-12-02 10:00', '1', '', 30.25, 10, 0.5, '2', '2', '', '系统管理员')");
        auto f = openQuery();
        ASSERT_EQ("8|1", f->高级表格1.cellText(5, 10));
        writeElsewhere("delete from wxsj where ID = 8");
        dbConnection.execute("insert into wxsj (KID, BH, DWID, KHXM, RQ, SH, SHYG, HJJE, BCJS, YHJS, MDID, YGID, BZ, ZDYG) values "
                             "('1', 'WX-008', '11', '李先生', '2026-12-02 10:00', '3', '管理员', 30.25, 10, 0.5, '2', '2', '压缩机', '系统管理员')");
        ASSERT_EQ("", dbConnection.getLastError());
        const std::string theNewOne = sqliteTool("select * from wxsj where BH = 'WX-008'");
        ASSERT_EQ("3", sqliteTool("select SH from wxsj where BH = 'WX-008'"));

        platform::clearShownMessages();
        answer("是");
        chooseListMenu(*f, 5, action);
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ("单据【WX-008】已被其他工作站删除，本次没有写入任何数据。", messages().back());
        EXPECT_EQ(theNewOne, sqliteTool("select * from wxsj where BH = 'WX-008'"));
        EXPECT_EQ((std::vector<std::string>{"1|1", "2|2", "3|14", "6|31"}), listed(*f)) << "the listed one leaves the list";
        f->close();
    }
}

// A listed document audited or saved again elsewhere since it was listed: neither 删除 nor
// 反审核 acts on it as it stands now.
TEST_F(DocumentQueryTest, DeleteAndUnauditOfADocumentChangedElsewhereAreRefused)
{
    auto f = openQuery();
    // WX-008 listed unaudited and audited elsewhere; WX-001 saved elsewhere with another total.
    writeElsewhere("update wxsj set SH = '3', SHYG = 'x' where ID = 8; update wxsj set HJJE = 101 where ID = 1");
    const std::string before = sqliteTool("select * from wxsj where ID in (1, 8) order by ID");

    platform::clearShownMessages();
    answer("是");
    chooseListMenu(*f, 5, "删除");
    EXPECT_EQ("单据【WX-008】已被其他工作站修改，本次没有写入任何数据。", lastMessage());
    platform::clearShownMessages();
    answer("是");
    chooseListMenu(*f, 1, "删除");
    EXPECT_EQ("单据【WX-001】已被其他工作站修改，本次没有写入任何数据。", lastMessage());
    EXPECT_EQ(before, sqliteTool("select * from wxsj where ID in (1, 8) order by ID"));

    // Each refused row shows its document as it stands now, and the pager still counts both.
    EXPECT_EQ("审", f->高级表格1.cellText(5, 0));
    EXPECT_EQ(sqliteTool("select HJJE from wxsj where ID = 1"), f->高级表格1.cellText(1, 6));
    EXPECT_EQ("共[5]", testsupport::pagerCountText(f->简单超文本框1.content()));

    // Changed elsewhere again, in a column the list shows: 反审核 is refused after its question.
    writeElsewhere("update wxsj set BZ = '空调换板' where ID = 1");
    platform::clearShownMessages();
    answer("是");
    chooseListMenu(*f, 1, "反审核");
    EXPECT_EQ((std::vector<std::string>{"单据【WX-001】已经由【管理员】审核过 ，确定取消审核吗？",
                                        "单据【WX-001】已被其他工作站修改，本次没有写入任何数据。"}),
              messages());
    EXPECT_EQ("3", sqliteTool("select SH from wxsj where ID = 1"));
    EXPECT_EQ("空调换板", f->高级表格1.cellText(1, 9));

    // As shown now, it is what the action acts on.
    platform::clearShownMessages();
    answer("是");
    chooseListMenu(*f, 1, "反审核");
    EXPECT_EQ("  单据反审核成功！  ", lastMessage());
    EXPECT_EQ("1", sqliteTool("select SH from wxsj where ID = 1"));
    f->close();
}

// The month's payroll, listed, is calculated again by another operator: it keeps its ID and is the
// same document with another total. The list's 删除 of it as listed is refused as changed, nothing is
// deleted, and the row stays, showing the payroll as it stands.
TEST_F(DocumentQueryTest, DeleteOfAPayrollCalculatedAgainSinceListedSaysChangedAndKeepsTheRow)
{
    run("insert or ignore into klb (ID, MC) values (39, '工资单')");
    PayrollSaveInputs in;
    in.yearText = "2026";
    in.monthText = "12";
    in.basis = {"202612", "2026-11-26", "2026-12-10", "WGRQ"};
    in.total = "100.00";
    in.accountId = "2";
    in.operatorId = "1";
    in.operatorName = "管理员";
    in.storeId = "1";
    in.savedAt = "2026-12-10 10:30";
    const std::vector<std::vector<std::string>> lines = {{"Y2", "张三", "1", "2", "3", "4", "5", "6", "7", "", "8", "9", "2"}};
    RecordRow header = payrollHeader(in);
    ASSERT_EQ("", documentTables.writePayroll(header, lines, in.savedAt, "1"));
    const std::string id = header.get("ID");
    auto f = openQuery();
    const int row = listwindow::findRowById(f->高级表格1, id + "|39");
    ASSERT_GT(row, 0);

    // The other workstation's operator calculates the month again.
    in.total = "120.00";
    in.operatorName = "李四";
    in.savedAt = "2026-12-11 09:00";
    answer("是");
    RecordRow again = payrollHeader(in);
    ASSERT_EQ("", documentTables.writePayroll(again, lines, in.savedAt, "1"));
    ASSERT_EQ(id, again.get("ID"));
    const std::string stored = sqliteTool("select * from wxsj where ID = " + id);

    platform::clearShownMessages();
    answer("是");
    chooseListMenu(*f, row, "删除");
    EXPECT_EQ("单据【202612】已被其他工作站修改，本次没有写入任何数据。", lastMessage());
    EXPECT_EQ(stored, sqliteTool("select * from wxsj where ID = " + id));
    EXPECT_EQ(id + "|39", f->高级表格1.cellText(row, 10));
    EXPECT_EQ("120", sqliteTool("select HJJE from wxsj where ID = " + id).substr(0, 3));
    EXPECT_EQ(sqliteTool("select HJJE from wxsj where ID = " + id), f->高级表格1.cellText(row, 6));
    f->close();
}

TEST_F(DocumentQueryTest, TheMenuActsOnDataRowsOnlyAndHeaderClicksAlternateTheDirection)
{
    run("delete from wxsj where ID > 0");
    auto f = openQuery();
    ASSERT_EQ(1, f->高级表格1.rowCount());
    platform::scriptedMenuChoices().push_back("删除");
    testsupport::click(testsupport::gridView(f->高级表格1)->viewport(), QPoint(50, 50), Qt::RightButton);
    forms::pumpEvents();
    EXPECT_FALSE(f->右键.itemEnabled("删除"));
    EXPECT_FALSE(f->右键.itemEnabled("反审核"));
    EXPECT_TRUE(f->右键.itemEnabled("打印"));
    EXPECT_FALSE(f->右键.itemVisible("冲红"));
    EXPECT_EQ((std::vector<std::string>{"删除", "-", "反审核", "打印", "导出", "冲红"}), f->右键.itemNames());
    EXPECT_EQ(0u, messageCount());
    f->close();
}

TEST_F(DocumentQueryTest, HeaderClicksSortThePageBothWaysWithOneToggle)
{
    auto f = openQuery();
    documentQuerySortToggle = 0;
    clickHeader(f->高级表格1, 6);
    EXPECT_EQ((std::vector<std::string>{"200.5", "100.0", "50.0", "30.25", "0.0"}), column(f->高级表格1, 6));
    clickHeader(f->高级表格1, 6);
    EXPECT_EQ((std::vector<std::string>{"0.0", "30.25", "50.0", "100.0", "200.5"}), column(f->高级表格1, 6));
    // The next column takes the next direction of the shared toggle.
    clickHeader(f->高级表格1, 2);
    EXPECT_EQ((std::vector<std::string>{"WX-008", "WX-001", "QJ-006", "JH-002", "DG'003"}), column(f->高级表格1, 2));
    // 审核 sorts nothing and leaves the toggle.
    clickHeader(f->高级表格1, 0);
    EXPECT_EQ(1, documentQuerySortToggle);
    f->close();
}

TEST_F(DocumentQueryTest, OpenPrintAndExportWithRenderings)
{
    registerReportWindows();
    auto f = openQuery();
    forms::EGrid* printed = nullptr;
    recordGridPrint(printed);
    platform::clearShownMessages();
    chooseListMenu(*f, 1, "打印");
    EXPECT_EQ(&f->高级表格1, printed);

    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\documents.xlsx");
    chooseListMenu(*f, 1, "导出");
    const std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("documents.xlsx"));
    ASSERT_EQ(1u, book.size());
    ASSERT_EQ(6u, book[0].rows.size());
    EXPECT_EQ("单据类型", book[0].rows[0][1].text);
    EXPECT_EQ("WX-001", book[0].rows[1][2].text);
    EXPECT_EQ("空调'加氟", book[0].rows[1][9].text);

    f->setOuterSize(1100, 500);
    forms::pumpEvents();
    EXPECT_EQ(f->clientWidth(), f->外形框1.width());
    EXPECT_EQ(f->高级表格1.top() + f->高级表格1.height(), f->简单超文本框1.top());
    const std::string path = renderingPath("document_query");
    ASSERT_TRUE(f->savePng(path));
    const QImage shown = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f->widget(), f->高级表格1.widget())), 300);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f->widget(), f->简单超文本框1.widget())), 50);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f->widget(), f->标签5.widget())), 10) << "the third row shows";

    // The real menu over the list, drawn where it pops up.
    platform::setModalWindowsBlock(true);
    testsupport::clickCell(f->高级表格1, 1, 2);
    bool drawn = false;
    const std::string menuPath = renderingPath("document_query_menu");
    QTimer::singleShot(0, [&] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!open) return;
        drawn = testsupport::saveWithPopup(f->widget(), open, menuPath);
        open->close();
    });
    f->右键.popup(f->高级表格1.screenLeft() + 200, f->高级表格1.screenTop() + 60);
    platform::setModalWindowsBlock(false);
    EXPECT_TRUE(drawn);
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(menuPath), testsupport::readRendering(menuPath).rect()), 300);

    // A double click opens the document in the window of its kind.
    std::string shownId, shownKind;
    registerWindow("GenericDocumentForm", [&](const WindowRequest&) {
        shownId = documentId;
        shownKind = documentKindId;
        return std::make_unique<forms::Window>("GenericDocumentForm", 100, 100);
    });
    whenModal([](forms::Window& w) { w.close(); });
    testsupport::doubleClickCell(f->高级表格1, 2, 2);
    EXPECT_EQ("2", shownId);
    EXPECT_EQ("2", shownKind);
    EXPECT_TRUE(f->高级表格1.enabled());
    f->close();
}

TEST_F(DocumentQueryTest, AFailedKindLookupStopsTheSearchAndKeepsTheList)
{
    auto f = openQuery();
    pick(f->超级按钮_客户选择, "10");
    const std::string bar = f->简单超文本框1.content();
    testsupport::ReadHook hook;
    hook.failNextReadOf("klb");
    platform::clearShownMessages();
    search(*f);
    EXPECT_FALSE(messages().empty());
    EXPECT_EQ(5u, listed(*f).size());
    EXPECT_EQ(bar, f->简单超文本框1.content());
    f->close();
}

// The statements a search runs, as the connection prepares them.
int traceStatement(unsigned, void* context, void* statement, void*)
{
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
        static_cast<std::vector<std::string>*>(context)->push_back(sql);
    return 0;
}

TEST_F(DocumentQueryTest, PageAndCountReachTheHeadersThroughAnIndex)
{
    auto f = openQuery();
    std::vector<std::string> ran;
    sqlite3_trace_v2(programDatabase.handle(), SQLITE_TRACE_STMT, &traceStatement, &ran);
    f->组合框1_类型.choose(0);
    sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
    int checked = 0;
    for (const std::string& sql : ran) {
        if (sql.find("wxsj.RQ>=") == std::string::npos) continue;
        ++checked;
        // The count goes in parts of the range where documents are, by the date; a page of a range
        // with few documents by the date too (the count from the index that covers the documents' sums by date).
        const std::string plan = sqliteTool("explain query plan " + sql);
        EXPECT_NE(std::string::npos, plan.find("INDEX wxsj_rq_sums (RQ>? AND RQ<?)")) << sql << "\n" << plan;
    }
    EXPECT_GE(checked, 2);
    // A page of a range of many documents goes in windows of the key, by the key.
    documentquery::Conditions c;
    c.from = "1900-01-01";
    c.to = "2100-12-31 23:59";
    c.kindId = 2;
    documentquery::Conditions anyKind;
    anyKind.from = c.from;
    anyKind.to = c.to;
    for (const documentquery::Conditions& window : {c, anyKind}) {
        const std::string plan =
            sqliteTool("explain query plan " + documentquery::statement(documentquery::condition(window, false) +
                                                                        " and wxsj.ID>=1 and wxsj.ID<=16384"));
        const bool byKey = plan.find("AND ID>? AND ID<?)") != std::string::npos || plan.find("(rowid>? AND rowid<?)") != std::string::npos;
        EXPECT_TRUE(byKey) << plan;
        EXPECT_EQ(std::string::npos, plan.find("SCAN wxsj")) << plan;
    }
    f->close();
}

}  // namespace documentquerytest

namespace documentquerytest {

// 搜索 clicked; while the search reads, the operator clicks 摘要备注 and types: the keys go into
// 摘要备注, in the order typed, once the search is done.
TEST_F(DocumentQueryTest, KeysTypedAfterAClickDuringTheSearchGoIntoTheClickedBoxInOrder)
{
    installWaitWindow();
    auto f = openQuery();
    const bool acted = testsupport::actDuringRead(
        dir.file("kv_data.wdb"), "wxsj", 0, [&] { search(*f); },
        [&] {
            testsupport::click(f->编辑框_备注.widget());
            testsupport::typeKeys(QApplication::focusWidget(), "20261218");
        });
    longread::setWatcher({});
    platform::setWaitWindowHandlers(nullptr, nullptr);
    platform::setWaitProgressHandler(nullptr);
    ASSERT_TRUE(acted) << "the search waited for the other workstation";
    forms::pumpEventsFor(100);
    EXPECT_EQ("20261218", f->编辑框_备注.text());
    EXPECT_EQ(f->编辑框_备注.widget(), QApplication::focusWidget());
}

}  // namespace documentquerytest
