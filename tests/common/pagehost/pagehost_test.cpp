// The page host, driven with the mouse on its strip: tab widths, hover and close marks, selecting
// and closing pages, a page that refuses to close, and what log off leaves.
#include "common/pagehost/pagehost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/window.h"

namespace {

constexpr int kStripHeight = 28;

class PageForm : public forms::Window {
public:
    PageForm(const std::string& name, bool refuse = false) : forms::Window(name, 300, 200, name + "页")
    {
        if (refuse) on(forms::ev::CloseQuery, [](const forms::Event&) { return 0; });
    }
};

class PageHostTest : public ::testing::Test {
protected:
    forms::Window main{"HostForm", 900, 500, "主窗口"};
    forms::DrawPanel& strip = main.add<forms::DrawPanel>("画板选项卡", 1, 0, 880, kStripHeight);
    forms::PageControl& area = main.add<forms::PageControl>("高级选择夹导航", 1, kStripHeight, 880, 400);
    PageHost host;

    void SetUp() override
    {
        forms::ensureApplication();
        main.load();
        host.attach(strip, area, 1);
    }
    void TearDown() override
    {
        host.detach();
        main.close();
        forms::pumpEvents();
        platform::clearShownMessages();
    }
    forms::Window& open(const std::string& name, bool refuse = false)
    {
        auto page = std::make_unique<PageForm>(name, refuse);
        forms::Window& w = *page;
        host.openPage(std::move(page), 5, 1);
        return w;
    }
    void openMany(int n)
    {
        for (int i = 1; i <= n; ++i) open("Page" + std::to_string(i));
    }
    // Qt drops a move to where the pointer already is: step beside the point first.
    void moveTo(int x, int y)
    {
        QTest::mouseMove(strip.widget(), QPoint(x, y + 1));
        QTest::mouseMove(strip.widget(), QPoint(x, y));
    }
    void clickAt(int x, int y) { QTest::mouseClick(strip.widget(), Qt::LeftButton, {}, QPoint(x, y)); }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (int i = 1; i <= host.pageCount(); ++i) out.push_back(host.pageCaption(i));
        return out;
    }
    // The strip's colour at (x, y) of the tab's icon place.
    int iconPixel(int tab, int iconWidth, int x, int y) const
    {
        const int x0 = tab * host.tabWidth() - iconWidth - 10, y0 = (kStripHeight - 14) / 2;
        return strip.picture().pixel(x0 + x, y0 + y);
    }
};

}  // namespace

TEST_F(PageHostTest, TabsShareTheStripUpToTheirWidestAndShowTheWindowTitles)
{
    struct Case {
        int pages;
        int width;
    };
    for (const Case c : {Case{1, 188}, Case{5, 176}, Case{20, 44}}) {
        host.detach();
        host.attach(strip, area, 1);
        openMany(c.pages);
        EXPECT_EQ(host.pageCount(), c.pages);
        EXPECT_EQ(host.tabWidth(), c.width) << c.pages << " pages";
        EXPECT_EQ(host.activeTab(), c.pages);
    }
    EXPECT_EQ(host.pageCaption(1), "Page1页");
    // The captions on the strip, each 4 pixels into its tab.
    std::vector<std::string> drawn;
    for (const auto& t : strip.texts()) {
        drawn.push_back(t.text);
        if (t.text == "Page2页") {
            EXPECT_EQ(t.x, 1 + 44 + 4);
        }
    }
    EXPECT_EQ(drawn.size(), 20u);
    // The active page fills the page area.
    forms::Window* last = host.pageWindow(20);
    EXPECT_EQ(last->widget()->geometry(), QRect(0, 0, area.width(), area.height()));
    EXPECT_TRUE(last->widget()->isVisible());
}

TEST_F(PageHostTest, OpeningAFormThatIsAlreadyAPageSelectsItsTab)
{
    forms::Window& first = open("WorkOrderListForm");
    open("GoodsListForm");
    EXPECT_EQ(host.activeTab(), 2);
    open("WorkOrderListForm");
    EXPECT_EQ(host.pageCount(), 2);
    EXPECT_EQ(host.activeTab(), 1);
    EXPECT_EQ(host.pageWindow(1), &first);
    EXPECT_EQ(host.findPage("GoodsListForm"), 2);
}

TEST_F(PageHostTest, HoverMarksTheTabAndItsCloseZoneAndLeavingClearsThem)
{
    openMany(5);  // 176 pixels each
    moveTo(200, 10);
    EXPECT_EQ(host.hoveredTab(), 2);
    EXPECT_EQ(host.hoveredCloseZone(), -1);
    EXPECT_EQ(iconPixel(2, 16, 8, 8), PageHost::lightCross().pixel(8, 8));
    moveTo(2 * 176 - 20, 10);
    EXPECT_EQ(host.hoveredTab(), 2);
    EXPECT_EQ(host.hoveredCloseZone(), 2);
    EXPECT_EQ(iconPixel(2, 16, 8, 8), PageHost::darkCross().pixel(8, 8));
    EXPECT_NE(PageHost::darkCross().pixel(8, 8), PageHost::lightCross().pixel(8, 8));
    // The active tab keeps its own cross.
    EXPECT_EQ(iconPixel(5, 11, 5, 7), PageHost::activeCross().pixel(5, 7));
    EXPECT_NE(PageHost::activeCross().pixel(5, 7), -1);

    // Boundaries, the left margin and the top and bottom bands hover nothing.
    for (const QPoint p : {QPoint(176, 10), QPoint(4, 10), QPoint(100, 2), QPoint(100, kStripHeight - 2)}) {
        moveTo(p.x(), p.y());
        EXPECT_EQ(host.hoveredTab(), -1) << p.x() << "," << p.y();
    }
    moveTo(100, 10);
    EXPECT_EQ(host.hoveredTab(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(strip.widget(), &leave);
    EXPECT_EQ(host.hoveredTab(), -1);
}

TEST_F(PageHostTest, ClickingATabActivatesItAndItsCloseZoneClosesIt)
{
    openMany(5);
    moveTo(100, 10);
    EXPECT_EQ(host.hoveredTab(), 1);
    clickAt(100, 10);
    EXPECT_EQ(host.activeTab(), 1);
    EXPECT_EQ(host.pageCount(), 5);

    // Page 4 active, its close zone clicked: page 3 becomes active.
    moveTo(4 * 176 - 100, 10);
    clickAt(4 * 176 - 100, 10);
    EXPECT_EQ(host.activeTab(), 4);
    forms::Window* fourth = host.pageWindow(4);
    moveTo(4 * 176 - 10, 10);
    clickAt(4 * 176 - 10, 10);
    EXPECT_EQ(host.pageCount(), 4);
    EXPECT_EQ(host.activeTab(), 3);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Page1页", "Page2页", "Page3页", "Page5页"}));
    EXPECT_FALSE(fourth->loaded());

    // Closing page 1 while it is active leaves the index at 1, now the former page 2.
    moveTo(100, 10);
    clickAt(100, 10);
    moveTo(host.tabWidth() - 5, 10);
    clickAt(host.tabWidth() - 5, 10);
    EXPECT_EQ(host.activeTab(), 1);
    EXPECT_EQ(host.pageCaption(1), "Page2页");

    // A click on nothing changes nothing.
    moveTo(2, 10);
    clickAt(2, 10);
    EXPECT_EQ(host.pageCount(), 3);
}

TEST_F(PageHostTest, APageThatRefusesToCloseKeepsItsTab)
{
    openMany(2);
    forms::Window& stubborn = open("StubbornForm", true);
    const int w = host.tabWidth();
    EXPECT_EQ(w, 188);
    moveTo(100, 10);
    clickAt(100, 10);
    moveTo(3 * w - 5, 10);
    clickAt(3 * w - 5, 10);
    EXPECT_EQ(host.pageCount(), 3);
    EXPECT_EQ(host.activeTab(), 3);
    EXPECT_TRUE(stubborn.loaded());
    // A window that closes itself keeps its tab until its close zone is clicked.
    forms::Window* second = host.pageWindow(2);
    second->close();
    EXPECT_EQ(host.pageCount(), 3);
    host.closePage(second);
    EXPECT_EQ(host.pageCount(), 2);
    host.closePage(nullptr);
    EXPECT_EQ(host.pageCount(), 2);
}

TEST_F(PageHostTest, DetachingClosesEveryPageAndLeavesNoTabs)
{
    forms::Window& a = open("A");
    open("B");
    bool destroyed = false;
    a.on(forms::ev::Destroyed, [&](const forms::Event&) {
        destroyed = true;
        return 0;
    });
    host.detach();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(host.pageCount(), 0);
    EXPECT_FALSE(host.attached());
    forms::pumpEvents();
    host.attach(strip, area, 1);
    EXPECT_EQ(host.pageCount(), 0);
    EXPECT_TRUE(strip.texts().empty());
}

TEST_F(PageHostTest, AWindowThatGivesUpWhileItLoadsMakesNoPageAndLeavesThePageArea)
{
    auto page = std::make_unique<PageForm>("GivesUp");
    forms::Window* gone = page.get();
    page->on(forms::ev::Created, [gone](const forms::Event&) {
        gone->close();
        return 0;
    });
    const QPointer<QWidget> widget = page->widget();
    host.openPage(std::move(page), 5, 1);
    EXPECT_EQ(host.pageCount(), 0);
    ASSERT_TRUE(widget) << "deleted only once the event has been handled";
    // Left in the page area, the main window's going would delete it under the window that owns it.
    EXPECT_EQ(widget->parentWidget(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(widget);
}
