// The data dictionary window: the fixed categories, adding, renaming and deleting values.
#include "masterdata/masterdatafixture.h"

#include "masterdata/datadictionaryform.h"
#include "platform/forms/controls.h"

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
    form->toolbar.clickButton(1);  // empty: nothing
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
    EXPECT_EQ(messages().back(), "是否确认删除数据？");
    EXPECT_EQ(columnTexts(form->grid, 0), (std::vector<std::string>{"个人", "临时"}));
    EXPECT_EQ(scalar("select count(*) from jcxx where MC='单位'"), "0");
    form->close();
}

}  // namespace
