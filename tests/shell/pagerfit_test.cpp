// The lists' pager bars as the operator sees them on a page of the main window: whole under the
// grid on the common screens, without scrolling the page first.
#include "mainfixture.h"
#include "platform/forms/qtbridge.h"
#include "shell/modulewindows.h"
#include "support/screenfit.h"

#include <QRegion>
#include <QWidget>

#include <string>

namespace pagerfittest {

struct PagerCase {
    int width, height;
    const char* code;   // the module the menu opens as a page
    const char* pager;  // the page's pager bar
};

class PagerFitTest : public MainFormTest, public ::testing::WithParamInterface<PagerCase> {
protected:
    void SetUp() override
    {
        forms::setScreenForTesting(GetParam().width, GetParam().height, 40);
        MainFormTest::SetUp();
        registerModuleWindows();
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        forms::setScreenForTesting(0, 0, 0);
    }
};

TEST_P(PagerFitTest, ThePagerBarShowsWholeWithoutScrollingThePage)
{
    const PagerCase& c = GetParam();
    MainForm& main = logInAndOpen();
    openModule(c.code);
    forms::pumpEvents();
    forms::Window* page = pageHost.pageWindow(pageHost.activeTab());
    ASSERT_TRUE(page && page->loaded());
    const QWidget* bar = page->widget()->findChild<QWidget*>(forms::toQ(c.pager));
    ASSERT_NE(nullptr, bar);
    EXPECT_FALSE(page->clientScrolls()) << "the page fits its area";
    EXPECT_GE(bar->height(), 24);
    EXPECT_EQ(bar->rect(), bar->visibleRegion().boundingRect()) << "of the bar's " << bar->height() << " pixels, "
                                                                   << bar->visibleRegion().boundingRect().height() << " show";
    renderWindow(main, std::string("pager-") + c.code + "-" + std::to_string(c.width) + "x" + std::to_string(c.height));
}

INSTANTIATE_TEST_SUITE_P(Lists, PagerFitTest,
                         ::testing::Values(PagerCase{1440, 900, "2111", "简单超文本框1"}, PagerCase{1366, 768, "2111", "简单超文本框1"},
                                           PagerCase{1440, 900, "8991", "简单超文本框1"}, PagerCase{1366, 768, "8991", "简单超文本框1"}),
                         [](const auto& info) { return std::string(info.param.code) + "_" + std::to_string(info.param.width); });

}  // namespace pagerfittest
