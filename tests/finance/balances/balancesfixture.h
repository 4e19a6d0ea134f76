/*
 * Holds the clock at 14 December 2026, 9:30, and signs in operator 1 before each test, on top of
 * what the base fixture prepares. The helpers read a grid into string vectors for whole
 * comparisons, send real mouse events to links, tabs and headers, build records to post and read
 * balances back from the database. Link and header clicks pump events before returning, so a test
 * can check the result on its next line.
 */
#pragma once
// The opening balances, the partner balances with their ledger and the daily income and expense
// list on copies of the new database: a fixed today, and the helpers their tests share.
#include "finance/financefixture.h"

#include "common/dates.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "platform/datetime.h"
#include "platform/forms/bars.h"
#include "common/listwindow/listwindow.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/htmlview.h"
#include "support/gridinput.h"
#include "support/tabinput.h"

#include <QHeaderView>
#include <QTest>

#include <string>
#include <vector>

class BalancesTest : public FinanceTest {
protected:
    void SetUp() override
    {
        // The base comes first because the operator and clock set below must stand over whatever
        // it prepares.
        FinanceTest::SetUp();
        lastCurrentTime = platform::makeDateTime(2026, 12, 14, 9, 30);
        platform::setClockForTesting([] { return platform::makeDateTime(2026, 12, 14, 9, 30); });
        currentOperatorId = "1";
        currentOperatorRow.set("QX", "#0000=1#");
    }
    void TearDown() override
    {
        platform::setClockForTesting(nullptr);
        FinanceTest::TearDown();
    }
    static std::vector<std::string> column(const forms::EGrid& g, int c)
    {
        std::vector<std::string> out;
        // Row 0 is the header, so an empty list gives an empty vector.
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, c));
        return out;
    }
    static std::vector<std::string> row(const forms::EGrid& g, int r)
    {
        std::vector<std::string> out;
        for (int c = 0; c < g.colCount(); ++c) out.push_back(g.cellText(r, c));
        return out;
    }
    static void clickLink(forms::SimpleHtml& bar, const std::string& code)
    {
        forms::HtmlView& view = bar.view();
        const QPoint at = view.linkPosition(code);
        // A failed ASSERT returns from this helper only; the calling test carries on without the
        // click.
        ASSERT_GE(at.x(), 0) << code;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        forms::pumpEvents();
    }
    static void clickTab(forms::PageControl& tabs, int index) { testsupport::clickTab(tabs, index); }
    static QPoint headerPoint(const forms::EGrid& grid, int c)
    {
        QHeaderView* header = testsupport::gridView(grid)->horizontalHeader();
        return QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    }
    static void clickHeader(const forms::EGrid& grid, int c)
    {
        QTest::mouseClick(testsupport::gridView(grid)->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(grid, c));
        forms::pumpEvents();
    }
    static void doubleClickHeader(const forms::EGrid& grid, int c)
    {
        QTest::mouseDClick(testsupport::gridView(grid)->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(grid, c));
        forms::pumpEvents();
    }
    // A partner's YE beside what its postings make of it, as sqlite3 reads them.
    std::string balanceAndPostings(const std::string& partnerId)
    {
        // Postings to 19 add and those to 101 subtract: an opening of -40 is one 101 row of 40 and
        // reads "-40.0|-40.0".
        return sqliteTool("select YE, (select ifnull(sum(case ZHID when '19' then JE when '101' then -JE else 0 end), 0) from djfygl "
                          "where DWID = '" + partnerId + "') from khsj where ID = '" + partnerId + "'");
    }
    static RecordRow record(std::initializer_list<std::pair<const char*, const char*>> fields)
    {
        RecordRow r;
        for (const auto& [name, value] : fields) r.set(name, value);
        // Set after the caller's fields, so these three win; a test that needs another store sets
        // MDID on the returned record.
        r.set("RQ", "2026-12-14");
        r.set("ZDYGID", "1");
        r.set("MDID", "1");
        return r;
    }
};
