// MasterTables, parts: parts and goods, their categories and pictures.
#include "data/mastertables.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

namespace {

const CreateRule kPartRule{"insert into pjsj ", "select  * from pjsj ", &SqlBuilder::buildPartText};

}  // namespace

// pjsj: parts and goods
std::string MasterTables::createPart(RecordRow& r) { return createRecord(builder_, kPartRule, r); }
std::string MasterTables::updatePart(const RecordRow& r) { return updateRecord("update pjsj set ", builder_.buildPartText(r), r); }
std::string MasterTables::deletePartsWhere(std::string_view c) { return execute(withText("delete from pjsj where ", c)); }
RecordRow MasterTables::findPart(std::string_view t) { return find("select  * from pjsj ", t); }
RecordRow MasterTables::getPart(std::string_view id) { return findPart(idCondition(id)); }
RecordList MasterTables::listParts(std::string_view t) { return list("select  * from pjsj ", t); }
// pjlbsj: part categories
std::string MasterTables::insertPartCategory(RecordRow& r)
{
    return insertRecord("insert into pjlbsj ", builder_.buildPartCategoryText(r), r);
}
std::string MasterTables::updatePartCategoriesWhere(std::string_view t) { return execute(withText("update pjlbsj set ", t)); }
std::string MasterTables::deletePartCategoriesWhere(std::string_view c) { return execute(withText("delete from pjlbsj where ", c)); }
// pic: pictures
RecordList MasterTables::listPictures(std::string_view t) { return list("select  * from pic ", t); }
