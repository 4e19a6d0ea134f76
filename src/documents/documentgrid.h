#pragma once
// The line grid of the document windows, laid out from the L and R sections of a kind's
// definition: row 0 the captions, column 0 the row numbers, then one column per member of L and of
// R in text order, and a last column "id", 0 pixels wide, holding each line's part ID. The column
// list it returns (LM the column key, SZMC the caption; item k for grid column k) is how every
// routine of a window finds a column.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/record.h"

namespace forms {
class EGrid;
}

// A definition that does not read leaves the grid as it was and gives the empty list.
RecordList buildDocumentGrid(forms::EGrid& grid, const std::string& definition);

// The grid column of the key (the later one when the key stands twice); 0 when there is none.
int documentGridColumn(const RecordList& columns, std::string_view key);

// Appends an empty line row under the last row, with each cell's alignment and read-only state
// taken from its column's caption cell, and an empty entry in the row list. Returns its index.
int appendDocumentGridRow(forms::EGrid& grid, std::vector<std::string>& rowSourceLineIds);
// The same after the row (0: after the cursor row, or at the end when no line row has the cursor).
int insertDocumentGridRow(forms::EGrid& grid, std::vector<std::string>* rowSourceLineIds, int row);

// Each line's amount JE := SL x DJ (when both columns exist; an empty row gets 0), the row
// numbers, and the total of the amounts of the rows that hold a part. The total in the plain
// number form; nothing when the grid has no JE column, which leaves the grid alone.
std::optional<std::string> recomputeGridTotals(forms::EGrid& grid, const RecordList& columns);
