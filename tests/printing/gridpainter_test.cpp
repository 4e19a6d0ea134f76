// The print grid on paper: paging, the papers of the print settings, and the PDF file read back
// by pdftotext and pdfinfo, which share no code with ours; a preview page as a PNG.
#include "forms/qtapp.h"
#include "platform/codepage.h"
#include "platform/datasrc.h"
#include "printing/gridpainter.h"
#include "printing/paper.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"
#include "pdfcheck.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

using platform::DataSrc;

namespace gridpaintertest {

std::string utf8(const std::string& gbk) { return platform::gbkToUtf8(gbk); }

// A receipt: a merged title over four columns, a bordered body, alignments and colours.
DataSrc receipt()
{
    DataSrc g;
    g.setSize(5, 4);
    for (int c = 1; c <= 4; ++c) g.setColumnWidth(c, 400);
    g.setRowHeight(1, 120);
    g.setText(1, 1, "维修结算单");
    g.merge(1, 1, 1, 4);
    g.setAlignment({1, 1, 1, 1}, 5);
    g.setFontSize({1, 1, 1, 1}, 36);
    g.setFontStyle({1, 1, 1, 1}, 1);
    const char* texts[4][4] = {{"项目", "数量", "单价", "金额"},
                               {"更换压缩机", "1", "850.00", "850.00"},
                               {"上门服务费", "1", "50.00", "50.00"},
                               {"合计", "", "", "900.00"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g.setText(r + 2, c + 1, texts[r][c]);
    g.setAlignment({3, 2, 3, 3}, 6);
    g.setBackground({2, 1, 1, 4}, 0xE0E0E0);
    g.setTextColour({5, 4, 1, 1}, 0x0000FF);
    g.merge(5, 1, 1, 3);
    g.addBorders({2, 1, 4, 4}, platform::border::All);
    return g;
}

}  // namespace gridpaintertest

using namespace gridpaintertest;

TEST(GridPages, WholeRowsDownThenColumnsAcross)
{
    DataSrc g;
    g.setSize(30, 3);
    g.setPrintInf({2, 0, 100, 100, 100, 100, 0, 0});  // A4 portrait: 190 x 277 mm printable
    for (int c = 1; c <= 3; ++c) g.setColumnWidth(c, 800);  // 240 mm: the third column goes on
    for (int r = 1; r <= 30; ++r) g.setRowHeight(r, 100);  // 27 rows fit a page
    const std::vector<GridPage> pages = layoutGridPages(g);
    ASSERT_EQ(4u, pages.size());
    EXPECT_EQ((GridPage{1, 27, 1, 2}), pages[0]);
    EXPECT_EQ((GridPage{28, 30, 1, 2}), pages[1]);
    EXPECT_EQ((GridPage{1, 27, 3, 3}), pages[2]);

    // Two header rows repeat on every page and leave 25 rows of room; a half scale doubles it.
    EXPECT_EQ((GridPage{3, 27, 1, 2}), layoutGridPages(g, {2, 1.0})[0]);
    EXPECT_EQ((GridPage{3, 30, 1, 3}), layoutGridPages(g, {2, 0.5})[0]);
    // A row taller than the page stands alone on its page.
    g.setRowHeight(2, 5000);
    EXPECT_EQ((GridPage{2, 2, 1, 2}), layoutGridPages(g)[1]);
}

TEST(Paper, CodesAndLayouts)
{
    struct Case {
        int code;
        QPageSize::PageSizeId id;
    };
    const Case cases[] = {{1, QPageSize::A3},      {2, QPageSize::A4},         {4, QPageSize::JisB4},
                          {5, QPageSize::JisB5},   {6, QPageSize::Quarto},     {7, QPageSize::Prc16K},
                          {8, QPageSize::Prc32K},  {9, QPageSize::Letter},     {16, QPageSize::Folio},
                          {-1, QPageSize::A4},     {0, QPageSize::A4},         {17, QPageSize::A4},
                          {99999, QPageSize::A4}};
    for (const Case& k : cases) {
        platform::PrintInf inf;
        inf.paper = k.code;
        EXPECT_EQ(k.id, pageSizeOf(inf).id()) << k.code;
    }
    EXPECT_EQ("B5 (JIS)", standardPapers()[4].name);
    EXPECT_EQ("对开纸", standardPapers()[15].name);
    // A custom size, and a custom paper of the workstation after the printer's papers.
    platform::PrintInf custom{-1, 0, 0, 0, 0, 0, 2410, 1400};
    EXPECT_NEAR(241.0, pageSizeOf(custom).size(QPageSize::Millimeter).width(), 0.01);
    workstationCustomPapers = {{"票据纸", 2100, 930}};
    const std::vector<PaperEntry> list = paperList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ("票据纸", list.back().name);
    EXPECT_EQ(999 + static_cast<int>(list.size()), list.back().code);
    platform::PrintInf own;
    own.paper = list.back().code;
    EXPECT_NEAR(93.0, pageSizeOf(own).size(QPageSize::Millimeter).height(), 0.01);
    workstationCustomPapers.clear();
    // Landscape A4 with 10 mm margins: 277 mm wide.
    EXPECT_EQ(2770, printableWidth({2, 1, 100, 100, 100, 100, 0, 0}));
}

TEST(GridPdf, ReadsBackWithPdftotextAndPdfinfo)
{
    testsupport::TempDir dir;
    DataSrc g = receipt();
    g.setPrintInf({3, 1, 150, 100, 150, 100, 0, 0});  // A5 landscape
    ASSERT_TRUE(writeGridPdf(g, dir.gbkPath() + "\\结算单.pdf"));
    const std::string pdf = dir.file(utf8("结算单.pdf"));

    const pdfcheck::PdfInfo info = pdfcheck::pdfInfo(pdf);
    EXPECT_EQ(1, info.pages);
    // A5 is 420 x 595 points; landscape puts the long side across.
    EXPECT_NEAR(595.3, info.width, 0.5);
    EXPECT_NEAR(419.5, info.height, 0.5);

    const std::string text = pdfcheck::pdfText(pdf);
    // The merged title once, Chinese intact, the rows in order.
    const std::string title = utf8("维修结算单");
    ASSERT_NE(std::string::npos, text.find(title)) << text;
    EXPECT_EQ(std::string::npos, text.find(title, text.find(title) + 1));
    // 目, 门 and 金 share their glyphs with radicals in some CJK fonts.
    for (const char* word : {"项目", "金额", "更换压缩机", "850.00", "上门服务费", "合计", "900.00"})
        EXPECT_NE(std::string::npos, text.find(utf8(word))) << word;
    EXPECT_LT(text.find(utf8("更换压缩机")), text.find(utf8("上门服务费")));
}

TEST(GridPdf, ColumnsPastThePageGoOnFurtherPages)
{
    testsupport::TempDir dir;
    DataSrc g;
    g.setSize(2, 3);
    for (int c = 1; c <= 3; ++c) {
        g.setColumnWidth(c, 900);
        g.setText(1, c, "第" + std::to_string(c) + "列");
    }
    g.setPrintInf({2, 0, 100, 100, 100, 100, 0, 0});
    ASSERT_TRUE(writeGridPdf(g, dir.gbkPath() + "\\wide.pdf"));
    const std::string pdf = dir.file("wide.pdf");
    EXPECT_EQ(2, pdfcheck::pdfInfo(pdf).pages);
    EXPECT_NE(std::string::npos, pdfcheck::pdfText(pdf, 2, 2).find(utf8("第3列")));
    EXPECT_EQ(std::string::npos, pdfcheck::pdfText(pdf, 2, 2).find(utf8("第1列")));
    EXPECT_NE(std::string::npos, pdfcheck::pdfText(pdf, 1, 1).find(utf8("第2列")));
}

TEST(GridPainterRendering, APreviewPageShowsTheTemplate)
{
    DataSrc g = receipt();
    g.setPrintInf({3, 1, 100, 100, 100, 100, 0, 0});
    // A picture (a blue 2:1 stamp) fitted to a merged row 15 mm high, the width of the grid.
    g.setSize(6, 4);
    g.setRowHeight(6, 150);
    g.merge(6, 1, 1, 4);
    g.setKind(6, 1, platform::kCellPicture);
    g.setAlignment({6, 1, 1, 1}, 10);
    QImage stamp(40, 20, QImage::Format_RGB32);
    stamp.fill(qRgb(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    stamp.save(&buffer, "PNG");
    g.setPicture(6, 1, png.toStdString());
    // A5 landscape at 96 dots per inch, the printable area at the margins.
    QImage page(794, 559, QImage::Format_ARGB32);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.translate(38, 38);
        paintGridPage(p, g, layoutGridPages(g)[0]);
    }
    const std::string path = testsupport::renderingPath("printing", "template_page");
    ASSERT_TRUE(page.save(QString::fromStdString(path)));
    const QImage shown = testsupport::readRendering(path);
    // 40 mm columns are 151 pixels; the title row 12 mm, the others 6 mm.
    const int x0 = 38, y0 = 38, col = 151, title = 45, row = 23;
    // The grey header row, the title's text in the middle of its merged area, none of it at the sides.
    EXPECT_GT(testsupport::pixelsNear(shown, QRect(x0 + 2, y0 + title + 2, 4 * col - 4, row - 4), qRgb(0xE0, 0xE0, 0xE0)), 1500);
    EXPECT_GT(testsupport::darkPixels(shown, QRect(x0 + 2 * col - 60, y0 + 5, 120, title - 10)), 100);
    EXPECT_EQ(0, testsupport::darkPixels(shown, QRect(x0 + 5, y0 + 5, 60, title - 10)));
    // 850.00 at the right of its cell, 更换压缩机 at the left of its own.
    const QRect price(x0 + 2 * col, y0 + title + row + 2, col, row - 4);
    EXPECT_GT(testsupport::darkPixels(shown, price.adjusted(col - 60, 0, 0, 0)), 30);
    EXPECT_EQ(0, testsupport::darkPixels(shown, price.adjusted(3, 0, -col + 60, 0)));
    const QRect name(x0, y0 + title + row + 2, col, row - 4);
    EXPECT_GT(testsupport::darkPixels(shown, name.adjusted(3, 0, -col + 60, 0)), 30);
    EXPECT_EQ(0, testsupport::darkPixels(shown, name.adjusted(col - 40, 0, -3, 0)));
    // Red text of the total; a frame line under the last row.
    EXPECT_GT(testsupport::pixelsNear(shown, QRect(x0 + 3 * col, y0 + title + 3 * row, col, row), qRgb(255, 0, 0), 60), 20);
    EXPECT_GT(testsupport::darkPixels(shown, QRect(x0 + 10, y0 + title + 4 * row - 1, 4 * col - 20, 3)), 4 * col - 40);
    // The stamp: 57 pixels high, so 113 wide, in the middle of the row and not at its ends.
    const QRect stampRow(x0, y0 + title + 4 * row, 4 * col, 57);
    EXPECT_GT(testsupport::pixelsNear(shown, stampRow, qRgb(0, 0, 255)), 100 * 50);
    EXPECT_EQ(0, testsupport::pixelsNear(shown, QRect(x0, stampRow.top(), col + 50, 57), qRgb(0, 0, 255)));
    EXPECT_EQ(0, testsupport::pixelsNear(shown, QRect(x0 + 3 * col - 50, stampRow.top(), col + 50, 57), qRgb(0, 0, 255)));
}

