#include "platform/ini.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/inputbound.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace platform {
namespace {

// An ini file read within its bound. A write refuses a file past it rather than write back the
// one key it would otherwise keep.
enum class IniRead { Read, Missing, TooLarge };
IniRead readIni(std::string_view gbkPath, std::string& bytes)
{
    switch (readFileWithin(gbkPath, kIniBound, bytes)) {
    case BoundedRead::Done: return IniRead::Read;
    case BoundedRead::TooLarge: return IniRead::TooLarge;
    default: return IniRead::Missing;
    }
}

// Writers in one process take turns; the rename keeps other processes' readers safe.
std::mutex iniMutex;

struct Line {
    std::string text;  // without the line break
    std::string eol;   // "\r\n", "\n" or "" for the last line
};

std::vector<Line> splitLines(const std::string& bytes)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        Line l;
        if (nl == std::string::npos) {
            l.text = bytes.substr(pos);
            pos = bytes.size();
        } else {
            l.text = bytes.substr(pos, nl - pos);
            l.eol = "\n";
            if (!l.text.empty() && l.text.back() == '\r') {
                l.text.pop_back();
                l.eol = "\r\n";
            }
            pos = nl + 1;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

std::string joinLines(const std::vector<Line>& lines)
{
    std::string out;
    for (const Line& l : lines) out += l.text + l.eol;
    return out;
}

// The section name of a "[name]" line, or false when the line is no section header.
bool sectionName(const std::string& line, std::string& name)
{
    std::string t = trimBlanks(line);
    if (t.empty() || t[0] != '[') return false;
    // The name ends at the first ']' that is not a GBK trail byte.
    std::size_t close = findGbkChar(t, ']', 1);
    name = trimBlanks(std::string_view(t).substr(1, close == std::string::npos ? close : close - 1));
    return true;
}

// The key of a "key=value" line, or false for comments and lines without "=".
bool keyOf(const std::string& line, std::string& key, std::string& value)
{
    std::string t = trimBlanks(line);
    if (t.empty() || t[0] == ';') return false;
    std::size_t eq = findGbkChar(t, '=');
    if (eq == std::string::npos) return false;
    key = trimBlanks(std::string_view(t).substr(0, eq));
    value = trimBlanks(std::string_view(t).substr(eq + 1));
    return true;
}

bool sameName(std::string_view a, std::string_view b)
{
    return equalsIgnoreCaseGbk(trimBlanks(a), trimBlanks(b));
}

// A stored value as it is read back: one pair of enclosing quotes dropped.
std::string unquoted(std::string v)
{
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
    return v;
}

// [begin, end) of the lines that belong to the first section of that name (header excluded);
// begin is 0 and false returned when the section is missing.
bool findSection(const std::vector<Line>& lines, std::string_view section, std::size_t& header, std::size_t& end)
{
    std::string name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (sectionName(lines[i].text, name) && sameName(name, section)) {
            header = i;
            end = i + 1;
            while (end < lines.size() && !sectionName(lines[end].text, name)) ++end;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string getPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view gbkPath,
                                    std::size_t bufferSize)
{
    auto cut = [bufferSize](std::string v) {
        if (bufferSize > 0 && v.size() > bufferSize - 1) v.resize(bufferSize - 1);
        return v;
    };
    std::string def(defaultValue);
    while (!def.empty() && (def.back() == ' ' || def.back() == '\t')) def.pop_back();

    std::string bytes;
    {
        std::lock_guard<std::mutex> lock(iniMutex);
        if (readIni(gbkPath, bytes) != IniRead::Read) return cut(def);
    }
    std::vector<Line> lines = splitLines(bytes);
    std::size_t header = 0, end = 0;
    if (!findSection(lines, section, header, end)) return cut(def);
    std::string k, v;
    for (std::size_t i = header + 1; i < end; ++i) {
        if (keyOf(lines[i].text, k, v) && sameName(k, key)) return cut(unquoted(std::move(v)));
    }
    return cut(def);
}

bool writePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view gbkPath)
{
    std::lock_guard<std::mutex> lock(iniMutex);
    std::string bytes;
    if (readIni(gbkPath, bytes) == IniRead::TooLarge) return false;
    std::vector<Line> lines = splitLines(bytes);
    std::string eol = "\r\n";
    if (!lines.empty() && !lines.front().eol.empty()) eol = lines.front().eol;

    Line entry{std::string(key) + "=" + std::string(value), eol};
    std::size_t header = 0, end = 0;
    if (!findSection(lines, section, header, end)) {
        if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = eol;
        lines.push_back({"[" + std::string(section) + "]", eol});
        lines.push_back(entry);
    } else {
        std::string k, v;
        bool replaced = false;
        for (std::size_t i = header + 1; i < end; ++i) {
            if (keyOf(lines[i].text, k, v) && sameName(k, key)) {
                // Keep the stored spelling of the key.
                lines[i].text = k + "=" + std::string(value);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // After the section's last non-blank line, so blank separators stay between sections.
            std::size_t at = end;
            while (at > header + 1 && trimBlanks(lines[at - 1].text).empty()) --at;
            if (lines[at - 1].eol.empty()) lines[at - 1].eol = eol;
            if (at == lines.size()) entry.eol = eol;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
        }
    }
    return writeFileAtomic(gbkPath, joinLines(lines));
}

std::string unwritableIniNote(std::string_view gbkPath)
{
    const std::string native = toNativePath(std::string(gbkPath));
    const std::filesystem::path file(native);
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The file is replaced whole through a new file beside it: its folder must take one, and the file
    // itself be changeable (an immutable file refuses the rename over it). access() answers for the
    // process as it runs, root included.
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if ((exists && ::access(native.c_str(), W_OK) != 0) || ::access(folder.c_str(), W_OK) != 0)
        return "设置文件 " + utf8ToGbk(native) + " 不能写入：本机的设置和备份记录不会被保存。";
    return {};
}

bool deletePrivateProfileEntry(std::string_view section, std::string_view key, std::string_view gbkPath)
{
    std::lock_guard<std::mutex> lock(iniMutex);
    std::string bytes;
    if (const IniRead read = readIni(gbkPath, bytes); read != IniRead::Read) return read == IniRead::Missing;
    std::vector<Line> lines = splitLines(bytes);
    std::size_t header = 0, end = 0;
    if (!findSection(lines, section, header, end)) return true;
    if (key.empty()) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header), lines.begin() + static_cast<std::ptrdiff_t>(end));
    } else {
        std::string k, v;
        for (std::size_t i = header + 1; i < end; ++i) {
            if (keyOf(lines[i].text, k, v) && sameName(k, key)) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    return writeFileAtomic(gbkPath, joinLines(lines));
}

std::vector<std::string> getPrivateProfileKeys(std::string_view section, std::string_view gbkPath)
{
    std::vector<std::string> keys;
    std::string bytes;
    {
        std::lock_guard<std::mutex> lock(iniMutex);
        if (readIni(gbkPath, bytes) != IniRead::Read) return keys;
    }
    std::vector<Line> lines = splitLines(bytes);
    std::size_t header = 0, end = 0;
    if (!findSection(lines, section, header, end)) return keys;
    std::string k, v;
    for (std::size_t i = header + 1; i < end; ++i)
        if (keyOf(lines[i].text, k, v)) keys.push_back(k);
    return keys;
}

bool replacePrivateProfileSections(std::string_view gbkPath, const std::function<bool(const std::string& section)>& drop,
                                   std::string_view appended, bool durable)
{
    std::lock_guard<std::mutex> lock(iniMutex);
    std::string bytes;
    if (readIni(gbkPath, bytes) == IniRead::TooLarge) return false;
    std::string out;
    bool dropping = false;
    std::string name;
    for (const Line& line : splitLines(bytes)) {
        if (sectionName(line.text, name)) dropping = drop(name);
        if (!dropping) out += line.text + (line.eol.empty() ? std::string("\r\n") : line.eol);
    }
    out += appended;
    return writeFileAtomic(gbkPath, out, durable);
}

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Compares names as equalsIgnoreCaseGbk does, without copies: the trail byte of a two-byte
// character is compared as it stands. Up to the first difference both names hold the same
// characters, so a trail byte is one in both.
int compareNames(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    bool trail = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char x = trail ? a[i] : lowerAscii(a[i]), y = trail ? b[i] : lowerAscii(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        trail = !trail && isGbkLeadByte(static_cast<unsigned char>(a[i]));
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The name as compareNames sees it: equal folds are equal names.
std::string foldedName(std::string_view name)
{
    std::string folded(name);
    bool trail = false;
    for (char& c : folded) {
        const bool lead = !trail && isGbkLeadByte(static_cast<unsigned char>(c));
        if (!trail) c = lowerAscii(c);
        trail = lead;
    }
    return folded;
}

std::string_view trimView(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return t;
}

}  // namespace

bool IniDocument::load(std::string_view gbkPath)
{
    order_.clear();
    sections_.clear();
    bytes_ = std::make_unique<std::string>();
    {
        std::lock_guard<std::mutex> lock(iniMutex);
        if (readIni(gbkPath, *bytes_) != IniRead::Read) return false;
    }
    // Read in place, the keys and values kept as views of the file's bytes: a step list holds
    // thousands of lines.
    const std::string_view all(*bytes_);
    Section* current = nullptr;
    for (std::size_t pos = 0; pos < all.size();) {
        std::size_t nl = all.find('\n', pos);
        if (nl == std::string_view::npos) nl = all.size();
        const std::string_view line = trimView(all.substr(pos, nl - pos));
        pos = nl + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const std::size_t close = findGbkChar(line, ']', 1);
            std::string name(trimView(line.substr(1, close == std::string_view::npos ? close : close - 1)));
            auto [at, added] = sections_.try_emplace(foldedName(name));
            // Keys of a repeated section are read from its first occurrence only.
            current = added ? &at->second : nullptr;
            if (added) order_.push_back(std::move(name));
            continue;
        }
        const std::size_t eq = findGbkChar(line, '=');
        if (!current || eq == std::string_view::npos) continue;
        std::string_view v = trimView(line.substr(eq + 1));
        if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
            v = v.substr(1, v.size() - 2);
        current->keys.emplace_back(trimView(line.substr(0, eq)), v);
    }
    return true;
}

const IniDocument::Section* IniDocument::find(std::string_view section) const
{
    auto at = sections_.find(foldedName(trimView(section)));
    return at == sections_.end() ? nullptr : &at->second;
}

bool IniDocument::hasSection(std::string_view section) const { return find(section) != nullptr; }

std::string IniDocument::value(std::string_view section, std::string_view key) const
{
    return std::string(valueView(section, key));
}

std::string_view IniDocument::valueView(std::string_view section, std::string_view key) const
{
    const Section* s = find(section);
    if (!s) return {};
    const std::string_view wanted = trimView(key);
    for (const auto& [k, v] : s->keys)
        if (k.size() == wanted.size() && compareNames(k, wanted) == 0) return v;
    return {};
}

}  // namespace platform
