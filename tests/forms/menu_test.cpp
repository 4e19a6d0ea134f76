/*
 * Checks menus, the menu bar and the input box, mostly without a person at the screen. Choices are
 * queued in scriptedMenuChoices, and each popup takes the next one; steps for a modal window are
 * queued in scriptedModalSteps. Both must be queued before the call that opens the menu or box,
 * because that call returns only when the choice is made. Two tests switch to real blocking menus
 * and act on the open QMenu from a timer instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/forms/controls.h"
#include "platform/forms/menu.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"

using namespace forms;

namespace {
class MenuTest : public ::testing::Test {
protected:
    // The form has to be declared before the menu, since members are initialised in order and the
    // menu is created by the form.
    Window form{"ListForm", 400, 300};
    Menu& menu = form.add<Menu>("右键", 0, 0, 0, 0);
    std::vector<std::string> ran;
    void SetUp() override
    {
        auto note = [this](const Event& e) {
            ran.push_back(e.text);
            return 0;
        };
        menu.addItem("新增", note);
        menu.addItem("编辑", note);
        menu.addSeparator();
        // The third argument names the item separately from its caption; scripts, setItemEnabled
        // and setChecked address it as "sort".
        menu.addItem("排序(正序)", note, "sort");
    }
    // The recorded modals and the blocking switch live outside the fixture, so they are reset here
    // or they would carry over into the next test.
    void TearDown() override
    {
        platform::clearShownMessages();
        platform::setModalWindowsBlock(false);
    }
};
}  // namespace

TEST_F(MenuTest, ScriptedChoiceRunsTheItemAndIsRecorded)
{
    // The second choice fails because its item is disabled by then, the third because no item has
    // that name. Both give an empty result and run no handler.
    platform::scriptedMenuChoices() = {"编辑", "sort", "无此项"};
    EXPECT_EQ("编辑", menu.popup(10, 10));
    menu.setItemEnabled("sort", false);
    EXPECT_EQ("", menu.popup());
    EXPECT_EQ("", menu.popup());
    EXPECT_EQ("", menu.popup());  // nothing queued
    EXPECT_EQ((std::vector<std::string>{"编辑"}), ran);
    // All four popups are recorded, including those that ended without a choice.
    ASSERT_EQ(4u, platform::shownModals().size());
    EXPECT_EQ("右键", platform::shownModals()[0].form);
    menu.setChecked("sort", true);
    EXPECT_TRUE(menu.checked("sort"));
    EXPECT_FALSE(menu.checked("新增"));
    // The separator counts as an item.
    EXPECT_EQ(4, menu.itemCount());
}

TEST_F(MenuTest, AnItemGetsItsHandlerAfterItWasMade)
{
    Menu& save = form.add<Menu>("保存", 0, 0, 0, 0);
    save.addItem("直接保存并新建");
    save.addItem("习惯:保存后新增");
    save.setItemHandler("习惯:保存后新增", [this](const Event& e) {
        ran.push_back("habit " + e.text);
        return 0;
    });
    // No item has this name, so the handler is attached to nothing and never runs.
    save.setItemHandler("无此项", [this](const Event&) { return ran.push_back("never"), 0; });
    platform::scriptedMenuChoices() = {"直接保存并新建", "习惯:保存后新增"};
    // An item without a handler can still be chosen, and its name comes back.
    EXPECT_EQ("直接保存并新建", save.popup());
    EXPECT_EQ("习惯:保存后新增", save.popup());
    EXPECT_EQ((std::vector<std::string>{"habit 习惯:保存后新增"}), ran);
}

TEST_F(MenuTest, RealMenuRunsTheTriggeredItem)
{
    platform::setModalWindowsBlock(true);
    form.load();
    // Queued before popup because popup blocks until the menu closes; the timer fires inside the
    // menu's own event loop.
    QTimer::singleShot(0, [] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, open);
        ASSERT_EQ(4, open->actions().size());
        open->setActiveAction(open->actions()[1]);
        testsupport::key(open, Qt::Key_Return);
    });
    EXPECT_EQ("编辑", menu.popup(50, 50));
    EXPECT_EQ((std::vector<std::string>{"编辑"}), ran);
}

TEST_F(MenuTest, HiddenItemsAreNotOfferedAndSubMenuItemsAreChosenByName)
{
    Menu& sub = form.add<Menu>("右键/系统", 0, 0, 0, 0);
    sub.addItem("系统重建", [this](const Event& e) {
        ran.push_back(e.text);
        return 0;
    });
    menu.addSubmenu("系统", sub);
    menu.setItemVisible("新增", false);
    EXPECT_FALSE(menu.itemVisible("新增"));
    EXPECT_EQ(menu.submenu("系统"), &sub);
    // Hidden items stay in the list of names, and a separator appears as "-".
    EXPECT_EQ(menu.itemNames(), (std::vector<std::string>{"新增", "编辑", "-", "sort", "系统"}));
    platform::scriptedMenuChoices() = {"新增", "系统重建", "系统"};
    EXPECT_EQ("", menu.popup());
    // The item belongs to the sub-menu but is found by its name through the parent's popup.
    EXPECT_EQ("系统重建", menu.popup());
    EXPECT_EQ("", menu.popup()) << "a sub-menu item runs nothing itself";
    EXPECT_EQ((std::vector<std::string>{"系统重建"}), ran);

    // The real menu shows the visible items and opens the sub-menu.
    platform::setModalWindowsBlock(true);
    form.load();
    QTimer::singleShot(0, [] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, open);
        // Five entries less the hidden one leave four, which puts the sub-menu at index 3.
        ASSERT_EQ(4, open->actions().size()) << "编辑, the separator, sort and 系统";
        EXPECT_NE(nullptr, open->actions()[3]->menu());
        open->close();
    });
    EXPECT_EQ("", menu.popup(50, 50));
}

TEST_F(MenuTest, TheMenuBarShowsItsVisibleTopMenus)
{
    MenuBar& bar = form.add<MenuBar>("菜单栏", 0, 0, 400, 22);
    Menu& other = form.add<Menu>("帮助", 0, 0, 0, 0);
    other.addItem("关于");
    // The caption is also the key for later calls, so it must be repeated exactly, with its "&F"
    // prefix.
    bar.addMenu("&F 文件", menu);
    bar.addMenu("&H 帮助", other);
    bar.setMenuVisible("&H 帮助", false);
    EXPECT_EQ(bar.visibleCaptions(), std::vector<std::string>{"&F 文件"});
    EXPECT_FALSE(bar.menuVisible("&H 帮助"));
    bar.setMenuVisible("&H 帮助", true);
    EXPECT_TRUE(bar.menuVisible("&H 帮助"));
    platform::scriptedMenuChoices() = {"编辑"};
    // Opening a top menu takes the next scripted choice just as popup does.
    EXPECT_EQ("编辑", bar.open("&F 文件"));
    EXPECT_EQ(bar.menu("&H 帮助"), &other);
}

TEST(InputBox, ConfirmedTextComesBackAndCancelKeepsIt)
{
    // Runs against the box once it is open and plays the operator: it reads the title and the
    // preset text, types and confirms.
    platform::scriptedModalSteps().push_back([](Window& w) {
        EXPECT_EQ("新类别", w.caption());
        EXPECT_EQ("旧", w.findAs<EditBox>("编辑框_输入")->text());
        w.findAs<EditBox>("编辑框_输入")->setText("空调");
        w.findAs<Button>("按钮_确定")->click();
    });
    // Serves as both the preset text and the result. It changes only on confirmation, so 冰箱 is
    // discarded when the second box is cancelled.
    std::string text = "旧";
    EXPECT_TRUE(inputBox("请输入类别名称：", "新类别", text));
    EXPECT_EQ("空调", text);
    platform::scriptedModalSteps().push_back([](Window& w) {
        w.findAs<EditBox>("编辑框_输入")->setText("冰箱");
        w.findAs<Button>("按钮_取消")->click();
    });
    EXPECT_FALSE(inputBox("请输入类别名称：", "新类别", text));
    EXPECT_EQ("空调", text);
    // This test has no fixture to tidy up after it, so it clears the record itself.
    platform::clearShownMessages();
}
