// The pages a busy shop asks for most walk the kind's keys newest first and stop after one page: none of
// them sorts every matching order into a temporary B-tree (the plan as the sqlite3 program reads it).
#include "data/tables/freshdb.h"

#include "common/fieldpanel/fieldpanel.h"
#include "common/layouts/layoutdefaults.h"
#include "data/leancount.h"
#include "data/queryrewrite.h"
#include "orderlists/listactions.h"
#include "orderlists/orderlistquery.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace queryplantest {

using namespace orderlists;

class OrderListPlan : public FreshDbTest {
protected:
    static OrderListConditions lastThirtyDays()
    {
        OrderListConditions c;
        c.headerFieldCount = 3;
        c.startDate = "2024-02-05";
        c.endDate = "2024-03-05";
        c.tickedStates = {"待修", "在修", "待件", "已发件", "已完工", "已审核", "已结算", "已回访", "取消"};
        return c;
    }
    static std::string page(const OrderListConditions& c)
    {
        const std::vector<std::string> columns = {"BH", "DWID", "GDDH", "LXDZ", "DQPP", "DQXH", "HJJE", "WXYXM", "HHZT", "ID"};
        return orderListStatement(columns, c, isOrderColumn) + orderListSortClause(false, false) + " limit 0,100";
    }
};

TEST_F(OrderListPlan, TheListsPagesWalkTheKeyWithoutATemporarySort)
{
    OrderListConditions all = lastThirtyDays();
    OrderListConditions oneStore = lastThirtyDays();
    oneStore.tickedStates = {"待修", "在修", "待件"};
    oneStore.store = "2";
    OrderListConditions searched = lastThirtyDays();
    FieldPanel builtIn;
    builtIn.loadLayout(loadLayoutSetting("rp_search_setting"), "H");
    for (int i = 1; i <= builtIn.getFieldCount(); ++i)
        if (!isHeaderCoveredKey(builtIn.getFieldKey(i))) searched.searchFields.push_back({builtIn.getFieldKey(i), "", ""});
    searched.searchText = "小天鹅";
    ASSERT_GT(searched.searchFields.size(), 5u);
    OrderListConditions installation = lastThirtyDays();
    installation.listKind = kInstallationKind;

    OrderListConditions undated = lastThirtyDays();
    undated.headerFieldCount = 2;
    // A busy shop: the last days hold more orders than a range read through the dates' index may,
    // none of them in a state the list ticks.
    run("insert into wxsj (ID, KID, RQ) with recursive n(v) as (select 1 union all select v + 1 from n where v < " +
        std::to_string(kFewDatedOrders) + ") select 100 + v, '1', '2024-03-04 10:00' from n");
    for (const OrderListConditions* c : {&all, &oneStore, &installation, &undated}) {
        const std::string plan = sqliteTool("explain query plan " + page(*c));
        EXPECT_NE(std::string::npos, plan.find("wxsj_kid_id (KID=?)")) << plan;
        EXPECT_EQ(std::string::npos, plan.find("TEMP B-TREE")) << plan;
        // Counting the same orders goes through the date index.
        const std::string count = sqliteTool("explain query plan select count(*) from (" +
                                             orderListStatement({"BH"}, *c, isOrderColumn, StatementUse::Count) + ")");
        if (c != &undated) {
            EXPECT_NE(std::string::npos, count.find("wxsj_kid_rq")) << count;
        }
    }
    // The built-in search fields are served by the substring index and the few-valued columns' own
    // indexes together: the candidates lead, each value's orders sought in its column's index.
    const std::string searchedPlan = sqliteTool("explain query plan " + page(searched));
    EXPECT_EQ(std::string::npos, searchedPlan.find("TEMP B-TREE")) << searchedPlan;
    EXPECT_NE(std::string::npos, searchedPlan.find("SEARCH wxsj USING INTEGER PRIMARY KEY")) << searchedPlan;
    for (const char* index : {"wxsj_value_dqpp (DQPP=?)", "wxsj_value_dqpp (DQPP>?)", "wxsj_value_wxyxm (WXYXM=?)"})
        EXPECT_NE(std::string::npos, searchedPlan.find(index)) << index << searchedPlan;
    // The statement runs, and finds what the conditions say.
    run("insert into wxsj (ID, KID, BH, KHXM, HHZT, RQ, MDID, DQPP) values (1, '1', 'A', '甲', '待修', '2024-03-01 10:00', '2', '小天鹅'),"
        " (2, '1', 'B', '乙', '在修', '2024-01-01 10:00', '2', '小天鹅'), (3, '1', 'C', '丙', '待修', '2024-03-02 10:00', '3', '格力')");
    EXPECT_EQ("3\n1", sqliteTool("select ID from (" + page(all) + ")"));
    EXPECT_EQ("1", sqliteTool("select ID from (" + page(oneStore) + ")"));
    EXPECT_EQ("1", sqliteTool("select ID from (" + page(searched) + ")"));
}

}  // namespace queryplantest

namespace queryplantest {

// A phone fragment the substring index serves: its candidates lead the page and the count alike,
// each order read once by its key, not sought first through the kind's or the dates' index.
TEST_F(OrderListPlan, ANarrowedSearchReadsOnlyItsCandidatesByTheirKey)
{
    OrderListConditions c = lastThirtyDays();
    c.searchBoxShown = false;
    c.searchFields.push_back({"GDDH", "8888", ""});
    const std::string count = orderListStatement({"BH", "WXYXM"}, c, isOrderColumn, StatementUse::Count);
    ASSERT_NE(std::string::npos, count.find("wxsj_substrings")) << count;
    for (const std::string& sql : {page(c), "select count(*) from (" + count + ")"}) {
        const std::string plan = sqliteTool("explain query plan " + sql);
        EXPECT_NE(std::string::npos, plan.find("SEARCH wxsj USING INTEGER PRIMARY KEY")) << plan;
        EXPECT_EQ(std::string::npos, plan.find("wxsj_kid_")) << plan;
    }
}

// A fragment in very many orders (the area code) with a ticked date range is counted through the
// dates' index; without a date range its candidates still lead the count.
TEST_F(OrderListPlan, ACommonFragmentIsCountedThroughTheDatesIndex)
{
    run("insert into wxsj (KID, GDDH, RQ) with recursive n(v) as (select 1 union all select v + 1 from n where v < " +
        std::to_string(kCandidatesTheCountReads) + ") select '1', '0571-8' || v, '2024-01-01 10:00' from n");
    OrderListConditions c = lastThirtyDays();
    c.searchBoxShown = false;
    c.searchFields.push_back({"GDDH", "0571", ""});
    auto countPlan = [this, &c] {
        return sqliteTool("explain query plan select count(*) from (" +
                          orderListStatement({"BH"}, c, isOrderColumn, StatementUse::Count) + ")");
    };
    EXPECT_NE(std::string::npos, countPlan().find("wxsj_kid_rq")) << countPlan();
    c.searchFields = {{"GDDH", "0571-81999", ""}};
    EXPECT_EQ(std::string::npos, countPlan().find("wxsj_kid_")) << countPlan();
    c.searchFields = {{"GDDH", "0571", ""}};
    c.dateBoxTicked = false;
    EXPECT_EQ(std::string::npos, countPlan().find("wxsj_kid_")) << countPlan();
}

}  // namespace queryplantest

namespace queryplantest {

// A value many orders hold (信息来源 电话) within a ticked date range is paged and counted as the
// range is; one few orders hold is read through its column's index. Without a range, a value the
// newest orders hold often is paged by the walk of the key, one they seldom hold through the index;
// both are counted in the index.
TEST_F(OrderListPlan, ACommonValueWithinADateRangeIsPagedAsTheRangeIs)
{
    run("insert into wxsj (KID, XXLY, RQ) with recursive n(v) as (select 1 union all select v + 1 from n where v < " +
        std::to_string(kCandidatesTheCountReads) + ") select '1', '电话', '2024-01-01 10:00' from n");
    run("insert into wxsj (KID, XXLY, RQ) values ('1', '网络', '2024-03-01 10:00'), ('1', '网络', '2024-01-01 10:00')");
    auto plans = [this](const OrderListConditions& c) {
        return std::make_pair(sqliteTool("explain query plan " + page(c)),
                              sqliteTool("explain query plan select count(*) from (" +
                                         orderListStatement({"BH"}, c, isOrderColumn, StatementUse::Count) + ")"));
    };
    OrderListConditions c = lastThirtyDays();
    c.searchBoxShown = false;
    c.searchFields.push_back({"XXLY", "电话", ""});
    auto [pagePlan, countPlan] = plans(c);
    EXPECT_EQ(std::string::npos, pagePlan.find("wxsj_value_xxly")) << pagePlan;
    EXPECT_NE(std::string::npos, countPlan.find("wxsj_kid_rq")) << countPlan;
    c.searchFields = {{"XXLY", "网络", ""}};
    std::tie(pagePlan, countPlan) = plans(c);
    EXPECT_NE(std::string::npos, pagePlan.find("wxsj_value_xxly")) << pagePlan;
    EXPECT_NE(std::string::npos, countPlan.find("wxsj_value_xxly")) << countPlan;
    c.searchFields = {{"XXLY", "电话", ""}};
    c.dateBoxTicked = false;
    std::tie(pagePlan, countPlan) = plans(c);
    EXPECT_EQ(std::string::npos, pagePlan.find("wxsj_value_xxly")) << pagePlan;
    EXPECT_NE(std::string::npos, pagePlan.find("wxsj_kid_id (KID=?)")) << pagePlan;
    EXPECT_EQ(std::string::npos, pagePlan.find("TEMP B-TREE")) << pagePlan;
    EXPECT_NE(std::string::npos, countPlan.find("wxsj_value_xxly")) << countPlan;
    c.searchFields = {{"XXLY", "网络", ""}};
    std::tie(pagePlan, countPlan) = plans(c);
    EXPECT_NE(std::string::npos, pagePlan.find("wxsj_value_xxly")) << pagePlan;
    EXPECT_NE(std::string::npos, countPlan.find("wxsj_value_xxly")) << countPlan;
}

}  // namespace queryplantest

namespace queryplantest {

// The statement the list's count runs, as the data layer leans it (no salesman's join, no items).
std::string leanCount(const std::string& count)
{
    return leanCountQuery(programDatabase.handle(), sqlrewrite::normalizeJoins(sqlrewrite::countQuery(count)));
}

// Whether running the statement reads a row of the orders' table: a column read through a cursor it
// opens on the table. Where an index holds every column the engine wants, the seek of the row it
// prepares is never made.
bool readsOrderRows(const std::string& sql)
{
    const std::string root = dbConnection.queryFirst("select rootpage from sqlite_master where type = 'table' and name = 'wxsj'").get("rootpage");
    const RecordList steps = dbConnection.queryList("explain " + sql);
    EXPECT_GT(steps.count(), 0) << sql;
    std::set<std::string> cursors;
    for (const RecordRow& step : steps)
        if (step.get("opcode") == "OpenRead" && step.get("p2") == root) cursors.insert(step.get("p1"));
    for (const RecordRow& step : steps)
        if (step.get("opcode") == "Column" && cursors.count(step.get("p1"))) return true;
    return false;
}

// A common value typed into a box of few values (信息来源 上门, a third of a shop), and a ticked range
// of years with every state ticked, are counted from an index alone, with or without a store; and
// counted right.
TEST_F(OrderListPlan, ACommonValueAndARangeOfYearsAreCountedFromAnIndexAlone)
{
    run("insert into wxsj (KID, ZH, XXLY, DQPP, HHZT, MDID, RQ) with recursive n(v) as (select 1 union all select v + 1 from n where v < 300) "
        "select '1', case v % 10 when 0 then '1' else '' end, case v % 3 when 0 then '电话' else '上门' end, case v % 4 when 0 then '海尔' else "
        "'格力' end, case v % 5 when 0 then '取消' when 1 then '待件' else '待修' end, 1 + (v / 3) % 2, '2023-0' || (1 + v % 9) || '-01 10:00' from n");
    const struct {
        const char* name;
        const char* key;
        const char* text;
        bool dated;
        const char* index;
    } cases[] = {
        {"信息来源", "XXLY", "上门", false, "wxsj_value_xxly"},
        {"品牌", "DQPP", "海尔", false, "wxsj_value_dqpp"},
        {"a range of years", nullptr, nullptr, true, "wxsj_kid_rq"},
    };
    for (const auto& k : cases)
        for (const std::optional<std::string>& store : {std::optional<std::string>(), std::optional<std::string>("2")}) {
            OrderListConditions c = lastThirtyDays();
            c.startDate = "2022-01-01";
            c.endDate = "2024-12-31";
            c.dateBoxTicked = k.dated;
            c.tickedStates = {"待修", "待件"};
            c.store = store;
            std::string every = "select count(*) as n from wxsj not indexed where KID = '1' and ZH <> '1' and HHZT in ('待修', '待件')";
            if (store) every += " and MDID = '2'";
            if (k.key) {
                c.searchBoxShown = false;
                c.searchFields.push_back({k.key, k.text, ""});
                every += std::string(" and ") + k.key + " = '" + k.text + "'";
            }
            const std::string count = leanCount(orderListStatement({"BH", "WXYXM"}, c, isOrderColumn, StatementUse::Count));
            const std::string plan = sqliteTool("explain query plan " + count);
            EXPECT_NE(std::string::npos, plan.find(std::string("SEARCH wxsj USING ") + (k.dated ? "COVERING " : "") + "INDEX " + k.index))
                << k.name << "\n" << plan;
            EXPECT_FALSE(readsOrderRows(count)) << k.name << "\n" << count;
            if (k.key) {
                // The LIKE asked of the column's few values only, not again of each order counted.
                std::size_t likes = 0;
                for (std::size_t at = count.find(" like "); at != std::string::npos; at = count.find(" like ", at + 1)) ++likes;
                EXPECT_EQ(1u, likes) << k.name << "\n" << count;
            }
            const long long counted = dbConnection.countRows(orderListStatement({"BH"}, c, isOrderColumn, StatementUse::Count));
            EXPECT_EQ(std::stoll(dbConnection.queryFirst(every).get("n")), counted) << k.name;
            EXPECT_GT(counted, 10) << k.name;
        }
}

}  // namespace queryplantest

namespace queryplantest {

// 删除 asks which of the selected orders have no part or service line: each order's lines are sought
// in their key's index, not read through (a million-order shop holds millions of lines).
TEST_F(OrderListPlan, TheDeletableOrdersSeekTheirLinesInTheKeysIndexes)
{
    const std::string plan = sqliteTool("explain query plan " + deletableOrdersStatement(selectedOrdersCondition({"1", "2"})));
    EXPECT_NE(std::string::npos, plan.find("SEARCH wxmx USING COVERING INDEX wxmx_djid_cost (DJID=?)")) << plan;
    EXPECT_NE(std::string::npos, plan.find("SEARCH wxfwxm USING COVERING INDEX wxfwxm_djid (DJID=?)")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("SCAN wxmx")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("SCAN wxfwxm")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("AUTOMATIC")) << plan;
}

// Lines keyed by every form another program may store a document's ID in: as text, as a whole
// number and as a real one (the column keeps the engine's text of either), before the program's
// opening, which makes them the one form. The orders found deletable are those the numeric
// comparison of the key finds, whatever the form, up to the largest ID whose real the engine writes
// without an exponent.
TEST_F(OrderListPlan, AnOrdersLinesAreFoundWhateverFormTheirKeyIsStoredIn)
{
    const std::vector<std::string> ids = {"3", "12", "999999999999999"};
    const struct {
        const char* form;
        std::string (*key)(const std::string& id);
    } forms[] = {
        {"text", [](const std::string& id) { return "'" + id + "'"; }},
        {"whole number", [](const std::string& id) { return id; }},
        {"real number", [](const std::string& id) { return id + ".0"; }},
    };
    std::string orders;
    for (const std::string& id : ids) orders += "(" + id + ", 'WX-" + id + "', '1'),";
    run("insert into wxsj (ID, BH, SH) values " + orders + " (4, 'WX-4', '3'), (5, 'WX-5', '1')");
    std::vector<std::string> every = ids;
    every.insert(every.end(), {"4", "5"});
    const std::string selected = selectedOrdersCondition(every);
    const std::string byNumber =
        "select wxsj.ID from ((wxsj LEFT JOIN wxmx ON wxsj.id = wxmx.djid) LEFT JOIN wxfwxm ON wxsj.id = wxfwxm.djid) WHERE "
        "wxmx.djid IS NULL AND wxfwxm.djid IS NULL AND wxsj.SH <>'3'" +
        selected + " order by wxsj.ID";
    const std::string deletable = "select ID from (" + deletableOrdersStatement(selected) + ") order by ID";
    EXPECT_EQ("3\n5\n12\n999999999999999", sqliteTool(deletable));
    for (const char* table : {"wxmx", "wxfwxm"})
        for (const auto& f : forms) {
            programDatabase.close();
            for (const std::string& id : ids) writeElsewhere(std::string("insert into ") + table + " (DJID) values (" + f.key(id) + ")");
            ASSERT_TRUE(dbConnection.open());
            EXPECT_EQ("5", sqliteTool(deletable)) << table << ", " << f.form;
            EXPECT_EQ(sqliteTool(byNumber), sqliteTool(deletable)) << table << ", " << f.form;
            writeElsewhere(std::string("delete from ") + table);
        }
}

// A shop's sales and purchases keyed above its work orders (a busy shop's newest keys): the list and
// a value the newest orders hold often (信息来源 上门) walk the kind's index newest first, never the
// other documents' rows nor every holder of the value gathered and sorted; the page the same orders.
TEST_F(OrderListPlan, ThePageWalksTheOrdersAlonePastOtherDocumentsKeyedAboveThem)
{
    run("insert into wxsj (KID, XXLY, HHZT, RQ) with recursive n(v) as (select 1 union all select v + 1 from n where v < 1200) "
        "select '1', case v % 2 when 0 then '上门' else '电话' end, '待修', '2024-01-01 10:00' from n");
    run("insert into wxsj (KID, RQ) with recursive n(v) as (select 1 union all select v + 1 from n where v < " +
        std::to_string(kNewestOrdersProbed + 2000) + ") select '3', '2024-06-30 10:00' from n");
    OrderListConditions all = lastThirtyDays();
    all.dateBoxTicked = false;
    OrderListConditions source = all;
    source.searchBoxShown = false;
    source.searchFields.push_back({"XXLY", "上门", ""});
    for (const auto& [what, c, newest] : {std::tuple{"the whole list", all, std::string("select ID from wxsj where KID = '1'")},
                                          std::tuple{"信息来源 上门", source, std::string("select ID from wxsj where KID = '1' and XXLY = '上门'")}}) {
        const std::string plan = sqliteTool("explain query plan " + page(c));
        EXPECT_NE(std::string::npos, plan.find("SEARCH wxsj USING INDEX wxsj_kid_id (KID=?)")) << what << "\n" << plan;
        EXPECT_EQ(std::string::npos, plan.find("TEMP B-TREE")) << what << "\n" << plan;
        EXPECT_EQ(std::string::npos, plan.find("wxsj_value_xxly")) << what << "\n" << plan;
        EXPECT_EQ(sqliteTool(newest + " order by ID desc limit 100"), sqliteTool("select ID from (" + page(c) + ")")) << what;
    }
}

}  // namespace queryplantest

namespace queryplantest {

// Counted in the value's index by the values the fragment matched, the count is the LIKE's: letters
// of either case, a value holding the fragment inside, a value stored as a number, none of a value
// without it.
TEST_F(OrderListPlan, AValueCountedInItsIndexCountsWhatTheLikeFinds)
{
    run("insert into wxsj (KID, XXLY, HHZT) values ('1', 'Web', '待修'), ('1', 'WEB', '待修'), ('1', '老Web站', '待修'), ('1', 'we b', '待修'), "
        "('1', '电话', '待修'), ('3', 'web', '待修'), ('1', 12, '待修'), ('1', '312', '待修'), ('1', '上门', '待修')");
    for (const auto& [typed, expected] : {std::pair{"web", 3}, std::pair{"WEB", 3}, std::pair{"12", 2}, std::pair{"话", 1}, std::pair{"无此", 0}}) {
        OrderListConditions c = lastThirtyDays();
        c.dateBoxTicked = false;
        c.tickedStates = {"待修"};
        c.searchBoxShown = false;
        c.searchFields.push_back({"XXLY", typed, ""});
        const std::string count = orderListStatement({"BH"}, c, isOrderColumn, StatementUse::Count);
        ASSERT_NE(std::string::npos, count.find("wxsj_value_xxly")) << count;
        EXPECT_EQ(expected, dbConnection.countRows(count)) << typed;
    }
}

}  // namespace queryplantest

namespace queryplantest {

// The totals of a ticked range: each listed order's staff rows sought by its key (stored as 61, or
// 61.0 made 61 by the opening), not every staff row of the shop grouped first; the figures those of grouping them all.
TEST_F(OrderListPlan, TheTotalsSeekTheListedOrdersStaffRows)
{
    run("insert into wxsj (ID, KID, RQ, JCF, CLF, QTF, HJJE, HHZT) values "
        "(1, '1', '2024-03-01 10:00', 10, 20, 1.5, 31.5, '待修'), (2, '1', '2024-03-02 10:00', 5, 0, 0, 5, '在修'),"
        "(3, '1', '2024-03-03 10:00', 7, 7, 7, 21, '待修'), (4, '1', '2023-03-03 10:00', 100, 100, 100, 300, '待修'),"
        "(5, '3', '2024-03-03 10:00', 1000, 0, 0, 1000, '待修')");
    // Order 1 two rows, 2 one row keyed 2.0, 3 none; 4 out of the range and 5 of another kind.
    run("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values ('1', '7', 3, 1), ('1', '8', 2, null), ('2.0', '7', 1.25, 0.5),"
        " ('4', '7', 50, 50), ('5', '7', 60, 60)");
    // The opening makes the key 2.0 the one form.
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    const std::string count = orderListStatement({"BH"}, lastThirtyDays(), isOrderColumn, StatementUse::Count);
    const std::string totals = orderTotalsStatement(count);
    // As the program reads it: the data layer's rewriting of joins leaves it whole.
    EXPECT_EQ(totals, sqlrewrite::normalizeJoins(totals));
    const std::string grouped = "SELECT SUM(wxsj.JCF),SUM(wxsj.CLF),SUM(wxsj.QTF),SUM(wxsj.HJJE),SUM(b1.tc),SUM(b1.qttc) from wxsj "
                                "JOIN (SELECT djid,SUM(wxytc) AS tc,SUM(wxyqttc) AS qttc FROM wxyg GROUP BY djid) AS b1 ON "
                                "wxsj.id=b1.djid " + count.substr(count.find("where"));
    EXPECT_EQ("15.0|20.0|1.5|36.5|6.25|1.5", sqliteTool("select * from (" + totals + ")"));
    EXPECT_EQ(sqliteTool(grouped), sqliteTool("select * from (" + totals + ")"));
    const std::string plan = sqliteTool("explain query plan " + totals);
    EXPECT_NE(std::string::npos, plan.find("SEARCH b1 USING")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("SCAN b1")) << plan;
    EXPECT_NE(std::string::npos, plan.find("wxsj_kid_rq")) << plan;
    // Nothing listed: no figures, as before.
    OrderListConditions none = lastThirtyDays();
    none.startDate = none.endDate = "2020-01-01";
    EXPECT_EQ("|||||", sqliteTool("select * from (" + orderTotalsStatement(orderListStatement({"BH"}, none, isOrderColumn,
                                                                                              StatementUse::Count)) + ")"));
}

}  // namespace queryplantest
