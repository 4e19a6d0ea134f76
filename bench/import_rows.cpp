// Importing a sheet of 10,000 partners through importRows, against reading the same sheet through
// the workbook layer and writing the same rows by hand with one prepared insert in one engine
// transaction, the two in turn. Both write into a copy of the new database; the rows are taken out
// again after each, outside the timing. Prints the ratio.
#include "admin/importrows.h"
#include "common/excelexchange.h"
#include "data/dbconnection.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/workbook/workbook.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <stdexcept>

namespace {

constexpr int kImportBenchRows = 10000;
// Set once in main before the benchmarks run; both sides then read this same file.
std::string sheetFile;

// Row 0 takes the captions and rows 1 to 10,000 the partners, so the sheet holds 10,001 rows. A
// workbook that cannot be finished stops the run with an exception.
void writeSheet(const std::string& path)
{
    platform::WorkbookWriter writer(platform::fromNativePath(path));
    const char* header[] = {"单位名称", "联系人", "电话", "地址"};
    for (int c = 0; c < 4; ++c) writer.setText(0, c, header[c]);
    for (int r = 1; r <= kImportBenchRows; ++r) {
        const std::string n = std::to_string(r);
        writer.setText(r, 0, "客户单位" + n);
        writer.setText(r, 1, "联系人" + n);
        writer.setText(r, 2, "0731-" + n);
        writer.setText(r, 3, "长沙市某某路" + n + "号");
    }
    if (!writer.finish()) throw std::runtime_error("cannot write " + path);
}

void importBenchExec(const std::string& sql)
{
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    sqlite3_exec(programDatabase.handle(), sql.c_str(), nullptr, nullptr, nullptr);
}

// The row with ID 1 stays; every partner above it goes, whoever added it, so this belongs on the
// benchmark's copy of the database.
void takeImportedRowsOut() { importBenchExec("delete from khsj where ID > 1"); }

// Any outcome other than Written throws, so that an import that stopped early is not timed as a
// quick one.
void importThroughRows()
{
    ImportRequest request;
    request.table = "khsj";
    request.connectionText = excelExchange.getConnectionPrefix() + platform::fromNativePath(sheetFile);
    request.query = "Select * From [Sheet1]";
    request.headerRow = 1;
    // Position, field and caption of each column repeat the order of the header in writeSheet;
    // change the two together.
    request.columns = {{0, "MC", "单位名称"}, {1, "LXR", "联系人"}, {2, "GDDH", "电话"}, {3, "LXDZ", "地址"}};
    request.categoryPosition = 0;
    request.categoryText = " 往来单位";
    request.categoryData = 1;
    request.treeVisible = true;
    request.ticks = {{"所有分类", 5}};
    if (importRows(request) != ImportOutcome::Written) throw std::runtime_error("import failed");
}

// The whole sheet is read into memory before the mutex is taken; only the inserts run under it.
void importByHand()
{
    platform::WorkbookReader reader;
    platform::SheetText sheet;
    if (!reader.open(platform::fromNativePath(sheetFile)) || !reader.readSheet(0, sheet)) throw std::runtime_error("cannot read");
    {
        // Held from BEGIN to COMMIT, so that no other thread that takes this mutex can slip a
        // statement into the transaction on the shared connection.
        std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
        sqlite3* db = programDatabase.handle();
        // IMMEDIATE takes the write lock at the start instead of at the first insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "insert into khsj (MC,LXR,GDDH,LXDZ,BH,CJBZ,KFBZ,XS,LBBM) values (?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        const std::string no = "假", yes = "真", codes = "00000005#";
        // Starts at 1 to pass over the captions in row 0.
        for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
            const auto& row = sheet.rows[r];
            for (int c = 0; c < 4; ++c) {
                // A row read with fewer than four cells gets 假 in the fields it lacks instead of
                // being read past its end.
                const std::string& v = c < static_cast<int>(row.size()) ? row[c] : no;
                sqlite3_bind_text(st, c + 1, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            }
            char code[32];
            // The code runs one ahead of the sheet's row index: r = 1 gives KH-000002 and r =
            // 10000 gives KH-010001.
            std::snprintf(code, sizeof code, "KH-%06zu", r + 1);
            sqlite3_bind_text(st, 5, code, -1, SQLITE_TRANSIENT);
            // SQLITE_STATIC makes the engine keep only the pointer, so these strings are declared
            // outside the loop and live until the statement is finalized. The code buffer above is
            // new for each row and is therefore copied.
            sqlite3_bind_text(st, 6, no.data(), static_cast<int>(no.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 7, yes.data(), static_cast<int>(yes.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 8, no.data(), static_cast<int>(no.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 9, codes.data(), static_cast<int>(codes.size()), SQLITE_STATIC);
            sqlite3_step(st);
            // A stepped statement must be reset before it takes new values. The reset keeps the
            // old bindings, but each row binds all nine again.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// Both in turn within each iteration, so that both meet the same load; the rows go out between.
void BM_Import_InTurn(benchmark::State& state)
{
    runInTurn(state, importThroughRows, importByHand, takeImportedRowsOut);
}

BENCHMARK(BM_Import_InTurn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    namespace fs = std::filesystem;
    const fs::path build = shopdata::executableFolder().parent_path();
    const fs::path folder = build / "benchdata" / "import";
    // The copy is made before dbConnection.open(), so that the inserts and deletes land in it.
    const fs::path file = shopdata::runOnCopy(build / "db" / "kv_data.wdb", folder);
    sheetFile = (folder / "partners.xlsx").string();
    writeSheet(sheetFile);
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file.string() << "\n";
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatio, importRows / reading the sheet and inserting by hand, measured in this run:\n");
    // The name must be the one the benchmark is registered under, as the result is looked up by
    // it.
    reporter.printInTurn("10,000-row partner sheet", "BM_Import_InTurn", 1.5);
    benchmark::Shutdown();
    return 0;
}
