// The stock lists on the parts shop (100,000 parts in 3 warehouses) plus one part with 100,000
// movements: book-stock page 1 with its count through the data layer and through the panel's
// fill, and the ledger's first and last pages and its count, each against the same work done with
// nothing but sqlite3's API, both sides of a figure in turn (runInTurn). Prints the ratios, and
// page 1 without the part index of pjkc.
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/systemsettings.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "plainread.h"
#include "partsshop.h"
#include "ratioreporter.h"
#include "shopdata.h"
#include "stock/stockforms.h"
#include "stock/stockviews.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;
// The count is part of the folder name in ledgerShop, so another value builds a new file beside
// the old one.
constexpr long kMovements = 100000;
const char* const kLedgerPart = "7";

// The parts shop with the movements of one part, in a file of its own.
fs::path ledgerShop()
{
    const fs::path parts = partsshop::partsShop();
    const fs::path folder = parts.parent_path().parent_path() / ("stocklists" + std::to_string(kMovements));
    const fs::path file = folder / "kv_data.wdb";
    // A finished file is reused as it is. After a change to the rows written below, the folder has
    // to be deleted for the change to show.
    if (fs::exists(file)) return file;
    fs::create_directories(folder);
    // The shop is filled under this name and renamed only at the end, so a run that stops halfway
    // leaves no kv_data.wdb and the next run starts again from a new copy.
    const fs::path part = folder / "kv_data.wdb.part";
    fs::copy_file(parts, part, fs::copy_options::overwrite_existing);
    std::fprintf(stderr, "adding %ld movements of one part in %s ...\n", kMovements, file.string().c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(part.string().c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open the shop");
    // Without a journal or syncs the insert is quick but cannot be rolled back, which is
    // acceptable only for a file still named .part. Kind 9001 must be in klb, because the ledger's
    // join drops movements of an unknown kind.
    shopdata::exec(db, "pragma journal_mode=off; pragma synchronous=off; begin; insert or replace into klb (ID, MC) values (9001, '采购入库')");
    {
        // The block ends the inserter's life before the commit and the close; sqlite3_close
        // refuses a connection that still has open statements.
        shopdata::Inserter ins(db, "insert into wxmx (DJID,KID,RQ,DWID,PJID,SL,KFID,SM) values (?,?,?,?,?,?,?,?)");
        for (long i = 0; i < kMovements; ++i) {
            const platform::DateTimeParts d = shopdata::orderIntake(i, kMovements);
            // Month, day, hour and minute are padded because the ledger compares and sorts RQ as
            // text; unpadded, month 10 would sort before month 2.
            const std::string date = std::to_string(d.year) + "-" + shopdata::pad(d.month, 2) + "-" + shopdata::pad(d.day, 2) + " " +
                                     shopdata::pad(d.hour, 2) + ":" + shopdata::pad(d.minute, 2);
            (ins << std::to_string(i + 1) << "9001" << date << (i % 3 ? "" : std::to_string(1 + i % 2000)) << kLedgerPart
                 << (i % 2 ? "-1" : "2") << (i % 2 ? "1" : "3") << "")
                .run();
        }
    }
    shopdata::exec(db, "commit");
    sqlite3_close(db);
    fs::rename(part, file);
    return file;
}

std::string bookStatement() { return stockSearchStatement("0", {}, 0); }
// Grouping by part makes a part held in several warehouses count once.
const char* const kBookCount =
    "select count(*) from (select pjkc.PJID from ((pjkc join pjsj on pjkc.PJID=pjsj.ID) join kfsj on pjkc.KFID=kfsj.ID) "
    "where pjsj.XS <> '真' and kfsj.SX1 ='0' group by pjkc.PJID)";

// The end date carries a time because the comparison is by text: '2099-12-31' alone would sort
// before '2099-12-31 08:00' and lose that day's movements.
StockLedgerQuery ledger() { return stockLedgerQuery(kLedgerPart, 0, "", "2000-01-01", "2099-12-31 23:59", nullptr, ""); }
std::string ledgerPlain()
{
    std::string sql = ledger().sql;
    // Everything from the first " order by " is replaced, so a subquery with its own order ahead
    // of the outer one would be cut in the middle.
    return sql.substr(0, sql.find(" order by ")) + " order by wxmx.PJID, wxmx.RQ";
}
// The same lines counted by hand: a line whose kind is not in klb is not in the ledger, so the join
// with klb is part of the figure.
const std::string kLedgerCount =
    std::string("select count(*) from wxmx join kfsj on wxmx.KFID = kfsj.ID join klb on wxmx.KID = klb.ID where wxmx.RQ >= "
                "'2000-01-01' and wxmx.RQ <= '2099-12-31 23:59' and PJID= '") +
    kLedgerPart + "' and SL<> '0' and kfsj.SX1 = '0' and kfsj.SX2 = '0'";
// Set in main once the database is open and before the benchmarks run; the last page's offset is
// worked out from it.
long ledgerRows = 0;

void bookPagePlain()
{
    // Static, so the statement is put together once and not in every timed turn.
    static const std::string page = bookStatement() + " limit 0,100";
    benchmark::DoNotOptimize(plainLoop(page) + plainLoop(kBookCount));
}

// Page 1 as it was before the part index of pjkc.
void BM_BookPage_PlainWithoutIndex(benchmark::State& s)
{
    dbConnection.execute("drop index if exists pjkc_pjid");
    for (auto _ : s) bookPagePlain();
    // The index goes back outside the timed loop, since the benchmarks that follow are measured
    // with it.
    dbConnection.execute("CREATE INDEX pjkc_pjid ON pjkc(PJID,KFID,Qty,JJSL,Price)");
}

void BM_BookPageLayerInTurn(benchmark::State& s)
{
    runInTurn(
        s,
        [&s] {
            PageQuery query;
            query.setPageSize(100);
            query.setSql(bookStatement());
            query.setPage(1);
            Pager pager = documentTables.queryPage(query);
            // A page of fewer rows would make the layer look faster than it is, so it ends the
            // benchmark with an error.
            if (pager.rows().count() != 100) s.SkipWithError("short page");
            benchmark::DoNotOptimize(pager);
        },
        bookPagePlain);
}

void BM_BookPagePanelInTurn(benchmark::State& s)
{
    // The form is made and loaded once, outside the turns, so that only the panel's fill is
    // compared.
    BookStockForm form;
    form.load();
    runInTurn(
        s,
        [&s, &form] {
            bookStockPanel.fillList(1);
            // The grid counts one row more than the 100 of the page.
            if (form.高级表格1.rowCount() != 101) s.SkipWithError("short page");
        },
        bookPagePlain);
    form.close();
}

void ledgerPageInTurn(benchmark::State& s, bool last)
{
    // With 100,000 rows the last page starts at 99900, and SQLite has to step over all the rows
    // before it. The ledger must hold at least 100 rows.
    const long offset = last ? ledgerRows - 100 : 0;
    const std::string limit = " limit " + std::to_string(offset) + ",100";
    const std::string layer = ledger().sql + limit, plain = ledgerPlain() + limit;
    runInTurn(
        s,
        [&s, &layer] {
            const RecordList rows = documentTables.queryList(layer);
            if (rows.count() != 100) s.SkipWithError("short page");
            benchmark::DoNotOptimize(rows);
        },
        [&plain] { benchmark::DoNotOptimize(plainLoop(plain)); });
}
void BM_LedgerFirstInTurn(benchmark::State& s) { ledgerPageInTurn(s, false); }
void BM_LedgerLastInTurn(benchmark::State& s) { ledgerPageInTurn(s, true); }
void BM_LedgerCountInTurn(benchmark::State& s)
{
    // The layer is given the whole ledger statement to count, while the other side runs a count
    // written directly.
    const std::string sql = ledger().sql;
    runInTurn(
        s, [&sql] { benchmark::DoNotOptimize(dbConnection.countRows(sql)); },
        [] { benchmark::DoNotOptimize(plainLoop(kLedgerCount)); });
}

// Benchmarks run in the order they are registered.
BENCHMARK(BM_BookPage_PlainWithoutIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookPageLayerInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookPagePanelInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerFirstInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerLastInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerCountInTurn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    const fs::path file = ledgerShop();
    // This comes before open(), which is given no path.
    shopdata::useRunFolder(file.parent_path());
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file << "\n";
        return 1;
    }
    // Must agree with the "limit 0,100" of bookPagePlain and the 101 rows expected of the panel.
    listPageSize = 100;
    sysIniPath = platform::fromNativePath((file.parent_path() / "sys.ini").string());
    ledgerRows = static_cast<long>(dbConnection.countRows(ledger().sql));
    std::cout << "shop: " << partsshop::kParts << " parts in " << partsshop::kWarehouses << " warehouses, "
              << dbConnection.countRows(bookStatement()) << " of them in book stock; " << ledgerRows << " movements of one part\n";

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nBook stock page 1 with its count, against sqlite3 alone:\n");
    reporter.printInTurn("data layer / sqlite3", "BM_BookPageLayerInTurn", 1.5);
    reporter.printInTurn("panel's fill / sqlite3", "BM_BookPagePanelInTurn", 1.5);
    // The figure with the index is the sqlite3 side of the layer benchmark, hence the false.
    std::printf("page 1 with its count, sqlite3 alone: %.1f ms CPU without the part index of pjkc, %.1f ms with it\n",
                reporter.cpuMilliseconds("BM_BookPage_PlainWithoutIndex"), reporter.inTurnSideMilliseconds("BM_BookPageLayerInTurn", false));
    std::printf("\nStock ledger, against sqlite3 alone ordered by part and date:\n");
    reporter.printInTurn("first page / sqlite3", "BM_LedgerFirstInTurn", 3);
    reporter.printInTurn("last page / sqlite3", "BM_LedgerLastInTurn", 3);
    reporter.printInTurn("count / hand-written count", "BM_LedgerCountInTurn", 1.5);
    benchmark::Shutdown();
    return 0;
}
