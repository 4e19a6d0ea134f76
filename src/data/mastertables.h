#pragma once
// The data-access object of the master tables: parts and their categories, partners and their
// categories, warehouses, employees, the appliance catalogue, the data dictionary, repair items,
// document kinds and code counters, service items, pictures, settings rows, accounts, stores,
// order states, print templates, follow-up points, SMS, repair articles, opening balances, the
// call log and jggl. One object lives for the run in masterTables.
//
// Writes answer "" on success (a create or insert also leaves the new ID in the record), the
// new ID for the *Fields inserts, else a fixed message, the engine's text or the where guard's
// refusal. Reads answer a new row or list; a failed read has shown the engine's message.
#include "data/record.h"
#include "data/sqlbuilder.h"
#include "data/systeminfo.h"
#include "platform/targets.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SystemSettings;

// The refusal of an opening balance for an item that already has movements.
inline constexpr std::string_view kOpeningUsedText = "当前项目已使用，不能做期初！";

class MasterTables {
public:
    // ---- parts (mastertables_parts.cpp) ----
    // pjsj: parts and goods
    std::string createPart(RecordRow& record);
    std::string updatePart(const RecordRow& record);
    std::string deletePartsWhere(std::string_view condition);
    RecordRow findPart(std::string_view text = {});
    RecordRow getPart(std::string_view id);
    RecordList listParts(std::string_view text = {});
    // A new part and its code counter (klb 'pjsj') in one batch, so a failed counter update leaves
    // no part behind: "" with the new ID in the record, else the batch's text. No checks.
    std::string createNumberedPart(RecordRow& record);
    // The assignments (columns = values) on the part, when no other part holds its code BH: inside
    // the caller's write lock (the editor's save, writeLoadedRecord), which found the part as loaded.
    // "" when stored, else the reason. Shows nothing.
    std::string updatePartColumns(std::string_view id, std::string_view code, std::string_view assignments);
    // pjlbsj: part categories
    std::string insertPartCategory(RecordRow& record);
    std::string updatePartCategoriesWhere(std::string_view text);
    std::string deletePartCategoriesWhere(std::string_view condition);
    // As deleteUnusedCustomerCategory, for a part category and the parts.
    std::string deleteUnusedPartCategory(std::string_view node, std::string_view code, std::string_view shownName);
    // ---- partners (mastertables_partners.cpp) ----
    // khsj: partners. createCustomer inserts the partner and advances its code counter in one batch.
    std::string createCustomer(RecordRow& record);
    std::string updateCustomer(const RecordRow& record);
    std::string updateCustomersWhere(std::string_view text);
    std::string deleteCustomersWhere(std::string_view condition);
    RecordRow findCustomer(std::string_view text = {});
    RecordRow getCustomer(std::string_view id);
    // At most 200 rows.
    RecordList listCustomers(std::string_view text = {});
    void fillCustomerList(platform::ListTarget& combo, std::string_view condition = {}, long long currentId = 0);
    // khlbsj: partner categories
    std::string insertCustomerCategoryFields(std::string_view fields);
    std::string updateCustomerCategoriesWhere(std::string_view text);
    std::string deleteCustomerCategoriesWhere(std::string_view condition);
    // The category of node value node (category code code) as the tree showed it by its name, when
    // it has no child category and no partner belongs to it (tablepattern::deleteUnusedCategory):
    // "" when it went, else the reason. Shows nothing.
    std::string deleteUnusedCustomerCategory(std::string_view node, std::string_view code, std::string_view shownName);
    // ---- warehouses and stores (mastertables_warehouses.cpp) ----
    // kfsj: warehouses
    std::string createWarehouse(RecordRow& record);
    // The insert and the advance of the 'kfsj' code counter in one batch; the new ID into the record.
    std::string createNumberedWarehouse(RecordRow& record);
    std::string updateWarehouse(const RecordRow& record);
    std::string deleteWarehousesWhere(std::string_view condition);
    RecordRow findWarehouse(std::string_view text = {});
    RecordRow getWarehouse(std::string_view id);
    RecordList listWarehouses(std::string_view text = {});
    // The store whose goods a warehouse holds, which its inventory account (39) follows: the one
    // its row keeps (kfsj.MDID). A row an older program wrote without one counts where the opening
    // will put it (warehousestores.h). documentStore when the warehouse is none or there is no
    // store at all; failure on a failed read.
    std::string warehouseStore(std::string_view warehouseId, std::string_view documentStore, std::string& failure);
    // Every warehouse's ID with its store as warehouseStore reads it ("" for none), in the order of
    // their IDs, in one read; none and failure on a failed read.
    std::vector<std::pair<std::string, std::string>> warehouseStores(std::string& failure);
    // "" when the warehouse may count in another store from now on, else why not and what to do
    // instead (or the failed read): a warehouse that has held goods keeps its store, since its
    // documents' inventory postings, undone and made again, go by the store it is in. Every
    // movement and opening stock leaves the warehouse its stock rows (pjkc), whatever their
    // quantity now. name is the warehouse's as the operator knows it.
    std::string warehouseStoreMoveRefusal(std::string_view warehouseId, std::string_view name);
    void fillWarehouseList(platform::ListTarget& combo, std::string_view condition = {}, long long currentId = 0);
    // ---- staff (mastertables_staff.cpp) ----
    // ygsj: employees
    std::string createEmployee(RecordRow& record);
    std::string updateEmployee(const RecordRow& record);
    std::string updateEmployeesWhere(std::string_view text);
    std::string deleteEmployeesWhere(std::string_view condition);
    RecordRow findEmployee(std::string_view text = {});
    RecordRow getEmployee(std::string_view id);
    RecordList listEmployees(std::string_view text = {});
    RecordList listEmployeesBySql(std::string_view sql);
    void fillEmployeeList(platform::ListTarget& combo, std::string_view condition = {}, long long currentId = 0);
    // ---- appliance catalogue (mastertables_appliances.cpp) ----
    // dqpp: brands
    std::string createBrand(RecordRow& record);
    std::string updateBrand(const RecordRow& record);
    std::string deleteBrand(std::string_view id);
    RecordRow getBrand(std::string_view id);
    RecordRow findBrand(std::string_view text = {});
    RecordList listBrands(std::string_view text = {});
    // Appends a blank entry and the brands to what the box holds; selects nothing.
    void fillBrandList(platform::ListTarget& combo, std::string_view condition = {});
    // dqlb: appliance categories
    std::string createApplianceCategory(RecordRow& record);
    std::string updateApplianceCategory(const RecordRow& record);
    std::string deleteApplianceCategory(std::string_view id);
    RecordRow getApplianceCategory(std::string_view id);
    RecordRow findApplianceCategory(std::string_view text = {});
    RecordList listApplianceCategories(std::string_view text = {});
    // Appends a blank entry and every category; the condition takes no part.
    void fillApplianceCategoryList(platform::ListTarget& combo, std::string_view condition = {});
    // dqxh: appliance models
    std::string createApplianceModel(RecordRow& record);
    std::string updateApplianceModel(const RecordRow& record);
    std::string deleteApplianceModel(std::string_view id);
    RecordRow getApplianceModel(std::string_view id);
    RecordRow findApplianceModel(std::string_view text = {});
    RecordList listApplianceModels(std::string_view text = {});
    RecordList listApplianceModelsBySql(std::string_view sql);
    // ---- dictionary (mastertables_dictionary.cpp) ----
    // jcxx: data dictionary entries; codes may repeat.
    std::string createDictionaryEntry(RecordRow& record);
    std::string insertDictionaryEntryFields(std::string_view fields);
    std::string updateDictionaryEntry(const RecordRow& record);
    std::string updateDictionaryEntriesWhere(std::string_view text);
    std::string deleteDictionaryEntriesWhere(std::string_view condition);
    RecordRow getDictionaryEntry(std::string_view id);
    RecordRow findDictionaryEntry(std::string_view text = {});
    RecordList listDictionaryEntries(std::string_view text = {});
    void fillDictionaryEntryList(platform::ListTarget& combo, std::string_view condition = {}, long long currentId = 0);

    // ---- services (mastertables_services.cpp) ----
    // wxxm: repair items
    std::string createRepairItem(RecordRow& record);
    std::string updateRepairItem(const RecordRow& record);
    std::string deleteRepairItem(std::string_view id);
    RecordRow getRepairItem(std::string_view id);
    RecordRow findRepairItem(std::string_view text = {});
    RecordList listRepairItems(std::string_view text = {});
    // klb (mastertables_dictionary.cpp): document kinds and their code counters
    std::string updateDocumentKindsWhere(std::string_view text);
    RecordRow getDocumentKind(std::string_view id);
    RecordRow findDocumentKind(std::string_view condition = {});
    RecordList listDocumentKinds(std::string_view text = {});
    // MC of the first row whose ID is id; "" when none.
    std::string nameById(const RecordList& rows, long long id);
    // fwxm (mastertables_services.cpp): service items
    std::string insertServiceItem(RecordRow& record);
    std::string updateServiceItem(const RecordRow& record);
    std::string updateServiceItemsWhere(std::string_view text);
    std::string deleteServiceItem(std::string_view id);
    RecordRow getServiceItem(std::string_view id);
    RecordRow findServiceItem(std::string_view text = {});
    RecordList listServiceItems(std::string_view text = {});
    RecordList listServiceItemsBySql(std::string_view sql);
    // pic (mastertables_parts.cpp): pictures
    RecordList listPictures(std::string_view text = {});
    // ---- settings (mastertables_settings.cpp) ----
    // sysinfo: settings rows
    std::string insertSystemSetting(RecordRow& record);
    std::string insertSystemSettingFields(std::string_view fields);
    std::string updateSystemSetting(const RecordRow& record);
    std::string updateSystemSettingsWhere(std::string_view text);
    std::string deleteSystemSetting(std::string_view id);
    std::string deleteSystemSettingsWhere(std::string_view condition);
    RecordList listSystemSettings(std::string_view text = {});
    RecordRow findSystemSetting(std::string_view condition = {});
    // ---- accounts (mastertables_accounts.cpp) ----
    // kjkm: accounts. saveAccount creates an account in its place in the subject tree (FXMBH, FX, PX and
    // XMBH are set in the record), insert and node number in one batch.
    std::string saveAccount(RecordRow& record);
    std::string updateAccount(const RecordRow& record);
    std::string deleteAccountsWhere(std::string_view condition);
    RecordRow findAccount(std::string_view text = {});
    RecordRow getAccount(std::string_view id);
    RecordList listAccounts(std::string_view text = {});
    // Enabled cash (1001...) and bank (1002...) accounts by code, listPageSize rows (200 when 0).
    RecordList listCashAndBankAccounts();
    // A blank entry, then the accounts of the condition that have no sub-account among them.
    void fillAccountList(platform::ListTarget& combo, std::string_view condition, long long currentId = 0);
    // mdxx (mastertables_warehouses.cpp): stores
    std::string createStore(RecordRow& record);
    std::string updateStore(const RecordRow& record);
    std::string deleteStoresWhere(std::string_view condition);
    RecordRow findStore(std::string_view text = {});
    RecordRow getStore(std::string_view id);
    RecordList listStores(std::string_view text = {});
    // ztk (mastertables_dictionary.cpp): order states
    std::string createOrderStatus(RecordRow& record);
    std::string updateOrderStatus(const RecordRow& record);
    std::string updateOrderStatusesWhere(std::string_view text);
    RecordRow findOrderStatus(std::string_view text = {});
    RecordRow getOrderStatus(std::string_view id);
    RecordList listOrderStatuses(std::string_view text = {});
    // dylb (mastertables_settings.cpp): print templates; finds and lists never carry the template content BZ.
    std::string createPrintTemplate(RecordRow& record);
    std::string insertPrintTemplateFields(std::string_view fields);
    std::string updatePrintTemplate(const RecordRow& record);
    std::string updatePrintTemplatesWhere(std::string_view text);
    std::string deletePrintTemplatesWhere(std::string_view condition);
    RecordRow findPrintTemplate(std::string_view text = {});
    RecordRow getPrintTemplate(std::string_view id);
    RecordList listPrintTemplates(std::string_view text = {});
    // ---- customer contact (mastertables_followup.cpp) ----
    // hfxx: follow-up points
    std::string createFollowUpItem(RecordRow& record);
    std::string updateFollowUpItem(const RecordRow& record);
    RecordRow findFollowUpItem(std::string_view text = {});
    RecordRow getFollowUpItem(std::string_view id);
    RecordList listFollowUpItems(std::string_view text = {});
    // hfmx: follow-up answers (deleteFollowUpItem deletes a point of hfxx)
    std::string insertFollowUpAnswer(RecordRow& record);
    std::string updateFollowUpAnswer(const RecordRow& record);
    std::string deleteFollowUpItem(std::string_view id);
    RecordRow findFollowUpAnswer(std::string_view text = {});
    RecordRow getFollowUpAnswer(std::string_view id);
    RecordList listFollowUpAnswers(std::string_view text = {});
    // sysinfo row 1 (mastertables_settings.cpp). Settings: a new object loaded from sysinfo, and the company JSON text of row 1 (nothing is
    // written).
    SystemSettings loadSystemInfo();
    std::string systemInfoToJson(const SystemSettings& settings);
    // dxsj (mastertables_followup.cpp): SMS messages; the mobile number HM is required; no code test.
    std::string createSmsMessage(RecordRow& record);
    std::string updateSmsMessage(const RecordRow& record);
    std::string updateSmsMessagesWhere(std::string_view text);
    std::string deleteSmsMessagesWhere(std::string_view condition);
    RecordRow findSmsMessage(std::string_view text = {});
    RecordRow getSmsMessage(std::string_view id);
    RecordList listSmsMessages(std::string_view text = {});
    // wxzl (mastertables_services.cpp): repair articles; create has no name test; insertRepairArticleFields takes "(columns) values (...)".
    std::string createRepairArticle(RecordRow& record);
    std::string insertRepairArticleFields(std::string_view text);
    std::string updateRepairArticle(const RecordRow& record);
    std::string updateRepairArticlesWhere(std::string_view text);
    std::string deleteRepairArticlesWhere(std::string_view condition);
    RecordRow findRepairArticle(std::string_view text = {});
    RecordRow getRepairArticle(std::string_view id);
    RecordList listRepairArticles(std::string_view text = {});
    // qc (mastertables_accounts.cpp): opening balances
    RecordRow findOpeningBalance(std::string_view text = {});
    // Books the opening balance the record (qc columns) names: a part's stock in one warehouse
    // (PJID), an account's amount (ZHID) or a partner's balance (DWID), with its opening posting row
    // (KID '25', DJID 'qc') and its qc row, in one write transaction that first checks, quietly,
    // that the item has no movement but its own opening rows. "" when booked; else the refusal
    // kOpeningUsedText, "没有选择项！" or the engine's text, with nothing written. Shows nothing.
    std::string postOpeningBalance(const RecordRow& record);
    // ldrz (mastertables_followup.cpp): call log
    std::string insertCallLogFields(std::string_view fields);
    std::string updateCallLogsWhere(std::string_view text);
    std::string deleteCallLogsWhere(std::string_view condition);
    // jggl (mastertables.cpp): a table no window reads
    std::string insertJgglFields(std::string_view fields);
    std::string updateJgglWhere(std::string_view text);

private:
    SystemInfo systemInfo_;
    SqlBuilder builder_;
};

extern MasterTables masterTables;

// 1 when a row other than the one with this ID has a code that begins with code (an account
// with a sub-account among the rows), else 0.
int hasCodePrefixChild(const RecordList& rows, std::string_view code, long long id);
