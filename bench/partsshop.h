#pragma once
// The shop of the parts benchmarks: 100,000 parts with a stock row in each of 3 warehouses (the
// second a staff store), one part in ten without stock, one in fifty retired. Made once under the
// build folder (benchdata/parts100000/kv_data.wdb) from the build's blank database.
#include "shopdata.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace partsshop {

namespace fs = std::filesystem;
constexpr long kParts = 100000;
constexpr long kWarehouses = 3;

inline fs::path partsShop()
{
    fs::path build = shopdata::executableFolder().parent_path();
    fs::path folder = build / "benchdata" / ("parts" + std::to_string(kParts));
    fs::path file = folder / "kv_data.wdb";
    if (fs::exists(file)) return file;
    fs::create_directories(folder);
    fs::path part = folder / "kv_data.wdb.part";
    fs::copy_file(build / "db" / "kv_data.wdb", part, fs::copy_options::overwrite_existing);
    std::fprintf(stderr, "making a shop of %ld parts in %s ...\n", kParts, file.string().c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(part.string().c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open the shop");
    shopdata::exec(db, "pragma journal_mode=off; pragma synchronous=off; begin; delete from kfsj");
    {
        shopdata::Inserter ins(db, "insert into kfsj (ID,BH,MC,XS,SX1,SX2) values (?,?,?,?,?,?)");
        for (long w = 1; w <= kWarehouses; ++w)
            (ins << std::to_string(w) << "KF" + shopdata::pad(w, 2) << "仓库" + std::to_string(w) << "假" << (w == 2 ? "1" : "0") << "0")
                .run();
    }
    std::mt19937 rng(20261213);
    {
        shopdata::Inserter ins(db, "insert into pjsj (ID,BH,PJCB,MC,XH,XSJ,LBBM,PJFL,PPID,XS) values (?,?,?,?,?,?,?,?,?,?)");
        shopdata::Inserter stock(db, "insert into pjkc (PJID,KFID,Qty,JJSL,Price) values (?,?,?,?,?)");
        for (long i = 1; i <= kParts; ++i) {
            (ins << std::to_string(i) << "PJ" + shopdata::pad(i, 6) << "C" + shopdata::pad(i * 31 % 1000000, 7) << "配件" + std::to_string(i)
                 << "XH-" + std::to_string(i % 300) << std::to_string(30 + i % 90) + ".5" << shopdata::pad(i % 40, 8)
                 << std::to_string(1 + i % 4) << std::to_string(i % 25) << (i % 50 ? "假" : "真"))
                .run();
            // One part in ten has no stock left anywhere.
            for (long w = 1; w <= kWarehouses; ++w)
                (stock << std::to_string(i) << std::to_string(w) << std::to_string(i % 10 ? rng() % 50 : 0) << "0" << "12.25").run();
        }
    }
    shopdata::exec(db, "commit");
    sqlite3_close(db);
    fs::rename(part, file);
    return file;
}

}  // namespace partsshop
