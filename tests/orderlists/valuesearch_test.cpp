// A fragment typed into a search box of few values (a choice, an amount, the repairers' names) finds,
// through the column's own index, the very orders and count that reading every order finds.
#include "data/tables/freshdb.h"

#include "data/documenttables.h"
#include "data/paging.h"
#include "data/sqltext.h"
#include "data/valuesearch.h"
#include "orderlists/listfound.h"
#include "orderlists/orderlistquery.h"

#include "platform/gbktext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace valuesearchtest {

using namespace orderlists;

using orderlisttest::Found;

// The search area's default boxes, as the list builds them from its column catalogue.
const std::vector<std::string> kDefaultBoxes = {"BH",   "CPBH", "DJLX", "XXLY", "DWID", "GDDH", "LXDZ", "FWLX", "DQPP",
                                                "DQXH", "JH1",  "GMSD", "BX",   "WXCS", "HJJE", "JCF",  "KF",   "WXYXM"};

class ValueSearch : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        run("insert into wxsj (ID, KID, ZH, KHXM, BH, DJLX, XXLY, FWLX, DQPP, GMSD, BX, WXCS, HJJE, JCF, KF, WXYXM) values "
            "(1, '1', '', '张三', 'WX1', '维修', '电话', '上门', '海尔', '国美电器', '保内', '更换主板', 150, 0, '已联系', '张师傅'),"
            "(2, '1', null, '李四', 'WX2', '安装', '网络', '送修', 'TCL', '苏宁', '保外', '清洗', 1500.5, 30, '待配件', '张师傅,李工'),"
            "(3, '1', '', '王五', 'WX3', '维修', '电话', '上门', 'tcl王牌', '100%正品店', '保外', null, 15, 15, '', '李工'),"
            "(4, '1', '1', '赵六', 'WX4', '维修', '电话', '上门', '海信', '国美', '保内', '更换主板', 150, 0, '已联系', '张师傅'),"
            "(5, '2', '', '孙七', 'WX5', '维修', '电话', '上门', '海尔', '国美电器', '保内', '更换主板', 150, 0, '已联系', '张师傅'),"
            "(6, '1', '', '周八', 'WX6', '', null, '', '', 'a_b商场', '', '', null, null, null, null),"
            "(7, '1', '', '吴九', 'WX7', '维修', '电话', '上门', '美的', '五星', '保内', '换压缩机', '80', 20, '已完工', '王师傅')");
    }
    static std::vector<std::string> columns() { return {"BH", "DWID", "HJJE", "ID"}; }
    static Found list(const OrderListConditions& c) { return orderlisttest::listed(columns(), c); }
    // The window's read: a page of 8 and its total through the data layer.
    static Found windowRead(const OrderListConditions& c) { return orderlisttest::windowRead(columns(), c, 0); }
    // Every repair order holding the fragment in one of the columns, read without any index's help.
    static Found readEveryOrder(const std::vector<std::string>& keys, const std::string& fragment)
    {
        std::string any;
        for (const std::string& key : keys) any += (any.empty() ? "" : " or ") + listColumnName(key) + " like " + likeContaining(fragment);
        Found f;
        for (const RecordRow& r :
             dbConnection.queryList("select ID from wxsj not indexed where KID ='1' and (ZH is null or ZH<>'1') and (" + any + ") order by ID desc"))
            f.ids.push_back(r.get("ID"));
        f.count = static_cast<long long>(f.ids.size());
        return f;
    }
    static OrderListConditions inBox(const std::string& key, const std::string& text)
    {
        OrderListConditions c;
        c.searchBoxShown = false;
        c.searchFields.push_back({key, text, ""});
        return c;
    }
    static OrderListConditions inFreeText(const std::vector<std::string>& keys, const std::string& text)
    {
        OrderListConditions c;
        c.searchBoxShown = true;
        c.searchText = text;
        for (const std::string& key : keys) c.searchFields.push_back({key, "", ""});
        return c;
    }
    static bool throughValues(const OrderListConditions& c)
    {
        return orderListStatement(columns(), c, isOrderColumn, StatementUse::Count).find("with recursive") != std::string::npos;
    }
};

TEST_F(ValueSearch, EachBoxFindsWhatReadingEveryOrderFinds)
{
    const struct {
        const char *key, *text;
        std::vector<std::string> ids;
    } cases[] = {
        {"DQPP", "海", {"1"}},  // 4 is an installation, 5 another kind
        {"DQPP", "tcl", {"3", "2"}},
        {"DQPP", "TCL王", {"3"}},
        {"DQPP", "索尼", {}},
        {"XXLY", "电", {"7", "3", "1"}},
        {"DJLX", "安装", {"2"}},
        {"FWLX", "送", {"2"}},
        {"BX", "保外", {"3", "2"}},
        {"GMSD", "国美", {"1"}},
        {"GMSD", "%", {"3"}},  // typed signs are text, not wildcards
        {"GMSD", "_", {"6"}},
        {"WXCS", "主板", {"1"}},
        {"HJJE", "15", {"3", "2", "1"}},  // 15.0, 1500.5, 150.0
        {"HJJE", "0.5", {"2"}},
        {"HJJE", "80", {"7"}},  // typed as text, stored as the amount
        {"JCF", "30", {"2"}},
        {"KF", "已", {"7", "1"}},
        {"WXYXM", "李工", {"3", "2"}},
        {"WXYXM", "张师傅", {"2", "1"}},
    };
    for (const auto& k : cases) {
        const OrderListConditions c = inBox(k.key, k.text);
        EXPECT_TRUE(throughValues(c)) << k.key << " " << k.text;
        const Found found = list(c);
        EXPECT_EQ(readEveryOrder({k.key}, k.text), found) << k.key << " " << k.text;
        EXPECT_EQ(k.ids, found.ids) << k.key << " " << k.text;
        EXPECT_EQ(found, windowRead(c)) << k.key << " " << k.text;
    }
}

// Within a ticked date range a value many orders hold is read as the range is, one few hold through
// its index: both find the range's orders only.
TEST_F(ValueSearch, AValueWithinADateRangeFindsTheRangesOrdersOnly)
{
    run("update wxsj set RQ = '2024-03-01 10:00' where ID < 100");
    run("insert into wxsj (ID, KID, ZH, XXLY, RQ) with recursive n(v) as (select 100 union all select v + 1 from n where v < " +
        std::to_string(100 + kCandidatesTheCountReads) + ") select v, '1', '', '电话', '2024-01-01 10:00' from n");
    for (const auto& [text, ids] : {std::make_pair("电话", std::vector<std::string>{"7", "3", "1"}),
                                    std::make_pair("网络", std::vector<std::string>{"2"})}) {
        OrderListConditions c = inBox("XXLY", text);
        c.dateBoxTicked = true;
        c.startDate = "2024-03-01";
        c.endDate = "2024-03-31";
        const Found found = list(c);
        EXPECT_EQ((Found{ids, static_cast<long long>(ids.size())}), found) << text;
        EXPECT_EQ(found, windowRead(c)) << text;
    }
}

// A value's orders are counted in its column's index together with the list, the states ticked and
// the store: each narrows the count and the page as reading every order does, orders of other kinds
// and an order without a state or store included.
TEST_F(ValueSearch, AValueCountedInItsIndexKeepsTheListStatesAndStore)
{
    run("update wxsj set HHZT = '待修', MDID = '2' where ID in (1, 4, 5)");
    run("update wxsj set HHZT = '在修', MDID = '3' where ID in (2, 3)");
    run("update wxsj set HHZT = 'o''k', MDID = '2' where ID = 7");
    const struct {
        const char* name;
        std::vector<std::string> states;
        std::optional<std::string> store;
        bool installation;
        const char* narrowed;  // the same orders in SQL, for reading every order
    } narrowings[] = {
        {"every order", {}, std::nullopt, false, "1=1"},
        {"one state", {"待修"}, std::nullopt, false, "HHZT = '待修'"},
        {"two states, one with a quote", {"在修", "o'k"}, std::nullopt, false, "HHZT in ('在修', 'o''k')"},
        {"a store", {}, "2", false, "MDID = '2'"},
        {"a store and a state", {"在修"}, "3", false, "MDID = '3' and HHZT = '在修'"},
        {"no store may be seen", {}, "", false, "1=0"},
    };
    for (const auto& n : narrowings)
        for (const auto& [key, text] : {std::pair{"XXLY", "电话"}, std::pair{"DQPP", "海"}, std::pair{"DQPP", "tcl"},
                                        std::pair{"HJJE", "15"}, std::pair{"WXYXM", "张"}}) {
            OrderListConditions c = inBox(key, text);
            c.tickedStates = n.states;
            c.store = n.store;
            const std::string count = orderListStatement(columns(), c, isOrderColumn, StatementUse::Count);
            EXPECT_NE(std::string::npos, count.find("indexed by wxsj_value_" + platform::lowerAsciiGbk(key) + " ")) << count;
            Found every;
            for (const RecordRow& r : dbConnection.queryList(std::string("select ID from wxsj not indexed where KID ='1' and (ZH is null or ZH<>'1') and ") +
                                                             key + " like " + likeContaining(text) + " and " + n.narrowed + " order by ID desc"))
                every.ids.push_back(r.get("ID"));
            every.count = static_cast<long long>(every.ids.size());
            EXPECT_EQ(every, list(c)) << n.name << ": " << key << " " << text;
            EXPECT_EQ(every, windowRead(c)) << n.name << ": " << key << " " << text;
        }
}

// A value the newest orders hold often is paged by the walk of the key, one they seldom hold through
// its index: each page and count is what reading every order finds, the last page too.
TEST_F(ValueSearch, AValueTheNewestOrdersHoldOftenIsPagedAsReadingEveryOrderPagesIt)
{
    run("insert into wxsj (ID, KID, ZH, XXLY, HHZT) with recursive n(v) as (select 100 union all select v + 1 from n where v < " +
        std::to_string(100 + 2 * kValueOrdersTheWalkFinds) + ") select v, case v % 7 when 0 then '2' else '1' end, case v % 5 when 0 then '1' "
        "else '' end, case v % 3 when 0 then '网络' else '电话' end, case v % 4 when 0 then '取消' else '待修' end from n");
    for (const char* text : {"电话", "网络", "话"}) {
        OrderListConditions c = inBox("XXLY", text);
        c.tickedStates = {"待修"};
        Found every;
        for (const RecordRow& r : dbConnection.queryList(std::string("select ID from wxsj not indexed where KID ='1' and (ZH is null or "
                                                                     "ZH<>'1') and HHZT = '待修' and XXLY like ") +
                                                         likeContaining(text) + " order by ID desc"))
            every.ids.push_back(r.get("ID"));
        every.count = static_cast<long long>(every.ids.size());
        ASSERT_GT(every.count, 16) << text;
        EXPECT_EQ(every, list(c)) << text;
        const long long lastPage = (every.count + 7) / 8;
        for (long long page : {1LL, 2LL, lastPage}) {
            const Found read = orderlisttest::windowRead(columns(), c, static_cast<int>(page));
            const auto from = every.ids.begin() + (page - 1) * 8;
            EXPECT_EQ(std::vector<std::string>(from, std::min(from + 8, every.ids.end())), read.ids) << text << " page " << page;
            EXPECT_EQ(every.count, read.count) << text << " page " << page;
        }
    }
}

// The free-text box over the default boxes takes both indexes together; a fragment the substring
// index cannot serve (two characters) reads every order, with the same answer.
TEST_F(ValueSearch, TheFreeTextBoxOverTheDefaultBoxesFindsWhatReadingEveryOrderFinds)
{
    const struct {
        const char* text;
        bool served;
    } cases[] = {{"张师傅", true},   {"150", true},      {"WX3", true},     {"tcl王牌", true}, {"更换主板", true},
                 {"国美电器", true}, {"没有的", true}, {"电话", false}, {"15", false}};
    for (const auto& [text, served] : cases) {
        const OrderListConditions c = inFreeText(kDefaultBoxes, text);
        EXPECT_EQ(served, throughValues(c)) << text;
        EXPECT_EQ(readEveryOrder(kDefaultBoxes, text), list(c)) << text;
        EXPECT_EQ(list(c), windowRead(c)) << text;
    }
    // A box no index serves (联系人) leaves the whole search to reading every order.
    std::vector<std::string> withContact = kDefaultBoxes;
    withContact.push_back("YZBM");
    const OrderListConditions c = inFreeText(withContact, "张师傅");
    EXPECT_FALSE(throughValues(c));
    EXPECT_EQ(readEveryOrder(withContact, "张师傅"), list(c));
}

// The engine keeps the column's index true whoever writes: values another program wrote are found,
// values it removed no longer are.
TEST_F(ValueSearch, ValuesAnotherProgramWroteAreFoundAtOnce)
{
    const OrderListConditions c = inBox("DQPP", "格力");
    EXPECT_EQ((Found{{}, 0}), list(c));
    writeElsewhere("insert into wxsj (ID, KID, ZH, DQPP) values (20, '1', '', '格力空调');"
                   "update wxsj set DQPP = '格力' where ID = 2; update wxsj set DQPP = '海尔' where ID = 3");
    EXPECT_EQ((Found{{"20", "2"}, 2}), list(c));
    EXPECT_EQ((Found{{}, 0}), list(inBox("DQPP", "tcl")));
    EXPECT_EQ((Found{{"3", "1"}, 2}), list(inBox("DQPP", "海尔")));
}

// A column typed freely, past the values it can walk, and a file without the column's index (one
// the opening could not give it) read every order, answering the same without a message.
TEST_F(ValueSearch, AColumnOfTooManyValuesOrWithoutItsIndexReadsEveryOrder)
{
    run("insert into wxsj (ID, KID, ZH, GMSD) with recursive n(v) as (select 100 union all select v + 1 from n where v < " +
        std::to_string(100 + valuesearch::kMostValues) + ") select v, '1', '', '商店' || v from n");
    OrderListConditions c = inBox("GMSD", "商店51");
    EXPECT_FALSE(throughValues(c));
    EXPECT_EQ(readEveryOrder({"GMSD"}, "商店51"), list(c));
    EXPECT_EQ(11, list(c).count);  // 510 to 519, and 5100
    run("delete from wxsj where ID > 150");
    EXPECT_TRUE(throughValues(c));
    EXPECT_EQ(readEveryOrder({"GMSD"}, "商店51"), list(c));

    writeElsewhere("drop index wxsj_value_dqpp");
    const std::size_t messages = messageCount();
    c = inBox("DQPP", "海");
    EXPECT_FALSE(throughValues(c));
    EXPECT_EQ((Found{{"1"}, 1}), list(c));
    EXPECT_EQ(messages, messageCount());
}

}  // namespace valuesearchtest
