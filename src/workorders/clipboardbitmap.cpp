/*
 * Turns pictures into the bytes of a BMP file and back. readClipboardBitmap hands the clipboard's
 * picture to bitmapToBmpBytes, which brings it to 32 bits per pixel, copies the rows and puts the
 * headers in front. bmpBytesToImage goes the other way, with the platform decoder first and Qt's
 * loader as the fallback. Nothing is kept between calls.
 */
#include "workorders/clipboardbitmap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstring>

#include "platform/jpegencode.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoSize = 44;

void putU16(std::string& out, std::size_t at, std::uint16_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

// Low byte first, whatever the machine's own order: 58 is written as 3A 00 00 00. The caller must
// have sized out to at least at + 4 bytes.
void putU32(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string zeroedBytes(long long n)
{
    return n < 1 ? std::string() : std::string(static_cast<std::size_t>(n), '\0');
}

std::string bitmapToBmpBytes(const QImage& bitmap)
{
    // Any depth, 8 bits with its colour table included, becomes 32 bits: the information block
    // has room for one colour-table entry only.
    const QImage picture = bitmap.isNull() ? QImage() : bitmap.convertToFormat(QImage::Format_RGB32);
    // A null picture has width and height 0, so bits stays empty and the loop below does not run.
    const int width = picture.width();
    const int height = picture.height();
    const std::uint32_t stride = static_cast<std::uint32_t>(width) * 4;
    std::string bits = zeroedBytes(static_cast<long long>(stride) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        // The first row of the picture goes last: with a height of 3, row 0 starts at 2 * stride.
        char* out = bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = static_cast<char>(qBlue(row[x]));
            out[1] = static_cast<char>(qGreen(row[x]));
            out[2] = static_cast<char>(qRed(row[x]));
            // the fourth byte stays 0, as the screen's 32-bit bitmaps have it
        }
    }

    std::string bytes(kFileHeaderSize + kInfoSize, '\0');
    const std::uint32_t offset = kInfoSize + kFileHeaderSize;
    bytes[0] = 'B', bytes[1] = 'M';
    // The whole file's size: a picture of 2 by 1 has a stride of 8, so 58 + 8 = 66.
    putU32(bytes, 2, offset + static_cast<std::uint32_t>(bits.size()));
    putU32(bytes, 10, offset);
    putU32(bytes, 14, kInfoSize);
    putU32(bytes, 18, static_cast<std::uint32_t>(width));
    putU32(bytes, 22, static_cast<std::uint32_t>(height));
    putU16(bytes, 26, 1);
    putU16(bytes, 28, 32);
    putU32(bytes, 30, 0);
    putU32(bytes, 34, static_cast<std::uint32_t>(bits.size()));
    return bytes + bits;
}

QImage bmpBytesToImage(const std::string& bytes)
{
    platform::RgbPicture read;
    if (!platform::decodePicture(bytes, read)) {
        QImage image;
        image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
        return image;
    }
    QImage image(read.width, read.height, QImage::Format_RGB888);
    // Copied row by row because QImage pads its rows to 4 bytes and the decoded pixels are packed:
    // at a width of 3, 9 bytes go into a row of 12.
    for (int y = 0; y < read.height; ++y)
        std::memcpy(image.scanLine(y), read.pixels.data() + static_cast<std::size_t>(y) * read.width * 3,
                    static_cast<std::size_t>(read.width) * 3);
    return image.convertToFormat(QImage::Format_RGB32);
}

std::string readClipboardBitmap()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return std::string();
    const QImage image = clipboard->image();
    return image.isNull() ? std::string() : bitmapToBmpBytes(image);
}
