// MasterTables, partners: customers and suppliers, their categories, and the partner combo fill.
#include "data/mastertables.h"
#include "data/dbconnection.h"
#include "data/tablepatterns.h"
#include "data/sqltext.h"
#include "data/windowdata.h"

#include <string>
#include <string_view>

using namespace tablepattern;

namespace {

// The MC column is paired with the text for an empty customer name, and the last text is the one
// about a repeated partner number. createCustomer uses this rule only for its check and spells its
// own insert, so a change of table or builder has to be made in both places.
const CreateRule kCustomerRule{"insert into khsj ", "select  * from khsj ", &SqlBuilder::buildCustomerText, "MC",
                               "您还没有输入客户名称，此项是必填项！", "往来单位编号重复了，请修改！"};

}  // namespace

// khsj: partners
// The partner row and its code counter go in one batch, so a failed counter update leaves no
// partner behind.
std::string MasterTables::createCustomer(RecordRow& r)
{
    // A non-empty text is a refusal and is returned before anything is written, so neither khsj
    // nor the counter has moved by then.
    std::string refused = checkCreate(kCustomerRule, r);
    if (!refused.empty()) return refused;
    long long id = 0;
    std::string error = insertInBatch("_baseid_", "insert into khsj " + builder_.buildCustomerText(r) + ";",
                                      {"update klb set  NO=NO+1,RQ=" + quoteSql(counterDateText()) + " where KMC='khsj'"}, id);
    if (!error.empty()) return error;
    // The record gets its ID only after the batch went through; on an error it keeps the ID it
    // came with.
    r.setId(id);
    return std::string();
}
std::string MasterTables::updateCustomer(const RecordRow& r) { return updateRecord("update khsj set ", builder_.buildCustomerText(r), r); }
// The text is all that follows set, the where clause included: without one the update reaches
// every partner.
std::string MasterTables::updateCustomersWhere(std::string_view t) { return execute(withText("update khsj set ", t)); }
std::string MasterTables::deleteCustomersWhere(std::string_view c) { return execute(withText("delete from khsj where ", c)); }
RecordRow MasterTables::findCustomer(std::string_view t) { return find("select  * from khsj ", t); }
RecordRow MasterTables::getCustomer(std::string_view id) { return findCustomer(idCondition(id)); }
// The limit is added after the caller's text, so that text may end in an order by but not in a
// limit of its own. With 350 matches the first 200 in that order come back.
RecordList MasterTables::listCustomers(std::string_view t) { return list("select  * from khsj ", withText(t, " limit 0,200")); }
void MasterTables::fillCustomerList(platform::ListTarget& combo, std::string_view condition, long long currentId)
{
    combo.clear();
    addListRows(combo, listCustomers(condition), currentId);
}
// khlbsj: partner categories
std::string MasterTables::insertCustomerCategoryFields(std::string_view f) { return insertFields("insert into khlbsj ", builder_, f); }
std::string MasterTables::updateCustomerCategoriesWhere(std::string_view t) { return execute(withText("update khlbsj set ", t)); }
std::string MasterTables::deleteCustomerCategoriesWhere(std::string_view c) { return execute(withText("delete from khlbsj where ", c)); }
std::string MasterTables::deleteUnusedCustomerCategory(std::string_view node, std::string_view code, std::string_view shownName)
{
    return deleteUnusedCategory("khlbsj", "khsj", node, code, "此类别下还有客户资料,不能删除!", shownName);
}
