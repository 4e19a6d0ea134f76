/*
 * Drives the TreeBox and ListView controls through their own calls and through simulated mouse,
 * keyboard and wheel input on the Qt widgets beneath them. Tree tests mostly build a byte string
 * with itemList, load it with setItemList and then address items by flat index, counted from the
 * top in display order with children right after their parent. Handlers registered with on()
 * append what they receive to local vectors, which are compared at the end. That comparison
 * separates changes made by the program, which stay silent in these tests, from those made by the
 * operator, which raise events. Tests that click or edit load the window first, because they need
 * rows laid out on screen.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPoint>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"
#include "support/treeinput.h"

using namespace forms;

namespace {

// One record of the list before encoding. The level counts from 1 for a top item, and the image is
// an index into the tree's ImageList, so 0 means the first picture.
struct Item {
    std::string caption;
    int value;
    int level;
    int image = 0;
};

// Appends four bytes, lowest first: 5 becomes 05 00 00 00 and -1 becomes FF FF FF FF. The cast to
// unsigned gives negative values a well-defined bit pattern to shift.
void putInt(std::string& out, int v)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
}

// The item list as the category-tree loader writes it.
std::string itemList(const std::vector<Item>& items)
{
    std::string out;
    for (const Item& i : items) {
        // A record is the caption, a zero byte and five ints, so 20 bytes follow the terminator.
        // The image number fills the first two ints, then come the value, a zero and the level.
        out += i.caption;
        out += '\0';
        putInt(out, i.image);
        putInt(out, i.image);
        putInt(out, i.value);
        putInt(out, 0);
        putInt(out, i.level);
    }
    return out;
}

// The tests rely on these positions. Items 1 and 3 are children of item 0, item 2 is the child of
// item 1, and item 4 is a second top item. Adding or reordering entries shifts the indexes and
// parents written into the expectations.
const std::vector<Item> kCategories = {
    {"配件资料中心", -1, 1}, {"空调", 5, 2}, {"压缩机", 7, 3}, {"电视", 6, 2}, {"维修自分类", -6, 1},
};

}  // namespace

TEST(TreeBox, ItemListGivesItemsInDisplayOrderWithTheirDepth)
{
    Window w("GoodsListForm", 400, 400);
    auto& t = w.add<TreeBox>("树型框_下拉", 0, 0, 250, 290);
    // Kept in a variable so that the tree's own output can be compared with it byte for byte
    // further down.
    const std::string bytes = itemList(kCategories);
    t.setItemList(bytes);
    ASSERT_EQ(5, t.count());
    const int depth[] = {1, 2, 3, 2, 1};
    // The parent is the nearest earlier item that is one level higher. Item 3 has level 2, so the
    // search passes items 2 and 1 and stops at item 0; top items answer -1.
    const int parent[] = {-1, 0, 1, 0, -1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(kCategories[static_cast<std::size_t>(i)].caption, t.itemCaption(i));
        EXPECT_EQ(kCategories[static_cast<std::size_t>(i)].value, t.itemValue(i));
        EXPECT_EQ(depth[i], t.itemDepth(i)) << i;
        EXPECT_EQ(parent[i], t.parentIndex(i)) << i;
    }
    // Index 5 is one past the end. Out-of-range indexes answer depth 0, which no real item has,
    // and parent -1.
    EXPECT_EQ(0, t.itemDepth(5));
    EXPECT_EQ(0, t.itemDepth(-1));
    EXPECT_EQ(-1, t.parentIndex(5));
    // Loading a list selects nothing, not even the first item.
    EXPECT_EQ(-1, t.selectedIndex());
    EXPECT_EQ(bytes, t.itemList());

    // An empty list empties the tree, as the loader writes one before the real list.
    t.setItemList(std::string());
    EXPECT_EQ(0, t.count());
}

TEST(TreeBox, LevelsThatSkipHangUnderTheDeepestItemAndCutRecordsEndTheList)
{
    Window w("W", 400, 400);
    auto& t = w.add<TreeBox>("树型框1", 0, 0, 250, 290);
    // The levels 1, 4, 0, 2 become the depths 1, 2, 1, 2. Level 4 can go only one step below the
    // item before it, level 0 is raised to a top item, and the last item then hangs under that one
    // at index 2.
    std::string bytes = itemList({{"根", -1, 1}, {"深", 3, 4}, {"零", 4, 0}, {"下", 5, 2}});
    bytes += "残";
    bytes += '\0';
    putInt(bytes, 1);  // a record cut short
    t.setItemList(bytes);
    // The cut record has its caption and terminator but only 4 of its 20 bytes. It is dropped
    // whole, and the four records before it stay.
    ASSERT_EQ(4, t.count());
    EXPECT_EQ(2, t.itemDepth(1));
    EXPECT_EQ(1, t.itemDepth(2));
    EXPECT_EQ(2, t.itemDepth(3));
    EXPECT_EQ(2, t.parentIndex(3));
}

TEST(TreeBox, InsertedItemGoesAfterTheParentsSubtree)
{
    Window w("W", 400, 400);
    auto& t = w.add<TreeBox>("树型框1", 0, 0, 250, 290);
    t.setItemList(itemList(kCategories));
    // The result is the new item's flat index. Item 1's subtree covers 1 and 2, so the new child
    // lands at 3 and every later item moves down by one.
    EXPECT_EQ(3, t.insertItem(1, "分类", 42));  // after 压缩机, before 电视
    EXPECT_EQ(3, t.itemDepth(3));
    EXPECT_EQ(1, t.parentIndex(3));
    EXPECT_EQ(42, t.itemValue(3));
    EXPECT_EQ("电视", t.itemCaption(4));
    // Parent -1 makes a top item, placed after everything else. Five loaded items and one inserted
    // make six, so its index is 6.
    EXPECT_EQ(6, t.insertItem(-1, "顶层", 9));
    EXPECT_EQ(1, t.itemDepth(6));
    // Getting a new child does not open the parent; that takes an explicit expand.
    EXPECT_FALSE(t.expanded(1));
    t.expand(1);
    EXPECT_TRUE(t.expanded(1));
}

TEST(TreeBox, OpeningRaisesItsIndexAndSubtreesAreRemovedWhole)
{
    Window w("W", 400, 400);
    auto& t = w.add<TreeBox>("树型框1", 0, 0, 250, 290);
    const int root = t.insertItem(-1, "区域", 0);
    const int child = t.insertItem(root, "广东", 5);
    t.insertItem(child, "深圳", 6);
    std::vector<int> opened;
    // The comma expression records the index and then returns 0 as the handler's answer, which
    // keeps the lambda to one statement.
    t.on(ev::ItemExpanded, [&](const Event& e) { return opened.push_back(e.a), 0; });
    t.expand(root);
    t.expand(child);
    t.collapse(child);
    t.expand(child);
    // The root is item 0 and its child item 1. Both openings of the child count, and the collapse
    // between them adds nothing here.
    EXPECT_EQ((std::vector<int>{0, 1, 1}), opened);
    EXPECT_EQ(1, t.firstChild(root));
    EXPECT_EQ(1, t.childCount(child));
    t.setItemValue(child, 50);
    EXPECT_EQ(50, t.itemValue(child));
    // Item 1 takes its own child with it, so three items shrink to one and the root has no
    // children left.
    t.removeItem(child);
    EXPECT_EQ(1, t.count());
    EXPECT_EQ(-1, t.firstChild(root));
}

TEST(TreeBox, SelectionEventsComeFromTheOperatorOnly)
{
    Window w("W", 400, 400);
    auto& t = w.add<TreeBox>("树型框_下拉", 0, 0, 250, 290);
    t.setItemList(itemList(kCategories));
    std::vector<int> chosen;
    t.on(ev::SelectionChanged, [&](const Event& e) {
        chosen.push_back(e.a);
        return 0;
    });
    // A selection set by the program moves the index but must not reach the handler, so 3 is
    // missing from the expected events.
    t.setSelectedIndex(3);
    EXPECT_EQ(3, t.selectedIndex());
    // choose stands in for the operator's click and therefore raises the event.
    t.choose(2);
    t.choose(2);  // no change, no event
    // Reloading drops the selection without an event: the record goes straight from 2 to 4, with
    // no -1 between them.
    t.setItemList(itemList(kCategories));
    EXPECT_EQ(-1, t.selectedIndex());
    t.choose(4);
    EXPECT_EQ((std::vector<int>{2, 4}), chosen);
}

TEST(TreeBox, LabelEditingEndsWithTheTypedName)
{
    Window w("PartnerListForm", 400, 400);
    auto& t = w.add<TreeBox>("单位树型框", 0, 0, 250, 290);
    t.setItemList(itemList(kCategories));
    std::vector<std::pair<int, std::string>> ended;
    t.on(ev::LabelEditEnded, [&](const Event& e) {
        ended.emplace_back(e.a, e.text);
        return 0;
    });
    w.load();
    // Item 0's subtree ends at index 3, so the new category gets index 4 and the last top item
    // moves to 5.
    const int added = t.insertItem(0, "分类", 43);
    // The new item's row is visible only while its parent is open.
    t.expand(0);
    t.setFocus();
    t.editLabel(added);
    EXPECT_TRUE(t.editingLabel());
    // Starting an edit also selects the item being edited.
    EXPECT_EQ(added, t.selectedIndex());
    // Qt creates the inline editor as a child of the view while an edit is open, so it can be
    // found by type.
    auto* editor = t.widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    editor->setText(QString::fromUtf8(u8"冰箱配件"));
    testsupport::key(editor, Qt::Key_Return);
    // Qt's delegate commits on Return through a queued call, so the events have to run before the
    // result can be checked.
    pumpEvents();
    EXPECT_FALSE(t.editingLabel());
    ASSERT_EQ(1u, ended.size());
    EXPECT_EQ(added, ended[0].first);
    EXPECT_EQ("冰箱配件", ended[0].second);
    EXPECT_EQ("冰箱配件", t.itemCaption(added));

    // Escape keeps the old label and ends nothing.
    t.editLabel(1);
    // Looked up again because each edit has its own editor; the earlier pointer belongs to an edit
    // that has ended.
    editor = t.widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    editor->setText(QStringLiteral("x"));
    testsupport::key(editor, Qt::Key_Escape);
    pumpEvents();
    EXPECT_EQ(1u, ended.size());
    EXPECT_EQ("空调", t.itemCaption(1));
}

TEST(TreeBox, CheckStatesInTreeOrder)
{
    Window w("W", 400, 400);
    auto& t = w.add<TreeBox>("树型框1", 0, 0, 250, 290);
    t.setItemList(itemList(kCategories));
    t.setChecked(1, true);
    EXPECT_FALSE(t.checked(1));  // no check boxes yet
    // Switching the boxes on does not bring back the earlier attempt on item 1, which is why the
    // second digit of the expected string is 0.
    t.setCheckBoxes(true);
    t.setChecked(2, true);
    t.setChecked(4, true);
    std::string states;
    for (int i = 0; i < t.count(); ++i) states += t.checked(i) ? '1' : '0';
    EXPECT_EQ("00101", states);
    // The new item goes to index 4 and pushes the ticked one to 5. The tick moves with its item
    // and does not stay with the index.
    t.insertItem(0, "新", 50);
    EXPECT_FALSE(t.checked(4));
    EXPECT_TRUE(t.checked(5));
}

TEST(TreeBox, ItemsShowTheirPicturesFromTheImageList)
{
    Window w("W", 400, 400);
    auto& t = w.add<TreeBox>("树型框1", 0, 0, 250, 290);
    t.setItemList(itemList({{"根", -1, 1, 2}, {"子", 3, 2, 9}}));
    ImageList images;
    // Three pictures give the valid indexes 0 to 2, so the root's image 2 is the last one. They
    // are set after the items were loaded, so existing items have to pick up their icons at this
    // point.
    for (int i = 0; i < 3; ++i) images.add(Picture(16, 16, 0x0000FF * i));
    t.setImageList(images);
    auto* tree = static_cast<QTreeWidget*>(t.widget());
    EXPECT_FALSE(tree->topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(tree->topLevelItem(0)->child(0)->icon(0).isNull());  // index 9 is not in the list
}

TEST(TreeBox, BoldHeadingsAndTheItemUnderADoubleClick)
{
    Window w("CommissionSchemeForm", 300, 300);
    auto& t = w.add<TreeBox>("树型框1", 0, 0, 200, 260);
    const int brands = t.insertItem(-1, "品牌");
    t.setItemBold(brands, true);
    const int gree = t.insertItem(brands, "格力");
    t.expand(brands);
    w.load();
    EXPECT_TRUE(t.itemBold(brands));
    EXPECT_FALSE(t.itemBold(gree));
    // Only items 0 and 1 exist; an index outside the tree counts as not bold.
    EXPECT_FALSE(t.itemBold(7));
    std::vector<int> named;
    // The event carries the point of the click, and itemAt turns that point into an index, or -1
    // where there is no row.
    t.on(ev::DoubleClick, [&](const Event& e) { return named.push_back(t.itemAt(e.a, e.b)), 0; });
    auto* view = static_cast<QTreeWidget*>(t.widget());
    // The child is clicked first because a double click on its open parent may close it and take
    // the child's row away. The rectangle is read anew on each pass for the same reason.
    for (int i : {gree, brands})
        testsupport::doubleClick(view->viewport(), view->visualItemRect(testsupport::treeItem(t, i)).center());
    // Below the last item there is none.
    testsupport::doubleClick(view->viewport(), QPoint(20, view->viewport()->height() - 3));
    QApplication::processEvents();
    EXPECT_EQ((std::vector<int>{gree, brands, -1}), named);
    w.close();
}

TEST(ListView, ItemsKeepCaptionAndValueAndTheChoiceIsRaised)
{
    Window w("CalendarForm", 219, 233);
    auto& l = w.add<ListView>("超级列表框1", 0, 0, 219, 233);
    EXPECT_EQ(0, l.addItem("区域信息", 2040));
    EXPECT_EQ(1, l.addItem("品牌", 2010));
    // Inserting at 0 moves both earlier items down with their values, so the value 2010 is now
    // found at index 2.
    EXPECT_EQ(0, l.insertItem(0, "首项", 7));
    EXPECT_EQ(3, l.count());
    EXPECT_EQ("区域信息", l.itemCaption(1));
    EXPECT_EQ(2010, l.itemValue(2));
    // Index 3 equals the count and names no item; reading it gives an empty caption and the value
    // 0.
    EXPECT_EQ("", l.itemCaption(3));
    EXPECT_EQ(0, l.itemValue(3));
    EXPECT_EQ(-1, l.currentIndex());

    std::vector<int> chosen;
    l.on(ev::SelectionChanged, [&](const Event& e) {
        chosen.push_back(e.a);
        return 0;
    });
    // The program's own choice raises nothing, so 2 does not appear in the record.
    l.setCurrentIndex(2);
    l.choose(1);
    l.choose(1);  // choosing the chosen item again is a choice too
    // There is no item 5: nothing is raised and the current item stays 1.
    l.choose(5);
    EXPECT_EQ((std::vector<int>{1, 1}), chosen);
    EXPECT_EQ(1, l.currentIndex());

    l.setColumnWidth(0, 189);
    EXPECT_EQ(189, l.columnWidth(0));
    // No column has been added, yet column 0 can already be sized. Column 1 does not exist so far
    // and answers -1.
    EXPECT_EQ(-1, l.columnWidth(1));

    // Writing to a cell in column 1 creates that column, which is why its width is no longer -1
    // below. The write to row 9 is dropped, and no row is added for it.
    l.setItemText(1, 1, " -> ");
    l.setItemText(9, 1, "outside");
    EXPECT_EQ(" -> ", l.itemText(1, 1));
    EXPECT_EQ("区域信息", l.itemText(1, 0));
    EXPECT_EQ("", l.itemText(0, 1));
    EXPECT_EQ("", l.itemText(9, 1));
    EXPECT_LE(0, l.columnWidth(1));
    l.clear();
    EXPECT_EQ(0, l.count());
    EXPECT_EQ(-1, l.currentIndex());
}

TEST(ListView, AClickPointNamesTheItemUnderIt)
{
    Window w("OverdueReminderForm", 300, 200);
    auto& l = w.add<ListView>("超级列表框1", 0, 0, 300, 200);
    l.addColumn("单号", 100);
    l.addItem("WX-1", 1);
    l.addItem("WX-2", 2);
    w.load();
    std::vector<int> at;
    l.on(ev::RightButtonDown, [&](const Event& e) {
        at.push_back(l.itemAt(e.a, e.b));
        return 0;
    });
    auto* view = static_cast<QTreeWidget*>(l.widget());
    // Only the row's height on screen matters; the x of 20 lies inside the first column, which is
    // 100 wide.
    const int y = view->visualItemRect(view->topLevelItem(1)).center().y();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(20, y));
    // Apart by more than a double-click's time.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(20, view->viewport()->height() - 3), 1000);
    EXPECT_EQ((std::vector<int>{1, -1}), at);
}

TEST(ListView, ARemovedItemTakesItsCellsAndTheRestMoveUp)
{
    Window w("WorkOrderForm", 400, 200);
    auto& l = w.add<ListView>("超级列表框1", 0, 0, 400, 200);
    for (const char* name : {"王五", "赵六", "孙七"}) {
        // count() is read before the item is added, so the values are 20, 21 and 22. They show
        // afterwards which rows are left.
        const int i = l.addItem("", l.count() + 20);
        l.setItemText(i, 2, name);
    }
    // The current item is the one about to be removed; the list then has no current item and does
    // not pass the choice to its neighbour.
    l.setCurrentIndex(1);
    l.removeItem(1);
    EXPECT_EQ(-1, l.currentIndex());
    // Indexes outside the list remove nothing.
    l.removeItem(5);
    l.removeItem(-1);
    ASSERT_EQ(2, l.count());
    // The third row is now row 1, still with its text in column 2 and its value 22.
    EXPECT_EQ("孙七", l.itemText(1, 2));
    EXPECT_EQ(22, l.itemValue(1));
}

TEST(ListView, IndentedItemsTickedByTheOperatorRaiseTheirRowAndState)
{
    Window w("FollowUpVisitForm", 320, 240);
    auto& l = w.add<ListView>("超级列表框员工", 0, 0, 300, 220);
    l.setCheckBoxes(true);
    for (int depth : {0, 1, 2, 2}) {
        const int i = l.addItem("项", depth);
        l.setItemIndent(i, depth);
    }
    // A negative indent is stored as 0, and a row that does not exist reports 0 as well.
    l.setItemIndent(0, -3);
    EXPECT_EQ(0, l.itemIndent(0));
    EXPECT_EQ(2, l.itemIndent(3));
    EXPECT_EQ(0, l.itemIndent(9));
    w.load();
    std::vector<std::pair<int, int>> ticks;
    // Each entry is the row and its new state, 1 for ticked and 0 for cleared.
    l.on(ev::ItemChecked, [&](const Event& e) {
        ticks.emplace_back(e.a, e.b);
        l.setItemChecked(2, false);  // the handler's own change raises nothing
        return 0;
    });
    l.setItemChecked(2, true);
    // QTreeWidget reports a changed text through the same signal as a changed tick, so renaming an
    // item must not be taken for a tick.
    l.setItemText(3, 0, "改名");
    EXPECT_TRUE(ticks.empty());
    EXPECT_TRUE(l.itemChecked(2));

    // The box moved with the indent: a click where it is drawn ticks the deep item, not its neighbour.
    ASSERT_TRUE(testsupport::clickListCheckBox(l, 3));
    EXPECT_EQ(ticks, (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_TRUE(l.itemChecked(3));
    // Row 2 was ticked by the program before the click; the handler cleared it while row 3's event
    // was being handled.
    EXPECT_FALSE(l.itemChecked(2));
    ASSERT_TRUE(testsupport::clickListCheckBox(l, 3));
    EXPECT_EQ(ticks.back(), std::make_pair(3, 0));
    // A click left of the indented box, where an unindented box would be, ticks nothing.
    auto* view = static_cast<QTreeWidget*>(l.widget());
    // Row 3 has indent 2, so a point 8 pixels from the row's left edge falls short of its box.
    const QRect rect = view->visualItemRect(view->topLevelItem(3));
    testsupport::click(view->viewport(), QPoint(rect.left() + 8, rect.center().y()));
    EXPECT_EQ(2u, ticks.size());
    EXPECT_FALSE(l.itemChecked(3));

    // Without check boxes each item reads as not checked, whatever it was before.
    l.setCheckBoxes(false);
    EXPECT_FALSE(l.itemChecked(3));
}

TEST(TreeBox, LosingTheFocusAndPressesReachTheWindow)
{
    // The picker hides its drop-down tree when the tree loses the focus.
    Window w("PickerForm", 564, 540);
    auto& t = w.add<TreeBox>("树型框_下拉", 68, 87, 252, 289);
    std::vector<int> events;
    // Both events share one handler, and e.number tells them apart, so the vector also proves
    // their order.
    for (int number : {ev::LostFocus, ev::LeftButtonDown})
        t.on(number, [&](const Event& e) {
            events.push_back(e.number);
            return 0;
        });
    auto& search = w.add<EditBox>("编辑框_搜索", 68, 60, 252, 22);
    w.load();
    w.widget()->activateWindow();
    // Qt gives keyboard focus only to widgets of the active window. Without this wait the tree
    // might never have a focus to lose.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.widget()));
    t.setFocus();
    // The operator clicks into the search box, then back into the tree.
    testsupport::click(search.widget());
    testsupport::click(static_cast<QTreeWidget*>(t.widget())->viewport(), QPoint(5, 5));
    EXPECT_EQ((std::vector<int>{ev::LostFocus, ev::LeftButtonDown}), events);
}

TEST(TreeBox, AWindowClosedDuringLabelEditingRaisesNothingMore)
{
    // Declared outside the block because the handlers hold a reference to it and may still run
    // while the window is being destroyed.
    int raised = 0;
    {
        Window w("GoodsListForm", 400, 400);
        auto& t = w.add<TreeBox>("树型框1", 0, 0, 250, 290);
        t.setItemList(itemList(kCategories));
        for (int number : {ev::LabelEditEnded, ev::LostFocus, ev::SelectionChanged})
            t.on(number, [&raised](const Event&) { return ++raised; });
        w.load();
        t.setFocus();
        t.editLabel(1);
        // The block must end with the editor still open, since tearing down an open edit is what
        // could raise a late event. The expected 0 also shows that editLabel selects its item
        // silently.
        ASSERT_TRUE(t.editingLabel());
    }
    EXPECT_EQ(0, raised);
}

TEST(TreeBox, OnlyTheOperatorsTickRaisesTheCheckEvent)
{
    Window w("W", 300, 300);
    auto& t = w.add<TreeBox>("树型框1", 0, 0, 250, 290);
    t.setCheckBoxes(true);
    const int root = t.insertItem(-1, "系统管理", 1);
    const int leaf = t.insertItem(root, "系统设置", 1121);
    t.insertItem(root, "数据导入", 1141);
    w.load();
    std::vector<std::pair<int, int>> ticks;
    // The handler gives item 2 the state of the clicked item. If its own setChecked raised the
    // event, the handler would be entered again and the record would hold more than two entries.
    t.on(ev::ItemChecked, [&](const Event& e) {
        ticks.emplace_back(e.a, e.b);
        // What the handler sets in turn is the program's doing.
        t.setChecked(2, e.b == 1);
        return 0;
    });
    t.setChecked(root, true);  // the program's own setting
    // A new caption travels through the same Qt signal as a tick and must not be reported as one.
    t.setItemCaption(leaf, "设置");
    EXPECT_TRUE(ticks.empty());

    ASSERT_TRUE(testsupport::clickTreeCheckBox(t, leaf));
    EXPECT_EQ(ticks, (std::vector<std::pair<int, int>>{{leaf, 1}}));
    EXPECT_TRUE(t.checked(leaf));
    EXPECT_TRUE(t.checked(2));
    ASSERT_TRUE(testsupport::clickTreeCheckBox(t, leaf));
    EXPECT_EQ(ticks.back(), std::make_pair(leaf, 0));
    EXPECT_FALSE(t.checked(2));
    EXPECT_EQ(2u, ticks.size());

    // Loading a new tree raises nothing either.
    t.clear();
    // The handler is still registered after clear, so a tick on the new tree would show up as a
    // third entry.
    t.insertItem(-1, "根", 5);
    t.setChecked(0, true);
    EXPECT_EQ(2u, ticks.size());
}

TEST(TreeBox, ARefusedLabelGetsItsOldCaptionBackAndTheEditOpensAgain)
{
    Window w("GoodsListForm", 400, 400);
    auto& t = w.add<TreeBox>("配件树型框", 0, 0, 250, 290);
    t.setItemList(itemList(kCategories));
    int ended = 0;
    t.on(ev::LabelEditEnded, [&](const Event& e) {
        // The first ending reopens the edit and refuses the name; the second answers 1, which
        // accepts it. Without this count the edit would reopen for ever.
        if (++ended > 1) return 1;
        // The new edit is requested while the old one is still ending, so it has to survive the
        // old editor's closing.
        t.editLabel(e.a);
        return ev::RefuseLabel;
    });
    w.load();
    t.expand(0);
    t.setFocus();
    t.editLabel(1);
    auto* editor = t.widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    editor->setText(QString::fromUtf8(u8"新名"));
    testsupport::key(editor, Qt::Key_Return);
    pumpEvents();
    EXPECT_EQ(1, ended);
    EXPECT_EQ("空调", t.itemCaption(1));
    EXPECT_TRUE(t.editingLabel());
    // The reopened edit starts from the old caption; an accepted name stays.
    editor = t.widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(QString::fromUtf8(u8"空调"), editor->text());
    editor->setText(QString::fromUtf8(u8"空调配件"));
    testsupport::key(editor, Qt::Key_Return);
    pumpEvents();
    EXPECT_EQ(2, ended);
    EXPECT_EQ("空调配件", t.itemCaption(1));
}

TEST(TreeBox, ACollapseVetoKeepsTheItemOpenAndItsOwnImageShows)
{
    Window w("MoveToCategoryForm", 400, 400);
    auto& t = w.add<TreeBox>("树型框1", 0, 0, 250, 290);
    t.setItemList(itemList(kCategories));
    ImageList images;
    // Picture 0 is black and picture 1 pure green, so one pixel is enough to tell which of them an
    // item shows.
    for (int i = 0; i < 2; ++i) images.add(Picture(16, 16, 0x00FF00 * i));
    t.setImageList(images);
    t.expand(0);
    t.expand(1);
    std::vector<int> closing;
    bool veto = true;
    // Raised before an item closes. An answer of 0 keeps it open, any other lets it close.
    t.on(ev::ItemCollapsing, [&](const Event& e) {
        closing.push_back(e.a);
        return veto ? 0 : 1;
    });
    w.load();
    // The operator's click on the branch sign, and the program's own collapse.
    auto* tree = static_cast<QTreeWidget*>(t.widget());
    const QRect row = tree->visualItemRect(testsupport::treeItem(t, 1));
    // By default Qt closes an open branch on a double click in its row, so this goes through the
    // veto just as the program's collapse does.
    testsupport::doubleClick(tree->viewport(), row.center());
    pumpEvents();
    t.collapse(0);
    EXPECT_TRUE(t.expanded(0));
    EXPECT_TRUE(t.expanded(1));
    EXPECT_FALSE(closing.empty());
    veto = false;
    t.collapse(1);
    EXPECT_FALSE(t.expanded(1));

    EXPECT_EQ(0, t.itemImage(3));
    t.setItemImage(3, 1);
    EXPECT_EQ(1, t.itemImage(3));
    // Item 3 is the second child of the first top item. The integer division gives 1 only for a
    // full green of 255, so black yields 0.
    EXPECT_EQ(1, tree->topLevelItem(0)->child(1)->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8).green() / 255);
    // Selecting the item must not replace the image set for it.
    t.setSelectedIndex(3);
    EXPECT_EQ(1, t.itemImage(3));
    t.setItemImage(3, 0);
    EXPECT_EQ(0, t.itemImage(3));
    EXPECT_EQ(-1, t.itemImage(99));
}

TEST(ListView, AColumnAtAPointAndTheAreaOfARowLetAControlLieOverACell)
{
    Window w("DocumentTypeSettingsForm", 420, 300);
    auto& l = w.add<ListView>("超级列表框树型", 10, 20, 400, 200);
    // The columns cover x from 0 to 149 and from 150 to 269. The clicks at 40, 200 and 330
    // therefore hit column 0, column 1 and the empty space beyond.
    l.addColumn("名称", 150);
    l.addColumn("值", 120);
    for (const char* caption : {"单据设置", "单据头", "维修单号"}) l.addItem(caption);
    w.load();
    auto* view = static_cast<QTreeWidget*>(l.widget());
    const QRect second = view->visualItemRect(view->topLevelItem(1));
    std::vector<std::pair<int, int>> hits;
    l.on(ev::DoubleClick, [&](const Event& e) { return hits.emplace_back(l.itemAt(e.a, e.b), l.columnAt(e.a)), 0; });
    // Back to back: QTest's clock moves on past the double-click interval after every release,
    // so no click joins the one before it.
    testsupport::doubleClick(view->viewport(), QPoint(40, second.center().y()));
    testsupport::doubleClick(view->viewport(), QPoint(200, second.center().y()));
    // Right of the last column there is neither column nor item.
    testsupport::doubleClick(view->viewport(), QPoint(330, second.center().y()));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {-1, -1}}), hits);

    // The area is in the list's own terms: below the header row, and where the row's pixels are.
    const ListView::Area area = l.itemArea(1);
    // Row rectangles are relative to the viewport, which begins below the header. mapTo adds that
    // offset, so the area's top is greater than the row's own.
    const QPoint inList = view->viewport()->mapTo(view, second.topLeft());
    EXPECT_EQ(inList.y(), area.top);
    EXPECT_GT(area.top, second.top());
    EXPECT_EQ(second.height(), area.height);
    // A row that does not exist has an area of height 0.
    const ListView::Area none = l.itemArea(7);
    EXPECT_EQ(0, none.height);
    w.close();
}

TEST(ListView, AWheelHandlerTakesTheWheelUnlessItPassesItOn)
{
    Window w("DocumentTypeSettingsForm", 300, 160);
    auto& l = w.add<ListView>("超级列表框树型", 0, 0, 300, 160);
    // Sixty rows are far more than 160 pixels can show, so the view has room to scroll.
    for (int i = 0; i < 60; ++i) l.addItem("项" + std::to_string(i));
    w.load();
    auto* view = static_cast<QTreeWidget*>(l.widget());
    int answer = 0, turns = 0;
    // Captures answer by reference, so the assignment further down changes what the same handler
    // returns for the second turn.
    l.on(ev::MouseWheel, [&](const Event& e) { return turns += e.a, answer; });
    // One wheel notch is 120 units in Qt; the negative sign scrolls down. The handler receives it
    // as -1, so two turns add up to -2.
    auto wheel = [&] {
        const QPointF at(50, 50);
        QWheelEvent turn(at, view->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &turn);
    };
    wheel();
    // The answer 0 keeps the turn from the view, so the scroll bar does not move.
    EXPECT_EQ(0, view->verticalScrollBar()->value());
    answer = ev::PassWheel;
    wheel();
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(-2, turns);
    w.close();
}
