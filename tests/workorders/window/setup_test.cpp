// The work-order window's set-up: what a new order shows in both opening modes, the kind and
// definition failures, the workstation settings it reads and what it clears when it goes.
#include "common/dialogs/waitform.h"
#include "platform/json/jsonobject.h"
#include "workorders/window/workorderfixture.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using Keys = std::vector<std::string>;

// The tests put settings, rights or database rows in place first, then open the window, because it
// reads them while it is being set up. openNewOrder hands the open form to a callback, where its
// controls are checked together with the global panels, toolbars and filter that set-up fills.
// Where set-up is expected to fail, openDocument is called directly, since no form is left to hand
// over. What closing clears is checked after the callback returns.
class WorkOrderSetup : public WorkOrderWindowTest {};

TEST_F(WorkOrderSetup, ANewRepairOrderIsLaidOutFromTheKindAndTheBuiltInLayouts)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        EXPECT_EQ("维修安装工单", form.caption());
        EXPECT_EQ(1066, form.outerWidth());
        EXPECT_EQ(709, form.outerHeight());
        EXPECT_EQ(&form, currentWorkOrderWindow);
        EXPECT_EQ("1", workOrderKind.get("ID"));
        EXPECT_EQ("wxsj", workOrderKind.get("KMC"));
        EXPECT_FALSE(workOrderKindRules.getStep1Direction().empty());

        // Header: the definition's fields of width above 0, five to a row.
        EXPECT_EQ((Keys{"BH",   "CPBH", "DJLX", "XXLY", "HHZT", "DWID", "GDDH", "YDDH", "KHLX", "LXDZ",
                        "FWLX", "DQPP", "DQLB", "DQXH", "JH1",  "JH2",  "YSFY", "GJRQ", "GMSD", "FPHM",
                        "BX",   "BXKH", "FJ",   "JQWG", "GZCXQK", "BXGZ", "RQ", "PGRQ", "YYRQ", "YGID"}),
                  fieldKeys(workOrderHeaderPanel));
        // The keys above are compared in order, so moving a field in the definition breaks the
        // test just as dropping one does.
        EXPECT_EQ(5, workOrderHeaderPanel.columnsPerRow());
        EXPECT_EQ(26, workOrderHeaderPanel.rowHeight());
        EXPECT_EQ("'YGID'", workOrderHeaderPanel.idBoundKeys());
        EXPECT_EQ("1", workOrderHeaderPanel.getFieldRequired(workOrderHeaderPanel.findField("DWID")));
        EXPECT_EQ("7", workOrderHeaderPanel.getFieldType(workOrderHeaderPanel.findField("RQ")));

        // Charges in the settlement panel (option 9997_09 not "真"): the feedback panel goes without them.
        EXPECT_EQ(0, chargesInFeedbackPanel);
        // HJJE and JCF are missing from this list. With the option set to "真" the same panel has
        // HJJE after WXCS and JCF after YYWH.
        EXPECT_EQ((Keys{"CLJG", "WGRQ", "GZYY", "YHYJ", "WXCS", "YYWH", "CQYY", "ZDY1", "ZDY2", "ZDY3"}),
                  fieldKeys(workOrderFeedbackPanel));
        // The two charges are left out by giving them width 0 in the layout text, the same rule
        // that keeps fields of width 0 out of the header. The pop-up test finds HJJE still at 150.
        JsonObject layout;
        ASSERT_TRUE(layout.parse(workOrderLayout));
        EXPECT_EQ("0", layout.getText("F.HJJE.w"));
        EXPECT_EQ("0", layout.getText("F.JCF.w"));
        EXPECT_EQ((Keys{"YHJSDWID", "YHHJ", "YHJS", "YHJE", "JSDWID", "CJHJ", "BCJS", "HJJE", "JCF", "-", "ZHID",
                        "JSFS", "FJPH"}),
                  fieldKeys(workOrderFinancePanel));
        EXPECT_EQ(4, workOrderFinancePanel.columnsPerRow());
        EXPECT_EQ("'JSDWID'", workOrderFinancePanel.idBoundKeys());
        // The flag of the two charges changes with the panel that shows them. Here HJJE has 1 and
        // JCF has 0; in the feedback panel HJJE has 0 and JCF has 1.
        for (const char* key : {"YHJSDWID", "YHHJ", "CJHJ", "HJJE"})
            EXPECT_EQ(1, workOrderFinancePanel.getFieldP(workOrderFinancePanel.findField(key))) << key;
        for (const char* key : {"YHJS", "JCF", "JSDWID"})
            EXPECT_EQ(0, workOrderFinancePanel.getFieldP(workOrderFinancePanel.findField(key))) << key;

        // Grids.
        EXPECT_EQ((Keys{"工号", "姓名", "提成", "其它提成", "ID"}), captions(form.高级表格维修员));
        // The other commission is 50 wide when the grid is made and 80 once the first order shows.
        EXPECT_EQ((std::vector<int>{0, 110, 80, 80, 0}), widths(form.高级表格维修员));
        // Row 0 is the heading row and counts as a row, so 1 means that no repairer is entered
        // yet.
        EXPECT_EQ(1, form.高级表格维修员.rowCount());
        EXPECT_TRUE(form.高级表格维修员.cellMarkedReadOnly(0, 1));
        EXPECT_EQ((Keys{"No", "编号", "服务名称", "结算方式", "服务费", "备注", "ID"}), captions(form.高级表格服务));
        EXPECT_EQ((std::vector<int>{50, 120, 260, 100, 80, 380, 0}), widths(form.高级表格服务));
        // The heading and one blank line. On the blank line columns 1 to 3 are marked read-only
        // while the fee in column 4 can be typed.
        EXPECT_EQ(2, form.高级表格服务.rowCount());
        for (int c : {1, 2, 3}) EXPECT_TRUE(form.高级表格服务.cellMarkedReadOnly(1, c)) << c;
        EXPECT_FALSE(form.高级表格服务.cellMarkedReadOnly(1, 4));
        EXPECT_EQ((Keys{"No", "费用名称", "金额", "结算方式", "ID"}), captions(form.高级表格其它费));
        EXPECT_EQ((std::vector<int>{50, 300, 150, 100, 0}), widths(form.高级表格其它费));
        EXPECT_EQ(2, form.高级表格其它费.rowCount());
        EXPECT_EQ((Keys{"上门费", "运输费"}), form.高级表格其它费.columnChoices(1));
        EXPECT_EQ(forms::column::Number, form.高级表格其它费.columnKind(2));
        // The settlement type is not typed into this grid; the operator picks it from a balloon
        // that opens on a double-click in column 3.
        EXPECT_TRUE(form.高级表格其它费.cellMarkedReadOnly(0, 3));
        EXPECT_EQ((Keys{"参数项目", "参数内容"}), captions(form.高级表格3));
        EXPECT_EQ((std::vector<int>{200, 340}), widths(form.高级表格3));
        EXPECT_EQ(1, form.高级表格3.rowCount());
        EXPECT_EQ((Keys{"", "编号", "厂家编号", "货品名称", "型号", "规格", "单位", "数量", "单价", "金额", "结算类型",
                        "说明", "id"}),
                  captions(form.高级表格配件));
        // The grid has thirteen captions, the empty first one and the id among them, against
        // eleven entries here, so a grid column number cannot be used unchanged as an index into
        // this list.
        EXPECT_EQ(11, workOrderPartColumns.count());
        EXPECT_EQ("ZT", workOrderPartColumns.at(10).get("LM"));
        EXPECT_EQ(2, form.高级表格配件.rowCount()) << "one blank line for the next part";

        // Toolbars: djdh along the top, wxdjdh in the strip at the top right, left to right.
        EXPECT_EQ((Keys{"xz", "pre", "next", "print", "xl2", "save", "xl3", "sh", "xl4", "sz"}),
                  tags(workOrderMainToolbarButtons));
        EXPECT_EQ((Keys{"khhf", "khbj", "khlxk", "fsdx", "wxzl", "djrz"}), tags(workOrderSubToolbarButtons));
        // Each button starts 4 pixels after the end of the one before. Buttons 60 and 70 wide
        // would start at 0 and 64 and leave x at 138.
        int x = 0;
        for (const auto& ref : workOrderSubToolbarButtons) {
            const forms::SuperBtn* b = ref.get();
            // A failed ASSERT returns from the callback only, so the checks that follow
            // openNewOrder still run.
            ASSERT_NE(nullptr, b);
            EXPECT_EQ(x, b->left()) << b->tag;
            EXPECT_EQ(2, b->top()) << b->tag;
            EXPECT_TRUE(b->visible()) << b->tag;
            x += b->width() + 4;
        }
        // The strip's width includes the 4-pixel gap after the last button, which is why x is
        // compared without taking it off.
        EXPECT_EQ(x, form.画板右导航.width());
        EXPECT_EQ(form.clientWidth() - x, form.画板右导航.left());

        // Menus, settings and rights.
        EXPECT_EQ((Keys{"直接保存并新建", "保存并复制并增", "-", "习惯:保存后新增", "习惯:保存后关闭"}),
                  form.菜单保存.itemNames());
        // No saving habit has been stored for this test, so neither entry is ticked.
        EXPECT_FALSE(form.菜单保存.checked("习惯:保存后新增"));
        EXPECT_FALSE(form.菜单保存.checked("习惯:保存后关闭"));
        EXPECT_EQ((Keys{"审核单据", "取消审核"}), form.菜单审核.itemNames());
        EXPECT_TRUE(form.菜单审核.itemEnabled("取消审核")) << "the administrator may cancel audits";
        EXPECT_EQ((Keys{"单据列设置"}), form.菜单单据.itemNames());
        EXPECT_EQ((Keys{"借件单", "还件单", "-", "缺件申请单", "-", "导入借件单配件"}), form.配件右键.itemNames());
        EXPECT_EQ(" where KID ='1'", workOrderBrowseFilter);
        EXPECT_EQ(0, savedWorkOrderId);

        // Tabs.
        EXPECT_EQ(8, form.高级选择夹返馈.itemCount());
        // Pages are numbered from 0, so the last of the eight is 7. The clicks further down open
        // page 2 for the parts and page 6 for the settlement.
        EXPECT_EQ("服务反馈", form.高级选择夹返馈.itemCaption(0));
        EXPECT_EQ("图片管理", form.高级选择夹返馈.itemCaption(7));
        EXPECT_EQ(3, form.高级选择夹1.itemCount());
        EXPECT_EQ("维修历史", form.高级选择夹1.itemCaption(2));
        form.savePng(renderingPath("new-order-page"));
        form.高级选择夹返馈.clickItem(2);
        form.savePng(renderingPath("new-order-page-parts"));
        form.高级选择夹返馈.clickItem(6);
        form.savePng(renderingPath("new-order-page-finance"));
    });
    EXPECT_TRUE(messages().empty());
}

TEST_F(WorkOrderSetup, APopUpOrderWithChargesInTheFeedbackPanel)
{
    // Both settings must be written before the window opens, because the mode and the panel for
    // the charges are settled during set-up.
    platform::writePrivateProfileString("窗口", "工单窗口弹出模式", "真", sysIniPath);
    systemSettings.setOptionChargeInFeedback("真");
    openNewOrder(0, [&](WorkOrderForm& form) {
        EXPECT_TRUE(form.loaded());
        EXPECT_EQ(1, chargesInFeedbackPanel);
        EXPECT_EQ((Keys{"CLJG", "WGRQ", "GZYY", "YHYJ", "WXCS", "HJJE", "YYWH", "JCF", "CQYY", "ZDY1", "ZDY2", "ZDY3"}),
                  fieldKeys(workOrderFeedbackPanel));
        // An index of 0 or below counts as not found, so the check does not depend on the exact
        // value returned for a missing key.
        EXPECT_EQ(-1, workOrderFinancePanel.findField("HJJE") > 0 ? 1 : -1) << "not shown in the settlement panel";
        EXPECT_EQ(-1, workOrderFinancePanel.findField("JCF") > 0 ? 1 : -1);
        JsonObject layout;
        ASSERT_TRUE(layout.parse(workOrderLayout));
        EXPECT_EQ("150", layout.getText("F.HJJE.w")) << "the definition keeps its widths";
        const int jcf = workOrderFeedbackPanel.findField("JCF");
        EXPECT_EQ(1, workOrderFeedbackPanel.getFieldP(jcf)) << "computed from HJJE";
        EXPECT_EQ(0, workOrderFeedbackPanel.getFieldP(workOrderFeedbackPanel.findField("HJJE")));
        // The check box sits on the feedback canvas, 3 pixels right of the JCF box.
        const std::string box = workOrderFeedbackPanel.getFieldOptions(jcf);
        int left = 0, top = 0, width = 0, height = 0;
        // The field's options hold its drawn box as left, top, width and height. A box of
        // "300,80,100,22" puts the check box at left 403 and top 80. Fewer than four numbers stops
        // the callback before the arithmetic uses zeros.
        ASSERT_EQ(4, std::sscanf(box.c_str(), "%d,%d,%d,%d", &left, &top, &width, &height)) << box;
        // Both controls must share the canvas as parent, or their left and top could not be
        // compared.
        EXPECT_EQ(form.画板2.widget(), form.选择框检查费结算方式.widget()->parentWidget());
        EXPECT_EQ(left + width + 3, form.选择框检查费结算方式.left());
        EXPECT_EQ(top, form.选择框检查费结算方式.top());
        EXPECT_TRUE(form.选择框检查费结算方式.enabled());
        // A panel that has not drawn its JCF field leaves the box where it is.
        FieldPanel undrawn;
        undrawn.addField("检查费", "JCF", 150);
        form.placeInspectionFeeModeBox(undrawn);
        EXPECT_EQ(left + width + 3, form.选择框检查费结算方式.left());
        form.savePng(renderingPath("new-order-popup"));
        form.高级选择夹返馈.clickItem(6);
        form.savePng(renderingPath("new-order-popup-finance"));
    });
    EXPECT_EQ(nullptr, currentWorkOrderWindow) << "the pop-up has closed";
    EXPECT_TRUE(messages().empty());
}

TEST_F(WorkOrderSetup, AnInstallationOrderReadsItsOwnHeaderArrangementAndBrowsesInstallations)
{
    // The stored 3 replaces the five fields to a row that the window uses without this entry.
    platform::writePrivateProfileString("单据头排列", "11", "3", sysIniPath);
    // The habit is stored as the menu entry's own text. The section name starts with a space and
    // has a full-width colon, and must be written exactly so to be found.
    platform::writePrivateProfileString(" 单据：1", "习惯保存后", "习惯:保存后关闭", sysIniPath);
    openNewOrder(1, [&](WorkOrderForm& form) {
        EXPECT_EQ("1", workOrderOpenMode);
        EXPECT_EQ(3, workOrderHeaderPanel.columnsPerRow());
        // Opening mode 1 adds the ZH condition, so browsing stays among orders of that mode.
        EXPECT_EQ(" where KID ='1' and ZH ='1'", workOrderBrowseFilter);
        EXPECT_TRUE(form.菜单保存.checked("习惯:保存后关闭"));
        EXPECT_FALSE(form.菜单保存.checked("习惯:保存后新增"));
    });
}

TEST_F(WorkOrderSetup, AnOperatorHeldToHisStoreBrowsesHisStoresOrdersAndMayNotCancelAudits)
{
    currentOperatorRow.set("QX", "#90011=1#913101=1");
    // The operator's id is held both in this global and in the operator row, so the two are
    // changed together.
    currentOperatorId = "3";
    currentOperatorRow.set("ID", "3");
    // The replace form works whether or not the test database already has a store 2.
    run("insert or replace into mdxx (ID, BH, MC) values (2, 'MD-02', '总店')");
    openNewOrder(0, [&](WorkOrderForm& form) {
        EXPECT_EQ(" where KID ='1' and MDID = '2'", workOrderBrowseFilter);
        EXPECT_FALSE(form.菜单审核.itemEnabled("取消审核"));
    });
    closeOwnedWindows();
    // Of no store and without the right to all stores: no order to browse to.
    currentStoreId = "0";
    // The condition 1 = 0 is never true, so no order matches. Leaving the store condition out
    // instead would open the orders of every store to him.
    openNewOrder(0, [&](WorkOrderForm&) { EXPECT_EQ(" where KID ='1' and 1 = 0", workOrderBrowseFilter); });
}

TEST_F(WorkOrderSetup, AKindWithoutANameClosesTheWindowBeforeAnythingIsBuilt)
{
    run("update klb set MC = '' where ID = 1");
    // The empty second argument asks for a new order; an existing one is opened by giving its id
    // there.
    openDocument("1", "", 0, 1);
    EXPECT_EQ((Keys{"无此类单据"}), messages());
    EXPECT_EQ(nullptr, currentWorkOrderWindow);
    EXPECT_TRUE(workOrderMainToolbarButtons.empty());
    EXPECT_EQ(0, workOrderHeaderPanel.getFieldCount());
    EXPECT_EQ(nullptr, currentWaitForm());
    EXPECT_EQ(0, openOwnedWindowCount());
}

TEST_F(WorkOrderSetup, ADefinitionWithoutAStepDirectionClosesTheWindow)
{
    storeDefinition("wxsj", [](JsonObject& d) { d.setText("B.S1.d", ""); });
    // This failure runs in pop-up mode, while the nameless kind above runs in the default mode, so
    // between them both ways of opening are seen to clean up.
    platform::writePrivateProfileString("窗口", "工单窗口弹出模式", "真", sysIniPath);
    openDocument("1", "", 0, 1);
    EXPECT_EQ((Keys{"未能正常获取步骤信息"}), messages());
    EXPECT_EQ(nullptr, currentWorkOrderWindow);
    EXPECT_TRUE(workOrderMainToolbarButtons.empty());
    EXPECT_EQ(nullptr, currentWaitForm());
}

TEST_F(WorkOrderSetup, ClosingTheWindowClearsTheModeAndSourceButKeepsTheOrderId)
{
    openNewOrder(1, [&](WorkOrderForm& form) {
        // The globals get values first, since clearing could not be seen on empty ones. Mode 1
        // gives the opening mode a value too.
        workOrderId = "17";
        workOrderSourceTag = "来电wxsj_-13800000000";
        form.close();
    });
    EXPECT_EQ("", workOrderOpenMode);
    EXPECT_EQ("", workOrderSourceTag);
    EXPECT_EQ("17", workOrderId);
    EXPECT_EQ(nullptr, currentWorkOrderWindow);
}

// Sizes as the operator drags the window's border: a real resize event lays the window out again.
TEST_F(WorkOrderSetup, ResizingMovesAndStretchesTheControlsByTheLayoutTable)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        struct Box {
            int left, top, width, height;
        };
        auto box = [](const forms::Control& c) { return Box{c.left(), c.top(), c.width(), c.height()}; };
        // This list and the expected changes are matched by position. A control added here needs
        // its entry at the same place there, because the loop runs over this list's length.
        const std::vector<const forms::Control*> controls = {
            &form.画板保存,     &form.画板1,       &form.外形框1,       &form.高级选择夹返馈, &form.高级表格服务,
            &form.高级表格配件, &form.高级表格其它费, &form.超级列表框图, &form.画板财务,     &form.超级列表框1,
            &form.高级选择夹1,  &form.画板右导航,  &form.画板2,         &form.编辑框备注,   &form.高级表格3,
            &form.外形框服务,   &form.外形框配件,  &form.外形框其它};
        std::vector<Box> before;
        for (const forms::Control* c : controls) before.push_back(box(*c));

        form.setOuterSize(form.outerWidth() + 100, form.outerHeight() + 50);
        // The new sizes may be read only after the resize event has been handled, hence the short
        // wait and the event pump.
        QTest::qWait(20);
        forms::pumpEvents();
        std::vector<Box> after;
        for (const forms::Control* c : controls) after.push_back(box(*c));

        struct Change {
            int left, top, width, height;
        };
        // Each entry is the change after the window grows by 100 and 50. {0, 0, 100, 50} stretches
        // both ways, {100, 0, 0, 0} keeps to the right edge and {0, 50, 0, 0} moves down with the
        // bottom.
        const std::vector<Change> expected = {
            {0, 0, 100, 0},   {0, 0, 100, 0},   {0, 0, 100, 0},   {0, 0, 100, 50}, {0, 0, 100, 50},
            {0, 0, 100, 50},  {0, 0, 100, 50},  {0, 0, 100, 50},  {0, 0, 100, 0},  {0, 0, 100, 0},
            {100, 0, 0, 0},   {100, 0, 0, 0},   {0, 0, 0, 0},     {0, 0, 0, 50},   {0, 0, 0, 50},
            {0, 50, 0, 0},    {0, 50, 0, 0},    {0, 50, 0, 0}};
        for (std::size_t i = 0; i < controls.size(); ++i) {
            EXPECT_EQ(expected[i].left, after[i].left - before[i].left) << i;
            EXPECT_EQ(expected[i].top, after[i].top - before[i].top) << i;
            EXPECT_EQ(expected[i].width, after[i].width - before[i].width) << i;
            EXPECT_EQ(expected[i].height, after[i].height - before[i].height) << i;
        }
        // The panels' canvases take the height their fields need.
        EXPECT_EQ(1110, form.画板2.width());
        EXPECT_EQ(660, form.编辑框备注.width());
        const int T = form.高级选择夹返馈.pageTop();
        EXPECT_EQ(T + 3, form.高级表格配件.top());
        // With a strip 400 high and T at 28 the grid would start at 31 and be 342 high.
        EXPECT_EQ(form.高级选择夹返馈.height() - T - 30, form.高级表格配件.height());
        EXPECT_EQ(form.高级选择夹返馈.top() - 6, form.高级选择夹1.top());

        // No minimum size: a tiny window hands small or negative sizes on as they come.
        form.setOuterSize(200, 200);
        QTest::qWait(20);
        forms::pumpEvents();
        // The strip's height follows the window's pixel for pixel, as the 50 in the table shows.
        // Going from 759 to 200 takes 559 off it, which leaves nothing or less.
        EXPECT_LE(form.高级选择夹返馈.height(), 0);
    });
}

}  // namespace
