// The controls that the data layer fills and reads, driven only through the plain targets it sees.
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

using namespace forms;

namespace {

// What a fill leaves: the entries and the current one.
std::string listed(const platform::ListTarget& list)
{
    // Each entry is written as text:data; and the current index follows the @, so an empty list
    // with no current entry gives "@-1".
    std::string out;
    for (int i = 0; i < list.count(); ++i) out += list.itemText(i) + ":" + std::to_string(list.itemData(i)) + ";";
    return out + "@" + std::to_string(list.currentIndex());
}

void fillThroughTarget(platform::ListTarget& list)
{
    // Clearing first makes the indexes start at 0 again, which the returned values 0, 1 and 2 rely
    // on.
    list.clear();
    EXPECT_EQ(0, list.addItem("", -1));
    EXPECT_EQ(1, list.addItem("总仓库", 1));
    EXPECT_EQ(2, list.addItem("旧件库", 2));
    list.setCurrentIndex(2);
}

}  // namespace

TEST(Targets, ComboBoxAndListViewFillAlike)
{
    Window window{"W", 300, 200};
    ComboBox& combo = window.add<ComboBox>("组合框1", 0, 0, 120, 20);
    ListView& view = window.add<ListView>("超级列表框1", 0, 30, 120, 100);
    // Both controls are reduced to the same interface, so one run of checks holds them to the same
    // behaviour.
    for (platform::ListTarget* list : {static_cast<platform::ListTarget*>(&combo), static_cast<platform::ListTarget*>(&view)}) {
        fillThroughTarget(*list);
        EXPECT_EQ(":-1;总仓库:1;旧件库:2;@2", listed(*list));
        // Outside the list: no entry, an empty text and item data 0.
        list->setCurrentIndex(7);
        // Index 7 with three entries clears the choice; it is not cut down to the last entry.
        EXPECT_EQ(-1, list->currentIndex());
        EXPECT_EQ("", list->itemText(3));
        EXPECT_EQ(0, list->itemData(-1));
    }
    EXPECT_EQ("旧件库", view.itemCaption(2));
    EXPECT_EQ(2, combo.itemData(2));
}

TEST(Targets, TreeBoxGrowsThroughItsTarget)
{
    Window window{"W", 300, 200};
    TreeBox& box = window.add<TreeBox>("树型框1", 0, 0, 200, 150);
    platform::TreeTarget& tree = box;
    // Parent -1 puts the item at the top level. The returned index serves as the parent of the
    // next insert and for later queries.
    int root = tree.insertItem(-1, "配件资料中心", -1, 0);
    int child = tree.insertItem(root, "分类", 12, 0);
    tree.expand(root);
    tree.setSelectedIndex(child);
    EXPECT_EQ(2, tree.count());
    EXPECT_EQ(12, tree.itemValue(child));
    EXPECT_EQ(root, tree.parentIndex(child));
    EXPECT_EQ(-1, tree.parentIndex(root));
    EXPECT_EQ(child, tree.selectedIndex());
    EXPECT_TRUE(box.expanded(root));

    // Writing the item list replaces every item.
    std::string list = box.itemList();
    // The text was taken before this clear, so the tree is rebuilt from the text alone.
    tree.clear();
    EXPECT_EQ(0, tree.count());
    tree.setItemList(list);
    EXPECT_EQ("分类", box.itemCaption(1));
    // Depth counts from one: the top item has 1 and its child 2, so the nesting survived the round
    // trip.
    EXPECT_EQ(2, box.itemDepth(1));
}

TEST(Targets, SetFocusPutsTheInputFocusIntoTheControl)
{
    Window window{"单据", 300, 200};
    EditBox& edit = window.add<EditBox>("编号", 10, 10, 120, 24);
    TreeBox& tree = window.add<TreeBox>("树型框1", 10, 40, 120, 100);
    window.load();
    // A widget has the keyboard focus only while its window is the active one, so the window is
    // activated before setFocus is tried.
    QApplication::setActiveWindow(window.widget());
    static_cast<platform::TextTarget&>(edit).setFocus();
    // Activation and focus changes arrive as events; they are handled here before the focus is
    // read.
    QApplication::processEvents();
    EXPECT_TRUE(edit.widget()->hasFocus());
    static_cast<platform::TreeTarget&>(tree).setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(tree.widget()->hasFocus());
    EXPECT_EQ("", static_cast<platform::TextTarget&>(edit).text());
    window.close();
}
