#include "data/windowdata.h"

#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/gbktext.h"

#include <cmath>

namespace {

bool itemDataIs(const platform::ListTarget& combo, int index, std::string_view id)
{
    return std::fabs(combo.itemData(index) - readNumber(id)) <= 0.0000001;
}

enum class Match { ByName, ByItemData };

void showRecordInCombo(std::string_view table, platform::ListTarget& combo, std::string_view id, Match match)
{
    RecordRow row = documentTables.queryRow("select * from " + std::string(table) + " where ID= " + quoteSql(id));
    std::string error = dbConnection.getLastError();
    if (!error.empty()) {
        showMessageBox(error, 0);
        return;
    }
    if (row.getId() <= 0) {
        combo.setCurrentIndex(-1);
        return;
    }
    std::string name = row.get("MC");
    bool found = false;
    for (int i = 0; i < combo.count(); ++i) {
        bool same = match == Match::ByName ? combo.itemText(i) == name : itemDataIs(combo, i, id);
        if (!same) continue;
        combo.setCurrentIndex(i);
        found = true;
    }
    if (!found) combo.setCurrentIndex(combo.addItem(name, static_cast<int>(readNumber(id))));
}

}  // namespace

void selectRecordInCombo(std::string_view table, platform::ListTarget& combo, std::string_view id)
{
    showRecordInCombo(table, combo, id, Match::ByName);
}

void addRecordToCombo(std::string_view table, platform::ListTarget& combo, std::string_view id)
{
    showRecordInCombo(table, combo, id, Match::ByItemData);
}

void selectComboRecordById(platform::ListTarget& combo, std::string_view id, std::string_view table)
{
    if (!isAboveZero(id)) return;
    for (int i = 0; i < combo.count(); ++i) {
        if (itemDataIs(combo, i, id)) {
            combo.setCurrentIndex(i);
            return;
        }
    }
    RecordRow row;
    if (table == "dqpp")
        row = masterTables.getBrand(id);
    else if (table == "dqlb")
        row = masterTables.getApplianceCategory(id);
    else if (table == "khsj")
        row = masterTables.getCustomer(id);
    else if (table == "ygsj")
        row = masterTables.getEmployee(id);
    else if (table == "kjkm")
        row = masterTables.getAccount(id);
    else
        return;
    int index = combo.addItem(row.get("MC"), static_cast<int>(row.getId()));
    if (index >= 0) combo.setCurrentIndex(index);
}

bool isRecordUnreferenced(std::string_view field, std::string_view id)
{
    return isRecordUnreferencedIn(field, id, {"wxsj", "wxmx", "djfygl", "sfkmx", "qc", "wxyg", "ygpjkc", "pjkc"});
}

bool isRecordUnreferencedIn(std::string_view field, std::string_view id, std::initializer_list<std::string_view> tables)
{
    std::vector<std::string> columns{std::string(field)};
    if (field == "DWID") columns.push_back("JSDWID");  // a partner also settles documents
    for (std::string_view tableName : tables) {
        const std::string table(tableName);
        // A table that has none of the columns cannot refer to the record; any failure to learn
        // its columns or to read it refuses the delete.
        RecordList info = dbConnection.query("pragma table_info(" + table + ")");
        if (!dbConnection.getLastError().empty()) return false;
        std::string condition;
        for (const std::string& column : columns) {
            bool present = false;
            for (const RecordRow& c : info) present = present || platform::equalsIgnoreCaseGbk(c.view("name"), column);
            if (!present) continue;
            condition += (condition.empty() ? " where " : " or ") + column + "=" + quoteSql(id);
        }
        if (condition.empty()) continue;
        RecordRow row = documentTables.queryRow("select ID from " + table + condition + " limit 0,1");
        if (!dbConnection.getLastError().empty()) return false;
        if (row.getId() != 0) {
            showMessageBox("此记录还有相关数据，不能删除或设置期初！", 0);
            return false;
        }
    }
    return true;
}

void appendAddNewEntry(platform::ListTarget& combo)
{
    combo.addItem(std::string(kSeparatorText), kSeparatorEntry);
    combo.addItem(std::string(kAddText), kAddEntry);
}

std::string normalizeWhere(std::string& condition)
{
    std::size_t d = platform::findGbkChar(condition, 'd');
    if (d != std::string::npos && platform::removeGbkSpaces(std::string_view(condition).substr(0, d + 1)) == "and")
        condition = " where " + condition.substr(d + 1);

    std::size_t start = platform::skipGbkSpaces(condition);
    if (condition.compare(start, 3, "or ") == 0) condition = " where " + condition.substr(start + 2);

    std::string bare = platform::removeGbkSpaces(condition);
    if (!condition.empty() && bare.compare(0, 5, "where") != 0 && bare.compare(0, 5, "order") != 0)
        condition = " where " + condition;
    return condition;
}

std::string normalizeWhere(std::string_view condition)
{
    std::string text(condition);
    return normalizeWhere(text);
}

std::string replaceToken(std::string_view text, std::string_view name, std::string_view value)
{
    std::string token = "<" + std::string(name) + ">";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(token, from)) != std::string_view::npos; from = at + token.size())
        out.append(text.substr(from, at - from)).append(value);
    return out.append(text.substr(from));
}

// A formula is SQL run as it stands, so only arithmetic may reach the engine.
std::string evalExpression(std::string_view expression)
{
    for (char c : expression) {
        bool arithmetic = (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '*' || c == '/' ||
                          c == '%' || c == '(' || c == ')' || c == ' ' || c == '\t';
        if (!arithmetic) return std::string();
    }
    RecordRow row = documentTables.queryRow(" select " + std::string(expression) + " as js");
    std::string error = dbConnection.getLastError();
    if (error.empty()) return row.get("js");
    showMessageBox(error, 0);
    return std::string();
}
