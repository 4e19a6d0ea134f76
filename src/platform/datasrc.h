#pragma once
// DataSrc, the cell store behind a print grid: the template designer, the main window's print grid
// and batch printing keep a template in one, the painter prints it, and the upgrade program reads
// and writes its template file. Rows and columns count from 1; lengths are tenths of a millimetre.
// Reads outside the grid give the default cell; writes outside it are cut at its edge.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using CellColour = std::uint32_t;
// The colour value of "no colour" (a cell without a background of its own).
constexpr CellColour kNoColour = 0xFF000000u;
constexpr int kDefaultFontSize = 22;  // half-points: 11 pt
constexpr int kCellText = 10, kCellPicture = 3;  // CellKind
// Sides of a cell's own border lines, and the lines between the cells of a block (CellBorderMask).
namespace border {
constexpr int Left = 1, Top = 2, Right = 4, Bottom = 8, InnerVertical = 16, InnerHorizontal = 32;
constexpr int Frame = 15, All = 63;
}
// The largest grid a template may declare; beyond it a text or file is refused.
constexpr int kMaxGridRows = 10000, kMaxGridCols = 1000;
constexpr int kDefaultColumnWidth = 200, kDefaultRowHeight = 60;

struct GridCell {
    std::string text;  // GBK
    int fontSize = kDefaultFontSize;
    int alignment = 1;  // CellAlignment 1 to 14
    int fontStyle = 0;  // CellFontStyle: 1 bold, 2 italic, 4 underline
    int borders = 0;  // the cell's own lines: border::Left, Top, Right, Bottom
    CellColour textColour = 0;
    CellColour background = kNoColour;
    int kind = kCellText;
    std::string picture;  // image file bytes
    bool operator==(const GridCell&) const = default;
};

struct CellArea {
    int row = 1, col = 1, rows = 1, cols = 1;
    int lastRow() const { return row + rows - 1; }
    int lastCol() const { return col + cols - 1; }
    bool contains(int r, int c) const { return r >= row && r <= lastRow() && c >= col && c <= lastCol(); }
    bool meets(const CellArea& o) const
    {
        return row <= o.lastRow() && o.row <= lastRow() && col <= o.lastCol() && o.col <= lastCol();
    }
    bool operator==(const CellArea&) const = default;
};

// Print settings of a grid. Paper codes: 1 to 16 the standard papers, 999 + n the n-th further paper
// of the paper list, -1 the custom size below, 0 none.
struct PrintInf {
    int paper = 2;  // A4
    int orientation = 0;  // 0 portrait, 1 landscape
    int left = 100, top = 100, right = 100, bottom = 100;
    int customWidth = 0, customHeight = 0;
    bool operator==(const PrintInf&) const = default;
};

class DataSrc {
public:
    DataSrc() = default;

    int rowCount() const { return rows_; }
    int colCount() const { return cols_; }
    // The grid becomes exactly that size (cells, widths and merges outside it go); false, and
    // nothing changes, below 1 or beyond kMaxGridRows/kMaxGridCols.
    bool setSize(int rows, int cols);
    bool setRowCount(int rows) { return setSize(rows, cols_); }
    bool setColCount(int cols) { return setSize(rows_, cols); }

    int columnWidth(int col) const;  // 0 outside the grid
    void setColumnWidth(int col, int width);  // negative widths count as 0
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);

    const GridCell& cell(int row, int col) const;
    const std::string& text(int row, int col) const { return cell(row, col).text; }
    void setText(int row, int col, const std::string& text);
    void setKind(int row, int col, int kind);  // anything but kCellPicture is text
    void setPicture(int row, int col, const std::string& bytes);

    // Formats of a block (cut at the grid's edge).
    void setFontSize(const CellArea& area, int size);
    // Codes outside 1 to 14 become 1.
    void setAlignment(const CellArea& area, int alignment);
    void setFontStyle(const CellArea& area, int style);  // only bits 1, 2 and 4 are kept
    void setTextColour(const CellArea& area, CellColour colour);
    void setBackground(const CellArea& area, CellColour colour);
    // Adds or removes the lines of the block that the mask names; a line between two cells belongs
    // to both, so it shows from either side.
    void addBorders(const CellArea& area, int mask = border::Frame);
    void removeBorders(const CellArea& area, int mask = border::Frame);
    // Empties texts and pictures (cells become text cells); formats stay.
    void clearBlock(const CellArea& area);

    // Merges the block (cut at the grid's edge) into one area with its top-left cell's text; a block
    // that meets merged areas grows until it takes them in whole. A single cell merges nothing.
    void merge(int row, int col, int rows = 1, int cols = 1);
    // Splits the merged area that covers the cell.
    void split(int row, int col);
    // The merged area holding the cell; the cell alone when none does.
    CellArea areaAt(int row, int col) const;
    // Inside a merged area and not its top-left cell.
    bool covered(int row, int col) const;
    const std::vector<CellArea>& merges() const { return merges_; }

    // The new rows or columns take the position given and the rest move on; a merged area they
    // pass through grows, one they delete in part shrinks (and goes once it is a single cell).
    void insertRows(int before, int count = 1);
    void deleteRows(int first, int count = 1);
    void insertCols(int before, int count = 1);
    void deleteCols(int first, int count = 1);

    const PrintInf& printInf() const { return printInf_; }
    void setPrintInf(const PrintInf& inf) { printInf_ = inf; }

    bool operator==(const DataSrc&) const = default;

private:
    friend struct GridFileReader;
    CellArea cut(const CellArea& area) const;
    GridCell& at(int row, int col) { return cells_[static_cast<std::size_t>(row - 1) * cols_ + (col - 1)]; }
    template <class F>
    void forEach(const CellArea& area, F f);
    void setSide(int row, int col, int side, bool on);

    int rows_ = 1, cols_ = 1;
    std::vector<int> widths_ = {kDefaultColumnWidth};
    std::vector<int> heights_ = {kDefaultRowHeight};
    std::vector<GridCell> cells_ = std::vector<GridCell>(1);
    std::vector<CellArea> merges_;
    PrintInf printInf_;
};

// The grid's own template file (the bytes of dylb.BZ and the .frf files): versioned and checked, so
// that saving what was loaded gives the same bytes. Loading refuses truncated, damaged or oversized
// bytes and leaves the grid as it was.
std::string saveGridFile(const DataSrc& grid);
bool loadGridFile(const std::string& bytes, DataSrc& grid);
// The same through a file (GBK path, such as RePort\bb.frf); false when it cannot be written, or
// is missing or refused.
bool saveGridFileTo(const DataSrc& grid, const std::string& gbkPath);
bool loadGridFileFrom(const std::string& gbkPath, DataSrc& grid);

}  // namespace platform
