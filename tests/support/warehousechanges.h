#pragma once
// What another workstation may do to a warehouse between the read a posting relies on and the
// write lock it posts under, with the refusal a posting that names it by the caption gives, and
// the statement that puts the warehouse back.
#include <string>
#include <vector>

namespace testsupport {

struct WarehouseChange {
    std::string what;
    std::string elsewhere;
    std::string refusal;
    std::string undo;
};

// Warehouse id, named name, of store `store` and in use: retired, moved to store `otherStore`
// (no longer the operator's, who keeps to `store`), deleted.
inline std::vector<WarehouseChange> warehouseChangesElsewhere(const std::string& caption, const std::string& id,
                                                              const std::string& name, const std::string& store,
                                                              const std::string& otherStore)
{
    const std::string row = "kfsj where ID = " + id;
    const std::string field = "【" + caption + "】 ";
    return {
        {"retired", "update kfsj set XS = '真' where ID = " + id, field + "仓库“" + name + "”已停用，不能再入出库，请重新选择！",
         "update kfsj set XS = '假' where ID = " + id},
        {"moved to another store", "update kfsj set MDID = '" + otherStore + "' where ID = " + id,
         field + "您不能使用仓库“" + name + "”（没有它的权限，或它不是本门店的仓库），请重新选择！",
         "update kfsj set MDID = '" + store + "' where ID = " + id},
        {"deleted", "delete from " + row, field + "所选仓库已被删除，请重新选择！",
         "insert into kfsj (ID, BH, MC, SX1, SX2, XS, MDID) values (" + id + ", 'KF-" + id + "', '" + name + "', '0', '0', '假', '" +
             store + "')"},
    };
}

}  // namespace testsupport
