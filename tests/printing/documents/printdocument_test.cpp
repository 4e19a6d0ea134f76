// Saved documents printed as the operator prints them: the toolbar's 打印 and the template entries
// of the balloon menu in the generic document and work-order windows, through the shipped system
// templates of a blank database, the preview's PDF read back by pdftotext and sys.ini by iconv.
#include "printing/documents/printfixture.h"

#include "data/sqltext.h"
#include "platform/datasrc.h"
#include "platform/ini.h"
#include "printing/printdata.h"
#include "printing/templatedesigner.h"
#include "platform/templatexml.h"
#include "printing/templatetext.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace printdocumenttest {

using namespace printtest;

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

// A run folder as start-up has always made it, its folder of templates spelt "report": the work
// order prints through the print file written there, and the designer opens the template in it.
TEST_F(PrintThroughWindows, AFreshRunFolderPrintsAndOpensTheDesigner)
{
    ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\report"));
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, YDDH, LXDZ, YZBM, BX, SH) values"
        " (42, 'WX-0042', 42, '1', '2', '0', '7', '赵六', '1', '', '', '', '保外', '')");
    int designerOpened = 0;
    std::string workingFile;
    openOrder("42", [&](WorkOrderForm& form) {
        expectPreview("fresh_folder");
        testsupport::click(button(workOrderMainToolbarButtons, "print")->widget());
        QApplication::processEvents();
        platform::scriptedModalSteps().push_back([&](forms::Window& w) {
            auto* designer = dynamic_cast<PrintTemplateForm*>(&w);
            ASSERT_NE(nullptr, designer) << w.formName();
            ++designerOpened;
            EXPECT_EQ("您现在打开的是：" + reportFolder() + "\\" + currentPrintTemplateFile, designer->状态条1.partText(0));
            platform::DataSrc shipped;
            ASSERT_TRUE(platform::loadGridFile(stored("select BZ from dylb where ID = 1"), shipped));
            EXPECT_GT(shipped.rowCount(), 5);
            EXPECT_EQ(shipped.rowCount(), designer->cells().rowCount());
            EXPECT_EQ(shipped.colCount(), designer->cells().colCount());
            workingFile = currentPrintTemplateFile;
        });
        testsupport::click(button(workOrderMainToolbarButtons, "xl2")->widget());
        QApplication::processEvents();
        clickBalloonLink(form.气球提示框1, "样式设计");
    });
    EXPECT_EQ(std::vector<std::string>{}, messages());
    ASSERT_EQ(1u, previews.size());
    EXPECT_TRUE(shows(pdfText("fresh_folder"), "WX-0042")) << pdfText("fresh_folder");
    EXPECT_EQ(1, designerOpened);
    // One folder: the print file and the designer's working file are in the one start-up made.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/report/bb.frf"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/RePort"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/report/" + utf8(workingFile))) << utf8(workingFile);
}

// The order a shop prints is the finished, audited one: its print button and the arrow of the
// print options answer the operator's clicks, with the kind's template and without any.
TEST_F(PrintThroughWindows, AnAuditedWorkOrderPrintsFromItsButtonAndItsOptions)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, YDDH, LXDZ, YZBM, BX, SH) values"
        " (43, 'WX-0043', 43, '1', '2', '0', '7', '孙七', '1', '', '', '', '保外', '3')");
    platform::writePrivateProfileString("打印自动保存", "01", "真", sysIniPath);
    openOrder("43", [&](WorkOrderForm& form) {
        ASSERT_TRUE(form.图形按钮_审核图.visible());
        expectPreview("audited_order");
        testsupport::click(button(workOrderMainToolbarButtons, "print")->widget());
        QApplication::processEvents();
        testsupport::click(button(workOrderMainToolbarButtons, "xl2")->widget());
        QApplication::processEvents();
        ASSERT_TRUE(form.气球提示框1.shown());
        ASSERT_TRUE(form.savePng(testsupport::renderingPath("printing", "audited_order")));
        const std::string options = testsupport::renderingPath("printing", "audited_order_print_options");
        ASSERT_TRUE(form.气球提示框1.popup()->grab().save(QString::fromStdString(options)));
        EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(options), testsupport::readRendering(options).rect()), 100);
        expectPreview("audited_order_chosen");
        clickBalloonLink(form.气球提示框1, "1");
    });
    EXPECT_EQ(std::vector<std::string>{}, messages());
    ASSERT_EQ(2u, previews.size());
    EXPECT_TRUE(shows(pdfText("audited_order"), "WX-0043")) << pdfText("audited_order");
    EXPECT_TRUE(shows(pdfText("audited_order_chosen"), "孙七"));
    // Printed as stored: an audited order is not saved again.
    EXPECT_EQ("3", scalar("select SH from wxsj where ID = 43"));

    closeOwnedWindows();
    forms::pumpEvents();
    // Without templates: the button says so, the options offer the designer and the switch.
    run("delete from dylb where KID = '1'");
    platform::writePrivateProfileString("打印选中项", "01", "", sysIniPath);
    openOrder("43", [&](WorkOrderForm& form) {
        testsupport::click(button(workOrderMainToolbarButtons, "print")->widget());
        QApplication::processEvents();
        testsupport::click(button(workOrderMainToolbarButtons, "xl2")->widget());
        QApplication::processEvents();
        ASSERT_TRUE(form.气球提示框1.shown());
        const std::string options = form.气球提示框1.text();
        EXPECT_NE(std::string::npos, options.find("<a msg=样式设计>")) << options;
        EXPECT_NE(std::string::npos, options.find("<a msg=打印时保存>")) << options;
        EXPECT_EQ(std::string::npos, options.find("<a msg=1>")) << options;
    });
    EXPECT_EQ(std::vector<std::string>{"此类单据您还没有设置打印单！"}, messages());
    EXPECT_EQ(2u, previews.size());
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

// A repair order's paper lists every line its charge is made of: the part, then the service, the
// other fee and the inspection fee, each with its amount. A template's own service columns take the
// service's values on its line and print empty on a part's.
TEST_F(PrintThroughWindows, ARepairOrderPrintsItsServicesAndFeesAfterItsParts)
{
    run("insert into fwxm (ID, BH, MC, JE) values (3, 'FW-03', '上门维修', 50)");
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, BX, SH, HJFXX, JCF, HJJE) values"
        " (42, 'WX-0042', 42, '1', '2', '0', '7', '李四家电', '保外', '', '运费-10-用户结算 ', 20, 160)");
    run("insert into wxmx (DJID, PJID, SL, DJ, JE, ZT, KFID) values ('42', '12', -1, 80, -80, '用户结算', '1')");
    run("insert into wxfwxm (DJID, FWID, FWJE, JSLX, BZ) values ('42', '3', 50, '用户结算', '')");
    openOrder("42", [&](WorkOrderForm&) {
        expectPreview("work_order_services");
        click(workOrderMainToolbarButtons, "print");
    });
    ASSERT_EQ(1u, previews.size());
    const std::string text = pdfText("work_order_services");
    const std::vector<std::pair<const char*, const char*>> lines = {
        {"压缩机", "80.00"}, {"上门维修", "50.00"}, {"运费", "10.00"}, {"检查费", "20.00"}};
    std::size_t from = 0;
    for (const auto& [name, amount] : lines) {
        const std::size_t at = text.find(utf8(name), from);
        ASSERT_NE(std::string::npos, at) << name << "\n" << text;
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(std::string::npos, line.find(amount)) << line;
        from = at;
    }
    EXPECT_TRUE(shows(text, "壹佰陆拾")) << text;

    // The shop's own template: the service tables' columns beside the part columns.
    platform::DataSrc own;
    own.setSize(3, 3);
    own.setText(1, 1, "%单据编号_wxsj.BH%");
    own.setText(2, 1, "%名称_pjsj.MC%");
    own.setText(2, 2, "%服务_fwxm.BH%");
    own.setText(2, 3, "%金额_wxfwxm.FWJE%");
    own.setText(3, 1, "%合计金额大写%");
    ASSERT_EQ(1, fillDocumentPrintData("1", "42", own, 2, "1"));
    EXPECT_EQ((std::vector<std::string>{"压缩机", "", ""}), (std::vector<std::string>{own.text(2, 1), own.text(2, 2), own.text(2, 3)}));
    EXPECT_EQ((std::vector<std::string>{"上门维修", "FW-03", "50.00"}),
              (std::vector<std::string>{own.text(3, 1), own.text(3, 2), own.text(3, 3)}));
    EXPECT_EQ((std::vector<std::string>{"运费", "", ""}), (std::vector<std::string>{own.text(4, 1), own.text(4, 2), own.text(4, 3)}));
    EXPECT_EQ("检查费", own.text(5, 1));
    EXPECT_EQ("壹佰陆拾", own.text(6, 1));
}

// A template of the shop's own: the staff member behind wxsj.wlygname, the destination warehouse
// behind wxsj.TOKFID, a body row whose first two cells are merged, and a returned line.
TEST_F(PrintThroughWindows, TheSpecialHeaderFieldsMergedLinesAndTheSignRule)
{
    platform::DataSrc g = templateGrid(3, 3);
    g.setText(1, 1, "业务员：%业务员_wxsj.wlygname%");
    g.setText(1, 2, "调入：%调入仓库_wxsj.TOKFID%");
    g.setText(2, 1, "%名称_pjsj.MC%");
    g.merge(2, 1, 1, 2);
    g.setText(2, 3, "%数量_wxmx.SL%");
    g.addBorders({2, 1, 1, 3}, platform::border::All);
    g.setText(3, 1, "末行");
    storeTemplate(47, "2", "自定", g, 2);
    platform::writePrivateProfileString("打印选中项", "进销2", "47", sysIniPath);
    const std::string id = storeDocument("2", "BH, DWID, TOKFID|'JH-0047', '9', '1'", {"12:3:10", "15:-2:4"});
    open("2", id, [&](GenericDocumentForm&) {
        expectPreview("special_fields");
        DocumentToolbar::print();
    });
    ASSERT_EQ(1u, previews.size());
    const platform::DataSrc& p = previews[0];
    ASSERT_EQ(4, p.rowCount());
    for (int r : {2, 3}) {
        EXPECT_EQ((platform::CellArea{r, 1, 1, 2}), p.areaAt(r, 2)) << r;
        EXPECT_EQ(g.cell(2, 3).borders, p.cell(r, 3).borders) << r;
    }
    const std::string text = pdfText("special_fields");
    for (const char* word : {"业务员：王五", "调入：总仓库", "压缩机", "电容", "末行"})
        EXPECT_TRUE(shows(text, word)) << word << "\n" << text;
    EXPECT_EQ("2", p.text(3, 3));
    EXPECT_EQ(std::string::npos, text.find("-2")) << text;
}

TEST_F(PrintThroughWindows, APurchasePrintsTheFiguresItsWindowShowsInOneForm)
{
    platform::DataSrc g = templateGrid(3, 3);
    g.setText(1, 1, "合计：%合计_wxsj.HJJE%");
    g.setText(1, 2, "%合计金额大写%");
    g.setText(1, 3, "结算：%结算_wxsj.BCJS%");
    g.setText(2, 1, "%数量_wxmx.SL%");
    g.setText(2, 2, "%单价_wxmx.DJ%");
    g.setText(2, 3, "%金额_wxmx.JE%");
    g.setText(3, 1, "电话：%电话_khsj.GDDH%");
    storeTemplate(48, "2", "数字", g, 2);
    run("update khsj set GDDH = '020-8888' where ID = 5");
    platform::writePrivateProfileString("打印选中项", "进销2", "48", sysIniPath);
    // A purchase of 250 as its save stores it: the totals negated, the lines as typed.
    const std::string id = storeDocument("2", "BH, DWID, HJJE, BCJS|'JH-0250', '5', -250, -100", {"12:2:100", "16:1:54.5", "15:-1:4.5"});
    open("2", id, [&](GenericDocumentForm&) {
        expectPreview("purchase_figures");
        DocumentToolbar::print();
    });
    ASSERT_EQ(1u, previews.size());
    const platform::DataSrc& p = previews[0];
    EXPECT_EQ("合计：250.00", p.text(1, 1));
    EXPECT_EQ("贰佰伍拾", p.text(1, 2));
    EXPECT_EQ("结算：100.00", p.text(1, 3));
    const std::vector<std::vector<std::string>> lines = {{"2", "100.00", "200.00"}, {"1", "54.50", "54.50"}, {"1", "4.50", "4.50"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(lines[r][c], p.text(2 + r, 1 + c)) << r << "," << c;
    EXPECT_EQ("电话：020-8888", p.text(5, 1));
    const std::string text = pdfText("purchase_figures");
    for (const char* word : {"合计：250.00", "贰佰伍拾", "200.00", "54.50", "4.50"}) EXPECT_TRUE(shows(text, word)) << word << "\n" << text;
    for (const char* absent : {"负", "-250", ".0 ", "2.0", "100.0 "}) EXPECT_FALSE(shows(text, absent)) << absent << "\n" << text;
}

// An older database's template whose grid file is not ours prints from its text form.
TEST_F(PrintThroughWindows, AnOlderTemplatePrintsFromItsText)
{
    platform::DataSrc layout;
    layout.setSize(2, 2);
    layout.setColumnWidth(1, 600);
    layout.setText(1, 1, "旧式进货单");
    layout.setText(1, 2, "%单号_wxsj.BH%");
    layout.setText(2, 1, "%名称_pjsj.MC%");
    layout.setPrintInf({2, 1, 100, 100, 100, 100, 0, 0});
    run("insert into dylb (ID, MC, KID, LBBM, WJM, HLX, XT, FKID, BZ, BBWB) values (46, '旧式', '2', '', 'JS.frf', '', '', '',"
        " X'D0C5CFA2', " + quoteSql(platform::writePrintTemplateText(layout)) + ")");
    const std::string id = storeDocument("2", "BH|'JH-0046'", {"12:1:10"});
    expectPreview("older");
    EXPECT_EQ(1, printWithTemplate("46", id));
    ASSERT_EQ(1u, previews.size());
    // An empty HLX: no body row, so the line reference prints empty.
    EXPECT_EQ("JH-0046", previews[0].text(1, 2));
    EXPECT_EQ("", previews[0].text(2, 1));
    EXPECT_EQ(1, previews[0].printInf().orientation);
    EXPECT_TRUE(shows(pdfText("older"), "旧式进货单"));
}

}  // namespace printdocumenttest
