// The data dictionary window: the fixed categories, adding, renaming and deleting values.
#include "masterdata/masterdatafixture.h"

#include "masterdata/datadictionaryform.h"
#include "platform/forms/controls.h"
#include "support/testsupport.h"

#include <sqlite3.h>

namespace {

class DictionaryTest : public MasterDataTest {
protected:
    std::unique_ptr<DataDictionaryForm> open()
    {
        auto form = std::make_unique<DataDictionaryForm>();
        form->load();
        return form;
    }
    // The input box's answer: a text and 确定, or cancel.
    static void type(const std::string& text, bool confirm = true)
    {
        whenModal([text, confirm](forms::Window& w) {
            w.findAs<forms::EditBox>("编辑框_输入")->setText(text);
            w.findAs<forms::Button>(confirm ? "按钮_确定" : "按钮_取消")->click();
        });
    }
    std::unique_ptr<DataDictionaryForm> openOn(int index)
    {
        auto form = open();
        form->categories.choose(index);
        return form;
    }
};

TEST_F(DictionaryTest, TheFirstCategoryIsListedInTheOrderItsValuesWereAdded)
{
    auto form = open();
    EXPECT_EQ(form->categories.count(), 22);
    EXPECT_EQ(form->categories.itemCaption(21), "货运方式");
    EXPECT_EQ(form->grid.cellText(0, 0), "客户类型");
    EXPECT_EQ(columnTexts(form->grid, 0), (std::vector<std::string>{"个人", "单位", "临时"}));
    form->categories.choose(21);
    EXPECT_EQ(form->grid.cellText(0, 0), "货运方式");
    run("delete from jcxx where LBBM='3080'");
    form->categories.choose(0);
    form->categories.choose(21);
    EXPECT_EQ(form->grid.cellText(0, 0), "货运方式");  // also without values
    EXPECT_EQ(form->grid.rowCount(), 1);
    form->close();
}

TEST_F(DictionaryTest, AddingAndRenamingWriteTheCategoryAndNothingElse)
{
    run("delete from jcxx where LBBM='2050'");
    auto form = openOn(15);  // 物品单位 2050
    type("台");
    form->toolbar.clickButton(1);
    type("台");
    form->toolbar.clickButton(1);  // the same text twice is allowed
    type("", true);
    form->toolbar.clickButton(1);  // empty: refused by name
    EXPECT_EQ(std::vector<std::string>{"名称不能为空！"}, messages());
    platform::clearShownMessages();
    type("件", false);
    form->toolbar.clickButton(1);  // cancelled: nothing
    EXPECT_EQ(columnTexts(form->grid, 0), (std::vector<std::string>{"台", "台"}));
    EXPECT_EQ(scalar("select count(*) from jcxx where LBBM='2050'"), "2");

    run("update jcxx set BZ='x', BH='y' where LBBM='2050'");
    form->grid.setFocusCell(2, 0);
    type("O'Neil 箱");
    form->toolbar.clickButton(2);
    EXPECT_EQ(columnTexts(form->grid, 0), (std::vector<std::string>{"台", "O'Neil 箱"}));
    EXPECT_EQ(scalar("select '['||BH||BZ||PPID||']'||LBBM from jcxx where MC='O''Neil 箱'"), "[]2050");
    EXPECT_TRUE(messages().empty());

    form->grid.setFocusCell(0, 0);
    const auto shown = platform::shownModals().size();
    form->toolbar.clickButton(2);  // the header row: nothing asked
    EXPECT_EQ(platform::shownModals().size(), shown);
    form->close();
}

TEST_F(DictionaryTest, DeleteAsksAndRemovesTheRow)
{
    auto form = open();
    form->grid.setFocusCell(2, 0);
    answer("否");  // No
    form->toolbar.clickButton(3);
    EXPECT_EQ(form->grid.rowCount(), 4);
    answer("是");
    form->toolbar.clickButton(3);
    EXPECT_EQ(messages().back(), "是否确认删除数据？（单位）");
    EXPECT_EQ(columnTexts(form->grid, 0), (std::vector<std::string>{"个人", "临时"}));
    EXPECT_EQ(scalar("select count(*) from jcxx where MC='单位'"), "0");
    form->close();
}

// Another workstation deleted the listed entry 单位 and saved a new 单位 of the same category: the
// list's delete of the listed row is refused by name and the new entry stays.
TEST_F(DictionaryTest, DeleteOfAnEntryDeletedElsewhereLeavesTheEntrySavedAfterIt)
{
    auto form = open();
    form->grid.setFocusCell(2, 0);
    ASSERT_EQ("单位", form->grid.cellText(2, 0));
    const std::string id = form->grid.cellText(2, 1);
    const std::string category = scalar("select LBBM from jcxx where ID = " + id);
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(other, ("delete from jcxx where ID = " + id).c_str(), nullptr, nullptr, nullptr));
    sqlite3_close(other);
    // Its save goes through the same insert routine as this workstation's.
    dbConnection.execute("insert into jcxx (MC, LBBM) values ('单位', '" + category + "')");
    ASSERT_EQ("", dbConnection.getLastError());
    answer("是");
    form->toolbar.clickButton(3);
    EXPECT_EQ(messages().back(), "字典项【单位】已被其他工作站删除，本次没有写入任何数据。");
    EXPECT_EQ(testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select count(*) from jcxx where MC = '单位'"), "1");
    // Read again: the new entry in place of the one gone.
    EXPECT_EQ(columnTexts(form->grid, 0), (std::vector<std::string>{"个人", "临时", "单位"}));
    EXPECT_NE(id, form->grid.cellText(3, 1));
    form->close();
}

// Another workstation renamed the listed entry 单位: the list's delete of it as listed is refused as
// changed, the entry stays under its new name, and the list shows it so; deleted again as shown, it goes.
TEST_F(DictionaryTest, DeleteOfAnEntryRenamedElsewhereIsRefusedAndTheListShowsItAsStored)
{
    auto form = open();
    form->grid.setFocusCell(2, 0);
    ASSERT_EQ("单位", form->grid.cellText(2, 0));
    const std::string id = form->grid.cellText(2, 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(other, ("update jcxx set MC = '单位客户' where ID = " + id).c_str(), nullptr, nullptr, nullptr));
    sqlite3_close(other);
    answer("是");
    form->toolbar.clickButton(3);
    EXPECT_EQ(messages().back(), "字典项【单位】已被其他工作站修改，本次没有写入任何数据。");
    EXPECT_EQ(testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select MC from jcxx where ID = " + id), "单位客户");
    EXPECT_EQ(columnTexts(form->grid, 0), (std::vector<std::string>{"个人", "单位客户", "临时"}));
    ASSERT_EQ(id, form->grid.cellText(form->grid.focusRow(), 1));
    answer("是");
    form->toolbar.clickButton(3);
    EXPECT_EQ(messages().back(), "是否确认删除数据？（单位客户）");
    EXPECT_EQ(testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select count(*) from jcxx where ID = " + id), "0");
    form->close();
}

}  // namespace
