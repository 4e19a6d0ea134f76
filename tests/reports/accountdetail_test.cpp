// 账务明细表 with real events on a copy of the new database: the six lists with their page totals
// against sqlite3, paging by 100 in a stable order, increases and decreases, the caption with and
// without a store, the repair-order date column, and a row opening its document.
#include "reportsfixture.h"

#include "businessshop.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/dbconnection.h"
#include "data/tablepatterns.h"
#include "platform/ini.h"
#include "reports/accountdetail.h"
#include "reports/accountdetailform.h"
#include "reports/incomestatement.h"
#include "reports/reportwindows.h"
#include "support/pagertext.h"
#include "support/renderingcheck.h"

#include <memory>

namespace accountdetailtest {

// Fills the global accountDetailArgs, loads the real detail window from it, and compares the grid
// and the pager's total with sums that sqlite3 takes on its own. SetUp lays down the shared shop
// documents plus enough sales to spill onto a second page. The arguments must be set before
// load(), an order openDetail keeps for the tests. Grid row 0 is the header, and column 10 holds
// the key "document ID|kind" by which the tests recognise a row. The last test leaves the window
// aside and asks the engine for its query plans.
class AccountDetailTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        businessshop::seed([this](const std::string& sql) { run(sql); });
        // The update below points documents 101 and 105 at this employee, so their rows have a
        // name to show under 经手人; the other seeded documents have no YGID.
        run("insert into ygsj (ID, BH, MC) values (2, 'Y2', '张三')");
        run("update wxsj set YGID = '2', ZHID = '212' where ID in (101, 105)");
        // 104 more sales on one day, the first a return with a negative total: 106 sales in December.
        run("with recursive n(i) as (select 300 union all select i + 1 from n where i < 403) "
            "insert into wxsj (ID, KID, BH, RQ, HJJE, MDID, BZ) select i, '3', 'XS-' || i, '2026-12-20 10:00', "
            "case when i = 300 then -12.5 else i / 4.0 end, '1', '批量' from n");
    }
    static void argsFor(const std::string& code, const std::string& storeId = "-1")
    {
        // Cleared whole, because the arguments are global and a field not set here would carry
        // over from an earlier opening.
        accountDetailArgs = {};
        accountDetailArgs.code = code;
        accountDetailArgs.periodStart = "2026-12-01";
        accountDetailArgs.periodEnd = "2026-12-31 23:59";
        accountDetailArgs.storeId = storeId;
        // "-1" stands for all stores and gives no condition, while "2" gives " and wxsj.MDID =
        // '2'". The ID and the condition have to name the same store.
        accountDetailArgs.storeCondition = readNumber(storeId) > 0 ? " and wxsj.MDID = '" + storeId + "'" : "";
    }
    // Events are pumped after load() so that whatever it queued has run before a test reads the
    // grid. The caller owns the form and closes it.
    std::unique_ptr<AccountDetailForm> openDetail(const std::string& code, const std::string& storeId = "-1")
    {
        argsFor(code, storeId);
        auto f = std::make_unique<AccountDetailForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    // The page's net total as the sqlite3 program sums the same rows in the same order.
    std::string pageTotalBySqlite(const std::string& code, int page, const std::string& d = "RQ")
    {
        // With lines set, the amounts come from the wxmx lines, one row each, instead of the
        // document's total; with repair set, the list follows the date column passed in, and
        // otherwise RQ.
        struct L {
            const char* code;
            const char* kind;
            bool lines;
            bool repair;
        };
        // The window's sales lists also take in kind 34, as a later test shows. Naming kind 3
        // alone is enough here because no seeded document of kind 34 falls in December.
        const std::vector<L> lists = {{"6001001", "1", false, true}, {"6001002", "3", false, false},
                                      {"6401001", "1", true, true},  {"6401002", "3", true, false},
                                      {"6051", "7", false, false},   {"6402", "21", false, false}};
        for (const L& l : lists) {
            if (code != l.code) continue;
            const std::string date = l.repair ? d : "RQ";
            const std::string from = l.lines ? "wxsj h join wxmx m on m.DJID = cast(h.ID as text)" : "wxsj h";
            // The line of 102 has no cost, so it counts as 0 and still makes a row.
            const std::string amount = l.lines ? "ifnull(m.CBDJ, 0) * m.SL" : "h.HJJE";
            // The 104 bulk sales share one timestamp, so the date alone would leave their order
            // open and the offset could cut the pages anywhere. The IDs settle it.
            const std::string order = l.lines ? "h." + date + ", h.ID, m.ID" : "h." + date + ", h.ID";
            // The limit sits inside the subquery, so the sum and the count cover one page only.
            // For 6401001 that is 10 * 2 + 5 * 1 + 0, giving "25.00|3". Dates compare as text: 106
            // at "23:59" is in, 104 at "23:59:30" sorts after the bound and is out.
            return sqliteTool("select printf('%.2f', total(a)) || '|' || count(*) from (select " + amount + " a from " + from +
                              " where h.KID = '" + l.kind + "' and h." + date +
                              " between '2026-12-01' and '2026-12-31 23:59' order by " + order + " limit 100 offset " +
                              std::to_string((page - 1) * 100) + ")");
        }
        return {};
    }
    static std::string pageTotal(const AccountDetailForm& f)
    {
        const std::string html = f.简单超文本框1.content();
        const std::size_t at = html.find("合计：");
        if (at == std::string::npos) return "<none>";
        const std::size_t from = at + std::string("合计：").size();
        return html.substr(from, html.find('<', from) - from);
    }
};

TEST_F(AccountDetailTest, EachListsRowsAndPageTotalEqualSqlite)
{
    for (const std::string code : {"6001001", "6001002", "6401001", "6401002", "6051", "6402"}) {
        auto f = openDetail(code);
        const std::string expected = pageTotalBySqlite(code, 1);
        // Both sides read "total|rows", with the header row taken off the grid's count; 6001001
        // gives "1250.25|2" from documents 101 and 102.
        EXPECT_EQ(expected, pageTotal(*f) + "|" + std::to_string(f->高级表格1.rowCount() - 1)) << code;
        for (const std::string& c : column(f->高级表格1, 4)) EXPECT_EQ(code, c);
        f->close();
    }
}

TEST_F(AccountDetailTest, CaptionColumnsAndTheLinesOfRepairOrders)
{
    auto f = openDetail("6401001");
    // The period's end carries 23:59 for the query, but the caption shows the date alone.
    EXPECT_EQ("\r\n   查询科目：6401001  维修配件成本     日期：2026-12-01  至 2026-12-31", f->标签1.text());
    EXPECT_EQ((std::vector<std::string>{"", "日期", "单据编号", "单据类型", "科目编号", "科目名称", "经手人", "增加金额",
                                        "减少金额", "摘要", "ID"}),
              row(f->高级表格1, 0));
    // One row per line: 101 twice, 102 once with an empty cost; 104 lies past the end bound.
    EXPECT_EQ((std::vector<std::string>{"101|1", "101|1", "102|1"}), column(f->高级表格1, 10));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), column(f->高级表格1, 0));
    EXPECT_EQ((std::vector<std::string>{"20.00", "5.00", "0.00"}), column(f->高级表格1, 7));
    // 20.00 is cost 10 times quantity 2. The amount goes under 增加金额 and leaves 减少金额 empty, and the
    // summary is the document's BZ.
    EXPECT_EQ((std::vector<std::string>{"1", "2026-12-03 10:00", "WX-101", "维修单", "6401001", "维修配件成本", "张三", "20.00",
                                        "", "空调", "101|1"}),
              row(f->高级表格1, 1));
    f->close();

    // A chosen store shows in the caption and narrows the list.
    auto g = openDetail("6001001", "2");
    EXPECT_NE(std::string::npos, g->标签1.text().find("\r\n\r\n   当前门店：二店"));
    // Of the two repair orders dated in December, 101 belongs to store 1 and only 102 to store 2.
    EXPECT_EQ((std::vector<std::string>{"102|1"}), column(g->高级表格1, 10));
    g->close();
}

TEST_F(AccountDetailTest, TheRepairListsFollowTheStatementsDateColumn)
{
    // 103 was received in November and finished on 12-05, so only WGRQ brings it in, in either
    // letter case. 101 was finished in November and 102 has no WGRQ. Any other stored text lists
    // by RQ.
    for (const auto& [stored, keys] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"WGRQ", {"103|1"}}, {"wgrq", {"103|1"}}, {"YYRQ", {"101|1", "102|1"}}, {"接修日期", {"101|1", "102|1"}}}) {
        // Written before the form opens, since each opening has to pick up the column stored at
        // that moment.
        platform::writePrivateProfileString(incomestatement::kDateSection, incomestatement::kDateKey, stored, sysIniPath);
        auto f = openDetail("6001001");
        EXPECT_EQ(keys, column(f->高级表格1, 10)) << stored;
        // The global keeps the text as stored, even where the list itself went by RQ.
        EXPECT_EQ(stored, accountDetailDateField);
        f->close();
    }
}

TEST_F(AccountDetailTest, PagesOfAHundredNumberedFromOneWithADecreaseAndTheirOwnTotal)
{
    auto f = openDetail("6001002");
    // The header and a full page: sale 105 of 12-04 comes first, then 300 to 398.
    ASSERT_EQ(101, f->高级表格1.rowCount());
    EXPECT_EQ(pageTotalBySqlite("6001002", 1), pageTotal(*f) + "|100");
    // The return is listed under 减少金额 without its sign and lowers the total.
    int returned = 0;
    // Row 0 is the header, so returned staying 0 means the key was not found.
    for (int r = 1; r < f->高级表格1.rowCount(); ++r)
        if (f->高级表格1.cellText(r, 10) == "300|3") returned = r;
    ASSERT_GT(returned, 0);
    EXPECT_EQ("", f->高级表格1.cellText(returned, 7));
    EXPECT_EQ("12.50", f->高级表格1.cellText(returned, 8));
    // Copied before the click, because page 2 refills the same grid.
    const std::vector<std::string> firstPage = column(f->高级表格1, 10);

    clickLink(f->简单超文本框1, "page:2");
    // The header and six rows: sales 399 to 403, then 106 on the last minute of the month.
    // Numbering starts again at 1.
    EXPECT_EQ(7, f->高级表格1.rowCount());
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5", "6"}), column(f->高级表格1, 0));
    EXPECT_EQ(pageTotalBySqlite("6001002", 2), pageTotal(*f) + "|6");
    // Pages neither overlap nor skip.
    for (const std::string& key : column(f->高级表格1, 10))
        EXPECT_EQ(firstPage.end(), std::find(firstPage.begin(), firstPage.end(), key)) << key;
    // 100 and 6 rows without a shared key make up all 106, so no sale is lost between the pages.
    EXPECT_EQ("106", sqliteTool("select count(*) from wxsj where KID = '3' and RQ between '2026-12-01' and '2026-12-31 23:59'"));
    f->close();
}

TEST_F(AccountDetailTest, TheSalesListsTakeTheReturnsInAsTheStatementCountsThem)
{
    // February 2027 holds none of the other documents, so both lists and figures consist of this
    // sale and this return alone.
    run("insert into wxsj (ID, KID, BH, RQ, HJJE, MDID) values (501, '3', 'XS-501', '2027-02-02 10:00', 180, '1'),"
        "(502, '34', 'ST-502', '2027-02-03 10:00', -60, '1')");
    // The quantities run against the direction expected below: the sale's -3 at cost 30 must show
    // as an increase of 90.00, the return's 1 as a decrease of 30.00.
    run("insert into wxmx (ID, DJID, CBDJ, SL) values (5011, '501', 30, -3), (5021, '502', 30, 1)");
    const incomestatement::Figures figures =
        incomestatement::computeFigures("RQ", incomestatement::monthPeriod("2027", "2"), "", "");
    struct Case {
        const char* code;
        std::vector<std::string> increases, decreases;
        double figure;
    };
    for (const Case& c : {Case{"6001002", {"180.00", ""}, {"", "60.00"}, figures.salesIncome},
                          Case{"6401002", {"90.00", ""}, {"", "30.00"}, figures.salesPartsCost}}) {
        argsFor(c.code);
        // argsFor has just set December, so the period is replaced after it. openDetail would set
        // December again, which is why the form is built by hand here.
        accountDetailArgs.periodStart = "2027-02-01";
        accountDetailArgs.periodEnd = "2027-02-28 23:59";
        auto f = std::make_unique<AccountDetailForm>();
        f->load();
        forms::pumpEvents();
        EXPECT_EQ((std::vector<std::string>{"501|3", "502|34"}), column(f->高级表格1, 10)) << c.code;
        EXPECT_EQ(c.increases, (std::vector<std::string>{f->高级表格1.cellText(1, 7), f->高级表格1.cellText(2, 7)})) << c.code;
        EXPECT_EQ(c.decreases, (std::vector<std::string>{f->高级表格1.cellText(1, 8), f->高级表格1.cellText(2, 8)})) << c.code;
        // The page total is net, 180 - 60 = 120.00 for income and 90 - 30 = 60.00 for cost, and
        // must agree with the statement's figure for the same month.
        EXPECT_EQ(incomestatement::amountText(c.figure), pageTotal(*f)) << c.code;
        f->close();
    }
}

TEST_F(AccountDetailTest, ARowOpensItsDocumentAndTheHeaderTellsWhy)
{
    std::string opened;
    registerWindow("WorkOrderForm", [&](const WindowRequest&) {
        opened = workOrderId + "|" + workOrderKindId;
        return nullptr;
    });
    registerWindow("GenericDocumentForm", [&](const WindowRequest&) {
        opened = documentId + "|" + documentKindId;
        return nullptr;
    });
    registerWindow("IncomeExpenseForm", [&](const WindowRequest&) {
        opened = incomeExpenseDocumentId + "|" + incomeExpenseKindId;
        return nullptr;
    });
    for (const std::string code : {"6001001", "6001002", "6401001", "6401002", "6051", "6402"}) {
        auto f = openDetail(code);
        // Cleared each time, so a key left by the previous list cannot pass for this one's.
        opened.clear();
        testsupport::doubleClickCell(f->高级表格1, 1, 2);
        EXPECT_EQ(f->高级表格1.cellText(1, 10), opened) << code;
        f->close();
    }
    // No row under the pointer: the header's last cell is read, which is no key.
    auto empty = openDetail("6402", "1");
    opened.clear();
    ASSERT_EQ(1, empty->高级表格1.rowCount());
    platform::clearShownMessages();
    testsupport::doubleClick(testsupport::gridView(empty->高级表格1)->viewport(), QPoint(200, 200));
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>{"获取ID数据失败！"}, messages());
    EXPECT_EQ("", opened);
    empty->close();
    auto f = openDetail("6051");
    // The kind stays valid and only the ID part is no number, which brings a different message
    // from the missing key above.
    f->高级表格1.setCellText(1, 10, "x|7");
    platform::clearShownMessages();
    testsupport::doubleClickCell(f->高级表格1, 1, 2);
    EXPECT_EQ(std::vector<std::string>{"获取ID不是数值型！"}, messages());
    f->close();
}

TEST_F(AccountDetailTest, AnUnknownCodeListsNothingAndTheWindowRenders)
{
    auto f = openDetail("6001002", "1");
    f->setOuterSize(1000, 600);
    forms::pumpEvents();
    EXPECT_EQ(f->clientWidth(), f->高级表格1.width());
    // The pager bar follows the grid's bottom edge with a gap of one pixel after resizing.
    EXPECT_EQ(f->高级表格1.top() + f->高级表格1.height() + 1, f->简单超文本框1.top());
    const std::string path = renderingPath("account_detail");
    ASSERT_TRUE(f->savePng(path));
    // A blank or unpainted grid would still save as a picture, so the test asks for a minimum of
    // dark pixels in the grid's area.
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path), testsupport::areaIn(f->widget(), f->高级表格1.widget())),
              500);
    f->close();
    // A code with no list of its own: the window opens on nothing, quietly, and still lays out.
    for (const char* code : {"6001", "6001001 "}) {
        EXPECT_EQ("", accountdetail::listStatement(code, "RQ", "2026-12-01", "2026-12-31 23:59", ""));
        platform::clearShownMessages();
        auto u = openDetail(code);
        EXPECT_EQ(1, u->高级表格1.rowCount()) << code;
        EXPECT_EQ(std::vector<std::string>{}, messages()) << code;
        EXPECT_EQ(std::string::npos, u->简单超文本框1.content().find("page:")) << code;
        u->setOuterSize(1000, 600);
        forms::pumpEvents();
        EXPECT_EQ(u->clientWidth(), u->高级表格1.width());
        u->close();
    }
}

}  // namespace accountdetailtest

namespace accountdetailtest {

// The statements of the business-status report and of the detail's first page and count reach
// wxsj, wxmx and ts through indexes: no table is scanned whole.
TEST_F(AccountDetailTest, ReportStatementsReachTheirTablesThroughIndexes)
{
    const incomestatement::Period month{"2026-12-01", "2026-12-31 23:59"};
    std::vector<std::string> statements;
    // The conditions for wxsj and ts go in together here and are left out in the next two loops,
    // since a store condition can change the index the engine picks.
    for (const std::string& s : incomestatement::figureStatements("RQ", month, " and wxsj.MDID = '1'", " and ts.MDID = '1'")) statements.push_back(s);
    for (const std::string& s : incomestatement::figureStatements("RQ", month, "", "")) statements.push_back(s);
    for (const std::string& s : incomestatement::figureStatements("WGRQ", month, "", "")) statements.push_back(s);
    for (const char* code : {"6001001", "6401001", "6001002", "6401002"}) {
        const std::string list = accountdetail::listStatement(code, "RQ", month.start, month.end, "");
        statements.push_back(list + " limit 0,100");
        // The count wraps the whole list without a limit, so its plan is checked separately from
        // the page's.
        statements.push_back("select count(*) from (" + list + ")");
    }
    for (const std::string& sql : statements) {
        std::string plan;
        for (const RecordRow& r : dbConnection.query("explain query plan " + sql)) plan += r.get("detail") + "\n";
        SCOPED_TRACE(sql);
        for (const char* table : {"SCAN wxsj", "SCAN wxmx", "SCAN ts"}) {
            // A table absent from the plan's scans passes at once, and the npos test has to come
            // first because compare would throw on such a position.
            const std::size_t at = plan.find(table);
            // "SCAN t USING INDEX" walks an index in order; only a bare scan reads the whole table.
            EXPECT_TRUE(at == std::string::npos || plan.compare(at + std::string(table).size(), 7, " USING ") == 0) << plan;
        }
    }
}

}  // namespace accountdetailtest
