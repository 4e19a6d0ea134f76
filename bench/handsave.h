#pragma once
// What the batch executor does for a document's stock postings and its number, written out by
// hand on the engine, for benchmarks that weigh a save against the same statements run directly.
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace handsave {

// The first column of the first row of a query, "" when there is none.
inline std::string firstValue(sqlite3* db, const std::string& sql, int column = 0)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    std::string v;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        v = p ? p : "";
    }
    sqlite3_finalize(st);
    return v;
}

// The column of a prepared statement by its name (letter case aside), -1 when it has none: a
// statement over "*" gets the table's columns in the order its file holds them, which an older
// or a newer file may hold otherwise.
inline int columnNamed(sqlite3_stmt* st, const char* name)
{
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        if (sqlite3_stricmp(sqlite3_column_name(st, i), name) == 0) return i;
    return -1;
}

// The value of the named column in the statement's current row, 0 without it.
inline double numberNamed(sqlite3_stmt* st, const char* name)
{
    const int column = columnNamed(st, name);
    return column < 0 ? 0 : sqlite3_column_double(st, column);
}

inline void exec(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
}

// A purchase of q pieces of the part at the unit price into warehouse 1: the stock row and the
// warehouse read, then the update with the averaged price (or the new row).
inline void postPurchase(sqlite3* db, const std::string& part, int q, int unit)
{
    sqlite3_stmt* st = nullptr;
    std::string sql = "select * from pjkc  where pjid ='" + part + "' AND KFID = '1'";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    bool found = sqlite3_step(st) == SQLITE_ROW;
    double q0 = found ? numberNamed(st, "Qty") : 0, p0 = found ? numberNamed(st, "Price") : 0;
    sqlite3_finalize(st);
    firstValue(db, "select * from kfsj  where ID  = '1'");
    // As the executor averages: a purchase that empties the stock keeps the stored price (its own
    // without one), and only a price above zero is written.
    const double total = unit * q + q0 * p0;
    double averaged = 0;
    if (std::abs(q + q0) < 1e-7)
        averaged = p0 > 0 ? 0 : unit;
    else if (std::abs(total) >= 1e-7)
        averaged = total / (q + q0);
    char price[32];
    std::snprintf(price, sizeof price, "%.4f", averaged);
    const std::string priceClause = averaged > 0 ? std::string(",Price = '") + price + "'" : std::string();
    if (found)
        exec(db, "update pjkc set  Qty= Qty +" + std::to_string(q) + priceClause + "  where KFID ='1' AND PJID ='" + part + "'");
    else
        exec(db, "insert into pjkc (PJID,KFID,Qty,Price) values ('" + part + "','1','" + std::to_string(q) + "','" + price + "');");
}

// The next number of a purchase (kind 2) made on 5 March 2024 written into the header: the kind
// read, the day's highest number, the duplicate test and the update.
inline void numberPurchase(sqlite3* db, const std::string& id)
{
    firstValue(db, "select * from klb where ID ='2'");
    sqlite3_stmt* st = nullptr;
    std::string sql = "select MAX(NO) as NO2,COUNT(*) AS CO from wxsj where KID ='2' and ZDRQ >='2024-03-05' and ZDRQ <='2024-03-05 23:59'";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    sqlite3_step(st);
    long long next = static_cast<long long>(numberNamed(st, "NO2")) + 1;
    sqlite3_finalize(st);
    char number[32];
    std::snprintf(number, sizeof number, "JH20240305-%04lld", next);
    firstValue(db, "select ID from wxsj where ID <>'" + id + "' AND KID ='2' and  BH = '" + number + "' limit 0,1");
    exec(db, "update wxsj set NO ='" + std::to_string(next) + "',BH = '" + number + "' where ID ='" + id + "'");
}

}  // namespace handsave
