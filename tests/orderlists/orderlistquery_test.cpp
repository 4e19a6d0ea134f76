// The list statement, its sort order and totals, and the texts of the grid's processing column and
// the pager bar, without a window.
#include "orderlists/orderlistquery.h"

#include "data/searchindex.h"
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace orderlistquerytest {

using namespace orderlists;

// Plays the column check that the statement builders call for template columns and search keys: a
// name outside the set is left out. Fixed terms don't depend on it, as KID, ZH and MDID are
// missing here and still appear in the clauses.
bool someColumns(const std::string& name)
{
    static const std::set<std::string> known = {"ID", "BH", "KHXM", "GDDH", "YDDH", "LXDZ", "DQPP", "YGID", "RQ", "WGRQ",
                                                "QJRQ", "HHZT", "SH", "WXYXM", "DWID"};
    return known.count(name) != 0;
}

// Three header fields are enough for the own-orders rule, and the date box is ticked by default,
// so the range applies unless a test turns it off. The clause widens the end day to 23:59: as
// text, 2024-03-05 10:30 sorts after 2024-03-05 and would otherwise drop out.
OrderListConditions threeFieldHeader()
{
    OrderListConditions c;
    c.headerFieldCount = 3;
    c.startDate = "2024-03-01";
    c.endDate = "2024-03-05";
    return c;
}

TEST(OrderListWhere, KindDatesStoreAndOwnOrders)
{
    // One set of conditions is carried on from step to step, so the expected clauses build on the
    // assignments above them and the steps can't be reordered. The null test is needed because
    // ZH<>'1' is not true in SQL for a null ZH.
    OrderListConditions c;
    EXPECT_EQ(" where KID ='1' and (ZH is null or ZH<>'1')", orderListWhere(c, someColumns));
    // The page walks the kind's index of the keys: the other terms kept from the indexes.
    EXPECT_EQ(" where KID ='1' and (+ZH is null or +ZH<>'1')", orderListWhere(c, someColumns, StatementUse::Page));
    c.listKind = kInstallationKind;
    c.ownOrdersOnly = true;  // fewer than three header fields: no own-orders rule
    EXPECT_EQ(" where KID ='1' and ZH ='1'", orderListWhere(c, someColumns));

    // A leading + keeps SQLite from using an index for that term. The count therefore leaves the
    // dates bare, while the page puts + on them and leaves KID bare.
    c = threeFieldHeader();
    // The count through the dates' index: the list's and the states' terms kept from the kind's indexes.
    EXPECT_EQ(" where KID ='1' and (+ZH is null or +ZH<>'1') and wxsj.RQ>= '2024-03-01' and wxsj.RQ<= '2024-03-05 23:59'",
              orderListWhere(c, someColumns));
    EXPECT_EQ(" where KID ='1' and (+ZH is null or +ZH<>'1') and +wxsj.RQ>= '2024-03-01' and +wxsj.RQ<= '2024-03-05 23:59'",
              orderListWhere(c, someColumns, StatementUse::Page));
    // With wgrq in place of RQ the count puts + on KID too, which keeps the kind's indexes out of
    // the choice.
    c.dateColumnSetting = "wgrq";  // offered, in any letter case, kept as written
    c.store = "3";
    c.storeChosen = true;
    c.ownOrdersOnly = true;  // a store he chose himself takes its place
    EXPECT_EQ(" where +KID ='1' and (+ZH is null or +ZH<>'1') and wxsj.wgrq>= '2024-03-01' and wxsj.wgrq<= '2024-03-05 23:59'"
              " and wxsj.MDID = '3'",
              orderListWhere(c, someColumns));
    c.storeChosen = false;  // his own store imposed on him: still his own orders in it
    c.operatorName = "李四";
    EXPECT_EQ(" where +KID ='1' and (+ZH is null or +ZH<>'1') and wxsj.wgrq>= '2024-03-01' and wxsj.wgrq<= '2024-03-05 23:59'"
              " and wxsj.MDID = '3' and WXYXM like '%李四%' escape '\\'",
              orderListWhere(c, someColumns));
    c.dateBoxTicked = false;
    c.dateColumnSetting = "BH";
    c.store.reset();
    c.operatorName = "张'三";
    EXPECT_EQ(" where KID ='1' and (ZH is null or ZH<>'1') and WXYXM like '%张''三%' escape '\\'", orderListWhere(c, someColumns));
    c.dateBoxTicked = true;
    // BH is in someColumns, so being a known column isn't enough: the setting falls back to RQ.
    EXPECT_NE(std::string::npos, orderListWhere(c, someColumns).find("wxsj.RQ>= '2024-03-01'"));  // BH is no date column
}

TEST(OrderListWhere, ATickedDateBoxLimitsTheListWhateverTheHeadersFieldCount)
{
    struct Case {
        int fields;
        const char* start;
        const char* end;
        bool ticked;
        const char* dates;  // the date terms of the where clause
    } cases[] = {
        {2, "2024-06-01", "2024-06-30", true, " and wxsj.RQ>= '2024-06-01' and wxsj.RQ<= '2024-06-30 23:59'"},
        {0, "2024-06-01", "2024-06-30", true, " and wxsj.RQ>= '2024-06-01' and wxsj.RQ<= '2024-06-30 23:59'"},
        {3, "2024-06-01", "2024-06-30", true, " and wxsj.RQ>= '2024-06-01' and wxsj.RQ<= '2024-06-30 23:59'"},
        {1, "2024-06-01", "", true, " and wxsj.RQ>= '2024-06-01'"},  // a bound left empty limits nothing
        {2, "", "", true, ""},
        {2, "2024-06-01", "2024-06-30", false, ""},
    };
    for (const Case& k : cases) {
        OrderListConditions c;
        c.headerFieldCount = k.fields;
        c.startDate = k.start;
        c.endDate = k.end;
        c.dateBoxTicked = k.ticked;
        // The + on ZH comes only with a date term. The last two rows have none, one for want of
        // bounds and one for the unticked box, so they expect the bare form.
        const std::string list = *k.dates ? " where KID ='1' and (+ZH is null or +ZH<>'1')" : " where KID ='1' and (ZH is null or ZH<>'1')";
        EXPECT_EQ(list + k.dates, orderListWhere(c, someColumns))
            << k.fields << " fields, " << k.start << " to " << k.end;
    }
}

TEST(OrderListWhere, ADateBoundThatIsNoCalendarDayRefusesTheSearch)
{
    const std::string refusedStart = "【接机日期】的开始日期不是有效日期（1900-01-01至2100-12-31），请重新输入！";
    const std::string refusedEnd = "【接机日期】的结束日期不是有效日期（1900-01-01至2100-12-31），请重新输入！";
    // An empty refusal means that the range is accepted. Both limits are themselves allowed, a
    // time may follow the day, and empty bounds pass. 2024-02-30 is refused because February 2024
    // has 29 days.
    struct Case {
        const char* start;
        const char* end;
        std::string refusal;
    } cases[] = {
        {"2024-06-01", "2024-06-30", std::string()},
        {"", "", std::string()},
        {"1900-01-01", "2100-12-31 23:59", std::string()},
        {"0000-00-00", "2024-06-30", refusedStart},
        {"2024-02-30", "2024-06-30", refusedStart},
        {"1899-12-31", "2024-06-30", refusedStart},
        {"2024-06-01", "2101-01-01", refusedEnd},
        {"2024-06-01", "2024-06-3x", refusedEnd},
    };
    for (const Case& k : cases) EXPECT_EQ(k.refusal, dateRangeRefusal(k.start, k.end, "接机日期")) << k.start << " " << k.end;
}

TEST(OrderListWhere, EveryValueIsQuotedWhereverItComesFrom)
{
    OrderListConditions c = threeFieldHeader();
    // Quotes inside a value are doubled: 3' or 1=1 -- becomes '3'' or 1=1 --', which stays one
    // literal instead of ending early and adding a condition.
    c.startDate = "2024-03-01' or '1'='1";
    c.endDate = "x' --";
    c.store = "3' or 1=1 --";
    c.tickedStates = {"待修", "o'k"};
    c.searchText = "O'Neil";
    // Column names can't be quoted as values are, so a key must pass the column check; the last
    // two fail it and add no term.
    c.searchFields = {{"KHXM", "", ""}, {"DWID", "", ""}, {"KHXM) or (1=1", "", ""}, {"NOPE", "", ""}};
    const std::string where = orderListWhere(c, someColumns);
    EXPECT_NE(std::string::npos, where.find("wxsj.RQ>= '2024-03-01'' or ''1''=''1' and wxsj.RQ<= 'x'' -- 23:59'"));
    EXPECT_NE(std::string::npos, where.find(" and wxsj.MDID = '3'' or 1=1 --'"));
    EXPECT_NE(std::string::npos, where.find(" and +HHZT in ('待修','o''k')"));
    // DWID searches the name; keys that are no column of wxsj stay out.
    EXPECT_NE(std::string::npos, where.find(" and (wxsj.KHXM like '%O''Neil%' escape '\\' or wxsj.KHXM like '%O''Neil%' escape '\\')"));
    EXPECT_EQ(std::string::npos, where.find("NOPE"));
    EXPECT_EQ(std::string::npos, where.find("1=1)"));
}

TEST(OrderListWhere, SearchBoxAndSearchColumns)
{
    // The statements as they read without the substring index (an earlier test may have opened a file with it).
    searchindex::setAvailableForTesting(false);
    OrderListConditions c;
    // With the search box shown only the keys count. Once it is hidden, GDDH uses its text and
    // also searches YDDH, YGID uses the third value 1 instead of 王五, the blank DQPP adds nothing,
    // and LXDZ keeps its outer blanks.
    c.searchFields = {{"GDDH", "0571", "x"}, {"YGID", "王五", "1"}, {"DQPP", "  ", ""}, {"LXDZ", " 文三 ", ""}};
    // The hint and the empty box add nothing; a text is used as typed, over every search column.
    for (const char* nothing : {"", kSearchHint}) {
        c.searchText = nothing;
        EXPECT_EQ(" where KID ='1' and (ZH is null or ZH<>'1')", orderListWhere(c, someColumns)) << nothing;
    }
    c.searchText = " 13 ";
    EXPECT_EQ(" where KID ='1' and (ZH is null or ZH<>'1') and (wxsj.GDDH like '% 13 %' escape '\\' or wxsj.YGID like '% 13 %' escape '\\' or"
              " wxsj.DQPP like '% 13 %' escape '\\' or wxsj.LXDZ like '% 13 %' escape '\\')",
              orderListWhere(c, someColumns));
    c.searchBoxShown = false;
    EXPECT_EQ(" where KID ='1' and (ZH is null or ZH<>'1') and (GDDH like '%0571%' escape '\\' or YDDH like '%0571%' escape '\\')"
              " and wxsj.YGID like '%1%' escape '\\' and wxsj.LXDZ like '% 文三 %' escape '\\'",
              orderListWhere(c, someColumns));
}

TEST(OrderListStatement, SelectsTheTemplateColumnsAndWhatTheGridNeeds)
{
    OrderListConditions c;
    // DWID is selected as KHXM, KFXX is dropped as no known column, and the three dates are added
    // although the template doesn't name them.
    EXPECT_EQ("select ygsj.MC as ygmc,wxsj.BH,wxsj.KHXM,wxsj.HHZT,wxsj.ID,RQ,WGRQ,QJRQ from wxsj left join ygsj on "
              "wxsj.YGID = ygsj.ID  where KID ='1' and (ZH is null or ZH<>'1')",
              orderListStatement({"BH", "DWID", "HHZT", "KFXX", "ID"}, c, someColumns, StatementUse::Count));
    // Without template columns the grid still gets the ID, under the name wxid, and HHZT. Called
    // without a use, orderListStatement writes the page form, hence the + on ZH, while
    // orderListWhere writes the count form.
    EXPECT_EQ("select ygsj.MC as ygmc,RQ,WGRQ,QJRQ,wxsj.ID as wxid,HHZT from wxsj left join ygsj on wxsj.YGID = ygsj.ID "
              " where KID ='1' and (+ZH is null or +ZH<>'1')",
              orderListStatement({}, c, someColumns));
}

TEST(OrderListStatement, SortOrderFirstSwitchWins)
{
    EXPECT_EQ(" order by wxsj.id", orderListSortClause(true, true));
    // The id after WXYXM fixes the order among equal names; without it, rows could shift between
    // one page and the next.
    EXPECT_EQ(" order by wxsj.WXYXM, wxsj.id", orderListSortClause(false, true));
    EXPECT_EQ(" order by wxsj.id desc", orderListSortClause(false, false));
    EXPECT_EQ("SHRQ", dateColumnOf("SHRQ"));
    EXPECT_EQ("RQ", dateColumnOf("ZDRQ"));
}

TEST(OrderListExport, EveryFoundOrderNewestFirstWithTheTemplatesColumns)
{
    // The export takes its conditions from the list's statement but writes its own select: DWID
    // becomes KHXM, NOPE is dropped, and the result is capped at 10000 rows.
    const auto isColumn = [](const std::string& name) { return name != "NOPE"; };
    // A searched text holding "where" stays inside its quotes.
    EXPECT_EQ("select wxsj.BH,wxsj.KHXM,wxsj.ID from wxsj left join ygsj on wxsj.YGID = ygsj.ID where KID ='1' and "
              "(KHXM like '%where%' escape '\\') order by wxsj.ID desc limit 10000",
              exportAllStatement({"BH", "DWID", "NOPE", "ID"},
                                 "select ygsj.MC as ygmc,wxsj.BH from wxsj left join ygsj on wxsj.YGID = ygsj.ID where KID ='1' "
                                 "and (KHXM like '%where%' escape '\\')",
                                 isColumn));
    // A statement without a where exports with no condition, and the ID is selected although the
    // template names no usable column.
    EXPECT_EQ("select wxsj.ID from wxsj left join ygsj on wxsj.YGID = ygsj.ID  order by wxsj.ID desc limit 10000",
              exportAllStatement({"NOPE"}, "select a from wxsj", isColumn));
}

TEST(OrderListTotals, StatementCellsAndPagerBar)
{
    // The list's terms stay among the orders' columns, a "where" inside a value and the list's order included.
    const std::string totals = orderTotalsStatement("select a from wxsj  where KID ='1' and (HHZT = 'where') order by wxsj.id desc");
    EXPECT_NE(std::string::npos, totals.find("(SELECT wxsj.ID,wxsj.JCF,wxsj.CLF,wxsj.QTF,wxsj.HJJE from wxsj where KID ='1' and "
                                             "(HHZT = 'where') order by wxsj.id desc) AS o, wxyg"))
        << totals;
    RecordRow row;
    row.set("jcf", "1234567.89");
    // Halves round away from zero: 0.125 shows as 0.13 and -0.005 as -0.01.
    row.set("clf", "0.125");
    row.set("qtf", "-0.005");
    row.set("hjf", "16777217.01");
    row.set("wxtc", "100.5");
    // An empty value counts as 0, so 去提成费 is 16777217.01 - 100.5 = 16777116.51.
    row.set("wxqttc", "");
    // Double precision: single precision would give 1234567.88 and 16777216.00.
    EXPECT_EQ("<td>                    </td><td> 检查费：1234567.89</td><td> 材料费：0.13</td><td> 其它费：-0.01</td>"
              "<td> 合计费：16777217.01</td><td> 去提成费：16777116.51</td>",
              orderTotalsCells(row));
    EXPECT_EQ("<td>                    </td><td> 检查费：0.00</td><td> 材料费：0.00</td><td> 其它费：0.00</td><td> 合计费：0.00</td>"
              "<td> 去提成费：0.00</td>",
              orderTotalsCells(RecordRow()));
    // The cells go in before the row's closing tag, so the totals extend an existing row.
    EXPECT_EQ("<table><tr><td>a</td>X</tr></table>", withTotals("<table><tr><td>a</td></tr></table>", "X"));
    // The # is set before the trailing blanks while pages remain, here on page 1 of 2; on the last
    // page the text comes back unchanged.
    EXPECT_EQ("共[2]页，当前第[1]页 #   ", markedPagerText("共[2]页，当前第[1]页   "));
    EXPECT_EQ("共[2]页，当前第[2]页   ", markedPagerText("共[2]页，当前第[2]页   "));
}

TEST(OrderListGrid, ProcessingTime)
{
    const platform::DateTime now = platform::makeDateTime(2024, 3, 5, 10, 30, 45);
    struct Case {
        const char* intake;
        const char* completed;
        const char* cancelled;
        const char* shown;
    };
    // The text is days/hours. Hours are cut to whole ones, so 23 h 59 min gives 23. Days are
    // rounded: 47 / 24 = 1.96 gives 2, and 60 / 24 = 2.5 gives 3. An open order runs to now: 08:31
    // to 10:30 is 1 h 59 min, shown as 0/1.
    for (const Case& c : std::vector<Case>{
             {"2024-03-01 09:00", "2024-03-02 10:00", "", "1/25小时"},
             {"2024-03-01 09:00", "2024-03-03 08:00", "", "2/47小时"},
             {"2024-03-01 09:00", "2024-03-03 21:00", "", "3/60小时"},  // halves away from zero
             {"2024-03-01 09:00", "2024-03-02 08:59", "", "1/23小时"},
             {"2024-03-05 08:31", "", "", "0/1小时"},                    // open: up to the current minute
             {"2024-03-03 10:30", "0000-00-00 00:00", "", "2/48小时"},    // no completion date stored
             {"2024-03-01 09:00", "2024-03-02 10:00", "2024-03-02", ""},  // cancelled
         })
        EXPECT_EQ(c.shown, processingTimeText(c.intake, c.completed, c.cancelled, now)) << c.intake << " " << c.completed;
}

TEST(OrderListSettings, DateWindowAndKeyParts)
{
    // The setting is cut to whole days, so 7.9 gives 7; a text that is no number gives 0.
    EXPECT_EQ(7, dateWindowDays("7.9"));
    EXPECT_EQ(10, dateWindowDays("10"));
    EXPECT_EQ(0, dateWindowDays("abc"));
    EXPECT_EQ(4, dateWindowDays(dateWindowText("2024-03-01", platform::makeDateTime(2024, 3, 5, 10, 30))));
    // Parts are separated by | and counted from 1; 0 or a number past the last part gives an empty
    // text.
    EXPECT_EQ("15", getKeyPart("12|15", 2));
    EXPECT_EQ("", getKeyPart("12|15", 3));
    EXPECT_EQ("", getKeyPart("12|15", 0));
    EXPECT_EQ("12", getKeyPart("12", 1));
    EXPECT_EQ("", getKeyPart("12", 2));
}

}  // namespace orderlistquerytest
