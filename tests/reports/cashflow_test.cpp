// 收付帐明细报表 and 收付帐汇总报表 with real events on a copy of the new database: the lines of the
// audit-date range with the opening amount and the red total, the account, store and date-column
// choices, paging in a stable order, the stores of an operator without right 90012, the daily sums
// against sqlite3 (a document's total once whatever its lines), the drill-down with its kept preset,
// rows opening their documents, print, export and the statements' plans.
#include "moneyshop.h"
#include "otherworkstation.h"

#include "common/money.h"
#include "data/dbconnection.h"
#include "platform/gbktext.h"
#include "reports/cashflow.h"
#include "reports/cashflowforms.h"
#include "reports/incomestatement.h"
#include "reports/reportwindows.h"
#include "support/pagertext.h"
#include "support/readhook.h"

#include <sqlite3.h>

namespace cashflowtest {

class CashFlowTest : public MoneyReportsTest {
protected:
    void SetUp() override
    {
        MoneyReportsTest::SetUp();
        cashFlowDetailInputs = {};
    }
    static std::vector<std::string> keys(const forms::EGrid& g)
    {
        std::vector<std::string> out = column(g, cashflow::kDetailColumns - 1);
        if (!out.empty()) out.pop_back();  // the total row
        return out;
    }
    static std::string total(const CashFlowDetailForm& f) { return f.高级表格1.cellText(f.高级表格1.rowCount() - 1, 6); }
    static void search(CashFlowDetailForm& f) { clickButton(f.超级按钮统计_收付帐明细); }
    static void search(CashFlowSummaryForm& f) { clickButton(f.超级按钮统计_收付帐汇总); }
    // The lines' total and the opening amount as the sqlite3 program sums them, on the audit date.
    std::string detailBySqlite(const std::string& lineCondition, const std::string& openingCondition)
    {
        return sqliteTool("select printf('%.2f', (select total(s.JE) from sfkmx s join wxsj w on w.ID = s.DJID where w.SHRQ between "
                          "'2026-11-14' and '2026-12-14 23:59' and s.JE <> 0" + lineCondition +
                          ") + (select total(JE) from sfkmx where KID = '25'" + openingCondition + "))");
    }
};

TEST_F(CashFlowTest, TheDetailListsTheRangesLinesWithTheOpeningAmountInTheRedTotal)
{
    auto f = openForm<CashFlowDetailForm>();
    EXPECT_EQ("审核日期：", f->超级按钮选日期类型.caption());
    EXPECT_EQ("SHRQ", f->超级按钮选日期类型.tag);
    EXPECT_EQ("2026-11-14", formatDate(f->日期框1.value(), 0));
    // The zero line, the unaudited order and the stamp past 23:59 are left out; date, document, line order.
    EXPECT_EQ((std::vector<std::string>{"1|3", "1|3", "3|21", "4|2", "7|3"}), keys(f->高级表格1));
    EXPECT_EQ((std::vector<std::string>{"1", "销售单", "XS-001", "2026-12-01 09:00", "2026-12-02", "客户甲", "60", "", "现金", "两笔收款", "1|3"}),
              row(f->高级表格1, 1));
    EXPECT_EQ("", f->高级表格1.cellText(3, 5)) << "a line without a partner";
    EXPECT_EQ("期初金额 ：1500.00", f->标签1.text());
    EXPECT_EQ("1586.00", total(*f));
    EXPECT_EQ(detailBySqlite("", ""), total(*f));
    EXPECT_EQ("合计", f->高级表格1.cellText(f->高级表格1.rowCount() - 1, 1));
    EXPECT_TRUE(lastRowRed(f->高级表格1));
    EXPECT_EQ("共[5]", testsupport::pagerCountText(f->简单超文本框1.content()));

    // The account and the store each narrow the lines and the opening amount.
    chooseText(f->组合框帐户, "基本存款户");
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"1|3", "3|21"}), keys(f->高级表格1));
    EXPECT_EQ("期初金额 ：500.00", f->标签1.text());
    EXPECT_EQ(detailBySqlite(" and s.ZHID = '4'", " and ZHID = '4'"), total(*f));
    EXPECT_EQ("510.00", total(*f));
    f->组合框帐户.choose(0);
    chooseText(f->组合框门店, "二店");
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"3|21", "4|2"}), keys(f->高级表格1));
    EXPECT_EQ("期初金额 ：500.00", f->标签1.text());
    EXPECT_EQ(detailBySqlite(" and s.MDID = '2'", " and MDID = '2'"), total(*f));
    EXPECT_EQ("475.00", total(*f));

    // An empty range: the total row alone with the opening amount, which is all the money held
    // when it begins (the line stamped past 23:59 of the 14th included), and no records.
    f->组合框门店.choose(0);
    f->日期框1.setValue(platform::makeDateTime(2027, 1, 1));
    f->日期框2.setValue(platform::makeDateTime(2027, 1, 31));
    search(*f);
    EXPECT_EQ(2, f->高级表格1.rowCount());
    EXPECT_EQ("期初金额 ：1595.00", f->标签1.text());
    EXPECT_EQ("1595.00", total(*f));
    EXPECT_EQ("共[0]", testsupport::pagerCountText(f->简单超文本框1.content()));
    f->close();
}

// The opening amount is what the accounts held on the range's first day: the opening rows and the
// money of every document dated before it, so that the opening plus the lines listed is what they
// hold at its end, as the sqlite3 program adds them up.
TEST_F(CashFlowTest, TheOpeningAmountIsTheBalanceWhenTheRangeBegins)
{
    auto f = openForm<CashFlowDetailForm>();
    // The condition is on the lines, written for the alias s.
    auto heldBefore = [&](const std::string& day, const std::string& condition) {
        return sqliteTool("select printf('%.2f', (select total(s.JE) from sfkmx s where s.KID = '25'" + condition +
                          ") + (select total(s.JE) from sfkmx s join wxsj w on w.ID = s.DJID where s.KID <> '25' and w.SHRQ <> '' and"
                          " w.SHRQ < '" + day + "'" + condition + "))");
    };
    f->日期框1.setValue(platform::makeDateTime(2026, 12, 3));
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"3|21", "4|2", "7|3"}), keys(f->高级表格1));
    EXPECT_EQ("期初金额 ：" + heldBefore("2026-12-03", ""), f->标签1.text());
    EXPECT_EQ("期初金额 ：1600.00", f->标签1.text());
    EXPECT_EQ(heldBefore("2026-12-14 23:59:01", ""), total(*f));

    // On one account and in one store alike.
    chooseText(f->组合框帐户, "基本存款户");
    chooseText(f->组合框门店, "二店");
    f->日期框1.setValue(platform::makeDateTime(2026, 12, 4));
    search(*f);
    EXPECT_EQ("期初金额 ：" + heldBefore("2026-12-04", " and s.ZHID = '4' and s.MDID = '2'"), f->标签1.text());
    EXPECT_EQ("期初金额 ：470.00", f->标签1.text());
    f->close();
}

TEST_F(CashFlowTest, AFailedReadIsToldAndLeavesTheHeaderOrAZeroOpening)
{
    auto f = openForm<CashFlowDetailForm>();
    const std::string bar = f->简单超文本框1.content();
    testsupport::ReadHook hook;
    // The opening amount's read fails: 0.00, and the lines still come.
    hook.failNextReadOf("sfkmx");
    platform::clearShownMessages();
    search(*f);
    EXPECT_EQ("期初金额 ：0.00", f->标签1.text());
    EXPECT_EQ("86.00", total(*f));
    // The page's read fails: the engine's text, the header row alone and the bar kept.
    hook.failNextReadOf("klb");
    platform::clearShownMessages();
    search(*f);
    EXPECT_FALSE(messages().empty());
    EXPECT_EQ(1, f->高级表格1.rowCount());
    EXPECT_EQ(bar, f->简单超文本框1.content());
    f->close();
}

TEST_F(CashFlowTest, TheDateColumnComesFromTheChooserAndAppliesAtTheNextSearch)
{
    auto f = openForm<CashFlowDetailForm>();
    chooseDateColumn(f->超级按钮选日期类型, f->气球提示框1, "RQ");
    EXPECT_EQ("接机日期", f->超级按钮选日期类型.caption());
    EXPECT_EQ("RQ", f->超级按钮选日期类型.tag);
    EXPECT_EQ(5u, keys(f->高级表格1).size()) << "nothing is searched until 统计";
    search(*f);
    // The unaudited order and the one audited past the end come in by their document dates.
    EXPECT_EQ((std::vector<std::string>{"1|3", "1|3", "3|21", "4|2", "5|1", "6|3", "7|3"}), keys(f->高级表格1));
    // A column the chooser does not offer never reaches the statement.
    f->超级按钮选日期类型.tag = "RQ;drop table wxsj";
    search(*f);
    EXPECT_EQ(5u, keys(f->高级表格1).size());
    f->close();
}

TEST_F(CashFlowTest, PagesOfTheDetailFollowAStableOrderWithTheirOwnTotals)
{
    run("with recursive n(i) as (select 100 union all select i + 1 from n where i < 219) insert into wxsj (ID, KID, BH, DWID, RQ, SH, "
        "SHRQ, HJJE, ZHID, MDID) select i, '7', 'SR-' || i, '10', '2026-12-10 09:00', '3', '2026-12-10 09:00', i, '2', '1' from n");
    run("insert into sfkmx (DJID, DWID, RQ, JE, ZHID, MDID, KID) select ID, '10', '2026-12-10', HJJE / 4.0, '2', '1', '7' from wxsj "
        "where ID >= 100");
    auto f = openForm<CashFlowDetailForm>();
    EXPECT_EQ(101, f->高级表格1.rowCount() - 1);
    EXPECT_EQ("共[125]", testsupport::pagerCountText(f->简单超文本框1.content()));
    const std::string bySqlite = sqliteTool(
        "select printf('%.2f', 1500 + total(je)) from (select s.JE je from sfkmx s join wxsj w on w.ID = s.DJID where w.SHRQ between "
        "'2026-11-14' and '2026-12-14 23:59' and s.JE <> 0 order by w.SHRQ, w.ID, s.ID limit 100 offset 100)");
    const std::vector<std::string> first = keys(f->高级表格1);
    clickLink(f->简单超文本框1, "page:2");
    EXPECT_EQ(27, f->高级表格1.rowCount()) << "25 lines and the total";
    EXPECT_EQ("1", f->高级表格1.cellText(1, 0));
    EXPECT_EQ(bySqlite, total(*f));
    const std::vector<std::string> second = keys(f->高级表格1);
    for (const std::string& k : second) EXPECT_EQ(first.end(), std::find(first.begin(), first.end(), k)) << k;
    EXPECT_EQ("7|3", second.back());
    f->close();
}

TEST_F(CashFlowTest, WithoutRight90012TheDetailKeepsToTheOwnStoreAndFailsClosed)
{
    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    currentStoreId = "2";
    auto f = openForm<CashFlowDetailForm>();
    EXPECT_FALSE(f->组合框门店.enabled());
    EXPECT_EQ("二店", f->组合框门店.itemText(f->组合框门店.currentIndex()));
    EXPECT_EQ((std::vector<std::string>{"3|21", "4|2"}), keys(f->高级表格1));
    f->组合框门店.setCurrentIndex(0);
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"3|21", "4|2"}), keys(f->高级表格1));
    f->close();
    for (const char* store : {"9", ""}) {
        currentStoreId = store;
        auto g = openForm<CashFlowDetailForm>();
        EXPECT_EQ(std::vector<std::string>{}, keys(g->高级表格1)) << store;
        g->close();
    }
}

TEST_F(CashFlowTest, DetailRowsOpenTheirDocumentsAndPrintExportAndRender)
{
    auto f = openForm<CashFlowDetailForm>();
    EXPECT_EQ("GenericDocumentForm 1", openedBy(f->高级表格1, 1, 2));
    EXPECT_EQ("IncomeExpenseForm 3", openedBy(f->高级表格1, 3, 2));
    EXPECT_EQ("", openedBy(f->高级表格1, f->高级表格1.rowCount() - 1, 2)) << "the total row";

    const auto book = printAndExport(f->超级按钮打印计_收付帐明细, f->超级按钮导出计_收付帐明细, f->高级表格1, "detail.xlsx");
    ASSERT_EQ(1u, book.size());
    ASSERT_EQ(7u, book[0].rows.size());
    EXPECT_EQ("收付金额", book[0].rows[0][6].text);
    EXPECT_EQ("XS-001", book[0].rows[1][2].text);
    EXPECT_EQ("1586.00", book[0].rows[6][6].text);
    render(*f, "cashflow_detail", f->高级表格1);
    f->close();
}

TEST_F(CashFlowTest, TheSummaryCountsEachDocumentsTotalOnceADay)
{
    auto f = openForm<CashFlowSummaryForm>();
    // Per document date; the order audited past the end and the unaudited one are left out. The
    // sale with three lines counts its 100 once, the refund with only a received line in neither total.
    EXPECT_EQ((std::vector<std::string>{"1", "2026-12-01 09:00", "150", "100", "50", "", "0", "0", "0", "1"}), row(f->高级表格1, 1));
    EXPECT_EQ((std::vector<std::string>{"2", "2026-12-03 10:00", "0", "5", "-5", "", "-30", "-30", "0", "3"}), row(f->高级表格1, 2));
    EXPECT_EQ((std::vector<std::string>{"3", "2026-12-14 08:00", "11", "11", "0", "", "0", "0", "0", "7"}), row(f->高级表格1, 3));
    EXPECT_EQ((std::vector<std::string>{"", "0.00", "161.00", "116.00", "45.00", "0.00", "-30.00", "-30.00", "0.00", "0.00"}),
              row(f->高级表格1, 4));
    EXPECT_TRUE(lastRowRed(f->高级表格1));
    EXPECT_EQ("共[3]", testsupport::pagerCountText(f->简单超文本框1.content()));
    // The same figures as sqlite3 sums them, each document's lines netted first.
    const std::string bySqlite = sqliteTool(
        "select substr(w.RQ, 1, 10), total(case when w.HJJE > 0 and w.KID not in ('4', '5') then w.HJJE - iif(ifnull(w.JSBH, '') = '', 0, "
        "ifnull(w.CJHJ, 0)) end), total(l.i), total(case when w.HJJE < 0 and w.KID not in ('4', '5') and (l.n is null or l.np > 0) then "
        "w.HJJE end), total(l.o) from wxsj w "
        "left join (select DJID, count(*) n, max(total(JE), 0) i, min(total(JE), 0) o, total(ifnull(JE, 0) <= 0) np from sfkmx "
        "group by DJID) l on l.DJID = w.ID "
        "where w.SHRQ between '2026-11-14' and '2026-12-14 23:59' group by 1 order by 1");
    std::string shown;
    for (int r = 1; r < f->高级表格1.rowCount() - 1; ++r)
        shown += f->高级表格1.cellText(r, 1).substr(0, 10) + "|" + f->高级表格1.cellText(r, 2) + ".0|" + f->高级表格1.cellText(r, 3) +
                 ".0|" + f->高级表格1.cellText(r, 6) + ".0|" + f->高级表格1.cellText(r, 7) + ".0\n";
    EXPECT_EQ(shown, bySqlite + "\n");

    // The account filter compares the document's account; 接机日期 lets in the unaudited order.
    chooseText(f->组合框帐户, "基本存款户");
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"3", "0.00"}), column(f->高级表格1, 9));
    f->组合框帐户.choose(0);
    chooseDateColumn(f->超级按钮选日期类型, f->气球提示框1, "RQ");
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"1", "3", "5", "6", "0.00"}), column(f->高级表格1, 9));
    f->close();
}

TEST_F(CashFlowTest, AnInWarrantyOrderItsSettlementAndTheReceiptsCountEachAmountOnce)
{
    // As the windows store them on one day: an in-warranty order of 100 all billed to the maker and
    // one of 130 whose customer paid 30 on it, both settled by a settlement of 100 + 100 the maker
    // paid 150 of; an order of 40 whose maker part is billed on the order itself; a receipt of 50
    // from the maker on the settlement and a payment of 20 on the purchase of 12-03.
    run("insert into wxsj (ID, KID, BH, DWID, JSDWID, RQ, SH, SHRQ, HJJE, YHHJ, CJHJ, JSBH, ZHID, MDID) values "
        "(60, '1', 'WX-060', '10', '11', '2026-12-08 09:00', '3', '2026-12-08 17:00', 100, 0, 100, '62', '', '1'),"
        "(61, '1', 'WX-061', '10', '11', '2026-12-08 10:00', '3', '2026-12-08 17:00', 130, 30, 100, '62', '2', '1'),"
        "(62, '8', 'JS-062', '11', '', '2026-12-08 17:00', '3', '2026-12-08 17:00', 200, NULL, NULL, '', '2', '1'),"
        "(63, '1', 'WX-063', '10', '11', '2026-12-08 11:00', '3', '2026-12-08 12:00', 40, 0, 40, '', '2', '1'),"
        "(64, '4', 'SK-064', '11', '', '2026-12-08 18:00', '3', '2026-12-08 18:00', 50, 0, 0, '', '2', '1'),"
        "(65, '5', 'FK-065', '11', '', '2026-12-08 18:30', '3', '2026-12-08 18:30', -20, 0, 0, '', '2', '1')");
    run("insert into sfkmx (ID, DJID, DWID, RQ, JE, XJE, SFKDID, ZHID, MDID, KID) values "
        "(60, '61', '10', '2026-12-08', 30, 0, '61', '2', '1', '1'), (61, '62', '11', '2026-12-08', 0, 100, '60', '2', '1', '8'),"
        "(62, '62', '11', '2026-12-08', 0, 100, '61', '2', '1', '8'), (63, '62', '11', '2026-12-08', 150, 0, '62', '2', '1', '8'),"
        "(64, '63', '11', '2026-12-08', 40, 0, '63', '2', '1', '1'), (65, '64', '11', '2026-12-08', 50, 0, '62', '2', '1', '4'),"
        "(66, '65', '11', '2026-12-08', -20, 0, '4', '2', '1', '5')");
    auto f = openForm<CashFlowSummaryForm>();
    // Receivable: 0 + 30 + 200 + 40; received: 30 + 150 + 40 + 50; paid 20, with nothing payable that day.
    EXPECT_EQ((std::vector<std::string>{"3", "2026-12-08 09:00", "270", "270", "0", "", "0", "-20", "20", "60"}), row(f->高级表格1, 3));
    f->close();
}

TEST_F(CashFlowTest, GoodsMovedWithinTheShopAreNothingDueAndAReceiptCountsTheMoneyItMoved)
{
    // As the windows store them on one day: a loan of parts to a repairer and a return of some,
    // whose totals are the parts' value; a receipt of 20 that settles a sale of 80 against its
    // return of 60 and a payment of 340 that settles a purchase of 400 against its return of 60,
    // each in two lines; a transfer of 100 from the cash into the bank.
    run("insert into wxsj (ID, KID, BH, DWID, RQ, SH, SHRQ, HJJE, ZHID, MDID) values "
        "(70, '15', 'JC-070', '', '2026-12-09 09:00', '3', '2026-12-09 09:00', 60, '', '1'),"
        "(71, '16', 'HJ-071', '', '2026-12-09 10:00', '3', '2026-12-09 10:00', 30, '', '1'),"
        "(72, '4', 'SK-072', '10', '2026-12-09 11:00', '3', '2026-12-09 11:00', 20, '2', '1'),"
        "(73, '5', 'FK-073', '11', '2026-12-09 12:00', '3', '2026-12-09 12:00', -340, '2', '1'),"
        "(74, '38', 'ZZ-074', '', '2026-12-09 13:00', '3', '2026-12-09 13:00', 100, '2', '1')");
    run("insert into sfkmx (ID, DJID, DWID, RQ, JE, SFKDID, ZHID, MDID, KID) values "
        "(70, '72', '10', '2026-12-09', 80, '1', '2', '1', '4'), (71, '72', '10', '2026-12-09', -60, '2', '2', '1', '4'),"
        "(72, '73', '11', '2026-12-09', -400, '4', '2', '1', '5'), (73, '73', '11', '2026-12-09', 60, '4', '2', '1', '5'),"
        "(74, '74', '', '2026-12-09', 100, '', '4', '1', '38'), (75, '74', '', '2026-12-09', -100, '', '2', '1', '38')");
    auto f = openForm<CashFlowSummaryForm>();
    EXPECT_EQ((std::vector<std::string>{"3", "2026-12-09 09:00", "0", "20", "-20", "", "0", "-340", "340", "70"}), row(f->高级表格1, 3));
    f->close();
}

TEST_F(CashFlowTest, APayrollIsMoneyPaidOutOnItsDay)
{
    // The month's payroll as the payroll save writes it: HJJE positive, its payment negative.
    run("insert into wxsj (ID, KID, BH, RQ, SH, SHRQ, HJJE, ZHID, MDID) values "
        "(39, '39', '202612', '2026-12-10 18:00', '3', '2026-12-10 18:00', 8378, '2', '1')");
    run("insert into sfkmx (ID, DJID, RQ, JE, ZHID, MDID, KID) values (39, '39', '2026-12-10', -8378, '2', '1', '39')");
    auto f = openForm<CashFlowSummaryForm>();
    EXPECT_EQ((std::vector<std::string>{"3", "2026-12-10 18:00", "0", "0", "0", "", "-8378", "-8378", "0", "39"}), row(f->高级表格1, 3));
    EXPECT_EQ("161.00", f->高级表格1.cellText(f->高级表格1.rowCount() - 1, 2)) << "nothing receivable added";
    EXPECT_EQ("-8408.00", f->高级表格1.cellText(f->高级表格1.rowCount() - 1, 6));
    f->close();
}

TEST_F(CashFlowTest, DocumentsWithoutADateMakeADayOfTheirOwnInTheCountToo)
{
    run("insert into wxsj (ID, KID, BH, RQ, SH, SHRQ, HJJE, ZHID, MDID) values "
        "(50, '3', 'XS-050', NULL, '3', '2026-12-10 18:00', 7, '2', '1'), (51, '3', 'XS-051', '', '3', '2026-12-10 18:00', 8, '2', '1')");
    auto f = openForm<CashFlowSummaryForm>();
    const std::string days = sqliteTool("select count(*) from (select 1 from wxsj where SHRQ between '2026-11-14' and '2026-12-14 23:59' "
                                        "group by substr(RQ, 1, 10))");
    EXPECT_EQ("5", days);
    EXPECT_EQ((std::vector<std::string>{"50", "51", "1", "3", "7", "0.00"}), column(f->高级表格1, 9)) << "five days and the total row";
    EXPECT_EQ("共[" + days + "]", testsupport::pagerCountText(f->简单超文本框1.content()));
    f->close();
}

TEST_F(CashFlowTest, AnAccountRefusedToTheOperatorShowsNeitherInTheBoxNorInTheLinesAndSums)
{
    currentOperatorRow.set("QX", "#0000=1#9124=0#");  // the bank account (4) refused
    auto d = openForm<CashFlowDetailForm>();
    for (int i = 0; i < d->组合框帐户.count(); ++i) EXPECT_NE(4, d->组合框帐户.itemData(i));
    EXPECT_EQ((std::vector<std::string>{"1|3", "4|2", "7|3"}), keys(d->高级表格1));
    EXPECT_EQ("期初金额 ：1000.00", d->标签1.text());
    EXPECT_EQ(detailBySqlite(" and s.ZHID <> '4'", " and ZHID <> '4'"), total(*d));
    d->close();
    auto s = openForm<CashFlowSummaryForm>();
    for (int i = 0; i < s->组合框帐户.count(); ++i) EXPECT_NE(4, s->组合框帐户.itemData(i));
    EXPECT_EQ("76.00", s->高级表格1.cellText(s->高级表格1.rowCount() - 1, 3)) << "60 + 5 + 11 received on the cash account";
    EXPECT_EQ("0.00", s->高级表格1.cellText(s->高级表格1.rowCount() - 1, 7));
    s->close();
}

TEST_F(CashFlowTest, TheSummaryKeepsToTheChosenStoreAndHandsItToTheDayItOpens)
{
    auto f = openForm<CashFlowSummaryForm>();
    chooseText(f->组合框门店, "二店");
    search(*f);
    EXPECT_EQ((std::vector<std::string>{"3", "0.00"}), column(f->高级表格1, 9));
    registerReportWindows();
    testsupport::doubleClickCell(f->高级表格1, 1, 1);
    forms::pumpEvents();
    EXPECT_EQ("-1", cashFlowDetailInputs[3]);
    EXPECT_EQ("2", cashFlowDetailInputs[4]);
    auto d = openForm<CashFlowDetailForm>();
    EXPECT_EQ("二店", d->组合框门店.itemText(d->组合框门店.currentIndex()));
    EXPECT_EQ((std::vector<std::string>{"3|21"}), keys(d->高级表格1)) << "its day's lines of its store";
    d->close();
    closeOwnedWindows();
    f->close();
}

TEST_F(CashFlowTest, SummaryPagesCoverTheirOwnDaysAndBadLinksDoNothing)
{
    run("with recursive n(i) as (select 100 union all select i + 1 from n where i < 204) insert into wxsj (ID, KID, BH, RQ, SH, SHRQ, "
        "HJJE, ZHID) select i, '3', 'XS-' || i, date('2026-06-01', '+' || (i - 100) || ' days') || ' 10:00', '3', '2026-12-05 10:00', "
        "1, '2' from n");
    auto f = openForm<CashFlowSummaryForm>();
    EXPECT_EQ("共[108]", testsupport::pagerCountText(f->简单超文本框1.content()));
    EXPECT_EQ(102, f->高级表格1.rowCount());
    EXPECT_EQ("2026-06-01 10:00", f->高级表格1.cellText(1, 1));
    EXPECT_EQ("100.00", f->高级表格1.cellText(101, 2));
    for (const char* link : {"page", "next:2", "pag"}) {
        f->onCashFlowSummaryPageLink(link);
        EXPECT_EQ("2026-06-01 10:00", f->高级表格1.cellText(1, 1)) << link;
    }
    clickLink(f->简单超文本框1, "page:2");
    EXPECT_EQ(10, f->高级表格1.rowCount());
    EXPECT_EQ("1", f->高级表格1.cellText(1, 0));
    EXPECT_EQ("166.00", f->高级表格1.cellText(9, 2)) << "5 of the new days and the seeded 161";
    f->onCashFlowSummaryPageLink("page:");
    EXPECT_EQ(102, f->高级表格1.rowCount()) << "no number: the first page";
    f->close();
}

TEST_F(CashFlowTest, ADayOpensTheDetailOnItsDayAndAccountAndThePresetIsKept)
{
    registerReportWindows();
    auto f = openForm<CashFlowSummaryForm>();
    testsupport::doubleClickCell(f->高级表格1, 4, 1);
    EXPECT_EQ(nullptr, CashFlowDetailForm::openPage()) << "the total row opens nothing";
    chooseText(f->组合框帐户, "现金");
    search(*f);
    testsupport::doubleClickCell(f->高级表格1, 1, 1);
    CashFlowDetailForm* first = CashFlowDetailForm::openPage();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("2026-12-01 09:00", cashFlowDetailInputs[1]);
    EXPECT_EQ("2", cashFlowDetailInputs[3]);
    EXPECT_EQ("2026-12-01", formatDate(first->日期框1.value(), 0));
    EXPECT_EQ("2026-12-01", formatDate(first->日期框2.value(), 0));
    EXPECT_EQ("现金", first->组合框帐户.itemText(first->组合框帐户.currentIndex()));
    EXPECT_EQ("期初金额 ：1000.00", first->标签1.text());

    // A second day replaces the page; with all accounts the detail has none chosen.
    f->组合框帐户.choose(0);
    search(*f);
    testsupport::doubleClickCell(f->高级表格1, 2, 1);
    forms::pumpEvents();
    CashFlowDetailForm* second = CashFlowDetailForm::openPage();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("-1", cashFlowDetailInputs[3]);
    EXPECT_EQ(0, second->组合框帐户.currentIndex());
    chooseDateColumn(second->超级按钮选日期类型, second->气球提示框1, "RQ");
    search(*second);
    EXPECT_EQ((std::vector<std::string>{"3|21", "4|2"}), keys(second->高级表格1));
    closeOwnedWindows();
    forms::pumpEvents();

    // From the menu later: the last drill-down's day again.
    auto later = openForm<CashFlowDetailForm>();
    EXPECT_EQ("2026-12-03", formatDate(later->日期框1.value(), 0));
    EXPECT_EQ("2026-12-03", formatDate(later->日期框2.value(), 0));
    EXPECT_EQ((std::vector<std::string>{"3|21"}), keys(later->高级表格1)) << "audited on the day";
    later->close();

    // An account that is no longer listed leaves none chosen and filters nothing.
    cashFlowDetailInputs = {"", "2026-12-02", "2026-12-02", "77"};
    auto gone = openForm<CashFlowDetailForm>();
    EXPECT_EQ(-1, gone->组合框帐户.currentIndex());
    EXPECT_EQ((std::vector<std::string>{"1|3", "1|3"}), keys(gone->高级表格1));
    gone->close();
    render(*f, "cashflow_summary", f->高级表格1);
    const auto book = printAndExport(f->打印超级按钮, f->导出超级按钮, f->高级表格1, "summary.xlsx");
    ASSERT_EQ(1u, book.size());
    EXPECT_EQ("应收金额", book[0].rows[0][2].text);
    EXPECT_EQ("161.00", book[0].rows.back()[2].text);
    f->close();
}

// The statements a search runs, as the connection prepares them.
int traceMoneyStatement(unsigned, void* context, void* statement, void*)
{
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
        static_cast<std::vector<std::string>*>(context)->push_back(sql);
    return 0;
}

TEST_F(CashFlowTest, PagesAndSumsReachHeadersAndLinesThroughIndexes)
{
    auto f = openForm<CashFlowDetailForm>();
    auto g = openForm<CashFlowSummaryForm>();
    std::vector<std::string> ran;
    sqlite3_trace_v2(programDatabase.handle(), SQLITE_TRACE_STMT, &traceMoneyStatement, &ran);
    chooseText(f->组合框帐户, "现金");
    search(*f);
    search(*g);
    sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
    int checked = 0;
    for (const std::string& sql : ran) {
        // The counts come in lower case.
        const std::string lower = platform::lowerAsciiGbk(sql);
        const std::string plan = sqliteTool("explain query plan " + sql);
        if (lower.find("kid='25'") != std::string::npos) {
            EXPECT_NE(std::string::npos, plan.find("COVERING INDEX sfkmx_kid_zhid")) << sql << "\n" << plan;
            ++checked;
        } else if (lower.find("wxsj.shrq>=") != std::string::npos) {
            EXPECT_NE(std::string::npos, plan.find("INDEX wxsj_shrq (SHRQ>? AND SHRQ<?)")) << sql << "\n" << plan;
            // Lines are read through their document's index wherever the plan reads them at all (the
            // summary's count needs no line).
            if (lower.find("sfkmx.djid") != std::string::npos && plan.find("sfkmx") != std::string::npos) {
                EXPECT_NE(std::string::npos, plan.find("USING INDEX sfkmx_djid")) << sql << "\n" << plan;
            }
            EXPECT_EQ(std::string::npos, plan.find("SCAN sfkmx")) << sql << "\n" << plan;
            ++checked;
        }
    }
    // The summary's days come whole from its one statement a month, and it counts them itself.
    EXPECT_EQ(4, checked) << "the opening amount, the detail's page and count, and the summary's days";
    f->close();
    g->close();
}

// Whichever date column the chooser gives, on all accounts and stores or on one of each, the opening
// amount (every document before the range) and the range's page and count read the documents through
// that column's index and their lines through the document's: none reads every document.
TEST_F(CashFlowTest, EveryDateColumnOfTheChooserReadsTheDocumentsThroughItsIndex)
{
    // Dispatched and completed when audited, so that every column's range has lines to page.
    run("update wxsj set PGRQ = SHRQ, WGRQ = SHRQ where SHRQ is not null");
    auto f = openForm<CashFlowDetailForm>();
    for (const char* column : {"RQ", "PGRQ", "WGRQ", "SHRQ"})
        for (const bool narrowed : {false, true}) {
            SCOPED_TRACE(std::string(column) + (narrowed ? " on one account and store" : ""));
            chooseDateColumn(f->超级按钮选日期类型, f->气球提示框1, column);
            f->组合框帐户.choose(0);
            f->组合框门店.choose(0);
            if (narrowed) {
                chooseText(f->组合框帐户, "现金");
                chooseText(f->组合框门店, "二店");
            }
            std::vector<std::string> ran;
            sqlite3_trace_v2(programDatabase.handle(), SQLITE_TRACE_STMT, &traceMoneyStatement, &ran);
            search(*f);
            sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
            const std::string onColumn = "wxsj." + platform::lowerAsciiGbk(column);
            const std::string index = "INDEX wxsj_" + platform::lowerAsciiGbk(column) + " (";
            int opening = 0, range = 0;
            for (const std::string& sql : ran) {
                const std::string lower = platform::lowerAsciiGbk(sql);
                if (lower.find(onColumn) == std::string::npos) continue;
                const std::string plan = sqliteTool("explain query plan " + sql);
                // The date's own index, or the one that covers the documents' sums by date.
                EXPECT_TRUE(plan.find(index) != std::string::npos || plan.find("INDEX wxsj_" + platform::lowerAsciiGbk(column) + "_sums (") != std::string::npos)
                    << sql << "\n" << plan;
                EXPECT_EQ(std::string::npos, plan.find("SCAN wxsj")) << sql << "\n" << plan;
                EXPECT_EQ(std::string::npos, plan.find("SCAN sfkmx")) << sql << "\n" << plan;
                EXPECT_NE(std::string::npos, plan.find("INDEX sfkmx_djid")) << sql << "\n" << plan;
                ++(lower.find(onColumn + ">'1900'") != std::string::npos ? opening : range);
            }
            EXPECT_EQ(1, opening);
            EXPECT_GE(range, 2) << "the page and its count";
        }
    f->close();
}

// Read month by month, the detail's pages and count and the summary's days are the one statement's,
// as sqlite3 runs it: documents audited on the months' edges, a day's documents audited in two
// months, amounts that are no whole numbers, and the date columns with and without parts.
TEST_F(CashFlowTest, ReadInMonthsTheReportsAreTheOneStatementsRowsAndSums)
{
    const char* audits[] = {"2026-09-30 23:59", "2026-10-01 00:00", "2026-10-31 23:59", "2026-11-01 00:00", "2026-11-30 12:00",
                            "2026-12-01 00:00", "2026-12-10 18:00"};
    int id = 100;
    for (const char* audit : audits)
        for (int k = 0; k < 3; ++k, ++id) {
            const std::string i = std::to_string(id), day = k == 2 ? "2026-09-30 08:00" : std::string(audit).substr(0, 10) + " 08:00";
            run("insert into wxsj (ID, KID, BH, DWID, RQ, SH, SHRQ, WGRQ, HJJE, CJHJ, ZHID, MDID) values (" + i + ", '3', 'XS-" + i +
                "', '10', '" + day + "', '3', '" + audit + "', '" + audit + "', " + std::to_string(10 + id % 7) + ".35, 0, '2', '1')");
            run("insert into sfkmx (DJID, DWID, RQ, JE, ZHID, MDID, KID) values ('" + i + "', '10', '" + day + "', " +
                std::to_string(id % 5) + ".1, '2', '1', '3'), ('" + i + "', '10', '" + day + "', -0.7, '4', '1', '3')");
        }
    const std::vector<const char*> detailColumns = {"BH", "RQ", "SFRQ", "JE", "ZHID", "ID", "KID", "kmmc", "khmc", "kmc"};
    const std::vector<const char*> dayColumns = {"RQ", "ID", "itotal", "imoney", "ototal", "omoney"};
    for (const char* column : {"SHRQ", "WGRQ", "PGRQ", "RQ"})
        for (const auto& [from, to] : {std::pair{"2026-09-15", "2026-12-31 23:59"}, std::pair{"2026-10-01", "2026-10-31 23:59"},
                                       std::pair{"2026-12-20", "2026-12-31 23:59"}}) {
            SCOPED_TRACE(std::string(column) + " " + from);
            const cashflow::Range range{column, from, to};
            const std::string detail = cashflow::detailStatement(range, -1, "");
            const long long lines = std::atoll(sqliteTool("select count(*) from (" + detail + ")").c_str());
            for (long long offset = 0; offset <= lines; offset += 4) {
                const cashflow::DetailPage page = cashflow::readDetailPage(range, -1, "", offset, 5);
                EXPECT_EQ(lines, page.total);
                std::vector<std::string> expected;
                for (const auto& cells : sqliteRows("select BH,RQ,SFRQ,JE,ZHID,ID,KID,kmmc,khmc,kmc from (" + detail + ") limit " +
                                                    std::to_string(offset) + ",5")) {
                    std::string line;
                    for (const std::string& c : cells) line += c + "|";
                    if (!cells.empty() && !(cells.size() == 1 && cells[0].empty())) expected.push_back(line);
                }
                EXPECT_EQ(expected, rowTexts(page.rows, detailColumns)) << offset;
            }
            std::vector<std::string> days;
            for (const auto& cells :
                 sqliteRows("select RQ,ID,itotal,imoney,ototal,omoney from (" + cashflow::summaryStatement(range, -1, "", "") + ")")) {
                std::string line;
                for (const std::string& c : cells) line += c + "|";
                if (!(cells.size() == 1 && cells[0].empty())) days.push_back(line);
            }
            EXPECT_EQ(days, rowTexts(cashflow::readSummaryDays(range, -1, "", ""), dayColumns));
        }
    // A range over several months is read in parts.
    EXPECT_GT(incomestatement::periodParts("wxsj", "SHRQ", {"2026-09-15", "2026-12-31 23:59"}).size(), 3u);
}

// Ten years of audited sales with their receipts; another workstation saves a customer while both
// reports read all of them. The reports let go of the file between their months, so each save goes
// through in a moment rather than after the whole report.
TEST_F(CashFlowTest, ASaveOnAnotherWorkstationGoesThroughWhileTheReportsRead)
{
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 150000) "
        "insert into wxsj (ID, KID, BH, DWID, RQ, SH, SHRQ, HJJE, CJHJ, ZHID, MDID) select 100000 + i, '3', 'XS' || i, '10', "
        "date('2016-01-01', '+' || (i % 3650) || ' days'), '3', date('2016-01-01', '+' || (i % 3650) || ' days'), i % 97, 0, '2', '1' "
        "from n");
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 150000) "
        "insert into sfkmx (DJID, DWID, RQ, JE, ZHID, MDID, KID) select cast(100000 + i as text), '10', '2016-01-01', i % 89, '2', '1', '3' "
        "from n");
    const cashflow::Range all{"SHRQ", "1900-01-01", "2100-12-31 23:59"};
    SavingWorkstation other(dir.file("kv_data.wdb"));
    other.start();
    const RecordList days = cashflow::readSummaryDays(all, -1, "", "");
    const cashflow::DetailPage page = cashflow::readDetailPage(all, -1, "", 0, 100);
    other.stop();
    expectEverySaveWentThrough(other, sqliteTool("select count(*) from khsj where MC = 'other workstation'"));
    EXPECT_EQ(sqliteTool("select count(distinct substr(RQ, 1, 10)) from wxsj where SHRQ >= '1900-01-01'"), std::to_string(days.count()));
    EXPECT_EQ(100, page.rows.count());
    EXPECT_EQ(sqliteTool("select count(*) from wxsj w join sfkmx s on s.DJID = w.ID where w.SHRQ >= '1900-01-01' and s.JE <> 0"),
              std::to_string(page.total));
}

// An amount the engine already wrote plainly is shown as it is; every other text as read and written again.
TEST(CashFlowAmount, AnAmountShowsAsReadingAndWritingItAgainWould)
{
    for (const char* text : {"60", "150.0", "150.5", "12.50", "0.05", "0.0", "-12.30", "-0.00", "-0", "0", "007", "1e3", " 5", "12.345",
                             "123456789012.5", "1234567890123.25", "-", ".", ".5", "5.", "5.5.5", "1,000", "99.995"})
        EXPECT_EQ(moneyNumber(readNumber(text)), cashflow::plainAmount(text)) << text;
    EXPECT_EQ("", cashflow::plainAmount(""));
}

}  // namespace cashflowtest
