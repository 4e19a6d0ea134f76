#pragma once
// The follow-up point catalogue (hfxx) as an indented tree in a list: icon 0 a group, icon 1 a
// point, the indent its depth below the root (root 0), the item value its row ID. A group's
// children are shown exactly when the next row is indented deeper; one level is read from the
// database each time a group opens. The point tree, the visit window and the statistics share it.
#include <functional>
#include <string>

#include "data/record.h"
#include "platform/forms/picture.h"

namespace forms {
class ListView;
}

namespace pointtree {

constexpr int kGroupIcon = 0;
constexpr int kPointIcon = 1;
// The filter of active rows.
inline constexpr const char* kActiveOnly = " and XS <>'真'";

// The two pictures: a folder for a group, a marked leaf for a point.
forms::ImageList pointIcons();

// The root group: the hfxx group with the lowest ID; an empty record when there is none.
RecordRow findRoot();
// Empties the list and, when there is a root, lists it as row 0 (its name as caption, group) and
// makes it current. False without a root.
bool showRoot(forms::ListView& list);

// The condition that reads the rows directly below the path: " where nodeid like 'P.%' and nodeid
// not like 'P.%.%'" and the filter. The path enters quoted.
std::string levelCondition(const std::string& parentPath, const std::string& filter);
// True when the nodeid lies one level below the path (no further "." after "P.").
bool isDirectChild(const std::string& parentPath, const std::string& nodeid);

bool isGroupRow(const forms::ListView& list, int row);
// The row after it is indented deeper: its children are shown. A row past the end counts as indent 0.
bool childrenShown(const forms::ListView& list, int row);
// The nearest row above with a smaller indent (the parent group); -1 when none.
int parentRow(const forms::ListView& list, int row);

// How a level is read and shown.
struct LevelReader {
    // The extra condition after the level's prefix test (kActiveOnly, "", or groups only).
    std::string filter;
    // Reads the rows of the condition; failure is set when the read failed.
    std::function<RecordList(const std::string& condition)> read;
    // Fills the new row's texts (and tick) from its record.
    std::function<void(forms::ListView& list, int row, const RecordRow& record)> show;
};
// Lists the children of the row below it, unless they are shown already. Answers how many rows
// were added.
int loadLevel(forms::ListView& list, int row, const LevelReader& reader);
// Removes the shown children of a group row.
void collapse(forms::ListView& list, int row);
// Reloads the level that holds the current row: its parent group (or the row itself when it has
// none) is collapsed and opened again through expand, then the same position is current again.
void reloadLevel(forms::ListView& list, const std::function<void()>& expand);

}  // namespace pointtree
