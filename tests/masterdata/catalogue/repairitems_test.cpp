// Install and repair items: the kinds, the remembered order per kind, search and filters, and the
// editor's codes and checks.
#include "masterdata/masterdatafixture.h"
#include "common/listwindow/listwindow.h"

#include "masterdata/repairitemforms.h"
#include "masterdata/repairitemrules.h"
#include "platform/ini.h"

namespace {

// Seeds two brands, two categories and four items, then reruns the list form against them. Three
// items belong to kind 1010 and one to 1030. The row with the highest ID, 4, holds the lowest
// code, XM-0009, so ordering by ID and by code gives different lists, and the next code proposed
// for a new item is already taken.
class RepairItemTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // Reset before each case, because the first header click must find the toggle at zero to
        // sort descending.
        repairItemSortToggle = 0;
        repairItemSaved = 0;
        run("insert into dqpp (ID, BH, MC, SH) values (1, 'P-0001', '格力', '1'), (2, 'P-0002', '美的', '0')");
        run("insert into dqlb (ID, BH, MC) values (1, 'L-0001', '空调'), (2, 'L-0002', '冰箱')");
        // PPID and LBID hold the brand and category IDs as text, with -1 where none is chosen. The
        // doubled quote stores the name O'Neil 漏水, which later goes through search and edit.
        run("insert into wxxm (ID, BH, MC, PPID, LBID, LBBM, BZ, APP) values "
            "(1, 'XM-0010', '不制冷', '1', '1', '1010', '', '真'),"
            "(2, 'XM-0011', '噪音大', '2', '2', '1010', '', '假'),"
            "(3, 'XM-0012', '已修复', '-1', '-1', '1030', '', '假'),"
            "(4, 'XM-0009', 'O''Neil 漏水', '-1', '-1', '1010', '备注', '假')");
    }
    // Loads the list without showing a modal. A stored order has to be in the ini file before this
    // call, since the load applies it.
    std::unique_ptr<RepairItemListForm> open()
    {
        auto form = std::make_unique<RepairItemListForm>();
        form->load();
        return form;
    }
};

TEST(RepairItemRules, KindsStandInTheirOwnOrderAndOnlyTheWindowsClausesAreKept)
{
    EXPECT_EQ(repairItemKinds[0].code, "1010");
    EXPECT_EQ(repairItemKinds[1].caption, "  处理结果");
    EXPECT_EQ(repairItemKinds[5].code, "1035");
    // The descending clauses end in a space and the ascending ones do not. Marker and clause
    // functions must agree on this exact text.
    EXPECT_EQ(repairItemHeaderMarker("order by MC desc "), "项目名称▽");
    EXPECT_EQ(repairItemHeaderMarker("order by LBID"), "类别△");
    EXPECT_EQ(repairItemHeaderMarker(" order by ID"), "");
    EXPECT_EQ(repairItemOrderClause("代码", true), "order by BH desc ");
    EXPECT_EQ(repairItemOrderClause("备注", false), "");
    // An empty search becomes '%%', and 0 for category and brand adds no filter. The order clause
    // follows the escape character directly, with no space between.
    EXPECT_EQ(repairItemListCondition("1010", "", 0, 0, "order by MC desc "),
              " where LBBM='1010' and MC like '%%' escape '\\'order by MC desc ");
    // The category comes before the brand in the arguments: 2 ends up in LBID and 1 in PPID. The
    // quote in a'b is doubled, and an empty order falls back to ID.
    EXPECT_EQ(repairItemListCondition("1015", "a'b", 2, 1, ""),
              " where LBBM='1015' and MC like '%a''b%' escape '\\' and LBID = '2' and PPID = '1' order by ID");
}

TEST_F(RepairItemTest, AStoredOrderThatIsNotOneOfTheWindowsClausesIsIgnored)
{
    // The stored text must match a known clause as a whole; beginning like one is not enough.
    platform::writePrivateProfileString("排序", "1010", "order by MC; delete from wxxm", sysIniPath);
    EXPECT_EQ(storedRepairItemOrder("1010", sysIniPath), "");
    // A doubled blank and a full-width blank are tolerated, and the answer is the clause in its
    // standard spelling, trailing space included.
    platform::writePrivateProfileString("排序", "1010", "order  by　MC desc", sysIniPath);
    EXPECT_EQ(storedRepairItemOrder("1010", sysIniPath), "order by MC desc ");
}

TEST_F(RepairItemTest, TheFirstKindIsListedInItsStoredOrderAndHeaderClicksStoreTheNext)
{
    platform::writePrivateProfileString("排序", "1010", "order by BH", sysIniPath);
    auto form = open();
    EXPECT_EQ(form->kindGrid.cellText(0, 0), " ★维修项目类别★");
    EXPECT_EQ(form->kindGrid.cellText(2, 1), "1030");
    EXPECT_EQ(form->grid.cellText(0, 0), "代码△");
    // By code the order is XM-0009, XM-0010, XM-0011, so the row with ID 4 comes first.
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"O'Neil 漏水", "不制冷", "噪音大"}));
    EXPECT_EQ(columnTexts(form->grid, 2), (std::vector<std::string>{"", "空调", "冰箱"}));
    EXPECT_EQ(columnTexts(form->grid, 4), (std::vector<std::string>{"", "√", ""}));
    // One blank entry plus the two brands; nothing is selected at first.
    EXPECT_EQ(form->brandCombo.count(), 3);
    EXPECT_EQ(form->brandCombo.currentIndex(), -1);

    form->grid.raise(forms::ev::CellClicked, 0, 1);  // first click of the run: descending
    EXPECT_EQ(form->grid.cellText(0, 1), "项目名称▽");
    EXPECT_EQ(storedRepairItemOrder("1010", sysIniPath), "order by MC desc ");
    form->grid.raise(forms::ev::CellClicked, 0, 3);  // 备注 stores no order
    EXPECT_EQ(platform::getPrivateProfileString("排序", "1010", "<none>", sysIniPath), "");

    // Row 2 is kind 1030. It has no stored order of its own, so its header carries no marker.
    form->kindGrid.setFocusCell(2, 0);
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"已修复"}));
    EXPECT_EQ(form->grid.cellText(0, 0), "代码");
    form->close();
}

TEST_F(RepairItemTest, SearchAndFiltersStayWithinTheKind)
{
    auto form = open();
    form->searchBox.setText("O'N");
    form->searchButton.click();
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"O'Neil 漏水"}));
    form->searchBox.setText("");
    form->categoryCombo.setCurrentIndex(2);  // 冰箱
    form->searchButton.click();
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"噪音大"}));
    form->categoryCombo.setCurrentIndex(0);  // the blank entry filters nothing
    form->brandCombo.setCurrentIndex(1);     // 格力
    form->searchButton.click();
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"不制冷"}));
    EXPECT_TRUE(messages().empty());
    form->close();
}

TEST_F(RepairItemTest, NewItemsContinueTheNewestCodeAndEditsAreCheckedToo)
{
    auto form = open();
    // The handler is registered before the toolbar click, because that click runs the modal editor
    // and returns only after it closes.
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<RepairItemEditForm&>(w);
        EXPECT_EQ(editor.caption(), "安装维修项目编辑");
        EXPECT_EQ(editor.codeBox.text(), "XM-0010");  // after the code of the highest ID
        // Name and code are both wrong here, and the name is reported. Only after it is filled in
        // does the duplicate XM-0010 come up.
        editor.saveButton.click();
        EXPECT_EQ(lastMessage(), "您还没有输入名称，此项是必填项！");
        editor.nameBox.setText("漏氟");
        editor.saveButton.click();
        EXPECT_EQ(lastMessage(), "编号重复了，请修改！");
        editor.codeBox.setText("XM-0013");
        editor.brandCombo.setCurrentIndex(1);
        editor.appFlag.setChecked(true);
        // Saving this way keeps the editor open for another item: the code moves on by one and the
        // app flag is cleared, while the chosen brand stays.
        editor.saveNewButton.click();
        EXPECT_EQ(editor.codeBox.text(), "XM-0014");
        EXPECT_FALSE(editor.appFlag.checked());
        EXPECT_EQ(editor.brandCombo.currentIndex(), 1);
        editor.nameBox.setText("缺氟");
        editor.saveNewButton.click();
        editor.cancelButton.click();
    });
    form->toolbar.clickButton(1);
    EXPECT_EQ(scalar("select group_concat(BH||':'||LBBM||':'||PPID||':'||LBID||':'||APP, ',') from wxxm where ID > 4"),
              "XM-0013:1010:1:-1:真,XM-0014:1010:1:-1:假");
    // The header, the three seeded items of the kind and the two new ones.
    EXPECT_EQ(form->grid.rowCount(), 6);

    // Row 3 is the item with ID 4, as the list is in ID order without a stored clause.
    form->grid.setFocusCell(3, 0);
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<RepairItemEditForm&>(w);
        EXPECT_EQ(editor.nameBox.text(), "O'Neil 漏水");
        editor.codeBox.setText("XM-0010");
        editor.saveButton.click();
        EXPECT_EQ(lastMessage(), "编号重复了，请修改！");
        // Keeping its own code is no duplicate; only another row's code is refused.
        editor.codeBox.setText("XM-0009");
        editor.saveButton.click();
    });
    form->toolbar.clickButton(2);
    // Saving with no brand or category chosen writes -1 back, not an empty value.
    EXPECT_EQ(scalar("select BH||':'||PPID||':'||LBID from wxxm where ID=4"), "XM-0009:-1:-1");

    form->kindGrid.setFocusCell(0, 0);  // the title row: no kind, so no new item
    const auto shown = platform::shownModals().size();
    form->toolbar.clickButton(1);
    EXPECT_EQ(platform::shownModals().size(), shown);
    form->close();
}

TEST_F(RepairItemTest, DeleteRemovesOnlyTheRowAfterTheQuestion)
{
    auto form = open();
    form->grid.setFocusCell(2, 0);
    // Refusing the question leaves the header and three items; the second attempt on the same row
    // then deletes it.
    answer("取消");
    form->toolbar.clickButton(3);
    EXPECT_EQ(form->grid.rowCount(), 4);
    answer("确认");
    form->toolbar.clickButton(3);
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"不制冷", "O'Neil 漏水"}));
    EXPECT_EQ(scalar("select count(*) from wxxm where ID=2"), "0");
    form->close();
}

// Another workstation (the sqlite3 tool) renamed the listed item: its delete as listed is refused as
// changed, naming it as listed, the item stays and the list shows it as stored.
TEST_F(RepairItemTest, DeleteOfAnItemRenamedElsewhereIsRefused)
{
    auto form = open();
    // Row 2 is ID 2. The rename comes after the list was loaded, so the grid still holds the old
    // name when the delete starts.
    form->grid.setFocusCell(2, 0);
    ASSERT_EQ("噪音大", form->grid.cellText(2, 1));
    EXPECT_EQ("", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "update wxxm set MC = '异响' where ID = 2"));
    answer("确认");
    form->toolbar.clickButton(3);
    EXPECT_EQ("维修项目【噪音大】已被其他工作站修改，本次没有写入任何数据。", lastMessage());
    EXPECT_EQ("异响", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select MC from wxxm where ID = 2"));
    // The list shows the item as stored, not the name it was refused under.
    const int shown = listwindow::findRowById(form->grid, "2");
    // Row 0 is the header, so a found item must lie above it.
    ASSERT_GT(shown, 0);
    EXPECT_EQ("异响", form->grid.cellText(shown, 1));
    form->close();
}

}  // namespace
