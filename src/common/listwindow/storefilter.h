#pragma once
// Which stores' rows a list, report or money window shows. With the right to see all data (90012)
// an operator chooses any store and starts on all of them; without it a window keeps to the
// operator's own store whatever its filter holds, and shows nothing when that store has no mdxx row.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace forms {
class ComboBox;
class Control;
}  // namespace forms

struct StoreScope {
    bool anyStore = false;
    std::string ownStore;    // the operator's store ID; "" for none
    bool ownListed = false;  // the own store has its mdxx row
};
StoreScope operatorStoreScope();

// The store a window keeps to: nullopt for all stores, else its ID; "" when it may show no store.
// chosen is the store picked in the filter; "" or an ID of 0 or less picks all stores.
std::optional<std::string> listedStore(const StoreScope& scope, std::string_view chosen);
// " and <column> = 'ID'", a condition that holds for no row when store is "", or "" for all stores.
std::string storeCondition(std::string_view column, const std::optional<std::string>& store);
// The one store condition of every list, report, ledger and money window: listedStore's store put
// on the column (which may be any expression that gives a row's store ID).
std::string storeScopeCondition(std::string_view column, const StoreScope& scope, std::string_view chosen = {});
// The store condition of a document window's 上一单/下一单: the lists' rule, and for an operator who
// may see every store but is held to his own (90011), his own store.
std::string browseStoreCondition(std::string_view column);

// Partners are shared between the stores by right 5225 (共享基础信息), not by 90012: without it an
// operator of a store (ID above 0) sees his store's partners only, in every list, picker and
// drop-down of partners; an operator without a store sees every store's.
bool partnersHeldToOwnStore();
// " and <column>='store'" when held is set and the store is one (ID above 0), else "".
std::string partnerStoreCondition(std::string_view column, std::string_view storeId, bool held);
// The operator's: partnerStoreCondition with currentStoreId and partnersHeldToOwnStore().
std::string operatorPartnerStoreCondition(std::string_view column = "MDID");

// Staff are shared between the stores as partners are, by right 5225: an operator of a store
// without it is offered, in a document's staff boxes and pickers, the staff of the document's
// store (his own for a document that has none yet). " and <column>='store'", else "".
std::string staffStoreCondition(std::string_view column, std::string_view documentStore);
// The staff a list's or report's staff filter offers: staffStoreCondition for the operator's store.
std::string operatorStaffCondition(std::string_view column = "MDID");

// The one rule of which warehouses an operator may use, for every warehouse chooser, default, save
// and stock view: those his rights 911 + ID allow and, without the right to every store's rows
// (90012), only his own store's, a warehouse being the store's that MasterTables::warehouseStore
// names. Without 90012 and without a store (or one without its mdxx row) he may use none, as every
// list shows him no store's rows (listedStore).
struct UsableWarehouses {
    bool every = false;            // he may use every warehouse
    std::vector<std::string> ids;  // the warehouses he may use, by ID
    std::vector<std::string> own;  // those of them in his own store
    bool has(std::string_view id) const;
    bool ownStore(std::string_view id) const;
};
// None when the warehouses could not be read.
UsableWarehouses usableWarehouses();
bool mayUseWarehouse(std::string_view id);
// " and <column> in ('ID', ...)" of the warehouses he may use, " and 1 = 0" for none, "" for every one.
std::string usableWarehouseCondition(const UsableWarehouses& usable, const std::string& column);
// The stock views' warehouses: usableWarehouseCondition of the operator's.
std::string visibleWarehouseCondition(const std::string& column);
// A save's refusal of a warehouse field the operator may not use, naming the field by its caption;
// "" when the field names none (an ID not above 0) or one he may use.
std::string warehouseRefusal(const std::string& caption, const std::string& id);
// A warehouse field naming a warehouse that is gone or retired (停用) since it was picked, by the
// field's caption; "" for one in use or an ID not above 0.
std::string warehouseInUseRefusal(const std::string& caption, const std::string& id);
// The first refusal of the warehouse fields (caption, ID) a posting moves goods in: gone or
// retired, then not his to use. Read as the rows stand: call it under the write lock of the save
// or audit that posts.
std::string warehousesRefusal(const std::vector<std::pair<std::string, std::string>>& fields);

// Fills the box with "所有门店" (item data -1) and then the stores; answers the own store's entry,
// -1 when it is not listed. Nothing is chosen yet.
int fillStoreEntries(forms::ComboBox& box, const StoreScope& scope);
// Fills a store filter box: "所有门店" (item data -1) first, then the stores. The box starts on all
// stores and shows with its label for an operator who may choose; otherwise it holds the own store
// (nothing when the store is not listed) and hides with its label.
void fillStoreFilterBox(forms::ComboBox& box, forms::Control& label, const StoreScope& scope);
// The store the box's list keeps to.
std::optional<std::string> listedStore(const StoreScope& scope, const forms::ComboBox& box);
