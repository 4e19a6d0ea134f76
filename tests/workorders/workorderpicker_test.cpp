// The work-order picker without its window: the search statement (checked as text and run on a copy
// of the blank database), the remembered date field, and the answer built from the grid's ticks.
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/tables/freshdb.h"
#include "workorders/workorderpicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The search most of these tests start from: 4 February to 5 March 2024, with the text boxes, the
// settlement unit and the date choice left at their defaults. A test then sets only the fields it
// is about.
OrderPickerSearch march()
{
    OrderPickerSearch search;
    search.start = platform::makeDateTime(2024, 2, 4);
    search.end = platform::makeDateTime(2024, 3, 5);
    return search;
}

TEST(WorkOrderPickerStatement, AnEmptySearchListsEveryOpenOrderOfTheRange)
{
    // The statement is compared as a whole, so column order and spacing count. A box left empty
    // gives like '%%', which matches any text, and ifnull lets a NULL column match too. The
    // caller's filter goes in after the cancelled-state condition and before the dates. The dates
    // are compared as text: '2024-03-05 18:00' sorts below '2024-03-05 23:59', so the end day
    // counts in full.
    EXPECT_EQ(" select * from wxsj where ifnull(KHXM,'') like '%%' escape '\\' and ifnull(DQPP,'') like '%%' escape '\\' and ifnull(DQLB,'') like '%%' escape '\\'"
              " and ifnull(DQXH,'') like '%%' escape '\\' and ifnull(BH,'') like '%%' escape '\\' and ifnull(CPBH,'') like '%%' escape '\\'"
              " and ifnull(WXYXM,'') like '%%' escape '\\' and ifnull(BX,'') like '%%' escape '\\' and ifnull(DJLX,'') like '%%' escape '\\'"
              " and ifnull(HHZT,'') like '%%' escape '\\' and ifnull(GMSD,'') like '%%' escape '\\' and HHZT<> '取消' and SH<> '3' and JSBH= ''"
              " and WGRQ>= '2024-02-04' and WGRQ<= '2024-03-05 23:59' order by ID",
              orderPickerStatement(march(), " and SH<> '3' and JSBH= ''"));
}

// FJRQ is recognised in either letter case. The other choices tried here fall back to WGRQ,
// including an empty one, the label 完工日期 itself and FJRQ with a trailing blank.
TEST(WorkOrderPickerStatement, TheDateFieldFollowsTheStoredChoice)
{
    struct Case {
        const char* choice;
        const char* field;
        const char* label;
    };
    for (const Case& c : {Case{"FJRQ", "FJRQ", "发件日期"}, Case{"fjrq", "FJRQ", "发件日期"}, Case{"WGRQ", "WGRQ", "完工日期"},
                          Case{"完工日期", "WGRQ", "完工日期"}, Case{"RQ", "WGRQ", "完工日期"}, Case{"", "WGRQ", "完工日期"},
                          Case{"FJRQ ", "WGRQ", "完工日期"}}) {
        SCOPED_TRACE(c.choice);
        EXPECT_EQ(c.field, orderPickerDateField(c.choice));
        EXPECT_EQ(c.label, orderPickerDateLabel(c.choice));
        OrderPickerSearch search = march();
        search.dateChoice = c.choice;
        // Both ends of the range must use the chosen field. A statement mixing two fields would
        // not contain this joined text.
        const std::string sql = orderPickerStatement(search, "");
        EXPECT_NE(std::string::npos, sql.find(std::string(" and ") + c.field + ">= '2024-02-04' and " + c.field +
                                              "<= '2024-03-05 23:59'"))
            << sql;
    }
}

TEST(WorkOrderPickerStatement, TheSettlementUnitNarrowsOnlyWhenChosen)
{
    OrderPickerSearch search = march();
    // With no unit chosen the column must not be mentioned at all, since a comparison with an
    // empty or zero id would drop orders that have a unit.
    EXPECT_EQ(std::string::npos, orderPickerStatement(search, "").find("JSDWID"));
    search.partnerId = 5;
    EXPECT_NE(std::string::npos,
              orderPickerStatement(search, "").find("'取消' and JSDWID = '5' and WGRQ>= '2024-02-04'"));
}

// Runs the statement against four orders, of which only order 1 passes the default search. Order 2
// lies in the range but is cancelled, order 3 is completed at 2024-03-06 00:00, just after the
// last minute of the range, and order 4 one day before its start.
class WorkOrderPickerSearchRun : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        run("insert into wxsj (ID,BH,KHXM,DQPP,HHZT,WGRQ,FJRQ,JSDWID) values"
            " (1,'WX-1','O''Brien','格力','待修','2024-03-05 18:00','2024-01-01',''),"
            " (2,'WX-2','张三','格力','取消','2024-03-01','2024-03-01',''),"
            " (3,'WX-3','张三','美的','已修','2024-03-06 00:00','2024-03-02','5'),"
            " (4,'WX-4','李四','美的','已修','2024-02-03','2024-02-20','5')");
        // Orders saved by the work-order window hold every searched column, empty or not.
        run("update wxsj set DQPP = ifnull(DQPP, ''), DQLB = '', DQXH = '', CPBH = '', WXYXM = '', BX = '', DJLX = '',"
            " GMSD = '' where ID > 0");
    }
    // Returns the IDs in the order the statement gives them, so a test checks sorting along with
    // selection. The error check tells a failed statement from a search that finds nothing.
    Texts ids(const OrderPickerSearch& search, const std::string& filter = {})
    {
        Texts found;
        for (const RecordRow& row : documentTables.queryList(orderPickerStatement(search, filter))) found.push_back(row.get("ID"));
        EXPECT_EQ("", genericTables.getLastError());
        return found;
    }
};

TEST_F(WorkOrderPickerSearchRun, TypedQuotesAreSearchedForAndCancelledOrdersNeverListed)
{
    OrderPickerSearch search = march();
    EXPECT_EQ(Texts{"1"}, ids(search));
    // The insert doubles the quote, so order 1 holds O'Brien with one quote. It is found only if
    // the statement escapes the typed quote the same way.
    search.customerName = "O'Brien";
    EXPECT_EQ(Texts{"1"}, ids(search));
    // A quote cannot end the literal and widen the search.
    search.customerName = "' or ''='";
    EXPECT_EQ(Texts{}, ids(search));
    // 张三 has orders 2 and 3. Order 2 has the requested state 取消, yet the fixed condition on that
    // state still removes it.
    search.customerName = "张三";
    search.state = "取消";
    EXPECT_EQ(Texts{}, ids(search));
}

TEST_F(WorkOrderPickerSearchRun, AnOrderWithEmptyColumnsIsOfferedUntilABoxAsksForThem)
{
    // An order written without the searched columns, as other intake paths may write one.
    run("insert into wxsj (ID,BH,KHXM,HHZT,WGRQ) values (5,'WX-5','王五','待修','2024-03-04')");
    OrderPickerSearch search = march();
    EXPECT_EQ((Texts{"1", "5"}), ids(search));
    // An empty brand counts as '' and passes '%%', but not a pattern with 格力 in it, so order 5
    // drops out once the box is filled.
    search.brand = "格力";
    EXPECT_EQ(Texts{"1"}, ids(search));
}

TEST_F(WorkOrderPickerSearchRun, TheRangeTakesTheWholeEndDayOfTheChosenField)
{
    OrderPickerSearch search = march();
    // The upper bound becomes 2024-03-06 23:59 and now takes in order 3. By FJRQ the result
    // changes: order 1 was sent on 1 January and drops out, order 4 on 20 February and comes in,
    // and order 2 stays out as cancelled.
    search.end = platform::makeDateTime(2024, 3, 6);
    EXPECT_EQ((Texts{"1", "3"}), ids(search));
    search.dateChoice = "FJRQ";
    EXPECT_EQ((Texts{"3", "4"}), ids(search));
    search.partnerId = 5;
    EXPECT_EQ((Texts{"3", "4"}), ids(search));
    EXPECT_EQ(Texts{"4"}, ids(search, " and HHZT='已修' and BH<>'WX-3'"));
}

// For a settlement the ticked ids are joined with # in grid order, not sorted, and the current row
// counts only when nothing is ticked. Otherwise the ticks are ignored and the current row alone
// answers. Rows count from 0, so row 2 gives "3", while -1 and 9 lie outside the five rows and
// give an empty answer.
TEST(WorkOrderPickerAnswer, TickedRowsInGridOrderElseTheCurrentRow)
{
    const std::vector<PickerRowMark> rows = {{false, "7"}, {true, "12"}, {false, "3"}, {true, "40"}, {true, "5"}};
    const std::vector<PickerRowMark> unticked = {{false, "7"}, {false, "12"}};
    struct Case {
        const std::vector<PickerRowMark>* rows;
        int current;
        bool settlement;
        const char* answer;
    };
    for (const Case& c : {Case{&rows, 0, true, "12#40#5"}, Case{&rows, -1, true, "12#40#5"}, Case{&unticked, 1, true, "12"},
                          Case{&unticked, -1, true, ""}, Case{&rows, 2, false, "3"}, Case{&rows, -1, false, ""},
                          Case{&rows, 9, false, ""}}) {
        SCOPED_TRACE(std::to_string(c.current) + (c.settlement ? " settlement" : " single"));
        EXPECT_EQ(c.answer, pickedOrderIds(*c.rows, c.current, c.settlement));
    }
}

}  // namespace
