#pragma once
// Header-click sorting of a block of grid rows by the text of one column, as numbers or as text,
// and the up and down buttons that move one row past its neighbour.
#include <string>
#include <vector>

namespace forms {
class EGrid;
}

// "△" and "▽", the marks after the caption of the column a list is sorted by.
extern const char* const kSortAscendingMark;
extern const char* const kSortDescendingMark;

struct SortEntry {
    std::string key;
    int row = 0;
};

// 1-based position at which entry goes into the sorted list, by binary search: numeric keys within
// 1e-7, or GBK text by character code (case folded unless caseSensitive).
int findSortPosition(const std::vector<SortEntry>& sorted, const SortEntry& entry, bool textMode, bool caseSensitive);

// A number read from the start of a text, full-width digits and signs counting as ASCII; 0 when
// the text does not start with one.
double sortKeyNumber(const std::string& text);
// <0, 0, >0 as a sorts before, with or after b.
int compareSortText(const std::string& a, const std::string& b, bool caseSensitive);

// Sorts rows firstRow..lastRow within columns firstColumn..lastColumn by keyColumn (-1 for the
// defaults: the last row, the last column). kind 2 compares numbers, 1 and 3 to 7 text. Returns 1
// for a bad kind, 2 or 3 for a bad first or last row, 4 or 5 for a bad first or last column, -1 for
// a reversed range (nothing changes then) and 0 when sorted. The cells' contents and backgrounds move
// with their rows; formats stay in place. When the block leaves out column 0 and that column holds
// check boxes, its ticks move with their rows too. The key column's caption gets the direction mark.
int sortGridByColumn(forms::EGrid& grid, int keyColumn, int kind = 1, bool caseSensitive = false,
                     bool ascending = true, int firstRow = 0, int lastRow = -1, int firstColumn = 0,
                     int lastColumn = -1);

// Exchanges the focus row with its neighbour, cell by cell in every column (hidden ones too):
// direction 1 moves it up, -1 down. The cells' contents (texts, ticks, item data, pictures) and
// backgrounds change places; the focus follows the row and keeps its column. At the top (also with
// no focus row and -1) "到顶了无法移动了！" shows, at the bottom "到底了无法移动了！"; nothing changes then.
void moveGridRow(forms::EGrid& grid, int direction);
