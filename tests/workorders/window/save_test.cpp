// Saving in the work-order window: a new repair order end to end (read back by the sqlite3 tool),
// reloading and browsing it, the audited order, a stock shortage, duplicates, the save variants and
// habits of the menu "保存", copying an order, and the repeat-repair and call openings.
#include "common/dialogs/messagebox.h"
#include "data/sqltext.h"
#include "documents/unitpricechooser.h"
#include "platform/forms/htmlview.h"
#include "support/readhook.h"
#include "workorders/orderlistrefresh.h"
#include "workorders/window/heldpause.h"
#include "workorders/window/statementsseen.h"
#include "workorders/window/workorderfixture.h"

#include <QApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using SaveCells = std::vector<std::string>;

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class WorkOrderSave : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        run("insert into pjkc (PJID, KFID, Qty, Price) values ('12', '1', 5, 100), ('15', '1', 10, 2)");
        run("update pjsj set XSJ = 180, WXJ = 160 where ID = 12");
        run("update khsj set GDDH = '13800000000', YDDH = '13900000000', LXDZ = '北京路1号' where ID = 7");
        // An older order of the kind and store, for previous and next.
        run("insert into wxsj (ID, BH, NO, KID, MDID, SH, KHXM) values (30, 'WX-0030', 30, '1', '2', '', '旧客户')");
        systemSettings.setDuplicateOrderRule(0);
        systemSettings.setDuplicateOrderAction(0);
    }
    void TearDown() override
    {
        setOrderListRefresher(OrderList::Repair, nullptr);
        setOrderListRefresher(OrderList::Installation, nullptr);
        systemSettings.setDuplicateOrderAction(0);
        repeatRepairNote.clear();
        WorkOrderWindowTest::TearDown();
    }

    static SaveCells row(const forms::EGrid& grid, int r, int first = 0)
    {
        SaveCells cells;
        for (int c = first; c < grid.colCount(); ++c) cells.push_back(grid.cellText(r, c));
        return cells;
    }
    static void press(forms::DrawPanel& canvas, int x, int y)
    {
        QTest::mousePress(canvas.widget(), Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseRelease(canvas.widget(), Qt::LeftButton, {}, QPoint(x, y));
    }
    // Opens the field's editor with a click and types into it, leaving it open.
    static void typeField(WorkOrderForm& form, const std::string& key, const std::string& text)
    {
        int left = 0, top = 0, width = 0, height = 0;
        ASSERT_EQ(4, std::sscanf(workOrderHeaderPanel.getFieldOptions(workOrderHeaderPanel.findField(key)).c_str(),
                                 "%d,%d,%d,%d", &left, &top, &width, &height));
        press(form.画板1, left + width / 2, top + height / 2);
        ASSERT_EQ(key, workOrderHeaderPanel.getCurrentFieldKey());
        form.编辑框1.setText(std::string());
        for (QChar c : forms::toQ(text))
            QTest::sendKeyEvent(QTest::Click, form.编辑框1.widget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void setRow(forms::EGrid& grid, int r, const SaveCells& cells)
    {
        if (grid.rowCount() <= r) grid.setRowCount(r + 1);
        for (std::size_t c = 0; c < cells.size(); ++c) grid.setCellText(r, static_cast<int>(c), cells[c]);
    }
    static int partColumn(const std::string& key)
    {
        int found = 0;
        for (long long j = 1; j <= workOrderPartColumns.count(); ++j)
            if (workOrderPartColumns.at(j).get("LM") == key) found = static_cast<int>(j);
        return found;
    }
    // A part picked into the line: its code, name and ID as the picker writes them, then the
    // quantity and price typed.
    static void addPart(WorkOrderForm& form, int line, const std::string& id, const std::string& code,
                        const std::string& name, const std::string& quantity, const std::string& price)
    {
        forms::EGrid& grid = form.高级表格配件;
        if (grid.rowCount() <= line + 1) grid.setRowCount(line + 2);
        grid.setCellText(line, partColumn("BH"), code);
        grid.setCellText(line, partColumn("MC"), name);
        grid.setCellText(line, partColumn("ZT"), "用户结算");
        grid.setCellText(line, grid.colCount() - 1, id);
        typeIntoCell(grid, line, partColumn("SL"), quantity);
        typeIntoCell(grid, line, partColumn("DJ"), price);
    }

    // A new repair order as the operator fills it: the customer picked, a repairer, a part line,
    // an other fee, an appliance parameter, the remark typed, and JH1 left in its open editor.
    void fillNewOrder(WorkOrderForm& form)
    {
        // The typing pause is held: a slow run must not see its length tip over the save's notice.
        form.useEditPauseTimer(std::make_unique<workordertest::HeldPause>());
        setField("DWID", "李四家电", "7");
        setField("GDDH", "13800000000");
        setField("LXDZ", "北京路1号");
        setField("BX", "保外");
        setField("HHZT", "在修");
        setField("DQPP", "格力", "3");
        setField("CPBH", "CP-01");
        setRow(form.高级表格维修员, 1, {"YG-0009", "王五", "20", "0", "9"});
        form.高级选择夹返馈.clickItem(2);
        addPart(form, 1, "12", "PJ-0012", "压缩机", "2", "150");
        form.高级选择夹返馈.clickItem(3);
        form.高级表格其它费.setCellText(1, 1, "运费");
        typeIntoCell(form.高级表格其它费, 1, 2, "30");
        form.高级表格其它费.setCellText(1, 3, "用户结算");
        setRow(form.高级表格3, 1, {"电压", "220V"});
        form.高级选择夹返馈.clickItem(0);
        form.编辑框备注.setText(std::string());
        QTest::keyClicks(form.编辑框备注.widget(), forms::toQ("It's a \\ note"));
        typeField(form, "JH1", "JH-001");
    }

    std::string count(const std::string& table) { return scalar("select count(*) from " + table); }
    // Every row of the tables a save writes, to show that a refused save wrote nothing.
    std::string snapshot()
    {
        std::string all;
        for (const char* table : {"wxsj", "wxmx", "wxyg", "wxfwxm", "pjkc", "czjl", "tctx", "khsj"})
            all += std::string(table) + ":" + scalar(std::string("select group_concat(ID) || '/' || count(*) from ") + table) + ";";
        all += "stock:" + scalar("select group_concat(Qty) from pjkc");
        return all;
    }
    std::string iniText() const
    {
        std::ifstream in(dir.file("sys.ini"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Shows a link with the code in the window's balloon and clicks it as the operator does.
    static void clickBalloonLink(WorkOrderForm& form, const std::string& code, const std::string& html = std::string())
    {
        form.气球提示框1.showAt(100, 100, html.empty() ? "<a event=" + code + ">" + code + "</a>" : html);
        forms::HtmlView& view = form.气球提示框1.view();
        const QPoint at = view.linkPosition(code);
        ASSERT_GE(at.x(), 0) << code;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // Opens the stored order as the modules do and runs the check on the open window.
    void openOrder(const std::string& id, const std::function<void(WorkOrderForm&)>& check)
    {
        openDocument("1", id, 0, 1);
        ASSERT_NE(nullptr, currentWorkOrderWindow) << "the window did not open";
        check(*currentWorkOrderWindow);
    }
    static void chooseSaveMenu(WorkOrderForm& form, const std::string& item)
    {
        platform::scriptedMenuChoices().push_back(item);
        EXPECT_EQ(item, form.菜单保存.popup());
    }
};

TEST_F(WorkOrderSave, ANewRepairOrderIsSavedWholeAndShownAgain)
{
    std::vector<std::string> refreshed;
    setOrderListRefresher(OrderList::Repair, [&](const std::string& id) { refreshed.push_back(id); });
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillNewOrder(form);
        StatementsSeen seen;
        ASSERT_EQ("", form.saveWorkOrder());
        EXPECT_EQ(0u, messageCount()) << lastMessage();
        // The number it got is read once, under the lock, where the log takes it from.
        EXPECT_EQ(1, seen.count("select BH from wxsj where ID =", "BEGIN IMMEDIATE", "COMMIT"));
        EXPECT_EQ(0, seen.count("select ID,BH from wxsj"));

        const std::string id = workOrderId;
        ASSERT_NE("", id);
        EXPECT_EQ(std::stoi(id), savedWorkOrderId);
        EXPECT_EQ(SaveCells{id}, refreshed);
        // Until it is loaded again the record keeps the number it was saved under.
        EXPECT_EQ("[自动]", workOrderHeader.get("BH"));
        // and so a second save before the reload is refused, writing nothing.
        const std::string before = snapshot();
        EXPECT_EQ("修改单据时，维修单号不能为 [自动] ！", form.saveWorkOrder());
        EXPECT_EQ(before, snapshot());

        // The header as another program reads it: numbered, and the list columns in GBK.
        const std::string header = sqliteTool(
            "select BH <> '[自动]' and BH <> '', NO > 0, KID, ZH, KFID, DWID, KHXM, JH1, CPBH, BX, HHZT, ZDYG, ZDRQ, WXYID,"
            " WXYXM, WXYTC, SYPJ, QTF, hex(HJFXX), hex(DQCS), hex(BZ), FPKFID, JCFJSLX, ZDSX, MDID from wxsj where ID = " + id);
        EXPECT_EQ("1|1|1|0|1|7|李四家电|JH-001|CP-01|保外|在修|张三|2024-03-05 10:30|9 |王五 |20 |PJ-0012:压缩机 |30.0|" +
                      hex("运费-30-用户结算 ") + "|" + hex("电压|220V") + "|" + hex("It's a \\ note") + "|-1|假|假|2",
                  header);
        // The line issued from warehouse 1 and the stock taken there.
        EXPECT_EQ("12|-2.0|150.0|-300.0|1|用户结算", sqliteTool("select PJID, SL, DJ, JE, KFID, ZT from wxmx where DJID = '" + id + "'"));
        EXPECT_EQ("3.0", sqliteTool("select Qty from pjkc where PJID = '12' and KFID = '1'"));
        EXPECT_EQ("9|20.0|0.0|在修", sqliteTool("select YGID, WXYTC, WXYQTTC, S1 from wxyg where DJID = '" + id + "'"));
        const std::string log = sqliteTool("select SZ from czjl where DJID = '" + id + "'");
        // The log names the number the save gave, not the placeholder.
        EXPECT_EQ(0u, log.find("新增：{" + sqliteTool("select BH from wxsj where ID = " + id) + "}")) << log;
        EXPECT_EQ(std::string::npos, log.find("[自动]")) << log;
        EXPECT_NE(std::string::npos, log.find("JH-001")) << log;

        // Shown again from the database: every panel, box and grid.
        form.loadWorkOrder();
        EXPECT_EQ(scalar("select BH from wxsj where ID = " + id), field("BH"));
        EXPECT_EQ("李四家电", field("DWID"));
        EXPECT_EQ("7", fieldId("DWID"));
        EXPECT_EQ("13800000000", field("GDDH"));
        EXPECT_EQ("北京路1号", field("LXDZ"));
        EXPECT_EQ("格力", field("DQPP"));
        EXPECT_EQ("3", fieldId("DQPP"));
        EXPECT_EQ("JH-001", field("JH1"));
        EXPECT_EQ("保外", field("BX"));
        EXPECT_EQ("在修", field("HHZT"));
        EXPECT_EQ("It's a \\ note", form.编辑框备注.text());
        EXPECT_EQ((SaveCells{"YG-0009", "王五", "20", "0", "9"}), row(form.高级表格维修员, 1));
        forms::EGrid& parts = form.高级表格配件;
        EXPECT_EQ("PJ-0012", parts.cellText(1, partColumn("BH")));
        EXPECT_EQ("2", parts.cellText(1, partColumn("SL")));
        EXPECT_EQ("150.0", parts.cellText(1, partColumn("DJ")));
        EXPECT_EQ("12", parts.cellText(1, parts.colCount() - 1));
        EXPECT_EQ((SaveCells{"运费", "30", "用户结算"}), (SaveCells{form.高级表格其它费.cellText(1, 1), form.高级表格其它费.cellText(1, 2),
                                                        form.高级表格其它费.cellText(1, 3)}));
        EXPECT_EQ((SaveCells{"电压", "220V"}), row(form.高级表格3, 1));
        EXPECT_EQ("30.00", form.编辑框其它费合计.text());
        form.高级选择夹返馈.clickItem(2);
        form.savePng(renderingPath("saved-order"));
        form.高级选择夹返馈.clickItem(0);

        // Saved again unchanged: the same rows, no second log row, the remark as typed.
        ASSERT_EQ("", form.saveWorkOrder());
        EXPECT_EQ("1", scalar("select count(*) from czjl where DJID = '" + id + "'"));
        EXPECT_EQ("It's a \\ note", stored("select BZ from wxsj where ID = " + id));
        EXPECT_EQ("3.0", scalar("select Qty from pjkc where PJID = '12' and KFID = '1'"));
        EXPECT_EQ("1", scalar("select count(*) from wxmx where DJID = '" + id + "'"));

        // Previous and next within the kind and store.
        form.browseWorkOrder(-1);
        EXPECT_EQ("30", workOrderId);
        EXPECT_EQ("WX-0030", field("BH"));
        form.browseWorkOrder(1);
        EXPECT_EQ(id, workOrderId);
        EXPECT_EQ("李四家电", field("DWID"));
        form.browseWorkOrder(1);
        EXPECT_EQ("已是最后一条数据了！", lastMessage());
        EXPECT_EQ(id, workOrderId);
    });
}

TEST_F(WorkOrderSave, ANewOrderWithoutTheFieldsItNeedsIsRefused)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        setField("DWID", "李四家电", "7");
        setField("BX", "");
        const std::string before = snapshot();
        const std::string result = form.saveWorkOrder();
        EXPECT_EQ(0u, result.find("数据不完整，请填写完整再保存！")) << result;
        EXPECT_NE(std::string::npos, result.find("【保修】 不能为空，请输入！")) << result;
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ("", workOrderId);
    });
}

// A feedback field holds what its column holds, whole; a byte more put there (a fill, a pick) is
// refused by the field's caption and nothing is written.
TEST_F(WorkOrderSave, AFeedbackFieldTakesItsColumnsWidthAndAByteMoreIsRefusedByItsCaption)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillNewOrder(form);
        const int field = workOrderFeedbackPanel.findField("ZDY1");
        ASSERT_GT(field, 0);
        std::string widest;
        for (int i = 0; i < 50; ++i) widest += "修";
        workOrderFeedbackPanel.setFieldText(field, widest + "x");
        const std::string before = snapshot();
        EXPECT_EQ(workOrderFeedbackPanel.getFieldCaption(field) + "：过长（最多100字节，汉字占2字节；现有101字节）",
                  form.saveWorkOrder());
        EXPECT_EQ(before, snapshot());
        workOrderFeedbackPanel.setFieldText(field, widest);
        ASSERT_EQ("", form.saveWorkOrder());
        EXPECT_EQ(widest, sqliteTool("select ZDY1 from wxsj where ID = " + workOrderId));
    });
}

TEST_F(WorkOrderSave, AnInstallationOrderRefreshesTheInstallationList)
{
    std::vector<std::string> repair, installation;
    setOrderListRefresher(OrderList::Repair, [&](const std::string& id) { repair.push_back(id); });
    setOrderListRefresher(OrderList::Installation, [&](const std::string& id) { installation.push_back(id); });
    openNewOrder(1, [&](WorkOrderForm& form) {
        fillNewOrder(form);
        ASSERT_EQ("", form.saveWorkOrder());
        EXPECT_EQ("1", scalar("select ZH from wxsj where ID = " + workOrderId));
        EXPECT_EQ(SaveCells{workOrderId}, installation);
        EXPECT_TRUE(repair.empty());

        // With the installation list closed nothing is refreshed, and the save still succeeds.
        setOrderListRefresher(OrderList::Installation, nullptr);
        form.loadWorkOrder();
        setField("JH1", "JH-002");
        EXPECT_EQ("", form.saveWorkOrder());
        EXPECT_EQ(1u, installation.size());
        EXPECT_TRUE(repair.empty());
    });
}

TEST_F(WorkOrderSave, TheEnginesRefusalAndAFailedLogRow)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, BX, HHZT, SH, RQ) values"
        " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '保外', '待修', '', '2024-03-01 09:00')");
    openOrder("40", [&](WorkOrderForm& form) {
        // A number another order has: the batch is refused whole.
        setField("BH", "WX-0030");
        setField("JH1", "J-40");
        const std::string before = snapshot();
        EXPECT_EQ("系统编号重复！", form.saveWorkOrder());
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ("WX-0040|", sqliteTool("select BH, JH1 from wxsj where ID = 40"));
        EXPECT_EQ("40", workOrderId);

        // The order is saved when the log row cannot be written; the operator is told.
        setField("BH", "WX-0040");
        run("alter table czjl rename to czjl_gone");
        EXPECT_EQ("", form.saveWorkOrder());
        EXPECT_EQ("数据保存成功，但操作日志写入失败！", lastMessage());
        EXPECT_EQ("J-40", sqliteTool("select JH1 from wxsj where ID = 40"));
        EXPECT_EQ(40, savedWorkOrderId);
    });
}

TEST_F(WorkOrderSave, AStockShortageRefusesTheSaveAndWritesNothing)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillNewOrder(form);
        typeIntoCell(form.高级表格配件, 1, partColumn("SL"), "6");
        const std::string before = snapshot();
        EXPECT_EQ("第 1 行，库存不足！", form.saveWorkOrder());
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ("5.0", sqliteTool("select Qty from pjkc where PJID = '12' and KFID = '1'"));
        EXPECT_EQ("", workOrderId);
        EXPECT_EQ(0, savedWorkOrderId);

        // Within the stock it saves.
        typeIntoCell(form.高级表格配件, 1, partColumn("SL"), "5");
        EXPECT_EQ("", form.saveWorkOrder());
        EXPECT_EQ("0.0", scalar("select Qty from pjkc where PJID = '12' and KFID = '1'"));
    });
}

TEST_F(WorkOrderSave, AFailedStockReadStopsTheSaveWithNoBoxUnderTheLock)
{
    testsupport::ReadHook readHook;
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillNewOrder(form);
        typeIntoCell(form.高级表格配件, 1, partColumn("SL"), "2");
        const std::string before = snapshot();
        const std::size_t shown = messageCount();
        readHook.failNextReadOf("pjkc");
        // Counted as no row, the part would go out unchecked and without its cost price.
        const std::string result = form.saveWorkOrder();
        EXPECT_NE(std::string::npos, result.find("prohibited")) << result;
        EXPECT_EQ(shown, messageCount()) << lastMessage();
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ("5.0", sqliteTool("select Qty from pjkc where PJID = '12' and KFID = '1'"));
        EXPECT_EQ("0", sqliteTool("select count(*) from wxmx"));
        EXPECT_EQ("", workOrderId);
    });
    readHook.remove();
}

TEST_F(WorkOrderSave, AnOldPartToReceiveNeedsItsWarehouse)
{
    storeDefinition("wxsj", [](JsonObject& d) { d.setJson("R.JJRK", "{\"c\":\"旧件入库\",\"w\":60}"); });
    run("insert into kfsj (ID, BH, MC, XS, SX1, SX2) values (6, 'KF-0006', '旧件库', '假', '0', '1')");
    openNewOrder(0, [&](WorkOrderForm& form) {
        ASSERT_GT(partColumn("JJRK"), 0);
        fillNewOrder(form);
        form.高级表格配件.setCellChecked(1, partColumn("JJRK"), true);
        form.废品库房组合框.setCurrentIndex(-1);
        form.高级选择夹返馈.clickItem(0);
        const std::string before = snapshot();
        EXPECT_EQ("【旧件仓库】还没有选择！", form.saveWorkOrder());
        EXPECT_EQ(2, form.高级选择夹返馈.currentItem());
        EXPECT_EQ(before, snapshot());

        // With the warehouse chosen the engine refuses a new order's old part all the same.
        forms::ComboBox& oldParts = form.废品库房组合框;
        for (int i = 0; i < oldParts.count(); ++i)
            if (oldParts.itemData(i) == 6) oldParts.setCurrentIndex(i);
        ASSERT_EQ(6, oldParts.itemData(oldParts.currentIndex()));
        EXPECT_EQ("新增的工单旧件不能打勾！", form.saveWorkOrder());
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ("", workOrderId);
    });
}

TEST_F(WorkOrderSave, AnAuditedOrderSavesOnlyItsRemark)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, BX, HHZT, SH, BZ, JH1) values"
        " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '保外', '已完工', '3', '旧备注', 'J-40')");
    openOrder("40", [&](WorkOrderForm& form) {
        ASSERT_EQ("3", workOrderAuditState);
        setField("JH1", "J-changed");
        form.编辑框备注.setText("It's \\ new");

        platform::scriptedMessageAnswers().push_back(kMessageNo);
        EXPECT_EQ("取消", form.saveWorkOrder());
        EXPECT_EQ("此单已审核，只能修改 [备注] 栏，是否继续保存？", lastMessage());
        EXPECT_EQ("提示", platform::shownMessages().back().title);
        EXPECT_EQ("旧备注", stored("select BZ from wxsj where ID = 40"));

        platform::scriptedMessageAnswers().push_back(kMessageYes);
        EXPECT_EQ("", form.saveWorkOrder());
        EXPECT_EQ("It's \\ new|J-40|3", sqliteTool("select BZ, JH1, SH from wxsj where ID = 40"));
        EXPECT_EQ("0", count("czjl"));
        EXPECT_EQ("J-40", workOrderHeader.get("JH1"));
    });
}

TEST_F(WorkOrderSave, DuplicatesFollowTheSettings)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, JH1, CPBH, XXLY, DJLX) values"
        " (35, 'AZ-0035', 35, '5', '3', 'JH-001', 'CP-01', '网络', '安装')");
    run("update pjkc set Qty = 20 where PJID = '12'");
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillNewOrder(form);
        const std::string before = snapshot();

        // Rule 0 (机号1, 厂派编号), action 2: refused, whatever the kind and store of the other order.
        systemSettings.setDuplicateOrderAction(2);
        EXPECT_EQ("重复单据智能判断：\r\n\r\n您保存的数据和 [AZ-0035] 重复，请修改！", form.saveWorkOrder());
        EXPECT_EQ(before, snapshot());

        // Rule 1 compares 机号1, 信息来源 and 单据类型: the other order's source differs.
        systemSettings.setDuplicateOrderRule(1);
        setField("XXLY", "电话");
        setField("DJLX", "安装");
        systemSettings.setDuplicateOrderAction(1);
        EXPECT_EQ("", form.saveWorkOrder()) << lastMessage();
        EXPECT_EQ(0u, messageCount()) << lastMessage();
    });
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillNewOrder(form);
        setField("XXLY", "网络");
        setField("DJLX", "安装");
        const std::string before = snapshot();
        // Action 1 asks; 否 declines, 是 saves.
        platform::scriptedMessageAnswers().push_back(kMessageNo);
        EXPECT_EQ("取消", form.saveWorkOrder());
        EXPECT_EQ("重复单据智能判断：\r\n\r\n您保存的工单和 [AZ-0035] 重复，你是否继续保存？", lastMessage());
        EXPECT_EQ(before, snapshot());
        platform::scriptedMessageAnswers().push_back(kMessageYes);
        EXPECT_EQ("", form.saveWorkOrder());
        EXPECT_EQ("3", count("wxsj where JH1 = 'JH-001'"));

        // Action 0 checks nothing.
        workOrderId.clear();
        form.loadWorkOrder();
        fillNewOrder(form);
        systemSettings.setDuplicateOrderAction(0);
        const std::size_t shown = messageCount();
        EXPECT_EQ("", form.saveWorkOrder());
        EXPECT_EQ(shown, messageCount());
    });
}

TEST_F(WorkOrderSave, SaveAndNewAndSaveAndCopyStartTheNextOrder)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillNewOrder(form);
        chooseSaveMenu(form, "直接保存并新建");
        EXPECT_EQ(0u, messageCount()) << lastMessage();
        EXPECT_EQ("  数据保存成功！      ", form.气球提示框1.text());
        const std::string first = scalar("select max(ID) from wxsj");
        EXPECT_EQ(first, std::to_string(savedWorkOrderId));
        EXPECT_EQ("", workOrderId);
        EXPECT_EQ("[自动]", field("BH"));
        EXPECT_EQ("", field("JH1"));
        // The remark box is the operator's: a new order leaves it as it was.
        EXPECT_EQ("It's a \\ note", form.编辑框备注.text());
        EXPECT_EQ(1, form.高级表格维修员.rowCount());

        fillNewOrder(form);
        setField("GJRQ", "2024-01-02");
        setField("FWLX", "上门");
        chooseSaveMenu(form, "保存并复制并增");
        EXPECT_EQ(0u, messageCount()) << lastMessage();
        EXPECT_EQ("  数据保存成功，并且新工单已升成！      ", form.气球提示框1.text());
        const std::string second = scalar("select max(ID) from wxsj");
        EXPECT_NE(first, second);
        // A blank order with the customer and appliance of the saved one, not saved yet.
        EXPECT_EQ("", workOrderId);
        EXPECT_EQ("[自动]", field("BH"));
        EXPECT_EQ("李四家电", field("DWID"));
        EXPECT_EQ("7", fieldId("DWID"));
        EXPECT_EQ("13800000000", field("GDDH"));
        EXPECT_EQ("上门", field("FWLX"));
        EXPECT_EQ("格力", field("DQPP"));
        EXPECT_EQ("3", fieldId("DQPP"));
        EXPECT_EQ("JH-001", field("JH1"));
        EXPECT_EQ("CP-01", field("CPBH"));
        EXPECT_EQ("2024-01-02", field("GJRQ"));
        EXPECT_EQ("保外", field("BX"));
        EXPECT_EQ("待修", field("HHZT"));
        EXPECT_EQ(1, form.高级表格维修员.rowCount());
        EXPECT_EQ("", form.高级表格配件.cellText(1, form.高级表格配件.colCount() - 1));
        EXPECT_EQ(second, scalar("select max(ID) from wxsj"));
        form.savePng(renderingPath("copied-new-order"));

        // Saved, the copy is an order of its own.
        EXPECT_EQ("", form.saveWorkOrder());
        EXPECT_EQ("李四家电|JH-001|格力|3", sqliteTool("select KHXM, JH1, DQPP, PPID from wxsj where ID = " + workOrderId));
    });
}

TEST_F(WorkOrderSave, AFailedSaveFromTheMenuIsShownAndKeepsTheOrder)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillNewOrder(form);
        typeIntoCell(form.高级表格配件, 1, partColumn("SL"), "9");
        chooseSaveMenu(form, "保存并复制并增");
        EXPECT_EQ("第 1 行，库存不足！", lastMessage());
        EXPECT_EQ("JH-001", field("JH1"));
        EXPECT_EQ("It's a \\ note", form.编辑框备注.text());
        EXPECT_EQ("1", count("wxsj"));

        // A declined question shows nothing more.
        typeIntoCell(form.高级表格配件, 1, partColumn("SL"), "1");
        run("insert into wxsj (ID, BH, NO, KID, JH1, CPBH) values (36, 'WX-0036', 36, '1', 'JH-001', 'CP-01')");
        systemSettings.setDuplicateOrderAction(1);
        platform::scriptedMessageAnswers().push_back(kMessageNo);
        const std::size_t shown = messageCount();
        chooseSaveMenu(form, "直接保存并新建");
        EXPECT_EQ(shown + 1, messageCount());
        EXPECT_EQ("JH-001", field("JH1"));
    });
}

TEST_F(WorkOrderSave, TheHabitsAreKeptPerKindInSysIni)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        forms::Menu& menu = form.菜单保存;
        chooseSaveMenu(form, "习惯:保存后新增");
        EXPECT_TRUE(menu.checked("习惯:保存后新增"));
        EXPECT_NE(std::string::npos, iniText().find("[ 单据：1]\r\n习惯保存后=习惯:保存后新增")) << iniText();

        // The other habit takes the tick over.
        chooseSaveMenu(form, "习惯:保存后关闭");
        EXPECT_FALSE(menu.checked("习惯:保存后新增"));
        EXPECT_TRUE(menu.checked("习惯:保存后关闭"));
        EXPECT_EQ("习惯:保存后关闭", platform::getPrivateProfileString(" 单据：1", "习惯保存后", "", sysIniPath));

        // A second click clears it; no other kind's section is touched.
        chooseSaveMenu(form, "习惯:保存后关闭");
        EXPECT_FALSE(menu.checked("习惯:保存后关闭"));
        EXPECT_FALSE(menu.checked("习惯:保存后新增"));
        EXPECT_EQ("", platform::getPrivateProfileString(" 单据：1", "习惯保存后", "?", sysIniPath));
        EXPECT_EQ(std::string::npos, iniText().find("[单据")) << iniText();
        EXPECT_EQ(std::string::npos, iniText().find(" 单据：2")) << iniText();
    });
    // The next window ticks what is stored.
    platform::writePrivateProfileString(" 单据：1", "习惯保存后", "习惯:保存后新增", sysIniPath);
    closeOwnedWindows();
    forms::pumpEvents();
    openNewOrder(0, [&](WorkOrderForm& form) { EXPECT_TRUE(form.菜单保存.checked("习惯:保存后新增")); });
}

TEST_F(WorkOrderSave, ARepeatRepairStartsFromTheRepeatedOrder)
{
    run("insert into wxsj (ID, BH, NO, KID, DWID, KHXM, GDDH, YDDH, LXDZ, FWLX, XXLY, DJLX, KHLX, DQPP, PPID, DQLB, LBID,"
        " DQXH, XHID, JH1, CPBH, GMSD, GJRQ, FPHM, JH2, BX, BXKH, FJ, HHZT, BXGZ) values (40, 'WX-0040', 40, '1', '7',"
        " '李四家电', '0571-1234', '139', '北京路1号', '上门', '电话', '维修', '普通', '格力', '3', '空调', '4', 'KFR-35',"
        " '5', 'J1', 'CP-9', '国美', '2023-01-02', 'FP-1', 'J2', '保内', 'BK-1', '遥控器', '已完工', '不制冷')");
    forms::Window complaint("ComplaintForm", 300, 200);
    complaint.load();
    repeatRepairNote = "此单由WX-0040返修";
    workOrderSourceTag = "返修wxsj_40";
    openNewOrder(0, [&](WorkOrderForm& form) {
        EXPECT_EQ("", workOrderId);
        EXPECT_EQ("[自动]", field("BH"));
        const std::pair<const char*, const char*> copied[] = {
            {"DWID", "李四家电"}, {"GDDH", "0571-1234"}, {"YDDH", "139"},      {"LXDZ", "北京路1号"}, {"FWLX", "上门"},
            {"XXLY", "电话"},     {"DJLX", "维修"},      {"KHLX", "普通"},     {"DQPP", "格力"},      {"DQLB", "空调"},
            {"DQXH", "KFR-35"},   {"JH1", "J1"},         {"CPBH", "CP-9"},     {"GMSD", "国美"},      {"GJRQ", "2023-01-02"},
            {"FPHM", "FP-1"},     {"JH2", "J2"},         {"BX", "保内"},       {"BXKH", "BK-1"},      {"FJ", "遥控器"}};
        for (const auto& [key, text] : copied) EXPECT_EQ(text, field(key)) << key;
        EXPECT_EQ("7", fieldId("DWID"));
        EXPECT_EQ("4", fieldId("DQLB"));
        // Neither the state nor the fault of the old order.
        EXPECT_EQ("待修", field("HHZT"));
        EXPECT_EQ("", field("BXGZ"));
        EXPECT_EQ("此单由WX-0040返修", form.编辑框备注.text());
    });
    complaint.close();
    closeOwnedWindows();
    forms::pumpEvents();
    EXPECT_EQ("", workOrderSourceTag);

    // Without the complaint window the note stays out.
    workOrderSourceTag = "返修wxsj_40";
    openNewOrder(0, [&](WorkOrderForm& form) {
        EXPECT_EQ("李四家电", field("DWID"));
        EXPECT_EQ("", form.编辑框备注.text());
    });
}

TEST_F(WorkOrderSave, ACallFillsTheCustomerOrThePhone)
{
    workOrderSourceTag = "来电wxsj_7";
    openNewOrder(0, [&](WorkOrderForm& form) {
        EXPECT_EQ("李四家电", field("DWID"));
        EXPECT_EQ("7", fieldId("DWID"));
        EXPECT_EQ("13800000000", field("GDDH"));
        EXPECT_EQ("13900000000", field("YDDH"));
        EXPECT_EQ("北京路1号", field("LXDZ"));
        EXPECT_EQ("", field("JH1"));
        // The partner's row has no such columns: those fields come out empty.
        for (const char* key : {"KHXM", "FWLX", "XXLY", "DJLX"}) EXPECT_EQ("", field(key)) << key;
    });
    closeOwnedWindows();
    forms::pumpEvents();

    struct Case {
        const char* tag;
        const char* phone;
    } cases[] = {{"来电wxsj_-05718888123", "05718888123"}, {"来电wxsj_-", ""}};
    for (const Case& c : cases) {
        workOrderSourceTag = c.tag;
        openNewOrder(0, [&](WorkOrderForm& form) {
            EXPECT_EQ(c.phone, field("GDDH")) << c.tag;
            EXPECT_EQ(c.phone, workOrderHeader.get("GDDH")) << c.tag;
            if (std::string(c.phone).empty()) return;
            // The number is kept as the caller's box gave it when the order is saved.
            setField("DWID", "新客户");
            setField("BX", "保外");
            EXPECT_EQ("", form.saveWorkOrder()) << lastMessage();
            EXPECT_EQ("05718888123|新客户", sqliteTool("select GDDH, KHXM from wxsj where ID = " + workOrderId));
        });
        closeOwnedWindows();
        forms::pumpEvents();
    }
}

TEST_F(WorkOrderSave, BalloonLinksSetCellsSwitchesAndPrices)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        // 打印时保存 flips the switch of the open mode and kind.
        clickBalloonLink(form, "打印时保存");
        EXPECT_FALSE(form.气球提示框1.shown());
        EXPECT_EQ("真", platform::getPrivateProfileString("打印自动保存", "01", "", sysIniPath));
        clickBalloonLink(form, "打印时保存");
        EXPECT_EQ("", platform::getPrivateProfileString("打印自动保存", "01", "?", sysIniPath));

        // Settlement types go into column 3 of the service line, the current cell of the others.
        form.高级选择夹返馈.clickItem(1);
        setRow(form.高级表格服务, 1, {"1", "FW-01", "上门维修", "用户结算", "30", "", "3"});
        form.高级表格服务.setFocusCell(1, 5);
        clickBalloonLink(form, "fwf_厂家结算");
        EXPECT_EQ((SaveCells{"1", "FW-01", "上门维修", "厂家结算", "30", "", "3"}), row(form.高级表格服务, 1));

        form.高级选择夹返馈.clickItem(2);
        addPart(form, 1, "12", "PJ-0012", "压缩机", "1", "150");
        form.高级表格配件.setFocusCell(1, partColumn("SM"));
        clickBalloonLink(form, "clf_用户结算");
        EXPECT_EQ("用户结算", form.高级表格配件.cellText(1, partColumn("SM")));
        EXPECT_EQ("用户结算", form.高级表格配件.cellText(1, partColumn("ZT")));

        form.高级选择夹返馈.clickItem(3);
        form.高级表格其它费.setCellText(1, 1, "运费");
        form.高级表格其它费.setFocusCell(1, 3);
        clickBalloonLink(form, "qtf_厂家结算");
        EXPECT_EQ("厂家结算", form.高级表格其它费.cellText(1, 3));

        // A price name sets the current line's price and is remembered for the whole window.
        form.高级选择夹返馈.clickItem(2);
        addPart(form, 2, "15", "PJ-0015", "电容", "1", "9");
        setField("DWID", "李四家电", "7");
        form.高级表格配件.setFocusCell(1, partColumn("SL"));
        clickBalloonLink(form, "p3", unitPriceMenuHtml(workOrderLayout, ""));
        EXPECT_EQ("180.0", form.高级表格配件.cellText(1, partColumn("DJ")));
        EXPECT_EQ("9", form.高级表格配件.cellText(2, partColumn("DJ")));
        EXPECT_EQ("p3", platform::getPrivateProfileString("单价名称", "1", "", sysIniPath));
        // The amount follows the chosen price at once, as after a typed one.
        EXPECT_EQ("180.00", form.高级表格配件.cellText(1, partColumn("JE")));

        // 刷新全部单价 prices every line by the remembered name: 电容 has no 销售价.
        run("update pjsj set XSJ = 12 where ID = 15");
        clickBalloonLink(form, "刷新全部单价", unitPriceMenuHtml(workOrderLayout, "p3"));
        EXPECT_EQ("180.0", form.高级表格配件.cellText(1, partColumn("DJ")));
        EXPECT_EQ("12.0", form.高级表格配件.cellText(2, partColumn("DJ")));
        EXPECT_EQ("", form.高级表格配件.cellText(3, partColumn("DJ")));

        // A name that is no price source empties the current line's price.
        form.高级表格配件.setFocusCell(2, partColumn("SL"));
        clickBalloonLink(form, "0");
        EXPECT_EQ("", form.高级表格配件.cellText(2, partColumn("DJ")));
        EXPECT_EQ("0", platform::getPrivateProfileString("单价名称", "1", "", sysIniPath));

        // On a grid with only its title row nothing changes.
        form.高级表格配件.setRowCount(1);
        clickBalloonLink(form, "刷新全部单价");
        EXPECT_EQ(1, form.高级表格配件.rowCount());
        EXPECT_EQ(0u, messageCount()) << lastMessage();
    });
}

TEST_F(WorkOrderSave, BalloonLinksOpenTheirWindowsByName)
{
    run("insert into wxsj (ID, BH, NO, KID, DWID, KHXM, GDDH, JH1, DQPP, PPID) values"
        " (40, 'WX-0040', 40, '1', '7', '李四家电', '0571-1234', 'J1', '格力', '3')");
    std::vector<std::string> opened;
    for (const char* name : {"WorkOrderDetailForm", "PrintTemplateForm"})
        registerWindow(name, [&opened, name](const WindowRequest& request) {
            opened.push_back(std::string(name) + (request.placement == WindowPlacement::Modal ? "|modal" : "|owned"));
            return std::make_unique<forms::Window>(name, 200, 100);
        });
    std::vector<DocumentPrintRequest> printed;
    registerRoutine("printCurrentDocument", [&] { printed.push_back(documentPrintRequest); });
    openNewOrder(0, [&](WorkOrderForm& form) {
        // The history list's entries carry the order's ID.
        form.超级列表框1.clear();
        form.超级列表框1.setCurrentIndex(form.超级列表框1.addItem("WX-0040", 40));
        clickBalloonLink(form, "填写客户信息");
        EXPECT_EQ("李四家电", field("DWID"));
        EXPECT_EQ("0571-1234", field("GDDH"));
        EXPECT_EQ("", field("JH1"));
        clickBalloonLink(form, "填写接机信息");
        EXPECT_EQ("J1", field("JH1"));
        EXPECT_EQ("格力", field("DQPP"));

        clickBalloonLink(form, "显示详细信息");
        EXPECT_EQ(SaveCells{"WorkOrderDetailForm|modal"}, opened);
        EXPECT_EQ("40", workOrderDetailId);

        platform::writePrivateProfileString("打印选中项", "01", "8", sysIniPath);
        clickBalloonLink(form, "样式设计");
        EXPECT_EQ((SaveCells{"WorkOrderDetailForm|modal", "PrintTemplateForm|modal"}), opened);
        EXPECT_EQ("8", currentPrintTemplateId);
        EXPECT_EQ("1", currentPrintTemplateKind);

        // A template prints the order as it is, or saves it first when the switch is on.
        clickBalloonLink(form, "8");
        ASSERT_EQ(1u, printed.size());
        EXPECT_EQ("8", printed[0].templateId);
        EXPECT_EQ("01", printed[0].iniKey);
        EXPECT_EQ("", printed[0].documentId);
        EXPECT_EQ(&form, printed[0].window);
        EXPECT_EQ(&form.气球提示框1, printed[0].balloon);

        platform::writePrivateProfileString("打印自动保存", "01", "真", sysIniPath);
        setField("BX", "");
        clickBalloonLink(form, "8");
        EXPECT_EQ(1u, printed.size());
        EXPECT_EQ(0u, lastMessage().find("数据不完整")) << lastMessage();
        setField("BX", "保外");
        clickBalloonLink(form, "8");
        ASSERT_EQ(2u, printed.size());
        EXPECT_NE("", printed[1].documentId);
        EXPECT_EQ(workOrderId, printed[1].documentId);
    });
    registerRoutine("printCurrentDocument", nullptr);
    registerWindow("WorkOrderDetailForm", nullptr);
    registerWindow("PrintTemplateForm", nullptr);
}

TEST_F(WorkOrderSave, AnAuditedOrderPrintsWithoutSavingAndUnbuiltWindowsSaySo)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, BX, SH) values"
        " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '保外', '3')");
    platform::writePrivateProfileString("打印自动保存", "01", "真", sysIniPath);
    openOrder("40", [&](WorkOrderForm& form) {
        // Printing belongs to a window not in this program yet.
        clickBalloonLink(form, "8");
        EXPECT_EQ(windowNotAvailableText, lastMessage());
        EXPECT_EQ(1u, messageCount()) << "no question of the audited save";
        // With no history entry chosen the details window has no order to show.
        clickBalloonLink(form, "显示详细信息");
        EXPECT_EQ(2u, messageCount());
        EXPECT_EQ("没有能获取到工单的ID号！", lastMessage());
    });
}

TEST_F(WorkOrderSave, TheDesignerNeedsItsRight)
{
    // An operator of his own, without the designer's right.
    currentOperatorRow.clear();
    currentOperatorRow.set("ID", "2");
    currentOperatorRow.set("QX", "");
    currentOperatorId = "2";
    std::vector<std::string> opened;
    registerWindow("PrintTemplateForm", [&](const WindowRequest&) {
        opened.push_back("PrintTemplateForm");
        return std::make_unique<forms::Window>("PrintTemplateForm", 200, 100);
    });
    openNewOrder(0, [&](WorkOrderForm& form) {
        const std::size_t shown = messageCount();
        clickBalloonLink(form, "样式设计");
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(shown + 1, messageCount());
    });
    registerWindow("PrintTemplateForm", nullptr);
}

}  // namespace

TEST_F(WorkOrderSave, ACustomerTypedByNameIsRegisteredOnlyWithTheOrder)
{
    systemSettings.setDuplicateOrderAction(2);
    run("insert into wxsj (ID, BH, NO, KID, MDID, JH1, CPBH) values (35, 'WX-0035', 35, '1', '2', 'JH-001', 'CP-01')");
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillNewOrder(form);
        form.编辑框1.setText("JH-001");
        setField("DWID", "周九", "0");
        setField("GDDH", "0571-99999");
        const std::string before = snapshot() + scalar("select NO from klb where KMC = 'khsj'");

        // Refused by the order's own checks after the header check: no customer is left behind.
        EXPECT_EQ("重复单据智能判断：\r\n\r\n您保存的数据和 [WX-0035] 重复，请修改！", form.saveWorkOrder());
        EXPECT_EQ(before, snapshot() + scalar("select NO from klb where KMC = 'khsj'"));
        systemSettings.setDuplicateOrderAction(0);
        typeIntoCell(form.高级表格配件, 1, partColumn("SL"), "6");
        EXPECT_EQ("第 1 行，库存不足！", form.saveWorkOrder());
        EXPECT_EQ(before, snapshot() + scalar("select NO from klb where KMC = 'khsj'"));
        EXPECT_EQ("0", fieldId("DWID"));

        // Saved, the customer is registered with the order, and the window holds it.
        typeIntoCell(form.高级表格配件, 1, partColumn("SL"), "2");
        ASSERT_EQ("", form.saveWorkOrder());
        const std::string customer = sqliteTool("select ID from khsj where MC = '周九'");
        ASSERT_NE("", customer);
        EXPECT_EQ(customer + "|周九", sqliteTool("select DWID, KHXM from wxsj where ID = " + workOrderId));
        EXPECT_EQ("0571-99999|0000000-6", sqliteTool("select GDDH, LBBM from khsj where ID = " + customer));
        EXPECT_EQ(customer, workOrderHeader.get("DWID"));
        EXPECT_EQ(customer, fieldId("DWID"));
    });
}

// A customer typed over the walk-in customer a new order starts with, or over a picked one, is
// the order's customer: registered in the operator's store with the order, and found by his phone
// when the next order names him.
TEST_F(WorkOrderSave, ACustomerTypedOverThePresetOneIsRegisteredAndFoundAgainByPhone)
{
    const std::string partnersBefore = count("khsj");
    openNewOrder(0, [&](WorkOrderForm& form) {
        EXPECT_EQ("1", fieldId("DWID"));
        EXPECT_EQ("临时客户", field("DWID"));
        fillNewOrder(form);
        setField("DWID", "临时客户", "1");
        setField("GDDH", "");
        typeField(form, "DWID", "周先生");
        typeField(form, "GDDH", "0571-5550123");
        EXPECT_EQ("", fieldId("DWID"));
        ASSERT_EQ("", form.saveWorkOrder());
        const std::string customer = sqliteTool("select ID from khsj where MC = '周先生'");
        ASSERT_NE("", customer);
        EXPECT_EQ(customer + "|周先生", sqliteTool("select DWID, KHXM from wxsj where ID = " + workOrderId));
        EXPECT_EQ("0571-5550123|2|0000000-6", sqliteTool("select GDDH, MDID, LBBM from khsj where ID = " + customer));
        EXPECT_EQ(customer, fieldId("DWID"));

        // The next order: a picked customer typed over by name and phone finds him by the phone.
        workOrderId.clear();
        form.loadWorkOrder();
        fillNewOrder(form);
        typeField(form, "DWID", "周先生");
        typeField(form, "GDDH", "0571-5550123");
        ASSERT_EQ("", form.saveWorkOrder());
        EXPECT_EQ(customer + "|周先生", sqliteTool("select DWID, KHXM from wxsj where ID = " + workOrderId));
        // A phone typed over a picked customer drops him too.
        workOrderId.clear();
        form.loadWorkOrder();
        fillNewOrder(form);
        typeField(form, "GDDH", "0571-5550123");
        press(form.画板1, 1, 1);
        EXPECT_EQ("", fieldId("DWID"));
        EXPECT_EQ("李四家电", field("DWID"));
    });
    EXPECT_EQ(std::to_string(std::stoi(partnersBefore) + 1), count("khsj"));
    // Left unchanged, the picked customer stays.
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillNewOrder(form);
        typeField(form, "DWID", "李四家电");
        press(form.画板1, 1, 1);
        EXPECT_EQ("7", fieldId("DWID"));
    });
}
