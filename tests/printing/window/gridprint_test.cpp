// The print preview, the print-settings dialog and GridPrintForm as an operator meets them: the
// partner list's 打印 opens the preview of its grid, whose PDF pdftotext reads back.
#include "masterdata/partners/partnerfixture.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "masterdata/partners/partnerlistform.h"
#include "platform/codepage.h"
#include "platform/forms/bars.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/qtbridge.h"
#include "printing/gridprintform.h"
#include "printing/printpreview.h"
#include "printing/printsettings.h"
#include "printing/pdfcheck.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGraphicsView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace gridprinttest {

// The PDF text is searched as UTF-8 while the literals here are handed over as GBK, so an expected
// word has to pass through this before it goes to find(); the unconverted bytes of a Chinese word
// would not match even when the word is printed.
std::string gridPrintUtf8(const std::string& gbk) { return platform::gbkToUtf8(gbk); }

// The toolbar's button with that caption, clicked as the operator clicks it.
void clickToolButton(forms::ToolBar& toolbar, const std::string& caption)
{
    // Finds the action by its exact caption and clicks the widget the bar made for it, so the
    // click takes the operator's route instead of triggering the action directly. The first match
    // ends the search. A failed ASSERT or the FAIL below leaves this helper alone: the calling
    // test runs on.
    auto* bar = static_cast<QToolBar*>(toolbar.widget());
    for (QAction* action : bar->actions())
        if (action->text() == forms::toQ(caption)) {
            QWidget* button = bar->widgetForAction(action);
            ASSERT_NE(nullptr, button) << caption;
            testsupport::click(button);
            return;
        }
    FAIL() << "no button " << caption;
}

// Leaves paper, orientation and margins to the caller, and each test using it calls setPrintInf
// first. The address in row 3 is the text two PDF tests look for, so changing it here breaks them.
platform::DataSrc smallTemplate()
{
    platform::DataSrc g;
    g.setSize(3, 2);
    g.setColumnWidth(1, 500);
    g.setColumnWidth(2, 700);
    g.setText(1, 1, "派工单");
    g.merge(1, 1, 1, 2);
    g.setAlignment({1, 1, 1, 1}, 5);
    g.setText(2, 1, "客户");
    g.setText(2, 2, "王先生");
    g.setText(3, 1, "地址");
    g.setText(3, 2, "和平路12号");
    g.addBorders({1, 1, 3, 2}, platform::border::All);
    return g;
}

// The base fixture comes up first, then the printing windows are registered so that the list's 打印
// can open its form by name. Shown messages are shared state: they are cleared on both sides of a
// test, because the settings test counts exactly one message.
class GridPrintTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        registerPrintingWindows();
        platform::clearShownMessages();
    }
    void TearDown() override
    {
        platform::clearShownMessages();
        PartnerTest::TearDown();
    }
};

}  // namespace gridprinttest

using namespace gridprinttest;

TEST_F(GridPrintTest, ThePartnerListsPrintOpensThePreviewOfItsGrid)
{
    // Both IDs begin with 98765, and no other field does. Searching the PDF for those five digits
    // later shows whether the hidden ID column leaked into the print.
    partner("987651", "DW-01", "甲电器行", "00000003#");
    partner("987652", "DW-02", "乙维修站", "00000003#");
    PartnerListForm list;
    list.load();
    QApplication::setActiveWindow(list.widget());
    const std::string pdfPath = dir.gbkPath() + "\\partners.pdf";
    // The checks on the preview sit in a callback that runs when a modal window opens. If 打印
    // opened nothing, none of them would run and none would fail, so this flag is asserted
    // afterwards.
    bool stepRan = false;
    int orientation = -1;
    // Queued before the click, because the preview opens and runs the step inside the click
    // itself. That also keeps the locals captured by reference alive while the step runs.
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        stepRan = true;
        ASSERT_EQ("GridPrintForm", w.formName());
        auto& preview = static_cast<PrintPreviewForm&>(w);
        EXPECT_EQ(1, preview.pageCount());
        // The shown columns only: the ID column of width 0 is left out.
        EXPECT_EQ("编号", preview.grid().text(1, 2));
        // List column 0 becomes print column 1, which is why the first caption stands at (1, 2)
        // above. With one column of width 0 left out, the print grid is one column narrower than
        // the list.
        EXPECT_EQ(list.grid.colCount() - 1, preview.grid().colCount());
        orientation = preview.grid().printInf().orientation;
        ASSERT_TRUE(w.savePng(testsupport::renderingPath("printing", "partner_list_preview")));
        const QImage shown = testsupport::readRendering(testsupport::renderingPath("printing", "partner_list_preview"));
        const QRect page = testsupport::areaIn(w.widget(), preview.previewWidget());
        // Two checks on the picture: at least an eighth of the view must be near white, which
        // shows a page was painted, and more than 200 dark pixels must lie on it, which shows the
        // page is not empty.
        EXPECT_GT(testsupport::pixelsNear(shown, page, qRgb(255, 255, 255), 8), page.width() * page.height() / 8);
        EXPECT_GT(testsupport::darkPixels(shown, page), 200);

        // The export asks for its file during the click, so the answer has to be waiting in the
        // queue beforehand.
        platform::scriptedFileChoices().push_back(pdfPath);
        clickToolButton(preview.toolbar, "导出PDF");
        testsupport::key(w.widget(), Qt::Key_Escape);
        EXPECT_FALSE(w.loaded());
    });
    clickToolButton(list.toolbar, "打印");
    ASSERT_TRUE(stepRan);
    // gridToPrint hands the list's grid to the form through a global. It must be null again once
    // the preview is done, or a later form could be built from a grid whose list is already gone.
    EXPECT_EQ(nullptr, gridToPrint);

    const std::string text = pdfcheck::pdfText(dir.path() + "/partners.pdf");
    for (const char* word : {"编号", "单位名称", "DW-01", "甲电器行", "DW-02", "乙维修站"})
        EXPECT_NE(std::string::npos, text.find(gridPrintUtf8(word))) << word << "\n" << text;
    EXPECT_EQ(std::string::npos, text.find("98765")) << text;
    // A4, across when the columns are wider than a portrait page, as the partner list's are.
    const pdfcheck::PdfInfo info = pdfcheck::pdfInfo(dir.path() + "/partners.pdf");
    EXPECT_EQ(1, orientation);
    // PDF sizes are in points, 72 to the inch: 297 mm / 25.4 x 72 = 841.9 and 210 mm gives 595.3.
    // The wide side comes first on a landscape page.
    EXPECT_NEAR(841.9, info.width, 0.5);
    EXPECT_NEAR(595.3, info.height, 0.5);
}

TEST_F(GridPrintTest, AWideGridPrintsLandscapeAndScaledWithItsCaptionsOnEveryPage)
{
    PartnerListForm list;
    list.load();
    forms::EGrid& g = list.grid;
    // Row 0 holds the captions, so 121 rows make room for the 120 numbered ones, enough to run
    // over more than one page.
    g.setRowCount(121);
    for (int r = 1; r <= 120; ++r) g.setCellText(r, 1, "行" + std::to_string(r));
    g.setColumnKind(3, forms::column::Number);
    g.setColumnDecimals(3, 2);
    g.setCellText(1, 3, "7.5");
    g.setAlignment(1, 3, 1, 3, 3);
    g.setCellTextColour(2, 2, 0x0000FF);
    // Widened until even a landscape page is too narrow, which forces a scale below 1. The loop
    // stops before the last column, whose width stays as load() left it.
    for (int c = 1; c < g.colCount() - 1; ++c) g.setColumnWidth(c, 150);

    platform::DataSrc grid = listGridToDataSrc(g);
    // Grid row 0 and column 0 are the first row and column of the print grid.
    EXPECT_EQ("7.50", grid.text(2, 4));
    // List cell (1, 3) is print cell (2, 4). The two grids number their alignments differently:
    // the 3 set on the list is expected as 6 here, so the conversion translates the code and does
    // not copy it.
    EXPECT_EQ(6, grid.cell(2, 4).alignment);
    EXPECT_EQ(0x0000FFu, grid.cell(3, 3).textColour);
    EXPECT_EQ(1, grid.cell(1, 2).fontStyle);
    // The result is split in two: the orientation is read from the grid's own print settings, the
    // scale and the repeated header rows from the returned options. Writing the PDF needs both.
    const GridPrintOptions options = fitListGridToPaper(grid);
    EXPECT_EQ(1, grid.printInf().orientation);
    EXPECT_LT(options.scale, 1.0);
    EXPECT_EQ(1, options.headerRows);

    // The form picks up its grid from the global while it is being made, and the pointer is
    // cleared straight after. From here on the test reads the form's own print grid.
    gridToPrint = &g;
    std::unique_ptr<forms::Window> form = makeGridPrintForm();
    gridToPrint = nullptr;
    ASSERT_NE(nullptr, form);
    const std::string pdf = dir.gbkPath() + "\\wide.pdf";
    ASSERT_TRUE(writeGridPdf(static_cast<PrintPreviewForm&>(*form).grid(), pdf, options));
    const pdfcheck::PdfInfo info = pdfcheck::pdfInfo(dir.path() + "/wide.pdf");
    EXPECT_NEAR(841.9, info.width, 0.5);  // landscape A4
    EXPECT_NEAR(595.3, info.height, 0.5);
    const int pages = static_cast<PrintPreviewForm&>(*form).pageCount();
    ASSERT_GT(pages, 1);
    for (int p = 1; p <= pages; ++p) {
        // Each page is read alone, from p to p, so the captions of page 1 cannot stand in for
        // captions lost on page 2. The page count comes from the form and the text from the file,
        // which ties the two together.
        const std::string page = pdfcheck::pdfText(dir.path() + "/wide.pdf", p, p);
        EXPECT_NE(std::string::npos, page.find(gridPrintUtf8("单位名称"))) << p;
    }
}

TEST_F(GridPrintTest, ATemplatesPreviewZoomsAndExports)
{
    platform::DataSrc g = smallTemplate();
    // The fields are paper, orientation and four margins in tenths of a millimetre, then two more
    // left at 0. As these tests use them, paper 1 is A3, 2 is A4 and 3 is A5; orientation 0 is
    // portrait and 1 landscape; 100 is 10 mm.
    g.setPrintInf({3, 0, 100, 100, 100, 100, 0, 0});
    const std::string pdfPath = dir.gbkPath() + "\\template.pdf";
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& preview = static_cast<PrintPreviewForm&>(w);
        EXPECT_EQ("打印预览", w.caption());
        // Taken before zooming, because 缩小 must undo 放大 exactly: one step in and one step out
        // return to the same percentage, without rounding drift.
        const int before = preview.zoomPercent();
        clickToolButton(preview.toolbar, "放大");
        EXPECT_GT(preview.zoomPercent(), before);
        clickToolButton(preview.toolbar, "缩小");
        EXPECT_EQ(before, preview.zoomPercent());
        ASSERT_TRUE(w.savePng(testsupport::renderingPath("printing", "template_preview")));
        const QImage shown = testsupport::readRendering(testsupport::renderingPath("printing", "template_preview"));
        EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(w.widget(), preview.previewWidget())), 200);
        // Cancelled export: nothing written; then a real one.
        clickToolButton(preview.toolbar, "导出PDF");
        // The click before this one found no choice queued, which counts as a cancelled dialog.
        // Queuing the path any earlier would let that first click use it up.
        platform::scriptedFileChoices().push_back(pdfPath);
        clickToolButton(preview.toolbar, "导出PDF");
        // 打印 offers the print dialog (with no printer on a machine, says so instead).
        clickToolButton(preview.toolbar, "打印");
        // Either outcome passes, since it depends on the machine having a printer. The emptiness
        // tests must come before back(), which is undefined on an empty container.
        const auto& modals = platform::shownModals();
        const bool offered = !modals.empty() && modals.back().form == "PrintDialog";
        const bool toldNone = !platform::shownMessages().empty() && platform::shownMessages().back().text == "没有可用的打印机。";
        EXPECT_TRUE(offered || toldNone);
        clickToolButton(preview.toolbar, "关闭");
        EXPECT_FALSE(w.loaded());
    });
    showPrintPreview(g);
    const std::string text = pdfcheck::pdfText(dir.path() + "/template.pdf");
    EXPECT_NE(std::string::npos, text.find(gridPrintUtf8("和平路12号"))) << text;
    EXPECT_NEAR(419.5, pdfcheck::pdfInfo(dir.path() + "/template.pdf").width, 0.5);  // A5 portrait
}

// Shows and hides of the preview's scroll bars: each one resizes the pages' view.
struct ScrollBarFlips : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // One counter serves both scroll bars. Returning false lets the event go on to the bar, so
        // watching it does not change how it behaves.
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) ++count;
        return false;
    }
};

// A landscape page fitted to the width of a view whose height it nearly fills: the preview keeps
// still at every height, and 导出PDF through the real save dialog, typed into as the operator does,
// returns with the file written.
TEST_F(GridPrintTest, ThePdfExportThroughTheSaveDialogReturnsAndThePreviewKeepsStill)
{
    platform::DataSrc g = smallTemplate();
    g.setPrintInf({2, 1, 100, 100, 100, 100, 0, 0});
    bool stepRan = false, dialogSeen = false, timedOut = false;
    std::vector<int> restlessHeights;
    // The -1 marks a dialog that was never measured. It would pass the check for at most 2 flips,
    // so dialogSeen has to be asserted beside it.
    int flipsWhileSaving = -1;
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        stepRan = true;
        auto& preview = static_cast<PrintPreviewForm&>(w);
        auto* pages = preview.previewWidget()->findChild<QGraphicsView*>();
        ASSERT_NE(nullptr, pages);
        ScrollBarFlips flips;
        pages->verticalScrollBar()->installEventFilter(&flips);
        pages->horizontalScrollBar()->installEventFilter(&flips);
        const int width = w.outerWidth(), frame = w.outerHeight() - w.clientHeight();
        // Tries 34 heights, 600, 603 and so on to 699. After each resize the first pump lets the
        // layout settle, then the count restarts; up to 2 flips in the second pump are accepted,
        // more means that showing a bar and hiding it keep causing each other.
        for (int pane = 600; pane <= 700; pane += 3) {
            w.setOuterSize(width, pane + 30 + frame);
            forms::pumpEventsFor(15);
            flips.count = 0;
            forms::pumpEventsFor(15);
            if (flips.count > 2) restlessHeights.push_back(preview.previewWidget()->height());
        }
        // A view that never keeps still takes no input: no dialog is tried over it.
        if (!restlessHeights.empty()) return w.close();
        // 642 is 600 + 14 x 3, one of the heights the loop has just found to keep still.
        w.setOuterSize(width, 642 + 30 + frame);
        forms::pumpEvents();
        ASSERT_TRUE(w.savePng(testsupport::renderingPath("printing", "landscape_preview")));

        // With blocking on, the real save dialog opens and the click on 导出PDF does not return
        // until it closes. Whatever drives or ends the dialog must therefore be scheduled before
        // that click.
        platform::setModalWindowsBlock(true);
        // The save dialog, once open: the name typed into it, Enter; a watchdog ends a dialog that
        // takes no input.
        std::function<void()> drive = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The dialog does not exist yet on the first calls, so the function puts itself back
            // on the timer every 20 ms until a file dialog is the active modal window. It runs
            // inside the dialog's own event loop.
            if (!dialog) return QTimer::singleShot(20, drive);
            dialogSeen = true;
            flips.count = 0;
            forms::pumpEventsFor(100);
            flipsWhileSaving = flips.count;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nullptr, name);
            name->setFocus();
            testsupport::typeGbk(name, dir.path() + "/横向.pdf");
            testsupport::key(name, Qt::Key_Return);
        };
        QTimer::singleShot(0, drive);
        // Rejecting the dialog after 15 seconds lets the blocked click return, so a dialog that
        // takes no input ends as a failed check and not as a hanging run. The timer is local to
        // the step and cannot fire after it.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            if (QWidget* open = QApplication::activeModalWidget(); open && qobject_cast<QFileDialog*>(open)) {
                timedOut = true;
                static_cast<QFileDialog*>(open)->reject();
            }
        });
        watchdog.start(15000);
        clickToolButton(preview.toolbar, "导出PDF");
        platform::setModalWindowsBlock(false);
        clickToolButton(preview.toolbar, "关闭");
    });
    showPrintPreview(g);
    // Repeated outside the step because the switch is global: however the step ended, later tests
    // must not inherit blocking windows.
    platform::setModalWindowsBlock(false);
    ASSERT_TRUE(stepRan);
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(restlessHeights.empty()) << "the pages' view resizes itself without end at heights " << restlessHeights.size();
    EXPECT_LE(flipsWhileSaving, 2);
    const std::string text = pdfcheck::pdfText(dir.path() + "/" + gridPrintUtf8("横向.pdf"));
    EXPECT_NE(std::string::npos, text.find(gridPrintUtf8("和平路12号"))) << text;
    EXPECT_NEAR(841.9, pdfcheck::pdfInfo(dir.path() + "/" + gridPrintUtf8("横向.pdf")).width, 0.5);
}

TEST_F(GridPrintTest, PrintSettingsDialogConfirmsCancelsAndRefusesBadMargins)
{
    platform::DataSrc g = smallTemplate();
    g.setPrintInf({2, 0, 100, 100, 100, 100, 0, 0});
    // Cancel changes nothing, even after edits.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& f = static_cast<PrintSettingsForm&>(w);
        EXPECT_EQ("A4", f.paperBox.itemText(f.paperBox.currentIndex()));
        EXPECT_TRUE(f.portrait.checked());
        EXPECT_EQ("10", f.topBox.text());
        // The box shows millimetres, 10 for a stored 100. The 30 typed here would be stored as
        // 300; that the grid still holds 100 after Cancel shows that edits stay in the dialog
        // until it is confirmed.
        f.topBox.setText("30");
        testsupport::click(f.cancelButton.widget());
    });
    EXPECT_FALSE(buildPageSetupText(g));
    EXPECT_EQ(100, g.printInf().top);

    // A bad margin is refused with a message and the dialog stays; then A3, landscape, 12.5 mm.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& f = static_cast<PrintSettingsForm&>(w);
        ASSERT_TRUE(w.savePng(testsupport::renderingPath("printing", "print_settings")));
        f.leftBox.setText("-3");
        testsupport::click(f.okButton.widget());
        EXPECT_TRUE(w.loaded());
        ASSERT_EQ(1u, platform::shownMessages().size());
        EXPECT_EQ("页边距请输入0到1000之间的毫米数。", platform::shownMessages()[0].text);
        f.leftBox.setText("12.5");
        // Chosen by its text, not by a fixed index, so the order of the paper list can change
        // without breaking the test.
        for (int i = 0; i < f.paperBox.count(); ++i)
            if (f.paperBox.itemText(i) == "A3") f.paperBox.choose(i);
        testsupport::click(f.landscape.widget());
        testsupport::click(f.okButton.widget());
        EXPECT_FALSE(w.loaded());
    });
    EXPECT_TRUE(buildPageSetupText(g));
    // 12.5 mm is stored as 125 in the first margin, the left one. The refused -3 left no trace and
    // the other three margins keep their 100.
    EXPECT_EQ((platform::PrintInf{1, 1, 125, 100, 100, 100, 0, 0}), g.printInf());

    // The preview's 页面设置 shows the pages anew on the paper chosen.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& preview = static_cast<PrintPreviewForm&>(w);
        // This click opens the settings dialog, which takes the second queued step and finishes
        // before the next line runs. The two steps must stay queued in this order. The grid
        // arrives as A3 landscape from the part above, so both values checked next have really
        // changed.
        clickToolButton(preview.toolbar, "页面设置");
        EXPECT_EQ(0, preview.grid().printInf().orientation);
        EXPECT_EQ(2, preview.grid().printInf().paper);
    });
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& f = static_cast<PrintSettingsForm&>(w);
        for (int i = 0; i < f.paperBox.count(); ++i)
            if (f.paperBox.itemText(i) == "A4") f.paperBox.choose(i);
        testsupport::click(f.portrait.widget());
        testsupport::click(f.okButton.widget());
    });
    showPrintPreview(g);
}
