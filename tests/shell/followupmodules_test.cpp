// The follow-up windows reached by their module codes: the point tree modally, the follow-up list and
// the satisfaction statistics as pages of the main window.
#include "mainfixture.h"

#include "shell/modules.h"
#include "shell/modulewindows.h"

namespace followupmodules {

TEST_F(MainFormTest, FollowUpModuleCodesOpenTheirWindows)
{
    logInAndOpen();
    registerModuleWindows();
    platform::scriptedModalSteps().push_back([](forms::Window& w) { w.close(); });
    openModule("5152");
    EXPECT_EQ(std::vector<std::string>{"FollowUpPointTreeForm"}, modalForms());
    openModule("2131");
    openModule("4127");
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"回访管理", "回访满意度"}), pageCaptions());
    EXPECT_TRUE(messages().empty());
}

}  // namespace followupmodules
