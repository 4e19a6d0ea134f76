#pragma once
// ini files as the shop's workstations keep them: GBK text, "[section]" and "key=value" lines.
// Section and key names match with blanks around them ignored and ASCII letter case ignored.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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

// What the operator is told once when the ini file (GBK path) cannot be written: the file itself (its
// mode, an immutable file, a read-only mount) or, where it is missing, its folder; "" when it can.
// Every write of it then fails: settings and records kept there are not kept.
std::string unwritableIniNote(std::string_view gbkPath);

// Removes one key, or a whole section when key is empty.
bool deletePrivateProfileEntry(std::string_view section, std::string_view key, std::string_view gbkPath);

// The key names of a section, in file order.
std::vector<std::string> getPrivateProfileKeys(std::string_view section, std::string_view gbkPath);

// Writes many sections in one go: drops every section whose name `drop` accepts, then appends the
// text (whole "[section]" and "key=value" lines with their line breaks); every other line stays.
// The file is created as needed and replaced whole; a scratch file (durable false) is not forced
// to the disk first.
bool replacePrivateProfileSections(std::string_view gbkPath, const std::function<bool(const std::string& section)>& drop,
                                   std::string_view appended, bool durable = true);

// A whole ini file read once, for files of many sections that are read key by key (the functions
// above read the file at every call). Names and values as getPrivateProfileString reads them.
class IniDocument {
public:
    // False when the file cannot be read; the document is then empty.
    bool load(std::string_view gbkPath);
    // Section names in file order; a name that stands twice counts once, at its first place.
    const std::vector<std::string>& sectionNames() const { return order_; }
    bool hasSection(std::string_view section) const;
    // The value of the key in the section, empty when either is missing.
    std::string value(std::string_view section, std::string_view key) const;
    // The same without a copy, valid while the document holds this file.
    std::string_view valueView(std::string_view section, std::string_view key) const;

private:
    struct Section {
        std::vector<std::pair<std::string_view, std::string_view>> keys;  // views into bytes_
    };
    const Section* find(std::string_view section) const;
    std::unique_ptr<std::string> bytes_;
    std::vector<std::string> order_;
    // Keyed by the name with its ASCII letters lowered (trail bytes as they stand): a step list
    // of thousands of sections is looked up many times per section.
    std::unordered_map<std::string, Section> sections_;
};

}  // namespace platform
