/*
 * Drives the SMS window with clicks, keystrokes and scripted answers, then compares its lists,
 * captions and messages, the database rows and the recorded cloud requests with what is expected.
 * Tests seed their rows and set the order or message global before the window loads, because
 * loading reads them. Cloud replies, menu choices, answers and modal steps are queued ahead of the
 * action that uses them up, so their order matters. A few tests call the number check, the counter
 * and the call push directly, without a window.
 */
#include "messaging/windows/messagingfixture.h"

#include "common/picker/pickerform.h"
#include "messaging/cloudsms.h"
#include "messaging/smstext.h"
#include "messaging/windows/smssendform.h"
#include "platform/forms/superbtn.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"

#include <QToolButton>

#include <memory>

namespace {

class SmsSendTest : public MessagingTest {
protected:
    // Order 101 of customer 张三'店 (fixed line and mobile), with the repairers 李工 (fixed line
    // of 12 bytes and mobile) and 王工 (a five-digit line, too short to list, and a mobile).
    void seedOrder()
    {
        // The rows hang together by ID: wxyg holds the order in DJID and the repairer in YGID, so
        // both repairers reach the list through order 101.
        writeElsewhere("insert into ygsj (ID, MC, DH, SJ) values (501, '李工', '0755-8888888', '13800000001')");
        writeElsewhere("insert into ygsj (ID, MC, DH, SJ) values (502, '王工', '12345', '13700000002')");
        // KID '1' is what lets the order be listed; the same order with '2' lists nothing. The
        // doubled quote stores a single one, so the name also shows that quotes come through
        // whole.
        writeElsewhere("insert into wxsj (ID, BH, KID, KHXM, GDDH, YDDH, BZ) values (101, 'WX101', '1', '张三''店', "
                       "'010-12345678', '13912345678', '订单备注')");
        writeElsewhere("insert into wxyg (ID, DJID, YGID, RQ) values (9001, '101', '501', '员工日期')");
        writeElsewhere("insert into wxyg (ID, DJID, YGID) values (9002, '101', '502')");
    }
    std::unique_ptr<SmsSendForm> open(const std::string& mode)
    {
        // The mode goes to the constructor, but the data is read in load(), so the order or
        // message ID must be set before this call. Pumping the events lets queued work finish
        // before a test looks at the window.
        auto form = std::make_unique<SmsSendForm>(mode);
        form->load();
        forms::pumpEvents();
        return form;
    }
    // Each row as number|name, "*" marking a ticked one.
    static std::vector<std::string> rows(const forms::ListView& list)
    {
        std::vector<std::string> out;
        for (int r = 0; r < list.count(); ++r)
            out.push_back(list.itemText(r, 0) + "|" + list.itemText(r, 1) + (list.itemChecked(r) ? "*" : ""));
        return out;
    }
    static void typeInto(forms::EditBox& box, const std::string& text)
    {
        // The click puts the focus in the box, so the keystrokes land there. What the box already
        // holds stays: 70 characters and then "y" make 71.
        testsupport::click(box.widget());
        testsupport::typeGbk(box.widget(), text);
        forms::pumpEvents();
    }
    void addTyped(SmsSendForm& form, const std::string& number, const std::string& name)
    {
        // Both boxes are emptied first because a number stays in its box after it was added, and
        // typing would append to it.
        form.编辑框增加号.setText(std::string());
        form.编辑框增加名.setText(std::string());
        typeInto(form.编辑框增加名, name);
        typeInto(form.编辑框增加号, number);
        // Enter in the number box adds the row, so the name has to be typed before it.
        testsupport::key(form.编辑框增加号.widget(), Qt::Key_Return);
        forms::pumpEvents();
    }
    // The value of one field of a recorded request.
    static std::string field(const std::string& request, const std::string& name)
    {
        // The leading "&" on both sides lets the first field match too, and keeps a name from
        // matching the end of a longer one, such as "uid" in "smsuid".
        const std::string head = "&" + name + "=";
        const std::size_t at = ("&" + request).find(head);
        // A missing field gives a marker of its own, so that it can be told from one sent with an
        // empty value.
        if (at == std::string::npos) return "<none>";
        // The search ran on a copy shifted by one, hence the -1. In "sign=sendsms&phone=1" the
        // head "&phone=" is found at 13, so the value starts at 13 + 7 - 1 = 19 of the request
        // itself.
        const std::size_t start = at + head.size() - 1;
        // For the last field find() gives npos, and the length then reaches past the end, where
        // substr() stops by itself. The value stays percent-encoded.
        return request.substr(start, request.find('&', start) - start);
    }
};

TEST_F(SmsSendTest, MobileNumberCheck)
{
    // Eleven digits pass with 3, 4, 5, 7 or 8 in second place, while 2 and 6 there are refused.
    // 10086 passes although it has five digits. The others fail by one thing each: a digit too
    // many, a digit too few, a comma or a letter among eleven characters, or no text at all.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"13912345678", true}, {"14912345678", true}, {"15912345678", true}, {"17912345678", true},
                 {"18912345678", true}, {"12912345678", false}, {"16912345678", false}, {"139123456789", false},
                 {"10086", true},       {"1008", false},        {"1,123456789", false}, {"", false},
                 {"1391234567a", false}};
    for (const Case& c : cases) EXPECT_EQ(c.ok, messaging::isMobileNumber(c.text)) << c.text;
}

TEST_F(SmsSendTest, OpenedBySmsCodeEmptyThroughTheRegistry)
{
    bool seen = false;
    // The step is queued first because the checks must run while the modal window is up, before
    // openWindow returns. The cast to a reference throws if the registry opened a window of
    // another class.
    platform::scriptedModalSteps().push_back([&seen](forms::Window& w) {
        auto& form = dynamic_cast<SmsSendForm&>(w);
        seen = true;
        EXPECT_EQ("短信收发", form.caption());
        EXPECT_EQ(0, form.超级列表框1.count());
        EXPECT_TRUE(form.超级按钮发送.visible());
        EXPECT_TRUE(form.超级按钮发送.enabled());
        EXPECT_EQ(" 短信发送 ", form.高级选择夹1.itemCaption(0));
    });
    openWindow("SmsSendForm", {WindowPlacement::Modal, nullptr, "新增"});
    // Without this a window that never came up would pass, as none of the checks in the step would
    // have run.
    EXPECT_TRUE(seen);
}

TEST_F(SmsSendTest, OrderWithTwoRepairersListsItsNumbersUnticked)
{
    seedOrder();
    smsOrderId = "101";
    auto form = open("新增");
    // The customer comes before the repairers, and a fixed line before the mobile of the same
    // person. Three people with two numbers each would give six rows; 12345 is left out, so there
    // are five.
    EXPECT_EQ((std::vector<std::string>{"010-12345678|张三'店(客户)", "13912345678|张三'店(客户)",
                                        "0755-8888888|李工(维修员)", "13800000001|李工(维修员)",
                                        "13700000002|王工(维修员)"}),
              rows(form->超级列表框1));
    form->close();
    // Closing empties the global, so a later opening does not take up this order again; a test
    // that opens another window for the order sets it anew.
    EXPECT_EQ("", smsOrderId);
}

TEST_F(SmsSendTest, OrderOfAnotherKindOrNoneListsNothing)
{
    seedOrder();
    // From here 101 is an order that exists but is of another kind. The other values are no ID,
    // text that is no number, zero, and a number no order has.
    writeElsewhere("update wxsj set KID = '2' where ID = 101");
    for (const char* id : {"101", "", "abc", "0", "999"}) {
        smsOrderId = id;
        auto form = open("新增");
        EXPECT_EQ(0, form->超级列表框1.count()) << id;
    }
}

TEST_F(SmsSendTest, ViewAndResendOfAStoredMessage)
{
    writeElsewhere("insert into dxsj (ID, HM, NR, SF, ZT) values (77, '13912345678', '已收到，谢谢', '1', '0')");
    // Set once for both openings: unlike smsOrderId it outlives the close of the first window, and
    // the resend below finds the same message by it.
    smsMessageId = "77";
    auto view = open("查看");
    EXPECT_EQ("短信接收", view->高级选择夹1.itemCaption(0));
    EXPECT_EQ((std::vector<std::string>{"13912345678|"}), rows(view->超级列表框1));
    EXPECT_EQ("已收到，谢谢", view->编辑框内容.text());
    // A stored message is shown for reading, so sending, adding numbers, choosing customers and
    // choosing a template are all off.
    EXPECT_FALSE(view->超级按钮发送.enabled());
    EXPECT_FALSE(view->编辑框增加号.enabled());
    EXPECT_FALSE(view->选择客户超级按钮.enabled());
    EXPECT_FALSE(view->组合框1.enabled());
    view->savePng(testsupport::renderingPath("messaging", "sms_view"));
    view->close();

    writeElsewhere("update dxsj set SF = '0' where ID = 77");
    auto resend = open("重发");
    EXPECT_EQ(" 短信发送 ", resend->高级选择夹1.itemCaption(0));
    EXPECT_TRUE(resend->超级按钮发送.enabled());
    EXPECT_TRUE(resend->超级列表框1.enabled());
    // The stored number comes back unticked, so one click is needed before it counts as a
    // recipient.
    ASSERT_TRUE(testsupport::clickListCheckBox(resend->超级列表框1, 0));
    EXPECT_TRUE(resend->超级列表框1.itemChecked(0));
    replies.push_back(R"({"code":"200","message":"","data":[]})");
    resend->超级按钮发送.click();
    EXPECT_EQ("短信已加入发送队列中！", lastMessage());
    // The send is the sole request: no cloud account is set here, so loading did not ask for the
    // balance.
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("13912345678", field(requests[0], "phone"));
}

TEST_F(SmsSendTest, TypedNumbersAreCheckedAndTicked)
{
    auto form = open("新增");
    addTyped(*form, "13912345678", "Ann");
    // The refused number adds no row, so Bob is missing from the list below.
    addTyped(*form, "12912345678", "Bob");
    EXPECT_EQ("手机号码错误！", lastMessage());
    addTyped(*form, "10086", "");
    form->超级按钮确定添加.click();  // the button adds the same as Enter
    // 10086 stands there twice, because Enter left it in the box and the button added it again.
    // Duplicates are not filtered out, and a row without a name is accepted.
    EXPECT_EQ((std::vector<std::string>{"13912345678|Ann*", "10086|*", "10086|*"}), rows(form->超级列表框1));
    EXPECT_EQ("10086", form->编辑框增加号.text());
}

TEST_F(SmsSendTest, FixedLineCannotBeTickedAndTickAllTicksOnlyMobiles)
{
    seedOrder();
    smsOrderId = "101";
    auto form = open("新增");
    // Row 0 is the customer's fixed line: the click is taken back and a message says why. Row 1,
    // his mobile, takes the tick.
    ASSERT_TRUE(testsupport::clickListCheckBox(form->超级列表框1, 0));
    EXPECT_FALSE(form->超级列表框1.itemChecked(0));
    EXPECT_EQ("您选择的电话号码有错误，不能发短信", lastMessage());
    ASSERT_TRUE(testsupport::clickListCheckBox(form->超级列表框1, 1));
    EXPECT_TRUE(form->超级列表框1.itemChecked(1));
    // The number of messages so far; if it has not grown later, nothing more was shown in between.
    const std::size_t shown = messageCount();
    ASSERT_TRUE(testsupport::clickListCheckBox(form->超级列表框1, 1));  // taking a mark off says nothing
    EXPECT_FALSE(form->超级列表框1.itemChecked(1));
    EXPECT_EQ(shown, messageCount());

    // This box ticks the whole list at once. It passes over the fixed lines in rows 0 and 2
    // without the message that a click on one of them brings, and a second click takes all the
    // marks off.
    testsupport::click(form->选择框2.widget());
    forms::pumpEvents();
    std::vector<bool> ticked;
    for (int r = 0; r < form->超级列表框1.count(); ++r) ticked.push_back(form->超级列表框1.itemChecked(r));
    EXPECT_EQ((std::vector<bool>{false, true, false, true, true}), ticked);
    EXPECT_EQ(shown, messageCount());
    testsupport::click(form->选择框2.widget());
    forms::pumpEvents();
    for (int r = 0; r < form->超级列表框1.count(); ++r) EXPECT_FALSE(form->超级列表框1.itemChecked(r));
}

TEST_F(SmsSendTest, ChosenPartnersGiveFixedLineUntickedAndMobileTicked)
{
    writeElsewhere("insert into khsj (ID, MC, GDDH, YDDH) values (601, '甲公司', '021-55556666', '13611112222')");
    writeElsewhere("insert into khsj (ID, MC, GDDH, YDDH) values (602, '乙公司', '', '13633334444')");
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        EXPECT_EQ("PickerForm", w.formName());
        // The blanks and the empty entry between the bars do no harm: the text still yields 601
        // and 602.
        pickerResultIds = "|601|| 602 |";
    });
    auto form = open("新增");
    form->选择客户超级按钮.click();
    // 601 has both numbers and gives two rows, 602 has an empty fixed line and gives one. The
    // mobiles arrive ticked, ready to send to, while the fixed line does not.
    EXPECT_EQ((std::vector<std::string>{"021-55556666|甲公司(往来单位)", "13611112222|甲公司(往来单位)*",
                                        "13633334444|乙公司(往来单位)*"}),
              rows(form->超级列表框1));
    EXPECT_EQ(601, form->超级列表框1.itemValue(0));
    // The partners already listed are handed to the picker.
    std::string preset;
    // The list is handed over before the picker shows, so it is read inside the step. Clearing the
    // result stands for a picker left without a choice.
    platform::scriptedModalSteps().push_back([&preset](forms::Window&) {
        preset = pickerPresetIds;
        pickerResultIds.clear();
    });
    form->选择客户超级按钮.click();
    // One entry for each row and not for each partner: 601 fills two rows and so comes twice.
    EXPECT_EQ("|601|601|602|", preset);
    EXPECT_EQ(3, form->超级列表框1.count());
}

TEST_F(SmsSendTest, CounterAndEnter)
{
    // A message holds 70 characters and a part of one counts as a whole: 70 give 1, 71 give 2, 140
    // still give 2, and no text gives 0.
    EXPECT_EQ(" 0个字符   0条短信", messaging::smsCounterText(""));
    EXPECT_EQ(" 70个字符   1条短信", messaging::smsCounterText(std::string(70, 'a')));
    EXPECT_EQ(" 71个字符   2条短信", messaging::smsCounterText(std::string(71, 'a')));
    EXPECT_EQ(" 140个字符   2条短信", messaging::smsCounterText(std::string(140, 'a')));

    auto form = open("新增");
    // The label starts with a ready text; the counter takes its place once something is typed and
    // stays even when the box is empty again.
    EXPECT_EQ("短信发送准备就绪", form->标签3.text());
    // The line break is dropped, leaving 测试abcd. The counter takes characters and not bytes: 2 + 4
    // = 6, where GBK needs 8 bytes.
    typeInto(form->编辑框内容, "测试ab\ncd");
    EXPECT_EQ("测试abcd", form->编辑框内容.text());
    EXPECT_EQ(" 6个字符   1条短信", form->标签3.text());
    for (int i = 0; i < 6; ++i) testsupport::key(form->编辑框内容.widget(), Qt::Key_Backspace);
    forms::pumpEvents();
    EXPECT_EQ(" 0个字符   0条短信", form->标签3.text());
    typeInto(form->编辑框内容, std::string(70, 'x'));
    EXPECT_EQ(" 70个字符   1条短信", form->标签3.text());
    typeInto(form->编辑框内容, "y");
    EXPECT_EQ(" 71个字符   2条短信", form->标签3.text());
}

TEST_F(SmsSendTest, SendRefusesBlanksAndNoRecipient)
{
    auto form = open("新增");
    addTyped(*form, "13912345678", "Ann");
    // Ordinary and full-width blanks alone count as no text, so the message is refused although
    // Ann is ticked.
    typeInto(form->编辑框内容, "  　 ");
    form->超级按钮发送.click();
    EXPECT_EQ("请输入短信内容！", lastMessage());
    form->编辑框内容.setText(" hi ");
    // Ann was ticked when she was added, so this click takes the mark off. She stays listed, but
    // an unticked row is no recipient.
    ASSERT_TRUE(testsupport::clickListCheckBox(form->超级列表框1, 0));
    form->超级按钮发送.click();
    EXPECT_EQ("无手机号可发送！", lastMessage());
    EXPECT_TRUE(requests.empty());
}

TEST_F(SmsSendTest, SendEncodesEveryValueAndReportsOnlyAnAcceptedSend)
{
    // Both values hold characters that part the fields of a request; sent as they are, they would
    // cut it in the wrong places.
    systemSettings.setCloudAccount("uid&1");
    systemSettings.setCloudPassword("p=w");
    // With account and password set, loading asks for the balance and uses up this reply. It has
    // to be a good one, since an empty or refused balance turns the send button off.
    replies.push_back(R"({"code":"200","data":["50"]})");  // the balance at load
    // No such order is stored here, so no numbers are listed, yet its ID still travels with the
    // request.
    smsOrderId = "101";
    auto form = open("新增");
    // Drops the balance request, so that the three sends below are requests 0, 1 and 2.
    requests.clear();
    addTyped(*form, "13912345678", "Ann");
    addTyped(*form, "13800000001", "");
    addTyped(*form, "13700000002", "B&B");
    form->编辑框内容.setText("Fix at 9 & pay=ok");

    form->超级按钮发送.click();  // the transport's empty reply
    EXPECT_EQ("短信未发送：短信服务没有应答。", lastMessage());
    // When the service refuses, its own message is shown as it came, in place of the text for a
    // queued send.
    replies.push_back(R"({"code":"500","message":"余额不足"})");
    form->超级按钮发送.click();
    EXPECT_EQ("余额不足", lastMessage());
    replies.push_back(R"({"code":"200","message":""})");
    form->超级按钮发送.click();
    EXPECT_EQ("短信已加入发送队列中！", lastMessage());

    ASSERT_EQ(3u, requests.size());
    const std::string& r = requests[2];
    EXPECT_EQ(0u, r.rfind("sign=sendsms&phone=", 0)) << r;
    // The numbers are joined by commas before encoding, so each comma becomes %2C.
    EXPECT_EQ("13912345678%2C13800000001%2C13700000002", field(r, "phone"));
    // A blank goes out as %20 and not as "+".
    EXPECT_EQ("Fix%20at%209%20%26%20pay%3Dok", field(r, "msg"));
    // The second recipient has no name, but its place is kept: "Ann,,B&B". Names and numbers match
    // by position, so leaving it out would give B&B's name to the second number.
    EXPECT_EQ("Ann%2C%2CB%26B", field(r, "smsname"));
    EXPECT_EQ("uid%261", field(r, "smsuid"));
    EXPECT_EQ("p%3Dw", field(r, "smspass"));
    EXPECT_EQ("admin", field(r, "depname"));
    EXPECT_EQ("101", field(r, "invoiceid"));
    EXPECT_EQ("", field(r, "ip"));
    EXPECT_EQ("1", field(r, "depid"));
    // Nothing is stored and the window keeps what it had.
    EXPECT_EQ("0", sqliteTool("select count(*) from dxsj"));
    EXPECT_EQ(3, form->超级列表框1.count());
    EXPECT_EQ("Fix at 9 & pay=ok", form->编辑框内容.text());
}

// A message typed and not sent is asked about before 关闭, Esc or the close box drop it: it is
// never stored, so the question is whether to drop it. A message sent, or a window nothing was
// typed into, closes unasked.
TEST_F(SmsSendTest, AMessageNotSentIsAskedAboutBeforeTheWindowCloses)
{
    seedOrder();
    struct Case {
        const char* typed;  // "message", "recipient", "tick", "sent" or "" for nothing
        const char* how;    // "esc", "box" or "button"
        const char* answer;
        bool open;
    };
    // 否 keeps the window open and 是 lets it go. An empty answer means that no question may come
    // up.
    const Case cases[] = {
        {"", "esc", "", false},           {"", "button", "", false},         {"message", "esc", "否", true},
        {"message", "button", "是", false}, {"recipient", "box", "否", true}, {"tick", "esc", "否", true},
        {"sent", "button", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.how + " " + c.answer);
        // Set in each round, because the close of the round before emptied it.
        smsOrderId = "101";
        auto form = open("新增");
        const std::string typed = c.typed;
        if (typed == "message" || typed == "sent") typeInto(form->编辑框内容, "机器已修好");
        if (typed == "recipient") addTyped(*form, "13912345678", "Ann");
        // Row 1 is the customer's mobile from the order. A mark alone, with no text typed, is
        // already enough to be asked about.
        if (typed == "tick") form->超级列表框1.setItemChecked(1, true);
        if (typed == "sent") {
            // After the send the text and the ticked recipient are still in the window, yet it
            // closes unasked: what counts is a change not sent, not what the boxes hold.
            addTyped(*form, "13912345678", "Ann");
            replies.push_back(R"({"code":"200","message":""})");
            form->超级按钮发送.click();
            ASSERT_EQ(messaging::kCloudSmsQueued, lastMessage());
        }
        // Drops what the send showed, so that the list below holds just what closing brought up.
        platform::clearShownMessages();
        if (*c.answer) answer(c.answer);
        if (std::string(c.how) == "esc")
            testsupport::key(form->编辑框内容.widget(), Qt::Key_Escape);
        else if (std::string(c.how) == "button")
            testsupport::click(form->超级按钮取消.widget());
        else
            form->widget()->close();
        forms::pumpEvents();
        if (*c.answer)
            EXPECT_EQ(std::vector<std::string>{kUnsentSmsQuestion}, messages());
        else
            EXPECT_TRUE(messages().empty());
        EXPECT_EQ(c.open, form->loaded());
        if (form->loaded() && typed == "message") {
            EXPECT_EQ("机器已修好", form->编辑框内容.text());
        }
    }
    EXPECT_EQ("0", sqliteTool("select count(*) from dxsj"));
}

// A template typed on the template page and not saved is asked about as any editor asks: 是 saves
// it, and the message page's own question follows only when a message was typed too.
TEST_F(SmsSendTest, ATemplateNotSavedIsAskedAboutBeforeTheWindowCloses)
{
    // The new database brings a template of its own, so the count is taken now and compared with
    // one more at the end.
    const std::string templates = sqliteTool("select count(*) from jcxx where LBBM = '3060'");
    auto form = open("新增");
    form->超级按钮设置.click();
    // 新建 on the template page's toolbar.
    for (QToolButton* b : form->工具条_短信快输.widget()->findChildren<QToolButton*>())
        if (b->isVisible()) testsupport::click(b);
    forms::pumpEvents();
    typeInto(form->编辑框模板名称, "到货");
    typeInto(form->编辑框模板, "您的配件已到");
    platform::clearShownMessages();
    // 取消 calls off the close itself: the window stays and nothing is saved, so the same edit is
    // asked about again below.
    answer("取消");
    testsupport::key(form->编辑框模板.widget(), Qt::Key_Escape);
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>{kUnsavedContentQuestion}, messages());
    EXPECT_TRUE(form->loaded());

    platform::clearShownMessages();
    answer("是");
    form->widget()->close();
    forms::pumpEvents();
    // The save reports before the window goes. No message was typed, so the question about an
    // unsent one does not follow.
    EXPECT_EQ((std::vector<std::string>{kUnsavedContentQuestion, "保存成功"}), messages());
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(std::to_string(std::stoi(templates) + 1), sqliteTool("select count(*) from jcxx where LBBM = '3060'"));

    // A stored template shown and left as it is: nothing to ask. Changed, and a message typed: both asked.
    auto again = open("新增");
    again->超级按钮设置.click();
    platform::clearShownMessages();
    again->widget()->close();
    forms::pumpEvents();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(again->loaded());

    auto third = open("新增");
    typeInto(third->编辑框内容, "明天上门");
    third->超级按钮设置.click();
    typeInto(third->编辑框模板, "改过的");
    third->超级按钮返回.click();
    platform::clearShownMessages();
    // The two answers are used in the order of the questions, and the same word does opposite
    // things: 否 to saving the template drops the edit and goes on closing, 否 to dropping the
    // message keeps the window open.
    answer("否");
    answer("否");
    testsupport::click(third->超级按钮取消.widget());
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{kUnsavedContentQuestion, kUnsentSmsQuestion}), messages());
    EXPECT_TRUE(third->loaded());
    third->close();
}

TEST_F(SmsSendTest, BalanceAtLoad)
{
    // The warning starts below 10: 9 brings it, 10 does not. 0 turns sending off, and so does 很多,
    // which is no number and counts as none left though the caption shows it as it came. A refusal
    // puts the service's message in the caption, an empty reply adds nothing, and both leave the
    // box empty and sending off.
    struct Case {
        const char* reply;
        const char* captionTail;
        const char* box;
        bool sendEnabled;
    } cases[] = {
        {R"({"code":"200","data":["0"]})", "    您还可以发短信条数：0 条", "您的短信数量用尽，不能发短信了，请尽快<a msg=充值>充值</a>！", false},
        {R"({"code":"200","data":["9"]})", "    您还可以发短信条数：9 条", " 您的可发短信数量不多了，请尽快<a msg=充值>充值</a>！", true},
        {R"({"code":"200","data":["10"]})", "    您还可以发短信条数：10 条", "还可以发 10 条。", true},
        {R"({"code":"200","data":["很多"]})", "    您还可以发短信条数：很多 条", "您的短信数量用尽，不能发短信了，请尽快<a msg=充值>充值</a>！", false},
        {R"({"code":"401","message":"  帐号错误"})", "  帐号错误", "", false},
        {"", "", "", false},
    };
    systemSettings.setCloudAccount("shop");
    systemSettings.setCloudPassword("secret");
    for (const Case& c : cases) {
        requests.clear();
        // Replaces the whole queue, so that no reply is left over for the next opening.
        replies = {c.reply};
        auto form = open("新增");
        EXPECT_EQ(std::string("短信收发") + c.captionTail, form->caption()) << c.reply;
        EXPECT_EQ(c.box, form->简单超文本框1.content()) << c.reply;
        // The box shows even when it has nothing to say; it is hidden when no balance was asked
        // for.
        EXPECT_TRUE(form->简单超文本框1.visible());
        EXPECT_EQ(c.sendEnabled, form->超级按钮发送.enabled()) << c.reply;
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ("sign=smsye&smsuid=shop&smspass=secret", requests[0]);
        if (std::string(c.captionTail).find("9 ") != std::string::npos)
            form->savePng(testsupport::renderingPath("messaging", "sms_send_low_balance"));
    }
}

TEST_F(SmsSendTest, NoBalanceRequestWithoutAnAccount)
{
    // An account without a password is not enough to ask for the balance. Sending then stays on,
    // because no balance is known that would forbid it.
    systemSettings.setCloudAccount("shop");
    auto form = open("新增");
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ("短信收发", form->caption());
    EXPECT_TRUE(form->超级按钮发送.enabled());
    EXPECT_FALSE(form->简单超文本框1.visible());
}

TEST_F(SmsSendTest, NumberMenuAppendsTheSelectedNumber)
{
    auto form = open("新增");
    addTyped(*form, "13912345678", "Ann");
    form->编辑框内容.setText("call ");
    choose("号码加入短信内容中");
    // The right click does not select the row under it, so the menu choice has no number to add
    // and the text stays as it was.
    rightClickRow(form->超级列表框1, 0);  // no row selected yet
    EXPECT_EQ("call ", form->编辑框内容.text());
    // A left click makes the row current, and the same choice now appends its number.
    clickRow(form->超级列表框1, 0);
    choose("号码加入短信内容中");
    rightClickRow(form->超级列表框1, 0);
    EXPECT_EQ("call 13912345678", form->编辑框内容.text());
}

TEST_F(SmsSendTest, CallPushAnswersTheRowIdOrMinusOne)
{
    // The fraction is cut off, so "42.9" gives 42. An accepted reply without an id gives 0, which
    // differs from the -1 of a refusal or of no reply.
    struct Case {
        const char* reply;
        int id;
    } cases[] = {{R"({"code":"200","data":[{"id":"42.9"}]})", 42},
                 {R"({"code":"200","data":[{}]})", 0},
                 {R"({"code":"500","message":"no"})", -1},
                 {"", -1}};
    for (const Case& c : cases) {
        replies = {c.reply};
        EXPECT_EQ(c.id, messaging::pushCallToServer("0755-1234&5", 2, "1", "2026325_1_ly.wav")) << c.reply;
    }
    // The "&" in the number is encoded; the dash, the dots and the underscores go out as they are.
    EXPECT_EQ("sign=callershow&phone=0755-1234%265&line=2&fx=1&recordfile=2026325_1_ly.wav", requests.back());
}

TEST_F(SmsSendTest, Rendering)
{
    seedOrder();
    smsOrderId = "101";
    auto form = open("新增");
    testsupport::clickListCheckBox(form->超级列表框1, 1);
    form->编辑框内容.setText("您好，您的机器已修好，请来取机。");
    typeInto(form->编辑框内容, "!");
    const std::string path = testsupport::renderingPath("messaging", "sms_send");
    ASSERT_TRUE(form->savePng(path));
    const QImage image = testsupport::readRendering(path);
    // Counts dark pixels in the area of the list and compares no stored picture: an empty list
    // would leave few, five rows of text leave well over 200.
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form->widget(), form->超级列表框1.widget())), 200);
}

}  // namespace
