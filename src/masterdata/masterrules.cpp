#include "masterdata/masterrules.h"

#include "data/loadedrecord.h"

#include "data/generictables.h"
#include "data/tablepatterns.h"

std::string checkNameAndCode(std::string_view table, const RecordRow& record)
{
    if (record.view("MC").empty()) return std::string(kNameRequiredText);
    RecordRow other = genericTables.queryFirst("select ID from " + std::string(table) +
                                               tablepattern::otherRowCondition("BH", record));
    if (!genericTables.getLastError().empty()) return genericTables.getLastError();
    if (other.getId() > 0) return std::string(kDuplicateCodeText);
    return std::string();
}

std::string saveMasterRecord(std::string_view table, RecordRow& record,
                             const std::function<std::string(RecordRow&)>& create,
                             const std::function<std::string(const RecordRow&)>& update, const RecordRow& loaded,
                             const std::string& what)
{
    if (record.getId() <= 0) return create(record);
    std::string refused = checkNameAndCode(table, record);
    if (!refused.empty()) return refused;
    return writeLoadedRecord({std::string(table), record.get("ID"), loaded, what}, rowBuilderColumns(table),
                             [&] { return update(record); });
}

std::string comboReference(const platform::ListTarget& combo)
{
    const int itemData = combo.itemData(combo.currentIndex());
    return itemData > 0 ? std::to_string(itemData) : std::string("-1");
}
