/*
 * Reads and changes the tick boxes in column 0 of a grid. Row 0 is the heading, so the loops start
 * at 1 and a click there is refused.
 */
#include "workorders/gridticks.h"

#include "platform/forms/egrid.h"

bool toggleTickAt(forms::EGrid& grid, int row, int col)
{
    if (row < 1 || row >= grid.rowCount() || col != 0 || grid.columnKind(0) != forms::column::CheckBox) return false;
    grid.setCellChecked(row, 0, !grid.cellChecked(row, 0));
    return true;
}

void setAllTicks(forms::EGrid& grid, bool ticked)
{
    for (int row = 1; row < grid.rowCount(); ++row) grid.setCellChecked(row, 0, ticked);
}

std::string tickedRowIds(const forms::EGrid& grid, const std::string& separator)
{
    std::string ids;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (!grid.cellChecked(row, 0)) continue;
        if (!ids.empty()) ids += separator;
        // The last column is taken to hold the row's ID, whatever the number of columns.
        ids += grid.cellText(row, grid.colCount() - 1);
    }
    return ids;
}
