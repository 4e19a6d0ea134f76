/*
 * Turns the bytes of a JPEG, PNG or BMP picture into packed RGB rows and compresses such rows into
 * a JPEG. decodePicture picks a decoder from the leading bytes, and encodeAsJpeg feeds its result
 * to encodeJpeg. Each decoder checks the header's dimensions before it allocates pixels. libjpeg
 * failures come back by longjmp through a JpegError local to the call, so no state is shared
 * between calls.
 */
#include "platform/jpegencode.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace platform {
namespace {

// Far beyond any photograph; a header claiming more is taken for a broken file.
constexpr long long kMaxPixels = 100'000'000;

bool sizeAllowed(long long width, long long height)
{
    // The product is taken in long long: 50000 x 50000 is 2,500,000,000, which would overflow a
    // 32-bit int but here is simply over the limit.
    return width > 0 && height > 0 && width * height <= kMaxPixels;
}

struct JpegError {
    // Must stay the first member: libjpeg hands back only a pointer to the manager, and jpegFailed
    // casts that to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

void jpegFailed(j_common_ptr info)
{
    // libjpeg requires that error_exit does not return; the jump lands in the setjmp of the
    // decodeJpeg or encodeJpeg call still running.
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->escape, 1);
}

void jpegQuiet(j_common_ptr, int) {}

bool decodeJpeg(std::string_view bytes, RgbPicture& out)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    error.manager.emit_message = jpegQuiet;
    // Set before jpeg_create_decompress, since any libjpeg call from there on may fail and jump
    // back here.
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!sizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Has to come between jpeg_read_header, which chooses a default, and jpeg_start_decompress.
    // Grey files are thereby expanded to three bytes a pixel too.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * 3, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.pixels.data() + static_cast<std::size_t>(info.output_scanline) * out.width * 3;
        // Advances output_scanline, which both ends the loop and places the next row.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool decodePng(std::string_view bytes, RgbPicture& out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    if (!sizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which works out the buffer size from the format as well as the
    // dimensions.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    const png_color white{255, 255, 255};
    // The format has no alpha, so libpng blends transparency onto the given white. A row stride of
    // 0 means tightly packed rows. On success libpng releases the image itself.
    if (!png_image_finish_read(&image, &white, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// Little-endian, so the highest byte is taken first: 36 00 00 00 in hex gives 54. There is no
// bounds check; the caller ensures that at + 3 lies inside.
std::uint32_t readU32(std::string_view bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}
std::uint16_t readU16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Uncompressed BMP files of 8 bits (with their colour table), 24 or 32 bits; rows bottom-up when the
// height is positive. The header may be any size from 40 bytes on (the clipboard capture's is 44).
bool decodeBmp(std::string_view bytes, RgbPicture& out)
{
    // 54 bytes are the 14-byte file header plus the smallest accepted info header of 40, which
    // covers every fixed offset read below.
    if (bytes.size() < 54 || bytes.substr(0, 2) != "BM") return false;
    const std::uint32_t dataOffset = readU32(bytes, 10);
    const std::uint32_t headerSize = readU32(bytes, 14);
    const auto width = static_cast<std::int32_t>(readU32(bytes, 18));
    const auto signedHeight = static_cast<std::int32_t>(readU32(bytes, 22));
    const int bits = readU16(bytes, 28);
    const std::uint32_t compression = readU32(bytes, 30);
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const long long height = signedHeight < 0 ? -static_cast<long long>(signedHeight) : signedHeight;
    if (headerSize < 40 || compression != 0 || !sizeAllowed(width, height) || (bits != 8 && bits != 24 && bits != 32))
        return false;
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32
    // * 4 = 12 bytes, of which 9 carry pixels.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    // Dividing the remaining bytes by the stride avoids a large product; the stride is nonzero
    // because the width is above zero.
    if (dataOffset > bytes.size() || (bytes.size() - dataOffset) / stride < static_cast<std::size_t>(height)) return false;

    // Holds all 256 entries whatever the file supplies, so any pixel byte is a valid index;
    // entries not supplied stay black.
    std::vector<unsigned char> palette(256 * 3, 0);
    if (bits == 8) {
        const std::size_t table = 14 + static_cast<std::size_t>(headerSize);
        std::uint32_t entries = readU32(bytes, 46);
        if (entries == 0 || entries > 256) entries = 256;
        // The table ends where the pixels begin, and dataOffset was checked against the file size.
        // Entries are stored blue, green, red, hence 2 - c.
        for (std::uint32_t i = 0; i < entries && table + i * 4 + 3 <= dataOffset; ++i)
            for (int c = 0; c < 3; ++c) palette[i * 3 + c] = static_cast<unsigned char>(bytes[table + i * 4 + 2 - c]);
    }
    out.width = width;
    out.height = static_cast<int>(height);
    out.pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
    for (long long y = 0; y < height; ++y) {
        // With a positive height of 3, output row 0 comes from file row 2.
        const long long fileRow = signedHeight > 0 ? height - 1 - y : y;
        const unsigned char* src = reinterpret_cast<const unsigned char*>(bytes.data()) + dataOffset + fileRow * stride;
        unsigned char* dst = out.pixels.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x, dst += 3) {
            if (bits == 8) {
                std::memcpy(dst, &palette[src[x] * 3], 3);
            } else {
                const unsigned char* p = src + static_cast<std::size_t>(x) * (bits / 8);
                // Swaps blue, green, red into RGB; the fourth byte of a 32-bit pixel is ignored.
                dst[0] = p[2], dst[1] = p[1], dst[2] = p[0];
            }
        }
    }
    return true;
}

bool encodeJpeg(const RgbPicture& picture, int quality, std::string& jpeg)
{
    jpeg_compress_struct info;
    JpegError error;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    error.manager.emit_message = jpegQuiet;
    if (setjmp(error.escape)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    // Starting from a null buffer, libjpeg allocates the output and replaces it as it grows;
    // freeing it is left to this function.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and must precede jpeg_set_quality, whose tables it
    // would otherwise overwrite.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.smoothing_factor = 0;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(picture.pixels.data()) +
                       static_cast<std::size_t>(info.next_scanline) * picture.width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Only after jpeg_finish_compress are buffer and size final.
    jpeg.assign(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

}  // namespace

bool decodePicture(std::string_view pictureBytes, RgbPicture& picture)
{
    // Drops any earlier content. A decoder that fails midway may still leave dimensions and
    // partial pixels behind, so the picture counts only when true is returned.
    picture = RgbPicture();
    if (pictureBytes.size() > 3 && pictureBytes.substr(0, 3) == "\xFF\xD8\xFF") return decodeJpeg(pictureBytes, picture);
    if (pictureBytes.size() > 8 && pictureBytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8))
        return decodePng(pictureBytes, picture);
    return decodeBmp(pictureBytes, picture);
}

bool encodeAsJpeg(std::string_view pictureBytes, int quality, std::string& jpeg)
{
    jpeg.clear();
    RgbPicture picture;
    // encodeJpeg assigns jpeg only after compression has finished, so a failure in either step
    // leaves it empty.
    return decodePicture(pictureBytes, picture) && encodeJpeg(picture, quality, jpeg);
}

}  // namespace platform
