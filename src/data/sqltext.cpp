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
