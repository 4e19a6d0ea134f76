#pragma once
// Selection boxes of one data-dictionary category (jcxx by LBBM) that end with "--------" and
// "--增加--" (appendAddNewEntry, data/windowdata.h), where the operator adds an entry on the spot.
#include "data/windowdata.h"

#include <string_view>

namespace forms {
class ComboBox;
}

// The box's selection-change handler: the separator is never a choice; the add entry asks for a
// name ("增加:" + caption), stores it under the category code and selects it as the box's first
// entry. Any other entry is left to the window.
void quickAddListEntry(std::string_view categoryCode, forms::ComboBox& combo, std::string_view caption);
