// 日常收支列表 with real events: the month of the injected clock, income and expense sections with
// their subtotals across a page boundary, codes that hold 6402 inside, the store choice with and
// without right 90012, print and export.
#include "balancesfixture.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "finance/dailyincomeexpenseform.h"
#include "support/renderingcheck.h"

#include <memory>

namespace dailylist {

class DailyListTest : public BalancesTest {
protected:
    void SetUp() override
    {
        BalancesTest::SetUp();
        run("insert or replace into mdxx (ID, BH, MC) values (1, 'MD-1', '总店'), (2, 'MD-2', '二店')");
        run("insert into kjkm (ID, BH, MC) values (300, '6051002', '废品收入'), (301, '9996402', '代收杂费')");
        // Rows 1 to 5 fall in the range 1 to 14 December. Row 6 lies an hour before it and row 7
        // at the first minute after it, while row 2 at 23:59 proves that the last day counts
        // whole. Row 8 is inside the range, but its subject 19 belongs to no section of the list.
        run("insert into djfygl (DJID, ZHID, JE, RQ, MDID) values "
            "('1', '221', 100, '2026-12-01 08:00', '1'), ('2', '220', 20.5, '2026-12-14 23:59', '2'), "
            "('3', '300', 7, '2026-12-05 10:00', '1'), ('4', '232', 40, '2026-12-06 10:00', '1'), "
            "('5', '301', 3, '2026-12-07 10:00', '2'), ('6', '221', 999, '2026-11-30 23:00', '1'), "
            "('7', '232', 888, '2026-12-15 00:00', '1'), ('8', '19', 50, '2026-12-03 10:00', '1')");
    }
    std::unique_ptr<DailyIncomeExpenseListForm> openList()
    {
        // The form reads the clock, the store and the operator's rights while it loads, so a test
        // sets them before this call.
        auto f = std::make_unique<DailyIncomeExpenseListForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
};

TEST_F(DailyListTest, TheMonthOfTheClockSummedBySubjectInRedSections)
{
    currentOperatorRow.set("QX", "#0000=1#");
    auto f = openList();
    EXPECT_EQ("日常收支列表", f->caption());
    EXPECT_EQ("2026-12-01", formatDate(f->fromDate.value(), 0));
    EXPECT_EQ("2026-12-14", formatDate(f->toDate.value(), 0));
    EXPECT_EQ((std::vector<std::string>{"收/支", "编号", "收支名称", "金额", "ID"}), row(f->grid, 0));
    // Column 0 is filled only on headings and column 1 only on subject rows, so joining the two
    // gives one readable word for each row.
    EXPECT_EQ((std::vector<std::string>{"收入", "6051", "6051001", "6051002", "支出", "6402002", "支出", "9996402"}),
              [&] {
                  std::vector<std::string> out;
                  for (int r = 1; r < f->grid.rowCount(); ++r) out.push_back(f->grid.cellText(r, 0) + f->grid.cellText(r, 1));
                  return out;
              }());
    // Headings carry two decimals and subject rows one. The income heading is 20.5 + 100 + 7 =
    // 127.50, and the two expense subjects stand under headings of their own, 40.00 and 3.00.
    EXPECT_EQ((std::vector<std::string>{"127.50", "20.5", "100.0", "7.0", "40.00", "40.0", "3.00", "3.0"}), column(f->grid, 3));
    // Red sits in the low byte of the colour value; the rendering test below looks for the same
    // colour as qRgb(255, 0, 0).
    EXPECT_EQ(0x0000FF, f->grid.cellTextColour(1, 4));
    EXPECT_EQ(0x0000FF, f->grid.cellTextColour(5, 2));
    EXPECT_NE(0x0000FF, f->grid.cellTextColour(2, 1));
    EXPECT_EQ((std::vector<std::string>{"", "", "", "", "", "", "", ""}), column(f->grid, 4));
    f->close();

    // The second list takes its range from the new clock. No posting lies in March 2027, so only
    // the header row is left. The fixture's TearDown releases this clock too.
    platform::setClockForTesting([] { return platform::makeDateTime(2027, 3, 31, 18, 0); });
    auto g = openList();
    EXPECT_EQ("2027-03-01", formatDate(g->fromDate.value(), 0));
    EXPECT_EQ(1, g->grid.rowCount());
    g->close();
}

TEST_F(DailyListTest, APageBoundaryInsideASectionStartsItAgainWithItsOwnSubtotal)
{
    std::string subjects, postings;
    for (int i = 0; i < 110; ++i) {
        // Ids 400 to 509 get the codes 6051100 to 6051209, which sort after the fixture's 6051,
        // 6051001 and 6051002 and before the expense codes. Each gets one posting of 1 without a
        // store, which the list over every store still counts.
        const std::string id = std::to_string(400 + i), code = "6051" + std::to_string(100 + i);
        subjects += std::string(subjects.empty() ? "" : ",") + "(" + id + ", '" + code + "', '收入" + id + "')";
        postings += std::string(postings.empty() ? "" : ",") + "('" + id + "', 1, '2026-12-02 10:00')";
    }
    run("insert into kjkm (ID, BH, MC) values " + subjects);
    run("insert into djfygl (ZHID, JE, RQ) values " + postings);
    auto f = openList();
    // 3 subjects of the fixture, 110 more and 2 expense subjects: 115 rows, 100 on the first page.
    EXPECT_EQ(102, f->grid.rowCount());
    // The 102 rows are the header, one income heading and 100 subjects; headings do not count
    // towards the page size.
    EXPECT_EQ("收入", f->grid.cellText(1, 0));
    EXPECT_NE(std::string::npos, f->pagerBar.content().find("115")) << f->pagerBar.content();
    clickLink(f->pagerBar, "page:2");
    // Page 2: 6051197 to 6051209 under a heading of their own, then the two expense sections.
    std::vector<std::string> headings{"收入"};
    // One heading and 13 blank cells, for the 13 income subjects left after page 1 took 3 + 97 of
    // them.
    headings.resize(14);
    for (const char* tail : {"支出", "", "支出", ""}) headings.push_back(tail);
    EXPECT_EQ(headings, column(f->grid, 0));
    // Row 1 is the repeated heading, so the first subject of the page stands in row 2. Page 1
    // ended with 6051196.
    EXPECT_EQ("6051197", f->grid.cellText(2, 1));
    // The income heading of page 2 sums only its own rows.
    EXPECT_EQ(sqliteTool("select printf('%.2f', sum(JE)) from (select kjkm.BH, sum(djfygl.JE) as JE from djfygl join kjkm on "
                         "djfygl.ZHID = kjkm.ID where (BH like '6051%' or BH like '%6402%') and RQ >= '2026-12-01' and RQ <= "
                         "'2026-12-14 23:59' group by kjkm.BH order by kjkm.BH limit 100, 100) where BH like '6051%'"),
              f->grid.cellText(1, 3));
    f->close();
}

TEST_F(DailyListTest, TheStoreChoiceFollowsRight90012)
{
    currentStoreId = "1";
    // An entry of 0 takes the right away. The two choice controls are then hidden, but the box
    // still holds the operator's store and the query still follows it.
    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    auto f = openList();
    EXPECT_FALSE(f->storeBox.visible());
    EXPECT_FALSE(f->storeLabel.visible());
    EXPECT_EQ("总店", f->storeBox.itemText(f->storeBox.currentIndex()));
    // Only the store's postings: 6051001 100 and 6051002 7, 6402002 40.
    EXPECT_EQ((std::vector<std::string>{"107.00", "100.0", "7.0", "40.00", "40.0"}), column(f->grid, 3));
    f->close();

    // A store the list does not offer, or none: never every store.
    run("insert into djfygl (DJID, ZHID, JE, RQ, MDID) values ('9', '300', 5, '2026-12-08 10:00', '')");
    // Store 9 is not in mdxx, and the empty one would match the posting just added if it were
    // simply compared with MDID. In both cases nothing is selected and the grid stays empty.
    for (const char* store : {"9", ""}) {
        currentStoreId = store;
        auto other = openList();
        EXPECT_EQ(-1, other->storeBox.currentIndex()) << store;
        EXPECT_EQ(std::vector<std::string>{}, column(other->grid, 3)) << store;
        other->close();
    }

    // With the right the list starts on every store.
    currentStoreId = "1";
    currentOperatorRow.set("QX", "#0000=1#");
    auto g = openList();
    EXPECT_TRUE(g->storeBox.visible());
    EXPECT_EQ("所有门店", g->storeBox.itemText(0));
    // The entry for every store carries -1 as its data, where a store's entry would carry an id.
    EXPECT_EQ(-1, g->storeBox.itemData(0));
    EXPECT_EQ(0, g->storeBox.currentIndex());
    EXPECT_EQ(9, g->grid.rowCount());
    // Entry 1 is 总店. Its list is the header, two headings and three subjects, 6 rows against 9 for
    // every store.
    g->storeBox.choose(1);
    clickTool(g->toolbar, "查询");
    EXPECT_EQ(6, g->grid.rowCount());
    g->storeBox.choose(0);
    clickTool(g->toolbar, "查询");
    EXPECT_EQ(9, g->grid.rowCount());
    // A new range takes effect only at the next query.
    g->fromDate.choose(platform::makeDateTime(2026, 11, 1));
    EXPECT_EQ(9, g->grid.rowCount());
    clickTool(g->toolbar, "查询");
    // Row 3 is 6051001: the 100 of December plus the 999 of 30 November, which the wider range now
    // takes in.
    EXPECT_EQ("1099.0", g->grid.cellText(3, 3));
    g->close();
}

TEST_F(DailyListTest, PrintAndExportTakeTheGridAsShown)
{
    auto f = openList();
    forms::EGrid* printed = nullptr;
    // A plain window takes the place of the print form and notes which grid gridToPrint names when
    // it is created.
    registerWindow("GridPrintForm", [&printed](const WindowRequest&) {
        printed = gridToPrint;
        return std::make_unique<forms::Window>("GridPrintForm", 100, 100);
    });
    // Queued before the click, because the print window is modal and the click would not return
    // until something closes it.
    whenModal([](forms::Window& w) { w.close(); });
    clickTool(f->toolbar, "打印");
    EXPECT_EQ(&f->grid, printed);
    // The answer to the file question has to be waiting before the export asks for it.
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\daily.xlsx");
    clickTool(f->toolbar, "导出");
    const std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("daily.xlsx"));
    ASSERT_EQ(1u, book.size());
    // The header and the 8 rows of the grid, headings included. ASSERT guards the indexing that
    // follows.
    ASSERT_EQ(9u, book[0].rows.size());
    EXPECT_EQ("收/支", book[0].rows[0][0].text);
    EXPECT_EQ("收入", book[0].rows[1][0].text);
    EXPECT_EQ("6051001", book[0].rows[3][1].text);
    // Searching for 127.5 accepts the cell both as the number and as the text 127.50.
    EXPECT_NE(std::string::npos, book[0].rows[1][3].text.find("127.5")) << book[0].rows[1][3].text;

    ASSERT_TRUE(f->savePng(renderingPath("daily_income_expense")));
    const QImage shown = testsupport::readRendering(renderingPath("daily_income_expense"));
    ASSERT_FALSE(shown.isNull());
    // Red pixels within a tolerance of 80 show that the heading colour reaches the screen and is
    // not only stored in the cells.
    EXPECT_GT(testsupport::pixelsNear(shown, testsupport::areaIn(f->widget(), f->grid.widget()), qRgb(255, 0, 0), 80), 20);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f->widget(), f->grid.widget())), 300);
    f->close();
}

}  // namespace dailylist
