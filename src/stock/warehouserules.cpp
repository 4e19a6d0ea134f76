#include "stock/warehouserules.h"

#include "common/listwindow/storefilter.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"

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

}  // namespace

std::string warehouseListCondition(const std::string& name, bool includeRetired, int kindIndex, int conditionIndex)
{
    std::string where = " where kfsj.MC like " + likeContaining(name);
    if (!includeRetired) where += " and kfsj.XS <> '真'";
    if (kindIndex == 1) where += " and SX1 = '0'";
    if (kindIndex == 2) where += " and SX1 = '1'";
    if (conditionIndex == 1) where += " and SX2 = '0'";
    if (conditionIndex == 2) where += " and SX2 = '1'";
    return where;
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

std::string storeWarehouse(RecordRow& r, const std::string& editId, const RecordRow& loaded)
{
    if (r.get("MC").empty()) return "请添加名称！";
    if (r.get("SX1") == "1" && !isAboveZero(r.get("SXYGID"))) return "员工库必须选择相关员工！";
    const bool existing = isAboveZero(editId);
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
            // Read again under the lock: goods may have come in meanwhile.
            if (currentWarehouseStore(editId) != r.get("MDID"))
                if (std::string refused = masterTables.warehouseStoreMoveRefusal(editId, loaded.get("MC")); !refused.empty())
                    return refused;
            return masterTables.updateWarehouse(r);
        });
    }
    return masterTables.createNumberedWarehouse(r);
}
