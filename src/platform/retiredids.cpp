#include "platform/retiredids.h"

#include "platform/gbktext.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

namespace retiredids {
namespace {

std::string triggerName(const std::string& table) { return platform::lowerAsciiGbk(table) + "_retired_id"; }

bool plainName(std::string_view name)
{
    if (name.empty()) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// The first column's texts; read tells whether every row was read.
std::vector<std::string> texts(sqlite3* db, const std::string& sql, bool* read = nullptr)
{
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (read) *read = false;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (const unsigned char* p = sqlite3_column_text(st, 0)) out.emplace_back(reinterpret_cast<const char*>(p));
    sqlite3_finalize(st);
    if (read) *read = rc == SQLITE_DONE;
    return out;
}

// The table's one key column is an integer ID (the rows the program inserts and lists act on).
bool keyedById(sqlite3* db, const std::string& table)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("pragma table_info(" + table + ")").c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
    int keys = 0;
    bool id = false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_int(st, 5) == 0) continue;
        ++keys;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        id = name && type && platform::equalsIgnoreCaseGbk(name, "ID") && platform::equalsIgnoreCaseGbk(type, "INTEGER");
    }
    sqlite3_finalize(st);
    return keys == 1 && id;
}

// The tables that should have a trigger and have none.
std::vector<std::string> lacking(sqlite3* db)
{
    std::vector<std::string> tables;
    const std::vector<std::string> triggers = texts(db, "select lower(name) from sqlite_master where type = 'trigger'");
    for (const std::string& table : texts(db, "select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\'")) {
        if (!plainName(table) || platform::equalsIgnoreCaseGbk(table, kTable)) continue;
        bool has = false;
        for (const std::string& t : triggers) has = has || t == triggerName(table);
        if (!has && keyedById(db, table)) tables.push_back(table);
    }
    return tables;
}

bool hasMarksTable(sqlite3* db)
{
    return !texts(db, std::string("select name from sqlite_master where type = 'table' and lower(name) = '") + kTable + "'").empty();
}

std::string markedTable(const std::string& table) { return "'" + platform::lowerAsciiGbk(table) + "'"; }

std::size_t skipBlanks(std::string_view s, std::size_t at)
{
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n')) ++at;
    return at;
}

// The word at `at`, letter case aside; npos when it is not there.
std::size_t word(std::string_view s, std::size_t at, std::string_view w)
{
    if (s.size() - at < w.size() || !platform::equalsIgnoreCaseGbk(s.substr(at, w.size()), w)) return std::string_view::npos;
    return at + w.size();
}

// The position after the parenthesis that closes the one at `open`, quoted texts skipped; npos
// when none does.
std::size_t closing(std::string_view s, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = s.find(c, i + 1);
            if (end == std::string_view::npos) return end;
            i = end;  // a doubled quote reads as two quoted texts side by side
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The word at `at` as a whole word; npos when it is not there.
std::size_t keyword(std::string_view s, std::size_t at, std::string_view w)
{
    const std::size_t end = word(s, at, w);
    return end == std::string_view::npos || (end < s.size() && nameChar(s[end])) ? std::string_view::npos : end;
}

// A select from `at` whose rows each become one row of the insert: one statement, no compound of
// selects, no clause of the insert after it, no comment (quoted texts and parentheses skipped).
bool plainSelect(std::string_view s, std::size_t at)
{
    static constexpr std::string_view kRefused[] = {"union", "intersect", "except", "conflict", "returning", "window"};
    int depth = 0;
    for (std::size_t i = at; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\'' || c == '"') {
            if ((i = s.find(c, i + 1)) == std::string_view::npos) return false;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if ((c == '-' || c == '/') && i + 1 < s.size() && (s[i + 1] == '-' || s[i + 1] == '*')) {
            return false;
        } else if (depth == 0 && c == ';') {
            return s.find_first_not_of(" \t\r\n;", i) == std::string_view::npos;
        } else if (depth == 0 && nameChar(c) && (i == 0 || !nameChar(s[i - 1]))) {
            for (std::string_view refused : kRefused)
                if (keyword(s, i, refused) != std::string_view::npos) return false;
        }
    }
    return depth == 0;
}

bool namesId(std::string_view columns)
{
    std::size_t at = 0;
    while (at < columns.size()) {
        std::size_t end = columns.find(',', at);
        if (end == std::string_view::npos) end = columns.size();
        std::string_view column = columns.substr(at, end - at);
        while (!column.empty() && (column.front() == ' ' || column.front() == '(' || column.front() == '\t')) column.remove_prefix(1);
        while (!column.empty() && (column.back() == ' ' || column.back() == ')' || column.back() == '\t')) column.remove_suffix(1);
        if (platform::equalsIgnoreCaseGbk(column, "ID") || platform::equalsIgnoreCaseGbk(column, "rowid")) return true;
        at = end + 1;
    }
    return false;
}

// A trigger without the marks' table would fail every delete from its table.
bool marksLacking(sqlite3* db)
{
    return !hasMarksTable(db) && !texts(db, "select name from sqlite_master where type = 'trigger' and name like '%\\_retired\\_id' escape '\\'").empty();
}

// The schema's version as the file holds it now (another program's changes counted), -1 when it
// cannot be read.
int schemaVersion(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "pragma schema_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return version;
}

// The trigger names of a connection's file as they stood at a schema version: every insert looks,
// and reading the schema table each time cost a bulk insert more than the inserts themselves. A
// trigger added or dropped anywhere changes the version, and a connection's entry goes when it
// closes (forget), so that another file opened at its address is read anew.
struct KnownTriggers {
    sqlite3* db = nullptr;
    int version = -1;
    std::vector<std::string> names;
};

std::mutex knownMutex;
std::vector<KnownTriggers> known;

bool hasTrigger(sqlite3* db, const std::string& table)
{
    const std::string name = triggerName(table);
    const int version = schemaVersion(db);
    if (version < 0) return !texts(db, "select name from sqlite_master where type = 'trigger' and lower(name) = '" + name + "'").empty();
    std::lock_guard<std::mutex> lock(knownMutex);
    auto it = std::find_if(known.begin(), known.end(), [db](const KnownTriggers& k) { return k.db == db; });
    if (it == known.end()) it = known.insert(known.end(), KnownTriggers{db, -1, {}});
    if (it->version != version) {
        bool read = false;
        it->names = texts(db, "select lower(name) from sqlite_master where type = 'trigger'", &read);
        std::sort(it->names.begin(), it->names.end());
        // A read that failed is not kept: the next insert reads again.
        it->version = read ? version : -1;
    }
    return std::binary_search(it->names.begin(), it->names.end(), name);
}

}  // namespace

void forget(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(knownMutex);
    known.erase(std::remove_if(known.begin(), known.end(), [db](const KnownTriggers& k) { return k.db == db; }), known.end());
}

bool pending(sqlite3* db) { return db && (!lacking(db).empty() || marksLacking(db)); }

int place(sqlite3* db)
{
    if (!pending(db)) return 0;
    const std::string table = std::string("create table if not exists ") + kTable + " (TBL CHAR(50) PRIMARY KEY, TOPID INTEGER NOT NULL)";
    if (sqlite3_exec(db, table.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return 0;
    int made = 0;
    for (const std::string& t : lacking(db)) {
        // Only the delete of the highest row matters: below it the engine never hands an ID out again.
        const std::string sql = "create trigger if not exists " + triggerName(t) + " after delete on " + t +
                                " when OLD.ID > ifnull((select max(ID) from " + t + "), 0) begin insert or replace into " + kTable +
                                " (TBL, TOPID) values (" + markedTable(t) + ", max(OLD.ID, ifnull((select TOPID from " + kTable +
                                " where TBL = " + markedTable(t) + "), 0))); end";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) break;
        ++made;
    }
    return made;
}

std::string freshIdInsert(sqlite3* db, std::string_view sql)
{
    const std::string given(sql);
    std::size_t at = skipBlanks(sql, 0);
    if ((at = word(sql, at, "insert")) == std::string_view::npos) return given;
    const std::size_t afterInsert = at;
    at = skipBlanks(sql, at);
    if (at == afterInsert || (at = word(sql, at, "into")) == std::string_view::npos) return given;
    const std::size_t nameAt = skipBlanks(sql, at);
    std::size_t nameEnd = nameAt;
    while (nameEnd < sql.size() && nameChar(sql[nameEnd])) ++nameEnd;
    const std::string table(sql.substr(nameAt, nameEnd - nameAt));
    const std::size_t columnsOpen = skipBlanks(sql, nameEnd);
    if (table.empty() || nameAt == at || columnsOpen >= sql.size() || sql[columnsOpen] != '(') return given;
    const std::size_t columnsEnd = closing(sql, columnsOpen);
    if (columnsEnd == std::string_view::npos) return given;
    const std::string_view columns = sql.substr(columnsOpen + 1, columnsEnd - columnsOpen - 2);
    if (namesId(columns) || skipBlanks(columns, 0) == columns.size()) return given;
    const std::size_t restAt = skipBlanks(sql, columnsEnd);
    // Where each new row's values begin: inside each parenthesis of values, or after the select's word.
    std::vector<std::size_t> rowsAt;
    bool selected = false;
    if (std::size_t valuesAt = keyword(sql, restAt, "values"); valuesAt != std::string_view::npos) {
        for (at = valuesAt;;) {
            const std::size_t open = skipBlanks(sql, at);
            if (open >= sql.size() || sql[open] != '(') return given;
            const std::size_t close = closing(sql, open);
            if (close == std::string_view::npos) return given;
            rowsAt.push_back(open + 1);
            at = skipBlanks(sql, close);
            if (at >= sql.size() || sql[at] != ',') break;
            ++at;
        }
        // One statement: another after it would not be looked at.
        for (std::size_t i = at; i < sql.size(); ++i)
            if (sql[i] != ' ' && sql[i] != ';' && sql[i] != '\t' && sql[i] != '\r' && sql[i] != '\n') return given;
    } else if (std::size_t selectAt = keyword(sql, restAt, "select"); selectAt != std::string_view::npos) {
        const std::size_t first = skipBlanks(sql, selectAt);
        if (keyword(sql, first, "distinct") != std::string_view::npos || keyword(sql, first, "all") != std::string_view::npos ||
            !plainSelect(sql, selectAt))
            return given;
        rowsAt.push_back(selectAt);
        selected = true;
    } else {
        return given;
    }
    if (!hasTrigger(db, table)) return given;
    // The IDs of one statement's rows count on from the highest ID the table ever held: each row of
    // a select by its number among them (row_number), each row of values by its place.
    const std::string above = "(select max(ifnull(max(ID), 0), ifnull((select TOPID from " + std::string(kTable) +
                              " where TBL = " + markedTable(table) + "), 0)) from " + table + ")";
    std::string out(sql.substr(0, columnsOpen + 1));
    out += "ID,";
    std::size_t from = columnsOpen + 1;
    for (std::size_t k = 0; k < rowsAt.size(); ++k) {
        out += sql.substr(from, rowsAt[k] - from);
        out += selected ? " " + above + " + row_number() over ()," : above + " + " + std::to_string(k + 1) + ",";
        from = rowsAt[k];
    }
    out += sql.substr(from);
    return out;
}

}  // namespace retiredids
