// The clipboard's picture as BMP file bytes: the header fields byte by byte, every depth written
// with 32 bits, and the clipboard read on the window thread.
#include "platform/forms/app.h"
#include "workorders/clipboardbitmap.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstdint>

#include <gtest/gtest.h>

namespace {

// The loop starts at the highest byte, at + 3, and shifts down to at, so the bytes 3A 00 00 00
// give 58. The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over
// the other bits. The index is not checked, so the tests assert the size of the string before they
// read fields.
std::uint32_t u32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}
std::uint16_t u16(const std::string& s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

// A picture whose top row is red and whose other rows are blue, in the format.
QImage twoBandPicture(int width, int height, QImage::Format format)
{
    // Painted in RGB32 and converted afterwards, because setPixel on an indexed image takes a
    // colour table index, not a colour.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int x = 0; x < width; ++x) image.setPixel(x, 0, qRgb(255, 0, 0));
    return image.convertToFormat(format);
}

TEST(ClipboardBitmap, TheFileImageHasTheFixedHeadersAndBottomUpRowsOf32Bits)
{
    const struct {
        const char* what;
        QImage::Format format;
        int width, height;
    } cases[] = {
        {"32-bit screen picture", QImage::Format_RGB32, 5, 4},
        {"24-bit picture of width 3", QImage::Format_RGB888, 3, 2},
        {"8-bit picture with a colour table", QImage::Format_Indexed8, 7, 3},
        {"32-bit with alpha", QImage::Format_ARGB32, 2, 2},
    };
    for (const auto& c : cases) {
        const QImage picture = twoBandPicture(c.width, c.height, c.format);
        // Makes sure the conversion really gave a colour table, so that this case covers pixels
        // stored as indexes.
        if (c.format == QImage::Format_Indexed8) { ASSERT_GT(picture.colorCount(), 0) << c.what; }
        const std::string bmp = bitmapToBmpBytes(picture);
        // Four bytes a pixel need no padding at the end of a row, whatever the width: 3 x 2 gives
        // 24 bytes and a file of 82.
        const std::uint32_t pixelBytes = 4u * c.width * c.height;
        // An assertion, not an expectation, as the reads below use fixed offsets into the string.
        // The 58 bytes are the 14 of the file header and the 44 that the second header states as
        // its own size at offset 14.
        ASSERT_EQ(58u + pixelBytes, bmp.size()) << c.what;
        EXPECT_EQ("BM", bmp.substr(0, 2)) << c.what;
        EXPECT_EQ(58u + pixelBytes, u32(bmp, 2)) << c.what;
        EXPECT_EQ(0u, u32(bmp, 6)) << c.what;  // both reserved words
        EXPECT_EQ(58u, u32(bmp, 10)) << c.what;
        EXPECT_EQ(44u, u32(bmp, 14)) << c.what;
        EXPECT_EQ(static_cast<std::uint32_t>(c.width), u32(bmp, 18)) << c.what;
        EXPECT_EQ(static_cast<std::uint32_t>(c.height), u32(bmp, 22)) << c.what;
        EXPECT_EQ(1, u16(bmp, 26)) << c.what;
        EXPECT_EQ(32, u16(bmp, 28)) << c.what;
        EXPECT_EQ(0u, u32(bmp, 30)) << c.what;
        EXPECT_EQ(pixelBytes, u32(bmp, 34)) << c.what;
        // Five zero fields, at 38, 42, 46, 50 and 54; the last ends where the pixels begin.
        for (std::size_t at = 38; at < 58; at += 4) EXPECT_EQ(0u, u32(bmp, at)) << c.what << " at " << at;
        // Bottom-up: the last row in the file is the red top row, stored blue, green, red, 0.
        const std::size_t topRow = 58 + static_cast<std::size_t>(c.height - 1) * c.width * 4;
        // In the 5 x 4 case topRow is 58 + 3 * 5 * 4 = 118. The bytes 00 00 FF 00 there read low
        // byte first as 0x00FF0000, while the first pixel of the file, at 58, is blue from the
        // bottom row.
        EXPECT_EQ(0x00FF0000u, u32(bmp, topRow)) << c.what;
        EXPECT_EQ(0x000000FFu, u32(bmp, 58)) << c.what;

        // Read back as the same picture.
        const QImage back = bmpBytesToImage(bmp);
        EXPECT_EQ(QSize(c.width, c.height), back.size()) << c.what;
        // The fourth byte of each pixel is stored as 0, so the alpha read back is masked to 255,
        // which is what qRgb gives, and only the colours are compared.
        EXPECT_EQ(qRgb(255, 0, 0), back.pixel(c.width - 1, 0) | 0xFF000000u) << c.what;
        EXPECT_EQ(qRgb(0, 0, 255), back.pixel(0, c.height - 1) | 0xFF000000u) << c.what;
    }
}

TEST(ClipboardBitmap, OnlyACompleteFileImageIsReadBack)
{
    std::string cut = bitmapToBmpBytes(twoBandPicture(4, 3, QImage::Format_RGB32));
    // The header still states 58 + 48 = 106 bytes while 105 are left, so the last pixel is
    // incomplete.
    cut.resize(cut.size() - 1);
    EXPECT_TRUE(bmpBytesToImage(cut).isNull());
    EXPECT_TRUE(bmpBytesToImage(bitmapToBmpBytes(QImage())).isNull());
    EXPECT_TRUE(bmpBytesToImage("").isNull());
    // Other picture files are read as Qt reads them.
    QImage png(3, 2, QImage::Format_RGB32);
    png.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    EXPECT_EQ(QSize(3, 2), bmpBytesToImage(bytes.toStdString()).size());
}

TEST(ClipboardBitmap, ANullPictureGivesTheHeadersAloneAndZeroedBytesTheirCount)
{
    const std::string bmp = bitmapToBmpBytes(QImage());
    ASSERT_EQ(58u, bmp.size());
    EXPECT_EQ(58u, u32(bmp, 2));
    EXPECT_EQ(0u, u32(bmp, 34));
    EXPECT_EQ(std::string(3, '\0'), zeroedBytes(3));
    EXPECT_EQ("", zeroedBytes(0));
    // A negative count gives an empty string; converted to an unsigned size it would be a huge
    // one.
    EXPECT_EQ("", zeroedBytes(-5));
}

TEST(ClipboardBitmap, TheClipboardGivesItsPictureAndNothingForTextOrEmpty)
{
    // QGuiApplication::clipboard needs the application object, so this comes first.
    forms::ensureApplication();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    EXPECT_EQ("", readClipboardBitmap());
    clipboard->setText(QStringLiteral("not a picture"));
    EXPECT_EQ("", readClipboardBitmap());
    // An 8-bit picture goes in, so the 58 + 120 = 178 bytes and the depth of 32 below show that
    // the clipboard path converts as well.
    clipboard->setImage(twoBandPicture(6, 5, QImage::Format_Indexed8));
    const std::string bmp = readClipboardBitmap();
    ASSERT_EQ(58u + 4 * 6 * 5, bmp.size());
    EXPECT_EQ(32, u16(bmp, 28));
    clipboard->clear();
}

}  // namespace
