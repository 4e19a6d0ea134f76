#pragma once
// The line grids of the work-order window without the window: what the service-item picker is
// restricted to, how picked service items become lines, what the parts picker is given, and the
// two settlement-type menus of the balloon.
#include <string>

#include "data/record.h"

namespace forms {
class EGrid;
}

// The link menus of the settlement column: the services grid's links carry "fwf_", the parts
// grid's "clf_"; the window's balloon link handler applies the chosen type.
extern const char* const kServiceSettlementMenu;
extern const char* const kPartSettlementMenu;

// The service-item picker's filter: "and PPID='<brand>'" when restricted by brand with a brand ID
// above 0, then "and LBID='<category>'" likewise; nothing between the pieces, since the picker puts
// the text right behind its own closing parenthesis.
std::string serviceItemPickerFilter(bool byBrand, const std::string& brandId, bool byCategory,
                                    const std::string& categoryId);

// The where clause of the picked IDs: " where ID ='<id>'" for one bare ID, " where ID ='a' or ID
// ='b'" for "|"-joined ones (empty pieces skipped); "" when nothing is picked.
std::string pickedIdsCondition(const std::string& ids);

// Writes the service items (fwxm rows, in their order) into the services grid: an item whose ID a
// line holds already is skipped; each item fills the last row when that holds no item, else a new
// row appended. The cells: row index, BH, MC, the settlement type for the warranty, JE, BZ, ID.
// Afterwards columns 1 to 3 of every line are read-only. The number of items written.
int addServiceItemsToGrid(forms::EGrid& grid, const RecordList& items, const std::string& warranty);

// "|" followed by the part ID of every line that holds one, each followed by "|"; "|" for a grid
// without parts (any non-empty text gives the picker its tick boxes).
std::string partPickerPresetIds(const forms::EGrid& grid);
