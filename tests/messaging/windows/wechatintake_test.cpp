/*
 * Drives the WeChat intake window by clicking its buttons and checks what the clicks leave behind.
 * Reports go into tctx as waiting notices, the form loads one and shows it in labels, saving turns
 * it into a row of wxsj, and deleting just drops the notice. The fixture sets the globals the form
 * depends on: store, operator row, clock and notice ID. A report must be written before the form
 * opens, and changes made after that stand for another workstation. Outcomes are read from the
 * last message box, the labels, the database and a counter of entry resets.
 */
#include "messaging/windows/messagingfixture.h"

#include "common/modules/windowinputs.h"
#include "data/rights.h"
#include "messaging/windows/wechatintakeform.h"
#include "platform/datetime.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// WeChat reports waiting as notices, taken on 5 March 2026 at 10:30 by an active salesman of store 2.
class WechatIntakeTest : public MessagingTest {
protected:
    void SetUp() override
    {
        MessagingTest::SetUp();
        // A fixed clock lets RQ and ZDRQ be compared as exact text.
        platform::setClockForTesting([] { return platform::makeDateTime(2026, 3, 5, 10, 30); });
        currentStoreId = "2";
        currentOperatorRow = RecordRow();
        currentOperatorRow.set("ID", "1");
        currentOperatorRow.set("YWY", "真");
        currentOperatorRow.set("XS", "假");
        registerRoutine("idleWechatEntry", [this] { ++entryResets; });
        // No test writes a report 3, so a changed value shows that loading chose a notice itself,
        // and an unchanged one that it found none.
        wechatNoticeId = "3";
    }
    void TearDown() override
    {
        // The registered routine captures this fixture, so it has to go before the fixture is
        // destroyed.
        registerRoutine("idleWechatEntry", nullptr);
        platform::setClockForTesting({});
        MessagingTest::TearDown();
    }
    // The text is pasted into an SQL literal as it stands, so a single quote in it must be doubled
    // by the caller: 赵''六 is stored as 赵'六. The KID value is what makes the row count as waiting.
    void report(int id, const std::string& nr)
    {
        writeElsewhere("insert into tctx (ID, KID, NR) values (" + std::to_string(id) + ", '微信报单', '" + nr + "')");
    }
    std::unique_ptr<WechatIntakeForm> open()
    {
        auto form = std::make_unique<WechatIntakeForm>();
        form->load();
        forms::pumpEvents();
        return form;
    }
    static void click(forms::Control& button)
    {
        testsupport::click(button.widget());
        forms::pumpEvents();
    }
    // Tests index the result by position: 0 is the customer, 3 the address, 7 the brand and 8 the
    // model.
    static std::vector<std::string> labels(const WechatIntakeForm& form)
    {
        std::vector<std::string> out;
        for (const forms::Label* l : form.reportLabels) out.push_back(l->text());
        return out;
    }
    // Columns come back parted by | and rows by a newline, oldest ID first. An empty string means
    // that no order was written.
    std::string orders(const std::string& columns) { return gbkColumnByTools("select " + columns + " from wxsj order by ID"); }
    std::string notices() { return sqliteTool("select ID from tctx where KID = '微信报单' order by ID"); }

    // Counts the calls of idleWechatEntry. Saving the last waiting report makes one; deleting a
    // report, or declining to go on while another waits, makes none.
    int entryResets = 0;
};

TEST_F(WechatIntakeTest, TwoReportsAreAcceptedOneAfterTheOther)
{
    report(11, R"("KHXM":"王五","GDDH":"13700000000","DQPP":"格力")");
    report(12, R"("KHXM":"赵''六","LXDZ":"广州","YDDH":"020-1","BX":"保内","DJLX":"上门","DQLB":"空调","DQXH":"KF-35")");
    auto form = open();
    EXPECT_EQ("12", wechatNoticeId) << "the newest report, whatever the opener asked for";
    // A field the report lacks shows its caption alone, as phone and brand do here.
    EXPECT_EQ((std::vector<std::string>{"客户名称：赵'六", "    电话：", "   电话2：020-1", "联系地址：广州", "    保修：保内",
                                        "单据类型：上门", "电器类别：空调", "电器品牌：", "电器型号：KF-35"}),
              labels(*form));

    // Saving while another report waits brings two boxes, so two answers are queued before the
    // click; the second one answers the question checked below.
    testsupport::answerMessages({"确认", "是"});
    click(form->超级按钮保存);
    EXPECT_EQ("还有未接的微信报单信息，是否继续接单？", lastMessage());
    ASSERT_TRUE(form->loaded());
    EXPECT_EQ("11", wechatNoticeId);
    EXPECT_EQ("客户名称：王五", labels(*form)[0]);
    EXPECT_EQ(0, entryResets);

    click(form->超级按钮保存);
    EXPECT_EQ("数据已导入维修列表中。", lastMessage());
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(1, entryResets);
    EXPECT_EQ("", notices());
    // 赵'六 comes first because the newest report, 12, was saved first. MDID 2 is the current store
    // and YGID 1 the operator's ID.
    EXPECT_EQ(utf8(u8"赵'六|广州|1|待修|0000-00-00 00:00|2|1|2026-03-05 10:30|2026-03-05 10:30\n"
                   u8"王五||1|待修|0000-00-00 00:00|2|1|2026-03-05 10:30|2026-03-05 10:30"),
              orders("KHXM, LXDZ, KID, HHZT, FJRQ, MDID, YGID, RQ, ZDRQ"));
    // Numbered in the repair orders' series, one after the other.
    const std::string numbers = orders("BH");
    EXPECT_EQ(std::string::npos, numbers.find(utf8(u8"[自动]")));
    // Two orders give one newline, so the text before it and the text after it are the two
    // numbers.
    EXPECT_NE(numbers.substr(0, numbers.find('\n')), numbers.substr(numbers.find('\n') + 1));
}

TEST_F(WechatIntakeTest, DecliningToContinueLeavesTheNextReportAndTheEntry)
{
    report(11, R"("KHXM":"王五")");
    report(12, R"("KHXM":"赵六")");
    auto form = open();
    testsupport::answerMessages({"确认", "否"});
    click(form->超级按钮保存);
    EXPECT_FALSE(form->loaded());
    // Report 12 was still saved; the answer only decides whether 11 is shown next.
    EXPECT_EQ("11", notices());
    EXPECT_EQ(0, entryResets);
}

TEST_F(WechatIntakeTest, EmptyReportGivesAnOrderWithTheFixedFieldsOnly)
{
    // An empty text is a valid report without fields, unlike one that cannot be parsed.
    report(11, "");
    auto form = open();
    EXPECT_EQ((std::vector<std::string>{"客户名称：", "    电话：", "   电话2：", "联系地址：", "    保修：", "单据类型：",
                                        "电器类别：", "电器品牌：", "电器型号："}),
              labels(*form));
    click(form->超级按钮保存);
    EXPECT_EQ(utf8(u8"|1|待修|2|1"), orders("KHXM, KID, HHZT, MDID, YGID"));
}

TEST_F(WechatIntakeTest, ReportWithItsOwnBracesIsRefusedAndKept)
{
    // Reports are stored as bare members without outer braces. With braces the labels stay blank
    // on opening, and the error is raised only by saving, which leaves the window open.
    report(11, R"({"KHXM":"王五"})");
    auto form = open();
    EXPECT_EQ("客户名称：", labels(*form)[0]);
    click(form->超级按钮保存);
    EXPECT_EQ("信息解析错误", lastMessage());
    EXPECT_TRUE(form->loaded());
    EXPECT_EQ("", orders("ID"));
    EXPECT_EQ("11", notices());
}

TEST_F(WechatIntakeTest, ReportSetsNumberAndStateButNeitherItsEntryDateNorAStoredOrder)
{
    writeElsewhere("insert into wxsj (ID, BH, KID, KHXM, HHZT) values (900, 'WX900', '1', 'orig', '已修')");
    report(11, R"("ID":"900","BH":"WX-CUSTOM","HHZT":"在修","ZDRQ":"2000-01-01 00:00","KHXM":"新客户","NOTACOLUMN":"x")");
    auto form = open();
    click(form->超级按钮保存);
    EXPECT_EQ("数据已导入维修列表中。", lastMessage());
    // The report's ID 900 is ignored and the new order gets 901, so the stored order is not
    // overwritten. The unknown key NOTACOLUMN is passed over without failing the save.
    EXPECT_EQ(utf8(u8"900|WX900|orig|已修|\n") + utf8(u8"901|WX-CUSTOM|新客户|在修|2026-03-05 10:30"),
              orders("ID, BH, KHXM, HHZT, ZDRQ"));
}

// A customer's text with a character GBK has no form for comes as a \u escape pair (or a lone half of
// one): the window shows and the order keeps what was sent, the character named by its code point,
// never a '?' (the intake cannot send the report back to be typed again).
TEST_F(WechatIntakeTest, CharactersGbkLacksAreKeptNamedByTheirCodePoints)
{
    // The raw string keeps the escapes for the form to decode. The pair d83d, de00 makes one
    // character: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. The lone d83d has no partner and is
    // named by its own value.
    report(11, R"("KHXM":"王先生\ud83d\ude00","LXDZ":"北京\ud83d","DQXH":"\ud55c\uad6d KF-35")");
    auto form = open();
    EXPECT_EQ("客户名称：王先生[U+1F600]", labels(*form)[0]);
    EXPECT_EQ("联系地址：北京[U+D83D]", labels(*form)[3]);
    EXPECT_EQ("电器型号：[U+D55C][U+AD6D] KF-35", labels(*form)[8]);
    EXPECT_TRUE(form->savePng(testsupport::renderingPath("messaging", "wechat_intake_named_characters")));
    click(form->超级按钮保存);
    EXPECT_EQ("数据已导入维修列表中。", lastMessage());
    EXPECT_EQ(utf8(u8"王先生[U+1F600]|北京[U+D83D]|[U+D55C][U+AD6D] KF-35"), orders("KHXM, LXDZ, DQXH"));
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where instr(KHXM || LXDZ || DQXH, '?')"));
}

TEST_F(WechatIntakeTest, ReportCannotSetTheColumnsTheIntakeOwns)
{
    report(11, R"("KID":"37","NO":"77","MDID":"9","SH":"3","SHYG":"外人","SHRQ":"2020-01-01","KHXM":"王五")");
    auto form = open();
    click(form->超级按钮保存);
    EXPECT_EQ("数据已导入维修列表中。", lastMessage());
    // NO is the order's place in the repair-order series, the first one here.
    EXPECT_EQ(utf8(u8"王五|1|1|2|||"),
              orders("KHXM, KID, NO, MDID, ifnull(SH, ''), ifnull(SHYG, ''), ifnull(SHRQ, '')"));
}

TEST_F(WechatIntakeTest, OnlyAnActiveSalesmanBecomesTheOrdersSalesman)
{
    struct Case {
        const char* salesman;
        const char* left;
        const char* expected;
    };
    // YGID is filled just for YWY 真 together with XS 假; a blank YWY does not count as 真.
    const Case cases[] = {{"真", "假", "1"}, {"真", "真", ""}, {"假", "假", ""}, {"", "", ""}};
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.salesman) + "/" + c.left);
        currentOperatorRow.set("YWY", c.salesman);
        currentOperatorRow.set("XS", c.left);
        report(++id, R"("KHXM":"客户")");
        auto form = open();
        click(form->超级按钮保存);
        // The orders of earlier rounds stay in the table, so the highest ID picks the one just
        // saved. ifnull makes a null salesman read as blank.
        EXPECT_EQ(c.expected, sqliteTool("select ifnull(YGID, '') from wxsj order by ID desc limit 1"));
    }
}

TEST_F(WechatIntakeTest, DeleteAsksAndRemovesOnlyTheNotice)
{
    report(11, R"("KHXM":"王五")");
    auto form = open();
    answer("否");
    click(form->超级按钮删除);
    EXPECT_EQ("您确定要删除此微信报单吗？", lastMessage());
    EXPECT_TRUE(form->loaded());
    EXPECT_EQ("11", notices());

    answer("是");
    click(form->超级按钮删除);
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ("", notices());
    EXPECT_EQ("", orders("ID"));
    // Deleting does not reset the entry even when no report is left, unlike saving the last one.
    EXPECT_EQ(0, entryResets);
}

TEST_F(WechatIntakeTest, ReportTakenOrDeletedElsewhereWritesNoOrder)
{
    // The notice can vanish in two ways: the row is gone, or it is still there under another KID.
    // Both must end in the same message.
    for (const char* elsewhere : {"delete from tctx where ID = 11", "update tctx set KID = '已接' where ID = 11"}) {
        SCOPED_TRACE(elsewhere);
        report(11, R"("KHXM":"王五")");
        auto form = open();
        writeElsewhere(elsewhere);
        click(form->超级按钮保存);
        EXPECT_EQ("没有查找到数据，可能此单已接收或删除。", lastMessage());
        EXPECT_EQ("", orders("ID"));
        writeElsewhere("delete from tctx");
    }
}

// The report on show rewritten, taken or deleted by another workstation: neither 保存 nor 删除 acts
// on it. A rewritten one is named by its customer and shown again as it stands now, and the next
// 保存 takes it as shown.
TEST_F(WechatIntakeTest, AReportChangedTakenOrDeletedElsewhereIsNeitherTakenNorDeletedAsShown)
{
    struct Case {
        bool accept;            // 保存, else 删除 (after its question)
        const char* elsewhere;  // "" for none
        const char* message;    // the last box
        const char* notices;    // the waiting reports afterwards
        std::string customers;  // KHXM of the orders afterwards, as the tools read it
    };
    const char* const kChanged = "微信报单【王五】已被其他工作站修改，本次没有写入任何数据。";
    const char* const kGone = "没有查找到数据，可能此单已接收或删除。";
    // Only NR changes. ID and KID stay the same, so a check on those alone would miss the rewrite.
    const char* const kRewrite = "update tctx set NR = '\"KHXM\":\"王五\",\"DQPP\":\"格力\"' where ID = 11";
    const Case cases[] = {
        {true, "", "数据已导入维修列表中。", "", utf8(u8"王五")},
        {true, kRewrite, kChanged, "11", ""},
        {true, "delete from tctx where ID = 11", kGone, "", ""},
        {false, "", "您确定要删除此微信报单吗？", "", ""},
        {false, kRewrite, kChanged, "11", ""},
        {false, "update tctx set KID = '已接' where ID = 11", kGone, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.accept ? "accept " : "delete ") + c.elsewhere);
        writeElsewhere("delete from tctx");
        writeElsewhere("delete from wxsj");
        report(11, R"("KHXM":"王五")");
        auto form = open();
        if (*c.elsewhere) writeElsewhere(c.elsewhere);
        // The question appears during the click, so its answer has to be queued first.
        if (!c.accept) answer("是");
        click(c.accept ? form->超级按钮保存 : form->超级按钮删除);
        EXPECT_EQ(c.message, lastMessage());
        EXPECT_EQ(c.notices, notices());
        EXPECT_EQ(c.customers, orders("KHXM"));
        // Wrapping one side in a string compares the text, not the pointers.
        if (c.elsewhere == std::string(kRewrite)) {
            // Shown again as stored: taken now, with the brand the other workstation wrote.
            ASSERT_TRUE(form->loaded());
            EXPECT_EQ("电器品牌：格力", labels(*form)[7]);
            click(form->超级按钮保存);
            EXPECT_EQ("数据已导入维修列表中。", lastMessage());
            EXPECT_EQ(utf8(u8"格力"), orders("DQPP"));
            EXPECT_EQ("", notices());
        }
    }
}

TEST_F(WechatIntakeTest, AcceptNeedsTheRepairOrderRight)
{
    report(11, R"("KHXM":"王五")");
    auto form = open();
    // The rights change after the window has opened, so the refusal must come from the save
    // itself.
    currentOperatorRow.set("ID", "5");
    currentOperatorRow.set("QX", "#0000=1#913101=0#");
    click(form->超级按钮保存);
    EXPECT_EQ(kModuleRefusedText, lastMessage());
    EXPECT_TRUE(form->loaded());
    EXPECT_EQ("", orders("ID"));
    EXPECT_EQ("11", notices());
}

TEST_F(WechatIntakeTest, NoWaitingReportClosesAtOnce)
{
    auto form = open();
    EXPECT_EQ("没有查找到数据，可能此单已接收或删除。", lastMessage());
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ("3", wechatNoticeId);
}

TEST_F(WechatIntakeTest, OpenedByNameAsTheMainWindowOpensIt)
{
    report(11, R"("KHXM":"王五","DQPP":"格力")");
    // The step is queued before openWindow because it runs while the window is open. The cast to a
    // reference throws if the name opened another type of window, and a failed ASSERT leaves only
    // the lambda.
    platform::scriptedModalSteps().push_back([](forms::Window& window) {
        auto& form = dynamic_cast<WechatIntakeForm&>(window);
        const std::string path = testsupport::renderingPath("messaging", "wechat_intake");
        ASSERT_TRUE(form.savePng(path));
        const QImage image = testsupport::readRendering(path);
        EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form.widget(), form.reportLabels[0]->widget())), 20);
        EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(form.widget(), form.reportLabels[7]->widget())), 20);
    });
    openWindow("WechatIntakeForm");
    EXPECT_EQ("11", wechatNoticeId);
}

}  // namespace
