#include "platform/codepage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace platform {
namespace {

std::size_t utf8SequenceLength(char lead)
{
    unsigned char c = static_cast<unsigned char>(lead);
    return (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
}

// iconv descriptors keep state, so each conversion opens its own; opening is cheap next to the work.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; an unconvertible or broken unit of unitSize bytes (0: one UTF-8
    // sequence) becomes `replacement`.
    std::string run(std::string_view in, std::size_t unitSize, std::string_view replacement)
    {
        std::string out;
        if (!ok() || in.empty()) return out;
        out.reserve(in.size() * 2 + 8);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buf[4096];
        while (inLeft > 0) {
            char* outPtr = buf;
            std::size_t outLeft = sizeof buf;
            std::size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buf, static_cast<std::size_t>(outPtr - buf));
            if (r == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL (a cut character at the end): replace one unit and go on.
                std::size_t skip = std::min(unitSize ? unitSize : utf8SequenceLength(*inPtr), inLeft);
                inPtr += skip;
                inLeft -= skip;
                out.append(replacement);
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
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
    bool ascii = true;
    for (unsigned char c : gbk)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii) return std::string(gbk);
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
    std::string bytes = Converter("UTF-16LE", kGbk).run(gbk, 1, std::string_view("?\0", 2));
    std::u16string out(bytes.size() / 2, u'\0');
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
    return Converter(kGbk, "UTF-16LE").run(bytes, 2, "?");
}

std::string gb2312ToUtf16le(std::string_view gb2312)
{
    return Converter("UTF-16LE", "GB2312").run(gb2312, 1, std::string_view("?\0", 2));
}

std::string utf16leToGb2312(std::string_view utf16le)
{
    return Converter("GB2312", "UTF-16LE").run(utf16le, 2, "?");
}

bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace platform
