// The SMS centre page driven with real clicks and keys on copies of the new database with messages
// inserted as the web service would: the mailboxes, the search with its hint, the state texts,
// paging, the delete with its log entry, the send window opened to view, resend or write anew, and
// the cloud account behind its right.
#include "messaging/windows/messagingfixture.h"

#include "data/rights.h"
#include "messaging/receivedsms.h"
#include "messaging/windows/cloudsmssettingsform.h"
#include "messaging/windows/smscenterform.h"
#include "messaging/windows/smssendform.h"
#include "support/gridinput.h"
#include "support/htmlinput.h"
#include "support/pagertext.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"

#include <memory>
#include <string>
#include <vector>

namespace smscentertest {

// Runs the SMS centre as the operator with ID 1, whose row carries no rights of its own. The
// helpers insert messages, open the page and read or click its controls, so that the tests can
// compare plain lists of message IDs.
class SmsCenterTest : public MessagingTest {
protected:
    void SetUp() override
    {
        MessagingTest::SetUp();
        currentOperatorRow = RecordRow();
        currentOperatorRow.set("ID", "1");
    }
    // One message; texts as SQL texts (quotes doubled).
    void sms(int id, const std::string& number, const std::string& text, const std::string& box, const std::string& state)
    {
        // The day comes from the last digit of the ID: message 3 gets ZDRQ 2026-03-03 08:00 and RQ
        // 08:05 on the same day. IDs 1 to 9 give real dates.
        writeElsewhere("insert into dxsj (ID, HM, NR, SF, ZT, ZDRQ, RQ) values (" + std::to_string(id) + ", '" + number +
                       "', '" + text + "', '" + box + "', '" + state + "', '2026-03-0" + std::to_string(id % 10) +
                       " 08:00', '2026-03-0" + std::to_string(id % 10) + " 08:05')");
    }
    // Each row has its purpose. SF 1 puts 2 and 4 in the inbox, SF 2 puts 1, 3 and 5 in the sent
    // box. The text 138 occurs in the numbers of 1 and 3 and in the text of 4. The states cover
    // two known codes (3 and 5), a name shown as it is (发送中) and two values shown as blank (8 and
    // abc).
    void seedFive()
    {
        sms(1, "13800001111", "您的机器已修好", "2", "3");
        sms(2, "13912345678", "收到，谢谢", "1", "5");
        sms(3, "0755-138", "张师傅''s 报价", "2", "发送中");
        sms(4, "13700000000", "预约138号", "1", "8");
        sms(5, "13600000000", "草稿", "2", "abc");
    }
    std::unique_ptr<SmsCenterForm> open()
    {
        auto form = openPage<SmsCenterForm>("SmsCenterForm");
        // Does not stop the test, so each caller asserts the pointer again before using it.
        EXPECT_NE(nullptr, form);
        return form;
    }
    static std::vector<std::string> ids(const forms::EGrid& grid)
    {
        std::vector<std::string> out;
        // Row 0 holds the captions. Column 7 is the ID column, which has no width on screen but
        // can still be read.
        for (int r = 1; r < grid.rowCount(); ++r) out.push_back(grid.cellText(r, 7));
        return out;
    }
    static void clickNode(SmsCenterForm& form, int index)
    {
        // Index 0 is the root with every message, 1 the inbox and 2 the sent box.
        QTreeWidgetItem* item = testsupport::treeItem(form.树型框1, index);
        ASSERT_NE(nullptr, item);
        auto* view = static_cast<QTreeWidget*>(form.树型框1.widget());
        testsupport::click(view->viewport(), view->visualItemRect(item).center());
        forms::pumpEvents();
    }
    static void search(SmsCenterForm& form, const std::string& text)
    {
        // The click brings the focus, which takes the hint away; clearing the box then drops an
        // earlier search before the new text is typed, and Enter starts the search.
        testsupport::click(form.编辑框2.widget());
        form.编辑框2.setText("");
        testsupport::typeGbk(form.编辑框2.widget(), text);
        testsupport::key(form.编辑框2.widget(), Qt::Key_Return);
        forms::pumpEvents();
    }
    // Opens the send window from the step, records its mode and smsMessageId, and closes it.
    void expectSendWindow(const std::function<void()>& step, const std::string& mode, const std::string& id)
    {
        // If no window opens, this start value remains and the comparison of the mode fails.
        std::string seenMode = "<none>", seenId;
        platform::scriptedModalSteps().push_back([&](forms::Window& w) {
            auto* send = dynamic_cast<SmsSendForm*>(&w);
            ASSERT_NE(nullptr, send);
            seenMode = send->mode;
            // Read while the window is open, because the ID is handed over in a global variable.
            seenId = smsMessageId;
        });
        step();
        EXPECT_EQ(mode, seenMode);
        EXPECT_EQ(id, seenId);
    }
};

TEST_F(SmsCenterTest, OpensOnTheRootListingEveryMessageAndTheNodesFilterTheBoxes)
{
    seedFive();
    auto form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ("短信中心", form->caption());
    ASSERT_EQ(3, form->树型框1.count());
    EXPECT_EQ("短信管理|收信箱|已发信箱", form->树型框1.itemCaption(0) + "|" + form->树型框1.itemCaption(1) + "|" +
                                             form->树型框1.itemCaption(2));
    EXPECT_EQ(0, form->树型框1.parentIndex(1));
    EXPECT_EQ(0, form->树型框1.parentIndex(2));
    // The root is selected from the start, so the first listing is not limited to one box.
    EXPECT_EQ(0, form->树型框1.selectedIndex());

    forms::EGrid& grid = form->高级表格1;
    const std::vector<std::string> captions{"", "编号", "手机号", "生成时间", "发送时间", "状态", "短信内容", "ID"};
    const std::vector<int> widths{30, 40, 110, 120, 120, 80, 400, 0};
    ASSERT_EQ(8, grid.colCount());
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(captions[c], grid.cellText(0, c)) << c;
        EXPECT_EQ(widths[c], grid.columnWidth(c)) << c;
    }
    // The newest ID comes first, so row 1 is message 5 and row 5 is message 1.
    EXPECT_EQ((std::vector<std::string>{"5", "4", "3", "2", "1"}), ids(grid));
    // 编号 is the position on the page and not the ID: message 5 has number 1.
    EXPECT_EQ("1|13600000000|2026-03-05 08:00|2026-03-05 08:05",
              grid.cellText(1, 1) + "|" + grid.cellText(1, 2) + "|" + grid.cellText(1, 3) + "|" + grid.cellText(1, 4));
    // The state texts of the stored codes and names.
    EXPECT_EQ((std::vector<std::string>{"", "", "发送中", "收到短信", "发送短信成功"}),
              (std::vector<std::string>{grid.cellText(1, 5), grid.cellText(2, 5), grid.cellText(3, 5), grid.cellText(4, 5),
                                        grid.cellText(5, 5)}));

    clickNode(*form, 1);
    // Only the rows with SF 1, still with the newest first.
    EXPECT_EQ((std::vector<std::string>{"4", "2"}), ids(grid));
    clickNode(*form, 2);
    EXPECT_EQ((std::vector<std::string>{"5", "3", "1"}), ids(grid));
    clickNode(*form, 0);
    EXPECT_EQ(5u, ids(grid).size());

    // The current row's text in the memo.
    testsupport::clickCell(grid, 3, 2);
    // Row 3 is message 3. Its quote was doubled only for the SQL text, so a single one is stored
    // and shown.
    EXPECT_EQ("张师傅's 报价", form->编辑框1.text());
    EXPECT_TRUE(messages().empty());
}

TEST_F(SmsCenterTest, SearchesNumberAndTextAsTypedWithTheHintCountingAsEmpty)
{
    seedFive();
    auto form = open();
    ASSERT_TRUE(form);
    forms::EGrid& grid = form->高级表格1;
    EXPECT_EQ("输入 号码、内容", form->编辑框2.text());
    form->widget()->activateWindow();
    // The hint comes and goes with the focus, and focus events need an active window.
    QApplication::setActiveWindow(form->widget());
    forms::pumpEvents();

    clickNode(*form, 1);
    search(*form, "138");
    // The brackets matter: without them the box condition would bind to the text comparison alone,
    // and numbers from the sent box would be found as well.
    EXPECT_EQ("select * from dxsj  where (HM like '%138%' escape '\\' or NR like '%138%' escape '\\') and SF = '1' order by dxsj.ID desc",
              smsCenterQuery.getSql());
    // Message 4 matches by its text 预约138号, while 1 and 3 match by number but lie in the other
    // box.
    EXPECT_EQ((std::vector<std::string>{"4"}), ids(grid));
    EXPECT_EQ(form->编辑框2.widget(), form->widget()->focusWidget()) << "the focus comes back to the box";

    clickNode(*form, 0);
    search(*form, "138");
    EXPECT_EQ((std::vector<std::string>{"4", "3", "1"}), ids(grid));
    // The quote in the search text must reach the database as a plain character and not end the
    // SQL string.
    search(*form, "傅's");
    EXPECT_EQ((std::vector<std::string>{"3"}), ids(grid));
    EXPECT_TRUE(messages().empty());

    // Leaving the box empty brings the hint back, and Enter on the hint searches nothing.
    QApplication::setActiveWindow(form->widget());
    testsupport::click(form->编辑框2.widget());
    form->编辑框2.setText("");
    // A click into the grid moves the focus out of the empty box, which brings the hint back.
    testsupport::clickCell(grid, 1, 2);
    forms::pumpEvents();
    EXPECT_EQ("输入 号码、内容", form->编辑框2.text());
    // Added behind the page's back: had Enter on the hint started a search, the list would no
    // longer show message 3 alone.
    sms(6, "13500000000", "新的", "1", "5");
    testsupport::key(form->编辑框2.widget(), Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"3"}), ids(grid));
    // 刷新 searches with the hint as the empty text.
    clickTool(form->工具条_短信列表1, "刷新");
    // Message 6 appears now, which shows that the list was read again and without a search text.
    EXPECT_EQ((std::vector<std::string>{"6", "5", "4", "3", "2", "1"}), ids(grid));
    // Focus into the box takes the hint away.
    QApplication::setActiveWindow(form->widget());
    testsupport::click(form->编辑框2.widget());
    forms::pumpEvents();
    EXPECT_EQ("", form->编辑框2.text());
}

TEST_F(SmsCenterTest, PagesRestartTheirNumbersAndADeleteLogsAndReturnsToPageOne)
{
    std::string values;
    // All 150 rows go into one statement. The number ends in 1000 plus the ID, so message 50 has
    // 13800001050.
    for (int i = 1; i <= 150; ++i)
        values += std::string(values.empty() ? "" : ",") + "(" + std::to_string(i) + ", '1380000" + std::to_string(1000 + i) +
                  "', '第" + std::to_string(i) + "条', '2', '3')";
    writeElsewhere("insert into dxsj (ID, HM, NR, SF, ZT) values " + values);
    auto form = open();
    ASSERT_TRUE(form);
    forms::EGrid& grid = form->高级表格1;
    // A page holds 100 messages; the caption row makes it 101.
    ASSERT_EQ(101, grid.rowCount());
    EXPECT_EQ("共[150]", testsupport::pagerCountText(form->简单超文本框1.content()));
    ASSERT_TRUE(testsupport::clickShownText(form->简单超文本框1.view(), "下一页"));
    ASSERT_EQ(51, grid.rowCount());
    // Page 2 holds the IDs 50 down to 1, and its numbering starts at 1 again.
    EXPECT_EQ("1|50", grid.cellText(1, 1) + "|" + grid.cellText(1, 7));

    // 全选 ticks the page; delete without an answer of Yes keeps everything.
    testsupport::click(form->选择框1.widget());
    EXPECT_TRUE(grid.cellChecked(1, 0));
    EXPECT_TRUE(grid.cellChecked(50, 0));
    // The second click unticks the whole page, so the delete that follows has nothing to work on.
    testsupport::click(form->选择框1.widget());
    EXPECT_FALSE(grid.cellChecked(50, 0));
    clickTool(form->工具条_短信列表, "删除");
    EXPECT_EQ((std::vector<std::string>{"请选择要删除的信息！"}), messages());

    // Rows 1 and 3 of page 2 are the messages 50 and 48.
    testsupport::clickTickBox(grid, 1, 0);
    testsupport::clickTickBox(grid, 3, 0);
    platform::clearShownMessages();
    // The answer has to be scripted before the click, because the question comes up while the
    // click is being handled.
    answer("是");
    clickTool(form->工具条_短信列表, "删除");
    EXPECT_EQ((std::vector<std::string>{"确定要删除已选择的信息条目吗？\r\n\r\n删除后不能恢复！！", "数据已删除！"}), messages());
    EXPECT_EQ("148", sqliteTool("select count(*) from dxsj"));
    EXPECT_EQ("", sqliteTool("select ID from dxsj where ID in (48, 50)"));
    // One log entry covers the whole delete and names the phone numbers in the order of the list,
    // 50 before 48.
    EXPECT_EQ(utf8(u8"删除【短信数据】电话号码为：{13800001050,13800001048}|0"),
              gbkColumnByTools("select SZ, DJID from czjl order by ID desc limit 1"));
    // Page 2 would have 49 rows now, 48 messages and the captions, so 101 can only be the first
    // page.
    ASSERT_EQ(101, grid.rowCount()) << "back on page 1";
    EXPECT_EQ("1|150", grid.cellText(1, 1) + "|" + grid.cellText(1, 7));
    EXPECT_EQ("共[148]", testsupport::pagerCountText(form->简单超文本框1.content()));
}

TEST_F(SmsCenterTest, AMessageReceivedAfterTheNewestWasDeletedTakesANewIdWhichTheListsDeleteLeaves)
{
    seedFive();
    auto form = open();
    ASSERT_TRUE(form);
    forms::EGrid& grid = form->高级表格1;
    // Makes sure that row 1 is message 5 before it disappears from the database.
    ASSERT_EQ("5|13600000000", grid.cellText(1, 7) + "|" + grid.cellText(1, 2));
    // Another workstation deletes the newest message; then the same number writes again.
    writeElsewhere("delete from dxsj where ID = 5");
    messaging::SmsRecord again;
    again.index = "3";
    again.phone = "13600000000";
    again.text = "再问一下";
    again.time = "2026-03-06 09:00:00";
    // An empty result means that the message was stored.
    ASSERT_EQ("", messaging::storeReceivedSms({again}));
    // The ID 5 is not given out again. Otherwise the row still on screen would stand for the new
    // message, and its delete would remove the wrong one.
    EXPECT_EQ(utf8(u8"6|13600000000|再问一下|1"), gbkColumnByTools("select ID, HM, NR, SF from dxsj where ID > 4"));

    // The list still shows the deleted message: its delete writes nothing and names it.
    testsupport::clickTickBox(grid, 1, 0);
    platform::clearShownMessages();
    answer("是");
    clickTool(form->工具条_短信列表, "删除");
    EXPECT_EQ((std::vector<std::string>{"确定要删除已选择的信息条目吗？\r\n\r\n删除后不能恢复！！",
                                        "短信【13600000000】已被其他工作站删除，本次没有写入任何数据。"}),
              messages());
    // Message 6 is untouched although it has the same phone number as the row that was ticked.
    EXPECT_EQ("1,2,3,4,6", sqliteTool("select group_concat(ID) from (select ID from dxsj order by ID)"));
    EXPECT_EQ("6", grid.cellText(1, 7)) << "the list reads its page again";
}

TEST_F(SmsCenterTest, DoubleClickAndResendOpenTheSendWindowWithModeAndId)
{
    seedFive();
    auto form = open();
    ASSERT_TRUE(form);
    forms::EGrid& grid = form->高级表格1;
    // Row 2 shows message 4, and the double click opens it to be viewed.
    expectSendWindow([&] { testsupport::doubleClickCell(grid, 2, 2); }, "查看", "4");
    expectSendWindow(
        [&] {
            testsupport::clickCell(grid, 3, 2);
            // Queued before the right click, because the menu takes its choice from the script
            // when it opens.
            choose("重发");
            testsupport::clickCell(grid, 3, 2, Qt::RightButton);
        },
        "重发", "3");
    // A leftover order ID must not pass into a new message. The empty ID expected below shows the
    // same for smsMessageId, which was 3 in the step before.
    smsOrderId = "77";
    expectSendWindow([&] { clickTool(form->工具条_短信列表, "发信"); }, "新增", "");
    EXPECT_EQ("", smsOrderId);

    // A double click on the header opens nothing.
    platform::shownModals().clear();
    QHeaderView* header = testsupport::gridView(grid)->horizontalHeader();
    // Aims 20 pixels into the phone number column of the heading, where a double click on a data
    // row would open the window.
    testsupport::doubleClick(header->viewport(), QPoint(header->sectionViewportPosition(2) + 20, header->height() / 2));
    forms::pumpEvents();
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_TRUE(messages().empty());
}

TEST_F(SmsCenterTest, AccountSettingsOpenOnlyWithTheRightOfTheSystemSettings)
{
    auto form = open();
    ASSERT_TRUE(form);
    bool opened = false;
    // The step runs when a modal window opens; the cast tells whether it is the account window.
    platform::scriptedModalSteps().push_back([&opened](forms::Window& w) { opened = dynamic_cast<CloudSmsSettingsForm*>(&w); });
    clickTool(form->工具条_短信列表, "帐号设置");
    EXPECT_TRUE(opened);

    // The same click is repeated as another operator, who has a rights text of his own and is
    // refused.
    currentOperatorRow.set("ID", "5");
    currentOperatorRow.set("QX", "#0000=1#1121=0#");
    // Nothing may be left from the first part, or the check for no opened window would mean
    // nothing.
    platform::scriptedModalSteps().clear();
    platform::shownModals().clear();
    clickTool(form->工具条_短信列表, "帐号设置");
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_EQ((std::vector<std::string>{"您无权操作此模块！"}), messages());
}

TEST_F(SmsCenterTest, Rendering)
{
    seedFive();
    auto form = open();
    ASSERT_TRUE(form);
    // Fills the memo with the text of row 3, so that its area has something to show.
    testsupport::clickCell(form->高级表格1, 3, 2);
    const std::string path = testsupport::renderingPath("messaging", "sms_center");
    ASSERT_TRUE(form->savePng(path));
    const QImage image = testsupport::readRendering(path);
    // The limits only tell a drawn area from a blank one; the picture is not compared with a
    // stored one.
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->高级表格1.widget())), 200);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->树型框1.widget())), 50);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->编辑框1.widget())), 20);
}

}  // namespace smscentertest
