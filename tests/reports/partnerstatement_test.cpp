// 往来对帐表 with real events on a copy of the new database: a partner's rows with amounts, payments,
// discounts and the running balance from an opening balance that counts each earlier document once,
// the settling partner, the kinds and audit state left out, the balance going on over the pages and
// into a statement started later, the goods-detail layout, the inputs that filter nothing, the
// partner picker, rows opening their documents, print and export.
#include "moneyshop.h"

#include "common/money.h"
#include "data/dbconnection.h"
#include "common/picker/pickerform.h"
#include "data/tablepatterns.h"
#include "reports/partnerstatement.h"
#include "reports/partnerstatementform.h"
#include "support/pagertext.h"

#include "support/readhook.h"

#include <sqlite3.h>

namespace partnerstatementtest {

// Adds partner 12 and his documents to the shop's data, so that the tests can work out his figures
// by hand. Expected balances come either from those hand figures or from sqlite3 reading the same
// file. The tests also read partnerStatementOpening and partnerStatementBalance, which lie outside
// the window, so they hold the figures of the latest 统计.
class PartnerStatementTest : public MoneyReportsTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the inserts below go into the database it
        // prepares.
        MoneyReportsTest::SetUp();
        run("insert into khsj (ID, BH, MC) values (12, 'K12', '客户丙')");
        // 20 to 26 in the period; 27 to 30 before it: 27 and 30 (two lines) audited, 28 not, 29 a receivable.
        run("insert into wxsj (ID, KID, BH, DWID, JSDWID, RQ, SH, HJJE, YHJE, BZ) values "
            "(20, '3', 'XS-020', '12', '', '2026-12-02 10:00', '3', 100, 0, '收六十'),"
            "(21, '3', 'XS-021', '12', '', '2026-12-03 10:00', '3', 90, 10, '让十'),"
            "(22, '3', 'XS-022', '12', '', '2026-12-04 10:00', '3', 50, 0, '两笔'),"
            "(23, '3', 'XS-023', '12', '', '2026-12-04 11:00', '1', 999, 0, '未审'),"
            "(24, '4', 'YS-024', '12', '', '2026-12-04 12:00', '3', 999, 0, '应收'),"
            "(25, '5', 'YF-025', '12', '', '2026-12-04 13:00', '3', 999, 0, '应付'),"
            "(26, '2', 'JH-026', '11', '12', '2026-12-05 10:00', '3', -40, 0, '代结'),"
            "(27, '3', 'XS-027', '12', '', '2026-11-01 10:00', '3', 200, 0, '早'),"
            "(28, '3', 'XS-028', '12', '', '2026-11-02 10:00', '1', 500, 0, '早未审'),"
            "(29, '4', 'YS-029', '12', '', '2026-11-02 11:00', '3', 300, 0, '早应收'),"
            "(30, '3', 'XS-030', '12', '', '2026-11-03 10:00', '3', 80, 0, '早两笔')");
        // Orders 22 and 30 have two payment lines each, so a plain join yields their amounts
        // twice: order 30 would then add 160 instead of 80 to the opening. Order 21 has no payment
        // at all. The payments of 28 and 29 belong to documents that do not count, so they must
        // stay out together with their documents.
        run("insert into sfkmx (ID, DJID, DWID, RQ, JE, ZHID, KID) values (20, '20', '12', '2026-12-02', 60, '2', '3'), "
            "(21, '22', '12', '2026-12-04', 30, '2', '3'), (22, '22', '12', '2026-12-04', 20, '2', '3'), "
            "(23, '26', '12', '2026-12-05', -40, '2', '2'), (24, '27', '12', '2026-11-01', 150, '2', '3'), "
            "(25, '28', '12', '2026-11-02', 100, '2', '3'), (26, '29', '12', '2026-11-02', 70, '2', '4'), "
            "(27, '30', '12', '2026-11-03', 30, '2', '3'), (28, '30', '12', '2026-11-03', 30, '2', '3')");
    }
    std::unique_ptr<PartnerStatementForm> openStatement() { return openForm<PartnerStatementForm>(); }
    void pickPartner(PartnerStatementForm& f, const std::string& id)
    {
        // The answer is arranged before the click, since the picker is modal and the click returns
        // only once it is closed. The handler puts the ID where the picker leaves its result and
        // then closes the window.
        whenModal([id](forms::Window& w) {
            pickerResultIds = id;
            w.close();
        });
        clickButton(f.超级按钮_客户选择);
    }
    static void count(PartnerStatementForm& f) { clickButton(f.统计超级按钮); }
    // 日期, 单据编号, 金额, 款项, 优惠, 余额 of each row.
    static std::vector<std::string> shown(const PartnerStatementForm& f)
    {
        std::vector<std::string> out;
        for (int r = 1; r < f.高级表格1.rowCount(); ++r) {
            std::string line;
            // A space follows each cell, so an empty payment shows up as two spaces in a row, as
            // in the expected text of XS-021.
            for (int c : {7, 8, 9, 10, 11}) line += f.高级表格1.cellText(r, c) + " ";
            out.push_back(line);
        }
        return out;
    }
    // What sqlite3 makes of the balance before the first day and after the last row, each document's
    // total once and each of its payment lines.
    std::string balanceBySqlite(const std::string& upTo, const std::string& partnerFilter)
    {
        // upTo is a comparison with its quoted bound, such as < '2026-11-14', and partnerFilter is
        // either empty or begins with and. The join with khsj drops documents whose DWID has no
        // partner row.
        const std::string docs = "from wxsj w join khsj k on k.ID = w.DWID join klb t on t.ID = w.KID where w.SH = '3' and w.KID not in "
                                 "('4', '5') and w.RQ " + upTo + partnerFilter;
        // Amounts and payments are summed in separate subqueries, so two payment lines cannot
        // double their document's amount. Payments are taken by the document they belong to, not
        // by their own date. total() gives 0.0 where nothing matches, while sum() would give NULL
        // and empty the whole difference.
        return sqliteTool("select printf('%.2f', (select total(w.HJJE) " + docs + ") - (select total(s.JE) from sfkmx s where s.DJID in "
                          "(select w.ID " + docs + ")))");
    }
};

TEST_F(PartnerStatementTest, APartnersRowsRunTheBalanceOnceADocumentFromItsOpening)
{
    auto f = openStatement();
    // The default period runs from 2026-11-14 to 2026-12-14, which puts documents 27 to 30 into
    // the opening balance without setting a date.
    EXPECT_EQ("2026-11-14", formatDate(f->日期框1.value(), 0));
    EXPECT_EQ(1, f->高级表格1.rowCount()) << "nothing until 统计";
    EXPECT_EQ("全部仓库", f->组合框仓库.itemText(0));
    EXPECT_EQ((std::vector<std::string>{"全部", "配件", "货品", "工具", "其它"}),
              (std::vector<std::string>{f->组合框系统分类.itemText(0), f->组合框系统分类.itemText(1), f->组合框系统分类.itemText(2),
                                        f->组合框系统分类.itemText(3), f->组合框系统分类.itemText(4)}));
    pickPartner(*f, "12");
    EXPECT_EQ("客户丙", f->组合框单位.itemText(f->组合框单位.currentIndex()));
    count(*f);
    // Opening 70: 27 leaves 50 and 30 leaves 20; the unaudited order and the receivable count nothing.
    EXPECT_EQ("70.00", twoDecimalText(readNumber(partnerStatementOpening)));
    EXPECT_EQ(balanceBySqlite("< '2026-11-14'", " and (w.DWID = '12' or w.JSDWID = '12')"), "70.00");
    // The amount shown is HJJE plus YHJE, while the balance moves by HJJE less the payment: XS-021
    // shows 100 with 10 discount and takes 110 to 200. The second line of XS-022 repeats the 50
    // but only takes off its payment, 220 to 200. JH-026 adds -40 and takes off -40, so the
    // balance stays.
    EXPECT_EQ((std::vector<std::string>{"XS-020 100 60 0 110.00 ", "XS-021 100  10 200.00 ", "XS-022 50 30 0 220.00 ",
                                        "XS-022 50 20 0 200.00 ", "JH-026 -40 -40 0 200.00 "}),
              shown(*f));
    EXPECT_EQ(balanceBySqlite("<= '2026-12-14 23:59'", " and (w.DWID = '12' or w.JSDWID = '12')"), f->高级表格1.cellText(5, 11));
    EXPECT_EQ((std::vector<std::string>{"", "K12", "客户丙", "", "", "2026-12-02 10:00", "销售单", "XS-020", "100", "60", "0", "110.00",
                                        "收六十", "20"}),
              row(f->高级表格1, 1));
    EXPECT_EQ("K11", f->高级表格1.cellText(5, 1)) << "listed through its settling partner";
    // The closing balance is kept as plain number text, without the two decimals of the grid cell.
    EXPECT_EQ("200", partnerStatementBalance);
    EXPECT_EQ("共[5]", testsupport::pagerCountText(f->简单超文本框1.content()));

    // The account, goods kind and self-category inputs filter nothing.
    f->组合框仓库.choose(1);
    f->组合框系统分类.choose(2);
    typeInto(f->编辑框货品自分类, "X");
    count(*f);
    EXPECT_EQ(5u, shown(*f).size());
    f->close();
}

TEST_F(PartnerStatementTest, WithoutAPartnerEveryPartnersDocumentsFromTheBalanceBeforeTheFirstDay)
{
    auto f = openStatement();
    count(*f);
    EXPECT_EQ(balanceBySqlite("< '2026-11-14'", ""), twoDecimalText(readNumber(partnerStatementOpening)));
    // The audited documents of the period with a partner row, in date order: the seeded sales and purchase too.
    std::vector<std::string> numbers = column(f->高级表格1, 7);
    // XS-022 stands twice for its two payment lines. XS-023, YS-024 and YF-025 lie in the period
    // but are missing: the first is not audited, the others are of the kinds left out.
    EXPECT_EQ((std::vector<std::string>{"XS-001", "XS-001", "XS-001", "XS-002", "XS-020", "XS-021", "JH-004", "XS-022", "XS-022",
                                        "JH-026", "XS-006", "XS-007"}),
              numbers);
    EXPECT_EQ(balanceBySqlite("<= '2026-12-14 23:59'", ""), f->高级表格1.cellText(f->高级表格1.rowCount() - 1, 11));

    // A reversed range is refused by its caption, the list as it was.
    platform::clearShownMessages();
    const int listedRows = f->高级表格1.rowCount();
    // Only the start moves, past the end that is still 2026-12-14. The messages were cleared
    // before, so the single one found below belongs to this attempt.
    f->日期框1.setValue(platform::makeDateTime(2026, 12, 20));
    count(*f);
    EXPECT_EQ(listedRows, f->高级表格1.rowCount());
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ("【报表其间】的开始日期（2026-12-20）晚于结束日期（2026-12-14），请重新输入！", messages()[0]);
    f->close();
}

TEST_F(PartnerStatementTest, TheBalanceGoesOnOverThePagesAndIntoAStatementStartedLater)
{
    // IDs 100 to 229 make 130 orders spread over the 20 days from 2026-11-20 to 2026-12-09. With
    // the five rows of the fixture that is 135, a full page of 100 and a second of 35.
    run("with recursive n(i) as (select 100 union all select i + 1 from n where i < 229) insert into wxsj (ID, KID, BH, DWID, RQ, SH, HJJE, "
        "YHJE) select i, '3', 'XS-' || i, '12', date('2026-11-20', '+' || (i % 20) || ' days') || ' 08:00', '3', i, i % 3 from n");
    // Orders with even IDs get one payment of half their amount, the odd ones none, so no
    // generated order takes more than one row.
    run("insert into sfkmx (DJID, DWID, RQ, JE, KID) select ID, '12', RQ, ID / 2.0, '3' from wxsj where ID between 100 and 229 and ID % 2 = 0");
    auto f = openStatement();
    pickPartner(*f, "12");
    count(*f);
    EXPECT_EQ("共[135]", testsupport::pagerCountText(f->简单超文本框1.content()));
    ASSERT_EQ(101, f->高级表格1.rowCount());
    std::vector<std::pair<std::string, std::string>> balances;  // date, balance after the row
    for (int r = 1; r < f->高级表格1.rowCount(); ++r) balances.emplace_back(f->高级表格1.cellText(r, 5), f->高级表格1.cellText(r, 11));
    clickLink(f->简单超文本框1, "page:2");
    ASSERT_EQ(36, f->高级表格1.rowCount());
    for (int r = 1; r < f->高级表格1.rowCount(); ++r) balances.emplace_back(f->高级表格1.cellText(r, 5), f->高级表格1.cellText(r, 11));
    // Row 101 goes on from row 100 by its own document and payment.
    const std::string first = f->高级表格1.cellText(1, 7);
    // HJJE is read from the database because the amount cell includes the discount. By date, 96
    // rows come before 2026-12-04, and the six generated orders of that day at 08:00 are rows 97
    // to 102. The page break therefore falls between orders of the same minute, and both pages
    // must put them in the same order for the balance to carry on.
    const double moved = readNumber(sqliteTool("select HJJE from wxsj where BH = '" + first + "'")) -
                         readNumber(f->高级表格1.cellText(1, 9));
    // balances counts from 0, so element 99 is row 100, the last of page 1.
    EXPECT_EQ(twoDecimalText(readNumber(balances[99].second) + moved), f->高级表格1.cellText(1, 11)) << first;
    EXPECT_EQ(balanceBySqlite("<= '2026-12-14 23:59'", " and (w.DWID = '12' or w.JSDWID = '12')"), balances.back().second);
    // Back to page 1: the same balances as at first.
    clickLink(f->简单超文本框1, "page:1");
    // Page 1 has to start from the opening balance again, not from where page 2 ended.
    EXPECT_EQ(balances[0].second, f->高级表格1.cellText(1, 11));

    // Started on 2026-12-01: it opens with the balance the earlier statement shows after 2026-11-30.
    std::string before;
    // The dates are year-first texts, so comparing them as strings follows the calendar. The rows
    // are in date order, which leaves the last balance before December in the variable.
    for (const auto& [date, balance] : balances)
        if (date < "2026-12-01") before = balance;
    ASSERT_FALSE(before.empty());
    f->日期框1.setValue(platform::makeDateTime(2026, 12, 1));
    count(*f);
    EXPECT_EQ(before, twoDecimalText(readNumber(partnerStatementOpening)));
    f->close();
}

TEST_F(PartnerStatementTest, GoodsDetailLaysOutItsColumnsAndTheSelfCategoryInputsClear)
{
    auto f = openStatement();
    clickButton(f->选择框2);
    count(*f);
    ASSERT_EQ(partnerstatement::kDetailColumns, f->高级表格1.colCount());
    // The detail layout lists no rows here, only its header.
    EXPECT_EQ(1, f->高级表格1.rowCount());
    EXPECT_EQ("商品编号", f->高级表格1.cellText(0, 8));
    EXPECT_EQ("id", f->高级表格1.cellText(0, 17));

    typeInto(f->编辑框货品自分类, "ABC");
    // The tag is filled by hand along with the text, so that the checks can tell whether both are
    // cleared; a tag left behind an empty box would go unseen.
    f->编辑框货品自分类.tag = "7";
    clickButton(f->选择框1);
    EXPECT_EQ("货品自分类", f->自分类标签.text());
    EXPECT_EQ("", f->编辑框货品自分类.text());
    EXPECT_EQ("", f->编辑框货品自分类.tag);
    clickButton(f->选择框1);
    EXPECT_EQ("货品物料：", f->自分类标签.text());
    typeInto(f->编辑框货品自分类, "ABC");
    f->编辑框货品自分类.tag = "7";
    QTest::keyClick(f->编辑框货品自分类.widget(), Qt::Key_Delete);
    forms::pumpEvents();
    EXPECT_EQ("", f->编辑框货品自分类.text());
    EXPECT_EQ("", f->编辑框货品自分类.tag);
    f->close();
}

TEST_F(PartnerStatementTest, GoodsDetailLeavesNoPagerOfTheLastStatementToWriteIntoItsGrid)
{
    // The 120 orders are more than one page holds, which gives the first statement a pager with a
    // link to page 2.
    run("with recursive n(i) as (select 100 union all select i + 1 from n where i < 219) insert into wxsj (ID, KID, BH, DWID, RQ, SH, "
        "HJJE) select i, '3', 'XS-' || i, '12', '2026-12-10 10:00', '3', 1 from n");
    auto f = openStatement();
    chooseDecember(*f);
    count(*f);
    ASSERT_GT(f->高级表格1.rowCount(), 1);
    ASSERT_NE(std::string::npos, f->简单超文本框1.content().find("page:2"));
    clickButton(f->选择框2);
    count(*f);
    EXPECT_EQ(std::string::npos, f->简单超文本框1.content().find("page:"));
    // Pages count from 0 here, so 1 is page 2. The call comes after the layout has changed, and
    // must neither bring back the statement's columns nor add rows under the detail header.
    f->computePartnerStatement(1);  // a link of the last statement's pager
    EXPECT_EQ(partnerstatement::kDetailColumns, f->高级表格1.colCount());
    EXPECT_EQ(1, f->高级表格1.rowCount());
    f->close();
}

TEST_F(PartnerStatementTest, AFailedPageIsToldAndShowsNoRowsUnderAPagerThatCountsThem)
{
    auto f = openStatement();
    chooseDecember(*f);
    count(*f);
    const std::string bar = f->简单超文本框1.content();
    // The hook is set only after a first successful count, so there is a pager to compare with. It
    // fails a single read: the page's own, which comes first, while the row count that follows
    // still works.
    testsupport::ReadHook hook;
    hook.failNextReadOf("klb");  // the page's read; the count after it succeeds
    platform::clearShownMessages();
    f->computePartnerStatement(0);  // as its pager's link does
    EXPECT_EQ(2u, messages().size()) << "the data layer's and the window's own";
    EXPECT_EQ(1, f->高级表格1.rowCount());
    EXPECT_EQ(bar, f->简单超文本框1.content()) << "no new pager counting rows that are not shown";
    f->close();
}

TEST_F(PartnerStatementTest, RowsOpenTheirDocumentsAndPrintExportAndRender)
{
    auto f = openStatement();
    pickPartner(*f, "12");
    count(*f);
    EXPECT_EQ("GenericDocumentForm 21", openedBy(f->高级表格1, 2, 3));
    // The order is deleted behind the window's back, so its row is still listed when it is opened.
    run("delete from wxsj where ID = 22");
    EXPECT_EQ("", openedBy(f->高级表格1, 3, 3)) << "a document that is gone";
    const auto book = printAndExport(f->打印超级按钮, f->导出超级按钮, f->高级表格1, "statement.xlsx");
    ASSERT_EQ(1u, book.size());
    // The header and five rows: the lines of the deleted XS-022 are still exported, as the grid
    // was not counted again.
    ASSERT_EQ(6u, book[0].rows.size());
    EXPECT_EQ("余额", book[0].rows[0][11].text);
    EXPECT_EQ("110.00", book[0].rows[1][11].text);
    render(*f, "partner_statement", f->高级表格1);
    f->close();
}

// Collects the text of each statement as it starts. The context is the vector given when the trace
// was set; a null text is skipped because a std::string cannot be built from it.
int traceStatementSql(unsigned, void* context, void* statement, void*)
{
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
        static_cast<std::vector<std::string>*>(context)->push_back(sql);
    return 0;
}

TEST_F(PartnerStatementTest, APartnersRowsAndSumsReachItsDocumentsAndLinesThroughIndexes)
{
    auto f = openStatement();
    pickPartner(*f, "12");
    std::vector<std::string> ran;
    // Tracing begins after the partner is picked, which keeps the picker's own queries out of the
    // list.
    sqlite3_trace_v2(programDatabase.handle(), SQLITE_TRACE_STMT, &traceStatementSql, &ran);
    count(*f);
    // The trace is taken off at once, since it holds a pointer to the local vector.
    sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
    int checked = 0;
    for (const std::string& sql : ran) {
        // Only statements that name the settling partner's column, in either spelling, are of
        // interest; the others are passed over.
        if (sql.find("JSDWID") == std::string::npos && sql.find("jsdwid") == std::string::npos) continue;
        ++checked;
        // The plan is asked of the sqlite3 program with the very text the window ran, so a change
        // in the window's SQL is checked without touching this test.
        const std::string plan = sqliteTool("explain query plan " + sql);
        EXPECT_NE(std::string::npos, plan.find("INDEX wxsj_jsdwid")) << sql << "\n" << plan;
        EXPECT_EQ(std::string::npos, plan.find("SCAN wxsj")) << sql << "\n" << plan;
        EXPECT_EQ(std::string::npos, plan.find("SCAN sfkmx")) << sql << "\n" << plan;
    }
    // Without this count the loop would also pass if no statement matched the filter above.
    EXPECT_EQ(3, checked) << "the opening balance, the page and its count";
    f->close();
}

}  // namespace partnerstatementtest
