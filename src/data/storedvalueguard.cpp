#include "data/storedvalueguard.h"

#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "platform/gbktext.h"
#include "platform/typedinput.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct GuardedColumn {
    std::string name;
    bool number = false;
    int width = 0;   // CHAR(n): n; otherwise 0
    int index = -1;  // its place in the table's row
};

struct GuardedTable {
    std::string name;
    std::vector<GuardedColumn> columns;
};

using GuardedTables = std::map<std::string, GuardedTable, std::less<>>;

// Up to this many values per call, well within the engine's limit on arguments.
constexpr std::size_t kChunk = 50;

std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

GuardedColumn columnFromDeclaration(std::string name, const std::string& declared)
{
    GuardedColumn column;
    column.name = std::move(name);
    const std::string type = upper(declared);
    column.number = type.find("INT") != std::string::npos || type.find("REAL") != std::string::npos ||
                    type.find("DOUB") != std::string::npos || type.find("FLOA") != std::string::npos ||
                    type.find("NUMERIC") != std::string::npos || type.find("DECIMAL") != std::string::npos;
    const std::size_t open = type.find('(');
    if (!column.number && type.rfind("CHAR", 0) == 0 && open != std::string::npos)
        column.width = std::atoi(type.c_str() + open + 1);
    return column;
}

std::string quotedName(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// "" when the value may be stored in the column, else the reason.
std::string valueProblem(const GuardedColumn& column, sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) return std::string();
    if (column.number) {
        if (type == SQLITE_INTEGER) return std::string();
        if (type == SQLITE_FLOAT) {
            const double v = sqlite3_value_double(value);
            if (std::isfinite(v) && std::fabs(v) < storedNumberLimit) return std::string();
            return "超出范围";
        }
        // An empty text reads as 0 everywhere and is what a blank field has always stored.
        if (type == SQLITE_TEXT && sqlite3_value_bytes(value) == 0) return std::string();
        return "不是数字";
    }
    if (column.width > 0 && type != SQLITE_BLOB) {
        const int bytes = sqlite3_value_bytes(value);
        if (bytes > column.width) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return platform::widthProblem(std::string_view(text ? text : "", static_cast<std::size_t>(bytes)),
                                          column.width);
        }
    }
    return std::string();
}

bool sameValue(sqlite3_value* x, sqlite3_value* y)
{
    const int tx = sqlite3_value_type(x);
    const int ty = sqlite3_value_type(y);
    if (tx != ty) return false;
    if (tx == SQLITE_NULL) return true;
    if (tx == SQLITE_INTEGER) return sqlite3_value_int64(x) == sqlite3_value_int64(y);
    if (tx == SQLITE_FLOAT) {
        const double a = sqlite3_value_double(x), b = sqlite3_value_double(y);
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    const int n = sqlite3_value_bytes(x);
    if (n != sqlite3_value_bytes(y)) return false;
    return n == 0 || std::memcmp(sqlite3_value_blob(x), sqlite3_value_blob(y), static_cast<std::size_t>(n)) == 0;
}

std::string refusal(const GuardedTable& table, const GuardedColumn& column, sqlite3_value* value, const std::string& problem)
{
    const int type = sqlite3_value_type(value);
    std::string shown;
    if (type == SQLITE_TEXT || type == SQLITE_FLOAT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        shown = text ? text : "";
        if (shown.size() > 40) shown = shown.substr(0, 40) + "…";
    }
    return std::string(storedValueRefusal) + "字段 " + column.name + "（表 " + table.name + "）" +
           (shown.empty() ? std::string() : "的值“" + shown + "”") + problem;
}

// kv_stored(table, first column, pairs, values...): pairs 1 gives new and old value of each column
// in turn, and a column whose value does not change is not checked.
void storedFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* tables = static_cast<const GuardedTables*>(sqlite3_user_data(context));
    const auto* tableName = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto found = tables->find(std::string_view(tableName ? tableName : ""));
    if (found == tables->end()) return sqlite3_result_null(context);
    const GuardedTable& table = found->second;
    const std::size_t first = static_cast<std::size_t>(sqlite3_value_int(argv[1]));
    const bool pairs = sqlite3_value_int(argv[2]) != 0;
    const std::size_t step = pairs ? 2 : 1;
    for (int a = 3, k = 0; a < argc; a += static_cast<int>(step), ++k) {
        const std::size_t index = first + static_cast<std::size_t>(k);
        if (index >= table.columns.size()) break;
        sqlite3_value* value = argv[a];
        if (pairs && a + 1 < argc && sameValue(value, argv[a + 1])) continue;
        const std::string problem = valueProblem(table.columns[index], value);
        if (problem.empty()) continue;
        const std::string message = refusal(table, table.columns[index], value, problem);
        sqlite3_result_error(context, message.c_str(), static_cast<int>(message.size()));
        return;
    }
    sqlite3_result_null(context);
}

// What the engine showed of an insert's row as it wrote it (its preupdate hook): the row ID and the
// refusal of its values ("" when sound), taken by the insert's trigger in place of a read of the row.
struct InsertVerdict {
    sqlite3_int64 row = 0;
    bool judged = false;
    std::string refusal;
};

// The guarded columns of the row with the given row ID, as the insert left them, each checked as an
// update's changed value is.
struct RowReads {
    std::map<std::string, sqlite3_stmt*, std::less<>> statements;
    std::map<std::string, InsertVerdict, std::less<>> verdicts;
    ~RowReads()
    {
        for (auto& [table, st] : statements) sqlite3_finalize(st);
    }
};

// The row reads of each connection, finalized before it closes (see forgetStoredValueGuard).
std::map<sqlite3*, std::unique_ptr<RowReads>>& rowReads()
{
    // Never destroyed: the program's connection closes as static objects go away.
    static auto* reads = new std::map<sqlite3*, std::unique_ptr<RowReads>>;
    return *reads;
}

// kv_stored_row(table, row ID), after an insert: the verdict the row was given as the engine wrote
// it, or else the row read back by its row ID. A statement that names every column in a trigger
// costs its compiling at each insert statement, which a batch of many single-row inserts (an
// import) paid once per row.
void storedRowFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* tables = static_cast<const GuardedTables*>(sqlite3_user_data(context));
    const auto* tableName = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto found = tables->find(std::string_view(tableName ? tableName : ""));
    if (found == tables->end()) return sqlite3_result_null(context);
    const GuardedTable& table = found->second;
    sqlite3* db = sqlite3_context_db_handle(context);
    std::unique_ptr<RowReads>& reads = rowReads()[db];
    if (!reads) reads = std::make_unique<RowReads>();
    // The row as the engine wrote it, judged then; read back only when that is not this row's.
    if (const auto verdict = reads->verdicts.find(table.name);
        verdict != reads->verdicts.end() && verdict->second.judged && verdict->second.row == sqlite3_value_int64(argv[1])) {
        verdict->second.judged = false;
        const std::string& refused = verdict->second.refusal;
        if (!refused.empty()) return sqlite3_result_error(context, refused.c_str(), static_cast<int>(refused.size()));
        return sqlite3_result_null(context);
    }
    sqlite3_stmt*& st = reads->statements[table.name];
    if (!st) {
        std::string sql = "select ";
        for (std::size_t i = 0; i < table.columns.size(); ++i) sql += (i ? "," : "") + quotedName(table.columns[i].name);
        sql += " from main." + quotedName(table.name) + " where rowid = ?";
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
            return sqlite3_result_error(context, "kv_stored_row", -1);
        }
    }
    sqlite3_bind_value(st, 1, argv[1]);
    std::string message;
    if (sqlite3_step(st) == SQLITE_ROW) {
        for (std::size_t i = 0; i < table.columns.size() && message.empty(); ++i) {
            sqlite3_value* value = sqlite3_column_value(st, static_cast<int>(i));
            const std::string problem = valueProblem(table.columns[i], value);
            if (!problem.empty()) message = refusal(table, table.columns[i], value, problem);
        }
    }
    sqlite3_reset(st);
    if (!message.empty()) return sqlite3_result_error(context, message.c_str(), static_cast<int>(message.size()));
    sqlite3_result_null(context);
}

// The preupdate hook: each insert into a guarded table judged as the engine writes the row.
void judgeInsert(void* shared, sqlite3* db, int op, const char* database, const char* name, sqlite3_int64, sqlite3_int64 row)
{
    if (op != SQLITE_INSERT || !name || !database || std::strcmp(database, "main") != 0) return;
    const auto* tables = static_cast<const GuardedTables*>(shared);
    const auto found = tables->find(std::string_view(name));
    if (found == tables->end()) return;
    std::unique_ptr<RowReads>& reads = rowReads()[db];
    if (!reads) reads = std::make_unique<RowReads>();
    auto verdict = reads->verdicts.find(found->first);
    if (verdict == reads->verdicts.end()) verdict = reads->verdicts.emplace(found->first, InsertVerdict{}).first;
    InsertVerdict& v = verdict->second;
    v.row = row;
    v.judged = false;
    v.refusal.clear();
    for (const GuardedColumn& c : found->second.columns) {
        sqlite3_value* value = nullptr;
        if (c.index < 0 || sqlite3_preupdate_new(db, c.index, &value) != SQLITE_OK || !value) return;
        const std::string problem = valueProblem(c, value);
        if (!problem.empty()) {
            v.refusal = refusal(found->second, c, value, problem);
            break;
        }
    }
    v.judged = true;
}

bool hasRowId(sqlite3* db, const std::string& table)
{
    sqlite3_stmt* st = nullptr;
    bool rowid = false;
    if (sqlite3_prepare_v2(db, ("select rowid from main." + quotedName(table) + " limit 0").c_str(), -1, &st, nullptr) == SQLITE_OK) rowid = true;
    sqlite3_finalize(st);
    return rowid;
}

// The body of a trigger: one call per chunk of columns, with OLD beside NEW for an update.
std::string triggerBody(const GuardedTable& table, bool update)
{
    std::string body;
    for (std::size_t first = 0; first < table.columns.size(); first += kChunk) {
        body += "select kv_stored(" + quoteSql(table.name) + "," + std::to_string(first) + "," + (update ? "1" : "0");
        for (std::size_t i = first; i < table.columns.size() && i < first + kChunk; ++i) {
            body += ",NEW." + quotedName(table.columns[i].name);
            if (update) body += ",OLD." + quotedName(table.columns[i].name);
        }
        body += ");";
    }
    return body;
}

// The columns of the table that have a rule (the row ID aside); false when the table cannot be read.
bool readColumns(sqlite3* db, const std::string& table, std::vector<GuardedColumn>& columns)
{
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, ("pragma main.table_info(" + quotedName(table) + ")").c_str(), -1, &info, nullptr) != SQLITE_OK)
        return false;
    while (sqlite3_step(info) == SQLITE_ROW) {
        const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
        const auto* declared = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
        const bool key = sqlite3_column_int(info, 5) != 0;
        GuardedColumn c = columnFromDeclaration(column ? column : "", declared ? declared : "");
        c.index = sqlite3_column_int(info, 0);
        // Columns the program has always filled with what their declaration does not describe: a
        // shift's clock times ("08:30") in kqsz's INTEGER columns, a password's sealed hash, which
        // is longer than ygsj.MM's declared width. Nobody types either as it is stored.
        if (table == "kqsz" && (c.name == "RQ" || c.name == "RQ1")) c.number = false;
        // An order state's 报警 is free text read by its leading number ("3天").
        if (table == "ztk" && c.name == "BJSJ") c.number = false;
        if (table == "ygsj" && c.name == "MM") c.width = 0;
        // The row ID is the engine's own; a column without a rule needs no check.
        if (!key && (c.number || c.width > 0)) columns.push_back(std::move(c));
    }
    sqlite3_finalize(info);
    return true;
}

std::map<std::string, std::vector<GuardedColumn>>& openedColumns()
{
    static std::map<std::string, std::vector<GuardedColumn>> columns;
    return columns;
}

}  // namespace

std::string fitToColumn(std::string_view table, std::string_view column, std::string_view text)
{
    const int width = storedColumnRule(table, column).width;
    if (width <= 0 || text.size() <= static_cast<std::size_t>(width)) return std::string(text);
    const auto room = static_cast<std::size_t>(width);
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + (static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.size() ? 2 : 1);
        if (next > room) break;
        end = next;
    }
    return std::string(text.substr(0, end));
}

StoredColumnRule storedColumnRule(std::string_view table, std::string_view column)
{
    StoredColumnRule rule;
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    std::vector<GuardedColumn> read;
    const std::vector<GuardedColumn>* columns = &read;
    // The declarations read when the file was opened: a read now would wait on another
    // workstation's lock once for every field a save checks. Looked at in place, not copied: a
    // save asks for each of an order's fields, and the order has over a hundred columns.
    if (const auto cached = openedColumns().find(std::string(table)); cached != openedColumns().end())
        columns = &cached->second;
    else if (!programDatabase.handle() || !readColumns(programDatabase.handle(), std::string(table), read))
        return rule;
    for (const GuardedColumn& c : *columns) {
        if (!platform::equalsIgnoreCaseGbk(c.name, column)) continue;
        rule.known = true;
        rule.number = c.number;
        rule.width = c.width;
    }
    // Figures that are never below zero: a part's prices and stock limits, a member's basic wage,
    // a service item's fee and commission.
    struct Figure {
        std::string_view table;
        std::string_view column;
    };
    static const Figure positiveFigures[] = {
        {"pjsj", "JHJ"},  {"pjsj", "WXJ"},  {"pjsj", "XSJ"},  {"pjsj", "XJHJ"}, {"pjsj", "XWXJ"}, {"pjsj", "XXSJ"},
        {"pjsj", "ZDKC"}, {"pjsj", "ZXKC"}, {"ygsj", "JBGZ"}, {"fwxm", "JE"},   {"fwxm", "FWTC"},
    };
    if (rule.number)
        for (const Figure& f : positiveFigures)
            if (table == f.table && upper(std::string(column)) == f.column) rule.negative = false;
    return rule;
}

void forgetStoredValueGuard(sqlite3* db)
{
    // The hook reads the tables' list, which goes with the guard's functions.
    if (db) sqlite3_preupdate_hook(db, nullptr, nullptr);
    rowReads().erase(db);
}

bool registerStoredValueGuard(sqlite3* db)
{
    forgetStoredValueGuard(db);
    auto tables = std::make_unique<GuardedTables>();
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db, "select name from main.sqlite_master where type='table' and name not like 'sqlite%'", -1,
                           &list, nullptr) != SQLITE_OK)
        return false;
    std::vector<std::string> names;
    while (sqlite3_step(list) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);

    // Every table, those without a rule too, so that no save reads a declaration again; taken
    // over whole or not at all.
    std::map<std::string, std::vector<GuardedColumn>> opened;
    for (const std::string& name : names) {
        // The search index's own tables are written by the program alone, key by key.
        if (name.rfind("wxsj_substrings", 0) == 0) continue;
        GuardedTable table;
        table.name = name;
        if (!readColumns(db, name, table.columns)) return false;
        opened.emplace(name, table.columns);
        if (!table.columns.empty()) tables->emplace(name, std::move(table));
    }
    openedColumns() = std::move(opened);
    // The engine owns the list from here: it frees it when the function goes, or at once when the
    // function cannot be registered.
    GuardedTables* shared = tables.release();
    if (sqlite3_create_function_v2(db, "kv_stored", -1, SQLITE_UTF8, shared, storedFunction, nullptr, nullptr,
                                   [](void* p) { delete static_cast<GuardedTables*>(p); }) != SQLITE_OK)
        return false;

    if (sqlite3_create_function_v2(db, "kv_stored_row", 2, SQLITE_UTF8, shared, storedRowFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_preupdate_hook(db, judgeInsert, shared);

    std::string script;
    for (const auto& [name, table] : *shared) {
        const std::string on = " on main." + quotedName(name) + " begin ";
        if (hasRowId(db, name))
            script += "create temp trigger if not exists " + quotedName("kv_guard_insert_" + name) + " after insert" + on +
                      "select kv_stored_row(" + quoteSql(name) + ", NEW.rowid); end;";
        else
            script += "create temp trigger if not exists " + quotedName("kv_guard_insert_" + name) + " before insert" + on +
                      triggerBody(table, false) + " end;";
        script += "create temp trigger if not exists " + quotedName("kv_guard_update_" + name) + " before update" + on +
                  triggerBody(table, true) + " end;";
    }
    return sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}
