#include "common/listwindow/storefilter.h"

#include "common/session.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/forms/inputs.h"
#include "platform/gbktext.h"

namespace {

bool isStoreId(std::string_view id) { return readNumber(id) > 0; }

}  // namespace

StoreScope operatorStoreScope()
{
    StoreScope scope;
    scope.anyStore = checkModuleRight("90012", 0);
    const std::string own = platform::trimBlanks(currentStoreId);
    if (isStoreId(own)) {
        scope.ownStore = own;
        scope.ownListed = !genericTables.lookupValue("mdxx", "ID", "ID = " + quoteSql(own)).empty();
    }
    return scope;
}

std::optional<std::string> listedStore(const StoreScope& scope, std::string_view chosen)
{
    if (!scope.anyStore) return scope.ownListed ? scope.ownStore : std::string();
    if (isStoreId(chosen)) return std::string(chosen);
    return std::nullopt;
}

std::string storeCondition(std::string_view column, const std::optional<std::string>& store)
{
    if (!store) return {};
    const std::string name(column);
    if (store->empty()) return " and 1 = 0";
    return " and " + name + " = " + quoteSql(*store);
}

std::string storeScopeCondition(std::string_view column, const StoreScope& scope, std::string_view chosen)
{
    return storeCondition(column, listedStore(scope, chosen));
}

std::string browseStoreCondition(std::string_view column)
{
    const StoreScope scope = operatorStoreScope();
    if (scope.anyStore && !scope.ownStore.empty() && checkModuleRight("90011", 0))
        return storeCondition(column, scope.ownStore);
    return storeScopeCondition(column, scope);
}

bool partnersHeldToOwnStore() { return isStoreId(platform::trimBlanks(currentStoreId)) && !checkModuleRight("5225", 0); }

std::string partnerStoreCondition(std::string_view column, std::string_view storeId, bool held)
{
    if (!held || !isStoreId(storeId)) return {};
    return " and " + std::string(column) + "=" + quoteSql(storeId);
}

std::string operatorPartnerStoreCondition(std::string_view column)
{
    return partnerStoreCondition(column, currentStoreId, partnersHeldToOwnStore());
}

std::string staffStoreCondition(std::string_view column, std::string_view documentStore)
{
    if (!partnersHeldToOwnStore()) return {};
    const std::string store = isStoreId(documentStore) ? platform::trimBlanks(documentStore) : platform::trimBlanks(currentStoreId);
    return " and " + std::string(column) + "=" + quoteSql(store);
}

std::string operatorStaffCondition(std::string_view column) { return staffStoreCondition(column, {}); }

std::string visibleWarehouseCondition(const std::string& column)
{
    const std::optional<std::string> store = listedStore(operatorStoreScope(), std::string_view());
    const RecordList rows = genericTables.queryList(
        "select kfsj.ID as ID, kfsj.SX1 as SX1, ygsj.MDID as MDID from kfsj left join ygsj on ygsj.ID = kfsj.SXYGID");
    // Warehouses that could not be read are none the operator may see.
    if (!genericTables.getLastError().empty()) return " and 1 = 0";
    std::string shown;
    bool every = true;
    for (const RecordRow& row : rows) {
        const std::string id = row.get("ID");
        // A repairer's store is his store's: held like that store's documents.
        const bool storeSeen =
            row.view("SX1") != "1" || !store || (!store->empty() && platform::trimBlanks(row.get("MDID")) == *store);
        if (!storeSeen || !checkModuleRight("911" + id)) {
            every = false;
            continue;
        }
        shown += (shown.empty() ? "" : ",") + quoteSql(id);
    }
    if (every) return {};
    return shown.empty() ? std::string(" and 1 = 0") : " and " + column + " in (" + shown + ")";
}

int fillStoreEntries(forms::ComboBox& box, const StoreScope& scope)
{
    const std::optional<int> own =
        scope.ownStore.empty() ? std::nullopt : std::optional<int>(static_cast<int>(readNumber(scope.ownStore)));
    genericTables.fillCombo("mdxx", box, "MC", "", own, false);
    const int ownIndex = own && box.currentIndex() >= 0 && box.itemData(box.currentIndex()) == *own ? box.currentIndex() : -1;
    box.insertItem(0, "所有门店", -1);
    return ownIndex >= 0 ? ownIndex + 1 : -1;
}

void fillStoreFilterBox(forms::ComboBox& box, forms::Control& label, const StoreScope& scope)
{
    const int ownEntry = fillStoreEntries(box, scope);
    box.setCurrentIndex(scope.anyStore ? 0 : ownEntry);
    box.setVisible(scope.anyStore);
    label.setVisible(scope.anyStore);
}

std::optional<std::string> listedStore(const StoreScope& scope, const forms::ComboBox& box)
{
    const int chosen = box.currentIndex();
    return listedStore(scope, chosen > 0 ? std::to_string(box.itemData(chosen)) : std::string());
}
