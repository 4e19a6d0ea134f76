#include "staff/staffrules.h"

#include "common/dates.h"
#include "common/numbering.h"
#include "common/listwindow/storefilter.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/masterreferences.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqlbuilder.h"
#include "data/storedvalueguard.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "data/writeguard.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/secrets.h"
#include "platform/typedinput.h"

#include <algorithm>
#include <string_view>

const char* const kStaffSystemRowText = "系统保留人员,不能删除";
const char* const kStaffPasswordBlankText = "操作员必须设置登录密码，密码不能为空！";

namespace {

constexpr std::string_view kNewStaffCapture = "_ygid_";

void addLike(std::string& where, const char* column, const std::string& typed)
{
    if (typed.empty()) return;
    where += std::string(" and ifnull(") + column + ",'') like " + likeContaining(typed);
}

ColumnList employeeColumns()
{
    for (const TableColumnList& list : builderColumnLists())
        if (list.builder == "buildEmployeeText") return list.columns;
    return {};
}

ReferenceColumns staffReferenceColumns()
{
    return referenceColumns("YGID", {"wxsj", "wxmx", "djfygl", "cg_djfygl", "sfkmx", "qc", "wxyg", "ygpjkc", "pjkc", "kctz",
                                     "ygjlcf", "kqdk", "ts", "khlx", "gzmx"});
}

std::string codeTaken(const RecordRow& r)
{
    RecordRow other = masterTables.findEmployee(" where BH=" + quoteSql(r.get("BH")) + " and ID<>" +
                                                quoteSql(std::to_string(std::max(0LL, r.getId()))));
    return other.getId() > 0 ? "编号重复了，请修改！" : "";
}

// The store a repairer's own warehouse counts in: his, or the first store when he has none.
std::string repairerWarehouseStore(const std::string& staffStore)
{
    if (isAboveZero(staffStore)) return staffStore;
    const RecordList first = masterTables.listStores(" where ID > 0 order by ID limit 1");
    return first.count() > 0 ? first.at(1).get("ID") : std::string();
}

// Under the write lock, before a member's store is written: his own warehouse goes with him to
// the new store (move receives the statement), unless it has held goods, whose older documents'
// inventory postings stay in the store it is in; then the change is refused, saying why and what
// to do.
std::string repairerWarehouseMove(const std::string& staffId, const std::string& name, const std::string& newStore,
                                  std::string& move)
{
    move.clear();
    const RecordRow own = masterTables.findWarehouse(" where SX1 = '1' and SXYGID = " + quoteSql(staffId));
    if (own.getId() <= 0) return {};
    const std::string id = std::to_string(own.getId());
    std::string failure;
    const std::string store = repairerWarehouseStore(newStore);
    if (masterTables.warehouseStore(id, "", failure) == store) return failure;
    if (!failure.empty()) return failure;
    if (std::string refused = masterTables.warehouseStoreMoveRefusal(id, own.get("MC")); !refused.empty())
        return "员工“" + name + "”的门店不能改：他的" + refused;
    move = "update kfsj set MDID = " + quoteSql(store) + " where ID = " + quoteSql(id);
    return {};
}

}  // namespace

std::string staffSearchStatement(const StaffFilter& f)
{
    std::string where = f.resigned ? std::string("ifnull(XS,'') = '真'") : std::string(kEmployedCondition);
    addLike(where, "BH", f.code);
    addLike(where, "MC", f.name);
    where += storeCondition("MDID", f.store);
    return "select * from ygsj where " + where;
}

std::string findNameInList(const RecordList& rows, const std::string& id)
{
    if (readNumber(id) <= 0.0000001) return {};
    for (const RecordRow& row : rows)
        if (row.get("ID") == id) return row.get("MC");
    return {};
}

std::string staffPasswordProblem(bool operatorTicked, bool hasStoredPassword, const std::string& typed,
                                 const std::string& repeated)
{
    if (!operatorTicked) return {};
    if (typed.empty() && repeated.empty() && hasStoredPassword) return {};
    if (platform::isBlankPassword(typed)) return kStaffPasswordBlankText;
    if (typed != repeated) return "两次输入的密码不一致，请重新输入！";
    return {};
}

std::string repairerStoreNameProblem(const std::string& caption, const std::string& name)
{
    const std::string store = name + "库";
    const std::string problem = platform::widthProblem(store, storedColumnRule("kfsj", "MC").width);
    return problem.empty() ? problem : platform::fieldProblem(caption, "作为维修员库房的名称“" + store + "”" + problem);
}

std::string newStaffStore()
{
    const StoreScope scope = operatorStoreScope();
    if (!scope.anyStore) return scope.ownListed ? scope.ownStore : std::string();
    return genericTables.lookupValue("mdxx", "ID", "where ID > 0 order by ID limit 0,1");
}

std::string staffStoreRefusal(const std::string& chosen, const std::string& before, bool existing)
{
    if (existing && chosen == before) return {};
    const StoreScope scope = operatorStoreScope();
    if (scope.anyStore) return {};
    const std::string own = scope.ownListed ? scope.ownStore : std::string();
    if (chosen != own || (existing && before != own)) return "您没有查看所有数据的权限，门店只能选本店！";
    return {};
}

std::string storeStaffMember(RecordRow& record, const std::string& editId, const std::vector<std::string>& panelKeys,
                             const std::string& newPassword, const RecordRow& loaded)
{
    // The record takes the hash only once stored: a refused save leaves the typed password to be
    // stored by the next one.
    RecordRow r = record;
    if (r.get("MC").empty()) return "您还没有输入名称，此项是必填项！";
    if (std::string refused = staffStoreRefusal(r.get("MDID"), loaded.get("MDID"), readNumber(editId) > 0); !refused.empty())
        return refused;
    if (!newPassword.empty()) {
        const std::string hash = platform::hashPassword(newPassword);
        if (hash.empty()) return platform::kPasswordNotHashedText;
        r.set("MM", hash);
    }
    if (readNumber(editId) <= 0) {
        // The code and the name are checked under the write lock that stores the member: ygsj has no
        // unique index, and another workstation may store the same code between a check and the write.
        std::string reply;
        const std::string failed = runUnderWriteLock([&]() -> std::string {
            if (std::string taken = codeTaken(r); !taken.empty()) return taken;
            if (masterTables.findEmployee(tablepattern::otherRowCondition("MC", r)).getId() > 0)
                return "相同的名称已存在！\r\n\r\n名称不能重复，请修改。";
            // Nobody could log in as an operator stored without a password.
            if (r.get("CZY") == "真" && r.get("MM").empty()) return kStaffPasswordBlankText;
            std::vector<std::string> batch{std::string(kNewStaffCapture) + " insert into ygsj " + sqlBuilder.buildEmployeeText(r),
                                           "update klb set NO=NO+1,RQ=" + quoteSql(formatDate(getCurrentDateTime(), 0)) +
                                               " where KMC='ygsj'"};
            if (r.get("QXZID") == "真") {
                RecordRow store;
                store.set("BH", nextRecordCode("kfsj", "KF"));
                store.set("MC", r.get("MC") + "库");
                store.set("SX1", "1");
                store.set("SX2", "0");
                store.set("SXYGID", std::string(kNewStaffCapture));
                // His own warehouse counts in his store.
                store.set("MDID", repairerWarehouseStore(r.get("MDID")));
                batch.push_back("insert into kfsj " + sqlBuilder.buildWarehouseText(store));
            }
            reply = dbConnection.executeBatch(batch);
            return dbConnection.getLastError();
        });
        if (!failed.empty()) return failed;
        r.set("ID", documentTables.replyValue(reply, kNewStaffCapture));
        record = r;
        return {};
    }

    // Only the editor's own columns: the password, the rights and the system mark are kept by
    // other windows.
    static const std::string_view owned[] = {"BZ", "XS", "CZY", "YWY", "QXZID"};
    std::vector<std::string_view> columns;
    for (std::string_view c : employeeColumns()) {
        if (c == "MM") {
            if (!newPassword.empty()) columns.push_back(c);
            continue;
        }
        if (c == "QX" || c == "XT" || c == "ID") continue;
        if (std::find(std::begin(owned), std::end(owned), c) != std::end(owned) ||
            std::find(panelKeys.begin(), panelKeys.end(), c) != panelKeys.end())
            columns.push_back(c);
    }
    RecordRow withId = r;
    withId.set("ID", editId);
    const std::string statement =
        "update ygsj set " + sqlBuilder.buildFromColumns(withId, columns) + " where ID = " + quoteSql(editId);
    const bool storeWritten = std::find(columns.begin(), columns.end(), std::string_view("MDID")) != columns.end();
    const auto update = [&] {
        std::string moveWarehouse;
        if (storeWritten)
            if (std::string refused = repairerWarehouseMove(editId, r.get("MC"), r.get("MDID"), moveWarehouse); !refused.empty())
                return refused;
        // The code is looked at again under the lock the update runs in.
        if (std::string taken = codeTaken(withId); !taken.empty()) return taken;
        if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
        std::string failed = dbConnection.execute(statement);
        if (failed.empty() && !moveWarehouse.empty()) failed = dbConnection.execute(moveWarehouse);
        return failed;
    };
    std::string failed = writeLoadedRecord(
        {"ygsj", editId, loaded, "员工“" + loaded.get("MC") + "”（" + loaded.get("BH") + "）"},
        columns, update);
    if (failed.empty()) record = r;
    return failed;
}

namespace {

// Under the write lock, before a member goes: a warehouse he keeps refuses, as does his own staff
// warehouse once goods or documents passed through it; his own warehouse that never held anything
// goes with him (delete receives the statements), so that no warehouse names a member who is gone.
std::string staffWarehousesRefusal(const std::string& id, const std::string& name, std::vector<std::string>& statements)
{
    statements.clear();
    const RecordList kept = genericTables.queryList("select MC from kfsj where YGID = " + quoteSql(id) +
                                                    " and ifnull(SXYGID,'') <> " + quoteSql(id) + " order by ID");
    if (std::string failure = genericTables.getLastError(); !failure.empty()) return failure;
    if (kept.count() > 0)
        return "员工【" + name + "】是仓库“" + kept.at(1).get("MC") + "”的管理员，不能删除。请先在仓库编辑中更换管理员。";
    const RecordList own = genericTables.queryList("select ID, MC from kfsj where SXYGID = " + quoteSql(id) + " order by ID");
    if (std::string failure = genericTables.getLastError(); !failure.empty()) return failure;
    for (const RecordRow& warehouse : own) {
        const std::string used = findRecordReference(warehouseReferenceColumns(), warehouse.get("ID"));
        if (used == kReferencedText)
            return "员工【" + name + "】的仓库“" + warehouse.get("MC") +
                   "”已被单据、库存或期初记录使用，不能删除。不再使用他，请在员工信息中勾选“离职标志”。";
        if (!used.empty()) return used;
        statements.push_back("delete from kfsj where ID = " + quoteSql(warehouse.get("ID")));
    }
    return {};
}

}  // namespace

bool deleteStaffAsked(const std::string& id, const std::string& listedName, Refusal* refusal)
{
    // Named as listed, it is deleted only while it still has that name: renamed elsewhere since, it is
    // not the one the operator chose.
    const ListedRecord row{"ygsj", id, "员工", listedName.empty() ? listwindow::listedName("ygsj", id) : listedName,
                           listedName.empty() ? RecordRow() : shownRow(id, {{"MC", listedName}})};
    if (std::string gone = listedRecordGone(row); !gone.empty()) {
        showMessageBox(gone, 0);
        return false;
    }
    if (!listwindow::confirmDelete(row.name)) return false;
    if (!isRecordUnreferenced(staffReferenceColumns(), id)) return false;
    if (genericTables.lookupValue("ygsj", "XT", "ID =" + quoteSql(id)) == "1") {
        showMessageBox(kStaffSystemRowText, 0);
        return false;
    }
    // The checks run again with the delete: another workstation may have used or deleted the member
    // meanwhile.
    std::vector<std::string> statements;
    const std::string error = writeListedRecord(
        row,
        [&] {
            if (std::string found = findRecordReference(staffReferenceColumns(), id); !found.empty()) return found;
            if (genericTables.lookupValue("ygsj", "XT", "ID =" + quoteSql(id)) == "1") return std::string(kStaffSystemRowText);
            return staffWarehousesRefusal(id, row.name, statements);
        },
        [&] {
            statements.push_back("delete from ygsj where ID = " + quoteSql(id));
            dbConnection.executeBatch(statements, Nesting::JoinCaller);
            return dbConnection.getLastError();
        },
        refusal);
    if (error.empty()) return true;
    showMessageBox(error, 0);
    return false;
}

const char* staffButtonRight(int button)
{
    switch (button) {
    case 1: return kStaffAddRight;
    case 2: return "5104";
    case 3: return "5105";
    case 5: return "5106";
    case 6: return "5107";
    default: return "";
    }
}
