// The twelve goods and service report windows on a copy of the new database with lines of every
// kind: opening on the default period, the filter fields worked with clicks, the kinds each report
// counts, sums checked with sqlite3, paging on the last search, drill-downs to the detail and to the
// document, the service reports' date column, export, print and the layouts.
#include "reportsfixture.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "data/dbconnection.h"
#include "data/systemsettings.h"
#include "reports/reportcatalogue.h"
#include "reports/reportparts.h"
#include "reports/reportpageforms.h"
#include "reports/reportwindows.h"
#include "support/panelinput.h"
#include "support/pagertext.h"
#include "support/readhook.h"
#include "support/renderingcheck.h"

#include <sqlite3.h>

#include <memory>
#include <set>

namespace reportpagetest {

// Every test works through real windows: openReport opens one by its form name, the helpers read
// its filter panel, grid and pager text, and search clicks its button. SetUp fills the tables with
// rows chosen so that the expected sums and row lists in the tests follow from them. Changing a
// seeded row therefore changes expectations in several tests at once.
class ReportPageTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        registerReportWindows();
        // One page then holds the lines of any report here, so a page total equals the report's
        // total. The paging test lowers it before it opens its window.
        listPageSize = 100;
        // The presets are globals that drill-downs write and a detail window reads on opening.
        // Without this reset a filter left by one test would narrow the lists of the next. Reports
        // without a preset hold a null pointer here.
        for (const reports::ReportEntry& e : reports::reportEntries())
            if (e.preset) *e.preset = ReportFilter{};
        // The doubled quote in the third name is stored as a single one, so that part's name
        // carries an apostrophe through the statements that read it.
        run("insert into pjsj (ID, BH, PJCB, MC, XH, GG, PJFL) values (1, 'P-001', 'CP1', '压缩机', 'XH1', 'GG1', '1'), "
            "(2, 'P-002', 'CP2', '遥控器', 'XH2', 'GG2', '2'), (3, 'P-003', '', '电容''器', 'XH3', '', '1')");
        // Only partner 10 is marked in KFBZ. Partner 11 is not, which matters where a test looks
        // at the filter handed to the picker.
        run("insert into khsj (ID, BH, MC, KFBZ, CJBZ, XS) values (10, 'K10', '客户甲', '真', '假', '假'), "
            "(11, 'K11', '厂家乙', '假', '真', '假')");
        run("insert into fwxm (ID, BH, MC) values (1, 'FW-1', '上门费'), (2, 'FW-2', '清洗')");
        // The default period is 2026-11-14 to 2026-12-14 23:59.
        run("insert into wxsj (ID, KID, BH, DWID, KHXM, LXDZ, XXLY, DJLX, RQ, WGRQ) values "
            "(1, '1', 'WX-001', '10', '张三', '文三路1号', '电话', '维修', '2026-12-01 10:00', '2026-12-02 10:00'),"
            "(2, '2', 'JH-002', '11', '', '', '', '', '2026-12-02 09:00', NULL),"
            "(3, '14', 'DG-003', '11', '', '', '', '', '2026-11-20 09:00', NULL),"
            "(4, '3', 'XS-004', '10', '', '', '', '', '2026-12-05 09:00', NULL),"
            "(5, '2', 'JH-005', '11', '', '', '', '', '2026-10-01 09:00', NULL),"
            "(6, '37', 'JR-006', '11', '', '', '', '', '2026-12-03 09:00', NULL),"
            "(7, '27', 'JF-007', '11', '', '', '', '', '2026-12-04 09:00', NULL),"
            "(8, '1', 'WX-008', '10', '李四', '文二路8号', '上门', '安装', '2026-11-01 10:00', '2026-12-08 10:00')");
        run("insert into wxmx (ID, DJID, PJID, KID, DWID, SL, DJ, JE, RQ) values "
            "(1, '1', '1', '1', '10', 1, 100, 100, '2026-12-01 10:00'),"
            "(2, '2', '1', '2', '11', 2, 50, 100, '2026-12-02 09:00'),"
            "(3, '2', '2', '2', '11', 3, 10.5, 31.5, '2026-12-02 09:00'),"
            "(4, '3', '1', '14', '11', 1, 48, 48, '2026-11-20 09:00'),"
            "(5, '4', '2', '3', '10', 1, 20, 20, '2026-12-05 09:00'),"
            "(6, '5', '2', '2', '11', 9, 1, 9, '2026-10-01 09:00'),"
            "(7, '6', '3', '37', '11', 4, 2.25, 9, '2026-12-03 09:00'),"
            "(8, '7', '3', '27', '11', -1, 2.25, -2.25, '2026-12-04 09:00'),"
            // Half a minute past the end of the period.
            "(9, '2', '3', '2', '11', 1, 0.125, 0.125, '2026-12-14 23:59:30')");
        // The third row belongs to order 8, taken in on 2026-11-01 but completed on 2026-12-08. It
        // is outside the default period by intake date and inside it by completion date: 30 + 45.5
        // = 75.5 against 95.5 with its 20 added.
        run("insert into wxfwxm (ID, DJID, FWID, FWJE, JSLX, RQ) values "
            "(1, '1', '1', 30, '用户结算', '2026-12-01 10:00'), (2, '1', '2', 45.5, '厂家结算', '2026-12-01 10:00'),"
            "(3, '8', '1', 20, '用户结算', '2026-11-01 10:00')");
    }
    void TearDown() override
    {
        // The windows opened by name are freed before the application goes.
        closeOwnedWindows();
        // Events left over from the closing run here, while the base fixture's database and
        // application still exist.
        forms::pumpEvents();
        ReportsTest::TearDown();
    }

    // Opens the window by name, as its module code or menu item does (a window of its own here).
    static ReportPageForm& openReport(const std::string& formName)
    {
        // Goes through the window registry, so the registration made in SetUp is tested along with
        // the window.
        openWindow(formName, {WindowPlacement::Page, nullptr, std::string()});
        forms::pumpEvents();
        ReportPageForm* f = ReportPageForm::openForm(formName);
        // Thrown instead of asserted because the function must return a reference, and gtest's
        // fatal assertions work only in functions returning void. gtest reports the exception as a
        // failure of the running test.
        if (!f) throw std::runtime_error(formName + " did not open");
        return *f;
    }
    // Panel fields are numbered from 1, so an index of 0 or less means the key was not found. The
    // marker text keeps a missing field from passing as an empty one.
    static std::string fieldText(ReportPageForm& f, const char* key)
    {
        FieldPanel& p = f.page.filterPanel();
        const int i = p.findField(key);
        return i > 0 ? p.getFieldText(i) : std::string("<no field>");
    }
    // The ID is what filters, the text is what is shown, and the two can differ: a preset part
    // that no longer exists shows "" but keeps the ID "999".
    static std::string fieldId(ReportPageForm& f, const char* key)
    {
        FieldPanel& p = f.page.filterPanel();
        const int i = p.findField(key);
        return i > 0 ? p.getFieldId(i) : std::string("<no field>");
    }
    // Keys come back in panel order, so a comparison with an expected list also catches fields
    // that are swapped or doubled.
    static std::vector<std::string> keys(ReportPageForm& f)
    {
        std::vector<std::string> out;
        FieldPanel& p = f.page.filterPanel();
        for (int i = 1; i <= p.getFieldCount(); ++i) out.push_back(p.getFieldKey(i));
        return out;
    }
    // Clicks the button instead of calling the page, so the window's own wiring is part of each
    // search.
    static void search(ReportPageForm& f) { clickButton(f.统计按钮); }
    // Cuts the page total out of the pager text: it finds the label, skips its length in bytes and
    // takes what follows up to the next space, so a label followed by "231.50 " gives "231.50".
    // Without the label it returns a marker that equals no sum.
    static std::string total(const ReportPageForm& f)
    {
        const std::string bar = f.简单超文本框1.content();
        const std::string mark = "当前页合计金额：";
        const std::size_t at = bar.find(mark);
        if (at == std::string::npos) return "<none>";
        // If no space follows the amount, the length comes out larger than the text that is left
        // and substr stops at the end of the bar.
        return bar.substr(at + mark.size(), bar.find(' ', at + mark.size()) - at - mark.size());
    }
    // The grid's rows, the listed columns joined by "|".
    static std::vector<std::string> rows(const forms::EGrid& g, std::initializer_list<int> columns)
    {
        std::vector<std::string> out;
        // Row 0 is the header, so data starts at 1 and a grid without lines gives an empty vector.
        for (int r = 1; r < g.rowCount(); ++r) {
            std::string line;
            // The bar is also the sqlite3 shell's default column separator, so these lines can be
            // compared directly with those of toolLines.
            for (int c : columns) line += (line.empty() ? "" : "|") + g.cellText(r, c);
            out.push_back(line);
        }
        return out;
    }
    // Splits the tool's output into lines. Empty output gives no lines, and a final line break
    // adds no empty one: "a\nb" and "a\nb\n" both give two entries.
    std::vector<std::string> toolLines(const std::string& sql)
    {
        std::vector<std::string> out;
        const std::string text = sqliteTool(sql);
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return out;
    }
    void pickInPicker(FieldPanel& panel, const char* key, const std::string& id)
    {
        // The handler has to be in place before the click, because the click opens a modal window
        // and returns only once that is closed. The result goes into the picker's global, as if
        // rows had been chosen there.
        whenModal([id](forms::Window& w) {
            pickerResultIds = id;
            w.close();
        });
        testsupport::clickField(panel, key, true);
    }
};

// Walks the whole catalogue, so a report added there is checked here without further work,
// provided its fields follow one of the two key lists below.
TEST_F(ReportPageTest, EveryWindowOpensOnTheLast30DaysWithItsFieldsColumnsAndFirstPage)
{
    for (const reports::ReportEntry& e : reports::reportEntries()) {
        SCOPED_TRACE(e.key);
        ReportPageForm& f = openReport(e.formName);
        EXPECT_EQ(e.caption, f.caption());
        EXPECT_EQ(e.key, f.page.reportKey());
        const bool service = reports::isServiceReport(e.kind);
        const std::vector<std::string> serviceKeys = {"RQ", "RQ1", "JSLX", "FWID"}, goodsKeys = {"RQ", "RQ1", "PJID", "PJFL", "DWID"};
        EXPECT_EQ(service ? serviceKeys : goodsKeys, keys(f));
        EXPECT_EQ("2026-11-14", fieldText(f, "RQ"));
        EXPECT_EQ("2026-12-14", fieldText(f, "RQ1"));
        EXPECT_EQ("", fieldText(f, service ? "FWID" : "PJID"));
        // The end of the period is the second field, and its caption is just the joining word
        // between the two dates.
        EXPECT_EQ(" 至 ", f.page.filterPanel().getFieldCaption(2));
        EXPECT_EQ(static_cast<int>(reports::reportColumns(e.kind).size()), f.高级表格1.colCount());
        // The last column is hidden and carries the ID behind the row, which the drill-downs need:
        // the part in goods summaries, the document in details.
        EXPECT_EQ(0, f.高级表格1.columnWidth(f.高级表格1.colCount() - 1));
        // The first page at once, counted as sqlite3 counts the statement.
        const std::string count = sqliteTool("select count(*) from (" + f.page.pageQuery().getSql() + ")");
        // One is taken off for the header row. The grid can be compared with the full count
        // because the seeded lines fit on one page of 100.
        EXPECT_EQ(count, std::to_string(f.高级表格1.rowCount() - 1));
        EXPECT_EQ("共[" + count + "]", testsupport::pagerCountText(f.简单超文本框1.content()));
        EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
        // Closed before the next report opens, so that each pass starts without the windows of
        // earlier ones.
        f.close();
        forms::pumpEvents();
    }
}

TEST_F(ReportPageTest, AFailedPageIsToldAndShowsNoRowsUnderAPagerThatCountsThem)
{
    ReportPageForm& f = openReport("GoodsMovementDetailForm");
    // There must be lines on show first, otherwise the empty grid expected below would prove
    // nothing.
    ASSERT_GT(f.高级表格1.rowCount(), 1);
    const std::string bar = f.简单超文本框1.content();
    testsupport::ReadHook hook;
    hook.failNextReadOf("khsj");  // only the page reads the partners; its count succeeds
    platform::clearShownMessages();
    search(f);
    // The failing read is told first and the report's own text second, which is why the second
    // message is the one compared.
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ(reports::kPageReadFailedText, messages()[1]);
    EXPECT_EQ(1, f.高级表格1.rowCount());
    // The bar is compared whole, page total included, so the failed page leaves count and total as
    // they were.
    EXPECT_EQ(bar, f.简单超文本框1.content());
}

TEST_F(ReportPageTest, EachReportCountsTheLinesOfItsKindsInThePeriod)
{
    struct Case {
        const char* form;
        std::vector<std::string> shown;  // goods details: number and part; summaries: part and quantity
    };
    // Columns 3 and 5 of a goods detail are the document number and the part number. Purchases
    // take kinds 2 and 14, sales 3, old parts 27 and 37, repair materials 1, and the movement
    // report all six. JH-005 is expected nowhere, being from October, nor is the line of JH-002
    // with part P-003, which falls after the end.
    const Case cases[] = {
        {"PurchaseDetailForm", {"JH-002|P-001", "JH-002|P-002", "DG-003|P-001"}},
        {"SalesDetailForm", {"XS-004|P-002"}},
        {"OldPartsDetailForm", {"JR-006|P-003", "JF-007|P-003"}},
        {"RepairMaterialsDetailForm", {"WX-001|P-001"}},
        {"GoodsMovementDetailForm",
         {"WX-001|P-001", "JH-002|P-001", "JH-002|P-002", "DG-003|P-001", "XS-004|P-002", "JR-006|P-003", "JF-007|P-003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        ReportPageForm& f = openReport(c.form);
        // The vectors are compared in order, and the expected rows stand in the order of the line
        // IDs.
        EXPECT_EQ(c.shown, rows(f.高级表格1, {3, 5}));
        f.close();
        forms::pumpEvents();
    }
    ReportPageForm& movement = openReport("GoodsMovementDetailForm");
    // Checks one line across all its columns: 3 pieces at 10.5 make 31.5, and the last cell is the
    // ID of document 2. The empty cells come from values order 2 has blank.
    EXPECT_EQ((std::vector<std::string>{"", "厂家乙", "", "JH-002", "2026-12-02 09:00", "P-002", "CP2", "遥控器", "XH2", "3.0", "10.5",
                                        "31.5", "2"}),
              row(movement.高级表格1, 3));
}

TEST_F(ReportPageTest, SummaryQuantitiesAmountsAndPageTotalsAreThoseOfTheLines)
{
    struct Case {
        const char* form;
        const char* kinds;
    };
    for (const Case& c : {Case{"PurchaseSummaryForm", "'2','14'"}, Case{"SalesSummaryForm", "'3'"}, Case{"OldPartsSummaryForm", "'27','37'"},
                          Case{"RepairMaterialsSummaryForm", "'1'"}, Case{"GoodsMovementSummaryForm", "'1','2','3','14','27','37'"}}) {
        SCOPED_TRACE(c.form);
        ReportPageForm& f = openReport(c.form);
        // The same limits the reports use, written out by hand so that the expectation does not
        // depend on the report's own statement.
        const std::string lines = std::string(" from wxmx where KID in (") + c.kinds +
                                  ") and RQ >= '2026-11-14' and RQ <= '2026-12-14 23:59'";
        // The grid columns are listed as 8, 6, 7 to match the query's order of part ID, quantity
        // and amount. Both sides are ordered by part ID.
        EXPECT_EQ(toolLines("select PJID, sum(SL), sum(JE) from (select PJID, SL, JE" + lines + ") group by PJID order by PJID"),
                  rows(f.高级表格1, {8, 6, 7}));
        // The bar gives the total of the current page, which is the whole report here because its
        // rows fit on one page.
        EXPECT_EQ(sqliteTool("select printf('%.2f', sum(JE))" + lines), total(f));
        f.close();
        forms::pumpEvents();
    }
    ReportPageForm& purchase = openReport("PurchaseSummaryForm");
    // Part 1 was bought on two documents of different kinds: 2 + 1 = 3 pieces and 100 + 48 = 148.
    // One row for both shows that the grouping is by part and not by kind.
    EXPECT_EQ((std::vector<std::string>{"", "P-001", "CP1", "压缩机", "XH1", "GG1", "3.0", "148.0", "1"}), row(purchase.高级表格1, 1));
    EXPECT_EQ(2, purchase.高级表格1.columnDecimals(7));
    // The cell keeps the plain number "148.0", and the two decimals come from the column when it
    // is drawn. Tests that read cells therefore expect the short form.
    EXPECT_EQ("148.00", forms::shownNumber(purchase.高级表格1.cellText(1, 7), 2));

    ReportPageForm& service = openReport("ServiceItemSummaryForm");
    // The 20 of order 8 is missing from FW-1, because the report starts on the intake date and
    // that order came in before the period.
    EXPECT_EQ((std::vector<std::string>{"FW-1|上门费|30.0|1", "FW-2|清洗|45.5|2"}), rows(service.高级表格1, {1, 2, 3, 4}));
    EXPECT_EQ("75.50", total(service));
}

TEST_F(ReportPageTest, FilterFieldsWorkedWithClicksNarrowTheNextSearch)
{
    ReportPageForm& f = openReport("PurchaseDetailForm");
    FieldPanel& panel = f.page.filterPanel();
    // The part class from its option list.
    testsupport::clickField(panel, "PJFL");
    // The empty first entry is the way back to no class, and it is used for that further down.
    EXPECT_EQ((std::vector<std::string>{"", "配件", "货品", "工具", "其它"}), testsupport::dropDownNames());
    testsupport::chooseInDropDown("货品");
    // The panel shows the class name but filters by its number, as stored in PJFL of the parts.
    EXPECT_EQ("2", fieldId(f, "PJFL"));
    search(f);
    EXPECT_EQ((std::vector<std::string>{"JH-002|P-002"}), rows(f.高级表格1, {3, 5}));
    testsupport::clickField(panel, "PJFL");
    testsupport::chooseInDropDown("");
    search(f);
    EXPECT_EQ(3, f.高级表格1.rowCount() - 1) << "an emptied class filters nothing";

    // The partner from the picker window, among customers only; then cleared by typing.
    std::string filterSeen;
    whenModal([&filterSeen](forms::Window& w) {
        // Copied while the picker is open and checked after it has closed.
        filterSeen = pickerFilter;
        // Sets the result directly, so partner 11 can be taken although the customer filter would
        // not list it. It is the partner on the three purchase lines in the period.
        pickerResultIds = "11";
        w.close();
    });
    testsupport::clickField(panel, "DWID", true);
    EXPECT_NE(std::string::npos, filterSeen.find("KFBZ = '真'")) << filterSeen;
    EXPECT_EQ("厂家乙", fieldText(f, "DWID"));
    EXPECT_EQ("11", fieldId(f, "DWID"));
    search(f);
    // The row count is 3 with or without this filter, so only the statement text shows that the
    // partner was applied.
    EXPECT_NE(std::string::npos, f.page.pageQuery().getSql().find(" and wxmx.DWID = '11'"));
    EXPECT_EQ(3, f.高级表格1.rowCount() - 1);
    // Emptying the text has to drop the ID as well, or the list would go on being filtered by a
    // partner that is no longer shown.
    testsupport::typeAndEnter(panel, "DWID", "");
    EXPECT_EQ("", fieldId(f, "DWID"));
    search(f);
    EXPECT_EQ(std::string::npos, f.page.pageQuery().getSql().find("DWID ="));

    // The part from the picker window.
    pickInPicker(panel, "PJID", "1");
    EXPECT_EQ("压缩机", fieldText(f, "PJID"));
    search(f);
    // The earlier class and partner filters are gone by now, so both purchases of part 1 are
    // expected, one of each kind.
    EXPECT_EQ((std::vector<std::string>{"JH-002|P-001", "DG-003|P-001"}), rows(f.高级表格1, {3, 5}));

    // A typed end of the period.
    testsupport::typeAndEnter(panel, "RQ1", "2026-11-30");
    search(f);
    // Only the document of 2026-11-20 is left, since JH-002 dates from 2026-12-02.
    EXPECT_EQ((std::vector<std::string>{"DG-003|P-001"}), rows(f.高级表格1, {3, 5}));
    EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
}

// A blank end of the period lists to today and shows today in its field; a start after the end is
// refused by the period's caption and the list stays as it was.
TEST_F(ReportPageTest, ABlankEndListsToTodayAndAReversedPeriodIsRefusedByItsCaption)
{
    ReportPageForm& f = openReport("GoodsMovementDetailForm");
    FieldPanel& panel = f.page.filterPanel();
    // The list of the default period serves twice: as the expected result of the blank end, and as
    // the list that must survive the refusal.
    const std::vector<std::string> lastThirtyDays = rows(f.高级表格1, {3, 5});
    ASSERT_FALSE(lastThirtyDays.empty());
    testsupport::typeAndEnter(panel, "RQ1", "");
    platform::clearShownMessages();
    search(f);
    EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
    EXPECT_EQ("2026-12-14", fieldText(f, "RQ1"));
    EXPECT_EQ(lastThirtyDays, rows(f.高级表格1, {3, 5}));

    testsupport::typeAndEnter(panel, "RQ", "2026-12-20");
    testsupport::typeAndEnter(panel, "RQ1", "2026-12-01");
    // Cleared after the typing, so that the single message counted below is the one from the
    // search.
    platform::clearShownMessages();
    search(f);
    ASSERT_EQ(1u, platform::shownMessages().size());
    // The caption is read from the panel because the period's caption can change, as it does in
    // the service reports with the date column.
    EXPECT_EQ("【" + panel.getFieldCaption(panel.findField("RQ")) + "】的开始日期（2026-12-20）晚于结束日期（2026-12-01），请重新输入！",
              lastMessage());
    EXPECT_EQ(lastThirtyDays, rows(f.高级表格1, {3, 5}));
}

TEST_F(ReportPageTest, QuotesTypedIntoTheFilterBreakNoStatement)
{
    ReportPageForm& f = openReport("PurchaseDetailForm");
    FieldPanel& panel = f.page.filterPanel();
    // A name typed without a pick filters nothing; the date box takes no quote.
    testsupport::typeAndEnter(panel, "PJID", "电容'器");
    // The typed text is the exact name of part 3, yet it stays mere text: without a pick there is
    // no ID, and the filter goes by the ID.
    EXPECT_EQ("电容'器", fieldText(f, "PJID"));
    testsupport::typeAndEnter(panel, "RQ", "2026-11-14'");
    search(f);
    EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
    EXPECT_EQ(std::string::npos, f.page.pageQuery().getSql().find("and wxmx.PJID ="));
    EXPECT_EQ("2026-11-14", fieldText(f, "RQ"));
    EXPECT_EQ(3, f.高级表格1.rowCount() - 1);
}

TEST_F(ReportPageTest, PresetDatesAreShownUnchangedAndMissingOnesTakeTheDefault)
{
    struct Case {
        const char* start;
        const char* end;
        const char* shownStart;
        const char* shownEnd;
    };
    // Valid dates are kept as given, with or without a time. An empty text, a text that is no date
    // and dates with a trailing quote are each replaced by the default for their end of the
    // period.
    for (const Case& c : {Case{"2019-06-01 08:30", "2019-06-30", "2019-06-01 08:30", "2019-06-30"},
                          Case{"", "不是日期", "2026-11-14", "2026-12-14"},
                          Case{"2026-11-20'", "2026-12-01 08:00'", "2026-11-14", "2026-12-14"}}) {
        // Must be set before the window opens, since the preset is read then. The third member is
        // the part ID, and no part 999 exists.
        salesDetailPreset = {c.start, c.end, "999", "", ""};
        ReportPageForm& f = openReport("SalesDetailForm");
        EXPECT_EQ(c.shownStart, fieldText(f, "RQ"));
        EXPECT_EQ(c.shownEnd, fieldText(f, "RQ1"));
        // A part that is gone keeps its ID, which still filters.
        EXPECT_EQ("", fieldText(f, "PJID"));
        EXPECT_EQ("999", fieldId(f, "PJID"));
        // In the last two cases XS-004 lies in the default period, so the list is empty only
        // because the unknown ID still filters.
        EXPECT_EQ(0, f.高级表格1.rowCount() - 1);
        f.close();
        forms::pumpEvents();
    }
}

TEST_F(ReportPageTest, ASummaryRowOpensItsDetailWithThePeriodAndThePartAndThePresetStays)
{
    ReportPageForm& summary = openReport("PurchaseSummaryForm");
    // No row chosen yet.
    platform::clearShownMessages();
    // Called directly because a double click would itself choose a row.
    summary.page.drillDown();
    EXPECT_EQ((std::vector<std::string>{"请选择条目信息！"}), messages());
    EXPECT_EQ(nullptr, ReportPageForm::openForm("PurchaseDetailForm"));

    // The period the summary's fields show now, not the one last searched.
    testsupport::typeAndEnter(summary.page.filterPanel(), "RQ", "2026-12-01");
    // Row 2 is part 2, as summaries are ordered by part ID. The new start date has been typed but
    // not searched.
    testsupport::doubleClickCell(summary.高级表格1, 2, 3);
    ReportPageForm* detail = ReportPageForm::openForm("PurchaseDetailForm");
    ASSERT_NE(nullptr, detail);
    EXPECT_EQ("2026-12-01", fieldText(*detail, "RQ"));
    EXPECT_EQ("2026-12-14", fieldText(*detail, "RQ1"));
    EXPECT_EQ("遥控器", fieldText(*detail, "PJID"));
    EXPECT_EQ("2", fieldId(*detail, "PJID"));
    EXPECT_EQ((std::vector<std::string>{"JH-002|P-002"}), rows(detail->高级表格1, {3, 5}));
    // The drill-down hands its filter over through the detail's preset, which keeps it after the
    // opening. The menu case further down relies on that.
    EXPECT_EQ("2", purchaseDetailPreset.partId);

    // A second drill-down while the detail is open opens it anew with the other part.
    testsupport::doubleClickCell(summary.高级表格1, 1, 3);
    forms::pumpEvents();
    detail = ReportPageForm::openForm("PurchaseDetailForm");
    ASSERT_NE(nullptr, detail);
    EXPECT_EQ("压缩机", fieldText(*detail, "PJID"));
    // DG-003 also holds part 1 but is from 2026-11-20, before the start date carried over from the
    // summary.
    EXPECT_EQ((std::vector<std::string>{"JH-002|P-001"}), rows(detail->高级表格1, {3, 5}));
    detail->close();
    forms::pumpEvents();

    // From the menu later: the same filter again; the summary itself always starts on the default.
    detail = &openReport("PurchaseDetailForm");
    // No summary is involved in this opening, so the start date and the part can only come from
    // the preset.
    EXPECT_EQ("2026-12-01", fieldText(*detail, "RQ"));
    EXPECT_EQ("1", fieldId(*detail, "PJID"));
    summary.close();
    forms::pumpEvents();
    EXPECT_EQ("2026-11-14", fieldText(openReport("PurchaseSummaryForm"), "RQ"));

    // Every summary leads to its own detail.
    for (const char* form : {"SalesSummaryForm", "OldPartsSummaryForm", "RepairMaterialsSummaryForm", "GoodsMovementSummaryForm"}) {
        SCOPED_TRACE(form);
        ReportPageForm& s = openReport(form);
        // The next lines read and double-click row 1, which must exist.
        ASSERT_GT(s.高级表格1.rowCount(), 1);
        // The hidden last column, holding the part ID that the detail is expected to take over.
        const std::string part = s.高级表格1.cellText(1, 8);
        testsupport::doubleClickCell(s.高级表格1, 1, 3);
        // The detail is looked up through the catalogue, so a summary linked to the wrong detail
        // key shows up as a wrong part, preset or missing window.
        const reports::ReportEntry* detailEntry = reports::reportEntry(s.entry.detailKey);
        ReportPageForm* d = ReportPageForm::openForm(detailEntry->formName);
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(part, fieldId(*d, "PJID"));
        EXPECT_EQ(part, detailEntry->preset->partId);
        // Column 5 of the detail and column 1 of the summary both hold the part number, so each
        // detail line must belong to the row that was clicked.
        for (const std::string& shown : column(d->高级表格1, 5)) EXPECT_EQ(s.高级表格1.cellText(1, 1), shown);
    }
}

TEST_F(ReportPageTest, ADetailLineOpensItsDocument)
{
    std::string shownId, shownKind;
    // A plain window registered under the document form's name. It notes the two globals at the
    // moment it is created, which shows they were set before the opening.
    registerWindow("GenericDocumentForm", [&](const WindowRequest&) {
        shownId = documentId;
        shownKind = documentKindId;
        return std::make_unique<forms::Window>("GenericDocumentForm", 100, 100);
    });
    // The document opens modally, so without this handler the double click would not return.
    whenModal([](forms::Window& w) { w.close(); });
    ReportPageForm& f = openReport("PurchaseDetailForm");
    testsupport::doubleClickCell(f.高级表格1, 3, 3);
    // Row 3 is the line of DG-003, document 3 of kind 14, and not one of the two lines of JH-002
    // above it.
    EXPECT_EQ("3", shownId);
    EXPECT_EQ("14", shownKind);

    // A document deleted meanwhile has no kind.
    run("delete from wxsj where ID = 3");
    platform::clearShownMessages();
    testsupport::doubleClickCell(f.高级表格1, 3, 3);
    // The grid still shows the line and its document ID, but the kind is looked up at the double
    // click and the order is gone, so a message comes instead of a window.
    EXPECT_EQ((std::vector<std::string>{"查不到此类单据！"}), messages());
}

TEST_F(ReportPageTest, TheServiceDateColumnFiltersTheOrdersDateThroughSummaryAndDetail)
{
    ReportPageForm& f = openReport("ServiceItemSummaryForm");
    // The button is held by pointer and is used below, hence the fatal check.
    ASSERT_NE(nullptr, f.超级按钮_日期选择);
    FieldPanel& panel = f.page.filterPanel();
    testsupport::clickField(panel, "JSLX");
    testsupport::chooseInDropDown("用户结算");
    testsupport::typeAndEnter(panel, "RQ", "2026-12-01");
    clickButton(*f.超级按钮_日期选择);
    ASSERT_TRUE(f.气球提示框1->shown());
    // Kept to show that changing the date column alone does not search.
    const std::string before = f.简单超文本框1.content();
    // The links in the balloon are named after the date columns, and clicking one rebuilds the
    // filter fields. The typed period is carried over, the settlement type is not.
    clickLink(*f.气球提示框1, "WGRQ");
    EXPECT_EQ("WGRQ", f.page.dateColumn());
    EXPECT_EQ("完工日期", panel.getFieldCaption(panel.findField("RQ")));
    EXPECT_EQ("2026-12-01", fieldText(f, "RQ"));
    EXPECT_EQ("2026-12-14", fieldText(f, "RQ1"));
    EXPECT_EQ("", fieldText(f, "JSLX"));
    EXPECT_EQ(before, f.简单超文本框1.content()) << "no search until asked";
    EXPECT_EQ(4u, keys(f).size()) << "fields rebuilt, never doubled";

    // Order 8 was taken in before the period and completed in it; order 1 completed in it too.
    search(f);
    EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
    // FW-1 is 30 from order 1 plus 20 from order 8, completed on 2026-12-02 and 2026-12-08. FW-2
    // with its 45.5 is settled by the manufacturer and appears because the settlement choice was
    // cleared by the switch.
    EXPECT_EQ((std::vector<std::string>{"FW-1|50.0", "FW-2|45.5"}), rows(f.高级表格1, {1, 3}));
    EXPECT_EQ("95.50", total(f));

    // The detail takes the service item and the date column.
    testsupport::doubleClickCell(f.高级表格1, 1, 2);
    ReportPageForm* detail = ReportPageForm::openForm("ServiceItemDetailForm");
    ASSERT_NE(nullptr, detail);
    EXPECT_EQ("WGRQ", detail->page.dateColumn());
    EXPECT_EQ("完工日期", detail->page.filterPanel().getFieldCaption(1));
    EXPECT_EQ("上门费", fieldText(*detail, "FWID"));
    EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
    // The date shown is still the intake date. The second order shows 2026-11-01, before the
    // period, because it is the completion date that filters.
    EXPECT_EQ((std::vector<std::string>{"张三|文三路1号|维修|电话|2026-12-01 10:00|30.0|1", "李四|文二路8号|安装|上门|2026-11-01 10:00|20.0|8"}),
              rows(detail->高级表格1, {1, 2, 3, 4, 5, 6, 7}));

    // Reopened, the summary is back on the intake date.
    f.close();
    forms::pumpEvents();
    ReportPageForm& again = openReport("ServiceItemSummaryForm");
    // The chosen date column belongs to the open window and is not remembered for the next one.
    EXPECT_EQ("RQ", again.page.dateColumn());
    EXPECT_EQ("报表期间", again.page.filterPanel().getFieldCaption(1));
}

TEST_F(ReportPageTest, PagesFollowTheLastSearchAndNeitherOverlapNorSkip)
{
    // Set before the window opens, because opening already reads the first page. Seven lines then
    // make pages of 3, 3 and 1.
    listPageSize = 3;
    ReportPageForm& f = openReport("GoodsMovementDetailForm");
    EXPECT_EQ("共[7]", testsupport::pagerCountText(f.简单超文本框1.content()));
    std::vector<std::string> listed = rows(f.高级表格1, {3, 5, 9});
    EXPECT_EQ("231.50", total(f));
    // Edited but not searched: the links page through what was searched.
    testsupport::clickField(f.page.filterPanel(), "PJFL");
    testsupport::chooseInDropDown("工具");
    // The class was changed but not searched. If the links took the fields as they stand, this
    // page would be empty, since no part has that class.
    clickLink(f.简单超文本框1, "page:2");
    for (const std::string& r : rows(f.高级表格1, {3, 5, 9})) listed.push_back(r);
    EXPECT_EQ(sqliteTool("select printf('%.2f', sum(SL * DJ)) from wxmx where ID in (4, 5, 7)"), total(f)) << "the page's own lines";
    clickLink(f.简单超文本框1, "page:3");
    EXPECT_EQ(1, f.高级表格1.rowCount() - 1) << "the last page is shorter";
    for (const std::string& r : rows(f.高级表格1, {3, 5, 9})) listed.push_back(r);
    // The three pages joined must equal the full list in ID order. A line repeated or skipped at a
    // page border would break the match.
    EXPECT_EQ(toolLines("select wxsj.BH, pjsj.BH, wxmx.SL from wxmx join wxsj on wxsj.ID = wxmx.DJID join pjsj on pjsj.ID = wxmx.PJID "
                        "where wxmx.RQ >= '2026-11-14' and wxmx.RQ <= '2026-12-14 23:59' order by wxmx.ID"),
              listed);
    // A page link whose number is not one shows page 1; any other link does nothing.
    f.page.onPagerLink("page:x");
    EXPECT_EQ("WX-001", f.高级表格1.cellText(1, 3));
    // The link prefix is matched with its case, so this one is ignored and page 1 stays.
    f.page.onPagerLink("Page:2");
    EXPECT_EQ("WX-001", f.高级表格1.cellText(1, 3));
    // A new search takes the edited class and starts again on page 1.
    search(f);
    // Only now does the edited class take effect, and no part belongs to it.
    EXPECT_EQ(0, f.高级表格1.rowCount() - 1);
    EXPECT_EQ("0.00", total(f));
    EXPECT_EQ("共[0]", testsupport::pagerCountText(f.简单超文本框1.content()));
}

TEST_F(ReportPageTest, ExportPrintLayoutsAndRenderings)
{
    forms::EGrid* printed = nullptr;
    // Has the print step note which grid it was given, so the test can compare addresses.
    recordGridPrint(printed);
    ReportPageForm& f = openReport("PurchaseSummaryForm");
    clickButton(f.打印按钮);
    EXPECT_EQ(&f.高级表格1, printed);

    // Queued before the click because the export asks for a file name as it runs.
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\purchase.xlsx");
    clickButton(f.导出按钮);
    const std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("purchase.xlsx"));
    ASSERT_EQ(1u, book.size());
    // The header row and the two parts purchased in the period.
    ASSERT_EQ(3u, book[0].rows.size());
    EXPECT_EQ("配件编号", book[0].rows[0][1].text);
    EXPECT_EQ("P-002", book[0].rows[2][1].text);
    EXPECT_EQ("遥控器", book[0].rows[2][3].text);

    // Layout A: grid and pager flush with the band and the window's edges; the filter stays 1000 wide.
    f.setOuterSize(1400, 700);
    forms::pumpEvents();
    EXPECT_EQ(f.clientWidth() - 2, f.高级表格1.width());
    EXPECT_EQ(1, f.高级表格1.left());
    EXPECT_EQ(f.高级选择夹1.top() + f.高级选择夹1.height(), f.高级表格1.top());
    EXPECT_EQ(f.高级表格1.top() + f.高级表格1.height(), f.简单超文本框1.top());
    // The pager's bottom edge lies one pixel below the client area, so the sum is one more than
    // its height.
    EXPECT_EQ(f.clientHeight() + 1, f.简单超文本框1.top() + f.简单超文本框1.height());
    EXPECT_EQ(1000, f.画板1.width());
    EXPECT_EQ(16, f.画板1.left());
    EXPECT_EQ(1, f.画板1.top());
    const std::string path = renderingPath("purchase_summary");
    ASSERT_TRUE(f.savePng(path));
    const QImage shown = testsupport::readRendering(path);
    // Counting dark pixels shows that text was really drawn in the area. The limits are low marks
    // against a blank picture, not exact values.
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.高级表格1.widget())), 300);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.画板1.widget())), 200);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.简单超文本框1.widget())), 50);

    ReportPageForm& detail = openReport("PurchaseDetailForm");
    detail.setOuterSize(1300, 600);
    forms::pumpEvents();
    ASSERT_TRUE(detail.savePng(renderingPath("purchase_detail")));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(renderingPath("purchase_detail")),
                                      testsupport::areaIn(detail.widget(), detail.高级表格1.widget())),
              300);

    // Layout B: the grid 10 pixels short of the pager, the pager the window's whole width.
    ReportPageForm& service = openReport("ServiceItemSummaryForm");
    service.setOuterSize(1250, 620);
    forms::pumpEvents();
    EXPECT_EQ(service.clientHeight() - service.高级选择夹1.height() - service.简单超文本框1.height() - 10, service.高级表格1.height());
    EXPECT_EQ(0, service.简单超文本框1.left());
    EXPECT_EQ(service.clientWidth(), service.简单超文本框1.width());
    EXPECT_EQ(4, service.超级按钮_日期选择->left());
    ASSERT_TRUE(service.savePng(renderingPath("service_summary")));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(renderingPath("service_summary")),
                                      testsupport::areaIn(service.widget(), service.高级表格1.widget())),
              150);
}

// The statements a search runs, as the connection prepares them.
int traceReportStatement(unsigned, void* context, void* statement, void*)
{
    // The text is taken as it was prepared, with the period written in it as literals, so it can
    // be passed to the tool later. A null text is skipped because a string cannot be built from
    // it.
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
        static_cast<std::vector<std::string>*>(context)->push_back(sql);
    return 0;
}

TEST_F(ReportPageTest, LinesAreReachedThroughAnIndexOfTheirPeriod)
{
    struct Case {
        const char* form;
        const char* index;
    };
    // Each case names a fragment of SQLite's query plan. The expected access differs by report:
    // kind and period, part and period, a range of row IDs, or the period alone. A changed index
    // name or column order has to be followed here.
    for (const Case& c : {Case{"PurchaseSummaryForm", "wxmx USING INDEX wxmx_kid_rq"}, Case{"PurchaseDetailForm", "wxmx USING INDEX wxmx_kid_rq"},
                          Case{"GoodsMovementSummaryForm", "INDEX wxmx_pjid_rq_id (PJID=? AND RQ>? AND RQ<?)"},
                          Case{"GoodsMovementDetailForm", "wxmx USING INTEGER PRIMARY KEY (rowid>? AND rowid<?)"},
                          Case{"ServiceItemSummaryForm", "wxfwxm USING INDEX wxfwxm_rq"},
                          Case{"ServiceItemDetailForm", "wxfwxm USING INDEX wxfwxm_rq"}}) {
        SCOPED_TRACE(c.form);
        ReportPageForm& f = openReport(c.form);
        std::vector<std::string> ran;
        // Switched on after the window has opened, so the statements of its first page are not
        // recorded and those of the search alone are counted.
        sqlite3_trace_v2(programDatabase.handle(), SQLITE_TRACE_STMT, &traceReportStatement, &ran);
        search(f);
        // Switched off before the vector it writes to goes out of scope at the end of the pass.
        sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
        int checked = 0;
        for (const std::string& sql : ran) {
            // Keeps the statements limited by the period and passes over the others the search
            // runs. The column name occurs in both cases, and the comparison is exact.
            if (sql.find("RQ>= '2026-11-14'") == std::string::npos && sql.find("rq>= '2026-11-14'") == std::string::npos) continue;
            ++checked;
            const std::string plan = sqliteTool("explain query plan " + sql);
            EXPECT_NE(std::string::npos, plan.find(c.index)) << sql << "\n" << plan;
        }
        // Without this count the test would pass with nothing checked if the statements no longer
        // matched the texts looked for above.
        EXPECT_EQ(2, checked) << "the page and its count";
        f.close();
        forms::pumpEvents();
    }
}

}  // namespace reportpagetest
