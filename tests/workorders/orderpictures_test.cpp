// The pictures window's logic: fitting, the types opened and exported, and the export itself.
#include "platform/files.h"
#include "platform/forms/app.h"
#include "support/testsupport.h"
#include "workorders/orderpictures.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(OrderPictures, APictureIsReducedIntoTheFrameAndNeverEnlarged)
{
    // Where one side is too long, the other follows in proportion: 1001 by 333 reduced to a width
    // of 800 gives 333 * 800 / 1001 = 266.1, so 266. A frame of 0 by 0 must leave the picture at
    // its own size, not shrink it to nothing.
    const struct {
        int width, height, frameWidth, frameHeight;
        PictureSize shown;
    } cases[] = {
        {300, 200, 800, 600, {300, 200}},     // fits: its own size
        {800, 600, 800, 600, {800, 600}},     // exactly the frame
        {1600, 600, 800, 600, {800, 300}},    // too wide: the width decides
        {800, 1200, 800, 600, {400, 600}},    // too high: the height decides
        {1000, 750, 800, 600, {800, 600}},    // both by the same ratio
        {1001, 333, 800, 600, {800, 266}},    // fractions are dropped
        {10, 10, 0, 0, {10, 10}},             // no frame yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, fitPictureSize(c.width, c.height, c.frameWidth, c.frameHeight)) << c.width << "x" << c.height;
}

TEST(OrderPictures, TheExtensionChoosesTheExportFormatAndWhatMayBeOpened)
{
    // Only the last extension counts, in either case, and a dot before a backslash belongs to a
    // directory. BMP is the fallback, so a gif may be opened but is exported as BMP, while a name
    // without a known extension gets BMP and may not be opened.
    const struct {
        const char* name;
        const char* format;
        bool picture;
    } cases[] = {
        {"故障.jpg", "JPEG", true},  {"a.JPEG", "JPEG", true}, {"b.png", "PNG", true},  {"c.bmp", "BMP", true},
        {"d.gif", "BMP", true},      {"e", "BMP", false},       {"f.exe", "BMP", false}, {"g.jpg.sh", "BMP", false},
        {"dir.png\\h", "BMP", false}, {"i.", "BMP", false},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.format, exportFormatOf(c.name)) << c.name;
        EXPECT_EQ(c.picture, isPictureFileName(c.name)) << c.name;
    }
}

TEST(OrderPictures, ExportWritesTheFormatOfTheChosenExtension)
{
    forms::ensureApplication();
    testsupport::TempDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // The first bytes of each written file are compared, so the content proves the format and not
    // the name alone.
    const struct {
        const char* name;
        std::string magic;
    } cases[] = {
        {"\\导出.jpg", std::string("\xFF\xD8\xFF", 3)},
        {"\\导出.png", std::string("\x89PNG", 4)},
        {"\\导出.bmp", "BM"},
        {"\\导出", "BM"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.gbkPath() + c.name;
        // An assertion stops the test here, since the bytes read next need a written file.
        ASSERT_EQ("数据导出成功", exportPictureFile(picture, path)) << c.name;
        std::string bytes;
        ASSERT_TRUE(platform::readFile(path, bytes));
        EXPECT_EQ(c.magic, bytes.substr(0, c.magic.size())) << c.name;
    }
    // A directory that does not exist and a null image both answer the failure text instead of
    // success.
    EXPECT_EQ("数据导出失败", exportPictureFile(picture, dir.gbkPath() + "\\没有的目录\\x.png"));
    EXPECT_EQ("数据导出失败", exportPictureFile(QImage(), dir.gbkPath() + "\\空.png"));
}

TEST(OrderPictures, AQuarterTurnClockwiseMovesEachPixelToItsPlace)
{
    // Each pixel's colour says where it came from.
    QImage picture(5, 3, QImage::Format_RGB32);
    // The factors keep the channels within 0 to 160 and give each of the 15 pixels its own colour,
    // so a misplaced one shows.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgb(x * 40, y * 80, 7));
    const QImage turned = rotatedClockwise(picture);
    ASSERT_EQ(QSize(3, 5), turned.size());
    // Pixel (x, y) lands at (height - 1 - y, x): the top left (0, 0) goes to the top right (2, 0),
    // and the bottom right (4, 2) to the bottom left (0, 4).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(picture.pixel(x, y), turned.pixel(3 - 1 - y, x)) << x << "," << y;
}

TEST(OrderPictures, APictureIsStretchedToTheShownSize)
{
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The proportions are not kept: the width grows tenfold, the height two and a half times.
    const QImage shown = stretchedPicture(picture, 40, 5);
    EXPECT_EQ(QSize(40, 5), shown.size());
    EXPECT_EQ(QColor(Qt::red).rgb(), shown.pixel(39, 4));
    // Zoomed out of existence, it keeps one pixel.
    EXPECT_EQ(QSize(1, 1), stretchedPicture(picture, -20, 0).size());
    const std::string bmp = pictureFileBytes(picture, "BMP");
    EXPECT_EQ("BM", bmp.substr(0, 2));
}

}  // namespace
