// The warehouse list and editor: the filter band, the three kinds made from the 新增 menu, the staff
// store's employee, the code and its counter, edit and delete.
#include "stockfixture.h"

#include "support/gridinput.h"
#include "support/renderingcheck.h"

#include "data/mastertables.h"
#include "platform/forms/app.h"
#include "stock/warehouseforms.h"
#include "stock/warehouserules.h"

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

    // A stock row of quantity 0 still refers to the warehouse.
    run("insert into pjkc (PJID, KFID, Qty) values ('20', '3', 0)");
    testsupport::clickCell(f.grid, 1, 1);
    f.toolbar.clickButton(3);
    EXPECT_EQ("此记录还有相关数据，不能删除或设置期初！", lastMessage());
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

}  // namespace warehousetests
