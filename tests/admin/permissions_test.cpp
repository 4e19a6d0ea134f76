// The operator rights window on copies of the new database: the tree it builds, ticks by the
// operator's clicks, the rights text it writes, copying, the super user's protection, revoking and
// making an operator.
#include "admin/adminwindows.h"
#include "admin/permissions.h"
#include "admin/permissionsform.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/core/dbfixture.h"
#include "data/rights.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"
#include "support/gridinput.h"
#include "support/lockprobe.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"
#include "support/testdb.h"
#include "support/testsupport.h"
#include "support/treeinput.h"
#include "support/messageanswers.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs each test on a fresh copy of the database in dir, where the helpers find items by their
// right's code and not by position. What was stored is read back through the sqlite3 program,
// apart from the connection the window uses.
class PermissionsTest : public DbTest {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        // The tests close one window and open the next in the same process, so closing the last
        // one must not end the application.
        forms::setEndWhenNoWindowLeft(false);
        // The copy has to be in dir before the base fixture's SetUp runs.
        testsupport::freshDatabase(dir);
        DbTest::SetUp();
        registerAdminWindows();
        // A global that the window reads when it opens. An ID left over from another test would
        // narrow the list to that employee.
        permissionsEmployeeId.clear();
    }
    void TearDown() override
    {
        // Qt holds back objects given to deleteLater until the event loop gets to them. Sending
        // those deletions here destroys them before the base fixture takes its part down.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }
    // Two operators, one member with a password who is no operator, one without a password.
    void addStaff()
    {
        // CZY '真' makes a row an operator, MM is the password and QX the rights text. 张三 and 李四
        // thus become rows 1 and 2 of the grid, row 0 being its heading, and only 王五 qualifies as
        // a candidate. 李四's text grants 2, 2111 and 90011; its #0000 entry covers the codes it
        // does not list.
        run("insert into ygsj (ID, BH, MC, ZW, CZY, XS, XT, MM, QX) values "
            "(2, '001', '张三', '维修员', '真', '假', '', 'x', ''),"
            "(3, '002', '李四', '', '真', '假', '', 'x', '#0000=0#2=1#2111=1#90011=1#'),"
            "(4, '003', '王五', '', '假', '假', '', 'x', ''),"
            "(5, '004', '赵六', '', '假', '假', '', '', '')");
    }
    std::unique_ptr<PermissionsForm> open()
    {
        // The pending events are handled before the form is returned, so the tests start from a
        // window that has settled.
        auto form = std::make_unique<PermissionsForm>();
        form->load();
        forms::pumpEvents();
        return form;
    }
    // Gives the position in the tree's flat order, in which an item comes before its subtree, or
    // -1 for a code that is not there.
    static int indexOf(const forms::TreeBox& tree, int code)
    {
        for (int i = 0; i < tree.count(); ++i)
            if (tree.itemValue(i) == code) return i;
        return -1;
    }
    // Direct children only, in tree order. The code must be in the tree: for a missing one indexOf
    // gives -1, and the roots have a negative parent index as well.
    static std::vector<int> childCodes(const forms::TreeBox& tree, int code)
    {
        std::vector<int> codes;
        const int parent = indexOf(tree, code);
        for (int i = 0; i < tree.count(); ++i)
            if (tree.parentIndex(i) == parent) codes.push_back(tree.itemValue(i));
        return codes;
    }
    static std::vector<std::string> grantedCodes(const forms::TreeBox& tree)
    {
        // Lists the ticked items in tree order, so a test can state the whole set and notice a
        // tick too many.
        std::vector<std::string> codes;
        for (int i = 0; i < tree.count(); ++i)
            if (tree.checked(i)) codes.push_back(std::to_string(tree.itemValue(i)));
        return codes;
    }
    // A real click, so it turns the box over: on a ticked item it clears the tick. A failed
    // assertion leaves this helper and not the test.
    void tick(forms::TreeBox& tree, int code) { ASSERT_TRUE(testsupport::clickTreeCheckBox(tree, indexOf(tree, code))); }
    // Runs any statement, updates included. The later tests use it for writes by another
    // workstation, since they do not go through the window's connection.
    std::string stored(const std::string& sql) { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), sql); }
    static std::string lastMessage()
    {
        // The empty string stands for no message at all, which the tests of a silent success
        // compare with.
        return platform::shownMessages().empty() ? std::string() : platform::shownMessages().back().text;
    }
};

TEST_F(PermissionsTest, TheNewDatabaseGivesTheWholeTreeWithItsAccountsAndKinds)
{
    auto form = open();
    forms::TreeBox& tree = form->tree;
    EXPECT_EQ(1, form->operatorGrid.rowCount()) << "the only operator is the system row";

    std::vector<int> roots;
    for (int i = 0; i < tree.count(); ++i)
        if (tree.parentIndex(i) < 0) roots.push_back(tree.itemValue(i));
    // The order is that of the tree and not of the numbers: 6 comes last, after 914.
    EXPECT_EQ(roots, (std::vector<int>{1, 2, 3, 4, 5, 900, 911, 912, 913, 914, 6}));
    EXPECT_EQ(childCodes(tree, 2101), (std::vector<int>{2109, 21010, 21011, 21025, 21012, 21013, 21014, 21019, 21016,
                                                       21021, 21015, 21017, 21022, 21023, 21024}));
    // The shipped warehouses, each with a right of its own.
    EXPECT_EQ(childCodes(tree, 911), (std::vector<int>{9111, 9112}));
    // Positions count from 0 through the whole tree. Item 1 is at 0 with its six descendants at 1
    // to 6, 2 follows at 7 and its first child 2101 at 8.
    EXPECT_EQ(8, indexOf(tree, 2101));
    // 2101 is open although its parent 2 is closed; the state belongs to each item by itself.
    EXPECT_TRUE(tree.expanded(8));
    EXPECT_FALSE(tree.expanded(indexOf(tree, 2)));
    EXPECT_EQ(childCodes(tree, 912), (std::vector<int>{9122, 9124}));
    EXPECT_EQ(childCodes(tree, 913), (std::vector<int>{9131, 9132, 91333, 9133, 91334, 91314, 91331, 91315, 91316,
                                                      91327, 9136, 9134, 9135, 9137, 91321, 91338, 9138}));
    // The third level: each code is the parent's with two more digits, 91333 giving 9133301 to
    // 9133307.
    EXPECT_EQ(childCodes(tree, 91333), (std::vector<int>{9133301, 9133302, 9133303, 9133304, 9133305, 9133306, 9133307}));
    EXPECT_EQ(tree.itemCaption(indexOf(tree, 9131)), "维修单");
    // The goods kinds by the rows the lists test: the four shipped kinds are sysinfo rows 2 to 5.
    EXPECT_EQ(childCodes(tree, 914), (std::vector<int>{9142, 9143, 9144, 9145}));
    // The code is 914 followed by the row number, so 9144 is sysinfo row 4.
    EXPECT_EQ(tree.itemCaption(indexOf(tree, 9144)), "工具");
    EXPECT_EQ(childCodes(tree, 5101), (std::vector<int>{5102, 5103, 5104, 5105, 5106, 5107}));
    // With no operator in the grid there are no rights to show, and the tree stays without ticks.
    EXPECT_TRUE(grantedCodes(tree).empty());
    EXPECT_TRUE(platform::shownMessages().empty());
    form->close();
}

TEST_F(PermissionsTest, ClicksPassToTheSubtreeAndTheViewScopesExcludeEachOther)
{
    addStaff();
    auto form = open();
    forms::TreeBox& tree = form->tree;
    ASSERT_EQ(3, form->operatorGrid.rowCount());
    EXPECT_EQ(form->operatorGrid.cellText(1, 1), "张三");
    // Opening puts the focus on the first operator, so the tree is already his without a click.
    EXPECT_TRUE(grantedCodes(tree).empty()) << "张三 has no rights text";

    tick(tree, 2);
    const int business = indexOf(tree, 2);
    const int nextRoot = indexOf(tree, 3);
    // Keeps the loop below from passing on a nearly empty range: 2 must have at least 26 items
    // under it before root 3 begins.
    ASSERT_GT(nextRoot, business + 26);
    for (int i = business; i < nextRoot; ++i) EXPECT_TRUE(tree.checked(i)) << tree.itemValue(i);
    EXPECT_FALSE(tree.checked(nextRoot)) << "the next root";
    // A second click on an item ticked through its parent clears it together with its children.
    // The parent 2 and the item 2111, which is not under 2101, keep their ticks.
    tick(tree, 2101);
    for (int code : childCodes(tree, 2101)) EXPECT_FALSE(tree.checked(indexOf(tree, code))) << code;
    EXPECT_TRUE(tree.checked(business)) << "ancestors stay as they are";
    EXPECT_TRUE(tree.checked(indexOf(tree, 2111)));

    // Of the three scopes at most one can be on. 90012 goes on, 90010 then clears it, and 90011 in
    // turn clears 90010.
    tick(tree, 90012);
    tick(tree, 90010);
    EXPECT_FALSE(tree.checked(indexOf(tree, 90012)));
    tick(tree, 90011);
    EXPECT_TRUE(tree.checked(indexOf(tree, 90011)));
    EXPECT_FALSE(tree.checked(indexOf(tree, 90010)));
    EXPECT_FALSE(tree.checked(indexOf(tree, 90012)));
    tick(tree, 900);  // the root itself passes nothing down
    EXPECT_TRUE(tree.checked(indexOf(tree, 900)));
    EXPECT_TRUE(tree.checked(indexOf(tree, 90011)));
    EXPECT_FALSE(tree.checked(indexOf(tree, 90010)));
    tick(tree, 90011);  // clearing one leaves the others
    EXPECT_FALSE(tree.checked(indexOf(tree, 90011)));
    EXPECT_TRUE(tree.checked(indexOf(tree, 900)));

    // Another operator's row shows his text, item by item, once the ticks above are let go.
    testsupport::answerMessage("否");
    testsupport::clickCell(form->operatorGrid, 2, 1);
    // 2 is ticked here without its subtree. Showing a stored text sets each item for itself;
    // passing a tick down belongs to a click, and doing it here would show rights that 李四 does not
    // have.
    EXPECT_EQ(grantedCodes(tree), (std::vector<std::string>{"2", "2111", "90011"}));
    EXPECT_FALSE(form->newFunctions.checked());
    form->close();
}

TEST_F(PermissionsTest, SavingWritesEveryItemInTreeOrderAsTheExactText)
{
    addStaff();
    auto form = open();
    forms::TreeBox& tree = form->tree;
    // Ticking 1 grants its six descendants too, and the next click takes 1141 out again. 9122 is
    // ticked alone: its parent 912 is not granted with it, as the expected text shows.
    tick(tree, 1);
    tick(tree, 1141);
    tick(tree, 9122);
    form->newFunctions.click();
    testsupport::click(form->saveButton.widget());
    EXPECT_EQ(lastMessage(), "数据保存成功，需要重新登录才有效！");

    // Built from the tree itself: the default for new functions first, then code and state of each
    // item, cleared ones included. The # on both sides makes a search exact: "#2=1#" is not found
    // inside "#9122=1#", whereas "2=1#" would be.
    std::string expected = "#0000=1";
    for (int i = 0; i < tree.count(); ++i) {
        const int code = tree.itemValue(i);
        const bool on = code == 1 || code == 1121 || code == 1101 || code == 1111 || code == 1131 || code == 1171 ||
                        code == 9122;
        expected += "#" + std::to_string(code) + (on ? "=1" : "=0");
    }
    expected += "#";
    EXPECT_EQ(stored("select QX from ygsj where ID = 2"), expected);
    // rfind with position 0 tests how the text begins. This literal checks the format apart from
    // the loop above, which takes its codes from the same tree as the window.
    EXPECT_EQ(expected.rfind("#0000=1#1=1#1121=1#1141=0#1101=1#", 0), 0u);
    EXPECT_EQ(stored("select QX from ygsj where ID = 3"), "#0000=0#2=1#2111=1#90011=1#") << "only the row's operator";

    // Saved again without a change, the text stays the same; read back, the ticks are the same.
    testsupport::click(form->saveButton.widget());
    EXPECT_EQ(stored("select QX from ygsj where ID = 2"), expected);
    // Going to the other row and back makes the window read the saved text again. No answer is
    // queued, because after a save there are no ticks left to ask about.
    testsupport::clickCell(form->operatorGrid, 2, 1);
    testsupport::clickCell(form->operatorGrid, 1, 1);
    EXPECT_TRUE(tree.checked(indexOf(tree, 1121)));
    EXPECT_FALSE(tree.checked(indexOf(tree, 1141)));
    EXPECT_TRUE(form->newFunctions.checked());
    form->close();
}

TEST_F(PermissionsTest, CopyingFromTheHiddenListLoadsAnotherEmployeesRightsForTheRowsOperator)
{
    addStaff();
    auto form = open();
    testsupport::click(form->copyButton.widget());
    // The list of sources is out of sight until the button opens it.
    ASSERT_TRUE(form->copySource.droppedDown());
    // The list holds the system row and everyone with a rights text, not 张三 (empty text).
    std::vector<std::string> names;
    for (int i = 0; i < form->copySource.count(); ++i) names.push_back(form->copySource.itemText(i));
    EXPECT_EQ(names, (std::vector<std::string>{"", "系统管理员", "李四"}));
    // The open list is a view of its own, so the keys go to that and not to the combo box. End and
    // Return pick the last entry, 李四.
    auto* box = static_cast<QComboBox*>(form->copySource.widget());
    QTest::keyClick(box->view(), Qt::Key_End);
    QTest::keyClick(box->view(), Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ(grantedCodes(form->tree), (std::vector<std::string>{"2", "2111", "90011"}));
    // Copying changes the ticks and nothing else, so the save below writes them to 张三, ID 2.
    EXPECT_EQ(form->operatorGrid.focusRow(), 1) << "the grid still points at 张三";
    testsupport::click(form->saveButton.widget());
    const std::string copied = stored("select QX from ygsj where ID = 2");
    // The ticks are copied, not the source's text. 李四's text has four entries, while the one saved
    // here lists the whole tree with =0 for what he lacks.
    EXPECT_EQ(copied.rfind("#0000=0#1=0#1121=0#", 0), 0u) << copied;
    EXPECT_NE(copied.find("#2=1#2101=0#"), std::string::npos) << copied;
    EXPECT_NE(copied.find("#2111=1#"), std::string::npos) << copied;
    EXPECT_NE(copied.find("#900=0#90010=0#90011=1#90012=0#"), std::string::npos) << copied;

    // From the super user: everything but the four restriction rights, and the new functions.
    testsupport::click(form->copyButton.widget());
    // Home goes to the empty entry and Down to the one after it, the system row.
    QTest::keyClick(box->view(), Qt::Key_Home);
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    forms::pumpEvents();
    forms::TreeBox& tree = form->tree;
    for (int i = 0; i < tree.count(); ++i) {
        const int code = tree.itemValue(i);
        // These four take something away from an operator when granted, so the super user shows
        // without them. With 90010 and 90011 off, 90012 is the one scope left on, which keeps to
        // the rule that scopes exclude each other.
        const bool restricted = code == 90010 || code == 90011 || code == 21017 || code == 21024;
        EXPECT_EQ(tree.checked(i), !restricted) << code;
    }
    EXPECT_TRUE(form->newFunctions.checked());
    form->close();
}

TEST_F(PermissionsTest, TheSuperUserCanNeitherBeChangedNorRevoked)
{
    const std::string before = stored("select QX || '|' || CZY from ygsj where ID = 1");
    // Set before open(), since the window reads it when it builds its list.
    permissionsEmployeeId = "1";
    auto form = open();
    ASSERT_EQ(2, form->operatorGrid.rowCount()) << "opened for one employee, he is listed whatever his flags";
    EXPECT_EQ(form->operatorGrid.cellText(1, 1), "系统管理员");
    // His rights do not appear as a full set: 21017 is one of the four restrictions and stays off,
    // while its neighbour 21019 is on.
    EXPECT_FALSE(form->tree.checked(indexOf(form->tree, 21017)));
    EXPECT_TRUE(form->tree.checked(indexOf(form->tree, 21019)));
    tick(form->tree, 1);
    testsupport::click(form->saveButton.widget());
    EXPECT_EQ(lastMessage(), "系统设定，权限不能更改！");
    testsupport::click(form->revokeButton.widget());
    EXPECT_EQ(lastMessage(), "系统设定，不能设置权限！");
    // The tick on 1 is still unsaved when the revoke is clicked. Two messages in all mean that the
    // refusal comes before both the question about unsaved ticks and the revoke's own.
    EXPECT_EQ(platform::shownMessages().size(), 2u) << "no question was asked";
    EXPECT_EQ(stored("select QX || '|' || CZY from ygsj where ID = 1"), before);
    form->close();
    EXPECT_EQ(permissionsEmployeeId, "") << "the window empties its input when it goes";
}

TEST_F(PermissionsTest, RevokingAsksThenTakesTheFlagAndKeepsTheRights)
{
    addStaff();
    auto form = open();
    // No tick has been changed yet, so moving to 李四 brings up no question and the answer queued
    // next is left for the revoke.
    testsupport::clickCell(form->operatorGrid, 2, 1);
    testsupport::answerMessage("否");  // 否
    testsupport::click(form->revokeButton.widget());
    EXPECT_EQ(lastMessage(), "确定取消此员工的登录权限吗？");
    EXPECT_EQ(stored("select CZY from ygsj where ID = 3"), "真");
    testsupport::answerMessage("是");  // 是
    testsupport::click(form->revokeButton.widget());
    // Only the operator flag goes. The rights text stays in the row exactly as it was, not
    // rewritten to the full form that a save gives it.
    EXPECT_EQ(stored("select CZY || '|' || QX from ygsj where ID = 3"), "假|#0000=0#2=1#2111=1#90011=1#");
    // The list is read again after the revoke: the heading and 张三 are left.
    ASSERT_EQ(2, form->operatorGrid.rowCount());
    EXPECT_EQ(form->operatorGrid.cellText(1, 1), "张三");
    form->close();
}

TEST_F(PermissionsTest, OnlyStaffWithAPasswordCanBeMadeOperators)
{
    addStaff();
    auto form = open();
    std::vector<std::string> offered;
    for (int i = 0; i < form->candidates.count(); ++i) offered.push_back(form->candidates.itemText(i));
    EXPECT_EQ(offered, (std::vector<std::string>{"", "王五"})) << "赵六 has no password, the others are operators";

    testsupport::click(form->addButton.widget());  // the empty entry does nothing
    EXPECT_EQ(3, form->operatorGrid.rowCount());
    // Entry 0 is the empty one, so 1 is the first member offered.
    form->candidates.choose(1);
    testsupport::click(form->addButton.widget());
    EXPECT_EQ(stored("select CZY from ygsj where ID = 4"), "真");
    EXPECT_EQ(4, form->operatorGrid.rowCount());
    // 王五 has moved from the candidates to the grid, and the empty entry remains.
    EXPECT_EQ(1, form->candidates.count());

    // A member whose password went meanwhile is not made an operator.
    run("update ygsj set MM = '' where ID = 4");
    run("update ygsj set CZY = '假' where ID = 4");
    // 赵六 gets a password just long enough to be offered. With 王五 out of the running he becomes
    // entry 1 when the lists are rebuilt, and he loses the password again before the click.
    run("update ygsj set MM = 'x' where ID = 5");
    form->buildPermissionTree();
    run("update ygsj set MM = '' where ID = 5");
    form->candidates.choose(1);
    EXPECT_EQ(form->candidates.itemText(1), "赵六");
    testsupport::click(form->addButton.widget());
    // The list on show still offers him, so the refusal has to come from a look at the stored row
    // at the moment of adding.
    EXPECT_EQ(stored("select CZY from ygsj where ID = 5"), "假");
    form->close();
}

TEST_F(PermissionsTest, TheModuleOpensTheWindowByNameAndItsRenderingShowsTheTicks)
{
    addStaff();
    // Set inside the step, so the last check can tell that the window really came up and the step
    // was not just left waiting.
    bool opened = false;
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto* form = dynamic_cast<PermissionsForm*>(&w);
        ASSERT_NE(form, nullptr);
        opened = true;
        EXPECT_EQ(form->caption(), "权限设置");
        // 李四's text grants 2, which gives the picture a ticked top-level row to look at.
        testsupport::clickCell(form->operatorGrid, 2, 1);
        const std::string path = testsupport::renderingPath("admin", "permissions");
        ASSERT_TRUE(form->savePng(path));
        const QImage shown = testsupport::readRendering(path);
        ASSERT_FALSE(shown.isNull());
        // The ticked 维修业务 box: the row of the tree holding it is not blank.
        auto* view = static_cast<QTreeWidget*>(form->tree.widget());
        const QRect row = view->visualItemRect(testsupport::treeItem(form->tree, indexOf(form->tree, 2)));
        // visualItemRect counts from the corner of the tree's viewport, while the picture is of
        // the whole window, so the corner is mapped to the window first.
        const QRect inWindow(view->viewport()->mapTo(form->widget(), row.topLeft()), row.size());
        EXPECT_GT(testsupport::darkPixels(shown, inWindow), 20);
        EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(form->widget(), form->operatorGrid.widget())), 50);
        // The legend: a cleared and a ticked box, both on the bar, with their tips.
        const QList<QAction*> legend = static_cast<QToolBar*>(form->legend.widget())->actions();
        ASSERT_EQ(2, legend.size());
        EXPECT_EQ(forms::fromQ(legend[0]->toolTip()), "表示无权操作此功能");
        EXPECT_EQ(forms::fromQ(legend[1]->toolTip()), "表示有权操作此功能");
        const QRect bar = testsupport::areaIn(form->widget(), form->legend.widget());
        EXPECT_GT(testsupport::darkPixels(shown, bar), 10) << "the tick of the second box";
    });
    EXPECT_TRUE(isWindowRegistered("PermissionsForm"));
    openWindow("PermissionsForm");
    EXPECT_TRUE(opened);
}

}  // namespace

namespace {

TEST_F(PermissionsTest, TheEmployeeAskedForEntersTheQueryOnlyAsAQuotedValue)
{
    addStaff();
    // Put between quotes as it is, this would close the value after 3 and add a condition that
    // holds for all rows. Taken as one value it matches no ID, and the grid keeps only its
    // heading.
    permissionsEmployeeId = "3' or '1'='1";
    auto form = open();
    EXPECT_EQ(1, form->operatorGrid.rowCount()) << "no employee has that ID";
    form->close();
    // Set after the first window has closed, because closing empties this variable.
    permissionsEmployeeId = "3";
    form = open();
    ASSERT_EQ(2, form->operatorGrid.rowCount());
    EXPECT_EQ(form->operatorGrid.cellText(1, 1), "李四");
    form->close();
}

}  // namespace

namespace {

TEST_F(PermissionsTest, TheTreeButtonsOpenAndCloseItems)
{
    auto form = open();
    forms::TreeBox& tree = form->tree;
    // With nothing selected the button opens no item and says so in the balloon instead of a
    // message box.
    testsupport::click(form->toggleButton.widget());
    EXPECT_TRUE(form->balloon.shown()) << "no item selected";
    EXPECT_NE(form->balloon.text().find("请选择项目！"), std::string::npos);
    form->balloon.hide();

    // 5101 has children, which makes the change between open and closed visible. The first click
    // opens it and the second closes it again.
    const int staff = indexOf(tree, 5101);
    tree.choose(staff);
    testsupport::click(form->toggleButton.widget());
    EXPECT_TRUE(tree.expanded(staff));
    testsupport::click(form->toggleButton.widget());
    EXPECT_FALSE(tree.expanded(staff));
    testsupport::click(form->expandAllButton.widget());
    for (int i = 0; i < tree.count(); ++i)
        if (tree.childCount(i) > 0) {
            EXPECT_TRUE(tree.expanded(i)) << tree.itemValue(i);
        }
    form->close();
}

TEST_F(PermissionsTest, NewEmployeeNeedsRight5101AndListsTheTreeAgainAfterTheEditor)
{
    // The session of a clerk who is refused right 5101. The right is taken from the session row's
    // QX text and not from the operator selected in the grid.
    RecordRow clerk;
    clerk.setId(9);
    clerk.set("QX", "#0000=0#5101=0#");
    currentOperatorRow = clerk;
    auto form = open();
    testsupport::click(form->newEmployeeButton.widget());
    EXPECT_EQ(lastMessage(), "您无权操作此模块！");
    // The refusal comes before any editor window is opened.
    EXPECT_TRUE(platform::shownModals().empty());

    clerk.set("QX", "#0000=0#5101=1#");
    currentOperatorRow = clerk;
    // An ID left from an earlier edit. It must be empty by the time the editor opens, or the
    // editor would be told to change employee 7 instead of taking a new one.
    staffEditId = "7";
    std::string tag;
    // A plain window under the editor's name takes its place and notes the tag it was opened with.
    registerWindow("StaffEditForm", [&](const WindowRequest& r) {
        tag = r.tag;
        return std::make_unique<forms::Window>("StaffEditForm", 200, 100);
    });
    // The editor makes a member with a password an operator while it is open.
    platform::scriptedModalSteps().push_back([this](forms::Window&) {
        run("insert into ygsj (ID, BH, MC, CZY, XS, XT, MM) values (8, '009', '新员工', '真', '假', '', 'x')");
    });
    testsupport::click(form->newEmployeeButton.widget());
    EXPECT_EQ(tag, "新增");
    EXPECT_EQ(staffEditId, "");
    // The row was written while the editor was open, so it can be in the grid only if the list is
    // read again after the editor has closed.
    ASSERT_EQ(2, form->operatorGrid.rowCount());
    EXPECT_EQ(form->operatorGrid.cellText(1, 1), "新员工");
    form->close();
    // The registry and the session row outlive this test, so both are emptied for the ones that
    // follow.
    registerWindow("StaffEditForm", {});
    currentOperatorRow = RecordRow();
}

}  // namespace

namespace {

TEST_F(PermissionsTest, ATextShowsEachItemByItsOwnCodeAndTheDefaultForTheRest)
{
    addStaff();
    // Covers the cases of the lookup: 1 and 1121 are refused by their own entries, 1141 has none
    // and takes the default 1, and 2111 has two entries that contradict each other.
    run("update ygsj set QX = '#0000=1#1=0#1121=0#2111=1#2111=0#' where ID = 2");
    auto form = open();
    forms::TreeBox& tree = form->tree;
    EXPECT_TRUE(form->newFunctions.checked());
    EXPECT_FALSE(tree.checked(indexOf(tree, 1)));
    EXPECT_FALSE(tree.checked(indexOf(tree, 1121)));
    EXPECT_TRUE(tree.checked(indexOf(tree, 1141))) << "a code the text lacks takes #0000";
    EXPECT_TRUE(tree.checked(indexOf(tree, 2111))) << "=1 is sought first";
    testsupport::clickCell(form->operatorGrid, 2, 1);
    EXPECT_FALSE(form->newFunctions.checked());
    // The same item 1141 is missing from 李四's text too, but his default is 0, so it now shows
    // cleared.
    EXPECT_FALSE(tree.checked(indexOf(tree, 1141)));
    form->close();
}

}  // namespace

namespace {

// Without a window manager the window draws no title bar: its own button and Escape close it, and
// the two legend boxes say what they mean.
TEST_F(PermissionsTest, TheWindowClosesByItsButtonAndByEscapeAndItsLegendIsLabelled)
{
    addStaff();
    // The rights of all rows in one text, to compare before and after. group_concat leaves out
    // nulls, so ifnull keeps a place for rows without rights.
    const std::string rights = stored("select group_concat(ifnull(QX, ''), '|') from ygsj");
    auto form = open();
    const QList<QAction*> legend = static_cast<QToolBar*>(form->legend.widget())->actions();
    ASSERT_EQ(2, legend.size());
    EXPECT_EQ(forms::fromQ(legend[0]->text()), "无权操作");
    EXPECT_EQ(forms::fromQ(legend[1]->text()), "有权操作");
    EXPECT_EQ(form->closeButton.caption(), "关闭");
    const std::string path = testsupport::renderingPath("admin", "permissions-close-legend");
    ASSERT_TRUE(form->savePng(path));
    const QImage shown = testsupport::readRendering(path);
    // The captions stand beside the boxes, inside the window.
    const QRect bar = testsupport::areaIn(form->widget(), form->legend.widget());
    EXPECT_LE(bar.right(), form->widget()->width());
    for (QAction* entry : legend) {
        // A tool bar hides the entries it has no room for behind its extension button, so being in
        // the action list does not prove that an entry can be seen.
        const QWidget* face = static_cast<QToolBar*>(form->legend.widget())->widgetForAction(entry);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->isVisible()) << "not folded away behind the bar's extension";
    }
    EXPECT_GT(testsupport::darkPixels(shown, bar), 120) << "two boxes and their captions";
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(form->widget(), form->closeButton.widget())), 10);

    testsupport::click(form->closeButton.widget());
    forms::pumpEvents();
    EXPECT_FALSE(form->loaded());

    auto again = open();
    // The click gives the tree the focus, so Escape is tried from where the operator would be
    // working.
    testsupport::click(again->tree.widget());
    testsupport::key(again->tree.widget(), Qt::Key_Escape);
    forms::pumpEvents();
    EXPECT_FALSE(again->loaded());
    EXPECT_EQ(stored("select group_concat(ifnull(QX, ''), '|') from ygsj"), rights) << "closing writes nothing";
}

// Ticks not saved are asked about before the window goes, by Escape as by its button: 取消 keeps
// the window and the ticks, 否 drops them, 是 saves them first. Nothing is written unasked.
TEST_F(PermissionsTest, TicksNotSavedAreAskedAboutBeforeTheWindowCloses)
{
    addStaff();
    const std::string rights = stored("select group_concat(ifnull(QX, ''), '|') from ygsj");
    auto form = open();
    tick(form->tree, 9122);
    platform::clearShownMessages();
    // Queued before the key, because the question is asked while the closing is under way.
    testsupport::answerMessage("取消");
    testsupport::key(form->tree.widget(), Qt::Key_Escape);
    forms::pumpEvents();
    // The messages were cleared after the tick, so this one can only come from Escape.
    ASSERT_EQ(lastMessage(), kUnsavedContentQuestion);
    EXPECT_TRUE(form->loaded());
    EXPECT_TRUE(form->tree.checked(indexOf(form->tree, 9122))) << "the tick is kept";

    testsupport::answerMessage("否");
    testsupport::key(form->tree.widget(), Qt::Key_Escape);
    forms::pumpEvents();
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(stored("select group_concat(ifnull(QX, ''), '|') from ygsj"), rights) << "dropped, nothing written";

    auto again = open();
    tick(again->tree, 9122);
    testsupport::answerMessage("是");
    testsupport::click(again->closeButton.widget());
    forms::pumpEvents();
    EXPECT_FALSE(again->loaded());
    // The window opens on the first operator, so the tick saved on closing belongs to 张三, ID 2.
    EXPECT_NE(std::string::npos, stored("select QX from ygsj where ID = 2").find("#9122=1#")) << "saved before closing";

    // Ticked and ticked back to what was shown, the window closes unasked.
    auto third = open();
    tick(third->tree, 9122);
    // The second click restores the state that was shown. What counts as unsaved is the difference
    // from that state, not the fact that something was clicked.
    tick(third->tree, 9122);
    platform::clearShownMessages();
    testsupport::key(third->tree.widget(), Qt::Key_Escape);
    forms::pumpEvents();
    EXPECT_FALSE(third->loaded());
    EXPECT_TRUE(platform::shownMessages().empty());
}

// Ticks changed for one operator are asked about before another row shows its own: 取消 keeps
// the first row in focus with the ticks, 否 shows the second's stored rights, 是 saves the first's
// ticks for him first.
TEST_F(PermissionsTest, TicksNotSavedAreAskedAboutBeforeAnotherOperatorIsShown)
{
    addStaff();
    auto form = open();
    forms::TreeBox& tree = form->tree;
    ASSERT_EQ("张三", form->operatorGrid.cellText(1, 1));
    const std::string rights = stored("select group_concat(ifnull(QX, ''), '|') from ygsj");
    tick(tree, 9122);
    platform::clearShownMessages();
    testsupport::answerMessage("取消");
    testsupport::clickCell(form->operatorGrid, 2, 1);
    forms::pumpEvents();
    EXPECT_EQ(lastMessage(), kUnsavedContentQuestion);
    // The click on row 2 has been undone. If the focus stayed there, the ticks of 张三 would be on
    // show beside the name of 李四.
    EXPECT_EQ(1, form->operatorGrid.focusRow()) << "back on 张三";
    EXPECT_TRUE(tree.checked(indexOf(tree, 9122)));

    testsupport::answerMessage("否");
    testsupport::clickCell(form->operatorGrid, 2, 1);
    forms::pumpEvents();
    EXPECT_EQ(2, form->operatorGrid.focusRow());
    EXPECT_TRUE(tree.checked(indexOf(tree, 2111))) << "李四's own rights on show";
    EXPECT_FALSE(tree.checked(indexOf(tree, 9122)));
    EXPECT_EQ(rights, stored("select group_concat(ifnull(QX, ''), '|') from ygsj"));

    // Now 李四 is in focus and the change is his. The answer 是 has to save it under ID 3 before row
    // 1 and its rights are shown.
    tick(tree, 9122);
    testsupport::answerMessage("是");
    testsupport::clickCell(form->operatorGrid, 1, 1);
    forms::pumpEvents();
    EXPECT_EQ(1, form->operatorGrid.focusRow());
    EXPECT_NE(std::string::npos, stored("select QX from ygsj where ID = 3").find("#9122=1#")) << "saved for 李四";
    // The tick made for 张三 was dropped with 否 above, so nothing of it may turn up in his row.
    EXPECT_EQ("", stored("select ifnull(QX, '') from ygsj where ID = 2")) << "张三's rights untouched";
    form->close();
}

// Adding or revoking an operator builds the list and the tree afresh: ticks changed for the one on
// show are asked about first. 取消 does nothing and keeps them, 否 lets them go, 是 saves them for
// him before the add or the revoke.
TEST_F(PermissionsTest, TicksNotSavedAreAskedAboutBeforeAnOperatorIsAddedOrRevoked)
{
    addStaff();
    // One round: an action on a window with an unsaved tick, the answers in the order the message
    // boxes ask for them, and the state expected afterwards.
    struct Case {
        const char* action;  // "add" 王五, or "revoke" 张三 on show
        std::vector<const char*> answers;
        const char* flags;   // CZY of 张三 and 王五 afterwards
        bool savedTick;      // 9122 stored for 张三
        bool shownTick;      // the tree shows it ticked afterwards (kept, or read back as saved)
    };
    // For the add, 是 leaves the tick on show because it is read back as saved. For the revoke it
    // is saved too, but 张三 is no operator any more and leaves the list, so the tree goes over to
    // 李四, who lacks 9122.
    const std::vector<Case> cases = {
        {"add", {"取消"}, "真|假", false, true},
        {"add", {"否"}, "真|真", false, false},
        {"add", {"是"}, "真|真", true, true},
        {"revoke", {"取消"}, "真|假", false, true},
        {"revoke", {"否", "是"}, "假|假", false, false},
        {"revoke", {"是", "确认", "是"}, "假|假", true, false},  // the save's own box, then the revoke's question
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.answers.front());
        // Puts both members back to the same start for each round: 张三 an operator without rights,
        // 王五 a candidate. It runs before open(), so the window shows them that way.
        run("update ygsj set CZY = '真', QX = '' where ID = 2; update ygsj set CZY = '假' where ID = 4");
        auto form = open();
        ASSERT_EQ("张三", form->operatorGrid.cellText(1, 1));
        tick(form->tree, 9122);
        platform::clearShownMessages();
        for (const char* a : c.answers) testsupport::answerMessage(a);
        if (std::string(c.action) == "add") {
            form->candidates.choose(1);
            testsupport::click(form->addButton.widget());
        } else {
            testsupport::click(form->revokeButton.widget());
        }
        forms::pumpEvents();
        ASSERT_FALSE(platform::shownMessages().empty());
        // The question about the ticks has to be the first message, ahead of the save's notice and
        // the revoke's own question.
        EXPECT_EQ(kUnsavedContentQuestion, platform::shownMessages().front().text);
        // The inner query fixes the order, so the text is always 张三 before 王五, as in flags.
        EXPECT_EQ(c.flags, stored("select group_concat(CZY, '|') from (select CZY from ygsj where ID in (2, 4) order by ID)"));
        EXPECT_EQ(c.savedTick, stored("select QX from ygsj where ID = 2").find("#9122=1#") != std::string::npos);
        EXPECT_EQ(c.shownTick, form->tree.checked(indexOf(form->tree, 9122)));
        platform::clearShownMessages();
        // After a 取消 round the tick is still unsaved and closing would ask about it; this answer
        // lets it go.
        testsupport::answerMessage("否");
        form->close();
    }
}

// Another workstation changes or deletes the employee between the list and the click: the revoke
// of 李四 and the add of 王五 go only while he reads as the window showed him, and a refusal names
// him as shown and reads the lists again.
TEST_F(PermissionsTest, AnEmployeeChangedOrDeletedElsewhereSinceShownIsNeitherRevokedNorAdded)
{
    // One round: what happens to the employee behind the window's back, the refusal expected and
    // the row as it must be left.
    struct Case {
        bool revoke;
        const char* elsewhere;  // "" for no change
        const char* message;    // "" for none: written
        const char* stored;     // CZY || '|' || MC of the employee afterwards
    };
    // The revoke names the employee with his number and the add by name alone, each as the window
    // showed him, so a new name appears in the stored column and not in the message. Where the
    // other workstation changed CZY itself, the stored value is that workstation's and not this
    // window's doing.
    const Case cases[] = {
        {true, "", "", "假|李四"},
        {true, "update ygsj set MC = '李四四' where ID = 3", "员工【李四（002）】已被其他工作站修改，本次没有写入任何数据。", "真|李四四"},
        {true, "update ygsj set BH = '009' where ID = 3", "员工【李四（002）】已被其他工作站修改，本次没有写入任何数据。", "真|李四"},
        {true, "update ygsj set CZY = '假' where ID = 3", "员工【李四（002）】已被其他工作站修改，本次没有写入任何数据。", "假|李四"},
        {true, "delete from ygsj where ID = 3", "员工【李四（002）】已被其他工作站删除，本次没有写入任何数据。", ""},
        {false, "", "", "真|王五"},
        {false, "update ygsj set MC = '王五五' where ID = 4", "员工【王五】已被其他工作站修改，本次没有写入任何数据。", "假|王五五"},
        {false, "update ygsj set XS = '真' where ID = 4", "员工【王五】已被其他工作站修改，本次没有写入任何数据。", "假|王五"},
        {false, "update ygsj set MM = '' where ID = 4", "员工【王五】已被其他工作站修改，本次没有写入任何数据。", "假|王五"},
        {false, "update ygsj set CZY = '真', QX = '#2=1#' where ID = 4", "员工【王五】已被其他工作站修改，本次没有写入任何数据。", "真|王五"},
        {false, "delete from ygsj where ID = 4", "员工【王五】已被其他工作站删除，本次没有写入任何数据。", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.revoke ? "revoke " : "add ") + c.elsewhere);
        // The row with ID 1 stays and the staff are made anew, which undoes whatever the last
        // round changed or deleted.
        run("delete from ygsj where ID > 1");
        addStaff();
        platform::clearShownMessages();
        // Set up before the window opens, so that it is there when the message appears.
        testsupport::LockProbe probe(dir.file("kv_data.wdb"));
        auto form = open();
        const char* employee = c.revoke ? "3" : "4";
        if (c.revoke) {
            testsupport::clickCell(form->operatorGrid, 2, 1);
            ASSERT_EQ(form->operatorGrid.cellText(2, 1), "李四");
        } else {
            form->candidates.choose(1);
            ASSERT_EQ(form->candidates.itemText(1), "王五");
        }
        // Runs after the window has read its lists and the employee has been picked, so what is on
        // show is out of date when the button is clicked.
        if (*c.elsewhere) stored(c.elsewhere);
        testsupport::answerMessage("是");
        testsupport::click((c.revoke ? form->revokeButton : form->addButton).widget());
        EXPECT_EQ(stored(std::string("select CZY || '|' || MC from ygsj where ID = ") + employee), c.stored);
        if (*c.message) {
            EXPECT_EQ(lastMessage(), c.message);
            // The refusal must come up with the database lock already released. A message box
            // waits for the operator, and a lock held that long would keep other workstations from
            // writing.
            EXPECT_TRUE(probe.shownWithLockFree(c.message));
        } else {
            // On success the revoke's question is the last thing said, and the add says nothing.
            EXPECT_EQ(lastMessage(), c.revoke ? "确定取消此员工的登录权限吗？" : "");
        }
        // Read again, the grid shows the operators as they stand now.
        std::vector<std::string> listed;
        for (int r = 1; r < form->operatorGrid.rowCount(); ++r) listed.push_back(form->operatorGrid.cellText(r, 1));
        std::vector<std::string> operators;
        std::istringstream lines(
            stored("select MC from ygsj where CZY = '真' and ifnull(XS,'') <> '真' and ifnull(XT,'') <> '1' order by ID"));
        // Uses the conditions for the list directly on the database: operators who are neither
        // marked in XS nor the system row. ifnull makes a missing value count as not marked.
        // Reading line by line gives no names at all when nobody is left.
        for (std::string line; std::getline(lines, line);) operators.push_back(line);
        EXPECT_EQ(listed, operators);
        form->close();
    }
}

TEST_F(PermissionsTest, RightsSavedElsewhereSinceTheyWereShownAreNotOverwritten)
{
    addStaff();
    auto form = open();
    forms::TreeBox& tree = form->tree;
    // Another workstation grants 张三 a right while his ticks are on show here.
    const std::string elsewhere = "#0000=0#2=1#";
    // Written after the window has read 张三's empty text, so what it showed and what is stored now
    // differ.
    testsupport::sqlite3Says(dir.file("kv_data.wdb"), "update ygsj set QX = '" + elsewhere + "' where ID = 2");
    tick(tree, 1);
    testsupport::answerMessage("否");
    testsupport::click(form->saveButton.widget());
    // Compared by its beginning only, because the message goes on after this sentence with its
    // question.
    EXPECT_EQ(lastMessage().rfind("操作员“张三”的权限在本窗口打开后已被其他工作站修改，本次没有写入任何数据。", 0), 0u) << lastMessage();
    EXPECT_EQ(stored("select QX from ygsj where ID = 2"), elsewhere);
    EXPECT_TRUE(tree.checked(indexOf(tree, 1))) << "the ticks stay";

    // Opened again as stored, the ticks are the other's, and a save from them goes through.
    testsupport::answerMessage("是");
    testsupport::click(form->saveButton.widget());
    // This click on save wrote nothing: answered with 是, it replaced the ticks by the stored ones,
    // so 1 is gone and the other workstation's 2 is there.
    EXPECT_FALSE(tree.checked(indexOf(tree, 1)));
    EXPECT_TRUE(tree.checked(indexOf(tree, 2)));
    tick(tree, 1);
    testsupport::click(form->saveButton.widget());
    EXPECT_EQ(lastMessage(), "数据保存成功，需要重新登录才有效！");
    const std::string saved = stored("select QX from ygsj where ID = 2");
    EXPECT_NE(saved.find("#1=1#"), std::string::npos) << saved;
    // Both rights are in the text now. Had the save gone through at the first attempt, 2 would
    // have been lost.
    EXPECT_NE(saved.find("#2=1#"), std::string::npos) << saved;
    // The window's own save is what it shows now: saving again is no conflict.
    testsupport::click(form->saveButton.widget());
    // After a save the text just written becomes the one to compare with. Still comparing with the
    // text read earlier would make the window take its own save for somebody else's.
    EXPECT_EQ(lastMessage(), "数据保存成功，需要重新登录才有效！");
    form->close();
}

// The focus moved to another operator without the window hearing of it (as a lost event would
// leave it): the ticks on show are still the first one's, read for him, and nothing holds them
// against the second's stored rights.
TEST_F(PermissionsTest, TicksShownForAnotherRowThanTheFocusedOneAreNeverWrittenBlind)
{
    addStaff();
    auto form = open();
    forms::TreeBox& tree = form->tree;
    ASSERT_EQ("张三", form->operatorGrid.cellText(1, 1));
    ASSERT_EQ("李四", form->operatorGrid.cellText(2, 1));
    auto* view = qobject_cast<QAbstractItemView*>(form->operatorGrid.widget());
    // The grid's widget may be the item view itself or hold one inside, so both are tried.
    if (!view) view = form->operatorGrid.widget()->findChild<QAbstractItemView*>();
    ASSERT_NE(nullptr, view);
    {
        // With its signals blocked the selection model moves the focus without telling anyone, so
        // the window does not load the rights of row 2. The block ends with the braces, and the
        // clicks below are heard as usual.
        const QSignalBlocker unheard(view->selectionModel());
        form->operatorGrid.setFocusCell(2, 1);
    }
    ASSERT_EQ(2, form->operatorGrid.focusRow());
    const std::string rights = stored("select group_concat(ifnull(QX, ''), '|') from ygsj");
    // The tree still has 张三's ticks, now with 1 added, while the focus says 李四. A save that
    // trusted the focus would write one man's rights to the other.
    tick(tree, 1);

    // 否: nothing written, the ticks stay.
    testsupport::answerMessage("否");
    testsupport::click(form->saveButton.widget());
    // The message names 李四, the one in focus, who would have been written to.
    EXPECT_EQ(lastMessage().rfind("窗口显示的不是操作员“李四”的权限，本次没有写入任何数据。", 0), 0u) << lastMessage();
    EXPECT_EQ(rights, stored("select group_concat(ifnull(QX, ''), '|') from ygsj"));
    EXPECT_TRUE(tree.checked(indexOf(tree, 1)));

    // 是: his stored rights are read and shown; a save from them is his own.
    testsupport::answerMessage("是");
    testsupport::click(form->saveButton.widget());
    // 是 only reads: the comparison covers all rows, so this click has saved for neither of the
    // two.
    EXPECT_EQ(rights, stored("select group_concat(ifnull(QX, ''), '|') from ygsj"));
    EXPECT_TRUE(tree.checked(indexOf(tree, 2))) << "李四's own rights on show";
    EXPECT_FALSE(tree.checked(indexOf(tree, 1)));
    tick(tree, 1);
    testsupport::click(form->saveButton.widget());
    EXPECT_EQ(lastMessage(), "数据保存成功，需要重新登录才有效！");
    const std::string saved = stored("select QX from ygsj where ID = 3");
    EXPECT_NE(saved.find("#1=1#"), std::string::npos) << saved;
    // 1 was ticked just now and 2111 comes from his own stored text, so the save built on his
    // rights and not on the ticks shown before.
    EXPECT_NE(saved.find("#2111=1#"), std::string::npos) << saved;
    EXPECT_EQ("", stored("select ifnull(QX, '') from ygsj where ID = 2")) << "张三's rights untouched";
    form->close();
}

}  // namespace

