// 经营状况 over a long period reads it month by month: every order counted once at the months'
// edges, and a save on another workstation goes through while the report reads.
#include "reportsfixture.h"

#include "data/busytimeout.h"
#include "otherworkstation.h"
#include "platform/waitwindow.h"
#include "reports/incomestatement.h"

#include <algorithm>
#include <vector>

namespace incomestatementpartstest {

using incomestatement::Figures;
using incomestatement::Period;

class IncomeStatementParts : public ReportsTest {
protected:
    // Repair orders (HJJE) and sales (HJJE, their lines' cost) on the edges of months, each amount a
    // power of two so that an order counted twice or left out shows in the sum.
    void seedEdges()
    {
        const char* dates[] = {"2024-12-31 23:59:59", "2025-01-01 00:00:00", "2025-01-31 23:59:59", "2025-02-01",
                               "2025-02-28 12:00",    "2025-12-31 23:59",    "2026-01-01 00:00:01", "2026-03-15"};
        double amount = 1;
        int id = 9000;
        for (const char* d : dates) {
            const std::string a = std::to_string(amount), i = std::to_string(id++);
            run("insert into wxsj (ID, KID, RQ, WGRQ, HJJE, QTF, SH) values (" + i + ", '1', '" + d + "', '" + d + "', " + a + ", " + a +
                ", '0')");
            run("insert into wxmx (DJID, KID, RQ, CBDJ, SL) values ('" + i + "', '1', '" + d + "', " + a + ", 1)");
            const std::string j = std::to_string(id++);
            run("insert into wxsj (ID, KID, RQ, HJJE, SH) values (" + j + ", '3', '" + d + "', " + a + ", '0')");
            run("insert into wxmx (DJID, KID, RQ, CBDJ, SL) values ('" + j + "', '3', '" + d + "', " + a + ", 2)");
            amount *= 2;
        }
    }
    double sqliteTotal(const std::string& sql) { return std::stod(sqliteTool(sql)); }
};

TEST_F(IncomeStatementParts, EveryOrderOnAMonthsEdgeIsCountedOnce)
{
    seedEdges();
    const std::vector<Period> periods = {
        {"2025-01-01", "2025-12-31 23:59"}, {"2024-12-15", "2026-02-28 23:59"}, {"1900-01-01", "2100-12-31 23:59"},
        {"2025-01-31", "2025-02-01 23:59"}, {"2025-02-01", "2025-02-28 23:59"},
    };
    for (const Period& p : periods) {
        const std::string range = " between '" + p.start + "' and '" + p.end + "'";
        for (const std::string d : {"RQ", "WGRQ"}) {
            const Figures f = incomestatement::computeFigures(d, p, "", "");
            EXPECT_DOUBLE_EQ(sqliteTotal("select total(HJJE) from wxsj where KID='1' and " + d + range), f.repairIncome) << p.start << d;
            EXPECT_DOUBLE_EQ(sqliteTotal("select total(m.CBDJ*m.SL) from wxsj h, wxmx m where m.DJID=cast(h.ID as text) and h.KID='1' and h." + d + range),
                             f.repairPartsCost)
                << p.start << d;
            EXPECT_DOUBLE_EQ(sqliteTotal("select total(HJJE) from wxsj where KID='3' and RQ" + range), f.salesIncome) << p.start << d;
            EXPECT_DOUBLE_EQ(sqliteTotal("select total(m.CBDJ*m.SL) from wxsj h, wxmx m where m.DJID=cast(h.ID as text) and h.KID='3' and h.RQ" + range),
                             f.salesPartsCost)
                << p.start << d;
        }
    }
    // Parts end where the next begins; only the last is closed, at the period's end.
    const std::vector<incomestatement::PeriodPart> parts = incomestatement::periodParts("wxsj", "RQ", {"2025-01-15", "2025-03-31 23:59"});
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ("2025-01-15", parts[0].period.start);
    EXPECT_EQ("2025-02-01", parts[0].period.end);
    EXPECT_STREQ("<", parts[0].endComparison);
    EXPECT_EQ("2025-02-01", parts[1].period.start);
    EXPECT_EQ("2025-03-31 23:59", parts[1].period.end);
    EXPECT_STREQ("<=", parts[1].endComparison);
    // In ten-day parts the month is cut at its 11th and 21st too, within the values alone.
    std::vector<std::string> edges;
    for (const incomestatement::PeriodPart& p : incomestatement::periodParts("wxsj", "RQ", {"2025-01-15", "2025-03-31 23:59"}, 3))
        edges.push_back(p.period.start + "|" + p.period.end + "|" + p.endComparison);
    EXPECT_EQ((std::vector<std::string>{"2025-01-15|2025-02-01|<", "2025-02-01|2025-02-11|<", "2025-02-11|2025-02-21|<",
                                        "2025-02-21|2025-03-31 23:59|<="}),
              edges);
}

// A read in parts moves the wait sheet's bar forward part by part, up to full at the last.
TEST_F(IncomeStatementParts, TheWaitSheetsBarFollowsThePartsRead)
{
    seedEdges();
    std::vector<int> shown;
    platform::setWaitProgressHandler([&shown](int percent) { shown.push_back(percent); });
    incomestatement::computeFigures("RQ", {"2024-12-15", "2026-03-31 23:59"}, "", "");
    ASSERT_GT(shown.size(), 3u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "each step once";
    EXPECT_GT(shown.front(), 0);
    EXPECT_EQ(100, shown.back());
    shown.clear();
    // A month: its five statements, one part each.
    incomestatement::computeFigures("RQ", {"2025-02-01", "2025-02-28 23:59"}, "", "");
    EXPECT_EQ((std::vector<int>{20, 40, 60, 80, 100}), shown);
    platform::setWaitProgressHandler(nullptr);
}

// Ten years of a busy shop's repair orders; another workstation saves a customer while the report
// over all years reads them. With the rollback journal a writer waits for every reader to let go of
// the file: the report lets go between its months, so the save goes through in a moment rather than
// after the whole report.
TEST_F(IncomeStatementParts, ASaveOnAnotherWorkstationGoesThroughWhileTheReportReads)
{
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 150000) "
        "insert into wxsj (ID, KID, RQ, WGRQ, HJJE, QTF, SH) select 100000 + i, '1', "
        "date('2016-01-01', '+' || (i % 3650) || ' days'), date('2016-01-01', '+' || (i % 3650) || ' days'), i % 97, 1, '0' from n");
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 150000) "
        "insert into wxmx (DJID, KID, CBDJ, SL) select cast(100000 + i as text), '1', 2, 1 from n");
    // The other workstation's saves each wait for one month's read at most, far less than one
    // statement over the whole ten years takes.
    SavingWorkstation other(dir.file("kv_data.wdb"));
    other.start();
    const Figures f = incomestatement::computeFigures("RQ", {"1900-01-01", "2100-12-31 23:59"}, "", "");
    other.stop();
    expectEverySaveWentThrough(other, sqliteTool("select count(*) from khsj where MC = 'other workstation'"));
    EXPECT_DOUBLE_EQ(sqliteTotal("select total(HJJE) from wxsj where KID='1'"), f.repairIncome);
    EXPECT_DOUBLE_EQ(sqliteTotal("select total(m.CBDJ*m.SL) from wxsj h, wxmx m where m.DJID=cast(h.ID as text) and h.KID='1'"), f.repairPartsCost);
}

}  // namespace incomestatementpartstest
