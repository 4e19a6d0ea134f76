#pragma once
// The hand-over windows on the order lists' fixture (clock at 5 March 2024 10:30, operator 1 of
// store 2, stores 城东店 2 and 城西店 3, and a retired store 4): pending repair orders, some never
// dispatched and one waiting for store 3, and helpers that drive the windows as the operator does.
#include "orderlists/window/orderlistfixture.h"

#include "orderlists/handover.h"
#include "orderlists/handoverforms.h"
#include "orderlists/salesinstallationform.h"
#include "platform/dialogs.h"
#include "support/gridinput.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"
#include "support/testsupport.h"

#include <QToolBar>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class HandOverTest : public OrderListTest {
protected:

    void SetUp() override
    {
        OrderListTest::SetUp();
        storeDispatchQuery = PageQuery();
        run("delete from wxsj where ID > 0");
        // The stores of the list fixture alone, without the shipped head office.
        run("delete from mdxx where ID = 1");
        run("update mdxx set XS = '假' where ID > 0");
        run("insert or replace into mdxx (ID, BH, MC, XS) values (4, 'MD4', '老店', '真')");
        // 21, 22 never dispatched; 23 waits for store 3; 24 in repair, 25 audited, 26 another kind.
        run("insert into wxsj (ID, KID, BH, KHXM, GDDH, YDDH, LXDZ, DQPP, XXLY, BX, HHZT, SH, MDID, PDBMID, JDYID, ZH) values"
            " (21, '1', 'WX-021', '李四', '0571-111', '', '文三路1号', '格力', '电话', '保内', '待修', '0', '2', '', '', ''),"
            " (22, '1', 'WX-022', 'O''Neil', '0571-222', '', '文二路2号', '美的', '网络', '过保', '待修', '0', '2', '', '', ''),"
            " (23, '1', 'WX-023', '王五', '0571-333', '', '文一路3号', '海尔', '电话', '保内', '待修', '0', '2', '3', '', ''),"
            " (24, '1', 'WX-024', '李四', '0571-444', '', '古墩路4号', '格力', '', '', '在修', '0', '2', '', '', ''),"
            " (25, '1', 'WX-025', '李四', '0571-555', '', '古墩路5号', '格力', '', '', '待修', '3', '2', '', '', ''),"
            " (26, '2', 'XS-026', '李四', '0571-666', '', '古墩路6号', '格力', '', '', '待修', '0', '2', '', '', '')");
        platform::clearShownMessages();
    }
    void TearDown() override
    {
        handover::setReceiptTabIdler(nullptr);
        platform::clearShownMessages();
        OrderListTest::TearDown();
    }

    template <class Form>
    Form& openWindowed()
    {
        auto made = std::make_unique<Form>();
        Form& f = *made;
        form = std::move(made);
        f.load();
        f.showNormal();
        forms::pumpEvents();
        return f;
    }
    // A click on the tick box of the row, where the operator's mouse lands on it.
    static void tick(forms::EGrid& grid, int r) { testsupport::clickTickBox(grid, r, 0); }
    static void press(forms::SuperBtn& button)
    {
        testsupport::click(button.widget());
        forms::pumpEvents();
    }
    // The toolbar button by its index, clicked where it is drawn.
    static void pressTool(forms::ToolBar& bar, int index)
    {
        auto* qbar = static_cast<QToolBar*>(bar.widget());
        QWidget* button = qbar->widgetForAction(qbar->actions().at(index));
        ASSERT_NE(nullptr, button);
        testsupport::click(button);
        forms::pumpEvents();
    }
    static std::vector<std::string> column(const forms::EGrid& grid, int c)
    {
        std::vector<std::string> cells;
        for (int r = 1; r < grid.rowCount(); ++r) cells.push_back(grid.cellText(r, c));
        return cells;
    }
    std::string db(const std::string& sql) const { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), sql); }
    std::string lastMessage() const
    {
        return platform::shownMessages().empty() ? std::string() : platform::shownMessages().back().text;
    }
};
