/*
 * Builds the statements behind the goods list and carries out the deletes, moves and saves of
 * parts and their categories. The statement functions only return SQL text for the caller to run.
 * The writing functions compare what the operator saw with what is stored now and refuse or leave
 * out what changed on another workstation, mostly through guarded writes that run the check
 * together with the update. Results come back as a message text, empty for success, except for the
 * two delete functions, which show their messages themselves and return a bool.
 */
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
#include "data/writeguard.h"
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

// The brackets hold the alternatives together: callers append further conditions with "and", which
// binds tighter than "or" and would otherwise apply to the last field only. An output longer than
// the opening bracket means a field is already there.
std::string anyField(const std::string& text, std::initializer_list<const char*> fields)
{
    std::string out = "(";
    for (const char* f : fields) {
        if (out.size() > 1) out += " or ";
        out += contains(f, text);
    }
    return out + ")";
}

// Without a buildPartText entry the list is empty, and storePart then finds no column to write.
ColumnList partColumns()
{
    for (const TableColumnList& list : builderColumnLists())
        if (list.builder == "buildPartText") return list.columns;
    return {};
}

}  // namespace

// Goes from the chosen name back to the stored spellings: each known text that normalizes to that
// name joins the set, and the name itself is always in it. The result begins with " and ", so it
// can only follow another condition; an empty name gives an empty text and no filter.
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

// LBBM may hold the codes of several categories, as assignRowsToCategories writes them, so the
// code is looked for inside the text instead of compared for equality. A value of 0 or less lists
// all parts that are not retired.
std::string goodsCategoryStatement(int nodeValue)
{
    std::string where = " where " + kNotRetired;
    if (nodeValue > 0) where += " and " + contains("LBBM", categoryCode(nodeValue));
    return "select * from pjsj " + where;
}

std::string goodsSearchStatement(const std::string& text, bool inCategory, int nodeValue, bool includeRetired,
                                 const std::string& kindName)
{
    // Ticking the category box while no real category is current, value 0 or less, searches
    // everywhere.
    std::string where = inCategory && nodeValue > 0 ? contains("LBBM", categoryCode(nodeValue)) + " and " : std::string();
    where += anyField(text, {"BH", "MC", "PJCB", "XH", "GG", "BZ"});
    if (!includeRetired) where += " and " + kNotRetired;
    where += goodsKindCondition(kindName);
    return "select * from pjsj where " + where;
}

// Unlike the full search it does not look into BZ, and retired parts are always left out.
std::string goodsQuickSearchStatement(const std::string& text)
{
    return "select * from pjsj where " + anyField(text, {"BH", "MC", "PJCB", "XH", "GG"}) + " and " + kNotRetired;
}

// Checks first, asks next and deletes last, so the operator is not asked about a part that cannot
// be deleted. Only deleteListedRecord receives refusal; the earlier returns leave it as the caller
// set it, so it has to start as None.
bool deletePartAsked(const std::string& id, const std::string& listedName, Refusal* refusal)
{
    // Named as listed, it is deleted only while it still has that name: renamed elsewhere since, it is
    // not the one the operator chose.
    const ListedRecord row{"pjsj", id, "货品", listedName.empty() ? listwindow::listedName("pjsj", id) : listedName,
                           listedName.empty() ? RecordRow() : shownRow(id, {{"MC", listedName}})};
    if (std::string gone = listedRecordGone(row); !gone.empty()) {
        showMessageBox(gone, 0);
        return false;
    }
    if (!isRecordUnreferenced(partNamingColumns(), id)) return false;
    if (!listwindow::confirmDelete(row.name)) return false;
    // The check runs again with the delete: another workstation may have used or deleted the part
    // meanwhile.
    const std::string error = deleteListedRecord(row, [&] { return findRecordReference(partNamingColumns(), id); },
                                                 {"delete from pjsj where ID = " + quoteSql(id)}, refusal);
    if (error.empty()) return true;
    showMessageBox(error, 0);
    return false;
}

// The checks run from cheap to costly: the flag from the tree, then a query for member parts, then
// the question. False covers a cancelled question as well as a refusal.
bool deleteGoodsCategoryAsked(int value, bool hasChildren, const std::string& name)
{
    if (hasChildren) {
        showMessageBox("此类别下还有子类别,不能删除!", 0);
        return false;
    }
    // Retired parts count too.
    RecordRow member = genericTables.queryFirst("select * from pjsj where " + contains("LBBM", categoryCode(value)));
    // Read before the member is looked at: a failed query also gives a record without an ID, which
    // would pass for a category without parts.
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

// Hangs a category under another one. The first function given to writeShown checks and returns a
// message, or an empty text to let the second one write. newParent 0 makes the node a root. The
// row is looked up by ID but updated by XMBH, so both must hold the same number.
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
            // The error is read after each query, since a failed one returns an empty text that
            // would pass for a node without a parent.
            if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
            // For a node shown at the top, the stored parent must not name an existing category. A
            // stored 0 passes, and so does 7 if no category 7 is left; if category 7 exists, the
            // node was moved meanwhile. The node itself is excluded, so one naming itself as
            // parent counts as top, and XMBH + 0 compares the column as a number.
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
            // Moving 5 under 9 while 9 hangs under 5: the walk starts at 9, reads its parent 5,
            // meets the moved node and refuses. Choosing 5 as its own parent is caught in the
            // first step, and with newParent 0 the loop does not run.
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

// Speaks up only when rows were left out; a complete move gives an empty text. A failed one does
// too, and is told through failure instead.
std::string RowsMoved::told() const
{
    if (leftOut.empty()) return {};
    return "已移动 " + std::to_string(moved) + " 条数据。\r\n" + leftOutText(leftOut, " 条", "移动", leftOutGone);
}

// Writes the codes of the marked categories into each listed row, replacing those it had. Rows
// changed or deleted since they were listed are left out while the others still move; a problem
// with a marked category stops the whole move.
RowsMoved assignRowsToCategories(const std::string& table, const std::vector<RecordRow>& listed,
                                 const std::vector<MarkedCategory>& marked)
{
    // Only khlbsj leads to khsj; any other table name is treated as the part categories.
    const std::string members = table == "khlbsj" ? "khsj" : "pjsj";
    std::vector<int> values;
    for (const MarkedCategory& category : marked) values.push_back(category.value);
    const std::string head = "update " + members + " set LBBM =" + quoteSql(categoryCodesText(values));
    // A number column holds what an editor's save showed in its own form ("12.50" stored as 12.5):
    // compared as a number.
    std::set<std::string> numbers;
    // Only these exact type names count as numbers; columns declared otherwise are compared as
    // text.
    for (const RecordRow& column : dbConnection.query("select name, type from pragma_table_info('" + members + "')"))
        if (const std::string type = column.get("type"); type == "DOUBLE" || type == "REAL" || type == "NUMERIC")
            numbers.insert(column.get("name"));
    std::vector<GuardedRow> rows;
    for (const RecordRow& row : listed) {
        GuardedRow guarded = rowAsListed(members, row, "MC");
        for (ReliedValue& value : guarded.relied) value.amount = numbers.count(value.column) > 0;
        const std::string code = row.get("BH");
        // Messages name a row by its name with the code in brackets, or by the code alone if it
        // has no name.
        if (guarded.name.empty()) guarded.name = code;
        else if (!code.empty()) guarded.name += "（" + code + "）";
        rows.push_back(std::move(guarded));
    }
    RowsMoved result;
    const GuardOutcome outcome =
        writeGuarded(rows, OnChanged::LeaveOut, [&](const std::vector<RereadRow>& holding, std::vector<std::string>& statements) {
            // The codes name the categories by ID: one deleted elsewhere, or renamed to something
            // else, is not what the operator marked. The fixed roots are stored nowhere.
            for (const MarkedCategory& category : marked) {
                // The roots have no row in the table, so looking them up would report them as
                // deleted.
                if (category.value <= 0) continue;
                const RecordList stored =
                    dbConnection.query("select MC from " + table + " where ID = " + quoteSql(std::to_string(category.value)));
                if (std::string failure = dbConnection.getLastError(); !failure.empty()) return failure;
                if (stored.count() == 0) return deletedElsewhereMessage(category.name, "类别");
                if (stored.at(1).get("MC") != category.name) return changedElsewhereMessage(category.name, "类别");
            }
            // holding has only the rows that still match the list; index leads back to the entry
            // in rows, where the ID is.
            for (const RereadRow& row : holding) statements.push_back(head + " where ID =" + quoteSql(rows[row.index].id));
            // Counted before the statements run, which is why a failure below sets it back to 0.
            result.moved = static_cast<int>(holding.size());
            return std::string();
        });
    result.failure = outcome.failure;
    if (result.failure.empty()) {
        result.leftOut = outcome.changedNames;
        result.leftOutGone = outcome.changedGone;
    } else {
        result.moved = 0;
    }
    return result;
}

// Checks the entries, then creates the part or updates the stored one; an empty return means
// saved. panelKeys names the columns on the editor's panel, and loaded is the record as the editor
// opened it, used to notice changes made meanwhile.
std::string storePart(RecordRow& r, const std::string& editId, const std::vector<std::string>& panelKeys,
                      const std::string& manufacturerCaption, const RecordRow& loaded)
{
    const bool existing = readNumber(editId) > 0;
    // When a part is edited, its own row must not count as a duplicate. A new part has no row to
    // exclude and uses 0.
    const std::string self = existing ? editId : std::string("0");
    const std::string maker = r.get("PJCB");
    // Applies only if the panel has the field, it holds more than blanks and the setting is on.
    // The setting is looked up last, so the query is spared when the first two tests fail.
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
    // Takes the table's columns that are owned or on the panel, in the table's order and each
    // once. With MC and BZ on the panel this gives LBBM, XS, BZ and MC, as far as the table's list
    // has them; a panel key unknown to that list is dropped.
    for (std::string_view c : partColumns())
        if (std::find(std::begin(owned), std::end(owned), c) != std::end(owned) ||
            std::find(panelKeys.begin(), panelKeys.end(), c) != panelKeys.end())
            columns.push_back(c);
    // The ID is set on a copy, so the caller's record stays as it was.
    RecordRow withId = r;
    withId.set("ID", editId);
    const std::string assignments = sqlBuilder.buildFromColumns(withId, columns);
    const auto update = [&] { return masterTables.updatePartColumns(editId, r.get("BH"), assignments); };
    // The column list that made the assignments is passed on here too, so the guard and the update
    // concern the same columns. The message names the part by its loaded name and code, not by
    // newly typed ones.
    return writeLoadedRecord(
        {"pjsj", editId, loaded, "配件“" + loaded.get("MC") + "”（" + loaded.get("BH") + "）"},
        columns, update);
}
