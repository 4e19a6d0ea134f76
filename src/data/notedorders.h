#pragma once
// The orders noted for the substring index and not yet caught up, with their texts as one read of
// the file found them, kept in memory so that a search judges them by a look-up instead of reading
// every one of them (after another program changed 50,000 orders, that reading cost each search
// half a second). The read holds every note then in the file, up to lastNote(): a note's N is never
// given twice, so the notes above it are all that changed since, and an order it holds that changed
// again has such a note.
#include "platform/substringkeys.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace searchindex {

class NotedOrders {
public:
    // The notes and their orders' texts in one read of db; nothing when there are none, more than
    // atMost, or the read fails (a lock held elsewhere).
    static std::shared_ptr<const NotedOrders> read(sqlite3* db, long long atMost);

    long long lastNote() const { return lastNote_; }
    // The file's schema version at the read: a table made anew since may give its rows other IDs.
    long long schemaVersion() const { return schemaVersion_; }
    std::size_t orders() const { return ids_.size(); }

    // The orders whose text in one of the columns (their tags, as substringkeys::kColumns) holds the
    // fragment, ASCII letters of any case; nothing when more than atMost.
    std::optional<std::vector<long long>> holding(const std::string& tags, const std::string& fragment, std::size_t atMost) const;

private:
    struct Suffix {
        std::uint32_t at;     // in the column's text
        std::uint32_t order;  // in ids_
    };
    struct Column {
        std::string text;  // each order's text in capitals, behind each a NUL
        std::vector<Suffix> suffixes;  // every character start with three characters after it, in order
    };
    void add(int column, const unsigned char* text, int size, std::uint32_t order);
    void sort();

    long long lastNote_ = 0;
    long long schemaVersion_ = 0;
    std::vector<long long> ids_;
    Column columns_[std::size(substringkeys::kColumns)];
};

}  // namespace searchindex
