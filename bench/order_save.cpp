// A save at the counter on a big shop: 维修录单 opened offscreen on a stored repair order, its 厂派编号
// changed and 保存 pressed (the guard's read of the order as loaded, the write with the search index's
// and the list indexes' triggers, the log, the order taken again and the window filled anew), and a
// new repair order saved the same way, each against the same statements written by hand on the
// engine. On a copy of the shop that bench/counter_search gave its substring index (or, before that
// has run, the indexed shop, which the opening gives it). The hand's new order is the row the window
// stores (taken from one untimed save of the window before the figure). Prints the CPU-time ratios
// (median of five) and the window's own time per save.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 unless given).
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "documents/opendocument.h"
#include "handsave.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/ini.h"
#include "ratioreporter.h"
#include "shopdata.h"
#include "workorders/workorderform.h"
#include "workorders/workordermodel.h"
#include "workorders/workorderwindows.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using handsave::exec;
using handsave::firstValue;

std::string orderId;
long serial = 0;

WorkOrderForm& window()
{
    if (!currentWorkOrderWindow) {
        std::fprintf(stderr, "the order window did not open\n");
        std::exit(1);
    }
    return *currentWorkOrderWindow;
}

void setField(const std::string& key, const std::string& text)
{
    const int i = workOrderHeaderPanel.findField(key);
    if (i <= 0) {
        std::fprintf(stderr, "the order window has no field %s\n", key.c_str());
        std::exit(1);
    }
    workOrderHeaderPanel.setFieldText(i, text);
}

// Every column of the rows as text, as a reader that compares them takes them; the rows as
// column/value pairs when asked.
using Row = std::vector<std::pair<std::string, std::string>>;
std::vector<Row> readRows(sqlite3* db, const std::string& sql)
{
    std::vector<Row> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            row.emplace_back(sqlite3_column_name(st, i), v ? v : "");
        }
    }
    sqlite3_finalize(st);
    return rows;
}

std::string quoted(const std::string& v)
{
    std::string out = "'";
    for (char c : v) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The insert of a row as read, its ID left to the engine.
std::string insertOf(const std::string& table, const Row& row)
{
    std::string columns, values;
    for (const auto& [column, value] : row) {
        if (column == "ID") continue;
        columns += (columns.empty() ? "" : ",") + column;
        values += (values.empty() ? "" : ",") + quoted(value);
    }
    return "insert into " + table + " (" + columns + ") values (" + values + ")";
}

// The order as a window holds it: the guard's rows, read under the write lock and again after the write.
void readLoaded(sqlite3* db, const std::string& id)
{
    readRows(db, "select ID,KID,ZDYG,ZDRQ from wxsj where ID = '" + id + "'");
    readRows(db, "select * from wxsj where ID = '" + id + "'");
    readRows(db, "select * from wxmx where DJID = '" + id + "' or DJID in (select cast(ID as text) from wxsj where ZDYGID = '" + id +
                     "' and KID = '37') order by ID");
    readRows(db, "select * from wxyg where DJID = '" + id + "' order by ID");
    readRows(db, "select * from wxfwxm where DJID = '" + id + "' order by ID");
}

// The window filled again with the order saved.
void reload(sqlite3* db, const std::string& id)
{
    readRows(db, "select wxsj.* from wxsj where wxsj.ID = '" + id + "'");
    readRows(db, "select ID,MC from ygsj where ID = '28'");
    readRows(db, "select * from kfsj where ID = '1'");
    readRows(db, "select wxyg.*,ygsj.* from wxyg join ygsj ON wxyg.ygid=ygsj.id where DJID ='" + id + "' order by wxyg.ID");
    readRows(db, "select pjsj.BH as BH,wxmx.*,pjsj.* from wxmx join pjsj ON wxmx.pjid=pjsj.id where DJID ='" + id + "' order by wxmx.ID");
    readRows(db, "select wxfwxm.*,fwxm.* from wxfwxm join fwxm ON wxfwxm.FWID=fwxm.id where DJID ='" + id + "' order by wxfwxm.ID");
}

std::string valueOf(const Row& row, const std::string& column)
{
    for (const auto& [c, v] : row)
        if (c == column) return v;
    return {};
}

// A stock movement of a line: the stock row and the warehouse read, the quantity moved.
void moveStock(sqlite3* db, const std::string& part, const std::string& delta)
{
    readRows(db, "select * from pjkc where pjid = '" + part + "' AND KFID = '1'");
    readRows(db, "select * from kfsj where ID = '1'");
    exec(db, "update pjkc set Qty = Qty " + delta + " where KFID = '1' AND PJID = '" + part + "'");  // delta: "+ (q)" or "- (q)"
}

// What a changed order's save has to do on the engine, written out: under the write lock the order
// as loaded read (the guard), the document writer's checks, its lines, staff and services written
// anew with their stock put back and taken again, the header's changed columns written, the order
// read again (the window keeps what it read as the order as loaded); after the commit the log's row,
// then the window filled anew.
void handChange(sqlite3* db, const std::string& id, const std::string& factory)
{
    exec(db, "BEGIN IMMEDIATE");
    readLoaded(db, id);
    const std::string number = firstValue(db, "select BH from wxsj where ID = " + id);
    readRows(db, "select ID from wxsj where BH = '" + number + "' and +KID = '1' and ID <> '" + id + "' limit 0,1");
    const std::vector<Row> lines = readRows(db, "select * from wxmx where DJID = '" + id + "'");
    const std::vector<Row> staff = readRows(db, "select * from wxyg where DJID = '" + id + "'");
    const std::vector<Row> services = readRows(db, "select * from wxfwxm where DJID = '" + id + "'");
    readRows(db, "select ID from wxsj where ZDYGID = '" + id + "' and KID = '37' limit 0,1");
    exec(db, "delete from wxyg where DJID = '" + id + "'");
    exec(db, "delete from wxfwxm where DJID = '" + id + "'");
    exec(db, "delete from tctx where DJID = '" + id + "' and KID = '预约'");
    for (const Row& line : lines) {
        moveStock(db, valueOf(line, "PJID"), "- (" + valueOf(line, "SL") + ")");
        exec(db, "delete from wxmx where ID = '" + valueOf(line, "ID") + "'");
    }
    exec(db, "update wxsj set CPBH = '" + factory + "' where ID = '" + id + "'");
    for (const Row& row : staff) exec(db, insertOf("wxyg", row));
    for (const Row& row : services) exec(db, insertOf("wxfwxm", row));
    for (const Row& line : lines) {
        moveStock(db, valueOf(line, "PJID"), "+ (" + valueOf(line, "SL") + ")");
        exec(db, insertOf("wxmx", line));
    }
    readLoaded(db, id);
    exec(db, "COMMIT");
    exec(db, "insert into czjl (MC, DJID, RQ, SZ) values ('系统管理员(192.0.2.2)', '" + id + "', '2024-03-05 10:30', '修改：{" + number +
                 "}厂派编号:{>>" + factory + "}')");
    reload(db, id);
}

// What a new order's save has to do on the engine, written out: under the write lock the header
// inserted with what the operator typed, its number given (the kind read, the day's highest number,
// the check that no other order holds it, the number written), the order read; after the commit the
// log's row, then the window filled with the order saved.
// The columns a new order's row holds besides those typed, as the window stores them (its empty
// fields as empty texts, not NULL: the row enters the same indexes), and their values as literals;
// taken from a row the window saved.
std::string storedColumns, storedValues;

void takeStoredColumns(sqlite3* db, const std::string& savedId)
{
    static const std::vector<std::string> typed{"ID", "KID", "ZH", "BH", "NO", "DWID", "KHXM", "GDDH", "LXDZ",
                                                "BX", "HHZT", "KFID", "ZDYG", "ZDRQ", "RQ", "MDID"};
    storedColumns.clear();
    storedValues.clear();
    for (const Row& column : readRows(db, "select name from pragma_table_info('wxsj')")) {
        const std::string name = column.front().second;
        if (std::find(typed.begin(), typed.end(), name) != typed.end()) continue;
        const std::string literal = firstValue(db, "select quote(" + name + ") from wxsj where ID = " + savedId);
        if (literal == "NULL") continue;
        storedColumns += ", " + name;
        storedValues += ", " + literal;
    }
}

void handNew(sqlite3* db, int n)
{
    exec(db, "BEGIN IMMEDIATE");
    exec(db, "insert into wxsj (KID, ZH, BH, NO, DWID, KHXM, GDDH, LXDZ, BX, HHZT, KFID, ZDYG, ZDRQ, RQ, MDID" + storedColumns +
                 ") values ('1', '0', '[自动]', '0', '" + std::to_string(2000 + n) +
                 "', '新客户乙', '0571-88880001', '浙江省杭州市西湖区文三路2号', '保外', '在修', '1', '系统管理员', "
                 "'2024-03-05 10:30', '2024-03-05 10:30', '1'" + storedValues + ")");
    const std::string id = std::to_string(sqlite3_last_insert_rowid(db));
    readRows(db, "select * from klb where ID = '1'");
    readRows(db, "select ZDRQ from wxsj where ID = '" + id + "'");
    const long long next = std::atoll(firstValue(db, "select MAX(NO) as NO2, COUNT(*) AS CO from wxsj where KID = '1' and ZDRQ >= '2024-03-05' and "
                                                     "ZDRQ <= '2024-03-05 23:59'").c_str()) + 1;
    const std::string number = "WX20240305-" + std::to_string(next);
    readRows(db, "select ID from wxsj where BH = '" + number + "' and +KID = '1' and ID <> '" + id + "' limit 0,1");
    exec(db, "update wxsj set NO = '" + std::to_string(next) + "', BH = '" + number + "' where ID = '" + id + "'");
    readLoaded(db, id);
    exec(db, "COMMIT");
    exec(db, "insert into czjl (MC, DJID, RQ, SZ) values ('系统管理员(192.0.2.2)', '" + id + "', '2024-03-05 10:30', '新增：{" + number +
                 "}客户:{>>新客户乙}')");
    reload(db, id);
}

void BM_ChangedOrderInTurn(benchmark::State& state)
{
    sqlite3* db = programDatabase.handle();
    std::string factory;
    // 厂派编号 typed and painted, untimed, as the operator types it before he clicks 保存.
    const auto typeFactory = [&] {
        factory = "CPS" + std::to_string(++serial);
        setField("CPBH", factory);
        forms::pumpEvents();
    };
    // The repetitions of the two figures interleave: the other's leaves a new order in the window.
    workOrderId = orderId;
    window().loadWorkOrder();
    typeFactory();
    runInTurn(
        state,
        [&] {
            window().saveFromToolbar();
            // What the save changed in the window, painted.
            forms::pumpEvents();
            if (firstValue(db, "select CPBH from wxsj where ID = " + orderId) != factory) {
                for (const auto& m : platform::shownMessages()) std::fprintf(stderr, "  shown: %s\n", platform::gbkToUtf8(m.text).c_str());
                state.SkipWithError("the window's save did not write");
            }
        },
        [&] {
            std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
            handChange(db, orderId, "CPH" + std::to_string(++serial));
        },
        // The window takes the order as the other side left it, as after another workstation's save.
        [&] {
            window().loadWorkOrder();
            typeFactory();
        });
}
BENCHMARK(BM_ChangedOrderInTurn)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

// A blank new order in the window, the orders and log rows the saves added taken out again, and the
// new order typed and painted.
void blankNewOrder(sqlite3* db, const std::string& top, const std::string& logTop)
{
    exec(db, "delete from wxsj where ID > " + top);
    exec(db, "delete from czjl where ID > " + logTop);
    workOrderId.clear();
    window().loadWorkOrder();
    setField("DWID", "新客户甲");
    setField("GDDH", "0571-88880000");
    setField("LXDZ", "浙江省杭州市西湖区文三路1号");
    setField("BX", "保外");
    forms::pumpEvents();
}

void BM_NewOrderInTurn(benchmark::State& state)
{
    sqlite3* db = programDatabase.handle();
    const std::string top = firstValue(db, "select max(ID) from wxsj"), logTop = firstValue(db, "select ifnull(max(ID), 0) from czjl");
    // One untimed save of the window first: the row it stores is the row the hand's insert writes.
    blankNewOrder(db, top, logTop);
    window().saveFromToolbar();
    forms::pumpEvents();
    takeStoredColumns(db, firstValue(db, "select max(ID) from wxsj"));
    blankNewOrder(db, top, logTop);
    int n = 0;
    runInTurn(
        state,
        [&] {
            window().saveFromToolbar();
            forms::pumpEvents();
            if (workOrderId.empty()) state.SkipWithError("the new order was not saved");
        },
        [&] {
            std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
            handNew(db, ++n);
        },
        [&] {
            std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
            blankNewOrder(db, top, logTop);
        });
}
BENCHMARK(BM_NewOrderInTurn)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("KORVEL_BENCH_ORDERS")) setenv("KORVEL_BENCH_ORDERS", "1000000", 0);
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    double listSeconds = -1;
    const fs::path indexed = shopdata::indexedShopDatabase(orders, listSeconds);
    const fs::path searched = shopdata::searchShopDatabase(indexed);
    const fs::path folder = indexed.parent_path().parent_path() / "ordersave";
    shopdata::runOnCopy(fs::exists(searched) ? searched : indexed, folder);
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 30, 0); });
    sysIniPath = platform::fromNativePath((folder / "sys.ini").string());
    currentOperatorRow.set("ID", "1");
    currentOperatorId = "1";
    currentOperatorName = "系统管理员";
    currentStoreId = "1";
    if (!dbConnection.open()) {
        std::cerr << "cannot open the copy in " << folder.string() << "\n";
        return 1;
    }
    registerWorkOrderWindows();
    // A repair order of the shop's middle years, opened as the list opens it.
    orderId = firstValue(programDatabase.handle(), "select ID from wxsj where KID = '1' and ID >= " + std::to_string(orders / 2) + " order by ID limit 1");
    openDocument("1", orderId, 0, 1);
    // One save first, read back: the figure times saves that write.
    platform::clearShownMessages();
    setField("CPBH", "CPS0");
    {
        const auto start = std::chrono::steady_clock::now();
        window().saveFromToolbar();
        std::printf("the first save of order %s: %.3f s\n", orderId.c_str(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (firstValue(programDatabase.handle(), "select CPBH from wxsj where ID = " + orderId) != "CPS0") {
        std::fprintf(stderr, "the window's save did not write the order\n");
        for (const auto& m : platform::shownMessages()) std::fprintf(stderr, "  shown: %s\n", platform::gbkToUtf8(m.text).c_str());
        return 1;
    }
    // ORDER_SAVE_STATEMENTS=1: the statements of one save of each side, with their times, printed
    // (triggers' statements marked "--"), then the figures as usual.
    if (std::getenv("ORDER_SAVE_STATEMENTS")) {
        static int count = 0;
        static long long total = 0;
        sqlite3* db = programDatabase.handle();
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, [](unsigned, void*, void* p, void* x) {
            ++count;
            total += *static_cast<sqlite3_int64*>(x);
            std::printf("  %6.3f ms  %s\n", *static_cast<sqlite3_int64*>(x) / 1e6,
                        platform::gbkToUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(p))).substr(0, 160).c_str());
            return 0;
        }, nullptr);
        const auto traced = [&](const char* side, const std::function<void()>& run) {
            count = 0;
            total = 0;
            std::printf("%s:\n", side);
            run();
            std::printf("  %d statements, %.3f ms in the engine\n", count, total / 1e6);
        };
        traced("the window's save of a changed order", [&] {
            setField("CPBH", "CPS-T");
            window().saveFromToolbar();
            forms::pumpEvents();
        });
        traced("by hand", [&] { handChange(db, orderId, "CPH-T"); });
        traced("the window's load", [&] { window().loadWorkOrder(); });
        const std::string top = firstValue(db, "select max(ID) from wxsj"), logTop = firstValue(db, "select ifnull(max(ID), 0) from czjl");
        blankNewOrder(db, top, logTop);
        traced("the window's save of a new order", [&] {
            window().saveFromToolbar();
            forms::pumpEvents();
        });
        takeStoredColumns(db, firstValue(db, "select max(ID) from wxsj"));
        traced("by hand", [&] { handNew(db, 1); });
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        return 0;
    }
    // ORDER_SAVE_SLOW=ms: every statement of the program's connection that takes longer, printed.
    if (const char* slow = std::getenv("ORDER_SAVE_SLOW")) {
        static const long long limit = std::atoll(slow) * 1000000LL;
        sqlite3_trace_v2(programDatabase.handle(), SQLITE_TRACE_PROFILE, [](unsigned, void*, void* p, void* x) {
            if (*static_cast<sqlite3_int64*>(x) >= limit)
                std::printf("  %.0f ms: %s\n", *static_cast<sqlite3_int64*>(x) / 1e6,
                            platform::gbkToUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(p))).substr(0, 400).c_str());
            return 0;
        }, nullptr);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios, the program's save / the same statements by hand, on %ld orders:\n", orders);
    const char* const changed = "BM_ChangedOrderInTurn/iterations:5/repeats:5";
    reporter.printInTurn("order save, a changed order", changed, 1.5);
    const char* const added = "BM_NewOrderInTurn/iterations:5/repeats:5";
    reporter.printInTurn("order save, a new order", added, 1.5);
    for (const char* run : {changed, added}) {
        const auto [low, high] = reporter.inTurnRange(run);
        std::printf("    %s: %.1f ms against %.1f ms CPU, ratios %.3f to %.3f\n", run == changed ? "changed" : "new",
                    reporter.inTurnSideMilliseconds(run, true), reporter.inTurnSideMilliseconds(run, false), low, high);
    }
    benchmark::Shutdown();
    return 0;
}
