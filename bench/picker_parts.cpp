// One page of the parts picker with its stock sums ("库存数量": the page and the count of all
// parts with stock), on a shop of 100,000 parts in 3 warehouses: through the picker's statement
// and the data layer, through the picker window's own search (grid and pager bar filled), and the
// same two statements run with nothing but sqlite3's API. Prints the ratios.
#include "common/picker/pickerform.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/queryrewrite.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>

namespace {

namespace fs = std::filesystem;
constexpr long kParts = 100000;
constexpr long kWarehouses = 3;

fs::path partsShop()
{
    fs::path build = shopdata::executableFolder().parent_path();
    fs::path folder = build / "benchdata" / ("parts" + std::to_string(kParts));
    fs::path file = folder / "kv_data.wdb";
    if (fs::exists(file)) return file;
    fs::create_directories(folder);
    fs::path part = folder / "kv_data.wdb.part";
    fs::copy_file(build / "run" / "kv_data.wdb", part, fs::copy_options::overwrite_existing);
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

std::string stockStatement()
{
    PickerSearchInputs in;
    in.extraColumn = "库存数量";
    return pickerStatement(PickerMode::Parts, "pjsj", in);
}

void BM_PickerPage_Plain(benchmark::State& s)
{
    const std::string sql = sqlrewrite::normalizeJoins(stockStatement());
    const std::string page = sql + " limit 100,100";
    const std::string count = "select count(*) from (" + sql + ")";
    for (auto _ : s) benchmark::DoNotOptimize(plainLoop(page) + plainLoop(count));
}

void BM_PickerPage_Layer(benchmark::State& s)
{
    for (auto _ : s) {
        PageQuery query;
        query.setPage(2);
        query.setSql(stockStatement());
        Pager pager = documentTables.queryPage(query);
        if (pager.rows().count() != 100) s.SkipWithError("short page");
        benchmark::DoNotOptimize(pager);
    }
}

void BM_PickerPage_Window(benchmark::State& s)
{
    pickerExtraColumn = "库存数量";
    PickerForm form("pjsj");
    form.load();
    for (auto _ : s) {
        searchPickerList(form, 2);
        if (form.grid.rowCount() != 101) s.SkipWithError("short page");
    }
    form.close();
}

BENCHMARK(BM_PickerPage_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerPage_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerPage_Window)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    forms::ensureApplication();
    const fs::path file = partsShop();
    platform::setRunFolderForTesting(platform::fromNativePath(file.parent_path().string()));
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file << "\n";
        return 1;
    }
    std::cout << "shop: " << kParts << " parts in " << kWarehouses << " warehouses, " << dbConnection.countRows(stockStatement())
              << " of them with stock\n";

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* name, const std::string& a, const std::string& b, double target) {
        const double r = reporter.ratio(a, b);
        if (r <= 0) return;
        std::printf("%-40s %.3f x  (target <= %.1f x) %s\n", name, r, target, r <= target ? "ok" : "MISSED");
    };
    std::printf("\nOne page of the parts picker with stock sums, against sqlite3 alone:\n");
    ratio("data layer (page and count) / sqlite3", "BM_PickerPage_Layer", "BM_PickerPage_Plain", 1.5);
    ratio("picker window's search / sqlite3", "BM_PickerPage_Window", "BM_PickerPage_Plain", 1.5);
    benchmark::Shutdown();
    return 0;
}
