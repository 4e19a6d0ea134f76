#include "data/sqltext.h"

std::string quoteSql(std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 2);
    out.push_back('\'');
    for (char c : value) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');  // a GBK trail byte is never 0x27, so this is always a quote
    }
    out.push_back('\'');
    return out;
}

std::string isEmptyTextSql(std::string_view column)
{
    const std::string c(column);
    return "(" + c + " is null or " + c + "='')";
}

std::string documentKeyIs(std::string_view key, std::string_view id)
{
    return std::string(key) + " = " + std::string(id) + "||''";
}

std::string blobSql(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "X'";
    out.reserve(bytes.size() * 2 + 3);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    out.push_back('\'');
    return out;
}

namespace {

// The text with "\" before each "%", "_" and "\" that begins a character (a GBK trail byte may
// be 0x5C or 0x5F and belongs to its character).
std::string escapedForLike(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            out.push_back(text[i]);
            out.push_back(text[++i]);
            continue;
        }
        if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

std::string likeContaining(std::string_view text)
{
    return quoteSql("%" + escapedForLike(text) + "%") + " escape '\\'";
}

std::string likeStartingWith(std::string_view text)
{
    return quoteSql(escapedForLike(text) + "%") + " escape '\\'";
}

std::string andContaining(std::string_view column, std::string_view text)
{
    if (text.empty()) return {};
    return " and " + std::string(column) + " like " + likeContaining(text);
}
