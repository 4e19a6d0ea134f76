/*
 * Checks how setupGridColumns gives a grid its columns, captions, row height and stripes, and how
 * two insert functions then add rows. A test sets up the grid of its own GridForm, changes it and
 * reads cells back. Header row 0 holds the captions, and its cells also act as the pattern from
 * which inserted rows take their formats, so a test of inheritance changes the header after set-up
 * and before the insert.
 */
#include <gtest/gtest.h>

#include "common/dialogs/gridsetup.h"
#include "platform/forms/egrid.h"
#include "platform/forms/window.h"
#include "support/testsupport.h"

namespace {

struct GridForm : forms::Window {
    forms::EGrid& grid = add<forms::EGrid>("高级表格1", 8, 8, 560, 300);
    GridForm() : forms::Window("ListForm", 590, 350, "维修单列表") {}
};

const std::vector<int> kWidths{40, 110, 90, 120, 80};
const std::vector<std::string> kTitles{"", "单号", "客户名称", "联系电话", "状态"};

}  // namespace

TEST(GridSetup, RowHeightFitsTheFont)
{
    GridForm f;
    ASSERT_EQ(12, f.grid.cellFontHeight(0, 0));
    // The result does not rise steadily with the request: 18 is replaced by 20, while 19 is taken
    // as it is. The pairs cover both sides of that limit.
    for (const auto& [asked, got] : std::vector<std::pair<int, int>>{{0, 20}, {1, 20}, {2, 20}, {18, 20}, {19, 19}, {22, 22}}) {
        setupGridColumns(f.grid, asked, 1, kWidths, kTitles);
        EXPECT_EQ(got, f.grid.defaultRowHeight()) << "asked " << asked;
    }
}

TEST(GridSetup, EmptiesTheGridAndReplacesCaptions)
{
    GridForm f;
    setupGridColumns(f.grid, 22, 41, {50, 50}, {"旧一", "旧二"});
    f.grid.setCellText(40, 1, "旧数据");
    // Alignment 3 covers the header and the data rows, 0 to 40, so finding 1 later shows that a
    // new set-up resets formats as well as texts.
    f.grid.setAlignment(0, 0, 40, 1, 3);
    setupGridColumns(f.grid, 22, 1, kWidths, kTitles);
    EXPECT_EQ(1, f.grid.rowCount());
    EXPECT_EQ(5, f.grid.colCount());
    EXPECT_EQ("单号", f.grid.cellText(0, 1));
    EXPECT_EQ(110, f.grid.columnWidth(1));
    EXPECT_EQ(1, f.grid.cellAlignment(0, 0));
    EXPECT_FALSE(f.grid.striped());

    // rowCount 16 makes 15 empty data rows.
    setupGridColumns(f.grid, 22, 16, kWidths, kTitles);
    EXPECT_EQ(16, f.grid.rowCount());
    EXPECT_EQ("", f.grid.cellText(15, 1));
}

TEST(GridSetup, ColumnsBeyondTheWidthsKeepTheirWidthAndGetNoCaption)
{
    GridForm f;
    setupGridColumns(f.grid, 22, 1, {30, 30, 30}, {"甲", "乙", "丙"});
    // Three captions keep three columns, but just one width is given. Column 2 therefore keeps its
    // 30 pixels and the old 丙 from the call before, and 己 is not written.
    setupGridColumns(f.grid, 22, 1, {70}, {"丁", "戊", "己"});
    EXPECT_EQ(70, f.grid.columnWidth(0));
    EXPECT_EQ(30, f.grid.columnWidth(2));
    EXPECT_EQ("丁", f.grid.cellText(0, 0));
    EXPECT_EQ("丙", f.grid.cellText(0, 2));
    // A widths list longer than the captions stops at the captions.
    setupGridColumns(f.grid, 22, 1, {10, 20, 30, 40}, {"一", "二"});
    EXPECT_EQ(2, f.grid.colCount());
}

TEST(GridSetup, FitLastColumnMakesRoomForTheScrollBar)
{
    GridForm f;
    f.grid.setHeight(300);
    setupGridColumns(f.grid, 22, 16, kWidths, kTitles, true);  // 15 * 22 + 22 + 4 = 356 > 300
    EXPECT_EQ(80 - 17, f.grid.columnWidth(4));
    // One row needs no scroll bar, so column 4 gets its full 80 back: the 17 pixels taken off do
    // not add up over calls.
    setupGridColumns(f.grid, 22, 1, kWidths, kTitles, true);
    EXPECT_EQ(80, f.grid.columnWidth(4));
    // 10 - 17 would be -7, so the width stops at 0.
    setupGridColumns(f.grid, 22, 16, {40, 10}, {"一", "二"}, true);
    EXPECT_EQ(0, f.grid.columnWidth(1));
}

TEST(GridSetup, StripesStayWithPositionsWhenRowsAreInserted)
{
    GridForm f;
    setupGridColumns(f.grid, 22, 1, kWidths, kTitles, false, true);
    for (int i = 0; i < 4; ++i) {
        insertGridRowAt(f.grid, 0);
        f.grid.setCellText(i + 1, 1, "WX" + std::to_string(i + 1));
    }
    EXPECT_EQ(0xFFFFFF, f.grid.cellBackground(1, 1));
    EXPECT_EQ(0xE7EFE7, f.grid.cellBackground(2, 1));
    // WX1 moves from row 1 to row 2 and takes that row's colour. A sort differs: there the
    // backgrounds travel with the rows.
    insertGridRowAt(f.grid, 1);
    EXPECT_EQ("", f.grid.cellText(1, 1));
    EXPECT_EQ("WX1", f.grid.cellText(2, 1));
    EXPECT_EQ(0xFFFFFF, f.grid.cellBackground(1, 1));
    EXPECT_EQ(0xE7EFE7, f.grid.cellBackground(2, 1));
    // A later set-up without stripes leaves them on.
    setupGridColumns(f.grid, 22, 1, kWidths, kTitles);
    EXPECT_TRUE(f.grid.striped());
}

TEST(GridSetup, InsertAtPositions)
{
    GridForm f;
    setupGridColumns(f.grid, 22, 5, kWidths, kTitles);
    for (int r = 1; r < 5; ++r) f.grid.setCellText(r, 1, std::to_string(r));
    // None of these positions moves rows 1 to 4: 0 and -3 add the row below them, and 5 is the
    // place just under "4". The grid grows from 5 to 8 rows.
    for (int position : {0, -3, 5}) {
        const int before = f.grid.rowCount();
        insertGridRowAt(f.grid, position);
        EXPECT_EQ(before + 1, f.grid.rowCount());
        EXPECT_EQ("4", f.grid.cellText(4, 1)) << position;
    }
    insertGridRowAt(f.grid, 1);
    EXPECT_EQ("", f.grid.cellText(1, 1));
    EXPECT_EQ("1", f.grid.cellText(2, 1));
    EXPECT_EQ("4", f.grid.cellText(5, 1));
}

TEST(GridSetup, HeaderCellsAreTheTemplateOfNewRows)
{
    GridForm f;
    setupGridColumns(f.grid, 22, 3, kWidths, kTitles);
    f.grid.setAlignment(0, 0, 0, 0, 2);
    f.grid.setReadOnly(0, 0, 0, 0, true);
    f.grid.setAlignment(0, 2, 0, 2, 2);
    f.grid.setReadOnly(0, 2, 0, 2, true);
    // Alignment and read-only state are copied column by column, so column 1, whose header cell
    // was left alone, stays open to editing.
    insertGridRowAt(f.grid, 1);
    EXPECT_EQ(2, f.grid.cellAlignment(1, 2));
    EXPECT_TRUE(f.grid.cellReadOnly(1, 2));
    EXPECT_TRUE(f.grid.cellReadOnly(1, 0));
    EXPECT_FALSE(f.grid.cellReadOnly(1, 1));

    // After: read-only state only, and never for column 0.
    const int row = insertGridRowAfter(f.grid, nullptr, 1);
    EXPECT_EQ(2, row);
    EXPECT_TRUE(f.grid.cellReadOnly(2, 2));
    EXPECT_EQ(1, f.grid.cellAlignment(2, 2));
    EXPECT_FALSE(f.grid.cellReadOnly(2, 0));
}

TEST(GridSetup, RowsInsertedWhileTheGridIsLockedStayLocked)
{
    // The header cell's read-only state is what the operator sees: a locked grid makes every cell
    // read-only, and rows added then keep that when the grid is unlocked again.
    GridForm f;
    setupGridColumns(f.grid, 22, 3, kWidths, kTitles);
    f.grid.setEditable(false);
    // Rows 1 and 2 exist already. This insert pushes them to 2 and 3, and the next one to 3 and 4,
    // so row 3 in the loop below is the former row 1.
    insertGridRowAt(f.grid, 1);
    const int after = insertGridRowAfter(f.grid, nullptr, 1);
    f.grid.setEditable(true);
    for (int c = 0; c < f.grid.colCount(); ++c) {
        EXPECT_TRUE(f.grid.cellReadOnly(1, c)) << c;
        EXPECT_EQ(c > 0, f.grid.cellReadOnly(after, c)) << c;  // column 0 is left as the grid made it
        EXPECT_FALSE(f.grid.cellReadOnly(3, c)) << c;           // a row that was there before
    }
}

TEST(GridSetup, InsertAfterTheFocusRowKeepsTheKeyListAligned)
{
    GridForm f;
    setupGridColumns(f.grid, 22, 6, kWidths, kTitles);
    // Entry i belongs to grid row i + 1, because the header has no key.
    std::vector<std::string> keys{"k1", "k2", "k3", "k4", "k5"};
    EXPECT_EQ(6, insertGridRowAfter(f.grid, &keys, 0));  // no focus: appended
    EXPECT_EQ((std::vector<std::string>{"k1", "k2", "k3", "k4", "k5", ""}), keys);
    f.grid.setFocusCell(3, 1);
    // A third argument of 0 means the focus row, here 3. The new row is 4, so its empty key goes
    // in at index 3 and k4 and k5 shift together with their rows.
    EXPECT_EQ(4, insertGridRowAfter(f.grid, &keys, 0));
    EXPECT_EQ((std::vector<std::string>{"k1", "k2", "k3", "", "k4", "k5", ""}), keys);
    EXPECT_EQ(8, f.grid.rowCount());
    // A list that is too short to hold the row stays as it is.
    std::vector<std::string> shortKeys{"a"};
    // The new row 6 would need index 5, and the list has a single entry.
    insertGridRowAfter(f.grid, &shortKeys, 5);
    EXPECT_EQ(1u, shortKeys.size());
}

TEST(GridSetup, RendersAStripedGridWithChineseCaptions)
{
    GridForm f;
    setupGridColumns(f.grid, 22, 1, kWidths, kTitles, true, true);
    const char* rows[][4] = {{"WX20190618001", "张三", "13800138000", "已派工"},
                             {"WX20190618002", "李四", "13900139000", "维修中"},
                             {"WX20190618003", "王五", "13700137000", "已完工"},
                             {"WX20190618004", "赵六", "13600136000", "待审核"}};
    for (auto& r : rows) {
        // Position 0 appends, so the new row is the last one and its index serves as the number
        // shown in column 0.
        insertGridRowAt(f.grid, 0);
        const int row = f.grid.rowCount() - 1;
        f.grid.setCellText(row, 0, std::to_string(row));
        for (int c = 0; c < 4; ++c) f.grid.setCellText(row, c + 1, r[c]);
    }
    f.load();
    EXPECT_TRUE(f.savePng(testsupport::binaryDir() + "/renderings/grid_striped.png"));
}
