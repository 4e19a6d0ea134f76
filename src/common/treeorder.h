#pragma once
// Moving a category of a loaded category tree up or down among its siblings ("向上移动",
// "向下移动" of the parts and partner lists), and finding an item again after the reload.
#include "platform/targets.h"

#include <string>
#include <string_view>
#include <vector>

// The siblings of the selected item, skipping the subtrees between: the nearest one above into
// previous and the nearest one below into next. An argument whose sibling is not there (a
// shallower item comes first) is left as it was.
void findSiblingTreeItem(platform::TreeTarget& tree, int& previous, int& next);
// Shifts the sort positions PX of the selected category and of its sibling in the direction
// (1 down, -1 up) by one, toward each other, in one batch; a failure is shown. Nothing is written
// when that sibling is missing or is a fixed item.
void reorderTreeNode(std::string_view table, platform::TreeTarget& tree, int direction);
// Selects the first item with the value; a value of 0 or less selects nothing.
void selectTreeItem(int value, platform::TreeTarget& tree);
// Stores the name the operator typed into a category's label: the window's label-edit handler
// calls it with the item's value. "" when stored, else the engine's message.
std::string saveTreeNodeName(std::string_view table, int id, std::string_view name);

// A category's code in a record's LBBM: the last eight characters of "00000000" + the node's value
// (3 gives 00000003, -6 gives 000000-6).
std::string categoryCode(int value);
// The LBBM text of ticked nodes given in tree order: each code followed by "#", the node lowest in
// the tree first.
std::string categoryCodesText(const std::vector<int>& valuesInTreeOrder);
