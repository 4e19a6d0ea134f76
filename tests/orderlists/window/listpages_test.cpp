// Both list pages as they open: the state strip from ztk, the header buttons, the first search,
// the layout, and their renderings.
#include "orderlists/window/orderlistfixture.h"

#include "support/renderingcheck.h"

#include <QImage>

namespace listpagestest {

class ListPages : public OrderListTest {};

TEST_F(ListPages, BothListsOpenWithTheStateStripFromZtkAndTheirOwnOrders)
{
    run("update ztk set XZ = '假' where ID = 9");
    run("insert into ztk (ID, MC, YS, XZ, I1) values (10, '', 255, '真', 0)");  // no name: no box
    run("update ztk set I1 = 0 where ID = 3");                                    // shown first
    WorkOrderListForm& repair = repairList();
    WorkOrderListPanel& panel = repairOrderList;
    std::vector<std::string> captions;
    for (const auto& ref : panel.states()) captions.push_back(ref.get()->caption());
    EXPECT_EQ((std::vector<std::string>{"待件", "待修", "在修", "已发件", "已完工", "已审核", "已结算", "已回访", "取消"}), captions);
    ASSERT_EQ(panel.states().size(), panel.markers().size());
    forms::CheckBox* waiting = stateBox(panel, "待修");
    ASSERT_NE(nullptr, waiting);
    EXPECT_EQ("1", waiting->tag);
    EXPECT_TRUE(waiting->checked());
    EXPECT_FALSE(stateBox(panel, "取消")->checked());
    EXPECT_EQ(panel.stripPanel()->widget(), waiting->widget()->parentWidget());
    EXPECT_EQ(40, panel.states()[0].get()->left());
    EXPECT_EQ(panel.states()[0].get()->left() + panel.states()[0].get()->width() + 10, panel.states()[1].get()->left());
    for (const auto& m : panel.markers()) {
        EXPECT_FALSE(m.get()->visible());
        EXPECT_EQ(forms::ShapeBox::Circle, m.get()->shape());
        EXPECT_EQ(255, m.get()->fillColour());
    }
    // 取消 is not ticked: the cancelled order stays out; the installation orders never show here.
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), listed(repair.高级表格1));
    EXPECT_EQ("处理", repair.高级表格1.cellText(0, 0));
    EXPECT_EQ("接机日期", panel.dateBox()->caption());
    EXPECT_TRUE(panel.dateBox()->checked());

    // Layout at the window's width: toggle at W - 22, settings at W - 26, the strip under the toolbar.
    const int W = repair.clientWidth();
    EXPECT_EQ(W - 22, panel.toggleButton()->left());
    EXPECT_EQ(W - 26, panel.settingsButton()->left());
    EXPECT_EQ(35, panel.stripPanel()->top());
    EXPECT_EQ(W, panel.stripPanel()->width());
    EXPECT_EQ(W - repair.选择框_状态.width() - 10, repair.选择框_状态.left());
    EXPECT_EQ(0, panel.parts()->height());
    EXPECT_FALSE(panel.toolbar().empty());

    // Five distinct header pictures.
    std::vector<QImage> icons;
    for (OrderListIcon i : {OrderListIcon::Expand, OrderListIcon::Collapse, OrderListIcon::Clear, OrderListIcon::Settings,
                            OrderListIcon::Date})
        icons.push_back(orderListIcon(i).image());
    for (std::size_t a = 0; a < icons.size(); ++a)
        for (std::size_t b = a + 1; b < icons.size(); ++b) EXPECT_NE(icons[a], icons[b]) << a << " " << b;

    const std::string path = testsupport::renderingPath("orderlists", "repairlist");
    ASSERT_TRUE(repair.savePng(path));
    const QImage image = testsupport::readRendering(path);
    // The strip in its colour, RGB(63, 191, 205), and the 待修 rows in theirs (13434879 = #FFFFCC).
    EXPECT_GT(testsupport::pixelsNear(image, testsupport::areaIn(repair.widget(), panel.stripPanel()->widget()), qRgb(63, 191, 205)), 2000);
    EXPECT_GT(testsupport::pixelsNear(image, testsupport::areaIn(repair.widget(), repair.高级表格1.widget()), qRgb(255, 255, 204), 3), 200);

    form.reset();
    InstallationListForm& installation = installationList();
    EXPECT_EQ((std::vector<std::string>{"6", "5"}), listed(installation.高级表格1));
    EXPECT_EQ("安装管理", installation.caption());
    EXPECT_EQ(9u, installationOrderList.states().size());
    const std::string path2 = testsupport::renderingPath("orderlists", "installationlist");
    ASSERT_TRUE(installation.savePng(path2));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path2),
                                      testsupport::areaIn(installation.widget(), installation.高级表格1.widget())),
              100);
}

TEST_F(ListPages, BothListsOpenAtOnceKeepTheirOwnControlsAndRowRefresh)
{
    InstallationListForm& installation = installationList();
    auto repair = std::make_unique<WorkOrderListForm>();
    repair->load();
    repair->showNormal();
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"6", "5"}), listed(installation.高级表格1));
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(repair->高级表格1));
    EXPECT_EQ(&installation.高级表格1, installationOrderList.grid());
    EXPECT_EQ(&repair->高级表格1, repairOrderList.grid());
    // A saved installation order goes to the installation list only.
    run("update wxsj set KHXM = '钱七七' where ID = 5");
    refreshSavedOrderRow("1", "5");
    EXPECT_EQ("钱七七", installation.高级表格1.cellText(2, installationOrderList.findColumn("DWID")));
    // The repair list closes: its panel lets go of the controls, the other list goes on.
    repair.reset();
    forms::pumpEvents();
    EXPECT_EQ(nullptr, repairOrderList.grid());
    EXPECT_EQ(nullptr, repairOrderList.host());
    repairOrderList.search();  // nothing to show it in
    refreshSavedOrderRow("0", "1");
    EXPECT_TRUE(isOrderListOpen(OrderList::Installation));
    clickSearch(installation);
    EXPECT_EQ((std::vector<std::string>{"6", "5"}), listed(installation.高级表格1));
}

TEST_F(ListPages, TheModuleOpensBothListsByName)
{
    EXPECT_TRUE(isWindowRegistered("WorkOrderListForm"));
    EXPECT_TRUE(isWindowRegistered("InstallationListForm"));
}

}  // namespace listpagestest
