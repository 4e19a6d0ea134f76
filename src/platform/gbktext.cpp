/*
 * Scans, folds, trims, splits and converts GBK text without mistaking the second byte of a
 * two-byte character for ASCII. The loops start at a character boundary and step by gbkCharLength,
 * or skip the trail byte by hand, so a position that begins inside a character throws off what
 * follows. Splitting rests on findGbkChar, the two skip functions share skipWhile, and
 * toHalfWidthGbk asks halfWidthOfGbk about each pair. No state is kept between calls; results are
 * new strings, except that trimGbkSpaces returns a view into the caller's bytes.
 */
#include "platform/gbktext.h"

#include <cstdio>

namespace platform {
namespace {

// Adds delta to each single byte within from..to: 'A' (65) plus 32 gives 'a' (97). The length
// stays the same, so positions in the input also hold in the result.
std::string mapAscii(std::string_view text, char from, char to, int delta)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        // The trail byte is stepped over because it may lie in the letter range: in 81 41 the 41
        // is not an "A". A lead byte at the very end just ends the loop and stays as it is.
        if (isGbkLeadByte(c)) {
            ++i;
            continue;
        }
        if (out[i] >= from && out[i] <= to) out[i] = static_cast<char>(out[i] + delta);
    }
    return out;
}

}  // namespace

std::string lowerAsciiGbk(std::string_view text) { return mapAscii(text, 'A', 'Z', 32); }
std::string upperAsciiGbk(std::string_view text) { return mapAscii(text, 'a', 'z', -32); }

bool equalsIgnoreCaseGbk(std::string_view a, std::string_view b)
{
    // Compared in place, nothing copied: a save asks it of each of an order's hundred-odd columns.
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t n = gbkCharLength(a, i);
        // Walking by the characters of a is enough: all earlier bytes matched apart from case, so
        // b has its boundaries at the same places. A two-byte character must match exactly, since
        // folding its trail would make different characters equal.
        if (n == 1 ? lower(a[i]) != lower(b[i]) : a.substr(i, n) != b.substr(i, n)) return false;
        i += n;
    }
    return true;
}

std::size_t findGbkText(std::string_view text, std::string_view needle, std::size_t from)
{
    // An empty needle is found even at text.size(), but not beyond it; this also guards needle[0]
    // below.
    if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
    // The first byte is tested before the whole needle: texts of many kilobytes are scanned.
    const char first = needle[0];
    // The step passes over trail bytes, so a needle "A" is not found inside 81 41. Near the end
    // compare sees only the bytes left, and a longer needle fails to match.
    for (std::size_t i = from; i < text.size(); i += gbkCharLength(text, i))
        if (text[i] == first && text.compare(i, needle.size(), needle) == 0) return i;
    return std::string_view::npos;
}

std::size_t findGbkChar(std::string_view text, char c, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); i += gbkCharLength(text, i))
        if (text[i] == c) return i;
    return std::string_view::npos;
}

std::vector<std::string> splitGbkText(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = findGbkChar(text, separator, start);
        // Empty pieces are kept: "a||b" gives "a", "" and "b", and "a|" gives "a" and "". After a
        // final separator start equals text.size(), which substr still accepts.
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

std::string replaceGbkText(std::string_view text, std::string_view needle, std::string_view to)
{
    // An empty needle would match at each position without moving i, and the loop below would not
    // end.
    if (needle.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, needle.size(), needle) == 0) {
            out += to;
            // Scanning resumes after the match and the inserted text is not searched again: "aaaa"
            // with "aa" replaced by "a" gives "aa". The needle must consist of whole characters,
            // or i lands on a trail byte.
            i += needle.size();
        } else {
            std::size_t n = gbkCharLength(text, i);
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

namespace {

// Single is asked about the byte at a character's start, so it must accept only one-byte
// characters; accepting a lead byte would leave i on the trail. A from at or past the end comes
// back unchanged.
template <class Single>
std::size_t skipWhile(std::string_view text, std::size_t from, Single single)
{
    std::size_t i = from;
    while (i < text.size()) {
        if (single(text[i]))
            ++i;
        else if (isGbkWideSpace(text, i))
            i += 2;
        else
            break;
    }
    return i;
}

}  // namespace

std::size_t skipGbkSpaces(std::string_view text, std::size_t from)
{
    return skipWhile(text, from, [](char c) { return c == ' '; });
}

std::size_t skipGbkWhiteSpace(std::string_view text, std::size_t from, std::string_view also)
{
    return skipWhile(text, from, [also](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' ||
               also.find(c) != std::string_view::npos;
    });
}

std::string_view trimGbkSpaces(std::string_view text)
{
    // Neither end a space or the last byte of a wide space: nothing to trim, without a pass.
    auto plain = [](char c) { return c != ' ' && static_cast<unsigned char>(c) != 0xA1; };
    if (!text.empty() && plain(text.front()) && plain(text.back())) return text;
    std::size_t begin = std::string_view::npos, end = 0;
    // The pass runs forward because only from the start is it certain whether an A1 is a lead or a
    // trail byte. Moving end after each non-space character keeps inner spaces: " a b " gives
    // begin 1 and end 4, thus "a b".
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = gbkCharLength(text, i);
        if (!(text[i] == ' ' || (n == 2 && isGbkWideSpace(text, i)))) {
            if (begin == std::string_view::npos) begin = i;
            end = i + n;
        }
        i += n;
    }
    return begin == std::string_view::npos ? std::string_view() : text.substr(begin, end - begin);
}

std::string removeGbkSpaces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = gbkCharLength(text, i);
        if (!(text[i] == ' ' || (n == 2 && isGbkWideSpace(text, i)))) out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

// Bytewise trimming from the back cannot cut a character, as GBK trail bytes start at 0x40, above
// space and tab. Double-byte spaces stay.
std::string trimBlanks(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return std::string(text.substr(b, e - b));
}

std::string toFullWidthGbk(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isGbkLeadByte(c) && i + 1 < text.size()) {
            out.append(text.substr(i, 2));
            ++i;
        } else if (c >= 0x21 && c <= 0x7D) {
            // "A" (41) becomes A3 C1.
            out += static_cast<char>(0xA3);
            out += static_cast<char>(c + 0x80);
        } else if (c == '~') {
            out += "\xA1\xAB";
        } else if (c == ' ') {
            out += "\xA1\xA1";
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

char halfWidthOfGbk(unsigned char lead, unsigned char trail)
{
    // Yields 0x21..0x7E, so 0 is free to mean no half-width form. A3 FE also gives "~", which
    // toFullWidthGbk turns into A1 AB, so that pair does not survive a round trip.
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) return static_cast<char>(trail - 0x80);
    if (lead == 0xA1 && trail == 0xA1) return ' ';
    if (lead == 0xA1 && trail == 0xAB) return '~';
    return 0;
}

std::string toHalfWidthGbk(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isGbkLeadByte(c) && i + 1 < text.size()) {
            if (const char h = halfWidthOfGbk(c, static_cast<unsigned char>(text[i + 1])))
                out += h;
            else
                out.append(text.substr(i, 2));
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t n = gbkCharLength(text, i);
        // Must come before the escape tests: the 5C in 81 5C would otherwise gain a second
        // backslash and break the character. The output remains GBK.
        if (n == 2) {
            out.append(text.substr(i, 2));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default: {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            }
            }
        } else {
            out += static_cast<char>(c);
        }
        i += n;
    }
    out += '"';
}

}  // namespace platform
