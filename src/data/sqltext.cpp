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
