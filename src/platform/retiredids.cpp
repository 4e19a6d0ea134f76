#include "platform/retiredids.h"

#include "platform/gbktext.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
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
    // A full-text table's own tables (the substring index's, named after it) are the engine's to write.
    const std::vector<std::string> virtuals =
        texts(db, "select lower(name) || '_' from sqlite_master where type = 'table' and sql like 'create virtual table%'");
    for (const std::string& table : texts(db, "select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\'")) {
        if (!plainName(table) || platform::equalsIgnoreCaseGbk(table, kTable)) continue;
        const std::string lower = platform::lowerAsciiGbk(table);
        const bool shadow = std::any_of(virtuals.begin(), virtuals.end(), [&](const std::string& v) {
            if (lower.rfind(v, 0) != 0) return false;
            const std::string part = lower.substr(v.size());
            return part == "data" || part == "idx" || part == "content" || part == "docsize" || part == "config";
        });
        if (shadow) continue;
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

// A trigger without the marks' table would fail every delete from its table.
bool marksLacking(sqlite3* db)
{
    return !hasMarksTable(db) && !texts(db, "select name from sqlite_master where type = 'trigger' and name like '%\\_retired\\_id' escape '\\'").empty();
}

constexpr std::size_t npos = std::string_view::npos;

const char* const kRefusal = "新增语句没有执行：这种写法无法保证新记录的ID从未被已删除的记录用过，请改为 insert into 表 (列,...) values (...) 或 select 的写法。\r\n\r\n  ";

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

bool leadByte(char c) { return static_cast<unsigned char>(c) >= 0x81; }

// After the comment at `at` ("--" to the line's end, "/* */" to its close or the text's end); `at`
// itself when none starts there.
std::size_t afterComment(std::string_view s, std::size_t at)
{
    if (at + 1 >= s.size()) return at;
    if (s[at] == '-' && s[at + 1] == '-') {
        const std::size_t end = s.find('\n', at);
        return end == npos ? s.size() : end + 1;
    }
    if (s[at] == '/' && s[at + 1] == '*') {
        const std::size_t end = s.find("*/", at + 2);
        return end == npos ? s.size() : end + 2;
    }
    return at;
}

// The position after the blanks and comments from `at`.
std::size_t skipFill(std::string_view s, std::size_t at)
{
    for (;;) {
        while (at < s.size() && blank(s[at])) ++at;
        const std::size_t after = afterComment(s, at);
        if (after == at) return at;
        at = after;
    }
}

bool quoteChar(char c) { return c == '\'' || c == '"' || c == '`' || c == '['; }

// After the quoted text (', ", ` or [) at `at`, a doubled quote read as one; npos when it does not close.
std::size_t afterQuoted(std::string_view s, std::size_t at)
{
    const char close = s[at] == '[' ? ']' : s[at];
    for (std::size_t i = at + 1; i < s.size(); ++i) {
        if (s[i] != close) continue;
        if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return npos;
}

// Calls at(i, depth) at every character from `from` outside quoted texts and comments (a
// double-byte character passed whole), depth counting the parentheses around it (a parenthesis
// itself counted outside); stops where at answers true and answers there. s.size() at the end,
// npos at a quoted text that does not close.
template <class At>
std::size_t walk(std::string_view s, std::size_t from, At at)
{
    int depth = 0;
    for (std::size_t i = from; i < s.size();) {
        const char c = s[i];
        if (quoteChar(c)) {
            if ((i = afterQuoted(s, i)) == npos) return npos;
            continue;
        }
        if (const std::size_t after = afterComment(s, i); after != i) {
            i = after;
            continue;
        }
        if (leadByte(c)) {
            i += 2;
            continue;
        }
        if (c == ')') --depth;
        if (at(i, depth)) return i;
        if (c == '(') ++depth;
        ++i;
    }
    return s.size();
}

// After the parenthesis that closes the one at `open`; npos when none does.
std::size_t closing(std::string_view s, std::size_t open)
{
    const std::size_t at = walk(s, open + 1, [&s](std::size_t i, int depth) { return s[i] == ')' && depth < 0; });
    return at == npos || at >= s.size() ? npos : at + 1;
}

// The end of what the text says from `from`: blanks, comments and semicolons after it left out.
std::size_t contentEnd(std::string_view s, std::size_t from)
{
    std::size_t end = from;
    for (std::size_t i = skipFill(s, from); i < s.size(); i = skipFill(s, i)) {
        if (s[i] == ';') {
            ++i;
            continue;
        }
        i = quoteChar(s[i]) ? afterQuoted(s, i) : i + (leadByte(s[i]) ? 2 : 1);
        if (i == npos) return s.size();
        end = std::min(i, s.size());
    }
    return end;
}

// The word at `at`, letter case aside, as a whole word; npos when it is not there.
std::size_t keyword(std::string_view s, std::size_t at, std::string_view w)
{
    if (at > s.size() || s.size() - at < w.size() || !platform::equalsIgnoreCaseGbk(s.substr(at, w.size()), w)) return npos;
    const std::size_t end = at + w.size();
    return end < s.size() && nameChar(s[end]) ? npos : end;
}

// Whether a word of the list stands at depth 0 between from and to (quoted texts and comments aside).
bool topLevelWord(std::string_view s, std::size_t from, std::size_t to, std::initializer_list<std::string_view> words)
{
    const std::size_t at = walk(s.substr(0, to), from, [&](std::size_t i, int depth) {
        if (depth != 0 || !nameChar(s[i]) || (i > 0 && nameChar(s[i - 1]))) return false;
        for (std::string_view w : words)
            if (keyword(s, i, w) != npos) return true;
        return false;
    });
    return at != npos && at < to;
}

// The name at `at`, bare or quoted in any of the engine's ways, and in `end` where it ends; "" when none.
std::string nameAt(std::string_view s, std::size_t at, std::size_t& end)
{
    end = at;
    if (at >= s.size()) return {};
    if (quoteChar(s[at])) {
        end = afterQuoted(s, at);
        if (end == npos) return {};
        const char quote = s[at] == '[' ? ']' : s[at];
        std::string name;
        for (std::size_t i = at + 1; i + 1 < end; ++i) {
            name += s[i];
            if (s[i] == quote && quote != ']') ++i;
        }
        return name;
    }
    while (end < s.size() && (nameChar(s[end]) || leadByte(s[end]))) end += leadByte(s[end]) ? 2 : 1;
    end = std::min(end, s.size());
    return std::string(s.substr(at, end - at));
}

// The items between the parenthesis at `open` and the one that closes it (close, after it), split
// at their commas: each from its first character to the comma or the closing parenthesis.
std::vector<std::pair<std::size_t, std::size_t>> items(std::string_view s, std::size_t open, std::size_t close)
{
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t from = open + 1;
    walk(s.substr(0, close - 1), open + 1, [&](std::size_t i, int depth) {
        if (depth == 0 && s[i] == ',') {
            out.emplace_back(from, i);
            from = i + 1;
        }
        return false;
    });
    out.emplace_back(from, close - 1);
    return out;
}

// The result columns of the select whose word ends at `from` (up to its FROM or the next clause).
std::vector<std::pair<std::size_t, std::size_t>> resultColumns(std::string_view s, std::size_t from, std::size_t to)
{
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t start = from;
    const std::size_t end = walk(s.substr(0, to), from, [&](std::size_t i, int depth) {
        if (depth != 0) return false;
        if (s[i] == ',') {
            out.emplace_back(start, i);
            start = i + 1;
            return false;
        }
        if (!nameChar(s[i]) || (i > 0 && nameChar(s[i - 1]))) return false;
        for (std::string_view w : {"from", "where", "group", "having", "window", "order", "limit"})
            if (keyword(s, i, w) != npos) return true;
        return false;
    });
    if (end != npos) out.emplace_back(start, std::min(end, to));
    return out;
}

bool namesRowId(std::string_view name)
{
    for (const char* alias : {"ID", "rowid", "oid", "_rowid_"})
        if (platform::equalsIgnoreCaseGbk(name, alias)) return true;
    return false;
}

// What the rule keeps of a connection: which tables have their trigger as they stood at a schema
// version (reading the schema table at each insert cost a bulk insert more than the inserts), the
// tables' columns, and the statements it reads with, prepared once. A trigger added or dropped
// anywhere changes the version, and a connection's entry goes when it closes (forget), so that
// another file opened at its address is read anew.
struct TableColumns {
    std::vector<std::string> names;
    int idAt = -1;
};

struct Known {
    sqlite3* db = nullptr;
    int version = -1;
    std::vector<std::string> triggers;
    std::map<std::string, TableColumns> columns;
    sqlite3_stmt* versionRead = nullptr;
    std::map<std::string, sqlite3_stmt*> tops;

    ~Known()
    {
        sqlite3_finalize(versionRead);
        for (auto& [table, st] : tops) sqlite3_finalize(st);
    }
};

std::mutex knownMutex;
std::vector<std::unique_ptr<Known>> known;

Known& knownOf(sqlite3* db)
{
    for (auto& k : known)
        if (k->db == db) return *k;
    known.push_back(std::make_unique<Known>());
    known.back()->db = db;
    return *known.back();
}

// The schema's version as the file holds it now (another program's changes counted), -1 when it
// cannot be read.
int schemaVersion(Known& k)
{
    if (!k.versionRead && sqlite3_prepare_v2(k.db, "pragma schema_version", -1, &k.versionRead, nullptr) != SQLITE_OK) {
        sqlite3_finalize(k.versionRead);
        k.versionRead = nullptr;
        return -1;
    }
    const int version = sqlite3_step(k.versionRead) == SQLITE_ROW ? sqlite3_column_int(k.versionRead, 0) : -1;
    sqlite3_reset(k.versionRead);
    return version;
}

void refresh(Known& k)
{
    const int version = schemaVersion(k);
    if (version >= 0 && version == k.version) return;
    bool read = false;
    k.triggers = texts(k.db, "select lower(name) from sqlite_master where type = 'trigger'", &read);
    std::sort(k.triggers.begin(), k.triggers.end());
    k.columns.clear();
    // A read that failed is not kept: the next insert reads again.
    k.version = read ? version : -1;
}

std::string lowerName(std::string_view schema, std::string_view table)
{
    return platform::lowerAsciiGbk(schema) + "." + platform::lowerAsciiGbk(table);
}

bool mainSchema(std::string_view schema) { return schema.empty() || platform::equalsIgnoreCaseGbk(schema, "main"); }

std::string quotedName(std::string_view name)
{
    std::string out = "\"";
    for (const char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

bool hasTrigger(Known& k, const std::string& schema, const std::string& table)
{
    if (platform::equalsIgnoreCaseGbk(schema, "temp")) return false;
    if (mainSchema(schema)) return std::binary_search(k.triggers.begin(), k.triggers.end(), triggerName(table));
    return !texts(k.db, "select name from " + quotedName(schema) + ".sqlite_master where type = 'trigger' and lower(name) = '" +
                            triggerName(table) + "'")
                .empty();
}

const TableColumns& columnsOf(Known& k, const std::string& schema, const std::string& table)
{
    const std::string key = lowerName(schema, table);
    auto it = k.columns.find(key);
    if (it != k.columns.end()) return it->second;
    TableColumns c;
    sqlite3_stmt* st = nullptr;
    const std::string sql = "pragma " + (schema.empty() ? std::string() : quotedName(schema) + ".") + "table_info(" + quotedName(table) + ")";
    if (sqlite3_prepare_v2(k.db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            if (sqlite3_column_int(st, 5) != 0 && name && namesRowId(name)) c.idAt = static_cast<int>(c.names.size());
            c.names.emplace_back(name ? name : "");
        }
    }
    sqlite3_finalize(st);
    return k.columns.emplace(key, std::move(c)).first->second;
}

// The highest ID the table ever held, read now through a statement kept prepared; false when it
// cannot be read.
bool readTop(Known& k, const std::string& table, long long& top)
{
    sqlite3_stmt*& st = k.tops[platform::lowerAsciiGbk(table)];
    if (!st) {
        const std::string sql = "select max(ifnull((select max(ID) from " + quotedName(table) + "), 0), ifnull((select TOPID from " +
                                kTable + " where TBL = " + markedTable(table) + "), 0))";
        if (sqlite3_prepare_v2(k.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
            return false;
        }
    }
    const bool read = sqlite3_step(st) == SQLITE_ROW;
    if (read) top = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    return read;
}

// What one insert statement says: its target, its columns and where its rows begin.
struct Parsed {
    std::size_t verbAt = npos;  // "insert" or "replace"
    std::string schema, table;
    std::size_t nameAt = 0, nameEnd = 0;  // the target as written, schema included
    std::size_t headEnd = 0;              // after the target and its alias
    bool listed = false;
    std::size_t listOpen = 0, listClose = 0;
    std::vector<std::string> columns;
    enum Kind { Values, Select, Default, Unknown } kind = Unknown;
    std::size_t bodyAt = 0;
};

// Reads an insert; false when the statement is none (or not one the engine would take).
bool parse(std::string_view s, Parsed& p)
{
    std::size_t at = skipFill(s, 0);
    if (keyword(s, at, "with") != npos) {
        // The verb after the common table expressions, which stand in parentheses.
        at = walk(s, at, [&s](std::size_t i, int depth) {
            return depth == 0 && nameChar(s[i]) && (i == 0 || !nameChar(s[i - 1])) &&
                   (keyword(s, i, "insert") != npos || keyword(s, i, "replace") != npos || keyword(s, i, "select") != npos ||
                    keyword(s, i, "update") != npos || keyword(s, i, "delete") != npos || keyword(s, i, "values") != npos);
        });
        if (at == npos || at >= s.size()) return false;
    }
    p.verbAt = at;
    if (std::size_t end = keyword(s, at, "insert"); end != npos) {
        at = skipFill(s, end);
        if (std::size_t orEnd = keyword(s, at, "or"); orEnd != npos) {
            std::size_t wordEnd = 0;
            nameAt(s, skipFill(s, orEnd), wordEnd);
            at = skipFill(s, wordEnd);
        }
    } else if (std::size_t end = keyword(s, at, "replace"); end != npos) {
        at = skipFill(s, end);
    } else {
        return false;
    }
    if ((at = keyword(s, at, "into")) == npos) return false;
    p.nameAt = skipFill(s, at);
    std::size_t end = 0;
    p.table = nameAt(s, p.nameAt, end);
    if (p.table.empty()) return false;
    if (std::size_t dot = skipFill(s, end); dot < s.size() && s[dot] == '.') {
        p.schema = p.table;
        p.table = nameAt(s, skipFill(s, dot + 1), end);
        if (p.table.empty()) return false;
    }
    p.nameEnd = p.headEnd = end;
    at = skipFill(s, end);
    if (std::size_t asEnd = keyword(s, at, "as"); asEnd != npos) {
        nameAt(s, skipFill(s, asEnd), p.headEnd);
        at = skipFill(s, p.headEnd);
    }
    if (at < s.size() && s[at] == '(') {
        p.listed = true;
        p.listOpen = at;
        p.listClose = closing(s, at);
        if (p.listClose == npos) return false;
        for (const auto& [from, to] : items(s, p.listOpen, p.listClose)) {
            std::size_t nameEndAt = 0;
            p.columns.push_back(nameAt(s, skipFill(s, from), nameEndAt));
        }
        at = skipFill(s, p.listClose);
    }
    p.bodyAt = at;
    if (keyword(s, at, "values") != npos)
        p.kind = Parsed::Values;
    else if (keyword(s, at, "select") != npos || keyword(s, at, "with") != npos)
        p.kind = Parsed::Select;
    else if (std::size_t d = keyword(s, at, "default"); d != npos && keyword(s, skipFill(s, d), "values") != npos)
        p.kind = Parsed::Default;
    return true;
}

// One statement of the text as it is to run; refused true when it cannot be run under the rule.
std::string rewrite(Known& k, std::string_view s, bool literal, bool& refused)
{
    refused = false;
    const std::string given(s);
    Parsed p;
    if (!parse(s, p) || !hasTrigger(k, p.schema, p.table)) return given;
    int idAt = -1;
    for (std::size_t i = 0; i < p.columns.size(); ++i)
        if (namesRowId(p.columns[i])) idAt = static_cast<int>(i);
    std::size_t count = p.columns.size();
    if (!p.listed) {
        const TableColumns& c = columnsOf(k, p.schema, p.table);
        idAt = c.idAt;
        count = c.names.size();
        if (idAt < 0) {
            refused = true;
            return {};
        }
    }
    // Each new row's ID: by its place among rows of values (k), by its number among a select's rows.
    const std::string target(s.substr(p.nameAt, p.nameEnd - p.nameAt));
    std::string above;
    long long top = 0;
    const bool numbered = literal && mainSchema(p.schema) && readTop(k, p.table, top);
    if (numbered) {
        above = std::to_string(top);
    } else {
        const std::string marks = (mainSchema(p.schema) ? std::string() : quotedName(p.schema) + ".") + kTable;
        above = "(select max(ifnull(max(ID), 0), ifnull((select TOPID from " + marks + " where TBL = " + markedTable(p.table) +
                "), 0)) from " + target + ")";
    }
    auto rowId = [&](std::size_t row) { return numbered ? std::to_string(top + static_cast<long long>(row)) : above + " + " + std::to_string(row); };
    const std::string selectedId = above + " + row_number() over ()";
    const std::string withId = p.listed && idAt < 0 ? "ID," : "";

    if (p.kind == Parsed::Default) {
        const std::size_t valuesEnd = keyword(s, skipFill(s, keyword(s, p.bodyAt, "default")), "values");
        return given.substr(0, p.bodyAt) + "(ID) values (" + rowId(1) + ")" + given.substr(valuesEnd);
    }
    if (p.kind == Parsed::Values) {
        std::string out;
        std::size_t from = 0;
        if (idAt < 0) {
            out = given.substr(0, p.listOpen + 1) + withId;
            from = p.listOpen + 1;
        }
        std::size_t at = keyword(s, p.bodyAt, "values");
        for (std::size_t row = 1;; ++row) {
            const std::size_t open = skipFill(s, at);
            if (open >= s.size() || s[open] != '(') break;
            const std::size_t close = closing(s, open);
            if (close == npos) break;
            if (idAt < 0) {
                out += given.substr(from, open + 1 - from);
                out += rowId(row) + ",";
                from = open + 1;
            } else {
                const auto values = items(s, open, close);
                if (static_cast<std::size_t>(idAt) < values.size()) {
                    const auto [b, e] = values[static_cast<std::size_t>(idAt)];
                    out += given.substr(from, b - from);
                    out += "ifnull(" + given.substr(b, e - b) + ", " + rowId(row) + ")";
                    from = e;
                }
            }
            at = skipFill(s, close);
            if (at >= s.size() || s[at] != ',') break;
            ++at;
        }
        return out + given.substr(from);
    }
    if (p.kind != Parsed::Select) {
        refused = true;
        return {};
    }
    const std::size_t end = contentEnd(s, p.bodyAt);
    // An upsert or a returning clause after a select cannot be told from the select.
    if (topLevelWord(s, p.bodyAt, end, {"returning", "conflict"})) {
        refused = true;
        return {};
    }
    const std::size_t selectEnd = keyword(s, p.bodyAt, "select");
    const std::size_t first = selectEnd == npos ? npos : skipFill(s, selectEnd);
    // One select, each of its rows one row of the insert.
    const bool plain = selectEnd != npos && keyword(s, first, "distinct") == npos && keyword(s, first, "all") == npos &&
                       !topLevelWord(s, selectEnd, end, {"union", "intersect", "except", "window", "values"});
    if (plain && p.listed && idAt < 0) {
        // One row of the insert for each row of the select: the ID is its first column.
        return given.substr(0, p.listOpen + 1) + withId + given.substr(p.listOpen + 1, selectEnd - p.listOpen - 1) + " " + selectedId + "," +
               given.substr(selectEnd);
    }
    // A plain select naming the ID among its columns: the ID's column kept where it is given.
    if (plain && idAt >= 0) {
        const auto columns = resultColumns(s, selectEnd, end);
        if (static_cast<std::size_t>(idAt) < columns.size()) {
            const auto [b, e] = columns[static_cast<std::size_t>(idAt)];
            const std::string column = given.substr(b, e - b);
            const std::size_t star = column.find('*');
            if (star == std::string::npos || column.find_first_not_of(" \t\r\n", star + 1) != std::string::npos)
                return given.substr(0, b) + " ifnull(" + column + ", " + selectedId + ")" + given.substr(e);
        }
    }
    // Any other select gives its rows to a select of its own, which numbers them; a statement with
    // common table expressions of its own would need them inside.
    if (p.verbAt != skipFill(s, 0) || count == 0) {
        refused = true;
        return {};
    }
    std::string names, picked = idAt < 0 ? selectedId : std::string();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "fresh_c" + std::to_string(i + 1);
        names += (i ? "," : "") + name;
        const std::string value = static_cast<int>(i) == idAt ? "ifnull(" + name + ", " + selectedId + ")" : name;
        picked += (picked.empty() ? "" : ",") + value;
    }
    std::string out = given.substr(0, p.verbAt) + "with fresh_rows(" + names + ") as (" + given.substr(p.bodyAt, end - p.bodyAt) + ") ";
    if (p.listed)
        out += given.substr(p.verbAt, p.listOpen + 1 - p.verbAt) + withId + given.substr(p.listOpen + 1, p.listClose - p.listOpen - 1);
    else
        out += given.substr(p.verbAt, p.headEnd - p.verbAt);
    return out + " select " + picked + " from fresh_rows" + given.substr(end);
}

// The statements of the text: each from its start to its semicolon (or the text's end), a
// trigger's body inside its own.
std::vector<std::pair<std::size_t, std::size_t>> statementsOf(std::string_view s)
{
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t start = 0;
    const std::size_t end = walk(s, 0, [&](std::size_t i, int depth) {
        if (depth == 0 && s[i] == ';' && sqlite3_complete(std::string(s.substr(start, i + 1 - start)).c_str())) {
            out.emplace_back(start, i);
            start = i + 1;
        }
        return false;
    });
    if (end == npos) return {{0, s.size()}};
    if (skipFill(s, start) < s.size()) out.emplace_back(start, s.size());
    return out;
}

}  // namespace

void forget(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(knownMutex);
    known.erase(std::remove_if(known.begin(), known.end(), [db](const std::unique_ptr<Known>& k) { return k->db == db; }), known.end());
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

Insert freshIdInsert(sqlite3* db, std::string_view sql, bool reused)
{
    Insert out;
    if (!db) {
        out.sql = sql;
        return out;
    }
    const std::vector<std::pair<std::size_t, std::size_t>> statements = statementsOf(sql);
    // Only a single statement can take its IDs read beforehand: a later one would read before the
    // earlier ran.
    const bool literal = !reused && statements.size() == 1 && db && !sqlite3_get_autocommit(db);
    std::lock_guard<std::mutex> lock(knownMutex);
    Known& k = knownOf(db);
    refresh(k);
    std::size_t from = 0;
    for (const auto& [begin, end] : statements) {
        bool refused = false;
        const std::string one = rewrite(k, sql.substr(begin, end - begin), literal, refused);
        if (refused) {
            out.refusal = kRefusal + std::string(sql);
            return out;
        }
        out.sql.append(sql.substr(from, begin - from));
        out.sql += one;
        from = end;
    }
    out.sql.append(sql.substr(from));
    return out;
}

}  // namespace retiredids
