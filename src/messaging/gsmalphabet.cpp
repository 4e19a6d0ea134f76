#include "messaging/gsmalphabet.h"

#include <algorithm>
#include <array>

namespace messaging {
namespace {

constexpr std::uint8_t kEscape = 0x1B;

// The default alphabet by septet; 0x1B is the escape to the extension table.
constexpr std::array<char16_t, 128> kDefault = {
    u'@', u'\u00A3', u'$', u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n', u'\u00D8', u'\u00F8', u'\r', u'\u00C5', u'\u00E5',
    u'\u0394', u'_', u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', u'\u00A0', u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ', u'!', u'"', u'#', u'\u00A4', u'%', u'&', u'\'',
    u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',
    u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'\u00A1', u'A', u'B', u'C', u'D', u'E', u'F', u'G',
    u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W',
    u'X', u'Y', u'Z', u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a', u'b', u'c', u'd', u'e', u'f', u'g',
    u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w',
    u'x', u'y', u'z', u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

struct Extension {
    std::uint8_t code;
    char16_t character;
};
constexpr Extension kExtension[] = {
    {0x0A, u'\f'}, {0x14, u'^'}, {0x28, u'{'}, {0x29, u'}'}, {0x2F, u'\\'},
    {0x3C, u'['}, {0x3D, u'~'}, {0x3E, u']'}, {0x40, u'|'}, {0x65, u'\u20AC'},
};

// Where a character stands, as the septets it packs to: one septet, or the escape and its code as
// two (bit 15 set); kNowhere for a character without a 7-bit form. Latin-1 by a table made at
// compile time; the few others (Greek, the euro) by search.
constexpr std::uint16_t kGsmTwoSeptets = 0x8000;
constexpr std::uint16_t kNowhere = 0x7FFF;

constexpr std::uint16_t withEscape(std::uint8_t code) { return static_cast<std::uint16_t>(kGsmTwoSeptets | code << 7 | kEscape); }

constexpr std::array<std::uint16_t, 256> kGsmLatin = [] {
    std::array<std::uint16_t, 256> table{};
    table.fill(kNowhere);
    for (std::size_t s = 0; s < kDefault.size(); ++s)
        if (s != kEscape && kDefault[s] < 256) table[kDefault[s]] = static_cast<std::uint16_t>(s);
    for (const Extension& e : kExtension)
        if (e.character < 256) table[e.character] = withEscape(e.code);
    return table;
}();

// The character of each code after an escape: the extension's, else the default table's.
constexpr std::array<char16_t, 128> kAfterEscape = [] {
    std::array<char16_t, 128> table = kDefault;
    for (const Extension& e : kExtension) table[e.code] = e.character;
    return table;
}();

std::uint16_t septetsOf(char16_t c)
{
    if (c < 256) return kGsmLatin[c];
    if (c == u'\u20AC') return withEscape(0x65);
    for (std::size_t s = 0x10; s < 0x1B; ++s)
        if (kDefault[s] == c) return static_cast<std::uint16_t>(s);
    return kNowhere;
}

// 1 or 2; a character without a 7-bit form counts as one.
std::size_t septetCount(std::uint16_t septets) { return 1 + (septets >> 15); }

}  // namespace

std::vector<std::size_t> septetPartStarts(std::u16string_view text, std::size_t room, std::size_t& total)
{
    std::vector<std::size_t> starts;
    starts.reserve(room == 0 ? text.size() : text.size() * 2 / room + 1);
    std::size_t used = room;
    total = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Eight characters of one septet each that fit in the part go at once; else one by one.
        if (i + 8 <= text.size() && used + 8 <= room) {
            unsigned all = 0;
#pragma GCC unroll 8
            for (unsigned k = 0; k < 8; ++k) all |= septetsOf(text[i + k]);
            if (all <= 0x7F) {
                used += 8;
                total += 8;
                i += 8;
                continue;
            }
        }
        for (const std::size_t end = std::min(i + 8, text.size()); i < end; ++i) {
            const std::size_t cost = septetCount(septetsOf(text[i]));
            if (used + cost > room) {
                starts.push_back(i);
                used = 0;
            }
            used += cost;
            total += cost;
        }
    }
    return starts;
}

std::size_t packText(std::u16string_view text, int fillBits, std::uint8_t* out, std::size_t& octets)
{
    std::uint8_t* next = out;
    octets = 0;
    // Septets go in at the top of what is pending, whole octets leave at the bottom; between
    // characters fewer than 8 bits are pending.
    std::uint64_t pending = 0;
    unsigned bits = static_cast<unsigned>(fillBits);
    std::size_t septets = 0;
    auto flush = [&] {
        for (; bits >= 8; bits -= 8) {
            *next++ = static_cast<std::uint8_t>(pending);
            pending >>= 8;
        }
    };
    // One character at a time; false when it has no 7-bit form.
    auto pack = [&](char16_t c) {
        const std::uint16_t code = septetsOf(c);
        if (code == kNowhere) return false;
        const unsigned two = code >> 15;
        pending |= static_cast<std::uint64_t>(code & 0x3FFF) << bits;
        bits += 7 + 7 * two;
        septets += 1 + two;
        flush();
        return true;
    };
    flush();
    std::size_t i = 0;
    // Eight characters of one septet each are seven whole octets.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        unsigned all = 0;
#pragma GCC unroll 8
        for (unsigned k = 0; k < 8; ++k) {
            const std::uint16_t code = septetsOf(text[i + k]);
            all |= code;
            word |= static_cast<std::uint64_t>(code) << (7 * k);
        }
        if (all <= 0x7F) {
            pending |= word << bits;
            // Eight octets written, the last one again with the next: the room allows for it.
#pragma GCC unroll 8
            for (unsigned k = 0; k < 8; ++k) next[k] = static_cast<std::uint8_t>(pending >> (8 * k));
            next += 7;
            pending >>= 56;
            septets += 8;
            continue;
        }
        for (unsigned k = 0; k < 8; ++k)
            if (!pack(text[i + k])) return 0;
    }
    for (; i < text.size(); ++i)
        if (!pack(text[i])) return 0;
    if (bits > 0) *next++ = static_cast<std::uint8_t>(pending);
    octets = static_cast<std::size_t>(next - out);
    return septets;
}

std::size_t appendPackedText(std::u16string_view text, int fillBits, Octets& out)
{
    const std::size_t start = out.size();
    out.resize(start + packedTextRoom(text.size(), fillBits));
    std::size_t octets = 0;
    const std::size_t septets = packText(text, fillBits, out.data() + start, octets);
    out.resize(septets == 0 && !text.empty() ? start : start + octets);
    return septets;
}

std::u16string unpackText(OctetView octets, std::size_t count, std::size_t skip)
{
    count = std::min(count, octets.size() * 8 / 7);
    std::u16string text(count > skip ? count - skip : 0, u'\0');
    char16_t* const first = text.data();
    char16_t* out = first;
    bool escaped = false;
    // An escape shows nothing itself; one with nothing after it shows nothing at all. `out` stays
    // inside the text: at most one character per septet read.
    auto take = [&](unsigned s) {
        const bool escape = !escaped && s == kEscape;
        *out = escaped ? kAfterEscape[s] : kDefault[s];
        out += escape ? 0 : 1;
        escaped = escape;
    };
    // Septet n holds bits 7n to 7n + 6: in one octet, or across it and the next.
    auto septetAt = [&octets](std::size_t n) {
        const std::size_t at = n * 7 / 8;
        unsigned word = octets[at];
        if (at + 1 < octets.size()) word |= static_cast<unsigned>(octets[at + 1]) << 8;
        return (word >> (n * 7 % 8)) & 0x7F;
    };
    std::size_t n = skip;
    for (; n < count && n % 8 != 0; ++n) take(septetAt(n));
    // Eight septets from each seven octets (read as eight).
    for (; n + 8 <= count && n / 8 * 7 + 8 <= octets.size(); n += 8) {
        const std::uint8_t* group = octets.data() + n / 8 * 7;
        std::uint64_t word = 0;
#pragma GCC unroll 8
        for (unsigned k = 0; k < 8; ++k) word |= static_cast<std::uint64_t>(group[k]) << (8 * k);
#pragma GCC unroll 8
        for (unsigned k = 0; k < 8; ++k) take(static_cast<unsigned>(word >> (7 * k)) & 0x7F);
    }
    for (; n < count; ++n) take(septetAt(n));
    text.resize(static_cast<std::size_t>(out - first));
    return text;
}

}  // namespace messaging
