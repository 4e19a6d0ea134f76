// The receipt and payment document: the partner's open items, the allocation, the save with its
// checks and postings, browsing, the save habit, printing and cancelling the audit; on copies of
// the new database with a salesman, two partners and their documents added.
#include "financefixture.h"

#include "common/modules/windowinputs.h"
#include "common/dialogs/messagebox.h"
#include "common/modules/windowregistry.h"
#include "data/documenttables.h"
#include "data/rights.h"
#include "data/windowdata.h"
#include "common/picker/pickerform.h"
#include "documents/documentengine.h"
#include "finance/paymentdocument.h"
#include "finance/paymentdocumentform.h"
#include "platform/codepage.h"
#include "platform/ini.h"
#include "printing/gridprintform.h"
#include "support/gridinput.h"
#include "support/heldfault.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"

#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace paymentwindow {

using payment::allocate;

class PaymentWindowTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        currentOperatorRow.set("QX", "#0000=1#");
        currentOperatorName = "管理员";
        currentOperatorId = "7";
        currentStoreId = "1";
        run("insert into ygsj (ID, BH, MC, YWY, XS) values (7, 'YG-7', '王业务', '真', '假')");
        run("insert into khsj (ID, BH, MC, YE) values (11, 'DW-11', '华达电器', 230), (12, 'DW-12', '远方配件', -90)");
        // Audited documents of partner 11 (kind 14): a plain one, one listed by YHHJ and partly
        // settled, one where 11 is the settlement partner (CJHJ), a negative one, one settled in
        // full; and ones never listed: unaudited, zero, a receipt.
        run("insert into wxsj (ID, BH, KID, DWID, JSDWID, RQ, BZ, HJJE, YHHJ, CJHJ, YHJE, SHYG, SH, MDID) values "
            "(101, 'DG-101', '14', '11', '', '2026-12-01', '空调', 100, 0, 0, 0, 'a', '3', '1'),"
            "(102, 'DG-102', '14', '11', '', '2026-12-02', '冰箱', 80, 70, 0, 0, 'a', '3', '1'),"
            "(103, 'DG-103', '14', '99', '11', '2026-12-03', '保修', 500, 0, 60, 0, 'a', '3', '1'),"
            "(104, 'DG-104', '14', '11', '', '2026-12-04', '', 40, 0, 0, 0, '', '1', '1'),"
            "(105, 'DG-105', '14', '11', '', '2026-12-05', '', 0, 0, 0, 0, 'a', '3', '1'),"
            "(106, 'SK-106', '4', '11', '', '2026-12-06', '', 25, 0, 0, 0, 'a', '3', '1'),"
            "(107, 'DG-107', '14', '11', '', '2026-12-07', '退', -40, 0, 0, 0, 'a', '3', '1'),"
            "(108, 'DG-108', '14', '11', '', '2026-12-08', '', 30, 0, 0, 0, 'a', '3', '1'),"
            "(109, 'DG-109', '14', '12', '', '2026-12-09', '进货', -90, 0, 0, 0, 'a', '3', '1')");
        run("insert into sfkmx (DJID, SFKDID, DWID, JE, XJE) values ('900', '102', '11', 20, 0), ('901', '108', '11', 30, 0)");
        run("insert into djfygl (DJID, ZHID, DWID, JE) values ('q1', '19', '11', 230), ('q2', '101', '12', 90)");
    }

    std::unique_ptr<PaymentDocumentForm> open(const std::string& kind, const std::string& id = std::string())
    {
        paymentKindId = kind;
        paymentDocumentId = id;
        auto f = std::make_unique<PaymentDocumentForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    static void choosePartner(PaymentDocumentForm& f, int partnerId)
    {
        for (int i = 0; i < f.组合框_往来单位_收付.count(); ++i)
            if (f.组合框_往来单位_收付.itemData(i) == partnerId) f.组合框_往来单位_收付.choose(i);
        forms::pumpEvents();
    }
    static void chooseAccount(PaymentDocumentForm& f, int accountId)
    {
        for (int i = 0; i < f.帐户组合框.count(); ++i)
            if (f.帐户组合框.itemData(i) == accountId) f.帐户组合框.choose(i);
    }
    static std::vector<std::string> row(const forms::EGrid& g, int r)
    {
        std::vector<std::string> out;
        for (int c = 0; c < g.colCount(); ++c) out.push_back(g.cellText(r, c));
        return out;
    }
    static std::vector<std::string> column(const forms::EGrid& g, int c)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, c));
        return out;
    }
    // The toolbar button by index, pressed with the mouse: on its arrow or on its face.
    static void press(forms::ToolBar& bar, int index, bool arrow)
    {
        auto* tb = static_cast<QToolBar*>(bar.widget());
        QList<QAction*> actions = tb->actions();
        auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(actions.at(index)));
        ASSERT_NE(nullptr, button);
        testsupport::click(button, arrow ? QPoint(button->width() - 4, button->height() / 2) : QPoint(6, button->height() / 2));
        forms::pumpEvents();
    }
    // A receipt of 11 on the cash account 2, handler 7, with the amount and discount typed.
    void fillReceipt(PaymentDocumentForm& f, const std::string& amount, const std::string& discount = std::string())
    {
        choosePartner(f, 11);
        chooseAccount(f, 2);
        typeInto(f.收款金额编辑框, amount);
        if (!discount.empty()) typeInto(f.优惠编辑框, discount);
        forms::pumpEvents();
    }
    static std::string iconvToUtf8(const std::string& path) { return testsupport::gbkFileAsUtf8(path); }
    std::string partnerBalanceAgainstPostings(const std::string& partner)
    {
        return sqliteTool("select (select YE from khsj where ID=" + partner +
                          ") - (select ifnull(sum(JE),0) from djfygl where DWID='" + partner +
                          "' and ZHID='19') + (select ifnull(sum(JE),0) from djfygl where DWID='" + partner + "' and ZHID='101')");
    }
};

// ---- open items and allocation, without the window ----

TEST(PaymentAllocation, ServesRowsGreedilyOrOnlyRecomputesTheLabel)
{
    struct Case {
        const char *amount, *discount;
        bool automatic;
        std::vector<std::string> due, settledBefore, settledAfter;
        const char* label;
    } cases[] = {
        {"100", "", true, {"60", "70"}, {"", ""}, {"60", "40"}, "可分配金额： 0.00"},
        {"200", "", true, {"60", "70"}, {"", ""}, {"60", "70"}, "可分配金额： 70.00"},
        {"80", "20", true, {"60", "70"}, {"", ""}, {"60", "40"}, "可分配金额： 0.00"},
        {"60.00000001", "", true, {"60.00000002", "5"}, {"", ""}, {"60.00000002", "0"}, "可分配金额： 0.00"},
        {"100", "", false, {"60", "70"}, {"", "30"}, {"", "30"}, "可分配金额： 70.00"},
        {"abc", "", true, {"60"}, {""}, {"0"}, "可分配金额： 0.00"},
        // A credit is taken in whole wherever it stands and settles the debts: 20 received, owed 80 less 60.
        {"20", "", true, {"80", "-60"}, {"", ""}, {"80", "-60"}, "可分配金额： 0.00"},
        {"10", "", true, {"80", "-60", "30"}, {"", "", ""}, {"70", "-60", "0"}, "可分配金额： 0.00"},
        {"0", "", true, {"-60", "40"}, {"", ""}, {"-60", "40"}, "可分配金额： 20.00"},
        {"20", "", false, {"80", "-60"}, {"80", "-60"}, {"80", "-60"}, "可分配金额： 0.00"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> settled = c.settledBefore;
        EXPECT_EQ(c.label, allocate(c.amount, c.discount, c.automatic, c.due, settled)) << c.amount;
        EXPECT_EQ(c.settledAfter, settled) << c.amount;
    }
}

// Amount and discount are money counted in cents and never below 0; a settled cell may be a
// credit's negative amount. Each is taken in its plain form or refused by its name.
TEST(PaymentAllocation, NumberChecksNameTheFieldOrRow)
{
    struct Case {
        const char* typed;
        const char* taken;    // the plain form, when taken
        const char* problem;  // why it is refused, when refused
    };
    const Case cases[] = {
        {" 100.00 ", "100", ""},
        {"1,000", "1000", ""},
        {"１２３", "123", ""},
        {"80.12", "80.12", ""},
        {"1e308", "", "不是数字"},
        {"inf", "", "不是数字"},
        {"1OO", "", "不是数字"},
        {"99999999999999.99", "", "超出范围（绝对值须小于10000000000）"},
        {"80.125", "", "最多2位小数"},
        {"-3", "", "不能为负数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const bool refused = *c.problem != 0;
        std::string amount = c.typed, discount;
        std::vector<std::string> settled;
        EXPECT_EQ(refused ? std::string("收款金额：") + c.problem : "", payment::checkTypedNumbers("收款金额", amount, discount, settled));
        EXPECT_EQ(refused ? c.typed : c.taken, amount);
        // The same in the discount box, beside an amount of 0 (a pure discount).
        amount = "0";
        discount = c.typed;
        EXPECT_EQ(refused ? std::string("优惠：") + c.problem : "", payment::checkTypedNumbers("收款金额", amount, discount, settled));
        EXPECT_EQ(refused ? c.typed : c.taken, discount);
    }
    // "-0" is 0: with no discount there is nothing to save.
    std::string minusZero = "-0", noDiscount;
    std::vector<std::string> noRows;
    EXPECT_EQ("收款金额：为0（优惠也为0），没有可保存的款项", payment::checkTypedNumbers("收款金额", minusZero, noDiscount, noRows));
    std::string amount = "5", discount = "";
    std::vector<std::string> settled = {"", "60", "-5.5", "1,000"};
    EXPECT_EQ("", payment::checkTypedNumbers("付款金额", amount, discount, settled));
    EXPECT_EQ((std::vector<std::string>{"", "60", "-5.5", "1000"}), settled);
    EXPECT_EQ("0", discount);
    settled = {"1", "6元"};
    EXPECT_EQ("第 2 行的本次结算：不是数字", payment::checkTypedNumbers("收款金额", amount, discount, settled));
    settled = {"0.001"};
    EXPECT_EQ("第 1 行的本次结算：最多2位小数", payment::checkTypedNumbers("收款金额", amount, discount, settled));
    EXPECT_TRUE(payment::isBlankText(" 　 "));
    EXPECT_FALSE(payment::overAllocated("100", "10", {"60", "50"}));
    EXPECT_TRUE(payment::overAllocated("100", "10", {"60", "51"}));
}

TEST_F(PaymentWindowTest, OpenItemsOfEachSideWithTheirAmounts)
{
    auto f = open("4");
    EXPECT_EQ("收款金额", f->标签8.text());
    // The receipt side offers partners with a positive balance only.
    EXPECT_EQ(1, [&] {
        int n = 0;
        for (int i = 0; i < f->组合框_往来单位_收付.count(); ++i) n += f->组合框_往来单位_收付.itemData(i) > 0;
        return n;
    }());
    choosePartner(*f, 11);
    const forms::EGrid& g = f->高级表格1;
    EXPECT_EQ((std::vector<std::string>{"DG-101", "DG-102", "DG-103"}), column(g, 1));
    EXPECT_EQ((std::vector<std::string>{"1", "DG-101", "2026-12-01", "空调", "100", "100", "", "101|14"}), row(g, 1));
    EXPECT_EQ((std::vector<std::string>{"2", "DG-102", "2026-12-02", "冰箱", "70", "50", "", "102|14"}), row(g, 2));
    EXPECT_EQ((std::vector<std::string>{"3", "DG-103", "2026-12-03", "保修", "60", "60", "", "103|14"}), row(g, 3));
    EXPECT_TRUE(g.cellReadOnly(1, 4));
    EXPECT_FALSE(g.cellReadOnly(1, 6));
    f->close();

    auto p = open("5");
    EXPECT_EQ("付款金额", p->标签8.text());
    p->组合框_往来单位_收付.setCurrentIndex(-1);
    addRecordToCombo("khsj", p->组合框_往来单位_收付, "11");
    p->loadOpenItemsOfPartner();
    EXPECT_EQ((std::vector<std::string>{"DG-107"}), column(p->高级表格1, 1));
    EXPECT_EQ("40", p->高级表格1.cellText(1, 4));
    p->close();
}

// A receipt another program wrote with the document's key as a real number settles it too (made the
// one form by the opening); the items are read through the partner's two indexes and the receipts' own
// (the plan as the sqlite3 program reads it), not every document and receipt of the shop.
TEST_F(PaymentWindowTest, OpenItemsCountEveryReceiptAndSeekThePartnersDocuments)
{
    programDatabase.close();
    writeElsewhere("insert into sfkmx (DJID, SFKDID, DWID, JE, XJE) values ('902', '101.0', '11', 100, 0)");
    ASSERT_TRUE(dbConnection.open());
    std::vector<std::string> numbers;
    for (const payment::OpenItem& item : payment::openItemsOf(documentTables.listPaymentDetailsBySql(payment::openItemsSql("11", true)), true))
        numbers.push_back(item.number);
    EXPECT_EQ((std::vector<std::string>{"DG-102", "DG-103"}), numbers);

    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(dir.file("kv_data.wdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, ("explain query plan " + payment::openItemsSql("11", true)).c_str(), -1, &st, nullptr));
    std::string plan;
    while (sqlite3_step(st) == SQLITE_ROW) plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "\n";
    sqlite3_finalize(st);
    sqlite3_close(db);
    for (const char* read : {"SCAN wxsj", "SCAN sfkmx", "AUTOMATIC"}) EXPECT_EQ(std::string::npos, plan.find(read)) << plan;
    EXPECT_NE(std::string::npos, plan.find("wxsj_dwid")) << plan;
    EXPECT_NE(std::string::npos, plan.find("wxsj_jsdwid")) << plan;
}

TEST_F(PaymentWindowTest, TypingTheAmountAllocatesTickedAndLeavesHandEntriesUnticked)
{
    auto f = open("4");
    fillReceipt(*f, "150");
    EXPECT_EQ((std::vector<std::string>{"100", "50", "0"}), column(f->高级表格1, 6));
    EXPECT_EQ("可分配金额： 0.00", f->标签9.text());
    clickButton(f->选择框自动分配);
    f->高级表格1.setCellText(1, 6, "30");
    f->高级表格1.setCellText(2, 6, "");
    f->高级表格1.setCellText(3, 6, "");
    typeInto(f->收款金额编辑框, "100");
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"30", "", ""}), column(f->高级表格1, 6));
    EXPECT_EQ("可分配金额： 70.00", f->标签9.text());
    f->close();
}

// ---- saving ----

TEST_F(PaymentWindowTest, AReceiptIsStoredAuditedWithLinesPostingsAndBalance)
{
    auto f = open("4");
    fillReceipt(*f, "140.00", "10");
    EXPECT_EQ((std::vector<std::string>{"100", "50", "0"}), column(f->高级表格1, 6));
    ASSERT_EQ(1, f->savePaymentDocument());
    const std::string id = paymentDocumentId;
    EXPECT_EQ("140.0|140.0|10.0|3|管理员|11|华达电器|7|2|F", sqliteTool("select HJJE,BCJS,YHJE,SH,SHYG,DWID,KHXM,YGID,ZHID,BY1 from wxsj where ID=" + id));
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_NE("[自动]", sqliteTool("select BH from wxsj where ID=" + id));
    EXPECT_EQ("101|100.0|进|2\n102|50.0|进|2\n" + id + "|-10.0|进|2",
              sqliteTool("select SFKDID,JE,TYPE,ZHID from sfkmx where DJID='" + id + "' order by ID"));
    // The account's lines equal its posting: the discount brought no money.
    EXPECT_EQ("140.0", sqliteTool("select sum(JE) from sfkmx where DJID='" + id + "' and ZHID='2'"));
    EXPECT_EQ("140.0", sqliteTool("select sum(JE) from djfygl where DJID='" + id + "' and ZHID='2'"));
    EXPECT_EQ("80.0", sqliteTool("select YE from khsj where ID=11"));
    EXPECT_EQ("0.0", partnerBalanceAgainstPostings("11"));
    // DG-101 leaves the open items; DG-102, settled up to its YHHJ, stays listed with nothing
    // open, since the statement's HAVING compares with its HJJE.
    f->loadOpenItemsOfPartner();
    EXPECT_EQ((std::vector<std::string>{"DG-102", "DG-103"}), column(f->高级表格1, 1));
    EXPECT_EQ("0", f->高级表格1.cellText(1, 5));
    f->close();
}

TEST_F(PaymentWindowTest, APaymentIsStoredNegatedWithOutgoingLines)
{
    auto f = open("5");
    choosePartner(*f, 12);
    chooseAccount(*f, 4);
    typeInto(f->收款金额编辑框, "90");
    forms::pumpEvents();
    ASSERT_EQ(1, f->savePaymentDocument());
    const std::string id = paymentDocumentId;
    EXPECT_EQ("-90.0|-90.0", sqliteTool("select HJJE,BCJS from wxsj where ID=" + id));
    EXPECT_EQ("109|-90.0|出", sqliteTool("select SFKDID,JE,TYPE from sfkmx where DJID='" + id + "'"));
    EXPECT_EQ("0.0", sqliteTool("select YE from khsj where ID=12"));
    EXPECT_EQ("0.0", partnerBalanceAgainstPostings("12"));
    f->close();
}

TEST_F(PaymentWindowTest, AReturnIsACreditTheReceiptOrPaymentSettlesWithItsTrade)
{
    // 客户乙 bought 3 at 60, paid 100 at once and returned one: she owes 20. 供应商丙 sold the
    // shop 20 at 30 and took 2 back: the shop owes him 540.
    run("insert into khsj (ID, BH, MC, YE) values (13, 'DW-13', '客户乙', 20), (14, 'DW-14', '供应商丙', -540)");
    run("insert into wxsj (ID, BH, KID, DWID, RQ, BZ, HJJE, YHHJ, CJHJ, YHJE, SHYG, SH, MDID) values "
        "(131, 'XS-131', '3', '13', '2026-12-01', '销售', 180, 0, 0, 0, 'a', '3', '1'),"
        "(132, 'ST-132', '34', '13', '2026-12-03', '退货', -60, 0, 0, 0, 'a', '3', '1'),"
        "(141, 'JH-141', '2', '14', '2026-12-01', '进货', -600, 0, 0, 0, 'a', '3', '1'),"
        "(142, 'JT-142', '33', '14', '2026-12-02', '退货', 60, 0, 0, 0, 'a', '3', '1')");
    run("insert into sfkmx (DJID, SFKDID, DWID, JE, XJE) values ('131', '131', '13', 100, 0)");
    run("insert into djfygl (DJID, ZHID, DWID, JE) values ('131', '19', '13', 80), ('132', '101', '13', 60), ('141', '101', '14', 600), "
        "('142', '19', '14', 60)");

    // What a saved receipt or payment settled: its lines, the money on its account, and the
    // partner's balance, nothing owed either way.
    auto expectSettled = [this](const std::string& id, const char* lines, const char* account, const char* money,
                                const std::string& partner) {
        EXPECT_EQ(lines, sqliteTool("select SFKDID,JE from sfkmx where DJID='" + id + "' order by ID"));
        EXPECT_EQ(money, sqliteTool("select sum(JE) from djfygl where DJID='" + id + "' and ZHID='" + account + "'"));
        EXPECT_EQ("0.0", sqliteTool("select YE from khsj where ID=" + partner));
        EXPECT_EQ("0.0", partnerBalanceAgainstPostings(partner));
    };
    auto f = open("4");
    choosePartner(*f, 13);
    EXPECT_EQ((std::vector<std::string>{"1", "XS-131", "2026-12-01", "销售", "180", "80", "", "131|3"}), row(f->高级表格1, 1));
    EXPECT_EQ((std::vector<std::string>{"2", "ST-132", "2026-12-03", "退货", "60", "-60", "", "132|34"}), row(f->高级表格1, 2));
    chooseAccount(*f, 2);
    typeInto(f->收款金额编辑框, "20");
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"80", "-60"}), column(f->高级表格1, 6));
    EXPECT_EQ("可分配金额： 0.00", f->标签9.text());
    f->widget()->show();
    forms::pumpEvents();
    const std::string path = renderingPath("payment_receipt_with_return_credit");
    ASSERT_TRUE(f->savePng(path));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), testsupport::areaIn(f->widget(), f->高级表格1.widget())), 200);
    ASSERT_EQ(1, f->savePaymentDocument());
    const std::string receipt = paymentDocumentId;
    expectSettled(receipt, "131|80.0\n132|-60.0", "2", "20.0", "13");
    // Both are settled: neither side offers them again.
    f->loadOpenItemsOfPartner();
    EXPECT_EQ(1, f->高级表格1.rowCount());
    f->close();
    auto refund = open("5");
    addRecordToCombo("khsj", refund->组合框_往来单位_收付, "13");
    refund->loadOpenItemsOfPartner();
    EXPECT_EQ(1, refund->高级表格1.rowCount());
    refund->close();
    // The stored receipt shows the credit with its sign.
    auto shown = open("4", receipt);
    EXPECT_EQ("80", shown->高级表格1.cellText(1, 6));
    EXPECT_EQ("-60", shown->高级表格1.cellText(2, 6));
    shown->close();

    auto p = open("5");
    choosePartner(*p, 14);
    EXPECT_EQ((std::vector<std::string>{"600", "-60"}), column(p->高级表格1, 5));
    chooseAccount(*p, 4);
    typeInto(p->收款金额编辑框, "540");
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"600", "-60"}), column(p->高级表格1, 6));
    ASSERT_EQ(1, p->savePaymentDocument());
    expectSettled(paymentDocumentId, "141|-600.0\n142|60.0", "4", "-540.0", "14");
    p->loadOpenItemsOfPartner();
    EXPECT_EQ(1, p->高级表格1.rowCount());
    p->close();
}

TEST_F(PaymentWindowTest, AmountZeroNeedsNoAccount)
{
    auto f = open("4");
    choosePartner(*f, 11);
    typeInto(f->收款金额编辑框, "0");
    typeInto(f->优惠编辑框, "5");
    forms::pumpEvents();
    ASSERT_EQ(1, f->savePaymentDocument());
    EXPECT_EQ("-1", sqliteTool("select ZHID from wxsj where ID=" + paymentDocumentId));
    EXPECT_EQ("-1", sqliteTool("select distinct ZHID from sfkmx where DJID='" + paymentDocumentId + "'"));
    f->close();
}

TEST_F(PaymentWindowTest, RefusalsWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void(PaymentDocumentForm&)> prepare;
        const char* balloonAt;  // "" when a message box refuses
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no partner", [](PaymentDocumentForm& f) { f.组合框_往来单位_收付.setCurrentIndex(-1); }, "组合框_往来单位_收付", ""},
        {"no handler", [](PaymentDocumentForm& f) {
             f.经手人组合框.setFocus();
             testsupport::key(f.经手人组合框.widget(), Qt::Key_Delete);
         }, "经手人组合框", ""},
        {"blank amount", [](PaymentDocumentForm& f) { typeInto(f.收款金额编辑框, "　"); }, "收款金额编辑框", ""},
        {"no account", [](PaymentDocumentForm& f) { f.帐户组合框.setCurrentIndex(-1); }, "帐户组合框", ""},
        {"over-allocated", [](PaymentDocumentForm& f) { f.高级表格1.setCellText(3, 6, "1"); }, "", "本次结算金额超过了可分配的总金额"},
        {"amount not a number", [](PaymentDocumentForm& f) { typeInto(f.收款金额编辑框, "1OO"); }, "", "收款金额：不是数字"},
        {"cell not a number", [](PaymentDocumentForm& f) {
             clickButton(f.选择框自动分配);
             f.高级表格1.setCellText(2, 6, "五十");
         }, "", "第 2 行的本次结算：不是数字"},
        {"no right to add", [](PaymentDocumentForm&) { currentOperatorRow.set("QX", "#0000=1#913401=0#"); }, "", "对不起，你无权新增单据！"},
    };
    for (const Case& c : cases) {
        currentOperatorRow.set("QX", "#0000=1#");
        platform::clearShownMessages();
        auto f = open("4");
        fillReceipt(*f, "150");
        c.prepare(*f);
        forms::pumpEvents();
        EXPECT_EQ(0, f->savePaymentDocument()) << c.name;
        if (*c.balloonAt) {
            EXPECT_TRUE(f->气球提示框1.shown()) << c.name;
            EXPECT_NE(std::string::npos, f->气球提示框1.text().find("此信息不能为空,请输入或选择！")) << c.name;
            forms::Control* at = f->find(c.balloonAt);
            ASSERT_NE(nullptr, at);
            EXPECT_EQ(at->screenLeft() + 10, f->气球提示框1.x()) << c.name;
        } else {
            EXPECT_EQ(c.message, lastMessage()) << c.name;
        }
        EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where KID='4' and ID<>106")) << c.name;
        f->透明标签_关闭.setVisible(false);
        f->close();
    }
}

TEST_F(PaymentWindowTest, ADuplicateNumberOfTheSameKindIsRefusedAndOfAnotherKindIsNot)
{
    run("insert into wxsj (ID, BH, KID, DWID, HJJE, SH) values (300, 'SK-DUP', '4', '11', 5, '3'), (301, 'FK-DUP', '5', '12', -5, '3')");
    auto f = open("4");
    fillReceipt(*f, "10");
    typeInto(f->单号编辑框, "SK-DUP");
    EXPECT_EQ(0, f->savePaymentDocument());
    EXPECT_EQ("编号不能重复，请重新输入唯一的编号！", lastMessage());
    f->透明标签_关闭.setVisible(false);
    typeInto(f->单号编辑框, "FK-DUP");
    EXPECT_EQ(1, f->savePaymentDocument());
    EXPECT_EQ("FK-DUP", sqliteTool("select BH from wxsj where ID=" + paymentDocumentId));
    f->close();
}

TEST_F(PaymentWindowTest, AFailureInsideTheBatchWritesNothingAndKeepsTheEntries)
{
    run("create trigger fail_second after insert on sfkmx when new.SFKDID = '102' begin select raise(abort, 'second line'); end");
    auto f = open("4");
    fillReceipt(*f, "150");
    EXPECT_EQ(0, f->savePaymentDocument());
    EXPECT_NE(std::string::npos, lastMessage().find("second line"));
    EXPECT_EQ("0|0|230.0", sqliteTool("select (select count(*) from wxsj where KID='4' and ID<>106), (select count(*) from sfkmx where DJID not in ('900','901')), (select YE from khsj where ID=11)"));
    EXPECT_EQ("150", f->收款金额编辑框.text());
    EXPECT_EQ((std::vector<std::string>{"100", "50", "0"}), column(f->高级表格1, 6));
    EXPECT_EQ("", paymentDocumentId);
    f->透明标签_关闭.setVisible(false);
    f->close();
}

// A disk that has filled refuses the receipt: told once in Chinese, its entries kept, and its close
// still asks; with room again it is stored.
TEST_F(PaymentWindowTest, AReceiptRefusedByAFullDiskIsToldOnceAndStillAsksAtClose)
{
    testsupport::HeldFault::prepare();
    auto f = open("4");
    fillReceipt(*f, "150");
    const std::string before = sqliteTool("select count(*) from wxsj where KID='4'");
    {
        testsupport::HeldFault full(testsupport::HeldFault::FullDisk, dir.file("kv_data.wdb"));
        platform::clearShownMessages();
        press(f->工具条_收付1, 2, false);  // 保存
        EXPECT_TRUE(f->loaded());
        EXPECT_FALSE(f->透明标签_关闭.visible());
        EXPECT_EQ(std::vector<std::string>{kDiskFullText}, messages());
        EXPECT_EQ("150", f->收款金额编辑框.text());
        EXPECT_EQ(before, sqliteTool("select count(*) from wxsj where KID='4'"));
        answer(kMessageCancel);
        EXPECT_FALSE(f->askToClose());
        EXPECT_EQ((std::vector<std::string>{kDiskFullText, "内容已改变，是否保存？"}), messages());
    }
    press(f->工具条_收付1, 2, false);
    EXPECT_EQ(2u, messages().size()) << lastMessage();
    EXPECT_EQ(std::to_string(std::stoi(before) + 1), sqliteTool("select count(*) from wxsj where KID='4'"));
}

TEST_F(PaymentWindowTest, AnAuditedDocumentTakesOnlyItsRemarkWithAQuote)
{
    auto f = open("4");
    fillReceipt(*f, "100");
    ASSERT_EQ(1, f->savePaymentDocument());
    const std::string id = paymentDocumentId;
    f->close();
    auto g = open("4", id);
    EXPECT_EQ("3", g->paymentDocumentAuditState);
    typeInto(g->备注编辑框, "王's 收款");
    currentOperatorRow.set("QX", "#0000=1#913402=0#");
    EXPECT_EQ(0, g->savePaymentDocument());
    EXPECT_EQ("对不起，你无权修改单据！", lastMessage());
    currentOperatorRow.set("QX", "#0000=1#");
    answer(kMessageNo);
    EXPECT_EQ(0, g->savePaymentDocument());
    EXPECT_EQ("", sqliteTool("select BZ from wxsj where ID=" + id));
    answer(kMessageYes);
    EXPECT_EQ(0, g->savePaymentDocument());
    EXPECT_EQ("保存成功！", lastMessage());
    EXPECT_EQ("王's 收款", stored("select BZ from wxsj where ID=" + id));
    EXPECT_EQ("100.0", sqliteTool("select HJJE from wxsj where ID=" + id));
    g->透明标签_关闭.setVisible(false);
    g->close();
}

// ---- the toolbars, browsing, habit, print and cancel ----

TEST_F(PaymentWindowTest, BrowsingFromANewDocumentAndAtBothEnds)
{
    run("insert into wxsj (ID, BH, KID, DWID, HJJE, SH, MDID, RQ) values (300, 'SK-1', '4', '11', 5, '3', '1', '2026-12-10'), "
        "(301, 'SK-2', '4', '11', 6, '3', '1', '2026-12-11'), (302, 'FK-1', '5', '12', -6, '3', '1', '2026-12-11')");
    auto f = open("4");
    press(f->工具条_收付, 4, false);
    EXPECT_EQ("已是最后一条数据了！", lastMessage());
    press(f->工具条_收付, 3, false);
    EXPECT_EQ("SK-2", f->单号编辑框.text());
    EXPECT_EQ("301", paymentDocumentId);
    press(f->工具条_收付, 3, false);
    EXPECT_EQ("SK-1", f->单号编辑框.text());
    press(f->工具条_收付, 3, false);
    EXPECT_EQ("SK-106", f->单号编辑框.text());
    press(f->工具条_收付, 3, false);
    EXPECT_EQ("已是第一条数据了！", lastMessage());
    EXPECT_EQ("SK-106", f->单号编辑框.text());
    EXPECT_EQ("106", paymentDocumentId);
    press(f->工具条_收付, 1, false);
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_EQ("", paymentDocumentId);
    f->close();
}

// A branch operator without the right to every store, with or without 90010, browses his store's
// receipts alone; 90011 holds one who may see every store to his own; without either he browses all.
TEST_F(PaymentWindowTest, BrowsingKeepsToTheStoresTheOperatorsListsShow)
{
    run("insert or replace into mdxx (ID, BH, MC) values (2, 'MD-02', '分店')");
    run("insert into wxsj (ID, BH, KID, DWID, HJJE, SH, MDID, RQ) values (300, 'SK-1', '4', '11', 5, '3', '2', '2026-12-10'), "
        "(301, 'SK-2', '4', '11', 6, '3', '1', '2026-12-11'), (302, 'SK-3', '4', '11', 7, '3', '2', '2026-12-12')");
    struct Case {
        const char* rights;
        const char* previous;  // 上一单 from SK-3
    } cases[] = {
        {"#0000=1#90012=0#", "SK-1"},
        {"#0000=1#90012=0#90010=1#", "SK-1"},
        {"#0000=1#90011=1#", "SK-1"},
        {"#0000=1#90011=0#", "SK-2"},
    };
    currentStoreId = "2";
    for (const Case& c : cases) {
        currentOperatorRow.set("QX", c.rights);
        auto f = open("4", "302");
        press(f->工具条_收付, 3, false);
        EXPECT_EQ(c.previous, f->单号编辑框.text()) << c.rights;
        f->close();
    }
}

// Without right 5225 经手人 offers the salesmen of the document's store: the branch's to its clerk
// for a new receipt (himself chosen), the branch's to a head-office operator for the branch's
// stored one, whose saved handler of another store still shows.
TEST_F(PaymentWindowTest, TheHandlerBoxOffersTheStaffOfTheDocumentsStore)
{
    run("insert or replace into mdxx (ID, BH, MC) values (2, 'MD-02', '分店')");
    run("update ygsj set MDID = '1' where ID = 7");
    run("insert into ygsj (ID, BH, MC, YWY, XS, MDID) values (8, 'YG-8', '分店经手', '真', '假', '2')");
    run("insert into wxsj (ID, BH, KID, DWID, HJJE, SH, MDID, RQ, YGID) values (300, 'SK-1', '4', '11', 5, '3', '2', '2026-12-10', '7')");
    const auto offered = [](const PaymentDocumentForm& f) {
        std::vector<std::string> names;
        for (int i = 0; i < f.经手人组合框.count(); ++i) names.push_back(f.经手人组合框.itemText(i));
        return names;
    };
    currentOperatorRow.set("QX", "#0000=1#5225=0#90012=0#");
    currentOperatorId = "8";
    currentStoreId = "2";
    auto f = open("4");
    EXPECT_EQ((std::vector<std::string>{"", "分店经手"}), offered(*f));
    EXPECT_EQ("分店经手", f->经手人组合框.text());
    f->close();

    currentOperatorRow.set("QX", "#0000=1#5225=0#");
    currentOperatorId = "7";
    currentStoreId = "1";
    auto g = open("4", "300");
    EXPECT_EQ((std::vector<std::string>{"", "分店经手", "王业务"}), offered(*g));
    EXPECT_EQ("王业务", g->经手人组合框.text());
    g->close();
}

TEST_F(PaymentWindowTest, TypedContentIsNotLeftWithoutAQuestion)
{
    run("insert into wxsj (ID, BH, KID, DWID, HJJE, SH, MDID, RQ) values (300, 'SK-1', '4', '11', 5, '3', '1', '2026-12-10')");
    const auto questions = [] {
        int n = 0;
        for (const std::string& m : messages()) n += m == "内容已改变，是否保存？" ? 1 : 0;
        return n;
    };
    // A document loaded, browsed and left alone asks nothing.
    auto f = open("4", "300");
    press(f->工具条_收付, 1, false);
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_TRUE(f->askToClose());
    EXPECT_EQ(0, questions());

    // 取消 keeps what was typed, for browsing, 新建 and 关闭 alike.
    auto g = open("4");
    fillReceipt(*g, "150");
    for (int button : {3, 1, 24}) {
        answer(kMessageCancel);
        press(g->工具条_收付, button, false);
        EXPECT_TRUE(g->loaded());
        EXPECT_EQ("150", g->收款金额编辑框.text());
    }
    EXPECT_EQ(3, questions());
    // 否 leaves it and stores nothing.
    const std::string before = sqliteTool("select count(*) from wxsj");
    answer(kMessageNo);
    EXPECT_TRUE(g->askToClose());
    EXPECT_EQ(before, sqliteTool("select count(*) from wxsj"));
    // 是 stores it first.
    auto h = open("4");
    fillReceipt(*h, "150");
    answer(kMessageYes);
    EXPECT_TRUE(h->askToClose());
    EXPECT_EQ(std::to_string(std::stoi(before) + 1), sqliteTool("select count(*) from wxsj"));
    EXPECT_EQ(5, questions());
}

TEST_F(PaymentWindowTest, TheHabitDecidesWhatFollowsAToolbarSaveAndSaveAndNewAlwaysGoesOn)
{
    auto f = open("4");
    platform::scriptedMenuChoices().push_back("习惯:保存后新建");
    press(f->工具条_收付1, 2, true);
    EXPECT_TRUE(f->菜单保存.checked("习惯:保存后新建"));
    // The habit as another program reads the GBK file.
    const std::string utf8 = iconvToUtf8(dir.file("sys.ini"));
    const std::u8string section = u8"[保存新增]", key = u8"收付新增=真";
    EXPECT_NE(std::string::npos, utf8.find(std::string(section.begin(), section.end()))) << utf8;
    EXPECT_NE(std::string::npos, utf8.find(std::string(key.begin(), key.end()))) << utf8;
    fillReceipt(*f, "10");
    press(f->工具条_收付1, 2, false);
    EXPECT_TRUE(f->loaded());
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_EQ("", paymentDocumentId);
    EXPECT_FALSE(f->透明标签_关闭.visible());

    fillReceipt(*f, "10");
    platform::scriptedMenuChoices().push_back("直接保存并新建");
    press(f->工具条_收付1, 2, true);
    EXPECT_EQ("2", sqliteTool("select count(*) from wxsj where KID='4' and ID<>106"));
    EXPECT_EQ("", paymentDocumentId);
    EXPECT_FALSE(f->透明标签_关闭.visible());

    platform::scriptedMenuChoices().push_back("习惯:保存后新建");
    press(f->工具条_收付1, 2, true);
    fillReceipt(*f, "10");
    press(f->工具条_收付1, 2, false);
    EXPECT_FALSE(f->loaded());
}

TEST_F(PaymentWindowTest, ClosingIsRefusedWhileTheSavingNoticeShows)
{
    auto f = open("4");
    f->透明标签_关闭.setVisible(true);
    EXPECT_FALSE(f->askToClose());
    EXPECT_TRUE(f->loaded());
    f->透明标签_关闭.setVisible(false);
    EXPECT_TRUE(f->askToClose());
}

TEST_F(PaymentWindowTest, PrintRefusalsAndTheRequestHandedToThePrintingRoutine)
{
    // The shop's one receipt template in place of the one a new database ships, so it is preselected.
    run("delete from dylb where KID = '4'");
    run("insert into dylb (ID, MC, KID) values (61, '收款单', '4')");
    int printed = 0;
    DocumentPrintRequest seen;
    registerRoutine("printWithTemplate", [&] {
        ++printed;
        seen = documentPrintRequest;
    });
    auto f = open("4");
    EXPECT_EQ("收款单", f->打印组合框.text());
    press(f->工具条_收付1, 0, false);
    EXPECT_EQ("请先保存数据！", lastMessage());
    fillReceipt(*f, "10");
    ASSERT_EQ(1, f->savePaymentDocument());
    f->透明标签_关闭.setVisible(false);
    platform::scriptedMenuChoices().push_back("打印预览");
    press(f->工具条_收付1, 0, true);
    ASSERT_EQ(1, printed);
    EXPECT_EQ("61", seen.templateId);
    EXPECT_EQ(paymentDocumentId, seen.documentId);
    EXPECT_EQ(f.get(), seen.window);
    // A new document started and a stored one browsed to prints again.
    press(f->工具条_收付, 1, false);
    press(f->工具条_收付, 3, false);
    press(f->工具条_收付1, 0, false);
    EXPECT_EQ(2, printed);
    f->打印组合框.setCurrentIndex(-1);
    press(f->工具条_收付1, 0, false);
    EXPECT_EQ("选择报表名称！", lastMessage());
    currentOperatorRow.set("QX", "#0000=1#913406=0#");
    f->打印组合框.setCurrentIndex(0);
    press(f->工具条_收付1, 0, false);
    EXPECT_EQ("您无权操作此模块！", lastMessage());
    EXPECT_EQ(2, printed);
    f->close();
}

TEST_F(PaymentWindowTest, PrintingAReceiptRemembersNoTemplate)
{
    registerPrintingWindows();
    platform::writePrivateProfileString("保存新增", "收付新增", "假", sysIniPath);
    auto f = open("4");
    ASSERT_GE(f->打印组合框.currentIndex(), 0);
    fillReceipt(*f, "10");
    ASSERT_EQ(1, f->savePaymentDocument());
    f->透明标签_关闭.setVisible(false);
    int previews = 0;
    whenModal([&](forms::Window& w) {
        EXPECT_EQ("PrintPreviewForm", w.formName());
        ++previews;
        w.close();
    });
    platform::scriptedMenuChoices().push_back("打印预览");
    press(f->工具条_收付1, 0, true);
    EXPECT_EQ(1, previews);
    const std::string ini = iconvToUtf8(dir.file("sys.ini"));
    EXPECT_EQ(std::string::npos, ini.find("=" + std::to_string(f->打印组合框.itemData(f->打印组合框.currentIndex())))) << ini;
    EXPECT_EQ(std::string::npos, ini.find(platform::gbkToUtf8("打印选中项"))) << ini;
    registerRoutine("printWithTemplate", {});
    f->close();
}

TEST_F(PaymentWindowTest, CancellingTheAuditRefusedDeclinedAndDone)
{
    auto f = open("4");
    fillReceipt(*f, "150");
    ASSERT_EQ(1, f->savePaymentDocument());
    f->透明标签_关闭.setVisible(false);
    const std::string id = paymentDocumentId;

    currentOperatorRow.set("QX", "#0000=1#899104=0#");
    platform::scriptedMenuChoices().push_back("取消审核");
    press(f->工具条_收付1, 3, true);
    EXPECT_EQ("对不起，你无权审核/取消单据！", lastMessage());
    currentOperatorRow.set("QX", "#0000=1#");

    answer(kMessageNo);
    platform::scriptedMenuChoices().push_back("取消审核");
    const std::size_t before = messageCount();
    press(f->工具条_收付1, 3, true);
    EXPECT_EQ(before + 1, messageCount());  // the engine's question only
    EXPECT_EQ("3", sqliteTool("select SH from wxsj where ID=" + id));

    answer(kMessageYes);
    platform::scriptedMenuChoices().push_back("取消审核");
    press(f->工具条_收付1, 3, true);
    EXPECT_EQ("1", sqliteTool("select SH from wxsj where ID=" + id));
    EXPECT_EQ("230.0", sqliteTool("select YE from khsj where ID=11"));
    EXPECT_EQ((std::vector<std::string>{"DG-101", "DG-102", "DG-103"}), column(f->高级表格1, 1));
    EXPECT_EQ("50", f->高级表格1.cellText(2, 5));

    platform::scriptedMenuChoices().push_back("取消审核");
    press(f->工具条_收付1, 3, true);
    EXPECT_EQ("未审核单据，不需反审核！", lastMessage());
    f->close();
}

// ---- the look ----

TEST_F(PaymentWindowTest, AnAuditedDocumentKeepsItsSettledAmountsLockedAndGreyAndIsRendered)
{
    auto p = open("5");
    choosePartner(*p, 12);
    chooseAccount(*p, 4);
    typeInto(p->收款金额编辑框, "90");
    forms::pumpEvents();
    ASSERT_EQ(1, p->savePaymentDocument());
    const std::string id = paymentDocumentId;
    p->close();

    auto f = open("5", id);
    const forms::EGrid& g = f->高级表格1;
    EXPECT_EQ("90", f->收款金额编辑框.text());
    EXPECT_EQ((std::vector<std::string>{"1", "DG-109", g.cellText(1, 2), "进货", "90", "", "90", "109|14"}), row(g, 1));
    EXPECT_EQ("可分配金额： 0.00", f->标签9.text());
    EXPECT_FALSE(f->组合框_往来单位_收付.enabled());
    EXPECT_FALSE(f->收款金额编辑框.enabled());
    EXPECT_TRUE(f->备注编辑框.enabled());
    EXPECT_TRUE(g.cellReadOnly(1, 6));
    EXPECT_EQ(0x808080, g.cellTextColour(1, 6));
    EXPECT_FALSE(f->图片框1.picture().empty());
    EXPECT_EQ(73, f->图片框1.picture().width());
    // The blank row after the lines takes input.
    EXPECT_FALSE(g.cellReadOnly(2, 6));
    f->widget()->show();
    forms::pumpEvents();
    const std::string path = renderingPath("payment_audited");
    ASSERT_TRUE(f->savePng(path));
    const QImage shot = testsupport::readRendering(path);
    EXPECT_GT(testsupport::pixelsNear(shot, testsupport::areaIn(f->widget(), f->图片框1.widget()), qRgb(220, 0, 0), 60), 20);
    f->close();
}

TEST_F(PaymentWindowTest, APendingDocumentShowsItsPendingLinesEditable)
{
    run("insert into wxsj (ID, BH, KID, DWID, HJJE, YHJE, SH, MDID, RQ, ZHID, YGID) values (310, 'SK-P', '4', '11', 40, 0, '1', '1', '2026-12-12', '2', '7')");
    run("insert into cg_sfkmx (DJID, SFKDID, SFKDKID, JE, RQ) values ('310', '101', '14', 40, '2026-12-12')");
    auto f = open("4", "310");
    EXPECT_EQ("DG-101", f->高级表格1.cellText(1, 1));
    EXPECT_EQ("40", f->高级表格1.cellText(1, 6));
    EXPECT_FALSE(f->高级表格1.cellReadOnly(1, 6));
    EXPECT_TRUE(f->高级表格1.cellReadOnly(1, 3));
    EXPECT_EQ(0x000000, f->高级表格1.cellTextColour(1, 6));
    EXPECT_TRUE(f->收款金额编辑框.enabled());
    EXPECT_TRUE(f->图片框1.picture().empty());
    f->close();
}

TEST_F(PaymentWindowTest, AReceiptWithItsOpenItemsAllocatedIsRendered)
{
    auto f = open("4");
    fillReceipt(*f, "120", "10");
    f->widget()->show();
    forms::pumpEvents();
    const std::string path = renderingPath("payment_receipt_allocated");
    ASSERT_TRUE(f->savePng(path));
    EXPECT_EQ((std::vector<std::string>{"100", "30", "0"}), column(f->高级表格1, 6));
    const QImage shot = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(shot, testsupport::areaIn(f->widget(), f->高级表格1.widget())), 200);
    f->close();
}

}  // namespace paymentwindow

namespace paymentwindow {

TEST_F(PaymentWindowTest, ThePickerAddsAPartnerTheBoxDidNotOfferAndListsItsOpenItems)
{
    run("insert into khsj (ID, BH, MC, YE) values (13, 'DW-13', '零余额', 0)");
    run("insert into wxsj (ID, BH, KID, DWID, RQ, HJJE, YHJE, SHYG, SH) values (110, 'DG-110', '14', '13', '2026-12-10', 15, 0, 'a', '3')");
    auto f = open("4");
    whenModal([](forms::Window& w) {
        pickerResultIds = "13";
        w.close();
    });
    clickButton(f->客户选择超级按钮);
    EXPECT_EQ("零余额", f->组合框_往来单位_收付.text());
    EXPECT_EQ((std::vector<std::string>{"DG-110"}), column(f->高级表格1, 1));
    // Delete on a line empties it, its key included, so that the save leaves it out.
    testsupport::clickCell(f->高级表格1, 1, 3);
    testsupport::key(testsupport::gridView(f->高级表格1), Qt::Key_Delete);
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"1", "", "", "", "", "", "", ""}), row(f->高级表格1, 1));
    f->close();
}

TEST_F(PaymentWindowTest, TemplateDesignOpensTheChosenTemplateThroughTheRegistry)
{
    // The shop's one receipt template in place of the one a new database ships, so it is preselected.
    run("delete from dylb where KID = '4'");
    run("insert into dylb (ID, MC, KID) values (61, '收款单', '4')");
    int opened = 0;
    registerWindow("PrintTemplateForm", [&](const WindowRequest&) {
        ++opened;
        return std::make_unique<forms::Window>("PrintTemplateForm", 200, 100);
    });
    whenModal([](forms::Window& w) { w.close(); });
    auto f = open("4");
    platform::scriptedMenuChoices().push_back("样式设计");
    press(f->工具条_收付1, 0, true);
    EXPECT_EQ(1, opened);
    EXPECT_EQ("61", currentPrintTemplateId);
    currentOperatorRow.set("QX", "#0000=1#913407=0#");
    platform::scriptedMenuChoices().push_back("样式设计");
    press(f->工具条_收付1, 0, true);
    EXPECT_EQ("您无权操作此模块！", lastMessage());
    EXPECT_EQ(1, opened);
    f->close();
}

// ---- two workstations ----

// A pending receipt open here; the other workstation saves it through a connection of its own.
class PaymentTwoWorkstations : public PaymentWindowTest {
protected:
    void SetUp() override
    {
        PaymentWindowTest::SetUp();
        SetUpRows();
    }
    void SetUpRows()
    {
        run("insert into wxsj (ID, BH, KID, DWID, HJJE, YHJE, SH, MDID, RQ, ZHID, YGID) values (310, 'SK-P', '4', '11', 40, 0, '1', '1', "
            "'2026-12-12', '2', '7')");
        run("insert into cg_sfkmx (DJID, SFKDID, SFKDKID, JE, RQ) values ('310', '101', '14', 40, '2026-12-12')");
    }
    std::string asStored()
    {
        return sqliteTool("select HJJE || '|' || SH || '|' || ifnull(BZ, '') from wxsj where ID = 310") + "/" +
               sqliteTool("select group_concat(SFKDID || ':' || JE) from cg_sfkmx where DJID = '310'") + "/" +
               sqliteTool("select count(*) from sfkmx where DJID = '310'") + "/" + sqliteTool("select count(*) from djfygl where DJID = '310'") +
               "/" + sqliteTool("select YE from khsj where ID = 11");
    }
};

TEST_F(PaymentTwoWorkstations, ASaveAfterTheOtherWorkstationsSaveIsRefusedAndWritesNothing)
{
    auto f = open("4", "310");
    writeElsewhere("update wxsj set HJJE = 60 where ID = 310; update cg_sfkmx set JE = 60 where DJID = '310';"
                   "insert into czjl (MC, RQ, SZ, DJID) values ('李强(192.168.1.8)', '2026-12-12 10:41', '', '310')");
    const std::string theOthers = asStored();
    ASSERT_EQ("60.0|1|/101:60.0/0/0/230.0", theOthers);
    typeInto(f->备注编辑框, "补记");
    answer("否");
    press(f->工具条_收付1, 2, false);
    ASSERT_EQ(1u, messageCount()) << lastMessage();
    for (const char* part : {"SK-P", "其他工作站", "李强(192.168.1.8)", "2026-12-12 10:41", "没有写入"})
        EXPECT_NE(std::string::npos, lastMessage().find(part)) << part << " in " << lastMessage();
    EXPECT_EQ(theOthers, asStored());
    EXPECT_EQ("补记", f->备注编辑框.text());
    EXPECT_EQ("40", f->收款金额编辑框.text());

    // 是 shows the stored receipt; saved then, it goes through.
    answer("是");
    press(f->工具条_收付1, 2, false);
    EXPECT_EQ("60", f->收款金额编辑框.text());
    EXPECT_EQ(theOthers, asStored());
    platform::clearShownMessages();
    ASSERT_EQ(1, f->savePaymentDocument()) << lastMessage();
    EXPECT_EQ("60.0|3|", sqliteTool("select HJJE || '|' || SH || '|' || ifnull(BZ, '') from wxsj where ID = 310"));
    f->close();
}

TEST_F(PaymentTwoWorkstations, AReceiptDeletedElsewhereIsToldAsDeletedAlsoWhenANewOneTookItsIdAndNumber)
{
    for (const bool newOne : {false, true}) {
        SCOPED_TRACE(newOne ? "a new one took its ID" : "deleted");
        auto f = open("4", "310");
        std::string elsewhere = "delete from cg_sfkmx where DJID = '310'; delete from wxsj where ID = 310;";
        if (newOne)
            elsewhere += "insert into wxsj (ID, BH, KID, DWID, HJJE, YHJE, SH, MDID, RQ, ZHID, YGID, ZDYG, ZDRQ) values (310, 'SK-P', '4', "
                         "'11', 75, 0, '1', '1', '2026-12-12', '2', '7', '李强', '2026-12-12 10:41');"
                         "insert into cg_sfkmx (DJID, SFKDID, SFKDKID, JE, RQ) values ('310', '101', '14', 75, '2026-12-12');";
        writeElsewhere(elsewhere);
        const std::string theOthers = asStored();
        typeInto(f->备注编辑框, "补记");
        platform::clearShownMessages();
        press(f->工具条_收付1, 2, false);
        // Told once, with no offer to open what stands at its ID now.
        ASSERT_EQ(1u, messageCount()) << lastMessage();
        EXPECT_EQ("单据【SK-P】已被其他工作站删除，本次没有写入任何数据。", lastMessage());
        EXPECT_EQ(theOthers, asStored());
        EXPECT_EQ(newOne ? "75.0|1|" : "", sqliteTool("select HJJE || '|' || SH || '|' || ifnull(BZ, '') from wxsj where ID = 310"));
        EXPECT_EQ("补记", f->备注编辑框.text());
        EXPECT_EQ("40", f->收款金额编辑框.text());
        f->close();
        run("delete from cg_sfkmx where DJID = '310'");
        run("delete from wxsj where ID = 310");
        PaymentTwoWorkstations::SetUpRows();
    }
}

TEST_F(PaymentTwoWorkstations, WithNothingSavedElsewhereTheSaveGoesThrough)
{
    auto f = open("4", "310");
    writeElsewhere("update wxsj set DYCS = 1 where ID = 310; update wxsj set BZ = '别的' where ID = 106");
    typeInto(f->备注编辑框, "补记");
    ASSERT_EQ(1, f->savePaymentDocument()) << lastMessage();
    EXPECT_EQ("40.0|3|补记", sqliteTool("select HJJE || '|' || SH || '|' || ifnull(BZ, '') from wxsj where ID = 310"));
    f->close();
}

// Both workstations list 远方配件's purchase JH-0001 with 1600 open; the other pays 1000 of it first,
// through a connection of its own. The 1000 paid here is refused naming the purchase, nothing of it
// is written (read by the sqlite3 program), and the grid lists the 600 left open.
TEST_F(PaymentTwoWorkstations, ASecondPaymentBeyondWhatIsStillOpenIsRefusedAndTheOpenItemsShownAsTheyStand)
{
    run("insert into wxsj (ID, BH, KID, DWID, RQ, BZ, HJJE, SHYG, SH, MDID) values (120, 'JH-0001', '2', '12', '2026-12-10', '配件', -1600, 'a', '3', '1')");
    run("update khsj set YE = -1690 where ID = 12");
    auto f = open("5");
    choosePartner(*f, 12);
    chooseAccount(*f, 4);
    ASSERT_EQ((std::vector<std::string>{"DG-109", "JH-0001"}), column(f->高级表格1, 1));
    EXPECT_EQ("1600", f->高级表格1.cellText(2, 5));
    writeElsewhere("insert into wxsj (ID, BH, KID, DWID, HJJE, SH, SHYG, MDID) values (500, 'FK-0001', '5', '12', -1000, '3', 'b', '1');"
                   "insert into sfkmx (DJID, SFKDID, SFKDKID, DWID, JE, TYPE) values ('500', '120', '2', '12', -1000, '出');"
                   "update khsj set YE = -690 where ID = 12");
    const auto theirs = [this] {
        return sqliteTool("select count(*) from wxsj where KID = '5'") + "/" +
               sqliteTool("select group_concat(DJID || ':' || JE) from sfkmx where SFKDID = '120'") + "/" +
               sqliteTool("select YE from khsj where ID = 12") + "/" + sqliteTool("select count(*) from djfygl where ZHID = '4'");
    };
    const std::string before = theirs();
    ASSERT_EQ("1/500:-1000.0/-690.0/0", before);
    typeInto(f->收款金额编辑框, "1000");
    forms::pumpEvents();
    f->高级表格1.setCellText(1, 6, "");
    f->高级表格1.setCellText(2, 6, "1000");
    platform::clearShownMessages();
    EXPECT_EQ(0, f->savePaymentDocument());
    ASSERT_EQ(1u, messageCount());
    EXPECT_EQ("单据【JH-0001】的未结算金额已被其他工作站修改：本窗口显示的是 1600，现在只有 600 未结算，本次结算 1000 超过了它。"
              "本次没有写入任何数据，请按现在的未结算金额重新结算。",
              lastMessage());
    EXPECT_EQ(before, theirs());
    EXPECT_EQ((std::vector<std::string>{"DG-109", "JH-0001"}), column(f->高级表格1, 1));
    EXPECT_EQ("600", f->高级表格1.cellText(2, 5));

    // What stands open now is paid.
    typeInto(f->收款金额编辑框, "600");
    forms::pumpEvents();
    f->高级表格1.setCellText(1, 6, "");
    f->高级表格1.setCellText(2, 6, "600");
    ASSERT_EQ(1, f->savePaymentDocument()) << lastMessage();
    EXPECT_EQ("-1600.0", sqliteTool("select sum(JE) from sfkmx where SFKDID = '120'"));
    f->close();
}

TEST_F(PaymentTwoWorkstations, TheRemarkOfAnAuditedReceiptChangedElsewhereIsRefused)
{
    auto f = open("4");
    fillReceipt(*f, "100");
    ASSERT_EQ(1, f->savePaymentDocument());
    const std::string id = paymentDocumentId;
    f->close();
    auto asStoredNow = [&] {
        return sqliteTool("select SH || '|' || ifnull(BZ, '') from wxsj where ID = " + id) + "/" +
               sqliteTool("select count(*) from sfkmx where DJID = '" + id + "'") + "/" +
               sqliteTool("select count(*) from djfygl where DJID = '" + id + "'");
    };
    const std::string audited = asStoredNow();
    const std::pair<const char*, std::string> cases[] = {
        {"its remark saved", "update wxsj set BZ = '分店补记' where ID = " + id},
        {"its audit cancelled", "update wxsj set SH = '1', SHYG = '' where ID = " + id + "; delete from sfkmx where DJID = '" + id +
                                    "'; delete from djfygl where DJID = '" + id + "'"},
    };
    for (const auto& [what, elsewhere] : cases) {
        SCOPED_TRACE(what);
        auto g = open("4", id);
        ASSERT_EQ("3", g->paymentDocumentAuditState);
        writeElsewhere(elsewhere + ";insert into czjl (MC, RQ, SZ, DJID) values ('李强(192.168.1.8)', '2026-12-12 10:41', '', '" + id + "')");
        const std::string theOthers = asStoredNow();
        ASSERT_NE(audited, theOthers);
        platform::clearShownMessages();
        typeInto(g->备注编辑框, "补记");
        answer("是");
        answer("否");
        press(g->工具条_收付1, 2, false);
        ASSERT_EQ(2u, messageCount()) << lastMessage();
        EXPECT_EQ("此单已审核，只能修改[摘要]栏，是否继续保存？", platform::shownMessages().front().text);
        for (const char* part : {"其他工作站", "李强(192.168.1.8)", "没有写入", "打开已保存的单据"})
            EXPECT_NE(std::string::npos, lastMessage().find(part)) << part << " in " << lastMessage();
        EXPECT_EQ(theOthers, asStoredNow());
        EXPECT_EQ("补记", g->备注编辑框.text());
        g->透明标签_关闭.setVisible(false);
        g->close();
    }

    // Nothing changed elsewhere since the window opened: stored, and stored again from the same window.
    writeElsewhere("update wxsj set SH = '3', BZ = '' where ID = " + id);
    auto h = open("4", id);
    for (const char* typed : {"一", "一二"}) {
        typeInto(h->备注编辑框, typed);
        answer("是");
        press(h->工具条_收付1, 2, false);
        EXPECT_EQ("保存成功！", lastMessage());
    }
    EXPECT_EQ("3|一二", sqliteTool("select SH || '|' || BZ from wxsj where ID = " + id));
    // The remark stored was all that was typed: the window closes without asking.
    platform::clearShownMessages();
    EXPECT_TRUE(h->askToClose());
    EXPECT_EQ(0u, platform::shownMessages().size()) << lastMessage();
    EXPECT_FALSE(h->loaded());
}

}  // namespace paymentwindow
