// The store dispatch window: opened from the repair list under its right, the store tree without
// retired stores, the search in both modes and with a typed text, Enter, paging, the refusals and
// the dispatch itself checked with the sqlite3 program.
#include "orderlists/handover/handoverfixture.h"

#include "support/readhook.h"
#include "support/renderingcheck.h"
#include "support/treeinput.h"

#include <QPoint>
#include <QtTest/QTest>
#include "platform/forms/htmlview.h"
#include <QTreeWidget>

namespace dispatchtest {

// Drives the store dispatch window with real clicks and keys, then compares its grid, its messages
// and the rows the sqlite3 program reads back. A test opens the window, searches, ticks rows,
// chooses a store and presses the confirm button. The search must come before the ticks, because
// the grid holds only its header until then. The answer to the confirming question must be queued
// before the press that raises it. Stores and rows are addressed by position, and orders are
// recognised by the ID in the grid's last column.
class StoreDispatch : public HandOverTest {
protected:
    // The fixture's form member owns the window. A second call therefore destroys the window
    // opened before, and a reference kept from it must not be used again.
    StoreDispatchForm& openDispatch() { return openWindowed<StoreDispatchForm>(); }
    // The index is the position in the tree, not the store's ID: 0 is 城东店 (ID 2), 1 is 城西店 (ID 3),
    // and a store a test adds with ID 5 comes at 2. The ASSERT leaves only this helper, so the
    // calling test runs on after a failure.
    static void chooseStore(StoreDispatchForm& f, int index)
    {
        QTreeWidgetItem* item = testsupport::treeItem(f.树型框1, index);
        ASSERT_NE(nullptr, item);
        auto* view = static_cast<QTreeWidget*>(f.树型框1.widget());
        testsupport::click(view->viewport(), view->visualItemRect(item).center());
        forms::pumpEvents();
    }
    // With redispatch set, the search lists orders already dispatched, otherwise those never
    // dispatched.
    static void search(StoreDispatchForm& f, const std::string& text, bool redispatch)
    {
        f.编辑框1.setText(text);
        // A click toggles the box, so it is clicked only when its state differs from the wanted
        // one. That way consecutive searches in the same mode do not flip it.
        if (f.选择框改派.checked() != redispatch) {
            testsupport::click(f.选择框改派.widget(), QPoint(6, f.选择框改派.height() / 2));
            forms::pumpEvents();
        }
        press(f.超级按钮1搜索);
    }
    // Column 7 holds the order's ID and has width 0, so the operator never sees it. The header row
    // is skipped, which makes an empty list an empty vector.
    static std::vector<std::string> ids(const StoreDispatchForm& f) { return column(f.高级表格1, 7); }
};

TEST_F(StoreDispatch, OpensFromTheRepairListOnlyWithItsRight)
{
    auto& list = repairList();
    // The operator's row is rebuilt with one right only. The window is refused until 21016=1 is
    // added to QX below.
    currentOperatorRow.clear();
    currentOperatorRow.set("ID", "8");
    currentOperatorRow.set("QX", "#2111=1#");
    platform::clearShownMessages();
    chooseMenu(list, "派单 至 门店");
    EXPECT_EQ((std::vector<std::string>{"您无权操作此模块！"}), shownTexts());
    for (const auto& m : platform::shownModals()) EXPECT_NE("StoreDispatchForm", m.form);

    currentOperatorRow.set("QX", "#2111=1#21016=1#");
    platform::clearShownMessages();
    bool opened = false;
    // The step runs while the window is open inside chooseMenu, so it has to be queued first. If
    // it never ran, its checks would be skipped silently; the opened flag catches that, and also
    // the early return when the window is of another class.
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto* f = dynamic_cast<StoreDispatchForm*>(&w);
        ASSERT_NE(nullptr, f);
        opened = true;
        // The stores not retired, none chosen, and nothing listed before a search.
        EXPECT_EQ(2, f->树型框1.count());
        EXPECT_EQ("城东店", f->树型框1.itemCaption(0));
        EXPECT_EQ(3, f->树型框1.itemValue(1));
        EXPECT_EQ(-1, f->树型框1.selectedIndex());
        // rowCount includes the header, so 1 means no orders.
        EXPECT_EQ(1, f->高级表格1.rowCount());
        EXPECT_EQ("派单", f->caption());
        EXPECT_EQ((std::vector<std::string>{"", "单号", "客户名称", "电话", "地址", "信息来源", "保修", "ID"}), captions(f->高级表格1));
        EXPECT_EQ(0, f->高级表格1.columnWidth(7));
    });
    chooseMenu(list, "派单 至 门店");
    // The step captures the local variable opened by reference and must not outlive this test.
    platform::scriptedModalSteps().clear();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(shownTexts().empty());
}

TEST_F(StoreDispatch, SearchesNeverDispatchedOrDispatchedOrdersAndATypedTextOverAll)
{
    auto& f = openDispatch();
    search(f, "", false);
    // The fixture's other orders drop out one by one: 23 has a store in PDBMID, 24 is in repair,
    // 25 has SH 3 and 26 has KID 2.
    EXPECT_EQ((std::vector<std::string>{"21", "22"}), ids(f));
    EXPECT_EQ((std::vector<std::string>{"WX-021", "李四", "0571-111", "文三路1号", "电话", "保内"}),
              (std::vector<std::string>{f.高级表格1.cellText(1, 1), f.高级表格1.cellText(1, 2), f.高级表格1.cellText(1, 3),
                                        f.高级表格1.cellText(1, 4), f.高级表格1.cellText(1, 5), f.高级表格1.cellText(1, 6)}));
    // Only the ticks can change.
    EXPECT_TRUE(f.高级表格1.cellReadOnly(1, 1));
    EXPECT_FALSE(f.高级表格1.cellReadOnly(1, 0));
    search(f, "", true);
    EXPECT_EQ((std::vector<std::string>{"23"}), ids(f));
    // A typed text replaces the tick box's condition: dispatched or not, in either state of the box.
    for (bool redispatch : {true, false}) {
        search(f, "0571", redispatch);
        // The phones of 24, 25 and 26 contain 0571 too, yet they stay out: the text lifts only the
        // condition on dispatch, not those on HHZT, SH and KID.
        EXPECT_EQ((std::vector<std::string>{"21", "22", "23"}), ids(f)) << redispatch;
    }
    // 海尔 stands in DQPP, which the grid does not show, so the text is also sought outside the
    // visible columns.
    search(f, "海尔", false);
    EXPECT_EQ((std::vector<std::string>{"23"}), ids(f));
    // A quote is matched as typed and neither breaks nor widens the statement.
    search(f, "O'N", true);
    EXPECT_EQ((std::vector<std::string>{"22"}), ids(f));
    // Were the quote to end the literal, the condition '1'='1' would hold for every row and the
    // list would not be empty.
    search(f, "x' or '1'='1", false);
    EXPECT_TRUE(ids(f).empty());
    EXPECT_TRUE(platform::shownMessages().empty());
    // Blanks alone are no text.
    search(f, "   ", false);
    // Order 23 is missing, so the tick box's condition is back in force.
    EXPECT_EQ((std::vector<std::string>{"21", "22"}), ids(f));
}

TEST_F(StoreDispatch, EnterSearchesOtherKeysDoNot)
{
    auto& f = openDispatch();
    f.编辑框1.setFocus();
    testsupport::typeGbk(f.编辑框1.widget(), "美的");
    forms::pumpEvents();
    // The typing alone has not searched: only the header is there until Return is pressed.
    EXPECT_EQ(1, f.高级表格1.rowCount());
    testsupport::key(f.编辑框1.widget(), Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"22"}), ids(f));
}

TEST_F(StoreDispatch, PagesOfAHundred)
{
    std::string values;
    // IDs 100 to 229 with an empty PDBMID, so they count as never dispatched and join 21 and 22:
    // 132 orders, 100 on the first page and 32 on the second. Each grid has one row more for its
    // header.
    for (int i = 0; i < 130; ++i)
        values += (values.empty() ? "" : ",") + std::string("(") + std::to_string(100 + i) +
                  ", '1', '张', '待修', '0', '')";
    run("insert into wxsj (ID, KID, KHXM, HHZT, SH, PDBMID) values " + values);
    auto& f = openDispatch();
    search(f, "", false);
    EXPECT_EQ(101, f.高级表格1.rowCount());
    forms::HtmlView& bar = f.简单超文本框1.view();
    const QPoint at = bar.linkPosition("page:2");
    ASSERT_GE(at.x(), 0);
    QTest::mouseClick(bar.viewport(), Qt::LeftButton, {}, at);
    forms::pumpEvents();
    EXPECT_EQ(33, f.高级表格1.rowCount());  // 132 orders
    // The page is kept in storeDispatchQuery, outside the window, which is why the fixture's SetUp
    // resets it for each test.
    EXPECT_EQ(2, storeDispatchQuery.getPage());
    // A link that does not begin with page: leaves the list as it is.
    f.onStoreDispatchPageLink("other:1");
    EXPECT_EQ(33, f.高级表格1.rowCount());
}

TEST_F(StoreDispatch, RefusalsAndTheNoAnswerChangeNothing)
{
    auto& f = openDispatch();
    search(f, "", false);
    // Each refusal is provoked alone: first a ticked order without a store, then a store without a
    // ticked order.
    tick(f.高级表格1, 1);
    press(f.超级按钮1确定);
    EXPECT_EQ("您还没有选择门店信息！", lastMessage());
    tick(f.高级表格1, 1);  // untick again
    chooseStore(f, 1);
    EXPECT_EQ(1, f.树型框1.selectedIndex());
    press(f.超级按钮1确定);
    EXPECT_EQ("您还没有选择需要派的工单！", lastMessage());
    tick(f.高级表格1, 2);
    // The question appears during the press, so its answer is queued beforehand.
    testsupport::answerMessage("否");
    press(f.超级按钮1确定);
    EXPECT_EQ("确定要派单到门店：城西店 吗？", lastMessage());
    EXPECT_EQ(4, platform::shownMessages().back().type);
    EXPECT_EQ(3, f.高级表格1.rowCount());
    EXPECT_TRUE(f.高级表格1.cellChecked(2, 0));
    // sqlite3 joins columns with a bar, so a lone bar means that PDBMID and JDYID are both empty.
    EXPECT_EQ("|", db("select PDBMID, JDYID from wxsj where ID = 22"));
    EXPECT_EQ("0", db("select count(*) from tctx"));
}

TEST_F(StoreDispatch, TwoOrdersDispatchedInOneBatchLeaveTheGrid)
{
    // 23 is dispatched again; its earlier notice stays.
    run("insert into tctx (DJID, KID, NR) values ('23', '派单', '【派单到】城西店')");
    // The doubled quote is SQL for a single one. The store's name thus carries a quote through the
    // tree, the question, the outcome and the notice's text.
    run("insert or replace into mdxx (ID, BH, MC, XS) values (5, 'MD5', '北''山店', '假')");
    auto& f = openDispatch();
    // A typed text is the way to get dispatched and undispatched orders into one list.
    search(f, "0571", false);
    ASSERT_EQ((std::vector<std::string>{"21", "22", "23"}), ids(f));
    tick(f.高级表格1, 1);
    tick(f.高级表格1, 3);
    chooseStore(f, 2);
    ASSERT_EQ("北'山店", f.树型框1.itemCaption(2));
    testsupport::answerMessage("是");
    press(f.超级按钮1确定);
    EXPECT_EQ((std::vector<std::string>{"确定要派单到门店：北'山店 吗？", "已派单到门店：北'山店，共 2 张工单。"}), shownTexts());
    EXPECT_EQ((std::vector<std::string>{"22"}), ids(f));
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("共[1]条记录")) << f.简单超文本框1.content();
    // The dispatch writes the store and the clock's time and leaves MDID at 2, since the order
    // changes its store only on receipt. The unticked 22 keeps its empty fields.
    EXPECT_EQ("21|5|2024-03-05 10:30||0000-00-00|2\n22|||||2\n23|5|2024-03-05 10:30||0000-00-00|2",
              db("select ID, PDBMID, PDRQ, JDYID, JDRQ, MDID from wxsj where ID in (21, 22, 23) order by ID"));
    // The earlier notice was written without RQ, so this filter finds only the new ones; the count
    // below takes in both.
    EXPECT_EQ("21|2024-03-05 10:30|按小时{1}|【派单到】北'山店|2024-03-05 10:30|派单|\n"
              "23|2024-03-05 10:30|按小时{1}|【派单到】北'山店|2024-03-05 10:30|派单|",
              db("select DJID, RQ, TXSZ, NR, TXRQ, KID, S1 from tctx where RQ = '2024-03-05 10:30' order by DJID"));
    EXPECT_EQ("2", db("select count(*) from tctx where DJID = '23' and KID = '派单'"));
}

// The field second is compared with sqlite3's output: "待修|3||" means SH is 3 while PDBMID and
// JDYID are empty, and an empty text means the row is gone.
struct DispatchElsewhereCase {
    const char* name;
    bool redispatch;        // the list of orders dispatched already, else of those never dispatched
    const char* elsewhere;  // what another workstation writes to the second listed order after the list was read
    const char* second;     // its HHZT, SH, PDBMID, JDYID afterwards
    bool stillListed = false;  // it still waits for a dispatch as the list was searched
};

TEST_F(StoreDispatch, OrdersChangedElsewhereSinceListedAreLeftOutAndNamedTheOthersDispatched)
{
    // Whether 22 stays listed follows from the search's conditions. The received order still has
    // its store in PDBMID, 待修 and SH 0, so it stays in the list of dispatched ones; an order
    // dispatched elsewhere no longer has the empty PDBMID its list asks for.
    const DispatchElsewhereCase cases[] = {
        {"audited elsewhere", false, "update wxsj set SH='3' where ID=22", "待修|3||"},
        {"repair started elsewhere", false, "update wxsj set HHZT='在修' where ID=22", "在修|0||"},
        {"dispatched elsewhere", false, "update wxsj set PDBMID='3' where ID=22", "待修|0|3|"},
        {"received elsewhere", true, "update wxsj set JDYID='7', MDID='3' where ID=22", "待修|0|3|7", true},
        {"deleted", false, "delete from wxsj where ID=22", ""},
        // The order as listed is the whole row the window read, its address among the columns it shows.
        {"its address corrected elsewhere", false, "update wxsj set LXDZ='别处' where ID=22", "待修|0||", true},
    };
    for (const DispatchElsewhereCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes both orders and their notices, so they are written afresh every time.
        writeElsewhere("delete from tctx; delete from wxsj where ID in (21, 22);"
                       "insert into wxsj (ID, KID, BH, KHXM, GDDH, LXDZ, HHZT, SH, MDID, PDBMID, JDYID) values"
                       " (21, '1', 'WX-021', '李四', '0571-111', '文三路1号', '待修', '0', '2', '', ''),"
                       " (22, '1', 'WX-022', '王五', '0571-222', '文二路2号', '待修', '0', '2', '', '');"
                       "insert or replace into mdxx (ID, BH, MC, XS) select 5, 'MD5', '北山店', '假' where not exists (select 1 from mdxx where ID=5)");
        // Order 23 already has a store and would come up as a third row in this mode.
        if (c.redispatch) writeElsewhere("update wxsj set PDBMID='3' where ID in (21, 22); delete from wxsj where ID=23");
        auto& f = openDispatch();
        search(f, "", c.redispatch);
        ASSERT_EQ((std::vector<std::string>{"21", "22"}), ids(f));
        tick(f.高级表格1, 1);
        tick(f.高级表格1, 2);
        chooseStore(f, 2);
        ASSERT_EQ("北山店", f.树型框1.itemCaption(2));
        // The write must fall between the search and the press, so that the window still holds the
        // row as it was.
        writeElsewhere(c.elsewhere);
        platform::clearShownMessages();
        testsupport::answerMessage("是");
        press(f.超级按钮1确定);
        const bool leftOut = std::string(c.second) != "待修|0|5|";
        if (leftOut) {
            // rfind with position 0 tests for a prefix. Only the deleting case matches, and it has
            // its own wording in the message.
            const bool gone = std::string(c.elsewhere).rfind("delete from wxsj", 0) == 0;
            EXPECT_EQ(std::string("已派单到门店：北山店，共 1 张工单。\r\n\r\n") + (gone ? "以下单据已被其他工作站删除，请刷新后重试：" : "以下单据已被其他工作站修改，请刷新后重试：") + "WX-022", lastMessage());
            // The row left out shows the order as it stands now, unticked, or leaves the list when it no longer waits.
            EXPECT_EQ(c.stillListed ? std::vector<std::string>{"22"} : std::vector<std::string>{}, ids(f));
            if (c.stillListed) {
                EXPECT_FALSE(f.高级表格1.cellChecked(1, 0));
                EXPECT_EQ(db("select LXDZ from wxsj where ID = 22"), f.高级表格1.cellText(1, 4));
            }
        } else {
            EXPECT_EQ((std::vector<std::string>{}), ids(f));
        }
        EXPECT_EQ("待修|0|5|", db("select HHZT, SH, PDBMID, JDYID from wxsj where ID = 21"));
        EXPECT_EQ(c.second, db("select HHZT, SH, PDBMID, JDYID from wxsj where ID = 22"));
        // An order left out gets no notice either.
        EXPECT_EQ(leftOut ? "21" : "21\n22", db("select DJID from tctx where KID = '派单' order by DJID"));
        // The window goes before the next case rewrites the orders.
        form.reset();
    }
}

// The dispatch tells its outcome and the pager bar follows the rows that left: a list it emptied
// counts none, and a page it emptied shows the orders of the page before it.
TEST_F(StoreDispatch, TheOutcomeIsToldAndThePagerFollows)
{
    auto& f = openDispatch();
    search(f, "", false);
    ASSERT_EQ((std::vector<std::string>{"21", "22"}), ids(f));
    ASSERT_NE(std::string::npos, f.简单超文本框1.content().find("共[2]条记录"));
    tick(f.高级表格1, 1);
    tick(f.高级表格1, 2);
    chooseStore(f, 1);
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    press(f.超级按钮1确定);
    EXPECT_EQ("已派单到门店：城西店，共 2 张工单。", lastMessage());
    EXPECT_EQ(1, f.高级表格1.rowCount());
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("共[0]条记录")) << f.简单超文本框1.content();
    EXPECT_EQ("2", db("select count(*) from wxsj where ID in (21, 22) and PDBMID = '3'"));

    // Orders 21 and 22 now have a store, so only these 130 are listed and the second page holds
    // 30.
    std::string values;
    for (int i = 0; i < 130; ++i)
        values += (values.empty() ? "" : ",") + std::string("(") + std::to_string(100 + i) + ", '1', '张', '待修', '0', '')";
    run("insert into wxsj (ID, KID, KHXM, HHZT, SH, PDBMID) values " + values);
    search(f, "", false);
    f.onStoreDispatchPageLink("page:2");
    ASSERT_EQ(31, f.高级表格1.rowCount());
    // The store is not chosen again: the choice made above outlasts the dispatch and the new
    // search, as the outcome naming 城西店 shows.
    for (int r = 1; r < f.高级表格1.rowCount(); ++r) tick(f.高级表格1, r);
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    press(f.超级按钮1确定);
    EXPECT_EQ("已派单到门店：城西店，共 30 张工单。", lastMessage());
    EXPECT_EQ(101, f.高级表格1.rowCount()) << "the page before, whole";
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("共[100]条记录")) << f.简单超文本框1.content();
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("当前第[1]页")) << f.简单超文本框1.content();
}

TEST_F(StoreDispatch, AFailingBatchKeepsRowsAndTicks)
{
    // The trigger makes the notice's insert fail. PDBMID must then still be empty, since an
    // order's store and its notice are written together or not at all.
    run("create trigger refuse before insert on tctx begin select raise(abort, '通知写入失败'); end");
    auto& f = openDispatch();
    search(f, "", false);
    tick(f.高级表格1, 1);
    chooseStore(f, 0);
    testsupport::answerMessage("是");
    press(f.超级按钮1确定);
    EXPECT_NE(std::string::npos, lastMessage().find("通知写入失败")) << testing::PrintToString(shownTexts());
    EXPECT_EQ((std::vector<std::string>{"21", "22"}), ids(f));
    EXPECT_TRUE(f.高级表格1.cellChecked(1, 0));
    EXPECT_EQ("", db("select PDBMID from wxsj where ID = 21"));
}

TEST_F(StoreDispatch, FailingReadsAreShownAndListNothing)
{
    auto& f = openDispatch();
    // A good search first, so that the grid has rows the failing one must clear.
    search(f, "", false);
    ASSERT_EQ(3, f.高级表格1.rowCount());
    platform::clearShownMessages();
    {
        // The block ends this hook before the next one is set up for the store table.
        testsupport::ReadHook hook;
        hook.failNextReadOf("wxsj");
        press(f.超级按钮1搜索);
    }
    EXPECT_FALSE(platform::shownMessages().empty());
    EXPECT_EQ(1, f.高级表格1.rowCount());
    // A store list that cannot be read closes the window.
    testsupport::ReadHook hook;
    hook.failNextReadOf("mdxx");
    auto& again = openDispatch();
    // openWindowed calls showNormal after load, so the window has to stay closed despite that
    // call.
    EXPECT_FALSE(again.widget()->isVisible());
}

TEST_F(StoreDispatch, RenderingWithAStoreChosen)
{
    auto& f = openDispatch();
    f.setOuterSize(900, 560);
    search(f, "", false);
    chooseStore(f, 1);
    tick(f.高级表格1, 2);
    const std::string path = testsupport::renderingPath("orderlists", "storedispatch");
    ASSERT_TRUE(f.widget()->grab().save(QString::fromStdString(path)));
    // The picture is read back from the saved file, so the pixel counts below judge what was
    // really written.
    const QImage image = testsupport::readRendering(path);
    ASSERT_FALSE(image.isNull());
    // The chosen store is highlighted in the tree, and the grid shows its rows' text.
    const QRect tree = testsupport::areaIn(f.widget(), f.树型框1.widget());
    EXPECT_GT(testsupport::darkPixels(image, tree), 20);
    const QRect grid = testsupport::areaIn(f.widget(), f.高级表格1.widget());
    EXPECT_GT(testsupport::darkPixels(image, grid), 200);
}

}  // namespace dispatchtest
