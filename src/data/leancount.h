#pragma once
// The count of a list page without the work that only brings shown columns, checked against the file.
#include <string>
#include <string_view>

struct sqlite3;

// The count query (already flattened) with the items of its statement and its droppable left
// joins taken out (sqlrewrite::withoutCountedItems, then sqlrewrite::withoutShownJoins with the
// tables' columns read from the file). The text comes back unchanged when nothing can be dropped,
// when the engine refuses the statement as it stands (its message must still be the one shown) or
// when it would refuse the leaner one. The answer is kept for the connection while its schema stays
// as it was, so a page turn prepares its count once, to run it.
std::string leanCountQuery(sqlite3* db, std::string_view countSql);
// Drops what leanCountQuery keeps for the connection; called before it closes.
void forgetLeanCounts(sqlite3* db);
