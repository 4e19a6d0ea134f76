#include "data/documentkeys.h"

#include "platform/retiredids.h"
#include "platform/sqliteinteger.h"

#include <sqlite3.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace documentkeys {

namespace {

// "table.column" with the highest row ID looked at.
using Marks = std::map<std::string, long long>;

std::string markName(const KeyColumn& key) { return std::string(key.table) + "." + key.column; }

bool exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

bool hasColumn(sqlite3* db, const KeyColumn& key)
{
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "select 1 from pragma_table_info(?) where name = ? collate nocase", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.table, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, key.column, -1, SQLITE_STATIC);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

// The marks row's text, and whether there is one; false when it cannot be read (no sysinfo).
bool readMarks(sqlite3* db, Marks& marks, bool& stored)
{
    marks.clear();
    stored = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select SZ from sysinfo where BH = ? order by ID limit 1", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_bind_text(st, 1, kMarkKey, -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) {
        stored = true;
        const unsigned char* text = sqlite3_column_text(st, 0);
        const std::string all = text ? reinterpret_cast<const char*>(text) : "";
        std::size_t at = 0;
        while (at < all.size()) {
            std::size_t end = all.find(';', at);
            if (end == std::string::npos) end = all.size();
            const std::string pair = all.substr(at, end - at);
            if (const std::size_t eq = pair.find('='); eq != std::string::npos)
                marks[pair.substr(0, eq)] = std::atoll(pair.c_str() + eq + 1);
            at = end + 1;
        }
    }
    sqlite3_finalize(st);
    return true;
}

std::string marksText(const Marks& marks)
{
    std::string text;
    for (const auto& [name, top] : marks) text += (text.empty() ? "" : ";") + name + "=" + std::to_string(top);
    return text;
}

long long topRow(sqlite3* db, const KeyColumn& key)
{
    return platform::sqliteInteger(db, ("select max(rowid) from " + std::string(key.table)).c_str(), 0);
}

// The key columns the file has, with the highest row ID of each table now.
std::vector<std::pair<KeyColumn, long long>> presentColumns(sqlite3* db)
{
    std::vector<std::pair<KeyColumn, long long>> present;
    for (const KeyColumn& key : keyColumns())
        if (hasColumn(db, key)) present.emplace_back(key, topRow(db, key));
    return present;
}

// A file without the marks row that holds no key row (a new one) has nothing to look at either.
bool anyAboveMarks(const std::vector<std::pair<KeyColumn, long long>>& present, const Marks& marks)
{
    for (const auto& [key, top] : present) {
        const auto mark = marks.find(markName(key));
        if (top > (mark == marks.end() ? 0 : mark->second)) return true;
    }
    return false;
}

struct OddKey {
    long long rowid = 0;
    std::string key, member;
};

// The rows above the mark whose key is in the odd form. Without a mark the whole column is read,
// through its index where it has one (the rows' IDs are in it).
bool oddKeys(sqlite3* db, const KeyColumn& key, long long mark, std::vector<OddKey>& odd)
{
    const std::string column = key.column;
    const bool staff = std::string(key.table) == "wxyg";
    std::string sql = "select rowid, " + column + (staff ? ", YGID" : ", ''") + " from " + key.table + " where " + oddFormCondition(column);
    if (mark > 0) sql += " and rowid > " + std::to_string(mark);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto text = [st](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        odd.push_back({sqlite3_column_int64(st, 0), text(1), text(2)});
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

bool insert(sqlite3* db, const std::string& sql)
{
    const retiredids::Insert fresh = retiredids::freshIdInsert(db, sql);
    return fresh.refusal.empty() && exec(db, fresh.sql);
}

}  // namespace

const std::vector<KeyColumn>& keyColumns()
{
    static const std::vector<KeyColumn> columns = {
        {"wxmx", "DJID"},      {"wxyg", "DJID"},  {"wxfwxm", "DJID"},    {"djfygl", "DJID"},    {"cg_djfygl", "DJID"},
        {"sfkmx", "DJID"},     {"sfkmx", "SFKDID"}, {"cg_sfkmx", "DJID"}, {"cg_sfkmx", "SFKDID"}, {"gzmx", "DJID"},
        {"hfmx", "DJID"},      {"tctx", "DJID"},  {"pic", "DJID"},       {"czjl", "DJID"},      {"wxfw", "DJID"},
        {"ygjlcf", "WXID"},    {"ts", "WXID"}};
    return columns;
}

std::string oddFormCondition(const std::string& column)
{
    // GLOB, not LIKE: the program's LIKE is its own function, which no index serves and which is slower.
    return "(" + column + " GLOB '[0-9]*.*' AND rtrim(" + column + ",'0') GLOB '*.' AND substr(" + column + ",1,instr(" + column +
           ",'.')-1) NOT GLOB '*[^0-9]*')";
}

int rewrite(sqlite3* db)
{
    if (!db || !sqlite3_get_autocommit(db) || sqlite3_db_readonly(db, "main") == 1) return 0;
    Marks marks;
    bool stored = false;
    if (!readMarks(db, marks, stored)) return 0;
    // Nothing written since the last look: one seek per table, and nothing written.
    if (!anyAboveMarks(presentColumns(db), marks)) return 0;

    if (!exec(db, "BEGIN IMMEDIATE")) return -1;
    const auto giveUp = [db] {
        exec(db, "ROLLBACK");
        return -1;
    };
    // Read again under the lock: another workstation's opening may have done it meanwhile.
    if (!readMarks(db, marks, stored)) return giveUp();
    const std::vector<std::pair<KeyColumn, long long>> present = presentColumns(db);
    if (!anyAboveMarks(present, marks)) {
        exec(db, "ROLLBACK");
        return 0;
    }
    int changed = 0;
    // The notes, per document: what became of its rows.
    std::map<std::string, std::string> notes;
    for (const auto& [key, top] : present) {
        const std::string name = markName(key);
        const long long mark = marks.count(name) ? marks[name] : 0;
        if (top <= mark) continue;
        std::vector<OddKey> odd;
        if (!oddKeys(db, key, mark, odd)) return giveUp();
        const bool staff = std::string(key.table) == "wxyg";
        for (const OddKey& row : odd) {
            const std::string canonical = row.key.substr(0, row.key.find('.'));
            const std::string where = " where rowid = " + std::to_string(row.rowid);
            // One staff row per member and document: the payroll would pay him twice.
            const bool twin = staff && platform::sqliteInteger(db, ("select count(*) from wxyg where DJID = " + quoted(canonical) +
                                                                     " and ifnull(YGID,'') = " + quoted(row.member))
                                                                        .c_str(),
                                                                0) > 0;
            const std::string statement = twin ? "delete from wxyg" + where
                                               : "update " + std::string(key.table) + " set " + key.column + " = " + quoted(canonical) + where;
            if (!exec(db, statement)) return giveUp();
            ++changed;
            std::string& note = notes[canonical];
            note += std::string(note.empty() ? "" : "；") + name + " 行" + std::to_string(row.rowid) + " 的“" + row.key + "”" +
                    (twin ? "与本单同一员工的行重复，已删除" : "改为“" + canonical + "”");
        }
        marks[name] = top;
    }
    for (const auto& [document, note] : notes)
        if (!insert(db, "insert into czjl (MC, RQ, SZ, DJID) values (" + quoted(kNoteBy) + ", strftime('%Y-%m-%d %H:%M','now','localtime'), " +
                            quoted("单据键统一为整数形式：" + note) + ", " + quoted(document) + ")"))
            return giveUp();
    // The notes are the program's own, in the one form: the next opening need not look at them.
    if (!notes.empty())
        for (const auto& [key, top] : present)
            if (std::string(key.table) == "czjl") marks[markName(key)] = topRow(db, key);
    const std::string text = quoted(marksText(marks));
    if (stored ? !exec(db, "update sysinfo set SZ = " + text + " where BH = " + quoted(kMarkKey))
               : !insert(db, "insert into sysinfo (BH, MC, SZ) values (" + quoted(kMarkKey) + ", '单据键形式', " + text + ")"))
        return giveUp();
    if (!exec(db, "COMMIT")) return giveUp();
    return changed;
}

}  // namespace documentkeys
