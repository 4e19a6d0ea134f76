// A fragment typed into the repair list's search header finds, through the substring index, the
// very orders and count that reading every order with the LIKE finds, in the same order.
#include "data/tables/freshdb.h"

#include "support/indexkeys.h"
#include "data/documenttables.h"
#include "data/keptstatements.h"
#include "data/paging.h"
#include "data/searchindex.h"
#include "data/sqltext.h"
#include "orderlists/listfound.h"
#include "orderlists/orderlistquery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cctype>
#include <random>

#include <string>
#include <vector>

namespace fragmentsearchtest {

using namespace orderlists;

using orderlisttest::Found;

class FragmentSearch : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        ASSERT_TRUE(searchindex::available());
        // Written through the connection, so its triggers index them as a save does.
        run("insert into wxsj (ID, KID, ZH, KHXM, GDDH, YDDH, BH, LXDZ) values "
            "(1, '1', '', '张三丰', '0571-88886666', '13812345678', 'WX20241231-1000000', '浙江省杭州市西湖区文三路8号'),"
            "(2, '1', null, '日常费用王', '', '13900001111', 'WX20241231-10000001', '文三路80号'),"
            "(3, '1', '', 'abc王五', null, '13612345000', 'AWX20241231-1000000', '西湖区文三路8号楼'),"
            "(4, '1', '', '李%四_光', '138_1234%5678', null, 'wx20241231-100', '文三路%8号_'),"
            "(5, '1', '1', '张三丰', '', '13812345678', 'WX20241231-1000000', '文三路8号'),"
            "(6, '2', '', '张三丰', '', '13812345678', 'WX20241231-1000000', '文三路8号'),"
            "(7, '1', '', 'Abc王五六七八九十', '13812345678', '13812345678', null, ''),"
            "(8, '1', '', '王五', '', '6666', 'WX20241230-1000000', '文二路8号')");
    }
    std::string sqliteToolReads(const std::string& sql) { return sqliteTool(sql); }
    static OrderListConditions searched(const std::string& key, const std::string& text)
    {
        OrderListConditions c;
        c.searchBoxShown = false;
        c.searchFields.push_back({key, text, ""});
        return c;
    }
    static std::vector<std::string> columns() { return {"BH", "DWID", "GDDH", "YDDH", "LXDZ", "HJJE", "ID"}; }
    // The list's rows (newest first) and its count, as the panel reads them.
    static Found list(const OrderListConditions& c) { return orderlisttest::listed(columns(), c); }
    // The window's read: the page and count statements made together, a page of 8 and its total
    // through the data layer.
    static Found windowRead(const OrderListConditions& c, int pageNumber)
    {
        return orderlisttest::windowRead(columns(), c, pageNumber);
    }
    static Found scanned(const OrderListConditions& c)
    {
        searchindex::setAvailableForTesting(false);
        Found f = list(c);
        searchindex::setAvailableForTesting(true);
        return f;
    }
    static bool usesIndex(const OrderListConditions& c)
    {
        return orderListStatement(columns(), c, isOrderColumn, StatementUse::Count).find("wxsj_substrings") != std::string::npos;
    }
    // Every case found alike both ways; the index serves the ones it should, and the answers are those expected.
    struct Case {
        std::string key, text;
        std::vector<std::string> ids;
        bool indexed;
    };
    void expectSameAsScan(const std::vector<Case>& cases)
    {
        for (const Case& k : cases) {
            const OrderListConditions c = searched(k.key, k.text);
            const Found byIndex = list(c);
            EXPECT_EQ(scanned(c), byIndex) << k.key << " " << k.text;
            EXPECT_EQ(k.ids, byIndex.ids) << k.key << " " << k.text;
            EXPECT_EQ(static_cast<long long>(k.ids.size()), byIndex.count) << k.key << " " << k.text;
            EXPECT_EQ(k.indexed, usesIndex(c)) << k.key << " " << k.text;
        }
    }
};

TEST_F(FragmentSearch, FindsWhatTheScanFindsAtEveryPlaceOfTheText)
{
    expectSameAsScan({
        // The phone field searches both numbers; the installation order and the other kind stay out.
        {"GDDH", "138", {"7", "4", "1"}, true},
        {"GDDH", "5678", {"7", "4", "1"}, true},
        {"GDDH", "1234", {"7", "4", "3", "1"}, true},
        {"GDDH", "0571-8888", {"1"}, true},
        {"GDDH", "6666", {"8", "1"}, true},
        // Longer than the index's keys: its first characters pick, the LIKE judges the rest.
        {"GDDH", "13812345678", {"7", "1"}, true},
        {"GDDH", "1381234599", {}, true},
        {"GDDH", "0571-888866667", {}, true},
        // Too short for the index, or a wildcard the operator typed as a character to find.
        {"GDDH", "78", {"7", "4", "1"}, false},
        {"GDDH", "_1234%", {"4"}, false},
        {"GDDH", "8_1", {"4"}, false},
        // Names: GBK characters, ASCII letters in either case, a name wholly or in part.
        {"DWID", "张三丰", {"1"}, true},
        {"DWID", "常费用", {"2"}, true},
        {"DWID", "ABC王", {"7", "3"}, true},
        {"DWID", "王五六七八九十", {"7"}, true},
        {"DWID", "三丰", {"1"}, false},
        {"DWID", "%四_", {"4"}, false},
        {"DWID", "丰张三", {}, true},
        // An order's number typed whole is held inside longer numbers too, in any letter case.
        {"BH", "WX20241231-1000000", {"3", "2", "1"}, true},
        {"BH", "wx20241231-1000000", {"3", "2", "1"}, true},
        {"BH", "WX20241231-100", {"4", "3", "2", "1"}, true},
        {"BH", "1231-10000001", {"2"}, true},
        {"BH", "WX20241231-1000002", {}, true},
        {"BH", "-100%", {}, false},
        // An address fragment anywhere in the address, a wildcard in it typed as a character.
        {"LXDZ", "文三路8号", {"3", "1"}, true},
        {"LXDZ", "文三路8", {"3", "2", "1"}, true},
        {"LXDZ", "杭州市西湖区文三路8号", {"1"}, true},
        {"LXDZ", "西湖区文三路8号楼", {"3"}, true},
        {"LXDZ", "路8号", {"8", "3", "1"}, true},
        {"LXDZ", "文三路%8号_", {"4"}, false},
    });
}

// The identifiers an operator copies off a machine or a factory's sheet: found whole or in part,
// at an even or an odd place of the text (the long ones are keyed from every second character),
// at its very end, in any letter case.
TEST_F(FragmentSearch, FactoryAndSerialNumbersAndModelsAreFoundAtEveryPlace)
{
    run("update wxsj set CPBH = 'CP-2024-000123', JH1 = 'SN0000000001', JH2 = 'M2-A1B2C3D4', DQXH = 'KFR-35GW' where ID = 1");
    run("update wxsj set CPBH = 'cp-2024-0001234', JH1 = 'XSN0000000001', JH2 = 'A1B', DQXH = '挂机KFR-35' where ID = 2");
    run("update wxsj set CPBH = 'QCP', JH1 = 'SN00000000012', DQXH = '型号1' where ID = 3");
    // Caught up: found through the keys, none of the orders merely noted.
    searchindex::catchUp();
    searchindex::waitForBackgroundCatchUp();
    ASSERT_EQ("0", sqliteToolReads("select count(*) from wxsj_substrings_changed"));
    expectSameAsScan({
        {"CPBH", "CP-2024-000123", {"2", "1"}, true},
        {"CPBH", "P-2024-0001234", {"2"}, true},
        {"CPBH", "0123", {"2", "1"}, true},
        {"CPBH", "123", {"2", "1"}, true},
        {"CPBH", "QCP", {"3"}, true},
        {"CPBH", "CP", {"3", "2", "1"}, false},
        {"JH1", "SN0000000001", {"3", "2", "1"}, true},
        {"JH1", "sn00000000012", {"3"}, true},
        {"JH1", "N0000000001", {"3", "2", "1"}, true},
        {"JH1", "001", {"3", "2", "1"}, true},
        {"JH1", "012", {"3"}, true},
        {"JH2", "1B2", {"1"}, true},
        {"JH2", "A1B", {"2", "1"}, true},
        {"JH2", "C3D4", {"1"}, true},
        {"DQXH", "KFR-35", {"2", "1"}, true},
        {"DQXH", "kfr-35gw", {"1"}, true},
        {"DQXH", "机KF", {"2"}, true},
        {"DQXH", "型号1", {"3"}, true},
    });
}

// The index against reading every order over many fragments: each column's texts of a few repeated
// ASCII letters in both cases, digits and GBK characters, so that fragments recur at every place;
// fragments of three characters up to past a key's length, cut anywhere, their letters' case
// changed, and some made up. What the index finds (its candidates under the LIKE) is what the LIKE
// alone finds, for each box and for the free-text box over several indexed columns, caught up and
// with the orders noted only.
TEST_F(FragmentSearch, ManyFragmentsFindWhatReadingEveryOrderFinds)
{
    std::mt19937 random(168);
    const std::vector<std::string> pieces = {"文", "三", "路", "号", "8", "1", "2", "-", "a", "B", "c", "X"};
    auto anyOf = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    auto text = [&](std::size_t shortest, std::size_t longest) {
        std::vector<std::string> t;
        for (std::size_t n = shortest + anyOf(longest - shortest + 1); n > 0; --n) t.push_back(pieces[anyOf(pieces.size())]);
        return t;
    };
    auto joined = [](const std::vector<std::string>& t, std::size_t from, std::size_t count) {
        std::string out;
        for (std::size_t i = from; i < from + count && i < t.size(); ++i) out += t[i];
        return out;
    };
    const std::vector<std::string> boxes = {"DWID", "BH", "LXDZ", "CPBH", "JH1", "JH2", "DQXH"};
    std::vector<std::vector<std::vector<std::string>>> texts;  // by order, by box
    auto addOrders = [&](int from, int to) {
        for (int id = from; id < to; ++id) {
            std::vector<std::vector<std::string>> order;
            std::string sql = "insert into wxsj (ID, KID, ZH, KHXM, BH, LXDZ, CPBH, JH1, JH2, DQXH) values (" + std::to_string(id) + ", '1', ''";
            for (std::size_t b = 0; b < boxes.size(); ++b) {
                order.push_back(text(b == 0 ? 2 : 1, b == 2 ? 22 : 14));
                sql += ", " + quoteSql(joined(order.back(), 0, order.back().size()));
            }
            texts.push_back(order);
            run(sql + ")");
        }
    };
    auto fragments = [&](int count) {
        std::vector<std::pair<std::string, std::string>> typed;
        for (int n = 0; n < count; ++n) {
            const std::size_t box = anyOf(boxes.size());
            std::vector<std::string> cut;
            if (anyOf(8) == 0) {
                cut = text(3, 10);
            } else {
                const std::vector<std::string>& t = texts[anyOf(texts.size())][box];
                const std::size_t from = anyOf(t.size()), length = 3 + anyOf(10);
                if (t.size() - from < 3) continue;
                cut.assign(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(std::min(t.size(), from + length)));
            }
            std::string fragment;
            for (std::string piece : cut) {
                if (piece.size() == 1 && std::isalpha(static_cast<unsigned char>(piece[0])) && anyOf(2)) piece[0] ^= 0x20;
                fragment += piece;
            }
            typed.emplace_back(boxes[box], fragment);
        }
        return typed;
    };
    auto expectAsRead = [&](const char* when) {
        // Each of three characters or more, and without a wildcard: each through the index.
        for (const auto& [box, fragment] : fragments(300)) {
            const OrderListConditions c = searched(box, fragment);
            ASSERT_TRUE(usesIndex(c)) << box << " " << fragment;
            ASSERT_EQ(scanned(c), list(c)) << box << " " << fragment << " " << when;
        }
        // The free-text box over indexed columns of both keyings.
        OrderListConditions c;
        c.searchBoxShown = true;
        for (const char* key : {"DWID", "BH", "LXDZ", "JH1", "DQXH"}) c.searchFields.push_back({key, "", ""});
        for (const auto& [box, fragment] : fragments(60)) {
            c.searchText = fragment;
            ASSERT_TRUE(usesIndex(c)) << fragment;
            ASSERT_EQ(scanned(c), list(c)) << fragment << " " << when;
        }
    };
    addOrders(100, 400);
    searchindex::catchUp();
    searchindex::waitForBackgroundCatchUp();
    ASSERT_EQ("0", sqliteToolReads("select count(*) from wxsj_substrings_changed"));
    expectAsRead("caught up");
    // Orders another program wrote while the file is held elsewhere: found as noted.
    searchindex::holdCatchingUpForTesting(true);
    addOrders(400, 460);
    expectAsRead("noted");
    searchindex::holdCatchingUpForTesting(false);
}

// A phone typed whole shares its first eight characters, the area code and the exchange, with most
// of the shop: the candidates are the orders holding its last stretch, the number's own digits, a
// few, not every order of the area. A name's common beginning is passed over the same way.
TEST_F(FragmentSearch, AWholeNumberOrLongNameIsPickedByItsLastStretch)
{
    run("insert into wxsj (ID, KID, ZH, KHXM, GDDH, YDDH) with recursive n(v) as (select 100 union all select v + 1 from n "
        "where v < 159) select v, '1', '', '华信家电维修部' || v, '0571-800' || printf('%05d', v * 7), '1390571' || v from n");
    run("insert into wxsj (ID, KID, ZH, KHXM, GDDH, YDDH) values (200, '1', '', '孙八', '0571-80035108', ''),"
        "(201, '1', '1', '孙八', '0571-80035108', ''), (202, '1', '', '周九', '13900000000', '0571-80035108'),"
        "(203, '1', '', '吴十', '057180035108', '')");
    // Caught up: the candidates counted are the index's, none of them merely noted.
    searchindex::catchUp();
    searchindex::waitForBackgroundCatchUp();
    ASSERT_EQ("0", sqliteToolReads("select count(*) from wxsj_substrings_changed"));
    const struct {
        const char *key, *text;
        std::vector<std::string> ids;
        long long candidatesAtMost;
    } cases[] = {
        {"GDDH", "0571-80035108", {"202", "200"}, 4},
        {"GDDH", "057180035108", {"203"}, 4},
        {"GDDH", "0571 80035108", {}, 4},
        {"GDDH", "80035108", {"203", "202", "200"}, 4},
        {"GDDH", "0571-80000700", {"100"}, 2},
        {"GDDH", "0571-800007001", {}, 0},
        {"DWID", "华信家电维修部123", {"123"}, 1},
    };
    for (const auto& k : cases) {
        const OrderListConditions c = searched(k.key, k.text);
        const Found byIndex = list(c);
        EXPECT_EQ(scanned(c), byIndex) << k.text;
        EXPECT_EQ(k.ids, byIndex.ids) << k.text;
        EXPECT_TRUE(usesIndex(c)) << k.text;
        EXPECT_EQ(byIndex, windowRead(c, 0)) << k.text;
        const std::vector<std::string> columns = std::string(k.key) == "GDDH" ? std::vector<std::string>{"GDDH", "YDDH"}
                                                                             : std::vector<std::string>{"KHXM"};
        const long long candidates =
            std::stoll(dbConnection.queryFirst("select count(*) as n from (" + searchindex::candidateIds(columns, k.text) + ")").get("n"));
        EXPECT_GE(k.candidatesAtMost, candidates) << k.text;
    }
}

TEST_F(FragmentSearch, TheSearchBoxOverSeveralColumnsFindsWhatTheScanFinds)
{
    OrderListConditions c;
    c.searchBoxShown = true;
    c.searchText = "王五";
    for (const char* key : {"DWID", "GDDH"}) c.searchFields.push_back({key, "", ""});
    EXPECT_FALSE(usesIndex(c));
    EXPECT_EQ(scanned(c), list(c));
    c.searchText = "abc";
    EXPECT_TRUE(usesIndex(c));
    EXPECT_EQ(scanned(c), list(c));
    EXPECT_EQ((std::vector<std::string>{"7", "3"}), list(c).ids);
    // Every indexed field, some of them twice (客户名称 is the name's field too), and a text pasted
    // far longer than a key: each column looked up once, by its stretches.
    run("update wxsj set LXDZ = '浙江省杭州市西湖区文三路8号华星科技大厦东楼十二层1203室' where ID = 3");
    c.searchFields.clear();
    for (const char* key : {"DWID", "KHXM", "GDDH", "YDDH", "BH", "LXDZ", "CPBH", "JH1", "JH2", "DQXH", "LXDZ", "BH", "JH1"})
        c.searchFields.push_back({key, "", ""});
    c.searchText = "杭州市西湖区文三路8号华星科技大厦东楼十二层1203";
    EXPECT_TRUE(usesIndex(c));
    EXPECT_EQ((Found{{"3"}, 1}), list(c));
    EXPECT_EQ(scanned(c), list(c));
}

// Other header conditions still limit a narrowed search, in its page and its count alike.
TEST_F(FragmentSearch, ADateRangeAndStatesLimitANarrowedSearch)
{
    run("update wxsj set RQ = '2024-03-01 10:00', HHZT = '待修' where ID in (1, 3)");
    run("update wxsj set RQ = '2024-05-01 10:00', HHZT = '在修' where ID = 7");
    OrderListConditions c = searched("GDDH", "1234");
    c.dateBoxTicked = true;
    c.startDate = "2024-03-01";
    c.endDate = "2024-03-31";
    ASSERT_TRUE(usesIndex(c));
    EXPECT_EQ((Found{{"3", "1"}, 2}), list(c));
    EXPECT_EQ(scanned(c), list(c));
    c.dateBoxTicked = false;
    c.tickedStates = {"在修"};
    EXPECT_EQ((Found{{"7"}, 1}), list(c));
    EXPECT_EQ(scanned(c), list(c));
}

// An order changed after it was indexed: its keys follow it, through the connection or another
// connection to the file alike.
TEST_F(FragmentSearch, AnOrderChangedAfterIndexingIsFoundByItsNewTextOnly)
{
    run("update wxsj set YDDH = '13700009999', KHXM = '赵六合' where ID = 1");
    run("delete from wxsj where ID = 3");
    run("insert into wxsj (ID, KID, ZH, KHXM, YDDH) values (9, '1', '', '钱七', '13812340000')");
    expectSameAsScan({
        {"GDDH", "12345678", {"7"}, true},
        {"GDDH", "0000999", {"1"}, true},
        {"GDDH", "1234", {"9", "7", "4"}, true},
        {"DWID", "赵六合", {"1"}, true},
        {"DWID", "张三丰", {}, true},
        {"DWID", "钱七", {"9"}, false},
    });
    writeElsewhere("update wxsj set GDDH = '', YDDH = '13500000000' where ID = 7");
    expectSameAsScan({
        {"GDDH", "13812345678", {}, true},
        {"GDDH", "2345678", {}, true},
    });
}

// Another program (the sqlite3 tool, which knows nothing of the index) changes, adds and deletes
// orders: the search lists them by their new text and not by their old, as the LIKE alone does,
// also while another workstation holds the file so that the index cannot catch up yet.
TEST_F(FragmentSearch, OrdersTheSqliteToolWroteAreFoundByTheirNewTextOnly)
{
    const std::vector<Case> changed = {
        {"GDDH", "0000999", {"1"}, true},
        {"GDDH", "12345678", {"7"}, true},
        {"DWID", "赵六合", {"1"}, true},
        {"DWID", "张三丰", {}, true},
        {"DWID", "钱七八", {"9"}, true},
        {"GDDH", "2340000", {"9"}, true},
        {"DWID", "abc王", {"7"}, true},
    };
    auto sqliteTool = [this](const std::string& sql) {
        testsupport::writeFile(dir.file("change.sql"), sql + ";\n");
        ASSERT_EQ(0, std::system(("sqlite3 '" + dir.file("kv_data.wdb") + "' < '" + dir.file("change.sql") + "'").c_str()));
    };
    sqliteTool("update wxsj set YDDH = '13700009999', KHXM = '赵六合' where ID = 1; delete from wxsj where ID = 3; "
               "insert into wxsj (ID, KID, ZH, KHXM, YDDH) values (9, '1', '', '钱七八', '13812340000')");
    {
        // The index cannot catch up while another workstation writes: the noted orders are candidates.
        WriteElsewhere other(dir.file("kv_data.wdb"), "insert into czjl (MC) values ('x')");
        ASSERT_TRUE(other.holds());
        expectSameAsScan(changed);
    }
    // Caught up beside the searches once the file is free: the keys follow the orders, nothing is left noted.
    expectSameAsScan(changed);
    searchindex::waitForBackgroundCatchUp();
    EXPECT_EQ("0", sqliteToolReads("select count(*) from wxsj_substrings_changed"));
    EXPECT_EQ("1", sqliteToolReads(testsupport::keyHeldSql('K', "赵六合", "1")));
    EXPECT_EQ("0", sqliteToolReads(testsupport::keyHeldSql('K', "张三丰", "1", true)));
    EXPECT_EQ("0", sqliteToolReads(testsupport::keysHeldSql("3")));
    // A reopening finds it the same.
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    expectSameAsScan(changed);
}

// A big batch another program wrote is caught up beside the searches after it, which find its orders
// meanwhile as they find them once it is caught up.
TEST_F(FragmentSearch, ABigBatchIsCaughtUpBesideTheSearchesAfterIt)
{
    writeElsewhere("insert into wxsj (ID, KID, ZH, KHXM, YDDH) with recursive n(v) as (select 100 union all select v + 1 from n "
                   "where v < 9099) select v, '1', '', '批量客户' || v, '1590000' || v from n");
    ASSERT_LE(9000, std::stoll(sqliteToolReads("select count(*) from wxsj_substrings_changed")));
    const OrderListConditions c = searched("GDDH", "15900002599");
    EXPECT_EQ((Found{{"2599"}, 1}), list(c));
    EXPECT_EQ((Found{{"2599"}, 1}), list(searched("DWID", "批量客户2599")));
    EXPECT_EQ(scanned(searched("DWID", "批量客户25")), list(searched("DWID", "批量客户25")));
    searchindex::waitForBackgroundCatchUp();
    EXPECT_EQ("0", sqliteToolReads("select count(*) from wxsj_substrings_changed"));
    EXPECT_EQ("1", sqliteToolReads(testsupport::keyHeldSql('Y', "159000", "2599")));
    EXPECT_EQ((Found{{"2599"}, 1}), list(c));
    EXPECT_EQ(scanned(searched("DWID", "批量客户25")), list(searched("DWID", "批量客户25")));
}

// The window's read: the page and count statements made together, a page of 8 and its total through
// the data layer, which counts a list that ends within the next page in the page's own pass. Noted
// and caught up, the same orders and totals as reading every order.
TEST_F(FragmentSearch, TheWindowsPageAndTotalAreTheScansWithABatchNotedAndCaughtUp)
{
    writeElsewhere("insert into wxsj (ID, KID, ZH, KHXM, YDDH) with recursive n(v) as (select 100 union all select v + 1 from n "
                   "where v < 3099) select v, '1', '', '批量客户' || v, '1590000' || v from n");
    // 110 orders (a count statement), 11 (counted in the page's pass), 1 (a short page).
    const struct {
        const char *key, *text;
        long long count;
    } cases[] = {{"DWID", "批量客户25", 110}, {"DWID", "批量客户259", 11}, {"GDDH", "15900002599", 1}};
    for (bool caughtUp : {false, true}) {
        if (caughtUp) searchindex::waitForBackgroundCatchUp();
        for (const auto& k : cases) {
            const OrderListConditions c = searched(k.key, k.text);
            const Found byIndex = windowRead(c, 1);
            searchindex::setAvailableForTesting(false);
            const Found byScan = windowRead(c, 1);
            searchindex::setAvailableForTesting(true);
            EXPECT_EQ(byScan, byIndex) << k.text << (caughtUp ? " caught up" : " noted");
            EXPECT_EQ(k.count, byIndex.count) << k.text;
            EXPECT_EQ(std::min<std::size_t>(8, static_cast<std::size_t>(k.count)), byIndex.ids.size()) << k.text;
        }
    }
    EXPECT_EQ("0", sqliteToolReads("select count(*) from wxsj_substrings_changed"));
}

// The window's page is kept prepared by its shape: fragment after fragment it finds what reading
// every order finds, also after another program's orders and its changes of the file's tables
// between two searches, noted and caught up.
TEST_F(FragmentSearch, TheKeptPageFindsEachFragmentThroughOtherProgramsWritesAndSchemaChanges)
{
    const struct {
        const char *key, *text;
    } typed[] = {{"GDDH", "1381234"}, {"GDDH", "0000111"}, {"DWID", "王五"}, {"GDDH", "12345"}, {"GDDH", "9999"}};
    auto expectScans = [&](const char* when) {
        for (const auto& t : typed) {
            const OrderListConditions c = searched(t.key, t.text);
            const Found byIndex = windowRead(c, 0);
            searchindex::setAvailableForTesting(false);
            EXPECT_EQ(windowRead(c, 0), byIndex) << t.text << " " << when;
            searchindex::setAvailableForTesting(true);
        }
    };
    expectScans("at first");
    EXPECT_LE(1u, keptstatements::keptOn(programDatabase.handle()));
    const OrderListConditions phone = searched("GDDH", "1381234");
    const Found before = windowRead(phone, 0);
    writeElsewhere("insert into wxsj (ID, KID, ZH, KHXM, YDDH) values (30, '1', '', '王五', '13812349999')");
    const Found added = windowRead(phone, 0);
    ASSERT_FALSE(added.ids.empty());
    EXPECT_EQ("30", added.ids.front());
    EXPECT_EQ(before.count + 1, added.count);
    expectScans("noted");
    writeElsewhere("create index kept_test on wxsj(BH); update wxsj set GDDH = '', YDDH = '13900009999' where ID = 7");
    const Found changed = windowRead(phone, 0);
    EXPECT_EQ(added.count - 1, changed.count);
    EXPECT_EQ(changed.ids.end(), std::find(changed.ids.begin(), changed.ids.end(), "7"));
    expectScans("after an index");
    searchindex::waitForBackgroundCatchUp();
    expectScans("caught up");
    writeElsewhere("drop index kept_test; delete from wxsj where ID = 30");
    EXPECT_EQ(before.count - 1, windowRead(phone, 0).count);
    expectScans("deleted");
}

// The first search after another program's batch, while the batch waits to be caught up, takes the
// page statement the same search kept with nothing noted: it pays no preparation of its own.
TEST_F(FragmentSearch, TheFirstSearchAfterABatchTakesThePageKeptWithNothingNoted)
{
    searchindex::catchUp();
    searchindex::waitForBackgroundCatchUp();
    const OrderListConditions c = searched("GDDH", "1590000259");
    EXPECT_EQ(0, windowRead(c, 0).count);
    const std::size_t kept = keptstatements::keptOn(programDatabase.handle());
    ASSERT_LE(1u, kept);
    writeElsewhere("insert into wxsj (ID, KID, ZH, KHXM, YDDH) with recursive n(v) as (select 100 union all select v + 1 from n "
                   "where v < 3099) select v, '1', '', '批量客户' || v, '1590000' || v from n");
    const Found afterBatch = windowRead(c, 0);
    EXPECT_EQ(11, afterBatch.count);
    EXPECT_EQ(kept, keptstatements::keptOn(programDatabase.handle()));
    searchindex::setAvailableForTesting(false);
    EXPECT_EQ(windowRead(c, 0), afterBatch);
    searchindex::setAvailableForTesting(true);
}

namespace {

// The process's descriptors open on the file.
int descriptorsOn(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path file = fs::canonical(path);
    int open = 0;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(fd.path(), error) == file) ++open;
    }
    return open;
}

}  // namespace

// With nothing noted a search looks at the notes through a statement the program keeps: the next
// order another program writes is found by the next search, and the statements kept go with the
// connection, which lets go of the file once closed.
TEST_F(FragmentSearch, TheKeptLookAtTheNotesSeesTheNextOutsideWriteAndGoesWithTheConnection)
{
    searchindex::catchUp();
    ASSERT_EQ("0", sqliteToolReads("select count(*) from wxsj_substrings_changed"));
    const OrderListConditions c = searched("GDDH", "15977770000");
    EXPECT_EQ((Found{{}, 0}), list(c));
    writeElsewhere("insert into wxsj (ID, KID, ZH, KHXM, YDDH) values (20, '1', '', '孙八', '15977770000')");
    EXPECT_EQ((Found{{"20"}, 1}), list(c));
    searchindex::waitForBackgroundCatchUp();
    EXPECT_EQ((Found{{"20"}, 1}), list(c));
    // The window's page, kept prepared, goes with it too.
    EXPECT_EQ((Found{{"20"}, 1}), windowRead(c, 0));
    ASSERT_LT(0u, keptstatements::keptOn(programDatabase.handle()));
    ASSERT_LT(0, descriptorsOn(dir.file("kv_data.wdb")));
    programDatabase.close();
    EXPECT_EQ(0, descriptorsOn(dir.file("kv_data.wdb")));
}

}  // namespace fragmentsearchtest
