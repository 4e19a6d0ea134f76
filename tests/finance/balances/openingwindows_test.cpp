// The opening balance list and its editor with real events: the three tabs with their figures,
// the search, the store rule, the pages and the hint; the editor's checks, refusals and posting,
// and the figure it writes back into the list.
#include "balancesfixture.h"

#include "finance/openingbalanceeditform.h"
#include "finance/openingbalancelistform.h"
#include "finance/openingbalance.h"
#include "support/closequestion.h"
#include "support/renderingcheck.h"

#include <memory>

namespace openingwindows {

// Runs the list and its modal editor together. The list supplies the row, editRow works in the
// editor that a double-click on it opens, and the tests then check the row, the messages and the
// tables. Part 7 has opening figures in three warehouses and part 8 has none, so the parts tab
// shows four rows and PJ-0008 stands in row 4.
class OpeningWindowsTest : public BalancesTest {
protected:
    void SetUp() override
    {
        BalancesTest::SetUp();
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2) values (3, '00003', '配件库', '假', '0', '0')");
        run("insert into pjsj (ID, BH, PJCB, MC, XH, GG, JLDW, JHJ, XS) values "
            "(7, 'PJ-0007', 'C-77', '压缩机', 'YS-1', '1P', '台', 320, '假'), (8, 'PJ-0008', '', '电容', 'DR-2', '', '个', 3.5, '假'), "
            "(9, 'PJ-0009', '', '旧电机', '', '', '台', 10, '真')");
        // The prices here, 300 and 310, differ from the part's own 320, so a list that took the
        // wrong one would show it.
        run("insert into qc (PJID, KFID, SL, JE, DJ) values ('7', '1', 5, 1, 300), ('7', '2', 6, 0, 300), ('7', '3', 7, 0, 310)");
        // These partners have balances but no postings in djfygl, and the editor still accepts an
        // opening for them: DW-31 with its balance of 250 can be posted again below.
        run("insert into khsj (ID, BH, MC, GDDH, LXDZ, XS, MDID, YE) values "
            "(30, 'DW-30', '欠款商户', '0311-1', '石家庄', '假', '1', -250), (31, 'DW-31', '应收商户', '0311-2', '保定', '假', '1', 250), "
            "(32, 'DW-32', '零期初', '', '', '假', '1', 0), (33, 'DW-33', '停用商户', '', '', '真', '1', 0), "
            "(34, 'DW-34', '二店商户', '', '', '假', '2', 0)");
        // MDID is 2 here while the partners themselves belong to store 1, which lets the tests
        // tell whose store the list follows.
        run("insert into qc (DWID, SL, MDID) values ('30', -250, '2'), ('31', 250, '2'), ('32', 0, '2')");
        run("insert into qc (ZHID, SL) values ('2', 500)");
    }
    std::unique_ptr<OpeningBalanceListForm> openList()
    {
        auto f = std::make_unique<OpeningBalanceListForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    // Opens the editor on the row with a double-click; step works in it while it is open.
    void editRow(OpeningBalanceListForm& f, int row, const std::function<void(OpeningBalanceEditForm&)>& step)
    {
        bool opened = false;
        // The step must be queued before the double-click: the editor is modal, so the click
        // returns only once it has closed.
        whenModal([&](forms::Window& w) {
            opened = true;
            auto* e = dynamic_cast<OpeningBalanceEditForm*>(&w);
            ASSERT_NE(nullptr, e);
            step(*e);
            // A successful post closes the editor by itself; one that refused, or was only looked
            // at, is closed here so that the modal loop ends.
            if (e->loaded()) e->close();
        });
        testsupport::doubleClickCell(f.grid, row, 1);
        // Without this check a double-click that opened nothing would skip every expectation
        // inside the step unnoticed.
        EXPECT_TRUE(opened);
    }
    static int rowOf(const OpeningBalanceListForm& f, const std::string& code)
    {
        for (int r = 1; r < f.grid.rowCount(); ++r)
            if (f.grid.cellText(r, 0) == code) return r;
        // 0 is the header row and stands for "not listed"; callers check for more than 0 before
        // they open an editor on the result.
        return 0;
    }
    static void search(OpeningBalanceListForm& f, const std::string& text)
    {
        typeInto(f.searchBox, text);
        // Typing alone does not search; the Return key runs the query with the text in the box.
        QTest::keyClick(f.searchBox.widget(), Qt::Key_Return);
        forms::pumpEvents();
    }
};

TEST_F(OpeningWindowsTest, PartsTabListsAPartOncePerWarehouseAndLeavesRetiredOnesOut)
{
    auto f = openList();
    EXPECT_EQ("期初设置", f->caption());
    EXPECT_EQ((std::vector<std::string>{"编号", "厂家编号", "配件名称", "型号", "规格", "计量单位", "期初数量", "单价", "ID"}), row(f->grid, 0));
    EXPECT_EQ((std::vector<std::string>{"PJ-0007", "PJ-0007", "PJ-0007", "PJ-0008"}), column(f->grid, 0));
    // One row for each qc line of PJ-0007; PJ-0008 has no line and is listed with an empty
    // quantity, not 0.
    EXPECT_EQ((std::vector<std::string>{"5.0", "6.0", "7.0", ""}), column(f->grid, 6));
    // The item's own ID and price, never those of its qc row.
    EXPECT_EQ((std::vector<std::string>{"7", "7", "7", "8"}), column(f->grid, 8));
    EXPECT_EQ((std::vector<std::string>{"PJ-0007", "C-77", "压缩机", "YS-1", "1P", "台", "5.0", "320.0", "7"}), row(f->grid, 1));
    f->close();
}

TEST_F(OpeningWindowsTest, PartnersTabSplitsTheBalance)
{
    auto f = openList();
    clickTab(f->tabs, 1);
    EXPECT_EQ((std::vector<std::string>{"编号", "单位名称", "电话", "地址", "期初应收款", "期初应付款", "ID"}), row(f->grid, 0));
    // A negative balance is a payable: -250 appears as 250 in the payable column and leaves the
    // receivable empty.
    EXPECT_EQ((std::vector<std::string>{"DW-30", "欠款商户", "0311-1", "石家庄", "", "250", "30"}), row(f->grid, rowOf(*f, "DW-30")));
    EXPECT_EQ((std::vector<std::string>{"DW-31", "应收商户", "0311-2", "保定", "250", "", "31"}), row(f->grid, rowOf(*f, "DW-31")));
    // A zero balance leaves the receivable empty and shows 0 as the payable.
    EXPECT_EQ((std::vector<std::string>{"", "0"}), (std::vector<std::string>{f->grid.cellText(rowOf(*f, "DW-32"), 4),
                                                                              f->grid.cellText(rowOf(*f, "DW-32"), 5)}));
    EXPECT_EQ(0, rowOf(*f, "DW-33"));
    // The partner's own store decides, not that of its qc row (2).
    EXPECT_GT(rowOf(*f, "DW-34"), 0);
    f->close();
}

// Every account the count holds is a row: the bank root 1002 as the cash root 1001, also found by
// its name, and it takes an opening amount like any account.
TEST_F(OpeningWindowsTest, TheAccountsTabShowsEveryRowItCountsTheBankRootToo)
{
    auto f = openList();
    clickTab(f->tabs, 2);
    EXPECT_EQ((std::vector<std::string>{"1001", "1001001", "1002", "1002001"}), column(f->grid, 0));
    // Row 2 is 1001001, the account with ID 2 that SetUp gave an opening of 500.
    EXPECT_EQ("500.0", f->grid.cellText(2, 2));
    EXPECT_NE(std::string::npos, f->pagerBar.content().find("共[4]条")) << f->pagerBar.content();

    search(*f, "银行");
    EXPECT_EQ((std::vector<std::string>{"1002"}), column(f->grid, 0));
    EXPECT_NE(std::string::npos, f->pagerBar.content().find("共[1]条")) << f->pagerBar.content();
    // The search left 1002 as the only row, so row 1 is the bank root.
    editRow(*f, 1, [&](OpeningBalanceEditForm& e) {
        typeInto(e.amountBox, "1200");
        clickButton(e.okButton);
        EXPECT_FALSE(e.loaded());
    });
    // The row takes the amount as the editor gives it, 1200, whereas a freshly loaded figure reads
    // 500.0.
    EXPECT_EQ("1200", f->grid.cellText(1, 2));
    // One post has to reach both tables: the opening row in qc and the settlement row with KID 25
    // in sfkmx.
    EXPECT_EQ("1200.0|1200.0", sqliteTool("select q.SL, s.JE from qc q join kjkm k on k.ID = q.ZHID join sfkmx s on s.ZHID = q.ZHID "
                                          "where k.BH = '1002' and s.KID = '25'"));
    f->close();
}

TEST_F(OpeningWindowsTest, AStoreOperatorWithoutRight5225SeesOnlyTheStoresPartners)
{
    currentStoreId = "1";
    for (const bool all : {false, true}) {
        // The rights change before the list is opened. With 5225 at 0 the partner of store 2
        // disappears, while DW-30 stays because its own store is 1.
        currentOperatorRow.set("QX", all ? "#0000=1#" : "#0000=1#5225=0#");
        auto f = openList();
        clickTab(f->tabs, 1);
        EXPECT_EQ(all, rowOf(*f, "DW-34") > 0);
        EXPECT_GT(rowOf(*f, "DW-30"), 0);
        // The parts tab knows no store.
        clickTab(f->tabs, 0);
        // Three warehouse lines of PJ-0007 and one row of PJ-0008, with or without the right.
        EXPECT_EQ(4, f->grid.rowCount() - 1);
        f->close();
    }
}

TEST_F(OpeningWindowsTest, SearchTextGoesInQuotedAndEachTabSearchesItsFields)
{
    // The doubled quote is SQL's way of writing one, so the stored name is 门'封条.
    run("insert into pjsj (ID, BH, MC, XS) values (10, 'PJ-0010', '门''封条', '假')");
    auto f = openList();
    // Matches the model YS-1 of part 7, which comes back once for each of its three opening lines.
    search(*f, "YS-");
    EXPECT_EQ((std::vector<std::string>{"PJ-0007", "PJ-0007", "PJ-0007"}), column(f->grid, 0));
    search(*f, "门'封");
    EXPECT_EQ((std::vector<std::string>{"PJ-0010"}), column(f->grid, 0));
    // The quotes are part of the text looked for. No part contains it, so only the header is left,
    // and no message shows that the statement was accepted.
    search(*f, "x' or '1'='1");
    EXPECT_EQ(1, f->grid.rowCount());
    EXPECT_EQ(0u, messageCount());
    // A tab change searches the new tab with the text in the box.
    search(*f, "保定");
    clickTab(f->tabs, 1);
    EXPECT_EQ((std::vector<std::string>{"DW-31"}), column(f->grid, 0));
    f->close();
}

TEST_F(OpeningWindowsTest, PageLinksPageTheLastSearch)
{
    std::string values;
    // Adds 250 parts, X-100 to X-349. Three digits throughout keep text order and number order the
    // same.
    for (int i = 100; i < 350; ++i) values += std::string(values.empty() ? "" : ",") + "(" + std::to_string(i) + ", 'X-" + std::to_string(i) + "', '批量', '假')";
    run("insert into pjsj (ID, BH, MC, XS) values " + values);
    auto f = openList();
    EXPECT_EQ(101, f->grid.rowCount());
    clickLink(f->pagerBar, "page:3");
    // 250 new rows and the 4 of SetUp make 254, so page 3 holds 54 and the header. Its first row
    // is the 201st: after four PJ rows that is the 197th X part, X-296.
    EXPECT_EQ(55, f->grid.rowCount());
    EXPECT_EQ("X-296", f->grid.cellText(1, 0));
    f->close();
}

TEST_F(OpeningWindowsTest, ThePressInTheSearchBoxShowsTheTabsHint)
{
    auto f = openList();
    const std::vector<std::string> hints{"可搜索范围：编号，名称，型号，厂家编号", "可搜索范围：编号，名称，电话，移动电话，地址", "可搜索范围：名称"};
    for (int tab = 0; tab < 3; ++tab) {
        clickTab(f->tabs, tab);
        testsupport::click(f->searchBox.widget());
        forms::pumpEvents();
        EXPECT_TRUE(f->hintTip.shown());
        EXPECT_EQ(hints[static_cast<std::size_t>(tab)], f->hintTip.text());
        // The hint stands 10 to the right of the search box's left edge, measured from the form's
        // own position.
        EXPECT_EQ(f->left() + f->searchBox.left() + 10, f->hintTip.x());
        // Hidden again so that the next tab has to show its own hint and cannot pass with this
        // one.
        f->hintTip.hide();
    }
    f->close();
}

TEST_F(OpeningWindowsTest, ADoubleClickOnTheHeaderOpensNothing)
{
    auto f = openList();
    int opened = 0;
    whenModal([&](forms::Window& w) {
        ++opened;
        w.close();
    });
    doubleClickHeader(f->grid, 1);
    EXPECT_EQ(0, opened);
    // The queued step was never used; left in place it would run on the next modal window.
    platform::scriptedModalSteps().clear();
    f->close();
}

TEST_F(OpeningWindowsTest, AnEditorWithoutItemSaysSoAndCloses)
{
    // The list hands the chosen item to the editor through this global. Empty, it makes the editor
    // report the failed transfer and unload during load.
    openingBalanceItemId.clear();
    OpeningBalanceEditForm e;
    e.load();
    forms::pumpEvents();
    EXPECT_EQ("数据传送错误！", lastMessage());
    EXPECT_FALSE(e.loaded());
}

TEST_F(OpeningWindowsTest, APartsEditorChecksEachWarehouseAndShowsItsStoredFigures)
{
    // One movement of part 7 in warehouse 1 is enough to block its opening there; warehouses 2 and
    // 3 stay open to it.
    run("insert into wxmx (DJID, PJID, KFID, KID, SL) values ('50', '7', '1', '2', 1)");
    auto f = openList();
    editRow(*f, 1, [&](OpeningBalanceEditForm& e) {
        EXPECT_EQ("配件期初设置", e.caption());
        EXPECT_EQ("调整对象：　压缩机", e.itemLabel.text());
        EXPECT_EQ("总仓库", e.warehouseBox.itemText(e.warehouseBox.currentIndex()));
        EXPECT_TRUE(e.noticeLabel.visible());
        EXPECT_EQ("当前项目已使用，不能做期初！", e.noticeLabel.text());
        EXPECT_FALSE(e.okButton.enabled());
        // The stored figure is still shown for a used part, only saving is blocked.
        EXPECT_EQ("5.0", e.newQuantityBox.text());
        e.warehouseBox.choose(2);  // 配件库: no line there
        forms::pumpEvents();
        EXPECT_FALSE(e.noticeLabel.visible());
        EXPECT_TRUE(e.okButton.enabled());
        EXPECT_EQ("7.0", e.newQuantityBox.text());
        EXPECT_EQ("310.0", e.costBox.text());
        typeInto(e.newQuantityBox, "8");
        clickButton(e.okButton);
        EXPECT_FALSE(e.loaded());
    });
    // The new quantity is written into the row the editor was opened from, which showed 5.0
    // before.
    EXPECT_EQ("8", f->grid.cellText(1, 6));
    // No stock row existed for this warehouse. The post creates it with the typed 8 and the cost
    // of 310 that was loaded and left alone.
    EXPECT_EQ("8.0|310.0", sqliteTool("select Qty, Price from pjkc where PJID = '7' and KFID = '3'"));
    f->close();
}

TEST_F(OpeningWindowsTest, WithoutAWarehouseOfHisTheOperatorCannotEnterStock)
{
    auto f = openList();
    // Changed after the list has loaded, so it is the editor that reads the warehouse rights when
    // it opens. With all three at 0 the warehouse box has no entry.
    currentOperatorRow.set("QX", "#0000=1#9111=0#9112=0#9113=0#");
    editRow(*f, 4, [&](OpeningBalanceEditForm& e) {
        EXPECT_EQ(0, e.warehouseBox.count());
        EXPECT_TRUE(e.noticeLabel.visible());
        EXPECT_EQ("请先选择库房名称！", e.noticeLabel.text());
        EXPECT_FALSE(e.newQuantityBox.enabled());
        EXPECT_FALSE(e.okButton.enabled());
    });
    // An empty new quantity counts 0 and posts as 0.
    currentOperatorRow.set("QX", "#0000=1#");
    editRow(*f, 4, [&](OpeningBalanceEditForm& e) {
        // The new quantity is left untouched and empty; only the old quantity is typed, and it
        // ends up in JE.
        typeInto(e.oldQuantityBox, "3");
        clickButton(e.okButton);
        EXPECT_FALSE(e.loaded());
    });
    // quote() tells a stored number 0.0 from a null or an empty text, which plain output could
    // blur.
    EXPECT_EQ("0.0|3.0", sqliteTool("select quote(SL), JE from qc where PJID = '8'"));
    f->close();
}

TEST_F(OpeningWindowsTest, EachRefusalOfTheEditorKeepsItOpenWithNothingWritten)
{
    struct Case {
        int tab;
        const char* code;
        std::vector<std::pair<std::string, std::string>> typed;  // box name, text
        const char* message;
    };
    // Parts are refused for negative, non-numeric, infinite and overflowing input, partners for a
    // negative side, for both sides filled, for a third decimal and for a value beyond the range.
    // An account also refuses zero, however it is typed: 0, empty or -0.
    const std::vector<Case> cases{
        {0, "PJ-0008", {{"编辑框新数量", "-1"}}, "请输入库存数量,库存不能为负数！"},
        {0, "PJ-0008", {{"编辑框新数量", "五"}}, "期初新件数量：不是数字"},
        {0, "PJ-0008", {{"编辑框新数量", "-3"}}, "请输入库存数量,库存不能为负数！"},
        {0, "PJ-0008", {{"编辑框新数量", "1e308"}}, "期初新件数量：不是数字"},
        {0, "PJ-0008", {{"编辑框成本", "12元"}}, "期初成本单价：不是数字"},
        {0, "PJ-0008", {{"编辑框成本", "-3"}}, "期初成本单价：不能为负数"},
        {0, "PJ-0008", {{"编辑框成本", "inf"}}, "期初成本单价：不是数字"},
        {1, "DW-34", {{"编辑框应收款", "-5"}}, "［应收款］和［应付款］未通过检测！\r\n  应收款和应付款不能为负值！"},
        {1, "DW-34", {{"编辑框应收款", "50"}, {"编辑框应付款", "80"}}, "［应收款］和［应付款］不能同时为非零值！"},
        {1, "DW-34", {{"编辑框应付款", "8o"}}, "期初应付款：不是数字"},
        {1, "DW-34", {{"编辑框应收款", "80.125"}}, "期初应收款：最多2位小数"},
        {1, "DW-34", {{"编辑框应付款", "99999999999999.99"}}, "期初应付款：超出范围（绝对值须小于10000000000）"},
        {2, "1002001", {{"编辑框5", "0"}}, "您还没有输入期初金额！"},
        {2, "1002001", {{"编辑框5", ""}}, "您还没有输入期初金额！"},
        {2, "1002001", {{"编辑框5", "-0"}}, "您还没有输入期初金额！"},
        {2, "1002001", {{"编辑框5", "99999999999999.99"}}, "期初金额：超出范围（绝对值须小于10000000000）"},
        {2, "1002001", {{"编辑框5", "80.125"}}, "期初金额：最多2位小数"},
        {2, "1002001", {{"编辑框5", "1e308"}}, "期初金额：不是数字"},
    };
    auto f = openList();
    const std::string before = sqliteTool("select count(*) from qc");
    for (const Case& c : cases) {
        clickTab(f->tabs, c.tab);
        const int r = rowOf(*f, c.code);
        ASSERT_GT(r, 0) << c.code;
        // Emptied for each case, so the last message cannot come from the case before.
        platform::clearShownMessages();
        editRow(*f, r, [&](OpeningBalanceEditForm& e) {
            // The boxes are looked up by their control names, which lets one table serve all three
            // pages of the editor.
            for (const auto& [name, text] : c.typed) typeInto(*e.find(name), text);
            clickButton(e.okButton);
            // A refusal must leave the editor open; editRow closes it afterwards.
            EXPECT_TRUE(e.loaded()) << c.message;
        });
        EXPECT_EQ(c.message, lastMessage());
    }
    EXPECT_EQ(before, sqliteTool("select count(*) from qc"));
    f->close();
}

TEST_F(OpeningWindowsTest, APayableShowsNegativeInItsRowAndTheSavedPartnerIsShownAsUsed)
{
    auto f = openList();
    clickTab(f->tabs, 1);
    const int r = rowOf(*f, "DW-34");
    editRow(*f, r, [&](OpeningBalanceEditForm& e) {
        EXPECT_EQ("应收应付期初设置", e.caption());
        EXPECT_EQ("调整对象：　二店商户", e.itemLabel.text());
        typeInto(e.receivableBox, "0");
        typeInto(e.payableBox, "80");
        clickButton(e.okButton);
    });
    // After a post the row shows the signed figure, -80, though a freshly loaded payable is shown
    // without its sign.
    EXPECT_EQ("-80", f->grid.cellText(r, 5));
    EXPECT_EQ("-80.0|-80.0", balanceAndPostings("34"));
    // The opening just posted counts as use, so the second visit finds the notice and the locked
    // boxes.
    editRow(*f, r, [&](OpeningBalanceEditForm& e) {
        EXPECT_TRUE(e.noticeLabel.visible());
        EXPECT_FALSE(e.payableBox.enabled());
        // The boxes are emptied for the used partner, then the stored figure is shown.
        EXPECT_EQ("80", e.payableBox.text());
        EXPECT_EQ("", e.receivableBox.text());
    });
    f->close();
}

TEST_F(OpeningWindowsTest, ADocumentPostedElsewhereAfterTheEditorOpenedRefusesTheSave)
{
    auto f = openList();
    clickTab(f->tabs, 1);
    const int r = rowOf(*f, "DW-34");
    editRow(*f, r, [&](OpeningBalanceEditForm& e) {
        typeInto(e.receivableBox, "120");
        // Written between opening and saving: the editor has already found the partner unused, so
        // only a check made at the save can catch this posting.
        writeElsewhere("insert into djfygl (DJID, ZHID, DWID, KID, JE, RQ) values ('60', '19', '34', '4', 30, '2026-12-14');"
                       "update khsj set YE = 30 where ID = 34;");
        clickButton(e.okButton);
        EXPECT_TRUE(e.loaded());
    });
    EXPECT_EQ("当前项目已使用，不能做期初！", lastMessage());
    // The balance is the other document's 30 alone; none of the typed 120 was added.
    EXPECT_EQ("30.0|30.0", balanceAndPostings("34"));
    EXPECT_EQ("0", sqliteTool("select count(*) from qc where DWID = '34'"));
    // A refused save leaves the list row as it was loaded, with 0 for a partner without balance.
    EXPECT_EQ("0", f->grid.cellText(r, 5));
    f->close();
}

// Another workstation posts, changes or removes the item's opening figures after the editor read
// them: 确定 posts nothing over them, names the item, and keeps the editor open with what was typed.
TEST_F(OpeningWindowsTest, OpeningFiguresChangedElsewhereSinceReadAreNotOverwritten)
{
    struct Case {
        int tab;
        const char* code;       // the row's code in the list
        const char* elsewhere;  // "" for none
        const char* message;    // "" when posted
        const char* stored;     // the item's qc figures afterwards
    };
    // A partner posted here shows as used from then on: each case has its own.
    const Case cases[] = {
        {1, "DW-31", "", "", "120.0"},
        {1, "DW-32", "update qc set SL = 90 where DWID = '32'", "单据【零期初的期初】在本窗口打开后已被其他工作站修改，本次没有写入任何数据。", "90.0"},
        {1, "DW-34", "insert into qc (DWID, SL, MDID) values ('34', 90, '2')",
         "单据【二店商户的期初】在本窗口打开后已被其他工作站修改，本次没有写入任何数据。", "90.0"},
        {0, "PJ-0007", "delete from qc where PJID = '7' and KFID = '1'",
         "单据【压缩机（总仓库）的期初】在本窗口打开后已被其他工作站修改，本次没有写入任何数据。", ""},
        {0, "PJ-0008", "insert into qc (PJID, KFID, SL, JE, DJ) values ('8', '1', 2, 0, 3)",
         "单据【电容（总仓库）的期初】在本窗口打开后已被其他工作站修改，本次没有写入任何数据。", "2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.elsewhere);
        auto f = openList();
        clickTab(f->tabs, c.tab);
        const int r = rowOf(*f, c.code);
        ASSERT_GT(r, 0);
        std::string item;
        editRow(*f, r, [&](OpeningBalanceEditForm& e) {
            if (c.tab == 1) {
                // The id is the tail of the code: DW-31 gives 31 here, and PJ-0007 gives 7 below.
                item = "DWID = '" + std::string(c.code).substr(3) + "'";
                typeInto(e.receivableBox, "120");
            } else {
                item = "PJID = '" + std::string(c.code).substr(6) + "' and KFID = '1'";
                ASSERT_EQ("总仓库", e.warehouseBox.itemText(e.warehouseBox.currentIndex()));
                typeInto(e.newQuantityBox, "120");
                typeInto(e.costBox, "3");
            }
            // Comes after the editor has read its figures and before 确定, so the post finds
            // something other than what was read.
            if (*c.elsewhere) writeElsewhere(c.elsewhere);
            platform::clearShownMessages();
            clickButton(e.okButton);
            // The editor stays open exactly when the case expects a message.
            EXPECT_EQ(*c.message != 0, e.loaded());
            if (*c.message) {
                EXPECT_EQ(c.message, lastMessage());
                EXPECT_EQ("120", (c.tab == 1 ? e.receivableBox : e.newQuantityBox).text());
                testsupport::answerMessage("否");
            }
        });
        // On a refusal this is the other workstation's figure, not the typed 120; only the first
        // case stores 120.0.
        EXPECT_EQ(c.stored, sqliteTool("select group_concat(SL) from qc where " + item));
        f->close();
    }
}

TEST_F(OpeningWindowsTest, AnAccountPostsItsAmountAndCancelWritesNothing)
{
    auto f = openList();
    clickTab(f->tabs, 2);
    const int r = rowOf(*f, "1002001");
    editRow(*f, r, [&](OpeningBalanceEditForm& e) {
        EXPECT_EQ("帐户期初设置", e.caption());
        typeInto(e.amountBox, "999");
        platform::clearShownMessages();
        // Queued before the click, because 取消 asks about the typed 999 at once. 否 drops the figure
        // and lets the editor close.
        testsupport::answerMessage("否");
        clickButton(e.cancelButton);
        EXPECT_EQ(kUnsavedContentQuestion, lastMessage());
        EXPECT_FALSE(e.loaded());
    });
    EXPECT_EQ("0", sqliteTool("select count(*) from sfkmx"));
    editRow(*f, r, [&](OpeningBalanceEditForm& e) {
        // Read as every money box reads it: separators and full-width digits are the number.
        typeInto(e.amountBox, "-1,３00");
        clickButton(e.okButton);
    });
    EXPECT_EQ("-1300", f->grid.cellText(r, 2));
    // A negative amount keeps its sign in JE and is marked 出.
    EXPECT_EQ("-1300.0|出|2", sqliteTool("select JE, TYPE, JSLB from sfkmx where ZHID = '4'"));
    EXPECT_EQ("-1300.0", sqliteTool("select YE from kjkm where ID = 4"));
    f->close();
}

// Figures typed and not posted are asked about before 取消, Esc or the close box drop them; 是
// posts them as 确定 does.
TEST_F(OpeningWindowsTest, TypedFiguresAreAskedAboutBeforeTheEditorCloses)
{
    testsupport::EditorUnderClose editor;
    editor.open = [] {
        // The editor is loaded without the list here, so the test sets the two globals that tell
        // it the kind of item and its id.
        openingBalanceKind = opening::kAccount;
        openingBalanceItemId = "4";
        return testsupport::loadedEditor<OpeningBalanceEditForm>();
    };
    editor.type = [](forms::Window& w) { typeInto(dynamic_cast<OpeningBalanceEditForm&>(w).amountBox, "999"); };
    editor.closeButton = [](forms::Window& w) { return dynamic_cast<OpeningBalanceEditForm&>(w).cancelButton.widget(); };
    // Without a row group_concat gives null, and ifnull turns that into a dash: "nothing stored"
    // stays distinct from any amount.
    editor.stored = [this] { return sqliteTool("select ifnull(group_concat(JE), '-') from sfkmx where ZHID = '4'"); };
    editor.storedAfterSave = "999.0";
    testsupport::expectAskedBeforeTypingGoes(editor);
}

// Another warehouse chosen shows its own stored figures: nothing typed, nothing asked. Figures
// typed before the choice stay typed, and are asked about.
TEST_F(OpeningWindowsTest, AnotherWarehouseChosenIsNoTypingButFiguresTypedBeforeItAre)
{
    auto f = openList();
    editRow(*f, 1, [&](OpeningBalanceEditForm& e) {
        // Warehouse 3 has its own line for this part, so its 7.0 replaces the 5.0 shown. The
        // editor must take the loaded figures as its new starting point, or Esc would ask about
        // them.
        e.warehouseBox.choose(2);
        forms::pumpEvents();
        EXPECT_EQ("7.0", e.newQuantityBox.text());
        platform::clearShownMessages();
        testsupport::key(e.costBox.widget(), Qt::Key_Escape);
        forms::pumpEvents();
        EXPECT_FALSE(e.loaded());
        EXPECT_TRUE(platform::shownMessages().empty());
    });
    // PJ-0008 has no opening line in any warehouse, so the choice loads nothing over the typed 4.
    const int r = rowOf(*f, "PJ-0008");
    editRow(*f, r, [&](OpeningBalanceEditForm& e) {
        typeInto(e.newQuantityBox, "4");
        e.warehouseBox.choose(2);
        forms::pumpEvents();
        EXPECT_EQ("4", e.newQuantityBox.text()) << "no figures stored there: the typed ones stay";
        platform::clearShownMessages();
        // 取消 answers the question by staying: the editor remains loaded with the typed figures.
        testsupport::answerMessage("取消");
        testsupport::key(e.costBox.widget(), Qt::Key_Escape);
        forms::pumpEvents();
        EXPECT_EQ(kUnsavedContentQuestion, lastMessage());
        EXPECT_TRUE(e.loaded());
    });
    f->close();
}

// Figures typed for one warehouse are asked about before another warehouse's stored figures replace
// them: 取消 keeps the warehouse and the typing, 否 shows the other warehouse's figures, 是 posts the
// typing to the warehouse it was typed for first, and a refused post keeps everything as it was.
TEST_F(OpeningWindowsTest, AWarehouseWithStoredFiguresChosenOverTypedOnesAsksFirst)
{
    struct Case {
        const char* typed;
        const char* answer;
        int warehouseAfter;   // the box's entry afterwards
        const char* shown;    // 期初新件数量 afterwards
        const char* storedAt1;  // SL of the part in 总仓库
        const char* message;  // the last message shown
    };
    // The order matters, since all cases share one database. The first two post nothing and the
    // third is refused, so 总仓库 still holds 5.0 when the last one stores 9.
    const Case cases[] = {
        {"9", "取消", 0, "9", "5.0", kUnsavedContentQuestion},
        {"9", "否", 2, "7.0", "5.0", kUnsavedContentQuestion},
        {"-1", "是", 0, "-1", "5.0", "请输入库存数量,库存不能为负数！"},
        // Last: the post makes the part used in 总仓库.
        {"9", "是", 2, "7.0", "9.0", kUnsavedContentQuestion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.answer);
        auto f = openList();
        editRow(*f, 1, [&](OpeningBalanceEditForm& e) {
            ASSERT_EQ(0, e.warehouseBox.currentIndex());
            typeInto(e.newQuantityBox, c.typed);
            platform::clearShownMessages();
            // The question comes up while the warehouse is being chosen, so its answer must be
            // queued before choose.
            testsupport::answerMessage(c.answer);
            e.warehouseBox.choose(2);
            forms::pumpEvents();
            ASSERT_FALSE(platform::shownMessages().empty()) << "the typed figures went unasked";
            EXPECT_EQ(kUnsavedContentQuestion, platform::shownMessages().front().text);
            // With -1 and 是 two messages appear: first the question, then the refusal of the post.
            // In the other cases the question is also the last message.
            EXPECT_EQ(c.message, lastMessage());
            EXPECT_EQ(c.warehouseAfter, e.warehouseBox.currentIndex());
            EXPECT_EQ(c.shown, e.newQuantityBox.text());
            EXPECT_EQ(c.storedAt1, sqliteTool("select SL from qc where PJID = '7' and KFID = '1'"));
            // What is on show now is typed only when the question kept the typing.
            const bool kept = std::string(c.shown) == c.typed;
            platform::clearShownMessages();
            testsupport::answerMessage("否");
            testsupport::key(e.costBox.widget(), Qt::Key_Escape);
            forms::pumpEvents();
            EXPECT_FALSE(e.loaded());
            // Kept typing is asked about once more on Esc, loaded figures are not, so the count is
            // 1 or 0.
            EXPECT_EQ(kept ? 1u : 0u, platform::shownMessages().size());
        });
        f->close();
    }
    // Neither of the other two warehouses took the typed 9, although two cases ended with
    // warehouse 3 selected.
    EXPECT_EQ("6.0|7.0", sqliteTool("select group_concat(SL, '|') from qc where PJID = '7' and KFID in ('2', '3')"));
}

TEST_F(OpeningWindowsTest, RenderingsOfThePartnersTabAndThePartPage)
{
    auto f = openList();
    clickTab(f->tabs, 1);
    ASSERT_TRUE(f->savePng(renderingPath("opening_list_partners")));
    const QImage list = testsupport::readRendering(renderingPath("opening_list_partners"));
    ASSERT_FALSE(list.isNull());
    // A threshold of dark pixels shows that text was drawn, without tying the test to fonts or
    // exact positions.
    EXPECT_GT(testsupport::darkPixels(list, testsupport::areaIn(f->widget(), f->grid.widget())), 300);
    EXPECT_GT(testsupport::darkPixels(list, testsupport::areaIn(f->widget(), f->pagerBar.widget())), 20);
    clickTab(f->tabs, 0);
    // Row 4 is PJ-0008, which has no movements, so the page is drawn with its boxes enabled and
    // without the notice.
    editRow(*f, 4, [&](OpeningBalanceEditForm& e) {
        typeInto(e.newQuantityBox, "12");
        ASSERT_TRUE(e.savePng(renderingPath("opening_editor_part")));
        const QImage page = testsupport::readRendering(renderingPath("opening_editor_part"));
        ASSERT_FALSE(page.isNull());
        // The part page's boxes and the buttons stand whole inside the window.
        EXPECT_LE(e.okButton.top() + e.okButton.height(), e.clientHeight());
        EXPECT_GT(testsupport::darkPixels(page, testsupport::areaIn(e.widget(), e.newQuantityBox.widget())), 10);
        EXPECT_FALSE(e.noticeLabel.visible());
    });
    f->close();
}

}  // namespace openingwindows
