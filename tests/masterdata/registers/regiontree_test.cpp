// The region tree: levels read once as they open, the chosen path, and adding, renaming and
// deleting regions in place.
#include "masterdata/masterdatafixture.h"

#include "masterdata/regiontreeform.h"
#include "support/renderingcheck.h"

#include <QImage>

#include <QTest>

namespace {

class RegionTreeTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        run("insert into jcxx (ID, MC, LBBM, I1) values (100, '广东', '2040', 0), (101, '深圳', '2040', 100),"
            "(102, '南山', '2040', 101), (103, '广州', '2040', 100), (104, '北京', '2040', 0),"
            "(105, '孤儿', '2040', 999)");
        regionPickerResult = "old";
    }
    std::unique_ptr<RegionTreeForm> open()
    {
        auto form = std::make_unique<RegionTreeForm>();
        form->load();
        return form;
    }
    // The index of the item with this caption; -1 when none.
    static int find(const RegionTreeForm& form, const std::string& caption)
    {
        for (int i = 0; i < form.tree.count(); ++i)
            if (form.tree.itemCaption(i) == caption) return i;
        return -1;
    }
    static std::vector<std::string> children(const RegionTreeForm& form, int item)
    {
        std::vector<std::string> out;
        for (int i = item + 1; i < form.tree.count() && form.tree.itemDepth(i) > form.tree.itemDepth(item); ++i)
            if (form.tree.itemDepth(i) == form.tree.itemDepth(item) + 1) out.push_back(form.tree.itemCaption(i));
        return out;
    }
    // Ends the label edit that is open as the operator would: typed text and Enter.
    static void typeLabel(RegionTreeForm& form, const char* text)
    {
        forms::pumpEvents();
        ASSERT_TRUE(form.tree.editingLabel());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
        forms::pumpEvents();
    }
};

TEST_F(RegionTreeTest, TheRootOpensOnTheTopLevelAndEachRegionIsReadOnceWhenItOpens)
{
    auto form = open();
    EXPECT_EQ(regionPickerResult, "");
    EXPECT_EQ(form->tree.itemCaption(0), kRegionRootText);
    EXPECT_EQ(form->tree.selectedIndex(), 0);
    EXPECT_EQ(children(*form, 0), (std::vector<std::string>{"广东", "北京"}));
    const int guangdong = find(*form, "广东");
    EXPECT_EQ(children(*form, guangdong), (std::vector<std::string>{kRegionPlaceholderText}));

    run("insert into jcxx (ID, MC, LBBM, I1) values (106, '佛山', '2040', 100)");
    form->tree.choose(guangdong);
    EXPECT_EQ(children(*form, guangdong), (std::vector<std::string>{"深圳", "广州", "佛山"}));
    run("insert into jcxx (ID, MC, LBBM, I1) values (107, '珠海', '2040', 100)");
    form->tree.collapse(guangdong);
    form->tree.expand(guangdong);
    EXPECT_EQ(children(*form, guangdong), (std::vector<std::string>{"深圳", "广州", "佛山"}));
    EXPECT_EQ(find(*form, "孤儿"), -1);

    form->tree.choose(find(*form, "北京"));  // a leaf loses its open button
    EXPECT_EQ(form->tree.childCount(find(*form, "北京")), 0);
    ASSERT_TRUE(form->savePng(renderingPath("regiontree")));
    // Read back: the root and the three regions under 广东 and 北京, one row each, and nothing below.
    const QImage shown = testsupport::readRendering(renderingPath("regiontree"));
    ASSERT_FALSE(shown.isNull());
    const QRect tree = testsupport::areaIn(form->widget(), form->tree.widget());
    const int rowHeight = 18;
    EXPECT_GT(testsupport::darkPixels(shown, QRect(tree.left(), tree.top(), tree.width(), 6 * rowHeight)), 200);
    EXPECT_EQ(0, testsupport::darkPixels(shown, QRect(tree.left() + 2, tree.bottom() - rowHeight, tree.width() - 4, rowHeight - 2)));
    form->close();
}

TEST_F(RegionTreeTest, ChoosingGivesTheNamesFromTheTopDownAndTheRootGivesNothing)
{
    auto form = open();
    form->chooseButton.click();  // the root
    EXPECT_TRUE(form->loaded());
    EXPECT_EQ(regionPickerResult, "");

    form->tree.choose(find(*form, "广东"));
    form->tree.choose(find(*form, "深圳"));
    form->tree.choose(find(*form, "南山"));
    form->chooseButton.click();
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(regionPickerResult, "广东深圳南山");

    auto again = open();
    EXPECT_EQ(regionPickerResult, "");
    again->tree.choose(find(*again, "北京"));
    again->tree.raise(forms::ev::DoubleClick);  // a region without sub-regions is chosen
    EXPECT_EQ(regionPickerResult, "北京");
}

TEST_F(RegionTreeTest, ARegionAddedUnderTheRootIsStoredAtTheTopLevel)
{
    auto form = open();
    platform::scriptedMenuChoices().push_back("添加下级目录");
    form->tree.raise(forms::ev::RightButtonDown);
    const int added = find(*form, kNewRegionText);
    ASSERT_GT(added, 0);
    EXPECT_EQ(form->tree.parentIndex(added), 0);
    typeLabel(*form, "Hainan");
    EXPECT_EQ(scalar("select LBBM||':'||I1 from jcxx where MC='Hainan'"), "2040:0");
    EXPECT_EQ(std::to_string(form->tree.itemValue(find(*form, "Hainan"))), scalar("select ID from jcxx where MC='Hainan'"));

    // Under a region never opened: its stored sub-regions first, the new item last.
    form->tree.setSelectedIndex(find(*form, "广东"));
    form->addChildRegion();
    typeLabel(*form, "Dongguan");
    EXPECT_EQ(children(*form, find(*form, "广东")), (std::vector<std::string>{"深圳", "广州", "Dongguan"}));
    EXPECT_EQ(scalar("select I1 from jcxx where MC='Dongguan'"), "100");
    form->close();
}

TEST_F(RegionTreeTest, RenameStoresTheNewNameAndTheRootCreatesNothing)
{
    auto form = open();
    form->tree.choose(find(*form, "北京"));
    form->renameRegion();
    typeLabel(*form, "Beijing");
    EXPECT_EQ(scalar("select MC from jcxx where ID=104"), "Beijing");

    const std::string before = scalar("select count(*) from jcxx");
    form->tree.choose(0);
    form->renameRegion();  // refused on the root
    EXPECT_FALSE(form->tree.editingLabel());
    form->tree.editLabel(0);  // an edit of the root's label by other means
    typeLabel(*form, "Earth");
    EXPECT_EQ(form->tree.itemCaption(0), kRegionRootText);
    EXPECT_EQ(scalar("select count(*) from jcxx"), before);
    form->close();
}

TEST_F(RegionTreeTest, OnlyALeafIsDeletedAndOnlyAfterYes)
{
    auto form = open();
    form->tree.choose(find(*form, "广东"));
    form->deleteRegionNode();
    EXPECT_EQ(lastMessage(), "当前项目还有子项，不能删除，需先删除子项才能删除当前项！");

    form->tree.choose(find(*form, "广州"));
    answer("否");
    form->deleteRegionNode();
    EXPECT_EQ(lastMessage(), "您确定要删除已选择的项目【广州】吗？");
    EXPECT_NE(find(*form, "广州"), -1);
    answer("是");
    form->deleteRegionNode();
    EXPECT_EQ(find(*form, "广州"), -1);
    EXPECT_EQ(scalar("select count(*) from jcxx where ID=103"), "0");
    EXPECT_EQ(scalar("select count(*) from jcxx where ID=100"), "1");
    form->close();
}

// Another workstation (the sqlite3 tool) acts on the region between the tree's reading and the
// delete: the refusal names it as the tree showed it, nothing is written, and the tree drops only a
// region that is gone and shows one renamed or moved as it is stored.
TEST_F(RegionTreeTest, ADeleteOfARegionChangedElsewhereIsToldAndWritesNothing)
{
    struct Case {
        const char* name;
        const char* elsewhere;
        const char* told;
        const char* shown;   // the caption of 广州's item afterwards, "" when none
        const char* stored;  // the IDs left under 广东 and 广州, as the sqlite3 tool reads them
    };
    const std::vector<Case> cases = {
        {"nothing elsewhere", "", "", "", "101"},
        {"deleted elsewhere", "delete from jcxx where ID = 103", "地址【广州】已被其他工作站删除，本次没有写入任何数据。", "", "101"},
        {"a sub-region added elsewhere", "insert into jcxx (ID, MC, LBBM, I1) values (110, '天河', '2040', 103)",
         "当前项目还有子项，不能删除，需先删除子项才能删除当前项！", "广州", "101|103|110"},
        {"renamed elsewhere", "update jcxx set MC = '广州市' where ID = 103", "地址【广州】已被其他工作站修改，本次没有写入任何数据。",
         "广州市", "101|103"},
        {"moved elsewhere", "update jcxx set I1 = 104 where ID = 103", "地址【广州】已被其他工作站修改，本次没有写入任何数据。", "广州",
         "101|103"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("delete from jcxx where ID >= 103 and ID <> 104");
        run("insert into jcxx (ID, MC, LBBM, I1) values (103, '广州', '2040', 100)");
        auto form = open();
        form->tree.choose(find(*form, "广东"));
        form->tree.expand(find(*form, "广东"));
        form->tree.choose(find(*form, "广州"));
        if (*c.elsewhere) {
            EXPECT_EQ("", testsupport::sqlite3Says(dir.file("kv_data.wdb"), c.elsewhere));
        }
        platform::clearShownMessages();
        answer("是");
        form->deleteRegionNode();
        std::vector<std::string> told{"您确定要删除已选择的项目【广州】吗？"};
        if (*c.told) told.push_back(c.told);
        EXPECT_EQ(told, messages());
        std::string shown;
        for (int i = 0; i < form->tree.count(); ++i)
            if (form->tree.itemValue(i) == 103) shown = form->tree.itemCaption(i);
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ(c.stored, testsupport::sqlite3Says(dir.file("kv_data.wdb"),
                                                     "select group_concat(ID, '|') from (select ID from jcxx where ID in (101, 103) or I1 = 103 order by ID)"));
        form->close();
    }
}

// Another workstation (the sqlite3 tool) renames, moves or deletes the region while the operator types
// its new name: the rename is refused by the name the tree showed, nothing is written, and the tree
// shows the region as it stands. A sibling's change is no reason, nor are the tree's own renames.
TEST_F(RegionTreeTest, ARenameOfARegionChangedElsewhereWhileTypedIsRefusedByItsName)
{
    struct Case {
        const char* name;
        const char* elsewhere;
        const char* told;    // "" when renamed
        const char* stored;  // MC|I1 of 广州 afterwards, "" when gone
        const char* shown;   // its caption in the tree afterwards, "" when none
    };
    const std::vector<Case> cases = {
        {"nothing elsewhere", "", "", "Canton|100", "Canton"},
        {"a sibling renamed", "update jcxx set MC = '深圳市' where ID = 101", "", "Canton|100", "Canton"},
        {"renamed elsewhere", "update jcxx set MC = '广州市' where ID = 103", "地址【广州】已被其他工作站修改，本次没有写入任何数据。", "广州市|100",
         "广州市"},
        {"moved elsewhere", "update jcxx set I1 = 104 where ID = 103", "地址【广州】已被其他工作站修改，本次没有写入任何数据。", "广州|104", "广州"},
        {"deleted elsewhere", "delete from jcxx where ID = 103", "地址【广州】已被其他工作站删除，本次没有写入任何数据。", "", ""},
    };
    const std::string db = dir.file("kv_data.wdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("delete from jcxx where ID >= 103 and ID <> 104");
        run("update jcxx set MC = '深圳' where ID = 101");
        run("insert into jcxx (ID, MC, LBBM, I1) values (103, '广州', '2040', 100)");
        platform::clearShownMessages();
        auto form = open();
        form->tree.expand(find(*form, "广东"));
        form->tree.choose(find(*form, "广州"));
        form->renameRegion();
        if (*c.elsewhere) {
            EXPECT_EQ("", testsupport::sqlite3Says(db, c.elsewhere));
        }
        typeLabel(*form, "Canton");
        EXPECT_EQ(*c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{}, messages());
        EXPECT_EQ(c.stored, testsupport::sqlite3Says(db, "select MC || '|' || I1 from jcxx where ID = 103"));
        forms::pumpEvents();
        std::string shown;
        for (int i = 0; i < form->tree.count(); ++i)
            if (form->tree.itemValue(i) == 103) shown = form->tree.itemCaption(i);
        EXPECT_EQ(c.shown, shown);
        if (*c.stored && !*c.told) {
            // Its own rename is no change elsewhere: a second one goes through.
            form->renameRegion();
            typeLabel(*form, "Guangzhou");
            EXPECT_EQ("Guangzhou", testsupport::sqlite3Says(db, "select MC from jcxx where ID = 103"));
            EXPECT_TRUE(messages().empty());
        }
        form->close();
    }
}

TEST_F(RegionTreeTest, TheFieldPickerReachesTheTreeByItsName)
{
    EXPECT_TRUE(isWindowRegistered("RegionTreeForm"));
    whenModal([](forms::Window& w) {
        auto& form = dynamic_cast<RegionTreeForm&>(w);
        for (int i = 0; i < form.tree.count(); ++i)
            if (form.tree.itemCaption(i) == "北京") form.tree.choose(i);
        form.chooseButton.click();
    });
    openWindow("RegionTreeForm");
    EXPECT_EQ(regionPickerResult, "北京");
}

}  // namespace
