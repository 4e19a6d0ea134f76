/*
 * Checks sorting a grid by one column, together with the pieces the order depends on: reading a
 * key as a number, comparing GBK text and finding a place by binary search. The fixture's fill()
 * builds the rows, a test calls sortGridByColumn, and column() reads the data rows back without
 * the header. After the column come the kind of sort (1 text, 2 number), two switches, of which
 * the second chooses upward or downward, and the first and last row and column of the block.
 */
#include <gtest/gtest.h>

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "platform/forms/egrid.h"
#include "platform/forms/window.h"

namespace {

class GridSort : public ::testing::Test {
protected:
    forms::Window form{"ListForm", 500, 400};
    forms::EGrid& grid = form.add<forms::EGrid>("高级表格1", 0, 0, 480, 360);

    // Column 0 holds row numbers, column 1 the keys, column 2 a second value per row.
    void fill(const std::vector<std::string>& keys)
    {
        // Set-up cuts the grid back to its header and the rows are appended, so keys[i] stands in
        // row i + 1. The "v" values in column 2 show whether whole rows moved.
        setupGridColumns(grid, 22, 1, {40, 100, 100}, {"", "键", "名称"});
        for (std::size_t i = 0; i < keys.size(); ++i) {
            insertGridRowAt(grid, 0);
            const int r = static_cast<int>(i) + 1;
            grid.setCellText(r, 0, std::to_string(r));
            grid.setCellText(r, 1, keys[i]);
            grid.setCellText(r, 2, "v" + keys[i]);
        }
    }
    std::vector<std::string> column(int c) const
    {
        std::vector<std::string> out;
        for (int r = 1; r < grid.rowCount(); ++r) out.push_back(grid.cellText(r, c));
        return out;
    }
};

using Keys = std::vector<std::string>;

}  // namespace

TEST_F(GridSort, TextIgnoresCaseAndEqualKeysGoAfterTheFirstProbe)
{
    fill({"b", "A", "a", ""});
    EXPECT_EQ(0, sortGridByColumn(grid, 1, 1, false, true, 1));
    EXPECT_EQ((Keys{"", "A", "a", "b"}), column(1));
    EXPECT_EQ((Keys{"v", "vA", "va", "vb"}), column(2));
    EXPECT_EQ((Keys{"", "A", "a", "b"}), column(1));
}

TEST_F(GridSort, NumbersIncludingFullWidthDigits)
{
    const std::string fullTwo = "２";  // A3 B2
    fill({"10", "9", "", "-1", fullTwo});
    // As a number the empty key reads as 0 and so stands between -1 and ２. In the text sort
    // further down, 10 comes before 9, and ２ is last because its first byte, A3, lies above ASCII.
    sortGridByColumn(grid, 1, 2, false, true, 1);
    EXPECT_EQ((Keys{"-1", "", fullTwo, "9", "10"}), column(1));
    sortGridByColumn(grid, 1, 1, false, true, 1);
    EXPECT_EQ((Keys{"", "-1", "10", "9", fullTwo}), column(1));
}

TEST_F(GridSort, NumberReadingOfKeys)
{
    EXPECT_DOUBLE_EQ(12.5, sortKeyNumber("12.5元"));
    EXPECT_DOUBLE_EQ(0, sortKeyNumber("abc"));
    EXPECT_DOUBLE_EQ(0, sortKeyNumber(""));
    EXPECT_DOUBLE_EQ(-3.25, sortKeyNumber("　－３．２５"));  // ideographic space, full-width sign and point
    EXPECT_DOUBLE_EQ(1500, sortKeyNumber("1.5e3x"));
    // Only plain decimal notation counts. Reading stops at the x and leaves 0, where strtod would
    // give 31, and inf gives 0 instead of infinity.
    EXPECT_DOUBLE_EQ(0, sortKeyNumber("0x1F"));
    EXPECT_DOUBLE_EQ(0, sortKeyNumber("inf"));
    EXPECT_DOUBLE_EQ(7, sortKeyNumber("7e"));
}

TEST_F(GridSort, ChineseTextSortsByGbkCodeAfterAscii)
{
    // GBK codes: 安 B0B2, 北 B1B1, 张 D5C5; ASCII first; full-width letters without regard to case.
    EXPECT_LT(compareSortText("Zz", "安", false), 0);
    EXPECT_LT(compareSortText("安", "北", false), 0);
    EXPECT_GT(compareSortText("张三", "北京", false), 0);
    EXPECT_EQ(0, compareSortText("ａｂ", "ＡＢ", false));
    EXPECT_NE(0, compareSortText("ａｂ", "ＡＢ", true));
    EXPECT_LT(compareSortText("安", "安装", false), 0);
    fill({"张三", "北京", "安徽", "Zed"});
    // The second switch is false, so the order is downward: D5C5, B1B1, B0B2, then ASCII. That is
    // also the order in which the keys were filled in.
    sortGridByColumn(grid, 1, 1, false, false, 1);
    EXPECT_EQ((Keys{"张三", "北京", "安徽", "Zed"}), column(1));
}

TEST(SortText, DoubleByteLettersCompareAsTheirUpperCaseForms)
{
    // Full-width Latin, Greek and Cyrillic rows of GBK, and its small Roman numerals.
    for (const auto& [lower, upper] : std::vector<std::pair<std::string, std::string>>{
             {"ａｚ", "ＡＺ"}, {"αβω", "ΑΒΩ"}, {"яблоко", "ЯБЛОКО"}, {"ёж", "ЁЖ"}, {"ⅰⅳⅹ", "ⅠⅣⅩ"}}) {
        EXPECT_EQ(0, compareSortText(lower, upper, false)) << lower;
        EXPECT_NE(0, compareSortText(lower, upper, true)) << lower;
    }
    // α sorts with Α, before Β, though its own code lies above every capital.
    EXPECT_LT(compareSortText("α", "Β", false), 0);
    EXPECT_GT(compareSortText("α", "Β", true), 0);
    EXPECT_LT(compareSortText("б", "В", false), 0);
    EXPECT_LT(compareSortText("ω", "а", false), 0);
}

TEST_F(GridSort, MarksMoveToTheSortedColumn)
{
    fill({"3", "1", "2"});
    sortGridByColumn(grid, 1, 2, false, false, 1);
    EXPECT_EQ((Keys{"3", "2", "1"}), column(1));
    EXPECT_EQ("键▽", grid.cellText(0, 1));
    // Sorting from row 1 leaves the header where it is, yet the mark is written to row 0. The old
    // ▽ has to come off column 1, or two columns would look sorted.
    sortGridByColumn(grid, 2, 1, false, true, 1);
    EXPECT_EQ("键", grid.cellText(0, 1));
    EXPECT_EQ("名称△", grid.cellText(0, 2));
    EXPECT_EQ((Keys{"v1", "v2", "v3"}), column(2));
}

TEST_F(GridSort, ACaptionWithBothMarksLosesOnlyTheUpwardOne)
{
    fill({"1", "2"});
    grid.setCellText(0, 2, "名△称▽");
    sortGridByColumn(grid, 1, 1, false, true, 1);
    EXPECT_EQ("名称▽", grid.cellText(0, 2));
    // A mark's bytes across two characters are not a mark: 膦 is C1 A8, then 寡 8C D1... here a
    // character ending in A8 followed by one starting with 8C.
    const std::string tricky = std::string("\xC1\xA8\x8C\x40");
    // The middle bytes A8 8C equal the ▽ mark. A search byte by byte would cut them out and leave
    // C1 40, one wrong character in place of two.
    grid.setCellText(0, 2, tricky);
    sortGridByColumn(grid, 1, 1, false, true, 1);
    EXPECT_EQ(tricky, grid.cellText(0, 2));
}

TEST_F(GridSort, HeaderRowTakesPartFromRowZero)
{
    fill({"b", "a"});
    sortGridByColumn(grid, 1, 1, false, true, 1);
    EXPECT_EQ("键△", grid.cellText(0, 1));
    grid.setCellText(0, 1, "z");
    // Without further arguments the sort is by text, upward, and starts at row 0. The rows z, a, b
    // become a, b, z, so "a" ends up as the caption and then gets the mark.
    sortGridByColumn(grid, 1);
    EXPECT_EQ("a△", grid.cellText(0, 1));
    EXPECT_EQ((Keys{"b", "z"}), column(1));
}

TEST_F(GridSort, BackgroundsMoveWithRowsSoStripesMix)
{
    fill({"3", "1", "2"});
    grid.setAlternateRowColours(kGridStripeOdd, kGridStripeEven);
    grid.setCellBackground(1, 1, 0x0000FF);
    grid.setAlignment(1, 1, 1, 1, 3);
    sortGridByColumn(grid, 1, 2, false, true, 1);
    EXPECT_EQ((Keys{"1", "2", "3"}), column(1));
    EXPECT_EQ(0x0000FF, grid.cellBackground(3, 1));  // the red cell went with "3"
    EXPECT_EQ(kGridStripeEven, grid.cellBackground(1, 1));  // "1" came from row 2
    // "2" came from row 3 and brought the odd stripe along, so rows 2 and 3 now share that colour
    // in column 2.
    EXPECT_EQ(kGridStripeOdd, grid.cellBackground(2, 2));
    EXPECT_EQ(3, grid.cellAlignment(1, 1));  // formats stay in place
}

TEST_F(GridSort, BadArgumentsLeaveTheGridAlone)
{
    fill({"3", "1", "2"});
    const Keys before = column(1);
    // The code tells which argument was refused: 1 the kind of sort, 2 the first row, 3 the last
    // row, 4 the first column, 5 the last column, and -1 a first beyond its last. With 4 rows, row
    // 4 is already too far. A last row of -1 is accepted, as the calls that get as far as the
    // column checks show.
    EXPECT_EQ(1, sortGridByColumn(grid, 1, 8));
    EXPECT_EQ(1, sortGridByColumn(grid, 1, 0));
    EXPECT_EQ(2, sortGridByColumn(grid, 1, 1, false, true, -1));
    EXPECT_EQ(3, sortGridByColumn(grid, 1, 1, false, true, 1, grid.rowCount()));
    EXPECT_EQ(-1, sortGridByColumn(grid, 1, 1, false, true, 3, 2));
    EXPECT_EQ(4, sortGridByColumn(grid, 1, 1, false, true, 1, -1, 3));
    EXPECT_EQ(5, sortGridByColumn(grid, 1, 1, false, true, 1, -1, 0, 3));
    EXPECT_EQ(-1, sortGridByColumn(grid, 1, 1, false, true, 1, -1, 2, 1));
    EXPECT_EQ(before, column(1));
    // A refused call leaves the caption without a mark too.
    EXPECT_EQ("键", grid.cellText(0, 1));
}

TEST_F(GridSort, RowNumbersInColumnZeroStayInPlace)
{
    fill({"c", "a", "b"});
    sortGridByColumn(grid, 1, 1, false, true, 1, -1, 1);
    EXPECT_EQ((Keys{"a", "b", "c"}), column(1));
    EXPECT_EQ((Keys{"1", "2", "3"}), column(0));
}

TEST_F(GridSort, TicksOfACheckBoxColumnZeroMoveWithTheirRows)
{
    fill({"c", "a", "b", "d"});
    grid.setColumnKind(0, forms::column::CheckBox);
    grid.setCellChecked(1, 0, true);  // "c"
    grid.setCellChecked(4, 0, true);  // "d"
    // The block starts at column 1, which would leave column 0 in place as it does for row
    // numbers. Ticks belong to their row, however, so those of rows 1 and 4 must end in rows 3 and
    // 4 with "c" and "d".
    sortGridByColumn(grid, 1, 1, false, true, 1, -1, 1);
    EXPECT_EQ((Keys{"a", "b", "c", "d"}), column(1));
    std::vector<std::string> ticked;
    for (int r = 1; r < grid.rowCount(); ++r)
        if (grid.cellChecked(r, 0)) ticked.push_back(grid.cellText(r, 1));
    EXPECT_EQ((Keys{"c", "d"}), ticked);
}

TEST_F(GridSort, ItemDataAndPicturesInTheBlockAreKept)
{
    fill({"2", "1"});
    grid.setCellItemData(1, 2, 42);
    grid.setCellPicture(1, 2, forms::Picture(4, 4, 0x00FF00));
    // The row with "2" goes from 1 to 2. Its picture must be gone from row 1: it is moved, not
    // copied.
    sortGridByColumn(grid, 1, 2, false, true, 1);
    EXPECT_EQ(42, grid.cellItemData(2, 2));
    EXPECT_FALSE(grid.cellPicture(2, 2).empty());
    EXPECT_TRUE(grid.cellPicture(1, 2).empty());
}

TEST(FindSortPosition, BinarySearchAsTheListWindowsSeeIt)
{
    std::vector<SortEntry> sorted{{"1", 1}, {"3", 2}, {"3", 3}, {"5", 4}};
    // Positions count from 1, so an empty list gives 1 and a place behind four entries is 5.
    EXPECT_EQ(1, findSortPosition({}, {"9", 1}, true, false));
    EXPECT_EQ(1, findSortPosition(sorted, {"0", 9}, false, false));
    EXPECT_EQ(5, findSortPosition(sorted, {"5", 9}, false, false));
    EXPECT_EQ(3, findSortPosition(sorted, {"3", 9}, false, false));  // right after the probed equal entry
    // Position 3 lies between the two entries "3", so a key larger by 0.00000001 counts as equal
    // to them. A key found greater than both would get 4.
    EXPECT_EQ(3, findSortPosition(sorted, {"3.00000001", 9}, false, false));
    EXPECT_EQ(2, findSortPosition(sorted, {"2", 9}, false, false));
    EXPECT_EQ(4, findSortPosition(sorted, {"4", 9}, true, false));
}
