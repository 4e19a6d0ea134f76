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
// The same conversions for text from outside (a workbook, a modem, the clipboard) that must not
// turn into '?' unseen: outside receives the characters GBK has no form for, named as
// charactersOutsideGbk names them ("U+1F600 U+D55C"; a broken UTF-8 sequence as U+FFFD), or ""
// when the text converted whole.
std::string utf8ToGbk(std::string_view utf8, std::string& outside);
std::string utf16ToGbk(std::u16string_view utf16, std::string& outside);

// SMS texts: GBK and UCS-2 through tables built once from CP936 (a conversion call per message
// would cost more than the rest of the SMS coding). A unit per GBK character ('?' for none), and the
// GBK text of units (a zero unit dropped, a unit without a GBK form or a surrogate pair one '?').
std::u16string gbkToUcs2Units(std::string_view gbk);
// With nameOthers, such a character is written as its code point in brackets ("[U+1F600]"): a text
// from outside that cannot be refused (a received message) keeps what was sent, readable and never
// a silent '?'.
std::string ucs2UnitsToGbk(std::u16string_view units, bool nameOthers = false);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

}  // namespace platform
