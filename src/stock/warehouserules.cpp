#include "stock/warehouserules.h"

#include "common/listwindow/listedrecord.h"
#include "common/listwindow/storefilter.h"
#include "common/masterreferences.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/rights.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "data/writeguard.h"

#include <array>

std::string warehouseEditId;
int warehouseEditMode = 0;

namespace {

std::string flagCaption(const std::string& flag, const std::array<const char*, 2>& captions)
{
    const double n = flag.empty() ? 0 : readNumber(flag);
    if (n == 0) return captions[0];
    if (n == 1) return captions[1];
    return std::string();
}

// The store an operator without the right to every store's data keeps to, as the lists do: his own,
// "" when he has none (or it has no row), which holds no warehouse.
std::string keptStore(const StoreScope& scope) { return scope.ownListed ? scope.ownStore : std::string(); }

// " and kfsj.ID in (...)" of the warehouses of the operator's store when he is held to it, else "".
std::string ownStoreWarehouseCondition()
{
    const StoreScope scope = operatorStoreScope();
    if (scope.anyStore) return {};
    const std::string own = keptStore(scope);
    if (own.empty()) return " and 1 = 0";
    std::string failure;
    std::string listed;
    for (const auto& [id, store] : masterTables.warehouseStores(failure))
        if (readNumber(id) > 0 && store == own) listed += (listed.empty() ? "" : ",") + quoteSql(id);
    // Warehouses that could not be read are none of his.
    return listed.empty() ? std::string(" and 1 = 0") : " and kfsj.ID in (" + listed + ")";
}

}  // namespace

std::string warehouseListCondition(const std::string& name, bool includeRetired, int kindIndex, int conditionIndex)
{
    std::string where = " where kfsj.MC like " + likeContaining(name);
    if (!includeRetired) where += " and kfsj.XS <> '真'";
    if (kindIndex == 1) where += " and SX1 = '0'";
    if (kindIndex == 2) where += " and SX1 = '1'";
    if (conditionIndex == 1) where += " and SX2 = '0'";
    if (conditionIndex == 2) where += " and SX2 = '1'";
    return where + ownStoreWarehouseCondition();
}

std::string warehouseListStatement(const std::string& condition)
{
    return " select kfsj.ID as kfid,kfsj.BH,kfsj.MC,KFDZ,kfsj.DH,YGID,LXR,kfsj.BZ,kfsj.XS,SX1,SX2,SXYGID,ygsj.MC as ygmc "
           "from kfsj left join ygsj on kfsj.SXYGID=ygsj.ID " +
           condition;
}

std::string warehouseKindCaption(const std::string& sx1) { return flagCaption(sx1, {"公司库", "员工库"}); }
std::string warehouseConditionCaption(const std::string& sx2) { return flagCaption(sx2, {"良品", "废品"}); }

bool warehouseStoreShown() { return masterTables.listStores(" where ID > 0").count() > 1; }

std::string warehouseStoreChoices()
{
    const StoreScope scope = operatorStoreScope();
    if (scope.anyStore) return "ID > 0";
    return scope.ownListed ? "ID = " + quoteSql(scope.ownStore) : std::string("1 = 0");
}

std::string newWarehouseStore()
{
    const StoreScope scope = operatorStoreScope();
    if (scope.ownListed) return scope.ownStore;
    const RecordList first = masterTables.listStores(" where ID > 0 order by ID limit 1");
    return first.count() > 0 ? first.at(1).get("ID") : std::string();
}

std::string currentWarehouseStore(const std::string& warehouseId)
{
    std::string failure;
    return masterTables.warehouseStore(warehouseId, "", failure);
}

namespace {

const char* const kOwnStoreOnlyText = "您没有查看所有数据的权限，门店只能选本店！";

// The store as chosen against the one the warehouse counts in: refused where the operator may not
// choose it.
std::string storeChoiceRefusal(const std::string& chosen, const std::string& before, bool existing)
{
    if (!isAboveZero(chosen)) return {};  // a shop without stores
    if (existing && chosen == before) return {};
    const StoreScope scope = operatorStoreScope();
    if (scope.anyStore) return {};
    // Neither into another store nor out of one: a branch clerk takes no head-office warehouse.
    if (chosen != scope.ownStore || (existing && before != scope.ownStore)) return kOwnStoreOnlyText;
    return {};
}

}  // namespace

std::string warehouseOfAnotherStore(const std::string& warehouseId, const std::string& action)
{
    const StoreScope scope = operatorStoreScope();
    if (scope.anyStore) return {};
    std::string failure;
    const std::string store = masterTables.warehouseStore(warehouseId, "", failure);
    if (!failure.empty()) return failure;
    const std::string own = keptStore(scope);
    const std::string name = genericTables.lookupValue("kfsj", "MC", "ID = " + quoteSql(warehouseId));
    if (own.empty())
        return "您没有所属的门店，也没有查看所有数据的权限，不能" + action + "仓库“" + name + "”。请由有此权限的人员" + action + "。";
    if (store.empty() || store == own) return {};
    std::string storeName = genericTables.lookupValue("mdxx", "MC", "ID = " + quoteSql(store));
    if (storeName.empty()) storeName = store;
    return "仓库“" + name + "”属于门店“" + storeName + "”，您没有查看所有数据的权限，不能" + action +
           "它。请由那个门店或有此权限的人员" + action + "。";
}

// A warehouse named by a document, stock or an opening balance holds goods or took part in a
// document: deleting it would leave those rows naming nothing.
std::string warehouseDeleteRefusal(const std::string& warehouseId)
{
    if (std::string refused = warehouseOfAnotherStore(warehouseId, "删除"); !refused.empty()) return refused;
    const std::string used = findRecordReference(warehouseReferenceColumns(), warehouseId);
    if (used != kReferencedText) return used;
    const std::string name = genericTables.lookupValue("kfsj", "MC", "ID = " + quoteSql(warehouseId));
    return "仓库“" + name + "”已被单据、库存或期初记录使用，不能删除。不再使用它，请在仓库编辑中勾选“停用”。";
}

std::string deleteWarehouse(const ListedRecord& row, Refusal* refusal)
{
    return deleteListedRecord(row, [&] { return warehouseDeleteRefusal(row.id); }, {"delete from kfsj where ID = " + quoteSql(row.id)},
                              refusal);
}

std::string deleteWarehouse(const std::string& warehouseId, const std::string& listedName)
{
    return deleteWarehouse(ListedRecord{"kfsj", warehouseId, "仓库", listedName});
}

namespace {

// The rights text with the item of the code granted, whatever it held before.
std::string grantedRights(std::string rights, const std::string& code)
{
    const std::string item = "#" + code + "=";
    if (const std::size_t at = rights.find(item); at != std::string::npos && at + item.size() < rights.size()) {
        rights[at + item.size()] = '1';
        return rights;
    }
    if (rights.empty() || rights.back() != '#') rights += '#';
    return rights + code + "=1#";
}

// Inside the write lock after the insert: the operator who made the warehouse may use it. His rights
// are read as stored, so that an administrator's change meanwhile is kept. "" or the failure.
std::string grantNewWarehouse(const std::string& warehouseId, std::string& rights)
{
    const std::string code = "911" + warehouseId;
    const long long operatorId = currentOperatorRow.getId();
    if (operatorId <= 0 || checkModuleRight(code)) return {};
    const RecordList stored = genericTables.queryList("select QX from ygsj where ID = " + quoteSql(std::to_string(operatorId)));
    if (std::string failure = genericTables.getLastError(); !failure.empty()) return failure;
    if (stored.count() == 0) return {};
    rights = grantedRights(stored.at(1).get("QX"), code);
    genericTables.executeBatch({"update ygsj set QX = " + quoteSql(rights) + " where ID = " + quoteSql(std::to_string(operatorId))});
    return genericTables.getLastError();
}

}  // namespace

std::string storeWarehouse(RecordRow& r, const std::string& editId, const RecordRow& loaded)
{
    if (r.get("MC").empty()) return "请添加名称！";
    if (r.get("SX1") == "1" && !isAboveZero(r.get("SXYGID"))) return "员工库必须选择相关员工！";
    const bool existing = isAboveZero(editId);
    if (existing)
        if (std::string refused = warehouseOfAnotherStore(editId, "修改"); !refused.empty()) return refused;
    const std::string before = existing ? currentWarehouseStore(editId) : std::string();
    // A shop of one store shows no choice: the warehouse is that store's.
    if (!isAboveZero(r.get("MDID"))) r.set("MDID", existing ? before : newWarehouseStore());
    if (std::string refused = storeChoiceRefusal(r.get("MDID"), before, existing); !refused.empty()) return refused;
    const std::string self = existing ? editId : std::string("0");
    if (masterTables.findWarehouse(" where BH=" + quoteSql(r.get("BH")) + " and ID<>" + quoteSql(self)).getId() > 0)
        return "编号重复了，请修改！";
    if (existing) {
        r.set("ID", editId);
        return writeLoadedRecord({"kfsj", editId, loaded, "仓库“" + loaded.get("MC") + "”"}, rowBuilderColumns("kfsj"), [&] {
            // Read again under the lock: another workstation may have moved it to another store.
            if (std::string refused = warehouseOfAnotherStore(editId, "修改"); !refused.empty()) return refused;
            // Goods may have come in meanwhile.
            if (currentWarehouseStore(editId) != r.get("MDID"))
                if (std::string refused = masterTables.warehouseStoreMoveRefusal(editId, loaded.get("MC")); !refused.empty())
                    return refused;
            return masterTables.updateWarehouse(r);
        });
    }
    const std::string priorId = r.get("ID");
    std::string rights;
    const std::string failure = runUnderWriteLock([&] {
        if (std::string created = masterTables.createNumberedWarehouse(r); !created.empty()) return created;
        return grantNewWarehouse(std::to_string(r.getId()), rights);
    });
    if (!failure.empty()) {
        r.set("ID", priorId);
        return failure;
    }
    if (!rights.empty()) currentOperatorRow.set("QX", rights);
    return {};
}
