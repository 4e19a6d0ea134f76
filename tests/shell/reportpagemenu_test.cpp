// The goods and service reports open as pages of the main window from their module codes, and the
// menu item 维修材料与备件汇总 opens the repair materials summary by name; it and the partner
// statement ask the operator's right first.
#include "mainfixture.h"

#include "reports/reportcatalogue.h"
#include "reports/reportpageforms.h"
#include "shell/modules.h"
#include "shell/modulewindows.h"

namespace reportpagemenu {

TEST_F(MainFormTest, ReportPagesOpenFromTheirCodesAndTheMenu)
{
    MainForm& main = logInAndOpen();
    registerModuleWindows();
    std::vector<std::string> expected;
    for (const reports::ReportEntry& e : reports::reportEntries()) {
        if (!*e.moduleCode) continue;
        EXPECT_EQ(1, openModule(e.moduleCode)) << e.moduleCode;
        expected.push_back(e.caption);
        auto* page = dynamic_cast<ReportPageForm*>(pageHost.pageWindow(pageHost.pageCount()));
        ASSERT_NE(nullptr, page) << e.moduleCode;
        EXPECT_EQ(e.key, page->page.reportKey());
        EXPECT_GT(page->高级表格1.colCount(), 1);
    }
    EXPECT_EQ(expected, pageCaptions());

    platform::scriptedMenuChoices().push_back("维修材料与备件汇总");
    main.topMenu("&T 统计查询")->popup();
    forms::pumpEvents();
    auto* materials = dynamic_cast<ReportPageForm*>(pageHost.pageWindow(pageHost.pageCount()));
    ASSERT_NE(nullptr, materials);
    EXPECT_STREQ("wxdhz", materials->entry.key);
    EXPECT_EQ("维修材料与备件汇总窗口", pageHost.pageCaption(pageHost.pageCount()));
}

// The menu item and the partner statement's code as the operator uses them: the pages they opened.
class GuardedReportsTest : public MainFormTest {
protected:
    std::vector<std::string> openBoth(const std::string& rights)
    {
        registerModuleWindows();
        addOperatorWithRights(7, rights);
        MainForm& main = logInAndOpen("op7", "pw");
        platform::clearShownMessages();
        platform::scriptedMenuChoices().push_back("维修材料与备件汇总");
        main.topMenu("&T 统计查询")->popup();
        forms::pumpEvents();
        EXPECT_EQ(1, openModule("-100"));
        return pageCaptions();
    }
};

TEST_F(GuardedReportsTest, WithoutTheirRightsTheMaterialsSummaryAndThePartnerStatementAreRefused)
{
    EXPECT_EQ(std::vector<std::string>{}, openBoth("#0000=1#4111=0#4131=0#"));
    EXPECT_EQ((std::vector<std::string>{kModuleRefusedText, kModuleRefusedText}), messages());
}

TEST_F(GuardedReportsTest, WithTheirRightsBothOpen)
{
    EXPECT_EQ((std::vector<std::string>{"维修材料与备件汇总窗口", "往来对帐表"}), openBoth("#0000=0#4111=1#4131=1#"));
    EXPECT_EQ(std::vector<std::string>{}, messages());
}

}  // namespace reportpagemenu
