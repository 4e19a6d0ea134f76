// 经营状况总表 with real events on a copy of the new database holding documents of every counted
// kind: the three tabs' periods, the date column kept in sys.ini, the store box, every line
// against sums the sqlite3 program computes, the drill-down of each line, print and a rendering.
#include "reportsfixture.h"

#include "businessshop.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "platform/codepage.h"
#include "platform/ini.h"
#include "reports/accountdetail.h"
#include "reports/accountdetailform.h"
#include "reports/incomestatement.h"
#include "reports/incomestatementform.h"
#include "reports/reportwindows.h"
#include "support/renderingcheck.h"

#include <memory>

namespace incomestatementformtest {

// Drives the real window over seeded documents and holds two independent results side by side: the
// amounts the grid shows and the same thirteen figures summed by the sqlite3 program. The link
// between them is the pair of globals statementPeriodStart and statementPeriodEnd, which a refresh
// sets and linesBySqlite reads, so a test has to refresh before it asks for expected values.
class IncomeStatementFormTest : public ReportsTest {
protected:
    // The base fixture goes first because the seeding works through run(), which needs the test's
    // database in place.
    void SetUp() override
    {
        ReportsTest::SetUp();
        businessshop::seed([this](const std::string& sql) { run(sql); });
    }
    // Events are pumped after load() so that whatever the window queued while opening is handled
    // before a test reads it. The caller owns the window.
    std::unique_ptr<IncomeStatementForm> openStatement()
    {
        auto f = std::make_unique<IncomeStatementForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    // The amounts of the thirteen numbered lines; the note under them has none.
    static std::vector<std::string> amounts(const IncomeStatementForm& f)
    {
        // Column 2 holds the amounts. The min keeps resize from padding: a grid with too few lines
        // gives a short vector and fails the comparison instead of gaining empty cells.
        std::vector<std::string> cells = column(f.高级表格1, 2);
        cells.resize(std::min<std::size_t>(cells.size(), 13));
        return cells;
    }
    static void refresh(IncomeStatementForm& f) { clickButton(f.刷新经营状况); }
    // Tab 1 is the month, tab 0 a single day and tab 2 a range. The texts are typed as given, so
    // impossible months and stray characters reach the window too.
    static void showMonth(IncomeStatementForm& f, const std::string& year, const std::string& month)
    {
        clickTab(f.高级选择夹1, 1);
        typeInto(f.编辑框1, year);
        typeInto(f.编辑框2, month);
        refresh(f);
    }
    // The thirteen amounts computed by the sqlite3 program alone from the rows of the period.
    std::vector<std::string> linesBySqlite(const std::string& d, const std::string& storeId)
    {
        // The bounds compare as text and both are included. A stamp of 23:59 on the last day
        // counts, while 23:59:30 is a longer string, sorts after the end and falls out.
        const std::string range = " between '" + statementPeriodStart + "' and '" + statementPeriodEnd + "'";
        const std::string store = storeId.empty() ? "" : " and h.MDID = '" + storeId + "'";
        // total() gives 0.0 where sum() would give NULL for no rows, so an empty kind prints as
        // 0.00 and does not turn the sums built on it into NULL.
        auto heads = [&](const std::string& kind, const std::string& col, const std::string& date) {
            return "(select total(h." + col + ") from wxsj h where h.KID='" + kind + "' and h." + date + range + store + ")";
        };
        // Cost price times quantity over the detail lines. Period and store are tested on the
        // document's head, never on the line, and the cast is there because DJID holds the
        // document's ID as text.
        auto lines = [&](const std::string& kind, const std::string& date) {
            return "(select total(m.CBDJ*m.SL) from wxsj h join wxmx m on m.DJID=cast(h.ID as text) where h.KID='" + kind + "' and h." +
                   date + range + store + ")";
        };
        // ts is given the alias h only so that the store condition, written as h.MDID for wxsj,
        // fits here unchanged.
        auto penalties = [&](const std::string& kind) {
            return "(select total(CHHJ) from ts h where KID='" + kind + "' and RQ" + range + store + ")";
        };
        // One row of named sums, so that each of the thirteen expressions below can reuse them
        // without repeating the subqueries.
        const std::string f = "with f as (select " + heads("1", "HJJE", d) + " ri," + heads("1", "QTF", d) + " ro," +
                              lines("1", d) + " rp," + heads("3", "HJJE", "RQ") + " si," + lines("3", "RQ") + " sp," +
                              heads("7", "HJJE", "RQ") + " di," + heads("21", "HJJE", "RQ") + " de," +
                              heads("39", "HJJE", "RQ") + " pe," + penalties("35") + " cp," + penalties("36") + " rw)";
        // The columns stand in the order of the grid's lines. Total income (first) and profit
        // (last) keep their sign; the rest are shown as absolute values. The penalties cp and rw
        // are missing from the profit because they stand in both income and wages and cancel out.
        const std::string out = sqliteTool(
            f + " select printf('%.2f', ri+si+cp+rw+di), printf('%.2f', abs(ri)), printf('%.2f', abs(si)),"
                " printf('%.2f', abs(cp)), printf('%.2f', abs(rw)), printf('%.2f', abs(di)),"
                " printf('%.2f', abs(rp)+abs(ro)+abs(pe)+abs(cp)+abs(rw)+abs(sp)+abs(de)), printf('%.2f', abs(rp)), printf('%.2f', abs(ro)),"
                " printf('%.2f', abs(sp)), printf('%.2f', abs(pe)+abs(cp)+abs(rw)), printf('%.2f', abs(de)),"
                " printf('%.2f', abs(ri)+abs(si)+abs(di)-abs(rp)-abs(ro)-abs(pe)-abs(sp)-abs(de)) from f");
        std::vector<std::string> cells;
        std::size_t at = 0;
        // The sqlite3 program separates columns with a bar. The last column has none after it, so
        // it is added once the loop ends.
        for (std::size_t bar; (bar = out.find('|', at)) != std::string::npos; at = bar + 1) cells.push_back(out.substr(at, bar - at));
        cells.push_back(out.substr(at));
        return cells;
    }
    std::string iniValue() const
    {
        return platform::getPrivateProfileString(incomestatement::kDateSection, incomestatement::kDateKey, "<none>", sysIniPath);
    }
};

TEST_F(IncomeStatementFormTest, FirstOpeningWritesTheKeyAndShowsTheDayInBlue)
{
    auto f = openStatement();
    // The file's text and the searched literals are both brought to UTF-8, so that find compares
    // like with like.
    const std::string ini = testsupport::gbkFileAsUtf8(dir.file("sys.ini"));
    EXPECT_NE(std::string::npos, ini.find(platform::gbkToUtf8("[查询日期]"))) << ini;
    // What the first opening writes is this wording; once the operator has picked a column, the
    // key holds the column's code, such as WGRQ.
    EXPECT_NE(std::string::npos, ini.find(platform::gbkToUtf8("经营状况查询日期=接修日期"))) << ini;
    EXPECT_EQ("接机日期", f->标签6.text());
    // With no tab touched the period is a single day. The start is a bare date, which sorts before
    // every time on that day, so midnight is included.
    EXPECT_EQ("2026-12-14", statementPeriodStart);
    EXPECT_EQ("2026-12-14 23:59", statementPeriodEnd);
    // Header, thirteen numbered lines and the note. It is an ASSERT because the checks below
    // address rows up to 14.
    ASSERT_EQ(15, f->高级表格1.rowCount());
    EXPECT_EQ(std::vector<std::string>(13, "0.00"), amounts(*f));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", ""}),
              column(f->高级表格1, 0));
    EXPECT_EQ((std::vector<std::string>{"", "注：工资支出含工资中扣除的两项员工罚款", "", ""}), row(f->高级表格1, 14));
    EXPECT_EQ((std::vector<std::string>{"编号", "名称", "金额", ""}), row(f->高级表格1, 0));
    EXPECT_EQ(80, f->高级表格1.columnWidth(0));
    // The name column takes what remains of 462 after a reserve of 40 and the two fixed columns:
    // 267.
    EXPECT_EQ(462 - 40 - 80 - 75, f->高级表格1.columnWidth(1));
    EXPECT_EQ(75, f->高级表格1.columnWidth(2));
    // Column 3 is hidden by its zero width, yet it carries the subject code that the drill-down
    // test reads.
    EXPECT_EQ(0, f->高级表格1.columnWidth(3));
    // Colours are stored blue first, so 0xFF0000 is pure blue. The header row is included.
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(0xFF0000, f->高级表格1.cellTextColour(r, c)) << r << "," << c;
}

TEST_F(IncomeStatementFormTest, EveryTabsPeriodAndEveryLineEqualToSqlite)
{
    auto f = openStatement();
    showMonth(*f, "2026", "12");
    EXPECT_EQ("2026-12-01", statementPeriodStart);
    EXPECT_EQ("2026-12-31 23:59", statementPeriodEnd);
    // Computed only after the refresh in showMonth has set the period.
    const std::vector<std::string> expected = linesBySqlite("RQ", "");
    EXPECT_EQ(expected, amounts(*f));
    // A literal beside the computed list: two lists of zeros would also be equal, and this rules
    // that out.
    EXPECT_EQ("1250.25", amounts(*f)[1]);
    // A second refresh replaces the lines.
    refresh(*f);
    EXPECT_EQ(15, f->高级表格1.rowCount());
    EXPECT_EQ(expected, amounts(*f));

    // A leap February, a 30-day month, and two entries that get day 0 as their last. For year "19"
    // the period runs from 0019-06-01 to "0019-06-0 23:59"; at the tenth character '1' sorts after
    // the blank, so the start lies past the end and nothing matches.
    const std::vector<std::tuple<std::string, std::string, std::string>> months = {
        {"2024", "2", "2024-02-29 23:59"}, {"2026", "6", "2026-06-30 23:59"}, {"2026", "13", "2026-13-0 23:59"},
        {"19", "6", "0019-06-0 23:59"}};
    for (const auto& [year, month, end] : months) {
        showMonth(*f, year, month);
        EXPECT_EQ(end, statementPeriodEnd) << year << "/" << month;
        EXPECT_EQ(std::vector<std::string>(13, "0.00"), amounts(*f));
    }
    // Left by the last entry of the loop: the two-digit year is padded with zeros, not moved into
    // a century.
    EXPECT_EQ("0019-06-01", statementPeriodStart);

    clickTab(f->高级选择夹1, 0);
    f->日期框3.choose(platform::makeDateTime(2026, 12, 31));
    refresh(*f);
    EXPECT_EQ("2026-12-31", statementPeriodStart);
    EXPECT_EQ(linesBySqlite("RQ", ""), amounts(*f));
    EXPECT_EQ("120.50", amounts(*f)[2]);  // 23:59 counts; 23:59:30 of the repair order does not
    EXPECT_EQ("0.00", amounts(*f)[1]);

    clickTab(f->高级选择夹1, 2);
    // Both boxes are set before the refresh; the first gives the bare start date, the second the
    // end with 23:59 appended.
    f->日期框1.choose(platform::makeDateTime(2026, 12, 5));
    f->日期框2.choose(platform::makeDateTime(2026, 12, 9));
    refresh(*f);
    EXPECT_EQ("2026-12-05", statementPeriodStart);
    EXPECT_EQ("2026-12-09 23:59", statementPeriodEnd);
    EXPECT_EQ(linesBySqlite("RQ", ""), amounts(*f));
    EXPECT_EQ("75.00", amounts(*f)[5]);
    f->close();
}

// The year is typed text: quotes in it stay inside the bound and select nothing.
TEST_F(IncomeStatementFormTest, QuotesTypedIntoTheYearSelectNothing)
{
    auto f = openStatement();
    // Cleared here so that the empty list expected below speaks for this refresh alone.
    platform::clearShownMessages();
    showMonth(*f, "'or'", "12");
    EXPECT_EQ("'or'-12-01", statementPeriodStart);
    // Compared with plain zeros because linesBySqlite puts the period into its SQL text as it
    // stands, and these quotes would alter that statement.
    EXPECT_EQ(std::vector<std::string>(13, "0.00"), amounts(*f));
    EXPECT_EQ(std::vector<std::string>{}, messages());
    f->close();
}

TEST_F(IncomeStatementFormTest, CompletionDateIsWrittenAppliedAtRefreshAndKept)
{
    auto f = openStatement();
    showMonth(*f, "2026", "12");
    const std::vector<std::string> byRq = amounts(*f);
    clickButton(f->选择日期超级按钮);
    // The list has to be open before one of its links can be clicked, hence the ASSERT.
    ASSERT_TRUE(f->气球提示框1.shown());
    clickLink(f->气球提示框1, "WGRQ");
    // The key is written by the click itself, before any refresh.
    EXPECT_EQ("WGRQ", iniValue());
    EXPECT_EQ("完工日期", f->标签6.text());
    EXPECT_EQ(byRq, amounts(*f));  // nothing until 刷新
    refresh(*f);
    EXPECT_EQ(linesBySqlite("WGRQ", ""), amounts(*f));
    // By RQ the same month gave 1250.25, so the new column really is in use.
    EXPECT_EQ("80.00", amounts(*f)[1]);
    f->close();

    // A second window takes its date column from sys.ini, not from the first window.
    auto g = openStatement();
    EXPECT_EQ("完工日期", g->标签6.text());
    EXPECT_EQ("WGRQ", iniValue());
    g->close();
}

TEST_F(IncomeStatementFormTest, ChosenStoreCountsItsOwnDocumentsAndPenalties)
{
    auto f = openStatement();
    EXPECT_TRUE(f->门店组合框.enabled());
    // The first entry stands for all stores; the unfiltered sums below confirm it.
    EXPECT_EQ(0, f->门店组合框.currentIndex());
    showMonth(*f, "2026", "12");
    for (int i = 0; i < f->门店组合框.count(); ++i)
        if (f->门店组合框.itemText(i) == "二店") f->门店组合框.choose(i);
    EXPECT_EQ(linesBySqlite("RQ", ""), amounts(*f));  // nothing until 刷新
    refresh(*f);
    EXPECT_EQ(linesBySqlite("RQ", "2"), amounts(*f));
    // Of the 1250.25 for all stores, 250.25 belongs to this one.
    EXPECT_EQ("250.25", amounts(*f)[1]);
    EXPECT_EQ("20.00", amounts(*f)[3]);
    f->close();

    // Without the right the own store whatever the box says; nothing when it has no mdxx row.
    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    currentStoreId = "1";
    // The operator's rights and own store are set before the window opens, since the box is
    // already expected to be disabled right after loading.
    auto g = openStatement();
    EXPECT_FALSE(g->门店组合框.enabled());
    // Puts the disabled box on the all-stores entry from code; the sums must still be those of
    // store 1.
    g->门店组合框.setCurrentIndex(0);
    showMonth(*g, "2026", "12");
    EXPECT_EQ(linesBySqlite("RQ", "1"), amounts(*g));
    g->close();
    currentStoreId = "9";
    auto h = openStatement();
    showMonth(*h, "2026", "12");
    EXPECT_EQ("0.00", amounts(*h)[1]);
    EXPECT_EQ("0.00", amounts(*h)[2]);
    EXPECT_EQ("0.00", amounts(*h)[3]);
    EXPECT_EQ("0.00", amounts(*h)[4]);
    h->close();
}

// A month with a payroll paid net of one complaint penalty and one rework penalty: both stand as
// income and both are in the wages, so the profit is the payroll's, and the note says so.
TEST_F(IncomeStatementFormTest, BothKindsOfStaffPenaltyCountInTheWagesAlike)
{
    run("insert into wxsj (ID, KID, BH, RQ, HJJE, QTF, MDID) values (401, '39', 'GZ-401', '2027-03-31 18:00', 300, 0, '1')");
    run("insert into ts (ID, KID, RQ, CHHJ, MDID) values (41, '35', '2027-03-05 10:00', 30, '1'), "
        "(42, '36', '2027-03-06 10:00', 15, '1')");
    auto f = openStatement();
    showMonth(*f, "2027", "3");
    const std::vector<std::string> shown = amounts(*f);
    EXPECT_EQ(linesBySqlite("RQ", ""), shown);
    EXPECT_EQ("30.00", shown[3]);
    EXPECT_EQ("15.00", shown[4]);
    EXPECT_EQ("45.00", shown[0]);
    EXPECT_EQ("345.00", shown[10]) << "the payroll and both penalties kept back from it";
    EXPECT_EQ("345.00", shown[6]);
    // Income of 30 + 15 = 45 less expenses of 300 + 30 + 15 = 345 leaves -300, exactly the payroll
    // paid out.
    EXPECT_EQ("-300.00", shown[12]);
    EXPECT_EQ("注：工资支出含工资中扣除的两项员工罚款", f->高级表格1.cellText(14, 1));
    f->close();
}

TEST_F(IncomeStatementFormTest, OnlyLinesOfAKnownSubjectOpenTheDetail)
{
    // The detail window has to be registered before a double-click can open it.
    registerReportWindows();
    auto f = openStatement();
    showMonth(*f, "2026", "12");
    // The subject codes that have a detail page. The lines with other codes must leave no page
    // open.
    const std::vector<std::string> opening = {"6001001", "6001002", "6051", "6401001", "6401002", "6402"};
    for (int r = 1; r <= 13; ++r) {
        // Page and arguments are reset for each row, so that nothing left by the previous line can
        // satisfy the checks.
        AccountDetailForm::closeOpenPage();
        forms::pumpEvents();
        accountDetailArgs = {};
        testsupport::doubleClickCell(f->高级表格1, r, 1);
        const std::string code = f->高级表格1.cellText(r, 3);
        const bool opens = std::find(opening.begin(), opening.end(), code) != opening.end();
        ASSERT_EQ(opens, AccountDetailForm::openPage() != nullptr) << r;
        if (!opens) continue;
        EXPECT_EQ(code, accountDetailArgs.code);
        EXPECT_EQ("2026-12-01", accountDetailArgs.periodStart);
        EXPECT_EQ("2026-12-31 23:59", accountDetailArgs.periodEnd);
        // "-1" stands for all stores, as none has been chosen yet.
        EXPECT_EQ("-1", accountDetailArgs.storeId);
    }
    // A second line replaces the open page. The store and the date column chosen since the last
    // 刷新 do not reach it: it lists what the line sums.
    testsupport::doubleClickCell(f->高级表格1, 2, 1);
    AccountDetailForm* first = AccountDetailForm::openPage();
    ASSERT_NE(nullptr, first);
    for (int i = 0; i < f->门店组合框.count(); ++i)
        if (f->门店组合框.itemText(i) == "总店") f->门店组合框.choose(i);
    clickButton(f->选择日期超级按钮);
    clickLink(f->气球提示框1, "WGRQ");
    testsupport::doubleClickCell(f->高级表格1, 2, 1);
    forms::pumpEvents();
    // Both clicks come after the last refresh, so the arguments still describe the sums on screen:
    // all stores, by RQ.
    EXPECT_EQ("-1", accountDetailArgs.storeId);
    EXPECT_EQ("", accountDetailArgs.storeCondition);
    EXPECT_EQ("RQ", accountDetailDateField);
    ASSERT_NE(nullptr, AccountDetailForm::openPage());
    // After 刷新 they do.
    refresh(*f);
    // Row 8 is the cost of repair parts, a line that follows the chosen date column, so the switch
    // to WGRQ has to show in it.
    testsupport::doubleClickCell(f->高级表格1, 8, 1);
    forms::pumpEvents();
    ASSERT_NE(nullptr, AccountDetailForm::openPage());
    EXPECT_EQ("6401001", accountDetailArgs.code);
    EXPECT_EQ("1", accountDetailArgs.storeId);
    EXPECT_EQ("WGRQ", accountDetailDateField);
    EXPECT_NE(std::string::npos, AccountDetailForm::openPage()->标签1.text().find("当前门店：总店"));
    // The detail pages opened as windows of their own here (no main window): freed before Qt goes.
    closeOwnedWindows();
    forms::pumpEvents();
    EXPECT_EQ(nullptr, AccountDetailForm::openPage());
    f->close();
}

TEST_F(IncomeStatementFormTest, AYearsFiguresShowWholeInTheAmountColumn)
{
    // Large enough to push total income and repair income to eight digits before the point, wider
    // than the usual 75 of the amount column.
    run("insert into wxsj (ID, KID, BH, RQ, HJJE, QTF, MDID) values (9001, '1', 'WX-9001', '2026-12-03 10:00', 12384619.25, 0, '1')");
    auto f = openStatement();
    showMonth(*f, "2026", "12");
    const forms::EGrid& g = f->高级表格1;
    ASSERT_EQ(15, g.rowCount());
    // A find result of 0 means the text begins with these digits, so the leading ones are not
    // lost.
    EXPECT_EQ(0u, g.cellText(1, 2).find("1238")) << "eight digits before the point: " << g.cellText(1, 2);
    for (int r = 1; r < g.rowCount(); ++r) EXPECT_GE(g.columnWidth(2), g.cellTextWidth(r, 2)) << r << ": " << g.cellText(r, 2);
    // 名称 gives way; the columns still fill the grid as at the design size.
    EXPECT_EQ(462 - 40, g.columnWidth(0) + g.columnWidth(1) + g.columnWidth(2));
    // From 267 at the design size the name column may give up at most 67.
    EXPECT_GE(g.columnWidth(1), 200);
    ASSERT_TRUE(f->savePng(renderingPath("income_statement_year_figures")));
    f->close();
}

TEST_F(IncomeStatementFormTest, PrintOpensThePreviewAndTheWindowRenders)
{
    auto f = openStatement();
    showMonth(*f, "2026", "12");
    // Starts as null and is filled by the recorder, so the comparison below also fails if no print
    // was started.
    forms::EGrid* printed = nullptr;
    recordGridPrint(printed);
    clickButton(f->打印);
    EXPECT_EQ(&f->高级表格1, printed);

    const std::string path = renderingPath("income_statement");
    ASSERT_TRUE(f->savePng(path));
    const QImage image = testsupport::readRendering(path);
    const QRect grid = testsupport::areaIn(f->widget(), f->高级表格1.widget());
    // Counts pixels close to pure blue inside the grid's area, which shows that the text colour
    // reaches the drawn picture and not just the cell properties.
    EXPECT_GT(testsupport::pixelsNear(image, grid, qRgb(0, 0, 255), 60), 200);
    f->close();
}

// The range's two boxes take a date typed over them digit by digit, as the other date boxes do, and
// 刷新 sums that range; a day the calendar does not have is refused with a message and the box keeps
// the date it held.
TEST_F(IncomeStatementFormTest, TheRangeTakesDatesTypedOverItsBoxes)
{
    auto f = openStatement();
    clickTab(f->高级选择夹1, 2);
    // Ctrl+A selects the whole date, so the eight digits replace year, month and day in one go.
    auto typeOver = [](forms::DatePicker& box, const char* digits) {
        testsupport::click(box.widget());
        QTest::keyClick(box.widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box.widget(), QString::fromLatin1(digits));
        forms::pumpEvents();
    };
    typeOver(f->日期框1, "20261205");
    typeOver(f->日期框2, "20261209");
    platform::clearShownMessages();
    refresh(*f);
    EXPECT_EQ(std::vector<std::string>{}, messages());
    EXPECT_EQ("2026-12-05", statementPeriodStart);
    EXPECT_EQ("2026-12-09 23:59", statementPeriodEnd);
    EXPECT_EQ(linesBySqlite("RQ", ""), amounts(*f));
    EXPECT_EQ("75.00", amounts(*f)[5]);
    EXPECT_TRUE(f->savePng(renderingPath("incomestatement-typed-range")));

    // The list was empty at the last check and is not cleared since, so exactly one message may
    // come from this entry.
    typeOver(f->日期框2, "20260230");
    refresh(*f);
    EXPECT_EQ(std::vector<std::string>{"日期：没有这一天（2026-02-30），未修改"}, messages());
    // The refused day leaves the box at its earlier value, and the refresh therefore sums the same
    // range as before.
    EXPECT_EQ("2026-12-09", formatDate(f->日期框2.value(), 0));
    EXPECT_EQ("2026-12-09 23:59", statementPeriodEnd);
    f->close();
}

}  // namespace incomestatementformtest
