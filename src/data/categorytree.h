#pragma once
// The category trees of parts (pjlbsj) and partners (khlbsj): each row names its parent's ID in
// FXMBH (or the negative key of a fixed top-level item) and its place among its siblings in PX.
// GenericTables.loadTree shows a whole table under its fixed items; this is how it places them.
#include "data/record.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One item of the tree while it is built.
struct TreeItemRecord {
    std::string caption;
    int key = 0;            // the row's ID, or the fixed item's key
    std::string parentKey;  // FXMBH under a parent; the key of a fixed item; "1" for a row at the end
    int level = 1;
    int state = 0;
    int image = 0;
    std::string sortPosition;  // PX; "" for a fixed item
};

// The fixed items (captions with their keys, in order), then each row in the given order (rows
// in ascending order of FXMBH): right after its parent's first item and the items that follow it
// while their parent key is not below the row's and their position not above the row's PX, one
// level deeper. A row whose parent is read later waits until its parent is placed; a row whose
// parent never comes goes to the end at level 1.
std::vector<TreeItemRecord> placeTreeRows(const std::vector<std::string>& captions, const std::vector<int>& keys,
                                          int image, const RecordList& rows);
// The records as a tree's item list, in their order.
std::string treeItemList(const std::vector<TreeItemRecord>& records);

// The category rows as a tree showed them: their names, parents (FXMBH) and places (PX) as read when
// the tree was loaded, or as the window's own write left them. A rename or a move among siblings is
// compared with them under the write lock (common/treeorder.h), never with a read taken at the click.
class ShownCategories {
public:
    void clear() { rows_.clear(); }
    void note(int id, std::string_view name, std::string_view parent, std::string_view position);
    // The row as it went into the tree with its ID, MC, FXMBH and PX; no ID when the tree did not show it.
    RecordRow row(int id) const;
    // The row again as the window's own write left it (ID, MC, FXMBH and PX); none when the write deleted it.
    void noteAgain(int id, const RecordRow& stored);

private:
    std::unordered_map<int, std::array<std::string, 3>> rows_;
};
