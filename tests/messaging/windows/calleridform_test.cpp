/*
 * Drives the incoming-call window through its widgets and checks what it shows, stores and asks to
 * open. Calls are written into the log table ldrz from outside the window, made() creates the
 * window hidden, and tel() refills and shows it. Selecting a call sets the global callerCustomerId
 * and fills the details, the order history and the memo list, which the tests read back. Requests
 * for other windows end in recording factories, so their order and arguments can be compared in
 * `opened`. The clock is pinned, so "today" changes only when a test moves it.
 */
#include "messaging/windows/messagingfixture.h"

#include "common/modules/windowinputs.h"
#include "data/rights.h"
#include "messaging/windows/calleridform.h"
#include "messaging/windows/calleridformdata.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/gbktext.h"
#include "platform/ini.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"

#include <QToolButton>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace {

// The incoming-call window on 5 March 2026, opened as the main window and "tel" open it.
class CallerIdFormTest : public MessagingTest {
protected:
    // The base fixture comes first, then the globals the window shares with the rest of the
    // program are reset so nothing leaks in from an earlier test. The tests run as operator "1"
    // without a QX entry unless they change the row.
    void SetUp() override
    {
        MessagingTest::SetUp();
        platform::setClockForTesting([] { return platform::makeDateTime(2026, 3, 5, 10, 30); });
        callerCustomerId.clear();
        currentOperatorRow = RecordRow();
        currentOperatorRow.set("ID", "1");
        // The factory notes the globals at the moment of the request and returns null, so no real
        // window is built. The order ID and source tag travel in globals, which is why the request
        // itself is ignored.
        registerWindow("WorkOrderForm", [this](const WindowRequest&) -> std::unique_ptr<forms::Window> {
            opened.push_back("WorkOrderForm|" + workOrderId + "|" + workOrderSourceTag);
            return nullptr;
        });
        registerWindow("PartnerEditForm", [this](const WindowRequest& r) -> std::unique_ptr<forms::Window> {
            opened.push_back("PartnerEditForm|" + r.tag + "|" + partnerEditId);
            return nullptr;
        });
        registerWindow("ComplaintForm", [this](const WindowRequest& r) -> std::unique_ptr<forms::Window> {
            opened.push_back("ComplaintForm|" + r.tag + "|" + complaintKindId + "|" + complaintId);
            return nullptr;
        });
    }
    // Windows are closed and their events pumped while the factories and the pinned clock still
    // exist. The factories capture this fixture, so they must be unregistered before it goes.
    void TearDown() override
    {
        closeOwnedWindows();
        forms::pumpEvents();
        for (const char* name : {"WorkOrderForm", "PartnerEditForm", "ComplaintForm"}) registerWindow(name, nullptr);
        platform::setClockForTesting({});
        MessagingTest::TearDown();
    }
    // The window as the main window makes it: hidden and unfilled.
    CallerIdForm* made()
    {
        openWindow("CallerIdForm", {WindowPlacement::Owned, nullptr, std::string()});
        return form();
    }
    // Looks the window up by name on each call and gives null when none is loaded, which is how a
    // test can tell a destroyed window from a hidden one.
    static CallerIdForm* form() { return dynamic_cast<CallerIdForm*>(forms::findLoadedForm("CallerIdForm")); }
    // "tel": refills and shows the window.
    static CallerIdForm* tel()
    {
        // The window is looked up after the routine has run, so the result may be one that the
        // routine itself created.
        runRoutine("loadRecentCalls");
        forms::pumpEvents();
        return form();
    }
    void call(int id, const std::string& number, const std::string& day, const std::string& time = "10:00",
              const std::string& memo = {})
    {
        // Only the number has its quotes doubled. The day, time and memo go into the statement as
        // they are, so callers must pass them without quotes.
        writeElsewhere("insert into ldrz (ID, LDHM, RQ, SJ, LY, FX) values (" + std::to_string(id) + ", '" +
                       platform::replaceGbkText(number, "'", "''") + "', '" +
                       day + "', '" + time + "', '" + memo + "', '1')");
    }
    static std::vector<std::string> column(const forms::EGrid& grid, int col)
    {
        std::vector<std::string> out;
        // Row 0 is the heading, so a grid without data gives an empty vector while its rowCount()
        // is 1.
        for (int r = 1; r < grid.rowCount(); ++r) out.push_back(grid.cellText(r, col));
        return out;
    }
    static void clickTool(CallerIdForm& f, const std::string& caption)
    {
        // Captions are compared after trimming both ends, so the leading blank in " 保 存" does not
        // matter but the inner one does. Hidden buttons are skipped, so the page with the toolbar
        // has to be in front.
        for (QToolButton* b : f.工具条留言.widget()->findChildren<QToolButton*>())
            if (b->isVisible() && b->text().trimmed() == QString::fromStdString(platform::gbkToUtf8(caption)).trimmed()) {
                testsupport::click(b);
                forms::pumpEvents();
                return;
            }
        // This marks the test as failed but does not stop it; the checks after the call still run.
        ADD_FAILURE() << "no tool button";
    }
    static void clickButton(forms::Control& button)
    {
        testsupport::click(button.widget());
        forms::pumpEvents();
    }
    // Customer 501 张三'店 on a mobile, with order 601 on its ID and order 602 of a stranger who gave
    // the same number.
    void seedCustomer()
    {
        writeElsewhere("insert into khsj (ID, MC, GDDH, YDDH, LXDZ, CZ, DZYJ, JDRQ) values (501, '张三''店', "
                       "'13912345678', '', '深圳', '', 'z@s.cn', '2026-01-02')");
        // Order 601 carries a different phone and order 602 an empty DWID, so each way of looking
        // up history finds exactly one of them and the ID shown tells which way was used.
        writeElsewhere("insert into wxsj (ID, BH, KID, DWID, GDDH, WGRQ, DQPP, WXYXM) values (601, 'WX601', '1', '501', "
                       "'0755-1', '2026-02-01', '美的', '李工')");
        writeElsewhere("insert into wxsj (ID, BH, KID, DWID, GDDH) values (602, 'WX602', '1', '', '13912345678')");
    }

    std::vector<std::string> opened;
};

TEST_F(CallerIdFormTest, MadeHiddenAndShownByTelWithTodaysNewestFifty)
{
    for (int id = 1; id <= 60; ++id) call(id, "1380000" + std::to_string(1000 + id), "2026-03-05");
    // RQ may hold a time after the date. This row must still count as today's, which a plain
    // comparison with "2026-03-05" would miss.
    call(61, "13811112222", "2026-03-05 23:59", "23:59");
    call(62, "13833334444", "2026-03-04", "09:00");
    call(63, "13855556666", "2026-03-06", "09:00");
    CallerIdForm* f = made();
    ASSERT_NE(nullptr, f);
    EXPECT_FALSE(f->widget()->isVisible());
    EXPECT_EQ(1, f->高级表格今日.rowCount());

    ASSERT_EQ(f, tel());
    EXPECT_TRUE(f->widget()->isVisible());
    // Column 2 holds the call's ID. There are 61 calls for today, and the newest fifty run from 61
    // down to 12; calls 62 and 63 belong to the neighbouring days and must not appear.
    const std::vector<std::string> ids = column(f->高级表格今日, 2);
    // Fatal on purpose, because front() and back() below need a filled vector.
    ASSERT_EQ(50u, ids.size());
    EXPECT_EQ("61", ids.front());
    EXPECT_EQ("12", ids.back());
    EXPECT_EQ("2026-03-05 23:59 23:59", f->高级表格今日.cellText(1, 1));
    // Only number and time show.
    EXPECT_EQ(0, f->高级表格今日.rowHeight(0));
    EXPECT_EQ(0, f->高级表格今日.columnWidth(2));
    // The newest call is selected.
    EXPECT_EQ(1, f->高级表格今日.focusRow());
}

TEST_F(CallerIdFormTest, NextDayWithoutCallsShowsAnEmptyListAndKeepsTheLastCaller)
{
    seedCustomer();
    call(1, "13912345678", "2026-03-05");
    CallerIdForm* f = made();
    tel();
    ASSERT_EQ("501", callerCustomerId);
    const std::string details = f->编辑框详情.text();
    // Midnight passes while the window is only hidden, so the same window is refilled for a day
    // that has no calls.
    platform::setClockForTesting([] { return platform::makeDateTime(2026, 3, 6, 8, 0); });
    f->askToClose();
    ASSERT_EQ(f, tel());
    EXPECT_TRUE(f->widget()->isVisible());
    // Only the heading row is left. With no call to select, the details, history and memo list
    // keep what the previous selection put there.
    EXPECT_EQ(1, f->高级表格今日.rowCount());
    EXPECT_EQ(details, f->编辑框详情.text());
    EXPECT_EQ((std::vector<std::string>{"601"}), column(f->高级表格历史, 7));
    EXPECT_EQ(1, f->超级列表框留言.count());
}

TEST_F(CallerIdFormTest, NumbersAreNormalisedBeforeTheyAreLookedUp)
{
    // Pairs of logged number and expected lookup number. Without its leading 0, "01012345678" has
    // ten digits and loses the two-digit area code 10, while "07551234567" also has ten but loses
    // the three-digit 755. When eleven characters remain, as in "75512345678", nothing more is
    // cut.
    const std::pair<const char*, const char*> cases[] = {
        {"013912345678", "13912345678"},  // trunk 0 before a mobile
        {"01012345678", "12345678"},      // 0 + 10 + 8 digits
        {"02112345678", "12345678"},      // 0 + 21 + 8 digits
        {"075512345678", "75512345678"},  // 11 characters remain after the 0
        {"07551234567", "1234567"},       // 0 + 755 + 7 digits
        {"13912345678", "13912345678"},   // no trunk 0
        {"0", ""},
        {"010", ""},
        {"", ""},
    };
    for (const auto& [number, expected] : cases) EXPECT_EQ(expected, callerid::normaliseCallerNumber(number)) << number;
}

TEST_F(CallerIdFormTest, SelectedCallShowsItsCustomerAndHistoryByCustomerOrByPhone)
{
    seedCustomer();
    // The log has a trunk 0 that the customer's stored number lacks, so the customer is found only
    // if the number is normalised first.
    call(1, "013912345678", "2026-03-05", "10:01");
    CallerIdForm* f = made();
    tel();
    // The empty YDDH and CZ columns of the customer give no line in the expected details.
    EXPECT_EQ("501", callerCustomerId);
    // The box may hand its lines back with either line end.
    EXPECT_EQ("姓名： 张三'店\n电话1： 13912345678\n地址： 深圳\n邮件： z@s.cn\n日期： 2026-01-02\n",
              platform::replaceGbkText(f->编辑框详情.text(), "\r\n", "\n"));
    EXPECT_TRUE(f->按钮修改客户.enabled());
    // Column 7 is the order's ID, column 0 its BH and column 6 its WXYXM.
    EXPECT_EQ((std::vector<std::string>{"601"}), column(f->高级表格历史, 7));
    EXPECT_EQ((std::vector<std::string>{"WX601"}), column(f->高级表格历史, 0));
    EXPECT_EQ((std::vector<std::string>{"李工"}), column(f->高级表格历史, 6));

    // Ticking is stored at once and shows at the next selection.
    clickButton(f->选择框按电话);
    // The setting is kept in the ini file as the text 真 or 假. The history on screen stays at order
    // 601 until a call is selected again.
    EXPECT_EQ("真", platform::getPrivateProfileString("来电录音", "按电话", "", sysIniPath));
    EXPECT_EQ((std::vector<std::string>{"601"}), column(f->高级表格历史, 7));
    tel();
    // With the box ticked the number decides even though the customer is known, so the stranger's
    // order 602 replaces 601.
    EXPECT_EQ((std::vector<std::string>{"602"}), column(f->高级表格历史, 7));

    // A number no customer has: history by phone only.
    writeElsewhere("insert into wxsj (ID, BH, KID, YDDH) values (603, 'WX603', '1', '75588776655')");
    // Without its 0 the number is 75588776655, eleven characters, and matches YDDH of order 603.
    // Having the highest ID, this call is the one tel() selects.
    call(2, "075588776655", "2026-03-05", "10:02");
    tel();
    EXPECT_EQ("", callerCustomerId);
    EXPECT_EQ("", f->编辑框详情.text());
    EXPECT_FALSE(f->按钮修改客户.enabled());
    EXPECT_EQ((std::vector<std::string>{"603"}), column(f->高级表格历史, 7));
    clickButton(f->选择框按电话);
    EXPECT_EQ("假", platform::getPrivateProfileString("来电录音", "按电话", "", sysIniPath));
    // With the box unticked the history goes by customer. This number has none, so the list must
    // be empty and must not keep order 603.
    tel();
    EXPECT_TRUE(column(f->高级表格历史, 7).empty());
}

TEST_F(CallerIdFormTest, QuoteInALoggedNumberStaysInsideTheLookups)
{
    seedCustomer();
    // call() doubles the quotes, so the log holds exactly this text. Put unescaped into a
    // condition, it could match every row and bring up customer 501 and the seeded orders.
    call(1, "1' or '1'='1", "2026-03-05");
    CallerIdForm* f = made();
    tel();
    EXPECT_EQ("", callerCustomerId);
    EXPECT_TRUE(column(f->高级表格历史, 7).empty());
    // The memo list must still find the call by its own odd number.
    EXPECT_EQ(1, f->超级列表框留言.count());
}

TEST_F(CallerIdFormTest, MemosOfTheNumberAreSavedAndClearedWithQuotes)
{
    call(1, "13912345678", "2026-03-04", "09:00", "昨天的");
    call(2, "13912345678", "2026-03-05", "10:00", "");
    // This number normalises to the same value as the others but is logged differently, which
    // shows below that memos are grouped by the number as logged.
    call(3, "013912345678", "2026-03-05", "09:00", "另一个号码");
    CallerIdForm* f = made();
    tel();
    // Row 1 is call 3, the highest ID; choose call 2.
    ASSERT_EQ("3", f->高级表格今日.cellText(1, 2));
    testsupport::clickCell(f->高级表格今日, 2, 0);
    forms::pumpEvents();
    // Calls 2 and 1 are listed, newest first, and call 3 is left out. The current entry is the
    // call chosen in the grid.
    ASSERT_EQ(2, f->超级列表框留言.count());
    EXPECT_EQ(2, f->超级列表框留言.itemValue(f->超级列表框留言.currentIndex()));
    EXPECT_EQ("昨天的", f->超级列表框留言.itemText(1, 2));

    // The memo is edited on the second page, which has to be in front before the box can be
    // clicked and typed into.
    f->高级选择夹1.setCurrentItem(1);
    forms::pumpEvents();
    f->编辑框留言.setText(std::string());
    testsupport::click(f->编辑框留言.widget());
    testsupport::typeGbk(f->编辑框留言.widget(), "客户's 留言");
    forms::pumpEvents();
    clickTool(*f, " 保 存");
    EXPECT_EQ("数据保成成功！", lastMessage());
    EXPECT_EQ("客户's 留言", stored("select LY from ldrz where ID = 2"));
    EXPECT_EQ("客户's 留言", f->超级列表框留言.itemText(0, 2));
    // Saving must touch the chosen call only, though call 1 has the same number.
    EXPECT_EQ("昨天的", stored("select LY from ldrz where ID = 1"));

    // The older call's memo, then cleared after the question; No keeps it.
    f->超级列表框留言.choose(1);
    forms::pumpEvents();
    EXPECT_EQ("昨天的", f->编辑框留言.text());
    // The reply is set before the click because the question is asked while the click is being
    // handled.
    answer("否");
    clickTool(*f, " 删 除");
    EXPECT_EQ("确定要删除留言吗？", lastMessage());
    EXPECT_EQ("昨天的", stored("select LY from ldrz where ID = 1"));
    answer("是");
    clickTool(*f, " 删 除");
    EXPECT_EQ("数据删除成功！", lastMessage());
    EXPECT_EQ("", stored("select LY from ldrz where ID = 1"));
    EXPECT_EQ("", f->编辑框留言.text());
    EXPECT_EQ("", f->超级列表框留言.itemText(1, 2));

    // 此次留言 goes back to the newest call of today and its memo.
    clickTool(*f, "此次留言");
    // Row 1 is call 3, so the memo list switches to that call's number as well.
    EXPECT_EQ(1, f->高级表格今日.focusRow());
    EXPECT_EQ(3, f->超级列表框留言.itemValue(f->超级列表框留言.currentIndex()));
    EXPECT_EQ("另一个号码", f->编辑框留言.text());
}

// Another workstation writes or deletes the memo of call 2 after this window showed it: neither the
// save nor the clear overwrites it, the refusal names the call, and 是 shows the memo as stored.
TEST_F(CallerIdFormTest, AMemoChangedOrDeletedElsewhereSinceShownIsNotOverwritten)
{
    struct Case {
        bool save;              // 保存 with a typed memo, else 删除
        const char* elsewhere;  // "" for none
        const char* answer;     // to the refusal's question
        const char* message;    // the last box, from its start
        const char* stored;     // LY of call 2 afterwards ("-" when the call is gone)
        const char* inBox;      // the memo box afterwards
    };
    // Only the start of the refusal; the question that follows it is not compared.
    const char* const kChanged = "来电“13912345678 2026-03-05”的留言在本窗口打开后已被其他工作站修改，本次没有写入任何数据。";
    // For a changed memo, 否 leaves the box alone and 是 loads the stored text: with "新的" typed and
    // "另一台的" stored, the box ends as "新的" or "另一台的". A deleted call asks nothing, since there is
    // no stored memo to show, and the box keeps its text.
    const Case cases[] = {
        {true, "", "", "数据保成成功！", "新的", "新的"},
        {true, "update ldrz set LY = '另一台的' where ID = 2", "否", kChanged, "另一台的", "新的"},
        {true, "update ldrz set LY = '另一台的' where ID = 2", "是", kChanged, "另一台的", "另一台的"},
        {true, "delete from ldrz where ID = 2", "", "来电“13912345678 2026-03-05”的留言已被其他工作站删除，本次没有写入任何数据。", "-",
         "新的"},
        {false, "", "", "数据删除成功！", "", ""},
        {false, "update ldrz set LY = '另一台的' where ID = 2", "否", kChanged, "另一台的", "原来的"},
        {false, "delete from ldrz where ID = 2", "", "来电“13912345678 2026-03-05”的留言已被其他工作站删除，本次没有写入任何数据。", "-",
         "原来的"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.save ? "save " : "clear ") + c.elsewhere + " " + c.answer);
        // Each case uses call 2 again, so the log is emptied first. The window is closed at the
        // end of the loop so that no shown memo carries over.
        writeElsewhere("delete from ldrz");
        call(2, "13912345678", "2026-03-05", "10:00", "原来的");
        CallerIdForm* f = made();
        tel();
        testsupport::clickCell(f->高级表格今日, 1, 0);
        forms::pumpEvents();
        f->高级选择夹1.setCurrentItem(1);
        f->超级列表框留言.choose(0);
        forms::pumpEvents();
        // Makes sure the window has shown the original memo; a later change elsewhere is judged
        // against that.
        ASSERT_EQ("原来的", f->编辑框留言.text());
        if (c.save) {
            f->编辑框留言.setText(std::string());
            testsupport::click(f->编辑框留言.widget());
            testsupport::typeGbk(f->编辑框留言.widget(), "新的");
            forms::pumpEvents();
        }
        // Must come after the memo was chosen and typed. Written earlier, the change would simply
        // be shown and there would be no conflict.
        if (*c.elsewhere) writeElsewhere(c.elsewhere);
        // Clearing first asks for confirmation, and only then can the refusal ask its own
        // question, so the two replies are given in that order.
        if (!c.save) answer("是");
        if (*c.answer) answer(c.answer);
        clickTool(*f, c.save ? " 保 存" : " 删 除");
        // rfind with position 0 can match only at the start, so this is a "begins with" check.
        EXPECT_EQ(0u, lastMessage().rfind(c.message, 0)) << lastMessage();
        // The '-' tells a deleted call from one whose memo is an empty text. A null LY would also
        // read as '-'.
        EXPECT_EQ(c.stored, stored("select ifnull((select LY from ldrz where ID = 2), '-')"));
        EXPECT_EQ(c.inBox, f->编辑框留言.text());
        closeOwnedWindows();
        forms::pumpEvents();
    }
}

TEST_F(CallerIdFormTest, NewOrderComesTaggedWithTheCustomerOrTheNumber)
{
    seedCustomer();
    CallerIdForm* f = made();
    tel();
    // No call has been logged yet, so the button has nothing to register and must open no window.
    clickButton(f->按钮工单登记);
    EXPECT_EQ("没有选择今日电话号码", lastMessage());
    EXPECT_TRUE(opened.empty());

    call(1, "013912345678", "2026-03-05", "10:01");
    call(2, "02088887777", "2026-03-05", "10:02");
    // A leftover order ID. It must be cleared before the window opens, which shows as the empty
    // field between the bars in the expected entries.
    workOrderId = "77";
    tel();
    ASSERT_EQ("02088887777", f->高级表格今日.cellText(1, 0));
    clickButton(f->按钮工单登记);
    testsupport::clickCell(f->高级表格今日, 2, 0);
    forms::pumpEvents();
    clickButton(f->按钮工单登记);
    // Call 2 has no customer, so its tag is a dash and the number as logged, with its 0. Call 1
    // belongs to customer 501, so its tag ends in the ID without a dash.
    EXPECT_EQ((std::vector<std::string>{"WorkOrderForm||来电wxsj_-02088887777", "WorkOrderForm||来电wxsj_501"}), opened);
}

TEST_F(CallerIdFormTest, NewOrderAndHistoryOrdersNeedTheirRights)
{
    seedCustomer();
    call(1, "13912345678", "2026-03-05");
    CallerIdForm* f = made();
    tel();
    ASSERT_EQ(1, f->高级表格历史.rowCount() - 1);
    // A different operator with a QX text that sets both entries to 0. The button and the
    // double-click are each refused, with different messages.
    currentOperatorRow.set("ID", "5");
    currentOperatorRow.set("QX", "#0000=1#913101=0#913102=0#");
    clickButton(f->按钮工单登记);
    EXPECT_EQ(kModuleRefusedText, lastMessage());
    testsupport::doubleClickCell(f->高级表格历史, 1, 0);
    forms::pumpEvents();
    EXPECT_EQ("您无权操作此模块！", lastMessage());
    EXPECT_TRUE(opened.empty());

    // With both entries absent from QX the double-click is let through.
    currentOperatorRow.set("QX", "#0000=1#");
    // Emptied so that the recorded entry proves an order from the history is opened by its ID
    // alone, without a caller tag.
    workOrderSourceTag.clear();
    // QTest's clock moves on past the double-click interval after every release: the next two
    // clicks make a double-click of their own.
    testsupport::doubleClickCell(f->高级表格历史, 1, 0);
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"WorkOrderForm|601|"}), opened);
    EXPECT_TRUE(f->高级表格历史.enabled());
}

TEST_F(CallerIdFormTest, CustomerAndComplaintButtonsOpenTheirEditors)
{
    seedCustomer();
    call(1, "13912345678", "2026-03-05");
    CallerIdForm* f = made();
    tel();
    // A leftover ID that adding a customer must clear and editing must replace with 501. The same
    // is tried with complaintId below.
    partnerEditId = "9";
    clickButton(f->按钮新增客户);
    clickButton(f->按钮修改客户);
    complaintId = "4";
    clickButton(f->按钮投诉登记);
    EXPECT_EQ((std::vector<std::string>{"PartnerEditForm|新增|", "PartnerEditForm|修改|501", "ComplaintForm|新增|35|"}), opened);
}

TEST_F(CallerIdFormTest, TitleBarHidesWhileCancelDestroysAndTelMakesItAgain)
{
    seedCustomer();
    call(1, "13912345678", "2026-03-05");
    CallerIdForm* f = made();
    tel();
    // A false result means the close was refused: the window is hidden but stays loaded, and the
    // current customer is kept.
    EXPECT_FALSE(f->askToClose());
    EXPECT_FALSE(f->widget()->isVisible());
    EXPECT_EQ(f, form());
    EXPECT_EQ("501", callerCustomerId);

    tel();
    clickButton(f->超级按钮取消);
    // The window is gone, so f must not be used from here on; form() looks it up afresh.
    EXPECT_EQ(nullptr, form());
    EXPECT_EQ("", callerCustomerId);

    CallerIdForm* again = tel();
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(again->widget()->isVisible());
    // The heading and the one call, filled in by tel() without made() having been called.
    EXPECT_EQ(2, again->高级表格今日.rowCount());
}

TEST_F(CallerIdFormTest, Rendering)
{
    seedCustomer();
    call(1, "013912345678", "2026-03-05", "10:01");
    call(2, "02088887777", "2026-03-05", "10:02");
    CallerIdForm* f = made();
    tel();
    // Row 2 is call 1, the one with a customer. Call 2 matches nobody and would leave the areas
    // measured below without text.
    testsupport::clickCell(f->高级表格今日, 2, 0);
    forms::pumpEvents();
    const std::string path = testsupport::renderingPath("messaging", "callerid_window");
    ASSERT_TRUE(f->savePng(path));
    const QImage image = testsupport::readRendering(path);
    ASSERT_FALSE(image.isNull());
    // A count of dark pixels shows that text was drawn without tying the test to an exact picture.
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f->widget(), f->编辑框详情.widget())), 50);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f->widget(), f->高级表格历史.widget())), 50);
}

}  // namespace
