// Moving categories up and down: the positions written, the reload, and the moved category
// selected again, as the tree menus of the parts and partner lists run it.
#include "common/trees/trees.h"

#include "common/treeorder.h"
#include "data/categorytree.h"
#include "platform/dialogs.h"

namespace {

class TreeOrderTest : public CategoryWindowTest {
protected:
    void load() { genericTables.loadTree("pjlbsj", tree, {"配件资料中心"}, {-1}, {0}, &shownRows); }
    // As the list's menu runs it: a refusal or failure shown, the tree shown again.
    void reorder(const std::string& table, int direction)
    {
        const std::string error = reorderTreeNode(table, tree, shownRows, direction);
        if (!error.empty()) showMessageBox(error, 0);
    }
    // "向上移动" (-1) or "向下移动" (1) on the category with this caption.
    void move(const std::string& caption, int direction)
    {
        tree.choose(indexOf(caption));
        const int value = tree.itemValue(tree.selectedIndex());
        reorder("pjlbsj", direction);
        load();
        selectTreeItem(value, tree);
    }
    ShownCategories shownRows;
    std::string positions() { return stored("select group_concat(MC||'='||PX, ',') from (select * from pjlbsj order by ID)"); }
};

}  // namespace

TEST_F(TreeOrderTest, NeighboursOneApartChangePlaces)
{
    run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (1, '甲', '1', '-1', '1'), (2, '乙', '2', '-1', '2')");
    load();
    move("乙", -1);
    EXPECT_EQ("甲=2,乙=1", positions());
    EXPECT_EQ((Shown{"配件资料中心@1", "乙@2", "甲@2"}), shown());
    EXPECT_EQ(1, tree.selectedIndex());

    move("乙", 1);
    EXPECT_EQ("甲=1,乙=2", positions());
    EXPECT_EQ(2, tree.selectedIndex());
    EXPECT_EQ("乙", tree.itemCaption(2));
    EXPECT_EQ(0u, messageCount());
}

TEST_F(TreeOrderTest, PositionsAreShiftedNotExchanged)
{
    // 1 and 5: both shift by one and keep their order.
    run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (1, '甲', '1', '-1', '1'), (2, '乙', '2', '-1', '5')");
    load();
    move("乙", -1);
    EXPECT_EQ("甲=2,乙=4", positions());
    EXPECT_EQ((Shown{"配件资料中心@1", "甲@2", "乙@2"}), shown());
    EXPECT_EQ(2, tree.selectedIndex());

    // Equal positions 3: the second moves up to 2 and the first down to 4.
    run("update pjlbsj set PX = 3 where ID > 0");
    load();
    move("乙", -1);
    EXPECT_EQ("甲=4,乙=2", positions());
    EXPECT_EQ((Shown{"配件资料中心@1", "乙@2", "甲@2"}), shown());
}

TEST_F(TreeOrderTest, TheNeighboursSubtreeIsSkipped)
{
    run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (1, '甲', '1', '-1', '1'), (2, '乙', '2', '-1', '2'),"
        "(3, '甲一', '3', '1', '1'), (4, '甲二', '4', '1', '2')");
    load();
    int previous = -5, next = -5;
    tree.choose(indexOf("乙"));
    findSiblingTreeItem(tree, previous, next);
    EXPECT_EQ(indexOf("甲"), previous);
    EXPECT_EQ(-5, next);

    move("乙", -1);
    EXPECT_EQ("甲=2,乙=1,甲一=1,甲二=2", positions());
    EXPECT_EQ((Shown{"配件资料中心@1", "乙@2", "甲@2", "甲一@3", "甲二@3"}), shown());
    EXPECT_EQ(1, tree.selectedIndex());

    move("甲", 1);  // the last child: no next sibling
    EXPECT_EQ("甲=2,乙=1,甲一=1,甲二=2", positions());
    EXPECT_EQ("甲", tree.itemCaption(tree.selectedIndex()));
}

TEST_F(TreeOrderTest, EndsAndFixedItemsWriteNothing)
{
    run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (1, '甲', '1', '-1', '1'), (2, '乙', '2', '-1', '2'),"
        "(3, '甲一', '3', '1', '1')");
    load();
    move("甲", -1);       // the first child
    move("乙", 1);        // the last child
    move("甲一", -1);     // an only child
    move("配件资料中心", 1);  // a fixed item with no sibling
    EXPECT_EQ("甲=1,乙=2,甲一=1", positions());

    // With two fixed items, the neighbour of one is the other: nothing either.
    genericTables.loadTree("khlbsj", tree, {"所有分类", "维修自分类"}, {-1, -6}, {0}, &shownRows);
    tree.choose(1);
    reorder("khlbsj", -1);
    tree.choose(0);
    reorder("khlbsj", 1);
    EXPECT_EQ("", genericTables.getLastError());
    EXPECT_EQ(0u, messageCount());

    // Selecting by a value of 0 or less, or one that is not there, selects nothing new.
    load();
    tree.setSelectedIndex(-1);
    selectTreeItem(-1, tree);
    selectTreeItem(0, tree);
    selectTreeItem(99, tree);
    EXPECT_EQ(-1, tree.selectedIndex());
}

TEST_F(TreeOrderTest, AFailingBatchIsShownAndChangesNeither)
{
    run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (1, '甲', '1', '-1', '1'), (2, '乙', '2', '-1', '2')");
    load();
    run("create trigger nomove before update of PX on pjlbsj when new.ID = 2 begin select raise(abort, '不许移动'); end");
    tree.choose(indexOf("乙"));
    reorder("pjlbsj", -1);
    ASSERT_EQ(1u, messageCount());
    EXPECT_NE(std::string::npos, lastMessage().find("不许移动"));
    EXPECT_EQ("甲=1,乙=2", positions());
}
