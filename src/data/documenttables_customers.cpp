// DocumentTables, customer service: contact cards and complaints.
#include "data/documenttables.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

// khlx: contact cards
std::string DocumentTables::insertCustomerContact(RecordRow& r) { return insertRecord("insert into khlx ", builder_.buildCustomerContactText(r), r); }
std::string DocumentTables::updateCustomerContact(const RecordRow& r)
{
    return updateRecord("update khlx set ", builder_.buildCustomerContactText(r), r);
}
// The text lands straight after "where ", so the caller passes a bare condition without that
// keyword, unlike the finds below, whose text follows the table name.
std::string DocumentTables::deleteCustomerContactsWhere(std::string_view c) { return execute(withText("delete from khlx where ", c)); }
RecordRow DocumentTables::findCustomerContact(std::string_view t) { return find("select  * from khlx ", t); }
// Runs the same select as the find, with the ID turned into its condition, so a change to that
// select reaches both reads.
RecordRow DocumentTables::getCustomerContact(std::string_view id) { return findCustomerContact(idCondition(id)); }
RecordList DocumentTables::listCustomerContacts(std::string_view t) { return list("select  * from khlx ", t); }
// ts: complaints and repeat repairs
std::string DocumentTables::insertComplaint(RecordRow& r) { return insertRecord("insert into ts ", builder_.buildComplaintText(r), r); }
std::string DocumentTables::updateComplaint(const RecordRow& r) { return updateRecord("update ts set ", builder_.buildComplaintText(r), r); }
// The text follows "set " directly: it has to hold the assignments and its own where clause.
// Assignments alone, such as "S1='x'", would change every row of ts.
std::string DocumentTables::updateComplaintsWhere(std::string_view t) { return execute(withText("update ts set ", t)); }
std::string DocumentTables::deleteComplaint(std::string_view id) { return deleteById("delete from ts where ID =", id); }
RecordRow DocumentTables::findComplaint(std::string_view t) { return find(" select * from ts ", t); }
// The caller's statement is the whole query; the empty second argument adds no condition to it.
RecordList DocumentTables::listComplaintsBySql(std::string_view sql) { return list(sql, ""); }
