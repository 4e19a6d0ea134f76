// The main window's 接单提醒 tab (13): it opens the receipt window, and a receipt that leaves no
// order waiting for the store gives the tab picture 35 through the hook the main window installs.
#include "mainfixture.h"

#include "common/session.h"
#include "orderlists/handover.h"
#include "orderlists/handoverforms.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"

namespace receipttab {

class ReceiptTab : public MainFormTest {};

TEST_F(ReceiptTab, AReceiptThatEmptiesTheListIdlesTheTab)
{
    registerHandOverWindows();
    MainForm& main = logInAndOpen();
    currentStoreId = "2";
    sql("insert into wxsj (ID, KID, BH, HHZT, SH, PDBMID, JDYID) values (91, '1', 'WX-091', '待修', '0', '2', ''),"
        " (92, '1', 'WX-092', '待修', '0', '3', '')");
    main.高级选择夹导航上.setItemImage(12, 36);
    bool ran = false;
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto* f = dynamic_cast<OrderReceiveForm*>(&w);
        ASSERT_NE(nullptr, f);
        ran = true;
        ASSERT_EQ(2, f->高级表格1.rowCount());
        f->工具条1.clickButton(3);
        f->工具条1.clickButton(1);
        EXPECT_EQ(1, f->高级表格1.rowCount());
    });
    main.onNavigationItemClicked(13);
    platform::scriptedModalSteps().clear();
    EXPECT_TRUE(ran);
    EXPECT_EQ(35, main.高级选择夹导航上.itemImage(12));
    // Once the main window has gone the hook goes with it.
    destroyMainForm();
    forms::pumpEvents();
    handover::markReceiptTabIdleWhenNothingWaits("2");
}

}  // namespace receipttab
