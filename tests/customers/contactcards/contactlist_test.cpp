// The contact card list of an order: its header and rows, the editor opened for new and stored
// cards, the silent rights, delete with the card's reminders, export read back, print by name.
#include "contactfixture.h"

#include "customers/contactcardeditform.h"
#include "customers/contactcardlistform.h"
#include "platform/codepage.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"

#include <memory>

namespace contactlisttest {

// Runs the list window of an order's contact cards and compares its grid with the rows left in
// khlx and tctx. A test opens the window, works it by toolbar, click or double click, then reads
// the grid and, past the program, the tables. The order reaches the window through
// contactListOrderId; the editor gets card and order through contactCardId and contactCardOrderId.
// Replies to modal windows and questions are set up before the click that raises them, because
// they are needed while that click is still being handled.
class ContactListTest : public ContactCardTest {
protected:
    // The form takes no order argument, so the global is set before the form is made and loaded. A
    // second call overwrites it even if the first window is still open.
    std::unique_ptr<ContactCardListForm> openList(const std::string& orderId)
    {
        contactListOrderId = orderId;
        auto w = std::make_unique<ContactCardListForm>();
        w->load();
        forms::pumpEvents();
        return w;
    }
    // Row 0 holds the captions, so reading starts at 1; a list without cards gives an empty
    // vector.
    static std::vector<std::string> column(const forms::EGrid& grid, int col)
    {
        std::vector<std::string> out;
        for (int r = 1; r < grid.rowCount(); ++r) out.push_back(grid.cellText(r, col));
        return out;
    }
};

// Card 4 belongs to order 6 and must be missing. The handler column follows YGID, not ZDYG: card 7
// has YGID 10 and ZDYG 王五 and shows 离职; card 9 has YGID 99, which no ygsj row carries, and shows
// an empty cell.
TEST_F(ContactListTest, TheOrdersHeaderAndCardsAreShown)
{
    auto w = openList("5");
    EXPECT_EQ("WX-0005", w->维修单号编辑框.text());
    EXPECT_EQ("刘一", w->客户名称编辑框.text());
    EXPECT_EQ("格力", w->编辑框1.text());
    EXPECT_EQ("KFR-35", w->编辑框2.text());
    EXPECT_EQ("020-1234", w->联系编辑框1.text());
    EXPECT_EQ((std::vector<std::string>{"3", "7", "9"}), column(w->高级表格1, 5));
    EXPECT_EQ((std::vector<std::string>{"机器修好了", "每周提醒", "已删员工"}), column(w->高级表格1, 1));
    // A handler who has left is still named; one who no longer exists is not.
    EXPECT_EQ((std::vector<std::string>{"李四", "离职", ""}), column(w->高级表格1, 2));
    EXPECT_EQ("通知日期", w->高级表格1.cellText(0, 0));
    // Column 5 carries the card ID at width 0; the tests tell rows apart by it.
    EXPECT_EQ(0, w->高级表格1.columnWidth(5));
    EXPECT_EQ(" 新增 ", w->工具条1.buttonCaption(1));
    EXPECT_EQ("关闭", w->工具条1.buttonCaption(8));
    const std::string png = renderingPath("contact_card_list");
    ASSERT_TRUE(w->savePng(png));
    const QImage image = testsupport::readRendering(png);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w->widget(), w->高级表格1.widget())), 300);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w->widget(), w->客户名称编辑框.widget())), 10);

    auto none = openList("99");
    EXPECT_EQ("", none->维修单号编辑框.text());
    EXPECT_EQ(1, none->高级表格1.rowCount());
}

TEST_F(ContactListTest, NewAndEditOpenTheEditorAndASaveRefillsTheList)
{
    auto w = openList("5");
    std::string seen;
    // Runs while the editor is open. The globals are copied before the save is clicked; the empty
    // part between the bars of the expected text is the ID of a new card.
    whenModal([&seen](forms::Window& f) {
        seen = f.formName() + "|" + f.caption() + "|" + contactCardId + "|" + contactCardOrderId;
        auto& editor = dynamic_cast<ContactCardEditForm&>(f);
        editor.编辑框2.setText("新的通知");
        editor.类别组合框.choose(1);
        testsupport::click(editor.按钮1.widget());
    });
    clickTool(w->工具条1, "新增");
    EXPECT_EQ("ContactCardEditForm|客户联系卡 - 新增||5", seen);
    // rowCount includes the caption row: 5 - 1 = 4 cards, the new one in row 4.
    EXPECT_EQ(4, w->高级表格1.rowCount() - 1);
    EXPECT_EQ("新的通知", w->高级表格1.cellText(4, 1));
    EXPECT_EQ("张三", w->高级表格1.cellText(4, 2));
    EXPECT_EQ("5", stored("select DJID from khlx where TZNR = '新的通知'"));

    whenModal([&seen](forms::Window& f) {
        seen = f.caption() + "|" + contactCardId + "|" + contactCardOrderId;
        f.close();
    });
    // Row 2 is card 7. The caption shows its ZDYG 王五, not its handler 离职.
    testsupport::doubleClickCell(w->高级表格1, 2, 1);
    EXPECT_EQ("客户联系卡 - 王五|7|5", seen);
    // Closed without a save: the list stays as it was.
    EXPECT_EQ(5, w->高级表格1.rowCount());
}

TEST_F(ContactListTest, RefusedRightsMakeTheActionsDoNothingSilently)
{
    registerWindow("GridPrintForm", [](const WindowRequest&) { return std::make_unique<forms::Window>("GridPrintForm", 200, 100, "打印"); });
    auto w = openList("5");
    operatorWithRights("#0000=1#2202=0#2203=0#2204=0#2206=0#2207=0#", "");
    const std::size_t modals = platform::shownModals().size();
    const std::size_t shown = messageCount();
    // A card is selected first; otherwise 修改 and 删除 might do nothing merely for want of a row.
    testsupport::clickCell(w->高级表格1, 1, 1);
    for (const char* tool : {"新增", "修改", "删除", "导出", "打印"}) clickTool(w->工具条1, tool);
    testsupport::doubleClickCell(w->高级表格1, 1, 1);
    EXPECT_EQ(modals, platform::shownModals().size());
    EXPECT_EQ(shown, messageCount());
    EXPECT_EQ(4, w->高级表格1.rowCount());
    EXPECT_EQ("3", sqliteTool("select count(*) from khlx where DJID = '5'"));

    // Granted, print goes to the print window by name.
    operatorWithRights("#0000=1#", "");
    whenModal([](forms::Window& f) { f.close(); });
    clickTool(w->工具条1, "打印");
    ASSERT_EQ(modals + 1, platform::shownModals().size());
    EXPECT_EQ("GridPrintForm", platform::shownModals().back().form);
    registerWindow("GridPrintForm", {});
    // Editing needs a data row.
    auto fresh = openList("6");
    // Order 6 does have card 4, so it is the focus on the caption row that keeps 修改 from opening
    // the editor.
    fresh->高级表格1.setFocusCell(0, 0);
    clickTool(fresh->工具条1, "修改");
    EXPECT_EQ(modals + 1, platform::shownModals().size());
}

TEST_F(ContactListTest, DeleteAsksAndTakesTheCardsRemindersAlong)
{
    // Row 50 has 7 in DJID but KID wxsj, and row 52 belongs to card 3: only row 51 may go with
    // card 7.
    writeElsewhere("insert into tctx (ID, BH, DJID, KID, TXSZ) values (50, '7', '7', 'wxsj', 'order'), (51, '5', '7', 'khlx', 'card'), "
                   "(52, '5', '3', 'khlx', 'other card')");
    auto w = openList("5");
    testsupport::clickCell(w->高级表格1, 2, 1);
    answer("取消");
    clickTool(w->工具条1, "删除");
    EXPECT_EQ("此操作将在信息库中删除一条记录，您确认吗？（联系卡 " + sqliteTool("select TZRQ from khlx where ID = 7") + "）",
              platform::shownMessages().back().text);
    EXPECT_EQ("警告", platform::shownMessages().back().title);
    EXPECT_EQ(1, platform::shownMessages().back().type);
    EXPECT_EQ(4, w->高级表格1.rowCount());
    answer("确认");
    clickTool(w->工具条1, "删除");
    EXPECT_EQ((std::vector<std::string>{"3", "9"}), column(w->高级表格1, 5));
    EXPECT_EQ("3\n4\n9", sqliteTool("select ID from khlx order by ID"));
    EXPECT_EQ("50\n52", sqliteTool("select ID from tctx order by ID"));
}

// Another workstation answers or deletes the chosen card after the list read it: its delete is
// refused, naming it and saying which, nothing is written, and the list shows the cards as stored.
TEST_F(ContactListTest, ADeleteOfACardChangedOrDeletedElsewhereIsRefusedAndTheListShowsWhatIsStored)
{
    struct Case {
        const char* elsewhere;
        const char* done;
        std::vector<std::string> ids;
        std::vector<std::string> replies;
    };
    const std::vector<Case> cases = {
        {"update khlx set HFNR = '客户已取机' where ID = 7", "修改", {"3", "7", "9"}, {"", "客户已取机", ""}},
        {"delete from khlx where ID = 7", "删除", {"3", "9"}, {"", ""}},
    };
    // Both cases share one database: card 7 is changed, then deleted, and each round opens a new
    // list on the current rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        auto w = openList("5");
        testsupport::clickCell(w->高级表格1, 2, 1);
        // Kept before the refusal refills the list: once card 7 is gone, row 2 shows card 9.
        const std::string named = w->高级表格1.cellText(2, 0);
        writeElsewhere(c.elsewhere);
        // Taken after the foreign write, so that equality later proves the refused delete wrote
        // nothing.
        const std::string stored = sqliteTool("select * from khlx order by ID");
        answer("确认");
        clickTool(w->工具条1, "删除");
        EXPECT_EQ("联系卡【" + named + "】已被其他工作站" + c.done + "，本次没有写入任何数据。", lastMessage());
        EXPECT_EQ(stored, sqliteTool("select * from khlx order by ID"));
        EXPECT_EQ(c.ids, column(w->高级表格1, 5));
        // An empty expected reply means "not compared": the stored reply of card 3 does not matter
        // here, so its cell is blanked. A wrong number of rows still fails the comparison after
        // the loop.
        std::vector<std::string> replies = column(w->高级表格1, 4);
        for (std::size_t i = 0; i < replies.size() && i < c.replies.size(); ++i)
            if (c.replies[i].empty()) replies[i].clear();
        EXPECT_EQ(c.replies, replies);
        w->close();
    }
}

TEST_F(ContactListTest, TheExportReadsBack)
{
    auto w = openList("5");
    // The dialog gets its path in GBK, while the file is read back under a UTF-8 name.
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\联系卡.xlsx");
    clickTool(w->工具条1, "导出");
    const auto book = testsupport::readWorkbookIndependently(dir.file(platform::gbkToUtf8("联系卡.xlsx")));
    ASSERT_EQ(1u, book.size());
    ASSERT_EQ(4u, book[0].rows.size());
    EXPECT_EQ("通知日期", book[0].rows[0][0].text);
    EXPECT_EQ("机器修好了", book[0].rows[1][1].text);
    EXPECT_EQ("离职", book[0].rows[2][2].text);
}

}  // namespace contactlisttest
