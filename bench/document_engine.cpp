// Saving a new 50-line purchase document through the document writer (duplicate-number test,
// header, lines, stock posting at the weighted price, numbering) against the same statements run
// by hand in one engine transaction; and auditing such a document. On a copy of a shop of 200,000
// work orders; each iteration saves a new document. Prints the writer's ratio.
#include "common/oplog.h"
#include "data/dbconnection.h"
#include "data/sqlbuilder.h"
#include "documents/documentengine.h"
#include "documents/kindrules.h"
#include "handsave.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

using handsave::exec;

constexpr int kLines = 50;
constexpr long kOrders = 200000;
const char* const kDate = "2024-03-05 09:30";

RecordRow purchaseHeader()
{
    RecordRow h;
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"BH", "[自动]"}, {"KID", "2"}, {"KFID", "1"}, {"DWID", "1"}, {"KHXM", "供应商"}, {"RQ", kDate}, {"ZDRQ", kDate}, {"YGID", "2"}})
        h.set(name, value);
    return h;
}

RecordRow purchaseLine(int i)
{
    RecordRow l;
    int quantity = i % 7 + 1, price = 8 + i % 5;
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"PJID", std::to_string(i + 1)}, {"SL", std::to_string(quantity)}, {"DJ", std::to_string(price)},
             {"JE", std::to_string(quantity * price)}, {"CBDJ", std::to_string(price)}, {"KFID", "1"}, {"KID", "2"}, {"RQ", kDate}})
        l.set(name, value);
    return l;
}

RecordList purchaseLines()
{
    RecordList lines;
    for (int i = 0; i < kLines; ++i) lines.add(purchaseLine(i));
    return lines;
}

DocumentKindRules purchaseRules()
{
    DocumentKindRules rules;
    loadLayoutSetting("jh", rules, true);
    rules.setPostsFinance("1");
    return rules;
}

// The statements the writer's save comes to, written out by hand: the duplicate-number test, the
// header and line inserts with the writer's column lists, per line the stock row read, the
// warehouse read and the update with the averaged price, and the numbering reads and update.
void saveByHand(sqlite3* db)
{
    exec(db, "BEGIN IMMEDIATE TRANSACTION");
    RecordRow header = purchaseHeader();
    handsave::firstValue(db, "select ID from wxsj where  id <>'' and  BH = '[自动]'");
    header.set("NO", "0");
    exec(db, "insert into wxsj " + sqlBuilder.buildDocumentText(header));
    std::string id = std::to_string(sqlite3_last_insert_rowid(db));
    for (int i = 0; i < kLines; ++i) {
        RecordRow line = purchaseLine(i);
        handsave::postPurchase(db, line.get("PJID"), std::stoi(line.get("SL")), std::stoi(line.get("DJ")));
        line.set("DJID", id);
        exec(db, " insert into wxmx " + sqlBuilder.buildDocumentLineText(line));
    }
    handsave::numberPurchase(db, id);
    exec(db, "COMMIT TRANSACTION");
}

void BM_Save_Writer(benchmark::State& state)
{
    RecordList lines = purchaseLines();
    DocumentKindRules rules = purchaseRules();
    for (auto _ : state) {
        RecordRow header = purchaseHeader();
        std::string result = documentEngine.writeDocument(header, lines, rules);
        if (!result.empty()) state.SkipWithError(result.c_str());
    }
}

void BM_Save_Hand(benchmark::State& state)
{
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    for (auto _ : state) saveByHand(programDatabase.handle());
}

// Audits a saved purchase (money paid, discount, goods, the open remainder and the partner's
// balance); the cancellation that makes it auditable again is not timed.
void BM_Audit(benchmark::State& state)
{
    RecordList lines = purchaseLines();
    DocumentKindRules rules = purchaseRules();
    RecordRow header = purchaseHeader();
    std::string result = documentEngine.writeDocument(header, lines, rules);
    if (!result.empty()) state.SkipWithError(result.c_str());
    std::string id = header.get("ID");
    for (auto _ : state) {
        result = documentEngine.auditDocument(lines, id, "", "2", "1", "2", "2", "1", "1000", "600", "10", rules);
        if (!result.empty()) state.SkipWithError(result.c_str());
        state.PauseTiming();
        documentEngine.unauditDocument(id, true);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Save_Writer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_Hand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Audit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::filesystem::path shop = shopdata::shopDatabase(kOrders);
    std::filesystem::path folder = shop.parent_path().parent_path() / "engine";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(shop, folder / "kv_data.wdb", std::filesystem::copy_options::overwrite_existing);
    platform::setRunFolderForTesting(platform::fromNativePath(folder.string()));
    // The documents are made on the day the numbers count in.
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 0, 0); });
    currentOperatorName = "系统管理员";
    currentOperatorId = "1";
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << (folder / "kv_data.wdb").string() << "\n";
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double r = reporter.ratio("BM_Save_Writer", "BM_Save_Hand");
    if (r > 0)
        std::printf("\nWriter / the same statements by hand, 50-line purchase on %ld orders: %.3f x  (target <= 1.3 x) %s\n", kOrders, r,
                    r <= 1.3 ? "ok" : "MISSED");
    benchmark::Shutdown();
    return 0;
}
