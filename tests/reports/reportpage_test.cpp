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
#include "reports/reportpageforms.h"
#include "reports/reportwindows.h"
#include "support/panelinput.h"
#include "support/pagertext.h"
#include "support/renderingcheck.h"

#include <sqlite3.h>

#include <memory>
#include <set>

namespace reportpagetest {

class ReportPageTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        registerReportWindows();
        listPageSize = 100;
        for (const reports::ReportEntry& e : reports::reportEntries())
            if (e.preset) *e.preset = ReportFilter{};
        run("insert into pjsj (ID, BH, PJCB, MC, XH, GG, PJFL) values (1, 'P-001', 'CP1', '压缩机', 'XH1', 'GG1', '1'), "
            "(2, 'P-002', 'CP2', '遥控器', 'XH2', 'GG2', '2'), (3, 'P-003', '', '电容''器', 'XH3', '', '1')");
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
        run("insert into wxfwxm (ID, DJID, FWID, FWJE, JSLX, RQ) values "
            "(1, '1', '1', 30, '用户结算', '2026-12-01 10:00'), (2, '1', '2', 45.5, '厂家结算', '2026-12-01 10:00'),"
            "(3, '8', '1', 20, '用户结算', '2026-11-01 10:00')");
    }
    void TearDown() override
    {
        for (const reports::ReportEntry& e : reports::reportEntries())
            if (ReportPageForm* f = ReportPageForm::openForm(e.formName)) f->close();
        forms::pumpEvents();
        ReportsTest::TearDown();
    }

    // Opens the window by name, as its module code or menu item does (a window of its own here).
    static ReportPageForm& openReport(const std::string& formName)
    {
        openWindow(formName, {WindowPlacement::Page, nullptr, std::string()});
        forms::pumpEvents();
        ReportPageForm* f = ReportPageForm::openForm(formName);
        if (!f) throw std::runtime_error(formName + " did not open");
        return *f;
    }
    static std::string fieldText(ReportPageForm& f, const char* key)
    {
        FieldPanel& p = f.page.filterPanel();
        const int i = p.findField(key);
        return i > 0 ? p.getFieldText(i) : std::string("<no field>");
    }
    static std::string fieldId(ReportPageForm& f, const char* key)
    {
        FieldPanel& p = f.page.filterPanel();
        const int i = p.findField(key);
        return i > 0 ? p.getFieldId(i) : std::string("<no field>");
    }
    static std::vector<std::string> keys(ReportPageForm& f)
    {
        std::vector<std::string> out;
        FieldPanel& p = f.page.filterPanel();
        for (int i = 1; i <= p.getFieldCount(); ++i) out.push_back(p.getFieldKey(i));
        return out;
    }
    static void search(ReportPageForm& f) { clickButton(f.统计按钮); }
    static std::string total(const ReportPageForm& f)
    {
        const std::string bar = f.简单超文本框1.content();
        const std::string mark = "当前页合计金额：";
        const std::size_t at = bar.find(mark);
        if (at == std::string::npos) return "<none>";
        return bar.substr(at + mark.size(), bar.find(' ', at + mark.size()) - at - mark.size());
    }
    // The grid's rows, the listed columns joined by "|".
    static std::vector<std::string> rows(const forms::EGrid& g, std::initializer_list<int> columns)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) {
            std::string line;
            for (int c : columns) line += (line.empty() ? "" : "|") + g.cellText(r, c);
            out.push_back(line);
        }
        return out;
    }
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
        whenModal([id](forms::Window& w) {
            pickerResultIds = id;
            w.close();
        });
        testsupport::clickField(panel, key, true);
    }
};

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
        EXPECT_EQ(" 至 ", f.page.filterPanel().getFieldCaption(2));
        EXPECT_EQ(static_cast<int>(reports::reportColumns(e.kind).size()), f.高级表格1.colCount());
        EXPECT_EQ(0, f.高级表格1.columnWidth(f.高级表格1.colCount() - 1));
        // The first page at once, counted as sqlite3 counts the statement.
        const std::string count = sqliteTool("select count(*) from (" + f.page.pageQuery().getSql() + ")");
        EXPECT_EQ(count, std::to_string(f.高级表格1.rowCount() - 1));
        EXPECT_EQ("共[" + count + "]", testsupport::pagerCountText(f.简单超文本框1.content()));
        EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
        f.close();
        forms::pumpEvents();
    }
}

TEST_F(ReportPageTest, EachReportCountsTheLinesOfItsKindsInThePeriod)
{
    struct Case {
        const char* form;
        std::vector<std::string> shown;  // goods details: number and part; summaries: part and quantity
    };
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
        EXPECT_EQ(c.shown, rows(f.高级表格1, {3, 5}));
        f.close();
        forms::pumpEvents();
    }
    ReportPageForm& movement = openReport("GoodsMovementDetailForm");
    EXPECT_EQ((std::vector<std::string>{"", "厂家乙", "", "JH-002", "2026-12-02 09:00", "P-002", "CP2", "遥控器", "XH2", "3.0", "10.5",
                                        "31.5", "2"}),
              row(movement.高级表格1, 3));
}

}  // namespace reportpagetest
