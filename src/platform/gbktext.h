#pragma once
// Byte-level helpers for GBK text: a byte 0x81..0xFE starts a two-byte character whose second
// byte may be an ASCII letter, so case folding and searching must step over whole characters.
#include <string>
#include <string_view>

namespace platform {

inline bool isGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// ASCII letters lowered or raised; two-byte characters untouched.
std::string lowerAsciiGbk(std::string_view text);
std::string upperAsciiGbk(std::string_view text);
bool equalsIgnoreCaseGbk(std::string_view a, std::string_view b);

// Blanks (space, tab) removed at both ends.
std::string trimBlanks(std::string_view text);

}  // namespace platform
