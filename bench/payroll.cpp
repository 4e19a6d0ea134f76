// The payroll of one month on the big shop, without a window: the lines of the 200 members with
// every step (staff, the period's rewards and deductions, the documents' commissions, the
// order-taker formulas with their month's totals) and the two totals, under the completion and the
// audit date. Weighed against the same sums read by hand-written grouped statements on the same
// file. Before timing, the lines are checked against those sums. Then the save of that month's
// 200-line payroll through the writer (header, lines, the order link over the month's orders,
// postings) against the same statements run directly in one sqlite3 transaction on the same file,
// and a re-save of the saved month against its statements run directly (recorded).
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 unless given).
// The saves write, so the program works on a copy of the indexed shop, never on the shared cache:
// KORVEL_BENCH_WORKCOPY names the file to use (copied there when missing, kept for later runs);
// without it a copy in the temporary folder is made and removed at the end.
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/listindexes.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "shopdata.h"
#include "staff/payrollcommission.h"
#include "staff/payrollperiod.h"
#include "staff/payrollsave.h"
#include "staff/payrolltotals.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// June 2023 with payroll day 25: 2023-05-26 to 2023-06-25.
const char* const kYear = "2023";
const char* const kMonth = "06";
const char* const kBases[] = {"WGRQ", "SHRQ"};

PayrollRun runOf(const char* basis)
{
    const PayrollPeriod period = computePayrollPeriod(kYear, kMonth, "25", std::string(basis) == "SHRQ" ? "3" : "");
    return {period.start, period.end, period.dateColumn, kYear, kMonth};
}

// The hand-written statements of the same sums: the staff, the rewards grouped by member, the
// documents' commissions grouped by member, and the order takers' month grouped by member.
std::vector<std::string> handStatements(const char* basis)
{
    const PayrollRun run = runOf(basis);
    const std::string from = "'" + run.periodStart + " 00:00'", to = "'" + run.periodEnd + " 23:59'";
    const std::string month0 = std::string("'") + kYear + "-" + kMonth + "-01 00:00'", month1 = std::string("'") + kYear + "-" + kMonth + "-31 23:59'";
    const std::string d = std::string("wxsj.") + basis;
    return {
        "select ID,BH,MC,JBGZ,TCID from ygsj where XS<>'真'",
        "select YGID,sum(case when JE>0 then JE else 0 end),sum(case when JE<0 then JE else 0 end),"
        "sum(case when TYPE='5' then JE else 0 end) from ygjlcf where RQ>=" + from + " and RQ<=" + to + " group by YGID",
        "select wxyg.YGID,sum(wxyg.WXYTC),sum(wxyg.WXYQTTC) from wxsj join wxyg on wxyg.DJID=wxsj.ID||'' where " + d + ">=" + from +
            " and " + d + "<=" + to + " group by wxyg.YGID",
        "select ID,BH,GSMX from tcgs",
        "select YGID,sum(HJJE),sum(JCF),sum(CLF) from wxsj where " + d + ">=" + month0 + " and " + d + "<=" + month1 +
            " and KID='1' group by YGID",
        "select YGID,sum(HJJE) from wxsj where RQ>=" + month0 + " and RQ<=" + month1 + " and KID='3' group by YGID",
        "select YGID,sum(case when abs(CBDJ)>0.0000001 then (DJ-CBDJ)*abs(SL) else 0 end) from wxmx where RQ>=" + month0 +
            " and RQ<=" + month1 + " and KID='1' group by YGID",
        "select YGID,sum(case when abs(CBDJ)>0.0000001 then (DJ-CBDJ)*abs(SL) else 0 end) from wxmx where RQ>=" + month0 +
            " and RQ<=" + month1 + " and KID='3' group by YGID",
    };
}

void BM_Payroll(benchmark::State& s)
{
    const PayrollRun run = runOf(kBases[s.range(0)]);
    for (auto _ : s) {
        std::vector<PayrollLine> lines = computePayrollLines(run);
        benchmark::DoNotOptimize(recomputePayrollLines(lines));
        if (lines.size() != 201) s.SkipWithError("not one line per member");
    }
}

void BM_Hand(benchmark::State& s)
{
    const std::vector<std::string> statements = handStatements(kBases[s.range(0)]);
    for (auto _ : s) benchmark::DoNotOptimize(plainLoops(statements));
}

// The month's save: its header and the grid's rows, as the window hands them to the writer.
struct SaveInput {
    RecordRow header;
    std::vector<std::vector<std::string>> rows;
};

SaveInput saveInput()
{
    const PayrollRun run = runOf("WGRQ");
    std::vector<PayrollLine> lines = computePayrollLines(run);
    const PayrollBoxes boxes = recomputePayrollLines(lines);
    PayrollSaveInputs in;
    in.yearText = kYear;
    in.monthText = kMonth;
    in.basis = {payrollMonthCode(kYear, kMonth), run.periodStart, run.periodEnd, run.dateColumn};
    in.total = boxes.total;
    in.totalWithoutCommission = boxes.totalWithoutCommission;
    in.accountId = "2";
    in.operatorId = "1";
    in.storeId = "1";
    in.savedAt = "2023-06-28 10:00";
    SaveInput out{payrollHeader(in), {}};
    for (const PayrollLine& line : lines) out.rows.emplace_back(line.begin(), line.end());
    return out;
}

// The month's document ID, "" when it is not saved.
std::string monthId()
{
    return dbConnection.queryFirst("select ID from wxsj where KID='39' and BH='" + std::string(kYear) + kMonth + "'").get("ID");
}

// The month as it was before any save: no document, its lines, postings and order links gone.
void forgetMonth()
{
    const std::string id = monthId();
    if (id.empty()) return;
    for (const char* table : {"gzmx", "djfygl", "sfkmx"}) dbConnection.execute(std::string("delete from ") + table + " where DJID='" + id + "'");
    dbConnection.execute("update wxsj set JSID='' where JSID='" + id + "'");
    dbConnection.execute("delete from wxsj where ID='" + id + "'");
}

// 0: a first save; 1: the saved month saved again (the question answered Yes).
void BM_Save(benchmark::State& s)
{
    const SaveInput input = saveInput();
    platform::setMessageBoxHandler([](const std::string&, int, const std::string&) { return kMessageYes; });
    forgetMonth();
    if (s.range(0) == 1) {
        RecordRow header = input.header;
        documentTables.writePayroll(header, input.rows, "2023-06-28 10:00", "1");
    }
    for (auto _ : s) {
        if (s.range(0) == 0) {
            s.PauseTiming();
            forgetMonth();
            s.ResumeTiming();
        }
        RecordRow header = input.header;
        const std::string failure = documentTables.writePayroll(header, input.rows, "2023-06-28 10:00", "1");
        if (!failure.empty()) s.SkipWithError(failure.c_str());
    }
    platform::setMessageBoxHandler({});
}

// The writer's statements run directly in one transaction. 0: a first save, the header's new ID
// put in place of the capture by hand; 1: the saved month's statements over its document.
void BM_SaveDirect(benchmark::State& s)
{
    const SaveInput input = saveInput();
    const bool again = s.range(0) == 1;
    forgetMonth();
    std::string storedId;
    if (again) {
        RecordRow header = input.header;
        documentTables.writePayroll(header, input.rows, "2023-06-28 10:00", "1");
        storedId = monthId();
    }
    std::vector<std::string> batch = documentTables.payrollStatements(input.header, input.rows, storedId, "2023-06-28 10:00", "1");
    const std::string capture = "_invoiceid_";
    if (!again) batch.front().erase(0, capture.size() + 1);
    sqlite3* db = programDatabase.handle();
    for (auto _ : s) {
        if (!again) {
            s.PauseTiming();
            forgetMonth();
            s.ResumeTiming();
        }
        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
        std::size_t first = 0;
        std::string id;
        if (!again) {
            sqlite3_exec(db, batch.front().c_str(), nullptr, nullptr, nullptr);
            id = "'" + std::to_string(sqlite3_last_insert_rowid(db)) + "'";
            first = 1;
        }
        for (std::size_t i = first; i < batch.size(); ++i) {
            std::string sql = batch[i];
            for (std::size_t at = again ? std::string::npos : sql.find("'" + capture + "'"); at != std::string::npos;
                 at = sql.find("'" + capture + "'", at))
                sql.replace(at, capture.size() + 2, id);
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) s.SkipWithError(sqlite3_errmsg(db));
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }
}

// The window's save of a first month: the lines worked again from what is stored (again under the
// lock when another connection wrote since) and weighed against those shown, then the writer; in turn with the same by hand: the grouped
// statements of the month's sums and the writer's statements run directly, in one transaction.
void BM_WindowSaveInTurn(benchmark::State& s)
{
    const SaveInput input = saveInput();
    const PayrollRun run = runOf("WGRQ");
    const std::vector<PayrollLine> shown = computePayrollLines(run);
    platform::setMessageBoxHandler([](const std::string&, int, const std::string&) { return kMessageYes; });
    forgetMonth();
    std::vector<std::string> batch = documentTables.payrollStatements(input.header, input.rows, "", "2023-06-28 10:00", "1");
    const std::string capture = "'_invoiceid_'";
    batch.front().erase(0, capture.size() - 1);
    sqlite3* db = programDatabase.handle();
    runInTurn(
        s,
        [&] {
            RecordRow header = input.header;
            const std::string before = dbConnection.queryBytes("pragma data_version");
            std::vector<PayrollLine> now = computePayrollLines(run);
            const std::string failure = documentTables.writePayroll(header, input.rows, "2023-06-28 10:00", "1", [&]() -> std::string {
                if (dbConnection.queryBytes("pragma data_version") != before) now = computePayrollLines(run);
                return changedPayrollMembers(shown, now).empty() ? std::string() : std::string("changed");
            });
            if (!failure.empty()) s.SkipWithError(failure.c_str());
        },
        [&] {
            sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
            plainLoops(handStatements("WGRQ"));
            sqlite3_exec(db, batch.front().c_str(), nullptr, nullptr, nullptr);
            const std::string id = "'" + std::to_string(sqlite3_last_insert_rowid(db)) + "'";
            for (std::size_t i = 1; i < batch.size(); ++i) {
                std::string sql = batch[i];
                for (std::size_t at = sql.find(capture); at != std::string::npos; at = sql.find(capture, at)) sql.replace(at, capture.size(), id);
                sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
            }
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        },
        [] { forgetMonth(); });
    platform::setMessageBoxHandler({});
}

BENCHMARK(BM_Payroll)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSaveInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDirect)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hand)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

double columnSum(const std::vector<PayrollLine>& lines, int column)
{
    double sum = 0;
    for (const PayrollLine& line : lines) sum += readNumber(line[static_cast<std::size_t>(column)]);
    return sum;
}

double handSum(const std::string& sql)
{
    return readNumber(dbConnection.queryFirst(sql).get("s"));
}

// The lines' columns against the hand-written sums (members who left count nowhere; every member
// is active in the shop). False when one differs by more than the rounding of its cells.
bool sumsAgree(const char* basis)
{
    const PayrollRun run = runOf(basis);
    std::vector<PayrollLine> lines = computePayrollLines(run);
    recomputePayrollLines(lines);
    const std::string from = "'" + run.periodStart + " 00:00'", to = "'" + run.periodEnd + " 23:59'";
    const std::string d = std::string("wxsj.") + basis;
    const double cells = static_cast<double>(lines.size()) * 0.005 + 0.01;
    struct Check {
        const char* what;
        double lines, hand;
    } checks[] = {
        {"其它提成", columnSum(lines, payrollcol::OtherCommission),
         handSum("select sum(wxyg.WXYQTTC) as s from wxsj join wxyg on wxyg.DJID=wxsj.ID||'' where " + d + ">=" + from + " and " +
                 d + "<=" + to)},
        {"奖励", columnSum(lines, payrollcol::Reward), handSum("select sum(JE) as s from ygjlcf where JE>0 and RQ>=" + from + " and RQ<=" + to)},
        {"扣除", -columnSum(lines, payrollcol::Deduction),
         handSum("select sum(JE) as s from ygjlcf where JE<0 and RQ>=" + from + " and RQ<=" + to)},
        {"考勤扣款", -columnSum(lines, payrollcol::Attendance),
         handSum("select sum(JE) as s from ygjlcf where TYPE='5' and RQ>=" + from + " and RQ<=" + to)},
    };
    bool agree = true;
    for (const Check& c : checks) {
        const bool same = std::fabs(c.lines - c.hand) <= cells;
        std::printf("  %s %s: lines %.2f, hand-written %.2f %s\n", basis, c.what, c.lines, c.hand, same ? "" : "DIFFERENT");
        agree = agree && same;
    }
    std::printf("  %s 提成 %.2f (with the order-taker commissions), 合计 %.2f\n", basis, columnSum(lines, payrollcol::Commission),
                columnSum(lines, payrollcol::Total));
    return agree;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("KORVEL_BENCH_ORDERS")) setenv("KORVEL_BENCH_ORDERS", "1000000", 0);
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);

    double upgradeSeconds = -1;
    const std::string shared = shopdata::indexedShopDatabase(orders, upgradeSeconds);
    const char* kept = std::getenv("KORVEL_BENCH_WORKCOPY");
    const std::filesystem::path file =
        kept && *kept ? std::filesystem::path(kept)
                      : std::filesystem::temp_directory_path() / ("korvel-payroll-" + std::to_string(getpid())) / "kv_data.wdb";
    if (!std::filesystem::exists(file)) {
        std::filesystem::create_directories(file.parent_path());
        const std::filesystem::path part = file.parent_path() / "copy.part";
        std::filesystem::copy_file(shared, part, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(part, file);
    }
    struct Scratch {
        std::filesystem::path folder;
        ~Scratch()
        {
            if (!folder.empty()) std::filesystem::remove_all(folder);
        }
    } scratch{kept && *kept ? std::filesystem::path() : file.parent_path()};
    shopdata::useRunFolder(file.parent_path());
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file.string() << "\n";
        return 1;
    }
    listindexes::createMissing(programDatabase.handle());
    std::cout << "shop: " << orders << " work orders; payroll of " << kYear << "-" << kMonth << ", payroll day 25\n";
    bool agree = true;
    for (const char* basis : kBases) {
        agree = sumsAgree(basis) && agree;
        for (const std::string& sql : handStatements(basis)) {
            dbConnection.query(sql);
            if (!dbConnection.getLastError().empty()) {
                std::cerr << "hand-written statement fails: " << sql << "\n";
                agree = false;
            }
        }
    }
    if (!agree) {
        std::cerr << "the payroll's sums differ from the hand-written statements\n";
        return 1;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nOne month's payroll for every member / the hand-written grouped statements:\n");
    reporter.printRatio("completion date (WGRQ)", "BM_Payroll/0", "BM_Hand/0", 2.0);
    reporter.printRatio("audit date (SHRQ)", "BM_Payroll/1", "BM_Hand/1", 2.0);
    std::printf("\nSaving the month's payroll through the writer / its statements run directly:\n");
    reporter.printRatio("first save", "BM_Save/0", "BM_SaveDirect/0", 1.3);
    reporter.printInTurn("payroll save", "BM_WindowSaveInTurn", 1.5);
    const auto [low, high] = reporter.inTurnRange("BM_WindowSaveInTurn");
    const double ms = reporter.inTurnSideMilliseconds("BM_WindowSaveInTurn", true);
    std::printf("    the window's save (the month worked again under the lock, then written): %.1f ms of CPU (target <= 300 ms) %s, by hand "
                "%.1f ms; ratios of the runs %.3f to %.3f\n",
                ms, ms > 0 && ms <= 300 ? "ok" : "MISSED", reporter.inTurnSideMilliseconds("BM_WindowSaveInTurn", false), low, high);
    if (reporter.ran("BM_Save/1") && reporter.ran("BM_SaveDirect/1"))
        std::printf("%-44s %.3f x  (recorded: %.1f ms through the writer, %.1f ms direct)\n", "re-save of the saved month",
                    reporter.ratio("BM_Save/1", "BM_SaveDirect/1"), reporter.cpuMilliseconds("BM_Save/1"),
                    reporter.cpuMilliseconds("BM_SaveDirect/1"));
    return 0;
}
