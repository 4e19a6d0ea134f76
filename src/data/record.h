#pragma once
// The two value types in which data travels through the program: a row of named text values and
// an ordered list of rows. Names and values are GBK text; a missing name reads as "".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One record. `index` holds one entry per name: "," name "," then the value's 1-based start in
// `data` and its byte length, each 4 bytes little-endian (32-bit starts, so a value may begin
// anywhere in a long row, such as a print template's text). `data` holds the value bytes.
class RecordRow {
public:
    void clear();
    // Stores the value under the name, replacing a value already there: the old entry goes and
    // the new one is appended to the index; data only grows. Always true.
    bool set(std::string_view name, std::string_view value);
    // Takes the entry whose bracketed key ("," name ",") is given out of the index; the bytes of
    // its value stay in data. False when there is no such entry.
    bool removeValue(std::string_view key);
    std::string get(std::string_view name) const;
    // A view of the value inside the row, valid until the row changes; "" when absent.
    std::string_view view(std::string_view name) const;

    static uint32_t readShort(std::string_view source, std::size_t offset);
    static int32_t readInt(std::string_view source, std::size_t offset);
    static std::string readText(std::string_view source, std::size_t start, std::size_t length);

    void setId(long long id);
    long long getId() const;
    void setCode(std::string_view code) { set("BH", code); }
    std::string getCode() const { return get("BH"); }

    // True when the bytes of key occur anywhere in the index (a bare name is a substring test).
    bool has(std::string_view key) const;
    // True when the row holds a value under the name (also an empty one).
    bool holds(std::string_view name) const { return findKey(name) != std::string::npos; }
    // The names the row holds values under, in the order of the index.
    std::vector<std::string> names() const;

    const std::string& getIndexBytes() const { return index_; }
    const std::string& getDataBytes() const { return data_; }
    void setIndexBytes(std::string_view source) { index_.assign(source); }
    void setDataBytes(std::string_view source) { data_.assign(source); }

    // For builders that know the name is not in the row yet (a query row with distinct column
    // names): appends without looking for an old entry.
    void appendNew(std::string_view name, std::string_view value);
    // Makes room for a row of about this many names and value bytes.
    void reserve(std::size_t indexBytes, std::size_t dataBytes);

    bool operator==(const RecordRow&) const = default;

private:
    // Byte offset of the entry whose key is ",name,", or npos.
    std::size_t findKey(std::string_view name) const;

    std::string index_;
    std::string data_;
};

// An ordered list of rows, counted from 1, with a free note.
class RecordList {
public:
    void setNote(std::string_view note) { note_.assign(note); }
    std::string getNote() const { return note_; }
    void add(const RecordRow& row) { items_.push_back(row); }
    void add(RecordRow&& row) { items_.push_back(std::move(row)); }
    // A copy of item i (from 1); an empty row when i is outside the list.
    RecordRow get(long long i) const;
    // The item itself, for readers that need no copy; i must lie in 1..count.
    const RecordRow& at(long long i) const { return items_[static_cast<std::size_t>(i - 1)]; }
    long long count() const { return static_cast<long long>(items_.size()); }
    // Releases every item; the note stays.
    void clear() { items_.clear(); }
    // False when i is past the end; an index below 1 answers true and removes nothing.
    bool removeAt(long long i);
    void reserve(std::size_t n) { items_.reserve(n); }

    std::vector<RecordRow>::const_iterator begin() const { return items_.begin(); }
    std::vector<RecordRow>::const_iterator end() const { return items_.end(); }

    bool operator==(const RecordList&) const = default;

private:
    std::vector<RecordRow> items_;
    std::string note_;
};
