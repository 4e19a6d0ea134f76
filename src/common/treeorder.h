#pragma once
// Moving a category of a loaded category tree up or down among its siblings ("向上移动",
// "向下移动" of the parts and partner lists), renaming one, and finding an item again after the reload.
// A rename or a move is written only while the categories it stands on read under the write lock
// as the tree showed them (ShownCategories: name, parent and place); one another workstation
// renamed, moved or deleted meanwhile is refused by its name, and nothing is written.
#include "data/writeguard.h"
#include "platform/targets.h"

class ShownCategories;

#include <string>
#include <string_view>
#include <vector>

// The siblings of the selected item, skipping the subtrees between: the nearest one above into
// previous and the nearest one below into next. An argument whose sibling is not there (a
// shallower item comes first) is left as it was.
void findSiblingTreeItem(platform::TreeTarget& tree, int& previous, int& next);
// Shifts the sort positions PX of the selected category and of its sibling in the direction
// (1 down, -1 up) by one, toward each other, in one batch. Nothing is written when that sibling is
// missing or is a fixed item. "" when written or nothing was to be, else the refusal or the failure;
// shows nothing. fate, when given, tells a refusal (a change elsewhere: the tree is to be shown
// again as the categories stand) from a failure.
std::string reorderTreeNode(std::string_view table, platform::TreeTarget& tree, const ShownCategories& shown, int direction,
                            RowWrite* fate = nullptr);
// Selects the first item with the value; a value of 0 or less selects nothing.
void selectTreeItem(int value, platform::TreeTarget& tree);
// Stores the name the operator typed into a category's label: the window's label-edit handler
// calls it with the item's value. "" when stored (shown then holds the new name), else the refusal
// or the engine's message; shows nothing. fate as for reorderTreeNode.
std::string saveTreeNodeName(std::string_view table, ShownCategories& shown, int id, std::string_view name, RowWrite* fate = nullptr);


// A category's code in a record's LBBM: the last eight characters of "00000000" + the node's value
// (3 gives 00000003, -6 gives 000000-6).
std::string categoryCode(int value);
// The LBBM text of ticked nodes given in tree order: each code followed by "#", the node lowest in
// the tree first.
std::string categoryCodesText(const std::vector<int>& valuesInTreeOrder);
