#include "stock/goodsrules.h"

#include "common/text.h"
#include "common/treeorder.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/masterreferences.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "data/dbconnection.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string_view>

const std::vector<std::string> kGoodsKindNames = {"配件", "货品", "工具", "其它"};

namespace {

// Rows other programs wrote may carry no XS at all: such a part is not retired.
const std::string kNotRetired = "ifnull(XS,'') <> '真'";

std::string contains(std::string_view column, const std::string& text)
{
    return std::string(column) + " like " + likeContaining(text);
}

std::string anyField(const std::string& text, std::initializer_list<const char*> fields)
{
    std::string out = "(";
    for (const char* f : fields) {
        if (out.size() > 1) out += " or ";
        out += contains(f, text);
    }
    return out + ")";
}

ColumnList partColumns()
{
    for (const TableColumnList& list : builderColumnLists())
        if (list.builder == "buildPartText") return list.columns;
    return {};
}

}  // namespace

std::string goodsKindCondition(const std::string& kindName)
{
    if (kindName.empty()) return std::string();
    // Every text the stored kinds come in: the numbers, the names and the older names.
    static const char* const stored[] = {"1", "2", "3", "4", "配件", "货品", "工具", "其它", "备件", "材料"};
    std::set<std::string> matching{kindName};
    for (const char* text : stored)
        if (normalizeGoodsKind(text) == kindName) matching.insert(text);
    return " and PJFL in (" + quotedList(matching) + ")";
}

std::string goodsCategoryStatement(int nodeValue)
{
    std::string where = " where " + kNotRetired;
    if (nodeValue > 0) where += " and " + contains("LBBM", categoryCode(nodeValue));
    return "select * from pjsj " + where;
}

std::string goodsSearchStatement(const std::string& text, bool inCategory, int nodeValue, bool includeRetired,
                                 const std::string& kindName)
{
    std::string where = inCategory && nodeValue > 0 ? contains("LBBM", categoryCode(nodeValue)) + " and " : std::string();
    where += anyField(text, {"BH", "MC", "PJCB", "XH", "GG", "BZ"});
    if (!includeRetired) where += " and " + kNotRetired;
    where += goodsKindCondition(kindName);
    return "select * from pjsj where " + where;
}

std::string goodsQuickSearchStatement(const std::string& text)
{
    return "select * from pjsj where " + anyField(text, {"BH", "MC", "PJCB", "XH", "GG"}) + " and " + kNotRetired;
}

bool deletePartAsked(const std::string& id, const std::string& listedName)
{
    const ListedRecord row{"pjsj", id, "货品", listedName.empty() ? listwindow::listedName("pjsj", id) : listedName};
    if (std::string gone = listedRecordGone(row); !gone.empty()) {
        showMessageBox(gone, 0);
        return false;
    }
    if (!isRecordUnreferenced(partNamingColumns(), id)) return false;
    if (!listwindow::confirmDelete(row.name)) return false;
    // The check runs again with the delete: another workstation may have used or deleted the part
    // meanwhile.
    const std::string error = deleteListedRecord(row, [&] { return findRecordReference(partNamingColumns(), id); },
                                                 {"delete from pjsj where ID = " + quoteSql(id)});
    if (error.empty()) return true;
    showMessageBox(error, 0);
    return false;
}

bool deleteGoodsCategoryAsked(int value, bool hasChildren, const std::string& name)
{
    if (hasChildren) {
        showMessageBox("此类别下还有子类别,不能删除!", 0);
        return false;
    }
    // Retired parts count too.
    RecordRow member = genericTables.queryFirst("select * from pjsj where " + contains("LBBM", categoryCode(value)));
    std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error, 0);
        return false;
    }
    if (member.getId() > 0) {
        showMessageBox("此类别下还有配件资料,不能删除!", 0);
        return false;
    }
    if (showMessageBox("确定删除选定的类别名称吗？", 4) != kMessageYes) return false;
    error = masterTables.deleteUnusedPartCategory(std::to_string(value), categoryCode(value), name);
    if (!error.empty()) {
        showMessageBox(error, 0);
        return false;
    }
    return true;
}

std::string moveCategoryNode(const std::string& table, int node, int newParent, const std::string& name, int shownParent)
{
    const std::string moved = std::to_string(node);
    // A tree's node value is its category's ID.
    RecordRow listed;
    listed.set("ID", moved);
    listed.set("MC", name);
    ListedRow shown(table, listed, {}, {"MC"}, name, "类别");
    return writeShown(
        &shown,
        [&] {
            // Hung elsewhere since the tree showed it: a node shown at the top hangs under no category.
            const std::string parent = dbConnection.queryBytes("select FXMBH from " + table + " where ID = " + quoteSql(moved));
            if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
            const bool sameParent =
                shownParent > 0 ? readNumber(parent) == shownParent
                                : dbConnection.queryBytes("select ID from " + table + " where XMBH = " + quoteSql(parent) +
                                                          " and ID <> " + quoteSql(moved) + " and XMBH + 0 > 0 limit 0,1")
                                      .empty();
            if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
            if (!sameParent) return changedElsewhereMessage(name, "类别");
            // Up from the new parent to a root: meeting the moved node means the node would hang
            // below itself and drop out of the tree with its subtree. A loop stored earlier ends
            // the walk.
            std::set<std::string> seen;
            for (std::string at = std::to_string(newParent); readNumber(at) > 0 && seen.insert(at).second;) {
                if (at == moved) return std::string("请选择一个分类");
                at = dbConnection.queryBytes("select FXMBH from " + table + " where XMBH=" + quoteSql(at) + " limit 0,1");
                if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
            }
            return std::string();
        },
        [&] {
            return dbConnection.execute("update " + table + " set FXMBH =" + quoteSql(std::to_string(newParent)) +
                                        " where XMBH =" + quoteSql(moved));
        });
}

std::string assignRowsToCategories(const std::string& table, const std::vector<std::string>& ids, const std::string& codes)
{
    const std::string head = std::string(table == "khlbsj" ? "update khsj" : "update pjsj") + " set LBBM =" + quoteSql(codes);
    std::vector<std::string> statements;
    for (const std::string& id : ids) statements.push_back(head + " where ID =" + quoteSql(id));
    genericTables.executeBatch(statements);
    return genericTables.getLastError();
}

std::string storePart(RecordRow& r, const std::string& editId, const std::vector<std::string>& panelKeys,
                      const std::string& manufacturerCaption, const RecordRow& loaded)
{
    const bool existing = readNumber(editId) > 0;
    const std::string self = existing ? editId : std::string("0");
    const std::string maker = r.get("PJCB");
    if (std::find(panelKeys.begin(), panelKeys.end(), "PJCB") != panelKeys.end() &&
        maker.find_first_not_of(" \t\r\n") != std::string::npos &&
        genericTables.lookupValue("sysinfo", "SZ", "BH = '9997_70'") == "真") {
        RecordRow other = masterTables.findPart(" where PJCB = " + quoteSql(maker) + " and ID <> " + quoteSql(self));
        if (other.getId() > 0) return "[" + manufacturerCaption + "] 发现有重复信息，请检查后修改！";
    }
    if (r.get("MC").empty()) return "姓名必须输入!";
    if (masterTables.findPart(" where BH=" + quoteSql(r.get("BH")) + " and ID<>" + quoteSql(self)).getId() > 0)
        return std::string(kDuplicatePartCodeText);
    if (!existing) return masterTables.createNumberedPart(r);

    // Only the columns the editor owns: the stock columns change with documents on any workstation.
    static const std::string_view owned[] = {"LBBM", "XS", "BZ"};
    std::vector<std::string_view> columns;
    for (std::string_view c : partColumns())
        if (std::find(std::begin(owned), std::end(owned), c) != std::end(owned) ||
            std::find(panelKeys.begin(), panelKeys.end(), c) != panelKeys.end())
            columns.push_back(c);
    RecordRow withId = r;
    withId.set("ID", editId);
    const std::string assignments = sqlBuilder.buildFromColumns(withId, columns);
    const auto update = [&] { return masterTables.updatePartColumns(editId, r.get("BH"), assignments); };
    return writeLoadedRecord(
        {"pjsj", editId, loaded, "配件“" + loaded.get("MC") + "”（" + loaded.get("BH") + "）"},
        columns, update);
}
