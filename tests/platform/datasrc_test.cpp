// The print grid's cell store and its template file: merges, borders, structural edits and the
// file's round trip, with every damaged form of a file refused.
#include "platform/datasrc.h"
#include "platform/files.h"
#include "platform/inputbound.h"
#include "support/peakmemory.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

using platform::CellArea;
using platform::DataSrc;
namespace border = platform::border;

namespace datasrctest {

// A grid file around the payload as an outsider could make it: the header with a correct checksum.
std::string seal(const std::string& payload)
{
    std::string out("KVPGRID\x1A", 8);
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(1);
    put(static_cast<std::uint32_t>(payload.size()));
    put(static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size()))));
    return out + payload;
}

DataSrc grid(int rows, int cols)
{
    DataSrc g;
    EXPECT_TRUE(g.setSize(rows, cols));
    return g;
}

// A grid with something in every field the file carries.
DataSrc sample()
{
    DataSrc g = grid(6, 5);
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 5; ++c) g.setText(r, c, "格" + std::to_string(r * 10 + c));
    g.setColumnWidth(2, 345);
    g.setRowHeight(3, 0);
    g.merge(1, 1, 1, 3);
    g.merge(4, 4, 2, 2);
    g.setFontSize({2, 1, 2, 2}, 30);
    g.setAlignment({2, 2, 1, 1}, 6);
    g.setFontStyle({3, 3, 1, 1}, 5);
    g.setTextColour({1, 1, 1, 1}, 0x0000FF);
    g.setBackground({5, 1, 1, 5}, 0xE0E0E0);
    g.addBorders({1, 1, 6, 5}, border::All);
    g.setKind(6, 5, platform::kCellPicture);
    g.setPicture(6, 5, std::string("\xFF\xD8\x00\x01jpeg", 8));
    g.setPrintInf({9, 1, 50, 60, 70, 80, 0, 0});
    return g;
}

}  // namespace datasrctest

using namespace datasrctest;

TEST(DataSrc, MergeGrowsToTakeInTheAreasItMeets)
{
    DataSrc g = grid(6, 6);
    g.merge(1, 1, 2, 2);
    g.merge(4, 4, 2, 2);
    // A block that touches both areas becomes one area holding all of them.
    g.merge(2, 2, 3, 3);
    ASSERT_EQ(1u, g.merges().size());
    EXPECT_EQ((CellArea{1, 1, 5, 5}), g.merges()[0]);
    EXPECT_FALSE(g.covered(1, 1));
    EXPECT_TRUE(g.covered(5, 5));
    EXPECT_TRUE(g.covered(1, 2));
    EXPECT_FALSE(g.covered(6, 6));
    EXPECT_EQ((CellArea{1, 1, 5, 5}), g.areaAt(3, 4));
    // A single cell, and a block cut at the grid's edge.
    g.merge(6, 6);
    EXPECT_EQ(1u, g.merges().size());
    g.merge(6, 5, 4, 9);
    EXPECT_EQ((CellArea{6, 5, 1, 2}), g.merges()[1]);
    g.split(3, 3);
    EXPECT_FALSE(g.covered(5, 5));
    EXPECT_EQ(1u, g.merges().size());
}

TEST(DataSrc, RowAndColumnEditsCarryFormatsAndMerges)
{
    DataSrc g = grid(5, 5);
    g.merge(2, 2, 2, 2);
    g.setText(4, 4, "下");
    g.setAlignment({4, 4, 1, 1}, 5);
    g.setRowHeight(4, 77);
    g.setColumnWidth(4, 99);

    g.insertRows(3);  // inside the area: it grows
    EXPECT_EQ(6, g.rowCount());
    EXPECT_EQ((CellArea{2, 2, 3, 2}), g.merges()[0]);
    EXPECT_EQ("下", g.text(5, 4));
    EXPECT_EQ(5, g.cell(5, 4).alignment);
    EXPECT_EQ(77, g.rowHeight(5));
    EXPECT_EQ(platform::kDefaultRowHeight, g.rowHeight(3));

    g.insertCols(1, 2);  // before it: it moves
    EXPECT_EQ((CellArea{2, 4, 3, 2}), g.merges()[0]);
    EXPECT_EQ("下", g.text(5, 6));
    EXPECT_EQ(99, g.columnWidth(6));

    g.deleteRows(2, 2);  // its top two rows go: one row is left
    EXPECT_EQ((CellArea{2, 4, 1, 2}), g.merges()[0]);
    EXPECT_EQ("下", g.text(3, 6));
    g.deleteCols(5);  // then one column: a single cell, no area any more
    EXPECT_TRUE(g.merges().empty());
    EXPECT_EQ(6, g.colCount());
    // At least one row stays; beyond the limits nothing changes.
    g.deleteRows(1, 100);
    EXPECT_EQ(1, g.rowCount());
    EXPECT_FALSE(g.setSize(platform::kMaxGridRows + 1, 2));
    EXPECT_FALSE(g.setSize(3, platform::kMaxGridCols + 1));
    EXPECT_EQ(1, g.rowCount());
}

TEST(DataSrc, BorderMasksTouchTheLinesTheyName)
{
    struct Case {
        int mask;
        int topLeft, middle, bottomRight, outsideLeft;
    };
    const int L = border::Left, T = border::Top, R = border::Right, B = border::Bottom;
    // Block rows 2-4, columns 2-4 of a 5 x 5 grid; the cell left of the block at (3, 1).
    const Case cases[] = {
        {1, L, 0, 0, R},
        {2, T, 0, 0, 0},
        {4, 0, 0, R, 0},
        {8, 0, 0, B, 0},
        {15, L | T, 0, R | B, R},
        {16, R, L | R, L, 0},
        {32, B, T | B, T, 0},
        {63, L | T | R | B, L | T | R | B, L | T | R | B, R},
    };
    for (const Case& k : cases) {
        DataSrc g = grid(5, 5);
        g.addBorders({2, 2, 3, 3}, k.mask);
        EXPECT_EQ(k.topLeft, g.cell(2, 2).borders) << k.mask;
        EXPECT_EQ(k.middle, g.cell(3, 3).borders) << k.mask;
        EXPECT_EQ(k.bottomRight, g.cell(4, 4).borders) << k.mask;
        EXPECT_EQ(k.outsideLeft, g.cell(3, 1).borders) << k.mask;
        g.removeBorders({2, 2, 3, 3}, k.mask);
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 5; ++c) EXPECT_EQ(0, g.cell(r, c).borders) << k.mask;
    }
    DataSrc g = grid(2, 2);
    g.addBorders({1, 1, 2, 2});  // no mask: the frame
    EXPECT_EQ(L | T, g.cell(1, 1).borders);
    EXPECT_EQ(R | B, g.cell(2, 2).borders);
}

TEST(DataSrc, AlignmentKeepsOneToFourteen)
{
    DataSrc g = grid(1, 1);
    for (int a : {0, 1, 4, 10, 14, 15, -3, 255}) {
        g.setAlignment({1, 1, 1, 1}, a);
        EXPECT_EQ(a >= 1 && a <= 14 ? a : 1, g.cell(1, 1).alignment) << a;
    }
    g.setFontStyle({1, 1, 1, 1}, 15);
    EXPECT_EQ(7, g.cell(1, 1).fontStyle);
    g.setKind(1, 1, 5);
    EXPECT_EQ(platform::kCellText, g.cell(1, 1).kind);
}

TEST(DataSrc, ClearBlockEmptiesContentsAndKeepsFormats)
{
    DataSrc g = sample();
    g.clearBlock({5, 1, 2, 5});
    EXPECT_EQ("", g.text(6, 5));
    EXPECT_EQ(platform::kCellText, g.cell(6, 5).kind);
    EXPECT_EQ("", g.cell(6, 5).picture);
    EXPECT_EQ(0xE0E0E0u, g.cell(5, 1).background);
    EXPECT_EQ("格41", g.text(4, 1));
}

TEST(GridFile, RoundTripsBothWays)
{
    const DataSrc g = sample();
    const std::string bytes = platform::saveGridFile(g);
    DataSrc back;
    ASSERT_TRUE(platform::loadGridFile(bytes, back));
    EXPECT_EQ(g, back);
    EXPECT_EQ(bytes, platform::saveGridFile(back));
    EXPECT_EQ(std::string("\xFF\xD8\x00\x01jpeg", 8), back.cell(6, 5).picture);
    EXPECT_EQ(9, back.printInf().paper);
}

TEST(GridFile, ThroughAFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.gbkPath() + "\\报表.frf";
    const DataSrc g = sample();
    ASSERT_TRUE(platform::saveGridFileTo(g, path));
    EXPECT_EQ(platform::saveGridFile(g), testsupport::readFile(platform::toNativePath(path)));
    DataSrc back;
    ASSERT_TRUE(platform::loadGridFileFrom(path, back));
    EXPECT_EQ(g, back);
    EXPECT_FALSE(platform::loadGridFileFrom(dir.gbkPath() + "\\missing.frf", back));
    EXPECT_EQ(g, back);
}

TEST(GridFile, EveryTruncationAndEveryFlippedByteIsRefused)
{
    DataSrc g = grid(3, 2);
    g.setText(1, 1, "甲");
    g.merge(2, 1, 2, 2);
    g.setPicture(1, 2, "pic");
    const std::string bytes = platform::saveGridFile(g);
    const DataSrc before = sample();
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        DataSrc target = before;
        EXPECT_FALSE(platform::loadGridFile(bytes.substr(0, n), target)) << n;
        EXPECT_EQ(before, target);
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
        for (int bit : {0x01, 0x80}) {
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(damaged[i] ^ bit);
            DataSrc target = before;
            EXPECT_FALSE(platform::loadGridFile(damaged, target)) << i;
            EXPECT_EQ(before, target);
        }
    DataSrc target;
    EXPECT_FALSE(platform::loadGridFile(bytes + "x", target));
    EXPECT_TRUE(platform::loadGridFile(bytes, target));
}

TEST(GridFile, OversizedOrInconsistentContentIsRefusedEvenWithAGoodChecksum)
{
    // Payloads as an outsider could make them, sealed with a correct checksum.
    auto setU32 = [](std::string& s, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    DataSrc two = grid(1, 2);
    two.merge(1, 1, 1, 2);
    const std::string payload = platform::saveGridFile(two).substr(20);
    DataSrc target;
    ASSERT_TRUE(platform::loadGridFile(seal(payload), target));

    // Layout of this payload: rows 0, cols 4, print settings 8..39, widths 40, heights 48,
    // merge count 52, the merge 56..71, then the two cells.
    std::string bad = payload;
    setU32(bad, 0, platform::kMaxGridRows + 1);
    EXPECT_FALSE(platform::loadGridFile(seal(bad), target));
    bad = payload;  // the largest grid, declared by a few bytes: refused before it is made
    setU32(bad, 0, platform::kMaxGridRows);
    setU32(bad, 4, platform::kMaxGridCols);
    EXPECT_FALSE(platform::loadGridFile(seal(bad), target));
    bad = payload;  // a merged area reaching past the grid
    setU32(bad, 68, 3);
    EXPECT_FALSE(platform::loadGridFile(seal(bad), target));
    bad = payload;  // a merged area of one cell
    setU32(bad, 68, 1);
    EXPECT_FALSE(platform::loadGridFile(seal(bad), target));
    bad = payload;  // a text longer than the file
    setU32(bad, 72, 0x7FFFFFFF);
    EXPECT_FALSE(platform::loadGridFile(seal(bad), target));
    bad = payload;  // alignment 0 in the first cell
    bad[80] = 0;
    EXPECT_FALSE(platform::loadGridFile(seal(bad), target));
    bad = payload;  // a cell kind that does not exist
    bad[91] = 7;
    EXPECT_FALSE(platform::loadGridFile(seal(bad), target));
    EXPECT_EQ(two, target);
    EXPECT_FALSE(platform::loadGridFile(std::string(), target));
    EXPECT_FALSE(platform::loadGridFile(std::string(1000, 'K'), target));
}

TEST(GridFile, ForgedMergesAtEveryBoundAreRefusedWithoutOverflow)
{
    // A 3 x 3 grid whose one merged area takes its last two rows and columns; the area's four
    // numbers follow the print settings, the widths, the heights and the merge count.
    DataSrc three = grid(3, 3);
    three.merge(2, 2, 2, 2);
    const std::string payload = platform::saveGridFile(three).substr(20);
    const std::size_t at = 40 + 4 * 3 + 4 * 3 + 4;
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        int row, col, rows, cols;
        bool loads;
    };
    const Case cases[] = {
        {2, 2, 2, 2, true},         {1, 1, 3, 3, true},        {3, 1, 1, 3, true},        {1, 3, 3, 1, true},
        {kMax, 1, 2, 1, false},     {kMax, 1, 1, 2, false},    {1, kMax, 2, 1, false},    {1, kMax, 1, 2, false},
        {kMax, kMax, 2, 2, false},  {2, 2, kMax, 2, false},    {2, 2, 2, kMax, false},    {kMax, kMax, kMax, kMax, false},
        {3, 3, 2, 1, false},        {3, 3, 1, 2, false},       {2, 2, 3, 2, false},       {2, 2, 2, 3, false},
        {4, 1, 1, 2, false},        {1, 4, 2, 1, false},       {0, 1, 2, 2, false},       {1, 0, 2, 2, false},
        {1, 1, 0, 2, false},        {1, 1, 2, 0, false},       {kMin, 1, 2, 2, false},    {1, 1, kMin, 2, false},
        {-1, 1, 3, 2, false},       {1, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        std::string forged = payload;
        const int values[] = {c.row, c.col, c.rows, c.cols};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 4; ++i)
                forged[at + 4 * k + i] = static_cast<char>((static_cast<std::uint32_t>(values[k]) >> (8 * i)) & 0xFF);
        DataSrc target;
        EXPECT_EQ(c.loads, platform::loadGridFile(seal(forged), target)) << c.row << "," << c.col << " " << c.rows << "x" << c.cols;
        if (c.loads) {
            EXPECT_EQ((CellArea{c.row, c.col, c.rows, c.cols}), target.merges().at(0));
        }
    }
}

// A template file past its bound is not read: the grid stays as it was.
TEST(DataSrc, AGridFilePastItsBoundIsNotRead)
{
    testsupport::TempDir dir;
    {
        std::ofstream big(dir.file("big.frf"), std::ios::binary);
        big.seekp(static_cast<std::streamoff>(platform::kTemplateBound.bytes));
        big << "x";
    }
    platform::DataSrc grid;
    const testsupport::PeakMemory peak;
    EXPECT_FALSE(platform::loadGridFileFrom(dir.gbkPath() + "\\big.frf", grid));
    if (testsupport::kMemoryFiguresHold) {
        EXPECT_LT(peak.growthMiB(), 8);
    }
}
