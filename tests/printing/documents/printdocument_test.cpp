// Saved documents printed as the operator prints them: the toolbar's 打印 and the template entries
// of the balloon menu in the generic document and work-order windows, through the shipped system
// templates of a blank database, the preview's PDF read back by pdftotext and sys.ini by iconv.
#include "workorders/window/workorderfixture.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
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

namespace printdocumenttest {

std::string utf8(const std::string& gbk) { return platform::gbkToUtf8(gbk); }

void clickPreviewButton(forms::ToolBar& toolbar, const std::string& caption)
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
        for (const auto& ref : documentToolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == tag) {
                QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
                QApplication::processEvents();
                return;
            }
        FAIL() << "no button " << tag;
    }
    static void print() { click("print"); }
};

std::string hexOf(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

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
        run("insert into dylb (ID, MC, KID, LBBM, WJM, HLX, XT, FKID, BZ, BBWB) values (" + std::to_string(id) + ", '" + name +
            "', '" + kind + "', '" + category + "', 'X.frf', '0', '', '', X'" + hexOf(platform::saveGridFile(g)) + "', '')");
    }

    SystemSettings saved;
    std::vector<platform::DataSrc> previews;
};

TEST_F(PrintThroughWindows, AGoodsDocumentPrintsThroughItsShippedTemplate)
{
    const std::string id = storeDocument("2", "BH, DWID, YGID, RQ, HJJE|'JH-0007', '5', '9', '2024-03-05', 1234.5",
                                         {"12:2:500", "15:-2:4.5", "16:1:234.5"});
    open("2", id, [&](GenericDocumentForm&) {
        expectPreview("goods_document");
        DocumentToolbar::print();
    });
    ASSERT_EQ(1u, previews.size());
    const std::string text = pdfText("goods_document");
    for (const char* word : {"康维家电维修部", "进货单", "JH-0007", "华南配件供应商", "2024-03-05", "压缩机", "电容", "遥控器",
                             "PJ-0012", "壹仟贰佰叁拾肆点伍", "合计金额大写"})
        EXPECT_TRUE(shows(text, word)) << word << "\n" << text;
    // The returned line's quantity prints positive; nothing of a placeholder or reference is left.
    EXPECT_EQ(std::string::npos, text.find("-2")) << text;
    EXPECT_EQ(std::string::npos, text.find("%")) << text;
    // Three line rows in the body row's place, each formatted like it.
    const platform::DataSrc& g = previews[0];
    EXPECT_EQ("压缩机", g.text(6, 2));
    EXPECT_EQ("电容", g.text(7, 2));
    EXPECT_EQ("遥控器", g.text(8, 2));
    EXPECT_EQ("合计金额大写", g.text(9, 1));
    EXPECT_EQ(g.cell(6, 3).borders, g.cell(8, 3).borders);
    EXPECT_TRUE(platform::shownMessages().empty());
    // The template printed is remembered for the window's key, as another reader sees sys.ini.
    EXPECT_NE(std::string::npos, sysIniAsIconvReadsIt().find(utf8("[打印选中项]\r\n进销2=2"))) << sysIniAsIconvReadsIt();
}

TEST_F(PrintThroughWindows, TheBalloonsChoiceWinsAndBecomesTheDefault)
{
    addTemplate(40, "2", "简易进货单", "简易样式");
    const std::string id = storeDocument("2", "BH, DWID|'JH-0008', '5'", {"12:1:10"});
    open("2", id, [&](GenericDocumentForm& form) {
        DocumentToolbar::click("xl2");
        expectPreview("chosen");
        clickBalloonLink(form.气球提示框1, "40");
        expectPreview("after");
        DocumentToolbar::print();
    });
    ASSERT_EQ(2u, previews.size());
    EXPECT_TRUE(shows(pdfText("chosen"), "简易样式")) << pdfText("chosen");
    EXPECT_TRUE(shows(pdfText("after"), "简易样式")) << pdfText("after");
    EXPECT_TRUE(shows(pdfText("after"), "JH-0008"));
    EXPECT_EQ("40", platform::getPrivateProfileString("打印选中项", "进销2", "", sysIniPath));
}

TEST_F(PrintThroughWindows, TheRefusalsOfTheTemplateChoice)
{
    // A new document is refused before any template is looked at.
    open("2", "", [&](GenericDocumentForm&) { DocumentToolbar::print(); });
    EXPECT_EQ(std::vector<std::string>{"打印前请先保存数据！"}, messages());

    // A remembered template that is gone: the file error on every print, the choice kept.
    platform::clearShownMessages();
    platform::writePrivateProfileString("打印选中项", "进销2", "99", sysIniPath);
    const std::string id = storeDocument("2", "BH|'JH-0009'", {});
    open("2", id, [&](GenericDocumentForm&) { DocumentToolbar::print(); });
    EXPECT_EQ(std::vector<std::string>{"读取文件出错,可能外部数据被改名或删除！"}, messages());
    EXPECT_EQ("99", platform::getPrivateProfileString("打印选中项", "进销2", "", sysIniPath));

    // A kind without templates and without a remembered choice.
    platform::clearShownMessages();
    run("delete from dylb where KID = '3'");
    const std::string sale = storeDocument("3", "BH|'XS-0001'", {});
    open("3", sale, [&](GenericDocumentForm&) { DocumentToolbar::print(); });
    EXPECT_EQ(std::vector<std::string>{"此类单据您还没有设置打印单！"}, messages());
    EXPECT_TRUE(previews.empty());
}

TEST_F(PrintThroughWindows, ABlankDatabasePrintsAWorkOrderThroughItsToolbarAndBalloon)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, YDDH, LXDZ, YZBM, BX, SH, DQPP, DQXH, BXGZ, RQ, HJJE) values"
        " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '', '和平路12号', '', '保外', '', '美的', 'KFR-35',"
        " '不制冷', '2024-03-05 10:30', 280)");
    run("insert into wxmx (DJID, PJID, SL, DJ, JE, ZT, KFID) values ('40', '12', 1, 250, 250, '', '1'), ('40', '15', 2, 15, 30, '', '1')");
    openOrder("40", [&](WorkOrderForm& form) {
        expectPreview("work_order_preview", true);
        click(workOrderMainToolbarButtons, "print");
        // The shipped template is listed in the balloon menu and prints from there as well.
        click(workOrderMainToolbarButtons, "xl2");
        expectPreview("work_order_again");
        clickBalloonLink(form.气球提示框1, "1");
    });
    ASSERT_EQ(2u, previews.size());
    const std::string text = pdfText("work_order_preview");
    for (const char* word : {"康维家电维修部", "维修单", "WX-0040", "李四家电", "13800000000", "和平路12号", "美的", "KFR-35",
                             "不制冷", "压缩机", "电容", "贰佰捌拾", "保修三个月"})
        EXPECT_TRUE(shows(text, word)) << word << "\n" << text;
    EXPECT_FALSE(shows(text, "请填写单位电话")) << text;
    EXPECT_EQ(std::string::npos, text.find("%")) << text;
    EXPECT_EQ(text, pdfText("work_order_again"));
    EXPECT_EQ("1", platform::getPrivateProfileString("打印选中项", "01", "", sysIniPath));
}

TEST_F(PrintThroughWindows, AWorkOrderWithoutPartsLosesItsBodyRow)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, YDDH, LXDZ, YZBM, BX, SH) values"
        " (41, 'WX-0041', 41, '1', '2', '0', '7', '王五', '1', '', '', '', '保外', '')");
    openOrder("41", [&](WorkOrderForm&) {
        expectPreview("work_order_no_parts");
        click(workOrderMainToolbarButtons, "print");
    });
    ASSERT_EQ(1u, previews.size());
    platform::DataSrc shipped;
    ASSERT_TRUE(platform::loadGridFile(stored("select BZ from dylb where ID = 1"), shipped));
    // The body row is gone, the rows below it moved up by one.
    EXPECT_EQ(shipped.rowCount() - 1, previews[0].rowCount());
    const int body = std::stoi(scalar("select HLX from dylb where ID = 1"));
    EXPECT_EQ("合计金额大写", previews[0].text(body, 1));
    EXPECT_EQ("零", previews[0].text(body, 2));
    EXPECT_TRUE(shows(pdfText("work_order_no_parts"), "WX-0041"));
}

}  // namespace printdocumenttest
