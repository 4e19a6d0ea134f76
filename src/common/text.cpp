/*
 * Works on GBK text byte by byte: counting, cutting, search codes, escaping, goods kinds and
 * folder paths. The functions share no changing state, only the pinyin table, and return their
 * results as new values. What they have in common is the care not to take half of a two-byte
 * character for a character of its own.
 */
#include "common/text.h"

#include "platform/files.h"
#include "platform/gbktext.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

#include "common/pinyin_initials.inc"

// 72 lead bytes (B0 to F7) times 94 trail bytes (A1 to FE), plus the string's closing NUL.
static_assert(sizeof(kPinyinInitials) == 72 * 94 + 1, "one letter per GB2312 hanzi slot");

// The first pinyin letter of a GB2312 hanzi, 0 for anything else.
char pinyinInitial(unsigned char lead, unsigned char trail)
{
    if (lead < 0xB0 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) return 0;
    // The bytes D5 C5 give 37 * 94 + 36 = 3514. The range test above keeps the index inside the
    // table.
    const char c = kPinyinInitials[(lead - 0xB0) * 94 + (trail - 0xA1)];
    return c == ' ' ? 0 : c;
}

}  // namespace

int countTextChars(std::string_view text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        i += static_cast<unsigned char>(text[i]) > 0x7F ? 2 : 1;
    return count;
}

std::string leftTextChars(std::string_view text, int n)
{
    // Only spaces count as blank here; leading spaces before other text are kept.
    if (text.find_first_not_of(' ') == std::string_view::npos) return {};
    const std::size_t limit = n <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), text.size());
    std::size_t end = 0;
    while (end < limit) end += static_cast<unsigned char>(text[end]) > 0x80 ? 2 : 1;
    // A lone lead byte at the end moves end one past the text, hence the second limit. With two
    // hanzi and n = 3, end goes 2, then 4, and all four bytes are returned.
    return std::string(text.substr(0, std::min(end, text.size())));
}

std::string makePinyinInitials(std::string_view name)
{
    // Through full width and back, so ASCII and its full-width forms both come out as ASCII.
    const std::string wide = platform::toFullWidthGbk(name);
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const auto c = static_cast<unsigned char>(wide[i]);
        if (!platform::isGbkLeadByte(c) || i + 1 >= wide.size()) continue;  // control or broken bytes
        // Takes the trail byte as well, so the loop goes on at the next character and i - 1 is the
        // lead byte from here on.
        const auto t = static_cast<unsigned char>(wide[++i]);
        if (const char half = platform::halfWidthOfGbk(c, t))
            out += half;
        else if (c == 0xA1 && (t == 0xEE || t == 0xEF))  // ☆ ★
            out += '*';
        else if (c == 0xA6 && (t == 0xC1 || t == 0xC2))  // α β
            out.append(wide, i - 1, 2);
        else if (const char letter = pinyinInitial(c, t))
            out += letter;
    }
    return out;
}

std::string escapeQuotesForJson(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        // Comparing single bytes is enough: GBK trail bytes start at 0x40, above both quote
        // characters.
        if (c == '\'' || c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out;
}

std::string escapeHtmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the source, so the "&" of an entity just written is not escaped again.
    for (const char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

std::string normalizeGoodsKind(std::string_view kind)
{
    static const char* const names[] = {"配件", "货品", "工具", "其它"};
    if (kind == "备件") return names[0];
    if (kind == "材料") return names[1];
    if (kind == "工具") return names[2];
    if (kind == "其它") return names[3];
    // Otherwise a kind code 1-4; the whole text must be a plain decimal number.
    if (kind.find_first_not_of(" +-.0123456789") != std::string_view::npos) return {};
    // strtod needs a closing NUL, which a string_view does not promise. The character test above
    // has already kept out exponents, hexadecimal, "inf" and "nan".
    const std::string s(kind);
    const char* begin = s.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin) return {};
    while (*end == ' ') ++end;
    if (*end != 0) return {};
    // Keeps the index below within 0 to 3. Fractions are cut off, so "2.7" counts as code 2 and
    // gives 货品.
    if (!(v >= 1 && v < 5)) return {};
    return names[static_cast<int>(v) - 1];
}

bool ensureDirectoryPath(std::string_view path)
{
    // Split at "\" without cutting a GBK character whose trail byte is 0x5C.
    if (path.empty()) return false;
    std::vector<std::string> pieces;
    // "C:\a\b" becomes "C:", "a" and "b"; the last piece is the one with no separator after it.
    for (std::size_t from = 0;;) {
        std::size_t at = platform::findGbkChar(path, '\\', from);
        pieces.emplace_back(path.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }

    std::string current = pieces.front();
    bool created = false;
    // Starts at the second piece, as the first is never tested or created. Each round adds one
    // level, so a parent is there before its child is made.
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        current += "\\" + pieces[i];
        if (platform::directoryExists(current)) continue;
        // Levels made before the failure stay on the disk, although the result is false.
        if (!platform::createDirectory(current)) return false;
        created = true;
    }
    return created;
}
