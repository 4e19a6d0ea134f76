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

// SMS texts for the modem: GB2312 bytes to UTF-16 little-endian bytes and back.
std::string gb2312ToUtf16le(std::string_view gb2312);
std::string utf16leToGb2312(std::string_view utf16le);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

}  // namespace platform
