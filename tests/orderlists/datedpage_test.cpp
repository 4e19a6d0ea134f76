// A date range of the repair list: its page reads the range through the dates' index when the walk
// from the newest row down would pass many more rows than the range holds orders, and keeps the walk
// where the newest days fill the page; either way the same orders in the same order, page by page.
#include "data/tables/freshdb.h"

#include "orderlists/orderlistquery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace datedpagetest {

using namespace orderlists;

// The shop: 2,500 orders in January 2024, a few in March (several taken in the same minute), 8,000
// in June, the newest; then orders of March entered late (higher keys, earlier dates, the same
// minutes again), an installation order and a document of another kind in March.
class DatedPage : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        bulk(2500, "2024-01-01", 17);
        run("insert into wxsj (KID, ZH, RQ, HHZT, WXYXM, PGRQ) values "
            "('1', null, '2024-03-02 09:00', '待修', '李四', '2024-03-02 10:00'),"
            "('1', '', '2024-03-02 09:00', '在修', '张三', '2024-03-02 10:00'),"
            "('1', null, '2024-03-05 14:30', '取消', '张三', null),"
            "('1', null, '2024-03-31 23:59', '待修', '李四', '2024-04-01 08:00'),"
            "('1', null, '2024-04-01 00:00', '待修', '李四', null)");
        bulk(8000, "2024-06-01", 5);
        run("insert into wxsj (KID, ZH, RQ, HHZT, WXYXM, PGRQ) values "
            "('1', null, '2024-03-02 09:00', '待修', '张三', '2024-03-03 10:00'),"
            "('1', null, '2024-03-01 00:00', '已完工', '李四', null),"
            "('1', '1', '2024-03-02 09:00', '待修', '张三', null),"
            "('2', null, '2024-03-02 09:00', '待修', '张三', null),"
            "('1', null, '2024-03-05 14:30', '待修', '李四', '2024-03-06 09:00')");
    }
    // count orders from the day on, one every so many minutes, of the repairers in turn and the states.
    void bulk(int count, const std::string& day, int minutes)
    {
        run("insert into wxsj (KID, RQ, HHZT, WXYXM, PGRQ) with recursive n(v) as (select 0 union all select v + 1 from n "
            "where v < " + std::to_string(count - 1) + ") select '1', strftime('%Y-%m-%d %H:%M', '" + day + "', '+' || (v * " +
            std::to_string(minutes) + ") || ' minutes'), case v % 3 when 0 then '待修' when 1 then '在修' else '已完工' end, "
            "case v % 2 when 0 then '张三' else '李四' end, strftime('%Y-%m-%d %H:%M', '" + day + "', '+' || (v * " +
            std::to_string(minutes) + " + 60) || ' minutes') from n");
    }
    static OrderListConditions range(const std::string& from, const std::string& to)
    {
        OrderListConditions c;
        c.headerFieldCount = 3;
        c.startDate = from;
        c.endDate = to;
        c.tickedStates = {"待修", "在修", "已完工", "取消"};
        return c;
    }
    static std::string page(const OrderListConditions& c, const std::string& sort)
    {
        return orderListStatement({"BH", "WXYXM", "HHZT", "ID"}, c, isOrderColumn, StatementUse::Page) + sort;
    }
    // The IDs of rows from..from+count of a statement, as the data layer reads them.
    static std::vector<std::string> ids(const std::string& sql, int from, int count)
    {
        std::vector<std::string> found;
        for (const RecordRow& r : dbConnection.queryList(sql + " limit " + std::to_string(from) + "," + std::to_string(count)))
            found.push_back(r.get("ID"));
        return found;
    }
    // The list's orders read with the given access to wxsj ("NOT INDEXED", "INDEXED BY ..."): the
    // counting statement, which holds the same conditions without steering the engine.
    static std::string readBy(const OrderListConditions& c, const std::string& access, const std::string& sort)
    {
        std::string sql = orderListStatement({"BH", "WXYXM", "HHZT", "ID"}, c, isOrderColumn, StatementUse::Count);
        const std::string from = " from wxsj ";
        return sql.replace(sql.find(from), from.size(), from + access + " ") + sort;
    }
};

TEST_F(DatedPage, ThePageReadsThroughTheDatesIndexWhereTheWalkWouldPassManyMore)
{
    struct Case {
        const char* what;
        OrderListConditions c;
        const char* index;  // the index the page reads, none where it walks the key
    };
    OrderListConditions pgrq = range("2024-03-01", "2024-03-31");
    pgrq.dateColumnSetting = "pgrq";
    OrderListConditions wxygh = range("2024-03-01", "2024-03-31");
    wxygh.dateColumnSetting = "WXYGH";
    OrderListConditions installation = range("2024-03-01", "2024-03-31");
    installation.listKind = kInstallationKind;
    OrderListConditions oneState = range("2024-03-01", "2024-03-31");
    oneState.tickedStates = {"待修"};
    const std::vector<Case> cases = {
        {"a month back, few orders", range("2024-03-01", "2024-03-31"), "wxsj_kid_rq"},
        {"a day back, on its own minutes", range("2024-03-02", "2024-03-02"), "wxsj_kid_rq"},
        {"the same month by dispatch date", pgrq, "wxsj_pgrq (PGRQ>? AND PGRQ<?)"},
        {"the same month by the app's confirmation", wxygh, "wxsj_wxygh (WXYGH>? AND WXYGH<?)"},
        {"the same month, installation orders", installation, "wxsj_kid_rq"},
        {"the same month, one state", oneState, "wxsj_kid_rq"},
        {"a range without orders", range("2025-01-01", "2025-01-10"), "wxsj_kid_rq"},
        {"a full month, many more after it", range("2024-01-01", "2024-01-31"), "wxsj_kid_rq"},
        {"the newest days, full", range("2024-06-01", "2024-06-30"), nullptr},
        {"half a year, the newest days in it", range("2024-01-01", "2024-06-15"), nullptr},
        {"from a day on, no end", range("2024-01-01", ""), nullptr},
    };
    for (const Case& k : cases) {
        const std::string pagePlan = sqliteTool("explain query plan " + page(k.c, orderListSortClause(false, false)) + " limit 0,50");
        const std::string countPlan = sqliteTool("explain query plan select count(*) from (" +
                                                 orderListStatement({"BH"}, k.c, isOrderColumn, StatementUse::Count) + ")");
        if (k.index) {
            EXPECT_NE(std::string::npos, pagePlan.find(k.index)) << k.what << "\n" << pagePlan;
            EXPECT_NE(std::string::npos, countPlan.find(k.index)) << k.what << "\n" << countPlan;
        } else {
            // The walk: newest first along the kind's keys, no order of the range sorted.
            EXPECT_NE(std::string::npos, pagePlan.find("wxsj_kid_id (KID=?)")) << k.what << "\n" << pagePlan;
            EXPECT_EQ(std::string::npos, pagePlan.find("TEMP B-TREE")) << k.what << "\n" << pagePlan;
        }
    }
    // The newest days' orders keyed below many documents of other kinds: the walk down the kind's
    // index passes none of those, and stays.
    run("insert into wxsj (KID, RQ) with recursive n(v) as (select 1 union all select v + 1 from n where v < 30000) "
        "select '3', '2024-06-30 10:00' from n");
    const std::string newestDays = page(range("2024-06-01", "2024-06-30"), orderListSortClause(false, false));
    EXPECT_NE(std::string::npos, sqliteTool("explain query plan " + newestDays).find("wxsj_kid_id (KID=?)"));
}

// The newest days holding some hundreds of orders, the newest among them: the walk finds the page at
// its top, and reads it as the dates' index would; a few orders there are read through the index.
TEST_F(DatedPage, TheNewestDaysOfSomeHundredOrdersAreWalked)
{
    bulk(kNewestDatedOrdersWalked + 100, "2024-07-01", 60);
    const OrderListConditions july = range("2024-07-01", "2024-07-31");
    const std::string walked = page(july, orderListSortClause(false, false));
    const std::string plan = sqliteTool("explain query plan " + walked + " limit 0,50");
    EXPECT_NE(std::string::npos, plan.find("wxsj_kid_id (KID=?)")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("TEMP B-TREE")) << plan;
    EXPECT_EQ(ids(readBy(july, "INDEXED BY wxsj_kid_rq", orderListSortClause(false, false)), 50, 50), ids(walked, 50, 50));
    // Its last days alone hold too few: the index reads them.
    const OrderListConditions lastDays = range("2024-07-25", "2024-07-31");
    EXPECT_NE(std::string::npos, sqliteTool("explain query plan " + page(lastDays, orderListSortClause(false, false))).find("wxsj_kid_rq"));
}

// A file that could not be given a dates' index (read-only at its opening): the choice reads
// nothing, says nothing, and the page walks as before, finding the same orders.
TEST_F(DatedPage, WithoutTheDatesIndexThePageWalksAsBefore)
{
    OrderListConditions c = range("2024-03-01", "2024-03-31");
    c.dateColumnSetting = "PGRQ";
    const std::string sort = orderListSortClause(false, false);
    const std::vector<std::string> expected = ids(readBy(c, "NOT INDEXED", sort), 0, 50);
    ASSERT_EQ((std::vector<std::string>{"10510", "10506", "2502", "2501"}), expected);
    writeElsewhere("drop index wxsj_pgrq");
    const std::size_t shown = messageCount();
    const std::string listed = page(c, sort);
    EXPECT_NE(std::string::npos, listed.find("+wxsj.PGRQ")) << listed;
    EXPECT_EQ(expected, ids(listed, 0, 50));
    EXPECT_EQ(shown, messageCount());
}

TEST_F(DatedPage, EitherWayTheSameOrdersInTheSameOrderPageByPage)
{
    OrderListConditions pgrq = range("2024-03-01", "2024-03-31");
    pgrq.dateColumnSetting = "PGRQ";
    struct Case {
        const char* what;
        OrderListConditions c;
        const char* index;
    };
    const std::vector<Case> cases = {
        {"a month back", range("2024-03-01", "2024-03-31"), "wxsj_kid_rq"},
        {"its dispatch dates", pgrq, "wxsj_pgrq"},
        {"a full month, many after it", range("2024-01-01", "2024-01-31"), "wxsj_kid_rq"},
        {"the newest days", range("2024-06-01", "2024-06-30"), "wxsj_kid_rq"},
        {"a wide range", range("2024-01-01", "2024-06-15"), "wxsj_kid_rq"},
    };
    for (const Case& k : cases)
        for (const std::string& sort : {orderListSortClause(false, false), orderListSortClause(true, false), orderListSortClause(false, true)}) {
            const std::string listed = page(k.c, sort);
            const std::string walked = readBy(k.c, "NOT INDEXED", sort), dated = readBy(k.c, std::string("INDEXED BY ") + k.index, sort);
            for (int from : {0, 20, 2480}) {
                const std::vector<std::string> expected = ids(walked, from, 20);
                EXPECT_EQ(expected, ids(listed, from, 20)) << k.what << sort << " from " << from;
                EXPECT_EQ(expected, ids(dated, from, 20)) << k.what << sort << " from " << from;
            }
        }
    // The orders of the month, ties on the minute included: newest key first, wherever its date.
    const OrderListConditions march = range("2024-03-01", "2024-03-31");
    EXPECT_EQ((std::vector<std::string>{"10510", "10507", "10506", "2504", "2503", "2502", "2501"}),
              ids(page(march, orderListSortClause(false, false)), 0, 50));
    // 李四 before 张三 (GBK), each repairer's orders by key.
    EXPECT_EQ((std::vector<std::string>{"2501", "2504", "10507", "10510", "2502", "2503", "10506"}),
              ids(page(march, orderListSortClause(false, true)), 0, 50));
    EXPECT_EQ(7, dbConnection.countRows(orderListStatement({"BH"}, march, isOrderColumn, StatementUse::Count)));
}

}  // namespace datedpagetest
