// The main window with two real pages open: only the current page shows, every control of the
// other page is hidden with it, and the current page covers the page area.
#include "mainfixture.h"
#include "masterdata/masterdatawindows.h"
#include "workorders/workorderform.h"
#include "workorders/workordermodel.h"
#include "workorders/workorderwindows.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Names of the widgets under the root that would be drawn now.
std::vector<std::string> visibleWidgets(QWidget* root)
{
    std::vector<std::string> out;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisible()) out.push_back(w->objectName().toStdString());
    if (root->isVisible()) out.push_back(root->objectName().toStdString());
    return out;
}

QImage opaque(const QPixmap& picture) { return picture.toImage().convertToFormat(QImage::Format_RGB32); }

class MainFormPages : public MainFormTest {
protected:
    MainForm& openTwoPages()
    {
        MainForm& main = logInAndOpen();
        main.setOuterRect(0, 0, 1280, 760);
        registerWorkOrderWindows();
        registerMasterDataWindows();
        openModule("913101");
        openModule("5181");
        forms::pumpEvents();
        return main;
    }
    // A click in the middle of a tab, as the operator chooses a page.
    static void clickTab(MainForm& main, int index)
    {
        const QPoint at((index - 1) * pageHost.tabWidth() + pageHost.tabWidth() / 2, 10);
        QTest::mouseMove(main.画板选项卡.widget(), at);
        QTest::mouseClick(main.画板选项卡.widget(), Qt::LeftButton, {}, at);
        // The pointer leaves the strip so the rendering shows no hover mark.
        QTest::mouseMove(main.画板选项卡.widget(), QPoint(main.画板选项卡.width() - 5, 10));
        forms::pumpEvents();
    }
};

}  // namespace

TEST_F(MainFormPages, OnlyTheCurrentPageShowsAndItCoversThePageArea)
{
    MainForm& main = openTwoPages();
    ASSERT_EQ(pageCaptions(), (std::vector<std::string>{"维修安装工单", "企业往来对象"}));
    forms::Window* order = pageHost.pageWindow(1);
    forms::Window* partners = pageHost.pageWindow(2);
    ASSERT_TRUE(order && partners);
    QWidget* area = main.高级选择夹导航.widget();

    for (int front : {1, 2, 1}) {
        clickTab(main, front);
        SCOPED_TRACE(front);
        EXPECT_EQ(pageHost.activeTab(), front);
        forms::Window* shown = front == 1 ? order : partners;
        forms::Window* behind = front == 1 ? partners : order;
        // Not one control of the page behind is drawn: its toolbars, canvases, grids and the
        // buttons its toolbar made at run time.
        EXPECT_EQ(visibleWidgets(behind->widget()), std::vector<std::string>{});
        EXPECT_FALSE(behind->widget()->findChildren<QWidget*>().isEmpty());
        EXPECT_TRUE(shown->widget()->isVisible());
        // The page covers its whole area with its own background: the main window's picture
        // behind it never shows.
        EXPECT_EQ(shown->widget()->geometry(), QRect(0, 0, area->width(), area->height()));
        EXPECT_TRUE(shown->widget()->autoFillBackground());
        // The area shows exactly the page drawn on its own: nothing of what lies behind it.
        EXPECT_EQ(opaque(area->grab()), opaque(shown->widget()->grab()));
    }
    EXPECT_TRUE(main.savePng(renderingPath("two_pages_order_in_front")));
    clickTab(main, 2);
    EXPECT_TRUE(main.savePng(renderingPath("two_pages_partners_in_front")));

    // Closing the page in front brings the other one back.
    QTest::mouseMove(main.画板选项卡.widget(), QPoint(2 * pageHost.tabWidth() - 20, 10));
    QTest::mouseClick(main.画板选项卡.widget(), Qt::LeftButton, {}, QPoint(2 * pageHost.tabWidth() - 20, 10));
    forms::pumpEvents();
    ASSERT_EQ(pageHost.pageCount(), 1);
    EXPECT_TRUE(pageHost.pageWindow(1)->widget()->isVisible());
}

TEST_F(MainFormPages, TabGoesThroughTheWorkOrderHeaderInTheOrderItIsLaidOut)
{
    MainForm& main = openTwoPages();
    clickTab(main, 1);
    QApplication::setActiveWindow(main.widget());
    auto* order = dynamic_cast<WorkOrderForm*>(pageHost.pageWindow(1));
    ASSERT_NE(nullptr, order);
    FieldPanel& header = workOrderHeaderPanel;
    const int customer = header.findField("DWID");
    ASSERT_EQ("客户名称", header.getFieldCaption(customer));
    int left = 0, top = 0, width = 0, height = 0;
    std::sscanf(header.getFieldOptions(customer).c_str(), "%d,%d,%d,%d", &left, &top, &width, &height);
    QTest::mouseClick(order->画板1.widget(), Qt::LeftButton, {}, QPoint(left + 5, top + 5));
    forms::pumpEvents();
    ASSERT_EQ(customer, header.getCurrentField());

    // From 客户名称 on along its row: 电话1, 电话2, then the rows below.
    std::vector<std::string> visited;
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(order->编辑框1.widget(), Qt::Key_Tab);
        forms::pumpEvents();
        visited.push_back(header.getFieldCaption(header.getCurrentField()));
        EXPECT_TRUE(order->编辑框1.widget()->hasFocus()) << "the focus left the header at " << visited.back();
    }
    EXPECT_EQ((std::vector<std::string>{"电话1", "电话2", "客户类型"}), visited);
}
