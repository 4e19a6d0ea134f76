// The receivables and payables window on a shop of 50,000 partners, one of which has 200,000
// audited documents posting on subjects 19 and 101 over six years: that partner's ledger over the
// whole range, pages first, middle and last, through the window's own fill (grid, running balances,
// label, pager bar) against hand-written SQLite computing the same page (its count, the balance
// before it and its rows with their running sum); and the partner list's first and last page under
// the default filter (grid, totals row, pager bar) against the same count and page by hand.
// Each figure runs both sides in turn (runInTurn). The shop is made once under the build folder
// (benchdata/ledgers-<documents>/kv_data.wdb).
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/listindexes.h"
#include "data/rights.h"
#include "finance/receivablespayables.h"
#include "finance/receivablespayablesform.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr long kPartners = 50000;
constexpr long kDocuments = 200000;
constexpr const char* kBusyPartner = "25000";
constexpr const char* kFrom = "2019-01-01";
constexpr const char* kTo = "2024-12-31";

ReceivablesPayablesForm* form = nullptr;
int lastLedgerPage = 1, lastPartnerPage = 1;

// The shop: partners with balances, every tenth one at 0; the busy partner's documents, each with
// its posting dated at its audit, a sale on 19 or a payment on 101 in turn.
void fill(const std::string& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + file);
    shopdata::exec(db, "begin");
    {
        shopdata::Inserter partner(db, "insert into khsj (ID, BH, MC, GDDH, YDDH, LXDZ, XS, MDID, KFBZ, YE) values (?,?,?,?,?,?,'假','1','真',?)");
        for (long i = 2; i <= kPartners + 1; ++i) {
            partner << std::to_string(i) << "KH-" + shopdata::pad(i, 6) << "往来单位" + std::to_string(i) << "0311-" + std::to_string(i)
                    << "139" + shopdata::pad(i, 8) << "河北省石家庄市" << (i % 10 == 0 ? std::string("0") : std::to_string((i % 7) * 100 - 250));
            partner.run();
        }
    }
    shopdata::Inserter document(db, "insert into wxsj (ID, BH, KID, DWID, SH, SHRQ, RQ) values (?,?,?,?,'3',?,?)");
    shopdata::Inserter posting(db, "insert into djfygl (DJID, ZHID, DWID, KID, JE, RQ, YGID, BZ) values (?,?,?,?,?,?,'1',?)");
    const long span = 6L * 365 * 24 * 60;  // minutes over six years
    for (long i = 0; i < kDocuments; ++i) {
        const long minute = i * span / kDocuments;
        const platform::DateTime when = platform::makeDateTime(2019, 1, 1) + static_cast<double>(minute) / (24 * 60);
        const platform::DateTimeParts p = platform::splitDateTime(when);
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d", p.year, p.month, p.day, p.hour, p.minute);
        const std::string id = std::to_string(100000 + i), sale = i % 3 ? "3" : "5";
        document << id << "DJ-" + shopdata::pad(i, 7) << sale << kBusyPartner << date << date;
        document.run();
        posting << id << (sale == "3" ? "19" : "101") << kBusyPartner << sale << std::to_string(10 + i % 90) << date << "往来";
        posting.run();
    }
    shopdata::exec(db, "update khsj set YE = (select sum(case ZHID when '19' then JE else -JE end) from djfygl where DWID = '25000') "
                       "where ID = 25000");
    shopdata::exec(db, "commit");
    sqlite3_close(db);
}

std::string shopFile()
{
    namespace fs = std::filesystem;
    fs::path build = shopdata::executableFolder().parent_path();
    fs::path folder = build / "benchdata" / ("ledgers-" + std::to_string(kDocuments));
    fs::path file = folder / "kv_data.wdb";
    if (fs::exists(file)) return file.string();
    fs::create_directories(folder);
    fs::path part = folder / "kv_data.wdb.part";
    fs::copy_file(build / "db" / "kv_data.wdb", part, fs::copy_options::overwrite_existing);
    std::fprintf(stderr, "making a shop of %ld partners and %ld documents ...\n", kPartners, kDocuments);
    fill(part.string());
    fs::rename(part, file);
    return file.string();
}

const receivables::LedgerRange range{kBusyPartner, kFrom, kTo};

void windowLedger(benchmark::State& state, int page)
{
    form->fillPartnerLedger(page);
    if (form->ledgerGrid.rowCount() < 2) state.SkipWithError("empty ledger page");
}

// The same page by hand: its count, the balance before the range and before the page, and its
// rows with their running sum.
void handLedger(int page)
{
    const std::string where = std::string(" where DWID = '") + kBusyPartner + "' and +ZHID in ('19','101') and RQ >= '" + kFrom +
                              "' and RQ <= '" + kTo + " 23:59'";
    const std::string offset = std::to_string((page - 1) * 100);
    const std::string figures =
        std::string("select (select count(*) from djfygl") + where +
        "), (select ifnull(sum(case ZHID when '19' then JE when '101' then -JE else 0 end), 0) from djfygl where DWID = '" +
        kBusyPartner + "' and RQ < '" + kFrom + "') + (select ifnull(sum(case ZHID when '19' then JE else -JE end), 0) from " +
        "(select ZHID, JE from djfygl" + where + " order by RQ, ID limit " + offset + "))";
    const RecordRow start = dbConnection.queryFirst(figures);
    benchmark::DoNotOptimize(start);
    const std::string rows = "select d.RQ, w.BH, d.BZ, y.MC, d.ZHID, d.JE, d.DJID, sum(case d.ZHID when '19' then d.JE else -d.JE "
                             "end) over (order by d.RQ, d.ID) from (select * from djfygl" +
                             where + " order by RQ, ID limit " + offset +
                             ",100) d left join wxsj w on w.ID = d.DJID left join ygsj y on y.ID = d.YGID order by d.RQ, d.ID";
    benchmark::DoNotOptimize(plainLoop(rows));
}

void windowPartners(benchmark::State& state, int page)
{
    form->fillPartnerBalances(form->partnerBalanceCondition, page);
    if (form->partnerGrid.rowCount() < 3) state.SkipWithError("empty partner page");
}

void handPartners(int page)
{
    const std::string where = " where XS <>'真' and YE <>'0'";
    const std::string rows = "select * from khsj" + where + " limit " + std::to_string((page - 1) * 100) + ",100";
    benchmark::DoNotOptimize(plainLoop("select count(*) from khsj" + where));
    benchmark::DoNotOptimize(plainLoop(rows));
}

// Each figure's window fill and its hand-written statements run in turn, so that both meet the same load.
void BM_Ledger(benchmark::State& s)
{
    const int page = s.range(0) == 0 ? 1 : s.range(0) == 1 ? lastLedgerPage / 2 : lastLedgerPage;
    runInTurn(s, [&] { windowLedger(s, page); }, [&] { handLedger(page); });
}
void BM_Partners(benchmark::State& s)
{
    const int page = s.range(0) == 0 ? 1 : lastPartnerPage;
    runInTurn(s, [&] { windowPartners(s, page); }, [&] { handPartners(page); });
}

BENCHMARK(BM_Ledger)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Partners)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    RatioReporter::initialize(argc, argv);
    forms::ensureApplication();
    const std::string file = shopFile();
    shopdata::useRunFolder(std::filesystem::path(file).parent_path());
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 12, 31, 18, 0, 0); });
    lastCurrentTime = platform::makeDateTime(2024, 12, 31, 18, 0, 0);
    currentOperatorRow.set("QX", "#0000=1#");
    currentOperatorId = "1";
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file << "\n";
        return 1;
    }
    listindexes::createMissing(programDatabase.handle());

    auto window = std::make_unique<ReceivablesPayablesForm>();
    window->load();
    form = window.get();
    form->setLedgerRange(range);
    const long long postings = std::atoll(dbConnection.queryFirst(receivables::ledgerFiguresSql(range, 1)).get("TOTAL").c_str());
    lastLedgerPage = static_cast<int>((postings + 99) / 100);
    const long long partners =
        std::atoll(dbConnection.queryFirst("select count(*) as n from khsj where " + form->partnerBalanceCondition).get("n").c_str());
    lastPartnerPage = static_cast<int>((partners + 99) / 100);
    std::printf("shop: %ld partners, partner %s with %lld postings (%d ledger pages); %lld partners under the default filter "
                "(%d pages)\n",
                kPartners, kBusyPartner, postings, lastLedgerPage, partners, lastPartnerPage);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThe window's fill / hand-written SQLite for the same page:\n");
    reporter.printInTurn("ledger, first page", "BM_Ledger/0", 1.5);
    reporter.printInTurn("ledger, middle page", "BM_Ledger/1", 1.5);
    reporter.printInTurn("ledger, last page", "BM_Ledger/2", 1.5);
    reporter.printInTurn("partner list, first page", "BM_Partners/0", 1.5);
    reporter.printInTurn("partner list, last page", "BM_Partners/1", 1.5);
    form = nullptr;
    window->close();
    benchmark::Shutdown();
    return 0;
}
