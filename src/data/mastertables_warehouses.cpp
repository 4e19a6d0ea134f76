// MasterTables, warehouses and stores, with the warehouse combo fill.
#include "data/mastertables.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/warehousestores.h"
#include "data/windowdata.h"
#include "platform/gbktext.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace tablepattern;

namespace {

// Used by createWarehouse alone; createNumberedWarehouse builds its own insert and needs the same
// change if the table or builder changes.
const CreateRule kWarehouseRule{"insert into kfsj ", "select  * from kfsj ", &SqlBuilder::buildWarehouseText};
const CreateRule kStoreRule{"insert into mdxx ", "select  * from mdxx ", &SqlBuilder::buildStoreText};

}  // namespace

// kfsj: warehouses
std::string MasterTables::createWarehouse(RecordRow& r) { return createRecord(builder_, kWarehouseRule, r); }
std::string MasterTables::updateWarehouse(const RecordRow& r) { return updateRecord("update kfsj set ", builder_.buildWarehouseText(r), r); }
std::string MasterTables::createNumberedWarehouse(RecordRow& r)
{
    long long id = 0;
    // The warehouse and the step of its counter, the klb row with KMC 'kfsj', succeed or fail
    // together, so a number is not used up without a warehouse.
    std::string error = insertInBatch("_baseid_", "insert into kfsj " + builder_.buildWarehouseText(r) + ";",
                                      {"update klb set  NO=NO+1,RQ=" + quoteSql(counterDateText()) + " where KMC='kfsj'"}, id);
    if (!error.empty()) return error;
    r.setId(id);
    return std::string();
}
std::string MasterTables::deleteWarehousesWhere(std::string_view c) { return execute(withText("delete from kfsj where ", c)); }
RecordRow MasterTables::findWarehouse(std::string_view t) { return find("select  * from kfsj ", t); }
RecordRow MasterTables::getWarehouse(std::string_view id) { return findWarehouse(idCondition(id)); }
RecordList MasterTables::listWarehouses(std::string_view t) { return list("select  * from kfsj ", t); }
void MasterTables::fillWarehouseList(platform::ListTarget& combo, std::string_view condition, long long currentId)
{
    combo.clear();
    addListRows(combo, firstRows("kfsj", condition), currentId);
}
// mdxx: stores (shops of the business)
std::string MasterTables::createStore(RecordRow& r) { return createRecord(builder_, kStoreRule, r); }
std::string MasterTables::updateStore(const RecordRow& r) { return updateRecord("update mdxx set ", builder_.buildStoreText(r), r); }
std::string MasterTables::deleteStoresWhere(std::string_view c) { return execute(withText("delete from mdxx where ", c)); }
RecordRow MasterTables::findStore(std::string_view t) { return find("select  * from mdxx ", t); }
RecordRow MasterTables::getStore(std::string_view id) { return findStore(idCondition(id)); }
RecordList MasterTables::listStores(std::string_view t) { return list("select  * from mdxx ", t); }

namespace {

// The SQL of a warehouse row's store (kfsj.MDID). A file the opening could not add the column to
// yet (another workstation held it) counts every warehouse by the rule until the next opening.
std::string warehouseStoreExpression(std::string& failure)
{
    // Asked at every save of a document, under its lock: kept prepared.
    const RecordList kept =
        dbConnection.queryKept(dbConnection.normalizeJoins("select 1 as K from pragma_table_info('kfsj') where name = 'MDID' collate nocase"));
    // Read at once after the query, before another one can replace the error. On success this also
    // empties whatever text the caller's variable held.
    failure = dbConnection.getLastError();
    // No row means that kfsj has no MDID column, so the expression must not name it. A failed read
    // ends here too, but both callers drop the expression when failure is set.
    if (kept.count() == 0) return warehousestores::ruleExpression();
    // Rows that meet the condition get their store by the rule, the others keep their own MDID.
    // The columns are qualified, so the query must read from kfsj under that name.
    return "case when " + std::string(warehousestores::kWithoutStore) + " then " + warehousestores::ruleExpression() +
           " else kfsj.MDID end";
}

// A store as the rows hold it: "" and "0" are none.
std::string storeRead(const RecordRow& row)
{
    // The blanks go first, so that a padded 0 also counts as no store.
    std::string found = platform::trimBlanks(row.get("MDID"));
    return found == "0" ? std::string() : found;
}

}  // namespace

// Gives the warehouse's own store, or the document's store when there is no warehouse, no such
// row, no store on it or a failed read. Only failure tells the last case from the others, so
// callers must check it before using the result, as postOpeningBalance does.
std::string MasterTables::warehouseStore(std::string_view warehouseId, std::string_view documentStore, std::string& failure)
{
    // The return for a missing warehouse comes before any query, so an old text would otherwise
    // look like a failure of this call.
    failure.clear();
    const std::string fallback(documentStore);
    if (readNumber(warehouseId) <= 0) return fallback;
    const std::string store = warehouseStoreExpression(failure);
    if (!failure.empty()) return fallback;
    // The alias matters: storeRead looks the value up under the name MDID.
    const RecordList rows = genericTables.queryList("select " + store + " as MDID from kfsj where kfsj.ID = " + quoteSql(warehouseId));
    failure = genericTables.getLastError();
    if (!failure.empty() || rows.count() == 0) return fallback;
    const std::string found = storeRead(rows.at(1));
    return found.empty() ? fallback : found;
}

// Lists every warehouse with its store in one read, in the order of the IDs. A warehouse without a
// store gets an empty text and no fallback, so the caller has to choose one: a value of 3 stays
// "3", a value of 0 becomes "". After a failure the list is empty.
std::vector<std::pair<std::string, std::string>> MasterTables::warehouseStores(std::string& failure)
{
    std::vector<std::pair<std::string, std::string>> stores;
    const std::string store = warehouseStoreExpression(failure);
    if (!failure.empty()) return stores;
    const RecordList rows =
        dbConnection.queryKept(dbConnection.normalizeJoins("select kfsj.ID as ID, " + store + " as MDID from kfsj order by kfsj.ID"));
    failure = dbConnection.getLastError();
    if (!failure.empty()) return stores;
    for (const RecordRow& row : rows) {
        std::string id = row.get("ID");
        // An ID of 0 or less gets no store, in line with warehouseStore, which does not look such
        // an ID up.
        stores.emplace_back(id, readNumber(id) > 0 ? storeRead(row) : std::string());
    }
    return stores;
}

// An empty result allows the move; any other text forbids it.
std::string MasterTables::warehouseStoreMoveRefusal(std::string_view warehouseId, std::string_view name)
{
    // One row is enough to refuse. The quantity is not tested, so a stock row that has gone down
    // to 0 still ties the warehouse to its store.
    const RecordList rows = genericTables.queryList("select ID from pjkc where KFID = " + quoteSql(warehouseId) + " limit 1");
    // A failed read is returned like a refusal, so the store is not changed while the stock is
    // unknown.
    if (std::string failure = genericTables.getLastError(); !failure.empty()) return failure;
    if (rows.count() == 0) return {};
    return "仓库“" + std::string(name) +
           "”已有库存记录，不能改到其他门店：它以前单据的库存商品记在原门店，反审核后重新审核也要记在原门店。"
           "请用员工借件单或员工还件单把货品移到那个门店的仓库（需要时先为那个门店新建一个仓库）。";
}
