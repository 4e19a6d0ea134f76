/*
 * Builds short SQL statements from table, column and condition texts and runs them through
 * dbConnection, sqlBuilder or documentTables. Single values come by way of lookupValue and
 * queryFirst, which answer from the first row; fillCombo and saveUniqueCode add rights checks,
 * messages and focus changes on top. Table and column names enter the SQL as given, while compared
 * values pass through quoteSql. The last error belongs to the connection, so it has to be read
 * before another statement runs.
 */
#include "data/generictables.h"

#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "platform/dialogs.h"
#include "platform/json/scriptvalue.h"

#include <cmath>

GenericTables genericTables;

void GenericTables::fillCombo(std::string_view table, platform::ListTarget& combo, std::string_view nameColumn,
                              std::string_view condition, std::optional<int> selectedId, bool addEntries)
{
    // Only these three tables are filtered by right; for others the prefix stays empty and every
    // row is listed. Row 5 of kfsj is checked as "9115".
    const std::string_view prefix = table == "kfsj" ? "911" : table == "kjkm" ? "912" : table == "sysinfo" ? "914" : "";
    combo.clear();
    int remembered = -1;
    // A sorted box may put a later entry before the remembered one.
    auto add = [&](const std::string& text, int itemData) {
        // If the remembered entry is at 2 and a new one is sorted in at 1, the remembered one
        // moves to 3. Additions that skip this helper would leave the wrong entry selected.
        const int index = combo.addItem(text, itemData);
        if (remembered >= 0 && index <= remembered) ++remembered;
        return index;
    };
    // A blank after the table name: a clause that begins with where or order has none of its own.
    const RecordList rows =
        queryList("select ID," + std::string(nameColumn) + " from " + std::string(table) + " " + normalizeWhere(condition));
    std::string rights;
    for (const RecordRow& row : rows) {
        const std::string id = row.get("ID");
        if (!prefix.empty()) {
            std::string code = std::string(prefix) + id;
            if (!checkModuleRight(code, 0, 0, rights, 0)) continue;
        }
        const int index = add(row.get(nameColumn), jsondetail::truncateToInt(readNumber(id)));
        // The ID arrives as text and is compared as a number with a small tolerance. The index is
        // stored after the insertion, so it is already the final place of this row at that moment.
        if (selectedId && std::fabs(*selectedId - readNumber(id)) <= 0.0000001) remembered = index;
    }
    if (addEntries) {
        add(std::string(kSeparatorText), kSeparatorEntry);
        add(std::string(kAddText), kAddEntry);
    }
    // The selection is cleared before the wanted one is set. If selectedId matched no listed row,
    // remembered is still -1 and nothing is selected.
    combo.setCurrentIndex(-1);
    combo.setCurrentIndex(!selectedId && combo.count() == 1 ? 0 : remembered);
}

int GenericTables::saveUniqueCode(std::string_view kindKey, std::string_view codeColumn, platform::TextTarget& codeBox,
                                  std::string_view recordId)
{
    std::string key(kindKey);
    // A key above zero is a kind ID, anything else a kind code: "39" gives ID='39', while "wxsj"
    // gives KMC='wxsj'.
    std::string kindCondition = (isAboveZero(key) ? "ID=" : "KMC=") + quoteSql(key);
    RecordList kinds = masterTables.listDocumentKinds(" where " + kindCondition);
    // A read that failed (another workstation's lock) has told its failure: the save stops there.
    if (dbConnection.readFailedOrStopped()) return 1;
    if (kinds.count() == 0) {
        showMessageBox("取库名称失败！", 0, "");
        return 0;
    }
    const RecordRow& kind = kinds.at(1);
    std::string table = kind.get("KMC");
    if (table.empty()) {
        showMessageBox("取库名称失败！", 0, "");
        return 1;
    }
    std::string system = kind.get("XT");
    // Kinds with XT 1 or 3 share the tables wxsj and ts, so KID narrows the search to this kind.
    // Other kinds are searched in the table named by their KMC, without a kind condition.
    if (system == "1" || system == "3") {
        table = system == "1" ? "wxsj" : "ts";
        kindCondition = "KID=" + quoteSql(key);
    } else {
        kindCondition.clear();
    }
    // Excluding the document's own ID lets it be saved again with its number unchanged.
    std::string condition = kindCondition + " and " + std::string(codeColumn) + " =" + quoteSql(codeBox.text()) + " and ID <>" +
                            quoteSql(recordId);
    if (isAboveZero(lookupValue(table, "ID", condition))) {
        showMessageBox("编号不能重复，请重新输入唯一的编号！", 0, "");
        // The cursor goes back to the number box so the operator can type another one at once.
        codeBox.setFocus();
        return 1;
    }
    return 0;
}

std::string GenericTables::lookupValue(std::string_view table, std::string_view column, std::string& condition)
{
    // Rewrites the caller's string in place, so a later use of that variable sees the finished
    // clause.
    normalizeWhere(condition);
    return queryFirst("select ID," + std::string(column) + " from " + std::string(table) + " " + condition).get(column);
}

std::string GenericTables::lookupValue(std::string_view table, std::string_view column, std::string_view condition)
{
    // A view cannot be rewritten, so a copy is normalized and the caller's text stays as it was.
    std::string text(condition);
    return lookupValue(table, column, text);
}

std::string GenericTables::lastCode(std::string_view table)
{
    // Newest means highest ID, not highest BH: if row 8 has "A2" and row 7 has "A9", the answer is
    // "A2".
    return queryFirst(" select BH from " + std::string(table) + " order by id desc limit 0,1").get("BH");
}
std::string GenericTables::getLastError() const { return dbConnection.getLastError(); }
std::string GenericTables::executeBatch(const std::vector<std::string>& statements) { return dbConnection.executeBatch(statements); }
std::string GenericTables::remoteCall(std::string_view action, std::string_view arguments)
{
    // The arguments must already be in name=value form joined by "&", since nothing is encoded
    // here.
    return dbConnection.remoteCall("sign=" + std::string(action) + "&" + std::string(arguments));
}
std::string GenericTables::remoteCallAlt(std::string_view action, std::string_view arguments) { return remoteCall(action, arguments); }
std::string GenericTables::readBlob(std::string_view sql)
{
    std::string bytes = dbConnection.queryBytes(sql);
    // Read straight after the query, because an empty result alone cannot tell a failure from an
    // empty stored value. On failure the bytes are dropped and the message is shown.
    std::string error = dbConnection.getLastError();
    if (error.empty()) return bytes;
    showMessageBox(error, 0, "");
    return {};
}
RecordRow GenericTables::queryFirst(std::string_view sql) { return dbConnection.queryFirst(sql); }
RecordList GenericTables::queryList(std::string_view sql) { return dbConnection.queryList(sql); }
// The same page, with its total, as the document tables' paged query.
Pager GenericTables::loadPage(PageQuery& query) { return documentTables.queryPage(query); }

// The same page and count queries as the builder's.
PageResult GenericTables::queryPageWithTotal(long long offset, long long pageSize, std::string_view sql)
{
    // Paging goes through sqlBuilder, so a change to its page or count query also reaches callers
    // of this class.
    return sqlBuilder.queryPageWithTotal(offset, pageSize, sql);
}

RecordList GenericTables::queryPage(long long offset, long long pageSize, std::string_view sql)
{
    return sqlBuilder.queryPage(offset, pageSize, sql);
}
long long GenericTables::countRows(std::string_view sql) { return dbConnection.countRows(sql); }
