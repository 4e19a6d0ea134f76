#include "data/leancount.h"

#include "data/busytimeout.h"
#include "data/queryrewrite.h"
#include "platform/sqliteinteger.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace {

// The last rewritings asked for: a list's pages and its sub-lists count the same few statements.
struct LeanCountMemo {
    sqlite3* db;
    long long schema;
    std::string count;
    std::string lean;
};
constexpr std::size_t kLeanCountMemoSize = 16;
// Never destroyed: the program's connection closes at exit, after the file's statics are gone.
std::mutex& leanCountMemoMutex = *new std::mutex;
std::deque<LeanCountMemo>& leanCountMemo = *new std::deque<LeanCountMemo>;

// The file's schema cookie: any change of a table or index changes it, also one by another connection.
long long schemaCookie(sqlite3* db) { return platform::sqliteInteger(db, "pragma schema_version"); }

bool prepares(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) == SQLITE_OK && st;
    sqlite3_finalize(st);
    return ok;
}

// failed is set when the columns could not be read (the file held elsewhere).
sqlrewrite::TableColumns tableColumns(sqlite3* db, std::string_view table, bool& failed)
{
    sqlrewrite::TableColumns columns;
    // The name is one word of letters, digits and "_" (the rewriting reads no other), so it can stand in the text.
    std::string sql = "pragma table_info(" + std::string(table) + ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        failed = true;
        return {};
    }
    int keys = 0;
    std::string key;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [&](int col) {
            const unsigned char* p = sqlite3_column_text(st, col);
            return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
        };
        std::string name = text(1), type = text(2);
        columns.names.push_back(name);
        if (sqlite3_column_int(st, 5) > 0) {
            ++keys;
            if (sqlite3_stricmp(type.c_str(), "INTEGER") == 0) key = name;
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        failed = true;
        return {};
    }
    // Only a single-column integer key holds one row per value whatever the joined value's type.
    if (keys == 1) columns.rowKey = key;
    return columns;
}

}  // namespace

std::string leanCountQuery(sqlite3* db, std::string_view countSql)
{
    std::string count(countSql);
    if (!db) return count;
    // Read on the program's connection, outside the read the operator may stop: while another
    // workstation holds the file, the count goes as it is, and waits (stoppable) with the read.
    const NoLockWait quick;
    const long long schema = schemaCookie(db);
    {
        std::lock_guard<std::mutex> lock(leanCountMemoMutex);
        for (const LeanCountMemo& m : leanCountMemo)
            if (m.db == db && m.schema == schema && schema >= 0 && m.count == count) return m.lean;
    }
    // The items go first: a join that only brought a column to them may then go too.
    bool failed = schema < 0;
    std::string lean = sqlrewrite::withoutShownJoins(sqlrewrite::withoutCountedItems(count),
                                                     [db, &failed](std::string_view table) { return tableColumns(db, table, failed); });
    if (failed) return count;
    if (lean != count && (!prepares(db, count) || !prepares(db, lean))) lean = count;
    std::lock_guard<std::mutex> lock(leanCountMemoMutex);
    if (leanCountMemo.size() >= kLeanCountMemoSize) leanCountMemo.pop_front();
    leanCountMemo.push_back({db, schema, count, lean});
    return lean;
}

void forgetLeanCounts(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(leanCountMemoMutex);
    leanCountMemo.erase(std::remove_if(leanCountMemo.begin(), leanCountMemo.end(), [db](const LeanCountMemo& m) { return m.db == db; }),
                        leanCountMemo.end());
}
