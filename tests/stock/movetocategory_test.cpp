// The move window in both modes: parts and partners given the marked categories in one batch, a
// category moved under another, and its tree that never collapses.
#include "stockfixture.h"

#include "masterdata/partners/partnerlistform.h"
#include "masterdata/partners/partnerrules.h"
#include "stock/goodslistform.h"
#include "stock/goodsrules.h"
#include "support/messageanswers.h"
#include "stock/movetocategoryform.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"
#include "common/listwindow/listwindow.h"
#include "data/generictables.h"

#include <QTest>

namespace movetocategory {

// Drives the move window from both sides: through the goods and partner lists that open it, and
// directly. What to move travels in shared moveTo... variables, filled by the opening list or by
// the test itself before load(), because the window takes its ids, table and mode from there.
// Where a list opens the window, a scripted step is queued first and the menu entry picked next,
// since the step runs inside the modal window and the raising click returns after it closes.
// Outcomes are then read from the database text, the last message shown and the list or tree as
// redrawn.
class MoveToCategoryTest : public StockTest {
protected:
    // A plain click sets the anchor at the first row and the Shift click extends the selection to
    // the last, so the range is inclusive. Rows count from 1, as row 0 is the header. Pending
    // events are pumped so the grid has taken in the selection before a test goes on.
    static void selectRows(forms::EGrid& grid, int first, int last)
    {
        testsupport::clickCell(grid, first, 2);
        QTest::mouseClick(testsupport::gridView(grid)->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          testsupport::cellCentre(grid, last, 2));
        forms::pumpEvents();
    }
    // Whether the grid's row of the ID shows the text in one of its cells.
    static bool rowShows(const forms::EGrid& grid, const std::string& id, const std::string& text)
    {
        const int row = listwindow::findRowById(grid, id);
        // An ID that is not listed gives row 0, so the loop does not start and the answer is false
        // instead of a match in the header. Column 0 is left out of the search.
        for (int c = 1; row > 0 && c < grid.colCount(); ++c)
            if (grid.cellText(row, c) == text) return true;
        return false;
    }
    // Looks for the field name under LM in a list's column rows. Tests assert with it which fields
    // the list shows, because a change made elsewhere counts against a move by the columns listed.
    static bool shows(const RecordList& columns, const std::string& field)
    {
        for (const RecordRow& column : columns)
            if (column.get("LM") == field) return true;
        return false;
    }
    // A mark is the item's image, independent of the selection, so this walks the items and
    // compares image indexes. Captions come back in tree order; callers that do not care about
    // order sort both sides.
    static std::vector<std::string> marked(const forms::TreeBox& tree)
    {
        std::vector<std::string> out;
        for (int i = 0; i < tree.count(); ++i)
            if (tree.itemImage(i) == MoveToCategoryForm::kMarked) out.push_back(tree.itemCaption(i));
        return out;
    }
};

TEST_F(MoveToCategoryTest, SelectedPartsGetTheMarkedCategoriesLowestFirstInOneBatch)
{
    GoodsListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    f.tree.choose(itemOf(f.tree, "配件资料中心"));
    // Sorted by code, twice: PJ-0001, PJ-0002, PJ-0003, PJ-0005.
    f.onGoodsListHeaderClick(0, 1);
    f.onGoodsListHeaderClick(0, 1);
    // The selection below goes by row position, so the test stops here unless PJ-0001 leads; rows
    // 1 to 3 must be the parts with IDs 20, 21 and 22.
    ASSERT_EQ("PJ-0001", f.grid.cellText(1, 1));
    selectRows(f.grid, 1, 3);
    int opened = 0;
    // The step has to be queued before the menu is raised, since the modal window runs it on
    // opening. The counter proves that it ran: expectations inside a step that was skipped would
    // otherwise pass unnoticed.
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& m = dynamic_cast<MoveToCategoryForm&>(w);
        ++opened;
        EXPECT_EQ("移动到...", m.caption());
        EXPECT_EQ((std::vector<std::string>{"20", "21", "22"}), moveToIds);
        EXPECT_EQ(0, m.tree.selectedIndex());
        // Nothing marked: refused, the window stays.
        testsupport::click(m.okButton.widget());
        // An ASSERT in the lambda leaves only the lambda, which is enough to keep back() from
        // being called on an empty list.
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ("请选择一个分类", messages().back());
        EXPECT_TRUE(m.loaded());
        for (const char* caption : {"空调配件", "电视配件", "压缩机", "电机"}) doubleClickItem(m.tree, itemOf(m.tree, caption));
        // The second double click takes the mark off 压缩机 again, leaving three of the four: 空调配件,
        // 电视配件 and 电机.
        doubleClickItem(m.tree, itemOf(m.tree, "压缩机"));
        // Marks change by double clicks only, and the marked parent is still open.
        m.tree.choose(itemOf(m.tree, "电机"));
        EXPECT_EQ(sorted({"空调配件", "电机", "电视配件"}), sorted(marked(m.tree)));
        EXPECT_TRUE(m.tree.expanded(itemOf(m.tree, "空调配件")));
        testsupport::click(m.okButton.widget());
        EXPECT_FALSE(m.loaded());
    });
    // The grid's pop-up menu (raised as the right press raises it: the window's own clicks below
    // then arrive as clicks of their own).
    pick("移动到...");
    f.grid.raise(forms::ev::RightButtonDown);
    EXPECT_EQ(1, opened);
    // A category code is the ID padded with zeros to eight characters and closed by #, so IDs 12,
    // 8 and 3 give this text. The item lowest in the tree comes first. The codes replace what the
    // part had: part 21 held 00000012#00000003# before.
    const std::string codes = "00000012#00000008#00000003#";
    // The tool's output lacks the newline after its last row, so one is added to match the three
    // expected lines.
    EXPECT_EQ(codes + "\n" + codes + "\n" + codes + "\n", sqliteTool("select LBBM from pjsj where ID in (20, 21, 22) order by ID") + "\n");
    // Part 24 was outside the selection, so the batch must not have given it a category.
    EXPECT_EQ("", sqliteTool("select LBBM from pjsj where ID = 24"));
    // A finished move empties the shared variables, so that nothing of it reaches the next opening
    // of the window.
    EXPECT_TRUE(moveToIds.empty());
    EXPECT_TRUE(moveToTable.empty());
    // The root is listed again, page 1.
    EXPECT_EQ(5, f.grid.rowCount());
}

TEST_F(MoveToCategoryTest, AFailingBatchLeavesEveryRowAsItWas)
{
    // The trigger refuses only part 22. RAISE(ABORT) undoes just the failing statement, so updates
    // already made to parts 20 and 21 in the same batch would remain unless the whole batch is
    // rolled back.
    writeElsewhere("create trigger refuse before update of LBBM on pjsj when old.ID = 22 begin select raise(abort, 'disk I/O error'); end");
    moveToIds = {"20", "21", "22"};
    // The listed rows carry nothing but the ID, so there is no listed value a part could differ
    // from, and the move gets as far as the write that fails.
    for (const std::string& id : moveToIds) {
        RecordRow listed;
        listed.set("ID", id);
        moveToRows.push_back(listed);
    }
    moveToTable = "pjlbsj";
    moveToMode = "格";
    MoveToCategoryForm m;
    m.load();
    doubleClickItem(m.tree, itemOf(m.tree, "电视配件"));
    testsupport::click(m.okButton.widget());
    EXPECT_NE(std::string::npos, messages().back().find("disk I/O error"));
    EXPECT_TRUE(m.loaded());
    // All three parts keep their starting codes, including the two the trigger would have let
    // through.
    EXPECT_EQ("00000003#\n00000012#00000003#\n00000007#", sqliteTool("select LBBM from pjsj where ID in (20, 21, 22) order by ID"));
}

TEST_F(MoveToCategoryTest, NodeModeMovesUnderARootAndKeepsItsTreeOpen)
{
    // As the goods list hands it over: 压缩机 under 空调配件.
    moveToIds = {"7"};
    // Name and parent are handed over as the tree showed them; the move is refused when the stored
    // category no longer agrees with either.
    moveToNodeName = "压缩机";
    moveToNodeParent = 3;
    moveToTable = "pjlbsj";
    // This mode moves one category to the selected item, where mode 格 gives the marked categories
    // to rows. Here the selection counts and marks do not exist.
    moveToMode = "树";
    MoveToCategoryForm m;
    m.load();
    // No marks in node mode: a double click changes nothing, and nothing collapses.
    doubleClickItem(m.tree, itemOf(m.tree, "空调配件"));
    EXPECT_TRUE(marked(m.tree).empty());
    EXPECT_TRUE(m.tree.expanded(itemOf(m.tree, "空调配件")));
    // The root is asked to collapse directly, without a mouse click, and must still be open
    // afterwards.
    m.tree.collapse(0);
    EXPECT_TRUE(m.tree.expanded(0));
    // 压缩机 under itself is refused; the root makes it a top-level category.
    m.tree.choose(itemOf(m.tree, "压缩机"));
    testsupport::click(m.okButton.widget());
    EXPECT_EQ("请选择一个分类", messages().back());
    // A refusal must not have written anything: the parent is still 空调配件, ID 3.
    EXPECT_EQ("3", sqliteTool("select FXMBH from pjlbsj where ID = 7"));
    m.tree.choose(itemOf(m.tree, "配件资料中心"));
    testsupport::click(m.okButton.widget());
    EXPECT_FALSE(m.loaded());
    // The root item stands for parent -1, the value stored for top-level categories.
    EXPECT_EQ("-1", sqliteTool("select FXMBH from pjlbsj where ID = 7"));
}

// The window compares the category's name and parent with what the tree showed, not the whole row.
// A new PX alone therefore lets the move through and the parent becomes -1, while a new FXMBH or
// MC stops it and the other workstation's value stays.
TEST_F(MoveToCategoryTest, ACategoryMovedRenamedOrDeletedElsewhereSinceTheTreeShowedItIsNotMovedAndIsNamed)
{
    struct Case {
        const char* elsewhere;
        const char* message;  // "" when moved
        const char* stored;   // MC|FXMBH of the category afterwards, "" when gone
    };
    const char* const changed = "类别【压缩机】已被其他工作站修改，本次没有写入任何数据。";
    const Case cases[] = {
        {"update pjlbsj set PX = 5 where ID = 7", "", "压缩机|-1"},
        {"update pjlbsj set FXMBH = '12' where ID = 7", changed, "压缩机|12"},
        {"update pjlbsj set MC = '压缩机组' where ID = 7", changed, "压缩机组|3"},
        {"delete from pjlbsj where ID = 7", "类别【压缩机】已被其他工作站删除，本次没有写入任何数据。", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        // The previous case may have moved, renamed or deleted category 7, so it is rebuilt from
        // scratch before the list form loads its tree.
        run("delete from pjlbsj where ID = 7");
        run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (7, '压缩机', '7', '3', '1')");
        platform::clearShownMessages();
        GoodsListForm f;
        f.load();
        QApplication::setActiveWindow(f.widget());
        bool closedByOk = false;
        platform::scriptedModalSteps().push_back([&](forms::Window& w) {
            // Another workstation writes while the window is open; the operator picks the root.
            writeElsewhere(c.elsewhere);
            auto& tree = *w.findAs<forms::TreeBox>("树型框1");
            tree.choose(itemOf(tree, "配件资料中心"));
            w.findAs<forms::Button>("按钮_确定")->click();
            closedByOk = !w.loaded();
            // A refused move leaves the window open. It has to be cancelled here, or the modal run
            // would not end and the right click below would not return.
            if (w.loaded()) w.findAs<forms::Button>("按钮_取消")->click();
        });
        // The menu choice is prepared before the right click, because the menu opens and is
        // answered within that click.
        pick("移动...");
        rightClickItem(f.tree, itemOf(f.tree, "压缩机"));
        // An empty message means the category moved, and only then may OK have closed the window.
        EXPECT_EQ(*c.message == 0, closedByOk);
        EXPECT_EQ(c.message, messages().empty() ? std::string() : messages().back());
        EXPECT_EQ(c.stored, sqliteTool("select MC || '|' || FXMBH from pjlbsj where ID = 7"));
    }
}

// The other workstation writes while the confirmation question is open, so the checks on name,
// existence and subcategories must hold at the moment of deletion and not just before asking. A
// changed PX does not prevent the delete; a subcategory inserted meanwhile does.
TEST_F(MoveToCategoryTest, ACategoryDeleteOfACategoryRenamedOrDeletedWhileAskedLeavesItAndNamesIt)
{
    struct Case {
        const char* table;
        const char* elsewhere;
        const char* message;  // the last box
        const char* stored;   // MC in the file afterwards, "" when gone
    };
    const Case cases[] = {
        {"pjlbsj", "update pjlbsj set MC = '风机组' where ID = 40", "类别【风机】已被其他工作站修改，本次没有写入任何数据。", "风机组"},
        {"pjlbsj", "delete from pjlbsj where ID = 40", "类别【风机】已被其他工作站删除，本次没有写入任何数据。", ""},
        {"pjlbsj", "update pjlbsj set PX = 9 where ID = 40", "确定删除选定的类别名称吗？", ""},
        {"khlbsj", "update khlbsj set MC = '风机组' where ID = 40", "类别【风机】已被其他工作站修改，本次没有写入任何数据。", "风机组"},
        {"khlbsj", "delete from khlbsj where ID = 40", "类别【风机】已被其他工作站删除，本次没有写入任何数据。", ""},
        {"khlbsj", "insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (41, '小风机', '41', '40', '1')", "此类别下还有子类别,不能删除!",
         "风机"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + ": " + c.elsewhere);
        const std::string table = c.table;
        // Category 41 goes too, because the last case adds it as a child of 40, and a leftover
        // child would block the delete.
        run("delete from " + table + " where ID in (40, 41)");
        run("insert into " + table + " (ID, MC, XMBH, FXMBH, PX) values (40, '风机', '40', '3', '3')");
        platform::clearShownMessages();
        bool deleted = false;
        {
            // The helper lives only in this block, so its hook on the question is gone before the
            // results are checked. asked() confirms that the question came up and the write really
            // took place in between.
            testsupport::WriteWhileAsked elsewhere([&] { writeElsewhere(c.elsewhere); });
            deleted = table == "pjlbsj" ? deleteGoodsCategoryAsked(40, false, "风机") : deletePartnerCategoryAsked(40, false, "风机");
            EXPECT_TRUE(elsewhere.asked());
        }
        // Only the question left last: nothing refused, the category went.
        EXPECT_EQ(std::string(c.message) == "确定删除选定的类别名称吗？", deleted);
        EXPECT_EQ(c.message, messages().back());
        EXPECT_EQ(c.stored, sqliteTool("select MC from " + table + " where ID = 40"));
    }
}

// A changed or missing part is left out of the batch without stopping the others, unlike a changed
// category. In the third case part 20 keeps 00000008# given elsewhere and part 22 keeps 00000007#,
// so only part 21 gets 00000012# and the message reports one moved and two left out.
TEST_F(MoveToCategoryTest, PartsChangedOrDeletedElsewhereSinceListedAreLeftOutAndNamedTheOthersMove)
{
    struct Case {
        const char* elsewhere;
        const char* told;    // "" when every part moved
        const char* stored;  // ID|LBBM of the parts listed, afterwards
    };
    const Case cases[] = {
        {"update pjsj set MC = '遥控器Z' where ID = 21",
         "已移动 2 条数据。\r\n另有 1 条已被其他工作站修改，未移动：遥控器（PJ-0002）",
         "20|00000012#\n21|00000012#00000003#\n22|00000012#"},
        {"delete from pjsj where ID = 22", "已移动 2 条数据。\r\n另有 1 条已被其他工作站删除：压缩机A（PJ-0003）",
         "20|00000012#\n21|00000012#"},
        // Two at once, one of them given another category elsewhere: that category stays.
        {"update pjsj set LBBM = '00000008#', XH = 'K-1' where ID = 20; update pjsj set BH = 'PJ-0009' where ID = 22",
         "已移动 1 条数据。\r\n另有 2 条已被其他工作站修改，未移动：铜管（PJ-0001）、压缩机A（PJ-0003）",
         "20|00000008#\n21|00000012#\n22|00000007#"},
        // A column the list does not show: stock a document moved elsewhere.
        {"update pjsj set KC = 5 where ID = 21", "", "20|00000012#\n21|00000012#\n22|00000012#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        // Rebuilds the three parts, since earlier cases change their names, codes and categories
        // or delete them.
        run("delete from pjsj where ID in (20, 21, 22)");
        part("20", "PJ-0001", "铜管", "00000003#", "1");
        part("21", "PJ-0002", "遥控器", "00000012#00000003#", "2");
        part("22", "PJ-0003", "压缩机A", "00000007#", "备件");
        platform::clearShownMessages();
        GoodsListForm f;
        f.load();
        QApplication::setActiveWindow(f.widget());
        // The cases rest on these columns: changes to BH, MC and XH must be noticed because they
        // are listed, and a change to KC must pass because it is not.
        for (const char* field : {"BH", "MC", "XH"}) ASSERT_TRUE(shows(f.goodsListColumns, field)) << field;
        ASSERT_FALSE(shows(f.goodsListColumns, "KC"));
        f.tree.choose(itemOf(f.tree, "配件资料中心"));
        f.onGoodsListHeaderClick(0, 1);
        f.onGoodsListHeaderClick(0, 1);
        ASSERT_EQ("PJ-0001", f.grid.cellText(1, 1));
        selectRows(f.grid, 1, 3);
        bool closed = false;
        platform::scriptedModalSteps().push_back([&](forms::Window& w) {
            auto& m = dynamic_cast<MoveToCategoryForm&>(w);
            doubleClickItem(m.tree, itemOf(m.tree, "电视配件"));
            // The write falls between marking and OK, when the listed rows have already been
            // handed to the window and are out of date.
            writeElsewhere(c.elsewhere);
            testsupport::click(m.okButton.widget());
            closed = !m.loaded();
            if (!closed) testsupport::click(m.cancelButton.widget());
        });
        pick("移动到...");
        f.grid.raise(forms::ev::RightButtonDown);
        // Leaving parts out is not a refusal, so the window closes in every case, even when only
        // one part moved.
        EXPECT_TRUE(closed);
        EXPECT_EQ(c.told, messages().empty() ? std::string() : messages().back());
        EXPECT_EQ(c.stored, sqliteTool("select ID || '|' || LBBM from pjsj where ID in (20, 21, 22) order by ID"));
        // The list shows the parts as they stand now.
        if (std::string(c.elsewhere).find("遥控器Z") != std::string::npos) {
            EXPECT_TRUE(rowShows(f.grid, "21", "遥控器Z"));
        }
        if (std::string(c.elsewhere).find("delete") != std::string::npos) {
            // Row 0 is the answer for an ID that is no longer listed.
            EXPECT_EQ(0, listwindow::findRowById(f.grid, "22"));
        }
    }
}

// A category is recognised by its ID and name. Renamed or deleted, it refuses the move for all
// parts; with only PX and FXMBH changed it is still accepted, and both parts get
// 00000012#00000007#.
TEST_F(MoveToCategoryTest, AMarkedCategoryRenamedOrDeletedElsewhereRefusesTheWholeMoveAndIsNamed)
{
    struct Case {
        const char* elsewhere;
        const char* told;  // "" when moved
    };
    const Case cases[] = {
        {"update pjlbsj set MC = '电视机配件' where ID = 12", "类别【电视配件】已被其他工作站修改，本次没有写入任何数据。"},
        {"delete from pjlbsj where ID = 12", "类别【电视配件】已被其他工作站删除，本次没有写入任何数据。"},
        // A part changed as well: the category's refusal stops everything.
        {"update pjlbsj set MC = '电视机配件' where ID = 12; update pjsj set MC = '铜管B' where ID = 20",
         "类别【电视配件】已被其他工作站修改，本次没有写入任何数据。"},
        // Placed otherwise, it is still the category marked.
        {"update pjlbsj set PX = 9, FXMBH = '3' where ID = 12", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        run("delete from pjlbsj where ID = 12");
        run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (12, '电视配件', '12', '-1', '2')");
        // The name is restored along with the category code, because the third case renames part
        // 20.
        run("update pjsj set LBBM = '00000003#', MC = '铜管' where ID = 20");
        run("update pjsj set LBBM = '00000007#' where ID = 22");
        platform::clearShownMessages();
        moveToIds = {"20", "22"};
        // Reads the rows before the other workstation writes, so they hold the values a list would
        // have been showing.
        for (const char* id : {"20", "22"})
            moveToRows.push_back(genericTables.queryFirst("select BH, MC, ID from pjsj where ID = " + std::string(id)));
        moveToTable = "pjlbsj";
        moveToMode = "格";
        MoveToCategoryForm m;
        m.load();
        doubleClickItem(m.tree, itemOf(m.tree, "电视配件"));
        doubleClickItem(m.tree, itemOf(m.tree, "压缩机"));
        writeElsewhere(c.elsewhere);
        testsupport::click(m.okButton.widget());
        EXPECT_EQ(*c.told == 0, !m.loaded());
        EXPECT_EQ(c.told, messages().empty() ? std::string() : messages().back());
        if (*c.told == 0) {
            EXPECT_EQ("00000012#00000007#\n00000012#00000007#", sqliteTool("select LBBM from pjsj where ID in (20, 22) order by ID"));
            // After a successful move the window is closed, so the checks on the tree that stayed
            // open do not apply.
            continue;
        }
        EXPECT_EQ("00000003#\n00000007#", sqliteTool("select LBBM from pjsj where ID in (20, 22) order by ID"));
        // The window stays with the tree as it stands: the category still there keeps its mark.
        EXPECT_EQ(std::vector<std::string>{"压缩机"}, marked(m.tree));
        // Only the plain delete case has "delete" at position 0, and there the item must be
        // missing. Both rename cases give npos, which is not 0, so the new name must be in the
        // tree.
        EXPECT_EQ(std::string(c.elsewhere).find("delete") != 0, itemOf(m.tree, "电视机配件") >= 0);
        EXPECT_EQ(-1, itemOf(m.tree, "电视配件"));
        testsupport::click(m.cancelButton.widget());
        // The rows are appended in each round while moveToIds is assigned afresh, so leftovers
        // would join the next case's parts.
        moveToRows.clear();
    }
}

TEST_F(MoveToCategoryTest, ThePartnerListMovesItsPartnersThroughTheSameWindow)
{
    run("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (30, '客户', '30', '-1', '1'), (31, '厂家', '31', '-1', '2')");
    run("insert into khsj (ID, BH, MC, LBBM, KFBZ, CJBZ, WLBZ, XS, XT, YE) values (40, 'DW-1', '甲', '00000030#', '真', '假', '假', '假', '假', 0),"
        "(41, 'DW-2', '乙', '00000030#', '真', '假', '假', '假', '假', 0)");
    PartnerListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    f.tree.choose(itemOf(f.tree, "客户"));
    // The header and the two partners of 客户; the selection below needs both rows.
    ASSERT_EQ(3, f.grid.rowCount());
    selectRows(f.grid, 1, 2);
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& m = dynamic_cast<MoveToCategoryForm&>(w);
        EXPECT_EQ("khlbsj", moveToTable);
        // The partner tree has these two items although the test inserted neither.
        EXPECT_NE(-1, itemOf(m.tree, "所有分类"));
        EXPECT_NE(-1, itemOf(m.tree, "维修自分类"));
        doubleClickItem(m.tree, itemOf(m.tree, "维修自分类"));
        doubleClickItem(m.tree, itemOf(m.tree, "厂家"));
        testsupport::click(m.okButton.widget());
    });
    pick("移动到...");
    f.grid.raise(forms::ev::RightButtonDown);
    // 维修自分类 has the ID -6, padded to eight characters like the others, which gives 000000-6#. It
    // comes before 31 because the order follows the place in the tree, lowest first, and not the
    // number.
    EXPECT_EQ("000000-6#00000031#\n000000-6#00000031#", sqliteTool("select LBBM from khsj where ID in (40, 41) order by ID"));
    // The list still shows 客户, which both partners have left, so only the header remains.
    EXPECT_EQ(1, f.grid.rowCount());
}

TEST_F(MoveToCategoryTest, APartnerChangedElsewhereSinceListedIsLeftOutAndNamedByTheMove)
{
    run("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (30, '客户', '30', '-1', '1'), (31, '厂家', '31', '-1', '2')");
    run("insert into khsj (ID, BH, MC, GDDH, LBBM, KFBZ, CJBZ, WLBZ, XS, XT, YE) values (40, 'DW-1', '甲', '', '00000030#', '真', '假', '假', '假', '假', 0),"
        "(41, 'DW-2', '乙', '', '00000030#', '真', '假', '假', '假', '假', 0), (42, 'DW-3', '丙', '', '00000030#', '真', '假', '假', '假', '假', 0)");
    PartnerListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    f.tree.choose(itemOf(f.tree, "客户"));
    ASSERT_EQ(4, f.grid.rowCount());
    // The change made below is to GDDH, and it counts as a change only because the list shows that
    // column.
    ASSERT_TRUE(shows(f.partnerListColumns, "GDDH"));
    selectRows(f.grid, 1, 3);
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& m = dynamic_cast<MoveToCategoryForm&>(w);
        doubleClickItem(m.tree, itemOf(m.tree, "厂家"));
        // One partner is changed and another deleted in the same write, so a single message has to
        // report all three outcomes: one moved, one changed, one deleted.
        writeElsewhere("update khsj set GDDH = '0571-8888' where ID = 41; delete from khsj where ID = 42");
        testsupport::click(m.okButton.widget());
    });
    pick("移动到...");
    f.grid.raise(forms::ev::RightButtonDown);
    EXPECT_EQ("已移动 1 条数据。\r\n另有 1 条已被其他工作站修改，未移动：乙（DW-2）\r\n另有 1 条已被其他工作站删除：丙（DW-3）", lastMessage());
    // Partner 42 is gone and gives no line, while 41 keeps its old category.
    EXPECT_EQ("40|00000031#\n41|00000030#", sqliteTool("select ID || '|' || LBBM from khsj where ID in (40, 41, 42) order by ID"));
    // 客户 listed again: only the partner left there, as it stands now.
    ASSERT_EQ(2, f.grid.rowCount());
    // The row shows the number written elsewhere, so the list was read again from the database and
    // not just shortened.
    EXPECT_TRUE(rowShows(f.grid, "41", "0571-8888"));
}

TEST_F(MoveToCategoryTest, RenderingOfRowModeWithMarkedCategories)
{
    moveToIds = {"20"};
    moveToTable = "pjlbsj";
    moveToMode = "格";
    MoveToCategoryForm m;
    m.load();
    doubleClickItem(m.tree, itemOf(m.tree, "压缩机"));
    doubleClickItem(m.tree, itemOf(m.tree, "电视配件"));
    // Selects an unmarked item, so the picture also shows that a selection does not draw a tick.
    m.tree.choose(itemOf(m.tree, "电机"));
    forms::pumpEvents();
    const std::string path = renderingPath("move_to_category");
    ASSERT_TRUE(m.savePng(path));
    const QImage shown = testsupport::readRendering(path);
    ASSERT_FALSE(shown.isNull());
    // A marked item's box carries its black tick; an unmarked one has none.
    auto* view = static_cast<QTreeWidget*>(m.tree.widget());
    // Counts dark pixels in a strip 30 wide at the start of the item's row, where its box is
    // drawn. The row's position is mapped from the tree's viewport to the window because the
    // picture covers the whole window; this relies on the picture having one pixel per window
    // unit.
    auto tickPixels = [&](const std::string& caption) {
        const QRect row = view->visualItemRect(testsupport::treeItem(m.tree, itemOf(m.tree, caption)));
        const QPoint origin = view->viewport()->mapTo(m.widget(), row.topLeft());
        return testsupport::darkPixels(shown, QRect(origin.x(), origin.y(), 30, row.height()));
    };
    // The counts are compared with those of unmarked items, not with a fixed number, since box
    // frames and the start of a caption are dark too.
    EXPECT_GT(tickPixels("压缩机"), tickPixels("电机"));
    EXPECT_GT(tickPixels("电视配件"), tickPixels("空调配件"));
    // The lower edge of the OK button must lie inside the window, or it would be cut off.
    EXPECT_LE(m.okButton.top() + m.okButton.height(), m.clientHeight());
}

}  // namespace movetocategory
