#pragma once
// The report windows on copies of the new database with documents of several kinds, a fixed
// today (2026-12-14 09:30); message boxes, modal windows and pop-up menus answered from a script.
#include "data/tables/freshdb.h"
#include "support/gridinput.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"
#include "support/tabinput.h"
#include "support/testsupport.h"

#include "common/dates.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/record.h"
#include "data/rights.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

class ReportsTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        forms::ensureApplication();
        forms::setEndWhenNoWindowLeft(false);
        lastCurrentTime = platform::makeDateTime(2026, 12, 14, 9, 30);
        platform::setClockForTesting([] { return platform::makeDateTime(2026, 12, 14, 9, 30); });
        currentOperatorId = "1";
        currentOperatorRow.set("QX", "#0000=1#");
        currentStoreId.clear();
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        amountDecimals = 2;
    }
    void TearDown() override
    {
        platform::setClockForTesting(nullptr);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreshDbTest::TearDown();
    }

    static void whenModal(platform::ModalStep step) { platform::scriptedModalSteps().push_back(std::move(step)); }
    // The grid print window stands in by a plain one that records the grid it was opened for.
    static void recordGridPrint(forms::EGrid*& printed)
    {
        registerWindow("GridPrintForm", [&printed](const WindowRequest&) {
            printed = gridToPrint;
            return std::make_unique<forms::Window>("GridPrintForm", 100, 100);
        });
    }
    // The generic document window stands in by a plain one that records the document and kind it
    // was opened for; the next opening closes at once.
    static void recordDocumentOpening(std::string& shownId, std::string& shownKind)
    {
        registerWindow("GenericDocumentForm", [&shownId, &shownKind](const WindowRequest&) {
            shownId = documentId;
            shownKind = documentKindId;
            return std::make_unique<forms::Window>("GenericDocumentForm", 100, 100);
        });
        whenModal([](forms::Window& w) { w.close(); });
    }
    static void answer(const char* caption) { testsupport::answerMessage(caption); }
    static std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const auto& m : platform::shownMessages()) out.push_back(m.text);
        return out;
    }
    static std::string renderingPath(const std::string& name) { return testsupport::renderingPath("reports", name); }

    static void clickButton(forms::Control& button)
    {
        testsupport::click(button.widget());
        forms::pumpEvents();
    }
    // Replaces the box's text as the operator would: select all, type (GBK text).
    static void typeInto(forms::Control& box, const std::string& gbk)
    {
        testsupport::click(box.widget());
        QTest::keyClick(box.widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.widget(), Qt::Key_Delete);
        testsupport::typeGbk(box.widget(), gbk);
        forms::pumpEvents();
    }
    static void clickLink(forms::SimpleHtml& bar, const std::string& code) { clickLinkIn(bar.view(), code); }
    static void clickLink(forms::QTip& tip, const std::string& code) { clickLinkIn(tip.view(), code); }
    static void clickLinkIn(forms::HtmlView& view, const std::string& code)
    {
        const QPoint at = view.linkPosition(code);
        ASSERT_GE(at.x(), 0) << code;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        forms::pumpEvents();
    }
    static void clickTab(forms::PageControl& tabs, int index) { testsupport::clickTab(tabs, index); }
    static void clickHeader(const forms::EGrid& grid, int c)
    {
        QHeaderView* header = testsupport::gridView(grid)->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        forms::pumpEvents();
    }
    // A right click on the control with the menu item (by name) chosen from the menu it pops up.
    static void rightClickChoosing(QWidget* widget, QPoint at, const std::string& item)
    {
        platform::scriptedMenuChoices().push_back(item);
        testsupport::click(widget, at, Qt::RightButton);
        forms::pumpEvents();
    }
    // The window made and loaded as the shell opens it.
    template <class Form>
    static std::unique_ptr<Form> loadedForm()
    {
        auto f = std::make_unique<Form>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    // December 2026 chosen in a report's two date boxes 日期框1 and 日期框2.
    template <class Form>
    static void chooseDecember(Form& f)
    {
        f.日期框1.choose(platform::makeDateTime(2026, 12, 1));
        f.日期框2.choose(platform::makeDateTime(2026, 12, 31));
    }
    // The rows the sqlite3 program gives for the statement, each split at "|".
    std::vector<std::vector<std::string>> sqliteRows(const std::string& sql)
    {
        const std::string out = sqliteTool(sql);
        std::vector<std::vector<std::string>> rows;
        for (std::size_t at = 0; at < out.size();) {
            std::size_t end = out.find('\n', at);
            if (end == std::string::npos) end = out.size();
            const std::string line = out.substr(at, end - at);
            std::vector<std::string> cells;
            std::size_t from = 0;
            for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
                cells.push_back(line.substr(from, bar - from));
            cells.push_back(line.substr(from));
            rows.push_back(cells);
            at = end + 1;
        }
        return rows;
    }
    // Each row's values in the columns, every one followed by "|": rows to compare text for text.
    static std::vector<std::string> rowTexts(const RecordList& rows, const std::vector<const char*>& columns)
    {
        std::vector<std::string> out;
        for (const RecordRow& r : rows) {
            std::string line;
            for (const char* c : columns) line += r.get(c) + "|";
            out.push_back(line);
        }
        return out;
    }
    // The grid that the click hands to the print preview (a stand-in preview window).
    static forms::EGrid* gridPrintedBy(forms::Control& button)
    {
        forms::EGrid* printed = nullptr;
        recordGridPrint(printed);
        clickButton(button);
        return printed;
    }
    // The workbook that the click exports to the file, as openpyxl reads it.
    std::vector<testsupport::ReadSheet> workbookExportedBy(forms::Control& button, const std::string& fileName)
    {
        platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\" + fileName);
        clickButton(button);
        return testsupport::readWorkbookIndependently(dir.file(fileName));
    }
    static std::vector<std::string> column(const forms::EGrid& g, int c)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, c));
        return out;
    }
    static std::vector<std::string> row(const forms::EGrid& g, int r)
    {
        std::vector<std::string> out;
        for (int c = 0; c < g.colCount(); ++c) out.push_back(g.cellText(r, c));
        return out;
    }
};
