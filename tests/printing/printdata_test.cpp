// Filling a template with one document, as the sqlite3 tool's rows and the grid's cells show: the
// capital numerals of the amounts, the copy of the body row, placeholders, header and body fields,
// the sign rule, and references that must never reach SQL.
#include "data/systeminfo.h"
#include "data/systemsettings.h"
#include "data/tables/freshdb.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/json/jsonobject.h"
#include "printing/printdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace printdatatest {

TEST(CapitalNumerals, TheExamplesAndEdges)
{
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "零"},
        {5, "伍"},
        {10, "壹拾"},
        {101, "壹佰零壹"},
        {1010, "壹仟零壹拾"},
        {10000, "壹万"},
        {10010, "壹万零壹拾"},
        {100000, "壹拾万"},
        {1e6 + 1, "壹佰万零壹"},
        {1e6 + 1e3 + 1, "壹佰万零壹仟零壹"},
        {1e8 + 1e4, "壹亿零壹万"},
        {1e9 + 1e4, "壹拾亿零壹万"},
        {1e12, "壹万亿"},
        {9999999999999.0, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖"},
        {1e13, "溢出"},
        {1234.5, "壹仟贰佰叁拾肆点伍"},
        {1234.56, "壹仟贰佰叁拾肆点伍陆"},
        {0.05, "零点零伍"},
        {0.004, "零"},
        {0.995, "壹"},
        {9.999, "壹拾"},
        {-35.2, "负叁拾伍点贰"},
        {200.00, "贰佰"},
        {0.29, "零点贰玖"},
        {1.234, "壹点贰叁"},
        {1.235, "壹点贰肆"},
        {0.1, "零点壹"},
        {-0.0, "零"},
        {-2e13, "溢出"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(text, toCapitalNumerals(value)) << value;
}

TEST(InsertRowCopy, CopiesHeightTextsFormatsAndMergesOfTheRowBelow)
{
    platform::DataSrc g;
    g.setSize(3, 4);
    g.setRowHeight(2, 95);
    g.setText(2, 1, "%名称_pjsj.MC%");
    g.setText(2, 4, "尾");
    g.merge(2, 1, 1, 2);
    g.setAlignment({2, 3, 1, 1}, 6);
    g.setFontSize({2, 3, 1, 1}, 30);
    g.setFontStyle({2, 3, 1, 1}, 3);
    g.setTextColour({2, 3, 1, 1}, 0x0000FF);
    g.setBackground({2, 3, 1, 1}, 0x00FF00);
    g.addBorders({2, 1, 1, 4}, platform::border::Frame);
    g.setText(3, 1, "下");
    insertRowCopy(g, 2);
    ASSERT_EQ(4, g.rowCount());
    EXPECT_EQ(95, g.rowHeight(2));
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(g.cell(3, c), g.cell(2, c)) << c;
    EXPECT_EQ((platform::CellArea{2, 1, 1, 2}), g.areaAt(2, 2));
    EXPECT_EQ((platform::CellArea{3, 1, 1, 2}), g.areaAt(3, 2));
    EXPECT_EQ("下", g.text(4, 1));
}

// The template of four rows and two columns of the example, with a document of three lines.
class FillTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        saved = systemSettings;
        systemSettings.setCompanyName("康维家电");
        systemSettings.setPhone("0571-1234");
        lastCurrentTime = platform::makeDateTime(2019, 6, 8, 9, 5, 0);
        run("insert into khsj (ID,BH,MC) values (7,'DW-7','李 四家电')");
        run("insert into ygsj (ID,BH,MC) values (9,'YG-9','王五'),(7,'YG-7','赵六')");
        run("insert into kfsj (ID,BH,MC) values (3,'K3','二号仓')");
        run("insert into pjsj (ID,BH,MC) values (12,'PJ-12','压缩机'),(15,'PJ-15','电容')");
        run("insert into wxsj (ID,KID,BH,DWID,YGID,TOKFID,HJJE,BCJS,CLF) values (50,'2','JH-50','7','9','3',1234.5,'',0.05)");
        run("insert into wxmx (ID,DJID,PJID,SL,DJ,JE,ZT) values (1,'50','12',2,10,20,''),(2,'50','15',-2.5,4,-10,''),"
            "(3,'50','12',1,5,5,'DB'),(4,'50','15',3,1,3,'')");
    }
    void TearDown() override
    {
        systemSettings = saved;
        FreshDbTest::TearDown();
    }
    static platform::DataSrc example()
    {
        platform::DataSrc g;
        g.setSize(4, 2);
        g.setText(1, 1, "%单位名称%");
        g.setText(2, 1, "客户： %客户_khsj.MC%");
        g.setText(2, 2, "单号：%单据编号_wxsj.BH%");
        g.setText(3, 1, "%配件名称_pjsj.MC%");
        g.setText(3, 2, "%数量_wxmx.SL%");
        g.setText(4, 1, "大写：%合计金额大写%");
        g.merge(3, 1, 1, 1);
        g.addBorders({3, 1, 1, 2}, platform::border::Frame);
        return g;
    }
    SystemSettings saved;
};

TEST_F(FillTest, TheExampleFillsHeaderLinesAndPlaceholders)
{
    platform::DataSrc g = example();
    ASSERT_EQ(1, fillDocumentPrintData("1", "50", g, 3, "2"));
    ASSERT_EQ(6, g.rowCount());
    EXPECT_EQ("康维家电", g.text(1, 1));
    // The blank of the template is gone, the name keeps its own.
    EXPECT_EQ("客户：李 四家电", g.text(2, 1));
    EXPECT_EQ("单号：JH-50", g.text(2, 2));
    // Three lines in line order without the DB line; the returned quantity prints positive.
    EXPECT_EQ("压缩机", g.text(3, 1));
    // Every quantity prints in one form, whatever text the database gave it ("2.0" for a REAL).
    EXPECT_EQ("2", g.text(3, 2));
    EXPECT_EQ("电容", g.text(4, 1));
    EXPECT_EQ("2.5", g.text(4, 2));
    EXPECT_EQ("电容", g.text(5, 1));
    EXPECT_EQ("3", g.text(5, 2));
    for (int r = 3; r <= 5; ++r) EXPECT_EQ(g.cell(3, 1).borders, g.cell(r, 1).borders) << r;
    EXPECT_EQ(11, g.cell(5, 1).borders & 11);
    EXPECT_EQ("大写：壹仟贰佰叁拾肆点伍", g.text(6, 1));
    EXPECT_TRUE(platform::shownMessages().empty());
}

TEST_F(FillTest, PlaceholdersTheDefaultPhoneAndTheDate)
{
    JsonObject defaults;
    ASSERT_TRUE(defaults.parse(kDefaultCompanySettings));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"%单位电话%", "0571-1234"}, {"%系统时间%", "2019-6-8"}, {"%材料费大写%", "零点零伍"}, {"%本次结算大写%", "零"},
        {"电话%单位电话%传真%单位传真%", "电话%单位电话%传真%单位传真%"}, {"%备注%", ""}, {"%a_wxsj.BH%%b_wxsj.RQ%", "%a_wxsj.BH%%b_wxsj.RQ%"},
        {"%仓库_wxsj.TOKFID%", "二号仓"}, {"%业务员_wxsj.wlygname%", "赵六"}};
    for (const auto& [cell, printed] : cases) {
        platform::DataSrc g;
        g.setSize(1, 2);
        g.setText(1, 1, cell);
        g.setText(1, 2, "%单号_wxsj.BH%");
        fillDocumentPrintData("1", "50", g, 0, "2");
        EXPECT_EQ(printed, g.text(1, 1)) << cell;
    }
    // Without a header field no header query runs and an unknown name stays as typed.
    platform::DataSrc alone;
    alone.setText(1, 1, "%备注%");
    fillDocumentPrintData("1", "50", alone, 0, "2");
    EXPECT_EQ("%备注%", alone.text(1, 1));
    systemSettings.setPhone(defaults.getText("电话"));
    platform::DataSrc g;
    g.setText(1, 1, "电话:%单位电话%");
    fillDocumentPrintData("1", "50", g, 0, "2");
    EXPECT_EQ("电话:", g.text(1, 1));
}

TEST_F(FillTest, KindSixKeepsTheSignAndANoLineDocumentLosesItsBodyRow)
{
    platform::DataSrc g = example();
    fillDocumentPrintData("1", "50", g, 3, "6");
    EXPECT_EQ("-2.5", g.text(4, 2));
    run("insert into wxsj (ID,KID,BH) values (51,'1','WX-51')");
    g = example();
    fillDocumentPrintData("1", "51", g, 3, "1");
    ASSERT_EQ(3, g.rowCount());
    EXPECT_EQ("大写：零", g.text(3, 1));
    // A body row without any body reference prints once as typed, no lines query runs.
    g = example();
    g.setText(3, 1, "配件");
    g.setText(3, 2, "%备注%");
    fillDocumentPrintData("1", "50", g, 3, "2");
    EXPECT_EQ(4, g.rowCount());
    EXPECT_EQ("%备注%", g.text(3, 2));
}

TEST_F(FillTest, ADatabaseErrorIsShownAndStopsTheFilling)
{
    platform::DataSrc g = example();
    g.setText(2, 2, "%单号_wxsj.NOSUCH%");
    EXPECT_EQ(0, fillDocumentPrintData("1", "50", g, 3, "2"));
    ASSERT_FALSE(platform::shownMessages().empty());
    EXPECT_NE(std::string::npos, platform::shownMessages().back().text.find("NOSUCH")) << platform::shownMessages().back().text;
    EXPECT_EQ("%配件名称_pjsj.MC%", g.text(3, 1));
}

// References that are not table.column of a joined table print empty and never reach SQL; the
// document ID is quoted.
TEST_F(FillTest, OnlyPlainReferencesOfJoinedTablesReachSql)
{
    const std::vector<std::string> header = {
        "%x_(select group_concat(MM) from czy).ID%", "%x_wxsj.BH||(select 1)%", "%x_czy.MM%", "%x_pjsj2.MC%"};
    for (const std::string& cell : header) {
        platform::DataSrc g;
        g.setSize(1, 2);
        g.setText(1, 1, cell);
        g.setText(1, 2, "%单号_wxsj.BH%");
        EXPECT_EQ(1, fillDocumentPrintData("1", "50", g, 0, "2")) << cell;
        EXPECT_EQ("", g.text(1, 1)) << cell;
        EXPECT_EQ("JH-50", g.text(1, 2)) << cell;
        EXPECT_TRUE(platform::shownMessages().empty()) << cell;
    }
    // The body row of a goods document: a kjkm reference is not joined there.
    platform::DataSrc g = example();
    g.setText(3, 2, "%科目_kjkm.MC%");
    EXPECT_EQ(1, fillDocumentPrintData("1", "50", g, 3, "2"));
    EXPECT_EQ("", g.text(3, 2));
    EXPECT_EQ("压缩机", g.text(3, 1));
    // A document ID that would widen the query finds nothing.
    g = example();
    EXPECT_EQ(1, fillDocumentPrintData("1", "50 or 1=1", g, 3, "2"));
    EXPECT_EQ("客户： %客户_khsj.MC%", g.text(2, 1));
    EXPECT_EQ(3, g.rowCount());
}

// A caption whose last character ends in the byte 0x5F, which is "_" in ASCII, must not split the
// reference there.
TEST_F(FillTest, ScansStepOverWholeGbkCharacters)
{
    const std::string trail = "\xC5\x5F";  // a GBK character whose trail byte is "_"
    platform::DataSrc g;
    g.setText(1, 1, "%" + trail + "_wxsj.BH%");
    fillDocumentPrintData("1", "50", g, 0, "2");
    EXPECT_EQ("JH-50", g.text(1, 1));
    EXPECT_TRUE(platform::shownMessages().empty());
}

// Postings of the income kind: lines from djfygl on the subjects under 6051 and 6402.
TEST_F(FillTest, PostingKindsTakeTheirLinesFromTheAccountPostings)
{
    run("insert into wxsj (ID,KID,BH) values (60,'7','SR-60')");
    run("insert into kjkm (ID,BH,MC) values (900,'6051001','其他业务收入'),(901,'1001009','现金')");
    run("insert into djfygl (ID,DJID,ZHID,JE,BZ) values (1,'60','900',-88,'安装费'),(2,'60','901',88,'收款')");
    platform::DataSrc g;
    g.setSize(2, 2);
    g.setText(1, 1, "%科目_kjkm.MC%");
    g.setText(1, 2, "%金额_djfygl.JE%");
    g.setText(2, 1, "%名称_pjsj.MC%");
    ASSERT_EQ(1, fillDocumentPrintData("1", "60", g, 1, "7"));
    ASSERT_EQ(2, g.rowCount());
    EXPECT_EQ("其他业务收入", g.text(1, 1));
    // An amount prints with the shop's decimals.
    EXPECT_EQ("88.00", g.text(1, 2));
}

// Every shipped template fills a document of its kind completely: its references name real columns
// of the tables its queries join.
TEST_F(FillTest, EveryShippedTemplateFillsADocumentOfItsKind)
{
    run("insert into kjkm (ID,BH,MC) values (900,'6051001','其他业务收入')");
    for (int id = 1; id <= 17; ++id) {
        SCOPED_TRACE(id);
        const std::string kind = scalar("select KID from dylb where ID = " + std::to_string(id));
        const std::string doc = std::to_string(200 + id);
        run("insert into wxsj (ID,KID,BH,DWID,HJJE) values (" + doc + ",'" + kind + "','NO-" + doc + "','7',10)");
        run("insert into wxmx (DJID,PJID,SL,DJ,JE,ZT) values ('" + doc + "','12',1,10,10,'')");
        run("insert into djfygl (DJID,ZHID,JE,BZ) values ('" + doc + "','900',10,'')");
        platform::DataSrc g;
        ASSERT_TRUE(platform::loadGridFile(stored("select BZ from dylb where ID = " + std::to_string(id)), g));
        const int body = std::stoi(scalar("select HLX from dylb where ID = " + std::to_string(id)));
        EXPECT_EQ(1, fillDocumentPrintData(std::to_string(id), doc, g, body, kind));
        EXPECT_TRUE(platform::shownMessages().empty());
        bool number = false;
        for (int r = 1; r <= g.rowCount(); ++r)
            for (int c = 1; c <= g.colCount(); ++c) {
                EXPECT_EQ(std::string::npos, g.text(r, c).find('%')) << r << "," << c << " " << g.text(r, c);
                number = number || g.text(r, c) == "NO-" + doc;
            }
        EXPECT_TRUE(number);
    }
}

}  // namespace printdatatest
