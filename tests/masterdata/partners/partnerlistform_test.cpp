// The partner list and the manufacturer list as an operator uses them: the category tree and its
// menu, the search, paging, sorting, the toolbar's delete and the editor opened from the toolbar.
#include "partnerfixture.h"

#include "common/modules/windowregistry.h"
#include "masterdata/partners/manufacturerlistform.h"
#include "masterdata/partners/partnereditform.h"
#include "masterdata/partners/partnerlistform.h"
#include "platform/forms/app.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/qtbridge.h"
#include "platform/ini.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"
#include "support/messageanswers.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace {

// Runs the partner and manufacturer lists against four seeded partners and checks grid, tree,
// pager, menu and stored rows. A choice in the tree or a search fills the grid, and toolbar and
// menu actions then work on the current row or selection. Answers to menus, message boxes, file
// choices and modal windows are queued before the click that raises them. Grid row 0 is the
// header, column 2 the name and the last column the partner's ID.
class PartnerListTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        partner("20", "DW-01", "甲", "00000003#");
        // In 维修站 (7) and its parent 客户 (3), so it is listed under both. MDID ties it to store 5
        // for the store tests.
        partner("21", "DW-02", "乙", "00000007#00000003#", "MDID = '5'");
        partner("22", "DW-03", "丙", "00000012#");
        // The nine-character code of the repair category, without "#". This partner stays out of
        // the ordinary categories.
        partner("23", "DW-04", "自修丁", "0000000-6");
    }
    // Sorted by bytes, not in grid order; expected lists go through sortedNames() to match.
    static std::vector<std::string> names(const forms::EGrid& g)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, 2));
        std::sort(out.begin(), out.end());
        return out;
    }
    static int itemOf(const forms::TreeBox& t, const std::string& caption)
    {
        // Gives the first node with the caption, or -1. Indexes shift when categories are added or
        // moved, so tests look them up afresh.
        for (int i = 0; i < t.count(); ++i)
            if (t.itemCaption(i) == caption) return i;
        return -1;
    }
    // The menu item the operator picks from the next pop-up.
    static void pick(const std::string& item) { platform::scriptedMenuChoices().push_back(item); }
    // The grid row of the partner of that name; 0 when it is not listed.
    static int rowOfName(const forms::EGrid& g, const std::string& name)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, 2) == name) return r;
        return 0;
    }
};

}  // namespace

TEST_F(PartnerListTest, OpensOnTheFirstCategoryWithTheLayoutsColumns)
{
    PartnerListForm f;
    f.load();
    EXPECT_EQ("编号", f.grid.cellText(0, 1));
    EXPECT_EQ("单位名称", f.grid.cellText(0, 2));
    EXPECT_EQ("id", f.grid.cellText(0, f.grid.colCount() - 1));
    // The ID column has no width: the operator does not see it, but the row actions and these
    // tests can read it.
    EXPECT_EQ(0, f.grid.columnWidth(f.grid.colCount() - 1));
    EXPECT_EQ(11, f.grid.colCount());  // marker, nine shown fields, id
    // The column records count from 1, so count() addresses the last one.
    EXPECT_EQ("ID", f.partnerListColumns.at(f.partnerListColumns.count()).get("LM"));
    EXPECT_EQ(1, f.tree.selectedIndex());
    EXPECT_EQ(sortedNames({"乙", "甲"}), names(f.grid));
    // The folded height of the options; clicking the options button opens them to 160.
    EXPECT_EQ(26, f.optionsPanel.height());
    EXPECT_EQ(150, f.splitter.position());

    f.tree.choose(itemOf(f.tree, "所有分类"));
    // The root lists partners of every ordinary category but not 自修丁, who belongs to the repair
    // category.
    EXPECT_EQ(sortedNames({"丙", "乙", "甲"}), names(f.grid));
    f.tree.choose(itemOf(f.tree, "维修站"));
    EXPECT_EQ(sortedNames({"乙"}), names(f.grid));
}

TEST_F(PartnerListTest, RepairCategoryBoxAndStoreRestriction)
{
    // This list needs the category as a row of its table to show the node.
    run("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (-6, '维修自分类', '-6', '-1', '3')");
    PartnerListForm f;
    f.load();
    f.tree.choose(itemOf(f.tree, "维修自分类"));
    // Empty although 自修丁 is stored there: repair partners appear only once the box in the options
    // is ticked.
    EXPECT_TRUE(names(f.grid).empty());
    testsupport::click(f.optionsButton.widget());
    EXPECT_EQ(160, f.optionsPanel.height());
    testsupport::click(f.repairCategoryBox.widget());
    // The tick is kept in sys.ini as 真.
    EXPECT_EQ("真", platform::getPrivateProfileString("khsj", "含维修自分类", "", sysIniPath));
    // Leaving the node and choosing it again fills the grid under the new setting.
    f.tree.choose(itemOf(f.tree, "客户"));
    f.tree.choose(itemOf(f.tree, "维修自分类"));
    EXPECT_EQ(sortedNames({"自修丁"}), names(f.grid));

    // A store's operator without right 5225 sees the store's partners; with it, every store's.
    currentStoreId = "5";
    RecordRow clerk;
    clerk.setId(9);
    // Rights are stored as #number=0 or 1#. Right 5225 is absent here, which counts as not
    // granted.
    clerk.set("QX", "#0000=0#");
    currentOperatorRow = clerk;
    f.tree.choose(itemOf(f.tree, "客户"));
    // 甲 has no store and drops out; 乙 belongs to store 5.
    EXPECT_EQ(sortedNames({"乙"}), names(f.grid));
    // The search keeps to the store too, as the pickers do.
    testsupport::click(f.searchButton.widget());
    EXPECT_EQ(sortedNames({"乙"}), names(f.grid));
    clerk.set("QX", "#0000=0#5225=1#");
    currentOperatorRow = clerk;
    // The change of rights shows once the grid is filled again, hence the detour over the root.
    f.tree.choose(itemOf(f.tree, "所有分类"));
    f.tree.choose(itemOf(f.tree, "客户"));
    EXPECT_EQ(sortedNames({"乙", "甲"}), names(f.grid));
}

TEST_F(PartnerListTest, SearchWithAQuoteFromTheKeyboard)
{
    // The quote is doubled because partner() pastes its texts into the SQL; the stored name is
    // O'Neil.
    partner("24", "DW-05", "O''Neil", "00000003#");
    PartnerListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    f.searchBox.setFocus();
    // Typed with a single quote, as an operator would. An unescaped quote would break the query
    // and bring up an error message.
    f.searchBox.setText("O'N");
    testsupport::key(f.searchBox.widget(), Qt::Key_Return);
    EXPECT_EQ(sortedNames({"O'Neil"}), names(f.grid));
    EXPECT_TRUE(messages().empty());
}

TEST_F(PartnerListTest, PagingSortingAndTheChildCardMarker)
{
    // Set before the form loads, so the first page already holds two partners.
    listPageSize = 2;
    partner("24", "DW-05", "戊", "00000003#");
    // ZMP names partner 20 as the parent. Such a child card is not a row of its own: 客户 counts 甲,
    // 乙 and 戊, three records.
    partner("25", "DW-06", "子", "00000003#", "ZMP = '20', GDDH = '555'");
    PartnerListForm f;
    f.load();
    // The header and two partners; page 2 has the header and the one left over.
    EXPECT_EQ(3, f.grid.rowCount());
    EXPECT_NE(std::string::npos, f.pagerBar.content().find("共[3]条记录"));
    f.pagerBar.raise(forms::ev::LinkClicked, 0, 0, "page:2");
    EXPECT_EQ(2, f.grid.rowCount());

    // Takes effect with the next filling of the grid, which the two choices below bring about.
    listPageSize = 100;
    f.tree.choose(itemOf(f.tree, "所有分类"));
    f.tree.choose(itemOf(f.tree, "客户"));
    // Header clicks alternate the direction whichever column is clicked.
    f.grid.raise(forms::ev::CellClicked, 0, 1);
    // The first header click sorts descending and puts ▽ into the header, the second sorts
    // ascending.
    EXPECT_EQ("DW-05", f.grid.cellText(1, 1));
    EXPECT_NE(std::string::npos, f.grid.cellText(0, 1).find("▽"));
    f.grid.raise(forms::ev::CellClicked, 0, 1);
    EXPECT_EQ("DW-01", f.grid.cellText(1, 1));

    // Every partner row is marked "+": on 甲 it shows its child card, a second click takes it away
    // and leaves the other partners; on a row without child cards it turns "-" and removes nothing.
    int row = 1;
    ASSERT_EQ("甲", f.grid.cellText(row, 2));
    EXPECT_EQ("+", f.grid.cellText(2, 0));
    f.grid.raise(forms::ev::CellClicked, row, 0);
    EXPECT_EQ("-", f.grid.cellText(row, 0));
    // A child row is laid out differently from a partner row: its name stands in column 1 and its
    // phone in column 2.
    EXPECT_EQ("子", f.grid.cellText(row + 1, 1));
    EXPECT_EQ("555", f.grid.cellText(row + 1, 2));
    f.grid.raise(forms::ev::CellClicked, row, 0);
    EXPECT_EQ("+", f.grid.cellText(row, 0));
    // The header and three partners, the child card gone again.
    EXPECT_EQ(4, f.grid.rowCount());
    f.grid.raise(forms::ev::CellClicked, 2, 0);
    EXPECT_EQ("-", f.grid.cellText(2, 0));
    f.grid.raise(forms::ev::CellClicked, 2, 0);
    EXPECT_EQ("-", f.grid.cellText(2, 0));
    EXPECT_EQ(4, f.grid.rowCount());
}

TEST_F(PartnerListTest, CollapsingTakesOnlyTheChildCardsAway)
{
    partner("25", "DW-06", "子", "00000003#", "ZMP = '20', GDDH = '555'");
    PartnerListForm f;
    f.load();
    f.tree.choose(itemOf(f.tree, "客户"));
    // Two clicks on the code's header: 甲 (DW-01) first, 乙 below.
    QHeaderView* header = testsupport::gridView(f.grid)->horizontalHeader();
    // The middle of column 1's header: a section that starts at 30 and is 80 wide is clicked at
    // 70.
    const QPoint codeHeader(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    testsupport::click(header->viewport(), codeHeader);
    testsupport::click(header->viewport(), codeHeader);
    forms::pumpEvents();
    ASSERT_EQ("甲", f.grid.cellText(1, 2));
    ASSERT_EQ("乙", f.grid.cellText(2, 2));
    // 乙 has no child cards: its marker turns "-".
    testsupport::clickCell(f.grid, 2, 0);
    EXPECT_EQ("-", f.grid.cellText(2, 0));
    testsupport::clickCell(f.grid, 1, 0);
    // The child card is inserted at row 2 and pushes 乙 to row 3. Both rows below 甲 must be told
    // apart when 甲 is collapsed, as 乙 is marked "-" as well.
    ASSERT_EQ("子", f.grid.cellText(2, 1));
    ASSERT_EQ(4, f.grid.rowCount());
    testsupport::clickCell(f.grid, 1, 0);
    EXPECT_EQ("+", f.grid.cellText(1, 0));
    ASSERT_EQ(3, f.grid.rowCount());
    // 乙 is back in row 2 with its marker unchanged; a collapse that went by the "-" marks could
    // have taken it too.
    EXPECT_EQ("乙", f.grid.cellText(2, 2));
    EXPECT_EQ("-", f.grid.cellText(2, 0));
}

TEST_F(PartnerListTest, MoveToTakesEveryRowOfTheSelectedRange)
{
    partner("24", "DW-05", "戊", "00000003#");
    std::vector<std::string> moved;
    // Copies moveToIds when the window is asked for, the moment the list has to have filled it.
    registerWindow("MoveToCategoryForm", [&moved](const WindowRequest&) {
        moved = moveToIds;
        return std::make_unique<forms::Window>("MoveToCategoryForm", 300, 200, "移动到");
    });
    PartnerListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    f.tree.choose(itemOf(f.tree, "客户"));
    // Reorders the rows, so the selected range is compared with what the grid shows and not with
    // the order of insertion.
    f.grid.raise(forms::ev::CellClicked, 0, 1);
    ASSERT_EQ(4, f.grid.rowCount());
    // The first row clicked, the third with Shift: three rows.
    testsupport::clickCell(f.grid, 1, 2);
    QTest::mouseClick(testsupport::gridView(f.grid)->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      testsupport::cellCentre(f.grid, 3, 2));
    forms::pumpEvents();
    EXPECT_EQ(1, f.grid.selectionFirstRow());
    EXPECT_EQ(3, f.grid.selectionLastRow());
    std::vector<std::string> expected;
    // Collects the IDs from the hidden last column, top to bottom; moveToIds must have the same
    // order.
    for (int r = 1; r <= 3; ++r) expected.push_back(f.grid.cellText(r, f.grid.colCount() - 1));
    pick("移动到...");
    // The right click falls on the middle row. It must open the menu without reducing the
    // selection to that row.
    testsupport::click(testsupport::gridView(f.grid)->viewport(), testsupport::cellCentre(f.grid, 2, 2), Qt::RightButton);
    forms::pumpEvents();
    EXPECT_EQ(expected, moved);
    EXPECT_EQ(3u, moved.size());
    // The lambda refers to the local vector moved, so it must not stay registered once this test
    // ends.
    registerWindow("MoveToCategoryForm", {});
}

TEST_F(PartnerListTest, RowsOtherProgramsWroteWithoutXsOrXtAreListedAndDeleted)
{
    // In SQL a comparison with NULL is neither true nor false, so a plain test such as XS <> '真'
    // would silently drop this row.
    partner("26", "DW-07", "外来", "00000003#", "XS = NULL, XT = NULL");
    partner("27", "DW-08", "外来厂", "", "CJBZ = '真', XS = NULL");
    // partner() can write just a quoted text, so the missing category has to be set by a statement
    // of its own.
    run("update khsj set LBBM = NULL where ID = 27");
    PartnerListForm f;
    f.load();
    f.tree.choose(itemOf(f.tree, "所有分类"));
    EXPECT_EQ(sortedNames({"丙", "乙", "外来", "外来厂", "甲"}), names(f.grid));
    f.tree.choose(itemOf(f.tree, "客户"));
    EXPECT_EQ(sortedNames({"乙", "外来", "甲"}), names(f.grid));
    testsupport::click(f.searchButton.widget());
    // The search is not bound to the chosen category: 客户 is selected, yet 丙 from 厂家 and 外来厂
    // without a category are found.
    EXPECT_EQ(sortedNames({"丙", "乙", "外来", "外来厂", "甲"}), names(f.grid));

    // Looked up on each use, because the rows move when one is deleted.
    auto rowOf = [&](const std::string& name) { return rowOfName(f.grid, name); };
    testsupport::clickCell(f.grid, rowOf("外来"), 2);
    testsupport::answerMessage("是");
    f.toolbar.clickButton(3);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ("是否确认删除数据？（外来）", messages().back());
    // stored() answers "<no row>" when the query finds nothing, which sets a deleted row apart
    // from an empty name.
    EXPECT_EQ("<no row>", stored("select MC from khsj where ID = 26"));
    EXPECT_EQ(0, rowOf("外来"));

    ManufacturerListForm makers;
    makers.load();
    // Makers are chosen by CJBZ, not by category: 丙 is in 厂家 but has CJBZ 假 and is left out.
    EXPECT_EQ(sortedNames({"外来厂"}), names(makers.grid));
}

TEST_F(PartnerListTest, ADeleteThatRemovesNoRowKeepsTheGridRowAndSaysWhy)
{
    PartnerListForm f;
    f.load();
    f.tree.choose(itemOf(f.tree, "所有分类"));
    auto rowOf = [&](const std::string& name) { return rowOfName(f.grid, name); };
    // Made a system row, then a child card's parent, by another workstation while the list was open.
    testsupport::clickCell(f.grid, rowOf("甲"), 2);
    // The grid was filled before this change, so the refusal must rest on the row as it is stored
    // now.
    writeElsewhere("update khsj set XT = '真' where ID = 20");
    f.toolbar.clickButton(3);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ("删除失败，此记录设置为不可删除！", messages().back());
    EXPECT_NE(0, rowOf("甲"));
    testsupport::clickCell(f.grid, rowOf("乙"), 2);
    // The new row's ZMP points at 乙, who now counts as having related data.
    writeElsewhere("insert into khsj (ID, BH, MC, ZMP, KFBZ) values (40, 'DW-40', '乙的分店', '21', '真')");
    f.toolbar.clickButton(3);
    EXPECT_EQ("此记录还有相关数据，不能删除或设置期初！", messages().back());
    EXPECT_NE(0, rowOf("乙"));
    // Deleted elsewhere meanwhile: said so by its name before any question, and the row leaves the list.
    testsupport::clickCell(f.grid, rowOf("丙"), 2);
    writeElsewhere("delete from khsj where ID = 22");
    f.toolbar.clickButton(3);
    EXPECT_EQ("往来单位【丙】已被其他工作站删除，本次没有写入任何数据。", messages().back());
    EXPECT_EQ(0, rowOf("丙"));
}

TEST_F(PartnerListTest, ToolbarDeleteAndEdit)
{
    // A row of wxsj whose DWID is 21 refers to 乙 and blocks the deletion.
    run("insert into wxsj (ID, BH, DWID) values (1, 'WX-1', '21')");
    PartnerListForm f;
    f.load();
    f.tree.choose(itemOf(f.tree, "所有分类"));
    auto rowOf = [&](const std::string& name) { return rowOfName(f.grid, name); };
    // The toolbar works on the grid's current row, so setting the focus cell is enough to pick the
    // partner.
    f.grid.setFocusCell(rowOf("乙"), 1);
    f.toolbar.clickButton(3);
    EXPECT_EQ("此记录还有相关数据，不能删除或设置期初！", messages().back());
    EXPECT_NE(0, rowOf("乙"));

    testsupport::answerMessage("是");
    ASSERT_NE(std::string::npos, f.pagerBar.content().find("共[3]条记录")) << f.pagerBar.content();
    f.grid.setFocusCell(rowOf("甲"), 1);
    f.toolbar.clickButton(3);
    EXPECT_EQ(0, rowOf("甲"));
    EXPECT_EQ("<no row>", stored("select MC from khsj where ID = 20"));
    EXPECT_NE(std::string::npos, f.pagerBar.content().find("共[2]条记录")) << "the pager follows the delete";

    // Edit opens the editor on the current row's partner; its save rewrites that row.
    f.grid.setFocusCell(rowOf("丙"), 1);
    // Queued first, since the edit button opens the editor modally and returns after it has
    // closed.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& editor = dynamic_cast<PartnerEditForm&>(w);
        // The list hands the partner over through this global; 22 is the ID of 丙.
        EXPECT_EQ("22", partnerEditId);
        editor.partnerEditPanel.setFieldText(editor.partnerEditPanel.findField("MC"), "丙 改");
        editor.saveButton.click();
    });
    f.toolbar.clickButton(2);
    EXPECT_NE(0, rowOf("丙 改"));
}

TEST_F(PartnerListTest, CategoryMenuAddsRenamesMovesAndDeletes)
{
    PartnerListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    // Root: only a child may be added; 删除 off.
    f.tree.choose(0);
    // An empty choice closes the menu without picking anything. The menu is raised only so that
    // its enabled items can be read.
    pick("");
    f.tree.raise(forms::ev::RightButtonDown);
    EXPECT_TRUE(f.categoryMenu.itemEnabled("新增下级分类"));
    EXPECT_FALSE(f.categoryMenu.itemEnabled("新增同级分类"));
    EXPECT_FALSE(f.categoryMenu.itemEnabled("删除"));
    // 客户 has a child: no delete; first among its siblings: only down.
    f.tree.choose(itemOf(f.tree, "客户"));
    pick("");
    f.tree.raise(forms::ev::RightButtonDown);
    EXPECT_FALSE(f.categoryMenu.itemEnabled("删除"));
    EXPECT_FALSE(f.categoryMenu.itemEnabled("向上移动"));
    EXPECT_TRUE(f.categoryMenu.itemEnabled("向下移动"));

    pick("向下移动");
    f.tree.raise(forms::ev::RightButtonDown);
    // Moving 客户 down swaps it with 厂家, its one following sibling.
    EXPECT_LT(itemOf(f.tree, "厂家"), itemOf(f.tree, "客户"));
    // The selection is checked by category ID, not by index: it has to follow the moved node, and
    // the grid must still show its partners.
    EXPECT_EQ(3, f.tree.itemValue(f.tree.selectedIndex()));
    EXPECT_EQ(sortedNames({"乙", "甲"}), names(f.grid));
    pick("向上移动");
    f.tree.raise(forms::ev::RightButtonDown);
    EXPECT_LT(itemOf(f.tree, "客户"), itemOf(f.tree, "厂家"));

    // A new child under 厂家, named by the operator with a quote in it.
    f.tree.choose(itemOf(f.tree, "厂家"));
    pick("新增下级分类");
    f.tree.raise(forms::ev::RightButtonDown);
    int added = f.tree.selectedIndex();
    // A new category starts with the name 分类 and is selected, ready to be renamed.
    EXPECT_EQ("分类", f.tree.itemCaption(added));
    f.tree.setItemCaption(added, "O'Brien 厂");
    // Raises the event that ends a label edit, with the new text; it is this event that stores the
    // name.
    f.tree.raise(forms::ev::LabelEditEnded, added, 0, "O'Brien 厂");
    const std::string id = std::to_string(f.tree.itemValue(added));
    EXPECT_EQ("O'Brien 厂", stored("select MC from khlbsj where ID = " + id));
    // The parent's ID, 12 for 厂家, shows that the node was added below and not beside it.
    EXPECT_EQ("12", stored("select FXMBH from khlbsj where ID = " + id));
    // An empty name stores nothing.
    f.tree.raise(forms::ev::LabelEditEnded, added, 0, "");
    EXPECT_EQ("O'Brien 厂", stored("select MC from khlbsj where ID = " + id));

    // 厂家 has partners (丙) and now a child; the new node has neither and goes.
    f.tree.choose(itemOf(f.tree, "O'Brien 厂"));
    testsupport::answerMessage("是");
    pick("删除");
    f.tree.raise(forms::ev::RightButtonDown);
    EXPECT_EQ("确定删除选定的类别名称吗？", messages().back());
    EXPECT_EQ(-1, itemOf(f.tree, "O'Brien 厂"));
    // The category must go from the table as well as from the tree.
    EXPECT_EQ("<no row>", stored("select MC from khlbsj where ID = " + id));
}

TEST_F(PartnerListTest, ExportWritesTheShownRowsWithoutTheIdColumn)
{
    PartnerListForm f;
    f.load();
    f.tree.choose(itemOf(f.tree, "所有分类"));
    // The path the save dialog will answer with, queued before the export button is clicked.
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\partners.xlsx");
    f.toolbar.clickButton(5);
    // Read back by the tests' own reader, so an error in the program's workbook code cannot cancel
    // itself out.
    std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("partners.xlsx"));
    ASSERT_EQ(1u, book.size());
    // The header and the three partners the root shows.
    ASSERT_EQ(4u, book[0].rows.size());
    EXPECT_EQ("编号", book[0].rows[0][1].text);
    EXPECT_EQ("单位名称", book[0].rows[0][2].text);
    EXPECT_EQ(10u, book[0].rows[0].size());  // marker and nine fields, no id
    std::vector<std::string> exported;
    for (std::size_t r = 1; r < book[0].rows.size(); ++r) exported.push_back(book[0].rows[r][2].text);
    std::sort(exported.begin(), exported.end());
    EXPECT_EQ(sortedNames({"甲", "乙", "丙"}), exported);
}

TEST_F(PartnerListTest, SplitterPositionIsClampedAndStored)
{
    platform::writePrivateProfileString("khsj", "fgt1", "120", sysIniPath);
    PartnerListForm f;
    f.load();
    // A stored 120 opens at 150, while dragging, below, goes as low as 33.
    EXPECT_EQ(150, f.splitter.position());
    f.splitter.raise(forms::ev::SplitterMoved, 20);
    EXPECT_EQ(33, f.splitter.position());
    // The position kept is the limited one, not the 20 the splitter was dragged to.
    EXPECT_EQ("33", platform::getPrivateProfileString("khsj", "fgt1", "", sysIniPath));
    EXPECT_EQ(33, f.leftPane.width());
}

TEST_F(PartnerListTest, RenderingOfTheListWithItsTree)
{
    run("update khsj set GDDH = '020-88886666', YDDH = '13800138000' where ID = 20");
    PartnerListForm f;
    f.load();
    f.tree.expand(itemOf(f.tree, "客户"));
    f.tree.choose(itemOf(f.tree, "所有分类"));
    ASSERT_TRUE(f.savePng(renderingPath("partner_list")));
    const QImage shown = testsupport::readRendering(renderingPath("partner_list"));
    ASSERT_FALSE(shown.isNull());

    // The pager line shows whole, without a scroll bar of its own, and it is written.
    EXPECT_LE(f.pagerBar.view().contentSize().height(), f.pagerBar.height());
    // The pager starts exactly where the grid ends, with neither gap nor overlap.
    EXPECT_EQ(f.grid.top() + f.grid.height(), f.pagerBar.top());
    EXPECT_LE(f.pagerBar.top() + f.pagerBar.height(), f.clientHeight());
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.pagerBar.widget())), 100);
    // The phone columns hold a whole number.
    const QFontMetrics metrics = f.grid.widget()->fontMetrics();
    for (int col = 1; col < f.grid.colCount(); ++col) {
        // Skips the columns whose caption does not begin with 电话.
        if (f.grid.cellText(0, col).find("电话") != 0) continue;
        // The measured number plus 8 pixels of room: a text 92 wide needs a column of at least
        // 100.
        EXPECT_GE(f.grid.columnWidth(col), metrics.horizontalAdvance(forms::toQ("020-88886666")) + 8) << col;
    }
    // The tree shows its categories and the grid its three rows.
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.tree.widget())), 100);
    const QRect rows = testsupport::areaIn(f.widget(), testsupport::gridView(f.grid)->viewport());
    const int rowHeight = f.grid.rowHeight(1);
    EXPECT_GT(testsupport::darkPixels(shown, QRect(rows.left(), rows.top(), rows.width(), 3 * rowHeight)), 100);
    // Three rows fill the first three bands of the grid. With rows 24 high the examined band runs
    // from 96 to 120, one row clear of the last partner, and must be blank.
    EXPECT_EQ(0, testsupport::darkPixels(shown, QRect(rows.left(), rows.top() + 4 * rowHeight, rows.width(), rowHeight)));
}

TEST_F(PartnerListTest, ManufacturerListModes)
{
    partner("30", "DW-10", "厂甲", "", "CJBZ = '真', KFBZ = '假'");
    // XS marks a partner as retired and keeps it off the list; XT below marks a system row, which
    // is listed but cannot be deleted.
    partner("31", "DW-11", "厂乙停用", "", "CJBZ = '真', XS = '真'");
    partner("32", "DW-12", "厂丙系统", "", "CJBZ = '真', XT = '真'");
    ManufacturerListForm f;
    f.load();
    EXPECT_EQ(sortedNames({"厂丙系统", "厂甲"}), names(f.grid));
    // The box alone is not relied on here: the search that follows fills the grid with the retired
    // makers included.
    testsupport::click(f.retiredBox.widget());
    testsupport::click(f.searchButton.widget());
    EXPECT_EQ(sortedNames({"厂丙系统", "厂乙停用", "厂甲"}), names(f.grid));

    auto rowOf = [&](const std::string& name) { return rowOfName(f.grid, name); };
    f.grid.setFocusCell(rowOf("厂丙系统"), 1);
    f.toolbar.clickButton(3);
    EXPECT_EQ("删除失败，此记录设置为不可删除！", messages().back());

    // New: the editor in manufacturer mode, no category preselected; the new maker lands in row 1.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& editor = dynamic_cast<PartnerEditForm&>(w);
        // The list raises this flag before it opens the editor; the check further down shows that
        // it is lowered again.
        EXPECT_EQ(1, newPartnerIsManufacturer);
        EXPECT_EQ("客户标志", editor.makerBox.caption());
        editor.partnerEditPanel.setFieldText(editor.partnerEditPanel.findField("MC"), "新厂");
        editor.saveButton.click();
    });
    f.toolbar.clickButton(1);
    EXPECT_EQ("新厂", f.grid.cellText(1, 2));
    // A maker added here is not a customer too, because the customer box was left alone.
    EXPECT_EQ("真|假", stored("select CJBZ || '|' || KFBZ from khsj where MC = '新厂'"));
    EXPECT_EQ(0, newPartnerIsManufacturer);
    ASSERT_TRUE(f.savePng(renderingPath("manufacturer_list")));
    const QImage shown = testsupport::readRendering(renderingPath("manufacturer_list"));
    EXPECT_LE(f.pagerBar.view().contentSize().height(), f.pagerBar.height());
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.pagerBar.widget())), 100);
    // Four makers, and nothing below them.
    const QRect rows = testsupport::areaIn(f.widget(), testsupport::gridView(f.grid)->viewport());
    const int rowHeight = f.grid.rowHeight(1);
    // The fourth maker's band must hold text. The band after the next must be blank, which proves
    // there are no further rows.
    EXPECT_GT(testsupport::darkPixels(shown, QRect(rows.left(), rows.top() + 3 * rowHeight, rows.width(), rowHeight)), 20);
    EXPECT_EQ(0, testsupport::darkPixels(shown, QRect(rows.left(), rows.top() + 5 * rowHeight, rows.width(), rowHeight)));
}

TEST_F(PartnerListTest, TheManufacturerListKeepsToTheStoreAsThePartnerListDoes)
{
    partner("30", "DW-10", "总店厂", "", "CJBZ = '真', KFBZ = '假', MDID = '1'");
    partner("31", "DW-11", "分店厂", "", "CJBZ = '真', KFBZ = '假', MDID = '5'");
    currentStoreId = "5";
    RecordRow clerk;
    clerk.setId(9);
    // Without right 5225 the clerk of store 5 sees that store's maker; with it, the makers of both
    // stores. The expected names are sorted, as names() sorts too.
    for (const auto& [rights, shown] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"#90012=1#", {"分店厂"}}, {"#5225=1#", sortedNames({"分店厂", "总店厂"})}}) {
        clerk.set("QX", rights);
        currentOperatorRow = clerk;
        // Each pass opens a new form after the operator has been changed, so the rights apply from
        // the first filling.
        ManufacturerListForm f;
        f.load();
        EXPECT_EQ(shown, names(f.grid)) << rights;
        // An empty search must not widen the list beyond the store.
        testsupport::click(f.searchButton.widget());
        EXPECT_EQ(shown, names(f.grid)) << rights;
    }
}

TEST_F(PartnerListTest, WindowsAreOpenedByName)
{
    EXPECT_TRUE(isWindowRegistered("PartnerEditForm"));
    EXPECT_TRUE(isWindowRegistered("PartnerListForm"));
    EXPECT_TRUE(isWindowRegistered("ManufacturerListForm"));
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        EXPECT_EQ("单位信息编辑", w.caption());
        dynamic_cast<PartnerEditForm&>(w).cancelButton.click();
    });
    // Compared after the editor is cancelled, to show that opening and cancelling writes no
    // partner.
    const std::string before = stored("select count(*) from khsj");
    openWindow("PartnerEditForm");
    EXPECT_EQ(before, stored("select count(*) from khsj"));
    EXPECT_EQ(0, partnerEditSaved);
}

TEST_F(PartnerListTest, AFailedRenameShowsWhyAndKeepsTheOldName)
{
    PartnerListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    // Makes every change of a category name fail as a busy database would, while the rest of the
    // table can still be written.
    writeElsewhere("create trigger busy before update of MC on khlbsj begin select raise(abort, 'database is locked'); end");
    f.tree.choose(itemOf(f.tree, "厂家"));
    pick("重命名");
    f.tree.raise(forms::ev::RightButtonDown);
    // The rename opens a line edit inside the tree; finding none would mean that the menu item did
    // not start the edit.
    auto* editor = f.tree.widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    editor->setText(QString::fromUtf8(u8"供应商"));
    // Return ends the edit and sets off the write that the trigger aborts.
    QTest::keyClick(editor, Qt::Key_Return);
    forms::pumpEvents();
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(std::string::npos, messages().back().find("database is locked"));
    EXPECT_NE(-1, itemOf(f.tree, "厂家"));
    EXPECT_EQ(-1, itemOf(f.tree, "供应商"));
    // The line edit stays open, so the operator can try again, while node and table keep the old
    // name.
    EXPECT_TRUE(f.tree.editingLabel());
    EXPECT_EQ("厂家", stored("select MC from khlbsj where ID = 12"));
}
