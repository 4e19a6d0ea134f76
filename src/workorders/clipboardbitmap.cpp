#include "workorders/clipboardbitmap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoSize = 44;

void putU16(std::string& out, std::size_t at, std::uint16_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void putU32(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t getU32(const std::string& in, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
    return v;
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
    const int width = picture.width();
    const int height = picture.height();
    const std::uint32_t stride = static_cast<std::uint32_t>(width) * 4;
    std::string bits = zeroedBytes(static_cast<long long>(stride) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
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
    const bool ours = bytes.size() >= kFileHeaderSize + kInfoSize && bytes.compare(0, 2, "BM") == 0 &&
                      getU32(bytes, 14) == kInfoSize && (getU32(bytes, 28) & 0xFFFF) == 32 && getU32(bytes, 30) == 0;
    if (!ours) {
        QImage image;
        image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
        return image;
    }
    const auto width = static_cast<std::int32_t>(getU32(bytes, 18));
    const auto height = static_cast<std::int32_t>(getU32(bytes, 22));
    const std::uint32_t offset = getU32(bytes, 10);
    if (width <= 0 || height <= 0 || offset > bytes.size() ||
        (bytes.size() - offset) / 4 / static_cast<std::uint32_t>(width) < static_cast<std::uint32_t>(height))
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const char* in = bytes.data() + offset + static_cast<std::size_t>(height - 1 - y) * width * 4;
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 4)
            row[x] = qRgb(static_cast<unsigned char>(in[2]), static_cast<unsigned char>(in[1]), static_cast<unsigned char>(in[0]));
    }
    return image;
}

std::string readClipboardBitmap()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return std::string();
    const QImage image = clipboard->image();
    return image.isNull() ? std::string() : bitmapToBmpBytes(image);
}
