/*
 * Converts bytes to Base64 and back in groups of 24 bits: three bytes are packed into one number
 * and cut into four 6-bit values, and decoding packs the values again and cuts out the bytes. The
 * encoder indexes the alphabet string; the decoder goes back through sextet, whose -1 for a
 * foreign character ends the decoding with an empty result. Nothing is kept between calls.
 */
#include "platform/base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64Encode(std::string_view data)
{
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(data[i]) << 16 |
                           static_cast<unsigned char>(data[i + 1]) << 8 |
                           static_cast<unsigned char>(data[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        // The missing bytes of the last group count as zero bits: "M" (77) gives the values 19 and
        // 16, so "TQ==".
        unsigned v = static_cast<unsigned char>(data[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned acc = 0;
    std::size_t count = 0;    // sextets taken
    std::size_t padding = 0;  // "=" seen
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = sextet(c);
        // Padding already counted when another character arrives means that the "=" was not at the
        // end.
        if (v < 0 || padding > 0) return {};
        acc = acc << 6 | static_cast<unsigned>(v);
        if (++count % 4 == 0) {
            out += static_cast<char>(acc >> 16 & 0xFF);
            out += static_cast<char>(acc >> 8 & 0xFF);
            out += static_cast<char>(acc & 0xFF);
            acc = 0;
        }
    }
    const std::size_t tail = count % 4;
    // Without "=" a tail of 2 or 3 passes; with it the group must be filled exactly, so "TQ="
    // fails.
    if (tail == 1 || padding > 2 || (padding > 0 && tail + padding != 4)) return {};
    if (tail == 2) {
        // Two sextets hold 12 bits, the low 4 of them filler: "TQ" gives 1232 >> 4 = 77.
        out += static_cast<char>(acc >> 4 & 0xFF);
    } else if (tail == 3) {
        out += static_cast<char>(acc >> 10 & 0xFF);
        out += static_cast<char>(acc >> 2 & 0xFF);
    }
    return out;
}
