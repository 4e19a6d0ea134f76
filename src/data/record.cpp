/*
 * Keeps a row as two byte strings, an index of named entries and a data string they point into,
 * and a list of such rows counted from 1. Writing appends the value's bytes and an entry with
 * their position; reading finds the entry, decodes its two numbers and cuts the value out.
 * Replacing or removing takes out the index entry alone, so the positions held by other entries
 * stay right.
 */
#include "data/record.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr std::size_t kFieldBytes = 8;  // start and length after the key

void putLe32(std::string& out, uint32_t v)
{
    char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                 static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    out.append(b, 4);
}

// Goes from the highest byte down, so bytes 05 01 00 00 give 261. Bytes past the end count as 0,
// and the unsigned cast keeps a byte above 0x7F from spreading its sign.
uint32_t getLe32(std::string_view s, std::size_t pos)
{
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) {
        std::size_t p = pos + static_cast<std::size_t>(k);
        v = (v << 8) | (p < s.size() ? static_cast<unsigned char>(s[p]) : 0u);
    }
    return v;
}

}  // namespace

void RecordRow::clear()
{
    index_.clear();
    data_.clear();
}

std::size_t RecordRow::findKey(std::string_view name) const
{
    const std::string_view index(index_);
    if (name.empty()) return index.find(",,");
    // Looked for by the name's bytes, not by the comma every key starts with: the commas on both
    // sides then make it a whole key, and the first match is the first ",name," in the index.
    for (std::size_t at = index.find(name, 1); at != std::string_view::npos; at = index.find(name, at + 1))
        if (index[at - 1] == ',' && at + name.size() < index.size() && index[at + name.size()] == ',') return at - 1;
    return std::string_view::npos;
}

void RecordRow::appendNew(std::string_view name, std::string_view value)
{
    // Taken before the append, as the value will begin there: with 3 bytes in data the start is 4.
    // Counting from 1 leaves 0 free to mean no position.
    uint32_t start = static_cast<uint32_t>(data_.size() + 1);
    data_.append(value);
    index_.push_back(',');
    index_.append(name);
    index_.push_back(',');
    putLe32(index_, start);
    putLe32(index_, static_cast<uint32_t>(value.size()));
}

void RecordRow::reserve(std::size_t indexBytes, std::size_t dataBytes)
{
    index_.reserve(indexBytes);
    data_.reserve(dataBytes);
}

bool RecordRow::set(std::string_view name, std::string_view value)
{
    std::size_t at = findKey(name);
    // Name, two commas and the number bytes: 12 for "ID".
    if (at != std::string::npos) index_.erase(at, name.size() + 2 + kFieldBytes);
    appendNew(name, value);
    return true;
}

bool RecordRow::removeValue(std::string_view key)
{
    // The length test stops a lone comma, which would pass as both front and back.
    if (key.size() < 2 || key.front() != ',' || key.back() != ',') return false;
    std::size_t at = std::string_view(index_).find(key);
    if (at == std::string::npos) return false;
    index_.erase(at, key.size() + kFieldBytes);
    return true;
}

std::string_view RecordRow::view(std::string_view name) const
{
    std::size_t at = findKey(name);
    if (at == std::string::npos) return {};
    std::size_t p = at + name.size() + 2;
    std::size_t start = getLe32(index_, p);
    std::size_t length = getLe32(index_, p + 4);
    // An empty value stored last starts one past the data, so it ends here and still reads as "".
    // Past this test substr cannot throw, and it cuts a length that runs over the end.
    if (start == 0 || start > data_.size()) return {};
    return std::string_view(data_).substr(start - 1, length);
}

std::string RecordRow::get(std::string_view name) const { return std::string(view(name)); }

std::vector<std::string> RecordRow::names() const
{
    std::vector<std::string> out;
    // Each entry: "," name "," and the value's start and length.
    for (std::size_t at = 0; at < index_.size() && index_[at] == ',';) {
        const std::size_t end = index_.find(',', at + 1);
        if (end == std::string::npos) break;
        out.push_back(index_.substr(at + 1, end - at - 1));
        // The number bytes are stepped over, not searched, since one may equal a comma: a length
        // of 44 is stored as 0x2C.
        at = end + 1 + kFieldBytes;
    }
    return out;
}

uint32_t RecordRow::readShort(std::string_view source, std::size_t offset)
{
    if (offset == 0) return 0;
    uint32_t lo = offset - 1 < source.size() ? static_cast<unsigned char>(source[offset - 1]) : 0u;
    uint32_t hi = offset < source.size() ? static_cast<unsigned char>(source[offset]) : 0u;
    return lo | (hi << 8);
}

int32_t RecordRow::readInt(std::string_view source, std::size_t offset)
{
    if (offset == 0) return 0;
    return static_cast<int32_t>(getLe32(source, offset - 1));
}

std::string RecordRow::readText(std::string_view source, std::size_t start, std::size_t length)
{
    if (start == 0 || start > source.size()) return {};
    return std::string(source.substr(start - 1, length));
}

void RecordRow::setId(long long id) { set("ID", std::to_string(id)); }

// Reads the leading number and drops its fraction: "12.7" gives 12, "abc" gives 0. The limits come
// before the cast, which is undefined for a double outside the range of long long.
long long RecordRow::getId() const
{
    std::string text(view("ID"));
    if (text.empty()) return 0;
    double v = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(v)) return 0;
    v = std::trunc(v);
    if (v >= 9.2e18) return 9200000000000000000LL;
    if (v <= -9.2e18) return -9200000000000000000LL;
    return static_cast<long long>(v);
}

bool RecordRow::has(std::string_view key) const { return std::string_view(index_).find(key) != std::string::npos; }

RecordRow RecordList::get(long long i) const
{
    if (i < 1 || i > count()) return RecordRow();
    return items_[static_cast<std::size_t>(i - 1)];
}

bool RecordList::removeAt(long long i)
{
    if (i > count()) return false;
    // With three rows, i = 2 erases begin() + 1, and the third row becomes number 2.
    if (i >= 1) items_.erase(items_.begin() + (i - 1));
    return true;
}
