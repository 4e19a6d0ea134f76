#pragma once
// Reading picture files and re-encoding them as JPEG, below the window layer (libjpeg and libpng called directly).
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A picture as rows of RGB bytes, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Reads a JPEG, PNG (transparent parts on white) or uncompressed BMP of 8, 24 or 32 bits (a header
// of 40 bytes or more); false when the bytes are none of those.
bool decodePicture(std::string_view pictureBytes, RgbPicture& picture);

// The picture (JPEG, PNG, or an uncompressed BMP of 8, 24 or 32 bits) as a colour JPEG of the
// quality (1 to 100), without smoothing; transparent parts lie on white. False, with jpeg empty,
// when the bytes are no picture of those kinds.
bool encodeAsJpeg(std::string_view pictureBytes, int quality, std::string& jpeg);

}  // namespace platform
