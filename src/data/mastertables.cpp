#include "data/mastertables.h"

#include "data/tablepatterns.h"

// The methods are defined one table group a file (mastertables_<group>.cpp); this file holds the
// object and the table that belongs to no group.
MasterTables masterTables;

using namespace tablepattern;

// jggl: a table that no window reads; its columns are not known, so it is written only from
// assignment texts.
std::string MasterTables::insertJgglFields(std::string_view f) { return insertFields("insert into jggl ", builder_, f); }
std::string MasterTables::updateJgglWhere(std::string_view t) { return execute(withText("update jggl set ", t)); }
