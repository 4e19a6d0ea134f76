// A stored repair order shown in the work-order window: every field, the rights and locks, browsing
// within the filter, the two tab controls, and the question before an edited order is closed.
#include "common/dialogs/messagebox.h"
#include "common/fieldpanel/fieldbox.h"
#include "data/sqltext.h"
#include "workorders/changesummary.h"
#include "workorders/window/workorderfixture.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::string>;

// Checks the work-order window against rows written straight into the database. SetUp stores
// repair order 40 with lines in the related tables, plus the neighbours 30, 45 and 50. A test
// changes rows, the operator or the store first, then calls openOrder, whose callback inspects the
// open form. What is shown is read partly from the form's controls and partly from shared globals
// such as workOrderId, workOrderHeader and the three field panels. A change meant to affect
// loading must therefore come before openOrder. Shown messages gather in one list, which tests
// clear before counting on it again.
class WorkOrderLoading : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the rows below refer to its partner, employee, parts
        // and accounts.
        WorkOrderWindowTest::SetUp();
        // Store 5 is where order 40 was dispatched (PDBMID). Replacing any row with that ID fixes
        // the name the dispatch page must show.
        run("insert or replace into mdxx (ID, BH, MC) values (5, 'MD-05', '东城店')");
        // The fixture's partner 7 李四家电, employee 9 王五, parts 12 压缩机 and 15 电容 take part.
        run("insert into ygsj (ID, BH, MC, XS) values (10, 'YG-0010', '赵六', '假'), (11, 'YG-0011', '孙七', '假')");
        // The service's own remark differs from the remark on the order's service line (上门一次), so
        // the grid check can tell which of the two is shown.
        run("insert into fwxm (ID, BH, MC, BZ) values (31, 'FW-31', '上门维修', '服务项目的备注')");
        // The order shown: every panel, box and grid has something to show.
        run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, LXDZ, PPID, DQPP, LBID, DQLB, XHID, DQXH,"
            " JH1, BX, RQ, PGRQ, YGID, HHZT, SH, WGRQ, CLJG, GZYY, JCF, HJJE, ZHID, JSDWID, YHJS, FJRQ,"
            " WXBX, JFFS, JFSM, WXCSBH, WXYGH, ZDYG, KFID, FPKFID, BZ, JCFJSLX, ZDSX, HJFXX, DQCS, PDBMID, PDRQ,"
            " JDYID, JDRQ, WXYXM, WXYTC, YHHJ, CJHJ) values"
            " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '北京路1号', '3', '格力', '4', '空调',"
            " '5', 'KFR-35', 'J1', '保内', '2024-03-01 09:00', '', '9', '在修', '', '2024-03-02 10:00', '已修好',"
            " '电容坏', 20, 455, '2', '7', 100, '2024-03-03 08:00', '保修', '自取', '前台', '北京路',"
            " '2024-03-01 12:00', '李四', '1', '2', 'It''s a \\ remark', '真', '假',"
            " '远程-上门费-30-用户结算 折让--5-用户结算 ', '电压|220V|功率| 1.5匹', '5', '2024-03-01 10:00', '11',"
            " '2024-03-01 11:00', '王五 赵六 ', '50 30 ', 410, 45)");
        // These rows must agree with the WXYXM and WXYTC texts stored in the order, '王五 赵六 ' and
        // '50 30 '. Otherwise the order would read as changed as soon as it was opened.
        run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values ('40', '9', 50, 0), ('40', '10', 30, 5)");
        // Issued parts are stored negative: -2 at 150 gives -300. One line is settled by the
        // customer and one by the manufacturer, so the parts total of 325 has to take in both
        // kinds.
        run("insert into wxmx (DJID, PJID, SL, DJ, JE, KFID, ZT, SM, KID) values"
            " ('40', '12', -2, 150, -300, '1', '用户结算', '换', '1'), ('40', '15', -1, 25, -25, '1', '厂家结算', '', '1')");
        run("insert into wxfwxm (DJID, FWID, FWJE, JSLX, BZ) values ('40', '31', 80, '用户结算', '上门一次')");
        // The card with an empty DJID belongs to no order. It must stay out of order 40's list and
        // turn up when a new order is shown.
        run("insert into khlx (DJID, TZNR, TZRQ, LB, ZDYG) values ('40', '回访客户', '2024-03-04 09:00', '回访', '李四'),"
            " ('', '无单的卡', '2024-03-04 10:00', '提醒', '李四')");
        // Missing parts share the table wxmx with the part lines but are tied to the order by
        // GDID, not DJID. The parts grid must leave them out, and the side tab must show them with
        // ZT 1 as 已入库 and 0 as 待件.
        run("insert into wxmx (GDID, KID, PJID, XSL, TYSL, ZT, SM) values ('40', '31', '15', -2, 2, '1', '急'),"
            " ('40', '31', '12', -1, 0, '0', '')");
        // Two picture types for one order: the picture page is expected to list the row of type 1
        // and leave out the one of type 3.
        run("insert into pic (DJID, TYPE, MC, LJ) values ('40', '1', '故障照片', 'a.jpg'), ('40', '3', '配件图', 'b.jpg')");
        // Neighbours for previous and next: 45 is of another kind, 50 of another store.
        run("insert into wxsj (ID, BH, NO, KID, MDID, SH) values (30, 'WX-0030', 30, '1', '2', ''),"
            " (45, 'CG-0045', 45, '2', '2', ''), (50, 'WX-0050', 50, '1', '3', '')");
    }

    // An operator of his own (not the administrator) with the rights text given.
    void logInWith(const std::string& rights)
    {
        // Clearing first keeps fields of the previous operator, such as XS, from surviving into
        // the new one.
        currentOperatorRow.clear();
        currentOperatorRow.set("ID", "2");
        currentOperatorRow.set("QX", rights);
        // The operator's ID is held both in the row and in this global, so the two are set
        // together.
        currentOperatorId = "2";
    }
    // findField turns the key into a one-based position, which the panel's getters take. Tests can
    // then name fields by key and don't depend on their order in the layout.
    static std::string text(const FieldPanel& panel, const std::string& key)
    {
        return panel.getFieldText(panel.findField(key));
    }
    static std::string id(const FieldPanel& panel, const std::string& key) { return panel.getFieldId(panel.findField(key)); }
    // The panel marks a locked field with 1 and an editable one with 0.
    static bool readOnly(const FieldPanel& panel, const std::string& key) { return panel.getFieldP(panel.findField(key)) == 1; }
    // Takes the cells of every column, whatever its width, so the record ID in the last column is
    // part of the result: 王五's row ends in "9".
    static Keys row(const forms::EGrid& grid, int r)
    {
        Keys cells;
        for (int c = 0; c < grid.colCount(); ++c) cells.push_back(grid.cellText(r, c));
        return cells;
    }
    // The row's cells from column first, without the last dropped ones.
    static Keys cells(const forms::EGrid& grid, int r, int first, int dropped = 0)
    {
        // first and dropped together must not exceed the column count, or the two iterators would
        // cross. For a fee row of five cells, first 1 and dropped 1 leave the three in the middle.
        const Keys all = row(grid, r);
        return Keys(all.begin() + first, all.end() - dropped);
    }
    // This one-argument form hides the base class's button, hence the qualified call. The result
    // can be null, which click checks before pressing.
    static forms::SuperBtn* button(const std::string& tag)
    {
        return WorkOrderWindowTest::button(workOrderMainToolbarButtons, tag);
    }
    static void click(const std::string& tag)
    {
        forms::SuperBtn* b = button(tag);
        // A failed ASSERT leaves click only; the test that called it runs on.
        ASSERT_NE(nullptr, b) << tag;
        b->click();
    }
};

// Each stored column is followed to the place where it is shown. The ID and the text of a picked
// field are checked apart, since the panel holds them separately.
TEST_F(WorkOrderLoading, AStoredRepairOrderShowsEveryField)
{
    openOrder("40", [&](WorkOrderForm& form) {
        // The caption is the order kind's name, two spaces and the maker stored in ZDYG.
        EXPECT_EQ(workOrderKind.get("MC") + "  制单:李四", form.caption());
        EXPECT_EQ("40", workOrderHeader.get("ID"));

        // Header panel: picked fields by ID and name, an empty date by its shape (kept in the record too).
        const FieldPanel& h = workOrderHeaderPanel;
        EXPECT_EQ("WX-0040", text(h, "BH"));
        EXPECT_EQ("7", id(h, "DWID"));
        EXPECT_EQ("李四家电", text(h, "DWID"));
        EXPECT_EQ("3", id(h, "DQPP"));
        EXPECT_EQ("格力", text(h, "DQPP"));
        EXPECT_EQ("4", id(h, "DQLB"));
        EXPECT_EQ("空调", text(h, "DQLB"));
        EXPECT_EQ("5", id(h, "DQXH"));
        EXPECT_EQ("KFR-35", text(h, "DQXH"));
        EXPECT_EQ("9", id(h, "YGID"));
        EXPECT_EQ("王五", text(h, "YGID"));
        EXPECT_EQ("在修", text(h, "HHZT"));
        EXPECT_EQ("2024-03-01 09:00", text(h, "RQ"));
        EXPECT_EQ("0000-00-00 00:00", text(h, "PGRQ"));
        EXPECT_EQ("0000-00-00 00:00", workOrderHeader.get("PGRQ"));
        // GJRQ is not set by the insert. Its empty shape has no time part, unlike that of PGRQ.
        EXPECT_EQ("0000-00-00", text(h, "GJRQ"));
        EXPECT_EQ("13800000000", text(h, "GDDH"));

        // Feedback panel: dates as stored or by their shape, the record keeping its value.
        EXPECT_EQ("2024-03-02 10:00", text(workOrderFeedbackPanel, "WGRQ"));
        EXPECT_EQ("已修好", text(workOrderFeedbackPanel, "CLJG"));
        EXPECT_EQ("电容坏", text(workOrderFeedbackPanel, "GZYY"));

        // Settlement panel: the account and the settling partner by name.
        const FieldPanel& f = workOrderFinancePanel;
        EXPECT_EQ("2", id(f, "ZHID"));
        EXPECT_EQ("现金", text(f, "ZHID"));
        EXPECT_EQ("7", id(f, "JSDWID"));
        EXPECT_EQ("李四家电", text(f, "JSDWID"));
        EXPECT_EQ("100.0", text(f, "YHJS"));

        // Boxes, labels and the remark as stored.
        ASSERT_EQ(1, form.库房组合框.count());
        EXPECT_EQ("总仓库", form.库房组合框.itemText(0));
        EXPECT_EQ(0, form.库房组合框.currentIndex());
        // The scrap warehouse is checked through the item's data, which carries the warehouse ID
        // (FPKFID 2), so its position in the list doesn't matter.
        EXPECT_EQ(2, form.废品库房组合框.itemData(form.废品库房组合框.currentIndex()));
        EXPECT_EQ("2024-03-03 08:00", form.发件时间编辑框.text());
        EXPECT_EQ("保修", form.维修保修组合框.text());
        EXPECT_EQ("自取", form.交付方式组合框.text());
        EXPECT_EQ("前台", form.交付说明编辑框.text());
        EXPECT_EQ("定位地址:北京路", form.标签定位地址.text());
        EXPECT_EQ("APP确认时间:2024-03-01 12:00", form.标签APP确认时间.text());
        // The insert doubles the quote for SQL, and "\\" in C++ is one backslash. The remark must
        // come back with a single quote and a single backslash.
        EXPECT_EQ("It's a \\ remark", form.编辑框备注.text());
        // Flags are stored as words: 真 ticks the box and 假 leaves it empty.
        EXPECT_TRUE(form.选择框检查费结算方式.checked());
        EXPECT_FALSE(form.选择框_自动提成.checked());
        EXPECT_EQ("0", workOrderOpenMode);
        EXPECT_FALSE(form.图形按钮_审核图.visible());

        // Grids: repairers, part lines (issued quantities without sign) with the blank line after them,
        // services with the line's own remark, other fees read back whole, parameters.
        EXPECT_EQ((Keys{"YG-0009", "王五", "50", "0", "9"}), row(form.高级表格维修员, 1));
        EXPECT_EQ((Keys{"YG-0010", "赵六", "30", "5", "10"}), row(form.高级表格维修员, 2));
        // Row 0 holds no repairer but counts in rowCount, so two repairers make 3.
        EXPECT_EQ(3, form.高级表格维修员.rowCount());
        const forms::EGrid& parts = form.高级表格配件;
        ASSERT_EQ(4, parts.rowCount());
        // The amount loses its sign along with the quantity: the stored -2 and -300 are shown as 2
        // and 300.00.
        EXPECT_EQ((Keys{"PJ-0012", "", "压缩机", "QXA-1", "1.5匹", "台", "2", "150.0", "300.00", "用户结算", "换", "12"}),
                  cells(parts, 1, 1));
        EXPECT_EQ("1", parts.cellText(2, 7));
        EXPECT_EQ("15", parts.cellText(2, parts.colCount() - 1));
        EXPECT_EQ("", parts.cellText(3, parts.colCount() - 1)) << "the blank line for the next part";
        // Two loaded lines against four grid rows: row 0 and the blank line are not among the
        // loaded ones, nor are the missing parts.
        EXPECT_EQ(2, loadedWorkOrderLines.count());
        // The fifth cell must be the line's remark 上门一次, not the 服务项目的备注 of the service itself.
        EXPECT_EQ((Keys{"FW-31", "上门维修", "用户结算", "80.0", "上门一次", "31"}),
                  cells(form.高级表格服务, 1, 1));
        EXPECT_EQ(3, form.高级表格服务.rowCount()) << "a blank row after the services";
        // The fees are stored as one text, entries parted by spaces and their fields by hyphens.
        // This name contains a hyphen itself, so a plain split at each one would cut 远程-上门费 in
        // two.
        EXPECT_EQ((Keys{"远程-上门费", "30", "用户结算"}),
                  cells(form.高级表格其它费, 1, 1, 1));
        // In "折让--5-用户结算" the first hyphen separates and the second is the minus sign, so the
        // amount must come back as -5.
        EXPECT_EQ((Keys{"折让", "-5", "用户结算"}),
                  cells(form.高级表格其它费, 2, 1, 1));
        EXPECT_EQ(4, form.高级表格其它费.rowCount());
        EXPECT_EQ((Keys{"电压", "220V"}), row(form.高级表格3, 1));
        // Names and values alternate between the bars. The space stored before 1.5匹 is expected to
        // be gone.
        EXPECT_EQ((Keys{"功率", "1.5匹"}), row(form.高级表格3, 2));
        EXPECT_EQ(3, form.高级表格3.rowCount());

        // The totals worked out from the grids.
        EXPECT_EQ("80.00", form.编辑框服务项目合计.text());
        // 300 settled by the customer plus 25 by the manufacturer.
        EXPECT_EQ("325.00", form.编辑框配件合计.text());
        // 30 plus the negative discount of -5.
        EXPECT_EQ("25.00", form.编辑框其它费合计.text());

        form.savePng(renderingPath("stored-order"));
        form.高级选择夹返馈.clickItem(2);
        form.savePng(renderingPath("stored-order-parts"));
        form.高级选择夹返馈.clickItem(3);
        form.savePng(renderingPath("stored-order-other-fees"));
    });
}

// Order 40 is opened first and the new order started in the same window, so that anything left
// over from the old one would show.
TEST_F(WorkOrderLoading, ANewOrderStartsFromTheDefaultsAndLeavesNoLinesBehind)
{
    openOrder("40", [&](WorkOrderForm& form) {
        click("xz");
        EXPECT_EQ("[自动]", workOrderHeader.get("BH"));
        EXPECT_EQ("0", workOrderHeader.get("NO"));
        EXPECT_EQ("2024-03-05 10:30", workOrderHeader.get("RQ"));
        EXPECT_EQ("待修", text(workOrderHeaderPanel, "HHZT"));
        EXPECT_EQ("1", id(workOrderHeaderPanel, "DWID"));
        EXPECT_EQ("临时客户", text(workOrderHeaderPanel, "DWID"));
        EXPECT_EQ("1", workOrderHeader.get("YGID")) << "the operator is a salesman";
        EXPECT_EQ("2", workOrderHeader.get("MDID"));
        EXPECT_EQ("0000-00-00 00:00", text(workOrderFeedbackPanel, "WGRQ"));
        EXPECT_EQ(0, loadedWorkOrderLines.count());
        // Only row 0 is left here, while the parts grid below has 2 rows because it keeps its
        // blank line for the next part.
        EXPECT_EQ(1, form.高级表格维修员.rowCount());
        EXPECT_EQ(2, form.高级表格配件.rowCount());
        // 库房 shows where the parts come from: the operator's store's warehouse.
        ASSERT_EQ(1, form.库房组合框.count());
        EXPECT_EQ(0, form.库房组合框.currentIndex());
        EXPECT_EQ(1, form.库房组合框.itemData(0));
        // Cutting off the label's prefix leaves the address, which must be empty. size and substr
        // both count bytes, so the Chinese prefix is removed exactly.
        EXPECT_EQ("", form.标签定位地址.text().substr(std::string("定位地址:").size()));
    });
}

TEST_F(WorkOrderLoading, ARetiredSalesmanIsNotTheNewOrdersSalesman)
{
    // XS has to be set before the window opens, because the salesman is proposed while the new
    // order is built. The empty ID opens the window on a new order. With 真 the proposal stays
    // empty, where the test above gets operator 1.
    currentOperatorRow.set("XS", "真");
    openOrder("", [&](WorkOrderForm&) { EXPECT_EQ("", workOrderHeader.get("YGID")); });
}

// The face of a header value box as the window draws it: the colour just inside its left edge,
// below the middle, where no text stands.
static QColor headerBoxFace(WorkOrderForm& form, const std::string& key)
{
    const int i = workOrderHeaderPanel.findField(key);
    FieldBox box;
    // Positions are one-based, so anything below 1 means no such field. The invalid colour
    // returned then equals neither the grey nor the white expected, and the caller's check fails.
    if (i < 1 || !splitFieldBox(workOrderHeaderPanel.fields()[static_cast<std::size_t>(i - 1)].box, box, false)) return {};
    const QImage shown = form.widget()->grab().toImage();
    // The box's coordinates belong to the header panel, while the picture is of the whole window,
    // so the point is mapped across before the pixel is read.
    const QPoint at = form.画板1.widget()->mapTo(form.widget(), QPoint(box.left + 3, box.top + box.height - 4));
    return shown.pixelColor(at);
}

// Locks an order, then moves on in the same window, to show that the lock is lifted again and does
// not stick to the controls.
TEST_F(WorkOrderLoading, AnAuditedOrderIsLockedAndTheNextOneIsOpenAgain)
{
    // SH 3 is the audited state. It is written directly, so this test depends on loading alone and
    // not on the window's own audit.
    run("update wxsj set SH = '3' where ID = 40");
    openOrder("40", [&](WorkOrderForm& form) {
        EXPECT_TRUE(form.图形按钮_审核图.visible());
        // Locked but for printing, which an audited order is for.
        for (const auto& ref : workOrderMainToolbarButtons)
            EXPECT_EQ(ref.get()->tag == "print" || ref.get()->tag == "xl2", ref.get()->enabled()) << ref.get()->tag;
        EXPECT_FALSE(form.菜单审核.itemEnabled("审核单据"));
        EXPECT_FALSE(form.高级表格维修员.enabled());
        for (const FieldPanel* panel : {&workOrderHeaderPanel, &workOrderFeedbackPanel, &workOrderFinancePanel})
            for (int i = 1; i <= panel->getFieldCount(); ++i) EXPECT_EQ(1, panel->getFieldP(i)) << panel->getFieldKey(i);
        EXPECT_TRUE(form.高级表格服务.cellReadOnly(1, 4));
        EXPECT_TRUE(form.高级表格配件.cellReadOnly(1, 7));
        EXPECT_TRUE(form.高级表格其它费.cellReadOnly(1, 2));
        // Controls of different types are gathered as base pointers so one loop can check them all
        // and name the one that fails.
        for (forms::Control* c : std::initializer_list<forms::Control*>{&form.超级按钮配件加, &form.库房组合框, &form.选择框_自动提成,
                                                                         &form.发件时间编辑框, &form.超级列表框图})
            EXPECT_FALSE(c->enabled()) << c->name();
        form.savePng(renderingPath("audited-order"));
        // The stamp covers no caption: it stands in the toolbar strip, clear of the header and of
        // every button.
        const QRect stamp = form.图形按钮_审核图.widget()->geometry();
        EXPECT_FALSE(stamp.intersects(form.画板1.widget()->geometry())) << "over the header";
        EXPECT_LE(stamp.bottom(), form.画板保存.widget()->geometry().bottom());
        for (const auto& ref : workOrderMainToolbarButtons)
            EXPECT_FALSE(stamp.intersects(ref.get()->widget()->geometry())) << ref.get()->tag;
        EXPECT_FALSE(stamp.intersects(form.画板右导航.widget()->geometry()));
        // The header's boxes look as read-only as they are: grey faces, not the white of a typeable box.
        for (const char* key : {"DWID", "HHZT"}) EXPECT_EQ(QColor(0xF0, 0xF0, 0xF0), headerBoxFace(form, key)) << key;

        // The next order of the filter (45 is of another kind) is editable again.
        form.browseWorkOrder(1);
        EXPECT_EQ("50", workOrderId);
        EXPECT_FALSE(form.图形按钮_审核图.visible());
        EXPECT_TRUE(button("save")->enabled());
        EXPECT_TRUE(button("sh")->enabled());
        EXPECT_TRUE(form.菜单审核.itemEnabled("审核单据"));
        EXPECT_TRUE(form.高级表格维修员.enabled());
        EXPECT_EQ(0, workOrderHeaderPanel.getFieldP(workOrderHeaderPanel.findField("DWID")));
        EXPECT_EQ(QColor(Qt::white), headerBoxFace(form, "DWID"));
        EXPECT_EQ(0, workOrderFinancePanel.getFieldP(workOrderFinancePanel.findField("YHJS")));
        // Lifting the lock must restore each field's own state, not clear every mark: YHHJ stays
        // read-only while YHJS opens.
        EXPECT_EQ(1, workOrderFinancePanel.getFieldP(workOrderFinancePanel.findField("YHHJ"))) << "read-only by its layout";
        EXPECT_FALSE(form.高级表格服务.cellReadOnly(1, 4));
        EXPECT_TRUE(form.高级表格服务.cellReadOnly(1, 2)) << "the columns keep their own marks";
        EXPECT_TRUE(form.超级按钮配件加.enabled());
    });
}

TEST_F(WorkOrderLoading, TheCompletionLockHoldsACompletedOrderForAnOperatorUnderIt)
{
    // Rights are written as #code=value# entries. Order 40 has a completion date, and with 21017=1
    // that date locks it; the rights test below sets 21017=0 and finds CLJG of the same order
    // open. 90011=0 lets browsing reach order 50, which is in another store.
    logInWith("#0000=1#21017=1#90011=0#");
    openOrder("40", [&](WorkOrderForm& form) {
        EXPECT_FALSE(form.图形按钮_审核图.visible());
        EXPECT_TRUE(readOnly(workOrderFeedbackPanel, "CLJG"));
        EXPECT_TRUE(readOnly(workOrderHeaderPanel, "DWID"));
        EXPECT_FALSE(readOnly(workOrderFinancePanel, "YHJS")) << "the settlement stays open";
        EXPECT_TRUE(form.高级表格服务.cellReadOnly(1, 4));
        EXPECT_TRUE(form.高级表格其它费.cellReadOnly(1, 1));
        EXPECT_FALSE(form.超级按钮服务加.enabled());
        EXPECT_FALSE(form.废品库房组合框.enabled());
        // Saving must stay possible because the settlement fields can still be edited.
        EXPECT_TRUE(button("save")->enabled());

        // Without a completion date nothing is locked.
        form.browseWorkOrder(1);
        EXPECT_EQ("50", workOrderId);
        EXPECT_FALSE(readOnly(workOrderFeedbackPanel, "CLJG"));
        EXPECT_FALSE(readOnly(workOrderHeaderPanel, "DWID"));
        EXPECT_TRUE(form.超级按钮服务加.enabled());
        EXPECT_FALSE(form.高级表格服务.cellReadOnly(1, 4));
    });
}

TEST_F(WorkOrderLoading, ThePayrollFixesTheDateItCountedOn)
{
    run("update wxsj set JSID = '77' where ID = 40");
    // The order's JSID 77 leads to this payroll row, and its JSLX names the date field that was
    // counted. That field alone is locked: CLJG and RQ remain editable.
    run("insert into gzmx (DJID, YGID, JSLX) values ('77', '9', 'WGRQ')");
    openOrder("40", [&](WorkOrderForm&) {
        EXPECT_TRUE(readOnly(workOrderFeedbackPanel, "WGRQ"));
        EXPECT_FALSE(readOnly(workOrderFeedbackPanel, "CLJG"));
        EXPECT_FALSE(readOnly(workOrderHeaderPanel, "RQ"));
    });
}

TEST_F(WorkOrderLoading, RightsCloseTabsGridsAndFields)
{
    logInWith("#0000=1#21011=0#21025=0#21010=0#2109=0#913104=0#21021=0#21023=0#21024=1#21017=0#");
    openOrder("40", [&](WorkOrderForm& form) {
        const forms::PageControl& tabs = form.高级选择夹返馈;
        EXPECT_FALSE(tabs.itemEnabled(0));
        EXPECT_FALSE(tabs.itemEnabled(1));
        EXPECT_TRUE(tabs.itemEnabled(2));
        // With pages 0 and 1 closed, the window must move on to page 2 by itself.
        EXPECT_EQ(2, tabs.currentItem()) << "the first open page";
        EXPECT_FALSE(form.高级表格维修员.enabled());
        for (int i = 1; i <= workOrderHeaderPanel.getFieldCount(); ++i)
            EXPECT_EQ(1, workOrderHeaderPanel.getFieldP(i)) << workOrderHeaderPanel.getFieldKey(i);
        EXPECT_FALSE(button("sh")->enabled());
        EXPECT_FALSE(form.菜单审核.itemEnabled("审核单据"));
        EXPECT_FALSE(form.选择框_自动提成.enabled());
        EXPECT_TRUE(readOnly(workOrderFeedbackPanel, "WGRQ"));
        // WGRQ is closed by a right of its own. The completion lock is off here, so the rest of
        // the feedback stays editable.
        EXPECT_FALSE(readOnly(workOrderFeedbackPanel, "CLJG"));
        // Columns the operator may not see are given width 0 rather than removed, so the column
        // numbers don't shift. The browsing test below finds column 2 at its usual 80.
        EXPECT_EQ(0, form.高级表格维修员.columnWidth(2));
        EXPECT_EQ(0, form.高级表格维修员.columnWidth(3));
        form.高级选择夹返馈.clickItem(0);
        EXPECT_EQ(2, tabs.currentItem()) << "a closed page cannot be chosen";
    });
}

TEST_F(WorkOrderLoading, PreviousAndNextStayWithinTheFilter)
{
    openOrder("40", [&](WorkOrderForm& form) {
        EXPECT_EQ(80, form.高级表格维修员.columnWidth(2));
        click("pre");
        EXPECT_EQ("30", workOrderId);
        EXPECT_EQ("WX-0030", text(workOrderHeaderPanel, "BH"));
        click("pre");
        EXPECT_EQ((Keys{"已是第一条数据了！"}), messages());
        EXPECT_EQ("30", workOrderId) << "the order shown stays";
        // Cleared so that the later check sees the message about the last order alone.
        platform::clearShownMessages();
        // Two steps from 30: first to 40, then to 50, passing over 45, which is of another kind.
        click("next");
        click("next");
        EXPECT_EQ("50", workOrderId);
        click("next");
        EXPECT_EQ((Keys{"已是最后一条数据了！"}), messages());
        EXPECT_EQ("50", workOrderId);
    });
}

TEST_F(WorkOrderLoading, FromANewOrderPreviousShowsTheLastOrder)
{
    openOrder("", [&](WorkOrderForm&) {
        click("next");
        EXPECT_EQ((Keys{"已是最后一条数据了！"}), messages());
        // A new order stands after the last stored one: next has nowhere to go, and previous lands
        // on 50, the highest in the filter.
        click("pre");
        EXPECT_EQ("50", workOrderId);
    });
}

// 上一单/下一单 keep to the store as the lists do: only an operator who may see every store (90012)
// and is not held to his own (90011) leaves it; the own-orders right (90010) changes nothing here.
TEST_F(WorkOrderLoading, AnOperatorHeldToHisStoreBrowsesItsOrdersOnly)
{
    run("insert or replace into mdxx (ID, BH, MC) values (2, 'MD-02', '总店'), (3, 'MD-03', '分店')");
    // One combination of rights and store, with the filter text and the step expected from it. An
    // empty next means the step is refused and order 40 stays.
    struct Case {
        const char* rights;
        const char* store;
        const char* filter;
        const char* next;  // the order 下一单 shows after 40, "" none
    } cases[] = {
        {"#0000=1#90012=0#", "2", " where KID ='1' and MDID = '2'", ""},
        {"#0000=1#90012=0#90010=1#", "2", " where KID ='1' and MDID = '2'", ""},
        {"#0000=1#90011=1#", "2", " where KID ='1' and MDID = '2'", ""},
        {"#0000=1#90012=0#90011=1#", "2", " where KID ='1' and MDID = '2'", ""},
        {"#0000=1#90011=0#", "2", " where KID ='1'", "50"},
        {"#0000=1#90011=0#90010=1#", "2", " where KID ='1'", "50"},
        {"#0000=1#90012=0#", "3", " where KID ='1' and MDID = '3'", "50"},
        {"#0000=1#90012=0#", "9", " where KID ='1' and 1 = 0", ""},
    };
    // With store 3, order 40 itself lies outside the filter, yet it opens and next finds 50. With
    // store 9 the filter becomes 1 = 0, which no row meets, so nothing can be browsed to.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rights) + " store " + c.store);
        logInWith(c.rights);
        // The store is set before opening because the browse filter is built from it and the
        // rights.
        currentStoreId = c.store;
        // Messages outlive a case, so the refusal shown in one would otherwise be counted again in
        // the next.
        platform::clearShownMessages();
        openOrder("40", [&](WorkOrderForm&) {
            EXPECT_EQ(c.filter, workOrderBrowseFilter);
            click("next");
            if (*c.next) {
                EXPECT_EQ(c.next, workOrderId);
            } else {
                EXPECT_EQ((Keys{"已是最后一条数据了！"}), messages());
                EXPECT_EQ("40", workOrderId);
            }
        });
    }
}

TEST_F(WorkOrderLoading, TheDispatchPageTellsWhereTheOrderWentAndWhoTookIt)
{
    openOrder("40", [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(5);
        EXPECT_EQ("于：2024-03-01 10:00 派单到：东城店", form.标签派单.text());
        EXPECT_EQ("于：2024-03-01 11:00  孙七 接收", form.标签接单.text());
        form.savePng(renderingPath("stored-order-dispatch"));
        // Order 50 has neither dispatch nor acceptance, so the texts of order 40 must be emptied
        // and not left standing.
        click("next");
        form.高级选择夹返馈.clickItem(5);
        EXPECT_EQ("", form.标签派单.text()) << "never dispatched";
        EXPECT_EQ("", form.标签接单.text());
    });
}

TEST_F(WorkOrderLoading, TheFinancePageProposesThePartnerCustomer)
{
    openOrder("40", [&](WorkOrderForm& form) {
        const int unit = workOrderFinancePanel.findField("YHJSDWID");
        // A different text is put in first, so that finding the customer's name afterwards proves
        // that choosing the page wrote it.
        workOrderFinancePanel.setFieldText(unit, "别的单位");
        form.高级选择夹返馈.clickItem(6);
        EXPECT_EQ("李四家电", workOrderFinancePanel.getFieldText(unit));
        form.savePng(renderingPath("stored-order-finance"));

        // A walk-in customer leaves the unit alone.
        form.高级选择夹返馈.clickItem(0);
        // Customer ID 0 stands for a walk-in. Page 0 was chosen beforehand, so the next click on 6
        // is a change of page again.
        workOrderHeaderPanel.setFieldId(workOrderHeaderPanel.findField("DWID"), "0");
        workOrderFinancePanel.setFieldText(unit, "别的单位");
        form.高级选择夹返馈.clickItem(6);
        EXPECT_EQ("别的单位", workOrderFinancePanel.getFieldText(unit));
    });
}

TEST_F(WorkOrderLoading, TheProposedSettlementUnitIsNoChangeToAskAbout)
{
    // The unit is shown, never typed and never stored: an order whose finance page was only
    // looked at closes without a question, audited (unsaveable) or not.
    for (const char* audit : {"0", "3"}) {
        run(std::string("update wxsj set SH = '") + audit + "' where ID = 40");
        openOrder("40", [&](WorkOrderForm& form) {
            form.高级选择夹返馈.clickItem(6);
            EXPECT_EQ("李四家电", text(workOrderFinancePanel, "YHJSDWID")) << audit;
            // An empty summary means nothing changed. The proposed unit must not appear in it,
            // although the panel now shows a text that was never stored.
            EXPECT_EQ("", form.collectWorkOrderChanges()) << audit;
            EXPECT_TRUE(form.askToClose()) << audit;
            EXPECT_EQ(Keys{}, messages()) << audit;
        });
    }
}

TEST_F(WorkOrderLoading, ThePicturesAreListedTheFirstTimeOnly)
{
    openOrder("40", [&](WorkOrderForm& form) {
        EXPECT_EQ(0, form.超级列表框图.count());
        form.高级选择夹返馈.clickItem(7);
        // One picture of type 1 plus the closing entry 新增, which carries the value -10 in place of
        // a picture.
        ASSERT_EQ(2, form.超级列表框图.count());
        EXPECT_EQ("故障照片", form.超级列表框图.itemCaption(0));
        EXPECT_EQ("新增", form.超级列表框图.itemCaption(1));
        EXPECT_EQ(-10, form.超级列表框图.itemValue(1));
        // Added behind the window's back: the count must still be 2 after returning to the page,
        // which shows that the list was not read again.
        run("insert into pic (DJID, TYPE, MC, LJ) values ('40', '1', '第二张', 'c.jpg')");
        form.高级选择夹返馈.clickItem(0);
        form.高级选择夹返馈.clickItem(7);
        EXPECT_EQ(2, form.超级列表框图.count());
    });
}

TEST_F(WorkOrderLoading, TheSideTabsListContactCardsAndMissingParts)
{
    openOrder("40", [&](WorkOrderForm& form) {
        forms::ListView& list = form.超级列表框1;
        form.高级选择夹1.clickItem(1);
        EXPECT_EQ(4, list.captionedColumnCount());
        EXPECT_EQ("配件信息", list.columnCaption(1));
        EXPECT_EQ(330, list.columnWidth(1));
        ASSERT_EQ(2, list.count());
        EXPECT_EQ("1", list.itemCaption(0));
        EXPECT_EQ("申请：电容(PJ-0015)【数量：2】", list.itemText(0, 1));
        EXPECT_EQ("已入库", list.itemText(0, 2));
        EXPECT_EQ("急", list.itemText(0, 3));
        EXPECT_EQ(15, list.itemValue(0)) << "the part's ID wins in the join";
        EXPECT_EQ("待件", list.itemText(1, 2));
        form.savePng(renderingPath("stored-order-missing-parts"));

        form.高级选择夹1.clickItem(2);
        // The three tabs share one list control, so a tab with nothing to list has to remove the
        // captions and rows of the one before.
        EXPECT_EQ(0, list.captionedColumnCount());
        EXPECT_EQ(0, list.count());

        form.高级选择夹1.clickItem(0);
        EXPECT_EQ((Keys{"No", "显示内容", "日期时间", "类别", "录入员"}),
                  (Keys{list.columnCaption(0), list.columnCaption(1), list.columnCaption(2), list.columnCaption(3),
                        list.columnCaption(4)}));
        ASSERT_EQ(1, list.count());
        EXPECT_EQ("回访客户", list.itemText(0, 1));
        EXPECT_EQ("2024-03-04 09:00", list.itemText(0, 2));
        EXPECT_EQ("李四", list.itemText(0, 4));

        // A new order lists the cards without an order, and no missing parts.
        click("xz");
        // Changing to another tab and back makes the list fill again for the new order.
        form.高级选择夹1.clickItem(1);
        EXPECT_EQ(0, list.count());
        form.高级选择夹1.clickItem(0);
        ASSERT_EQ(1, list.count());
        EXPECT_EQ("无单的卡", list.itemText(0, 1));
    });
}

TEST_F(WorkOrderLoading, AnUntouchedOrderClosesWithoutAQuestion)
{
    openOrder("40", [&](WorkOrderForm& form) {
        // The totals are stored as numbers (410.0) and shown with two decimals (410.00): no change.
        EXPECT_EQ("410.00", text(workOrderFinancePanel, "YHHJ"));
        // Comparing the texts would report 410.0 against 410.00, so amounts have to be compared as
        // numbers.
        EXPECT_EQ("", form.collectWorkOrderChanges());
        EXPECT_TRUE(form.askToClose());
        EXPECT_EQ(Keys{}, messages());
    });
}

// An audited order shows read-only what is stored: opened and closed, nothing changed, nothing is
// asked, whether a clerk or the administrator opens it.
TEST_F(WorkOrderLoading, AnAuditedOrderClosesWithoutAQuestion)
{
    run("update wxsj set SH = '3', SHYG = '管理员', SHRQ = '2024-03-05 09:00' where ID = 40");
    // The empty entry keeps the fixture's administrator, so it must come first: once logInWith has
    // run, the clerk stays logged in.
    for (const char* rights : {"", "2001,2002,2003,2004"}) {
        SCOPED_TRACE(*rights ? "a clerk" : "the administrator");
        if (*rights) logInWith(rights);
        openOrder("40", [&](WorkOrderForm& form) {
            EXPECT_EQ("", form.collectWorkOrderChanges());
            platform::clearShownMessages();
            EXPECT_TRUE(form.askToClose());
            EXPECT_EQ(Keys{}, messages());
        });
    }
}

TEST_F(WorkOrderLoading, AnOrderAuditedInTheWindowClosesWithoutAQuestion)
{
    openOrder("40", [&](WorkOrderForm& form) {
        form.auditWorkOrder();
        // Confirms in the database that the audit went through. If it was refused, the message
        // shown says why.
        ASSERT_EQ("3", scalar("select SH from wxsj where ID = 40")) << lastMessage();
        // The audit alters the stored order while the window is open, so the state the window
        // compares with must have moved along with it.
        EXPECT_EQ("", form.collectWorkOrderChanges());
        platform::clearShownMessages();
        EXPECT_TRUE(form.askToClose());
        EXPECT_EQ(Keys{}, messages());
    });
    // Opened afresh, the order now comes from the stored row, which must give the same result as
    // the window that audited it.
    openOrder("40", [&](WorkOrderForm& form) {
        EXPECT_EQ("", form.collectWorkOrderChanges());
        platform::clearShownMessages();
        EXPECT_TRUE(form.askToClose());
        EXPECT_EQ(Keys{}, messages());
    });
}

TEST_F(WorkOrderLoading, TotalsStoredApartFromTheLinesReadAsAChange)
{
    run("update wxsj set YHHJ = 0 where ID = 40");
    // A change reads caption:{old>>new}. The stored 0 differs from the 410.00 worked out from the
    // grids, so it is reported although nobody typed anything.
    openOrder("40", [&](WorkOrderForm& form) { EXPECT_EQ("用户合计:{0.0>>410.00}", form.collectWorkOrderChanges()); });
}

TEST_F(WorkOrderLoading, AnEditedOrderAsksBeforeItCloses)
{
    openOrder("40", [&](WorkOrderForm& form) {
        form.编辑框备注.setText("新备注");
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField("DQPP"), "美的");
        // Changes are joined without a separator, header fields before the remark.
        EXPECT_EQ("品牌:{格力>>美的}备注:{It's a \\ remark>>新备注}", form.collectWorkOrderChanges());

        // The answer is queued before the question is asked, as no one is there to press a button.
        // Each question here gets its own.
        platform::scriptedMessageAnswers().push_back(kMessageNo);
        EXPECT_FALSE(form.askToClose());
        EXPECT_EQ((Keys{kUnsavedChangesQuestion}), messages());
        EXPECT_EQ(4, platform::shownMessages().back().type);
        EXPECT_TRUE(form.loaded()) << "No keeps the window and its changes";
        EXPECT_EQ("新备注", form.编辑框备注.text());

        platform::scriptedMessageAnswers().push_back(kMessageYes);
        // Yes lets the window close and drops the edits; the stored remark is unchanged.
        EXPECT_TRUE(form.askToClose());
        EXPECT_EQ("It's a \\ remark", scalar("select BZ from wxsj where ID = 40")) << "nothing saved";
    });
}

TEST_F(WorkOrderLoading, ARepairerAddedInTheGridIsAChange)
{
    openOrder("40", [&](WorkOrderForm& form) {
        forms::EGrid& staff = form.高级表格维修员;
        // Inserting at rowCount appends. The grid has 3 rows, so the new one gets index 3.
        staff.insertRow(staff.rowCount());
        staff.setCellText(3, 1, "孙七");
        staff.setCellText(3, 2, "10");
        // Names and commissions are each joined into one list and compared with the stored texts,
        // whose trailing space doesn't count. The new row has no employee ID yet and is reported
        // all the same.
        EXPECT_EQ("维修员姓名:{王五 赵六>>王五 赵六 孙七}维修员提成:{50 30>>50 30 10}", form.collectWorkOrderChanges());
    });
}

}  // namespace
