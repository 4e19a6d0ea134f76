/*
 * Tests a master record, saves it as an insert or a guarded update, and deletes stores and
 * catalogue entries that nothing refers to. A save with an ID goes through the name and code test
 * before the compared write; one without goes straight to the caller's create function. Both
 * deletions hand a reference search and a delete statement to the same shared routine.
 */
#include "masterdata/masterrules.h"

#include "common/listwindow/listedrecord.h"
#include "data/loadedrecord.h"
#include "data/sqltext.h"
#include "data/windowdata.h"

#include "data/generictables.h"
#include "data/tablepatterns.h"

std::string checkNameAndCode(std::string_view table, const RecordRow& record)
{
    if (record.view("MC").empty()) return std::string(kNameRequiredText);
    RecordRow other = genericTables.queryFirst("select ID from " + std::string(table) +
                                               tablepattern::otherRowCondition("BH", record));
    // A failed read is returned like a refusal, so a broken query cannot pass for "no duplicate
    // found".
    if (!genericTables.getLastError().empty()) return genericTables.getLastError();
    if (other.getId() > 0) return std::string(kDuplicateCodeText);
    return std::string();
}

std::string saveMasterRecord(std::string_view table, RecordRow& record, const std::string& editId,
                             const std::function<std::string(RecordRow&)>& create,
                             const std::function<std::string(const RecordRow&)>& update, const RecordRow& loaded,
                             const std::string& what)
{
    if (!isAboveZero(editId)) return create(record);
    // The duplicate test builds its condition from the record, so the ID has to be set before it
    // runs.
    record.set("ID", editId);
    std::string refused = checkNameAndCode(table, record);
    if (!refused.empty()) return refused;
    return writeLoadedRecord({std::string(table), editId, loaded, what}, rowBuilderColumns(table),
                             [&] { return update(record); });
}

std::string comboReference(const platform::ListTarget& combo)
{
    // Item data 7 gives "7"; 0 or a negative value gives "-1".
    const int itemData = combo.itemData(combo.currentIndex());
    return itemData > 0 ? std::to_string(itemData) : std::string("-1");
}

namespace {

// Rows other than documents that name a store: its warehouses.
ReferenceColumns storeNamingColumns()
{
    ReferenceColumns columns = storeReferenceColumns();
    columns.push_back({"kfsj", "MDID"});
    return columns;
}

ReferenceColumns catalogueNamingColumns(std::string_view table)
{
    // Each level is searched by its own ID column. Any table other than dqpp and dqlb falls
    // through to the XHID search in wxsj.
    if (table == "dqpp") return referenceColumns("PPID", {"wxsj", "dqlb", "dqxh", "wxxm", "fwxm"});
    if (table == "dqlb") return referenceColumns("LBID", {"wxsj", "dqxh", "wxxm", "fwxm"});
    return referenceColumns("XHID", {"wxsj"});
}

}  // namespace

std::string storeDeleteRefusal(const std::string& storeId) { return findRecordReference(storeNamingColumns(), storeId); }

std::string deleteStore(const ListedRecord& row, Refusal* refusal)
{
    return deleteListedRecord(row, [&] { return findRecordReference(storeNamingColumns(), row.id); },
                              {"delete from mdxx where ID = " + quoteSql(row.id)}, refusal);
}

std::string deleteCatalogueEntry(const ListedRecord& row, Refusal* refusal)
{
    return deleteListedRecord(row, [&] { return findRecordReference(catalogueNamingColumns(row.table), row.id); },
                              {"delete from " + row.table + " where ID = " + quoteSql(row.id)}, refusal);
}
