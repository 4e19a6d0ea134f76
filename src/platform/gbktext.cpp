#include "platform/gbktext.h"

namespace platform {
namespace {

std::string mapAscii(std::string_view text, char from, char to, int delta)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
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
    return a.size() == b.size() && lowerAsciiGbk(a) == lowerAsciiGbk(b);
}

std::string trimBlanks(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return std::string(text.substr(b, e - b));
}

}  // namespace platform
