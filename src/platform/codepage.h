#pragma once
// The one place where text changes code page. Inside the programs every text is GBK bytes;
// UTF-8 and UTF-16 appear only at the edges (Qt, the script engine, file names, XML, logs).
#include <string>
#include <string_view>

namespace platform {

// Characters that have no form in the target code page become '?'; broken input bytes too.
std::string gbkToUtf8(std::string_view gbk);
std::string utf8ToGbk(std::string_view utf8);
std::u16string gbkToUtf16(std::string_view gbk);
std::string utf16ToGbk(std::u16string_view utf16);

// SMS texts, a character at a time, through tables built once from CP936 (a conversion call per
// character would cost more than the rest of the SMS coding). The UCS-2 unit of the GBK character
// at the front of `character` (one byte, or a lead byte 0x81..0xFE with its trail); '?' for none.
char16_t gbkCharToUcs2(std::string_view character);
// Appends the GBK form of one UCS-2 unit; '?' for a unit without one (a lone surrogate too).
void appendUcs2AsGbk(std::string& out, char16_t unit);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

}  // namespace platform
