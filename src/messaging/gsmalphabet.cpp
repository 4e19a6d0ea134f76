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

// Where a character stands: septet + 1 in the default table, 0x100 | code in the extension table,
// 0 nowhere. Latin-1 by a table made at compile time; the few others (Greek, the euro) by search.
constexpr std::uint16_t kNowhere = 0;

constexpr std::array<std::uint16_t, 256> kLatin = [] {
    std::array<std::uint16_t, 256> table{};
    for (std::size_t s = 0; s < kDefault.size(); ++s)
        if (s != kEscape && kDefault[s] < 256) table[kDefault[s]] = static_cast<std::uint16_t>(s + 1);
    for (const Extension& e : kExtension)
        if (e.character < 256) table[e.character] = static_cast<std::uint16_t>(0x100 | e.code);
    return table;
}();

std::uint16_t placeOf(char16_t c)
{
    if (c < 256) return kLatin[c];
    if (c == u'\u20AC') return 0x100 | 0x65;
    for (std::size_t s = 0x10; s < 0x1B; ++s)
        if (kDefault[s] == c) return static_cast<std::uint16_t>(s + 1);
    return kNowhere;
}

}  // namespace

std::vector<std::size_t> septetPartStarts(std::u16string_view text, std::size_t room, std::size_t& total)
{
    std::vector<std::size_t> starts;
    std::size_t used = room;
    total = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint16_t at = placeOf(text[i]);
        const std::size_t cost = (at & 0x100) ? 2 : 1;
        if (used + cost > room) {
            starts.push_back(i);
            used = 0;
        }
        used += cost;
        total += cost;
    }
    return starts;
}

std::size_t appendPackedText(std::u16string_view text, int fillBits, Octets& out)
{
    const std::size_t start = out.size();
    // Room for the worst case, every character an extension one; cut to size at the end.
    out.resize(start + (text.size() * 14 + static_cast<std::size_t>(fillBits) + 7) / 8);
    std::uint8_t* const first = out.data() + start;
    std::uint8_t* next = first;
    // Septets go in at the top of what is pending, whole octets leave at the bottom.
    std::uint32_t pending = 0;
    int bits = fillBits;
    std::size_t septets = 0;
    auto put = [&](unsigned septet) {
        pending |= septet << bits;
        bits += 7;
        ++septets;
        if (bits >= 8) {
            *next++ = static_cast<std::uint8_t>(pending);
            pending >>= 8;
            bits -= 8;
        }
    };
    for (char16_t c : text) {
        const std::uint16_t at = placeOf(c);
        if (at == kNowhere) {
            out.resize(start);
            return 0;
        }
        if (at & 0x100) {
            put(kEscape);
            put(at & 0x7F);
        } else {
            put(static_cast<unsigned>(at - 1));
        }
    }
    if (bits > 0) *next++ = static_cast<std::uint8_t>(pending);
    out.resize(start + static_cast<std::size_t>(next - first));
    return septets;
}

std::u16string unpackText(OctetView octets, std::size_t count, std::size_t skip)
{
    count = std::min(count, octets.size() * 8 / 7);
    std::u16string text(count > skip ? count - skip : 0, u'\0');
    std::size_t length = 0;
    bool escaped = false;
    std::uint32_t pending = 0;
    int bits = 0;
    std::size_t at = 0;
    for (std::size_t n = 0; n < count; ++n) {
        while (bits < 7) {
            pending |= static_cast<std::uint32_t>(octets[at++]) << bits;
            bits += 8;
        }
        const std::uint8_t s = static_cast<std::uint8_t>(pending & 0x7F);
        pending >>= 7;
        bits -= 7;
        if (n < skip) continue;
        if (escaped) {
            char16_t found = kDefault[s];
            for (const Extension& e : kExtension)
                if (e.code == s) found = e.character;
            text[length++] = found;
            escaped = false;
        } else if (s == kEscape) {
            escaped = true;  // an escape with nothing after it shows nothing
        } else {
            text[length++] = kDefault[s];
        }
    }
    text.resize(length);
    return text;
}

}  // namespace messaging
