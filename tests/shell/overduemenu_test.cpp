// The menu item 基础数据 > 超期信息 opens the overdue reminder page; choosing it again brings the
// open page forward instead of opening a second one.
#include "mainfixture.h"

#include "orderlists/overduereminderform.h"
#include "shell/modulewindows.h"

namespace overduemenu {

TEST_F(MainFormTest, OverdueMenuItemOpensThePageAndBringsItForward)
{
    MainForm& main = logInAndOpen();
    registerModuleWindows();
    registerTestWindow("PartnerListForm");
    platform::scriptedMenuChoices().push_back("超期信息");
    main.topMenu("&D 基础数据")->popup();
    forms::pumpEvents();
    ASSERT_EQ((std::vector<std::string>{"超期提醒"}), pageCaptions());
    auto* page = dynamic_cast<OverdueReminderForm*>(pageHost.pageWindow(1));
    ASSERT_NE(nullptr, page);
    // The fixed categories follow the states of the new database; the operator's notices come last.
    EXPECT_EQ("库存报警", page->卷帘式菜单1.entryText(page->卷帘式菜单1.entryCount() - 2));
    EXPECT_EQ("内部消息_0", page->卷帘式菜单1.entryText(page->卷帘式菜单1.entryCount() - 1));
    pageHost.openPage(std::make_unique<forms::Window>("PartnerListForm", 400, 300, "往来单位"));
    forms::pumpEvents();
    ASSERT_EQ(2, pageHost.activeTab());
    platform::scriptedMenuChoices().push_back("超期信息");
    main.topMenu("&D 基础数据")->popup();
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"超期提醒", "往来单位"}), pageCaptions());
    EXPECT_EQ(1, pageHost.activeTab());
    EXPECT_EQ(page, pageHost.pageWindow(1));
    EXPECT_TRUE(messages().empty());
}

}  // namespace overduemenu
