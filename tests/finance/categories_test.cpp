// The income and expense categories as an operator maintains them, on copies of the new database.
#include "financefixture.h"

#include "finance/categoryform.h"
#include "finance/subjectforms.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"

#include <QHeaderView>
#include <QTableView>

namespace categories {

// Drives the category form with mouse clicks and checks each result twice where it matters: in the
// grid the operator sees and in the kjkm table. Each test loads the form on a fresh database copy,
// picks a root in rootList, which refills the grid, and then works through the toolbar or a double
// click. Message answers and modal steps are queued before the click that needs them, because that
// click runs the message or window to its end.
class CategoryTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // The base set-up must have made the database first. Parent 220 puts this row under the
        // income root beside 6051001, and no booking refers to 290, so it can be deleted.
        run("insert into kjkm (ID, BH, MC, XMBH, FXMBH, FX, PX, BZ, XS) values (290, '6051002', '废品收入', '290', '220', '贷方', 2, "
            "'旧件', '真')");
    }
    static std::vector<std::string> codes(const forms::EGrid& g)
    {
        // Row 0 holds the headings, so reading starts at 1. Grid order is kept, so the comparisons
        // check sorting too.
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, 0));
        return out;
    }
    static int rowOf(const forms::EGrid& g, const std::string& code)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, 0) == code) return r;
        // 0 is the heading row and so means not found; callers must test for it before clicking.
        return 0;
    }
    static void chooseRoot(IncomeExpenseCategoryForm& f, int row)
    {
        testsupport::clickCell(f.rootList, row, 0);
        forms::pumpEvents();
    }
    static void chooseCategory(IncomeExpenseCategoryForm& f, const std::string& code)
    {
        const int row = rowOf(f.grid, code);
        // A failed ASSERT leaves only this helper; the calling test goes on with the old
        // selection.
        ASSERT_GT(row, 0) << code;
        testsupport::clickCell(f.grid, row, 1);
        forms::pumpEvents();
    }
};

TEST_F(CategoryTest, OpensOnIncomeAndListsEachRootsCategoriesWithoutRootsOrTheDiscount)
{
    IncomeExpenseCategoryForm f;
    f.load();
    EXPECT_EQ(" ★收支类别★", f.rootList.cellText(0, 0));
    EXPECT_EQ("  收入类", f.rootList.cellText(1, 0));
    EXPECT_EQ("6402", f.rootList.cellText(2, 1));
    // Column 1 holds the root's code but has no width, so the operator doesn't see it.
    EXPECT_EQ(0, f.rootList.columnWidth(1));
    EXPECT_EQ((std::vector<std::string>{"6051001", "6051002"}), codes(f.grid));
    EXPECT_EQ((std::vector<std::string>{"6051002", "废品收入", "旧件", "290"}),
              (std::vector<std::string>{f.grid.cellText(2, 0), f.grid.cellText(2, 1), f.grid.cellText(2, 2), f.grid.cellText(2, 3)}));
    EXPECT_EQ(1, f.grid.focusRow());
    chooseRoot(f, 2);
    EXPECT_EQ(std::vector<std::string>{"6402002"}, codes(f.grid));
    // The header row chooses no root.
    QHeaderView* header = testsupport::gridView(f.rootList)->horizontalHeader();
    // Root 2 is chosen at this point, so a heading click wrongly taken for a row would change the
    // listing checked below.
    testsupport::click(header->viewport(), QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>{"6402002"}, codes(f.grid));
    f.close();
}

TEST_F(CategoryTest, SystemCategoriesAreRefusedWithTheirOwnMessages)
{
    // 221 is the row of 6051001, the first category listed, which is why the double click below
    // goes to row 1.
    run("update kjkm set XT = '1' where ID = 221");
    IncomeExpenseCategoryForm f;
    f.load();
    chooseCategory(f, "6051001");
    clickTool(f.toolbar, "编辑");
    testsupport::doubleClickCell(f.grid, 1, 1);
    forms::pumpEvents();
    clickTool(f.toolbar, "删除");
    // The edit button and the double click give the same refusal; delete has its own.
    EXPECT_EQ((std::vector<std::string>{"当前项目系统用，不可修改和删除！", "当前项目系统用，不可修改和删除！", "系统设定，不能删除！"}),
              messages());
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_EQ("1", sqliteTool("select count(*) from kjkm where ID = 221"));
    f.close();
}

TEST_F(CategoryTest, AReferencedCategoryStaysAndAFreeOneGoesWithoutANewListing)
{
    // 232 is the ID of 6402002, so this booking makes that category a referenced one.
    run("insert into djfygl (ZHID, JE) values ('232', 15)");
    IncomeExpenseCategoryForm f;
    f.load();
    // Added by another workstation after the listing: the delete does not list anew.
    writeElsewhere("insert into kjkm (ID, BH, MC, XMBH, FXMBH, XS) values (291, '6051003', '别处', '291', '220', '假')");
    chooseCategory(f, "6051002");
    answer("否");
    clickTool(f.toolbar, "删除");
    EXPECT_EQ("确定删除吗?（废品收入）", messages().back());
    EXPECT_EQ("1", sqliteTool("select count(*) from kjkm where ID = 290"));
    // The category is still selected after the refusal, so delete is clicked again without
    // choosing it anew.
    answer("是");
    clickTool(f.toolbar, "删除");
    EXPECT_EQ("0", sqliteTool("select count(*) from kjkm where ID = 290"));
    // A fresh listing would also show 6051003, so its absence proves that only the deleted row was
    // taken out.
    EXPECT_EQ(std::vector<std::string>{"6051001"}, codes(f.grid));
    chooseRoot(f, 2);
    chooseCategory(f, "6402002");
    clickTool(f.toolbar, "删除");
    EXPECT_EQ("此记录还有相关数据，不能删除或设置期初！", messages().back());
    EXPECT_EQ("1", sqliteTool("select count(*) from kjkm where ID = 232"));
    EXPECT_EQ(std::vector<std::string>{"6402002"}, codes(f.grid));
    f.close();
}

TEST_F(CategoryTest, AddAndEditListAnewAndADoubleClickEdits)
{
    IncomeExpenseCategoryForm f;
    f.load();
    chooseRoot(f, 2);
    whenModal([](forms::Window& w) {
        auto& e = dynamic_cast<SubjectEditForm&>(w);
        // The next free segment is offered: 6402002 exists under root 6402, so 003 follows.
        EXPECT_EQ("6402|003", e.codeBox.text() + "|" + e.segmentBox.text());
        // The apostrophe would break the SQL statement if the name were not escaped.
        typeInto(e.nameBox, "房租'押金");
        clickButton(e.saveButton);
    });
    clickTool(f.toolbar, "新增");
    EXPECT_EQ((std::vector<std::string>{"6402002", "6402003"}), codes(f.grid));
    EXPECT_EQ("房租'押金|230|借方", sqliteTool("select MC, FXMBH, FX from kjkm where BH = '6402003'"));
    // Even a cancelled editor lists anew.
    writeElsewhere("insert into kjkm (ID, BH, MC, XMBH, FXMBH, XS) values (292, '6402004', '水电', '292', '230', '假')");
    whenModal([](forms::Window& w) { clickButton(dynamic_cast<SubjectEditForm&>(w).cancelButton); });
    clickTool(f.toolbar, "新增");
    EXPECT_EQ((std::vector<std::string>{"6402002", "6402003", "6402004"}), codes(f.grid));
    whenModal([](forms::Window& w) {
        auto& e = dynamic_cast<SubjectEditForm&>(w);
        EXPECT_EQ("6402002", e.codeBox.text());
        EXPECT_FALSE(e.segmentBox.visible());
        typeInto(e.nameBox, "日常杂费");
        clickButton(e.saveButton);
    });
    testsupport::doubleClickCell(f.grid, 1, 1);
    forms::pumpEvents();
    EXPECT_EQ("日常杂费", f.grid.cellText(1, 1));
    EXPECT_EQ("日常杂费|230", sqliteTool("select MC, FXMBH from kjkm where ID = 232"));
    f.close();
}

TEST_F(CategoryTest, RenderingShowsTheRootsAndTheIncomeCategories)
{
    IncomeExpenseCategoryForm f;
    f.load();
    ASSERT_TRUE(f.savePng(renderingPath("categories")));
    const QImage shown = testsupport::readRendering(renderingPath("categories"));
    ASSERT_FALSE(shown.isNull());
    // The thresholds only prove that text was drawn in each list, not its exact look.
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.rootList.widget())), 100);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.grid.widget())), 200);
    f.close();
}

}  // namespace categories
