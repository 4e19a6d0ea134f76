// The warehouse list and editor: the filter band, the three kinds made from the 新增 menu, the staff
// store's employee, the code and its counter, edit and delete.
#include "stockfixture.h"

#include "support/closequestion.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"

#include "data/mastertables.h"
#include "documents/engine/enginefixture.h"
#include "documents/engineparts.h"
#include "platform/forms/app.h"
#include "stock/warehouseforms.h"
#include "stock/warehouserules.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"

#include <QWidget>

namespace warehousetests {

class WarehouseTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        warehouseEditId.clear();
        warehouseEditMode = 0;
        // Employees besides the blank database's: 10 张三 and 11 李四 salesmen, 12 王五 not a salesman; 13 赵六 keeps staff store 5.
        run("insert into ygsj (ID, MC, XS, YWY) values (10, '张三', '假', '真'), (11, '李四', '假', '真'), (12, '王五', '假', '假'),"
            " (13, '赵六', '假', '真')");
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2, SXYGID, DH, KFDZ) values"
            " (3, 'KF-0003', '城东库', '假', '', '', '', '555', '东街'),"
            " (4, 'KF-0004', '停用库', '真', '1', '0', '99', '', ''),"
            " (5, 'KF-0005', '赵六库', '假', '1', '0', '13', '', '')");
    }
    std::vector<std::string> column(const forms::EGrid& g, int c) const
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, c));
        return out;
    }
    static int rowWith(const forms::EGrid& g, const std::string& name)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, 1) == name) return r;
        return 0;
    }
    static std::vector<std::string> entries(const forms::ComboBox& box)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i));
        return out;
    }
    // The next modal editor: its steps, then nothing more.
    static void inEditor(std::function<void(WarehouseEditForm&)> steps)
    {
        platform::scriptedModalSteps().push_back([steps](forms::Window& w) { steps(dynamic_cast<WarehouseEditForm&>(w)); });
    }
};

TEST_F(WarehouseTest, FiltersOfTheBand)
{
    WarehouseListForm f;
    f.load();
    // Initially every warehouse that is not retired; empty flags show as 公司库 and 良品.
    EXPECT_EQ(sorted({"总仓库", "旧件库", "城东库", "赵六库"}), sorted(column(f.grid, 1)));
    const int east = rowWith(f.grid, "城东库");
    EXPECT_EQ("公司库", f.grid.cellText(east, 2));
    EXPECT_EQ("良品", f.grid.cellText(east, 3));
    EXPECT_EQ("废品", f.grid.cellText(rowWith(f.grid, "旧件库"), 3));
    EXPECT_EQ("赵六", f.grid.cellText(rowWith(f.grid, "赵六库"), 4));
    EXPECT_EQ("3", f.grid.cellText(east, 7));
    EXPECT_EQ(" where kfsj.MC like '%%' escape '\\' and kfsj.XS <> '真'", f.warehouseListFilter);

    // 含停用 with 员工库: the staff stores, the retired one too, whose deleted keeper shows empty.
    testsupport::click(f.retiredBox.widget());
    f.kindBox.choose(2);
    testsupport::click(f.queryButton.widget());
    EXPECT_EQ(sorted({"停用库", "赵六库"}), sorted(column(f.grid, 1)));
    EXPECT_EQ("", f.grid.cellText(rowWith(f.grid, "停用库"), 4));
    EXPECT_EQ("员工库", f.grid.cellText(rowWith(f.grid, "停用库"), 2));

    // 旧件 alone, and a typed quote is a part of the name, not of the statement.
    f.kindBox.choose(0);
    f.conditionBox.choose(2);
    testsupport::click(f.queryButton.widget());
    EXPECT_EQ(std::vector<std::string>{"旧件库"}, column(f.grid, 1));
    f.conditionBox.choose(0);
    f.nameBox.setText("x' or '1'='1");
    testsupport::click(f.queryButton.widget());
    EXPECT_EQ(1, f.grid.rowCount());
    EXPECT_TRUE(messages().empty());
}

TEST_F(WarehouseTest, EditNeedsARowAndDeleteIsRefusedWhileStockIsHeld)
{
    run("delete from kfsj where ID in (1, 2, 4, 5)");
    WarehouseListForm f;
    f.load();
    // With the header current: edit tells, delete does nothing.
    f.grid.setFocusCell(0, 1);
    f.toolbar.clickButton(2);
    EXPECT_EQ("请选择需要编辑的条目！", lastMessage());
    const std::size_t told = messageCount();
    f.toolbar.clickButton(3);
    EXPECT_EQ(told, messageCount());

    // A stock row of quantity 0 still refers to the warehouse: retire it instead.
    run("insert into pjkc (PJID, KFID, Qty) values ('20', '3', 0)");
    testsupport::clickCell(f.grid, 1, 1);
    f.toolbar.clickButton(3);
    EXPECT_EQ("仓库“城东库”已被单据、库存或期初记录使用，不能删除。不再使用它，请在仓库编辑中勾选“停用”。", lastMessage());
    EXPECT_EQ("城东库", sqliteTool("select MC from kfsj where ID = 3"));

    // Without it: No keeps the warehouse, Yes deletes it.
    run("delete from pjkc where KFID = '3'");
    answer("否");
    f.toolbar.clickButton(3);
    EXPECT_EQ("是否确认删除数据？", lastMessage());
    EXPECT_EQ("1", sqliteTool("select count(*) from kfsj where ID = 3"));
    answer("是");
    f.toolbar.clickButton(3);
    EXPECT_EQ("0", sqliteTool("select count(*) from kfsj where ID = 3")) << lastMessage();
    EXPECT_EQ(1, f.grid.rowCount());
}

// Another workstation renames the listed warehouse or gives it another code: its delete as listed is
// refused as changed, naming it as listed, the warehouse stays (read by the sqlite3 program) and the
// list shows it as stored.
TEST_F(WarehouseTest, DeleteOfAWarehouseChangedElsewhereIsRefusedAndTheListShowsItAsStored)
{
    const struct {
        const char* elsewhere;
        const char* stored;
    } cases[] = {
        {"update kfsj set MC = '城东新库' where ID = 3", "KF-0003|城东新库"},
        {"update kfsj set BH = 'KF-0033' where ID = 3", "KF-0033|城东库"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        run("update kfsj set BH = 'KF-0003', MC = '城东库' where ID = 3");
        WarehouseListForm f;
        f.load();
        const int east = rowWith(f.grid, "城东库");
        ASSERT_GT(east, 0);
        testsupport::clickCell(f.grid, east, 1);
        writeElsewhere(c.elsewhere);
        answer("是");
        f.toolbar.clickButton(3);
        EXPECT_EQ("仓库【城东库】已被其他工作站修改，本次没有写入任何数据。", lastMessage());
        EXPECT_EQ(c.stored, sqliteTool("select BH, MC from kfsj where ID = 3"));
        const int shown = listwindow::findRowById(f.grid, "3");
        ASSERT_GT(shown, 0);
        EXPECT_EQ(c.stored, f.grid.cellText(shown, 0) + "|" + f.grid.cellText(shown, 1));
        f.close();
    }
}

TEST_F(WarehouseTest, TheThreeKindsWithTheirCodesAndTheCounter)
{
    run("update klb set NO = 7 where KMC = 'kfsj'");
    WarehouseListForm f;
    f.load();
    struct Case {
        const char* item;
        const char* name;
        const char* sx1;
        const char* sx2;
        const char* code;
    };
    const Case cases[] = {{"公司新件库", "新件一", "0", "0", "KF-0006"}, {"公司旧件库", "旧件二", "0", "1", "KF-0007"}};
    for (const Case& c : cases) {
        inEditor([&](WarehouseEditForm& e) {
            EXPECT_EQ(c.code, e.codeBox.text());
            EXPECT_FALSE(e.kindBox.enabled());
            EXPECT_FALSE(e.employeeBox.visible());
            testsupport::typeGbk(e.nameBox.widget(), c.name);
            EXPECT_FALSE(e.initialsBox.text().empty());
            testsupport::click(e.saveButton.widget());
        });
        pick(c.item);
        f.toolbar.clickButton(1);
        EXPECT_EQ(std::string(c.sx1) + "|" + c.sx2 + "|" + c.code + "|-1",
                  sqliteTool(std::string("select SX1, SX2, BH, SXYGID from kfsj where MC = '") + c.name + "'"));
    }
    EXPECT_EQ("9", sqliteTool("select NO from klb where KMC = 'kfsj'"));
    EXPECT_NE(0, rowWith(f.grid, "旧件二"));

    // A staff store: refused without an employee; the employee used is not offered again after 保存新增.
    inEditor([&](WarehouseEditForm& e) {
        EXPECT_TRUE(e.employeeBox.visible());
        EXPECT_EQ(1, e.kindBox.currentIndex());
        // 赵六 keeps a store already; the blank database's 系统管理员 is free.
        EXPECT_EQ(sorted({"张三", "李四", "王五", "系统管理员"}), sorted(entries(e.employeeBox)));
        testsupport::typeGbk(e.nameBox.widget(), "张三库");
        testsupport::click(e.saveNewButton.widget());
        EXPECT_EQ("员工库必须选择相关员工！", lastMessage());
        e.employeeBox.choose(0);
        const std::string chosen = e.employeeBox.itemText(0);
        testsupport::click(e.saveNewButton.widget());
        EXPECT_TRUE(e.nameBox.text().empty());
        EXPECT_EQ("KF-0009", e.codeBox.text());
        EXPECT_EQ(3u, entries(e.employeeBox).size());
        for (const std::string& name : entries(e.employeeBox)) EXPECT_NE(chosen, name);
        testsupport::click(e.cancelButton.widget());
    });
    pick("员工新件库");
    f.toolbar.clickButton(1);
    EXPECT_EQ("1|0|KF-0008", sqliteTool("select SX1, SX2, BH from kfsj where MC = '张三库'"));
    EXPECT_EQ("10", sqliteTool("select NO from klb where KMC = 'kfsj'"));
}

TEST_F(WarehouseTest, EditingKeepsTheKindAndRefusesAnotherWarehousesCode)
{
    run("update kfsj set YGID = '12' where ID = 5");
    run("update klb set NO = 7 where KMC = 'kfsj'");
    WarehouseListForm f;
    f.load();
    inEditor([&](WarehouseEditForm& e) {
        EXPECT_EQ("赵六", e.employeeBox.text());
        EXPECT_FALSE(e.employeeBox.enabled());
        EXPECT_EQ("王五", e.keeperBox.text());
        e.codeBox.setText("KF-0003");
        testsupport::click(e.saveButton.widget());
        EXPECT_EQ("编号重复了，请修改！", lastMessage());
        EXPECT_TRUE(e.loaded());
        e.codeBox.setText("KF'0005");
        e.nameBox.setText("赵六's 库");
        testsupport::click(e.saveButton.widget());
    });
    testsupport::doubleClickCell(f.grid, rowWith(f.grid, "赵六库"), 1);
    // Quotes typed into the fields are stored as typed.
    EXPECT_EQ("KF'0005|赵六's 库|1|13|12", sqliteTool("select BH, MC, SX1, SXYGID, YGID from kfsj where ID = 5"));
    EXPECT_EQ("7", sqliteTool("select NO from klb where KMC = 'kfsj'"));
    EXPECT_NE(0, rowWith(f.grid, "赵六's 库"));
}

TEST_F(WarehouseTest, RenderingOfTheListAndTheStaffStoreEditor)
{
    WarehouseListForm f;
    f.load();
    f.widget()->resize(820, 420);
    forms::pumpEvents();
    const std::string path = testsupport::renderingPath("stocktaking", "warehouse_list");
    ASSERT_TRUE(f.widget()->grab().save(QString::fromStdString(path)));
    const QImage list = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(list, testsupport::areaIn(f.widget(), testsupport::gridView(f.grid)->viewport())), 200);
    EXPECT_GE(f.grid.top(), f.nameBox.top() + f.nameBox.height());

    inEditor([&](WarehouseEditForm& e) {
        e.employeeBox.choose(0);
        e.nameBox.setText("张三的库");
        forms::pumpEvents();
        const std::string editor = testsupport::renderingPath("stocktaking", "warehouse_staff_editor");
        ASSERT_TRUE(e.widget()->grab().save(QString::fromStdString(editor)));
        const QImage shown = testsupport::readRendering(editor);
        EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(e.widget(), e.employeeBox.widget())), 20);
        testsupport::click(e.cancelButton.widget());
    });
    pick("员工新件库");
    f.toolbar.clickButton(1);
}


// A shop of two stores: head office 总店 (1) and 东城分店 (2). The editor's 门店 shows where each
// warehouse counts, offers a clerk without the right to see every store's data his own store alone,
// and starts a new warehouse in the operator's store.
class WarehouseStoreTest : public WarehouseTest {
protected:
    void SetUp() override
    {
        WarehouseTest::SetUp();
        run("insert into mdxx (ID, BH, MC, XS) values (2, '002', '东城分店', '假')");
        run("update kfsj set MDID = '1' where ID > 0");
    }
    // The branch clerk 张三 (10), allowed everything but every store's data.
    void branchClerk()
    {
        RecordRow clerk;
        clerk.setId(10);
        clerk.set("QX", "#0000=1#90012=0#");
        currentOperatorRow = clerk;
        currentStoreId = "2";
    }
    static void chooseEntry(forms::ComboBox& box, const std::string& text)
    {
        for (int i = 0; i < box.count(); ++i)
            if (box.itemText(i) == text) return box.choose(i);
        ADD_FAILURE() << text << " is not offered";
    }
    void TearDown() override
    {
        currentStoreId.clear();
        WarehouseTest::TearDown();
    }
};

TEST_F(WarehouseStoreTest, ABranchClerksNewWarehouseWithoutAKeeperCountsInTheBranch)
{
    branchClerk();
    WarehouseListForm f;
    f.load();
    inEditor([&](WarehouseEditForm& e) {
        EXPECT_TRUE(e.storeBox.visible());
        EXPECT_EQ(std::vector<std::string>{"东城分店"}, entries(e.storeBox));
        EXPECT_EQ("东城分店", e.storeBox.text());
        EXPECT_EQ(-1, e.keeperBox.currentIndex());
        testsupport::typeGbk(e.nameBox.widget(), "东城二库");
        testsupport::click(e.saveButton.widget());
    });
    pick("公司新件库");
    f.toolbar.clickButton(1);
    EXPECT_TRUE(messages().empty()) << lastMessage();
    const std::string id = sqliteTool("select ID from kfsj where MC = '东城二库'");
    // No keeper is none, not a row ID of -1.
    EXPECT_EQ("2|", sqliteTool("select MDID, YGID from kfsj where ID = " + id));
    std::string failure;
    EXPECT_EQ("2", masterTables.warehouseStore(id, "1", failure));

    // Head office's warehouse shows its store, and the clerk may not take it into his.
    warehouseEditId = "3";
    WarehouseEditForm e;
    e.load();
    EXPECT_EQ("总店", e.storeBox.text());
    chooseEntry(e.storeBox, "东城分店");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ(0u, lastMessage().find("仓库“城东库”属于门店“总店”")) << lastMessage();
    EXPECT_EQ("1", sqliteTool("select MDID from kfsj where ID = 3"));
}

// Head office's warehouses are not the branch clerk's, although his rights allow every warehouse:
// his list shows his store's alone, and a save of 总仓库 (renamed, retired) or a delete of 旧件库,
// which a branch order names, is refused with the store it belongs to; the rows stay as they were.
TEST_F(WarehouseStoreTest, ABranchClerkCannotChangeOrDeleteHeadOfficesWarehouses)
{
    run("insert into kfsj (ID, BH, MC, XS, SX1, SX2, MDID) values (6, 'KF-0006', '东城仓库', '假', '0', '0', '2')");
    run("insert into wxsj (ID, BH, KID, FPKFID, MDID) values (40, 'WX-40', '1', '2', '2')");
    branchClerk();
    WarehouseListForm f;
    f.load();
    EXPECT_EQ(std::vector<std::string>{"东城仓库"}, column(f.grid, 1));

    struct Case {
        const char* what;
        std::function<void(WarehouseEditForm&)> change;
    };
    const Case cases[] = {
        {"renamed", [](WarehouseEditForm& e) { e.nameBox.setText("总仓库X"); }},
        {"retired", [](WarehouseEditForm& e) { testsupport::click(e.retiredBox.widget()); }},
        {"its own store chosen", [](WarehouseEditForm& e) { chooseEntry(e.storeBox, "东城分店"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warehouseEditId = "1";
        WarehouseEditForm e;
        e.load();
        c.change(e);
        testsupport::click(e.saveButton.widget());
        EXPECT_EQ("仓库“总仓库”属于门店“总店”，您没有查看所有数据的权限，不能修改它。请由那个门店或有此权限的人员修改。", lastMessage());
        EXPECT_TRUE(e.loaded());
        EXPECT_EQ("总仓库|假|1", sqliteTool("select MC, XS, MDID from kfsj where ID = 1"));
    }

    EXPECT_EQ("仓库“旧件库”属于门店“总店”，您没有查看所有数据的权限，不能删除它。请由那个门店或有此权限的人员删除。",
              deleteWarehouse("2"));
    EXPECT_EQ("旧件库", sqliteTool("select MC from kfsj where ID = 2"));

    // His own warehouse, moved to head office by another workstation after the list showed it: the
    // store is read again under the lock with the delete.
    testsupport::clickCell(f.grid, 1, 1);
    answer("是");
    writeElsewhere("update kfsj set MDID = '1' where ID = 6");
    EXPECT_EQ(0u, deleteWarehouse("6").find("仓库“东城仓库”属于门店“总店”"));
    EXPECT_EQ("1", sqliteTool("select count(*) from kfsj where ID = 6"));
}

// Without the right to every store's data an operator of no store, or of a store without its row,
// sees no store's rows in the lists; his warehouses follow the same fact: he may use none, his
// warehouse list is empty and his save or delete of one is refused. With the right he goes by his
// rights alone, as the lists show him every store.
TEST_F(WarehouseStoreTest, AnOperatorWithoutAStoreKeepsToNoWarehouseAsTheListsKeepToNoStore)
{
    struct Case {
        const char* what;
        const char* rights;
        const char* store;
        bool everyStore;
    };
    const Case cases[] = {
        {"no store", "#0000=1#90012=0#", "", false},
        {"a store without its row", "#0000=1#90012=0#", "9", false},
        {"no store, every store's data", "#0000=1#", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordRow clerk;
        clerk.setId(10);
        clerk.set("QX", c.rights);
        currentOperatorRow = clerk;
        currentStoreId = c.store;
        const StoreScope scope = operatorStoreScope();
        EXPECT_EQ(c.everyStore ? "" : " and 1 = 0", storeScopeCondition("MDID", scope));
        const UsableWarehouses usable = usableWarehouses();
        EXPECT_EQ(c.everyStore, usable.every);
        const std::vector<std::string> usableIds = c.everyStore ? std::vector<std::string>{"1", "2", "3", "4", "5"} : std::vector<std::string>{};
        EXPECT_EQ(usableIds, usable.ids);
        EXPECT_EQ(c.everyStore ? "" : " and 1 = 0", visibleWarehouseCondition("ID"));
        WarehouseListForm f;
        f.load();
        const std::vector<std::string> listed = c.everyStore ? sorted({"总仓库", "旧件库", "城东库", "赵六库"}) : std::vector<std::string>{};
        EXPECT_EQ(listed, sorted(column(f.grid, 1)));
        if (!c.everyStore) {
            EXPECT_EQ("您没有所属的门店，也没有查看所有数据的权限，不能删除仓库“城东库”。请由有此权限的人员删除。", deleteWarehouse("3"));
        }
        EXPECT_EQ("1", sqliteTool("select count(*) from kfsj where ID = 3"));
    }
}

// A warehouse a document names in any of its warehouse columns, a count or a stock row names, is
// never deleted, also for an operator who may see every store: retire it instead.
TEST_F(WarehouseStoreTest, AWarehouseADocumentNamesIsRetiredNotDeleted)
{
    const char* const uses[] = {
        "insert into wxsj (ID, BH, KID, FPKFID) values (40, 'WX-40', '1', '3')",
        "insert into wxsj (ID, BH, KID, TOKFID) values (40, 'JC-40', '15', '3')",
        "insert into kctzmx (KFID, PJID, DJ, SL, JE, ZDYGID) values ('3', '20', '1', '1', '0', '0')",
        "insert into wxmx (DJID, KID, PJID, KFID, SL) values (40, '2', '20', '3', 1)",
    };
    WarehouseListForm f;
    f.load();
    for (const char* use : uses) {
        SCOPED_TRACE(use);
        run("delete from wxsj where ID > 0");
        run("delete from kctzmx where ID > 0");
        run("delete from wxmx where ID > 0");
        run(use);
        testsupport::clickCell(f.grid, rowWith(f.grid, "城东库"), 1);
        f.toolbar.clickButton(3);
        EXPECT_EQ("仓库“城东库”已被单据、库存或期初记录使用，不能删除。不再使用它，请在仓库编辑中勾选“停用”。", lastMessage());
        EXPECT_EQ("1", sqliteTool("select count(*) from kfsj where ID = 3"));
    }
    // Named meanwhile by another workstation's document, after the question: refused under the lock.
    run("delete from wxsj where ID > 0");
    run("delete from kctzmx where ID > 0");
    run("delete from wxmx where ID > 0");
    writeElsewhere("insert into wxsj (ID, BH, KID, KFID) values (41, 'JH-41', '2', '3')");
    EXPECT_EQ(0u, deleteWarehouse("3").find("仓库“城东库”已被单据"));
    EXPECT_EQ("1", sqliteTool("select count(*) from kfsj where ID = 3"));
}

// A clerk whose rights name each warehouse may use the one he makes at once: its right comes with
// it; his other rights, as stored, stay. An empty keeper stays empty through a later save.
TEST_F(WarehouseStoreTest, AClerksNewWarehouseIsHisToUseAtOnce)
{
    run("update ygsj set QX = '#9111=1#90012=0#' where ID = 10");
    branchClerk();
    currentOperatorRow.set("QX", "#9111=1#90012=0#");
    warehouseEditMode = 1;
    {
        WarehouseEditForm e;
        e.load();
        testsupport::typeGbk(e.nameBox.widget(), "东城三库");
        testsupport::click(e.saveButton.widget());
        EXPECT_TRUE(messages().empty()) << lastMessage();
    }
    const std::string id = sqliteTool("select ID from kfsj where MC = '东城三库'");
    EXPECT_EQ("#9111=1#90012=0#911" + id + "=1#", sqliteTool("select QX from ygsj where ID = 10"));
    EXPECT_TRUE(mayUseWarehouse(id));

    warehouseEditId = id;
    WarehouseEditForm e;
    e.load();
    e.phoneBox.setText("123");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("|123", sqliteTool("select YGID, DH from kfsj where ID = " + id));
}

TEST_F(WarehouseStoreTest, EveryStoreIsOfferedWithTheRightAndNoneInAShopOfOne)
{
    currentStoreId = "2";
    warehouseEditMode = 1;
    {
        WarehouseEditForm e;
        e.load();
        EXPECT_EQ(sorted({"总店", "东城分店"}), sorted(entries(e.storeBox)));
        EXPECT_EQ("东城分店", e.storeBox.text());
        chooseEntry(e.storeBox, "总店");
        testsupport::typeGbk(e.nameBox.widget(), "总店二库");
        testsupport::click(e.saveButton.widget());
    }
    EXPECT_EQ("1", sqliteTool("select MDID from kfsj where MC = '总店二库'"));

    run("delete from mdxx where ID = 2");
    currentStoreId = "1";
    WarehouseEditForm e;
    e.load();
    EXPECT_FALSE(e.storeBox.visible());
    testsupport::typeGbk(e.nameBox.widget(), "总店三库");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("1", sqliteTool("select MDID from kfsj where MC = '总店三库'"));
}

// A warehouse that has held goods stays in its store: its older documents' inventory postings,
// undone and made again, go by it. Its keeper is no part of its store.
TEST_F(WarehouseStoreTest, AWarehouseThatHeldGoodsKeepsItsStoreWhoeverKeepsIt)
{
    run("update kfsj set MDID = '2' where ID = 3");
    run("update ygsj set MDID = '1' where ID = 11");
    run("insert into pjkc (PJID, KFID, Qty) values ('20', '3', 0)");
    warehouseEditId = "3";
    {
        WarehouseEditForm e;
        e.load();
        chooseEntry(e.storeBox, "总店");
        testsupport::click(e.saveButton.widget());
        EXPECT_EQ(0u, lastMessage().find("仓库“城东库”已有库存记录，不能改到其他门店")) << lastMessage();
        EXPECT_NE(std::string::npos, lastMessage().find("员工借件单"));
        EXPECT_TRUE(e.loaded());
        EXPECT_EQ("2", sqliteTool("select MDID from kfsj where ID = 3"));

        // Head office's 李四 keeps it now: it stays the branch's.
        chooseEntry(e.storeBox, "东城分店");
        chooseEntry(e.keeperBox, "李四");
        testsupport::click(e.saveButton.widget());
    }
    EXPECT_EQ("2|11", sqliteTool("select MDID, YGID from kfsj where ID = 3"));

    // Unused as the editor loads it, but another workstation takes goods into it before the save:
    // read again under the write lock, it stays.
    run("delete from pjkc where KFID = '3'");
    {
        WarehouseEditForm e;
        e.load();
        chooseEntry(e.storeBox, "总店");
        writeElsewhere("insert into pjkc (PJID, KFID, Qty) values ('20', '3', 2)");
        testsupport::click(e.saveButton.widget());
        EXPECT_EQ(0u, lastMessage().find("仓库“城东库”已有库存记录")) << lastMessage();
        EXPECT_EQ("2", sqliteTool("select MDID from kfsj where ID = 3"));
    }

    // Never used, it may go.
    run("delete from pjkc where KFID = '3'");
    WarehouseEditForm e;
    e.load();
    chooseEntry(e.storeBox, "总店");
    forms::pumpEvents();
    const std::string path = testsupport::renderingPath("stocktaking", "warehouse_editor_store");
    ASSERT_TRUE(e.widget()->grab().save(QString::fromStdString(path)));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), testsupport::areaIn(e.widget(), e.storeBox.widget())), 20);
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("1", sqliteTool("select MDID from kfsj where ID = 3"));
}

// The branch's 东城仓库 (3), kept by the branch's 赵管 (8), holds 5 at 35; 总仓库 (1), head
// office's, 10 at 30. The editor gives 东城仓库 head office's 钱总 (6) as its keeper between two
// sales from it; the first sale is then un-audited and audited again. After every step each
// store's inventory account (39) is read with the sqlite3 program against the stock at cost of its
// warehouses: 总仓库 head office's, 东城仓库 the branch's.
class WarehouseBooksTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        forms::setEndWhenNoWindowLeft(false);
        RecordRow admin;
        admin.setId(1);
        currentOperatorRow = admin;
        run("insert into mdxx (ID, BH, MC, XS) values (2, '002', '东城分店', '假')");
        run("insert into ygsj (ID, BH, MC, MDID, XS, YWY) values (6, 'YG-06', '钱总', '1', '假', '真'),"
            " (8, 'YG-08', '赵管', '2', '假', '真')");
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2, YGID, SXYGID, MDID) values (3, '00003', '东城仓库', '假', '0', '0', '8', '', '2')");
        run("insert into pjkc (PJID, KFID, Qty, JJSL, Price) values ('7', '1', 10, 0, 30), ('7', '3', 5, 0, 35)");
        run("insert into djfygl (DJID, ZHID, KFID, JE, KID, MDID) values ('qc', '39', '1', 300, '25', '1'), ('qc', '39', '3', 175, '25', '2')");
    }
    // Per store: "store|39|stock at cost", to the cent.
    std::string byStore()
    {
        return sqliteTool("select s, printf('%.2f', sum(b)), printf('%.2f', sum(v)) from ("
                          " select MDID as s, JE as b, 0 as v from djfygl where ZHID = '39'"
                          " union all select case KFID when '1' then '1' else '2' end, 0, Qty * Price from pjkc)"
                          " group by s order by s");
    }
    // A sale of one piece from 东城仓库 by the branch, saved and audited; its ID.
    std::string sale()
    {
        RecordRow header = newHeader("3", "7");
        header.set("KFID", "3");
        header.set("MDID", "2");
        RecordRow goods = line("7", "-1", "50", "35");
        goods.set("KFID", "3");
        EXPECT_EQ("", documentEngine.writeDocument(header, list({goods}), rulesOf("xs")));
        const std::string id = header.get("ID");
        audit(id);
        return id;
    }
    void audit(const std::string& id)
    {
        EXPECT_EQ("", documentEngine.auditDocument(RecordList(), id, "", "3", "7", "", "-1", "3", "50", "0", "0", rulesOf("xs"), "", "", "",
                                                   nullptr, ""));
    }
};

TEST_F(WarehouseBooksTest, AKeeperFromAnotherStoreLeavesTheWarehousesBooksWhereItsGoodsAre)
{
    ASSERT_EQ("1|300.00|300.00\n2|175.00|175.00", byStore());
    const std::string first = sale();
    EXPECT_EQ("1|300.00|300.00\n2|140.00|140.00", byStore());

    warehouseEditId = "3";
    {
        WarehouseEditForm e;
        e.load();
        for (int i = 0; i < e.keeperBox.count(); ++i)
            if (e.keeperBox.itemText(i) == "钱总") e.keeperBox.choose(i);
        ASSERT_EQ("钱总", e.keeperBox.text());
        testsupport::click(e.saveButton.widget());
        EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
    }
    EXPECT_EQ("6|2", sqliteTool("select YGID, MDID from kfsj where ID = 3"));

    sale();
    EXPECT_EQ("1|300.00|300.00\n2|105.00|105.00", byStore());

    // Un-audited, the first sale's goods stay out and its 39 comes back to the branch.
    ASSERT_EQ("", documentEngine.unauditDocument(first, true));
    EXPECT_EQ("1|300.00|300.00\n2|140.00|105.00", byStore());
    audit(first);
    EXPECT_EQ("1|300.00|300.00\n2|105.00|105.00", byStore());
}

// The inventory account is no account for money: a document naming it is refused before anything
// is written.
TEST_F(WarehouseBooksTest, NoMoneyIsPostedOnTheInventoryAccount)
{
    RecordRow header = newHeader("3", "7");
    header.set("KFID", "3");
    RecordRow goods = line("7", "-1", "50", "35");
    goods.set("KFID", "3");
    ASSERT_EQ("", documentEngine.writeDocument(header, list({goods}), rulesOf("xs")));
    const std::string id = header.get("ID");
    const std::string books = byStore();
    EXPECT_EQ("帐户不能是库存商品科目：它只随货品出入库记账，请另选！",
              documentEngine.auditDocument(RecordList(), id, "", "3", "7", "", "39", "3", "50", "50", "0", rulesOf("xs"), "", "", "", nullptr,
                                           ""));
    EXPECT_EQ(books, byStore());
    EXPECT_EQ("1", sqliteTool("select ifnull(SH, '') <> '3' from wxsj where ID = " + id));
    EXPECT_EQ("帐户不能是库存商品科目：它只随货品出入库记账，请另选！", engine::postedAccountRefusal(" 39"));
    EXPECT_EQ("", engine::postedAccountRefusal("2"));
}

// A warehouse typed and not saved is asked about before Esc, the close box or 取消 drop it; one
// opened and left as it was closes unasked.
TEST_F(WarehouseTest, ATypedWarehouseIsAskedAboutBeforeTheEditorCloses)
{
    testsupport::EditorUnderClose editor;
    editor.open = [] {
        warehouseEditId.clear();
        warehouseEditMode = 1;
        return testsupport::loadedEditor<WarehouseEditForm>();
    };
    editor.type = [](forms::Window& w) {
        auto& e = dynamic_cast<WarehouseEditForm&>(w);
        testsupport::click(e.nameBox.widget());
        testsupport::typeGbk(e.nameBox.widget(), "城西库");
        forms::pumpEvents();
    };
    editor.closeButton = [](forms::Window& w) { return dynamic_cast<WarehouseEditForm&>(w).cancelButton.widget(); };
    editor.stored = [this] { return sqliteTool("select ifnull(group_concat(MC), '-') from kfsj where MC = '城西库'"); };
    editor.storedAfterSave = "城西库";
    testsupport::expectAskedBeforeTypingGoes(editor);

    warehouseEditId = "3";
    WarehouseEditForm e;
    e.load();
    testsupport::click(e.phoneBox.widget());
    platform::clearShownMessages();
    e.widget()->close();
    forms::pumpEvents();
    EXPECT_FALSE(e.loaded());
    EXPECT_TRUE(messages().empty());
}

}  // namespace warehousetests
