#pragma once
// Who may repair an order and where its parts come from, without a window: the staff search that
// fills the work-order window's staff list, and the warehouses an order may take new parts from
// (the staff stores of its repairers and the one already chosen).
#include <string>
#include <vector>

#include "platform/targets.h"

// What the staff search looks for.
struct RepairerSearch {
    // As typed into the search box; matched anywhere in the staff number, name or pinyin initials.
    std::string text;
    // ygsj IDs already on the order: they are not offered again.
    std::vector<std::string> excludedIds;
    // Only staff of this store; "" for every store.
    std::string storeId;
    // With each repairer's number of orders in state 在修 (setting 9997_08).
    bool withLoad = false;
};

// One entry of the staff list.
struct RepairerCandidate {
    int id = 0;
    std::string number;  // BH
    std::string name;    // MC
    // Orders in state 在修 ("0" for none); "" when the search did not count them.
    std::string load;
};

// The store a search is held to: the operator's store when it reads above 0 and the operator may
// not see other stores' staff; else "".
std::string repairerSearchStore(const std::string& operatorStore, bool mayChooseAnyStore);

// The statement of the search: active repairers (QXZID 真, XS not 真) ordered by name; with the
// load, the columns count, MC, BH and ID.
std::string repairerSearchSql(const RepairerSearch& search);

// Runs the search; a failed query has shown its message and gives no entries.
std::vector<RepairerCandidate> findRepairers(const RepairerSearch& search);

// The kfsj condition of the warehouses an order may take new parts from: not retired, new-part
// warehouses that are the staff store of one of the repairers, the chosen one or the store's (IDs
// not above 0: none). "" when no repairer ID and neither warehouse reads above 0: the order then
// offers no warehouse.
std::string orderWarehouseCondition(const std::vector<std::string>& repairerIds, const std::string& chosenId,
                                    const std::string& storeWarehouseId = {});

// Refills the warehouse box for the repairers: the warehouses of that condition the operator may
// use (usableWarehouses), the repairers' own first, then in the order the database gives them (names
// with their IDs); the chosen one (the box's current entry) is offered and selected again while
// the condition holds it, allowed or not. Without repairers nor either warehouse the box stays empty.
void refillOrderWarehouses(platform::ListTarget& box, const std::vector<std::string>& repairerIds,
                           const std::string& storeWarehouseId = {});

// The save's and the audit's refusal of the order's warehouses (warehousesRefusal): 仓库, the one
// chosen in the box or the one the part lines take from (not checked when none is chosen and no
// line takes a part), then 旧件仓库 when one is chosen (an ID above 0). "" when he may use both.
std::string orderWarehouseRefusal(const std::string& warehouseId, bool chosen, bool takesParts,
                                  const std::string& oldPartsWarehouseId = {});

// True when an edit of a commission cell makes it a hand-typed one: the text changed and is not
// empty. Such a commission is no longer replaced by the formula.
bool commissionTypedByHand(const std::string& before, const std::string& after);
