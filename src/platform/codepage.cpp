/*
 * Converts text between GBK, UTF-8 and UTF-16 in two ways. General conversions run through iconv:
 * Converter takes the thread's descriptor for a direction, converts in pieces and puts a
 * replacement where iconv stops at a bad unit. The overloads with an outside argument convert
 * first and make a second pass to name the lost characters only when question marks were added.
 * The UCS-2 functions use two lookup tables instead, filled once from iconv and only read after
 * that.
 */
#include "platform/codepage.h"

#include "platform/typedinput.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

namespace platform {
namespace {

std::size_t utf8SequenceLength(char lead)
{
    // The high bits of the lead byte give the length: 0xE4 >> 4 is 14, so three bytes. ASCII, a
    // stray continuation byte and an impossible lead count as one, so skipping moves forward by at
    // least one byte.
    unsigned char c = static_cast<unsigned char>(lead);
    return (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
}

// Opening an iconv descriptor costs more than converting a field's text, and texts pass through
// here one field or paragraph at a time: each thread keeps one descriptor per direction. A
// descriptor keeps shift state, so each conversion starts from the initial state.
iconv_t threadDescriptor(const char* to, const char* from)
{
    // The names are kept as pointers, not copied, so callers must pass strings that outlive the
    // thread's cache, such as literals.
    struct Entry {
        const char* to;
        const char* from;
        iconv_t cd;
    };
    struct Cache {
        std::vector<Entry> entries;
        ~Cache()
        {
            for (const Entry& e : entries)
                if (e.cd != reinterpret_cast<iconv_t>(-1)) iconv_close(e.cd);
        }
    };
    thread_local Cache cache;
    for (const Entry& e : cache.entries)
        if (std::strcmp(e.to, to) == 0 && std::strcmp(e.from, from) == 0) return e.cd;
    // A failed open is cached too: later calls on this thread get the same -1 without trying
    // again, and the destructor leaves it out when closing.
    cache.entries.push_back(Entry{to, from, iconv_open(to, from)});
    return cache.entries.back().cd;
}

// Borrows the thread's descriptor and does not close it. Two Converters for the same direction on
// one thread share its shift state, so one run must be finished before the next begins.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(threadDescriptor(to, from))
    {
        if (ok()) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; an unconvertible or broken unit of unitSize bytes (0: one UTF-8
    // sequence) becomes `replacement`.
    std::string run(std::string_view in, std::size_t unitSize, std::string_view replacement)
    {
        std::string out;
        // Without a descriptor the result is empty, not a row of replacements.
        if (!ok() || in.empty()) return out;
        out.reserve(in.size() * 2 + 8);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buf[4096];
        while (inLeft > 0) {
            char* outPtr = buf;
            std::size_t outLeft = sizeof buf;
            std::size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            // Appended before the error is looked at: iconv has already written what it converted
            // up to the stopping point and moved inPtr past it.
            out.append(buf, static_cast<std::size_t>(outPtr - buf));
            if (r == static_cast<std::size_t>(-1)) {
                // A full buffer is no error in the text; the next round goes on at inPtr with buf
                // empty again.
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL (a cut character at the end): replace one unit and go on.
                std::size_t skip = std::min(unitSize ? unitSize : utf8SequenceLength(*inPtr), inLeft);
                // The skip was limited to inLeft, so a character cut off at the end of the text
                // gives one replacement and ends the loop.
                inPtr += skip;
                inLeft -= skip;
                out.append(replacement);
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        // Null input asks iconv for a closing sequence, if the target encoding needs one to return
        // to its initial state.
        char* outPtr = buf;
        std::size_t outLeft = sizeof buf;
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buf, static_cast<std::size_t>(outPtr - buf));
        return out;
    }

private:
    iconv_t cd_;
};

// CP936 is GBK with the euro sign at 0x80, as the shop's Windows machines wrote it.
constexpr const char* kGbk = "CP936";

}  // namespace

std::string gbkToUtf8(std::string_view gbk)
{
    // ASCII bytes are the same in both encodings, so plain text is copied without touching iconv.
    // A GBK trail byte can be below 0x80, but its lead byte is not and is found first.
    bool ascii = true;
    for (unsigned char c : gbk)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii) return std::string(gbk);
    // A broken unit counts as one byte, so the byte after a bad lead is tried again as the start
    // of a character.
    return Converter("UTF-8", kGbk).run(gbk, 1, "?");
}

std::string utf8ToGbk(std::string_view utf8)
{
    bool ascii = true;
    for (unsigned char c : utf8)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii) return std::string(utf8);
    return Converter(kGbk, "UTF-8").run(utf8, 0, "?");
}

std::u16string gbkToUtf16(std::string_view gbk)
{
    // The replacement is "?" as a UTF-16LE unit; the explicit length 2 is needed because the zero
    // byte would otherwise end the literal.
    std::string bytes = Converter("UTF-16LE", kGbk).run(gbk, 1, std::string_view("?\0", 2));
    std::u16string out(bytes.size() / 2, u'\0');
    // Units are put together from bytes by hand, so the result does not depend on the byte order
    // of the machine.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return out;
}

std::string utf16ToGbk(std::u16string_view utf16)
{
    std::string bytes(utf16.size() * 2, '\0');
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        bytes[2 * i] = static_cast<char>(utf16[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
    }
    // A unit of two bytes keeps the input aligned on whole UTF-16 units after a skip.
    return Converter(kGbk, "UTF-16LE").run(bytes, 2, "?");
}

namespace {

// GBK trail bytes start at 0x40: every '?' of a converted text is one the input had or one that
// stands for a character without a GBK form.
template <class Text>
bool questionMarksAdded(const Text& from, std::string_view gbk)
{
    // A "?" converts to itself, so a different count shows a replacement: one "?" in the input and
    // two in the result mean that one character was lost.
    return std::count(gbk.begin(), gbk.end(), '?') != std::count(from.begin(), from.end(), '?');
}

}  // namespace

std::string utf8ToGbk(std::string_view utf8, std::string& outside)
{
    outside.clear();
    std::string gbk = utf8ToGbk(utf8);
    if (questionMarksAdded(utf8, gbk)) {
        // FD FF is U+FFFD in UTF-16LE, so a broken sequence reaches charactersOutsideGbk as that
        // character and not as a "?" that GBK could hold.
        const std::string bytes = Converter("UTF-16LE", "UTF-8").run(utf8, 0, std::string_view("\xFD\xFF", 2));
        std::u16string utf16(bytes.size() / 2, u'\0');
        for (std::size_t i = 0; i < utf16.size(); ++i)
            utf16[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                             (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
        outside = charactersOutsideGbk(utf16);
    }
    return gbk;
}

std::string utf16ToGbk(std::u16string_view utf16, std::string& outside)
{
    outside.clear();
    std::string gbk = utf16ToGbk(utf16);
    if (questionMarksAdded(utf16, gbk))
        outside = charactersOutsideGbk(utf16);
    return gbk;
}

namespace {

// Both tables have 65536 entries, so a 16-bit code or unit can index them without a bounds check.
// The bytes D6 D0 give toUcs2[0xD6D0] = 0x4E2D and toGbk[0x4E2D] = 0xD6D0.
struct Ucs2Tables {
    std::vector<char16_t> toUcs2;    // (lead << 8 | trail) for two-byte characters, else the byte
    std::vector<std::uint16_t> toGbk;  // by unit: the GBK bytes as lead << 8 | trail, or one byte; 0 none

    Ucs2Tables() : toUcs2(0x10000, u'?'), toGbk(0x10000, 0)
    {
        for (unsigned b = 0; b < 0x80; ++b) {
            toUcs2[b] = static_cast<char16_t>(b);
            toGbk[b] = static_cast<std::uint16_t>(b);
        }
        iconv_t cd = iconv_open("UTF-16LE", kGbk);
        // With no converter only ASCII is filled in; the other entries keep their defaults, "?"
        // and 0, which the lookups treat as having no counterpart.
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        // Single bytes above ASCII: CP936 gives the euro sign to 0x80.
        for (unsigned b = 0x80; b <= 0xFF; ++b) {
            char in = static_cast<char>(b);
            char out[4];
            char* inPtr = &in;
            char* outPtr = out;
            std::size_t inLeft = 1, outLeft = sizeof out;
            // Four bytes of room with two left over means exactly one unit was written; other
            // results are passed over and the descriptor is reset for the next byte.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 2) {
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                continue;
            }
            const auto unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
            toUcs2[b] = unit;
            toGbk[unit] = static_cast<std::uint16_t>(b);
        }
        // The loops try the whole rectangle of lead and trail bytes; pairs that iconv refuses keep
        // the default entry.
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char out[4];
                char* inPtr = in;
                char* outPtr = out;
                std::size_t inLeft = 2, outLeft = sizeof out;
                if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 2) {
                    iconv(cd, nullptr, nullptr, nullptr, nullptr);
                    continue;
                }
                const auto unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                                        (static_cast<unsigned char>(out[1]) << 8));
                const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
                toUcs2[code] = unit;
                // Where two codes give one unit, the first (the standard one) is the one written.
                if (toGbk[unit] == 0) toGbk[unit] = code;
            }
        }
        iconv_close(cd);
    }
};

const Ucs2Tables& ucs2Tables()
{
    // Built by the first caller; C++ makes other threads wait for that, and as the tables are
    // const they need no lock afterwards.
    static const Ucs2Tables tables;
    return tables;
}

}  // namespace

std::u16string gbkToUcs2Units(std::string_view gbk)
{
    const Ucs2Tables& tables = ucs2Tables();
    // A character takes at least one byte, so the byte count is an upper bound that resize cuts
    // back at the end.
    std::u16string units(gbk.size(), u'\0');
    std::size_t n = 0;
    for (std::size_t i = 0; i < gbk.size();) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            units[n++] = lead;
            ++i;
        } else if (lead == 0x80 || lead == 0xFF || i + 1 == gbk.size()) {
            // A lead byte at the very end has no trail byte to look up and becomes "?".
            units[n++] = lead == 0x80 || lead == 0xFF ? tables.toUcs2[lead] : u'?';
            ++i;
        } else {
            // The pair uses up both bytes even when the table has no character for it, so it gives
            // one "?".
            units[n++] = tables.toUcs2[lead << 8 | static_cast<unsigned char>(gbk[i + 1])];
            i += 2;
        }
    }
    units.resize(n);
    return units;
}

std::string ucs2UnitsToGbk(std::u16string_view units, bool nameOthers)
{
    const Ucs2Tables& tables = ucs2Tables();
    std::string out(units.size() * 2, '\0');
    std::size_t n = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u == 0) continue;
        if (u < 0x80) {
            out[n++] = static_cast<char>(u);
            continue;
        }
        // A character outside the basic plane has no GBK form: one "?" for its pair.
        char32_t point = u;
        // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; ++i takes the second
        // half with it. A half without its partner stays as it is, finds no table entry and is
        // treated as a character without a GBK form.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            point = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[++i] - 0xDC00);
        const std::uint16_t code = point > 0xFFFF ? 0 : tables.toGbk[u];
        if (code == 0 && nameOthers) {
            char name[16];
            const int length = std::snprintf(name, sizeof name, "[U+%04X]", static_cast<unsigned>(point));
            // The two bytes set aside per unit do not cover a name such as "[U+1F600]" with nine
            // characters, so the buffer grows by the name's length before it is written.
            out.resize(out.size() + static_cast<std::size_t>(length));
            for (int k = 0; k < length; ++k) out[n++] = name[k];
        } else if (code == 0) {
            out[n++] = '?';
        } else {
            // Codes up to 0xFF are single bytes, as the euro sign at 0x80 is; larger ones are
            // written lead byte first.
            if (code > 0xFF) out[n++] = static_cast<char>(code >> 8);
            out[n++] = static_cast<char>(code & 0xFF);
        }
    }
    out.resize(n);
    return out;
}

bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte sets the sequence length, and 0 marks a byte that cannot start one. The
        // following bytes must have the form 10xxxxxx, a sequence cut off by the end fails, and an
        // empty text passes.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace platform
