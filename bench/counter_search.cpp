// What the counter feels on a big shop: the repair list searched by a fragment of a phone number,
// a fixed-line number typed whole with its dash, a fragment of a customer's name, an order number
// typed whole and a fragment of an address, each page and
// count against the same list looked up by the whole value through an ordinary index (made on the
// benchmark's copy only), so too 厂派编号, 机号1, 机号2 and 型号 (the copy given values of the first and
// third, which the generator leaves empty); the order window's phone and serial lookups against the
// same through the columns' ordinary indexes; a brand and an information source typed whole (boxes of
// few values) against plain statements seeking the value by equality through the best index (the
// column's own, its count from the index alone, or a walk of the keys for the page); and a page
// turn of the list, the data layer's page with the count kept, against the page statement alone.
// Prints the time the substring index took to add to the older file when this run added it. Then the
// list over four date ranges, every state ticked, against plain statements through the best index.
// Each figure prints both sides' CPU milliseconds (medians) and the range of the ratios.
// Orders in the shop: --orders=N or KORVEL_BENCH_ORDERS (1000000 for the big shop).
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/paging.h"
#include "data/queryrewrite.h"
#include "data/searchindex.h"
#include "data/sqltext.h"
#include "orderlists/orderlistquery.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/gbktext.h"
#include "workorders/orderhistory.h"
#include "plainread.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::vector<std::string> kColumns = {"BH", "DWID", "GDDH", "YDDH", "LXDZ", "DQLB", "DQPP", "DQXH", "BXGZ", "HJJE",
                                           "WXYXM", "ZDYG", "HHZT", "ID"};
constexpr int kPageSize = 50;

// The list's page and count for the conditions, through the data layer as the panel reads them.
struct ListRead {
    PageQuery page;
    std::string count;
    bool candidatesLead = false;
};

ListRead listRead(const orderlists::OrderListConditions& c, int page)
{
    orderlists::OrderListStatements statements = orderlists::orderListStatements(kColumns, c, orderlists::isOrderColumn);
    ListRead r;
    r.page.setPageSize(kPageSize);
    r.page.setSql(statements.page + orderlists::orderListSortClause(false, false));
    r.page.setPage(page);
    r.count = std::move(statements.count);
    r.candidatesLead = statements.candidatesLead;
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
        Pager p = documentTables.queryPage(r.page, r.count, r.candidatesLead);
        if (p.getTotal() != expected) state.SkipWithError("the search found other orders");
        benchmark::DoNotOptimize(p);
    };
}

// The IDs of a page's rows, joined.
std::string pageIds(const RecordList& rows, const char* column)
{
    std::string ids;
    for (long long i = 1; i <= rows.count(); ++i) ids += rows.at(i).get(column) + ",";
    return ids;
}

struct Figure {
    std::string key, name;
    double target;
    std::function<void(benchmark::State&)> run;
};
std::vector<Figure> figures;

// The statement with each LIKE of the fragment put as an equality with the whole value; the phone
// field's two columns as the one column that holds the number.
std::string wholeValue(std::string sql, const std::string& fragment, const std::string& whole, const std::string& phoneColumn)
{
    const std::string like = " like " + likeContaining(fragment);
    const std::string phones = "(GDDH" + like + " or YDDH" + like + ")";
    if (std::size_t at = sql.find(phones); at != std::string::npos) sql.replace(at, phones.size(), "(" + phoneColumn + " = '" + whole + "')");
    for (std::size_t at; (at = sql.find(like)) != std::string::npos;) sql.replace(at, like.size(), " = '" + whole + "'");
    // By hand the value is sought through its column's index: the kind's term, which a walking page
    // leaves to the kind's index, is kept from the indexes (else the engine may walk every order of
    // the kind for a value one order holds).
    const std::string kind = " where KID ='1'";
    if (std::size_t at = sql.find(kind); at != std::string::npos) sql.replace(at, kind.size(), " where +KID ='1'");
    return sql;
}

// The searched list's first page and count: through the substring index, and looked up by the whole
// value through the ordinary indexes; the scan's count (the index put out of service) checks the first.
void addSearchFigure(const std::string& key, const std::string& name, const orderlists::OrderListConditions& c,
                     const std::string& fragment, const std::string& whole, const std::string& phoneColumn = "YDDH")
{
    searchindex::setAvailableForTesting(false);
    ListRead scan = listRead(c, 0);
    const long long found = dbConnection.countRows(scan.count);
    ListRead reference = scan;
    reference.page.setSql(wholeValue(scan.page.getSql(), fragment, whole, phoneColumn));
    reference.count = wholeValue(scan.count, fragment, whole, phoneColumn);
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

// The order window's 维修历史 after Enter in the box (电话1 or 机号1) with a value typed whole, against
// the same twenty orders read through the column's ordinary indexes (referenceWhere); both must find
// the same orders, some, before timing.
void addHistoryFigure(const std::string& key, const std::string& name, const std::string& box, const std::string& typed,
                      const std::string& referenceWhere)
{
    const std::string reference = " where " + referenceWhere + " order by wxsj.ID limit 0,20";
    auto ids = [](const RecordList& rows) { return pageIds(rows, "ID"); };
    const RecordList found = findOrderHistory(box, typed, "", platform::DateTime{});
    if (found.count() == 0 || ids(found) != ids(documentTables.listDocuments(reference))) {
        std::fprintf(stderr, "%s: the order window's lookup and the reference find different orders\n", key.c_str());
        std::exit(1);
    }
    std::printf("%s: %s finds %lld orders\n", key.c_str(), platform::gbkToUtf8(typed).c_str(), found.count());
    figures.push_back({key, name, 3.0, [box, typed, reference](benchmark::State& state) {
                           runInTurn(
                               state, [&] { benchmark::DoNotOptimize(findOrderHistory(box, typed, "", platform::DateTime{})); },
                               [&] { benchmark::DoNotOptimize(documentTables.listDocuments(reference)); });
                       }});
}

// CPU milliseconds of the thread a call takes: the least of a few, as the quickest shows the statement's own cost.
double quickestMilliseconds(const std::function<void()>& call)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        const double start = threadCpuSeconds();
        call();
        best = std::min(best, (threadCpuSeconds() - start) * 1e3);
    }
    return best;
}

// A page and its count read by plain statements: the reference of a date range's figure.
struct PlainRead {
    std::string page, count, pageWay, countWay;
};

// The same orders as the list's statements, read by plain statements through the best index: of
// the ways given (the dates' index, the kind's and states' index, the kind's index of the keys and
// the walk of the key by default),
// the quickest for the page and for the count, each timed here on its own. The plain statements'
// condition is the list's unless another (a value typed whole sought by equality) is given.
PlainRead bestPlainRead(const orderlists::OrderListConditions& c, const std::string& plainWhere = {},
                        const std::vector<std::string>& ways = {"INDEXED BY wxsj_kid_rq", "INDEXED BY wxsj_kid_hhzt", "INDEXED BY wxsj_kid_id", "NOT INDEXED"},
                        const std::vector<std::pair<std::string, std::string>>& otherPages = {})
{
    using orderlists::StatementUse;
    const std::string where = plainWhere.empty() ? orderlists::orderListWhere(c, orderlists::isOrderColumn, StatementUse::Count) : plainWhere;
    std::string listed = orderlists::orderListStatement(kColumns, c, orderlists::isOrderColumn, StatementUse::Count);
    listed = listed.substr(0, listed.find(" where ")) + where;
    const std::string from = " from wxsj ";
    PlainRead best;
    double pageMs = 1e300, countMs = 1e300;
    // A statement the index cannot serve is not prepared at all.
    auto prepares = [](const std::string& sql) {
        std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
        sqlite3_stmt* st = nullptr;
        const bool ok = sqlite3_prepare_v2(programDatabase.handle(), sql.c_str(), -1, &st, nullptr) == SQLITE_OK && st;
        sqlite3_finalize(st);
        return ok;
    };
    for (const std::string& way : ways) {
        std::string page = listed;
        if (const std::size_t indexed = page.find(" indexed by "); indexed != std::string::npos)
            page.erase(indexed, page.find(' ', indexed + 12) - indexed);
        page.replace(page.find(from), from.size(), from + way + " ");
        page = sqlrewrite::normalizeJoins(page) + " order by wxsj.id desc limit 0," + std::to_string(kPageSize);
        const std::string count = "select count(*) as n from wxsj " + way + where;
        if (!prepares(page) || !prepares(count)) continue;
        if (const double ms = quickestMilliseconds([&] { plainLoop(page); }); ms < pageMs) {
            pageMs = ms;
            best.page = page;
            best.pageWay = way;
        }
        if (const double ms = quickestMilliseconds([&] { plainLoop(count); }); ms < countMs) {
            countMs = ms;
            best.count = count;
            best.countWay = way;
        }
    }
    for (const auto& [way, page] : otherPages)
        if (const double ms = quickestMilliseconds([&] { plainLoop(page); }); prepares(page) && ms < pageMs) {
            pageMs = ms;
            best.page = page;
            best.pageWay = way;
        }
    return best;
}


// The repair list over a ticked date range with every state ticked, or a box of few values with a
// value typed whole, as the window reads it at 搜索: the statements built (their choice of index with
// them), the page and its count through the data layer, against the best plain statements for the
// same rows. Both must find the same before timing.
struct DateRangeFigure {
    std::string key, name, range, pageWay;
    PlainRead plain;
    long long orders = 0;
    double choiceMs = 0;
};
std::vector<DateRangeFigure> dateRangeFigures;

bool addPlainFigure(const std::string& key, const std::string& name, const orderlists::OrderListConditions& c, const PlainRead& plain,
                    double target)
{
    ListRead window = listRead(c, 0);
    Pager found = documentTables.queryPage(window.page, window.count, window.candidatesLead);
    const bool dated = c.dateBoxTicked && !c.startDate.empty();
    // The way the page reads the orders, as the engine's plan names it.
    std::string way = "walk of the key";
    for (const RecordRow& step : dbConnection.queryList("explain query plan " + sqlrewrite::normalizeJoins(window.page.getSql())))
        if (const std::string detail = step.get("detail"); detail.find(" wxsj ") != std::string::npos && detail.find("INDEX ") != std::string::npos) {
            way = detail.substr(detail.find("INDEX ") + 6);
            break;
        }
    DateRangeFigure f{key, name, dated ? c.startDate + " to " + c.endDate : "no date range",
                      window.candidatesLead ? "value's candidates" : way, plain, found.getTotal()};
    const RecordList plainPage = dbConnection.queryList(f.plain.page);
    if (pageIds(plainPage, "ID") != pageIds(found.rows(), "ID") || std::atoll(dbConnection.queryFirst(f.plain.count).get("n").c_str()) != found.getTotal()) {
        std::fprintf(stderr, "%s: the list and the plain statements find different orders\n", key.c_str());
        return false;
    }
    f.choiceMs = quickestMilliseconds([&c] {
        benchmark::DoNotOptimize(orderlists::orderListWhere(c, orderlists::isOrderColumn, orderlists::StatementUse::Page));
    });
    dateRangeFigures.push_back(f);
    figures.push_back({key, name, target, [c, plain = f.plain](benchmark::State& state) {
                           runInTurn(
                               state,
                               [&] {
                                   ListRead r = listRead(c, 0);
                                   Pager p = documentTables.queryPage(r.page, r.count, r.candidatesLead);
                                   benchmark::DoNotOptimize(p);
                               },
                               [&] { benchmark::DoNotOptimize(plainLoop(plain.page) + plainLoop(plain.count)); });
                       }});
    return true;
}

bool addDateRangeFigure(const std::string& key, const std::string& name, const orderlists::OrderListConditions& c)
{
    return addPlainFigure(key, name, c, bestPlainRead(c), 1.5);
}

// A box of few values with a value typed whole, against plain statements of the same orders that seek
// the value by equality: through the column's index (its count from the index alone), through the
// kind's and states' index, or walking the kind's keys or the table's newest first for the page; or the page's IDs, newest
// first, taken from the column's index and their rows read by key.
bool addValueFigure(const std::string& key, const std::string& name, const orderlists::OrderListConditions& c, const std::string& column,
                    const std::string& value)
{
    orderlists::OrderListConditions unsearched = c;
    unsearched.searchFields.clear();
    const std::string plainWhere = orderlists::orderListWhere(unsearched, orderlists::isOrderColumn, orderlists::StatementUse::Count) +
                                   " and wxsj." + column + " = " + quoteSql(value);
    const std::string index = "INDEXED BY wxsj_value_" + platform::lowerAsciiGbk(column);
    std::string page = orderlists::orderListStatement(kColumns, unsearched, orderlists::isOrderColumn, orderlists::StatementUse::Count);
    page = sqlrewrite::normalizeJoins(page.substr(0, page.find(" where ")) + " where wxsj.ID in (select wxsj.ID from wxsj " + index + plainWhere +
                                      " order by wxsj.ID desc limit " + std::to_string(kPageSize) + ")") +
           " order by wxsj.id desc limit 0," + std::to_string(kPageSize);
    return addPlainFigure(key, name, c, bestPlainRead(c, plainWhere, {index, "INDEXED BY wxsj_kid_hhzt", "INDEXED BY wxsj_kid_id", "NOT INDEXED"}, {{"IDs from " + index, page}}),
                          3.0);
}

// The generator leaves 厂派编号 and 机号2 empty: the copy gets one of each for every repair order,
// rare values as a factory's and a serial number are, before the substring index is made.
void fillFactoryAndSecondSerial(const std::string& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "update wxsj set CPBH = 'CP' || printf('%09d', (ID * 7919) % 1000000007), JH2 = 'M2-' || printf('%08X', ID * 2654435761 % 4294967296) "
                         "where KID = '1' and CPBH is null", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot fill CPBH and JH2: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_close(db);
}

std::string dayText(platform::DateTime day)
{
    const platform::DateTimeParts p = platform::splitDateTime(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    return text;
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
    const fs::path copy = shopdata::searchShopDatabase(indexed);
    double searchIndexSeconds = -1;
    if (!fs::exists(copy)) {
        fs::create_directories(copy.parent_path());
        const fs::path part = copy.parent_path() / "copy.part";
        fs::copy_file(indexed, part, fs::copy_options::overwrite_existing);
        fillFactoryAndSecondSerial(part.string());
        fs::rename(part, copy);
        std::fprintf(stderr, "adding the substring index to a copy of the shop ...\n");
        platform::setRunFolderForTesting(platform::fromNativePath(copy.parent_path().string()));
        const auto start = std::chrono::steady_clock::now();
        if (!dbConnection.open()) return 1;
        searchIndexSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    platform::setRunFolderForTesting(platform::fromNativePath(copy.parent_path().string()));
    const auto reopen = std::chrono::steady_clock::now();
    if (!dbConnection.open() || !searchindex::available()) {
        std::fprintf(stderr, "cannot open %s with its substring index\n", copy.string().c_str());
        return 1;
    }
    const double reopenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - reopen).count();
    // Orders noted and not yet caught up are candidates of every search: a copy made from a shop that
    // an earlier run had given the index notes every order the 厂派编号 fill changed, and past what the
    // catching up holds in memory each search would read every one of them. Caught up before the
    // timing, as the program's own thread does within minutes of such a batch.
    const long long noted = dbConnection.countRows("select N from wxsj_substrings_changed");
    if (noted > 0) {
        std::fprintf(stderr, "catching up %lld noted orders before the timing ...\n", noted);
        searchindex::catchUp();
        if (dbConnection.countRows("select N from wxsj_substrings_changed") != 0) {
            std::fprintf(stderr, "the noted orders could not be caught up\n");
            return 1;
        }
    }
    // The reference side's ordinary indexes (the order number has its own in every file), made after
    // the list's: where an index serves a statement no better than another, the engine takes the one
    // made last, and a list index made anew at an opening since the copy was made would take the
    // reference's statement from them (a model's 2,500 orders read through the kind's million).
    const std::string newestList = dbConnection.queryFirst("select max(rowid) as r from sqlite_master where type = 'index' and tbl_name = "
                                                           "'wxsj' and name not like 'bench\\_%' escape '\\'")
                                       .get("r");
    for (const char* column : {"GDDH", "YDDH", "KHXM", "LXDZ", "CPBH", "JH1", "JH2", "DQXH"}) {
        const std::string name = std::string("bench_wxsj_") + column;
        const std::string made = dbConnection.queryFirst("select rowid as r from sqlite_master where name = '" + name + "'").get("r");
        if (!made.empty() && std::atoll(made.c_str()) < std::atoll(newestList.c_str())) dbConnection.execute("drop index " + name);
        dbConnection.execute("create index if not exists " + name + " on wxsj(" + column + ")");
    }
    std::printf("shop: %ld orders, %.1f MB with the substring index\n", orders, fs::file_size(copy) / 1e6);
    if (searchIndexSeconds >= 0) std::printf("adding the substring index at the older file's opening took %.1f s\n", searchIndexSeconds);
    std::printf("orders noted and caught up before the timing: %lld\n", noted);
    std::printf("opening the file that has it: %.2f s\n", reopenSeconds);

    // A customer of the shop: his mobile number and name, and a fragment of each.
    const long partner = std::max(2000L, orders / 10) * 3 / 7;
    const RecordRow customer =
        dbConnection.queryFirst("select YDDH, KHXM, GDDH from wxsj where KID = '1' and DWID = '" + std::to_string(partner) + "'");
    const std::string phone = customer.get("YDDH"), name = customer.get("KHXM"), fixedLine = customer.get("GDDH");
    addSearchFigure("PhoneFragment", "phone fragment / whole number, indexed", searched("GDDH", phone.substr(4, 6)), phone.substr(4, 6), phone);
    // A fixed-line number typed whole, area code and dash with it: its first characters are those of
    // nearly every number of the shop.
    addSearchFigure("PhoneWhole", "phone typed whole with its dash / whole number, indexed", searched("GDDH", fixedLine), fixedLine,
                    fixedLine, "GDDH");
    addSearchFigure("NameFragment", "name fragment / whole name, indexed", searched("DWID", name.substr(2)), name.substr(2), name);
    // The newest repair order's number typed whole (held inside no other), and a fragment of an
    // address: a street and house number, which the whole address holds behind city and district.
    const RecordRow newest = dbConnection.queryFirst("select BH, LXDZ from wxsj where KID = '1' order by ID desc limit 1");
    const std::string number = newest.get("BH"), address = newest.get("LXDZ");
    const std::size_t street = address.find("文三路");
    addSearchFigure("NumberWhole", "order number typed whole / its own index", searched("BH", number), number, number);
    addSearchFigure("AddressFragment", "address fragment / whole address, indexed", searched("LXDZ", address.substr(street)),
                    address.substr(street), address);
    addHistoryFigure("OrderHistory", "order window's phone lookup / phones' own indexes", "GDDH", fixedLine,
                     "(GDDH = " + quoteSql(fixedLine) + " or YDDH = " + quoteSql(fixedLine) + ")");
    // An order of the shop's middle years: its 厂派编号 and serial number typed whole, the end of its
    // second serial number, and its model typed whole (a model many orders share).
    const RecordRow middle = dbConnection.queryFirst("select CPBH, JH1, JH2, DQXH from wxsj where KID = '1' and ID >= " +
                                                     std::to_string(orders / 2) + " order by ID limit 1");
    const std::string factory = middle.get("CPBH"), serial = middle.get("JH1"), serial2 = middle.get("JH2"), model = middle.get("DQXH");
    addSearchFigure("FactoryNumber", "factory number CPBH typed whole / its own index", searched("CPBH", factory), factory, factory);
    addSearchFigure("SerialWhole", "serial JH1 typed whole / its own index", searched("JH1", serial), serial, serial);
    addSearchFigure("Serial2End", "serial JH2's last six / whole number, indexed", searched("JH2", serial2.substr(serial2.size() - 6)),
                    serial2.substr(serial2.size() - 6), serial2);
    addSearchFigure("ModelWhole", "model DQXH typed whole / its own index", searched("DQXH", model), model, model);
    // Boxes of few values, each searched through its column's own index: the shop's rarest brand and
    // its commonest information source typed whole.
    const std::string brand =
        dbConnection.queryFirst("select DQPP, count(*) as n from wxsj where KID = '1' and DQPP <> '' group by DQPP order by n limit 1").get("DQPP");
    const std::string source =
        dbConnection.queryFirst("select XXLY, count(*) as n from wxsj where KID = '1' and XXLY <> '' group by XXLY order by n desc limit 1").get("XXLY");
    if (!addValueFigure("BrandWhole", platform::gbkToUtf8("品牌") + ": brand DQPP typed whole / plain equality, best index",
                        searched("DQPP", brand), "DQPP", brand) ||
        !addValueFigure("SourceWhole", platform::gbkToUtf8("信息来源") + ": source XXLY typed whole / plain equality, best index",
                        searched("XXLY", source), "XXLY", source))
        return 1;
    addHistoryFigure("SerialHistory", "order window's serial JH1 lookup / its own index", "JH1", serial, "JH1 = " + quoteSql(serial));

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

    // The date ranges of the counter: the window's default of the last 10 days where the shop has no
    // orders (the 10 days after its last), a month of its second year back, its last 10 days, and
    // every year of it.
    const platform::DateTimeParts first = shopdata::orderIntake(1, orders), last = shopdata::orderIntake(orders, orders);
    const platform::DateTime lastDay = platform::makeDateTime(last.year, last.month, last.day);
    orderlists::OrderListConditions dated;
    dated.headerFieldCount = 3;
    const RecordList states = dbConnection.queryList("select MC from ztk where MC <>'' order by I1,ID");
    for (long long i = 1; i <= states.count(); ++i) dated.tickedStates.push_back(states.at(i).get("MC"));
    auto range = [&dated](platform::DateTime from, platform::DateTime to) {
        orderlists::OrderListConditions c = dated;
        c.startDate = dayText(from);
        c.endDate = dayText(to);
        return c;
    };
    const platform::DateTime pastMonth = platform::makeDateTime(first.year, 3, 1);
    if (!addDateRangeFigure("EmptyRange", "repair list empty range", range(lastDay + 1, lastDay + 10)) ||
        !addDateRangeFigure("PastMonth", "repair list past month", range(pastMonth, platform::makeDateTime(first.year, 4, 1) - 1)) ||
        !addDateRangeFigure("SourceInPastMonth", platform::gbkToUtf8("信息来源") + " in a ticked range: source XXLY typed whole in a past month", [&] {
            orderlists::OrderListConditions c = range(pastMonth, platform::makeDateTime(first.year, 4, 1) - 1);
            c.searchBoxShown = false;
            c.searchFields.push_back({"XXLY", source, ""});
            return c;
        }()) ||
        !addDateRangeFigure("Last10Days", "repair list last 10 days", range(lastDay - 9, lastDay)) ||
        !addDateRangeFigure("AllYears", "ticked range: repair list all years",
                            range(platform::makeDateTime(first.year, first.month, first.day), lastDay)))
        return 1;

    for (const Figure& f : figures)
        benchmark::RegisterBenchmark(("InTurn/" + f.key).c_str(), f.run)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios, the two sides run in turn in this run:\n");
    for (const Figure& f : figures) {
        const std::string run = "InTurn/" + f.key;
        if (reporter.inTurnSideMilliseconds(run, true) <= 0) continue;
        reporter.printInTurn(f.name, run, f.target);
        const auto [low, high] = reporter.inTurnRange(run);
        const double a = reporter.inTurnSideMilliseconds(run, true), b = reporter.inTurnSideMilliseconds(run, false);
        std::printf("    %.*f ms against %.*f ms CPU; ratios %.3f to %.3f\n", a < 10 ? 3 : 1, a, b < 10 ? 3 : 1, b, low, high);
        for (const DateRangeFigure& d : dateRangeFigures)
            if (d.key == f.key)
                std::printf("    %s, %lld orders: the page by the %s (choosing it %.2f ms); plain page %s, count %s\n", d.range.c_str(),
                            d.orders, d.pageWay.c_str(), d.choiceMs, d.plain.pageWay.c_str(), d.plain.countWay.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
