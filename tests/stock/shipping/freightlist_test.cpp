// The shipment list: what it lists, its filters and pickers, the processing hours, the toolbar's
// states read from the stored document, and the editors it opens.
#include "shippingfixture.h"

#include "common/dates.h"
#include "common/picker/pickerform.h"
#include "common/picker/pickersearch.h"
#include "stock/deliverysignoffform.h"
#include "stock/freightlistform.h"
#include "stock/shipmenteditform.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace shippingtest {

// Runs the shipment list against the fixture's documents: a search fills the grid, the current row
// sets the toolbar, and the toolbar or a double click opens a modal window for that row's
// document. Steps for such a window are queued with whenModal before the press that opens it. The
// state is stored in wxsj.HFJG, empty while waiting, 2 once shipped and 3 once signed off, and the
// tests check that grid and buttons follow it after each change.
class FreightListTest : public ShippingTest {
protected:
    // Column 15 carries the document ID. It has width 0, so the user does not see it, but its
    // cells can still be read.
    static std::vector<std::string> ids(const FreightListForm& f) { return column(f.高级表格1, 15); }
    static void search(FreightListForm& f)
    {
        clickButton(f.超级按钮查询);
    }
    // The picker's next opening: checks what it offers, then double-clicks the row of that name.
    void pickInPicker(const std::string& name, std::vector<std::string>* offered)
    {
        whenModal([name, offered](forms::Window& w) {
            auto& picker = dynamic_cast<PickerForm&>(w);
            forms::pumpEvents();
            // Gathers just these three known partners, from whichever column shows them, so other
            // rows of the picker do not disturb the comparison.
            for (int r = 1; r < picker.grid.rowCount(); ++r)
                for (int c = 0; c < picker.grid.colCount(); ++c)
                    if (picker.grid.cellText(r, c) == "华达电器" || picker.grid.cellText(r, c) == "顺丰物流" ||
                        picker.grid.cellText(r, c) == "德邦物流")
                        offered->push_back(picker.grid.cellText(r, c));
            for (int r = 1; r < picker.grid.rowCount(); ++r)
                for (int c = 0; c < picker.grid.colCount(); ++c)
                    if (picker.grid.cellText(r, c) == name) {
                        testsupport::doubleClickCell(picker.grid, r, c);
                        // Leaves at once, because the double click has made the choice and the
                        // grid need not be read further.
                        return;
                    }
            ADD_FAILURE() << "the picker does not offer " << name;
        });
    }
};

TEST_F(FreightListTest, OpensOnTheAuditedDocumentsOfTheLastThirtyDaysThatWaitToShip)
{
    FreightListForm f;
    f.load();
    forms::pumpEvents();
    EXPECT_EQ("货运管理", f.caption());
    EXPECT_EQ("等待发货", f.组合框状态.itemText(f.组合框状态.currentIndex()));
    // Thirty days back from 14 December: 14 of them in December and 16 in November lead to 14
    // November.
    EXPECT_EQ("2026-11-14", formatDate(f.日期框开始.value(), 0));
    EXPECT_EQ("2026-12-14", formatDate(f.日期框结束.value(), 0));
    // 101 has three marked lines and is listed once; 102 is not audited, 106 is too old.
    EXPECT_EQ((std::vector<std::string>{"101", "107"}), ids(f));
    ASSERT_EQ(16, f.高级表格1.colCount());
    const int r = rowOf(f.高级表格1, "101");
    EXPECT_EQ("", f.高级表格1.cellText(r, 0));
    EXPECT_EQ("销售单", f.高级表格1.cellText(r, 1));
    EXPECT_EQ("6小时", f.高级表格1.cellText(r, 2));
    EXPECT_EQ("等待发货", f.高级表格1.cellText(r, 3));
    EXPECT_EQ("华达电器", f.高级表格1.cellText(r, 11));
    EXPECT_EQ("杭州市西湖路1号", f.高级表格1.cellText(r, 13));
    // A kind the generic document window does not open has no name here.
    EXPECT_EQ("", f.高级表格1.cellText(rowOf(f.高级表格1, "107"), 1));
    EXPECT_EQ(0, f.高级表格1.columnWidth(15));
    EXPECT_EQ(forms::column::Date, f.高级表格1.columnKind(5));
}

TEST_F(FreightListTest, StateEntriesListTheirStatesAndShowHoursAndCompanies)
{
    FreightListForm f;
    f.load();
    struct Case {
        std::string entry;
        std::vector<std::string> ids;
    };
    // The three named entries share out the five documents of the empty one: 2 shipped, 1 signed
    // off and 2 waiting.
    for (const Case& c : std::vector<Case>{{"", {"101", "103", "104", "105", "107"}},
                                           {"已发货,未签收", {"103", "104"}},
                                           {"回单已签收", {"105"}},
                                           {"等待发货", {"101", "107"}}}) {
        chooseByText(f.组合框状态, c.entry);
        search(f);
        EXPECT_EQ(c.ids, ids(f)) << c.entry;
    }
    chooseByText(f.组合框状态, "");
    search(f);
    // Signed off 26 hours and 40 minutes after its date.
    EXPECT_EQ("26小时", f.高级表格1.cellText(rowOf(f.高级表格1, "105"), 2));
    EXPECT_EQ("已签收", f.高级表格1.cellText(rowOf(f.高级表格1, "105"), 3));
    EXPECT_EQ("王业务", f.高级表格1.cellText(rowOf(f.高级表格1, "105"), 14));
    // Not signed off: the hours up to now.
    EXPECT_EQ("103小时", f.高级表格1.cellText(rowOf(f.高级表格1, "103"), 2));
    EXPECT_EQ("顺丰物流", f.高级表格1.cellText(rowOf(f.高级表格1, "103"), 7));
    EXPECT_EQ("已发货", f.高级表格1.cellText(rowOf(f.高级表格1, "103"), 3));
    EXPECT_EQ("", f.高级表格1.cellText(rowOf(f.高级表格1, "101"), 7));
}

TEST_F(FreightListTest, TypedFiltersAreQuotedAndPickersFillTheirBoxes)
{
    FreightListForm f;
    f.load();
    // The list opens on 等待发货, which would hide the shipped document 103 that the next search looks
    // for.
    chooseByText(f.组合框状态, "");
    // A quote in the waybill filter is a character to look for.
    typeInto(f.编辑框运单号, "F'9");
    search(f);
    EXPECT_EQ((std::vector<std::string>{"103"}), ids(f));
    EXPECT_EQ(0u, messageCount());
    typeInto(f.编辑框运单号, "");
    // A lone quote in two filters at once: an empty list without any message shows that the
    // statement still ran and simply matched nothing.
    typeInto(f.编辑框车牌号码, "'");
    typeInto(f.编辑框货运备注, "'");
    search(f);
    EXPECT_TRUE(ids(f).empty());
    EXPECT_EQ(0u, messageCount());
    typeInto(f.编辑框车牌号码, "");
    typeInto(f.编辑框货运备注, "");

    // The logistics picker offers logistics companies only.
    std::vector<std::string> offered;
    pickInPicker("德邦物流", &offered);
    clickButton(f.超级按钮_客户选择1);
    // pickerFilter is shared, so a filter left over from here would also narrow the partner picker
    // opened further down.
    EXPECT_TRUE(pickerFilter.empty());
    EXPECT_EQ((std::vector<std::string>{"顺丰物流", "德邦物流"}), offered);
    EXPECT_EQ("德邦物流", f.组合框物流单位.itemText(f.组合框物流单位.currentIndex()));
    // The entry carries the company's ID as its data, and 32 is what a document stores in BFHR for
    // 德邦物流.
    EXPECT_EQ(32, f.组合框物流单位.itemData(f.组合框物流单位.currentIndex()));
    search(f);
    EXPECT_EQ((std::vector<std::string>{"104"}), ids(f));
    // Data 0 is the entry for no company. Without this the choice of 德邦物流 would go on limiting the
    // partner search.
    chooseByData(f.组合框物流单位, 0);

    // The partner picker offers every partner.
    offered.clear();
    // Gives document 105 another partner, so that the search by 华达电器 has something to leave out.
    run("update wxsj set DWID = '31' where ID = 105");
    pickInPicker("华达电器", &offered);
    clickButton(f.超级按钮_客户选择);
    EXPECT_NE(offered.end(), std::find(offered.begin(), offered.end(), "华达电器"));
    EXPECT_NE(offered.end(), std::find(offered.begin(), offered.end(), "顺丰物流"));
    search(f);
    EXPECT_EQ((std::vector<std::string>{"101", "103", "104", "107"}), ids(f));
}

TEST_F(FreightListTest, ButtonsFollowTheStoredStateOfTheCurrentRow)
{
    FreightListForm f;
    f.load();
    chooseByText(f.组合框状态, "");
    search(f);
    struct Case {
        std::string id;
        std::string caption;
        bool first;
        bool appointment;
    };
    // Documents 103 and 104 are both listed as shipped and not signed off, yet only 103 offers
    // 回单签收, so the list's state filter alone does not tell what the button does.
    for (const Case& c : std::vector<Case>{{"101", "收发货", true, true},
                                           {"103", "回单签收", true, false},
                                           {"104", "", false, false},
                                           {"105", "", false, false}}) {
        testsupport::clickCell(f.高级表格1, rowOf(f.高级表格1, c.id), 3);
        // An empty caption in the table means it is not checked, as the button is disabled in
        // those rows.
        if (!c.caption.empty()) {
            EXPECT_EQ(c.caption, f.工具条1.buttonCaption(1)) << c.id;
        }
        EXPECT_EQ(c.first, f.工具条1.buttonEnabled(1)) << c.id;
        EXPECT_EQ(c.appointment, f.工具条1.buttonEnabled(4)) << c.id;
        EXPECT_TRUE(f.工具条1.buttonEnabled(2)) << c.id;
        EXPECT_TRUE(f.工具条1.buttonEnabled(6)) << c.id;
        EXPECT_TRUE(f.工具条1.buttonEnabled(7)) << c.id;
    }
    // 物流结算 opens the settlement of a signed-off document too (a stand-in: finance is not linked here).
    registerWindow("FreightSettlementForm", [](const WindowRequest&) {
        return std::make_unique<forms::Window>("FreightSettlementForm", 300, 200, "财务结算");
    });
    testsupport::clickCell(f.高级表格1, rowOf(f.高级表格1, "105"), 3);
    press(f.工具条1, 2);
    EXPECT_EQ("105", freightSettlementDocumentId);
    ASSERT_FALSE(platform::shownModals().empty());
    EXPECT_EQ("FreightSettlementForm", platform::shownModals().back().form);
}

TEST_F(FreightListTest, ShippingSigningOffAndSettlingFromTheToolbarShowTheirRowsAtOnce)
{
    FreightListForm f;
    f.load();
    chooseByText(f.组合框状态, "");
    search(f);
    testsupport::clickCell(f.高级表格1, rowOf(f.高级表格1, "101"), 3);
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<ShipmentEditForm&>(w);
        // Page and mode run opposite ways: shipping is page 1 with shipmentEditMode 0, an
        // appointment is page 0 with mode 1.
        EXPECT_EQ(1, editor.选择夹1.currentItem());
        typeInto(editor.编辑框货运单号, "SF-100");
        clickButton(editor.按钮发货确定);
    });
    press(f.工具条1, 1);
    EXPECT_EQ(0, shipmentEditMode);
    EXPECT_EQ("101", shipmentDocumentId);
    EXPECT_EQ("2", says("select HFJG from wxsj where ID = 101"));
    // The list shows what was written, still on the same document.
    int row = rowOf(f.高级表格1, "101");
    EXPECT_EQ(row, f.高级表格1.focusRow());
    EXPECT_EQ("已发货", f.高级表格1.cellText(row, 3));
    EXPECT_EQ("SF-100", f.高级表格1.cellText(row, 9));
    EXPECT_EQ("回单签收", f.工具条1.buttonCaption(1));
    EXPECT_TRUE(f.工具条1.buttonEnabled(1));
    EXPECT_FALSE(f.工具条1.buttonEnabled(4));

    whenModal([](forms::Window& w) {
        auto& signOff = dynamic_cast<DeliverySignOffForm&>(w);
        chooseByData(signOff.组合框签单员, 7);
        clickButton(signOff.按钮确定);
    });
    // The same button as before, but with the document now shipped it opens the sign-off window.
    press(f.工具条1, 1);
    EXPECT_EQ("101", signOffDocumentId);
    EXPECT_EQ("3", says("select HFJG from wxsj where ID = 101"));
    row = rowOf(f.高级表格1, "101");
    EXPECT_EQ(row, f.高级表格1.focusRow());
    EXPECT_EQ("已签收", f.高级表格1.cellText(row, 3));
    EXPECT_EQ("王业务", f.高级表格1.cellText(row, 14));
    EXPECT_FALSE(f.工具条1.buttonEnabled(1));
    EXPECT_FALSE(f.工具条1.buttonEnabled(4));

    // A freight settlement (a stand-in: finance is not linked here) names its company on the row.
    registerWindow("FreightSettlementForm", [this](const WindowRequest&) {
        // The company is written while the settlement window is being created, after the list was
        // filled. 德邦物流 can therefore appear on the row only if the list reads it again afterwards;
        // before, 103 showed 顺丰物流.
        writeElsewhere("update wxsj set BFHR = '32' where ID = " + freightSettlementDocumentId);
        return std::make_unique<forms::Window>("FreightSettlementForm", 300, 200, "财务结算");
    });
    testsupport::clickCell(f.高级表格1, rowOf(f.高级表格1, "103"), 3);
    press(f.工具条1, 2);
    EXPECT_EQ("103", freightSettlementDocumentId);
    EXPECT_EQ("德邦物流", f.高级表格1.cellText(rowOf(f.高级表格1, "103"), 7));
}

TEST_F(FreightListTest, AppointmentFromTheToolbarLeavesTheDocumentWaiting)
{
    FreightListForm f;
    f.load();
    testsupport::clickCell(f.高级表格1, rowOf(f.高级表格1, "101"), 3);
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<ShipmentEditForm&>(w);
        EXPECT_EQ(0, editor.选择夹1.currentItem());
        editor.日期框预约时间.choose(platform::makeDateTime(2026, 12, 20));
        clickButton(editor.按钮预约确定);
    });
    press(f.工具条1, 4);
    EXPECT_EQ(1, shipmentEditMode);
    // Nothing follows the bar, so HFJG is still empty text. A NULL would have made the whole
    // joined result NULL.
    EXPECT_EQ("2026-12-20|", says("select YYRQ || '|' || HFJG from wxsj where ID = 101"));
    EXPECT_EQ("2026-12-20", f.高级表格1.cellText(rowOf(f.高级表格1, "101"), 4));
    EXPECT_EQ("收发货", f.工具条1.buttonCaption(1));
    // An appointment leaves the document waiting, so another one can be made.
    EXPECT_TRUE(f.工具条1.buttonEnabled(4));
}

TEST_F(FreightListTest, DoubleClickOpensTheDocumentOfTheRow)
{
    registerWindow("GenericDocumentForm", [](const WindowRequest&) {
        return std::make_unique<forms::Window>("GenericDocumentForm", 300, 200, "单据");
    });
    FreightListForm f;
    f.load();
    testsupport::doubleClickCell(f.高级表格1, rowOf(f.高级表格1, "101"), 2);
    ASSERT_EQ(1u, platform::shownModals().size());
    EXPECT_EQ("GenericDocumentForm", platform::shownModals().back().form);
    EXPECT_EQ("101", documentId);
    EXPECT_EQ("3", documentKindId);
}

TEST_F(FreightListTest, ShowsTheFirstHundredDocumentsOnly)
{
    // Creates documents 2001 to 2105, all audited and dated within the default period. Only the
    // last carries the waybill LAST.
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 105) insert into wxsj (ID, BH, KID, DWID, RQ, SH, "
        "HFJG, FJPH, HFNR, HFSM) select 2000 + i, 'M-' || i, '3', '11', '2026-12-13', '3', '', case i when 105 then 'LAST' else '' end, "
        "'', '' from n");
    // One marked line for each new document, like those of 101 in the first test.
    run("insert into wxmx (DJID, PJID, KFID, SL, XSL, XHY) select ID, '20', '1', 0, -1, '真' from wxsj where ID > 2000");
    FreightListForm f;
    f.load();
    // The header and one hundred documents.
    ASSERT_EQ(101, f.高级表格1.rowCount());
    // Here rowOf gives -1 for a document that is not in the list.
    EXPECT_EQ(-1, rowOf(f.高级表格1, "2105"));
    typeInto(f.编辑框运单号, "LAST");
    search(f);
    // The limit applies after the filters: 2105 did not fit into the first hundred, yet a search
    // for its waybill finds it.
    EXPECT_EQ((std::vector<std::string>{"2105"}), ids(f));
}

TEST_F(FreightListTest, AnEmptyListOpensNothing)
{
    // Takes the audited state from all documents, which leaves just the header row.
    run("update wxsj set SH = '1' where ID > 0");
    FreightListForm f;
    f.load();
    EXPECT_EQ(1, f.高级表格1.rowCount());
    EXPECT_FALSE(f.工具条1.buttonEnabled(1));
    EXPECT_FALSE(f.工具条1.buttonEnabled(4));
    press(f.工具条1, 2);
    // There is no cell to aim at, so the double click goes to the empty area of the grid itself.
    testsupport::doubleClick(testsupport::gridView(f.高级表格1)->viewport());
    forms::pumpEvents();
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_EQ(0u, messageCount());
}

TEST_F(FreightListTest, ListRendering)
{
    FreightListForm f;
    f.load();
    // A fixed size set before the search, so that the layout and pixel checks below measure the
    // same window each time.
    f.setOuterSize(1200, 520);
    chooseByText(f.组合框状态, "");
    search(f);
    forms::pumpEvents();
    // Grid under the filter tab under the toolbar, as wide as the window.
    EXPECT_EQ(f.选择夹1.top() + f.选择夹1.height(), f.高级表格1.top());
    EXPECT_EQ(f.clientWidth(), f.高级表格1.width());
    EXPECT_EQ(f.clientHeight(), f.高级表格1.top() + f.高级表格1.height());
    const std::string path = renderingPath("freight_list");
    ASSERT_TRUE(f.savePng(path));
    const QImage shown = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.高级表格1.widget())), 400);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.选择夹1.widget())), 200);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.工具条1.widget())), 50);
}

}  // namespace shippingtest
