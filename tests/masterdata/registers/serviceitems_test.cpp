// Service items: search with its quotes, paging, the editor's codes and checks, the row refreshed
// after a save, and retiring.
#include "masterdata/masterdatafixture.h"

#include "masterdata/serviceitemforms.h"
#include "support/testsupport.h"

namespace {

// Drives the service item list and its editor over three seeded items and checks both what the
// grid shows and what the fwxm table holds. Tests that edit hand whenModal the steps for the
// editor first and then click the toolbar, where 1 adds, 2 edits and 3 deletes the focused row.
// The click returns once the editor is done, so the lines after it see the saved state. Grid row 0
// is the header, so the first item is row 1 and rowCount is one more than the items shown.
class ServiceItemTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        run("insert into dqpp (ID, BH, MC, SH) values (1, 'P-0001', '格力', '1')");
        run("insert into dqlb (ID, BH, MC) values (1, 'L-0001', '空调')");
        // Item 1 has a brand and a category, item 2 has neither (-1) and carries a quote in its
        // name, and item 3 is retired (XS 真). Tests count on these IDs and on FW-0003 being the
        // highest code.
        run("insert into fwxm (ID, BH, MC, JE, FWTC, PPID, LBID, BZ, XS) values "
            "(1, 'FW-0001', '上门费', 30, 5, '1', '1', '', '假'),"
            "(2, 'FW-0002', 'O''Neil 清洗', 80, 10, '-1', '-1', '', '假'),"
            "(3, 'FW-0003', '拆机', 50, 8, '-1', '-1', '', '真')");
    }
    std::unique_ptr<ServiceItemListForm> open()
    {
        auto form = std::make_unique<ServiceItemListForm>();
        form->load();
        return form;
    }
};

TEST_F(ServiceItemTest, TheListShowsItemsNotRetiredWithTheirBrandAndCategoryNames)
{
    auto form = open();
    EXPECT_EQ(columnTexts(form->grid, 2), (std::vector<std::string>{"上门费", "O'Neil 清洗"}));
    EXPECT_EQ(columnTexts(form->grid, 4), (std::vector<std::string>{"格力", ""}));
    EXPECT_EQ(columnTexts(form->grid, 5), (std::vector<std::string>{"空调", ""}));
    form->withRetired.click();
    // The quote has to reach the search as plain text; the check for no messages at the end would
    // show a statement broken by it.
    form->nameBox.setText("O'N");
    form->searchButton.click();
    EXPECT_EQ(columnTexts(form->grid, 2), (std::vector<std::string>{"O'Neil 清洗"}));
    form->nameBox.setText("");
    form->searchButton.click();
    // With retired items included and no name filter, all three items show: 3 + 1 header row = 4.
    EXPECT_EQ(form->grid.rowCount(), 4);
    EXPECT_TRUE(messages().empty());
    form->close();
}

TEST_F(ServiceItemTest, PagesFollowThePagerLinks)
{
    // Adds 22 items to the two seeded ones not retired, which makes 24. Page 1 then holds 20 and
    // page 2 the other 4, each plus the header row: 21 and 5.
    for (int i = 4; i <= 25; ++i)
        run("insert into fwxm (ID, BH, MC, XS) values (" + std::to_string(i) + ", 'FW-" + std::to_string(100 + i) +
            "', 'x', '假')");
    auto form = open();
    EXPECT_EQ(form->grid.rowCount(), 21);
    EXPECT_NE(form->pagerBar.content().find("page:2"), std::string::npos);
    form->pagerBar.raise(forms::ev::LinkClicked, 0, 0, "page:2");
    EXPECT_EQ(form->grid.rowCount(), 5);  // 24 items not retired, 20 a page
    form->close();
}

TEST_F(ServiceItemTest, NewItemsContinueTheCodeAndAppearAtTheTop)
{
    auto form = open();
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<ServiceItemEditForm&>(w);
        // The retired FW-0003 counts when the next code is worked out, so the proposal is FW-0004
        // although the list shows nothing above FW-0002.
        EXPECT_EQ(editor.codeBox.text(), "FW-0004");
        editor.saveButton.click();
        EXPECT_EQ(lastMessage(), "名称信息不能空！");
        editor.nameBox.setText("移机");
        editor.codeBox.setText("FW-0003");  // a retired item's code
        editor.saveButton.click();
        EXPECT_EQ(lastMessage(), "编号不能重复，请修改！");
        editor.codeBox.setText("FW-0004");
        // Entry 1 is the seeded brand, stored as PPID 1; entry 0 stands for no brand and is stored
        // as -1.
        editor.brandCombo.setCurrentIndex(1);
        editor.feeBox.setText("60");
        // Stores 移机 and keeps the same editor open for another item. The brand chosen stays
        // selected, and the count of 2 shows that the combo was not filled a second time.
        editor.saveNewButton.click();
        EXPECT_EQ(editor.codeBox.text(), "FW-0005");
        EXPECT_EQ(editor.brandCombo.count(), 2);
        EXPECT_EQ(editor.brandCombo.currentIndex(), 1);
        editor.nameBox.setText("加氟");
        editor.brandCombo.setCurrentIndex(0);
        editor.saveButton.click();
    });
    form->toolbar.clickButton(1);
    // The item saved last comes first, then the one saved before it, and the seeded items follow
    // in their old order.
    EXPECT_EQ(columnTexts(form->grid, 2), (std::vector<std::string>{"加氟", "移机", "上门费", "O'Neil 清洗"}));
    EXPECT_EQ(columnTexts(form->grid, 4), (std::vector<std::string>{"", "格力", "格力", ""}));
    // The category was never touched in either entry, so both rows hold -1 for LBID.
    EXPECT_EQ(scalar("select group_concat(BH||':'||PPID||':'||LBID, ',') from fwxm where ID > 3"),
              "FW-0004:1:-1,FW-0005:-1:-1");
    form->close();
}

TEST_F(ServiceItemTest, AnEditedItemIsShownInItsOwnRowAndMayKeepItsCode)
{
    auto form = open();
    // Row 2 is the item with the quote, since row 0 is the header.
    form->grid.setFocusCell(2, 1);
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<ServiceItemEditForm&>(w);
        EXPECT_EQ(editor.nameBox.text(), "O'Neil 清洗");
        editor.codeBox.setText("FW-0001");
        editor.saveButton.click();
        EXPECT_EQ(lastMessage(), "编号不能重复，请修改！");
        // The item's own code must not count as a duplicate, otherwise no item could be saved
        // without changing its code.
        editor.codeBox.setText("FW-0002");
        editor.nameBox.setText("深度清洗");
        editor.saveButton.click();
    });
    form->toolbar.clickButton(2);
    EXPECT_EQ(columnTexts(form->grid, 2), (std::vector<std::string>{"上门费", "深度清洗"}));
    form->close();
}

TEST_F(ServiceItemTest, DeleteRetiresTheItemAndTheRetiredOneCanComeBack)
{
    auto form = open();
    form->grid.setFocusCell(1, 1);
    answer("否");
    form->toolbar.clickButton(3);
    // Answering 否 leaves both items listed: 2 + 1 header row.
    EXPECT_EQ(form->grid.rowCount(), 3);
    answer("是");
    form->toolbar.clickButton(3);
    EXPECT_EQ(columnTexts(form->grid, 2), (std::vector<std::string>{"O'Neil 清洗"}));
    // The row is still in the table after the delete; only its XS mark has changed, which is why
    // the list hides it.
    EXPECT_EQ(scalar("select XS from fwxm where ID=1"), "真");

    // The retired item can no longer be picked in this list, so its ID is set directly and the
    // editor is opened by its window name.
    serviceItemEditId = "1";
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<ServiceItemEditForm&>(w);
        EXPECT_TRUE(editor.retired.checked());
        editor.retired.setChecked(false);
        editor.saveButton.click();
    });
    openWindow("ServiceItemEditForm");
    EXPECT_EQ(scalar("select XS from fwxm where ID=1"), "假");
    form->close();
}

}  // namespace

// 服务费用 and 员工提成 are sums of money, read as every amount is: refused by their caption with the
// editor left open, or stored as the plain number (sqlite3 reads it back).
TEST_F(ServiceItemTest, TheFeeAndTheCommissionReadEveryAmountAlike)
{
    // A row with a stored value must be accepted and one with nullptr refused for the given
    // reason. Thousands separators and full-width digits are accepted, and -0 loses its sign,
    // while three decimals are refused rather than rounded.
    const struct {
        const char* typed;
        const char* stored;  // nullptr: refused
        const char* reason;
    } cases[] = {{"1e308", nullptr, "不是数字"},        {"inf", nullptr, "不是数字"},   {"99999999999999.99", nullptr, "超出"},
                 {"80.125", nullptr, "最多2位小数"},    {"-3", nullptr, "不能为负数"}, {"1,000", "1000.0", nullptr},
                 {"１２３", "123.0", nullptr},          {"-0", "0.0", nullptr}};
    auto form = open();
    for (const bool commission : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(commission ? "员工提成 " : "服务费用 ") + c.typed);
            // Puts both amounts back before each case, so that a refused entry is compared with 30
            // or 5 and not with what an earlier case stored.
            run("update fwxm set JE = 30, FWTC = 5 where ID = 1");
            form->grid.setFocusCell(1, 1);
            whenModal([&](forms::Window& w) {
                auto& editor = dynamic_cast<ServiceItemEditForm&>(w);
                (commission ? editor.commissionBox : editor.feeBox).setText(c.typed);
                editor.saveButton.click();
                if (c.stored) return;
                // Position 0 means that the message opens with the caption of the very field that
                // was refused, so the two amounts cannot be mixed up.
                EXPECT_EQ(0u, lastMessage().find(commission ? "员工提成：" : "服务费用：")) << lastMessage();
                EXPECT_NE(std::string::npos, lastMessage().find(c.reason)) << lastMessage();
                EXPECT_TRUE(editor.loaded());
                // A refused save leaves the editor loaded, so the steps close it themselves; an
                // accepted one has already returned above.
                editor.close();
            });
            form->toolbar.clickButton(2);
            const std::string stored = testsupport::sqlite3Says(
                dir.file("kv_data.wdb"), commission ? "select FWTC from fwxm where ID = 1" : "select JE from fwxm where ID = 1");
            // For a refused amount the expected value is the one set at the start of the case,
            // which proves that nothing was written.
            EXPECT_EQ(c.stored ? c.stored : (commission ? "5.0" : "30.0"), stored);
        }
    }
    form->close();
}
