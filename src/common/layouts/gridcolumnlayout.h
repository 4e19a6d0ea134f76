#pragma once
// The columns of a list grid from a column layout: the layout's section (normally "H") names the
// columns in order, each with a caption "c" and a width "w". The returned list tells the list
// window which record field belongs in which grid column.
#include <string>

#include "data/record.h"

namespace forms {
class EGrid;
}

// Rebuilds the grid's columns after column 0: one per column of the section whose width is above
// 0 (every column when showHidden is 1), then the hidden "id" column of width 0. A layout text
// that does not parse gives way to loadLayoutSetting(key) when the key is not empty. An empty
// section becomes "H" (also in the caller's variable). With apply 0 nothing changes and the list
// is empty. The list has one row per grid column from column 1: LM the field key, SZMC the
// caption; its last row is LM "ID", SZMC "ID".
RecordList applyGridColumnLayout(const std::string& layoutText, forms::EGrid& grid, int apply, const std::string& key,
                                 int showHidden, std::string& section);
// The same with the usual arguments: stored layout of the key, section "H", hidden columns left out.
RecordList applyGridColumnLayout(forms::EGrid& grid, const std::string& key);
