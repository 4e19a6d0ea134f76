// The outlook bar: entries with texts and numbers, the current entry set by the program without
// an event, real clicks on headers (also on the current one), and the room under the current
// header that holds a control the window places there.
#include <QPoint>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/outlookbar.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"

namespace outlookbartest {

using namespace forms;

// Clicks the middle of the entry's header with the mouse.
void clickHeader(OutlookBar& bar, int index)
{
    int l = 0, t = 0, w = 0, h = 0;
    ASSERT_TRUE(bar.headerRect(index, l, t, w, h));
    testsupport::click(bar.widget()->childAt(QPoint(l + w / 2, t + h / 2)));
    pumpEvents();
}

TEST(OutlookBar, EntriesKeepTextNumberAndHeight)
{
    Window w("OverdueReminderForm", 400, 300);
    auto& bar = w.add<OutlookBar>("卷帘式菜单1", 8, 8, 150, 200);
    EXPECT_EQ(-1, bar.currentEntry());
    EXPECT_EQ(0, bar.addEntry("待修_3", 2));
    EXPECT_EQ(1, bar.addEntry("库存报警", 301));
    EXPECT_EQ(2, bar.entryCount());
    EXPECT_EQ("库存报警", bar.entryText(1));
    EXPECT_EQ(301, bar.entryNumber(1));
    EXPECT_EQ("", bar.entryText(2));
    EXPECT_EQ(0, bar.entryNumber(-1));
    EXPECT_EQ(0, bar.currentEntry());
    bar.setEntryHeight(30);
    bar.setEntryText(0, "待修_4");
    EXPECT_EQ("待修_4", bar.entryText(0));
    w.load();
    int l = 0, t = 0, wd = 0, h = 0;
    ASSERT_TRUE(bar.headerRect(1, l, t, wd, h));
    EXPECT_EQ(30, h);
    EXPECT_EQ(150, wd);
    // The later header sits at the bottom, under the current entry's room.
    EXPECT_EQ(200 - 30, t);
    bar.clear();
    EXPECT_EQ(0, bar.entryCount());
    EXPECT_EQ(-1, bar.currentEntry());
}

TEST(OutlookBar, ProgramSetsTheCurrentEntrySilentlyAndClicksRaiseTheIndex)
{
    Window w("OverdueReminderForm", 400, 300);
    auto& bar = w.add<OutlookBar>("卷帘式菜单1", 8, 8, 150, 100);
    for (int i = 0; i < 4; ++i) bar.addEntry("项" + std::to_string(i), 10 + i);
    std::vector<int> clicks;
    bar.on(ev::EntryClicked, [&](const Event& e) {
        clicks.push_back(e.a);
        return 0;
    });
    w.load();
    bar.setCurrentEntry(2);
    bar.setCurrentEntry(9);  // outside: the current entry stays
    EXPECT_EQ(2, bar.currentEntry());
    EXPECT_TRUE(clicks.empty());
    clickHeader(bar, 3);
    clickHeader(bar, 3);
    clickHeader(bar, 0);
    EXPECT_EQ((std::vector<int>{3, 3, 0}), clicks);
    EXPECT_EQ(0, bar.currentEntry());
}

TEST(OutlookBar, ControlPlacedUnderAnEntryShowsWithItsEntry)
{
    Window w("KnowledgeBaseForm", 400, 400);
    auto& bar = w.add<OutlookBar>("卷帘式菜单1", 0, 0, 200, 300);
    bar.addEntry("维修资料", 1);
    bar.addEntry("芯片资料", 2);
    bar.setEntryHeight(25);
    auto& notes = w.add<Label>("标签1", 0, 0, 200, 100);
    notes.placeIn(bar, 1);
    w.load();
    EXPECT_FALSE(notes.widget()->isVisible());
    clickHeader(bar, 1);
    EXPECT_TRUE(notes.widget()->isVisible());
    int l = 0, t = 0, wd = 0, h = 0;
    ASSERT_TRUE(bar.roomRect(1, l, t, wd, h));
    EXPECT_EQ(50, t);
    EXPECT_EQ(300 - 50, h);
    EXPECT_EQ(QPoint(0, 50), notes.widget()->mapTo(bar.widget(), QPoint(0, 0)));
    clickHeader(bar, 0);
    EXPECT_FALSE(notes.widget()->isVisible());
}

}  // namespace outlookbartest
