// The page-settings literal and the XML form of a template: building, reading and applying the
// literal, and rendering a template text into a grid.
#include "platform/datasrc.h"
#include "platform/files.h"
#include "printing/pagesettings.h"
#include "platform/templatexml.h"
#include "printing/templatetext.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

using platform::CellArea;
using platform::DataSrc;

namespace templatetexttest {

DataSrc gridOf(int rows, int cols)
{
    DataSrc g;
    g.setSize(rows, cols);
    return g;
}

// A template text with the column row and the rows given (each "<tr ...>...</tr>").
std::string templateText(const std::string& columns, const std::string& rows)
{
    return "<?xml version=\"1.0\" encoding=\"GBK\"?><root><table pagesetup=\"{paper:'9'};\" f4=\"F\" prop=\"P\"><body>"
           "<tr class=\" firstrow \">" +
           columns + "</tr>" + rows + "</body></table></root>";
}

std::string columnsOf(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "<td style=\"WIDTH : 100mm\"/>";
    return s;
}

}  // namespace templatetexttest

using namespace templatetexttest;

TEST(PageSettings, ThePagePanelWritesTheLiteralInItsOrder)
{
    PagePanelValues panel{"2", "", "", "", 0, "10", "15", "10", "15"};
    EXPECT_EQ("{paper:'2',papername:'',width:'',height:'',orientation:'0',marginTop:'10mm',marginLeft:'15mm',"
              "marginBottom:'10mm',marginRight:'15mm'};",
              applyPaperSettings(panel));
    EXPECT_EQ(designerPageSettings, applyPaperSettings(panel));

    // A negative margin is written as 0, letters as they are (and later read as 0); no orientation
    // chosen leaves the key out.
    panel = {"-1", "票据", "24", "14", -1, "-3", "ab", "2", "1"};
    const std::string literal = applyPaperSettings(panel);
    EXPECT_EQ("{paper:'-1',papername:'票据',width:'24',height:'14',marginTop:'0mm',marginLeft:'abmm',"
              "marginBottom:'2mm',marginRight:'1mm'};",
              literal);
    DataSrc g;
    g.setPrintInf({5, 1, 11, 22, 33, 44, 0, 0});
    pageSettingsText(literal, g);
    EXPECT_EQ((platform::PrintInf{5, 0, 0, 0, 10, 20, 0, 0}), g.printInf());
}

TEST(PageSettings, ApplyingALiteral)
{
    struct Case {
        const char* text;
        platform::PrintInf expected;
    };
    // Start: paper 5, landscape, margins left 11, top 22, right 33, bottom 44.
    const Case cases[] = {
        {"{paper:'2',orientation:'1',marginTop:'12.5mm'};", {2, 1, 0, 125, 0, 0, 0, 0}},
        {"", {5, 0, 0, 0, 0, 0, 0, 0}},
        {"{paper:'-1'};", {5, 0, 0, 0, 0, 0, 0, 0}},
        {"{paper:'0',orientation:'2'};", {5, 0, 0, 0, 0, 0, 0, 0}},
        {"{orientation:'横'};", {5, 0, 0, 0, 0, 0, 0, 0}},
        {"{marginTop:'105'};", {5, 0, 0, 10, 0, 0, 0, 0}},  // no unit: the last two characters go
        {"{marginLeft:'-4mm',marginRight:'0mm'};", {5, 0, 11, 0, 0, 0, 0, 0}},  // negative: unchanged
        {"{paper:'１２',marginBottom:'　７mm'};", {12, 0, 0, 0, 0, 70, 0, 0}},  // full width
        {"{marginTop:'3毫米'};", {5, 0, 0, 30, 0, 0, 0, 0}},  // a two-byte unit is two characters
        {"{paper:\"9\",orientation=1;marginTop=7mm}", {9, 1, 0, 70, 0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        DataSrc g;
        g.setPrintInf({5, 1, 11, 22, 33, 44, 0, 0});
        pageSettingsText(k.text, g);
        EXPECT_EQ(k.expected, g.printInf()) << k.text;
    }
}

TEST(PageSettings, ReadingOneValue)
{
    // The first occurrence of paper is inside papername.
    EXPECT_EQ("A4", readPageSettingValue("{papername:\"A4\",paper:\"2\"};", "paper"));
    EXPECT_EQ("9", readPageSettingValue("paper:\"9\",", "paper"));
    EXPECT_EQ("9", readPageSettingValue("paper:9,", "paper"));
    EXPECT_EQ("", readPageSettingValue("paper:\"\",", "paper"));
    EXPECT_EQ("", readPageSettingValue("{width:'1'};", "paper"));
    EXPECT_EQ("", readPageSettingValue("paper:\"9", "paper"));  // not closed
    // A trail byte equal to "}" does not end a value: 亇 and 倉 end in 7D.
    EXPECT_EQ("亇倉纸", readPageSettingValue("{papername:\"亇倉纸\",paper:\"2\"};", "papername"));
}

TEST(PageSettings, TheConversionLiteralReadsBack)
{
    const platform::PrintInf inf{9, 1, 105, 200, 0, 7, 0, 0};
    const std::string literal = platform::pageSetupLiteral(inf);
    EXPECT_EQ("{paper:'9',papername:'',width:'',height:'',orientation:'1',marginTop:'20mm',marginLeft:'10.5mm',"
              "marginBottom:'0.7mm',marginRight:'0mm',header:'1:4',footer:'6',copies:'1',marginCopies:'0mm',"
              "gridline:'1',nopreview:'1',noprintersel:'1',printer:'',datarows:'2'};",
              literal);
    DataSrc g;
    pageSettingsText(literal, g);
    EXPECT_EQ(inf, g.printInf());
}

TEST(TemplateText, StyleItemsNumbersAndColours)
{
    EXPECT_EQ("45mm", readStyleItem("WIDTH : 45mm", "WIDTH"));
    EXPECT_EQ("#00FF00", readStyleItem("COLOR: #0000FF;BACKGROUND-COLOR: #00FF00;", "BACKGROUND-COLOR"));
    EXPECT_EQ("#0000FF", readStyleItem("COLOR: #0000FF;BACKGROUND-COLOR: #00FF00;", "COLOR"));
    // COLOR is not found inside BACKGROUND-COLOR unless it is the first item.
    EXPECT_EQ("", readStyleItem("BACKGROUND-COLOR: #00FF00;", "COLOR"));
    EXPECT_EQ("12mm", readStyleItem("COLOR:#1;FONT-SIZE:\"12\"　mm", "FONT-SIZE"));
    // 丁 ends in A1 and 、 begins with A1: no double-byte space between them.
    EXPECT_EQ("丁、", readStyleItem("X:丁、;", "X"));
    EXPECT_FLOAT_EQ(45.7f, leadingNumber("45.7mm"));
    EXPECT_FLOAT_EQ(80.0f, leadingNumber("80px"));
    EXPECT_FLOAT_EQ(0.0f, leadingNumber("-5"));
    EXPECT_FLOAT_EQ(1.2f, leadingNumber("1.2.3"));
    EXPECT_EQ(0x0000FFu, colourFromHexText("#0000FF"));
    EXPECT_EQ(0xABCDEFu, colourFromHexText("#abcdef"));
    EXPECT_EQ(0u, colourFromHexText(""));
}

TEST(TemplateText, RenderingCellsSpansAndBorders)
{
    const std::string rows =
        "<tr style=\"HEIGHT : 80mm\">"
        "<td colSpan=\"2\" rowSpan=\"1\" class=\"s15 a1 fb fu \"> 头</td>"
        "<td style=\"BACKGROUND-COLOR: #00FF00;\" class=\"a2 s\"> 乙</td>"
        "<td colSpan=\"0\" class=\"a3 \"> x</td></tr>"
        "<tr style=\"HEIGHT : 90px\"><td colSpan=\"-1\"> 丙</td><td colSpan=\"abc\"> 丁</td></tr>"
        "<tr><td style=\"FONT-SIZE: 30mm;COLOR: #0000ff\"> 戊</td><td> 己</td><td> 庚</td><td> 辛</td><td> 多</td></tr>";
    DataSrc g = gridOf(2, 2);
    g.setBackground({1, 1, 1, 1}, 0x123456);
    g.setPrintInf({7, 1, 1, 2, 3, 4, 0, 0});
    std::string pageSetup, f4, prop;
    renderTemplateXmlToGrid(g, templateText(columnsOf(4), rows), {&pageSetup, &f4, &prop});
    EXPECT_EQ("{paper:'9'};", pageSetup);
    EXPECT_EQ("F", f4);
    EXPECT_EQ("P", prop);
    EXPECT_EQ((platform::PrintInf{7, 1, 1, 2, 3, 4, 0, 0}), g.printInf());  // page settings untouched
    ASSERT_EQ(3, g.rowCount());
    ASSERT_EQ(4, g.colCount());
    EXPECT_EQ(80, g.rowHeight(1));
    EXPECT_EQ(90, g.rowHeight(2));
    // colSpan 2 then rowSpan 1 before the class: one 2 x 3 area, framed whole.
    ASSERT_EQ(1u, g.merges().size());
    EXPECT_EQ((CellArea{1, 1, 2, 3}), g.merges()[0]);
    EXPECT_EQ("头", g.text(1, 1));
    EXPECT_EQ(6, g.cell(1, 1).alignment);
    EXPECT_EQ(5, g.cell(1, 1).fontStyle);
    namespace border = platform::border;
    EXPECT_EQ(border::Left | border::Top, g.cell(1, 1).borders);
    EXPECT_EQ(border::Top | border::Right, g.cell(1, 3).borders);
    EXPECT_EQ(border::Bottom | border::Right, g.cell(2, 3).borders);
    EXPECT_EQ(border::Left, g.cell(1, 4).borders);  // the line it shares with the area
    // "s" at the very end: mask 0. Background without COLOR: the text colour is black.
    EXPECT_EQ("乙", g.text(1, 4));
    EXPECT_EQ(5, g.cell(1, 4).alignment);
    EXPECT_EQ(0x00FF00u, g.cell(1, 4).background);
    EXPECT_EQ(0u, g.cell(1, 4).textColour);
    // The area covers the first three cells of row 2: its first element goes to the fourth cell;
    // spans of 0, -1 or no number merge nothing, and surplus elements are ignored.
    EXPECT_EQ("丙", g.text(2, 4));
    EXPECT_EQ(30, g.cell(3, 1).fontSize);
    EXPECT_EQ(0x0000FFu, g.cell(3, 1).textColour);
    EXPECT_EQ(22, g.cell(3, 2).fontSize);
    EXPECT_EQ("辛", g.text(3, 4));
    // The old first cell's format does not survive.
    EXPECT_EQ(platform::kNoColour, g.cell(1, 1).background);
}

TEST(TemplateText, ColumnWidthsAndPictures)
{
    testsupport::TempDir dir;
    platform::setRunFolderForTesting(dir.gbkPath());
    platform::createDirectory(dir.gbkPath() + "\\temp");
    platform::writeFileAtomic(dir.gbkPath() + "\\temp\\1.jpg", "first");
    platform::writeFileAtomic(dir.gbkPath() + "\\temp\\2.jpg", "second");
    const std::string columns = "<td style=\"WIDTH : 45.7mm\"/><td style=\"WIDTH:80px\"/><td/>";
    const std::string rows = "<tr><td images=\"9.jpg\"> </td><td/><td images=\"1.jpg\"/></tr><tr><td images=\"x\"/></tr>";
    DataSrc g;
    renderTemplateXmlToGrid(g, templateText(columns, rows));
    EXPECT_EQ(45, g.columnWidth(1));
    EXPECT_EQ(80, g.columnWidth(2));
    EXPECT_EQ(0, g.columnWidth(3));
    EXPECT_EQ(platform::kCellPicture, g.cell(1, 1).kind);
    EXPECT_EQ(10, g.cell(1, 1).alignment);
    EXPECT_EQ("first", g.cell(1, 1).picture);
    EXPECT_EQ("second", g.cell(1, 3).picture);  // the second picture cell, whatever its value says
    EXPECT_EQ("", g.cell(2, 1).picture);  // 3.jpg is missing
    EXPECT_EQ(platform::kCellPicture, g.cell(2, 1).kind);
    platform::setRunFolderForTesting("");
}

TEST(TemplateText, SpansPastTheGridAreCutAndOversizedTemplatesRefused)
{
    DataSrc g;
    renderTemplateXmlToGrid(g, templateText(columnsOf(2), "<tr><td colSpan=\"999999999\" rowSpan=\"1e30\"> 宽</td></tr><tr/>"));
    ASSERT_EQ(1u, g.merges().size());
    EXPECT_EQ((CellArea{1, 1, 2, 2}), g.merges()[0]);

    const DataSrc before = g;
    std::string manyRows;
    for (int i = 0; i <= platform::kMaxGridRows; ++i) manyRows += "<tr/>";
    renderTemplateXmlToGrid(g, templateText(columnsOf(1), manyRows));
    EXPECT_EQ(before, g);
    renderTemplateXmlToGrid(g, templateText(columnsOf(platform::kMaxGridCols + 1), "<tr/>"));
    EXPECT_EQ(before, g);
    renderTemplateXmlToGrid(g, "<root><table><body><tr class=\"firstrow\"></body>");  // does not parse
    EXPECT_EQ(before, g);
    renderTemplateXmlToGrid(g, "");
    EXPECT_EQ(before, g);
}

TEST(TemplateText, AWrittenTemplateRendersBackToTheSameGrid)
{
    DataSrc g = gridOf(4, 3);
    g.setColumnWidth(1, 250);
    g.setRowHeight(2, 95);
    g.setText(1, 1, "维修单 \"加急\"");
    g.merge(1, 1, 1, 3);
    g.addBorders({1, 1, 1, 3});
    g.setText(2, 1, "乗俓&<>");  // trail bytes 5C, and markup characters
    g.setAlignment({2, 1, 1, 1}, 5);
    g.setFontStyle({2, 2, 1, 1}, 2);
    g.setFontSize({2, 3, 1, 1}, 16);
    g.setTextColour({3, 1, 1, 1}, 0x0000FF);
    g.setBackground({3, 2, 1, 1}, 0xFFEEDD);
    g.merge(3, 3, 2, 1);
    // Lines along a merged area run its whole side: the text form keeps an area's frame only.
    g.addBorders({2, 1, 1, 2}, platform::border::All);
    g.setText(4, 1, "  ");
    g.setPrintInf({3, 1, 50, 60, 70, 85, 0, 0});

    const std::string text = platform::writePrintTemplateText(g);
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"GBK\"?><root><table style=\"WIDTH : 650mm\" FONT-SIZE=\"9mm\" "
                            "class=\"tblGenFixed\" pagesetup=\"{paper:'3',"));
    EXPECT_NE(std::string::npos, text.find("<td colSpan=\"2\" class=\"s15 \"> 维修单 '加急'</td>"));
    EXPECT_EQ(std::string::npos, text.find("&quot;"));

    DataSrc back;
    renderTemplateXmlToGrid(back, text);
    pageSettingsText(text, back);
    DataSrc expected = g;
    expected.setText(1, 1, "维修单 '加急'");
    EXPECT_EQ(expected, back);
}
