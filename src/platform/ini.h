#pragma once
// ini files as the shop's workstations keep them: GBK text, "[section]" and "key=value" lines.
// Section and key names match with blanks around them ignored and ASCII letter case ignored.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value of key in section, blanks around it and one pair of enclosing quotes dropped; the
// default (trailing blanks dropped) when the file, the section or the key is missing. A
// bufferSize above 0 cuts the value to bufferSize - 1 bytes, as a fixed buffer would.
std::string getPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view gbkPath,
                                    std::size_t bufferSize = 0);

// Writes key=value into section, creating the file and the section as needed; every other line
// stays as it was. The file is replaced whole (temporary file and rename), never half-written.
bool writePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view gbkPath);

// Removes one key, or a whole section when key is empty.
bool deletePrivateProfileEntry(std::string_view section, std::string_view key, std::string_view gbkPath);

// The key names of a section, in file order.
std::vector<std::string> getPrivateProfileKeys(std::string_view section, std::string_view gbkPath);

}  // namespace platform
