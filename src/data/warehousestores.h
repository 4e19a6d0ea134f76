#pragma once
// The store a warehouse counts in is kept in the warehouse's own row (kfsj.MDID): its goods, the
// inventory account's postings of them, the stock views and the choosers all go by it. Older files
// have no such column; the opening adds it and gives every warehouse the store it counted in until
// then: a repairer's own store his store, any other its keeper's, one without a keeper (or a keeper
// without a store) the first store. A row another program writes later without a store is given one
// the same way at the next opening.
#include <string>

struct sqlite3;

namespace warehousestores {

// The store the rule above gives the kfsj row of the statement (as "kfsj"), NULL where the file has
// no store yet.
std::string ruleExpression();

// The kfsj condition of a warehouse without a store of its own.
inline constexpr const char* kWithoutStore = "ifnull(kfsj.MDID,'') IN ('','0')";

// Whether the opening has work here: the column to add, or a warehouse without a store that the
// rule can give one. Reads only the warehouses.
bool pending(sqlite3* db);

// Gives every warehouse without a store the rule's store, in one transaction under the write lock
// (another workstation's opening may have done it meanwhile). Nothing where the column is missing
// or another workstation holds the file past the lock wait. Answers the number of rows given one.
int fill(sqlite3* db);

}  // namespace warehousestores
