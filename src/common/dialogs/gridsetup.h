#pragma once
// The common shape of the program's list grids: set-up before a window fills one, and row
// insertion that takes each new cell's settings from the header cell of its column.
#include <string>
#include <vector>

namespace forms {
class EGrid;
}

// Scratch lists most callers fill right before setupGridColumns: column widths in pixels and captions.
extern std::vector<int> gridColumnKeys;
extern std::vector<std::string> gridColumnTitles;

constexpr int kGridStripeOdd = 0xFFFFFF;
constexpr int kGridStripeEven = 0xE7EFE7;

// Empties the grid to rowCount rows, one column per caption, all cells left-aligned, a row height
// that fits the font (rowHeight when above the font height + 6, else the font height + 8), widths
// and captions for the columns the widths list covers (a longer widths list stops at the captions),
// stripes on request, and the last column narrowed by 17 pixels when the rows need a scroll bar.
void setupGridColumns(forms::EGrid& grid, int rowHeight, int rowCount, const std::vector<int>& widths,
                      const std::vector<std::string>& captions, bool fitLastColumn = false,
                      bool alternateRowColours = false);

// Inserts an empty row before the data row at position (anything else appends); each cell takes
// the alignment and read-only state of its column's header cell.
void insertGridRowAt(forms::EGrid& grid, int position);
// Appends an empty row as insertGridRowAt does; its number.
int appendGridRow(forms::EGrid& grid);
// Appends count such rows in one step (a long list fills without the view taking each row in);
// the number of the first.
int appendGridRows(forms::EGrid& grid, int count);

// A new fill of count empty data rows, each cell with its column header's alignment and read-only
// state as appendGridRows gives them; the rows the view already has are reused, so a page that
// replaces another repaints its cells only (EGrid::resetRows). The number of the first data row.
int refillGridRows(forms::EGrid& grid, int count);

// Inserts an empty row after row (0: after the focus row, or at the end when no data row has the
// focus), keeps keyList aligned with the rows by inserting an empty entry, and copies the header's
// read-only state to columns 1 onwards. Returns the new row's index.
int insertGridRowAfter(forms::EGrid& grid, std::vector<std::string>* keyList, int row);
