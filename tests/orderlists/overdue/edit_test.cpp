// 修改 on the list's right-click menu, the page's layout and its rendering.
#include "overduefixture.h"

#include "support/renderingcheck.h"
#include "support/testsupport.h"

#include <QPixmap>

namespace overdueedit {

// The page must show exactly this text when the operator lacks the right, so a change of wording
// there has to be made here too.
const char* const kNoRight = "您无权操作此模块！";

// Sets an operator's rights and turns the outcome of one menu choice into a single string, empty
// when no message was shown and no factory recorded a window.
class Edit : public OverdueTest {
protected:
    // The rights given, and every store's orders to see (the test's orders carry no store).
    static void operatorWith(const std::string& rights)
    {
        // Cleared first so that a second call within a test replaces the earlier rights instead of
        // adding to them.
        currentOperatorRow.clear();
        currentOperatorRow.set("ID", "8");
        currentOperatorRow.set("QX", rights + "#90012=1#");
    }
    // What choosing the menu item on the row showed: the messages and the windows opened.
    std::string choose(OverdueReminderForm& f, int row, const std::string& item)
    {
        // Messages and recorded windows pile up across calls; without clearing both, the result
        // would repeat an earlier choice.
        platform::clearShownMessages();
        opened.clear();
        chooseMenu(f, row, item);
        std::string out;
        for (const std::string& m : shownTexts()) out += (out.empty() ? "" : ";") + std::string("message:") + m;
        for (const std::string& w : opened) out += (out.empty() ? "" : ";") + w;
        return out;
    }
    // Filled only by window factories that a test registers for the purpose; a window made by
    // another factory leaves no trace here.
    std::vector<std::string> opened;
};

TEST_F(Edit, EditNeedsARowThenTheRightAndOpensTheOrder)
{
    // The limit for 待修 is 3 days, or 72 hours, so both orders are listed.
    addOrder(1, "待修", "0", hoursAgo(100));
    addOrder(2, "待修", "0", hoursAgo(120));
    operatorWith("#913102=0#");
    OverdueReminderForm& f = openPage();
    clickEntry(f, 0);
    ASSERT_EQ(2, f.超级列表框1.count());
    // The operator lacks the right as well, yet the failure message comes: the row is checked
    // before the right.
    EXPECT_EQ("message:操作失败！", choose(f, -1, "修改"));
    EXPECT_EQ(std::string("message:") + kNoRight, choose(f, 1, "修改"));
    EXPECT_EQ(nullptr, currentWorkOrderWindow);
    EXPECT_EQ("", choose(f, 1, "导出"));
    operatorWith("#913102=1#");
    // The work-order window's factory records nothing in opened, so success is an empty string
    // here and the window itself is checked next.
    EXPECT_EQ("", choose(f, 1, "修改"));
    ASSERT_NE(nullptr, currentWorkOrderWindow);
    EXPECT_EQ(std::to_string(f.超级列表框1.itemValue(1)), workOrderId);
    EXPECT_EQ("2", workOrderId);
    EXPECT_TRUE(f.超级列表框1.enabled());
    closeOwnedWindows();
    forms::pumpEvents();
}

TEST_F(Edit, NothingForTheStockAlarmAndMessagesOpenForViewing)
{
    // Stock of 1 is under the lowest allowed 2, which puts the part on the alarm list.
    run("insert into pjsj (ID, BH, MC, ZDKC, ZXKC) values (40, 'P40', '低', 10, 2)");
    run("insert into pjkc (PJID, KFID, Qty) values ('40', '1', 1)");
    OverdueReminderForm& f = openPage();
    clickEntry(f, entryOf(f, overdue::kStockAlarm));
    ASSERT_EQ(1, f.超级列表框1.count());
    EXPECT_EQ("", choose(f, 0, "修改"));
    EXPECT_EQ("", choose(f, -1, "修改"));
    EXPECT_EQ(nullptr, currentWorkOrderWindow);

    // The identifier is recorded as the window is being made, so the test sees what the page had
    // set by then.
    registerWindow("MessageEditForm", [this](const WindowRequest& request) {
        opened.push_back("MessageEditForm|" + request.tag + "|" + messageEditId);
        return std::make_unique<forms::Window>("MessageEditForm", 200, 100);
    });
    currentOperatorId = "9";
    // Another's notice to him is read; his own is his to change; 新增 writes a new one.
    run("insert into xx (ID, MC, YGID, SYGID) values (77, '通知', '3', '|9|'), (78, '我的', '9', '|3|')");
    clickEntry(f, entryOf(f, overdue::kMessages));
    // Notice 77 comes first because it is unread; his own 78 counts as read.
    ASSERT_EQ(2, f.超级列表框1.count());
    EXPECT_EQ("MessageEditForm|查看|77", choose(f, 0, "修改"));
    EXPECT_EQ("MessageEditForm|修改|78", choose(f, 1, "修改"));
    // A leftover identifier, to show that 新增 clears it before opening the window.
    messageEditId = "78";
    EXPECT_EQ("MessageEditForm|新增|", choose(f, -1, "新增"));
    // The factory holds a pointer to this test object, so an empty one replaces it before the
    // object goes.
    registerWindow("MessageEditForm", WindowFactory());
    messageEditId.clear();
}

TEST_F(Edit, LayoutFormulasAtAGivenPageSize)
{
    // The page is 1000 by 600, the menu 180 wide, the pager 24 high and the check box 190 wide.
    // The list therefore starts at 8 + 180 + 6 = 194.
    const overdue::OverdueLayout l = overdue::overdueLayout(1000, 600, 180, 24, 190);
    EXPECT_EQ(8, l.menuLeft);
    EXPECT_EQ(8, l.menuTop);
    EXPECT_EQ(194, l.listLeft);
    EXPECT_EQ(4, l.listTop);
    EXPECT_EQ(1000 - 180 - 18, l.listWidth);
    EXPECT_EQ(600 - 24 - 8, l.listHeight);
    EXPECT_EQ(194, l.pagerLeft);
    EXPECT_EQ(4 + 568 + 1, l.pagerTop);
    // 582 wide from 194, the pager ends at 776, which leaves 19 before the check box at 795.
    EXPECT_EQ(802 - 190 - 30, l.pagerWidth);
    EXPECT_EQ(1000 - 190 - 15, l.checkLeft);
    EXPECT_EQ(573 + 4, l.checkTop);

    // The same formulas on a live page, with the sizes its controls really have.
    OverdueReminderForm& f = openPage();
    const int w = f.clientWidth(), h = f.clientHeight();
    EXPECT_EQ(f.卷帘式菜单1.left() + f.卷帘式菜单1.width() + 6, f.超级列表框1.left());
    EXPECT_EQ(w - f.卷帘式菜单1.width() - 18, f.超级列表框1.width());
    EXPECT_EQ(h - f.简单超文本框1.height() - 8, f.超级列表框1.height());
    EXPECT_EQ(f.超级列表框1.top() + f.超级列表框1.height() + 1, f.简单超文本框1.top());
    EXPECT_EQ(w - f.选择框1.width() - 15, f.选择框1.left());
    EXPECT_EQ(w, f.外形框1.width());
    EXPECT_EQ(h, f.外形框1.height());
}

TEST_F(Edit, RenderingShowsTheCountsAndAnOpenStateList)
{
    addOrder(1, "待修", "0", hoursAgo(100));
    // The limit for 在修 is 1.5 days, or 36 hours, so 50 and 60 are both over it.
    addOrder(2, "在修", "0", hoursAgo(50));
    addOrder(3, "在修", "0", hoursAgo(60));
    OverdueReminderForm& f = openPage();
    clickEntry(f, 1);
    ASSERT_EQ(2, f.超级列表框1.count());
    const std::string path = testsupport::renderingPath("orderlists", "overdue_state_list");
    ASSERT_TRUE(f.widget()->grab().save(QString::fromStdString(path)));
    const QImage image = testsupport::readRendering(path);
    ASSERT_FALSE(image.isNull());
    // The current entry's header is drawn in its highlight colour, the list's rows in text.
    int l = 0, t = 0, w = 0, h = 0;
    ASSERT_TRUE(f.卷帘式菜单1.headerRect(1, l, t, w, h));
    // The header's rectangle is relative to the menu, while the image shows the whole page, so it
    // is mapped to the page first.
    const QRect header(f.卷帘式菜单1.widget()->mapTo(f.widget(), QPoint(l, t)), QSize(w, h));
    EXPECT_GT(testsupport::pixelsNear(image, header, qRgb(0xC8, 0xD8, 0xF0)), w * h / 3);
    const QRect list = testsupport::areaIn(f.widget(), f.超级列表框1.widget());
    EXPECT_GT(testsupport::pixelsNear(image, list, qRgb(0, 0, 0), 90), 50);
}

}  // namespace overdueedit
