#pragma once
// What the batch executor does for a document's stock postings and its number, written out by
// hand on the engine, for benchmarks that weigh a save against the same statements run directly.
#include <sqlite3.h>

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
    double q0 = found ? sqlite3_column_double(st, 3) : 0, p0 = found ? sqlite3_column_double(st, 7) : 0;
    sqlite3_finalize(st);
    firstValue(db, "select * from kfsj  where ID  = '1'");
    char price[32];
    std::snprintf(price, sizeof price, "%.4f", (unit * q + q0 * p0) / (q + q0));
    if (found)
        exec(db, "update pjkc set  Qty= Qty +" + std::to_string(q) + ",Price = '" + price + "'  where KFID ='1' AND PJID ='" + part + "'");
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
    long long next = sqlite3_column_int64(st, 0) + 1;
    sqlite3_finalize(st);
    char number[32];
    std::snprintf(number, sizeof number, "JH20240305-%04lld", next);
    firstValue(db, "select ID from wxsj where ID <>'" + id + "' AND KID ='2' and  BH = '" + number + "' limit 0,1");
    exec(db, "update wxsj set NO ='" + std::to_string(next) + "',BH = '" + number + "' where ID ='" + id + "'");
}

}  // namespace handsave
