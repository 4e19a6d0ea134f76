#include "platform/retiredids.h"

#include "platform/gbktext.h"

#include <sqlite3.h>

#include <cctype>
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

std::vector<std::string> texts(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW)
        if (const unsigned char* p = sqlite3_column_text(st, 0)) out.emplace_back(reinterpret_cast<const char*>(p));
    sqlite3_finalize(st);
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

}  // namespace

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
    std::size_t at = skipBlanks(sql, 0);
    if ((at = word(sql, at, "insert")) == std::string_view::npos) return std::string(sql);
    const std::size_t afterInsert = at;
    at = skipBlanks(sql, at);
    if (at == afterInsert || (at = word(sql, at, "into")) == std::string_view::npos) return std::string(sql);
    const std::size_t nameAt = skipBlanks(sql, at);
    std::size_t nameEnd = nameAt;
    while (nameEnd < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[nameEnd])) || sql[nameEnd] == '_')) ++nameEnd;
    const std::string table(sql.substr(nameAt, nameEnd - nameAt));
    const std::size_t columnsOpen = skipBlanks(sql, nameEnd);
    if (table.empty() || nameAt == at || columnsOpen >= sql.size() || sql[columnsOpen] != '(') return std::string(sql);
    const std::size_t columnsEnd = closing(sql, columnsOpen);
    if (columnsEnd == std::string_view::npos) return std::string(sql);
    const std::string_view columns = sql.substr(columnsOpen + 1, columnsEnd - columnsOpen - 2);
    std::size_t valuesAt = skipBlanks(sql, columnsEnd);
    if ((valuesAt = word(sql, valuesAt, "values")) == std::string_view::npos) return std::string(sql);
    const std::size_t valuesOpen = skipBlanks(sql, valuesAt);
    if (valuesOpen >= sql.size() || sql[valuesOpen] != '(') return std::string(sql);
    const std::size_t valuesEnd = closing(sql, valuesOpen);
    if (valuesEnd == std::string_view::npos) return std::string(sql);
    // One row and one statement: several rows would all read the same highest ID.
    for (std::size_t i = valuesEnd; i < sql.size(); ++i)
        if (sql[i] != ' ' && sql[i] != ';' && sql[i] != '\t' && sql[i] != '\r' && sql[i] != '\n') return std::string(sql);
    if (namesId(columns) || skipBlanks(columns, 0) == columns.size()) return std::string(sql);
    if (texts(db, "select name from sqlite_master where type = 'trigger' and lower(name) = '" + triggerName(table) + "'").empty())
        return std::string(sql);
    std::string out(sql.substr(0, columnsOpen + 1));
    out += "ID,";
    out += sql.substr(columnsOpen + 1, valuesOpen + 1 - columnsOpen - 1);
    out += "(select max(ifnull(max(ID), 0), ifnull((select TOPID from " + std::string(kTable) + " where TBL = " + markedTable(table) +
           "), 0)) + 1 from " + table + "),";
    out += sql.substr(valuesOpen + 1);
    return out;
}

}  // namespace retiredids
