/*
 * Turns the operator's rights and own store into SQL fragments that limit which rows a window
 * reads. operatorStoreScope gathers the rights, listedStore reduces them and a filter choice to
 * one store, and storeCondition writes the result as text. Partners and staff follow right 5225
 * instead, and warehouses need both a store match and a right of their own. The fragments begin
 * with " and ", so they must be appended to a statement that already has a where condition.
 */
#include "common/listwindow/storefilter.h"

#include "common/session.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/mastertables.h"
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
    // ownStore and ownListed stay at their defaults when the session's store does not read as a
    // number above 0.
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
    // Without the right, chosen is ignored. With own store 3 missing from mdxx and 5 chosen, the
    // answer is "", which storeCondition turns into a condition no row meets.
    if (!scope.anyStore) return scope.ownListed ? scope.ownStore : std::string();
    if (isStoreId(chosen)) return std::string(chosen);
    return std::nullopt;
}

std::string storeCondition(std::string_view column, const std::optional<std::string>& store)
{
    // No value and an empty value are opposites here: the first lifts the limit, the second shuts
    // out every row.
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
    // Right 90011 matters only to an operator who has 90012 and a store. Anyone else falls through
    // to the list rule with nothing chosen.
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
    // Being held implies an own store above 0, so the fallback for a document without a store
    // still names a real ID.
    const std::string store = isStoreId(documentStore) ? platform::trimBlanks(documentStore) : platform::trimBlanks(currentStoreId);
    return " and " + std::string(column) + "=" + quoteSql(store);
}

std::string operatorStaffCondition(std::string_view column) { return staffStoreCondition(column, {}); }

bool UsableWarehouses::has(std::string_view id) const
{
    // IDs are compared as text, so "03" does not match "3".
    for (const std::string& usable : ids)
        if (usable == id) return true;
    return false;
}

bool UsableWarehouses::ownStore(std::string_view id) const
{
    for (const std::string& his : own)
        if (his == id) return true;
    return false;
}

UsableWarehouses usableWarehouses()
{
    UsableWarehouses usable;
    const StoreScope scope = operatorStoreScope();
    // The lists' store: without 90012 his own, none when he has no store or it has no row, as every
    // list and money window keeps to.
    const std::optional<std::string> listed = listedStore(scope, {});
    std::string failure;
    const auto stores = masterTables.warehouseStores(failure);
    // Warehouses that could not be read are none he may use.
    if (!failure.empty()) return usable;
    // Set only after a successful read, then cleared by the first warehouse refused. A failed read
    // therefore leaves every false and ids empty, which usableWarehouseCondition writes as " and 1
    // = 0".
    usable.every = true;
    for (const auto& [id, store] : stores) {
        // Stores are compared as numbers, so "03" and "3" agree. Both must be above 0, or a
        // warehouse without a store would match an operator without one.
        const bool his = isStoreId(scope.ownStore) && isStoreId(store) && readNumber(store) == readNumber(scope.ownStore);
        // No value in listed admits the warehouses of every store, "" admits none, and an ID
        // admits only his own store's.
        const bool listedHere = !listed || (isStoreId(*listed) && his);
        // The right's key is 911 with the ID appended: warehouse 7 needs "9117".
        if (!listedHere || !checkModuleRight("911" + id)) {
            usable.every = false;
            continue;
        }
        usable.ids.push_back(id);
        if (his) usable.own.push_back(id);
    }
    return usable;
}

// The whole list is worked out again on each call; to test several IDs, keep one UsableWarehouses
// and ask its has.
bool mayUseWarehouse(std::string_view id) { return usableWarehouses().has(id); }

std::string usableWarehouseCondition(const UsableWarehouses& usable, const std::string& column)
{
    if (usable.every) return {};
    std::string listed;
    // IDs 2 and 5 give " and KFID in ('2','5')" for the column KFID.
    for (const std::string& id : usable.ids) listed += (listed.empty() ? "" : ",") + quoteSql(id);
    return listed.empty() ? std::string(" and 1 = 0") : " and " + column + " in (" + listed + ")";
}

std::string visibleWarehouseCondition(const std::string& column) { return usableWarehouseCondition(usableWarehouses(), column); }

std::string warehouseRefusal(const std::string& caption, const std::string& id)
{
    // When the warehouses could not be read, none is usable, so any ID above 0 is refused here.
    if (!isStoreId(id) || mayUseWarehouse(id)) return {};
    std::string name = genericTables.lookupValue("kfsj", "MC", "ID = " + quoteSql(id));
    if (name.empty()) name = id;
    return "【" + caption + "】 您不能使用仓库“" + name + "”（没有它的权限，或它不是本门店的仓库），请重新选择！";
}

std::string warehouseInUseRefusal(const std::string& caption, const std::string& id)
{
    if (!isStoreId(id)) return {};
    // Read at every save of a document, under its lock: kept prepared.
    const RecordList rows = dbConnection.queryKept(dbConnection.normalizeJoins("select MC, XS from kfsj where ID = " + quoteSql(id)));
    // Tested before the row count, so that a failed read is not reported as a deleted warehouse.
    // The error text itself becomes the refusal.
    if (std::string failure = dbConnection.getLastError(); !failure.empty()) return failure;
    if (rows.count() == 0) return "【" + caption + "】 所选仓库已被删除，请重新选择！";
    // Only "真" counts as in use; any other value, an empty one included, is treated as retired.
    if (rows.at(1).get("XS") != "真") return {};
    return "【" + caption + "】 仓库“" + rows.at(1).get("MC") + "”已停用，不能再入出库，请重新选择！";
}

std::string warehousesRefusal(const std::vector<std::pair<std::string, std::string>>& fields)
{
    for (const auto& [caption, id] : fields) {
        // Existence comes first, because a deleted warehouse would otherwise be reported as one he
        // has no right to. Both checks finish on one field before the next is looked at.
        if (std::string refused = warehouseInUseRefusal(caption, id); !refused.empty()) return refused;
        if (std::string refused = warehouseRefusal(caption, id); !refused.empty()) return refused;
    }
    return {};
}

int fillStoreEntries(forms::ComboBox& box, const StoreScope& scope)
{
    const std::optional<int> own =
        scope.ownStore.empty() ? std::nullopt : std::optional<int>(static_cast<int>(readNumber(scope.ownStore)));
    genericTables.fillCombo("mdxx", box, "MC", "", own, false);
    // The box's selection is trusted only if its item data equals the own store, since fillCombo
    // may not have found it.
    const int ownIndex = own && box.currentIndex() >= 0 && box.itemData(box.currentIndex()) == *own ? box.currentIndex() : -1;
    box.insertItem(0, "所有门店", -1);
    // Inserting the entry for all stores at 0 moves the others down by one: an own store found at
    // 2 is answered as 3.
    return ownIndex >= 0 ? ownIndex + 1 : -1;
}

void fillStoreFilterBox(forms::ComboBox& box, forms::Control& label, const StoreScope& scope)
{
    const int ownEntry = fillStoreEntries(box, scope);
    // An ownEntry of -1 leaves nothing selected.
    box.setCurrentIndex(scope.anyStore ? 0 : ownEntry);
    box.setVisible(scope.anyStore);
    label.setVisible(scope.anyStore);
}

std::optional<std::string> listedStore(const StoreScope& scope, const forms::ComboBox& box)
{
    const int chosen = box.currentIndex();
    // Entry 0 and no selection both pass "", which means all stores with right 90012 and is
    // ignored without it.
    return listedStore(scope, chosen > 0 ? std::to_string(box.itemData(chosen)) : std::string());
}
