/*
 * Converts between message text and hex PDUs along two separate paths. Sending through
 * encodeSmsParts cuts the GBK text into pieces and writes each PDU directly as hex with a fixed
 * UCS-2 layout. The general codec works on octets: splitConcatenated prepares the parts, encodePdu
 * writes one, and decodePdu reads one back field by field. A modem listing goes through
 * splitSmsListing, then decodeSmsListing, which decodes each entry and joins the parts of long
 * messages. The only state shared between calls is constant lookup tables.
 */
#include "messaging/smspdu.h"

#include "messaging/gsmalphabet.h"
#include "platform/codepage.h"
#include "platform/gbktext.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <tuple>

namespace messaging {
namespace {

// 70 UCS-2 units take 140 octets, the most user data one SMS can hold.
constexpr std::size_t kCharsPerPiece = 70;
constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendHexOctet(std::string& out, unsigned octet)
{
    out += kHexDigits[(octet >> 4) & 0xF];
    out += kHexDigits[octet & 0xF];
}

// A character's hex value, or kNotHex.
constexpr std::uint8_t kNotHex = 0xF0;
// Digit values use only the low four bits and kNotHex only the high four, so two entries can be
// OR-ed and tested for a bad character once. Both letter cases are accepted: 'a' and 'A' give 10.
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotHex);
    for (int d = 0; d < 10; ++d) table['0' + d] = static_cast<std::uint8_t>(d);
    for (int d = 0; d < 6; ++d) table['A' + d] = table['a' + d] = static_cast<std::uint8_t>(10 + d);
    return table;
}();

int hexValue(char c)
{
    const std::uint8_t v = kHexValues[static_cast<unsigned char>(c)];
    return v == kNotHex ? -1 : v;
}

// The two upper-case hex digits of each octet.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
    std::array<std::array<char, 2>, 256> table{};
    for (std::size_t o = 0; o < 256; ++o) table[o] = {kHexDigits[o >> 4], kHexDigits[o & 0xF]};
    return table;
}();

// The test for empty is needed because all_of is true for an empty range.
bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Appends four hex digits per unit, most significant first.
void appendUcs2Hex(std::string& out, std::u16string_view units)
{
    // The pointer is taken after the resize, since growing the string may move its storage.
    const std::size_t at = out.size();
    out.resize(at + units.size() * 4);
    char* hex = out.data() + at;
    for (char16_t u : units) {
        std::memcpy(hex, kHexPairs[u >> 8].data(), 2);
        std::memcpy(hex + 2, kHexPairs[u & 0xFF].data(), 2);
        hex += 4;
    }
}

// Semi-octets of a digit text: each pair swapped, "F" filling an odd last digit.
std::string swapSemiOctets(std::string_view digits)
{
    // The length is rounded up to even, and i ^ 1 exchanges the places within each pair: "12345"
    // becomes "2143F5", the F staying where no digit was written.
    std::string out((digits.size() + 1) / 2 * 2, 'F');
    for (std::size_t i = 0; i < digits.size(); ++i) out[i ^ 1] = digits[i];
    return out;
}

// No PDU is longer: 12 octets of centre field and 164 of TPDU at most.
constexpr std::size_t kMaxPduOctets = 256;

// The octets of a hex text into `out` (a trailing half octet ignored); false when a character is
// not hex or the text is longer than any PDU.
// The octet of each pair of hex digits, read as one 16-bit value in memory order; kNotHexPair
// where either is no hex digit.
constexpr std::uint16_t kNotHexPair = 0x100;

// Built at the first call and then shared: 65536 entries, one for each possible pair of
// characters, so that a pair is decoded with a single lookup.
const std::vector<std::uint16_t>& hexPairValues()
{
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> values(0x10000);
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned b = 0; b < 256; ++b) {
                const char pair[2] = {static_cast<char>(a), static_cast<char>(b)};
                std::uint16_t key = 0;
                // The key is formed with the same memcpy as in hexOctets, so the table fits the
                // reader whatever the machine's byte order.
                std::memcpy(&key, pair, 2);
                const unsigned hi = kHexValues[a], lo = kHexValues[b];
                // "4F" gives 4 << 4 | 15 = 0x4F. If either character is not hex, its high bits
                // survive the OR and the pair is marked instead.
                values[key] = (hi | lo) & kNotHex ? kNotHexPair : static_cast<std::uint16_t>(hi << 4 | lo);
            }
        return values;
    }();
    return table;
}

// On false, `size` and `out` may already have been written and must not be used. Only the first
// `size` octets of `out` are set, the rest stay as the caller left them.
bool hexOctets(std::string_view hex, std::array<std::uint8_t, kMaxPduOctets>& out, std::size_t& size)
{
    size = hex.size() / 2;
    if (size > out.size()) return false;
    const std::uint16_t* const values = hexPairValues().data();
    // One test at the end: a pair that is not hex leaves its mark in `bad`.
    unsigned bad = 0;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint16_t key = 0;
        std::memcpy(&key, hex.data() + 2 * i, 2);
        const unsigned value = values[key];
        // Valid pairs never exceed 0xFF, so bit 8 can only come from kNotHexPair, and once set it
        // stays set.
        bad |= value;
        out[i] = static_cast<std::uint8_t>(value);
    }
    return (bad & kNotHexPair) == 0;
}

// Reads octets from the front.
class OctetReader {
public:
    explicit OctetReader(OctetView octets) : octets_(octets) {}
    bool octet(std::uint8_t& out)
    {
        if (at_ >= octets_.size()) return false;
        out = octets_[at_++];
        return true;
    }
    // A read that would pass the end fails without moving the position or changing `out`.
    bool octets(std::size_t n, OctetView& out)
    {
        // Compared by subtraction: at_ never exceeds the size, so this cannot wrap, whereas at_ +
        // n could for a very large n.
        if (n > octets_.size() - at_) return false;
        out = octets_.substr(at_, n);
        at_ += n;
        return true;
    }

private:
    OctetView octets_;
    std::size_t at_ = 0;
};

// Semi-octets to their digits, stopping at the filler.
std::string semiOctetDigits(OctetView octets, std::size_t digits)
{
    // Fifteen characters for the values 0 to 14; 15 is the filler and is caught before the lookup.
    static constexpr char kSemi[] = "0123456789*#abc";
    digits = std::min(digits, octets.size() * 2);
    std::string out(digits, '\0');
    for (std::size_t i = 0; i < digits; ++i) {
        // The low half of each octet comes first, so 0x21 reads as "12".
        const unsigned nibble = (octets[i / 2] >> (4 * (i % 2))) & 0xF;
        if (nibble == 0xF) {
            out.resize(i);
            break;
        }
        out[i] = kSemi[nibble];
    }
    return out;
}

// Reads the count, the type and the digits in that order. The count is in semi-octets, not octets,
// so 13 digits occupy (13 + 1) / 2 = 7 octets.
bool readAddress(OctetReader& in, std::string& address, std::uint8_t& type)
{
    std::uint8_t digits = 0;
    OctetView octets;
    if (!in.octet(digits) || !in.octet(type) || !in.octets((digits + 1u) / 2, octets)) return false;
    if ((type & 0x70) == 0x50) {  // alphanumeric: GSM 7-bit in the semi-octets' room
        // Each semi-octet is 4 bits and each character 7, rounded down: a count of 11 is 44 bits
        // and holds 6 characters.
        address = platform::ucs2UnitsToGbk(unpackText(octets, digits * 4u / 7));
        return true;
    }
    address = semiOctetDigits(octets, digits);
    return true;
}

// Every value gets some coding, and those not singled out here fall back to 7-bit. 0x08 is group 0
// with alphabet 2, hence UCS-2; in group F bit 2 alone decides between 8-bit and 7-bit.
SmsCoding codingOf(std::uint8_t dcs)
{
    const unsigned group = dcs >> 4;
    if (group <= 0x3) {  // general data coding
        const unsigned alphabet = (dcs >> 2) & 3;
        return alphabet == 1 ? SmsCoding::Data8 : alphabet == 2 ? SmsCoding::Ucs2 : SmsCoding::Gsm7;
    }
    if (group == 0xE) return SmsCoding::Ucs2;
    if (group == 0xF) return (dcs & 0x04) ? SmsCoding::Data8 : SmsCoding::Gsm7;
    return SmsCoding::Gsm7;
}

// Each value written here is read back by codingOf as the same coding.
std::uint8_t dcsOf(SmsCoding coding)
{
    return coding == SmsCoding::Ucs2 ? 0x08 : coding == SmsCoding::Data8 ? 0x04 : 0x00;
}

// Walks the header's elements, each an identifier, a length and its data. The caller passes the
// header without its own leading length octet.
std::optional<SmsConcat> readConcat(OctetView header)
{
    std::optional<SmsConcat> found;
    for (std::size_t i = 0; i + 2 <= header.size();) {
        const std::uint8_t iei = header[i], len = header[i + 1];
        // An element that claims more data than remains ends the walk; what was found before it is
        // kept.
        if (i + 2 + len > header.size()) break;
        const std::uint8_t* d = header.data() + i + 2;
        SmsConcat c;
        if (iei == 0x00 && len == 3) {
            c.reference = d[0];
            c.total = d[1];
            c.sequence = d[2];
        } else if (iei == 0x08 && len == 4) {
            c.reference = static_cast<unsigned>(d[0] << 8 | d[1]);
            c.sixteenBit = true;
            c.total = d[2];
            c.sequence = d[3];
        }
        // Other elements leave `total` at 0 and so never pass. A sequence outside 1 to total is
        // dropped as well, and of several valid elements the last one wins.
        if (c.total > 0 && c.sequence >= 1 && c.sequence <= c.total) found = c;
        i += 2u + len;
    }
    return found;
}

// The first octet counts those after it, 5 or 6. The short form keeps only the low eight bits of
// the reference, so 300 is written as 44.
Octets concatHeader(const SmsConcat& c)
{
    if (c.sixteenBit)
        return {0x06, 0x08, 0x04, static_cast<std::uint8_t>(c.reference >> 8), static_cast<std::uint8_t>(c.reference),
                static_cast<std::uint8_t>(c.total), static_cast<std::uint8_t>(c.sequence)};
    return {0x05, 0x00, 0x03, static_cast<std::uint8_t>(c.reference), static_cast<std::uint8_t>(c.total),
            static_cast<std::uint8_t>(c.sequence)};
}

}  // namespace

std::string formatPhoneSemiOctets(std::string& number)
{
    if (number.size() <= 2) return {};
    // The 13 digits this produces make a field of 14 characters, the length encodeSmsParts takes
    // for an international number. A second call finds 13 characters and adds nothing.
    if (number.size() == 11) number.insert(0, "86");
    return swapSemiOctets(number);
}

std::string gbkToUcs2Hex(std::string_view text)
{
    std::string hex;
    appendUcs2Hex(hex, platform::gbkToUcs2Units(text));
    return hex;
}

// Only one leading "+" is dropped, and it stays dropped even when the result is false.
bool makeDialable(std::string& number)
{
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    return allDigits(number);
}

std::vector<SmsPduPart> encodeSmsParts(SmsRecord& sms, std::string& centre, std::string_view maker)
{
    // The pieces: the text whole, or trimmed and cut every 70 characters.
    std::vector<std::string_view> pieces;
    // The pieces are views into sms.text, so that text must not change before the loop below has
    // copied them into the parts.
    std::string_view text = sms.text;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); i += platform::gbkCharLength(text, i)) ++chars;
    // Characters are counted, not bytes: 70 two-byte characters are 140 bytes and still one piece.
    // The text is sent untrimmed here, and an empty text still gives one empty piece.
    if (chars <= kCharsPerPiece) {
        pieces.push_back(text);
        sms.isSplit = 0;
    } else {
        // Decided before trimming, so 71 characters of which one is a trailing blank are marked as
        // split yet yield a single piece.
        sms.isSplit = 1;
        std::string_view rest = platform::trimGbkSpaces(text);
        while (!rest.empty()) {
            std::size_t end = 0;
            // `end` moves by whole characters, which keeps a two-byte character in one piece.
            for (std::size_t n = 0; n < kCharsPerPiece && end < rest.size(); ++n) end += platform::gbkCharLength(rest, end);
            pieces.push_back(rest.substr(0, end));
            rest.remove_prefix(end);
        }
        // Blanks alone leave nothing to send: one unwritable part, so the message ends as failed
        // rather than vanishing.
        if (pieces.empty()) return {SmsPduPart{}};
    }

    // The "+" has to go before formatPhoneSemiOctets tests the length: with it an 11-digit number
    // would count 12 characters and miss its "86".
    const bool dialable = makeDialable(sms.phone);
    const std::string address = dialable ? formatPhoneSemiOctets(sms.phone) : std::string();
    const bool centreKnown = allDigits(centre);
    const std::string centreField = centreKnown ? formatPhoneSemiOctets(centre) : std::string();
    const bool noCentreField = platform::upperAsciiGbk(maker).find("WAVECOM") != std::string::npos;

    std::vector<SmsPduPart> parts;
    parts.reserve(pieces.size());
    for (std::string_view piece : pieces) {
        SmsPduPart part;
        part.partText = std::string(piece);
        // The parts are still made, one for each piece with its text, so the caller can record
        // each of them as failed.
        if (!dialable) {
            parts.push_back(std::move(part));
            continue;
        }
        const std::u16string units = platform::gbkToUcs2Units(piece);
        const std::size_t n = units.size() * 2;
        // Centre field (or none), then the TPDU, written once into one text.
        std::string& pdu = part.pdu;
        pdu.reserve(34 + centreField.size() + address.size() + units.size() * 4);
        // A centre of one or two digits passes allDigits but formats to an empty field, hence the
        // second test. This case comes first, so "00" is written whatever the maker.
        if (!centreKnown || centreField.empty()) {
            pdu = "00";
        } else if (!noCentreField) {
            // The field's length in octets (type and digits): 08 for the usual 13-digit centre.
            appendHexOctet(pdu, static_cast<unsigned>(1 + centreField.size() / 2));
            pdu += "91";
            pdu += centreField;
        }
        // 11 marks an SMS-SUBMIT with a one-octet validity period, and 00 is the message
        // reference.
        pdu += "1100";
        // The count leaves out the filler: a 14-character field ending in a filled pair holds 13
        // digits and is written as 0D.
        appendHexOctet(pdu, static_cast<unsigned>(std::count_if(address.begin(), address.end(), [](char c) { return c != 'F'; })));
        // 14 characters mean 13 or 14 digits and get the international type 91. Any other length,
        // such as a 5-digit service number with its 6 characters, gets 81.
        pdu += address.size() == 14 ? "91" : "81";
        pdu += address;
        // Protocol identifier 00, coding 08 for UCS-2, validity period 00.
        pdu += "000800";
        appendHexOctet(pdu, static_cast<unsigned>(n));
        appendUcs2Hex(pdu, units);
        // Octets after the centre field: eight fixed ones, the address and the text. Ten
        // characters to a 13-digit number give 8 + 7 + 20 = 35.
        part.cmgsLength = std::to_string(8 + address.size() / 2 + n);
        parts.push_back(std::move(part));
    }
    return parts;
}

// Works in one buffer: the octets are written at its front and then expanded in place to hex.
// `room` must therefore never be less than the octets written below, so a new field has to be
// added there too.
std::string encodePdu(const SmsPdu& pdu, std::size_t* tpduOctets)
{
    const Octets header = pdu.concat ? concatHeader(*pdu.concat) : Octets();
    // A 7-bit text must start on a septet boundary after the header. Six header octets are 48
    // bits, rounded up to 7 septets with 1 fill bit; seven octets are exactly 8 septets with none.
    const std::size_t headerSeptets = (header.size() * 8 + 6) / 7;
    const int fillBits = static_cast<int>(headerSeptets * 7 - header.size() * 8);
    const std::size_t textRoom = pdu.coding == SmsCoding::Gsm7 ? packedTextRoom(pdu.text.size(), fillBits) : pdu.text.size() * 2;
    // Centre field, the fields before the user data at their longest, the user data.
    const std::size_t room = 2 + (pdu.centre.size() + 1) / 2 + 4 + (pdu.address.size() + 1) / 2 + 2 + 7 + 1 + header.size() + textRoom;
    // The octets go in at the front of the text, which spreads them into hex digits at the end.
    std::string hex(room * 2, '\0');
    std::uint8_t* const first = reinterpret_cast<std::uint8_t*>(hex.data());
    std::uint8_t* out = first;
    // The first digit of a pair goes into the low half, and an odd last digit gets F above it:
    // "123" becomes the octets 21 F3.
    auto appendSemiOctets = [&out](std::string_view digits) {
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const unsigned lo = static_cast<unsigned>(hexValue(digits[i])) & 0xF;
            const unsigned hi = i + 1 < digits.size() ? static_cast<unsigned>(hexValue(digits[i + 1])) & 0xF : 0xF;
            *out++ = static_cast<std::uint8_t>(hi << 4 | lo);
        }
    };
    if (pdu.hasCentreField) {
        if (pdu.centre.empty()) {
            *out++ = 0;
        } else {
            *out++ = static_cast<std::uint8_t>(1 + (pdu.centre.size() + 1) / 2);
            *out++ = 0x91;
            appendSemiOctets(pdu.centre);
        }
    }
    // Marks the end of the centre field, which the count for `tpduOctets` must leave out.
    std::uint8_t* const tpdu = out;

    // Without this bit decodePdu would take the header's octets for text.
    const std::uint8_t udhi = header.empty() ? 0 : 0x40;
    if (pdu.deliver) {
        *out++ = static_cast<std::uint8_t>(0x04 | udhi);
    } else {
        *out++ = static_cast<std::uint8_t>(0x11 | udhi);
        *out++ = 0;
    }
    *out++ = static_cast<std::uint8_t>(pdu.address.size());
    *out++ = pdu.addressType;
    appendSemiOctets(pdu.address);
    *out++ = 0;
    *out++ = dcsOf(pdu.coding);
    if (pdu.deliver) {
        // 14 digits: the stamp cut, or filled with zeros.
        char stamp[14];
        const std::size_t given = std::min(pdu.timestamp.size(), sizeof stamp);
        std::memcpy(stamp, pdu.timestamp.data(), given);
        std::fill(stamp + given, stamp + sizeof stamp, '0');
        appendSemiOctets(std::string_view(stamp, sizeof stamp));
    } else {
        *out++ = 0;
    }

    // The place is kept free and filled once the length is known. For 7-bit text it counts
    // septets, header included, so a six-octet header and 153 septets give 160; for the other
    // codings it counts octets.
    std::uint8_t* const udl = out++;
    std::copy(header.begin(), header.end(), out);
    out += header.size();
    if (pdu.coding == SmsCoding::Gsm7) {
        std::size_t octets = 0;
        const std::size_t septets = packText(pdu.text, fillBits, out, octets);
        // No septets from a text that is not empty means it could not be encoded. `tpduOctets` is
        // left untouched in this case.
        if (septets == 0 && !pdu.text.empty()) return {};
        out += octets;
        *udl = static_cast<std::uint8_t>(headerSeptets + septets);
    } else {
        for (char16_t u : pdu.text) {
            // With 8-bit coding only the low octet of each unit is written.
            if (pdu.coding == SmsCoding::Ucs2) *out++ = static_cast<std::uint8_t>(u >> 8);
            *out++ = static_cast<std::uint8_t>(u & 0xFF);
        }
        *udl = static_cast<std::uint8_t>(out - udl - 1);
    }
    if (tpduOctets) *tpduOctets = static_cast<std::size_t>(out - tpdu);
    // Last octet first: each octet's digits land at or after the octet itself.
    const std::size_t size = static_cast<std::size_t>(out - first);
    for (std::size_t i = size; i-- > 0;) {
        // Copied out first, because the digits of octet 0 overwrite the octet itself.
        const std::uint8_t octet = first[i];
        std::memcpy(hex.data() + 2 * i, kHexPairs[octet].data(), 2);
    }
    hex.resize(size * 2);
    return hex;
}

// Reads the fields strictly in PDU order, since the place of each depends on the ones before it.
// Any read past the end gives nothing, while octets after the user data are ignored.
std::optional<SmsPdu> decodePdu(std::string_view hex, bool withCentre)
{
    std::array<std::uint8_t, kMaxPduOctets> all;
    std::size_t size = 0;
    if (!hexOctets(hex, all, size)) return std::nullopt;
    SmsPdu pdu;
    OctetReader in(OctetView(all.data(), size));
    std::uint8_t o = 0;
    OctetView octets;
    pdu.hasCentreField = withCentre;
    if (withCentre) {
        std::uint8_t length = 0;
        if (!in.octet(length)) return std::nullopt;
        if (length > 0) {
            std::uint8_t type = 0;
            // The length counts the type octet as well, and being above 0 here it can be reduced
            // by one without wrapping.
            if (!in.octet(type) || !in.octets(length - 1u, octets)) return std::nullopt;
            pdu.centre = semiOctetDigits(octets, octets.size() * 2);
        }
    }
    std::uint8_t first = 0;
    if (!in.octet(first)) return std::nullopt;
    // The two low bits give the kind: 0 is SMS-DELIVER and 1 SMS-SUBMIT; 2 and 3 are refused.
    const unsigned kind = first & 0x3;
    if (kind > 1) return std::nullopt;
    pdu.deliver = kind == 0;
    if (!pdu.deliver && !in.octet(o)) return std::nullopt;  // message reference
    std::uint8_t pid = 0, dcs = 0;
    if (!readAddress(in, pdu.address, pdu.addressType) || !in.octet(pid) || !in.octet(dcs)) return std::nullopt;
    pdu.coding = codingOf(dcs);
    if (pdu.deliver) {
        if (!in.octets(7, octets)) return std::nullopt;
        pdu.timestamp = semiOctetDigits(octets, 14);
        // A filler inside the stamp shortens it. Such a PDU is refused because recordOf indexes
        // the digits without checking the length.
        if (pdu.timestamp.size() != 14) return std::nullopt;
    } else {
        // The validity period is only skipped: absent for 0, one octet for 2, seven for 1 and 3.
        // The 0x11 written by encodePdu gives 2.
        const unsigned vpf = (first >> 3) & 3;
        if (vpf != 0 && !in.octets(vpf == 2 ? 1 : 7, octets)) return std::nullopt;
    }
    std::uint8_t udl = 0;
    if (!in.octet(udl)) return std::nullopt;
    // Septets are turned into octets, rounded up: 160 septets give (1120 + 7) / 8 = 140.
    const std::size_t udOctets = pdu.coding == SmsCoding::Gsm7 ? (udl * 7u + 7) / 8 : udl;
    OctetView ud;
    if (!in.octets(udOctets, ud)) return std::nullopt;

    std::size_t headerOctets = 0;
    if ((first & 0x40) && !ud.empty()) {
        // The header's length octet does not count itself, hence the 1. The check that follows
        // keeps the subtractions from ud.size() below from wrapping.
        headerOctets = 1u + ud[0];
        if (headerOctets > ud.size()) return std::nullopt;
        pdu.concat = readConcat(ud.substr(1, headerOctets - 1));
    }
    if (pdu.coding == SmsCoding::Gsm7) {
        // The septet count includes the header, so the header's septets are passed as well, fill
        // bits counted: six octets are 7 septets.
        pdu.text = unpackText(ud, udl, (headerOctets * 8 + 6) / 7);
    } else if (pdu.coding == SmsCoding::Ucs2) {
        // An odd octet left at the end is dropped by the division.
        pdu.text.resize((ud.size() - headerOctets) / 2);
        for (std::size_t k = 0; k < pdu.text.size(); ++k)
            pdu.text[k] = static_cast<char16_t>(ud[headerOctets + 2 * k] << 8 | ud[headerOctets + 2 * k + 1]);
    } else {
        for (std::size_t i = headerOctets; i < ud.size(); ++i) pdu.text += static_cast<char16_t>(ud[i]);
    }
    return pdu;
}

// Takes the message by value so that one that fits can be moved straight into the result.
std::vector<SmsPdu> splitConcatenated(SmsPdu whole, unsigned reference, bool sixteenBit)
{
    // A list built from braces would copy the message.
    auto single = [](SmsPdu&& pdu) {
        std::vector<SmsPdu> one;
        one.push_back(std::move(pdu));
        return one;
    };
    std::vector<SmsPdu> parts;
    // Where each part starts in the text, and so how many there are.
    std::vector<std::size_t> starts;
    if (whole.coding == SmsCoding::Gsm7) {
        std::size_t count = 0;
        // A part holds 160 septets, of which the header takes 7 with an 8-bit reference and 8 with
        // a 16-bit one.
        starts = septetPartStarts(whole.text, sixteenBit ? 152 : 153, count);
        if (count <= 160) return single(std::move(whole));
    } else {
        const std::size_t oneMessage = whole.coding == SmsCoding::Ucs2 ? 70 : 140;
        if (whole.text.size() <= oneMessage) return single(std::move(whole));
        // The six-octet header leaves 134 of 140 octets, or 67 units. The longer header leaves
        // 133, which is 66 whole units.
        const std::size_t room = (whole.coding == SmsCoding::Ucs2 ? 67 : 134) - (sixteenBit ? 1 : 0);
        // Divided by room - 1 because a part may end one unit early to keep a surrogate pair
        // together.
        starts.reserve(whole.text.size() / (room - 1) + 1);
        for (std::size_t i = 0; i < whole.text.size();) {
            starts.push_back(i);
            std::size_t end = std::min(whole.text.size(), i + room);
            // A surrogate pair stays in one part.
            if (end < whole.text.size() && whole.text[end - 1] >= 0xD800 && whole.text[end - 1] <= 0xDBFF) --end;
            i = end;
        }
    }
    parts.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        // Copied field by field so that the whole text is not copied for every part. A field added
        // to SmsPdu must be added here too, or the parts lose it.
        SmsPdu part;
        part.deliver = whole.deliver;
        part.hasCentreField = whole.hasCentreField;
        part.centre = whole.centre;
        part.address = whole.address;
        part.addressType = whole.addressType;
        part.timestamp = whole.timestamp;
        part.coding = whole.coding;
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : whole.text.size();
        part.text = whole.text.substr(starts[k], end - starts[k]);
        part.concat = SmsConcat{reference, sixteenBit, static_cast<unsigned>(starts.size()), static_cast<unsigned>(k + 1)};
        parts.push_back(std::move(part));
    }
    return parts;
}

namespace {

// For an SMS-SUBMIT, which has no centre stamp, the time stays empty.
SmsRecord recordOf(const SmsPdu& pdu)
{
    SmsRecord record;
    record.phone = pdu.address;
    record.text = platform::ucs2UnitsToGbk(pdu.text, true);
    if (pdu.deliver) {
        const std::string& s = pdu.timestamp;
        // "20" YY "-" MM "-" DD " " hh ":" mm ":" ss, the zone dropped.
        record.time = "20yy-mm-dd hh:mm:ss";
        // Each field is two digits in the stamp and three places apart in the result: field 1, the
        // month, moves from 2 and 3 to 5 and 6. So 200125103456 becomes 2020-01-25 10:34:56.
        for (std::size_t field = 0; field < 6; ++field) {
            record.time[2 + 3 * field] = s[2 * field];
            record.time[3 + 3 * field] = s[2 * field + 1];
        }
    }
    return record;
}

}  // namespace

// A part of a concatenated message comes back with its own text only; joining is done by
// decodeSmsListing.
std::optional<SmsRecord> decodeSmsPdu(std::string_view hex)
{
    const std::optional<SmsPdu> pdu = decodePdu(hex);
    if (!pdu) return std::nullopt;
    return recordOf(*pdu);
}

std::vector<SmsListEntry> splitSmsListing(std::string_view listing)
{
    std::vector<std::string_view> lines;
    // The bound is inclusive, so text ending in a line break adds one empty line; the step to end
    // + 1 then ends the loop.
    for (std::size_t at = 0; at <= listing.size();) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string_view::npos) end = listing.size();
        std::string_view line = listing.substr(at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        lines.push_back(line);
        at = end + 1;
    }
    // Only a whole listing is read: one cut short by a time-out may hold a half PDU.
    const auto ok = std::find(lines.begin(), lines.end(), std::string_view("OK"));
    if (ok == lines.end()) return {};

    std::vector<SmsListEntry> entries;
    for (auto line = lines.begin(); line != ok; ++line) {
        if (line->substr(0, 6) != "+CMGL:") continue;
        std::string_view fields = line->substr(6);
        const std::size_t comma = fields.find(',');
        // A header directly before the OK has no PDU line and is skipped. This check also keeps
        // the extra step below from passing `ok`.
        if (comma == std::string_view::npos || line + 1 == ok) continue;
        SmsListEntry entry;
        entry.index = std::string(platform::trimGbkSpaces(fields.substr(0, comma)));
        std::string_view rest = fields.substr(comma + 1);
        // "+CMGL: 3,1,,28" gives index "3" and status "1"; without a second comma the status is
        // all that remains of the line.
        entry.status = std::string(platform::trimGbkSpaces(rest.substr(0, rest.find(','))));
        entry.pdu = std::string(*(line + 1));
        // Steps onto the PDU line, so the loop's own increment continues after it.
        ++line;
        if (!allDigits(entry.index) || entry.pdu.empty()) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// `out` and `pieces` grow together, and the same position in both belongs to one message. The
// first loop collects the parts, the second sorts and joins them.
std::vector<ListedSms> decodeSmsListing(const std::vector<SmsListEntry>& entries)
{
    struct Piece {
        unsigned sequence;
        std::u16string text;
        std::string index;
    };
    std::vector<ListedSms> out;
    std::vector<std::vector<Piece>> pieces;  // beside out, for the joined ones
    // A concatenated message by sender, reference and part count: its place in out.
    std::map<std::tuple<std::string, unsigned, bool, unsigned>, std::size_t> joined;
    for (const SmsListEntry& entry : entries) {
        const std::optional<SmsPdu> pdu = decodePdu(entry.pdu);
        if (!pdu) continue;
        if (pdu->concat && pdu->concat->total > 1) {
            // The reference width and the part count belong to the key, so messages that merely
            // share a sender and a reference number are kept apart.
            const auto key = std::make_tuple(pdu->address, pdu->concat->reference, pdu->concat->sixteenBit, pdu->concat->total);
            const auto at = joined.find(key);
            if (at != joined.end()) {
                // A later part adds only its piece; sender, time, index and status stay those of
                // the part listed first, whatever its sequence number.
                pieces[at->second].push_back({pdu->concat->sequence, pdu->text, entry.index});
                continue;
            }
            // Must come before the push_back below, while out.size() is still the place this
            // message will take.
            joined.emplace(key, out.size());
        }
        ListedSms sms;
        sms.record = recordOf(*pdu);
        sms.record.index = entry.index;
        sms.record.status = entry.status;
        out.push_back(std::move(sms));
        pieces.push_back({{pdu->concat ? pdu->concat->sequence : 1u, pdu->text, entry.index}});
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::vector<Piece>& parts = pieces[i];
        // The sort is stable, so pieces with equal sequence numbers stay in listing order.
        std::stable_sort(parts.begin(), parts.end(), [](const Piece& a, const Piece& b) { return a.sequence < b.sequence; });
        std::u16string text;
        for (const Piece& p : parts) {
            text += p.text;
            out[i].indexes.push_back(p.index);
        }
        // The units are joined before the conversion to GBK, so a surrogate pair divided between
        // two parts is converted as one character. A single piece keeps the text recordOf gave it.
        if (parts.size() > 1) out[i].record.text = platform::ucs2UnitsToGbk(text, true);
    }
    return out;
}

}  // namespace messaging
