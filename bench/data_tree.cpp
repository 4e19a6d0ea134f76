// GenericTables.loadTree on category tables of 1,000 and 10,000 rows (random parents, positions
// 1 to 5 so that many siblings share one), into a tree that only keeps its item list. Prints both
// times and the ratio; the 10,000 rows may cost at most 15 times the 1,000. Then the list windows'
// load of the 10,000, which notes each row as shown (for a rename or a move up or down), against the
// same load without: at most 1.5 times.
#include "data/categorytree.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "platform/targets.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>

namespace {

namespace fs = std::filesystem;

class ListOnlyTree : public platform::TreeTarget {
public:
    int count() const override { return 0; }
    void clear() override { list_.clear(); }
    void setItemList(const std::string& bytes) override { list_ = bytes; }
    int itemValue(int) const override { return 0; }
    int itemDepth(int) const override { return 0; }
    int parentIndex(int) const override { return -1; }
    int insertItem(int, const std::string&, int, int) override { return -1; }
    int selectedIndex() const override { return -1; }
    void setSelectedIndex(int) override {}
    void expand(int) override {}
    void editLabel(int) override {}
    void setFocus() override {}
    void beginLoad() override {}
    void endLoad() override {}
    std::size_t bytes() const { return list_.size(); }

private:
    std::string list_;
};

void fillCategories(sqlite3* db, const char* table, int rows, unsigned seed)
{
    std::mt19937 random(seed);
    shopdata::exec(db, "begin");
    shopdata::exec(db, (std::string("delete from ") + table).c_str());
    shopdata::Inserter insert(db, std::string("insert into ") + table + " (ID, MC, XMBH, FXMBH, PX) values (?, ?, ?, ?, ?)");
    std::uniform_int_distribution<int> parentOf(1, rows), px(1, 5), top(0, 9);
    for (int id = 1; id <= rows; ++id) {
        const std::string parent = top(random) == 0 ? "-1" : std::to_string(parentOf(random));
        insert << std::to_string(id) << "分类" + std::to_string(id) << std::to_string(id) << parent << std::to_string(px(random));
        insert.run();
    }
    shopdata::exec(db, "commit");
}

std::string treeDatabase()
{
    fs::path build = shopdata::executableFolder().parent_path();
    fs::path folder = build / "benchdata" / "trees";
    fs::path file = folder / "kv_data.wdb";
    fs::create_directories(folder);
    fs::copy_file(build / "db" / "kv_data.wdb", file, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    fillCategories(db, "khlbsj", 1000, 1);
    fillCategories(db, "pjlbsj", 10000, 2);
    sqlite3_close(db);
    return file.string();
}

// The two sizes loaded in turn within each iteration, so that both meet the same load.
void BM_LoadTreeInTurn(benchmark::State& state)
{
    ListOnlyTree tree;
    auto load = [&tree](const char* table) {
        return [&tree, table] {
            genericTables.loadTree(table, tree, {"所有分类"}, {-1}, {0});
            benchmark::DoNotOptimize(tree.bytes());
        };
    };
    runInTurn(state, load("pjlbsj"), load("khlbsj"));
}
BENCHMARK(BM_LoadTreeInTurn)->Unit(benchmark::kMillisecond);

void BM_LoadTreeNotingShownInTurn(benchmark::State& state)
{
    ListOnlyTree tree;
    ShownCategories shown;
    runInTurn(
        state,
        [&] {
            genericTables.loadTree("pjlbsj", tree, {"所有分类"}, {-1}, {0}, &shown);
            benchmark::DoNotOptimize(tree.bytes());
        },
        [&] {
            genericTables.loadTree("pjlbsj", tree, {"所有分类"}, {-1}, {0});
            benchmark::DoNotOptimize(tree.bytes());
        });
}
BENCHMARK(BM_LoadTreeNotingShownInTurn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    const std::string file = treeDatabase();
    shopdata::useRunFolder(fs::path(file).parent_path());
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file << "\n";
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nloadTree of 10,000 categories and of 1,000, in turn (times per side in the counters above):\n");
    reporter.printInTurn("10,000 categories / 1,000", "BM_LoadTreeInTurn", 15);
    std::printf("\nloadTree of 10,000 categories noting them as shown, and without, in turn:\n");
    reporter.printInTurn("noting shown / without", "BM_LoadTreeNotingShownInTurn", 1.5);
    benchmark::Shutdown();
    return 0;
}
