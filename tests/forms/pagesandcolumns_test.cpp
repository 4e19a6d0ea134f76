// Closed tabs of a PageControl and captioned columns of a ListView.
#include <gtest/gtest.h>

#include "platform/forms/bars.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

using namespace forms;

// The one handler counts page changes, and the count still being 0 after the program's calls shows
// that they raise no event. A click on an open tab is what brings it to 1.
TEST(PageControlItems, AClosedTabCannotBeChosenAndClosingTheCurrentOneRaisesNothing)
{
    Window w("TabsForm", 400, 300);
    auto& tabs = w.add<PageControl>("高级选择夹1", 0, 0, 400, 300);
    for (const char* caption : {"甲", "乙", "丙"}) tabs.addItem(caption);
    int changes = 0;
    tabs.on(ev::PageChanged, [&](const Event&) { return ++changes, 0; });

    tabs.setItemEnabled(0, false);
    EXPECT_FALSE(tabs.itemEnabled(0));
    EXPECT_TRUE(tabs.itemEnabled(1));
    EXPECT_EQ(0, changes) << "the program closing a tab is no page change";
    tabs.setCurrentItem(2);
    // The click on closed tab 0 leaves tab 2 current. The count checked next covers both this
    // click and the setCurrentItem(2) before it.
    tabs.clickItem(0);
    EXPECT_EQ(2, tabs.currentItem());
    EXPECT_EQ(0, changes);
    tabs.setItemEnabled(0, true);
    tabs.clickItem(0);
    EXPECT_EQ(0, tabs.currentItem());
    EXPECT_EQ(1, changes);
    // An index past the three tabs reads as closed, with no error.
    EXPECT_FALSE(tabs.itemEnabled(7));
}

TEST(ListViewColumns, CaptionedColumnsComeAndGoWithTheirItems)
{
    Window w("ListForm", 400, 300);
    auto& list = w.add<ListView>("超级列表框1", 0, 0, 400, 300);
    EXPECT_EQ(0, list.captionedColumnCount());
    EXPECT_EQ(0, list.addColumn("No", 30));
    EXPECT_EQ(1, list.addColumn("显示内容", 190));
    EXPECT_EQ(2, list.captionedColumnCount());
    EXPECT_EQ("显示内容", list.columnCaption(1));
    EXPECT_EQ(190, list.columnWidth(1));
    // Column 2 is one past the last, and its caption reads as empty.
    EXPECT_EQ("", list.columnCaption(2));
    const int item = list.addItem("1", 12);
    list.setItemText(item, 1, "回访客户");
    EXPECT_EQ("回访客户", list.itemText(item, 1));

    // Removing the columns takes the rows with them, so an item index kept from before is no
    // longer valid.
    list.removeAllColumns();
    EXPECT_EQ(0, list.captionedColumnCount());
    EXPECT_EQ(0, list.count());
    EXPECT_EQ(0, list.addColumn("No", 30)) << "the columns start again from 0";
}
