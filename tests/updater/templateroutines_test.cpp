// The template conversion and the fixed routines of 2013.0518 and 2019.0618 on old-style databases.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/codetext.h"
#include "platform/datasrc.h"
#include "platform/dialogs.h"
#include "platform/templatexml.h"
#include "updater/driver.h"
#include "updater/routines.h"
#include "updater/templateroutines.h"
#include "updater/upgradestate.h"
#include "upgradefolder.h"

using namespace updatertest;
using platform::DataSrc;

namespace {

// Checks how saved print grids become XML template text, and what two fixed upgrade routines do to
// an old database. The conversion tests build a DataSrc, save it to bytes and compare the text
// made from those bytes, so they pass through the grid loader too. The routine tests create an
// UpgradeFolder, prepare tables with its sql(), call openUpgradeDatabase and then run a routine,
// reading the results back with plain SQL. The error list in upgradeState and the list of shown
// messages are global, so the order of these calls within a test matters.
DataSrc gridOf(int rows, int cols)
{
    DataSrc g;
    g.setSize(rows, cols);
    return g;
}

// The picture bytes are only the word "jpeg", since the conversion tests look at the number a
// picture gets and not at an image.
void setPictureCell(DataSrc& g, int row, int col)
{
    g.setKind(row, col, platform::kCellPicture);
    g.setPicture(row, col, "jpeg");
}

std::string converted(const DataSrc& g) { return convertReportTemplate(platform::saveGridFile(g)); }

// The part of a template text after the column row: the data rows.
std::string dataRows(const std::string& text)
{
    // The first closing tag belongs to the column row, and the 5 skips the length of "</tr>". When
    // either marker is absent the whole text comes back, so a failed comparison shows what was
    // really produced.
    const std::size_t first = text.find("</tr>");
    const std::size_t end = text.find("</body>");
    return first == std::string::npos || end == std::string::npos ? text : text.substr(first + 5, end - first - 5);
}

// Writes bytes as an SQL blob literal, two hex digits each, so that zero bytes and quotes can
// stand inside a statement: byte 0xB5 becomes B5, and no bytes give X''.
std::string blobSql(const std::string& bytes)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out = "X'";
    // The unsigned type matters: with a signed char, bytes from 0x80 up would give a negative
    // index into the digit table.
    for (unsigned char c : bytes) out += std::string{hex[c >> 4], hex[c & 15]};
    return out + "'";
}

}  // namespace

TEST(TemplateConversion, TwoColumnsAndOneRowGiveTheWholeText)
{
    // The table width is the sum of the columns, 30 + 45 = 75mm. The column row carries the
    // widths, and each data row carries its own height.
    DataSrc g = gridOf(1, 2);
    g.setColumnWidth(1, 30);
    g.setColumnWidth(2, 45);
    g.setRowHeight(1, 8);
    g.setText(1, 1, "A");
    g.setText(1, 2, "B");
    EXPECT_EQ(converted(g),
              "<?xml version=\"1.0\" encoding=\"GBK\"?><root><table style=\"WIDTH : 75mm\" FONT-SIZE=\"9mm\" "
              "class=\"tblGenFixed\" pagesetup=\"{paper:'2',papername:'',width:'',height:'',orientation:'0',"
              "marginTop:'10mm',marginLeft:'10mm',marginBottom:'10mm',marginRight:'10mm',header:'1:4',footer:'6',"
              "copies:'1',marginCopies:'0mm',gridline:'1',nopreview:'1',noprintersel:'1',printer:'',datarows:'2'};\" "
              "f4=\"\" prop=\"\"> <body> <tr style=\"HEIGHT : 1mm\" class=\"firstrow\"> <td style=\"WIDTH : 30mm\"> </td>"
              "<td style=\"WIDTH : 45mm\"> </td></tr><tr style=\"HEIGHT : 8mm\"> <td> A</td><td> B</td></tr></body></table></root>");
}

TEST(TemplateConversion, CellRules)
{
    // The shape is a plain function pointer, so the lambdas below must not capture anything. The
    // rows member holds only what dataRows cuts out, without table head and column row.
    struct Case {
        const char* name;
        void (*shape)(DataSrc&);
        std::string rows;
    };
    // Each case starts from a grid of two rows and four columns whose sizes are not set, which is
    // where the 60mm heights come from.
    const Case cases[] = {
        {"plain cell: no attribute", [](DataSrc& g) { g.setText(1, 1, "x"); },
         "<tr style=\"HEIGHT : 60mm\"> <td> x</td><td> </td><td> </td><td> </td></tr>"
         "<tr style=\"HEIGHT : 60mm\"> <td> </td><td> </td><td> </td><td> </td></tr>"},
        {"three cells merged: one td, the next cell second",
         [](DataSrc& g) {
             // The arguments are first row, first column, row count and column count. The spans
             // are written as one less than the cells covered, so three merged columns give
             // colSpan 2, and the covered cells get no td.
             g.merge(1, 1, 1, 3);
             g.setText(1, 4, "n");
         },
         "<tr style=\"HEIGHT : 60mm\"> <td colSpan=\"2\"> </td><td> n</td></tr>"
         "<tr style=\"HEIGHT : 60mm\"> <td> </td><td> </td><td> </td><td> </td></tr>"},
        {"two by two: the row below has one td fewer", [](DataSrc& g) { g.merge(1, 2, 2, 2); },
         "<tr style=\"HEIGHT : 60mm\"> <td> </td><td colSpan=\"1\" rowSpan=\"1\"> </td><td> </td></tr>"
         "<tr style=\"HEIGHT : 60mm\"> <td> </td><td> </td></tr>"},
        {"all sides in column 1 and in column 2",
         [](DataSrc& g) {
             // The class number adds up the sides: 1 left, 2 top, 4 right, 8 bottom. The cell in
             // column 1 has all four, 15, and the cell below it gets 2 for the shared line.
             g.addBorders({1, 1, 1, 1});
             // In column 3 the left side is not counted, so the cell gets 2 + 4 + 8 = 14. Its left
             // line shows up as s4 on the neighbour in column 2, and its top line as s8 on the
             // cell above.
             g.addBorders({2, 3, 1, 1});
         },
         // A line between two cells belongs to both; the left side counts in the first column only.
         "<tr style=\"HEIGHT : 60mm\"> <td class=\"s15 \"> </td><td> </td><td class=\"s8 \"> </td><td> </td></tr>"
         "<tr style=\"HEIGHT : 60mm\"> <td class=\"s2 \"> </td><td class=\"s4 \"> </td><td class=\"s14 \"> </td><td> </td></tr>"},
        {"alignment and font styles",
         [](DataSrc& g) {
             // Alignments 5, 6 and 4 give a2, a1 and a3, while 2 gives no class at all.
             g.setAlignment({1, 1, 1, 1}, 5);
             // The font style is a set of bits: 3 is 1 + 2 and gives fb and fi, 6 is 2 + 4 and
             // gives fi and fu.
             g.setFontStyle({1, 1, 1, 1}, 3);
             g.setFontStyle({1, 2, 1, 1}, 6);
             g.setAlignment({1, 3, 1, 1}, 6);
             g.setAlignment({1, 4, 1, 1}, 4);
             g.setAlignment({2, 1, 1, 1}, 2);
         },
         "<tr style=\"HEIGHT : 60mm\"> <td class=\"a2 fb fi \"> </td><td class=\"fi fu \"> </td><td class=\"a1 \"> </td>"
         "<td class=\"a3 \"> </td></tr><tr style=\"HEIGHT : 60mm\"> <td> </td><td> </td><td> </td><td> </td></tr>"},
        {"colours and font size",
         [](DataSrc& g) {
             g.setTextColour({1, 1, 1, 1}, 0x0000FF);
             g.setBackground({1, 1, 1, 1}, 0x204080);
             g.setFontSize({1, 1, 1, 1}, 16);
             // Zero is a colour like the others here: once set it is written as #000000, whereas
             // the untouched cells get no style attribute.
             g.setBackground({1, 2, 1, 1}, 0);
         },
         "<tr style=\"HEIGHT : 60mm\"> <td style=\"COLOR: #0000ff;BACKGROUND-COLOR: #204080;FONT-SIZE: 16mm\"> </td>"
         "<td style=\"BACKGROUND-COLOR: #000000;\"> </td><td> </td><td> </td></tr>"
         "<tr style=\"HEIGHT : 60mm\"> <td> </td><td> </td><td> </td><td> </td></tr>"},
        {"pictures count rows first",
         [](DataSrc& g) {
             // The lower cell is filled first on purpose: the numbers follow the order of output,
             // so the cell in row 1 still becomes 1.jpg and this one 2.jpg.
             setPictureCell(g, 2, 1);
             setPictureCell(g, 1, 3);
         },
         "<tr style=\"HEIGHT : 60mm\"> <td> </td><td> </td><td images=\"1.jpg\"> </td><td> </td></tr>"
         "<tr style=\"HEIGHT : 60mm\"> <td images=\"2.jpg\"> </td><td> </td><td> </td><td> </td></tr>"},
        {"quotes and markup in a text",
         [](DataSrc& g) {
             // A double quote becomes a single one, while an apostrophe stays as it is and &, <
             // and > turn into entities.
             g.setText(1, 1, "他说\"好\"");
             g.setText(1, 2, "a'b&<c>");
         },
         "<tr style=\"HEIGHT : 60mm\"> <td> 他说'好'</td><td> a'b&amp;&lt;c&gt;</td><td> </td><td> </td></tr>"
         "<tr style=\"HEIGHT : 60mm\"> <td> </td><td> </td><td> </td><td> </td></tr>"},
    };
    for (const Case& c : cases) {
        // A new grid for every case keeps one case's merges and styles out of the next.
        DataSrc g = gridOf(2, 4);
        c.shape(g);
        EXPECT_EQ(dataRows(converted(g)), c.rows) << c.name;
    }
    // The picture count starts again with every template.
    DataSrc g = gridOf(1, 1);
    setPictureCell(g, 1, 1);
    EXPECT_NE(converted(g).find("images=\"1.jpg\""), std::string::npos);
}

TEST(TemplateConversion, PageSettingsAndWhatDoesNotLoad)
{
    DataSrc g = gridOf(1, 1);
    // Margins are given in tenths of a millimetre in the order left, top, right, bottom, but
    // written as top, left, bottom, right: 127 becomes 12.7mm on the left and 5 becomes 0.5mm at
    // the bottom.
    g.setPrintInf({9, 1, 127, 250, 0, 5, 0, 0});
    EXPECT_NE(converted(g).find("pagesetup=\"{paper:'9',papername:'',width:'',height:'',orientation:'1',marginTop:'25mm',"
                                "marginLeft:'12.7mm',marginBottom:'0.5mm',marginRight:'0mm',"),
              std::string::npos);
    g.setPrintInf({-1, 0, 100, 100, 100, 100, 2100, 2970});  // a custom size is paper 0
    EXPECT_NE(converted(g).find("{paper:'0',"), std::string::npos);

    EXPECT_EQ(convertReportTemplate(""), "");
    // The explicit length 8 is needed because the literal contains zero bytes, at which a plain
    // string construction would stop.
    EXPECT_EQ(convertReportTemplate(std::string("SDTW\x01\x00\x00\x00", 8) + std::string(200, 'x')), "");
    // Half of a valid file still begins correctly, so this reaches a loader failure further in.
    // The conversion then gives an empty text, not a partial one.
    std::string damaged = platform::saveGridFile(g);
    damaged.resize(damaged.size() / 2);
    EXPECT_EQ(convertReportTemplate(damaged), "");
}

TEST(TemplateConversion, AnIndependentXmlReaderTakesTheText)
{
    DataSrc g = gridOf(3, 3);
    g.setText(1, 1, "维修单 \"加急\" & <急>");
    g.merge(1, 1, 1, 3);
    setPictureCell(g, 3, 3);
    testsupport::TempDir dir;
    const std::string file = dir.file("t.xml"), script = dir.file("read.py");
    testsupport::writeFile(file, converted(g));
    // The script decodes the GBK bytes itself and removes the encoding declaration, because the
    // parser is handed text that is already decoded.
    testsupport::writeFile(script,
                           "import sys, xml.etree.ElementTree as E\n"
                           "d = open(sys.argv[1], 'rb').read().decode('gbk').replace('encoding=\"GBK\"', '')\n"
                           "t = E.fromstring(d).find('table')\n"
                           "rows = t.find('body').findall('tr')\n"
                           "print(len(rows), rows[1].find('td').get('colSpan'), rows[1].find('td').text,"
                           " t.get('pagesetup')[:11], rows[3].findall('td')[2].get('images'))\n");
    // Python is told to print UTF-8 so that its output can be compared with the u8 literal below,
    // whatever the locale of the machine.
    FILE* p = ::popen(("PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + script + "' '" + file + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[512] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, p);
    ::pclose(p);
    // Four rows are the column row plus three data rows. The two spaces after colSpan 2 are
    // print's separator and the space the conversion puts before each cell text.
    EXPECT_EQ(std::string(buffer, n), u(u8"4 2  维修单 '加急' & <急> {paper:'2', 1.jpg\n"));
}

TEST(TemplateConversion, ColoursAsBlueGreenRed)
{
    EXPECT_EQ(platform::colourToHexText(0x0000FF), "#0000ff");  // red
    EXPECT_EQ(platform::colourToHexText(0xFF0000), "#ff0000");  // blue
    EXPECT_EQ(platform::colourToHexText(0x204080), "#204080");
    // Only the low three bytes count: the 0xAB on top is dropped, and leading zeros are kept,
    // giving six lower-case digits.
    EXPECT_EQ(platform::colourToHexText(0xAB000000u | 0x0A0B0C), "#0a0b0c");
}

TEST(TemplateColumnLabels, PlaceholdersAndReferences)
{
    struct Case {
        std::string text, number;
    };
    // A placeholder starts and ends with a percent sign, has none in between, and carries its
    // number after the underscore. The number need not be all digits, as 9x shows, but 0 and an
    // empty one count as none.
    const Case placeholders[] = {
        {"%客户类别_12%", "12"}, {"%单位5_5%", "5"}, {"%客户_9x%", "9x"}, {"%a%b_3%", ""}, {"%标签_3", ""},
        {"%标签_0%", ""},      {"%标签%", ""},      {"", ""},           {"%_%", ""},       {"%名称_7%", "7"},
    };
    for (const Case& c : placeholders) EXPECT_EQ(placeholderNumber(c.text), c.number) << c.text;
    // The number is replaced wherever it occurs in the text, so the 5 in the name changes along
    // with the 5 after the underscore.
    EXPECT_EQ(replacePlaceholder("%单位5_5%", "ygsj.MC"), "%单位ygsj.MC_ygsj.MC%");
    EXPECT_EQ(replacePlaceholder("%客户类别_12%", "khsj.MC"), "%客户类别_khsj.MC%");

    struct Reference {
        const char *xt, *id, *kmc, *column, *reference;
    };
    // DWID, YGID, KFID and ZHID lead to a name column, and for DWID the id decides which one. For
    // the S columns an xt of 1 comes before the id: 24 gives wxsj with it and wxmx without it. Id
    // 40 falls back on the kmc given.
    const Reference references[] = {
        {"", "31", "x", "DWID", "wxsj.wlygname"}, {"", "37", "x", "DWID", "wxsj.wlygname"},
        {"", "15", "x", "DWID", "wxsj.wlkfname"}, {"1", "3", "xs", "DWID", "khsj.MC"},
        {"1", "3", "xs", "YGID", "ygsj.MC"},      {"", "22", "x", "KFID", "kfsj.MC"},
        {"", "9", "x", "ZHID", "kjkm.MC"},        {"1", "24", "xs", "S1", "wxsj.S1"},
        {"", "24", "x", "S1", "wxmx.S1"},         {"", "19", "x", "S2", "djfygl.S2"},
        {"", "40", "qt", "S3", "qt.S3"},
    };
    for (const Reference& r : references)
        EXPECT_EQ(customColumnReference(r.xt, r.id, r.kmc, r.column), r.reference) << r.id << " " << r.column;
}

TEST(TemplateColumnLabels, RewritesTheGridAndTheTemplateTextOfEveryTemplate)
{
    UpgradeFolder run;
    // Kind 1 is numbered (XT 1), kind 25 keeps its columns in wxmx.
    run.sql("insert into zdylm (ID, KID, LM) values (5, '1', 'YGID'), (9, '1', 'S1'), (7, '25', 'S2');");
    DataSrc g = gridOf(3, 3);
    g.setText(1, 1, "%单位_5%");
    g.setText(1, 2, "%客户_9%");
    // Spaces do not hinder the match, and they are gone from the rewritten label.
    g.setText(1, 3, "% 名 称 _7 %");
    g.setText(2, 1, "% 名 称 _77 %");  // no such custom column: kept with its spaces
    g.setText(2, 2, "%单位5_5%");
    g.setText(2, 3, "%a%b_5%");
    g.setText(3, 1, "%标签_0%");
    g.setText(3, 2, "%标签%");
    g.setText(3, 3, "普通文字");
    const std::string grid = platform::saveGridFile(g);
    // Has the first four letters of a grid file but no usable content after them, so it stands for
    // a template that does not load.
    const std::string junk = std::string("SDTW") + std::string(40, '\x07');
    run.sql("delete from dylb; insert into dylb (ID, MC, BZ, BBWB) values (1, 'a', " + blobSql(grid) +
            ", ''), (2, 'b', '', ''), (3, 'c', " + blobSql(junk) + ", NULL);");
    ASSERT_TRUE(openUpgradeDatabase());
    // The template text is bound as a parameter, so its quotes need no escaping. This needs the
    // open connection, hence the order of the two calls.
    ASSERT_TRUE(execUpgradeStatement("update dylb set BBWB = ?1 where ID = 1", {platform::writePrintTemplateText(g)}));

    EXPECT_TRUE(runFixedRoutine("2013.0518"));
    EXPECT_TRUE(upgradeState.upgradeErrors.empty());
    EXPECT_TRUE(platform::shownMessages().empty());

    DataSrc back;
    UpgradeRows rows;
    ASSERT_TRUE(queryUpgradeRows("select BZ, BBWB from dylb where ID = 1", {}, rows));
    ASSERT_TRUE(platform::loadGridFile(rows[0][0], back));
    // Starting from the original grid and changing just four cells means the comparison also
    // proves that the other five, and all formatting, were left alone.
    DataSrc expected = g;
    expected.setText(1, 1, "%单位_ygsj.MC%");
    expected.setText(1, 2, "%客户_wxsj.S1%");
    expected.setText(1, 3, "%名称_wxmx.S2%");
    expected.setText(2, 2, "%单位ygsj.MC_ygsj.MC%");
    EXPECT_EQ(back, expected);
    EXPECT_EQ(rows[0][1], platform::writePrintTemplateText(expected));
    EXPECT_EQ(run.sql("select ID || ':' || quote(BZ) || ':' || quote(BBWB) from dylb where ID = 2"), "2:'':''");
    // Dropping the leading X turns the blob literal into an ordinary text of hex digits, which is
    // what hex() returns.
    EXPECT_EQ(run.sql("select hex(BZ) is " + blobSql(junk).substr(1) + " from dylb where ID = 3"), "1");
}

TEST(TemplateColumnLabels, AFailingQueryStopsBeforeAnythingIsWritten)
{
    UpgradeFolder run;
    DataSrc g = gridOf(1, 1);
    g.setText(1, 1, "%单位_5%");
    run.sql("delete from dylb; insert into dylb (ID, BZ) values (1, " + blobSql(platform::saveGridFile(g)) + ");"
            " drop table zdylm;");
    // Taken before the routine runs, with zdylm already dropped, so any later difference comes
    // from the routine.
    const std::string before = run.dump();
    ASSERT_TRUE(openUpgradeDatabase());
    // The date with two dots selects the same routine as 2013.0518 does in the test above.
    EXPECT_FALSE(runFixedRoutine("2013.05.18"));
    ASSERT_EQ(upgradeState.upgradeErrors.size(), 1u);
    EXPECT_EQ(upgradeState.upgradeErrors[0], "更新固定子程序46_501失败");
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this checks the
    // beginning of the message and leaves the rest open.
    EXPECT_EQ(platform::shownMessages()[0].text.rfind("  [zdylm] 数据查询出错啦！", 0), 0u);
    EXPECT_TRUE(run.dump() == before);
}

TEST(Routine501To502, NextPartnerCodes)
{
    // The digits at the end are counted up and keep their width, so 0099 becomes 0100. They grow
    // only when the number no longer fits, 99 to 100, and a code without digits gets a 1 appended.
    const std::pair<const char*, const char*> codes[] = {
        {"KH-0041", "KH-0042"}, {"KH-0099", "KH-0100"}, {"KH-99", "KH-100"}, {"ABC", "ABC1"}, {"41", "42"}, {"客户9", "客户10"},
    };
    for (const auto& [previous, next] : codes) EXPECT_EQ(platform::nextCodeAfter(previous), next) << previous;
}

TEST(Routine501To502, NumbersTemplatesFlagsCodesFollowUpAndIndexes)
{
    UpgradeFolder run;
    DataSrc withQuote = gridOf(1, 1);
    withQuote.setText(1, 1, "客户's 单");
    // Kind 1 has a number of its own, 57, which both its records receive. Kinds 2 and 3 have 0, so
    // theirs must come from elsewhere: the records of kind 2 get 31, as in the code ending in
    // 0031, and record 30, whose code ends in 000, gets 30.
    run.sql("update klb set NO = 57 where ID = 1; update klb set NO = 0 where ID in (2, 3);"
            " insert into wxsj (ID, KID, BH, NO) values (10, '1', 'WX-1', '1'), (11, '1', 'WX-2', '2'),"
            " (20, '2', 'JH20190618-0012', ''), (21, '2', 'JH20190618-0031', ''), (30, '3', 'XS-000', '');"
            " delete from dylb; insert into dylb (ID, BZ, BBWB) values (1, " + blobSql(platform::saveGridFile(withQuote)) +
            ", 'old'), (2, X'5344545700', 'old'), (3, NULL, 'old');"
            " update klb set XT = '1' where ID in (8, 37);"
            " update kfsj set SX1 = '1', SX2 = '1'; update khsj set KFBZ = '假';"
            " insert into khsj (ID, BH, MC) values (40, 'KH-0041', 'a'), (41, '临时单位', 'b');"
            " drop index wxmx_sy; drop index wxsj_sy;");
    // The count is taken beforehand because the blank database may already hold such rows; the
    // routine has to add exactly one.
    const std::string hfxxBefore = run.sql("select count(*) from hfxx where isgroup = '1' and nodeid = '7'");
    ASSERT_TRUE(openUpgradeDatabase());

    EXPECT_TRUE(runFixedRoutine("2019.06.18"));
    EXPECT_TRUE(upgradeState.upgradeErrors.empty());
    EXPECT_TRUE(platform::shownMessages().empty());
    EXPECT_EQ(run.sql("select group_concat(ID || ':' || NO, ' ') from (select ID, NO from wxsj order by ID)"),
              "10:57 11:57 20:31 21:31 30:30");
    EXPECT_EQ(run.sql("select BBWB from dylb where ID = 1"), platform::writePrintTemplateText(withQuote));
    // The apostrophe in the cell must arrive unchanged in the stored text, neither doubled nor
    // cutting the statement short.
    EXPECT_NE(run.sql("select BBWB from dylb where ID = 1").find(" 客户's 单</td>"), std::string::npos);
    // Templates that give no text keep theirs.
    EXPECT_EQ(run.sql("select BBWB from dylb where ID in (2, 3) order by ID"), "old\nold");
    EXPECT_EQ(run.sql("select count(*) from klb where ID in (8, 37) and XT = ''"), "2");
    EXPECT_EQ(run.sql("select count(*) from kfsj where SX1 <> '0' or SX2 <> '0'"), "0");
    EXPECT_EQ(run.sql("select count(*) from khsj where KFBZ <> '真'"), "0");
    // The customer coded 临时单位 gets the code following KH-0041, that of the customer before it.
    EXPECT_EQ(run.sql("select BH from khsj where ID = 41"), "KH-0042");
    EXPECT_EQ(run.sql("select count(*) from hfxx where isgroup = '1' and nodeid = '7'"), std::to_string(std::stoi(hfxxBefore) + 1));
    EXPECT_EQ(run.sql("select group_concat(name, ' ') from (select name from sqlite_master where name in ('pjkc_sy', 'wxmx_sy', 'wxsj_sy', 'wxyg_sy') order by name)"),
              "pjkc_sy wxmx_sy wxsj_sy wxyg_sy");
}

TEST(Routine501To502, TemporaryCustomerAloneOrAfterAnEmptyCode)
{
    UpgradeFolder run;
    run.sql("delete from khsj; insert into khsj (ID, BH, MC) values (7, '临时单位', 't');");
    ASSERT_TRUE(openUpgradeDatabase());
    // The routine is called directly and several times on one open database, with the customer
    // table refilled in between, so it must also cope with data it has already treated.
    EXPECT_TRUE(fixedRoutine501To502());
    EXPECT_EQ(run.sql("select BH from khsj"), "KH-000001");

    // An empty previous code cannot be counted up, so numbering begins at KH-000001, just as when
    // there is no other customer.
    run.sql("delete from khsj; insert into khsj (ID, BH, MC) values (6, '', 'a'), (7, '临时单位', 't');");
    EXPECT_TRUE(fixedRoutine501To502());
    EXPECT_EQ(run.sql("select BH from khsj where ID = 7"), "KH-000001");

    // Without a customer coded 临时单位 no code may change, even though KH-10 follows KH-9.
    run.sql("delete from khsj; insert into khsj (ID, BH, MC) values (6, 'KH-9', 'a'), (7, 'KH-10', 't');");
    EXPECT_TRUE(fixedRoutine501To502());
    EXPECT_EQ(run.sql("select group_concat(BH, ' ') from khsj"), "KH-9 KH-10");

    run.sql("delete from khsj; delete from klb; delete from dylb;");  // empty selections skip their steps
    EXPECT_TRUE(fixedRoutine501To502());
    EXPECT_TRUE(platform::shownMessages().empty());
}

TEST(Routine501To502, AFailingStatementEndsItWithTheEngineMessage)
{
    UpgradeFolder run;
    // The missing table makes one statement fail midway: the routine returns false, one error
    // names the routine, and the message shown names the table.
    run.sql("drop table hfxx;");
    ASSERT_TRUE(openUpgradeDatabase());
    EXPECT_FALSE(runFixedRoutine("2019.0618"));
    ASSERT_EQ(upgradeState.upgradeErrors.size(), 1u);
    EXPECT_EQ(upgradeState.upgradeErrors[0], "更新固定子程序501_502失败");
    ASSERT_EQ(platform::shownMessages().size(), 1u);
    EXPECT_NE(platform::shownMessages()[0].text.find("hfxx"), std::string::npos);
    // What ran before stays (the run's own transaction takes it back).
    EXPECT_EQ(run.sql("select count(*) from khsj where KFBZ <> '真'"), "0");
}
