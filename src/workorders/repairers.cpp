/*
 * Turns the people on an order into two choices: which staff can still be added, and which
 * warehouses can supply its parts. The staff side builds a select from a RepairerSearch and maps
 * its rows to candidates. The warehouse side builds a condition from repairers, chosen entry and
 * store, then filters and reorders the result for the box. The two remaining functions answer
 * rules for saving and for editing a commission, without touching a window.
 */
#include "workorders/repairers.h"

#include "common/listwindow/storefilter.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"

#include <algorithm>
#include <utility>

std::string repairerSearchStore(const std::string& operatorStore, bool mayChooseAnyStore)
{
    return readNumber(operatorStore) > 0 && !mayChooseAnyStore ? operatorStore : std::string();
}

std::string repairerSearchSql(const RepairerSearch& search)
{
    const std::string like = likeContaining(search.text);
    // The three text matches are bracketed so that the conditions appended below narrow all of
    // them, not just the last. Columns carry the ygsj prefix because the same clause also serves
    // the joined select, where a bare ID would be ambiguous.
    std::string where = " where ygsj.QXZID='真' and ygsj.XS<>'真' and (ygsj.BH like " + like + " or ygsj.MC like " +
                        like + " or ygsj.SPYM like " + like + ")";
    for (const std::string& id : search.excludedIds)
        if (!id.empty()) where += " and ygsj.ID<>" + quoteSql(id);
    if (!search.storeId.empty()) where += " and ygsj.MDID=" + quoteSql(search.storeId);

    // This form has no count column, which is why load stays empty in findRepairers.
    if (!search.withLoad) return "select * from ygsj" + where + " order by ygsj.MC";
    // One row per repairer: the left joins keep those without an order in repair, whose count is
    // then 0.
    return "select count(wxsj.ID) as count,ygsj.MC,ygsj.BH,ygsj.ID from ygsj left join wxyg on wxyg.YGID=ygsj.ID"
           " left join wxsj on wxsj.ID=wxyg.DJID and wxsj.HHZT='在修'" +
           where + " group by ygsj.ID order by ygsj.MC";
}

std::vector<RepairerCandidate> findRepairers(const RepairerSearch& search)
{
    std::vector<RepairerCandidate> found;
    for (const RecordRow& row : masterTables.listEmployeesBySql(repairerSearchSql(search)))
        found.push_back({static_cast<int>(row.getId()), row.get("BH"), row.get("MC"), row.get("count")});
    return found;
}

std::string orderWarehouseCondition(const std::vector<std::string>& repairerIds, const std::string& chosenId,
                                    const std::string& storeWarehouseId)
{
    // Repairers 7 and 0 with chosen warehouse 4 give SXYGID = 7 or ID = 4; the 0 is skipped. The
    // brackets added at the end keep the SX2 and XS tests binding on every alternative.
    std::string owners;
    for (const std::string& id : repairerIds)
        if (isAboveZero(id)) owners += (owners.empty() ? "" : " or ") + std::string("SXYGID =") + quoteSql(id);
    // The warehouse chosen stays offered, repairers or not: the list never drops it.
    for (const std::string* id : {&chosenId, &storeWarehouseId})
        if (isAboveZero(*id)) owners += (owners.empty() ? "" : " or ") + std::string("ID =") + quoteSql(*id);
    // Without an owner the brackets would be empty and the SQL invalid; refillOrderWarehouses
    // takes "" as its sign to stop.
    if (owners.empty()) return std::string();
    return " where SX2 ='0' and XS <> '真' and (" + owners + ")";
}

void refillOrderWarehouses(platform::ListTarget& box, const std::vector<std::string>& repairerIds, const std::string& storeWarehouseId)
{
    // The current entry has to be read before clear() empties the box; no entry counts as 0.
    const int current = box.currentIndex();
    const int chosen = current >= 0 ? box.itemData(current) : 0;
    box.clear();
    const std::string chosenId = chosen > 0 ? std::to_string(chosen) : "";
    const std::string condition = orderWarehouseCondition(repairerIds, chosenId, storeWarehouseId);
    if (condition.empty()) return;
    std::vector<RecordRow> offered;
    const UsableWarehouses usable = usableWarehouses();
    for (const RecordRow& warehouse : masterTables.listWarehouses(condition)) {
        // Only a warehouse the operator may use; the one the order holds stays, so that opening the
        // list never moves the order's parts (its save names it, when he may not).
        const std::string id = warehouse.get("ID");
        if (id == chosenId || usable.has(id)) offered.push_back(warehouse);
    }
    // The repairers' own first: a repairer put on the order takes the first entry.
    std::stable_partition(offered.begin(), offered.end(), [&](const RecordRow& warehouse) {
        // The above-zero test keeps a warehouse without an owner from matching a blank or 0
        // repairer ID. With repairer 7 and owners 0, 7, 0 the second warehouse moves to the front
        // and the others keep their order.
        return std::find(repairerIds.begin(), repairerIds.end(), warehouse.get("SXYGID")) != repairerIds.end() &&
               isAboveZero(warehouse.get("SXYGID"));
    });
    // Stays -1, no selection, when nothing was chosen or the chosen warehouse is not among those
    // offered.
    int selected = -1;
    for (const RecordRow& warehouse : offered) {
        const int item = box.addItem(warehouse.get("MC"), static_cast<int>(warehouse.getId()));
        if (chosen > 0 && warehouse.getId() == chosen) selected = item;
    }
    box.setCurrentIndex(selected);
}

std::string orderWarehouseRefusal(const std::string& warehouseId, bool chosen, bool takesParts, const std::string& oldPartsWarehouseId)
{
    std::vector<std::pair<std::string, std::string>> fields;
    if (chosen || takesParts) fields.push_back({"仓库", warehouseId});
    // Added even when blank; passing over an ID not above 0 is left to warehousesRefusal.
    fields.push_back({"旧件仓库", oldPartsWarehouseId});
    return warehousesRefusal(fields);
}

bool commissionTypedByHand(const std::string& before, const std::string& after)
{
    // Emptying the cell answers false, so the formula may fill it again. Texts are compared, not
    // amounts: "50" changed to "50.0" counts as typed.
    return after != before && !after.empty();
}
