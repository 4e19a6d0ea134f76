// What the counter feels on a big shop: the repair list searched by a fragment of a phone number
// and of a customer's name, each page and count against the same list looked up by the whole value
// through an ordinary index (made on the benchmark's copy only), and a page turn of the list, the
// data layer's page with the count kept, against the page statement alone. Prints the time the
// substring index took to add to the older file when this run added it.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 for the big shop).
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/paging.h"
#include "data/queryrewrite.h"
#include "data/searchindex.h"
#include "data/sqltext.h"
#include "orderlists/orderlistquery.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kColumns = {"BH", "DWID", "GDDH", "YDDH", "LXDZ", "DQLB", "DQPP", "DQXH", "BXGZ", "HJJE",
                                           "WXYXM", "ZDYG", "HHZT", "ID"};
constexpr int kPageSize = 50;

// The list's page and count for the conditions, through the data layer as the panel reads them.
struct ListRead {
    PageQuery page;
    std::string count;
};

ListRead listRead(const orderlists::OrderListConditions& c, int page)
{
    using orderlists::StatementUse;
    ListRead r;
    r.page.setPageSize(kPageSize);
    r.page.setSql(orderlists::orderListStatement(kColumns, c, orderlists::isOrderColumn, StatementUse::Page) +
                  orderlists::orderListSortClause(false, false));
    r.page.setPage(page);
    r.count = orderlists::orderListStatement(kColumns, c, orderlists::isOrderColumn, StatementUse::Count);
    return r;
}

// The expanded search header with one field filled.
orderlists::OrderListConditions searched(const std::string& key, const std::string& text)
{
    orderlists::OrderListConditions c;
    c.searchBoxShown = false;
    c.searchFields.push_back({key, text, ""});
    return c;
}

std::function<void()> searchSide(benchmark::State& state, const orderlists::OrderListConditions& c, long long expected)
{
    return [&state, c, expected] {
        ListRead r = listRead(c, 0);
        Pager p = documentTables.queryPage(r.page, r.count);
        if (p.getTotal() != expected) state.SkipWithError("the search found other orders");
        benchmark::DoNotOptimize(p);
    };
}

struct Figure {
    std::string key, name;
    double target;
    std::function<void(benchmark::State&)> run;
};
std::vector<Figure> figures;

// The statement with each LIKE of the fragment put as an equality with the whole value; the phone
// field's two columns as the mobile number's alone.
std::string wholeValue(std::string sql, const std::string& fragment, const std::string& whole)
{
    const std::string like = " like " + likeContaining(fragment);
    const std::string phones = "(GDDH" + like + " or YDDH" + like + ")";
    if (std::size_t at = sql.find(phones); at != std::string::npos) sql.replace(at, phones.size(), "(YDDH = '" + whole + "')");
    for (std::size_t at; (at = sql.find(like)) != std::string::npos;) sql.replace(at, like.size(), " = '" + whole + "'");
    return sql;
}

// The searched list's first page and count: through the substring index, and looked up by the whole
// value through the ordinary indexes; the scan's count (the index put out of service) checks the first.
void addSearchFigure(const std::string& key, const std::string& name, const orderlists::OrderListConditions& c,
                     const std::string& fragment, const std::string& whole)
{
    searchindex::setAvailableForTesting(false);
    ListRead scan = listRead(c, 0);
    const long long found = dbConnection.countRows(scan.count);
    ListRead reference = scan;
    reference.page.setSql(wholeValue(scan.page.getSql(), fragment, whole));
    reference.count = wholeValue(scan.count, fragment, whole);
    const long long wholeFound = dbConnection.countRows(reference.count);
    searchindex::setAvailableForTesting(true);
    std::printf("%s: fragment %s finds %lld orders (the whole value %lld)\n", key.c_str(), platform::gbkToUtf8(fragment).c_str(), found,
                wholeFound);
    figures.push_back({key, name, 3.0, [c, found, reference](benchmark::State& state) {
                           ListRead fixed = reference;
                           runInTurn(state, searchSide(state, c, found), [&fixed] {
                               Pager p = documentTables.queryPage(fixed.page, fixed.count);
                               benchmark::DoNotOptimize(p);
                           });
                       }});
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const long orders = shopdata::takeOrdersArgument(argc, argv);
    RatioReporter::initialize(argc, argv);

    // A copy of the indexed shop of its own: the substring index, and the whole-value indexes of the
    // reference side, are added to it once.
    double listSeconds = -1;
    const fs::path indexed = shopdata::indexedShopDatabase(orders, listSeconds);
    const fs::path copy = indexed.parent_path().parent_path() / "search" / "kv_data.wdb";
    double searchIndexSeconds = -1;
    if (!fs::exists(copy)) {
        fs::create_directories(copy.parent_path());
        const fs::path part = copy.parent_path() / "copy.part";
        fs::copy_file(indexed, part, fs::copy_options::overwrite_existing);
        fs::rename(part, copy);
        std::fprintf(stderr, "adding the substring index to a copy of the shop ...\n");
        platform::setRunFolderForTesting(platform::fromNativePath(copy.parent_path().string()));
        const auto start = std::chrono::steady_clock::now();
        if (!dbConnection.open()) return 1;
        searchIndexSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const char* column : {"GDDH", "YDDH", "KHXM"})
            dbConnection.execute(std::string("create index if not exists bench_wxsj_") + column + " on wxsj(" + column + ")");
    }
    platform::setRunFolderForTesting(platform::fromNativePath(copy.parent_path().string()));
    const auto reopen = std::chrono::steady_clock::now();
    if (!dbConnection.open() || !searchindex::available()) {
        std::fprintf(stderr, "cannot open %s with its substring index\n", copy.string().c_str());
        return 1;
    }
    const double reopenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - reopen).count();
    std::printf("shop: %ld orders, %.1f MB with the substring index\n", orders, fs::file_size(copy) / 1e6);
    if (searchIndexSeconds >= 0) std::printf("adding the substring index at the older file's opening took %.1f s\n", searchIndexSeconds);
    std::printf("opening the file that has it: %.2f s\n", reopenSeconds);

    // A customer of the shop: his mobile number and name, and a fragment of each.
    const long partner = std::max(2000L, orders / 10) * 3 / 7;
    const RecordRow customer = dbConnection.queryFirst("select YDDH, KHXM from wxsj where KID = '1' and DWID = '" + std::to_string(partner) + "'");
    const std::string phone = customer.get("YDDH"), name = customer.get("KHXM");
    addSearchFigure("PhoneFragment", "phone fragment / whole number, indexed", searched("GDDH", phone.substr(4, 6)), phone.substr(4, 6), phone);
    addSearchFigure("NameFragment", "name fragment / whole name, indexed", searched("DWID", name.substr(2)), name.substr(2), name);

    // Page 10 of the whole repair list, its count kept from the first page.
    figures.push_back({"PageTurn", "page turn, count kept / page statement", 1.3, [](benchmark::State& state) {
                           ListRead r = listRead({}, 9);
                           const int total = static_cast<int>(dbConnection.countRows(r.count));
                           const std::string alone = sqlrewrite::normalizeJoins(r.page.getSql()) + " limit " +
                                                     std::to_string(r.page.getOffset()) + "," + std::to_string(kPageSize);
                           runInTurn(
                               state,
                               [&] {
                                   Pager p = documentTables.queryPageOfTotal(r.page, total);
                                   if (p.rows().count() != kPageSize) state.SkipWithError("short page");
                                   benchmark::DoNotOptimize(p);
                               },
                               [&] { benchmark::DoNotOptimize(plainLoop(alone)); });
                       }});

    for (const Figure& f : figures)
        benchmark::RegisterBenchmark(("InTurn/" + f.key).c_str(), f.run)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios, the two sides run in turn in this run:\n");
    for (const Figure& f : figures) {
        reporter.printInTurn(f.name, "InTurn/" + f.key, f.target);
        std::printf("    %.1f ms against %.1f ms CPU\n", reporter.inTurnSideMilliseconds("InTurn/" + f.key, true),
                    reporter.inTurnSideMilliseconds("InTurn/" + f.key, false));
    }
    benchmark::Shutdown();
    return 0;
}
