// One page of the parts picker with its stock sums ("库存数量": the page and the count of all
// parts with stock), on a shop of 100,000 parts in 3 warehouses: through the picker's statement
// and the data layer, through the picker window's own search (grid and pager bar filled), and the
// same two statements run with nothing but sqlite3's API. Prints the ratios.
#include "common/picker/pickerform.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/queryrewrite.h"
#include "platform/forms/app.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "partsshop.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    const std::filesystem::path file = partsshop::partsShop();
    shopdata::useRunFolder(file.parent_path());
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file << "\n";
        return 1;
    }
    std::cout << "shop: " << partsshop::kParts << " parts in " << partsshop::kWarehouses << " warehouses, " << dbConnection.countRows(stockStatement())
              << " of them with stock\n";

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* name, const std::string& a, const std::string& b, double target) {
        reporter.printRatio(name, a, b, target);
    };
    std::printf("\nOne page of the parts picker with stock sums, against sqlite3 alone:\n");
    ratio("data layer (page and count) / sqlite3", "BM_PickerPage_Layer", "BM_PickerPage_Plain", 1.5);
    ratio("picker window's search / sqlite3", "BM_PickerPage_Window", "BM_PickerPage_Plain", 1.5);
    benchmark::Shutdown();
    return 0;
}
