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

// The runtime's width conversions. To full width: ASCII 0x21..0x7D become A3 (c + 0x80), "~"
// becomes A1 AB and the space A1 A1; other bytes and two-byte characters stay.
std::string toFullWidthGbk(std::string_view text);
// To half width: A3 A1..A3 FE become the ASCII character (trail - 0x80), A1 A1 the space and
// A1 AB "~"; other characters stay.
std::string toHalfWidthGbk(std::string_view text);
// The half-width form of one two-byte character, 0 when it has none.
char halfWidthOfGbk(unsigned char lead, unsigned char trail);

}  // namespace platform
