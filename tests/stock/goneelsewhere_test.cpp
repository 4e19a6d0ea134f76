// Warehouses and parts that another workstation deleted while a list showed them: 修改 opens no
// editor and inserts nothing, an editor whose row went meanwhile never inserts one and keeps what
// was typed, and a delete names the row and lets it go, read back by the sqlite3 tool.
#include "stockfixture.h"

#include "platform/forms/qtbridge.h"
#include "stock/goodslistform.h"
#include "stock/parteditform.h"
#include "stock/warehouseforms.h"
#include "stock/warehouserules.h"
#include "support/gridinput.h"
#include "support/panelinput.h"
#include "support/toolclick.h"

#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Runs the same three situations over warehouses and parts, with a table of cases holding what
// differs: the table, the row, the expected messages and how to open the list and fill the editor.
// A test opens the list, selects the row while it still exists, has it deleted by a second writer,
// presses a toolbar button, and then compares messages, grid and table. The window owns the form,
// while grid and toolbar point into it and are valid only as long as it lives.
struct StockListOpen {
    std::unique_ptr<forms::Window> window;
    forms::EGrid* grid = nullptr;
    forms::ToolBar* toolbar = nullptr;
};

// The name must be the one stored under the id, since the row is clicked by name and deleted by
// id. The refusals are compared as whole texts.
struct StockGoneCase {
    const char* kind;
    const char* table;
    const char* id;
    const char* name;
    const char* editRefusal;
    const char* saveRefusal;
    const char* deleteRefusal;
    std::function<StockListOpen()> open;
    // In the editor: types a new name and presses 保存; answers the name as the editor shows it.
    std::function<std::string(forms::Window&)> typeAndSave;
};

class StockGoneTest : public StockTest {
protected:
    void SetUp() override
    {
        // The base comes first, as run below needs the database it sets up.
        StockTest::SetUp();
        // These globals outlive a window, so a value left by an earlier test would reach the
        // editor opened here.
        warehouseEditId.clear();
        warehouseEditMode = 0;
        // Row 3 is the one deleted; row 4 stays, so the comparison of the remaining rows has
        // something to compare.
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2, SXYGID) values (3, 'KF-0003', '城东库', '假', '0', '0', '-1'),"
            " (4, 'KF-0004', '城西库', '假', '0', '0', '-1')");
        platform::shownModals().clear();
    }

    static std::vector<StockGoneCase> cases()
    {
        return {
            {"warehouse", "kfsj", "3", "城东库", "仓库【城东库】已被其他工作站删除，不能修改。",
             "仓库“城东库”已被其他工作站删除，本次没有写入任何数据。", "仓库【城东库】已被其他工作站删除，本次没有写入任何数据。",
             [] {
                 auto form = std::make_unique<WarehouseListForm>();
                 form->load();
                 // The addresses are taken before the move, which leaves form null. The window
                 // itself stays where it is on the heap, so both pointers remain good.
                 StockListOpen list{nullptr, &form->grid, &form->toolbar};
                 list.window = std::move(form);
                 return list;
             },
             [](forms::Window& w) {
                 // The cast to a reference throws if some other window was opened.
                 auto& e = dynamic_cast<WarehouseEditForm&>(w);
                 e.nameBox.setText("城东新库");
                 testsupport::click(e.saveButton.widget());
                 // Read after the click, so it is what the editor still shows once the save was
                 // refused.
                 return e.nameBox.text();
             }},
            {"part", "pjsj", "20", "铜管", "货品【铜管】已被其他工作站删除，不能修改。",
             "配件“铜管”（PJ-0001）已被其他工作站删除，本次没有写入任何数据。", "货品【铜管】已被其他工作站删除，本次没有写入任何数据。",
             [] {
                 auto form = std::make_unique<GoodsListForm>();
                 form->load();
                 StockListOpen list{nullptr, &form->grid, &form->toolbar};
                 list.window = std::move(form);
                 return list;
             },
             [](forms::Window& w) {
                 auto& e = dynamic_cast<PartEditForm&>(w);
                 testsupport::typeAndEnter(e.partFieldPanel, "MC", "紫铜管");
                 testsupport::click(e.saveButton.widget());
                 return e.partFieldPanel.getFieldText(e.partFieldPanel.findField("MC"));
             }},
        };
    }

    // The row showing the name in any column, and that column; 0 when none does.
    static int rowOf(const forms::EGrid& grid, const std::string& name, int* column = nullptr)
    {
        // Starts below the heading row, which leaves 0 free to mean "not found".
        for (int r = 1; r < grid.rowCount(); ++r)
            for (int c = 0; c < grid.colCount(); ++c)
                if (grid.cellText(r, c) == name) {
                    if (column) *column = c;
                    return r;
                }
        return 0;
    }
    static void clickRow(const forms::EGrid& grid, const std::string& name)
    {
        int column = 0;
        const int row = rowOf(grid, name, &column);
        // A failure leaves this helper, not the calling test, but keeps the click off the heading
        // row.
        ASSERT_GT(row, 0) << name;
        testsupport::clickCell(grid, row, column);
    }
    static void clickTool(forms::ToolBar& toolbar, const std::string& caption) { testsupport::clickTool(toolbar, caption); }
    std::string othersOf(const StockGoneCase& c)
    {
        // Leaves the case's own row out, so the text taken before the deletion is what rowsOf must
        // give after it.
        return sqliteTool(std::string("select ID, MC from ") + c.table + " where ID <> " + c.id + " order by ID");
    }
    std::string rowsOf(const StockGoneCase& c) { return sqliteTool(std::string("select ID, MC from ") + c.table + " order by ID"); }
};

}  // namespace

// The row is selected first and deleted afterwards, so the button acts on a row the grid still
// shows.
TEST_F(StockGoneTest, EditingARowDeletedElsewhereOpensNoEditorInsertsNothingAndNamesIt)
{
    for (const StockGoneCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        platform::clearShownMessages();
        platform::shownModals().clear();
        StockListOpen list = c.open();
        clickRow(*list.grid, c.name);
        const std::string others = othersOf(c);
        writeElsewhere(std::string("delete from ") + c.table + " where ID = " + c.id);
        clickTool(*list.toolbar, "修改");
        EXPECT_TRUE(platform::shownModals().empty()) << platform::shownModals().front().form;
        // Comparing the whole list demands exactly one message.
        EXPECT_EQ(std::vector<std::string>{c.editRefusal}, messages());
        // An extra line here would be the deleted row inserted again.
        EXPECT_EQ(others, rowsOf(c));
        EXPECT_EQ(0, rowOf(*list.grid, c.name));
        list.window->close();
    }
}

TEST_F(StockGoneTest, AnEditorWhoseRowWentMeanwhileNeverInsertsAndKeepsWhatWasTyped)
{
    for (const StockGoneCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        platform::clearShownMessages();
        StockListOpen list = c.open();
        clickRow(*list.grid, c.name);
        const std::string others = othersOf(c);
        std::string typed;
        bool stillOpen = false;
        // Runs inside the click on 修改 below, so the locals it captures by reference are alive, and
        // filled by the time they are checked.
        platform::scriptedModalSteps().push_back([&](forms::Window& editor) {
            // Deleted only now: earlier, 修改 would have refused and no editor would have opened.
            writeElsewhere(std::string("delete from ") + c.table + " where ID = " + c.id);
            typed = c.typeAndSave(editor);
            stillOpen = editor.loaded();
        });
        clickTool(*list.toolbar, "修改");
        EXPECT_EQ(std::vector<std::string>{c.saveRefusal}, messages());
        EXPECT_TRUE(stillOpen);
        // Neither the old name nor an empty box: for the part, 紫铜管 must still stand there, not 铜管.
        EXPECT_NE(std::string(c.name), typed);
        EXPECT_FALSE(typed.empty());
        EXPECT_EQ(others, rowsOf(c));
        list.window->close();
    }
}

TEST_F(StockGoneTest, DeletingARowDeletedElsewhereNamesItAndTheListLetsItGo)
{
    for (const StockGoneCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        platform::clearShownMessages();
        StockListOpen list = c.open();
        clickRow(*list.grid, c.name);
        writeElsewhere(std::string("delete from ") + c.table + " where ID = " + c.id);
        clickTool(*list.toolbar, "删除");
        // The refusal is the sole message, so no question whether to delete was put before it.
        EXPECT_EQ(std::vector<std::string>{c.deleteRefusal}, messages());
        EXPECT_EQ(0, rowOf(*list.grid, c.name));
        list.window->close();
    }
}
