// The parts of a work order leave the warehouse its 库房 shows: the repairer's own stock (lent to
// him by a 员工借件单) or a second store's, tested against that warehouse's stock, priced at its cost
// and posted to the inventory account at that cost; warehouse 1 only when none is chosen. Read
// back by the sqlite3 program.
#include "workorders/window/heldpause.h"
#include "workorders/window/workorderfixture.h"

#include "common/picker/pickerform.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "documents/documentengine.h"
#include "documents/kindrules.h"

#include <QtTest/QTest>
#include <memory>
#include <gtest/gtest.h>

namespace storestocktest {

class WorkOrderStoreStock : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        // 王五's own store holds 3 lent at 80; the head office's warehouse 5 at 100.
        run("insert into kfsj (ID, BH, MC, SX1, SX2, XS, SXYGID) values (3, 'KF-3', '王五库', '1', '0', '假', '9')");
        run("insert into pjkc (PJID, KFID, Qty, Price) values ('12', '1', 5, 100), ('12', '3', 3, 80)");
        run("update khsj set GDDH = '13800000000' where ID = 7");
        systemSettings.setDuplicateOrderRule(0);
        systemSettings.setDuplicateOrderAction(0);
    }

    static int partColumn(const std::string& key)
    {
        for (long long j = 1; j <= workOrderPartColumns.count(); ++j)
            if (workOrderPartColumns.at(j).get("LM") == key) return static_cast<int>(j);
        return 0;
    }
    // A new order for 李四家电 with 王五 on it (unless withoutRepairer) and the part typed into line 1.
    void fillOrder(WorkOrderForm& form, const std::string& quantity, const char* settledBy = "用户结算", bool withoutRepairer = false)
    {
        form.useEditPauseTimer(std::make_unique<workordertest::HeldPause>());
        setField("DWID", "李四家电", "7");
        setField("GDDH", "13800000000");
        setField("BX", "保外");
        setField("HHZT", "在修");
        forms::EGrid& repairers = form.高级表格维修员;
        if (repairers.rowCount() < 2) repairers.setRowCount(2);
        const std::vector<std::string> repairer = {"YG-0009", "王五", "20", "0", "9"};
        if (!withoutRepairer)
            for (std::size_t c = 0; c < repairer.size(); ++c) repairers.setCellText(1, static_cast<int>(c), repairer[c]);
        form.高级选择夹返馈.clickItem(2);
        forms::EGrid& grid = form.高级表格配件;
        if (grid.rowCount() < 3) grid.setRowCount(3);
        grid.setCellText(1, partColumn("BH"), "PJ-0012");
        grid.setCellText(1, partColumn("MC"), "压缩机");
        grid.setCellText(1, partColumn("ZT"), settledBy);
        grid.setCellText(1, grid.colCount() - 1, "12");
        typeIntoCell(grid, 1, partColumn("SL"), quantity);
        typeIntoCell(grid, 1, partColumn("DJ"), "150");
    }
    // What 库房 offers when the operator drops it down.
    static std::vector<std::string> offeredWarehouses(WorkOrderForm& form)
    {
        forms::ComboBox& box = form.库房组合框;
        box.dropDown();
        std::vector<std::string> names;
        for (int i = 0; i < box.count(); ++i) names.push_back(box.itemText(i));
        box.closePopup();
        return names;
    }
    // The operator drops 库房 down (it offers the stores of the order's repairers) and picks one.
    static void chooseWarehouse(WorkOrderForm& form, const std::string& name)
    {
        forms::ComboBox& box = form.库房组合框;
        box.dropDown();
        int entry = -1;
        for (int i = 0; i < box.count(); ++i)
            if (box.itemText(i) == name) entry = i;
        box.closePopup();
        ASSERT_GE(entry, 0) << name;
        box.choose(entry);
    }
    // The clerk 4 of the branch (2), without the right to every store's data.
    static void logInBranchClerk()
    {
        currentOperatorRow.set("ID", "4");
        currentOperatorRow.set("QX", "#0000=1#90012=0#");
        currentStoreId = "2";
    }
    std::string stockRows() { return sqliteTool("select KFID, Qty from pjkc where PJID = '12' order by KFID"); }
};

TEST_F(WorkOrderStoreStock, ThePartsLeaveTheWarehouseShownAtItsCostAndItsStockIsTheTest)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillOrder(form, "4");
        chooseWarehouse(form, "王五库");
        // 4 is more than his 3, though the head office holds 5: refused, nothing written.
        EXPECT_EQ("第 1 行，库存不足！", form.saveWorkOrder());
        EXPECT_EQ("1|5.0\n3|3.0", stockRows());
        EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where KID = '1'"));

        typeIntoCell(form.高级表格配件, 1, partColumn("SL"), "2");
        ASSERT_EQ("", form.saveWorkOrder()) << lastMessage();
        const std::string id = workOrderId;
        EXPECT_EQ("3", sqliteTool("select KFID from wxsj where ID = " + id));
        EXPECT_EQ("12|-2.0|80.0|3", sqliteTool("select PJID, SL, CBDJ, KFID from wxmx where DJID = '" + id + "'"));
        EXPECT_EQ("1|5.0\n3|1.0", stockRows());

        // Saved again with 3: his 1 left and the 2 the order holds are enough.
        form.loadWorkOrder();
        EXPECT_EQ("王五库", form.库房组合框.text());
        form.高级选择夹返馈.clickItem(2);
        form.savePng(renderingPath("order-from-staff-store"));
        typeIntoCell(form.高级表格配件, 1, partColumn("SL"), "3");
        ASSERT_EQ("", form.saveWorkOrder()) << lastMessage();
        EXPECT_EQ("1|5.0\n3|0.0", stockRows());

        // Audited: the parts leave the inventory account at his store's cost, 3 × 80.
        DocumentKindRules rules = workOrderKindRules;
        ASSERT_EQ("", documentEngine.auditDocument(loadedWorkOrderLines, id, "", "1", "7", "9", "-1", "3", "450", "0", "0", rules, "",
                                                   "", "", nullptr, ""));
        EXPECT_EQ("-240.0", sqliteTool("select total(JE) from djfygl where ZHID = '39' and DJID = '" + id + "'"));
        EXPECT_EQ(sqliteTool("select -sum(80 * 3.0)"), sqliteTool("select total(JE) from djfygl where ZHID = '39'"));
    });
}

TEST_F(WorkOrderStoreStock, WithNoWarehouseChosenThePartsLeaveWarehouseOne)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillOrder(form, "2");
        // The head office's operator starts in its 总仓库.
        ASSERT_EQ(0, form.库房组合框.currentIndex());
        EXPECT_EQ(1, form.库房组合框.itemData(0));
        ASSERT_EQ("", form.saveWorkOrder()) << lastMessage();
        EXPECT_EQ("1", sqliteTool("select KFID from wxsj where ID = " + workOrderId));
        EXPECT_EQ("12|-2.0|100.0|1", sqliteTool("select PJID, SL, CBDJ, KFID from wxmx where DJID = '" + workOrderId + "'"));
        EXPECT_EQ("1|3.0\n3|3.0", stockRows());
    });
}

// A branch clerk, who may not use the head office's 总仓库, takes in an order with no repairer and a
// part the manufacturer pays: the part leaves his store's 东城仓库, and once the manufacturer's
// settlement is audited each store's inventory account equals its warehouses' stock at cost, as
// sqlite3 sums them (总仓库 the head office's, 东城仓库 and 王五's store the branch's).
TEST_F(WorkOrderStoreStock, ABranchClerksPartsLeaveHisStoresWarehouseAndEachStoresBooksFollowIt)
{
    // 东城仓库 is the branch's by its keeper, 王五 of the branch.
    run("insert into kfsj (ID, BH, MC, SX1, SX2, XS, SXYGID, YGID) values (4, 'KF-4', '东城仓库', '0', '0', '假', '', '9')");
    run("insert into pjkc (PJID, KFID, Qty, Price) values ('12', '4', 4, 90)");
    run("update ygsj set MDID = '2' where ID = 9");
    run("insert into djfygl (DJID, ZHID, KFID, JE, KID, MDID) values ('qc', '39', '1', 500, '25', '1'), ('qc', '39', '4', 360, '25', '2'),"
        " ('qc', '39', '3', 240, '25', '2')");
    currentOperatorRow.set("ID", "4");
    currentOperatorRow.set("QX", "#0000=1#9111=0#");
    const std::string byStore = "select MDID, printf('%.2f', total(JE)) from djfygl where ZHID = '39' group by MDID order by MDID";
    const std::string stockByStore = "select case KFID when '1' then '1' else '2' end, printf('%.2f', total(Qty * Price)) from pjkc"
                                     " group by 1 order by 1";
    ASSERT_EQ(sqliteTool(stockByStore), sqliteTool(byStore));
    std::string order;
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillOrder(form, "1", "厂家结算", true);
        EXPECT_EQ("东城仓库", form.库房组合框.text());
        // Neither the head office's warehouse nor a repairer's store he has no repairer of.
        EXPECT_EQ(std::vector<std::string>{"东城仓库"}, offeredWarehouses(form));
        ASSERT_EQ("", form.saveWorkOrder()) << lastMessage();
        order = workOrderId;
    });
    EXPECT_EQ("4|2", sqliteTool("select KFID, MDID from wxsj where ID = " + order));
    EXPECT_EQ("12|-1.0|90.0|4", sqliteTool("select PJID, SL, CBDJ, KFID from wxmx where DJID = '" + order + "'"));
    EXPECT_EQ("1|5.0\n3|3.0\n4|3.0", stockRows());

    // The branch's settlement with the manufacturer audits the order: its part leaves the branch's
    // books in 东城仓库.
    RecordRow settlement;
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"BH", "[自动]"}, {"KID", "8"}, {"DWID", "5"}, {"HJJE", "150"}, {"BCJS", "0"}, {"YHJE", "0"}, {"ZHID", "-1"},
             {"RQ", "2024-03-05 10:30"}, {"ZDRQ", "2024-03-05 10:30"}, {"ZDYG", "张三"}, {"MDID", "2"}})
        settlement.set(key, value);
    ASSERT_EQ("", documentEngine.writeSettlementDocument(settlement, {order}));
    RecordList lines;
    RecordRow line;
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"DJID", settlement.get("ID")}, {"JE", "0"}, {"XJE", "150"}, {"SFKDID", order}, {"SFKDKID", "1"}, {"MDID", "2"},
             {"TYPE", "进"}, {"DWID", "5"}, {"KID", "8"}, {"ZHID", "-1"}, {"JSLB", "1"}})
        line.set(key, value);
    lines.add(line);
    DocumentKindRules rules;
    loadLayoutSetting("cjjs", rules, true);
    ASSERT_EQ("", documentEngine.auditSettlementDocument(documentTables.getDocument(settlement.get("ID")), lines, rules));
    EXPECT_EQ("2|4|-90.0", sqliteTool("select MDID, KFID, JE from djfygl where ZHID = '39' and DJID = '" + settlement.get("ID") + "'"));
    EXPECT_EQ("1|500.00\n2|510.00", sqliteTool(byStore));
    EXPECT_EQ(sqliteTool(stockByStore), sqliteTool(byStore));
}

// 旧件仓库 offers a branch clerk his store's old-parts warehouses alone, as every warehouse chooser
// does; an order that names head office's 旧件库 keeps showing it, and its save is refused naming
// the field, under the write lock, leaving the order as stored.
TEST_F(WorkOrderStoreStock, TheOldPartsWarehouseOffersTheClerksStoresAlone)
{
    run("insert or ignore into mdxx (ID, MC) values (2, '东城分店')");
    run("update kfsj set MDID = '1' where ID in (1, 2)");
    run("insert into kfsj (ID, BH, MC, SX1, SX2, XS, MDID) values (6, 'KF-6', '东城旧件库', '0', '1', '假', '2'),"
        " (7, 'KF-7', '东城仓库', '0', '0', '假', '2')");
    logInBranchClerk();
    std::string order;
    openNewOrder(0, [&](WorkOrderForm& form) {
        forms::ComboBox& oldParts = form.废品库房组合框;
        std::vector<std::string> offered;
        for (int i = 0; i < oldParts.count(); ++i) offered.push_back(oldParts.itemText(i));
        EXPECT_EQ((std::vector<std::string>{"", "东城旧件库"}), offered);
        setField("DWID", "李四家电", "7");
        setField("GDDH", "13800000000");
        setField("BX", "保外");
        setField("HHZT", "在修");
        oldParts.choose(1);
        ASSERT_EQ("", form.saveWorkOrder()) << lastMessage();
        order = workOrderId;
    });
    EXPECT_EQ("6", sqliteTool("select FPKFID from wxsj where ID = " + order));

    // Stored with head office's 旧件库 (before this rule): shown as stored, refused at the save.
    run("update wxsj set FPKFID = '2' where ID = " + order);
    openOrder(order, [&](WorkOrderForm& form) {
        EXPECT_EQ("旧件库", form.废品库房组合框.text());
        EXPECT_EQ("【旧件仓库】 您不能使用仓库“旧件库”（没有它的权限，或它不是本门店的仓库），请重新选择！", form.saveWorkOrder());
    });
    EXPECT_EQ("2", sqliteTool("select FPKFID from wxsj where ID = " + order));
    currentStoreId.clear();
}

// The audit after the order's save checks its 仓库 and 旧件仓库 again under its own write lock: one
// that another workstation moved to head office or retired since the save (here, as the save
// writes the order) is refused by the field's caption, the order staying saved and unaudited with
// nothing posted.
TEST_F(WorkOrderStoreStock, TheAuditRefusesAWarehouseOfTheOrderChangedSinceTheSave)
{
    run("insert or ignore into mdxx (ID, MC) values (2, '东城分店')");
    run("update kfsj set MDID = '1' where ID in (1, 2)");
    run("insert into kfsj (ID, BH, MC, SX1, SX2, XS, MDID) values (6, 'KF-6', '东城旧件库', '0', '1', '假', '2'),"
        " (7, 'KF-7', '东城仓库', '0', '0', '假', '2')");
    run("insert into pjkc (PJID, KFID, Qty, Price) values ('12', '7', 4, 90)");
    logInBranchClerk();
    const std::shared_ptr<void> restore(nullptr, [](void*) { currentStoreId.clear(); });
    struct Case {
        const char* what;
        const char* change;
        const char* refusal;
    };
    const Case cases[] = {
        {"仓库 moved to head office", "update kfsj set MDID = '1' where ID = 7",
         "【仓库】 您不能使用仓库“东城仓库”（没有它的权限，或它不是本门店的仓库），请重新选择！"},
        {"旧件仓库 retired", "update kfsj set XS = '真' where ID = 6", "【旧件仓库】 仓库“东城旧件库”已停用，不能再入出库，请重新选择！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run("update kfsj set MDID = '2', XS = '假' where ID in (6, 7)");
        std::string order;
        openNewOrder(0, [&](WorkOrderForm& form) {
            fillOrder(form, "1", "用户结算", true);
            ASSERT_EQ("东城仓库", form.库房组合框.text());
            form.废品库房组合框.choose(1);
            ASSERT_EQ("东城旧件库", form.废品库房组合框.text());
            ASSERT_EQ("", form.saveWorkOrder()) << lastMessage();
            order = workOrderId;
        });
        run("update wxsj set WGRQ = '2024-03-05 10:30' where ID = " + order);
        writeElsewhere(std::string("create trigger meanwhile after update on wxsj begin ") + c.change + "; end");
        const std::string stock = stockRows();
        openOrder(order, [&](WorkOrderForm& form) {
            platform::clearShownMessages();
            form.auditWorkOrder();
            EXPECT_EQ(c.refusal, lastMessage());
        });
        EXPECT_EQ("7|6|", sqliteTool("select KFID, FPKFID, ifnull(SH, '') from wxsj where ID = " + order));
        EXPECT_EQ(stock, stockRows());
        EXPECT_EQ("0|0", sqliteTool("select (select count(*) from djfygl where DJID = '" + order + "'), (select count(*) from sfkmx)"));
        writeElsewhere("drop trigger meanwhile");
    }
}

// The order's earlier lines give their quantity back only to the warehouse they left: moved to
// another warehouse, the order is tested against that one's stock alone.
TEST_F(WorkOrderStoreStock, AnOrderMovedToAnotherWarehouseIsTestedAgainstThatOnesStock)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillOrder(form, "4");
        ASSERT_EQ("", form.saveWorkOrder()) << lastMessage();
        EXPECT_EQ("1|1.0\n3|3.0", stockRows());
        form.loadWorkOrder();
        chooseWarehouse(form, "王五库");
        EXPECT_EQ("第 1 行，库存不足！", form.saveWorkOrder());
        EXPECT_EQ("1|1.0\n3|3.0", stockRows());
        form.高级选择夹返馈.clickItem(2);
        typeIntoCell(form.高级表格配件, 1, partColumn("SL"), "3");
        ASSERT_EQ("", form.saveWorkOrder()) << lastMessage();
        EXPECT_EQ("1|5.0\n3|0.0", stockRows());
    });
}

// A branch clerk allowed every warehouse but not every store's rows: his new order starts in his
// store's 东城仓库, not 总仓库; 选择仓库 offers his store's warehouses alone (no head office's, no
// head office repairer's store); and a save whose 库房 holds 总仓库 (as an order loaded from before
// his rights changed) is refused naming the field, nothing written.
TEST_F(WorkOrderStoreStock, ABranchClerkStartsInHisStoresWarehouseAndChoosesAmongHisStoresAlone)
{
    run("insert into mdxx (ID, MC) values (2, '东城分店')");
    run("insert into ygsj (ID, BH, MC, MDID, QXZID, XS) values (30, 'YG-0030', '赵管', '2', '假', '假'),"
        " (32, 'YG-0032', '张师傅', '1', '真', '假')");
    run("update ygsj set MDID = '2' where ID = 9");
    run("insert into kfsj (ID, BH, MC, SX1, SX2, XS, SXYGID, YGID) values (4, 'KF-4', '东城仓库', '0', '0', '假', '', '30'),"
        " (5, 'KF-5', '张师傅库', '1', '0', '假', '32', ''), (6, 'KF-6', '东城旧件库', '0', '1', '假', '', '30')");
    run("insert into pjkc (PJID, KFID, Qty, Price) values ('12', '4', 4, 90)");
    logInBranchClerk();
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillOrder(form, "1", "用户结算", true);
        EXPECT_EQ("东城仓库", form.库房组合框.text());

        std::vector<std::string> picked;
        platform::scriptedModalSteps().push_back([&picked](forms::Window& window) {
            auto* picker = dynamic_cast<PickerForm*>(&window);
            ASSERT_NE(nullptr, picker);
            for (int r = 1; r < picker->grid.rowCount(); ++r) picked.push_back(picker->grid.cellText(r, 2));
        });
        form.超级按钮选择仓库.click();
        EXPECT_EQ((std::vector<std::string>{"王五库", "东城仓库"}), picked);

        form.库房组合框.setCurrentIndex(form.库房组合框.addItem("总仓库", 1));
        EXPECT_EQ("【仓库】 您不能使用仓库“总仓库”（没有它的权限，或它不是本门店的仓库），请重新选择！", form.saveWorkOrder());
        EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where KID = '1'"));
        EXPECT_EQ("1|5.0\n3|3.0\n4|4.0", stockRows());
    });
    currentStoreId.clear();
}

}  // namespace storestocktest
