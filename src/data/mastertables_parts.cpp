// MasterTables, parts: parts and goods, their categories and pictures.
#include "data/mastertables.h"
#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"

#include <string>
#include <string_view>

using namespace tablepattern;

namespace {

// Only the three leading members are given; the required column and the messages keep the defaults
// of CreateRule.
const CreateRule kPartRule{"insert into pjsj ", "select  * from pjsj ", &SqlBuilder::buildPartText};

}  // namespace

// pjsj: parts and goods
std::string MasterTables::createPart(RecordRow& r) { return createRecord(builder_, kPartRule, r); }
std::string MasterTables::updatePart(const RecordRow& r) { return updateRecord("update pjsj set ", builder_.buildPartText(r), r); }
std::string MasterTables::deletePartsWhere(std::string_view c) { return execute(withText("delete from pjsj where ", c)); }
RecordRow MasterTables::findPart(std::string_view t) { return find("select  * from pjsj ", t); }
RecordRow MasterTables::getPart(std::string_view id) { return findPart(idCondition(id)); }
RecordList MasterTables::listParts(std::string_view t) { return list("select  * from pjsj ", t); }
// Takes the insert and the counter step as one batch and does not go through kPartRule as
// createPart does. The counter is the klb row with KMC 'pjsj', whose NO goes up by one, say from
// 41 to 42.
std::string MasterTables::createNumberedPart(RecordRow& r)
{
    long long id = 0;
    std::string error = insertInBatch("_baseid_", "insert into pjsj " + builder_.buildPartText(r) + ";",
                                      {"update klb set  NO=NO+1,RQ=" + quoteSql(counterDateText()) + " where KMC='pjsj'"}, id);
    if (!error.empty()) return error;
    r.setId(id);
    return std::string();
}
std::string MasterTables::updatePartColumns(std::string_view id, std::string_view code, std::string_view assignments)
{
    const std::string row = quoteSql(id);
    // The part's own row is left out of the search, so saving it with an unchanged code passes.
    // Part 7 with code A1 is refused when row 9 holds A1 too, but not when only row 7 does.
    if (!dbConnection.queryBytes("select ID from pjsj where BH=" + quoteSql(code) + " and ID<>" + row + " limit 0,1").empty())
        return std::string(kDuplicatePartCodeText);
    // A failed read also yields no row, so the error must be looked at before an empty answer may
    // count as a free code.
    if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
    // The code serves only the check above; it is stored only if the assignments set BH
    // themselves.
    return dbConnection.execute("update pjsj set " + std::string(assignments) + " where ID=" + row);
}
// pjlbsj: part categories
std::string MasterTables::insertPartCategory(RecordRow& r)
{
    return insertRecord("insert into pjlbsj ", builder_.buildPartCategoryText(r), r);
}
std::string MasterTables::updatePartCategoriesWhere(std::string_view t) { return execute(withText("update pjlbsj set ", t)); }
std::string MasterTables::deletePartCategoriesWhere(std::string_view c) { return execute(withText("delete from pjlbsj where ", c)); }
std::string MasterTables::deleteUnusedPartCategory(std::string_view node, std::string_view code, std::string_view shownName)
{
    // The category table comes first and the table of the parts second; the text is the refusal
    // while parts remain in the category.
    return deleteUnusedCategory("pjlbsj", "pjsj", node, code, "此类别下还有配件资料,不能删除!", shownName);
}
// pic: pictures
RecordList MasterTables::listPictures(std::string_view t) { return list("select  * from pic ", t); }
