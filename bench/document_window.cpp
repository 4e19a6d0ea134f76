// Opening a stored 200-line sales document in GenericDocumentForm offscreen (kind loaded, header
// laid out and filled, grid built and filled, totals), against reading the same header and lines
// with nothing but sqlite3's API. On a copy of the shop of 200,000 work orders. Prints the ratio and
// the window's own time per opening.
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

// Changing this also means changing the header's stored total in storeSale, a literal: 200 lines
// at 10 each make the 2000 there.
constexpr int kLines = 200;
constexpr long kOrders = 200000;
// Empty until main has opened the database and stored the sale; both benchmarks then read it.
std::string saleId;

// The sale: 200 lines on the first 200 parts of the shop.
std::string storeSale()
{
    sqlite3* db = programDatabase.handle();
    shopdata::exec(db, "begin");
    shopdata::exec(db,
                   "insert into wxsj (BH, KID, DWID, KFID, YGID, HJJE, SH, ZDYG, RQ) values ('XS20240305-0200', '3', '1', "
                   "'1', '1', -2000, '1', '系统管理员', '2024-03-05 09:30')");
    // Read before the lines go in, because their inserts would move the last rowid away from the
    // header's.
    const std::string id = std::to_string(sqlite3_last_insert_rowid(db));
    // Ordering by ID makes every run pick the same parts. A shop with fewer than kLines parts
    // would give fewer lines, and the window's row check would then fail.
    const std::string lines = "insert into wxmx (DJID, PJID, SL, DJ, JE, KFID, ZT, SM) select '" + id +
                              "', ID, -1, 10, 10, '1', '', '' from pjsj order by ID limit " + std::to_string(kLines);
    shopdata::exec(db, lines.c_str());
    shopdata::exec(db, "commit");
    return id;
}

void BM_OpenDocument_Window(benchmark::State& state)
{
    for (auto _ : state) {
        // The form takes no arguments, so the kind and the sale reach it through these globals,
        // set before it is built.
        documentKindId = "3";
        documentId = saleId;
        // Built inside the loop, so construction and destruction count in the time of each
        // opening.
        GenericDocumentForm form;
        form.load();
        // The grid holds two rows besides the lines, so 200 lines make 202. SkipWithError does not
        // leave the body: the form is still closed below.
        if (form.高级表格配件.rowCount() != kLines + 2) state.SkipWithError("the lines were not shown");
        form.close();
        // Events left by the closing are handled within the same pass, so they don't pile up for
        // the next one.
        forms::pumpEvents();
    }
}

// Every column of the header and of the lines with their parts, as text.
void BM_OpenDocument_Sqlite(benchmark::State& state)
{
    const std::string header = "select * from wxsj where ID = '" + saleId + "'";
    // The stored lines have an empty ZT, which passes the filter; a NULL there would drop the line
    // from the join.
    const std::string lines = "select pjsj.BH as BH,wxmx.*,pjsj.* from wxmx join pjsj ON wxmx.pjid=pjsj.id  where DJID ='" +
                              saleId + "' and ZT <> 'DB'";
    for (auto _ : state) {
        long long bytes = 0;
        for (const std::string* sql : {&header, &lines}) {
            sqlite3_stmt* st = nullptr;
            // Prepared anew in each pass, so parsing and planning count as well as reading.
            sqlite3_prepare_v2(programDatabase.handle(), sql->c_str(), -1, &st, nullptr);
            const int n = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < n; ++i) {
                    // Asked for as text first, so that the byte count after it is that of the text
                    // form, numbers included.
                    sqlite3_column_text(st, i);
                    bytes += sqlite3_column_bytes(st, i);
                }
            sqlite3_finalize(st);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

BENCHMARK(BM_OpenDocument_Window)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument_Sqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application is made; the 0 keeps a platform already set in the
    // environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    const std::filesystem::path shop = shopdata::shopDatabase(kOrders);
    const std::filesystem::path folder = shop.parent_path().parent_path() / "documentwindow";
    const std::filesystem::path file = shopdata::runOnCopy(shop, folder);
    // A fixed time on the day of the sale, half an hour after its 09:30, keeps runs independent of
    // the real date.
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 0, 0); });
    sysIniPath = platform::fromNativePath((folder / "sys.ini").string());
    currentOperatorRow.set("ID", "1");
    currentOperatorId = "1";
    currentStoreId = "1";
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file.string() << "\n";
        return 1;
    }
    // Needs the open connection, and must precede the benchmarks, which look the sale up by this
    // id.
    saleId = storeSale();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.ratio("BM_OpenDocument_Window", "BM_OpenDocument_Sqlite") > 0) {
        const double window = reporter.cpuMilliseconds("BM_OpenDocument_Window");
        std::printf("\nOpening a %d-line sale in the window / reading it with sqlite3, on %ld orders: %.1f x (for comparison)\n",
                    kLines, kOrders, reporter.ratio("BM_OpenDocument_Window", "BM_OpenDocument_Sqlite"));
        // The comparison uses the unrounded figure: 99.96 prints as 100.0 and still says ok, while
        // exactly 100 is MISSED.
        std::printf("The window takes %.1f ms CPU (target < 100 ms) %s; wall %.1f ms\n", window, window < 100 ? "ok" : "MISSED",
                    reporter.wallSeconds("BM_OpenDocument_Window") * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
