// Every window and page of the program on a shop's laptop: what the operator cannot reach on a
// 1366 x 768 or 1024 x 768 screen with a panel along its bottom edge.
#include "mainfixture.h"
#include "shell/modulewindows.h"
#include "support/gridinput.h"
#include "support/screenfit.h"
#include "workorders/workorderform.h"
#include "workorders/workordermodel.h"

#include <QScrollArea>
#include <QTabBar>

#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs the program's windows on a simulated laptop screen and collects every control that
// testsupport::unreachableControls reports, as lines of text in a set that must end up empty. The
// parameterised test measures the main window, then its pages, then the registered windows, going
// through the tab rows of each. The LaptopOrderTest cases look closer at the work order page, its
// price chooser and the strip of page tabs. The simulated screen is set before the base SetUp and
// put back to zeros after the base TearDown.
constexpr int kPanelHeight = 40;

struct Screen {
    int width, height;
};

// The suffix tells the same control on two tabs apart, while the set lists a fault met twice in
// the same place only once.
void noteFaults(const std::vector<std::string>& found, const std::string& where, std::set<std::string>& faults)
{
    for (const std::string& f : found) faults.insert(f + where);
}

// The window as it opens, then each page of each of its tab rows in turn.
void checkEveryTab(const forms::Window& window, const forms::ScreenRect& area, std::set<std::string>& faults)
{
    // Covers the tab of each row that shows on opening, which is why the loop below skips the
    // index it started from.
    noteFaults(testsupport::unreachableControls(window, area), "", faults);
    for (QTabBar* bar : window.widget()->findChildren<QTabBar*>()) {
        // Visibility is asked relative to the window, so a tab row lying on a page that is not
        // showing is passed over.
        if (!bar->isVisibleTo(window.widget())) continue;
        const int shown = bar->currentIndex();
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i) || !bar->isTabEnabled(i) || i == shown) continue;
            bar->setCurrentIndex(i);
            // The newly shown page gets its pending events handled before its controls are
            // measured.
            forms::pumpEvents();
            noteFaults(testsupport::unreachableControls(window, area), " on the tab " + forms::fromQ(bar->tabText(i)), faults);
        }
        // Each row goes back to its opening tab, so the next row is measured with the others as
        // they were.
        bar->setCurrentIndex(shown);
    }
}

std::string listed(const std::set<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

}  // namespace

class ScreenFitTest : public MainFormTest, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override
    {
        forms::setScreenForTesting(GetParam().width, GetParam().height, kPanelHeight);
        MainFormTest::SetUp();
        registerModuleWindows();
    }
    void TearDown() override
    {
        // The queued steps hold references to locals of the test body, so none may be left to run
        // once it has returned, even after an early exit.
        platform::scriptedModalSteps().clear();
        MainFormTest::TearDown();
        forms::setScreenForTesting(0, 0, 0);
    }
};

TEST_P(ScreenFitTest, EveryWindowAndPageLiesWithinTheScreenOrScrolls)
{
    MainForm& main = logInAndOpen();
    forms::pumpEvents();
    const forms::ScreenRect area = forms::availableArea();
    std::set<std::string> faults;
    checkEveryTab(main, area, faults);

    // The pages, as the menu opens them; the repair order among them.
    std::set<std::string> pages;
    std::vector<std::string> codes;
    // A page's code is kept for opening it, its window name for leaving it out of the second pass.
    for (const ModuleRoute& route : moduleRoutes())
        if (route.how == ModuleOpen::Page) {
            codes.emplace_back(route.code);
            pages.insert(std::string(route.target));
        }
    codes.push_back("913101");
    pages.insert("WorkOrderForm");
    for (const std::string& code : codes) {
        platform::clearShownMessages();
        openModule(code);
        forms::pumpEvents();
        const int index = pageHost.activeTab();
        forms::Window* page = pageHost.pageWindow(index);
        // A code that leaves no loaded page in front is passed over; this test judges reach, not
        // whether each code opens.
        if (!page || !page->loaded()) continue;
        checkEveryTab(*page, area, faults);
        // With the page removed, the next code starts again from the main window without it.
        pageHost.removePage(index);
        forms::pumpEvents();
    }

    // Every other window, opened over the main window; what it opens in turn (a message) is
    // checked as well.
    std::set<std::string> checked;
    for (const std::string& name : registeredWindowNames()) {
        if (pages.count(name) || name == "MainForm" || name == "NoticePopupForm") continue;
        platform::clearShownMessages();
        // Each modal window takes one step: the first is for the window itself, the other two for
        // windows it opens in turn. Steps not used are cleared after openWindow, so they cannot
        // add up for the next name.
        for (int i = 0; i < 3; ++i)
            platform::scriptedModalSteps().push_back([&](forms::Window& w) {
                checked.insert(w.formName());
                checkEveryTab(w, area, faults);
            });
        openWindow(name, {WindowPlacement::Modal, &main, std::string()});
        platform::scriptedModalSteps().clear();
        closeOwnedWindows();
        forms::pumpEvents();
    }
    // Guards the check below: had hardly any modal step run, the fault set would be empty too.
    EXPECT_GT(checked.size(), 50u);
    EXPECT_TRUE(faults.empty()) << "out of reach at " << GetParam().width << "x" << GetParam().height << ":\n"
                                << listed(faults);
}

// The generator names the cases by size, such as 1366x768, instead of by index.
INSTANTIATE_TEST_SUITE_P(Laptops, ScreenFitTest, ::testing::Values(Screen{1366, 768}, Screen{1024, 768}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

class LaptopOrderTest : public MainFormTest {
protected:
    void SetUp() override
    {
        forms::setScreenForTesting(1366, 768, kPanelHeight);
        MainFormTest::SetUp();
        registerModuleWindows();
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        forms::setScreenForTesting(0, 0, 0);
    }
    static QTabBar* tabRow(const forms::PageControl& tabs) { return tabs.widget()->findChild<QTabBar*>(); }
};

TEST_F(LaptopOrderTest, TheRepairOrderPageScrollsToEveryControlOfItsFeedbackTab)
{
    MainForm& main = logInAndOpen();
    openModule("913101");
    forms::pumpEvents();
    WorkOrderForm* form = currentWorkOrderWindow;
    ASSERT_NE(form, nullptr);
    // The lower tabs, each clicked as the operator does, rendered as the laptop shows them.
    QTabBar* tabs = tabRow(form->高级选择夹返馈);
    ASSERT_NE(tabs, nullptr);
    // Counting down makes tab 0 the last one clicked, so the checks that follow find the feedback
    // tab showing.
    for (int i = tabs->count() - 1; i >= 0; --i) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
        forms::pumpEvents();
        main.savePng(testsupport::renderingPath("shell", "laptop-order-tab" + std::to_string(i + 1)));
    }
    ASSERT_EQ(form->高级选择夹返馈.currentItem(), 0);  // 服务反馈
    EXPECT_TRUE(form->clientScrolls()) << "the page area is lower than the order needs";
    EXPECT_EQ(testsupport::unreachableControls(*form, forms::availableArea()), std::vector<std::string>());

    // The commission box under the feedback panel: the keyboard's way there brings it into view,
    // and a click ticks it.
    auto* area = form->widget()->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QWidget* box = form->选择框_自动提成.widget();
    // A widget gets the keyboard focus only in an active window, so this comes before setFocus.
    main.widget()->activateWindow();
    box->setFocus();
    forms::pumpEvents();
    // The box's place is taken in viewport coordinates, which move with scrolling: a box 700 down
    // in the content, scrolled by 300, lies at 400.
    const QRect shown(box->mapTo(area->viewport(), QPoint(0, 0)), box->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown)) << shown.y() << " in " << area->viewport()->height();
    // The viewport could itself reach past the main window's edge, so the box is checked against
    // that as well.
    EXPECT_TRUE(main.widget()->rect().contains(QRect(box->mapTo(main.widget(), QPoint(0, 0)), box->size())));
    // The click lands near the left edge, at the tick, not in the middle of a wide caption.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    EXPECT_TRUE(form->选择框_自动提成.checked());
    main.savePng(testsupport::renderingPath("shell", "laptop-order-feedback-scrolled"));
}

TEST_F(LaptopOrderTest, ThePriceChooserOfALowPartsLineOpensAboveItWithinTheScreen)
{
    MainForm& main = logInAndOpen();
    openModule("913101");
    forms::pumpEvents();
    WorkOrderForm* form = currentWorkOrderWindow;
    ASSERT_NE(form, nullptr);
    QTabBar* tabs = tabRow(form->高级选择夹返馈);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());  // 材料及备件
    forms::pumpEvents();
    forms::EGrid& grid = form->高级表格配件;
    // The column is looked up by its LM value, so the test does not depend on the column order; -1
    // remains when none matches, and the assertion below stops there.
    int priceCol = -1;
    // The grid's last column (the part's id) has no entry in the column list.
    for (int c = 1; c < grid.colCount() && c <= static_cast<int>(workOrderPartColumns.count()); ++c)
        if (workOrderPartColumns.at(c).get("LM") == "DJ") priceCol = c;
    ASSERT_GT(priceCol, 0);
    testsupport::doubleClickCell(grid, 1, priceCol);
    QWidget* chooser = form->气球提示框1.popup();
    ASSERT_TRUE(chooser->isVisible());
    const forms::ScreenRect area = forms::availableArea();
    EXPECT_GE(chooser->y(), area.top);
    EXPECT_LE(chooser->y() + chooser->height(), area.bottom());
    EXPECT_LE(chooser->x() + chooser->width(), area.right());
    // A chooser squeezed to a few lines would pass the edge checks above, so its height is checked
    // too.
    EXPECT_GT(chooser->height(), 300) << "every price it offers";
    main.savePng(testsupport::renderingPath("shell", "laptop-order-parts"));
    chooser->grab().save(QString::fromStdString(testsupport::renderingPath("shell", "laptop-price-chooser")), "PNG");
    form->气球提示框1.hide();
}

TEST_F(LaptopOrderTest, ManyPagesKeepTheirTabCaptionsClearOfTheCloseCross)
{
    MainForm& main = logInAndOpen();
    // Nine pages with long captions share the strip of a 1366-pixel main window.
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "LongCaption" + std::to_string(i);
        // The factory is called after this statement, so it captures its own copy of the name.
        registerWindow(name, [name](const WindowRequest&) {
            return std::make_unique<forms::Window>(name, 400, 300, "维修安装工单客户回访信息" + name);
        });
        openWindow(name, {WindowPlacement::Page, nullptr, std::string()});
    }
    ASSERT_EQ(pageHost.pageCount(), 9);
    pageHost.refresh(1);
    const forms::Picture strip = main.画板选项卡.picture();
    strip.savePng(testsupport::renderingPath("shell", "laptop-nine-tabs"));
    const int w = pageHost.tabWidth();
    // Each tab's last 30 pixels hold its close cross and nothing of the caption: no dark text there
    // on the tabs that show no cross.
    for (int tab = 2; tab <= 9; ++tab) {
        int dark = 0;
        // Tab n ends at n * w: with a width of 140, tab 2 is searched from x = 250 to 277, short
        // of its last two pixels.
        for (int x = tab * w - 30; x < tab * w - 2; ++x)
            for (int y = 3; y < strip.height() - 3; ++y) {
                const int c = strip.pixel(x, y);
                // A pixel counts as dark only when all three colour bytes are below 0x60: 0x505050
                // counts, 0x5050FF does not. The byte order does not matter, as the limit is the
                // same for each.
                if ((c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60) ++dark;
            }
        EXPECT_EQ(dark, 0) << "tab " << tab;
    }
}
