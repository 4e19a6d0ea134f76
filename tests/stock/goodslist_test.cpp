// The goods list as an operator uses it: the category tree and its menu, the searches, paging,
// sorting and the toolbar's delete and export.
#include "stockfixture.h"

#include "stock/goodslistform.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/qtbridge.h"
#include "support/gridinput.h"
#include "support/popuprender.h"
#include "support/renderingcheck.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace goodslist {

// Drives the goods list through its own controls and checks the grid, the messages and the
// database file against each other. The tests build a form, load it, and act on the tree, search
// boxes, pager, header or toolbar. Menu picks, answers to questions, file choices and steps for
// modal windows are queued before the action that uses them, since that action runs to its end
// before the test goes on. Tests that type or click make the window active first. The helpers rely
// on row 0 being the heading and column 3 the name.
class GoodsListTest : public StockTest {
protected:
    // Sorted by bytes, so a comparison says which parts are shown and not in what order; the
    // expected names go through sorted() for the same reason.
    static std::vector<std::string> names(const forms::EGrid& g)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, 3));
        std::sort(out.begin(), out.end());
        return out;
    }
    // Answers 0, the heading row, when no part has the name, so a caller can test for absence with
    // 0.
    static int rowOf(const forms::EGrid& g, const std::string& name)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, 3) == name) return r;
        return 0;
    }
    // Types key by key into the real line edit, so the box reacts as it does to an operator, and
    // ends with Return, which starts the search. The events are pumped so that anything still
    // waiting has run before the grid is read.
    static void typeInto(forms::EditBox& box, const std::string& text)
    {
        auto* edit = static_cast<QLineEdit*>(box.widget());
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(text));
        testsupport::key(edit, Qt::Key_Return);
        forms::pumpEvents();
    }
    // Finds a kind by its caption, so the tests do not depend on the order of the entries; -1 when
    // it is not offered.
    static int kindEntry(const forms::ComboBox& box, const std::string& name)
    {
        for (int i = 0; i < box.count(); ++i)
            if (box.itemText(i) == name) return i;
        return -1;
    }
};

TEST_F(GoodsListTest, CategoriesListTheirOwnPartsOnly)
{
    GoodsListForm f;
    f.load();
    EXPECT_EQ("编号", f.grid.cellText(0, 1));
    EXPECT_EQ("货品物料名称", f.grid.cellText(0, 3));
    EXPECT_EQ("id", f.grid.cellText(0, f.grid.colCount() - 1));
    // The id column is in the grid for the program's use but has no width, so the operator does
    // not see it.
    EXPECT_EQ(0, f.grid.columnWidth(f.grid.colCount() - 1));
    // The first category is current at once.
    EXPECT_EQ(1, f.tree.selectedIndex());
    // 压缩机A is missing because it hangs in the subcategory 压缩机, while 遥控器 shows both here and under
    // 电视配件.
    EXPECT_EQ(sorted({"遥控器", "铜管"}), names(f.grid));
    EXPECT_EQ("1", f.grid.cellText(1, 0));
    EXPECT_EQ("2", f.grid.cellText(2, 0));

    f.tree.choose(itemOf(f.tree, "配件资料中心"));
    // The root shows parts of all categories, and also 螺丝, which none of the categories chosen
    // below lists. The retired 旧电机 stays out.
    EXPECT_EQ(sorted({"压缩机A", "螺丝", "遥控器", "铜管"}), names(f.grid));
    f.tree.choose(itemOf(f.tree, "电视配件"));
    EXPECT_EQ(sorted({"遥控器"}), names(f.grid));
    f.tree.choose(itemOf(f.tree, "压缩机"));
    EXPECT_EQ(sorted({"压缩机A"}), names(f.grid));
    f.tree.choose(itemOf(f.tree, "电机"));
    EXPECT_TRUE(names(f.grid).empty());

    // Kinds show by name, whichever form they were stored in.
    f.tree.choose(itemOf(f.tree, "配件资料中心"));
    // The column is looked up by its heading. 0 can stand for "not found", as the search starts at
    // column 1.
    int kindColumn = 0;
    for (int c = 1; c < f.grid.colCount(); ++c)
        if (f.grid.cellText(0, c) == "配件分类") kindColumn = c;
    ASSERT_GT(kindColumn, 0);
    EXPECT_EQ("配件", f.grid.cellText(rowOf(f.grid, "铜管"), kindColumn));
    EXPECT_EQ("配件", f.grid.cellText(rowOf(f.grid, "压缩机A"), kindColumn));
    EXPECT_EQ("工具", f.grid.cellText(rowOf(f.grid, "螺丝"), kindColumn));
}

TEST_F(GoodsListTest, KeywordSearchInTheCategoryByKindAndWithRetiredParts)
{
    // The quote is doubled because the name goes into SQL text; the row holds O'Neil with one
    // quote. The code ending in 12 puts the part into 电视配件, outside the category that is current
    // after loading.
    part("25", "PJ-0006", "O''Neil 铜管", "00000012#", "1", "BZ = '进口'");
    GoodsListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    f.leftPane.clickItem(1);
    // A typed quote has to reach the query as part of the keyword and not end its text.
    typeInto(f.keywordBox, "O'Neil");
    EXPECT_EQ(sorted({"O'Neil 铜管"}), names(f.grid));
    EXPECT_EQ(200, f.goodsListQuery.getPageSize());
    EXPECT_EQ("O'Neil 铜管", stored("select MC from pjsj where ID = 25"));

    // 铜管 in two parts; within 空调配件 only the first; the remark is searched too.
    f.keywordBox.setText("铜管");
    testsupport::click(f.findButton.widget());
    EXPECT_EQ(sorted({"O'Neil 铜管", "铜管"}), names(f.grid));
    // A click toggles the box: this one restricts the search to the current category, and the same
    // click further down lifts it again before the remark is searched.
    testsupport::click(f.currentCategoryBox.widget());
    testsupport::click(f.findButton.widget());
    EXPECT_EQ(sorted({"铜管"}), names(f.grid));
    testsupport::click(f.currentCategoryBox.widget());
    f.keywordBox.setText("进口");
    testsupport::click(f.findButton.widget());
    EXPECT_EQ(sorted({"O'Neil 铜管"}), names(f.grid));

    // 配件: the number 1, the older 备件 and the name itself; the retired part only when asked.
    f.keywordBox.setText("");
    // With the keyword empty, the kind alone decides what is found.
    f.kindBox.setCurrentIndex(kindEntry(f.kindBox, "配件"));
    testsupport::click(f.findButton.widget());
    EXPECT_EQ(sorted({"O'Neil 铜管", "压缩机A", "铜管"}), names(f.grid));
    // The box stays ticked from here on, so the search for 货品 below runs with retired parts
    // included as well.
    testsupport::click(f.retiredBox.widget());
    testsupport::click(f.findButton.widget());
    EXPECT_EQ(sorted({"O'Neil 铜管", "压缩机A", "旧电机", "铜管"}), names(f.grid));
    f.kindBox.setCurrentIndex(kindEntry(f.kindBox, "货品"));
    testsupport::click(f.findButton.widget());
    EXPECT_EQ(sorted({"遥控器"}), names(f.grid));
}

TEST_F(GoodsListTest, QuickSearchIgnoresCategoryAndRemark)
{
    // This part carries 铜管 only in its remark and has no category, so it must appear in the search
    // by code and stay out of the search by name.
    part("25", "PJ-0006", "遥控器电池", "", "1", "BZ = '铜管'");
    GoodsListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    f.tree.choose(itemOf(f.tree, "电视配件"));
    // PJ-000 is the common beginning of the codes, so parts from outside the chosen 电视配件 have to
    // come up too.
    typeInto(f.quickSearchBox, "PJ-000");
    EXPECT_EQ(sorted({"压缩机A", "螺丝", "遥控器", "遥控器电池", "铜管"}), names(f.grid));
    f.quickSearchBox.setText("铜管");
    testsupport::key(f.quickSearchBox.widget(), Qt::Key_Return);
    EXPECT_EQ(sorted({"铜管"}), names(f.grid));
}

TEST_F(GoodsListTest, PagesNumberFromOneAndHeaderClicksSortBothWays)
{
    // Has to be set before the list loads. Four parts in pages of three give a first page of 3
    // rows and a second of 1, which with the heading make the row counts 4 and 2 below.
    listPageSize = 3;
    GoodsListForm f;
    f.load();
    f.tree.choose(itemOf(f.tree, "配件资料中心"));
    ASSERT_EQ(4, f.grid.rowCount());
    f.pagerBar.raise(forms::ev::LinkClicked, 0, 0, "page:2");
    ASSERT_EQ(2, f.grid.rowCount());
    // The row number starts again at 1 on the second page instead of going on with 4.
    EXPECT_EQ("1", f.grid.cellText(1, 0));
    f.pagerBar.raise(forms::ev::LinkClicked, 0, 0, "page:1");
    ASSERT_EQ(4, f.grid.rowCount());

    QApplication::setActiveWindow(f.widget());
    auto* header = testsupport::gridView(f.grid)->horizontalHeader();
    // A point five pixels inside the second section, half way down, clear of the section's edge,
    // where a press could begin a resize.
    const QPoint codeHeader(header->sectionViewportPosition(1) + 5, header->height() / 2);
    testsupport::click(header->viewport(), codeHeader);
    std::vector<std::string> codes;
    for (int r = 1; r < f.grid.rowCount(); ++r) codes.push_back(f.grid.cellText(r, 1));
    testsupport::click(header->viewport(), codeHeader);
    std::vector<std::string> reversed;
    for (int r = 1; r < f.grid.rowCount(); ++r) reversed.push_back(f.grid.cellText(r, 1));
    std::reverse(reversed.begin(), reversed.end());
    // Holds only if a click sorts the rows of the shown page. Sorting all four parts a, b, c, d
    // would show a, b, c one way and d, c, b the other, and the second reversed is b, c, d.
    EXPECT_EQ(codes, reversed);
    // Which direction the first click gives is left open.
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()) || std::is_sorted(codes.rbegin(), codes.rend()));
}

TEST_F(GoodsListTest, AReferencedPartStaysAndAFreeOneGoes)
{
    // A document line that refers to part 20, which is 铜管.
    run("insert into wxmx (ID, DJID, PJID, SL) values (1, 1, 20, 1)");
    GoodsListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    testsupport::clickCell(f.grid, rowOf(f.grid, "铜管"), 3);
    f.toolbar.clickButton(3);
    EXPECT_EQ("此记录还有相关数据，不能删除或设置期初！", messages().back());
    EXPECT_NE(0, rowOf(f.grid, "铜管"));
    EXPECT_EQ("铜管", stored("select MC from pjsj where ID = 20"));

    // No at the question keeps the row; Yes deletes it.
    testsupport::clickCell(f.grid, rowOf(f.grid, "遥控器"), 3);
    // The answer is queued before the click, because the question is put and answered while
    // clickButton runs.
    answer("否");
    f.toolbar.clickButton(3);
    EXPECT_EQ("是否确认删除数据？（遥控器）", messages().back());
    EXPECT_EQ("遥控器", stored("select MC from pjsj where ID = 21"));
    // The row needs no new click: after the refusal it is still the selected one.
    answer("是");
    f.toolbar.clickButton(3);
    EXPECT_EQ(0, rowOf(f.grid, "遥控器"));
    EXPECT_EQ("", sqliteTool("select MC from pjsj where ID = 21"));
}

TEST_F(GoodsListTest, CategoryMenuAddsRenamesReordersAndDeletes)
{
    GoodsListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    // The root: only a child may be added.
    pick("");
    rightClickItem(f.tree, 0);
    EXPECT_TRUE(f.categoryMenu.itemEnabled("新增下级分类"));
    for (const char* off : {"新增同级分类", "重命名", "删除", "移动...", "向上移动", "向下移动"})
        EXPECT_FALSE(f.categoryMenu.itemEnabled(off)) << off;
    EXPECT_TRUE(f.categoryMenu.itemEnabled("刷新"));
    // 空调配件 has children and is the first of its siblings.
    pick("");
    // pick("") chooses nothing, so the menu opens and its entries can be examined without any of
    // them running.
    rightClickItem(f.tree, itemOf(f.tree, "空调配件"));
    EXPECT_FALSE(f.categoryMenu.itemEnabled("删除"));
    EXPECT_FALSE(f.categoryMenu.itemEnabled("向上移动"));
    EXPECT_TRUE(f.categoryMenu.itemEnabled("向下移动"));
    EXPECT_TRUE(f.categoryMenu.itemEnabled("移动..."));

    pick("向下移动");
    rightClickItem(f.tree, itemOf(f.tree, "空调配件"));
    EXPECT_LT(itemOf(f.tree, "电视配件"), itemOf(f.tree, "空调配件"));
    // The selection goes with the moved category, whose ID is 3, and does not stay at the old
    // position.
    EXPECT_EQ(3, f.tree.itemValue(f.tree.selectedIndex()));
    // The two have changed places: category 3 now has place 2 and category 12 has place 1.
    EXPECT_EQ("2\n1", sqliteTool("select PX from pjlbsj where ID = 3 union all select PX from pjlbsj where ID = 12"));
    // Moved back, so that the steps below start from the first order again.
    pick("向上移动");
    rightClickItem(f.tree, itemOf(f.tree, "空调配件"));
    EXPECT_LT(itemOf(f.tree, "空调配件"), itemOf(f.tree, "电视配件"));

    // A sibling of 电视配件 and a child of 压缩机, both "分类" until named.
    pick("新增同级分类");
    rightClickItem(f.tree, itemOf(f.tree, "电视配件"));
    // The new category is selected at once, and its item value is the ID of its row.
    const int sibling = f.tree.itemValue(f.tree.selectedIndex());
    EXPECT_TRUE(f.tree.editingLabel());
    auto* editor = f.tree.widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    // Return without typing closes the label and leaves the name 分类; the next label could not be
    // opened cleanly over this one.
    testsupport::key(editor, Qt::Key_Return);
    forms::pumpEvents();
    pick("新增下级分类");
    rightClickItem(f.tree, itemOf(f.tree, "压缩机"));
    const int child = f.tree.itemValue(f.tree.selectedIndex());
    // Parent -1 is the top level, place 3 follows the two categories already there, and XMBH
    // repeats the row's own ID.
    EXPECT_EQ(std::to_string(sibling) + "|分类|-1|3|" + std::to_string(sibling),
              sqliteTool("select ID, MC, FXMBH, PX, XMBH from pjlbsj where ID = " + std::to_string(sibling)));
    EXPECT_EQ("分类|7|1|" + std::to_string(child),
              sqliteTool("select MC, FXMBH, PX, XMBH from pjlbsj where ID = " + std::to_string(child)));

    // The operator names the child, with a quote; an emptied name keeps the stored one.
    editor = f.tree.widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    editor->setText(QString::fromUtf8(u8"O'Brien 阀"));
    testsupport::key(editor, Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ("O'Brien 阀", sqliteTool("select MC from pjlbsj where ID = " + std::to_string(child)));
    pick("重命名");
    rightClickItem(f.tree, itemOf(f.tree, "O'Brien 阀"));
    editor = f.tree.widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    // Return on an empty label must not store an empty name; the old one is expected both in the
    // table and in the tree.
    editor->clear();
    testsupport::key(editor, Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ("O'Brien 阀", sqliteTool("select MC from pjlbsj where ID = " + std::to_string(child)));
    EXPECT_NE(-1, itemOf(f.tree, "O'Brien 阀"));

    // Deleting: refused with children, refused while a retired part carries the code, else asked.
    f.tree.choose(itemOf(f.tree, "空调配件"));
    // The menu switches this entry off for a category with children. It is switched on by hand and
    // the menu opened directly, since a right click would set the entries anew; that way the check
    // inside the delete itself is reached.
    f.categoryMenu.setItemEnabled("删除", true);
    pick("删除");
    f.categoryMenu.popup();
    EXPECT_EQ("此类别下还有子类别,不能删除!", messages().back());
    pick("删除");
    rightClickItem(f.tree, itemOf(f.tree, "电机"));
    EXPECT_EQ("此类别下还有配件资料,不能删除!", messages().back());
    EXPECT_EQ("电机", sqliteTool("select MC from pjlbsj where ID = 8"));
    answer("是");
    pick("删除");
    // 分类 now means the sibling alone, because the child was renamed above.
    rightClickItem(f.tree, itemOf(f.tree, "分类"));
    EXPECT_EQ("确定删除选定的类别名称吗？", messages().back());
    EXPECT_EQ(-1, itemOf(f.tree, "分类"));
    EXPECT_EQ("", sqliteTool("select MC from pjlbsj where ID = " + std::to_string(sibling)));
}

TEST_F(GoodsListTest, AFailedRenameShowsWhyAndPutsTheOldNameBack)
{
    GoodsListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    // The trigger makes an update of the name fail with this text, while reading the categories
    // still works, so the failure strikes exactly at the rename.
    writeElsewhere("create trigger busy before update of MC on pjlbsj begin select raise(abort, 'database is locked'); end");
    pick("重命名");
    rightClickItem(f.tree, itemOf(f.tree, "电视配件"));
    auto* editor = f.tree.widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    editor->setText(QString::fromUtf8(u8"电视"));
    testsupport::key(editor, Qt::Key_Return);
    forms::pumpEvents();
    // Asserted first, because back() on an empty list is undefined.
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(std::string::npos, messages().back().find("database is locked"));
    const int item = itemOf(f.tree, "电视配件");
    EXPECT_NE(-1, item);
    EXPECT_EQ(-1, itemOf(f.tree, "电视"));
    // The label is open again after the failure, so the operator can try another name straight
    // away.
    EXPECT_TRUE(f.tree.editingLabel());
    EXPECT_EQ("电视配件", sqliteTool("select MC from pjlbsj where ID = 12"));
}

TEST_F(GoodsListTest, MovingACategoryUnderItsOwnSubtreeIsRefused)
{
    int shown = 0;
    GoodsListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    // The move window opens over the category; the operator picks 压缩机 (below 空调配件) and then
    // 电视配件.
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& tree = *w.findAs<forms::TreeBox>("树型框1");
        auto& ok = *w.findAs<forms::Button>("按钮_确定");
        // Counted because the checks in this step would pass unnoticed if the move window never
        // opened.
        ++shown;
        tree.choose(itemOf(tree, "压缩机"));
        ok.click();
        EXPECT_EQ("请选择一个分类", messages().back());
        // A refused choice leaves the window open, so the next one can be made in it.
        EXPECT_TRUE(w.loaded());
        // The category itself is no valid target either, not just those below it.
        tree.choose(itemOf(tree, "空调配件"));
        ok.click();
        EXPECT_EQ("请选择一个分类", messages().back());
        tree.choose(itemOf(tree, "电视配件"));
        ok.click();
    });
    pick("移动...");
    rightClickItem(f.tree, itemOf(f.tree, "空调配件"));
    EXPECT_EQ(1, shown);
    // Read in order: 12 is still at the top level, 3 now hangs under 12, and 7 and 8 remain under
    // 3.
    EXPECT_EQ("-1\n12\n3\n3", sqliteTool("select FXMBH from pjlbsj where ID = 12 union all select FXMBH from pjlbsj where ID = 3 "
                                      "union all select FXMBH from pjlbsj where ID in (7, 8)"));
    // The category hangs under its new parent, and every category is still in the tree.
    EXPECT_EQ(itemOf(f.tree, "电视配件"), f.tree.parentIndex(itemOf(f.tree, "空调配件")));
    // Its children, read before it now that its parent has the higher ID, stay below it.
    for (const char* child : {"压缩机", "电机"}) EXPECT_EQ(itemOf(f.tree, "空调配件"), f.tree.parentIndex(itemOf(f.tree, child))) << child;
    for (const char* caption : {"空调配件", "电视配件", "压缩机", "电机"}) EXPECT_NE(-1, itemOf(f.tree, caption)) << caption;
    // The globals that carry the move to its window are empty again, so nothing of it is left for
    // the next one.
    EXPECT_TRUE(moveToIds.empty());
    EXPECT_TRUE(moveToMode.empty());
}

TEST_F(GoodsListTest, ExportWritesTheShownRows)
{
    GoodsListForm f;
    f.load();
    f.tree.choose(itemOf(f.tree, "配件资料中心"));
    // Queued before the export button is pressed, as the file dialog is answered from here. The
    // path is given in the program's own encoding, while dir.file names the same file for the
    // reader.
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\goods.xlsx");
    f.toolbar.clickButton(5);
    std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("goods.xlsx"));
    ASSERT_EQ(1u, book.size());
    // The heading row and the four parts that are not retired.
    ASSERT_EQ(5u, book[0].rows.size());
    EXPECT_EQ("编号", book[0].rows[0][1].text);
    EXPECT_EQ("货品物料名称", book[0].rows[0][3].text);
    std::vector<std::string> exported;
    for (std::size_t r = 1; r < book[0].rows.size(); ++r) exported.push_back(book[0].rows[r][3].text);
    // Sorted on both sides, so the order of the exported rows is not part of the check.
    EXPECT_EQ(sorted({"压缩机A", "螺丝", "遥控器", "铜管"}), sorted(exported));
}

TEST_F(GoodsListTest, RenderingOfTheListWithItsCategoryMenu)
{
    GoodsListForm f;
    f.load();
    // A fixed size, so that the positions and pixel counts below do not hang on the size the
    // window opens with.
    f.widget()->resize(1000, 640);
    forms::pumpEvents();
    f.tree.expand(itemOf(f.tree, "空调配件"));
    f.tree.choose(itemOf(f.tree, "配件资料中心"));
    pick("");
    rightClickItem(f.tree, itemOf(f.tree, "空调配件"));
    // The menu as it pops up there, its items enabled as the right click left them.
    QMenu menu(f.widget());
    for (const std::string& name : f.categoryMenu.itemNames()) {
        // An entry named "-" stands for a separating line and has no caption to copy.
        if (name == "-") {
            menu.addSeparator();
            continue;
        }
        menu.addAction(forms::toQ(f.categoryMenu.itemCaption(name)))->setEnabled(f.categoryMenu.itemEnabled(name));
    }
    auto* view = static_cast<QTreeWidget*>(f.tree.widget());
    // The centre of the item is turned into screen coordinates, which popup expects. popup returns
    // at once, unlike exec, so the test can go on while the menu is open.
    menu.popup(view->viewport()->mapToGlobal(view->visualItemRect(testsupport::treeItem(f.tree, itemOf(f.tree, "空调配件"))).center()));
    forms::pumpEvents();
    const std::string path = renderingPath("goods_list");
    // The menu is a window of its own, so a picture of the form alone would lack it.
    ASSERT_TRUE(testsupport::saveWithPopup(f.widget(), &menu, path));
    menu.close();
    const QImage shown = testsupport::readRendering(path);
    ASSERT_FALSE(shown.isNull());
    // The limits are low on purpose: they tell drawn text from an empty area and do not depend on
    // the exact font.
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.tree.widget())), 100);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), testsupport::gridView(f.grid)->viewport())), 200);
    // The pager begins exactly where the grid ends, without gap or overlap.
    EXPECT_EQ(f.grid.top() + f.grid.height(), f.pagerBar.top());
    EXPECT_LE(f.pagerBar.top() + f.pagerBar.height(), f.clientHeight());
    EXPECT_EQ(f.splitter.left() + f.splitter.width(), f.grid.left());
    // The pager line shows whole, and the menu offers no delete on a category with children.
    EXPECT_LE(f.pagerBar.view().contentSize().height(), f.pagerBar.height());
    EXPECT_FALSE(f.categoryMenu.itemEnabled("删除"));

    // The search tab: its controls inside its frame, the kinds offered.
    f.leftPane.clickItem(1);
    // A keyword is entered so that the box has something dark to count in the picture.
    f.keywordBox.setText("铜");
    forms::pumpEvents();
    const std::string searchPath = renderingPath("goods_list_search");
    ASSERT_TRUE(f.savePng(searchPath));
    const QImage search = testsupport::readRendering(searchPath);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.keywordBox, &f.findButton, &f.kindBox, &f.retiredBox}) {
        EXPECT_TRUE(c->widget()->isVisible());
        EXPECT_LE(c->left() + c->width(), f.searchFrame.width()) << c->name();
        // The kind box is checked for visibility and place, but its pixels are not counted.
        if (c != &f.kindBox) {
            EXPECT_GT(testsupport::darkPixels(search, testsupport::areaIn(f.widget(), c->widget())), 10) << c->name();
        }
    }
    // The search tab replaces the tree, so the two must not be visible together.
    EXPECT_FALSE(f.tree.widget()->isVisible());
    EXPECT_EQ(4, f.kindBox.count());
}

}  // namespace goodslist
