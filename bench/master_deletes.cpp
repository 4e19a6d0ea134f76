// The deletes of a master row on the big shop, each of a row that nothing names (the case that must
// look everywhere): a warehouse, a staff member and a partner, through the routines the list windows
// call (the question before it and the check again under the lock with the delete, the question
// answered Yes), against the same checks written by hand (one statement a column, each through the
// index that serves it, twice) and the delete, run directly. And 应收款单's open items of the
// partner with the most documents, through the window's statement and reader, against the same
// statement read by the engine alone.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 unless given).
// The deletes write: the program works on a copy of the indexed shop of its own
// (benchdata/shop6-<N>/deletes), made once and kept; every row made is deleted again.
#include "common/masterreferences.h"
#include "common/session.h"
#include "data/rights.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "finance/paymentdocument.h"
#include "masterdata/partners/partnerrules.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "shopdata.h"
#include "staff/staffrules.h"
#include "stock/warehouserules.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

long long inserted(const std::string& sql)
{
    dbConnection.execute(sql);
    return sqlite3_last_insert_rowid(programDatabase.handle());
}

// A row nothing names, made untimed before each side.
struct Fresh {
    std::function<long long()> make;
    std::string id;
    void next() { id = std::to_string(make()); }
};

// The hand-written check: one statement a column (those of a table the file lacks left out), each
// sought through its index; a column second or third in the lines' index is sought per warehouse
// (and member) of the master tables.
std::vector<std::string> handChecks(const ReferenceColumns& columns, const std::string& id)
{
    const std::string warehouses = "KFID in (select ID || '' from kfsj)", members = "YGID in (select ID || '' from ygsj)";
    std::vector<std::string> out;
    for (const ReferenceColumn& c : columns) {
        const std::string present = dbConnection.queryBytes("select count(*) from pragma_table_info('" + c.table + "') where name = '" +
                                                            c.column + "' collate nocase");
        if (present == "0") continue;
        std::string where = c.column + " = '" + id + "'";
        if (c.table == "wxmx" && (c.column == "KFID" || c.column == "YGID" || c.column == "DWID")) {
            where = "coalesce(KFID,YGID,DWID) is not null and " + where;
            if (c.column != "KFID") where += " and " + warehouses;
            if (c.column == "DWID") where += " and " + members;
        } else if (c.table == "wxsj" && (c.column == "KFID" || c.column == "YGID")) {
            where = "coalesce(KFID,YGID) is not null and " + where + (c.column == "YGID" ? " and " + warehouses : "");
        } else if ((c.table == "wxsj" && (c.column == "TOKFID" || c.column == "FPKFID")) || (c.table == "wxyg" && c.column == "YGID") ||
                   (c.table == "sfkmx" && c.column == "DWID") || (c.table == "khsj" && c.column == "ZMP")) {
            where += " and " + c.column + " <> ''";
        }
        out.push_back("select 1 from " + c.table + " where " + where + " limit 1");
    }
    return out;
}

void handDelete(const std::vector<std::string>& checks, const std::string& deleteSql)
{
    plainLoops(checks);
    sqlite3* db = programDatabase.handle();
    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    plainLoops(checks);
    sqlite3_exec(db, deleteSql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
}

ReferenceColumns staffColumns()
{
    return referenceColumns("YGID", {"wxsj", "wxmx", "djfygl", "cg_djfygl", "sfkmx", "qc", "wxyg", "ygpjkc", "pjkc", "kctz", "ygjlcf",
                                     "kqdk", "ts", "khlx", "gzmx"});
}

std::string lastBox;

[[noreturn]] void refusedBy(const std::string& text)
{
    std::cerr << "the delete was refused: " << text << "\n";
    std::exit(1);
}

// 0: a warehouse; 1: a staff member; 2: a partner.
void BM_DeleteInTurn(benchmark::State& s)
{
    platform::setMessageBoxHandler([](const std::string& text, int, const std::string&) {
        lastBox = text;
        return kMessageYes;
    });
    Fresh fresh;
    ReferenceColumns columns;
    std::string table;
    std::function<void(const std::string&)> program;
    switch (s.range(0)) {
    case 0:
        fresh.make = [] { return inserted("insert into kfsj (BH,MC,XS,SX1,SX2,MDID) values ('KF-Z','新仓库','假','0','0','1')"); };
        columns = warehouseReferenceColumns();
        table = "kfsj";
        program = [](const std::string& id) {
            std::string refused = warehouseDeleteRefusal(id);
            if (refused.empty()) refused = deleteWarehouse(id, "新仓库");
            if (!refused.empty()) refusedBy(refused);
        };
        break;
    case 1:
        fresh.make = [] { return inserted("insert into ygsj (BH,MC,CZY,XS,MDID) values ('Y-Z','新员工','假','假','1')"); };
        columns = staffColumns();
        table = "ygsj";
        program = [](const std::string& id) {
            if (!deleteStaffAsked(id, "新员工")) refusedBy(lastBox);
        };
        break;
    default:
        fresh.make = [] { return inserted("insert into khsj (BH,MC,XS,MDID) values ('DW-Z','新客户','假','1')"); };
        columns = partnerNamingColumns();
        table = "khsj";
        program = [](const std::string& id) {
            if (!deletePartnerAsked(id, "新客户")) refusedBy(lastBox);
        };
        break;
    }
    fresh.next();
    runInTurn(
        s, [&] { program(fresh.id); },
        [&] { handDelete(handChecks(columns, fresh.id), "delete from " + table + " where ID = '" + fresh.id + "'"); },
        [&] { fresh.next(); });
    dbConnection.execute("delete from " + table + " where ID = '" + fresh.id + "'");
    platform::setMessageBoxHandler({});
}

std::string busiestPartner;

void BM_OpenItemsInTurn(benchmark::State& s)
{
    const std::string sql = payment::openItemsSql(busiestPartner, true);
    std::size_t items = 0;
    runInTurn(
        s, [&] { items = payment::openItemsOf(documentTables.listPaymentDetailsBySql(sql), true).size(); },
        [&] { benchmark::DoNotOptimize(plainLoop(sql)); });
    s.counters["items"] = static_cast<double>(items);
}

BENCHMARK(BM_DeleteInTurn)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenItemsInTurn)->Unit(benchmark::kMillisecond);

// The program's side in CPU milliseconds against 0.3 s, the hand's, and the runs' range of ratios.
void printSides(const RatioReporter& reporter, const std::string& bench)
{
    const double ms = reporter.inTurnSideMilliseconds(bench, true);
    const auto [low, high] = reporter.inTurnRange(bench);
    std::printf("    %.1f ms of CPU (target <= 300 ms) %s, by hand %.1f ms; ratios of the runs %.3f to %.3f\n", ms,
                ms > 0 && ms <= 300 ? "ok" : "MISSED", reporter.inTurnSideMilliseconds(bench, false), low, high);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("KORVEL_BENCH_ORDERS")) setenv("KORVEL_BENCH_ORDERS", "1000000", 0);
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    namespace fs = std::filesystem;
    double upgradeSeconds = -1;
    const fs::path indexed = shopdata::indexedShopDatabase(orders, upgradeSeconds);
    // Opened once where it lies, so that it holds the list indexes before it is copied.
    shopdata::useRunFolder(indexed.parent_path());
    if (!dbConnection.open()) return 1;
    programDatabase.close();
    const fs::path work = indexed.parent_path().parent_path() / "deletes" / "kv_data.wdb";
    if (!fs::exists(work)) {
        fs::create_directories(work.parent_path());
        fs::copy_file(indexed, work.parent_path() / "copy.part", fs::copy_options::overwrite_existing);
        fs::rename(work.parent_path() / "copy.part", work);
    }
    shopdata::useRunFolder(work.parent_path());
    // The administrator at head office: every store's rows.
    currentOperatorRow.set("ID", "1");
    currentOperatorRow.set("QX", "#0000=1#");
    currentOperatorId = "1";
    currentStoreId = "1";
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << work.string() << "\n";
        return 1;
    }
    // A customer at the cash desk: the one with the most documents of those that settle no one's (the
    // generator's manufacturer settles a third of the orders: its list is a third of the shop).
    busiestPartner = dbConnection.queryBytes("select DWID from wxsj where DWID <> '' and DWID not in (select JSDWID from wxsj where "
                                             "JSDWID is not null) group by DWID order by count(*) desc limit 1");
    std::cout << "shop: " << orders << " work orders; the busiest partner " << busiestPartner << " holds "
              << dbConnection.queryBytes("select count(*) from wxsj where DWID = '" + busiestPartner + "'") << " documents\n";

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nA delete through the list's routines / the same checks and delete by hand (CPU of the program's side):\n");
    const char* names[] = {"delete of a warehouse", "delete of a staff member", "delete of a partner"};
    for (int k = 0; k < 3; ++k) {
        const std::string bench = "BM_DeleteInTurn/" + std::to_string(k);
        reporter.printInTurn(names[k], bench, 1.5);
        printSides(reporter, bench);
    }
    std::printf("\n应收款单's partner / its statement read by the engine alone:\n");
    const std::string open = "BM_OpenItemsInTurn";
    reporter.printInTurn("partner's open items", open, 1.5);
    printSides(reporter, open);
    return 0;
}
