// The follow-up list as an operator searches it: conditions, stores with and without the right to
// see them all, the sys.ini keys, pages of 100, " 回访 " and the export; and its statements.
#include "customersfixture.h"

#include "customers/followuplist.h"
#include "customers/followuplistform.h"
#include "customers/followupvisitform.h"
#include "data/dbconnection.h"
#include "platform/codepage.h"
#include "platform/ini.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"

namespace followuplisttest {

// Runs the follow-up list against a seeded order table, both through its form and through the
// functions that compose its SQL. Most tests load a FollowUpListForm, change its boxes, press the
// search button and read the grid back. The operator's rights and the sys.ini keys have to be set
// before load(), since the form takes its stores, dates and ticks from them as it opens and fills
// the grid at once. The statement tests compare the SQL text or SQLite's query plan instead. Row
// counts throughout rest on the 138 orders that SetUp writes.
class FollowUpListTest : public CustomersTest {
protected:
    void SetUp() override
    {
        CustomersTest::SetUp();
        writeElsewhere("insert or replace into mdxx (ID, BH, MC) values (1, 'MD1', '总店'), (2, 'MD2', '分店')");
        // 135 orders of kind 1 completed on 03-05 (131 to 135 in the second store); outside the list:
        // another kind, an old completion, and one only sent.
        writeElsewhere("with recursive n(i) as (select 1 union all select i + 1 from n where i < 138) "
                       "insert into wxsj (ID, KID, BH, KHXM, DQPP, DQLB, DQXH, WXYXM, BX, WGRQ, MDID) "
                       "select i, '1', 'WX-' || i, '客户' || i, '格力', '空调', 'KF-' || i, '李四', '保内', '2026-03-05 10:00', "
                       "case when i > 130 then '2' else '1' end from n");
        writeElsewhere("update wxsj set KID = '2' where ID = 136");
        writeElsewhere("update wxsj set WGRQ = '2026-01-01 09:00' where ID = 137");
        writeElsewhere("update wxsj set WGRQ = NULL, FJRQ = '2026-03-06 11:00' where ID = 138");
        // Order 4 stores the word 未回访 itself, while orders without a result must show the same
        // word. Both forms have to be found by the unvisited state.
        writeElsewhere("update wxsj set HFJG = '满意', HFXS = '电话回访', HFRY = '王五' where ID = 3");
        writeElsewhere("update wxsj set HFJG = '未回访' where ID = 4");
        writeElsewhere("update wxsj set HFJG = '不满意' where ID = 5");
        // The quote and the ampersand test the search text, the grid and the export; JH1 gives the
        // custom column one value to find.
        writeElsewhere("update wxsj set KHXM = 'O''Brien & Co', JH1 = 'SN-7', GDDH = NULL where ID = 7");
        // Names JH1 as a custom column of the orders, which makes it selectable in the form's box.
        writeElsewhere("insert into zdylm (ID, KID, LM, SZMC, LPZXS) values (1, '1', 'JH1', '机身号', '*')");
    }
    // Row 0 of the grid is the heading, so the data starts at row 1.
    static std::vector<std::string> column(const forms::EGrid& g, int c)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, c));
        return out;
    }
    static int rowCount(const forms::EGrid& g) { return g.rowCount() - 1; }
    static void search(FollowUpListForm& list)
    {
        testsupport::click(list.超级按钮_搜索_回访.widget());
        forms::pumpEvents();
    }
    std::string ini(const char* section, const char* key) const
    {
        return platform::getPrivateProfileString(section, key, "<none>", sysIniPath);
    }
};

// 135 orders at 100 a page make two pages, the second with 35 rows.
TEST_F(FollowUpListTest, PagesOfAHundredShowTheOrdersAndTheirResults)
{
    FollowUpListForm list;
    list.load();
    list.widget()->resize(1000, 560);
    forms::pumpEvents();
    ASSERT_EQ(100, rowCount(list.高级表格1));
    EXPECT_EQ("WX-1", list.高级表格1.cellText(1, 0));
    const std::vector<std::string> results = column(list.高级表格1, 2);
    EXPECT_EQ((std::vector<std::string>{"未回访", "未回访", "满意", "未回访", "不满意"}),
              std::vector<std::string>(results.begin(), results.begin() + 5));
    EXPECT_EQ("格力空调KF-1", list.高级表格1.cellText(1, 9));
    EXPECT_EQ("王五", list.高级表格1.cellText(3, 12));
    EXPECT_EQ("3", list.高级表格1.cellText(3, 15));
    // Column 15 carries the order's ID for the code and is kept at zero width, so the operator
    // does not see it.
    EXPECT_EQ(0, list.高级表格1.columnWidth(15));
    EXPECT_NE(std::string::npos, list.简单超文本框1.content().find("共[135]条记录，每页[100]条,共[2]页，当前第[1]页"));
    EXPECT_EQ("完工日期", list.选择框5.caption());
    EXPECT_TRUE(list.选择框5.checked());
    EXPECT_TRUE(list.门店组合框.visible());
    EXPECT_EQ("所有门店", list.门店组合框.itemText(0));

    const std::string png = renderingPath("followup_list");
    ASSERT_TRUE(list.savePng(png));
    const QImage image = testsupport::readRendering(png);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(list.widget(), list.简单超文本框1.widget())), 50);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(list.widget(), list.外形框2.widget())), 200);
    const QRect rows = testsupport::areaIn(list.widget(), testsupport::gridView(list.高级表格1)->viewport());
    // Counts only the band from 22 to 44 pixels below the viewport's top, so dark pixels elsewhere
    // in the grid cannot satisfy the check.
    EXPECT_GT(testsupport::darkPixels(image, QRect(rows.left(), rows.top() + 22, rows.width(), 22)), 20);

    list.简单超文本框1.raise(forms::ev::LinkClicked, 0, 0, "page:2");
    EXPECT_EQ(35, rowCount(list.高级表格1));
    EXPECT_EQ("WX-101", list.高级表格1.cellText(1, 0));
    EXPECT_EQ("WX-135", list.高级表格1.cellText(35, 0));
}

TEST_F(FollowUpListTest, TypedConditionsStateBoxesAndTheCustomColumnNarrowTheList)
{
    FollowUpListForm list;
    list.load();
    // The one custom column is chosen at opening; with no text it narrows nothing.
    EXPECT_EQ(0, list.自定义组合框.currentIndex());
    typeInto(list.客户名称编辑框, "客户12");
    search(list);
    // The name matches anywhere in the text: 客户12 itself and 客户120 to 客户129 make 11.
    EXPECT_EQ(11, rowCount(list.高级表格1));
    typeInto(list.客户名称编辑框, "O'Brien & Co");
    search(list);
    EXPECT_EQ(std::vector<std::string>{"WX-7"}, column(list.高级表格1, 0));
    // Conditions are joined with "and", so the name has to be emptied before the next box is tried
    // alone.
    list.客户名称编辑框.setText("");
    typeInto(list.联系人编辑框, "SN-7");
    search(list);
    EXPECT_EQ(std::vector<std::string>{"WX-7"}, column(list.高级表格1, 0));
    list.联系人编辑框.setText("");

    // Ticking a state box writes sys.ini at once, before any search; the grid changes only with
    // the search.
    list.状态框[1]->click();
    EXPECT_EQ("真", ini(kStateSection, "满意"));
    search(list);
    EXPECT_EQ(std::vector<std::string>{"WX-3"}, column(list.高级表格1, 0));
    list.状态框[4]->click();
    search(list);
    // Of the 135 orders only 3 and 5 have another result, which leaves 133 unvisited; with the
    // satisfied order 3 that makes 134.
    EXPECT_NE(std::string::npos, list.简单超文本框1.content().find("共[134]条记录"));
    list.状态框[1]->click();
    EXPECT_EQ("假", ini(kStateSection, "满意"));
    // A state box stays ticked at the next opening.
    FollowUpListForm again;
    // The second form reads the ticks back from sys.ini and applies them in its first search,
    // hence 133 without a click.
    again.load();
    EXPECT_TRUE(again.状态框[4]->checked());
    EXPECT_FALSE(again.状态框[1]->checked());
    EXPECT_NE(std::string::npos, again.简单超文本框1.content().find("共[133]条记录"));
}

TEST_F(FollowUpListTest, TheStoreBoxKeepsToTheOperatorsStoreWithoutTheRight)
{
    // The right 90012 decides whether other stores may be seen. It is set before the form is made,
    // and each form's block ends before the operator changes.
    operatorWithRights("#0000=1#90012=0", "2");
    {
        FollowUpListForm list;
        list.load();
        EXPECT_FALSE(list.门店组合框.visible());
        EXPECT_FALSE(list.标签11.visible());
        EXPECT_EQ((std::vector<std::string>{"WX-131", "WX-132", "WX-133", "WX-134", "WX-135"}), column(list.高级表格1, 0));
    }
    // A store the file does not know shows nothing rather than every store.
    operatorWithRights("#0000=1#90012=0", "9");
    {
        FollowUpListForm list;
        list.load();
        EXPECT_EQ(0, rowCount(list.高级表格1));
    }
    // With the right the list starts on every store.
    operatorWithRights("#0000=1#90012=1", "2");
    FollowUpListForm list;
    list.load();
    EXPECT_TRUE(list.门店组合框.visible());
    EXPECT_EQ("所有门店", list.门店组合框.text());
    EXPECT_EQ(100, rowCount(list.高级表格1));
    // The store is picked by its caption, so the test does not depend on its position in the box.
    for (int i = 0; i < list.门店组合框.count(); ++i)
        if (list.门店组合框.itemText(i) == "分店") list.门店组合框.choose(i);
    search(list);
    EXPECT_EQ(5, rowCount(list.高级表格1));
}

TEST_F(FollowUpListTest, SysIniKeepsSpanDateFieldAndOrderInGbk)
{
    // A span of 3 days back from the fixed 9 March starts the range on the 6th, the day order 138
    // was sent; it is the only order with that date field filled.
    platform::writePrivateProfileString(kSpanSection, kSpanKey, "3", sysIniPath);
    platform::writePrivateProfileString(kDateFieldSection, kDateFieldKey, "fjrq", sysIniPath);
    platform::writePrivateProfileString(kOrderSection, kOrderKey, "真", sysIniPath);
    FollowUpListForm list;
    list.load();
    EXPECT_EQ("发件日期", list.选择框5.caption());
    EXPECT_EQ(platform::makeDateTime(2026, 3, 6), list.日期框1.value());
    EXPECT_EQ(platform::makeDateTime(2026, 3, 9), list.日期框2.value());
    EXPECT_EQ(std::vector<std::string>{"WX-138"}, column(list.高级表格1, 0));

    // The chooser's link: the caption at once, the field from the next search.
    testsupport::click(list.选择日期超级按钮.widget());
    ASSERT_TRUE(list.气球提示框1.shown());
    EXPECT_NE(std::string::npos, list.气球提示框1.text().find("<a event=FJRQ>→  发件日期</a>"));
    list.气球提示框1.raise(forms::ev::LinkClicked, 0, 0, "wgrq");
    EXPECT_FALSE(list.气球提示框1.shown());
    EXPECT_EQ("完工日期", list.选择框5.caption());
    EXPECT_EQ("wgrq", ini(kDateFieldSection, kDateFieldKey));
    // Choosing a start date stores the distance to the end date, not the date: 9 March less 1
    // March is 8.
    list.日期框1.choose(platform::makeDateTime(2026, 3, 1));
    EXPECT_EQ("8", ini(kSpanSection, kSpanKey));
    search(list);
    EXPECT_EQ("WX-135", list.高级表格1.cellText(1, 0));
    // Order is by ID descending, so the first page runs from 135 down to 36.
    EXPECT_EQ("WX-36", list.高级表格1.cellText(100, 0));
    // Without the date box ticked the range goes: the old order and the sent one come back.
    list.选择框5.click();
    EXPECT_FALSE(list.日期框1.enabled());
    search(list);
    // 137 is the 138 seeded orders less order 136, which is of another kind and stays out with or
    // without a date range.
    EXPECT_NE(std::string::npos, list.简单超文本框1.content().find("共[137]条记录"));

    const std::string file = testsupport::readFile(dir.file("sys.ini"));
    EXPECT_NE(std::string::npos, file.find("[查询日期]"));  // GBK bytes, as the source literal compiles
    EXPECT_NE(std::string::npos, file.find("回访日期=8"));
}

TEST_F(FollowUpListTest, VisitOpensTheCurrentOrderAndTheExportReadsBack)
{
    FollowUpListForm list;
    list.load();
    const std::size_t modals = platform::shownModals().size();
    testsupport::click(list.工具条1.widget());
    list.handleFollowUpToolbar(1);  // nothing current: nothing opens
    EXPECT_EQ(modals, platform::shownModals().size());
    testsupport::clickCell(list.高级表格1, 3, 1);
    std::string seen;
    // The step is queued before the click because the modal window runs inside it; the step must
    // close the window for the click to return.
    whenModal([&seen](forms::Window& w) {
        seen = visitOrderId + "|" + dynamic_cast<FollowUpVisitForm&>(w).保存按钮1.caption();
        w.close();
    });
    clickTool(list.工具条1, "回访");
    // Order 3 already has a result, and the first button then reads 删除.
    EXPECT_EQ("3|删除", seen);
    whenModal([&seen](forms::Window& w) {
        seen = visitOrderId + "|" + w.formName();
        w.close();
    });
    testsupport::doubleClickCell(list.高级表格1, 7, 1);
    EXPECT_EQ("7|FollowUpVisitForm", seen);

    // The file choice must also be waiting before the export asks for it.
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\回访.xlsx");
    clickTool(list.工具条1, "导出");
    const auto book = testsupport::readWorkbookIndependently(dir.file(platform::gbkToUtf8("回访.xlsx")));
    ASSERT_EQ(1u, book.size());
    // The heading and the 100 rows of the page shown are exported, not the 135 orders found.
    ASSERT_EQ(101u, book[0].rows.size());
    EXPECT_EQ("维修编号", book[0].rows[0][0].text);
    EXPECT_EQ("回访结果", book[0].rows[0][2].text);
    EXPECT_EQ("O'Brien & Co", book[0].rows[7][1].text);
    EXPECT_EQ("满意", book[0].rows[3][2].text);
}

TEST_F(FollowUpListTest, PageAndCountReachTheOrdersThroughAnIndex)
{
    for (const char* field : {"WGRQ", "fjrq"}) {
        FollowUpSearch s;
        s.dateChoice = field;
        s.start = platform::makeDateTime(2026, 3, 1);
        s.end = platform::makeDateTime(2026, 3, 9);
        const std::string where = followUpWhere(s);
        // The plan is asked for without running the statements, so 900 and 100 need no matching
        // rows.
        for (const std::string& sql : {followUpPageStatement(where, followUpOrder("真"), 900, 100), followUpCountStatement(where)}) {
            std::string plan;
            for (const RecordRow& row : dbConnection.query("explain query plan " + sql)) plan += row.get("detail") + "\n";
            SCOPED_TRACE(sql);
            // The date's index of every kind, sought by the range, the kind tested in its key.
            const std::string index = field[0] == 'W' ? "USING COVERING INDEX wxsj_wgrq (WGRQ>? AND WGRQ<?)"
                                                      : "USING COVERING INDEX wxsj_fjrq (FJRQ>? AND FJRQ<?)";
            EXPECT_NE(std::string::npos, plan.find(index)) << plan;
            // A full scan of the orders must not appear beside the index search, which would make
            // the cost grow with the table.
            EXPECT_EQ(std::string::npos, plan.find("SCAN wxsj")) << plan;
        }
    }
}

TEST(FollowUpListStatement, OnlyFixedFieldsOrdersAndRealColumnsReachTheStatement)
{
    FollowUpSearch s;
    s.start = platform::makeDateTime(2026, 3, 1);
    s.end = platform::makeDateTime(2026, 3, 9);
    s.dateChoice = "RQ>='' or 1=1 --";
    // An unknown date choice falls back to WGRQ and none of its text is used. The unary plus keeps
    // SQLite from using an index on KID, leaving the date range to choose it. Dates compare as
    // text, so the end carries 23:59 to take in the whole last day.
    EXPECT_EQ(" where +KID='1' and WGRQ>= '2026-03-01' and WGRQ<= '2026-03-09 23:59'", followUpWhere(s));
    s.dateChoice = "fJrQ";
    s.dateRange = false;
    // Without a range the plus is gone, so an index on KID may serve.
    EXPECT_EQ(" where KID ='1'", followUpWhere(s));
    s.customerName = "O'B";
    s.states = {"满意", "未回访"};
    // The quote is doubled inside the literal, and choosing 未回访 adds the empty text, since ifnull
    // turns a missing result into that.
    EXPECT_EQ(" where KID ='1' and ifnull(KHXM,'') like '%O''B%' escape '\\' and ifnull(HFJG,'') in ('满意','未回访','')", followUpWhere(s));
    EXPECT_EQ(" ORDER BY ID DESC ", followUpOrder("真"));
    // Only 真 gives the descending order; other text selects the plain order by ID and is not
    // copied into the statement.
    EXPECT_EQ(" ORDER BY ID", followUpOrder(" ORDER BY KHXM; drop table wxsj"));
    EXPECT_EQ("未回访", followUpResultCell(""));
}

// Uses the database fixture because a column name is accepted only if the order table really has
// it, whatever its case. Otherwise the whole condition is dropped.
TEST_F(FollowUpListTest, ACustomColumnCountsOnlyWhenItIsAColumnOfTheOrders)
{
    FollowUpSearch s;
    s.dateRange = false;
    s.customSelected = true;
    s.customText = "x";
    s.customColumn = "jh1";
    EXPECT_EQ(" where KID ='1' and ifnull(jh1,'') like '%x%' escape '\\'", followUpWhere(s));
    s.customColumn = "JH1) or (1=1";
    EXPECT_EQ(" where KID ='1'", followUpWhere(s));
    writeElsewhere("update zdylm set LM = 'NOPE' where ID = 1");
    FollowUpListForm list;
    list.load();
    typeInto(list.联系人编辑框, "SN-7");
    search(list);
    // A full page shows that the condition was dropped: SN-7 searched in JH1 would have left one
    // row.
    EXPECT_EQ(100, rowCount(list.高级表格1));
}

}  // namespace followuplisttest
