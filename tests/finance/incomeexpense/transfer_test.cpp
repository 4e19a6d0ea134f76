// The account transfer: its look, the storage of a transfer read back with sqlite3, the refusals,
// cancelling the audit and saving again, a failing batch, browsing, the habit, printing.
#include "moneydocfixture.h"

#include "common/dates.h"
#include "data/documenttables.h"
#include "documents/engineparts.h"
#include "documents/opendocument.h"
#include "finance/transferdocument.h"
#include "finance/incomeexpenseform.h"
#include "finance/transferdocumentform.h"
#include "platform/ini.h"
#include "support/heldclock.h"
#include "support/renderingcheck.h"

#include <functional>
#include <memory>

namespace transfertest {

using moneydoctest::MoneyDocTest;

class TransferTest : public MoneyDocTest {
protected:
    // A month's last minute: the date shown and the dates stored are read from one clock.
    testsupport::HeldClock clock{platform::makeDateTime(2026, 10, 31, 23, 59, 40)};
    void SetUp() override
    {
        MoneyDocTest::SetUp();
        run("insert into kjkm (ID, BH, MC, FXMBH, XMBH, XS, YE) values (5, '1002002', '工商银行', 3, '5', '假', 0)");
    }
    std::unique_ptr<TransferDocumentForm> open(const std::string& id = std::string())
    {
        transferKindId = "38";
        transferDocumentId = id;
        auto f = std::make_unique<TransferDocumentForm>();
        f->load();
        f->widget()->show();
        forms::pumpEvents();
        return f;
    }
    // Handler 7, paying account 2, and the lines (account, amount).
    void fill(TransferDocumentForm& f, const std::vector<std::pair<std::string, std::string>>& lines)
    {
        choose(f.经手人组合框, 7);
        choose(f.帐户组合框, 2);
        int r = 1;
        for (const auto& [account, amount] : lines) {
            pickInGrid(f.高级表格1, r, account);
            typeIntoCell(f.高级表格1, r, 3, amount);
            ++r;
        }
    }
    std::string saveNew(TransferDocumentForm& f)
    {
        EXPECT_TRUE(f.saveTransferDocument());
        f.透明标签_关闭.setVisible(false);
        return transferDocumentId;
    }
    std::string postings(const std::string& table, const std::string& id, const std::string& columns)
    {
        return sqliteTool("select " + columns + " from " + table + " where DJID='" + id + "' order by ID");
    }
};

TEST_F(TransferTest, ANewTransferShowsNothingChosenAndOneEmptyLine)
{
    auto f = open();
    EXPECT_EQ("转账", f->caption());
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_EQ(formatDate(getCurrentDateTime(), 0), formatDate(f->日期框.value(), 0));
    EXPECT_EQ(-1, f->经手人组合框.currentIndex());
    EXPECT_EQ(-1, f->帐户组合框.currentIndex());
    EXPECT_EQ("0.00", f->应付金额编辑框.text());
    EXPECT_EQ("0.00", f->本次结算编辑框.text());
    EXPECT_EQ(2, f->高级表格1.rowCount());
    EXPECT_EQ((std::vector<std::string>{"No", "帐户编号", "帐户名称", "收款金额", "备注", "ID"}), row(f->高级表格1, 0));
    EXPECT_FALSE(f->图片框1.visible());
    EXPECT_FALSE(f->菜单保存.checked("习惯:保存后新建"));
    f->close();
}

TEST_F(TransferTest, PickingLinesAndTheirTotal)
{
    auto f = open();
    pickInGrid(f->高级表格1, 1, "4");
    EXPECT_EQ("kjkm", seenMode);
    EXPECT_EQ((std::vector<std::string>{"1", "1002001", "基本存款户", "", "", "4"}), row(f->高级表格1, 1));
    EXPECT_EQ(3, f->高级表格1.rowCount());
    typeIntoCell(f->高级表格1, 1, 3, "100");
    pickInGrid(f->高级表格1, 2, "5");
    typeIntoCell(f->高级表格1, 2, 3, "0.5");
    // An amount on a row without an account is neither numbered nor counted.
    typeIntoCell(f->高级表格1, 3, 3, "7");
    EXPECT_EQ("100.50", f->应付金额编辑框.text());
    EXPECT_EQ("100.50", f->本次结算编辑框.text());
    EXPECT_EQ("", f->高级表格1.cellText(3, 0));
    testsupport::clickCell(f->高级表格1, 2, 4);
    testsupport::key(testsupport::gridView(f->高级表格1), Qt::Key_Delete);
    forms::pumpEvents();
    EXPECT_EQ("", f->高级表格1.cellText(2, 5));
    EXPECT_EQ("100.00", f->应付金额编辑框.text());
    f->close();
}

TEST_F(TransferTest, ATransferIsStoredAuditedWithBothSidesOfItsPostings)
{
    auto f = open();
    fill(*f, {{"4", "300"}, {"5", "200"}});
    f->高级表格1.setCellText(1, 4, "备用金");
    typeInto(f->备注编辑框, "月初调拨");
    const std::string id = saveNew(*f);
    ASSERT_TRUE(engine::isPositiveId(id));
    const std::string today = formatDate(getCurrentDateTime(), 0);
    EXPECT_EQ("-500.0|-500.0|3|管理员|" + today + "|7|2|38|1|F", sqliteTool("select HJJE,BCJS,SH,SHYG,SHRQ,YGID,ZHID,KID,MDID,BY1 from wxsj where ID=" + id));
    EXPECT_NE("[自动]", sqliteTool("select BH from wxsj where ID=" + id));
    // Each side is the transfer's store's.
    EXPECT_EQ("4|300.0|" + today + "|38|7|备用金|1\n5|200.0|" + today + "|38|7||1",
              sqliteTool("select ZHID,JE,RQ,KID,YGID,BZ,MDID from djfygl where DJID='" + id + "' and ZHID<>'2' order by ID"));
    EXPECT_EQ("-500.0|7|1", sqliteTool("select JE,YGID,MDID from djfygl where DJID='" + id + "' and ZHID='2'"));
    EXPECT_EQ("4|300.0|进|" + id + "|38|1|备用金\n5|200.0|进|" + id + "|38|1|\n2|-500.0|出|" + id + "|38|1|月初调拨",
              postings("sfkmx", id, "ZHID,JE,TYPE,SFKDID,SFKDKID,JSLB,BZ"));
    EXPECT_EQ("0.0", sqliteTool("select sum(JE) from djfygl where DJID='" + id + "'"));
    f->close();
    // Opened again: the receiving lines only, and their total.
    auto g = open(id);
    EXPECT_EQ(4, g->高级表格1.rowCount());
    EXPECT_EQ("300", g->高级表格1.cellText(1, 3));
    EXPECT_EQ("500.00", g->应付金额编辑框.text());
    EXPECT_TRUE(g->图片框1.visible());
    EXPECT_FALSE(g->帐户组合框.enabled());
    EXPECT_TRUE(g->高级表格1.cellReadOnly(1, 3));
    g->close();
}

TEST_F(TransferTest, RefusalsWriteNothing)
{
    run("insert into wxsj (ID, BH, KID, HJJE, SH, MDID) values (300, 'ZZ-DUP', '38', -5, '3', '1')");
    struct Case {
        const char* name;
        std::function<void(TransferDocumentForm&)> prepare;
        const char* balloonAt;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no handler", [](TransferDocumentForm& f) { f.经手人组合框.setCurrentIndex(-1); }, "经手人组合框", ""},
        {"no paying account", [](TransferDocumentForm& f) { f.帐户组合框.setCurrentIndex(-1); }, "帐户组合框", ""},
        {"line without code", [](TransferDocumentForm& f) { f.高级表格1.setCellText(2, 1, ""); }, "", "第2行：帐户编号不能为空！"},
        {"line without amount", [](TransferDocumentForm& f) { f.高级表格1.setCellText(1, 3, ""); }, "", "第1行：金额不能为空！"},
        {"line amount no number", [](TransferDocumentForm& f) { f.高级表格1.setCellText(1, 3, "三百"); }, "", "第1行 金额：不是数字"},
        {"line on the paying account", [this](TransferDocumentForm& f) { pickInGrid(f.高级表格1, 1, "2"); }, "", "第1行：帐户名称和付款帐户名称不能相同！"},
        {"lines summing to zero", [](TransferDocumentForm& f) {
             typeIntoCell(f.高级表格1, 1, 3, "300");
             typeIntoCell(f.高级表格1, 2, 3, "-300");
         }, "", "没有找到单据明细数据！"},
        {"settled differs", [](TransferDocumentForm& f) { typeInto(f.本次结算编辑框, "400"); }, "", "收付款金额要相同！"},
        {"settled no number", [](TransferDocumentForm& f) { typeInto(f.本次结算编辑框, "五百"); }, "", "结算金额：不是数字"},
        {"duplicate number", [](TransferDocumentForm& f) { typeInto(f.单号编辑框, "ZZ-DUP"); }, "", "编号不能重复，请重新输入唯一的编号！"},
        {"no right to add", [](TransferDocumentForm&) { currentOperatorRow.set("QX", "#0000=1#9133801=0#"); }, "", "对不起，你无权新增单据！"},
    };
    for (const Case& c : cases) {
        currentOperatorRow.set("QX", "#0000=1#");
        platform::clearShownMessages();
        auto f = open();
        fill(*f, {{"4", "300"}, {"5", "200"}});
        c.prepare(*f);
        forms::pumpEvents();
        EXPECT_FALSE(f->saveTransferDocument()) << c.name;
        if (*c.balloonAt) {
            EXPECT_TRUE(f->气球提示框1.shown()) << c.name;
            forms::Control* at = f->find(c.balloonAt);
            ASSERT_NE(nullptr, at);
            EXPECT_EQ(at->screenLeft() + 10, f->气球提示框1.x()) << c.name;
        } else {
            EXPECT_EQ(c.message, lastMessage()) << c.name;
        }
        EXPECT_EQ("1|0|0", sqliteTool("select (select count(*) from wxsj where KID='38'), (select count(*) from djfygl), (select count(*) from sfkmx)")) << c.name;
        f->透明标签_关闭.setVisible(false);
        f->close();
    }
}

TEST_F(TransferTest, AFailureInsideTheBatchWritesNothing)
{
    run("create trigger fail_paying after insert on sfkmx when new.ZHID = '2' begin select raise(abort, 'paying side'); end");
    auto f = open();
    fill(*f, {{"4", "300"}, {"5", "200"}});
    EXPECT_FALSE(f->saveTransferDocument());
    EXPECT_NE(std::string::npos, lastMessage().find("paying side"));
    EXPECT_EQ("0|0|0", sqliteTool("select (select count(*) from wxsj where KID='38'), (select count(*) from djfygl), (select count(*) from sfkmx)"));
    EXPECT_EQ("", transferDocumentId);
    EXPECT_EQ("300", f->高级表格1.cellText(1, 3));
    f->透明标签_关闭.setVisible(false);
    f->close();
}

TEST_F(TransferTest, CancellingTheAuditMovesThePostingsPendingAndSavingAgainLeavesNothingPending)
{
    auto f = open();
    fill(*f, {{"4", "300"}, {"5", "200"}});
    const std::string id = saveNew(*f);
    currentOperatorRow.set("QX", "#0000=1#899104=0#");
    menu(f->工具条_转账1, 3, "取消审核");
    EXPECT_EQ("对不起，你无权审核/取消单据！", lastMessage());
    currentOperatorRow.set("QX", "#0000=1#");
    answer(kMessageYes);
    menu(f->工具条_转账1, 3, "取消审核");
    EXPECT_EQ("1||", sqliteTool("select SH,SHYG,SHRQ from wxsj where ID=" + id));
    EXPECT_EQ("3|3|0|0", sqliteTool("select (select count(*) from cg_djfygl where DJID='" + id + "'), (select count(*) from cg_sfkmx where DJID='" + id +
                                    "'), (select count(*) from djfygl where DJID='" + id + "'), (select count(*) from sfkmx where DJID='" + id + "')"));
    // Shown as not audited, with its pending lines, editable.
    EXPECT_EQ("1", f->transferAuditState);
    EXPECT_FALSE(f->图片框1.visible());
    EXPECT_TRUE(f->帐户组合框.enabled());
    EXPECT_EQ("300", f->高级表格1.cellText(1, 3));
    EXPECT_FALSE(f->高级表格1.cellReadOnly(1, 3));
    EXPECT_EQ("500.00", f->应付金额编辑框.text());
    typeIntoCell(f->高级表格1, 2, 3, "250");
    EXPECT_EQ("550.00", f->本次结算编辑框.text());
    ASSERT_TRUE(f->saveTransferDocument());
    f->透明标签_关闭.setVisible(false);
    EXPECT_EQ("0|0|3|3", sqliteTool("select (select count(*) from cg_djfygl where DJID='" + id + "'), (select count(*) from cg_sfkmx where DJID='" + id +
                                    "'), (select count(*) from djfygl where DJID='" + id + "'), (select count(*) from sfkmx where DJID='" + id + "')"));
    EXPECT_EQ("-550.0|3", sqliteTool("select HJJE,SH from wxsj where ID=" + id));
    f->close();
}

TEST_F(TransferTest, AnAuditedTransferTakesOnlyItsRemarkAndStaysOpen)
{
    auto f = open();
    fill(*f, {{"4", "300"}});
    const std::string id = saveNew(*f);
    f->close();
    auto g = open(id);
    typeInto(g->备注编辑框, "王's 转账");
    answer(kMessageYes);
    press(g->工具条_转账1, 2, false);
    EXPECT_EQ("保存成功！", lastMessage());
    EXPECT_EQ("王's 转账", stored("select BZ from wxsj where ID=" + id));
    EXPECT_TRUE(g->loaded());
    EXPECT_FALSE(g->透明标签_关闭.visible());
    g->close();
}

// Another operator cancels the audit of the transfer this window shows and saves it with another
// amount: the remark typed here is refused as a change, never as a deletion, nothing of it is
// written, and the window then shows the transfer as stored.
TEST_F(TransferTest, ARemarkOverATransferChangedElsewhereIsRefusedAsChanged)
{
    auto f = open();
    fill(*f, {{"4", "300"}});
    const std::string id = saveNew(*f);
    f->close();
    auto g = open(id);
    const std::string me = currentOperatorName;
    currentOperatorName = "李四";
    {
        auto other = open(id);
        answer(kMessageYes);
        menu(other->工具条_转账1, 3, "取消审核");
        typeIntoCell(other->高级表格1, 1, 3, "350");
        ASSERT_TRUE(other->saveTransferDocument());
        other->close();
    }
    currentOperatorName = me;
    const std::string stored = sqliteTool("select * from wxsj where ID=" + id);
    ASSERT_NE(std::string::npos, stored.find("-350.0"));

    typeInto(g->备注编辑框, "补记");
    platform::clearShownMessages();
    answer(kMessageYes);
    answer(kMessageYes);
    press(g->工具条_转账1, 2, false);
    ASSERT_EQ(2u, platform::shownMessages().size());
    const std::string refusal = platform::shownMessages()[1].text;
    EXPECT_NE(std::string::npos, refusal.find("已被其他工作站修改")) << refusal;
    EXPECT_EQ(std::string::npos, refusal.find("删除")) << refusal;
    EXPECT_EQ(stored, sqliteTool("select * from wxsj where ID=" + id));
    // The stored transfer, opened in place of what was typed.
    EXPECT_EQ("350", g->高级表格1.cellText(1, 3));
    EXPECT_EQ("", g->备注编辑框.text());
    g->close();
}

TEST_F(TransferTest, BrowsingRecomputesTheTotalsAndTheKindMenuItemDoesNothing)
{
    auto f = open();
    fill(*f, {{"4", "300"}});
    const std::string first = saveNew(*f);
    f->close();
    auto g = open();
    fill(*g, {{"5", "80"}});
    const std::string second = saveNew(*g);
    g->close();
    auto h = open(second);
    testsupport::clickCell(h->高级表格1, 1, 1);
    press(h->工具条_转账, 3, false);
    EXPECT_EQ(first, transferDocumentId);
    EXPECT_EQ("300.00", h->应付金额编辑框.text());
    press(h->工具条_转账, 3, false);
    EXPECT_EQ("已是第一条了！", lastMessage());
    press(h->工具条_转账, 4, false);
    EXPECT_EQ("80.00", h->应付金额编辑框.text());
    press(h->工具条_转账, 4, false);
    EXPECT_EQ("已是最后一条了！", lastMessage());
    platform::scriptedMenuChoices().push_back("选择单据类型");
    h->菜单单据.popup();
    forms::pumpEvents();
    EXPECT_TRUE(h->loaded());
    EXPECT_EQ("38", transferKindId);
    h->close();
}

TEST_F(TransferTest, EveryKindOfEditAsksBeforeBrowsingAway)
{
    const std::vector<std::pair<const char*, std::function<void(TransferDocumentForm&)>>> edits = {
        {"number", [](TransferDocumentForm& f) { typeInto(f.单号编辑框, "ZZ-9"); }},
        {"date", [](TransferDocumentForm& f) {
             testsupport::click(f.日期框.widget());
             // Down: on the month's last day, where the clock stands, a step up goes nowhere.
             testsupport::key(f.日期框.widget(), Qt::Key_Down);
         }},
        {"handler", [](TransferDocumentForm& f) { choose(f.经手人组合框, 7); }},
        {"method", [](TransferDocumentForm& f) { f.结算方式组合框.choose(0); }},
        {"paying account", [](TransferDocumentForm& f) { choose(f.帐户组合框, 2); }},
        {"settled typed", [](TransferDocumentForm& f) { typeInto(f.本次结算编辑框, "20"); }},
        {"line account", [this](TransferDocumentForm& f) { pickInGrid(f.高级表格1, 1, "4"); }},
        {"line remark", [](TransferDocumentForm& f) { typeIntoCell(f.高级表格1, 1, 4, "备用金"); }},
        {"remark", [](TransferDocumentForm& f) { typeInto(f.备注编辑框, "摘要"); }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        auto f = open();
        EXPECT_EQ(0, f->transferChanged);
        edit(*f);
        forms::pumpEvents();
        const int before = questionsAsked();
        answer(kMessageCancel);
        press(f->工具条_转账, 3, false);
        EXPECT_EQ(before + 1, questionsAsked());
        EXPECT_EQ("", transferDocumentId);
        EXPECT_EQ(1, f->transferChanged);
        answer(kMessageNo);
        EXPECT_TRUE(f->askToClose());
    }
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where KID='38'"));
}

TEST_F(TransferTest, TheQuestionBeforeBrowsingNewAndClosingAndItsAnswers)
{
    auto f = open();
    fill(*f, {{"4", "300"}});
    const std::string first = saveNew(*f);
    EXPECT_TRUE(f->askToClose());  // right after a save
    auto g = open(first);
    press(g->工具条_转账, 1, false);
    EXPECT_EQ(0, questionsAsked());  // loaded, then left untouched

    // 取消 keeps what was typed, for each way of leaving it; 否 drops it.
    fill(*g, {{"5", "80"}});
    for (int button : {3, 4, 1, 24}) {
        answer(kMessageCancel);
        press(g->工具条_转账, button, false);
        EXPECT_TRUE(g->loaded());
        EXPECT_EQ("[自动]", g->单号编辑框.text());
        EXPECT_EQ("80", g->高级表格1.cellText(1, 3));
    }
    answer(kMessageCancel);
    platform::scriptedMenuChoices().push_back("直接输入新单据");
    press(g->工具条_转账, 1, true);
    EXPECT_EQ("80", g->高级表格1.cellText(1, 3));
    answer(kMessageNo);
    press(g->工具条_转账, 3, false);
    EXPECT_EQ(first, transferDocumentId);
    EXPECT_EQ("1", sqliteTool("select count(*) from wxsj where KID='38'"));
    EXPECT_EQ(6, questionsAsked());

    // 是 saves the new transfer and then goes on.
    press(g->工具条_转账, 1, false);
    fill(*g, {{"5", "80"}});
    answer(kMessageYes);
    press(g->工具条_转账, 3, false);
    const std::string second = sqliteTool("select max(ID) from wxsj where KID='38'");
    EXPECT_NE(first, second);
    EXPECT_EQ("3|80.0", sqliteTool("select SH, abs(HJJE) from wxsj where ID=" + second));
    EXPECT_EQ(first, transferDocumentId);  // saved as the newest, then one back
    EXPECT_FALSE(g->透明标签_关闭.visible());
    EXPECT_EQ(7, questionsAsked());

    // An audited transfer takes only its remark: 是 stores it and the window closes.
    typeInto(g->备注编辑框, "补记");
    answer(kMessageYes);
    answer(kMessageYes);  // 此单已审核，只能修改[摘要]栏，是否继续保存？
    EXPECT_TRUE(g->askToClose());
    EXPECT_FALSE(g->loaded());
    EXPECT_EQ("补记", stored("select BZ from wxsj where ID=" + first));
    EXPECT_EQ(8, questionsAsked());
}

TEST_F(TransferTest, TheHabitAndSaveAndNew)
{
    auto f = open();
    menu(f->工具条_转账1, 2, "习惯:保存后新建");
    EXPECT_NE(std::string::npos, iconvToUtf8(dir.file("sys.ini")).find(utf8(u8"转账新增=真")));
    fill(*f, {{"4", "10"}});
    press(f->工具条_转账1, 2, false);
    EXPECT_TRUE(f->loaded());
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_NE(std::string::npos, f->气球提示框1.text().find("数据保存成功！"));
    fill(*f, {{"4", "10"}});
    menu(f->工具条_转账1, 2, "直接保存并新建");
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    menu(f->工具条_转账1, 2, "习惯:保存后新建");
    EXPECT_EQ("假", platform::getPrivateProfileString("保存新增", "转账新增", "", sysIniPath));
    platform::clearShownMessages();
    fill(*f, {{"4", "10"}});
    press(f->工具条_转账1, 2, false);
    EXPECT_FALSE(f->loaded());
    // The window goes, so the operator is told in a box.
    ASSERT_FALSE(platform::shownMessages().empty());
    EXPECT_EQ("数据保存成功！", platform::shownMessages().back().text);
    EXPECT_EQ("3", sqliteTool("select count(*) from wxsj where KID='38'"));
}

TEST_F(TransferTest, PrintRefusalsAndThePrintRequest)
{
    run("delete from dylb where KID = '38'");
    run("insert into dylb (ID, MC, KID) values (81, '转账单', '38')");
    int printed = 0;
    DocumentPrintRequest seen;
    registerRoutine("printWithTemplate", [&] {
        ++printed;
        seen = documentPrintRequest;
    });
    auto f = open();
    EXPECT_EQ("转账单", f->打印组合框.text());
    press(f->工具条_转账1, 0, false);
    EXPECT_EQ("请先保存数据！", lastMessage());
    fill(*f, {{"4", "10"}});
    const std::string id = saveNew(*f);
    // A new transfer started and a stored one browsed to prints.
    press(f->工具条_转账, 1, false);
    press(f->工具条_转账, 3, false);
    menu(f->工具条_转账1, 0, "打印预览");
    ASSERT_EQ(1, printed);
    EXPECT_EQ("81", seen.templateId);
    EXPECT_EQ(id, seen.documentId);
    f->打印组合框.setCurrentIndex(-1);
    press(f->工具条_转账1, 0, false);
    EXPECT_EQ("选择报表名称！", lastMessage());
    currentOperatorRow.set("QX", "#0000=1#9133806=0#");
    f->打印组合框.setCurrentIndex(0);
    press(f->工具条_转账1, 0, false);
    EXPECT_EQ("您无权操作此模块！", lastMessage());
    EXPECT_EQ(1, printed);
    f->close();
}

TEST_F(TransferTest, ATransferIsRendered)
{
    auto f = open();
    fill(*f, {{"4", "300"}, {"5", "200"}});
    f->高级表格1.setCellText(1, 4, "备用金");
    choose(f->结算方式组合框, f->结算方式组合框.itemData(1));
    typeInto(f->备注编辑框, "月初调拨");
    const std::string id = saveNew(*f);
    f->close();
    auto g = open(id);
    const std::string path = renderingPath("transfer_audited");
    ASSERT_TRUE(g->savePng(path));
    const QImage shot = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(shot, testsupport::areaIn(g->widget(), g->高级表格1.widget())), 200);
    EXPECT_GT(testsupport::pixelsNear(shot, testsupport::areaIn(g->widget(), g->图片框1.widget()), qRgb(220, 0, 0), 60), 20);
    g->close();
}

TEST_F(TransferTest, OpeningADocumentOfEachKindReachesItsWindowByName)
{
    std::vector<std::string> seen;
    for (const char* kind : {"7", "21", "38"}) {
        whenModal([&seen](forms::Window& w) {
            if (auto* f = dynamic_cast<IncomeExpenseForm*>(&w)) seen.push_back(f->caption() + "|" + f->单号编辑框.text());
            if (auto* f = dynamic_cast<TransferDocumentForm*>(&w)) seen.push_back(f->caption() + "|" + f->单号编辑框.text());
            w.close();
        });
        openDocument(kind, std::string());
    }
    EXPECT_EQ((std::vector<std::string>{"日常收入单   制单：管理员|[自动]", "日常支出单   制单：管理员|[自动]", "转账|[自动]"}), seen);
}

}  // namespace transfertest
