// The installation list, the sales-installation and freight desks, the manufacturer settlement,
// the stores and the staff stock open from their menus through the main window's strip, and the
// menu items keep the rights of the codes they pass on.
#include "mainfixture.h"

#include "common/layouts/layoutdefaults.h"
#include "finance/manufacturersettlementform.h"
#include "masterdata/storeforms.h"
#include "orderlists/orderlistforms.h"
#include "orderlists/salesinstallationform.h"
#include "platform/json/jsonobject.h"
#include "platform/forms/menu.h"
#include "platform/forms/qtbridge.h"
#include "stock/freightlistform.h"
#include "stock/stockforms.h"
#include "support/popuprender.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace reachmenu {

// One menu item and the window it must open. The flag page decides what the test expects: one more
// page in the page host, or a modal window recorded after the menu.
struct Reach {
    int stripItem;  // counted from 0 as the strip counts
    const char* topMenu;
    const char* item;
    const char* form;
    bool page;  // else modal
};

// stripItem and topMenu must name the same menu: clicking item 3 of the strip has to drop &C 备件业务.
// The form names must match those given in registerTheDesks().
const Reach kReaches[] = {
    {2, "&I 维修安装", "安装管理", "InstallationListForm", true},
    {3, "&C 备件业务", "销售需安装", "SalesInstallationForm", false},
    {3, "&C 备件业务", "货运管理", "FreightListForm", true},
    {4, "&B 财务管理", "厂家结算", "ManufacturerSettlementForm", false},
    {6, "&T 统计查询", "员工库存", "StaffStockForm", true},
    {7, "&D 基础数据", "门店信息", "StoreListForm", false},
};

// The six real windows, registered for this test only.
template <class Form>
void registerReal(const std::string& name)
{
    // The factory makes a new window at each request, so an item can be chosen again after its
    // window has closed.
    registerWindow(name, [](const WindowRequest&) { return std::make_unique<Form>(); });
}

void registerTheDesks()
{
    registerReal<InstallationListForm>("InstallationListForm");
    registerReal<SalesInstallationForm>("SalesInstallationForm");
    registerReal<FreightListForm>("FreightListForm");
    registerReal<ManufacturerSettlementForm>("ManufacturerSettlementForm");
    registerReal<StaffStockForm>("StaffStockForm");
    registerReal<StoreListForm>("StoreListForm");
}

TEST_F(MainFormTest, EachDeskOpensFromItsMenuThroughTheStrip)
{
    MainForm& main = logInAndOpen();
    registerTheDesks();
    // Compared again after each item, so a desk that leaves an owned window open fails in its own
    // round.
    const int ownedBefore = openOwnedWindowCount();
    for (const Reach& r : kReaches) {
        SCOPED_TRACE(r.item);
        EXPECT_TRUE(main.topMenu(r.topMenu)->itemVisible(r.item));
        platform::clearShownMessages();
        const int pagesBefore = pageHost.pageCount();
        // Queued before the click, because the click drops the menu and the menu takes its answer
        // from this queue.
        platform::scriptedMenuChoices().push_back(r.item);
        main.高级选择夹导航上.clickItem(r.stripItem);
        forms::pumpEvents();
        // For 销售需安装 the record must read &C 备件业务, SalesInstallationForm; for 货运管理 it holds the
        // menu alone, and the page count goes up by one instead.
        std::vector<std::string> expected{r.topMenu};
        if (!r.page) expected.push_back(r.form);
        EXPECT_EQ(expected, modalForms());
        ASSERT_EQ(pagesBefore + (r.page ? 1 : 0), pageHost.pageCount());
        if (r.page) {
            // Pages count from 1 and stay open between rounds, so the newest one has the number
            // pageCount().
            EXPECT_EQ(r.form, pageHost.pageWindow(pageHost.pageCount())->formName());
        }
        // The streamed text is evaluated when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(messages().empty()) << messages().front();
        EXPECT_EQ(ownedBefore, openOwnedWindowCount());
    }
    while (pageHost.pageCount() > 0) pageHost.closePage(pageHost.pageWindow(1));
}

TEST_F(MainFormTest, TheNewItemsAreRefusedToAnOperatorWithoutTheirRights)
{
    // The six zeros refuse the codes that the six items of kReaches pass on. A row added there
    // needs its code here as well.
    addOperatorWithRights(7, "#0000=1#2112=0#2182=0#4232=0#913801=0#4231=0#5201=0#");
    MainForm& main = logInAndOpen("op7", "pw");
    // The windows are registered although none may open: a refusal then comes from the missing
    // right and not from an unknown window.
    registerTheDesks();
    for (const Reach& r : kReaches) {
        SCOPED_TRACE(r.item);
        platform::clearShownMessages();
        platform::scriptedMenuChoices().push_back(r.item);
        main.topMenu(r.topMenu)->popup();
        forms::pumpEvents();
        EXPECT_EQ(std::vector<std::string>{kModuleRefusedText}, messages());
        // Just the menu was recorded, so no modal window opened before or after the refusal; the
        // page count below shows the same for pages.
        EXPECT_EQ(std::vector<std::string>{r.topMenu}, modalForms());
    }
    EXPECT_EQ(0, pageHost.pageCount());
}

bool holds(const std::vector<std::string>& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Every module that opens something is reached by a menu item or offered by the toolbar editor,
// which lists every entry of the main toolbar, shown or not. 4123 opens from the page of 4122.
TEST(ModuleReach, EveryModuleThatOpensAWindowIsReachedByTheMenuOrTheToolbarEditor)
{
    // The list is searched for both the module's code and its window name, since a menu item may
    // pass on either.
    const std::vector<std::string> menu = mainMenuTargets();
    JsonObject toolbar;
    ASSERT_TRUE(toolbar.parse(mainToolbarLayout()));
    std::vector<std::string> entries;
    toolbar.getKeys(entries, "H");
    for (const ModuleRoute& route : moduleRoutes()) {
        if (route.how == ModuleOpen::Nothing || route.code == "4123") continue;
        const std::string code(route.code);
        // A toolbar entry may carry the code with or without a leading c: for 2111 both c2111 and
        // 2111 count.
        const bool reached = holds(menu, code) || holds(menu, route.target) || holds(entries, "c" + code) || holds(entries, code);
        // EXPECT lets the loop go on, so one run names all the modules that cannot be reached.
        EXPECT_TRUE(reached) << code << " " << route.target;
    }
}

// Unlike Reach, this holds the placement itself, which is compared with the one in the window
// request.
struct Placed {
    const char* topMenu;
    const char* item;
    const char* form;
    WindowPlacement placement;
};

const Placed kPlaced[] = {
    {"&S 员工", "员工奖惩管理", "RewardPenaltyListForm", WindowPlacement::Page},
    {"&S 员工", "信息员考核", "ClerkAssessmentForm", WindowPlacement::Page},
    {"&S 员工", "维修员考核", "RepairmanAssessmentForm", WindowPlacement::Page},
    {"&T 统计查询", "旧件汇总表", "OldPartsSummaryForm", WindowPlacement::Page},
    {"&T 统计查询", "维修服务项目统计", "ServiceItemSummaryForm", WindowPlacement::Page},
    {"&D 基础数据", "厂家商家", "ManufacturerListForm", WindowPlacement::Page},
    {"&D 基础数据", "仓库", "WarehouseListForm", WindowPlacement::Modal},
    {"&D 基础数据", "会计科目", "SubjectTreeForm", WindowPlacement::Modal},
    {"&D 基础数据", "服务项目", "ServiceItemListForm", WindowPlacement::Page},
};

// Each item asks for its window as its code's route opens it; the window itself is left out.
TEST_F(MainFormTest, TheItemsPlacedBesideTheirSiblingsOpenTheirWindowsAsTheirCodesDo)
{
    MainForm& main = logInAndOpen();
    std::vector<std::pair<std::string, WindowPlacement>> asked;
    // The factories write into asked by reference, so it must live as long as a menu choice can
    // still call them. Each keeps its own copy of the name.
    for (const Placed& p : kPlaced)
        registerWindow(p.form, [&asked, name = std::string(p.form)](const WindowRequest& request) {
            asked.emplace_back(name, request.placement);
            // With no window returned nothing opens, and the test below expects no message about
            // it either.
            return std::unique_ptr<forms::Window>();
        });
    for (const Placed& p : kPlaced) {
        SCOPED_TRACE(p.item);
        // Emptied in each round, so the comparison also fails when an item asks for its window
        // twice or asks for a second one.
        asked.clear();
        platform::clearShownMessages();
        platform::scriptedMenuChoices().push_back(p.item);
        main.topMenu(p.topMenu)->popup();
        forms::pumpEvents();
        EXPECT_EQ((std::vector<std::pair<std::string, WindowPlacement>>{{p.form, p.placement}}), asked);
        EXPECT_TRUE(messages().empty());
    }
}

// The menus as they drop from the strip, each with its new entries.
TEST_F(MainFormTest, RenderingOfTheMenusWithTheirNewEntries)
{
    MainForm& main = logInAndOpen();
    // A fixed size keeps the pictures comparable from run to run.
    main.widget()->resize(1087, 617);
    forms::pumpEvents();
    for (const char* top : {"&I 维修安装", "&C 备件业务", "&B 财务管理", "&S 员工", "&T 统计查询", "&D 基础数据"}) {
        forms::Menu* menu = main.topMenu(top);
        // A Qt menu is built from the program's menu for the picture, as popup() on the program's
        // own menu is answered by the scripted choices. Hidden items are left out, and a submenu
        // is marked with an arrow but not opened.
        QMenu shown(main.widget());
        for (const std::string& name : menu->itemNames()) {
            if (name == "-") {
                shown.addSeparator();
            } else if (menu->itemVisible(name)) {
                QAction* action = shown.addAction(forms::toQ(menu->itemCaption(name)));
                if (menu->submenu(name)) action->setText(action->text() + QStringLiteral("  ▸"));
            }
        }
        // The menu is placed 40 pixels from the left and 24 below the top of the strip. The ink
        // count below looks at the same point, so the two must change together.
        shown.popup(main.widget()->mapToGlobal(QPoint(40, main.高级选择夹导航上.top() + 24)));
        forms::pumpEvents();
        // The letter after the & names the picture: &I 维修安装 gives menu_I, while &T 统计查询 gives
        // menu_T2.
        const std::string name = std::string("menu_") + (top[1] == 'T' ? "T2" : std::string(1, top[1]));
        const std::string path = renderingPath(name);
        // Saved while the menu is still open; it is closed just afterwards, and the checks then
        // read the picture back from its file.
        ASSERT_TRUE(testsupport::saveWithPopup(main.widget(), &shown, path));
        shown.close();
        const QImage picture(QString::fromStdString(path));
        ASSERT_FALSE(picture.isNull());
        // Counts in the menu's own rectangle, so a picture of the main window without the menu's
        // text does not pass on the ink elsewhere.
        EXPECT_GT(inkPixels(picture, QRect(QPoint(40, main.高级选择夹导航上.top() + 24), shown.size())), 200) << top;
    }
}

}  // namespace reachmenu
