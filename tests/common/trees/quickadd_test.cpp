// Quick add from the "--增加--" entry of a dictionary combo box: the input box, the stored
// entry, and the separator that is never a choice.
#include "common/trees/trees.h"

#include "common/quickadd.h"
#include "data/mastertables.h"
#include "platform/forms/controls.h"

namespace {

class QuickAddTest : public CategoryWindowTest {
protected:
    void SetUp() override
    {
        CategoryWindowTest::SetUp();
        before = std::stoi(stored("select count(*) from jcxx where LBBM='3030'"));
        // The blank database's complaint categories (服务态度, 维修质量, 收费) and one of another list.
        run("insert into jcxx (ID, MC, LBBM) values (9003, '别的', '3070')");
        combo.on(forms::ev::SelectionChanged, [this](const forms::Event&) {
            quickAddListEntry("3030", combo, "类别");
            return 0;
        });
        refill();
    }
    void refill()
    {
        masterTables.fillDictionaryEntryList(combo, " where LBBM = '3030'");
        appendAddNewEntry(combo);
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < combo.count(); ++i) out.push_back(combo.itemText(i) + "=" + std::to_string(combo.itemData(i)));
        return out;
    }
    // The operator's answer to the input box: the typed name and OK, or cancel.
    static void answer(const std::string& name, bool ok = true)
    {
        platform::scriptedModalSteps().push_back([name, ok](forms::Window& w) {
            w.findAs<forms::EditBox>("编辑框_输入")->setText(name);
            w.findAs<forms::Button>(ok ? "按钮_确定" : "按钮_取消")->click();
        });
    }
    int addEntry() const { return combo.count() - 1; }
    // Entries of the category beyond those the test began with.
    std::string added() { return stored("select count(*) - " + std::to_string(before) + " from jcxx where LBBM='3030'"); }
    int before = 0;
};

}  // namespace

TEST_F(QuickAddTest, TheAddEntryStoresTheTypedNameAndSelectsIt)
{
    answer("O'Neil 配件");
    combo.choose(addEntry());
    ASSERT_EQ(1u, platform::shownModals().size());
    EXPECT_EQ("增加:类别", platform::shownModals()[0].caption);
    EXPECT_EQ(0, combo.currentIndex());
    EXPECT_EQ("O'Neil 配件", combo.itemText(0));
    const int id = combo.itemData(0);
    EXPECT_EQ("O'Neil 配件|3030", stored("select MC||'|'||LBBM from jcxx where ID=" + std::to_string(id)));
    EXPECT_EQ("--------=-1", entries()[entries().size() - 2]);
    EXPECT_EQ("--增加--=-2", entries().back());

    // The same name again is a second entry.
    answer("O'Neil 配件");
    combo.choose(addEntry());
    EXPECT_NE(id, combo.itemData(0));
    EXPECT_EQ("O'Neil 配件", combo.itemText(1));
    EXPECT_EQ("2", added());
    EXPECT_EQ(0u, messageCount());

    // Nothing typed can reach past its value.
    answer("x'); delete from jcxx; --");
    combo.choose(addEntry());
    EXPECT_EQ("x'); delete from jcxx; --", stored("select MC from jcxx where ID=" + std::to_string(combo.itemData(0))));
    EXPECT_EQ("3", added());
}

TEST_F(QuickAddTest, SeparatorCancelAndEmptyNameStoreNothing)
{
    combo.choose(addEntry() - 1);
    EXPECT_EQ(-1, combo.currentIndex());
    EXPECT_TRUE(platform::shownModals().empty());

    answer("冰箱", false);
    combo.choose(addEntry());
    EXPECT_EQ(-1, combo.currentIndex());
    EXPECT_EQ(0u, messageCount());

    answer("");
    combo.choose(addEntry());
    EXPECT_EQ(-1, combo.currentIndex());
    ASSERT_EQ(1u, messageCount());
    EXPECT_EQ("保存失败！", lastMessage());
    EXPECT_EQ("0", added());

    // An ordinary entry is the window's own business.
    combo.choose(1);
    EXPECT_EQ(1, combo.currentIndex());
    EXPECT_EQ(2u, platform::shownModals().size());
}

TEST_F(QuickAddTest, AFailedInsertIsShownAndSelectsNothing)
{
    run("create trigger noadd before insert on jcxx begin select raise(abort, '不能增加'); end");
    answer("冰箱");
    combo.choose(addEntry());
    ASSERT_EQ(1u, messageCount());
    EXPECT_NE(std::string::npos, lastMessage().find("不能增加"));
    EXPECT_EQ(-1, combo.currentIndex());
    EXPECT_EQ("服务态度", combo.itemText(1));
}
