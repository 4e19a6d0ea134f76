#include "data/mastertables.h"

#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/datetime.h"

#include <cmath>
#include <cstdio>
#include <vector>

MasterTables masterTables;

using namespace tablepattern;

namespace {

constexpr std::string_view kNoName = "您还没有输入名称，此项是必填项！";

const CreateRule kPartRule{"insert into pjsj ", "select  * from pjsj ", &SqlBuilder::buildPartText};
const CreateRule kCustomerRule{"insert into khsj ", "select  * from khsj ", &SqlBuilder::buildCustomerText, "MC",
                               "您还没有输入客户名称，此项是必填项！", "往来单位编号重复了，请修改！"};
const CreateRule kWarehouseRule{"insert into kfsj ", "select  * from kfsj ", &SqlBuilder::buildWarehouseText};
const CreateRule kEmployeeRule{"insert into ygsj ", "select  * from ygsj ", &SqlBuilder::buildEmployeeText, "MC",
                               "您还没有输入员工的姓名，此项是必填项！"};
const CreateRule kBrandRule{"insert into dqpp ", "select  * from dqpp ", &SqlBuilder::buildBrandText};
const CreateRule kCategoryRule{"insert into dqlb ", "select  * from dqlb ", &SqlBuilder::buildApplianceCategoryText};
const CreateRule kModelRule{"insert into dqxh ", "select  * from dqxh ", &SqlBuilder::buildApplianceModelText};
const CreateRule kDictionaryRule{"insert into jcxx ", "", &SqlBuilder::buildDictionaryEntryText, "MC", kNoName, ""};
const CreateRule kRepairItemRule{"insert into wxxm ", "select  * from Wxxm ", &SqlBuilder::buildRepairItemText};
const CreateRule kAccountRule{"insert into kjkm ", "select  * from Kjkm ", &SqlBuilder::buildAccountText};
const CreateRule kStoreRule{"insert into mdxx ", "select  * from mdxx ", &SqlBuilder::buildStoreText};
const CreateRule kOrderStatusRule{"insert into ztk ", "select  * from ztk ", &SqlBuilder::buildOrderStatusText};
constexpr std::string_view kPrintTemplateSelect = "select  ID,MC,KID,LBBM,WJM,HLX,XT,FKID,S1,S2,D1,I1,BBWB from dylb ";
const CreateRule kPrintTemplateRule{"insert into dylb ", kPrintTemplateSelect, &SqlBuilder::buildPrintTemplateText};
const CreateRule kFollowUpItemRule{"insert into hfxx ", "select  * from hfxx ", &SqlBuilder::buildFollowUpItemText, "MC",
                                   "您还没有输入回访名称，此项是必填项！"};
const CreateRule kSmsRule{"insert into dxsj ", "select  * from Dxsj ", &SqlBuilder::buildSmsMessageText, "HM",
                          "您还没有输入手机号，此项是必填项！", ""};
const CreateRule kRepairArticleRule{"insert into wxzl ", "select  * from wxzl ", &SqlBuilder::buildRepairArticleText, "",
                                    ""};

// Today as year-month-day, the date the code counters carry.
std::string todayText()
{
    platform::DateTimeParts p = platform::splitDateTime(platform::currentDateTime());
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
    return buf;
}

// A number as the windows write one: an integer without a point, else its shortest digits.
std::string numberText(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// The statements of one batch that inserts a row under a captured name and then runs the
// follow-up statements; "" with the new ID, or the batch's failure text.
std::string insertInBatch(std::string_view name, const std::string& insert, const std::vector<std::string>& then,
                          long long& newId)
{
    std::vector<std::string> statements{std::string(name) + insert};
    statements.insert(statements.end(), then.begin(), then.end());
    std::string reply = genericTables.executeBatch(statements);
    std::string error = genericTables.getLastError();
    if (!error.empty()) return error;
    newId = static_cast<long long>(readNumber(documentTables.replyValue(reply, std::string(name))));
    return std::string();
}

}  // namespace

// ---- pjsj ----
std::string MasterTables::createPart(RecordRow& r) { return createRecord(builder_, kPartRule, r); }
std::string MasterTables::updatePart(const RecordRow& r) { return updateRecord("update pjsj set ", builder_.buildPartText(r), r); }
std::string MasterTables::deletePartsWhere(std::string_view c) { return execute(withText("delete from pjsj where ", c)); }
RecordRow MasterTables::findPart(std::string_view t) { return find("select  * from pjsj ", t); }
RecordRow MasterTables::getPart(std::string_view id) { return findPart(idCondition(id)); }
RecordList MasterTables::listParts(std::string_view t) { return list("select  * from pjsj ", t); }
// ---- pjlbsj ----
std::string MasterTables::insertPartCategory(RecordRow& r)
{
    return insertRecord("insert into pjlbsj ", builder_.buildPartCategoryText(r), r);
}
std::string MasterTables::updatePartCategoriesWhere(std::string_view t) { return execute(withText("update pjlbsj set ", t)); }
std::string MasterTables::deletePartCategoriesWhere(std::string_view c) { return execute(withText("delete from pjlbsj where ", c)); }

// ---- khsj ----
// The partner row and its code counter go in one batch, so a failed counter update leaves no
// partner behind.
std::string MasterTables::createCustomer(RecordRow& r)
{
    std::string refused = checkCreate(kCustomerRule, r);
    if (!refused.empty()) return refused;
    long long id = 0;
    std::string error = insertInBatch("_baseid_", "insert into khsj " + builder_.buildCustomerText(r) + ";",
                                      {"update klb set  NO=NO+1,RQ=" + quoteSql(todayText()) + " where KMC='khsj'"}, id);
    if (!error.empty()) return error;
    r.setId(id);
    return std::string();
}
std::string MasterTables::updateCustomer(const RecordRow& r) { return updateRecord("update khsj set ", builder_.buildCustomerText(r), r); }
std::string MasterTables::updateCustomersWhere(std::string_view t) { return execute(withText("update khsj set ", t)); }
std::string MasterTables::deleteCustomersWhere(std::string_view c) { return execute(withText("delete from khsj where ", c)); }
RecordRow MasterTables::findCustomer(std::string_view t) { return find("select  * from khsj ", t); }
RecordRow MasterTables::getCustomer(std::string_view id) { return findCustomer(idCondition(id)); }
RecordList MasterTables::listCustomers(std::string_view t) { return list("select  * from khsj ", withText(t, " limit 0,200")); }
// ---- khlbsj ----
std::string MasterTables::insertCustomerCategoryFields(std::string_view f) { return insertFields("insert into khlbsj ", builder_, f); }
std::string MasterTables::updateCustomerCategoriesWhere(std::string_view t) { return execute(withText("update khlbsj set ", t)); }
std::string MasterTables::deleteCustomerCategoriesWhere(std::string_view c) { return execute(withText("delete from khlbsj where ", c)); }
// ---- kfsj ----
std::string MasterTables::createWarehouse(RecordRow& r) { return createRecord(builder_, kWarehouseRule, r); }
std::string MasterTables::updateWarehouse(const RecordRow& r) { return updateRecord("update kfsj set ", builder_.buildWarehouseText(r), r); }
std::string MasterTables::deleteWarehousesWhere(std::string_view c) { return execute(withText("delete from kfsj where ", c)); }
RecordRow MasterTables::findWarehouse(std::string_view t) { return find("select  * from kfsj ", t); }
RecordRow MasterTables::getWarehouse(std::string_view id) { return findWarehouse(idCondition(id)); }
RecordList MasterTables::listWarehouses(std::string_view t) { return list("select  * from kfsj ", t); }
// ---- ygsj ----
// An employee's name must be unique as well as the code.
std::string MasterTables::createEmployee(RecordRow& r)
{
    if (r.view("MC").empty()) return std::string(kEmployeeRule.requiredMessage);
    if (findEmployee(otherRowCondition("MC", r)).getId() > 0) return "相同的名称已存在！\r\n\r\n名称不能重复，请修改。";
    return createRecord(builder_, kEmployeeRule, r);
}
std::string MasterTables::updateEmployee(const RecordRow& r) { return updateRecord("update ygsj set ", builder_.buildEmployeeText(r), r); }
std::string MasterTables::updateEmployeesWhere(std::string_view t) { return execute(withText("update ygsj set ", t)); }
std::string MasterTables::deleteEmployeesWhere(std::string_view c) { return execute(withText("delete from ygsj where ", c)); }
RecordRow MasterTables::findEmployee(std::string_view t) { return find("select  * from ygsj ", t); }
RecordRow MasterTables::getEmployee(std::string_view id) { return findEmployee(idCondition(id)); }
RecordList MasterTables::listEmployees(std::string_view t) { return list("select  * from ygsj ", t); }
RecordList MasterTables::listEmployeesBySql(std::string_view sql) { return list(sql, ""); }
// ---- dqpp ----
std::string MasterTables::createBrand(RecordRow& r) { return createRecord(builder_, kBrandRule, r); }
std::string MasterTables::updateBrand(const RecordRow& r) { return updateRecord("update dqpp set ", builder_.buildBrandText(r), r); }
std::string MasterTables::deleteBrand(std::string_view id) { return deleteById("delete from dqpp where ID =", id); }
RecordRow MasterTables::getBrand(std::string_view id) { return findBrand(idCondition(id)); }
RecordRow MasterTables::findBrand(std::string_view t) { return find("select  * from dqpp ", t); }
RecordList MasterTables::listBrands(std::string_view t) { return list("select  * from dqpp ", t); }
// ---- dqlb ----
std::string MasterTables::createApplianceCategory(RecordRow& r) { return createRecord(builder_, kCategoryRule, r); }
std::string MasterTables::updateApplianceCategory(const RecordRow& r)
{
    return updateRecord("update dqlb set ", builder_.buildApplianceCategoryText(r), r);
}
std::string MasterTables::deleteApplianceCategory(std::string_view id) { return deleteById("delete from dqlb where ID =", id); }
RecordRow MasterTables::getApplianceCategory(std::string_view id) { return findApplianceCategory(idCondition(id)); }
RecordRow MasterTables::findApplianceCategory(std::string_view t) { return find("select  * from dqlb ", t); }
RecordList MasterTables::listApplianceCategories(std::string_view t) { return list("select  * from dqlb ", t); }
// ---- dqxh ----
std::string MasterTables::createApplianceModel(RecordRow& r) { return createRecord(builder_, kModelRule, r); }
std::string MasterTables::updateApplianceModel(const RecordRow& r)
{
    return updateRecord("update dqxh set ", builder_.buildApplianceModelText(r), r);
}
std::string MasterTables::deleteApplianceModel(std::string_view id) { return deleteById("delete from dqxh where ID =", id); }
RecordRow MasterTables::getApplianceModel(std::string_view id) { return findApplianceModel(idCondition(id)); }
RecordRow MasterTables::findApplianceModel(std::string_view t) { return find("select  * from dqxh ", t); }
RecordList MasterTables::listApplianceModels(std::string_view t) { return list("select  * from dqxh ", t); }
RecordList MasterTables::listApplianceModelsBySql(std::string_view sql) { return list(sql, ""); }
// ---- jcxx ----
std::string MasterTables::createDictionaryEntry(RecordRow& r) { return createRecord(builder_, kDictionaryRule, r); }
std::string MasterTables::insertDictionaryEntryFields(std::string_view f) { return insertFields("insert into jcxx  ", builder_, f); }
std::string MasterTables::updateDictionaryEntry(const RecordRow& r)
{
    return updateRecord("update jcxx set ", builder_.buildDictionaryEntryText(r), r);
}
std::string MasterTables::updateDictionaryEntriesWhere(std::string_view t) { return execute(withText("update jcxx set ", t)); }
std::string MasterTables::deleteDictionaryEntriesWhere(std::string_view c) { return execute(withText("delete from jcxx where ", c)); }
RecordRow MasterTables::getDictionaryEntry(std::string_view id) { return findDictionaryEntry(idCondition(id)); }
RecordRow MasterTables::findDictionaryEntry(std::string_view t) { return find("select  * from jcxx ", t); }
RecordList MasterTables::listDictionaryEntries(std::string_view t) { return list("select  * from jcxx ", t); }

// ---- wxxm ----
std::string MasterTables::createRepairItem(RecordRow& r) { return createRecord(builder_, kRepairItemRule, r); }
std::string MasterTables::updateRepairItem(const RecordRow& r) { return updateRecord("update wxxm set ", builder_.buildRepairItemText(r), r); }
std::string MasterTables::deleteRepairItem(std::string_view id) { return deleteById("delete from wxxm where ID =", id); }
RecordRow MasterTables::getRepairItem(std::string_view id) { return findRepairItem(idCondition(id)); }
RecordRow MasterTables::findRepairItem(std::string_view t) { return find("select  * from Wxxm ", t); }
RecordList MasterTables::listRepairItems(std::string_view t) { return list("select  * from wxxm ", t); }
// ---- klb ----
std::string MasterTables::updateDocumentKindsWhere(std::string_view t) { return execute(withText("update klb set ", t)); }
RecordRow MasterTables::getDocumentKind(std::string_view id) { return findDocumentKind(idCondition(id)); }
RecordRow MasterTables::findDocumentKind(std::string_view c) { return find("select  * from klb ", c); }
RecordList MasterTables::listDocumentKinds(std::string_view t) { return list("select  * from klb ", t); }

std::string MasterTables::nameById(const RecordList& rows, long long id)
{
    for (const RecordRow& row : rows)
        if (row.getId() == id) return row.get("MC");
    return std::string();
}
// ---- fwxm ----
std::string MasterTables::insertServiceItem(RecordRow& r) { return insertRecord("insert into fwxm ", builder_.buildServiceItemText(r), r); }
std::string MasterTables::updateServiceItem(const RecordRow& r) { return updateRecord("update fwxm set ", builder_.buildServiceItemText(r), r); }
std::string MasterTables::updateServiceItemsWhere(std::string_view t) { return execute(withText("update fwxm set ", t)); }
std::string MasterTables::deleteServiceItem(std::string_view id) { return deleteById("delete from fwxm where ID =", id); }
RecordRow MasterTables::getServiceItem(std::string_view id) { return findServiceItem(idCondition(id)); }
RecordRow MasterTables::findServiceItem(std::string_view t) { return find("select  * from fwxm ", t); }
RecordList MasterTables::listServiceItems(std::string_view t) { return list("select  * from fwxm ", t); }
RecordList MasterTables::listServiceItemsBySql(std::string_view sql) { return list(sql, ""); }
// ---- pic ----
RecordList MasterTables::listPictures(std::string_view t) { return list("select  * from pic ", t); }
// ---- sysinfo ----
std::string MasterTables::insertSystemSetting(RecordRow& r)
{
    return insertRecord("insert into sysinfo ", builder_.buildSystemSettingText(r), r);
}
std::string MasterTables::insertSystemSettingFields(std::string_view f) { return insertFields("insert into sysinfo ", builder_, f); }
std::string MasterTables::updateSystemSetting(const RecordRow& r)
{
    return updateRecord("update sysinfo set ", builder_.buildSystemSettingText(r), r);
}
std::string MasterTables::updateSystemSettingsWhere(std::string_view t) { return execute(withText("update sysinfo set ", t)); }
std::string MasterTables::deleteSystemSetting(std::string_view id) { return deleteById("delete from sysinfo where ID =", id); }
std::string MasterTables::deleteSystemSettingsWhere(std::string_view c) { return execute(withText("delete from sysinfo where ", c)); }
RecordList MasterTables::listSystemSettings(std::string_view t) { return list("select  * from sysinfo ", t); }
RecordRow MasterTables::findSystemSetting(std::string_view c) { return find("select  * from sysinfo  ", c); }

// ---- kjkm ----
// The account takes its direction and sort position from its parent; its node number XMBH is
// its own ID, written in the same batch as the insert.
std::string MasterTables::saveAccount(RecordRow& r)
{
    std::string refused = checkCreate(kAccountRule, r);
    if (!refused.empty()) return refused;

    double link = readNumber(r.view("FXMBH"));
    if (link > 0.0000001) {
        // The parent is named by its node number; the link stored is that node number.
        std::string node = numberText(link);
        r.set("FXMBH", findAccount(" where XMBH =" + quoteSql(node)).getId() > 0 ? node : "");
    } else {
        r.set("FXMBH", numberText(std::fabs(link)));
    }
    RecordRow parent = findAccount(" where ID =" + quoteSql(r.view("FXMBH")));
    std::string direction = parent.get("FX");
    r.set("FX", direction == "借方" || direction == "贷方" ? direction : "借方");
    RecordRow sibling = findAccount(" where BH =" + quoteSql(parent.view("BH")) + " ORDER BY id desc");
    if (sibling.getId() > 0) r.set("PX", numberText(readNumber(sibling.view("PX")) + 1));

    long long id = 0;
    std::string error = insertInBatch("_kjkmid_", "insert into kjkm " + builder_.buildAccountText(r) + ";",
                                      {"update kjkm set XMBH = '_kjkmid_' where ID = '_kjkmid_'"}, id);
    if (!error.empty()) return error;
    r.setId(id);
    r.set("XMBH", std::to_string(id));
    return std::string();
}
std::string MasterTables::updateAccount(const RecordRow& r) { return updateRecord("update kjkm set ", builder_.buildAccountText(r), r); }
std::string MasterTables::deleteAccountsWhere(std::string_view c) { return execute(withText("delete from kjkm where ", c)); }
RecordRow MasterTables::findAccount(std::string_view t) { return find("select  * from Kjkm ", t); }
RecordRow MasterTables::getAccount(std::string_view id) { return findAccount(idCondition(id)); }
RecordList MasterTables::listAccounts(std::string_view t) { return list("select  * from Kjkm ", t); }

RecordList MasterTables::listCashAndBankAccounts()
{
    int n = listPageSize == 0 ? 200 : listPageSize;
    return list("select  * from Kjkm  where (BH like '1001%' or BH like '1002%') and XS <> '真'order by BH limit 0,",
                std::to_string(n));
}
// ---- mdxx ----
std::string MasterTables::createStore(RecordRow& r) { return createRecord(builder_, kStoreRule, r); }
std::string MasterTables::updateStore(const RecordRow& r) { return updateRecord("update mdxx set ", builder_.buildStoreText(r), r); }
std::string MasterTables::deleteStoresWhere(std::string_view c) { return execute(withText("delete from mdxx where ", c)); }
RecordRow MasterTables::findStore(std::string_view t) { return find("select  * from mdxx ", t); }
RecordRow MasterTables::getStore(std::string_view id) { return findStore(idCondition(id)); }
RecordList MasterTables::listStores(std::string_view t) { return list("select  * from mdxx ", t); }
// ---- ztk ----
std::string MasterTables::createOrderStatus(RecordRow& r) { return createRecord(builder_, kOrderStatusRule, r); }
std::string MasterTables::updateOrderStatus(const RecordRow& r) { return updateRecord("update ztk set ", builder_.buildOrderStatusText(r), r); }
std::string MasterTables::updateOrderStatusesWhere(std::string_view t) { return execute(withText("update ztk set ", t)); }
RecordRow MasterTables::findOrderStatus(std::string_view t) { return find("select  * from ztk ", t); }
RecordRow MasterTables::getOrderStatus(std::string_view id) { return findOrderStatus(idCondition(id)); }
RecordList MasterTables::listOrderStatuses(std::string_view t) { return list("select  * from ztk ", t); }
// ---- dylb ----
std::string MasterTables::createPrintTemplate(RecordRow& r) { return createRecord(builder_, kPrintTemplateRule, r); }
std::string MasterTables::insertPrintTemplateFields(std::string_view f) { return insertFields("insert into dylb ", builder_, f); }
std::string MasterTables::updatePrintTemplate(const RecordRow& r)
{
    return updateRecord("update dylb set ", builder_.buildPrintTemplateText(r), r);
}
std::string MasterTables::updatePrintTemplatesWhere(std::string_view t) { return execute(withText("update dylb set ", t)); }
std::string MasterTables::deletePrintTemplatesWhere(std::string_view c) { return execute(withText("delete from dylb where ", c)); }
RecordRow MasterTables::findPrintTemplate(std::string_view t) { return find(kPrintTemplateSelect, t); }
RecordRow MasterTables::getPrintTemplate(std::string_view id) { return findPrintTemplate(idCondition(id)); }
RecordList MasterTables::listPrintTemplates(std::string_view t) { return list(kPrintTemplateSelect, t); }
// ---- hfxx ----
std::string MasterTables::createFollowUpItem(RecordRow& r) { return createRecord(builder_, kFollowUpItemRule, r); }
std::string MasterTables::updateFollowUpItem(const RecordRow& r)
{
    return updateRecord("update hfxx set ", builder_.buildFollowUpItemText(r), r);
}
RecordRow MasterTables::findFollowUpItem(std::string_view t) { return find("select  * from hfxx ", t); }
RecordRow MasterTables::getFollowUpItem(std::string_view id) { return findFollowUpItem(idCondition(id)); }
RecordList MasterTables::listFollowUpItems(std::string_view t) { return list("select  * from hfxx ", t); }
// ---- hfmx ----
std::string MasterTables::insertFollowUpAnswer(RecordRow& r)
{
    if (std::fabs(readNumber(r.view("DJID"))) <= 0.0000001) return "丢失关联ID";
    return insertRecord("insert into hfmx ", builder_.buildFollowUpAnswerText(r), r);
}
std::string MasterTables::updateFollowUpAnswer(const RecordRow& r)
{
    return updateRecord("update hfmx set ", builder_.buildFollowUpAnswerText(r), r);
}
std::string MasterTables::deleteFollowUpItem(std::string_view id) { return deleteById("delete from hfxx where ID =", id); }
RecordRow MasterTables::findFollowUpAnswer(std::string_view t) { return find("select  * from hfmx ", t); }
RecordRow MasterTables::getFollowUpAnswer(std::string_view id) { return findFollowUpAnswer(idCondition(id)); }
RecordList MasterTables::listFollowUpAnswers(std::string_view t) { return list("select  * from hfmx ", t); }
// ---- settings ----
SystemSettings MasterTables::loadSystemInfo() { return systemInfo_.loadSettings(); }
std::string MasterTables::systemInfoToJson(const SystemSettings& s) { return systemInfo_.settingsToJson(s); }
// ---- dxsj ----
std::string MasterTables::createSmsMessage(RecordRow& r) { return createRecord(builder_, kSmsRule, r); }
std::string MasterTables::updateSmsMessage(const RecordRow& r) { return updateRecord("update dxsj set ", builder_.buildSmsMessageText(r), r); }
std::string MasterTables::updateSmsMessagesWhere(std::string_view t) { return execute(withText("update dxsj set ", t)); }
std::string MasterTables::deleteSmsMessagesWhere(std::string_view c) { return execute(withText("delete from dxsj where ", c)); }
RecordRow MasterTables::findSmsMessage(std::string_view t) { return find("select  * from Dxsj ", t); }
RecordRow MasterTables::getSmsMessage(std::string_view id) { return findSmsMessage(idCondition(id)); }
RecordList MasterTables::listSmsMessages(std::string_view t) { return list("select  * from Dxsj ", t); }
// ---- wxzl ----
std::string MasterTables::createRepairArticle(RecordRow& r) { return createRecord(builder_, kRepairArticleRule, r); }
std::string MasterTables::insertRepairArticleFields(std::string_view t) { return execute(withText("insert into wxzl ", t) + ";"); }
std::string MasterTables::updateRepairArticle(const RecordRow& r)
{
    return updateRecord("update wxzl set ", builder_.buildRepairArticleText(r), r);
}
std::string MasterTables::updateRepairArticlesWhere(std::string_view t) { return execute(withText("update wxzl set ", t)); }
std::string MasterTables::deleteRepairArticlesWhere(std::string_view c) { return execute(withText("delete from wxzl where ", c)); }
RecordRow MasterTables::findRepairArticle(std::string_view t) { return find("select  * from wxzl ", t); }
RecordRow MasterTables::getRepairArticle(std::string_view id) { return findRepairArticle(idCondition(id)); }
RecordList MasterTables::listRepairArticles(std::string_view t) { return list("select  * from wxzl ", t); }
// ---- qc, ldrz, jggl ----
RecordRow MasterTables::findOpeningBalance(std::string_view t) { return find("select  * from qc ", t); }
std::string MasterTables::insertCallLogFields(std::string_view f) { return insertFields("insert into ldrz ", builder_, f); }
std::string MasterTables::updateCallLogsWhere(std::string_view t) { return execute(withText("update ldrz set ", t)); }
std::string MasterTables::deleteCallLogsWhere(std::string_view c) { return execute(withText("delete from ldrz where ", c)); }
std::string MasterTables::insertJgglFields(std::string_view f) { return insertFields("insert into jggl ", builder_, f); }
std::string MasterTables::updateJgglWhere(std::string_view t) { return execute(withText("update jggl set ", t)); }
