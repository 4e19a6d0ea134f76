#include "data/listindexes.h"

#include "data/documentkeys.h"

#include "data/storelessrows.h"
#include "data/valuesearch.h"
#include "platform/gbktext.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>

namespace listindexes {
namespace {

// The names of the file's tables and indexes, letter case folded as the engine folds them.
std::set<std::string> schemaNames(sqlite3* db, const std::string& type)
{
    std::set<std::string> names;
    sqlite3_stmt* st = nullptr;
    std::string sql = "select name from sqlite_master where type = '" + type + "'";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return names;
    while (sqlite3_step(st) == SQLITE_ROW)
        if (const unsigned char* p = sqlite3_column_text(st, 0)) names.insert(platform::lowerAsciiGbk(reinterpret_cast<const char*>(p)));
    sqlite3_finalize(st);
    return names;
}

bool hasColumn(sqlite3* db, const std::string& table, const std::string& column)
{
    sqlite3_stmt* st = nullptr;
    const std::string sql = "pragma table_info(" + table + ")";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return true;  // nothing to learn
    bool found = false;
    while (!found && sqlite3_step(st) == SQLITE_ROW)
        if (const unsigned char* p = sqlite3_column_text(st, 1))
            found = platform::lowerAsciiGbk(reinterpret_cast<const char*>(p)) == platform::lowerAsciiGbk(column);
    sqlite3_finalize(st);
    return found;
}

// The file's index statements by name (letter case folded as the engine folds names).
std::map<std::string, std::string> indexStatements(sqlite3* db)
{
    std::map<std::string, std::string> statements;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select name, sql from sqlite_master where type = 'index' and sql is not null", -1, &st, nullptr) != SQLITE_OK)
        return statements;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(st, 0);
        const unsigned char* sql = sqlite3_column_text(st, 1);
        if (name && sql) statements[platform::lowerAsciiGbk(reinterpret_cast<const char*>(name))] = reinterpret_cast<const char*>(sql);
    }
    sqlite3_finalize(st);
    return statements;
}

// Two statements of one index alike but for letter case and spacing: the same index, whoever wrote it.
std::string shapeOf(const std::string& statement)
{
    std::string shape;
    for (char c : platform::lowerAsciiGbk(statement))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') shape += c;
    return shape;
}

// Whether the file holds the index by its name but of another shape (an earlier version's columns or
// condition): it is made anew. An index the engine made itself (no statement) is never one of ours.
bool otherShape(const std::map<std::string, std::string>& statements, const ListIndex& index)
{
    const auto found = statements.find(platform::lowerAsciiGbk(index.name));
    return found != statements.end() && shapeOf(found->second) != shapeOf(createStatement(index));
}

// The kind's index that reads the orders of a kind in the table's own order: where another index of
// the table serves a statement no better, the engine takes the one made last, so it is made anew
// whenever an index of its table before it in the list is made (an earlier shape remade, one added).
constexpr const char* kMadeLast = "wxsj_kid_id";

bool isMadeLast(const ListIndex& index) { return std::string(index.name) == kMadeLast; }

// The indexes of all() the file holds in their present shape: a successor of an earlier shape is
// missing(), made anew before the index it replaces may go.
std::set<std::string> inPresentShape(const std::set<std::string>& present, const std::map<std::string, std::string>& statements)
{
    std::set<std::string> current;
    for (const ListIndex& index : all())
        if (present.count(index.name) && !otherShape(statements, index)) current.insert(index.name);
    return current;
}

// A column that cannot be added now (busy or read-only file) is tried again at the next open.
void addMissingColumns(sqlite3* db, const std::set<std::string>& tables)
{
    for (const AddedColumn& c : addedColumns()) {
        if (!tables.count(c.table) || hasColumn(db, c.table, c.column)) continue;
        const std::string sql = std::string("ALTER TABLE ") + c.table + " ADD COLUMN " + c.column + " " + c.type;
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
}

}  // namespace

const std::vector<ListIndex>& all()
{
    static const std::vector<ListIndex> indexes = [] {
        std::vector<ListIndex> list = {
            // A document's lines, and the business-status report's cost of its lines from the index
            // alone. It takes the place of the shop's own wxmx_sy (DJID first too, 176 MB on a million
            // orders), so it is made first: that index goes as soon as this one is there, and the
            // indexes made after it take the pages it gave back rather than growing the file.
            {"wxmx_djid_cost", "wxmx", "DJID,CBDJ,SL"},
            // A partner's documents (the document query, its statement, the shipping list): in place of
            // the shop's own wxsj_sy (DWID first, then six columns no statement seeks past the partner:
            // 97 MB on a million orders), made before the other indexes of wxsj for the same reason.
            {"wxsj_dwid", "wxsj", "DWID"},
            // The lookups of every document save: the number's duplicate test, the day's highest number
            // of a kind and a work order's old-parts receipt.
            {"wxsj_bh", "wxsj", "BH"},
            {"wxsj_kid_zdrq", "wxsj", "KID,ZDRQ"},
            // Partial where a column is mostly empty (the orders never settled, never paid out, never
            // sent): the engine takes such an index for any comparison of the column, and the rows
            // without a value cost the file nothing.
            {"wxsj_zdygid", "wxsj", "ZDYGID", "ZDYGID IS NOT NULL"},
            {"wxsj_kid_hhzt", "wxsj", "KID,HHZT,ZH"},
            // With the columns the repair list's count tests of each order besides the intake date (its
            // list, states and store): a range of years is counted from the index alone. The key after
            // the date, so that a kind's orders in date order come in the order of their keys.
            {"wxsj_kid_rq", "wxsj", "KID,RQ,ID,HHZT,ZH,MDID"},
            // The repair list, its statistics and assessments over a range of the other order dates the
            // operator may choose: without these each read every order.
            {"wxsj_kid_gjrq", "wxsj", "KID,GJRQ", "KID='1' AND GJRQ IS NOT NULL"},
            {"wxsj_kid_yyrq", "wxsj", "KID,YYRQ", "KID='1' AND YYRQ IS NOT NULL"},
            {"wxsj_kid_qjrq", "wxsj", "KID,QJRQ", "KID='1' AND QJRQ IS NOT NULL"},
            // The dates of work orders and of every other kind: the follow-up list, the statistics, the
            // payroll period, the cash-flow reports, the order list's dated page. The date leads and the
            // kind follows, one index for every kind (a kind-led twin for the work orders would cost the
            // file as much again): a statement on the work orders over the date's range reads the range
            // and tests the kind in the key, provided it writes the kind so that the engine does not seek
            // by it (datedkind.h). The follow-up list counts and pages by store and follow-up result
            // from the index alone. Only the documents that hold the date: the other rows cost nothing.
            {"wxsj_wgrq", "wxsj", "WGRQ,KID,MDID,HFJG", "WGRQ IS NOT NULL"},
            {"wxsj_shrq", "wxsj", "SHRQ,KID", "SHRQ IS NOT NULL"},
            {"wxsj_fjrq", "wxsj", "FJRQ,KID,MDID,HFJG", "FJRQ IS NOT NULL"},
            {"wxsj_pgrq", "wxsj", "PGRQ,KID", "PGRQ IS NOT NULL"},
            // The payroll period's parts lines of a kind and the goods reports' lines of a period of some
            // kinds; over every kind, the lowest and highest key of a period's lines (the lines have no
            // index led by the date; the goods summary over every kind seeks each part's period instead).
            {"wxmx_kid_rq", "wxmx", "KID,RQ"},
            // A partner's statement through its settling partner.
            {"wxsj_jsdwid", "wxsj", "JSDWID", "JSDWID IS NOT NULL"},
            // The orders a payroll counted, released when the month is saved again.
            {"wxsj_jsid", "wxsj", "JSID", "JSID IS NOT NULL"},
            // The installation orders made from a sales line (S1): the search leaves its lines out, and
            // the making counts them under the write lock. Most orders name no line.
            {"wxsj_s1", "wxsj", "S1", "S1 IS NOT NULL"},
            // The app's confirmation time, a date the assessments may range over, led by the date as
            // the dates above. Most shops never fill it.
            {"wxsj_wxygh", "wxsj", "WXYGH,KID", "WXYGH IS NOT NULL"},
            // The orders dispatched to a store and not yet received there: 接单's list of its store's.
            // A received order leaves the index.
            {"wxsj_waiting", "wxsj", "PDBMID", "PDBMID > 0 AND (JDYID is null or JDYID='')"},
            // The rows an older file holds without a store, which the open gives the first store: found
            // at once, so that a file with none left is not read through at every open.
            {"wxsj_nostore", "wxsj", "MDID", storelessrows::kCondition},
            {"djfygl_nostore", "djfygl", "MDID", storelessrows::kCondition},
            {"sfkmx_nostore", "sfkmx", "MDID", storelessrows::kCondition},
            {"ts_nostore", "ts", "MDID", storelessrows::kCondition},
            {"khsj_nostore", "khsj", "MDID", storelessrows::kCondition},
            {"ygsj_nostore", "ygsj", "MDID", storelessrows::kCondition},
            // The deletes of a warehouse, a member and a partner ask whether any row still names it: one
            // seek each. The lines' three columns share one index (warehouses and members are few, so a
            // member's or partner's lines are sought once per warehouse, or per warehouse and member:
            // 78 MB on a million orders against 110 MB for an index each). Each holds a condition that
            // only those questions name (columnHolds, windowdata.cpp), so that no other statement's plan
            // changes: a member's index taken for the order of a grouping reads every staff line.
            {"wxmx_kfid_ygid_dwid", "wxmx", "KFID,YGID,DWID", "coalesce(KFID,YGID,DWID) IS NOT NULL"},
            {"wxsj_kfid_ygid", "wxsj", "KFID,YGID", "coalesce(KFID,YGID) IS NOT NULL"},
            // Only the transfers and the returns name a second warehouse.
            {"wxsj_tokfid", "wxsj", "TOKFID", "TOKFID <> ''"},
            {"wxsj_fpkfid", "wxsj", "FPKFID", "FPKFID <> ''"},
            {"wxyg_ygid", "wxyg", "YGID", "YGID <> ''"},
            {"sfkmx_dwid", "sfkmx", "DWID", "DWID <> ''"},
            // A partner's child cards; most partners have no parent.
            {"khsj_zmp", "khsj", "ZMP", "ZMP <> ''"},
            // The business-status report's month sums from the indexes alone: the repair orders' amounts
            // and every kind's totals of a date range (a store's too), rather than a read of each
            // document of the years asked for (the lines' cost: wxmx_djid_cost above). Also every
            // statement over a range of the documents' date, of every kind: the document query, the
            // reports, the money before a period.
            {"wxsj_rq_sums", "wxsj", "RQ,KID,MDID,HJJE,QTF,JCF,CLF,JSLB"},
            // Made after the other kind indexes: where they serve a statement no better, the engine takes
            // the one made last, and this one reads the orders of a kind in the table's own order.
            {"wxsj_kid_id", "wxsj", "KID,ID,HHZT,ZH"},
            {"wxmx_pjid_rq_id", "wxmx", "PJID,RQ,ID DESC"},
            {"wxmx_gdid", "wxmx", "GDID", "GDID IS NOT NULL"},
            // The sold goods marked for installing, of any kind: the installation list starts from them.
            {"wxmx_xaz", "wxmx", "DJID", "XAZ='真'"},
            // The stock lists: each part's stock rows in a row, so the sums per part need no sort.
            {"pjkc_pjid", "pjkc", "PJID,KFID,Qty,JJSL,Price"},
            {"wxfwxm_djid", "wxfwxm", "DJID"},
            {"sfkmx_djid", "sfkmx", "DJID"},
            {"sfkmx_sfkdid", "sfkmx", "SFKDID"},
            {"djfygl_djid", "djfygl", "DJID"},
            {"djfygl_dwid", "djfygl", "DWID,ZHID"},
            // A partner's ledger: its postings in date order, so that a page and the sums before it need no sort.
            {"djfygl_dwid_rq", "djfygl", "DWID,RQ"},
            {"khsj_gddh", "khsj", "GDDH"},
            {"khsj_yddh", "khsj", "YDDH"},
            {"czjl_djid", "czjl", "DJID"},
            {"czjl_rq", "czjl", "RQ"},
            // The two stocktaking lists join the counted lines of one warehouse by part.
            {"kctzmx_kfid_pjid", "kctzmx", "KFID,PJID"},
            // The attendance sheet reads the clock records of one day at a time, and the period's records;
            // the rewards list reads a date range in date order, the payroll its period's.
            {"kqdk_rq", "kqdk", "RQ"},
            {"ygjlcf_rq", "ygjlcf", "RQ"},
            // The penalties of a period summed by kind from the index alone (the business-status report
            // reaches a document's lines by their text key through wxmx_djid_cost).
            {"ts_rq", "ts", "RQ,KID,CHHJ"},
            // The opening amount of the accounts summed from the index alone.
            {"sfkmx_kid_zhid", "sfkmx", "KID,ZHID,JE"},
            // The service reports: the lines of a period.
            {"wxfwxm_rq", "wxfwxm", "RQ"},
        };
        // A document's keys another program stored as a real, which the opening rewrites: found at once,
        // so that a file with none is not read through at every opening (documentkeys.h).
        for (const documentkeys::KeyColumn& key : documentkeys::keyColumns()) list.push_back({key.index, key.table, key.column, key.odd});
        // The search area's boxes of few values, each over the work orders that hold a value in its column
        // (valuesearch.cpp): made before the kind's index above, for the reason given there.
        std::vector<ListIndex> values;
        for (const valuesearch::ValueColumn& c : valuesearch::columns()) values.push_back({c.index, "wxsj", c.indexed, c.condition});
        const auto kind = std::find_if(list.begin(), list.end(), [](const ListIndex& x) { return std::string(x.name) == "wxsj_kid_id"; });
        list.insert(kind, values.begin(), values.end());
        return list;
    }();
    return indexes;
}

const std::vector<SupersededIndex>& supersededIndexes()
{
    static const std::vector<SupersededIndex> indexes = {
        // The ledger's index without its order.
        {"wxmx_pjid_rq", "wxmx_pjid_rq_id"},
        // Indexes whose leading columns another already holds, which serves their statements as
        // well: a document's lines (the statements that show them name their order), and the
        // documents of a date range.
        {"wxmx_djid", "wxmx_djid_cost"},
        {"wxsj_rq", "wxsj_rq_sums"},
        // The shop's own indexes that narrower ones serve as well (a document's lines, a partner's
        // documents), and the date indexes that one index of the date now serves.
        {"wxmx_sy", "wxmx_djid_cost"},
        {"wxsj_sy", "wxsj_dwid"},
        {"wxmx_rq", "wxmx_kid_rq"},
        {"wxsj_kid_rq_sums", "wxsj_rq_sums"},
        // The work orders' own indexes of a date, which the date's index of every kind now serves.
        {"wxsj_kid_wgrq", "wxsj_wgrq"},
        {"wxsj_kid_shrq", "wxsj_shrq"},
        {"wxsj_kid_fjrq", "wxsj_fjrq"},
        {"wxsj_kid_pgrq", "wxsj_pgrq"},
    };
    return indexes;
}

const std::vector<AddedColumn>& addedColumns()
{
    // The counted lines name their sheet's year and the part a second time.
    static const std::vector<AddedColumn> columns = {
        {"kctzmx", "BH", "CHAR(50)"},
        {"kctzmx", "DWID", "CHAR(20)"},
        // The store a warehouse counts in (see warehousestores.h).
        {"kfsj", "MDID", "CHAR(20)"},
    };
    return columns;
}

bool supersededLeft(sqlite3* db)
{
    if (!db) return false;
    const std::set<std::string> present = schemaNames(db, "index");
    const std::set<std::string> current = inPresentShape(present, indexStatements(db));
    for (const SupersededIndex& old : supersededIndexes())
        if (present.count(old.name) && current.count(old.successor)) return true;
    return false;
}

std::string createStatement(const ListIndex& index)
{
    std::string statement = std::string("CREATE INDEX ") + index.name + " ON " + index.table + "(" + index.columns + ")";
    if (index.where) statement += std::string(" WHERE ") + index.where;
    return statement;
}

// Whether the table has, or gains at the opening, every column the index names: an index that
// can never be made is no work left for an opening.
bool makeable(sqlite3* db, const ListIndex& index)
{
    const std::string columns = index.columns;
    for (std::size_t at = 0; at <= columns.size();) {
        const std::size_t comma = std::min(columns.find(',', at), columns.size());
        // The column's name, without its order ("ID DESC").
        const std::string named = columns.substr(at, comma - at);
        const std::string column = named.substr(0, named.find(' '));
        bool added = false;
        for (const AddedColumn& c : addedColumns()) added = added || (index.table == std::string(c.table) && column == c.column);
        if (!added && !hasColumn(db, index.table, column)) return false;
        at = comma + 1;
    }
    return true;
}

std::vector<ListIndex> missing(sqlite3* db)
{
    std::vector<ListIndex> lacking;
    if (!db) return lacking;
    const std::set<std::string> tables = schemaNames(db, "table");
    const std::set<std::string> present = schemaNames(db, "index");
    const std::map<std::string, std::string> statements = indexStatements(db);
    std::set<std::string> tablesLacking;
    for (const ListIndex& index : all()) {
        const bool remade = isMadeLast(index) && tablesLacking.count(index.table);
        if ((!present.count(index.name) || otherShape(statements, index) || remade) && tables.count(index.table) && makeable(db, index)) {
            lacking.push_back(index);
            tablesLacking.insert(index.table);
        }
    }
    return lacking;
}

std::vector<std::string> createMissing(sqlite3* db, const std::function<void(const ListIndex&)>& tell)
{
    std::vector<std::string> made;
    if (!db) return made;
    std::set<std::string> tables = schemaNames(db, "table");
    addMissingColumns(db, tables);
    std::set<std::string> present = schemaNames(db, "index");
    const std::map<std::string, std::string> statements = indexStatements(db);
    std::set<std::string> tablesMade;
    // An index made obsolete goes only once its successor is there in its present shape, so no open
    // leaves the list without either; and at once, so that the indexes made after it take the pages
    // it gave back rather than growing the file.
    std::set<std::string> current = inPresentShape(present, statements);
    const auto dropSuperseded = [&] {
        for (const SupersededIndex& old : supersededIndexes())
            if (current.count(old.successor) && present.count(old.name) &&
                sqlite3_exec(db, (std::string("DROP INDEX ") + old.name).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
                present.erase(old.name);
    };
    dropSuperseded();
    for (const ListIndex& index : all()) {
        const bool reshaped = present.count(index.name) && (otherShape(statements, index) || (isMadeLast(index) && tablesMade.count(index.table)));
        if ((present.count(index.name) && !reshaped) || !tables.count(index.table)) continue;
        // The index of the earlier shape goes in the same transaction as the new one is made: a file
        // busy now keeps it until the next opening.
        const std::string statement =
            reshaped ? "SAVEPOINT kv_reshape; DROP INDEX " + std::string(index.name) + "; " + createStatement(index) + "; RELEASE kv_reshape"
                     : createStatement(index);
        int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr);
        if (reshaped && rc != SQLITE_OK && !sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK TO kv_reshape; RELEASE kv_reshape", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) {
            made.emplace_back(index.name);
            tablesMade.insert(index.table);
            current.insert(index.name);
            dropSuperseded();
            if (tell) tell(index);
        } else if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED || (rc & 0xff) == SQLITE_READONLY)
            break;  // the rest would wait or fail the same way
    }
    return made;
}

}  // namespace listindexes
