// Re-encoding pictures as JPEG: which files convert, and that the picture survives upright.
#include "platform/jpegencode.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include <gtest/gtest.h>

namespace {

struct Rgb {
    int r, g, b;
};

// Writes v low byte first, so 54 becomes 36 00 00 00 in hex. The four bytes from at must already
// exist in s, because nothing here makes it longer.
void putU32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BMP of the depth (24 or 32 bits, or 8 with a two-colour table) and header size, rows
// bottom-up: the top half red, the bottom half blue.
std::string bmpOf(int width, int height, int bits, std::uint32_t headerSize = 40)
{
    // A row is rounded up to a whole number of 4-byte units. At width 3 and 24 bits, (72 + 31) /
    // 32 is 3 units, so a row takes 12 bytes, 9 of pixels and 3 of padding.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::uint32_t table = bits == 8 ? 2 * 4 : 0;
    const std::uint32_t offset = 14 + headerSize + table;
    // Everything starts as zero, so the header fields not set below, the row padding and the green
    // channel need no writing.
    std::string s(offset + stride * height, '\0');
    s[0] = 'B', s[1] = 'M';
    putU32(s, 2, static_cast<std::uint32_t>(s.size()));
    putU32(s, 10, offset);
    putU32(s, 14, headerSize);
    putU32(s, 18, static_cast<std::uint32_t>(width));
    putU32(s, 22, static_cast<std::uint32_t>(height));
    s[26] = 1;
    s[28] = static_cast<char>(bits);
    if (bits == 8) {
        // States that the table has two entries. Left at zero, the field would mean the full 256
        // for this depth, and the pixels would not start where the table ends.
        putU32(s, 46, 2);
        const std::size_t at = 14 + headerSize;
        s[at + 2] = '\xFF';  // entry 0: red (stored blue, green, red, 0)
        s[at + 4] = '\xFF';  // entry 1: blue
    }
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        // File row 0 is the lowest row of the picture. At height 16, file row 7 is picture row 8
        // and blue, and file row 8 is picture row 7 and red.
        const bool top = height - 1 - fileRow < height / 2;
        char* row = s.data() + offset + fileRow * stride;
        for (int x = 0; x < width; ++x) {
            // A depth of 16 enters neither branch and leaves its pixels zero. That is enough for
            // the refusal test, which uses such a file only as one that must not convert.
            if (bits == 8) {
                row[x] = top ? 0 : 1;
            } else if (bits >= 24) {
                char* p = row + x * (bits / 8);
                p[0] = top ? 0 : '\xFF';
                p[2] = top ? '\xFF' : 0;
            }
        }
    }
    return s;
}

std::string pngOf(int width, int height)
{
    png_image image;
    // libpng wants the structure zeroed before its version is set, since its internal pointer has
    // to start as null.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // Top half red; bottom half fully transparent, which lies on white.
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = y < height / 2 ? 255 : 0;
        }
    // The first call has no buffer and only reports the size needed. The second writes the file
    // and sets size to the bytes really used, to which the string is then cut.
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// The JPEG decoded by libjpeg: its size and the colour of two pixels.
struct Decoded {
    int width = 0, height = 0, components = 0;
    Rgb top{}, bottom{};
};

// Goes through libjpeg in the order it demands: source, header, output settings, start, every
// scanline, finish. The standard error handler ends the process on a fatal error, so call this
// only with a JPEG that encodeAsJpeg has reported as written. The picture must be at least two
// pixels wide and two high for both colours to be filled.
Decoded decode(const std::string& jpeg)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    Decoded d;
    // Taken from the header, so it counts the components stored in the file. The RGB output chosen
    // next would give three even for a grey JPEG.
    d.components = info.num_components;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    d.width = static_cast<int>(info.output_width);
    d.height = static_cast<int>(info.output_height);
    std::vector<unsigned char> row(static_cast<std::size_t>(d.width) * 3);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW p = row.data();
        jpeg_read_scanlines(&info, &p, 1);
        // Bytes 3 to 5 are the second pixel of the row. At height 16 the samples come from rows 1
        // and 14, well away from the colour change at row 8.
        const Rgb colour{row[3], row[4], row[5]};
        if (y == 1) d.top = colour;
        if (y == d.height - 2) d.bottom = colour;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return d;
}

// JPEG is lossy, so each channel may be off by up to 39: for a wanted 255, 216 passes and 215 does
// not.
bool near(Rgb c, Rgb want) { return std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40; }

TEST(JpegEncode, PicturesOfEachReadableKindBecomeAColourJpegTheRightWayUp)
{
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255};
    const struct {
        const char* what;
        std::string bytes;
        int width, height;
        Rgb top, bottom;
    } cases[] = {
        {"24-bit BMP, width 3 (rows padded)", bmpOf(3, 16, 24), 3, 16, red, blue},
        {"32-bit BMP with the clipboard's 44-byte header", bmpOf(20, 16, 32, 44), 20, 16, red, blue},
        {"8-bit BMP with its colour table", bmpOf(17, 16, 8), 17, 16, red, blue},
        {"PNG with transparency", pngOf(24, 16), 24, 16, red, white},
    };
    for (const auto& c : cases) {
        std::string jpeg;
        ASSERT_TRUE(platform::encodeAsJpeg(c.bytes, 30, jpeg)) << c.what;
        ASSERT_EQ(std::string("\xFF\xD8\xFF"), jpeg.substr(0, 3)) << c.what;
        const Decoded d = decode(jpeg);
        EXPECT_EQ(c.width, d.width) << c.what;
        EXPECT_EQ(c.height, d.height) << c.what;
        EXPECT_EQ(3, d.components) << c.what;
        EXPECT_TRUE(near(d.top, c.top)) << c.what << " top " << d.top.r << "," << d.top.g << "," << d.top.b;
        EXPECT_TRUE(near(d.bottom, c.bottom)) << c.what << " bottom " << d.bottom.r << "," << d.bottom.g << "," << d.bottom.b;

        // A JPEG converts again, to a JPEG of the same size.
        std::string again;
        ASSERT_TRUE(platform::encodeAsJpeg(jpeg, 30, again)) << c.what;
        EXPECT_EQ(c.width, decode(again).width) << c.what;
    }
}

TEST(JpegEncode, QualityThirtyIsSmallerThanQualityNinety)
{
    std::string low, high;
    const std::string bmp = bmpOf(64, 64, 24);
    ASSERT_TRUE(platform::encodeAsJpeg(bmp, 30, low));
    ASSERT_TRUE(platform::encodeAsJpeg(bmp, 90, high));
    EXPECT_LT(low.size(), high.size());
}

TEST(JpegEncode, WhatIsNoReadablePictureIsRefused)
{
    std::string truncated = bmpOf(8, 8, 24);
    // The headers still promise 246 bytes, 54 of headers and 8 rows of 24, but only 236 remain.
    truncated.resize(truncated.size() - 10);
    std::string compressed = bmpOf(8, 8, 24);
    compressed[30] = 1;  // RLE
    std::string huge = bmpOf(8, 8, 24);
    // The claimed width would need more than 6 GB for one row, and width times depth does not fit
    // in 32 bits.
    putU32(huge, 18, 0x7FFFFFFF);
    const std::string cases[] = {
        "",
        "JPEG-BYTES",
        "GIF89a\x01\x00\x01\x00",
        std::string("\xFF\xD8\xFF\xE0 broken", 12),
        std::string("\x89PNG\r\n\x1A\n broken", 15),
        truncated,
        compressed,
        huge,
        bmpOf(4, 4, 16),
    };
    for (const std::string& bytes : cases) {
        // The old content proves that a refusal empties the output and does not merely leave it
        // untouched.
        std::string jpeg = "old";
        EXPECT_FALSE(platform::encodeAsJpeg(bytes, 30, jpeg)) << bytes.substr(0, 12);
        EXPECT_EQ("", jpeg);
    }
}

}  // namespace
