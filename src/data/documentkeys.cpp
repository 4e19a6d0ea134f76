/*
 * Brings document keys stored like '123.0' back to '123' in one transaction, with a log entry for
 * each document touched. A first pass without the write lock gathers the key columns whose partial
 * index exists and looks for odd keys; if it finds none, the run ends with nothing written.
 * Otherwise the rows are read again under the lock, updated or deleted one by one, and their notes
 * inserted before the commit. A failure after the lock is taken rolls back rows and notes
 * together.
 */
#include "data/documentkeys.h"

#include "platform/retiredids.h"
#include "platform/sqliteinteger.h"

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace documentkeys {

namespace {

bool exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

bool hasIndex(sqlite3* db, const KeyColumn& key)
{
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "select 1 from sqlite_master where type = 'index' and name = ?", -1, &st, nullptr) == SQLITE_OK) {
        // The index name may be bound without a copy: it points to a literal in the static column
        // table, which outlives the statement.
        sqlite3_bind_text(st, 1, key.index, -1, SQLITE_STATIC);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

struct OddKey {
    long long rowid = 0;
    // The member is YGID for a wxyg row and empty for other tables; a NULL is read as empty too,
    // which matches the ifnull in the twin count.
    std::string key, member;
};

// The rows whose key is in the odd form, sought through the column's partial index.
bool oddKeys(sqlite3* db, const KeyColumn& key, std::vector<OddKey>& odd)
{
    const bool staff = std::string(key.table) == "wxyg";
    const std::string sql = "select rowid, " + std::string(key.column) + (staff ? ", YGID" : ", ''") + " from " + key.table + " where " +
                            oddFormCondition(key) + " order by rowid";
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
        // Rows are collected before any is changed, since an update of the key would alter the
        // very index this statement walks.
        odd.push_back({sqlite3_column_int64(st, 0), text(1), text(2)});
    }
    sqlite3_finalize(st);
    // Any end other than SQLITE_DONE means the list may be incomplete, so the caller gives up
    // rather than rewrite part of it.
    return rc == SQLITE_DONE;
}

// The columns whose index the file has, and whether any of them holds an odd key.
bool anyOdd(sqlite3* db, std::vector<KeyColumn>& indexed)
{
    indexed.clear();
    bool found = false;
    for (const KeyColumn& key : keyColumns()) {
        if (!hasIndex(db, key)) continue;
        indexed.push_back(key);
        const std::string sql = "select 1 from " + std::string(key.table) + " where " + oddFormCondition(key) + " limit 1";
        // After the first hit no further table is sought, but the loop runs on because the list of
        // indexed columns must be complete for the rewrite.
        found = found || platform::sqliteInteger(db, sql.c_str(), 0) == 1;
    }
    return found;
}

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

}  // namespace

const std::vector<KeyColumn>& keyColumns()
{
    static const std::vector<KeyColumn> columns = {
        {"wxmx", "DJID", "wxmx_djid_odd", "DJID GLOB '*.*'"},
        {"wxyg", "DJID", "wxyg_djid_odd", "DJID GLOB '*.*'"},
        {"wxfwxm", "DJID", "wxfwxm_djid_odd", "DJID GLOB '*.*'"},
        {"djfygl", "DJID", "djfygl_djid_odd", "DJID GLOB '*.*'"},
        {"cg_djfygl", "DJID", "cg_djfygl_djid_odd", "DJID GLOB '*.*'"},
        {"sfkmx", "DJID", "sfkmx_djid_odd", "DJID GLOB '*.*'"},
        {"sfkmx", "SFKDID", "sfkmx_sfkdid_odd", "SFKDID GLOB '*.*'"},
        {"cg_sfkmx", "DJID", "cg_sfkmx_djid_odd", "DJID GLOB '*.*'"},
        {"cg_sfkmx", "SFKDID", "cg_sfkmx_sfkdid_odd", "SFKDID GLOB '*.*'"},
        {"gzmx", "DJID", "gzmx_djid_odd", "DJID GLOB '*.*'"},
        {"hfmx", "DJID", "hfmx_djid_odd", "DJID GLOB '*.*'"},
        {"tctx", "DJID", "tctx_djid_odd", "DJID GLOB '*.*'"},
        {"pic", "DJID", "pic_djid_odd", "DJID GLOB '*.*'"},
        {"czjl", "DJID", "czjl_djid_odd", "DJID GLOB '*.*'"},
        {"wxfw", "DJID", "wxfw_djid_odd", "DJID GLOB '*.*'"},
        {"ygjlcf", "WXID", "ygjlcf_wxid_odd", "WXID GLOB '*.*'"},
        {"ts", "WXID", "ts_wxid_odd", "WXID GLOB '*.*'"}};
    return columns;
}

std::string oddFormCondition(const KeyColumn& key)
{
    // GLOB, not LIKE: the program's LIKE is its own function, which no index serves.
    const std::string c = key.column;
    // For '120.0' the rtrim leaves '120.', which ends in the point, and the part before it is all
    // digits, so it matches. '120.50' leaves '120.5' and is passed over, as is '1a.0' for its
    // letter.
    return "(" + std::string(key.odd) + " AND " + c + " GLOB '[0-9]*' AND rtrim(" + c + ",'0') GLOB '*.' AND substr(" + c + ",1,instr(" + c +
           ",'.')-1) NOT GLOB '*[^0-9]*')";
}

int rewrite(sqlite3* db)
{
    // An open transaction is refused because BEGIN cannot nest, and the rollback here would
    // otherwise take back the caller's work.
    if (!db || !sqlite3_get_autocommit(db) || sqlite3_db_readonly(db, "main") == 1) return 0;
    std::vector<KeyColumn> indexed;
    // Nothing in the form: one seek per column, and nothing written.
    if (!anyOdd(db, indexed)) return 0;

    if (!exec(db, "BEGIN IMMEDIATE")) return -1;
    const auto giveUp = [db] {
        exec(db, "ROLLBACK");
        return -1;
    };
    int changed = 0;
    // The notes, per document: what became of its rows.
    std::map<std::string, std::string> notes;
    for (const KeyColumn& key : indexed) {
        // Read under the lock: another workstation's opening may have done it meanwhile.
        std::vector<OddKey> odd;
        if (!oddKeys(db, key, odd)) return giveUp();
        const bool staff = std::string(key.table) == "wxyg";
        const std::string name = std::string(key.table) + "." + key.column;
        for (const OddKey& row : odd) {
            const std::string canonical = row.key.substr(0, row.key.find('.'));
            const std::string where = " where rowid = " + std::to_string(row.rowid);
            // One staff row per member and document: the payroll would pay him twice.
            const std::string twinSql =
                "select count(*) from wxyg where DJID = " + quoted(canonical) + " and ifnull(YGID,'') = " + quoted(row.member);
            // Counted afresh for each row, so it sees the updates made just before. With '123.0'
            // in row 5 and '123.00' in row 9 for one member and no '123' yet, row 5 becomes '123'
            // and row 9, now finding it, is deleted.
            const bool twin = staff && platform::sqliteInteger(db, twinSql.c_str(), 0) > 0;
            const std::string statement = twin ? "delete from wxyg" + where
                                               : "update " + std::string(key.table) + " set " + key.column + " = " + quoted(canonical) + where;
            if (!exec(db, statement)) return giveUp();
            ++changed;
            std::string& note = notes[canonical];
            note += std::string(note.empty() ? "" : "；") + name + " 行" + std::to_string(row.rowid) + " 的“" + row.key + "”" +
                    (twin ? "与本单同一员工的行重复，已删除" : "改为“" + canonical + "”");
        }
    }
    for (const auto& [document, note] : notes) {
        const retiredids::Insert insert = retiredids::freshIdInsert(
            db, "insert into czjl (MC, RQ, SZ, DJID) values (" + quoted(kNoteBy) + ", strftime('%Y-%m-%d %H:%M','now','localtime'), " +
                    quoted("单据键统一为整数形式：" + note) + ", " + quoted(document) + ")");
        if (!insert.refusal.empty() || !exec(db, insert.sql)) return giveUp();
    }
    // A COMMIT refused as busy leaves the transaction open, so it needs the rollback as well.
    if (!exec(db, "COMMIT")) return giveUp();
    return changed;
}

}  // namespace documentkeys
