// MasterTables, the appliance catalogue: brands, appliance categories and models, with the brand
// and category combo fills (which append to what the box holds).
#include "data/mastertables.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

namespace {

// Each of the three tables goes through the same small cycle: a create hands its rule and the
// shared builder_ to createRecord, an update joins an update head to text from the same builder
// method, and a get is a find with an ID condition. The text given to a find or list is appended
// to a finished select, so it has to bring its own "where". The two combo fills read rows and
// append them to the caller's box.
const CreateRule kBrandRule{"insert into dqpp ", "select  * from dqpp ", &SqlBuilder::buildBrandText};
const CreateRule kCategoryRule{"insert into dqlb ", "select  * from dqlb ", &SqlBuilder::buildApplianceCategoryText};
const CreateRule kModelRule{"insert into dqxh ", "select  * from dqxh ", &SqlBuilder::buildApplianceModelText};

}  // namespace

// dqpp: brands
std::string MasterTables::createBrand(RecordRow& r) { return createRecord(builder_, kBrandRule, r); }
// An update does not pass through kBrandRule, so whatever createRecord tests by that rule is not
// tested here. A change to buildBrandText affects both paths.
std::string MasterTables::updateBrand(const RecordRow& r) { return updateRecord("update dqpp set ", builder_.buildBrandText(r), r); }
std::string MasterTables::deleteBrand(std::string_view id) { return deleteById("delete from dqpp where ID =", id); }
RecordRow MasterTables::getBrand(std::string_view id) { return findBrand(idCondition(id)); }
RecordRow MasterTables::findBrand(std::string_view t) { return find("select  * from dqpp ", t); }
RecordList MasterTables::listBrands(std::string_view t) { return list("select  * from dqpp ", t); }
void MasterTables::fillBrandList(platform::ListTarget& combo, std::string_view condition)
{
    // There is no clear before this, so filling the same box twice leaves the blank entry and the
    // brands in it twice. The 0 stands where the dictionary fill passes its current ID.
    addListRows(combo, firstRows("dqpp", condition), 0);
}
// dqlb: appliance categories
std::string MasterTables::createApplianceCategory(RecordRow& r) { return createRecord(builder_, kCategoryRule, r); }
std::string MasterTables::updateApplianceCategory(const RecordRow& r)
{
    return updateRecord("update dqlb set ", builder_.buildApplianceCategoryText(r), r);
}
std::string MasterTables::deleteApplianceCategory(std::string_view id) { return deleteById("delete from dqlb where ID =", id); }
RecordRow MasterTables::getApplianceCategory(std::string_view id) { return findApplianceCategory(idCondition(id)); }
RecordRow MasterTables::findApplianceCategory(std::string_view t) { return find("select  * from dqlb ", t); }
RecordList MasterTables::listApplianceCategories(std::string_view t) { return list("select  * from dqlb ", t); }
void MasterTables::fillApplianceCategoryList(platform::ListTarget& combo, std::string_view)
{
    // The unnamed parameter keeps the signature parallel to fillBrandList, but a caller cannot
    // narrow the list with it.
    addListRows(combo, listApplianceCategories(""), 0);
}
// dqxh: appliance models
std::string MasterTables::createApplianceModel(RecordRow& r) { return createRecord(builder_, kModelRule, r); }
std::string MasterTables::updateApplianceModel(const RecordRow& r)
{
    return updateRecord("update dqxh set ", builder_.buildApplianceModelText(r), r);
}
std::string MasterTables::deleteApplianceModel(std::string_view id) { return deleteById("delete from dqxh where ID =", id); }
RecordRow MasterTables::getApplianceModel(std::string_view id) { return findApplianceModel(idCondition(id)); }
RecordRow MasterTables::findApplianceModel(std::string_view t) { return find("select  * from dqxh ", t); }
RecordList MasterTables::listApplianceModels(std::string_view t) { return list("select  * from dqxh ", t); }
// The caller's text is the whole statement here, with nothing put before or after it, so it must
// start with its own select.
RecordList MasterTables::listApplianceModelsBySql(std::string_view sql) { return list(sql, ""); }
