#pragma once
// The fixture of printing saved documents: the document and work-order windows over a blank
// database with its shipped templates, the print routines registered, the company set, and the
// previews caught with their grids, PDF files and renderings.
#include "support/documentstate.h"
#include "workorders/window/workorderfixture.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "documents/genericdocumentstate.h"
#include "platform/codepage.h"
#include "platform/datasrc.h"
#include "platform/dialogs.h"
#include "platform/forms/bars.h"
#include "platform/forms/html.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/qtbridge.h"
#include "platform/ini.h"
#include "printing/gridprintform.h"
#include "printing/pdfcheck.h"
#include "printing/printdocument.h"
#include "printing/printpreview.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"

#include <QAction>
#include <QToolBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace printtest {

inline std::string utf8(const std::string& gbk) { return platform::gbkToUtf8(gbk); }

inline void clickPreviewButton(forms::ToolBar& toolbar, const std::string& caption)
{
    auto* bar = static_cast<QToolBar*>(toolbar.widget());
    for (QAction* action : bar->actions())
        if (action->text() == forms::toQ(caption)) {
            testsupport::click(bar->widgetForAction(action));
            return;
        }
    FAIL() << "no button " << caption;
}

// The generic document window's toolbar, clicked with the mouse.
struct DocumentToolbar {
    static void click(const std::string& tag)
    {
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == tag) {
                QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
                QApplication::processEvents();
                return;
            }
        FAIL() << "no button " << tag;
    }
    static void print() { click("print"); }
};

class PrintThroughWindows : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        registerPrintingWindows();
        saved = systemSettings;
        systemSettings.setCompanyName("康维家电维修部");
        systemSettings.setPhone("请填写单位电话");  // the built-in default's phone: never printed
        systemSettings.setServiceTerms("保修三个月");
    }
    void TearDown() override
    {
        systemSettings = saved;
        registerRoutine("printCurrentDocument", {});
        WorkOrderWindowTest::TearDown();
    }

    // The next preview: its grid kept, its pages exported to name.pdf through 导出PDF, its PNG
    // saved when asked, closed with 关闭. Answers the PDF's text through pdfText once done.
    void expectPreview(const std::string& name, bool rendering = false)
    {
        platform::scriptedModalSteps().push_back([this, name, rendering](forms::Window& w) {
            auto* preview = dynamic_cast<PrintPreviewForm*>(&w);
            ASSERT_NE(nullptr, preview) << w.formName();
            previews.push_back(preview->grid());
            if (rendering) {
                const std::string png = testsupport::renderingPath("printing", name);
                ASSERT_TRUE(w.savePng(png));
                const QImage shown = testsupport::readRendering(png);
                const QRect page = testsupport::areaIn(w.widget(), preview->previewWidget());
                EXPECT_GT(testsupport::darkPixels(shown, page), 1000);
                EXPECT_GT(testsupport::pixelsNear(shown, page, qRgb(255, 255, 255), 8), page.width() * page.height() / 8);
            }
            platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\" + name + ".pdf");
            clickPreviewButton(preview->toolbar, "导出PDF");
            clickPreviewButton(preview->toolbar, "关闭");
        });
    }
    std::string pdfText(const std::string& name) { return pdfcheck::pdfText(dir.path() + "/" + name + ".pdf"); }
    static bool shows(const std::string& text, const std::string& gbk) { return text.find(utf8(gbk)) != std::string::npos; }
    std::string sysIniAsIconvReadsIt()
    {
        return pdfcheck::commandSays("iconv -f GBK -t UTF-8 '" + dir.path() + "/sys.ini'");
    }
    // A click on the balloon's link of that code, where the operator's mouse meets it.
    static void clickBalloonLink(forms::QTip& balloon, const std::string& code)
    {
        ASSERT_TRUE(balloon.shown());
        const QPoint at = balloon.view().linkPosition(code);
        ASSERT_GE(at.x(), 0) << code << "\n" << balloon.text();
        testsupport::click(balloon.view().viewport(), at);
        QApplication::processEvents();
    }
    // A second template of the kind: one cell with the document's number and the text given.
    void addTemplate(int id, const std::string& kind, const std::string& name, const std::string& mark, const std::string& category = "")
    {
        platform::DataSrc g;
        g.setSize(1, 2);
        g.setText(1, 1, mark);
        g.setText(1, 2, "%单号_wxsj.BH%");
        storeTemplate(id, kind, name, g, 0, category);
    }
    // The grid stored as a template of the kind with that body row.
    void storeTemplate(int id, const std::string& kind, const std::string& name, const platform::DataSrc& g, int bodyRow,
                       const std::string& category = "")
    {
        run("insert into dylb (ID, MC, KID, LBBM, WJM, HLX, XT, FKID, BZ, BBWB) values (" + std::to_string(id) + ", '" + name +
            "', '" + kind + "', '" + category + "', 'X.frf', '" + std::to_string(bodyRow) + "', '', '', " +
            blobSql(platform::saveGridFile(g)) + ", '')");
    }
    // A grid of the size whose columns are 50 mm wide.
    static platform::DataSrc templateGrid(int rows, int cols)
    {
        platform::DataSrc g;
        g.setSize(rows, cols);
        for (int c = 1; c <= cols; ++c) g.setColumnWidth(c, 500);
        return g;
    }

    SystemSettings saved;
    std::vector<platform::DataSrc> previews;
};

}  // namespace printtest
