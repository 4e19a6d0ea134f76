// MasterTables, services: repair items, service items and repair articles.
#include "data/mastertables.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

namespace {

// SQLite compares table names without regard to ASCII case, so Wxxm and wxxm name the same table.
const CreateRule kRepairItemRule{"insert into wxxm ", "select  * from Wxxm ", &SqlBuilder::buildRepairItemText};
// createRepairArticle is the one insert of wxzl that goes through this rule;
// insertRepairArticleFields runs its text directly.
const CreateRule kRepairArticleRule{"insert into wxzl ", "select  * from wxzl ", &SqlBuilder::buildRepairArticleText, "",
                                    ""};

}  // namespace

// wxxm: repair items
std::string MasterTables::createRepairItem(RecordRow& r) { return createRecord(builder_, kRepairItemRule, r); }
std::string MasterTables::updateRepairItem(const RecordRow& r) { return updateRecord("update wxxm set ", builder_.buildRepairItemText(r), r); }
// The statement stops at the equals sign because the id is handed over separately; a delete by any
// other condition does not fit here.
std::string MasterTables::deleteRepairItem(std::string_view id) { return deleteById("delete from wxxm where ID =", id); }
// Reads through findRepairItem, so a row fetched by ID carries the same columns as one found by a
// condition.
RecordRow MasterTables::getRepairItem(std::string_view id) { return findRepairItem(idCondition(id)); }
RecordRow MasterTables::findRepairItem(std::string_view t) { return find("select  * from Wxxm ", t); }
RecordList MasterTables::listRepairItems(std::string_view t) { return list("select  * from wxxm ", t); }
// fwxm: service items
std::string MasterTables::insertServiceItem(RecordRow& r) { return insertRecord("insert into fwxm ", builder_.buildServiceItemText(r), r); }
std::string MasterTables::updateServiceItem(const RecordRow& r) { return updateRecord("update fwxm set ", builder_.buildServiceItemText(r), r); }
// The caller's text supplies both the assignments and the where clause; if it has no where, all
// service items are changed.
std::string MasterTables::updateServiceItemsWhere(std::string_view t) { return execute(withText("update fwxm set ", t)); }
std::string MasterTables::deleteServiceItem(std::string_view id) { return deleteById("delete from fwxm where ID =", id); }
RecordRow MasterTables::getServiceItem(std::string_view id) { return findServiceItem(idCondition(id)); }
RecordRow MasterTables::findServiceItem(std::string_view t) { return find("select  * from fwxm ", t); }
RecordList MasterTables::listServiceItems(std::string_view t) { return list("select  * from fwxm ", t); }
// The caller brings the whole select, so nothing ties the rows to fwxm and they carry just the
// columns that select names.
RecordList MasterTables::listServiceItemsBySql(std::string_view sql) { return list(sql, ""); }
// wxzl: repair articles
std::string MasterTables::createRepairArticle(RecordRow& r) { return createRecord(builder_, kRepairArticleRule, r); }
// The text follows the table name directly and so must bring the columns and values in SQL form;
// the closing semicolon is added here.
std::string MasterTables::insertRepairArticleFields(std::string_view t) { return execute(withText("insert into wxzl ", t) + ";"); }
std::string MasterTables::updateRepairArticle(const RecordRow& r)
{
    return updateRecord("update wxzl set ", builder_.buildRepairArticleText(r), r);
}
std::string MasterTables::updateRepairArticlesWhere(std::string_view t) { return execute(withText("update wxzl set ", t)); }
// The word where is already in the statement, so the caller passes the bare condition.
std::string MasterTables::deleteRepairArticlesWhere(std::string_view c) { return execute(withText("delete from wxzl where ", c)); }
RecordRow MasterTables::findRepairArticle(std::string_view t) { return find("select  * from wxzl ", t); }
RecordRow MasterTables::getRepairArticle(std::string_view id) { return findRepairArticle(idCondition(id)); }
RecordList MasterTables::listRepairArticles(std::string_view t) { return list("select  * from wxzl ", t); }
