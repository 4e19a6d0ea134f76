#include "platform/ini.h"

#include "platform/files.h"
#include "platform/gbktext.h"

#include <mutex>

namespace platform {
namespace {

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
        if (!readFile(gbkPath, bytes)) return cut(def);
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
    readFile(gbkPath, bytes);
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

bool deletePrivateProfileEntry(std::string_view section, std::string_view key, std::string_view gbkPath)
{
    std::lock_guard<std::mutex> lock(iniMutex);
    std::string bytes;
    if (!readFile(gbkPath, bytes)) return true;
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
        if (!readFile(gbkPath, bytes)) return keys;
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
                                   std::string_view appended)
{
    std::lock_guard<std::mutex> lock(iniMutex);
    std::string bytes;
    readFile(gbkPath, bytes);
    std::string out;
    bool dropping = false;
    std::string name;
    for (const Line& line : splitLines(bytes)) {
        if (sectionName(line.text, name)) dropping = drop(name);
        if (!dropping) out += line.text + (line.eol.empty() ? std::string("\r\n") : line.eol);
    }
    out += appended;
    return writeFileAtomic(gbkPath, out);
}

bool IniDocument::load(std::string_view gbkPath)
{
    order_.clear();
    sections_.clear();
    std::string bytes;
    {
        std::lock_guard<std::mutex> lock(iniMutex);
        if (!readFile(gbkPath, bytes)) return false;
    }
    Section* current = nullptr;
    std::string name, k, v;
    for (const Line& line : splitLines(bytes)) {
        if (sectionName(line.text, name)) {
            auto [at, added] = sections_.try_emplace(lowerAsciiGbk(name));
            // Keys of a repeated section are read from its first occurrence only.
            current = added ? &at->second : nullptr;
            if (added) order_.push_back(name);
        } else if (current && keyOf(line.text, k, v)) {
            current->keys.emplace_back(k, unquoted(std::move(v)));
        }
    }
    return true;
}

const IniDocument::Section* IniDocument::find(std::string_view section) const
{
    auto at = sections_.find(lowerAsciiGbk(trimBlanks(section)));
    return at == sections_.end() ? nullptr : &at->second;
}

bool IniDocument::hasSection(std::string_view section) const { return find(section) != nullptr; }

std::string IniDocument::value(std::string_view section, std::string_view key) const
{
    const Section* s = find(section);
    if (!s) return {};
    for (const auto& [k, v] : s->keys)
        if (sameName(k, key)) return v;
    return {};
}

}  // namespace platform
