// 应收应付管理 with real events: the partner list's filters, boxes, store rule, totals, sorts and
// pages; the ledger of a partner over ranges around its opening row and a document that is gone,
// paged; the balance check and repair.
#include "balancesfixture.h"

#include "common/modules/windowregistry.h"
#include "common/modules/windowinputs.h"
#include "common/money.h"
#include "common/picker/pickerform.h"
#include "common/picker/pickersearch.h"
#include "documents/documentengine.h"
#include "documents/kindrules.h"
#include "finance/receivablespayablesform.h"
#include "support/renderingcheck.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace receivablestest {

// Drives the receivables and payables window, its SQL builders and its ledger arithmetic against a
// database of known partners and postings. SetUp lays down partners whose stored balances agree
// with their postings, and a test then spoils a balance, adds rows or changes the operator before
// or after opening the window. Expected figures are written out by hand or worked out by separate
// SQL. Modal answers, menu choices and file names are queued before the click that uses them, so
// that order must be kept.
class ReceivablesTest : public BalancesTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below go into the tables it leaves
        // ready.
        BalancesTest::SetUp();
        // One partner for each case the list must tell apart: a customer, a manufacturer with a
        // payable, an exact zero, a balance that is only zero in cents, a customer of store 2, and
        // DW-45 with XS set to 真, which no expected list contains.
        run("insert into khsj (ID, BH, MC, GDDH, YDDH, LXDZ, XS, MDID, KFBZ, CJBZ, YE) values "
            "(40, 'DW-40', '客户甲', '0311-40', '139', '石家庄', '假', '1', '真', '', 0), "
            "(41, 'DW-41', '厂家乙', '', '', '', '假', '1', '', '真', -120), "
            "(42, 'DW-42', '零余额', '', '', '', '假', '1', '真', '', 0), "
            "(43, 'DW-43', '近零', '', '', '', '假', '1', '真', '', 0.00000005), "
            "(44, 'DW-44', '二店客户', '', '', '', '假', '2', '真', '', 50), "
            "(45, 'DW-45', '停用', '', '', '', '真', '1', '真', '', 0)");
        // Subject 101 counts against the balance and 19 for it, so 120 on 101 gives the -120
        // stored for DW-41 and 50 on 19 the 50 stored for DW-44.
        run("insert into djfygl (DJID, ZHID, DWID, KID, JE, RQ) values ('300', '101', '41', '5', 120, '2026-10-02 09:00'), "
            "('301', '19', '44', '3', 50, '2026-10-03 09:00')");
        run("insert into ygsj (ID, BH, MC) values (70, 'YG-70', '张三')");
        // 客户甲: an opening payable, a sale in November, a receipt and a sale whose document is gone in December.
        ASSERT_EQ("", masterTables.postOpeningBalance(record({{"DWID", "40"}, {"SL", "-100"}})));
        // Documents 200 and 201 exist but 202 does not, although a posting below refers to it.
        // That gives the ledger a row without a document number.
        run("insert into wxsj (ID, BH, KID, DWID, SH, SHRQ) values (200, 'XS-200', '3', '40', '3', '2026-11-20 10:00'), "
            "(201, 'SK-201', '4', '40', '3', '2026-12-03 11:00')");
        // Rows written straight into djfygl do not move the partner's stored balance, so it is set
        // by hand below. Only 200 and 202 name an employee, which lets the ledger tests see both a
        // filled and an empty employee column.
        run("insert into djfygl (DJID, ZHID, DWID, KID, JE, RQ, YGID, BZ) values ('200', '19', '40', '3', 500, '2026-11-20 10:00', '70', '销售'), "
            "('201', '19', '40', '4', -150, '2026-12-03 11:00', '', '收款'), ('202', '19', '40', '3', 30, '2026-12-10 15:00', '70', '已删单据')");
        // -100 opening + 500 sale - 150 receipt + 30 from the posting without a document = 280.
        // The ledger and repair tests rely on this agreement.
        run("update khsj set YE = 280 where ID = 40");
    }
    // Loads the window and lets pending events run, so a test starts from a filled list. Rights,
    // store and balances that the first list must reflect have to be set before this call.
    std::unique_ptr<ReceivablesPayablesForm> openWindowUnderTest()
    {
        auto f = std::make_unique<ReceivablesPayablesForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    // Finds a partner by the code in column 0. Row 0 is the header and is skipped, so a result of
    // 0 means the partner is not listed; tests use it both as an index and as that answer.
    static int rowOf(const forms::EGrid& g, const std::string& code)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, 0) == code) return r;
        return 0;
    }
    // Index 1 lists receivables, 2 payables and 3 every balance, zero included; a freshly opened
    // window shows the balances that are not zero. The query button is clicked after the choice to
    // read the list again.
    static void chooseFilter(ReceivablesPayablesForm& f, int index)
    {
        f.balanceFilterBox.choose(index);
        clickButton(f.queryButton);
    }
    // Reads the ledger again for the partner already chosen in the upper grid, so a partner row
    // must be clicked before this is called.
    static void setRange(ReceivablesPayablesForm& f, platform::DateTime from, platform::DateTime to)
    {
        f.fromDate.choose(from);
        f.toDate.choose(to);
        clickButton(f.ledgerButton);
    }
    // The row chosen with the mouse, then the repair item of its context menu, confirmed twice.
    static void repairRow(ReceivablesPayablesForm& f, int row, std::vector<int> answers = {5, 5})
    {
        // The questions come up while the last click below is still running, so their answers must
        // be waiting beforehand. In these tests 5 agrees and 6 declines.
        for (int a : answers) answer(a);
        testsupport::clickCell(f.partnerGrid, row, 1);
        // The menu choice is queued before the right click for the same reason: the menu opens and
        // takes its choice within that click.
        platform::scriptedMenuChoices().push_back("检查与修复往来单位余额");
        testsupport::clickCell(f.partnerGrid, row, 1, Qt::RightButton);
    }
    static platform::DateTime day(int y, int m, int d) { return platform::makeDateTime(y, m, d); }
};

// Checks the default list in full, then each other filter by its codes alone. The expected lists
// end in an empty string because the totals row has no partner code.
TEST_F(ReceivablesTest, BalanceFiltersSplitTheBalanceAndTotalTheRows)
{
    auto f = openWindowUnderTest();
    EXPECT_EQ("应收应付管理", f->caption());
    EXPECT_EQ("2026-12-01", formatDate(f->fromDate.value(), 0));
    // 不为零: a balance that is zero in cents is zero.
    EXPECT_EQ((std::vector<std::string>{"DW-40", "DW-41", "DW-44", ""}), column(f->partnerGrid, 0));
    EXPECT_EQ((std::vector<std::string>{"DW-40", "客户甲", "280", "", "", "0311-40", "139", "石家庄", "40"}), row(f->partnerGrid, 1));
    EXPECT_EQ("120", f->partnerGrid.cellText(2, 3));
    // rowCount includes the header, so one less is the index of the last row, where the totals
    // stand.
    const int totals = f->partnerGrid.rowCount() - 1;
    // Receivables are 280 + 50 = 330, payables 120 and the difference 210. The -1 in the last
    // column stands where a partner row has its ID, so it marks the row as no partner.
    EXPECT_EQ((std::vector<std::string>{"", "合计：", "330", "120", "", "", "", "差额：210", "-1"}), row(f->partnerGrid, totals));
    // Colours keep red in the low byte, so 0x0000FF is red. The first and last columns are both
    // checked to show that the colour covers the row.
    EXPECT_EQ(0x0000FF, f->partnerGrid.cellTextColour(totals, 0));
    EXPECT_EQ(0x0000FF, f->partnerGrid.cellTextColour(totals, 8));

    struct Case {
        int filter;
        std::vector<std::string> codes;
    };
    // Filter 3 also brings in KH-000001, which the inserts of this fixture do not create, and the
    // two partners whose balance is zero in cents. DW-45 stays out even here.
    for (const Case& c : {Case{1, {"DW-40", "DW-44", ""}}, Case{2, {"DW-41", ""}},
                          Case{3, {"KH-000001", "DW-40", "DW-41", "DW-42", "DW-43", "DW-44", ""}}}) {
        chooseFilter(*f, c.filter);
        EXPECT_EQ(c.codes, column(f->partnerGrid, 0)) << c.filter;
    }
    // A zero balance shows 0 as payable.
    EXPECT_EQ("0", f->partnerGrid.cellText(rowOf(f->partnerGrid, "DW-42"), 3));
    // So does one that is zero in cents, without an exponent.
    EXPECT_EQ("0", f->partnerGrid.cellText(rowOf(f->partnerGrid, "DW-43"), 3));
    f->close();
}

// Starts from the not-zero list, so DW-42 and DW-43 are missing throughout and the changes come
// only from the boxes, the picker and the store rule.
TEST_F(ReceivablesTest, TickBoxesPartnerBoxAndStoreRuleNarrowTheList)
{
    auto f = openWindowUnderTest();
    clickButton(f->customersBox);
    EXPECT_EQ((std::vector<std::string>{"DW-40", "DW-44", ""}), column(f->partnerGrid, 0));
    clickButton(f->manufacturersBox);  // both: customers only
    EXPECT_EQ((std::vector<std::string>{"DW-40", "DW-44", ""}), column(f->partnerGrid, 0));
    clickButton(f->customersBox);
    EXPECT_EQ((std::vector<std::string>{"DW-41", ""}), column(f->partnerGrid, 0));
    clickButton(f->manufacturersBox);
    // One partner through the picker; both boxes clear, so the picker offers every partner, whatever
    // an earlier opener left in its filter.
    pickerFilter = " and CJBZ='真'";
    // The step is registered before the button is clicked because the picker is modal: the click
    // does not return until the step has closed it. The stale filter set above must have been
    // cleared by the time the picker shows.
    whenModal([](forms::Window& w) {
        EXPECT_EQ("", pickerFilter);
        // The picker hands its choice back through this shared variable, so setting it and closing
        // the window acts as picking partner 44.
        pickerResultIds = "44";
        w.close();
    });
    clickButton(f->pickerButton);
    EXPECT_EQ((std::vector<std::string>{"DW-44", ""}), column(f->partnerGrid, 0));
    // Nothing picked leaves the list as it was.
    whenModal([](forms::Window& w) { w.close(); });
    clickButton(f->pickerButton);
    EXPECT_EQ((std::vector<std::string>{"DW-44", ""}), column(f->partnerGrid, 0));
    // Entry 0 of the partner box lifts the restriction to one partner, which brings back the three
    // partners with a balance and the totals row.
    f->partnerBox.choose(0);
    EXPECT_EQ(4, f->partnerGrid.rowCount() - 1);
    f->close();

    currentStoreId = "1";
    for (const bool all : {false, true}) {
        // With 5225=0 among the rights, an operator of store 1 does not see DW-44 of store 2;
        // without that entry the partner is listed. The rights are set before the window opens
        // because its first list must already follow them.
        currentOperatorRow.set("QX", all ? "#0000=1#" : "#0000=1#5225=0#");
        auto g = openWindowUnderTest();
        EXPECT_EQ(all, rowOf(g->partnerGrid, "DW-44") > 0);
        EXPECT_GT(rowOf(g->partnerGrid, "DW-40"), 0);
        g->close();
    }
}

// Sorts the amount column in both directions without fixing which comes first, then sorts by name.
// The totals row has to stay out of the ordering each time.
TEST_F(ReceivablesTest, SortsKeepTheTotalsRowLastAndRedAndCompareAmountsAsNumbers)
{
    // 1000 is chosen because it sorts before 280 as text but after it as a number, so a text
    // comparison would give the wrong order.
    run("update khsj set YE = 1000 where ID = 44");
    auto f = openWindowUnderTest();
    chooseFilter(*f, 1);  // receivables: 280, 1000
    clickHeader(f->partnerGrid, 2);
    std::vector<std::string> amounts = column(f->partnerGrid, 2);
    // A sort does not change the number of rows, so this index stays good for the later checks.
    const int last = f->partnerGrid.rowCount() - 1;
    EXPECT_EQ("-1", f->partnerGrid.cellText(last, 8));
    EXPECT_EQ(0x0000FF, f->partnerGrid.cellTextColour(last, 1));
    clickHeader(f->partnerGrid, 2);
    const std::vector<std::string> again = column(f->partnerGrid, 2);
    EXPECT_EQ("-1", f->partnerGrid.cellText(last, 8));
    // One direction then the other, as numbers: 1000 is the largest though "1000" < "280" as text.
    const std::vector<std::string> up{"280", "1000"}, down{"1000", "280"};
    EXPECT_TRUE((std::vector<std::string>(amounts.begin(), amounts.end() - 1) == up &&
                 std::vector<std::string>(again.begin(), again.end() - 1) == down) ||
                (std::vector<std::string>(amounts.begin(), amounts.end() - 1) == down &&
                 std::vector<std::string>(again.begin(), again.end() - 1) == up))
        << amounts[0] << "," << amounts[1];
    clickHeader(f->partnerGrid, 1);
    EXPECT_EQ("合计：", f->partnerGrid.cellText(last, 1));
    f->close();
}

TEST_F(ReceivablesTest, PageLinksPageThePartnerListAndExportIsReadBack)
{
    std::string values;
    // IDs 500 to 639 give 140 partners with a balance of 1, enough to pass the page size of 100.
    for (int i = 500; i < 640; ++i)
        values += std::string(values.empty() ? "" : ",") + "(" + std::to_string(i) + ", 'P-" + std::to_string(i) + "', '批量', '假', 1)";
    run("insert into khsj (ID, BH, MC, XS, YE) values " + values);
    auto f = openWindowUnderTest();
    EXPECT_EQ(101, f->partnerGrid.rowCount() - 1);  // 100 partners and the totals row
    clickLink(f->pagerBar, "page:2");
    // 不为零: three partners of the fixture and 140 more, 100 on the first page.
    EXPECT_EQ(44, f->partnerGrid.rowCount() - 1);
    // The first page holds DW-40, DW-41, DW-44 and the 97 partners P-500 to P-596, so the second
    // starts at P-597.
    EXPECT_EQ("P-597", f->partnerGrid.cellText(1, 0));
    EXPECT_EQ("-1", f->partnerGrid.cellText(44, 8));

    // The menu choice and the file name are queued in advance since the right click runs the whole
    // export.
    platform::scriptedMenuChoices().push_back("导出");
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\partners.xlsx");
    testsupport::clickCell(f->partnerGrid, 1, 1, Qt::RightButton);
    const std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("partners.xlsx"));
    ASSERT_EQ(1u, book.size());
    // A header, the 43 partners of page 2 and the totals row make 45, so the export holds the page
    // shown and not the whole list.
    ASSERT_EQ(45u, book[0].rows.size());
    EXPECT_EQ("单位编号", book[0].rows[0][0].text);
    EXPECT_EQ("P-597", book[0].rows[1][0].text);
    EXPECT_EQ("合计：", book[0].rows[44][1].text);
    f->close();
}

// Follows one partner through ranges that start before, on and after its opening row. The label
// carries the balance before the range and each row adds its own amount to it.
TEST_F(ReceivablesTest, LedgerRangesRunFromTheBalanceBeforeThemToThePartnersBalance)
{
    auto f = openWindowUnderTest();
    testsupport::clickCell(f->partnerGrid, rowOf(f->partnerGrid, "DW-40"), 1);
    // The month so far: the opening payable and November's sale come before it.
    EXPECT_EQ("此前余额：400.00", f->openingLabel.text());
    // The balance before December is -100 + 500 = 400, and the receipt of 150 takes it to 250. A
    // decrease is shown with its minus sign in the sixth column.
    EXPECT_EQ((std::vector<std::string>{"2026-12-03", "SK-201", "收款", "", "", "-150.00", "250.00", "201"}), row(f->ledgerGrid, 1));
    // A posting whose document is gone is listed; its employee comes with the page.
    EXPECT_EQ((std::vector<std::string>{"2026-12-10", "", "已删单据", "张三", "30.00", "", "280.00", "202"}), row(f->ledgerGrid, 2));
    // The range reaches past the last posting, so the last running balance must equal the balance
    // stored with the partner.
    EXPECT_EQ(sqliteTool("select printf('%.2f', YE) from khsj where ID = 40"), f->ledgerGrid.cellText(2, 6));

    struct Case {
        platform::DateTime from, to;
        std::string label;
        std::vector<std::string> balances;
    };
    // The opening row is dated 2000-01-01. A range from that day lists it and starts from 0.00,
    // while one from the next day counts it into the label as -100.00. A range with no postings
    // still shows the balance before it, as 280.00 does in the last case.
    const std::vector<Case> cases{
        {day(2000, 1, 1), day(2026, 12, 14), "此前余额：0.00", {"-100.00", "400.00", "250.00", "280.00"}},
        {day(1999, 1, 1), day(1999, 12, 31), "此前余额：0.00", {}},
        {day(2000, 1, 2), day(2026, 11, 30), "此前余额：-100.00", {"400.00"}},
        {day(2026, 12, 11), day(2026, 12, 14), "此前余额：280.00", {}},
    };
    for (const Case& c : cases) {
        setRange(*f, c.from, c.to);
        EXPECT_EQ(c.label, f->openingLabel.text());
        EXPECT_EQ(c.balances, column(f->ledgerGrid, 6)) << c.label;
    }
    setRange(*f, day(2000, 1, 1), day(2026, 12, 14));
    // The opening row has qc where other rows carry a document ID, and no document number.
    EXPECT_EQ((std::vector<std::string>{"2000-01-01", "", "期初", "", "", "-100.00", "-100.00", "qc"}), row(f->ledgerGrid, 1));
    EXPECT_EQ((std::vector<std::string>{"2026-11-20", "XS-200", "销售", "张三", "500.00", "", "400.00", "200"}), row(f->ledgerGrid, 2));
    // The totals row has no ledger.
    testsupport::clickCell(f->partnerGrid, f->partnerGrid.rowCount() - 1, 1);
    // Clicking the totals row clears what the previous partner left: the label returns to zero and
    // only the header row remains.
    EXPECT_EQ("此前余额：0.00", f->openingLabel.text());
    EXPECT_EQ(1, f->ledgerGrid.rowCount());
    f->close();
}

TEST_F(ReceivablesTest, ALedgerPageContinuesTheBalanceOfThePageBefore)
{
    std::string values;
    for (int i = 0; i < 150; ++i) {
        char date[32];
        // The day, hour and minute come from i, so the 150 times rise strictly from 1 to 7
        // December and the order of the rows is never in doubt.
        std::snprintf(date, sizeof date, "2026-12-%02d %02d:%02d", 1 + i / 24, i % 24, i % 60);
        // Every fifth a receipt stored with a plus sign, which lowers the balance all the same.
        values += std::string(values.empty() ? "" : ",") + "('" + std::to_string(1000 + i) + "', '" + (i % 3 ? "19" : "101") +
                  "', '42', '" + (i % 5 == 4 && i % 3 ? "4" : "3") + "', " + std::to_string(i + 1) + ", '" + date + "')";
    }
    run("insert into djfygl (DJID, ZHID, DWID, KID, JE, RQ) values " + values);
    // The same rule written as SQL: a receipt lowers the balance whatever its sign, otherwise 19
    // adds and 101 subtracts. For i = 4 the row is a receipt of 5 on 19 and counts -5; for i = 9
    // it is 10 on 101 and counts -10.
    const std::string added = "sum(case when KID = '4' then -abs(JE) when ZHID = '19' then JE else -JE end)";
    // Storing the sum of the postings as the balance lets the last row of page 2 be compared with
    // the partner's own figure.
    run("update khsj set YE = (select " + added + " from djfygl where DWID = '42') where ID = 42");
    auto f = openWindowUnderTest();
    // The partner list was read under the not-zero filter; showing every balance makes sure DW-42
    // can be found whatever the sum comes to.
    chooseFilter(*f, 3);
    testsupport::clickCell(f->partnerGrid, rowOf(f->partnerGrid, "DW-42"), 1);
    EXPECT_EQ(101, f->ledgerGrid.rowCount());
    const std::string endOfPage1 = f->ledgerGrid.cellText(100, 6);
    // The limit sits in the inner query so that the first 100 postings are picked in ledger order
    // before they are summed; on the outer query it would only limit the single result row.
    EXPECT_EQ(sqliteTool("select printf('%.2f', " + added + ") from (select * from djfygl where DWID = '42' order by RQ, ID limit 100)"),
              endOfPage1);
    clickLink(f->ledgerPagerBar, "page:2");
    ASSERT_EQ(51, f->ledgerGrid.rowCount());
    // Row 101 is posting 101: 101 is not a multiple of 3, so it raises the balance; row 105 is a receipt.
    EXPECT_EQ(twoDecimalText(std::stod(endOfPage1) + 101), f->ledgerGrid.cellText(1, 6));
    // Row 5 of page 2 is i = 104: 104 % 5 is 4 and 104 % 3 is 2, so it is a receipt of 105, stored
    // positive and shown negative.
    EXPECT_EQ("-105.00", f->ledgerGrid.cellText(5, 5));
    EXPECT_EQ(sqliteTool("select printf('%.2f', YE) from khsj where ID = 42"), f->ledgerGrid.cellText(50, 6));
    f->close();
}

TEST_F(ReceivablesTest, ADoubleClickOnALedgerRowOpensItsDocument)
{
    std::string opened;
    registerWindow("PaymentDocumentForm", [&](const WindowRequest&) {
        opened = paymentKindId + "|" + paymentDocumentId;
        return std::make_unique<forms::Window>("PaymentDocumentForm", 100, 100);
    });
    // The document opens as a modal window, so the step that closes it must be queued before the
    // double click.
    whenModal([](forms::Window& w) { w.close(); });
    auto f = openWindowUnderTest();
    testsupport::clickCell(f->partnerGrid, rowOf(f->partnerGrid, "DW-40"), 1);
    testsupport::doubleClickCell(f->ledgerGrid, 1, 1);
    EXPECT_EQ("4|201", opened);
    // The row whose document is gone opens nothing.
    opened.clear();
    testsupport::doubleClickCell(f->ledgerGrid, 2, 1);
    EXPECT_EQ("", opened);
    // Drops modal steps still queued, so that none is left for a later test to run.
    platform::scriptedModalSteps().clear();
    f->close();
}

TEST_F(ReceivablesTest, TheRepairIsOfferedToOperatorOneOnlyAndRewritesAWrongBalance)
{
    run("update khsj set YE = 999 where ID = 41");  // its postings make -120
    auto f = openWindowUnderTest();
    const int wrong = rowOf(f->partnerGrid, "DW-41");
    // The operator changes while the window is open, which shows that the right is looked up when
    // the menu opens and not only at loading.
    currentOperatorId = "2";
    testsupport::clickCell(f->partnerGrid, wrong, 1, Qt::RightButton);
    EXPECT_FALSE(f->partnerMenu.itemVisible("检查与修复往来单位余额"));
    currentOperatorId = "1";
    // Declined at either question: nothing changes.
    for (const std::vector<int>& answers : {std::vector<int>{6}, std::vector<int>{5, 6}}) {
        const std::size_t shown = messageCount();
        repairRow(*f, wrong, answers);
        EXPECT_EQ("999.0", sqliteTool("select YE from khsj where ID = 41"));
        // The message count grows by exactly the questions answered, so a declined repair ends
        // without a result message.
        EXPECT_EQ(shown + answers.size(), messageCount());
    }
    repairRow(*f, wrong);
    // Partner 41 has a single posting of 120 on 101, so the sum is -120.00 against the stored 999.
    // The message shows the stored figure as it was before the update.
    EXPECT_EQ("完成:\r\n\r\n客户余额:999.0\r\n单据合计金额:-120.00\r\n\r\n此单位余额数据不正确已更新并成功！", lastMessage());
    EXPECT_EQ("提示", platform::shownMessages().back().title);
    EXPECT_EQ("-120.0", sqliteTool("select YE from khsj where ID = 41"));

    // A right balance is left alone.
    repairRow(*f, rowOf(f->partnerGrid, "DW-40"));
    EXPECT_EQ("完成:\r\n\r\n客户余额:280.0\r\n单据合计金额:280.00\r\n\r\n此单位数据正确不需要更新。", lastMessage());

    // One whose postings make 0 is rewritten and leaves the 不为零 list.
    run("update khsj set YE = 75 where ID = 42");
    // The open list still dates from when DW-42 had a zero balance; it has to be read again before
    // the row can be clicked.
    clickButton(f->queryButton);
    repairRow(*f, rowOf(f->partnerGrid, "DW-42"));
    EXPECT_NE(std::string::npos, lastMessage().find("单据合计金额:0.00"));
    EXPECT_EQ("0.0", sqliteTool("select YE from khsj where ID = 42"));
    // Nobody clicks the query button after the repair, so the row's absence shows that the repair
    // itself refreshes the list.
    EXPECT_EQ(0, rowOf(f->partnerGrid, "DW-42"));
    f->close();
}

TEST_F(ReceivablesTest, TenReceiptsOfOneTenthAgainstAnOpeningOfOneLeaveTheBalanceAtZero)
{
    run("insert into khsj (ID, BH, MC, XS, MDID, KFBZ, YE) values (46, 'DW-46', '十次收款', '假', '1', '真', 0)");
    ASSERT_EQ("", masterTables.postOpeningBalance(record({{"DWID", "46"}, {"SL", "1"}})));
    DocumentKindRules rules;
    loadLayoutSetting("ysk", rules, true);
    // 0.1 has no exact binary form, so taking it away ten times from 1 in floating point does not
    // end exactly at 0. Posting ten real documents carries this through the engine's own balance
    // update.
    for (int i = 0; i < 10; ++i) {
        RecordRow h;
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"BH", "[自动]"}, {"KID", "4"}, {"DWID", "46"}, {"HJJE", "0.1"},
                                          {"BCJS", "0.1"}, {"YHJE", ""}, {"ZHID", "12"}, {"SH", "3"}, {"RQ", "2026-12-14"},
                                          {"ZDRQ", "2026-12-14 09:30"}})
            h.set(name, value);
        ASSERT_EQ("", documentEngine.writePaymentDocument(h, {}, rules, 0));
    }
    // The balance is kept in cents; only the floating sum of the postings carries a residue.
    EXPECT_EQ("0.0", sqliteTool("select YE from khsj where ID = 46"));
    // Only subjects 19 and 101 make up a partner's balance. The receipts also name account 12,
    // which must stay out of the sum.
    EXPECT_EQ("0.0", sqliteTool("select round(sum(case ZHID when '19' then JE else -JE end), 2) from djfygl where DWID = '46' and ZHID in ('19', '101')"));
    auto f = openWindowUnderTest();
    EXPECT_EQ(0, rowOf(f->partnerGrid, "DW-46"));
    chooseFilter(*f, 3);
    const int row = rowOf(f->partnerGrid, "DW-46");
    ASSERT_GT(row, 0);
    EXPECT_EQ("0", f->partnerGrid.cellText(row, 3));
    // The stored balance is 0 and the raw sum a tiny residue, so the check must compare in cents
    // to call the balance correct.
    repairRow(*f, rowOf(f->partnerGrid, "DW-46"));
    EXPECT_NE(std::string::npos, lastMessage().find("此单位数据正确不需要更新。")) << lastMessage();
    f->close();
}

TEST_F(ReceivablesTest, ABalanceLeftAResidueOffZeroCountsAsZeroAndIsRepaired)
{
    // What ten receipts of 0.1 against an opening of 1 left in the balance before it was kept in cents.
    run("insert into khsj (ID, BH, MC, XS, MDID, KFBZ, YE) values (46, 'DW-46', '十次收款', '假', '1', '真', 1.387778780781e-16)");
    auto f = openWindowUnderTest();
    EXPECT_EQ(0, rowOf(f->partnerGrid, "DW-46"));
    // A residue above zero could pass for a receivable, so the signed filters are tried as well as
    // the not-zero one.
    for (int filter : {1, 2}) {
        chooseFilter(*f, filter);
        EXPECT_EQ(0, rowOf(f->partnerGrid, "DW-46")) << filter;
    }
    chooseFilter(*f, 3);
    const int row = rowOf(f->partnerGrid, "DW-46");
    ASSERT_GT(row, 0);
    EXPECT_EQ("", f->partnerGrid.cellText(row, 2));
    EXPECT_EQ("0", f->partnerGrid.cellText(row, 3));
    // The residue also goes into the totals; text with an exponent would show that it had reached
    // the difference unrounded.
    const std::string difference = f->partnerGrid.cellText(f->partnerGrid.rowCount() - 1, 7);
    EXPECT_EQ(std::string::npos, difference.find('e')) << difference;
    EXPECT_TRUE(f->savePng(renderingPath("receivables-residue-as-zero")));
    repairRow(*f, row);
    // The partner has no postings, so their sum is 0. Here the residue is in the stored balance
    // itself, and the repair replaces it although the list already shows it as zero.
    EXPECT_NE(std::string::npos, lastMessage().find("此单位余额数据不正确已更新并成功！")) << lastMessage();
    EXPECT_EQ("0.0", sqliteTool("select YE from khsj where ID = 46"));
    f->close();
}

// The filters leave the engine's round() to balances near half a cent only: whatever they compare
// first must pick the very rows that rounding to cents picks, down to the last bit around the half
// cent and for what a DOUBLE column may hold besides numbers.
TEST_F(ReceivablesTest, BalanceFiltersPickTheRowsThatRoundingToCentsPicks)
{
    // Besides plain numbers these cover a null, an empty text, text with and without a leading
    // number, a negative zero and very large and very small values.
    std::vector<std::string> balances = {"0", "-0.0", "NULL", "''", "'abc'", "'0.006abc'", "' 0.01'", "'-0.02'", "1e300", "-1e300",
                                         "1e-300", "5", "-5", "0.0049", "-0.0049", "0.0051", "-0.0051", "0.01", "-0.01"};
    for (double edge : {0.005, 0.0049, 0.0051}) {
        for (double sign : {1.0, -1.0}) {
            double below = sign * edge, above = sign * edge;
            // Each step moves one representable double towards zero and one away from it, so 40
            // steps cover the closest neighbours on both sides of the edge.
            for (int step = 0; step < 40; ++step) {
                for (double v : {below, above}) {
                    char text[40];
                    // 17 significant digits are enough to bring a double back bit for bit; fewer
                    // would merge neighbouring values and lose the point of the test.
                    std::snprintf(text, sizeof text, "%.17g", v);
                    balances.push_back(text);
                }
                below = std::nextafter(below, 0.0);
                above = std::nextafter(above, sign * 1.0);
            }
        }
    }
    std::string rows;
    for (std::size_t i = 0; i < balances.size(); ++i)
        rows += (rows.empty() ? "" : ",") + std::string("(") + std::to_string(1000 + i) + ", 'RB-" + std::to_string(i) + "', '假', " +
                balances[i] + ")";
    // Rows an older program left, written past this program's guard of number columns.
    sqlite3* older = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &older));
    // The result is kept and checked only after the close, so a failed insert does not leave this
    // second connection open on the database.
    const int written = sqlite3_exec(older, ("insert into khsj (ID, BH, XS, YE) values " + rows).c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(older);
    ASSERT_EQ(SQLITE_OK, written);
    const std::pair<int, const char*> rules[] = {{receivables::kNotZero, "round(YE,2) <>0"},
                                                 {receivables::kReceivable, "round(YE,2) >0"},
                                                 {receivables::kPayable, "round(YE,2) <0"}};
    for (const auto& [filter, rounding] : rules) {
        receivables::PartnerFilter chosen;
        chosen.balanceFilter = filter;
        // IDs from 1000 up keep the fixture's own partners out. The inner ordering makes the two
        // joined ID lists comparable as text.
        const std::string ids = "select group_concat(ID) from (select ID from khsj where ID >= 1000 and ";
        const std::string expected = sqliteTool(ids + rounding + " order by ID)");
        EXPECT_EQ(expected, sqliteTool(ids + receivables::partnerCondition(chosen) + " order by ID)")) << rounding;
        // Two empty lists would be equal too, so the expected one must hold something.
        EXPECT_NE("", expected) << rounding;
    }
}

// Feeds single postings to ledgerRows without a window or database. ysk goes into the decrease
// column as a negative and yfk into the increase column as a positive, whatever sign is stored.
// For other kinds 19 fills the increase column with the amount as stored and 101 the decrease
// column with its sign turned, so -50 on 101 reads 50.00 there and raises the balance.
TEST(LedgerFigures, TheKindDecidesTheColumnBeforeTheSubject)
{
    struct Case {
        const char *kind, *subject, *stored;
        std::vector<std::string> increaseDecreaseBalance;
    };
    // As the engine posts them: a receipt's -20 on 19, a payment's -400 on 101; then receipts and
    // payments stored with the other sign, and the postings of other kinds by their subject.
    const Case cases[] = {
        {"ysk", "19", "-20", {"", "-20.00", "-20.00"}},    {"yfk", "101", "-400", {"400.00", "", "400.00"}},
        {"ysk", "19", "20", {"", "-20.00", "-20.00"}},     {"yfk", "101", "400", {"400.00", "", "400.00"}},
        {"xs", "19", "180", {"180.00", "", "180.00"}},     {"xsth", "101", "60", {"", "-60.00", "-60.00"}},
        {"jh", "101", "-50", {"", "50.00", "50.00"}},      {"", "19", "-5", {"-5.00", "", "-5.00"}},
    };
    for (const Case& c : cases) {
        RecordRow posting;
        posting.set("KMC", c.kind);
        posting.set("ZHID", c.subject);
        posting.set("JE", c.stored);
        // The page is given no opening balance, so the balance of its one row equals the amount of
        // that row.
        receivables::LedgerPage page;
        page.rows.add(posting);
        const auto rows = receivables::ledgerRows(page);
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ(c.increaseDecreaseBalance, (std::vector<std::string>{rows[0][4], rows[0][5], rows[0][6]}))
            << c.kind << " " << c.subject << " " << c.stored;
    }
}

TEST(LedgerFigures, AmountsRoundHalvesAwayFromZeroLikeEveryOtherWindow)
{
    RecordRow posting;
    posting.set("ZHID", "19");
    // The double nearest to 2.675 lies slightly below it, so plain formatting to two places would
    // give 2.67.
    posting.set("JE", "2.675");
    receivables::LedgerPage page;
    page.rows.add(posting);
    const auto rows = receivables::ledgerRows(page);
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("2.68", rows[0][4]);
    EXPECT_EQ("2.68", rows[0][6]);
}

TEST_F(ReceivablesTest, AFailedRepairLeavesTheBalanceAndEveryBalanceFollowsItsPostingsAfterwards)
{
    run("update khsj set YE = 999 where ID = 41");
    // The trigger makes the database refuse the balance update itself, so the repair fails at its
    // write and the error text must reach the operator.
    run("create trigger khsj_refused before update of YE on khsj begin select raise(abort, 'khsj refused'); end");
    auto f = openWindowUnderTest();
    repairRow(*f, rowOf(f->partnerGrid, "DW-41"));
    EXPECT_NE(std::string::npos, lastMessage().find("khsj refused")) << lastMessage();
    EXPECT_EQ("999.0", sqliteTool("select YE from khsj where ID = 41"));
    run("drop trigger khsj_refused");
    for (int partner : {40, 41, 43, 44}) repairRow(*f, rowOf(f->partnerGrid, "DW-" + std::to_string(partner)));
    // Sums the postings afresh for every partner and lists those whose balance differs. The
    // tolerance of 0.0000001 lets the 0.00000005 of DW-43 pass, so an empty answer means
    // agreement.
    EXPECT_EQ("", sqliteTool("select ID from khsj where abs(ifnull(YE, 0) - (select ifnull(sum(case ZHID when '19' then JE when '101' "
                             "then -JE else 0 end), 0) from djfygl where DWID = khsj.ID)) > 0.0000001"));
    f->close();
}

TEST_F(ReceivablesTest, TheSplitterResizesTheGridsAndTheLedgerSortsAndExports)
{
    auto f = openWindowUnderTest();
    testsupport::clickCell(f->partnerGrid, rowOf(f->partnerGrid, "DW-40"), 1);
    setRange(*f, day(2000, 1, 1), day(2026, 12, 14));
    const int ledgerHeight = f->ledgerGrid.height();
    // Moving the splitter up by 100 must give exactly that height to the ledger, while the pager
    // bar stays against the upper grid and the middle band against the lower one.
    f->splitter.dragTo(f->splitter.position() - 100);
    forms::pumpEvents();
    EXPECT_EQ(f->partnerGrid.top() + f->partnerGrid.height(), f->pagerBar.top());
    EXPECT_EQ(f->middleBand.top() + f->middleBand.height(), f->ledgerGrid.top());
    EXPECT_EQ(ledgerHeight + 100, f->ledgerGrid.height());
    clickHeader(f->ledgerGrid, 2);
    const std::vector<std::string> once = column(f->ledgerGrid, 2);
    clickHeader(f->ledgerGrid, 2);
    const std::vector<std::string> twice = column(f->ledgerGrid, 2);
    // The four summaries differ from one another, so the second sort has to be the exact reverse
    // of the first; equal values could keep their order and break this comparison.
    EXPECT_EQ(std::vector<std::string>(once.rbegin(), once.rend()), twice);
    platform::scriptedMenuChoices().push_back("导出明细");
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\ledger.xlsx");
    testsupport::clickCell(f->ledgerGrid, 1, 1, Qt::RightButton);
    const std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("ledger.xlsx"));
    ASSERT_EQ(1u, book.size());
    // The header and the four postings of DW-40; the ledger export has no totals row.
    EXPECT_EQ(5u, book[0].rows.size());
    EXPECT_EQ("余额", book[0].rows[0][6].text);
    f->close();
}

// Asks the database for its plan instead of timing the queries. The index must be named, a
// temporary B-tree would mean a separate sort, and a scan would mean reading the whole postings
// table.
TEST_F(ReceivablesTest, TheLedgerPageAndItsSumsReadTheIndexWithoutASort)
{
    const receivables::LedgerRange range{"40", "2026-12-01", "2026-12-14"};
    for (const std::string& sql : {receivables::ledgerPageSql(range, 3), receivables::ledgerFiguresSql(range, 3)}) {
        const std::string plan = sqliteTool("explain query plan " + sql);
        EXPECT_NE(std::string::npos, plan.find("djfygl_dwid_rq")) << plan;
        EXPECT_EQ(std::string::npos, plan.find("TEMP B-TREE")) << plan;
        EXPECT_EQ(std::string::npos, plan.find("SCAN djfygl")) << plan;
    }
}

TEST_F(ReceivablesTest, RenderingWithALedgerPage)
{
    auto f = openWindowUnderTest();
    // A fixed size keeps the pixel counts below from depending on the size the window opens with.
    f->setOuterRect(f->left(), f->top(), 1100, 700);
    forms::pumpEvents();
    testsupport::clickCell(f->partnerGrid, rowOf(f->partnerGrid, "DW-40"), 1);
    setRange(*f, day(2000, 1, 1), day(2026, 12, 14));
    ASSERT_TRUE(f->savePng(renderingPath("receivables_payables")));
    const QImage shown = testsupport::readRendering(renderingPath("receivables_payables"));
    ASSERT_FALSE(shown.isNull());
    // The thresholds are low on purpose to the extent that they only tell drawn text from an empty
    // grid, and do not compare the picture point by point.
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f->widget(), f->ledgerGrid.widget())), 300);
    // The totals row is drawn in red.
    EXPECT_GT(testsupport::pixelsNear(shown, testsupport::areaIn(f->widget(), f->partnerGrid.widget()), qRgb(255, 0, 0), 80), 20);
    // The lower pager bar is the last thing down the window, so its bottom edge must still lie
    // within the client area.
    EXPECT_LE(f->ledgerPagerBar.top() + f->ledgerPagerBar.height(), f->clientHeight());
    f->close();
}

}  // namespace receivablestest
