/*
 * Shapes list grids and adds rows to them, treating row 0 as the heading. setupGridColumns sets
 * the size, widths and captions; the row routines then copy cell settings from the heading, so
 * whatever alignment or read-only state new data rows need must be on the heading cells before
 * they run.
 */
#include "common/dialogs/gridsetup.h"

#include <algorithm>

#include "platform/forms/egrid.h"

std::vector<int> gridColumnKeys;
std::vector<std::string> gridColumnTitles;

void setupGridColumns(forms::EGrid& grid, int rowHeight, int rowCount, const std::vector<int>& widths,
                      const std::vector<std::string>& captions, bool fitLastColumn, bool alternateRowColours)
{
    if (grid.rowCount() < rowCount + 1) grid.setRowCount(rowCount + 1);
    grid.setRowCount(rowCount);
    grid.setColCount(static_cast<int>(captions.size()));
    grid.setAlignment(0, 0, grid.rowCount() - 1, grid.colCount() - 1, 1);

    const int font = grid.cellFontHeight(0, 0);
    // With a font height of 12, a rowHeight of 18 is not above 18 and gives 20, while 19 is kept.
    grid.setDefaultRowHeight(rowHeight > font + 6 ? rowHeight : font + 8);

    const std::size_t columns = std::min(widths.size(), captions.size());
    for (std::size_t i = 0; i < columns; ++i) {
        grid.setColumnWidth(static_cast<int>(i), widths[i]);
        grid.setCellText(0, static_cast<int>(i), captions[i]);
    }
    if (alternateRowColours) grid.setAlternateRowColours(kGridStripeOdd, kGridStripeEven);

    // The heading counts with rowHeight and the data rows with the default height: 21 rows of 20
    // need 20 * 20 + 20 + 4 = 424, so a grid 400 high gets the narrower last column.
    if (fitLastColumn && (grid.rowCount() - 1) * grid.defaultRowHeight() + rowHeight + 4 > grid.height()) {
        const int last = grid.colCount() - 1;
        grid.setColumnWidth(last, std::max(0, grid.columnWidth(last) - 17));
    }
}

void insertGridRowAt(forms::EGrid& grid, int position)
{
    const int rows = grid.rowCount();
    // In a grid of 5 rows, position 4 inserts before the last row; 0, a negative number or 5
    // appends.
    if (position > rows - 1 || position <= 0) position = rows;
    grid.insertRow(position);
    for (int c = 0; c < grid.colCount(); ++c) {
        grid.setAlignment(position, c, position, c, grid.cellAlignment(0, c));
        grid.setReadOnly(position, c, position, c, grid.cellReadOnly(0, c));
    }
}

int appendGridRow(forms::EGrid& grid)
{
    // Position 0 is the heading, which insertGridRowAt turns into an append.
    insertGridRowAt(grid, 0);
    return grid.rowCount() - 1;
}

int refillGridRows(forms::EGrid& grid, int count)
{
    grid.resetRows(1 + std::max(0, count));
    const int last = grid.rowCount() - 1;
    // With no data rows the range would run from 1 back to 0.
    if (last >= 1)
        for (int c = 0; c < grid.colCount(); ++c) {
            grid.setAlignment(1, c, last, c, grid.cellAlignment(0, c));
            grid.setReadOnly(1, c, last, c, grid.cellReadOnly(0, c));
        }
    return 1;
}

int appendGridRows(forms::EGrid& grid, int count)
{
    const int first = grid.rowCount();
    // Nothing is added; the result is the number the next appended row would get.
    if (count <= 0) return first;
    grid.setRowCount(first + count);
    const int last = first + count - 1;
    for (int c = 0; c < grid.colCount(); ++c) {
        grid.setAlignment(first, c, last, c, grid.cellAlignment(0, c));
        grid.setReadOnly(first, c, last, c, grid.cellReadOnly(0, c));
    }
    return first;
}

int insertGridRowAfter(forms::EGrid& grid, std::vector<std::string>* keyList, int row)
{
    int index = 0;
    if (row > 0) {
        index = row + 1;
    } else {
        const int focus = grid.focusRow();
        index = focus <= 0 ? grid.rowCount() : focus + 1;
    }
    grid.insertRow(index);
    // The grid appends past its end; the row it made is the last one then.
    index = std::min(index, grid.rowCount() - 1);
    // The key list has no entry for the heading, so grid row 4 belongs to entry 3. A list too
    // short to reach the new row is left as it is.
    if (keyList && index - 1 >= 0 && index - 1 <= static_cast<int>(keyList->size()))
        keyList->insert(keyList->begin() + (index - 1), std::string());
    for (int c = 1; c < grid.colCount(); ++c) grid.setReadOnly(index, c, index, c, grid.cellReadOnly(0, c));
    return index;
}
