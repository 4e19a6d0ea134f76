#pragma once
// Character-aware scanning of GBK text, the one home for it: a byte 0x81..0xFE starts a two-byte
// character whose second byte may be an ASCII letter, "_", "[" or a backslash, so finding, skipping
// spaces and case folding must step over whole characters.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline bool isGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Byte length of the character at i: 2 for a lead byte with its trail, else 1 (a lead byte at the
// very end stands alone).
inline std::size_t gbkCharLength(std::string_view text, std::size_t i)
{
    return isGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// Position of needle at or after from (where a character begins), matched only where a character
// begins; npos when none. An empty needle is found at from.
std::size_t findGbkText(std::string_view text, std::string_view needle, std::size_t from = 0);
// The same for one ASCII byte.
std::size_t findGbkChar(std::string_view text, char c, std::size_t from = 0);
// The pieces between the separators, the separator found only where a character begins (so a
// trail byte such as the one of 東 or 億 does not split at "|"); one piece for a text without it,
// one empty piece for an empty text.
std::vector<std::string> splitGbkText(std::string_view text, char separator);
// Text with every needle that begins at a character replaced by to.
std::string replaceGbkText(std::string_view text, std::string_view needle, std::string_view to);

// Spaces: the ASCII space and the double-byte space A1 A1 (tabs are not spaces here).
// True when the double-byte space starts at i.
inline bool isGbkWideSpace(std::string_view text, std::size_t i)
{
    return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xA1 &&
           static_cast<unsigned char>(text[i + 1]) == 0xA1;
}
// The first position at or after from (where a character begins) that holds no space.
std::size_t skipGbkSpaces(std::string_view text, std::size_t from = 0);
// The first position at or after from that holds neither white space (space, tab, line ends, form
// feed, vertical tab, the double-byte space) nor one of the ASCII bytes in also.
std::size_t skipGbkWhiteSpace(std::string_view text, std::size_t from = 0, std::string_view also = {});
// The text without its leading and trailing spaces.
std::string_view trimGbkSpaces(std::string_view text);
// The text without any of its spaces.
std::string removeGbkSpaces(std::string_view text);

// ASCII letters lowered or raised; two-byte characters untouched.
std::string lowerAsciiGbk(std::string_view text);
std::string upperAsciiGbk(std::string_view text);
bool equalsIgnoreCaseGbk(std::string_view a, std::string_view b);

// Appends the text as a JSON string: in double quotes, with quote, backslash and control
// characters escaped; a double-byte character is copied whole, since its trail byte may be a
// backslash.
void appendJsonString(std::string& out, std::string_view text);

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
