#pragma once
// Tick-box column 0 of the pickers and lists that let the operator tick rows. The ticks live in the
// grid's cells, so whatever reorders or removes rows takes each row's tick with it.
#include <string>

namespace forms {
class EGrid;
}

// A click on a data row's cell in column 0, while that column is a tick-box column, inverts the
// tick; true when it did. The grid itself is not editable, so this is the one way a tick changes.
bool toggleTickAt(forms::EGrid& grid, int row, int col);

// Every data row's tick takes the state.
void setAllTicks(forms::EGrid& grid, bool ticked);

// The last-column texts of the ticked data rows, top to bottom, joined by the separator.
std::string tickedRowIds(const forms::EGrid& grid, const std::string& separator);
