// MasterTables, the dictionary: data dictionary entries, document kinds and order states, with the
// dictionary combo fill.
#include "data/mastertables.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

namespace {

// The code keeps three lookup tables behind MasterTables and turns rows of them into names or
// combo entries. Entries and order states are created through a rule and builder_, while document
// kinds can only be read and updated. Single-row reads end in the table's find method, so a get
// differs from a find only in its condition. Bulk updates and deletes join the caller's text to a
// fixed head and go straight to execute.
const CreateRule kDictionaryRule{"insert into jcxx ", "", &SqlBuilder::buildDictionaryEntryText, "MC",
                                 "您还没有输入名称，此项是必填项！", ""};
const CreateRule kOrderStatusRule{"insert into ztk ", "select  * from ztk ", &SqlBuilder::buildOrderStatusText};

}  // namespace

// jcxx: data dictionary entries
std::string MasterTables::createDictionaryEntry(RecordRow& r) { return createRecord(builder_, kDictionaryRule, r); }
// Success answers the new ID, not an empty string, so a caller must not take a non-empty answer
// for a failure.
std::string MasterTables::insertDictionaryEntryFields(std::string_view f) { return insertFields("insert into jcxx  ", builder_, f); }
std::string MasterTables::updateDictionaryEntry(const RecordRow& r)
{
    return updateRecord("update jcxx set ", builder_.buildDictionaryEntryText(r), r);
}
// The text carries both assignments and condition: "MC = 'A' where ID = 5" follows "set ". The
// delete below already ends in "where ", so it takes the bare condition "ID = 5".
std::string MasterTables::updateDictionaryEntriesWhere(std::string_view t) { return execute(withText("update jcxx set ", t)); }
std::string MasterTables::deleteDictionaryEntriesWhere(std::string_view c) { return execute(withText("delete from jcxx where ", c)); }
RecordRow MasterTables::getDictionaryEntry(std::string_view id) { return findDictionaryEntry(idCondition(id)); }
RecordRow MasterTables::findDictionaryEntry(std::string_view t) { return find("select  * from jcxx ", t); }
RecordList MasterTables::listDictionaryEntries(std::string_view t) { return list("select  * from jcxx ", t); }
void MasterTables::fillDictionaryEntryList(platform::ListTarget& combo, std::string_view condition, long long currentId)
{
    // Clearing first makes a refill replace the old entries, unlike the brand and category fills,
    // which append.
    combo.clear();
    addListRows(combo, firstRows("jcxx", condition), currentId);
}
// klb: document kinds and their code counters
std::string MasterTables::updateDocumentKindsWhere(std::string_view t) { return execute(withText("update klb set ", t)); }
RecordRow MasterTables::getDocumentKind(std::string_view id) { return findDocumentKind(idCondition(id)); }
RecordRow MasterTables::findDocumentKind(std::string_view c) { return find("select  * from klb ", c); }
RecordList MasterTables::listDocumentKinds(std::string_view t) { return list("select  * from klb ", t); }

std::string MasterTables::nameById(const RecordList& rows, long long id)
{
    // The rows are scanned in order without a query: with IDs 3 and 7, asking for 7 answers the
    // second row's MC. An empty answer can also mean a found row whose MC is empty.
    for (const RecordRow& row : rows)
        if (row.getId() == id) return row.get("MC");
    return std::string();
}
// ztk: order states
std::string MasterTables::createOrderStatus(RecordRow& r) { return createRecord(builder_, kOrderStatusRule, r); }
std::string MasterTables::updateOrderStatus(const RecordRow& r) { return updateRecord("update ztk set ", builder_.buildOrderStatusText(r), r); }
std::string MasterTables::updateOrderStatusesWhere(std::string_view t) { return execute(withText("update ztk set ", t)); }
RecordRow MasterTables::findOrderStatus(std::string_view t) { return find("select  * from ztk ", t); }
RecordRow MasterTables::getOrderStatus(std::string_view id) { return findOrderStatus(idCondition(id)); }
RecordList MasterTables::listOrderStatuses(std::string_view t) { return list("select  * from ztk ", t); }
