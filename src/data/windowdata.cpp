#include "data/windowdata.h"

#include "data/dbconnection.h"
#include "data/longread.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/gbktext.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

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

namespace referenceseek {

// How rows holding a value in a column are sought: the columns the best index of the table puts
// before it (none: a seek; else a seek per value of those, which are few where an index puts them
// first: warehouses, members), or the table read through where no index holds it. A partial index's
// condition is named in each statement, so that the engine may take it.
struct ColumnSeek {
    bool indexed = false;
    std::vector<std::string> leading;
    std::string condition;
};

std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The condition of a partial index (after its WHERE), "" for a whole one; false when rows with a
// value in the column may lack from it: only a condition of the column's own (not NULL, not empty)
// or one that any of the index's columns holding a value meets (coalesce of them not NULL) will do.
bool holdsEveryValue(std::string_view sql, const std::string& column, std::string& condition)
{
    const std::string text = upper(std::string(sql));
    const std::size_t where = text.rfind(" WHERE ");
    condition.clear();
    if (where == std::string::npos) return true;
    condition = std::string(sql.substr(where + 7));
    std::string bare = text.substr(where + 7);
    std::erase(bare, ' ');
    const std::string c = upper(column);
    if (bare == c + "ISNOTNULL" || bare == c + "<>''") return true;
    if (!bare.starts_with("COALESCE(") || !bare.ends_with(")ISNOTNULL")) return false;
    const std::string listed = "," + bare.substr(9, bare.size() - 9 - 10) + ",";
    return listed.find("," + c + ",") != std::string::npos;
}

// The columns of a table's indexes, in order, with each index's statement.
RecordList indexColumns(const std::string& table)
{
    return dbConnection.query("select il.name as IX, ii.name as COL, m.sql as SQL from pragma_index_list(" + quoteSql(table) +
                              ") il join pragma_index_info(il.name) ii left join sqlite_master m on m.name = il.name "
                              "order by il.name, ii.seqno");
}

ColumnSeek columnSeek(const RecordList& columns, const std::string& column)
{
    ColumnSeek best, index;
    std::string name;
    bool usable = false;
    for (const RecordRow& row : columns) {
        if (row.view("IX") != name) {
            name = row.get("IX");
            index = {true, {}, {}};
            usable = holdsEveryValue(row.view("SQL"), column, index.condition);
        }
        if (!usable) continue;
        if (upper(row.get("COL")) == upper(column)) {
            if (!best.indexed || index.leading.size() < best.leading.size()) best = index;
            usable = false;
            continue;
        }
        index.leading.push_back(row.get("COL"));
    }
    return best;
}

// The first value of a statement's first row, and whether there was one.
bool firstValue(const std::string& sql, std::string& value)
{
    const RecordList rows = dbConnection.query(sql);
    if (rows.count() == 0) return false;
    value = rows.at(1).get("V");
    return true;
}

// " where 1", and the partial index's condition.
std::string baseCondition(const ColumnSeek& seek)
{
    return " where 1" + (seek.condition.empty() ? std::string() : " and (" + seek.condition + ")");
}

// The conditions that fix the leading columns' values, each an SQL literal ("NULL" for none).
std::string prefixCondition(const std::vector<std::string>& columns, const std::vector<std::string>& literals)
{
    std::string where;
    for (std::size_t i = 0; i < literals.size(); ++i)
        where += " and " + columns[i] + (literals[i] == "NULL" ? " is null" : " = " + literals[i]);
    return where;
}

// Leading columns of more values than this are no shortcut: the table is read through instead.
constexpr std::size_t kFewValues = 2000;

// The statement of every value the index holds of a leading column under the conditions, NULL left
// out: a seek each.
std::string distinctValues(const std::string& table, const std::string& column, const std::string& where)
{
    return "with recursive k(v) as (select min(" + column + ") from " + table + where + " union all select (select min(" + column +
           ") from " + table + where + " and " + column + " > k.v) from k where k.v is not null) select v from k where v is not null";
}

// Every value the index holds of its next leading column under the prefix, NULL among them, as
// literals; more than kFewValues stop it.
std::vector<std::string> nextValues(const std::string& table, const ColumnSeek& seek, const std::vector<std::string>& prefix)
{
    const std::string& next = seek.leading[prefix.size()];
    const std::string where = baseCondition(seek) + prefixCondition(seek.leading, prefix);
    std::vector<std::string> values;
    std::string found;
    if (firstValue("select 1 as V from " + table + where + " and " + next + " is null limit 1", found)) values.push_back("NULL");
    for (const RecordRow& row : dbConnection.query("select quote(v) as V from (" + distinctValues(table, next, where) + " limit " +
                                                   std::to_string(kFewValues + 1) + ")"))
        values.push_back(row.get("V"));
    return values;
}

// Whether a row of the table holds id in the column, one seek (or a few) through the index that
// serves it best. Failures are left as the connection's last error.
// A table's columns and indexes as the file's schema has them, and for each column sought past others
// whether those hold few enough values (counted once: the shop's warehouses and members come and go
// by the handful).
struct TableLayout {
    std::set<std::string> columns;
    RecordList indexes;
    std::map<std::string, bool> fewBefore;
};

bool columnHolds(const std::string& table, TableLayout& layout, const std::string& column, std::string_view id)
{
    const std::string match = " and " + column + " = " + quoteSql(id) + " and " + column + " <> '' limit 1";
    const ColumnSeek seek = columnSeek(layout.indexes, column);
    std::string found;
    const std::string readThrough = "select 1 as V from " + table + " where 1" + match;
    if (!seek.indexed) return firstValue(readThrough, found);
    if (seek.leading.empty()) return firstValue("select 1 as V from " + table + baseCondition(seek) + match, found);
    // The values of all leading columns but the last, one by one; the last's through the engine.
    std::vector<std::vector<std::string>> prefixes{{}};
    for (std::size_t level = 0; level + 1 < seek.leading.size(); ++level) {
        std::vector<std::vector<std::string>> longer;
        for (const std::vector<std::string>& prefix : prefixes)
            for (const std::string& value : nextValues(table, seek, prefix)) {
                if (!dbConnection.getLastError().empty()) return false;
                longer.push_back(prefix);
                longer.back().push_back(value);
            }
        prefixes = std::move(longer);
        if (prefixes.size() > kFewValues) return firstValue(readThrough, found);
    }
    const std::string& last = seek.leading.back();
    auto lastValues = [&](const std::vector<std::string>& prefix) {
        return distinctValues(table, last, baseCondition(seek) + prefixCondition(seek.leading, prefix));
    };
    if (!layout.fewBefore.count(column)) {
        std::size_t counted = 0;
        for (const std::vector<std::string>& prefix : prefixes) {
            counted += static_cast<std::size_t>(readNumber(dbConnection.queryBytes(
                "select count(*) from (" + lastValues(prefix) + " limit " + std::to_string(kFewValues + 1 - counted) + ")")));
            if (!dbConnection.getLastError().empty()) return false;
            if (counted > kFewValues) break;
        }
        layout.fewBefore[column] = counted <= kFewValues;
    }
    if (!layout.fewBefore[column]) return firstValue(readThrough, found);
    for (const std::vector<std::string>& prefix : prefixes) {
        const std::string where = baseCondition(seek) + prefixCondition(seek.leading, prefix);
        const std::string values = lastValues(prefix);
        if (firstValue("select 1 as V from " + table + where + " and " + last + " is null" + match, found) ||
            firstValue("select 1 as V from " + table + where + " and " + last + " in (" + values + ")" + match, found))
            return true;
        if (!dbConnection.getLastError().empty()) return false;
    }
    return false;
}

}  // namespace referenceseek

std::string findRecordReference(const ReferenceColumns& columns, std::string_view id)
{
    // One watched read: outside the write lock a check that reads long shows the sheet with its 取消.
    const longread::Scope read;
    const QuietReads quiet;
    // Each table's columns and indexes as this file's schema of this version has them, read once.
    static std::mutex layoutsMutex;
    static std::string layoutsVersion;
    static std::map<std::string, referenceseek::TableLayout> layouts;
    const std::string version = dbConnection.queryBytes("select file || '|' || (select schema_version from pragma_schema_version) "
                                                        "from pragma_database_list where name = 'main'") +
                                "|" + std::to_string(reinterpret_cast<std::uintptr_t>(programDatabase.handle()));
    if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
    std::lock_guard<std::mutex> lock(layoutsMutex);
    if (version != layoutsVersion) {
        layouts.clear();
        layoutsVersion = version;
    }
    for (const ReferenceColumn& c : columns) {
        auto layout = layouts.find(c.table);
        if (layout == layouts.end()) {
            referenceseek::TableLayout read;
            for (const RecordRow& row : dbConnection.query("select upper(name) as N from pragma_table_info(" + quoteSql(c.table) + ")"))
                read.columns.insert(row.get("N"));
            if (dbConnection.getLastError().empty()) read.indexes = referenceseek::indexColumns(c.table);
            if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
            layout = layouts.emplace(c.table, std::move(read)).first;
        }
        if (!layout->second.columns.count(referenceseek::upper(c.column))) continue;
        const bool holds = referenceseek::columnHolds(c.table, layout->second, c.column, id);
        if (longread::Scope::stopped()) return longread::kStoppedText;
        if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
        if (holds) return std::string(kReferencedText);
    }
    return std::string();
}

bool isRecordUnreferenced(const ReferenceColumns& columns, std::string_view id)
{
    const std::string refusal = findRecordReference(columns, id);
    if (refusal.empty()) return true;
    // Stopped by the operator: the sheet said so.
    if (refusal != longread::kStoppedText) showMessageBox(refusal, 0);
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
