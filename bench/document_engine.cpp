// Saving a new 50-line purchase document through the document writer (duplicate-number test,
// header, lines, stock posting at the weighted price, numbering) against the same statements run
// by hand in one engine transaction; saving such a stored document again from its window (the
// stored header read back, the stored lines' stock taken back, the changed header column, the
// lines posted anew), likewise against its statements by hand; and auditing such a document. On
// a copy of a shop of 200,000 work orders. Prints the writer's ratios. Also the batch audit of
// 1,000 completed work orders against the same statements by hand in one transaction. Both sides
// of a figure run in turn (runInTurn).
#include "common/oplog.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/sqlbuilder.h"
#include "documents/documentengine.h"
#include "documents/kindrules.h"
#include "orderlists/batchwork.h"
#include "handsave.h"
#include "platform/datetime.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

// The stored purchase saved again by hand: the duplicate test, the stored header read, the rows
// of the document emptied, per stored line its stock taken back (the stock row and the warehouse
// read, the update) and the line deleted, the old-parts receipt looked up, the remark written,
// then per line the posting and the insert.
void resaveByHand(sqlite3* db, const std::string& id, const std::string& remark)
{
    exec(db, "BEGIN IMMEDIATE TRANSACTION");
    handsave::firstValue(db, "select ID from wxsj where  id <>'" + id + "' and  BH = 'HAND-" + id + "'");
    handsave::firstValue(db, "select  wxsj.* from wxsj  where wxsj.ID = '" + id + "'");
    for (const char* table : {"wxyg", "wxfwxm", "tctx"}) exec(db, std::string("delete from ") + table + " where DJID ='" + id + "'");
    std::vector<std::pair<std::string, std::string>> stored;  // line ID, part
    sqlite3_stmt* st = nullptr;
    const std::string lines = "select * from wxmx where DJID = '" + id + "'";
    sqlite3_prepare_v2(db, lines.c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(st);
        std::string lineId, part;
        for (int c = 0; c < columns; ++c) {
            const std::string name = sqlite3_column_name(st, c);
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            if (name == "ID") lineId = v ? v : "";
            if (name == "PJID") part = v ? v : "";
        }
        stored.emplace_back(lineId, part);
    }
    sqlite3_finalize(st);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const RecordRow line = purchaseLine(static_cast<int>(i));
        handsave::firstValue(db, "select * from pjkc  where pjid ='" + stored[i].second + "' AND KFID = '1'");
        handsave::firstValue(db, "select * from kfsj  where ID  = '1'");
        exec(db, "update pjkc set  Qty= Qty -" + line.get("SL") + "  where KFID ='1' AND PJID ='" + stored[i].second + "'");
        exec(db, "delete from wxmx where ID ='" + stored[i].first + "'");
    }
    handsave::firstValue(db, "select ID from wxsj where ZDYGID ='" + id + "' and KID ='37' limit 0,1");
    exec(db, " update wxsj set BZ = '" + remark + "' where ID ='" + id + "'");
    for (int i = 0; i < kLines; ++i) {
        RecordRow line = purchaseLine(i);
        handsave::postPurchase(db, line.get("PJID"), std::stoi(line.get("SL")), std::stoi(line.get("DJ")));
        line.set("DJID", id);
        exec(db, " insert into wxmx " + sqlBuilder.buildDocumentLineText(line));
    }
    exec(db, "COMMIT TRANSACTION");
}

// A stored purchase as its window holds it after loading it.
RecordRow storedPurchase(const DocumentKindRules& rules, benchmark::State& state)
{
    RecordRow header = purchaseHeader();
    std::string result = documentEngine.writeDocument(header, purchaseLines(), rules);
    if (!result.empty()) state.SkipWithError(result.c_str());
    return genericTables.queryFirst("select  wxsj.* from wxsj  where wxsj.ID = '" + header.get("ID") + "'");
}

// A new purchase saved through the writer and by hand, in turn.
void BM_SaveInTurn(benchmark::State& state)
{
    const RecordList lines = purchaseLines();
    const DocumentKindRules rules = purchaseRules();
    runInTurn(
        state,
        [&] {
            RecordRow header = purchaseHeader();
            const std::string result = documentEngine.writeDocument(header, lines, rules);
            if (!result.empty()) state.SkipWithError(result.c_str());
        },
        [] {
            std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
            saveByHand(programDatabase.handle());
        });
}

// Two stored purchases, one saved again through the writer and the other by hand, in turn.
void BM_ResaveInTurn(benchmark::State& state)
{
    const RecordList lines = purchaseLines();
    const DocumentKindRules rules = purchaseRules();
    const RecordRow loaded = storedPurchase(rules, state);
    const std::string handId = storedPurchase(rules, state).get("ID");
    long n = 0;
    runInTurn(
        state,
        [&] {
            RecordRow header = loaded;
            header.set("BZ", "R" + std::to_string(++n));
            const std::string result = documentEngine.writeDocument(header, lines, rules, {}, {}, {}, {}, WindowSave{&loaded, {}});
            if (!result.empty()) state.SkipWithError(result.c_str());
        },
        [&] {
            std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
            resaveByHand(programDatabase.handle(), handId, "R" + std::to_string(n));
        });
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
        if (!result.empty()) {
            state.SkipWithError(result.c_str());
            break;  // the library refuses to pause the timer of a benchmark that has failed
        }
        state.PauseTiming();
        documentEngine.unauditDocument(id, true);
        state.ResumeTiming();
    }
}

// 1,000 completed work orders with a customer, an account and a manufacturer, audited together.
constexpr int kAuditOrders = 1000;
constexpr long long kFirstAuditOrder = 900001;

struct BatchAuditSet {
    DocumentKindRules rules = fillDocumentKindRules("{B:{ip:\"1\",S1:{t:\"\",d:\"o\",a:\"5\",l:\"\"}}}");
    std::vector<batchwork::AuditRow> rows;
    std::string balances;  // the two partners' YE before the run, restored after each
};

const std::string kAuditRange = " between " + std::to_string(kFirstAuditOrder) + " and " + std::to_string(kFirstAuditOrder + kAuditOrders - 1);

BatchAuditSet& batchAuditSet()
{
    static BatchAuditSet set = [] {
        BatchAuditSet s;
        std::vector<std::string> inserts;
        for (int i = 0; i < kAuditOrders; ++i) {
            const std::string id = std::to_string(kFirstAuditOrder + i);
            inserts.push_back("insert into wxsj (ID,BH,KID,KHXM,WGRQ,SHYG,SH,HHZT,DWID,JSDWID,ZHID,YGID,KFID,CJHJ,BCJS,YHHJ,YHJS) values (" +
                              id + ",'PS" + id + "','1','客户','2024-03-01 10:00','','1','已完工','1','2','2','2','1',100,80,50,40)");
            batchwork::AuditRow row;
            row.position = i + 1;
            row.number = "PS" + id;
            row.key = {id, "1", "2", "2", "2", "1", "已完工", "1"};
            row.unitTotal = "100";
            row.unitSettled = "80";
            row.userTotal = "50";
            row.userSettled = "40";
            s.rows.push_back(row);
        }
        genericTables.executeBatch(inserts);
        s.balances = "update khsj set YE=" + genericTables.queryFirst("select ifnull(YE,0) as YE from khsj where ID=1").get("YE") +
                     " where ID=1; update khsj set YE=" +
                     genericTables.queryFirst("select ifnull(YE,0) as YE from khsj where ID=2").get("YE") + " where ID=2;";
        return s;
    }();
    return set;
}

void resetBatchAudit(sqlite3* db, const BatchAuditSet& set)
{
    exec(db, "delete from sfkmx where DJID" + kAuditRange + "; delete from djfygl where DJID" + kAuditRange +
                 "; update wxsj set SH='1',SHYG='',SHRQ='',HHZT='已完工' where ID" + kAuditRange + ";" + set.balances);
}

// The statements the run writes, made once: the engine's audit of each order and its settlement update.
const std::string& batchAuditScript(const BatchAuditSet& set)
{
    static const std::string script = [&set] {
        std::string text = "begin;";
        for (const batchwork::AuditRow& row : set.rows) {
            std::vector<std::string> statements;
            documentEngine.auditDocument({}, row.key.id, "", "1", "1", "2", "2", "1", "50", "40", "", set.rules, "2", "80",
                                         "100", &statements);
            for (const std::string& s : statements) text += s + ";";
            text += "update wxsj set JSDWID = '2',ZHID = '2' where ID = '" + row.key.id + "';";
        }
        return text + "commit;";
    }();
    return script;
}

// The run and the hand statements in turn (the disk's writes make both sides swing with the
// machine's load), the orders put back untimed after each.
void BM_BatchAudit_InTurn(benchmark::State& state)
{
    BatchAuditSet& set = batchAuditSet();
    const std::string& script = batchAuditScript(set);
    batchwork::AuditChoices choices;
    choices.rules = &set.rules;
    runInTurn(
        state,
        [&] {
            const batchwork::AuditOutcome result = batchwork::auditOrders(set.rows, choices);
            if (!result.failure.empty()) state.SkipWithError(result.failure.c_str());
            if (result.audited.size() != set.rows.size()) state.SkipWithError("orders left out");
        },
        [&] {
            std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
            exec(programDatabase.handle(), script);
        },
        [&] {
            std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
            resetBatchAudit(programDatabase.handle(), set);
        });
}

BENCHMARK(BM_SaveInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResaveInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Audit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchAudit_InTurn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    const std::filesystem::path shop = shopdata::shopDatabase(kOrders);
    const std::filesystem::path file = shopdata::runOnCopy(shop, shop.parent_path().parent_path() / "engine");
    // The documents are made on the day the numbers count in.
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 0, 0); });
    currentOperatorName = "系统管理员";
    currentOperatorId = "1";
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file.string() << "\n";
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nWriter / the same statements by hand, 50-line purchase on %ld orders:\n", kOrders);
    reporter.printInTurn("new document", "BM_SaveInTurn", 1.3);
    reporter.printInTurn("stored document", "BM_ResaveInTurn", 1.3);
    std::printf("Batch audit / the same statements by hand:\n");
    reporter.printInTurn(std::to_string(kAuditOrders) + " completed work orders", "BM_BatchAudit_InTurn", 1.3);
    benchmark::Shutdown();
    return 0;
}
