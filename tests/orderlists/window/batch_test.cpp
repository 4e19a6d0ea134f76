// The batch windows of the order lists: the batch operations window (filters, state rule, the
// repairer assignment, the dispatch time box, header sort, the template choice, batch delete) and
// the batch audit of completed orders (checks, replacement of account and manufacturer, the run
// with its postings, all-or-nothing, a concurrent audit).
#include "orderlists/window/orderlistfixture.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "orderlists/batchforms.h"
#include "platform/dialogs.h"
#include "support/messageanswers.h"
#include "support/renderingcheck.h"

#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QWidget>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace batchtest {

// Drives the batch windows as an operator would: real mouse clicks and keys on the widgets,
// answers and menu choices queued beforehand, then a look at the messages shown and at the rows in
// the database. SetUp seeds the staff, templates and orders the tests refer to by ID; openBatch
// puts one window at a time into the fixture's form member; the static helpers turn grid rows and
// box texts into clicks. An answer has to be queued before the press that raises its question, and
// several answers are used in the order of the questions. BatchAudit builds on this fixture with
// orders of its own.
class BatchWindows : public OrderListTest {
protected:
    void SetUp() override
    {
        OrderListTest::SetUp();
        // A global that outlives the window, so it is set back before each test; otherwise the
        // direction of a header sort would depend on which tests ran before.
        batchOrderSortFlag = 0;
        // Leaves the table to the orders inserted below. The tests compare whole lists of IDs, so
        // one stray order would break them.
        run("delete from wxsj where ID > 0");
        // The second name holds a quote on purpose (doubled here for SQL): the dispatch test
        // expects it in the repairer box and in WXYXM exactly as O'Brien.
        run("insert into ygsj (ID, BH, MC, QXZID, XS) values (21, 'YG-21', '刘师傅', '真', '假'), (22, 'YG-22', 'O''Brien', '真', '假')");
        // Takes the other staff rows out of the repairer boxes. With just 21 and 22 left, the
        // boxes hold two entries and open with none chosen, which several tests rely on.
        run("update ygsj set QXZID='假' where ID not in (21, 22)");
        // KID decides which templates the batch window offers: 31 and 32 have '1' like the repair
        // orders, 33 has '2' and must not show up.
        run("insert into dylb (ID, MC, KID) values (31, '维修单A', '1'), (32, '维修单B', '1'), (33, '销售单', '2')");
        // Repair orders 11-15 open (11-13 and 15 待修, 14 在修); 15's brand was never written; 16 is of another kind.
        run("insert into wxsj (ID, KID, BH, KHXM, DQPP, WXYXM, BX, DQLB, XXLY, DJLX, FWLX, HHZT, SHYG, RQ) values"
            " (11, '1', 'WX-011', '李四', '格力', '', '保内', '', '', '', '', '待修', '', '2024-03-01 09:00'),"
            " (12, '1', 'WX-012', '王五', '美的', '', '过保', '', '', '', '', '待修', '', '2024-03-02 09:00'),"
            " (13, '1', 'WX-013', '赵六', '海尔', '', '保内', '', '', '', '', '待修', '', '2024-03-03 09:00'),"
            " (14, '1', 'WX-014', '钱七', '格力', '张三', '保内', '', '', '', '', '在修', '', '2024-03-04 09:00'),"
            " (15, '1', 'WX-015', '孙八', null, '', '保内', '', '', '', '', '待修', '', '2024-03-04 10:00'),"
            " (16, '2', 'XS-016', '周九', '格力', '', '保内', '', '', '', '', '待修', '', '2024-03-04 11:00')");
    }
    // Runs after each test, also after one that stopped at a failed ASSERT. The routines
    // registered by the print test capture that test's locals by reference, so they have to be
    // replaced by empty ones before another test can call them; the two print globals are emptied
    // for the same reason of carrying nothing over.
    void TearDown() override
    {
        registerRoutine("batchPrintOrders", ModuleRoutine());
        registerRoutine("designBatchPrintTemplate", ModuleRoutine());
        batchPrintOrderIds.clear();
        batchPrintTemplateId.clear();
        OrderListTest::TearDown();
    }

    // Creates, loads and shows a window of the given type. The fixture's form member owns it, so
    // the returned reference is good until form.reset() or the next openBatch, which destroys the
    // window held before.
    template <class Form>
    Form& openBatch()
    {
        auto made = std::make_unique<Form>();
        Form& f = *made;
        form = std::move(made);
        f.load();
        f.showNormal();
        // Lets the events queued by loading and showing run, so the grid has its final geometry
        // before a test computes click positions from it.
        forms::pumpEvents();
        return f;
    }
    // The cast is unchecked: it holds because the widget behind an EGrid is a QTableView.
    static QTableView* gridView(forms::EGrid& grid) { return static_cast<QTableView*>(grid.widget()); }
    // Grid rows count from 1 with the header as row 0, while the model counts data rows from 0:
    // grid row 3 is model row 2. The scroll comes first because a cell outside the viewport would
    // give a rectangle no click can reach.
    static QRect rectOf(forms::EGrid& grid, int r, int c)
    {
        gridView(grid)->scrollTo(gridView(grid)->model()->index(r - 1, c));
        return gridView(grid)->visualRect(gridView(grid)->model()->index(r - 1, c));
    }
    // Toggles the check box of a row by a click 10 pixels from the left edge of column 0. It is a
    // toggle, not a set: a second call on the same row takes the tick away again.
    static void tick(forms::EGrid& grid, int r)
    {
        const QRect cell = rectOf(grid, r, 0);
        QTest::mouseClick(gridView(grid)->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
        forms::pumpEvents();
    }
    // Clicks the middle of the section, away from the edges where a press would start resizing the
    // column. It does not scroll, so the column has to be in view.
    static void clickHeader(forms::EGrid& grid, int c)
    {
        QHeaderView* header = gridView(grid)->horizontalHeader();
        const int x = header->sectionViewportPosition(c) + header->sectionSize(c) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        forms::pumpEvents();
    }
    // The row of the order in the grid, 0 when it is not listed.
    static int rowOf(forms::EGrid& grid, const std::string& id)
    {
        // The order's ID sits in the last column. The loop starts at 1 to pass the header, which
        // is also why 0 is free to mean "not found"; an empty list has a rowCount of 1.
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cellText(r, grid.colCount() - 1) == id) return r;
        return 0;
    }
    // Exact comparison, first match wins; -1 means the text is not offered, which the tests use to
    // prove an entry is absent.
    static int indexOf(const forms::ComboBox& box, const std::string& text)
    {
        for (int i = 0; i < box.count(); ++i)
            if (box.itemText(i) == text) return i;
        return -1;
    }
    // The text must be an item of the box: an absent one goes to choose as -1 instead of failing
    // here. Events are pumped afterwards because choosing a state makes the batch window search
    // again.
    static void chooseText(forms::ComboBox& box, const std::string& text)
    {
        box.choose(indexOf(box, text));
        forms::pumpEvents();
    }
    // Button and SuperBtn are separate types with a widget each, hence the two overloads; both
    // click the real widget, so a disabled button does not react.
    static void press(forms::Button& button)
    {
        testsupport::click(button.widget());
        forms::pumpEvents();
    }
    static void press(forms::SuperBtn& button)
    {
        testsupport::click(button.widget());
        forms::pumpEvents();
    }
    // The choice is queued before the right click because the menu is answered while it opens. The
    // click lands on row 1, so the grid needs at least one order; the ticks, not the clicked row,
    // decide what a batch command works on.
    static void chooseGridMenu(forms::EGrid& grid, const std::string& item)
    {
        platform::scriptedMenuChoices().push_back(item);
        QTest::mouseClick(gridView(grid)->viewport(), Qt::RightButton, {}, rectOf(grid, 1, 2).center());
        forms::pumpEvents();
    }
    // The newest message, or an empty string when none was shown. After a question and its outcome
    // this is the outcome, so tests that care about the question read shownMessages themselves.
    std::string lastMessage() const
    {
        return platform::shownMessages().empty() ? std::string() : platform::shownMessages().back().text;
    }
};

// Checks what loading puts into the filter boxes, then which orders each state lists and whether
// they can be dispatched, and last how the filters combine.
TEST_F(BatchWindows, FiltersFilledAndStateRuleEnablesDispatch)
{
    run("insert into dqpp (ID, MC, SH) values (41, '格力', 1), (42, '美的', 5)");
    // The LBBM code sends an entry to its box: 2015 to the information source, 2020 to the
    // document type, 3045 to the service type. 51 and 54 share 2015 to check their order, and 52
    // proves that a foreign code stays out.
    run("insert into jcxx (ID, LBBM, MC) values (51, '2015', '电话'), (52, '2020', '维修'), (53, '3045', '上门'), (54, '2015', '网络')");
    auto& f = openBatch<BatchOperationsForm>();
    EXPECT_EQ("美的", f.品牌编辑框.itemText(0));  // SH descending
    EXPECT_EQ(-1, f.品牌编辑框.currentIndex());
    // Counts the two people with QXZID 真; none is chosen by itself, since a preselected name would
    // filter the list unasked.
    EXPECT_EQ(2, f.维修员组合框.count());
    EXPECT_EQ(-1, f.维修员组合框.currentIndex());
    EXPECT_LT(indexOf(f.组合框_信息来源, "电话"), indexOf(f.组合框_信息来源, "网络"));
    EXPECT_EQ(-1, indexOf(f.组合框_信息来源, "维修"));
    EXPECT_GE(indexOf(f.组合框_单据类型, "维修"), 0);
    EXPECT_GE(indexOf(f.组合框_服务类型, "上门"), 0);
    EXPECT_EQ(4, f.组合框_保修.count());
    EXPECT_EQ("待修", f.工单状态组合框.text());
    // Repair-order templates only: the shipped 维修单 and the two added here, not the 销售单.
    EXPECT_EQ(3, f.打印组合框.count());
    EXPECT_GE(indexOf(f.打印组合框, "维修单A"), 0);
    EXPECT_EQ(-1, indexOf(f.打印组合框, "销售单"));
    // 待修 orders of kind 1 only; with no brand chosen, the order whose brand was never written too.
    EXPECT_EQ((std::vector<std::string>{"11", "12", "13", "15"}), listed(f.高级表格_上));
    EXPECT_TRUE(f.按钮_派工.enabled());

    // Choosing a state searches at once, without a press of the search button, and switches the
    // dispatch button, its repairer box and its time box together.
    chooseText(f.工单状态组合框, "在修");
    EXPECT_FALSE(f.按钮_派工.enabled());
    EXPECT_FALSE(f.组合框_维修员.enabled());
    EXPECT_FALSE(f.派工时间编辑框.enabled());
    EXPECT_EQ((std::vector<std::string>{"14"}), listed(f.高级表格_上));
    chooseText(f.工单状态组合框, "待修或在修");
    EXPECT_FALSE(f.按钮_派工.enabled());
    // The waiting orders come ahead of the one in repair: 14 stands after 15 although it has the
    // lower ID and an RQ one hour earlier (09:00 against 10:00).
    EXPECT_EQ((std::vector<std::string>{"11", "12", "13", "15", "14"}), listed(f.高级表格_上));
    chooseText(f.工单状态组合框, "待修");
    EXPECT_TRUE(f.按钮_派工.enabled());
    EXPECT_TRUE(f.派工时间编辑框.enabled());

    // The brand, unlike the state, takes effect with the search button. Three orders have 格力: 14
    // drops out as 在修 and 16 by its kind, which leaves 11.
    chooseText(f.品牌编辑框, "格力");
    press(f.超级按钮_批量搜索);
    EXPECT_EQ((std::vector<std::string>{"11"}), listed(f.高级表格_上));
    // Filters narrow each other: 11 is the one order left by state and brand, but it is 保内, so
    // adding 过保 empties the list.
    chooseText(f.组合框_保修, "过保");
    press(f.超级按钮_批量搜索);
    EXPECT_TRUE(listed(f.高级表格_上).empty());
}

// A quote in a brand name would end a text literal if it were pasted into the SQL as it is. The
// search has to find the order and show no error message.
TEST_F(BatchWindows, QuoteInFilterTextIsMatchedAsTyped)
{
    run("update wxsj set DQPP='O''Hara' where ID=12");
    run("insert into dqpp (ID, MC, SH) values (41, 'O''Hara', 1)");
    auto& f = openBatch<BatchOperationsForm>();
    chooseText(f.品牌编辑框, "O'Hara");
    press(f.超级按钮_批量搜索);
    EXPECT_EQ((std::vector<std::string>{"12"}), listed(f.高级表格_上));
    EXPECT_TRUE(platform::shownMessages().empty());
}

// The full path of a dispatch: the missing repairer is refused, then three orders are written
// together, their old staff rows replaced, and the list and its pager read again.
TEST_F(BatchWindows, ThreeTickedOrdersDispatchedInOneBatch)
{
    // Order 11 starts with two staff rows. The later count of 1 for it proves they were replaced
    // by the new repairer's row, not added to.
    run("insert into wxyg (DJID, YGID, WXYTC) values ('11', '9', 5), ('11', '8', 3)");
    auto& f = openBatch<BatchOperationsForm>();
    EXPECT_EQ(-1, f.组合框_维修员.currentIndex());  // two repairers: none chosen
    // Pressed with nothing ticked either: the message about the repairer shows that this check
    // comes before the one for ticked orders.
    press(f.按钮_派工);
    EXPECT_EQ("请选择维修员工！", lastMessage());
    chooseText(f.组合框_维修员, "O'Brien");
    // A time other than the one the box opens with (2024-03-05 10:30), so PGRQ shows that the box
    // was read and not the clock.
    f.派工时间编辑框.setText("2024-03-06 14:20");
    for (int r = 1; r <= 3; ++r) tick(f.高级表格_上, r);
    testsupport::answerMessage("是");
    press(f.按钮_派工);
    EXPECT_EQ("总计派工：3 条", lastMessage());
    // The repairer box is emptied after a dispatch, so the next batch needs a fresh choice.
    EXPECT_EQ(-1, f.组合框_维修员.currentIndex());
    // One row per order with YGID 22, the ID of O'Brien: max gives the ID and count shows that
    // nobody else is left on the order.
    EXPECT_EQ("11|22|1\n12|22|1\n13|22|1",
              sqliteTool("select DJID, max(YGID), count(*) from wxyg group by DJID order by DJID"));
    EXPECT_EQ("在修|2024-03-06 14:20|O'Brien|22\n在修|2024-03-06 14:20|O'Brien|22\n在修|2024-03-06 14:20|O'Brien|22",
              sqliteTool("select HHZT, PGRQ, WXYXM, WXYID from wxsj where ID in (11,12,13) order by ID"));
    // RQ of the staff row is not a copy of the 14:20 typed above: it has the day of the time box
    // and the 10:30 at which the box opens. The two columns after it stay empty.
    EXPECT_EQ("2024-03-06 10:30||", sqliteTool("select RQ, WXYTC, WXYQTTC from wxyg where DJID='12'"));
    // The list is read again: the dispatched orders no longer wait; the unticked 15 still does.
    EXPECT_EQ(2, f.高级表格_上.rowCount());
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("共[1]条")) << f.简单超文本框1.content();
}

// One round of the test below: a change made behind the window's back, the outcome told and what
// is left of order 12. An empty order12 stands for a deleted row, for which the query returns
// nothing.
struct DispatchElsewhereCase {
    const char* name;
    const char* elsewhere;  // what another workstation writes to order 12 after the window listed it
    const char* message;
    const char* order12;    // HHZT, SH, WXYXM of order 12 and its staff rows afterwards
};

// Orders 11, 12 and 13 are ticked, then 12 is changed from outside. Each round expects 11 and 13
// to be dispatched, and 12 to stay as the other workstation left it and to be named in the
// outcome: a conflict on one order does not stop the others.
TEST_F(BatchWindows, OrdersChangedElsewhereSinceListedAreLeftOutOfTheDispatchAndNamed)
{
    // In order12 the part 9:5.0 is the staff row seeded in each round, person 9 with WXYTC 5. Its
    // survival shows that a refused order keeps its staff rows too, not just its own columns.
    const DispatchElsewhereCase cases[] = {
        {"completed elsewhere", "update wxsj set HHZT='已完工', WXYXM='张三' where ID=12",
         "总计派工：2 条\r\n\r\n以下单据已被其他工作站修改，请刷新后重试：WX-012", "已完工||张三|9:5.0"},
        {"audited elsewhere", "update wxsj set SH='3', SHYG='王五' where ID=12",
         "总计派工：2 条\r\n\r\n以下单据已被其他工作站修改，请刷新后重试：WX-012", "待修|3||9:5.0"},
        {"dispatched elsewhere", "update wxsj set HHZT='在修', WXYXM='张三' where ID=12",
         "总计派工：2 条\r\n\r\n以下单据已被其他工作站修改，请刷新后重试：WX-012", "在修||张三|9:5.0"},
        {"deleted", "delete from wxsj where ID=12", "总计派工：2 条\r\n\r\n以下单据已被其他工作站删除，请刷新后重试：WX-012", ""},
        // The order as listed is the whole row the window read: its customer's name, shown, or its fault, not shown.
        {"its customer renamed", "update wxsj set KHXM='王六' where ID=12",
         "总计派工：2 条\r\n\r\n以下单据已被其他工作站修改，请刷新后重试：WX-012", "待修|||9:5.0"},
        {"its fault described again", "update wxsj set BXGZ='噪音大' where ID=12",
         "总计派工：2 条\r\n\r\n以下单据已被其他工作站修改，请刷新后重试：WX-012", "待修|||9:5.0"},
    };
    for (const DispatchElsewhereCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the data back before each round. Order 12 is deleted and inserted anew because a
        // round may have removed it or filled columns such as SH or BXGZ; 11 and 13 were
        // dispatched by the round before and have to wait again.
        writeElsewhere("delete from wxyg; insert into wxyg (DJID, YGID, WXYTC) values ('12', '9', 5);"
                       "delete from wxsj where ID=12; insert into wxsj (ID, KID, BH, KHXM, DQPP, WXYXM, BX, DQLB, XXLY, DJLX, FWLX,"
                       " HHZT, SHYG, RQ) values (12, '1', 'WX-012', '王五', '美的', '', '过保', '', '', '', '', '待修', '',"
                       " '2024-03-02 09:00'); update wxsj set HHZT='待修', WXYXM='' where ID in (11,13)");
        auto& f = openBatch<BatchOperationsForm>();
        chooseText(f.组合框_维修员, "刘师傅");
        // Rows 1 to 3 are the orders 11, 12 and 13; row 4, order 15, stays unticked and serves as
        // the one that must not be touched.
        for (int r = 1; r <= 3; ++r) tick(f.高级表格_上, r);
        // The place of this line is the point of the test: after the window has read and ticked
        // the orders, before the dispatch is pressed.
        writeElsewhere(c.elsewhere);
        platform::clearShownMessages();
        testsupport::answerMessage("是");
        press(f.按钮_派工);
        EXPECT_EQ(c.message, lastMessage());
        EXPECT_EQ("11|在修|刘师傅\n13|在修|刘师傅", sqliteTool("select ID, HHZT, WXYXM from wxsj where ID in (11,13) order by ID"));
        EXPECT_EQ(c.order12, sqliteTool("select HHZT, SH, WXYXM, (select group_concat(YGID || ':' || ifnull(WXYTC,''))"
                                        " from wxyg where DJID='12') from wxsj where ID=12"));
        // Just the two dispatched orders get a staff row for 刘师傅, whose ID is 21.
        EXPECT_EQ("11|21\n13|21", sqliteTool("select DJID, YGID from wxyg where DJID in ('11','13') order by DJID"));
        // Listed again as they stand: the dispatched ones gone, the one refused as the other left it, unticked.
        std::string listed;
        // Joins the numbers in column 1 and puts √ behind a ticked one, so one comparison covers
        // rows, order and ticks. The string hides the fixture's listed helper inside this loop.
        for (int r = 1; r < f.高级表格_上.rowCount(); ++r)
            listed += f.高级表格_上.cellText(r, 1) + (f.高级表格_上.cellChecked(r, 0) ? "√" : "") + " ";
        // Whether 12 is listed again depends on its state alone. Audited elsewhere it is still 待修,
        // so the list reads "WX-012 WX-015 "; completed, dispatched or deleted it is gone and
        // "WX-015 " remains.
        EXPECT_EQ(std::string(sqliteTool("select HHZT from wxsj where ID=12") == "待修" ? "WX-012 " : "") + "WX-015 ", listed);
        // Closes this round's window before the data is reset, so the next round starts with a
        // window that has read the fresh rows.
        form.reset();
    }
}

// Dispatched, an order leaves the list of waiting orders: a second press cannot dispatch it again.
TEST_F(BatchWindows, ADispatchedOrderLeavesTheListAndIsNotDispatchedTwice)
{
    auto& f = openBatch<BatchOperationsForm>();
    chooseText(f.组合框_维修员, "刘师傅");
    tick(f.高级表格_上, 1);
    testsupport::answerMessage("是");
    press(f.按钮_派工);
    EXPECT_EQ("总计派工：1 条", lastMessage());
    // Order 11 has left the list, so row 1 is now WX-012. The tick must not stay behind at the row
    // position, or the next press would dispatch an order nobody chose.
    EXPECT_EQ("WX-012", f.高级表格_上.cellText(1, 1));
    EXPECT_FALSE(f.高级表格_上.cellChecked(1, 0));
    chooseText(f.组合框_维修员, "O'Brien");
    testsupport::answerMessage("是");
    press(f.按钮_派工);
    EXPECT_EQ("请选择工单信息！", lastMessage());
    // Still the first repairer and a single staff row: had the second press gone through,
    // O'Brien's ID 22 would stand here.
    EXPECT_EQ("在修|刘师傅|21", sqliteTool("select HHZT, WXYXM, (select group_concat(YGID) from wxyg where DJID='11') from wxsj where ID=11"));
}

// The key goes to the grid, where the focus usually is, not to the window itself. With nothing
// ticked the window closes without a question.
TEST_F(BatchWindows, EscapeClosesTheWindow)
{
    auto& f = openBatch<BatchOperationsForm>();
    testsupport::key(f.高级表格_上.widget(), Qt::Key_Escape);
    forms::pumpEvents();
    EXPECT_FALSE(f.loaded());
}

// Orders ticked for a dispatch not made are asked about before Esc or the close box drop them: 取消
// keeps them ticked, 否 drops them, 是 dispatches them first (and stays when the dispatch cannot go).
// Ticks in a list that cannot be dispatched (在修) are no dispatch to ask about.
TEST_F(BatchWindows, OrdersTickedForADispatchAreAskedAboutBeforeTheWindowCloses)
{
    // One way of leaving the window. The answers are used in the order of the questions, and told
    // lists the expected messages in full, questions and outcomes alike.
    struct Case {
        const char* name;
        bool repairer;    // 刘师傅 chosen
        const char* state;
        bool tick;
        bool esc;         // else the close box
        std::vector<const char*> answers;
        std::vector<std::string> told;
        bool open;
        const char* order11;  // HHZT|WXYXM afterwards
    };
    const char* const question = kUnsavedContentQuestion;
    // "Dispatched first" needs two answers, the first to the question about the ticks and the
    // second to the dispatch's own confirmation. Without a repairer the first 是 leads straight to
    // the refusal, so nothing is confirmed and the window stays open.
    const std::vector<Case> cases = {
        {"nothing ticked", true, "待修", false, true, {}, {}, false, "待修|"},
        {"kept", true, "待修", true, true, {"取消"}, {question}, true, "待修|"},
        {"dropped", true, "待修", true, false, {"否"}, {question}, false, "待修|"},
        {"dispatched first", true, "待修", true, true, {"是", "是"},
         {question, "被选择项目进行派工操作，是否继续？（共 1 条工单）", "总计派工：1 条"}, false, "在修|刘师傅"},
        {"no repairer to dispatch to", false, "待修", true, false, {"是"}, {question, "请选择维修员工！"}, true, "待修|"},
        {"in repair, nothing to dispatch", true, "在修", true, true, {}, {}, false, "待修|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what an earlier round wrote: the round that dispatches leaves 11 in repair with a
        // staff row. Order 14 is kept in repair so that the last round has a row to tick.
        run("update wxsj set HHZT = '待修', WXYXM = '' where ID = 11; update wxsj set HHZT = '在修' where ID = 14; delete from wxyg where ID > 0");
        auto& f = openBatch<BatchOperationsForm>();
        // 待修 is what the window opens with, so another state is chosen just where a round asks for
        // it. The ASSERT makes sure the round really runs on a list that cannot be dispatched.
        if (std::string(c.state) != "待修") {
            chooseText(f.工单状态组合框, c.state);
            ASSERT_FALSE(f.按钮_派工.enabled());
        }
        if (c.repairer) chooseText(f.组合框_维修员, "刘师傅");
        // Row 1 is order 11 among the waiting orders and order 14 in the 在修 list.
        if (c.tick) tick(f.高级表格_上, 1);
        // From here on the messages belong to the attempt to close, so the whole list can be
        // compared with told.
        platform::clearShownMessages();
        for (const char* a : c.answers) testsupport::answerMessage(a);
        // Esc on the grid and the close request on the window must lead to the same question, so
        // the rounds use both ways.
        if (c.esc)
            testsupport::key(f.高级表格_上.widget(), Qt::Key_Escape);
        else
            f.widget()->close();
        forms::pumpEvents();
        std::vector<std::string> told;
        for (const auto& m : platform::shownMessages()) told.push_back(m.text);
        EXPECT_EQ(c.told, told);
        EXPECT_EQ(c.open, f.loaded());
        // The grid is read just while the window is still loaded. Both rounds that stay open had
        // order 11 ticked, so a lost tick would show here.
        if (f.loaded()) {
            EXPECT_EQ(c.tick, f.高级表格_上.cellChecked(1, 0)) << "kept as ticked";
        }
        EXPECT_EQ(c.order11, sqliteTool("select HHZT || '|' || WXYXM from wxsj where ID = 11"));
        form.reset();
    }
}

// A new search, by 搜索 or by another state chosen, would drop orders ticked for a dispatch not made:
// asked first. 取消 keeps the list, its ticks and its state; 否 searches; 是 dispatches them first.
TEST_F(BatchWindows, OrdersTickedForADispatchAreAskedAboutBeforeANewSearch)
{
    // One attempt at a new search. The field searched tells whether it went through, which decides
    // the expected list, state box and button further down.
    struct Case {
        const char* name;
        bool state;  // 在修 chosen, else 搜索 pressed
        bool tick;
        std::vector<const char*> answers;
        std::vector<std::string> told;
        bool searched;  // the list on show is a new one, its ticks gone
        const char* order11;  // HHZT|WXYXM afterwards
    };
    const char* const question = kUnsavedContentQuestion;
    // In the last round the operator agrees to dispatch first but then declines the confirmation.
    // With the dispatch not made, the search does not go ahead either, and state and tick stay as
    // they were.
    const std::vector<Case> cases = {
        {"nothing ticked", false, false, {}, {}, true, "待修|"},
        {"nothing ticked, state", true, false, {}, {}, true, "待修|"},
        {"kept", false, true, {"取消"}, {question}, false, "待修|"},
        {"kept in its state", true, true, {"取消"}, {question}, false, "待修|"},
        {"dropped", false, true, {"否"}, {question}, true, "待修|"},
        {"dropped for the state", true, true, {"否"}, {question}, true, "待修|"},
        {"dispatched first", false, true, {"是", "是"},
         {question, "被选择项目进行派工操作，是否继续？（共 1 条工单）", "总计派工：1 条"}, true, "在修|刘师傅"},
        {"dispatch answered no", true, true, {"是", "否"}, {question, "被选择项目进行派工操作，是否继续？（共 1 条工单）"}, false,
         "待修|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("update wxsj set HHZT = '待修', WXYXM = '' where ID = 11; delete from wxyg where ID > 0");
        auto& f = openBatch<BatchOperationsForm>();
        chooseText(f.组合框_维修员, "刘师傅");
        // Guards the tick by position below: it has to hit order 11, whose state is checked at the
        // end of the round.
        ASSERT_EQ(1, rowOf(f.高级表格_上, "11"));
        if (c.tick) tick(f.高级表格_上, 1);
        platform::clearShownMessages();
        for (const char* a : c.answers) testsupport::answerMessage(a);
        // Choosing a state is itself a search, so it has to pass the same question as the button.
        if (c.state)
            chooseText(f.工单状态组合框, "在修");
        else
            press(f.超级按钮_批量搜索);
        std::vector<std::string> told;
        for (const auto& m : platform::shownMessages()) told.push_back(m.text);
        EXPECT_EQ(c.told, told);
        EXPECT_EQ(c.order11, sqliteTool("select HHZT || '|' || WXYXM from wxsj where ID = 11"));
        // The window is on 在修 just when that state was chosen and the search went through. For
        // "kept in its state" the first holds and the second does not, so the box must have gone
        // back to 待修 with the dispatch button enabled.
        const bool inRepair = c.state && c.searched;
        EXPECT_EQ(inRepair ? "在修" : "待修", f.工单状态组合框.text());
        EXPECT_EQ(!inRepair, f.按钮_派工.enabled());
        if (!c.searched) {
            EXPECT_EQ(1, rowOf(f.高级表格_上, "11"));
            EXPECT_TRUE(f.高级表格_上.cellChecked(1, 0)) << "kept as ticked";
        } else {
            // A new list may be empty, with a rowCount of 1, and then there is no row 1 whose tick
            // could be read; otherwise row 1 has to be unticked.
            EXPECT_TRUE(f.高级表格_上.rowCount() < 2 || !f.高级表格_上.cellChecked(1, 0));
            if (inRepair) {
                // Order 12 is 待修 in each round, so its absence proves that the list was really
                // read for 在修.
                EXPECT_EQ(0, rowOf(f.高级表格_上, "12"));
            }
        }
        form.reset();
    }
}

// Two presses that must write nothing: one declined at the question, one without a ticked order.
TEST_F(BatchWindows, DispatchAnsweredNoOrNothingTickedWritesNothing)
{
    auto& f = openBatch<BatchOperationsForm>();
    chooseText(f.组合框_维修员, "刘师傅");
    tick(f.高级表格_上, 1);
    testsupport::answerMessage("否");
    press(f.按钮_派工);
    // The tick survives the 否, so this second click on the same row takes it away and leaves
    // nothing ticked for the next press.
    tick(f.高级表格_上, 1);
    testsupport::answerMessage("是");
    press(f.按钮_派工);
    EXPECT_EQ("请选择工单信息！", lastMessage());
    EXPECT_EQ("0", sqliteTool("select count(*) from wxyg"));
    EXPECT_EQ("待修", sqliteTool("select HHZT from wxsj where ID=11"));
}

// With this option set to 真 the dispatch time cannot be typed, while a double click still puts the
// current time back.
TEST_F(BatchWindows, LockedTimeBoxTakesNoKeysButDoubleClickResets)
{
    run("insert into sysinfo (BH, MC, SZ) values ('9997_05', '', '真')");
    auto& f = openBatch<BatchOperationsForm>();
    EXPECT_EQ("2024-03-05 10:30", f.派工时间编辑框.text());
    // Set by the program, which the lock does not prevent. The value differs from the clock's, so
    // the test can tell "unchanged" from "reset".
    f.派工时间编辑框.setText("2024-01-01 08:00");
    f.派工时间编辑框.setFocus();
    // The option is read at the first key of the visit, not at each: no key waits for the file.
    int statements = 0;
    // Has SQLite report each statement as it starts to run. The callback is a plain C function
    // pointer, so the lambda cannot capture and gets the counter through the context argument; its
    // return value of 0 follows the comma.
    sqlite3_trace_v2(
        programDatabase.handle(), SQLITE_TRACE_STMT, [](unsigned, void* n, void*, void*) { return ++*static_cast<int*>(n), 0; },
        &statements);
    testsupport::type(f.派工时间编辑框.widget(), "9999");
    forms::pumpEvents();
    // Switches the trace off before the statements below and before the counter goes out of scope,
    // since SQLite keeps its address until then.
    sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
    // Four keys were typed and one statement ran: the option was read once for the visit.
    EXPECT_EQ(1, statements);
    EXPECT_EQ("2024-01-01 08:00", f.派工时间编辑框.text());
    // The reset works although the box is locked, and gives 10:30 of 2024-03-05, the same time the
    // box opened with.
    testsupport::doubleClick(f.派工时间编辑框.widget());
    forms::pumpEvents();
    EXPECT_EQ("2024-03-05 10:30", f.派工时间编辑框.text());
}

TEST_F(BatchWindows, HeaderSortAlternatesAndTemplateChoiceIsKept)
{
    // The stored value is the template's ID, not its position in the box. It has to be written
    // before the window opens, because loading makes the choice.
    setIni("打印选项", "批量维修打印", "32");
    {
        auto& f = openBatch<BatchOperationsForm>();
        EXPECT_EQ("维修单B", f.打印组合框.text());
        tick(f.高级表格_上, 2);  // order 12
        // A click on another column first, then two on column 1. The direction carries over
        // between clicks, so the test does not assume which way the first sort of column 1 goes,
        // just that the second is its reverse.
        clickHeader(f.高级表格_上, 3);
        clickHeader(f.高级表格_上, 1);
        const std::vector<std::string> first = listed(f.高级表格_上);
        clickHeader(f.高级表格_上, 1);
        const std::vector<std::string> second = listed(f.高级表格_上);
        EXPECT_EQ(std::vector<std::string>(second.rbegin(), second.rend()), first) << "each click sorts the other way";
        // Being reversed is not enough: one of the two lists has to be in the order of the
        // numbers, whichever it is.
        EXPECT_TRUE(first == (std::vector<std::string>{"11", "12", "13", "15"}) || second == (std::vector<std::string>{"11", "12", "13", "15"}));
        EXPECT_TRUE(f.高级表格_上.cellChecked(rowOf(f.高级表格_上, "12"), 0)) << "the tick moves with its row";
        chooseText(f.打印组合框, "维修单A");
        // Read while the window is still open, so the choice is stored when it is made and not
        // when the window closes.
        EXPECT_EQ("31", ini("打印选项", "批量维修打印"));
    }
    form.reset();
    auto& again = openBatch<BatchOperationsForm>();
    EXPECT_EQ("维修单A", again.打印组合框.text());
}

// Printing is handed over through two globals, the ticked IDs and the template ID, which a routine
// registered by name reads. The test stands in for that routine and notes what it was given.
TEST_F(BatchWindows, PrintRunsTheRoutineWithTemplateAndTickedOrders)
{
    auto& f = openBatch<BatchOperationsForm>();
    // Ticked from the bottom up on purpose: the routine is expected to get 11 before 13, the order
    // of the grid and not that of the clicks.
    tick(f.高级表格_上, 3);
    tick(f.高级表格_上, 1);
    testsupport::click(f.工具条打印.widget(), QPoint(20, f.工具条打印.height() / 2));
    forms::pumpEvents();
    EXPECT_EQ(windowNotAvailableText, lastMessage()) << "an unregistered routine tells the operator";
    std::vector<std::string> seen;
    std::string templateSeen = "<none>";
    // Copies the globals at the moment of the call, which is when a real routine would read them.
    // The lambda refers to locals of this test, so TearDown replaces it.
    registerRoutine("batchPrintOrders", [&] {
        seen = batchPrintOrderIds;
        templateSeen = batchPrintTemplateId;
    });
    chooseText(f.打印组合框, "维修单B");
    testsupport::click(f.工具条打印.widget(), QPoint(20, f.工具条打印.height() / 2));
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"11", "13"}), seen);
    EXPECT_EQ("32", templateSeen);

    // The button's arrow offers 打印预览 and 样式设计, each running its routine with the same inputs.
    bool designed = false;
    registerRoutine("designBatchPrintTemplate", [&] { designed = true; });
    // Emptied so that a non-empty list further down can come just from a new call.
    seen.clear();
    // The tool bar wrapper has no access to a single button, so the test asks the QToolBar for the
    // widget of its first action.
    auto* bar = static_cast<QToolBar*>(f.工具条打印.widget());
    QWidget* button = bar->widgetForAction(bar->actions().at(0));
    ASSERT_NE(nullptr, button);
    platform::scriptedMenuChoices().push_back("样式设计");
    // Four pixels inside the right edge is the arrow part, which opens the menu; the clicks at x =
    // 20 above hit the main part, which prints.
    testsupport::click(button, QPoint(button->width() - 4, button->height() / 2));
    forms::pumpEvents();
    EXPECT_TRUE(designed);
    // The design entry runs its own routine and must not start a print run along with it.
    EXPECT_TRUE(seen.empty());
    platform::scriptedMenuChoices().push_back("打印预览");
    testsupport::click(button, QPoint(button->width() - 4, button->height() / 2));
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"11", "13"}), seen);
}

// Five ticked orders with three fates: 11 and 15 are deleted, 12 (parts line) and 17 (service
// line) are blocked, 13 is refused as changed elsewhere. That gives the 2, 2 and 1 of the outcome.
TEST_F(BatchWindows, BatchDeleteSkipsBlockedOrdersAndLogsEachDeleted)
{
    run("insert into wxsj (ID, KID, BH, KHXM, DQPP, WXYXM, BX, DQLB, XXLY, DJLX, FWLX, HHZT, SHYG) values"
        " (17, '1', 'WX-017', '吴十', '格力', '', '保内', '', '', '', '', '待修', '')");
    // The line belongs to order 12 through GDID; its DJID names another document. A check that
    // looked at DJID alone would let 12 be deleted.
    run("insert into wxmx (DJID, GDID, PJID) values ('99', '12', '15')");  // a parts line of order 12
    run("insert into wxfwxm (DJID, FWID) values ('17', '3')");             // a service line of order 17
    // The rows added here and below hang on the orders: those of 11 have to go with it, those of
    // 12 and 13 have to stay with theirs.
    run("insert into wxyg (DJID, YGID) values ('11', '9'), ('13', '9')");
    run("insert into tctx (DJID, NR) values ('11', '预约'), ('12', '预约')");
    run("insert into cg_sfkmx (DJID, JE) values ('13', 5)");
    run("insert into cg_djfygl (DJID, JE) values ('11', 7)");
    auto& f = openBatch<BatchOperationsForm>();
    // rowCount includes the header, so this ticks the rows 1 to 5.
    for (int r = 1; r < f.高级表格_上.rowCount(); ++r) tick(f.高级表格_上, r);
    // Order 13 was audited by another workstation after the list was loaded.
    writeElsewhere("update wxsj set SHYG='王五', SH='3' where ID=13");
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    const std::string before = f.简单超文本框1.content();
    ASSERT_NE(std::string::npos, before.find("共[5]条记录")) << before;
    chooseGridMenu(f.高级表格_上, "删除");
    ASSERT_EQ(2u, platform::shownMessages().size()) << "the question and the outcome";
    EXPECT_EQ("是否确认删除数据？（共 5 条工单）\r\n\r\n有配件信息或已审核单据将不能删除！", platform::shownMessages()[0].text);
    // 13, audited since it was listed, is no order as the operator ticked it: refused by its number.
    EXPECT_EQ("已删除 2 张工单。\r\n另有 2 张有配件信息或已审核，未删除。\r\n另有 1 张已被其他工作站修改，未删除：WX-013",
              platform::shownMessages()[1].text);
    // The refused orders stay in the list and the deleted ones leave it.
    EXPECT_EQ((std::vector<std::string>{"12", "13", "17"}), listed(f.高级表格_上));
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("共[3]条记录")) << "the pager follows";
    EXPECT_EQ("12\n13\n17", sqliteTool("select ID from wxsj where ID in (11,12,13,17) order by ID"));
    // The staff row and the reminder of 11 are gone with the order, while the reminder of the
    // blocked order 12 is still there.
    EXPECT_EQ("0|0|1", sqliteTool("select (select count(*) from wxyg where DJID='11'), (select count(*) from tctx where DJID='11'),"
                                  " (select count(*) from tctx where DJID='12')"));
    // The same for the money side: the cg_djfygl row of 11 is gone, the receipt and the staff row
    // of the refused order 13 are kept.
    EXPECT_EQ("0|1|1", sqliteTool("select (select count(*) from cg_djfygl where DJID='11'), (select count(*) from cg_sfkmx where DJID='13'),"
                                  " (select count(*) from wxyg where DJID='13')"));
    // One log entry per deleted order with its number and ID, and none for the three that were
    // left.
    EXPECT_EQ("批量删除单据：单号{WX-011}|11\n批量删除单据：单号{WX-015}|15", sqliteTool("select SZ, DJID from czjl order by ID"));
}

// The repair list behind the batch window shows, once the window closes, what the batch did: the
// orders it deleted are gone, the pager counts what is left.
TEST_F(BatchWindows, TheRepairListReadsAgainWhenItsBatchWindowCloses)
{
    auto& list = repairList();
    ASSERT_EQ((std::vector<std::string>{"15", "14", "13", "12", "11"}), listed(list.高级表格1));
    bool ran = false;
    // The batch window is modal, so the menu command below does not return until it closes. What
    // is to happen inside is therefore queued first and runs while the window is open.
    platform::scriptedModalSteps().push_back([&](forms::Window& window) {
        auto* batch = dynamic_cast<BatchOperationsForm*>(&window);
        ASSERT_NE(nullptr, batch);
        ran = true;
        // Rows are looked up by ID because the batch window sorts differently from the list behind
        // it: there 11 is last, here it comes first.
        tick(batch->高级表格_上, rowOf(batch->高级表格_上, "11"));
        tick(batch->高级表格_上, rowOf(batch->高级表格_上, "12"));
        platform::clearShownMessages();
        testsupport::answerMessage("是");
        chooseGridMenu(batch->高级表格_上, "删除");
        ASSERT_FALSE(platform::shownMessages().empty());
        EXPECT_EQ("是否确认删除数据？（共 2 条工单）\r\n\r\n有配件信息或已审核单据将不能删除！", platform::shownMessages()[0].text);
        // Lets the modal call return; the list behind is expected to read again after this point.
        window.close();
    });
    selectRow(list, 1);
    chooseMenu(list, "批量派工");
    // Drops a step that was not used, so it cannot run in the window of a later test.
    platform::scriptedModalSteps().clear();
    // An ASSERT inside the lambda leaves just the lambda. Without this check the test could go on
    // although the batch window was never the one expected.
    ASSERT_TRUE(ran);
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where ID in (11, 12)"));
    EXPECT_EQ((std::vector<std::string>{"15", "14", "13"}), listed(list.高级表格1));
    EXPECT_NE(std::string::npos, list.简单超文本框1.content().find("共[3]条记录")) << list.简单超文本框1.content();
}

// Another workstation deleted a listed order and its new order took the ID: the batch delete leaves
// the new one as it stands, says so by the listed number, and goes on with the others.
TEST_F(BatchWindows, BatchDeleteLeavesAnOrderThatTookAListedOrdersId)
{
    auto& f = openBatch<BatchOperationsForm>();
    const std::vector<std::string> shown = listed(f.高级表格_上);
    ASSERT_NE(shown.end(), std::find(shown.begin(), shown.end(), "11"));
    for (int r = 1; r < f.高级表格_上.rowCount(); ++r) tick(f.高级表格_上, r);
    // The new order has the same ID and even the same number WX-011. Customer, ZDYG and ZDRQ
    // differ, so neither ID nor number is enough to recognise the order that was ticked.
    writeElsewhere("delete from wxsj where ID = 11; insert into wxsj (ID, KID, BH, KHXM, HHZT, SHYG, ZDYG, ZDRQ) values "
                   "(11, '1', 'WX-011', '新客户', '待修', '', '李强', '2026-12-14 09:41')");
    // The whole row as stored, so the comparison after the delete catches a change in any column.
    const std::string theNewOne = sqliteTool("select * from wxsj where ID = 11");
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    chooseGridMenu(f.高级表格_上, "删除");
    ASSERT_EQ(2u, platform::shownMessages().size()) << "the question and the outcome, which names the refused order";
    // rfind with position 0 tests whether the text starts with these characters. The order is told
    // as deleted, not as changed, because the ticked one no longer exists.
    EXPECT_EQ(0u, platform::shownMessages()[1].text.rfind("已删除 ", 0)) << platform::shownMessages()[1].text;
    EXPECT_NE(std::string::npos, platform::shownMessages()[1].text.find("\r\n另有 1 张已被其他工作站删除：WX-011"))
        << platform::shownMessages()[1].text;
    EXPECT_EQ(theNewOne, sqliteTool("select * from wxsj where ID = 11"));
    // No log entry for 11: an order that was not deleted must not appear as deleted in the log.
    EXPECT_EQ("0", sqliteTool("select count(*) from czjl where DJID = '11'"));
    EXPECT_NE("0", sqliteTool("select count(*) from czjl")) << "the other orders are deleted";
}

// Another workstation described WX-012's fault again after the window listed it: the batch delete
// leaves it with that change, names it in its outcome, shows it as it stands now and unticked, and
// deletes the other ticked orders.
TEST_F(BatchWindows, BatchDeleteLeavesAnOrderChangedElsewhereSinceListedAndNamesIt)
{
    auto& f = openBatch<BatchOperationsForm>();
    ASSERT_EQ((std::vector<std::string>{"11", "12", "13", "15"}), listed(f.高级表格_上));
    for (const char* id : {"11", "12", "13"}) tick(f.高级表格_上, rowOf(f.高级表格_上, id));
    // Writes a column the operator did not touch. The comparison covers the row as it was listed,
    // so this alone is enough to refuse the delete.
    writeElsewhere("update wxsj set BXGZ = '噪音大' where ID = 12");
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    chooseGridMenu(f.高级表格_上, "删除");
    ASSERT_EQ(2u, platform::shownMessages().size()) << "the question and the outcome";
    EXPECT_EQ("已删除 2 张工单。\r\n另有 1 张已被其他工作站修改，未删除：WX-012", platform::shownMessages()[1].text);
    EXPECT_EQ("12|噪音大", sqliteTool("select ID, BXGZ from wxsj where ID in (11, 12, 13)"));
    EXPECT_EQ("批量删除单据：单号{WX-011}\n批量删除单据：单号{WX-013}", sqliteTool("select SZ from czjl order by ID"));
    EXPECT_EQ((std::vector<std::string>{"12", "15"}), listed(f.高级表格_上));
    const int row = rowOf(f.高级表格_上, "12");
    // Column 8 shows the fault. The new text proves that the row was read again and not just kept
    // from the first listing.
    EXPECT_EQ("噪音大", f.高级表格_上.cellText(row, 8));
    EXPECT_FALSE(f.高级表格_上.cellChecked(row, 0));
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("共[2]条记录")) << f.简单超文本框1.content();

    // Ticked again as it stands now, it goes.
    tick(f.高级表格_上, row);
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    chooseGridMenu(f.高级表格_上, "删除");
    EXPECT_EQ("已删除 1 张工单。", lastMessage());
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where ID = 12"));
}

// In SQL a comparison of NULL with '' is not true, so a plain test for an empty SHYG would treat
// this order as audited and refuse it.
TEST_F(BatchWindows, BatchDeleteTakesAnOpenOrderWhoseAuditorWasNeverWritten)
{
    run("insert into wxsj (ID, KID, BH, KHXM, DQPP, WXYXM, BX, DQLB, XXLY, DJLX, FWLX, HHZT, SHYG) values"
        " (17, '1', 'WX-017', '吴十', '格力', '', '保内', '', '', '', '', '待修', NULL)");
    auto& f = openBatch<BatchOperationsForm>();
    const std::vector<std::string> shown = listed(f.高级表格_上);
    const auto at = std::find(shown.begin(), shown.end(), "17");
    ASSERT_NE(shown.end(), at);
    // Turns the position in the vector, which starts at 0, into a grid row, which starts at 1. The
    // row is searched for because the order has no RQ and its place in the list is not assumed.
    tick(f.高级表格_上, static_cast<int>(at - shown.begin()) + 1);
    testsupport::answerMessage("是");
    chooseGridMenu(f.高级表格_上, "删除");
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where ID = 17"));
    EXPECT_EQ("批量删除单据：单号{WX-017}|17", sqliteTool("select SZ, DJID from czjl"));
}

// Two barriers in front of the delete: the operator's answer and the operator's right, the second
// checked both at the menu and in the command itself.
TEST_F(BatchWindows, BatchDeleteAnsweredNoOrWithoutRightDeletesNothing)
{
    auto& f = openBatch<BatchOperationsForm>();
    tick(f.高级表格_上, 1);
    testsupport::answerMessage("否");
    chooseGridMenu(f.高级表格_上, "删除");
    EXPECT_EQ("3", sqliteTool("select count(*) from wxsj where ID in (11,12,13)"));
    form.reset();
    // Replaces the signed-in operator by one with ID 8 and an empty QX. This happens before the
    // next window opens, because the menu item is expected to be disabled as soon as it does.
    currentOperatorRow.clear();
    currentOperatorRow.set("ID", "8");
    currentOperatorRow.set("QX", "");
    auto& limited = openBatch<BatchOperationsForm>();
    EXPECT_FALSE(limited.操作.itemEnabled("删除"));
    platform::clearShownMessages();
    // Called directly because the disabled menu item cannot be chosen: the command has to refuse
    // by itself, whatever way leads to it.
    limited.batchDeleteOrders();
    EXPECT_EQ("您无权操作此模块！", lastMessage());
    EXPECT_EQ("3", sqliteTool("select count(*) from wxsj where ID in (11,12,13)"));
}

// Saves a picture of the window at a fixed size and checks what a broken layout would lose first:
// the caption of the dispatch button and the area below the grid.
TEST_F(BatchWindows, BatchOperationsRendering)
{
    auto& f = openBatch<BatchOperationsForm>();
    f.setOuterSize(903, 568);
    forms::pumpEvents();
    tick(f.高级表格_上, 1);
    tick(f.高级表格_上, 3);
    const std::string path = testsupport::renderingPath("orderlists", "batch_operations");
    ASSERT_TRUE(f.savePng(path));
    const QImage image = testsupport::readRendering(path);
    ASSERT_FALSE(image.isNull());
    // More than 10 dark pixels within the button mean that its caption was painted; an empty or
    // covered button would have hardly any.
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f.widget(), f.按钮_派工.widget())), 10);
    // The operation area lies under the grid, inside the window.
    EXPECT_LE(f.外形框_操作区.top() + f.外形框_操作区.height(), f.clientHeight());
    // With whole pixels this allows the grid to end exactly where the operation area begins, but
    // not to reach into it.
    EXPECT_LT(f.高级表格_上.top() + f.高级表格_上.height(), f.外形框_操作区.top() + 1);
}

// ---- batch audit ----

class BatchAudit : public BatchWindows {
protected:
    // Keeps the staff and templates of the base fixture but swaps its orders for completed ones
    // that have money to settle. The base SetUp has to run first, since the delete here is meant
    // for its orders.
    void SetUp() override
    {
        BatchWindows::SetUp();
        run("delete from wxsj where ID > 0");
        // Work orders post their money side: sold (direction o), installation and repair income.
        run("insert into sysinfo (BH, MC, SZ) values ('wxsj', '', '{B:{ip:\"1\",S1:{t:\"\",d:\"o\",a:\"5\",l:\"\"}}}')");
        // CJBZ 真 makes 61 and 62 manufacturers, offered in the maker box; 63 is the customer of
        // the orders. The balances in YE start at 0, so later values are the postings of the run
        // alone.
        run("insert into khsj (ID, BH, MC, XS, CJBZ, YE) values (61, 'CJ-61', '格力厂家', '假', '真', 0), (62, 'CJ-62', '美的厂家', '假', '真', 0),"
            " (63, 'KH-63', '客户甲', '假', '假', 0)");
        // Completed work orders 71-73 with a customer, an account and a manufacturer; 74 is of another kind.
        run("insert into wxsj (ID, KID, BH, KHXM, GDDH, WGRQ, SHYG, SH, HHZT, DWID, JSDWID, ZHID, YGID, KFID, CJHJ, BCJS, YHHJ, YHJS) values"
            " (71, '1', 'WX-071', '李四', '111', '2024-03-01 10:00', '', '1', '已完工', '63', '61', '2', '9', '1', 100, 80, 50, 50),"
            " (72, '1', 'WX-072', '王五', '222', '2024-03-02 10:00', '', '1', '已完工', '63', '61', '2', '9', '1', 0, 0, 30, 20),"
            " (73, '1', 'WX-073', '赵六', '333', '2024-03-03 10:00', '', '1', '已完工', '63', '61', '2', '9', '1', 60, 60, 0, 0),"
            " (74, '2', 'XS-074', '周九', '444', '2024-03-03 10:00', '', '1', '', '63', '61', '2', '9', '1', 0, 0, 10, 10)");
    }
    BatchAuditForm& openAudit() { return openBatch<BatchAuditForm>(); }
    // Settlements, open amounts and audited orders in one line. "0|0|0" means a run left no trace;
    // the counts cover the whole tables, so a posting under a wrong order would show as well.
    std::string written() { return sqliteTool("select (select count(*) from sfkmx), (select count(*) from djfygl), (select count(*) from wxsj where SH='3')"); }
};

// The search text is matched as typed, quote included: first without a hit, then, once an order
// has that customer, with exactly that one.
TEST_F(BatchAudit, ListsWorkOrdersOnlyAndSearchesTextAsTyped)
{
    auto& f = openAudit();
    // Header plus 71 to 73; order 74 has KID '2' and stays out.
    EXPECT_EQ(4, f.高级表格1.rowCount());
    EXPECT_EQ("WX-071", f.高级表格1.cellText(1, 1));
    EXPECT_EQ("50.0", f.高级表格1.cellText(1, 7));
    f.编辑框1.setText("O'Neil");
    press(f.超级按钮1搜索);
    // Just the header is left, and no error message follows: the quote did not break the query.
    EXPECT_EQ(1, f.高级表格1.rowCount());
    EXPECT_TRUE(platform::shownMessages().empty());
    run("update wxsj set KHXM='O''Neil' where ID=72");
    press(f.超级按钮1搜索);
    EXPECT_EQ(2, f.高级表格1.rowCount());
    EXPECT_EQ("WX-072", f.高级表格1.cellText(1, 1));
}

TEST_F(BatchAudit, NothingTickedAsksForOrders)
{
    auto& f = openAudit();
    press(f.超级按钮1确定);
    EXPECT_EQ("您还没有选择需要审核的单据！", lastMessage());
    EXPECT_EQ("0|0|0", written());
}

// One broken order and the choices made in the window. The change is the part after "set" of an
// update, so it may name several columns.
struct CheckCase {
    const char* name;
    const char* change;  // applied to order 73, the third ticked row
    bool chooseAccount, chooseMaker, replaceAll;
    const char* message;
};

// The broken order is the third, after two that pass. Nothing being written for those two shows
// that the checks run over the ticked rows before the first statement is executed.
TEST_F(BatchAudit, EachCheckStopsTheRunWithItsRowAndWritesNothing)
{
    // The amounts miss by a hair: 60.01 against a total of 60, and 10.01 against 10. A DWID of '0'
    // counts as no customer. In the two rounds with the tick the order itself is valid; the
    // missing choice concerns each row, so the message already names row 1.
    const CheckCase cases[] = {
        {"customer total without customer", "DWID='0', YHHJ=50, YHJS=0", false, false, false, "第 3 条 有客户结算金额 ，但客户结算信息不存在！"},
        {"no account", "ZHID=''", false, false, false, "第 3 条 没有结算的 [帐户] 信息！"},
        {"no manufacturer", "JSDWID=''", true, false, false, "第 3 条 没有结算的 [厂家] 信息！"},
        {"manufacturer settles more", "BCJS=60.01", false, false, false, "第 3 条 厂家结算费用中 [结算金额] 不能大于 [合计金额]！"},
        {"customer settles more", "YHHJ=10, YHJS=10.01", false, false, false, "第 3 条 用户结算费用中 [结算金额+优惠金额] 不能大于 [合计金额]！"},
        {"tick without an account", "DWID='63'", false, true, true, "第 1 条 没有结算的 [帐户] 信息！"},
        {"tick without a manufacturer", "DWID='63'", true, false, true, "第 1 条 没有结算的 [厂家] 信息！"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes order 73 valid again, so that the change of this round is the one thing wrong with
        // it.
        run("update wxsj set DWID='63', ZHID='2', JSDWID='61', CJHJ=60, BCJS=60, YHHJ=0, YHJS=0 where ID=73");
        run(std::string("update wxsj set ") + c.change + " where ID=73");
        auto& f = openAudit();
        // In the round without a manufacturer an account is chosen but the replacement is not
        // ticked, so the choice must not help the order.
        if (c.chooseAccount) f.组合框帐户.choose(0);
        if (c.chooseMaker) f.组合框厂家.choose(0);
        // Six pixels from the left is the check box itself. Its tick makes the chosen account and
        // maker replace those of the orders.
        if (c.replaceAll) testsupport::click(f.选择框1.widget(), QPoint(6, f.选择框1.height() / 2));
        forms::pumpEvents();
        for (int r = 1; r <= 3; ++r) tick(f.高级表格1, r);
        platform::clearShownMessages();
        press(f.超级按钮1确定);
        EXPECT_EQ(c.message, lastMessage());
        EXPECT_EQ("0|0|0", written());
        EXPECT_EQ(4, f.高级表格1.rowCount()) << "every row stays";
        form.reset();
    }
}

// Follows three orders through one run: the new state, the settlements, and the open amounts on
// the balances. Settled in full, the customer side of 71 (50 of 50) and the maker side of 73 (60
// of 60) add nothing; 100 - 80 = 20 and 30 - 20 = 10 are what remains.
TEST_F(BatchAudit, RunOfThreePostsAndMovesToTheNextState)
{
    // The state a single audit gives: the new database's 已审核 names 审核日期.
    auto& f = openAudit();
    for (int r = 1; r <= 3; ++r) tick(f.高级表格1, r);
    // Answers the question that follows the run; auditing itself starts without one.
    testsupport::answerMessage("是");
    press(f.超级按钮1确定);
    EXPECT_EQ("审核已完成，是否继续审核工作？", lastMessage());
    EXPECT_TRUE(f.widget()->isVisible()) << "是 goes on auditing";
    // Just the header is left: the three orders no longer wait for an audit.
    EXPECT_EQ(1, f.高级表格1.rowCount()) << "the audited rows leave the grid";
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("共[0]条")) << "and the pager's count with them";
    // Account and manufacturer come out as 2 and 61, as they went in, because the replacement was
    // not ticked.
    EXPECT_EQ("张三|2024-03-05|3|已审核|61|2\n张三|2024-03-05|3|已审核|61|2\n张三|2024-03-05|3|已审核|61|2",
              sqliteTool("select SHYG, SHRQ, SH, HHZT, JSDWID, ZHID from wxsj where ID in (71,72,73) order by ID"));
    // Money settled on account 2: 80 by the manufacturer and 50 by the customer of 71, 20 of 72, 60 of 73.
    EXPECT_EQ("71|1|80.0|61\n71|2|50.0|63\n72|2|20.0|63\n73|1|60.0|61",
              sqliteTool("select DJID, JSLB, JE, DWID from sfkmx where ZHID='2' order by DJID, JSLB"));
    // The exact rows are left open here; that open amounts are recorded for the orders at all is
    // what counts.
    EXPECT_NE("0", sqliteTool("select count(*) from djfygl where DJID in ('71','72','73')"));
    // What stays open goes on the balances: 20 of the manufacturer (71), 10 of the customer (72).
    EXPECT_EQ("61|20.0\n63|10.0", sqliteTool("select ID, YE from khsj where ID in (61,63) order by ID"));
}

TEST_F(BatchAudit, OrdersWhoseAuditorWasNeverWrittenAreListedAndAudited)
{
    // Written by another program or an older version: no auditor at all rather than an empty one.
    run("update wxsj set SHYG = NULL where ID in (72, 73)");
    auto& f = openAudit();
    // Header plus three: orders with a NULL auditor have to be listed next to 71, whose auditor is
    // an empty text.
    ASSERT_EQ(4, f.高级表格1.rowCount());
    EXPECT_EQ((std::vector<std::string>{"WX-071", "WX-072", "WX-073"}),
              (std::vector<std::string>{f.高级表格1.cellText(1, 1), f.高级表格1.cellText(2, 1), f.高级表格1.cellText(3, 1)}));
    tick(f.高级表格1, 2);
    testsupport::answerMessage("否");
    press(f.超级按钮1确定);
    EXPECT_EQ("审核已完成，是否继续审核工作？", lastMessage());
    // 72 was audited in spite of the NULL it started with; 73 was not ticked and keeps its SH of
    // 1.
    EXPECT_EQ("72|张三|3\n73||1", sqliteTool("select ID, ifnull(SHYG, ''), SH from wxsj where ID in (72, 73) order by ID"));
}

TEST_F(BatchAudit, OrdersWithNothingToSettleWithAMakerNeedAndGetNone)
{
    // Customer-paid orders: no manufacturer total, 72 without a maker of its own.
    run("update wxsj set JSDWID='' where ID=72");
    run("update wxsj set CJHJ=0, BCJS=0 where ID=73");
    // The round without the tick has to come first. The second round writes account 4 into the
    // orders and the reset below does not put ZHID back, so the other way round the expected
    // account 2 would be wrong.
    for (const bool replaceAll : {false, true}) {
        SCOPED_TRACE(replaceAll ? "with the tick" : "without the tick");
        // Reopens the orders the round before has audited, so that they are listed again.
        run("update wxsj set SHYG='', SH='1', HHZT='已完工' where ID in (72, 73)");
        run("delete from sfkmx where ID > 0");
        auto& f = openAudit();
        if (replaceAll) {
            // Chosen by name because the position in the box depends on the other accounts; the
            // account's ID, as expected below, is 4.
            f.组合框帐户.choose(indexOf(f.组合框帐户, "基本存款户"));
            f.组合框厂家.choose(indexOf(f.组合框厂家, "美的厂家"));
            testsupport::click(f.选择框1.widget(), QPoint(6, f.选择框1.height() / 2));
            forms::pumpEvents();
        }
        // Rows 2 and 3: orders 72 and 73.
        ASSERT_EQ("WX-072", f.高级表格1.cellText(2, 1));
        tick(f.高级表格1, 2);
        tick(f.高级表格1, 3);
        platform::clearShownMessages();
        testsupport::answerMessage("是");
        press(f.超级按钮1确定);
        EXPECT_EQ("审核已完成，是否继续审核工作？", lastMessage());
        // The tick replaces the account of both orders by 4 but not their maker: 72 stays without
        // one and 73 keeps 61, although 62 was chosen, since neither has a manufacturer's total.
        EXPECT_EQ(replaceAll ? "72|3||4\n73|3|61|4" : "72|3||2\n73|3|61|2",
                  sqliteTool("select ID, SH, JSDWID, ZHID from wxsj where ID in (72, 73) order by ID"));
        EXPECT_EQ("0", sqliteTool("select count(*) from sfkmx where JSLB='1'")) << "nothing settled with a maker";
        form.reset();
    }
}

// Two runs in one window: 71 without the replacement, then 72 with it, to compare what each run
// writes.
TEST_F(BatchAudit, TickReplacesAccountAndManufacturer)
{
    // 72 has something to settle with its maker, so the tick gives it the chosen one.
    run("update wxsj set CJHJ=10, BCJS=10 where ID=72");
    auto& f = openAudit();
    f.组合框帐户.choose(indexOf(f.组合框帐户, "基本存款户"));
    f.组合框厂家.choose(indexOf(f.组合框厂家, "美的厂家"));
    // No replacement is ticked yet, so the choices made above must have no effect on this run.
    tick(f.高级表格1, 1);
    testsupport::answerMessage("是");
    press(f.超级按钮1确定);
    EXPECT_EQ("61|2", sqliteTool("select JSDWID, ZHID from wxsj where ID=71")) << "without the tick the order keeps its own";
    testsupport::click(f.选择框1.widget(), QPoint(6, f.选择框1.height() / 2));
    forms::pumpEvents();
    // Row 1 again, but another order: 71 left the grid with its audit and 72 moved up.
    tick(f.高级表格1, 1);
    testsupport::answerMessage("否");
    press(f.超级按钮1确定);
    EXPECT_EQ("62|4", sqliteTool("select JSDWID, ZHID from wxsj where ID=72"));
    // The replacement has to be in place before the postings are made, or the settlement would
    // still go to account 2.
    EXPECT_EQ("4|63", sqliteTool("select ZHID, DWID from sfkmx where DJID='72' and JSLB='2'"))
        << "the engine's postings use them too";
    // A box without a choice has the index -1; that must not end up in an order as an ID.
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where ZHID='-1' or JSDWID='-1'"));
}

// All or nothing: a database error at one order takes back what the run has already written for
// the others.
TEST_F(BatchAudit, FailingStatementRollsBackEveryOrder)
{
    auto& f = openAudit();
    for (int r = 1; r <= 3; ++r) tick(f.高级表格1, r);
    // The last order's statements cannot be written.
    writeElsewhere("create trigger refuse before update on wxsj when new.ID = 73 and new.SH = '3' begin select raise(abort, 'refused'); end");
    press(f.超级按钮1确定);
    // The database's own error text reaches the operator. No answer is queued because the question
    // about going on belongs to a completed run.
    EXPECT_NE(std::string::npos, lastMessage().find("refused"));
    EXPECT_EQ("0|0|0", written());
    // Each comparison gives 1 for a balance of 0, so the sum less the number of rows is 0 when
    // both balances are untouched: 2 - 2 = 0. One posted balance would give -1.
    EXPECT_EQ("0|0", sqliteTool("select sum(YE = 0) - count(*), 0 from khsj where ID in (61,63)"));
    EXPECT_EQ(4, f.高级表格1.rowCount());
}

// One round of the test below: what is changed behind the window's back, whether 72 is left out of
// the run, and what the grid and the database hold afterwards.
struct ElsewhereCase {
    const char* name;
    const char* elsewhere;  // what another workstation writes to order 72 after the window listed it
    bool leftOut;
    int rowsLeft;           // grid rows after the run, the header included
    const char* order72;    // SH, SHYG, HHZT, DWID, YHHJ of order 72 afterwards
};

// The audit's counterpart to the dispatch test: 72 changes after it was ticked, 71 and 73 are
// audited all the same, and 72 keeps what the other workstation wrote.
TEST_F(BatchAudit, OrdersChangedElsewhereSinceListedAreLeftOutAndNamedTheOthersAudited)
{
    const std::string leftOut = "已审核 2 张单据。\r\n另有 1 张已被其他工作站修改，未审核：WX-072";
    // Where 72 can still be audited the grid keeps it, so rowsLeft is 2. Audited elsewhere or
    // deleted it has no place in the list any more, which leaves 1, the header.
    const ElsewhereCase cases[] = {
        {"customer total changed", "update wxsj set YHHJ=35 where ID=72", true, 2, "1||已完工|63|35"},
        {"customer changed", "update wxsj set DWID='61' where ID=72", true, 2, "1||已完工|61|30"},
        {"state changed", "update wxsj set HHZT='返修' where ID=72", true, 2, "1||返修|63|30"},
        {"audited elsewhere", "update wxsj set SH='3', SHYG='王五', SHRQ='2024-03-05' where ID=72", true, 1, "3|王五|已完工|63|30"},
        {"deleted", "delete from wxsj where ID=72", true, 1, ""},
        // The order as listed is the whole row the window read, also what its grid does not show.
        {"its telephone changed", "update wxsj set GDDH='999' where ID=72", true, 2, "1||已完工|63|30"},
        {"its fault described again", "update wxsj set BXGZ='噪音大' where ID=72", true, 2, "1||已完工|63|30"},
    };
    // Restores the start of a round: no postings, balances at 0, order 72 inserted anew because a
    // round may have deleted it, and 71 and 73 open again.
    const std::string fresh = "delete from sfkmx; delete from djfygl; update khsj set YE=0 where ID in (61,63);"
                              "delete from wxsj where ID=72; insert into wxsj (ID, KID, BH, KHXM, GDDH, WGRQ, SHYG, SH, HHZT, DWID,"
                              " JSDWID, ZHID, YGID, KFID, CJHJ, BCJS, YHHJ, YHJS) values (72, '1', 'WX-072', '王五', '222',"
                              " '2024-03-02 10:00', '', '1', '已完工', '63', '61', '2', '9', '1', 0, 0, 30, 20);"
                              "update wxsj set SHYG='', SH='1', HHZT='已完工', SHRQ='' where ID in (71,73)";
    for (const ElsewhereCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeElsewhere(fresh);
        auto& f = openAudit();
        for (int r = 1; r <= 3; ++r) tick(f.高级表格1, r);
        // Has to stand between the ticks and the press: the window then holds the old row while
        // the database has the new one.
        writeElsewhere(c.elsewhere);
        platform::clearShownMessages();
        // 是 keeps the window open, so its grid can be checked after the run.
        testsupport::answerMessage("是");
        press(f.超级按钮1确定);
        // A deleted order is told as deleted, one changed as changed.
        const std::string told =
            std::string(c.name) == "deleted" ? "已审核 2 张单据。\r\n另有 1 张已被其他工作站删除：WX-072" : leftOut;
        // The outcome naming the order comes before the question about going on. Had nothing been
        // left out, the question would be the one message.
        const std::vector<std::string> expected =
            c.leftOut ? std::vector<std::string>{told, "审核已完成，是否继续审核工作？"}
                      : std::vector<std::string>{"审核已完成，是否继续审核工作？"};
        EXPECT_EQ(expected, shownTexts());
        // The other orders went ahead; what the other workstation wrote stands; nothing of 72 was posted.
        EXPECT_EQ("71|3\n73|3", sqliteTool("select ID, SH from wxsj where ID in (71,73) order by ID"));
        // The cast drops the decimals, so 35.0 compares as 35.
        EXPECT_EQ(c.order72, sqliteTool("select SH, SHYG, HHZT, DWID, cast(YHHJ as integer) from wxsj where ID=72"));
        // No settlement and no open amount for 72: it was left out before its postings, not
        // corrected after them.
        EXPECT_EQ(c.leftOut ? "0|0" : "1|3",
                  sqliteTool("select (select count(*) from sfkmx where DJID='72'), (select count(*) from djfygl where DJID='72')"));
        // A row left out shows its order as stored now, unticked; one that cannot be audited here leaves the grid.
        ASSERT_EQ(c.rowsLeft, f.高级表格1.rowCount());
        // Just the header and WX-072 are left. The tick is gone, so the operator has to look at
        // the changed order and choose it again.
        if (c.rowsLeft == 2) {
            EXPECT_EQ("WX-072", f.高级表格1.cellText(1, 1));
            EXPECT_FALSE(f.高级表格1.cellChecked(1, 0));
        }
        // The one round whose change can be seen in the grid: column 7 now shows 35.0 instead of
        // 30.0, and the picture of this state is saved.
        if (std::string(c.name) == "customer total changed") {
            EXPECT_EQ("35.0", f.高级表格1.cellText(1, 7));
            ASSERT_TRUE(f.savePng(testsupport::renderingPath("orderlists", "batch_audit_left_out")));
        }
        form.reset();
    }
}

// With no order audited the run has done nothing to go on from, so the outcome is the one message
// and the window stays as it is.
TEST_F(BatchAudit, WhenEveryTickedOrderChangedElsewhereNothingIsWrittenAndNoContinueQuestion)
{
    auto& f = openAudit();
    tick(f.高级表格1, 2);
    writeElsewhere("update wxsj set CJHJ=5 where ID=72");
    platform::clearShownMessages();
    // No answer is queued before this press, since no question is expected.
    press(f.超级按钮1确定);
    EXPECT_EQ(std::vector<std::string>{"已审核 0 张单据。\r\n另有 1 张已被其他工作站修改，未审核：WX-072"}, shownTexts());
    EXPECT_EQ("0|0|0", written());
    EXPECT_TRUE(f.widget()->isVisible());
    // Nothing was audited, so 72 is still in row 2; column 5 already shows the manufacturer's
    // total the other workstation wrote.
    EXPECT_EQ("5.0", f.高级表格1.cellText(2, 5));
}

// The other answer to the closing question. The window is hidden but still owned by the fixture,
// so it can be asked for its visibility.
TEST_F(BatchAudit, ContinueQuestionClosesOnNo)
{
    auto& f = openAudit();
    tick(f.高级表格1, 1);
    testsupport::answerMessage("否");
    press(f.超级按钮1确定);
    EXPECT_EQ("审核已完成，是否继续审核工作？", lastMessage());
    EXPECT_FALSE(f.widget()->isVisible());
}

// Puts a small window of its own under the registered name, so the test sees which order was
// passed on without the real details window.
TEST_F(BatchAudit, DoubleClickOpensTheOrderDetails)
{
    std::string seen;
    // The ID travels in a global that is read while the window is being made; it is copied at that
    // moment.
    registerWindow("WorkOrderDetailForm", [&](const WindowRequest&) {
        seen = workOrderDetailId;
        return std::make_unique<forms::Window>("WorkOrderDetailForm", 200, 100);
    });
    auto& f = openAudit();
    const QPoint at = rectOf(f.高级表格1, 2, 2).center();
    // A Qt item view takes a double click for one just when it hits the cell pressed before, so a
    // plain click at the same point comes first.
    QTest::mouseClick(gridView(f.高级表格1)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(gridView(f.高级表格1)->viewport(), Qt::LeftButton, {}, at);
    forms::pumpEvents();
    EXPECT_EQ("72", seen);
    // Takes the factory out again, because it refers to a local of this test; TearDown resets the
    // print routines but not this one.
    registerWindow("WorkOrderDetailForm", WindowFactory());
}

// Saves a picture of the audit window and checks that the confirm button is painted and inside the
// window.
TEST_F(BatchAudit, Rendering)
{
    auto& f = openAudit();
    f.组合框帐户.choose(0);
    tick(f.高级表格1, 1);
    tick(f.高级表格1, 3);
    const std::string path = testsupport::renderingPath("orderlists", "batch_audit");
    ASSERT_TRUE(f.savePng(path));
    const QImage image = testsupport::readRendering(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f.widget(), f.超级按钮1确定.widget())), 10);
    EXPECT_LE(f.超级按钮1确定.left() + f.超级按钮1确定.width(), f.clientWidth());
    // A number of the default pattern shows whole in 编号.
    QTableView* view = testsupport::gridView(f.高级表格1);
    // Measures the text in the font in use instead of fixing a width, with 8 pixels on top for the
    // cell's margins, so the check holds on machines with other fonts.
    EXPECT_GE(view->columnWidth(1), view->fontMetrics().horizontalAdvance(QStringLiteral("WX20261215-0001")) + 8);
}

}  // namespace batchtest
