#pragma once
// The rules of the template designer that need no window: the fixed lists, the state the toolbar
// shows for a cell, the cell text a pick writes and the row-type checks.
#include <string>
#include <vector>

#include "printing/fieldcatalogue.h"

namespace platform {
class DataSrc;
}

// 字号组合框 and 缩放组合框.
const std::vector<std::string>& designerFontSizes();
const std::vector<std::string>& designerZoomSteps();

// The index of the size's entry in the size list; 0 ("16") when the list has none.
int fontSizeEntry(int size);
// The zoom of an entry text: the text without its last character ("75%" -> 75).
int zoomOfEntry(const std::string& text);

// The cell text of a picked item: "%" + caption + "_" + reference + "%", the staff member's ID
// read as the name; "%" + caption + "%" for an information item.
std::string pickedFieldText(const PrintField& field);

// The first column (from 1) of the row whose cell holds a field of the list (its reference
// followed by "%"); 0 when none does.
int firstColumnWithField(const platform::DataSrc& grid, int row, const std::vector<PrintField>& fields);
