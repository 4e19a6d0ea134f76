// MasterTables, staff: the employees, with the employee combo fill.
#include "data/mastertables.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

namespace {

// No text for a repeated code is given here, so that member keeps its default; the name text is
// also read directly by createEmployee.
const CreateRule kEmployeeRule{"insert into ygsj ", "select  * from ygsj ", &SqlBuilder::buildEmployeeText, "MC",
                               "您还没有输入员工的姓名，此项是必填项！"};

}  // namespace

// ygsj: employees
// An employee's name must be unique as well as the code.
std::string MasterTables::createEmployee(RecordRow& r)
{
    // The empty name is refused first, with the rule's own text, so that the search for an equal
    // name always has a name to look for.
    if (r.view("MC").empty()) return std::string(kEmployeeRule.requiredMessage);
    // An ID above 0 means that a row was found. This check must come before createRecord, which
    // does the insert.
    if (findEmployee(otherRowCondition("MC", r)).getId() > 0) return "相同的名称已存在！\r\n\r\n名称不能重复，请修改。";
    return createRecord(builder_, kEmployeeRule, r);
}
std::string MasterTables::updateEmployee(const RecordRow& r) { return updateRecord("update ygsj set ", builder_.buildEmployeeText(r), r); }
std::string MasterTables::updateEmployeesWhere(std::string_view t) { return execute(withText("update ygsj set ", t)); }
std::string MasterTables::deleteEmployeesWhere(std::string_view c) { return execute(withText("delete from ygsj where ", c)); }
RecordRow MasterTables::findEmployee(std::string_view t) { return find("select  * from ygsj ", t); }
RecordRow MasterTables::getEmployee(std::string_view id) { return findEmployee(idCondition(id)); }
RecordList MasterTables::listEmployees(std::string_view t) { return list("select  * from ygsj ", t); }
// The select is used as given, so the caller is responsible for its table, columns and limit.
RecordList MasterTables::listEmployeesBySql(std::string_view sql) { return list(sql, ""); }
void MasterTables::fillEmployeeList(platform::ListTarget& combo, std::string_view condition, long long currentId)
{
    combo.clear();
    // The combo was emptied first, so rows of an earlier condition do not mix with these.
    addListRows(combo, firstRows("ygsj", condition), currentId);
}
