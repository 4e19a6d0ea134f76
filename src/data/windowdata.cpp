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
    else if (table == "kfsj")
        row = masterTables.getWarehouse(id);
    else
        return;
    int index = combo.addItem(row.get("MC"), static_cast<int>(row.getId()));
    if (index >= 0) combo.setCurrentIndex(index);
}

ReferenceColumns referenceColumns(std::string_view field, std::initializer_list<std::string_view> tables)
{
    ReferenceColumns columns;
    for (std::string_view table : tables) {
        columns.push_back({std::string(table), std::string(field)});
        if (field == "DWID") columns.push_back({std::string(table), "JSDWID"});  // a partner also settles documents
    }
    return columns;
}

ReferenceColumns partnerReferenceColumns()
{
    ReferenceColumns columns = referenceColumns("DWID", {"wxsj", "wxmx", "djfygl", "sfkmx", "qc", "wxyg", "ygpjkc", "pjkc"});
    columns.push_back({"khsj", "ZMP"});
    columns.push_back({"dqpp", "DWID"});
    return columns;
}

ReferenceColumns partReferenceColumns()
{
    return referenceColumns("PJID", {"wxsj", "wxmx", "djfygl", "sfkmx", "qc", "wxyg", "ygpjkc", "pjkc"});
}

ReferenceColumns storeReferenceColumns()
{
    return referenceColumns("MDID", {"wxsj", "wxmx", "djfygl", "sfkmx", "qc", "wxyg", "ygpjkc", "pjkc", "cg_djfygl",
                                     "cg_sfkmx", "kctz", "kctzmx", "ts", "ygsj", "khsj"});
}

std::string findRecordReference(const ReferenceColumns& columns, std::string_view id)
{
    // One read per table, over those of its columns that it has; queryBytes reads without a
    // message box.
    for (std::size_t k = 0; k < columns.size();) {
        const std::string& table = columns[k].table;
        std::string condition;
        for (; k < columns.size() && columns[k].table == table; ++k) {
            const std::string& column = columns[k].column;
            const std::string present = dbConnection.queryBytes("select count(*) from pragma_table_info(" + quoteSql(table) +
                                                                ") where name = " + quoteSql(column) + " collate nocase");
            if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
            if (readNumber(present) <= 0) continue;
            condition += (condition.empty() ? " where " : " or ") + column + "=" + quoteSql(id);
        }
        if (condition.empty()) continue;
        const std::string row = dbConnection.queryBytes("select ID from " + table + condition + " limit 0,1");
        if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
        if (!row.empty()) return std::string(kReferencedText);
    }
    return std::string();
}

bool isRecordUnreferenced(const ReferenceColumns& columns, std::string_view id)
{
    const std::string refusal = findRecordReference(columns, id);
    if (refusal.empty()) return true;
    showMessageBox(refusal, 0);
    return false;
}

bool isRecordUnreferenced(std::string_view field, std::string_view id)
{
    return isRecordUnreferencedIn(field, id, {"wxsj", "wxmx", "djfygl", "sfkmx", "qc", "wxyg", "ygpjkc", "pjkc"});
}

bool isRecordUnreferencedIn(std::string_view field, std::string_view id, std::initializer_list<std::string_view> tables)
{
    return isRecordUnreferenced(referenceColumns(field, tables), id);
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

std::string sweepUnknownTokens(std::string text, std::string_view value)
{
    for (std::size_t from = 0;;) {
        const std::size_t open = text.find('<', from);
        if (open == std::string::npos) break;
        const std::size_t close = text.find('>', open);
        if (close == std::string::npos) break;
        text = replaceToken(text, text.substr(open + 1, close - open - 1), value);
        from = open;
    }
    return text;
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
