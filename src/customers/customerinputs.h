#pragma once
// Inputs of the follow-up point editor, set by the point tree just before it opens the editor.
// Window thread only.
#include <string>

// The hfxx row to edit; empty for a new row.
extern std::string pointEditId;
// The table, always "hfxx".
extern std::string pointEditTable;
// 1 the row is (or will be) a group, 0 a point.
extern int pointEditIsGroup;
// The parent group's ID; for an edited group, the group's own.
extern std::string pointEditParentId;
