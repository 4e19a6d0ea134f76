#include "masterdata/partners/partnerrules.h"

#include "common/listwindow/storefilter.h"
#include "common/session.h"
#include "common/treeorder.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/masterreferences.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"

#include <algorithm>
#include <string_view>

namespace {

const std::string kRepairCategoryCode = "000000-6";
// Rows other programs wrote may carry no XS or LBBM at all: such a row is neither retired nor in
// an excluded category, and must not drop out of the lists.
const std::string kNotRetired = "ifnull(XS,'') <> '真'";
const std::string kLbbm = "ifnull(LBBM,'')";

// "LBBM like '%code%'": membership is always containment, wherever the item stands.
std::string contains(std::string_view column, const std::string& text)
{
    return std::string(column) + " like " + likeContaining(text);
}

std::string searchedFields(const std::string& text)
{
    static const char* const fields[] = {"BH", "MC", "LXR", "GDDH", "YDDH", "LXDZ", "YZBM", "BZ"};
    std::string out = "(";
    for (const char* f : fields) {
        if (out.size() > 1) out += " or ";
        out += contains(f, text);
    }
    return out + ")";
}

// The columns of khsj; the editor writes only those among them that it shows or owns.
ColumnList partnerColumns()
{
    for (const TableColumnList& list : builderColumnLists())
        if (list.builder == "buildCustomerText") return list.columns;
    return {};
}

}  // namespace

std::string partnerCategoryStatement(const PartnerListOptions& o, bool hasNode, int nodeValue, bool restrictStore,
                                     const std::string& storeId)
{
    std::string where = "KFBZ = '真'";
    if (!o.repairCategory) where += " and " + kLbbm + " not like '%" + kRepairCategoryCode + "%'";
    where += partnerStoreCondition("MDID", storeId, restrictStore);
    if (!o.childCards) where += " and (ZMP is null or ZMP='')";
    if (hasNode && (nodeValue > 0 || nodeValue == -6))
        where += " and " + contains("LBBM", categoryCode(nodeValue));
    else
        where += " and " + kLbbm + " <> '-9999'";
    if (!o.retired) where += " and " + kNotRetired;
    return " select * from khsj  where " + where;
}

std::string partnerSearchStatement(const std::string& text, const PartnerListOptions& o, int nodeValue, bool restrictStore,
                                   const std::string& storeId)
{
    std::string where = searchedFields(text) + " and KFBZ = '真'";
    if (o.currentCategory) {
        std::string code = contains("LBBM", categoryCode(nodeValue));
        if (o.repairCategory)
            where += " and (" + code + " or LBBM like '%" + kRepairCategoryCode + "%')";
        else
            where += " and " + code;
    } else if (o.repairCategory) {
        where += " and " + kLbbm + " <> '-9999'";
    } else {
        where += " and " + kLbbm + " not like '%" + kRepairCategoryCode + "%'";
    }
    if (!o.retired) where += " and " + kNotRetired;
    if (!o.childCards) where += " and (ZMP is null or ZMP='')";
    where += partnerStoreCondition("MDID", storeId, restrictStore);
    return "select * from khsj where " + where;
}

std::string manufacturerSearchStatement(const std::string& text, bool includeRetired, bool restrictStore,
                                        const std::string& storeId)
{
    std::string sql = "select * from khsj  where CJBZ = '真'";
    if (!includeRetired) sql += " and " + kNotRetired;
    sql += partnerStoreCondition("MDID", storeId, restrictStore);
    return sql + " and " + searchedFields(text);
}

void partnerCategoryTexts(const std::vector<std::pair<int, std::string>>& ticked, std::string& codes, std::string& names)
{
    std::vector<int> values;
    names.clear();
    for (const auto& [value, caption] : ticked) {
        values.push_back(value);
        names = caption + "#" + names;
    }
    codes = categoryCodesText(values);
}

void setPartnerFlags(RecordRow& r, bool manufacturerMode, bool makerBoxTicked, bool logistics, bool retired)
{
    r.set("CJBZ", manufacturerMode || makerBoxTicked ? "真" : "假");
    r.set("KFBZ", !manufacturerMode || makerBoxTicked ? "真" : "假");
    r.set("WLBZ", logistics ? "真" : "假");
    r.set("XS", retired ? "真" : "假");
}

std::string storePartner(RecordRow& r, const std::string& editId, const std::vector<std::string>& panelKeys,
                         const RecordRow& loaded)
{
    if (r.get("MC").empty()) return "姓名必须输入!";
    const bool existing = readNumber(editId) > 0;
    if (r.get("DJ") == "临时") {
        // The one temporary customer is recognised by what its save stores; the row being edited
        // does not count against itself.
        std::string condition = " where DJ = '临时' and KFBZ = '$临时'";
        if (existing) condition += " and ID <> " + quoteSql(editId);
        if (readNumber(genericTables.lookupValue("khsj", "ID", condition)) > 0) return "客户类型临时信息已存在，不能再添加";
        r.set("CJBZ", "$临时");
        r.set("KFBZ", "$临时");
        r.set("WLBZ", "$临时");
    }
    if (!existing) {
        // A partner is his maker's store's, so that a branch's customer stays in the branch's lists.
        if (r.view("MDID").empty()) r.set("MDID", currentStoreId);
        return masterTables.createCustomer(r);
    }

    // Only the columns the editor owns: the balance and the other columns that documents keep
    // may have changed on another workstation since the editor read the row.
    static const std::string_view owned[] = {"LBBM", "LBMC", "CJBZ", "KFBZ", "WLBZ", "XS", "BZ"};
    std::vector<std::string_view> columns;
    for (std::string_view c : partnerColumns()) {
        bool write = std::find(std::begin(owned), std::end(owned), c) != std::end(owned) ||
                     (c != "YE" && c != "YSJE" && std::find(panelKeys.begin(), panelKeys.end(), c) != panelKeys.end());
        if (write) columns.push_back(c);
    }
    RecordRow withId = r;
    withId.set("ID", editId);
    const std::string statement = sqlBuilder.buildFromColumns(withId, columns) + " where ID = " + quoteSql(editId);
    // A row gone before the editor read it is named as typed.
    const RecordRow& named = loaded.view("ID").empty() ? withId : loaded;
    const LoadedRecord record{"khsj", editId, loaded, "单位信息“" + named.get("MC") + "”（" + named.get("BH") + "）"};
    return writeLoadedRecord(record, columns, [&] { return masterTables.updateCustomersWhere(statement); });
}

bool deletePartnerAsked(const std::string& id, const std::string& listedName, Refusal* refusal)
{
    // Named as listed, it is deleted only while it still has that name: renamed elsewhere since, it is
    // not the one the operator chose.
    const ListedRecord row{"khsj", id, "往来单位", listedName.empty() ? listwindow::listedName("khsj", id) : listedName,
                           listedName.empty() ? RecordRow() : shownRow(id, {{"MC", listedName}})};
    if (std::string gone = listedRecordGone(row); !gone.empty()) {
        showMessageBox(gone, 0);
        return false;
    }
    if (!isRecordUnreferenced(partnerNamingColumns(), id)) return false;
    if (readNumber(genericTables.lookupValue("khsj", "ID", "ID=" + quoteSql(id) + " and XT = '真'")) > 0) {
        showMessageBox(std::string(kSystemRowText), 0);
        return false;
    }
    if (!listwindow::confirmDelete(row.name)) return false;
    // The checks run again with the delete: another workstation may have used or deleted the partner
    // while the question was open. Rows other programs wrote may carry no XT at all: no system rows.
    const std::string error = deleteListedRecord(
        row,
        [&] {
            if (std::string used = findRecordReference(partnerNamingColumns(), id); !used.empty()) return used;
            const std::string system = dbConnection.queryBytes("select ID from khsj where ID = " + quoteSql(id) + " and XT = '真'");
            if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
            return system.empty() ? std::string() : std::string(kSystemRowText);
        },
        {"delete from khsj where ID = " + quoteSql(id)}, refusal);
    if (error.empty()) return true;
    showMessageBox(error, 0);
    return false;
}

bool deletePartnerCategoryAsked(int value, bool hasChildren, const std::string& name)
{
    if (hasChildren) {
        showMessageBox("此类别下还有子类别,不能删除!", 0);
        return false;
    }
    RecordRow member = genericTables.queryFirst("select * from khsj where " + contains("LBBM", categoryCode(value)));
    std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error, 0);
        return false;
    }
    if (member.getId() > 0) {
        showMessageBox("此类别下还有客户资料,不能删除!", 0);
        return false;
    }
    if (showMessageBox("确定删除选定的类别名称吗？", 4) != kMessageYes) return false;
    error = masterTables.deleteUnusedCustomerCategory(std::to_string(value), categoryCode(value), name);
    if (!error.empty()) {
        showMessageBox(error, 0);
        return false;
    }
    return true;
}

void partnerCategoryMoves(int value, int parentValue, bool& up, bool& down)
{
    up = down = false;
    double own = readNumber(genericTables.lookupValue("khlbsj", "PX", "XMBH=" + quoteSql(std::to_string(value))));
    RecordRow range = genericTables.queryFirst("select max(PX) as max , min(PX)as min ,PX as px from khlbsj where FXMBH=" +
                                               quoteSql(std::to_string(parentValue)) + " group by FXMBH");
    std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error, 0);
        return;
    }
    if (range.get("max").empty() && range.get("min").empty()) return;
    down = own < readNumber(range.get("max"));
    up = own > readNumber(range.get("min"));
}
