#pragma once
// Re-encoding picture files as JPEG, below the window layer (libjpeg and libpng called directly).
#include <string>
#include <string_view>

namespace platform {

// The picture (JPEG, PNG, or an uncompressed BMP of 8, 24 or 32 bits) as a colour JPEG of the
// quality (1 to 100), without smoothing; transparent parts lie on white. False, with jpeg empty,
// when the bytes are no picture of those kinds.
bool encodeAsJpeg(std::string_view pictureBytes, int quality, std::string& jpeg);

}  // namespace platform
