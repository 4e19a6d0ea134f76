// DocumentTables, stocktaking: the stocktaking sheets and their lines.
#include "data/documenttables.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

// kctz: stocktaking sheets
std::string DocumentTables::insertStockCheck(RecordRow& r) { return insertRecord("insert into kctz ", builder_.buildStockCheckText(r), r); }
// The caller's field text goes to insertFields together with the builder; no record takes part, so
// there is none to carry anything back.
std::string DocumentTables::insertStockCheckFields(std::string_view f) { return insertFields("insert into kctz ", builder_, f); }
std::string DocumentTables::updateStockCheck(const RecordRow& r) { return updateRecord("update kctz set ", builder_.buildStockCheckText(r), r); }
// The text follows "set" directly, so it holds the assignments and then its own where clause.
// Without that clause SQL changes the whole table.
std::string DocumentTables::updateStockChecksWhere(std::string_view t) { return execute(withText("update kctz set ", t)); }
// Here "where" is already written, so the caller passes the bare condition. The statement names
// kctz alone; lines in kctzmx need their own delete.
std::string DocumentTables::deleteStockChecksWhere(std::string_view c) { return execute(withText("delete from kctz where ", c)); }
// kctzmx: stocktaking lines
std::string DocumentTables::insertStockCheckLineFields(std::string_view f) { return insertFields("insert into kctzmx ", builder_, f); }
std::string DocumentTables::updateStockCheckLinesWhere(std::string_view t) { return execute(withText("update kctzmx set ", t)); }
std::string DocumentTables::deleteStockCheckLine(std::string_view id) { return deleteById("delete from kctzmx where ID =", id); }
