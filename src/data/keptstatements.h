#pragma once
// Statements of one shape read again and again with other values (the repair list's search page,
// each fragment typed at the counter) kept prepared on a connection: the text's quoted values after
// its where become parameters, so that the next search of the same shape skips the engine's
// preparation, which took as long as reading a page of a few dozen orders. A few shapes are kept,
// the least recently used going first. The engine prepares a kept statement anew after a schema
// change (another program's too); each use ends with a reset, so a kept statement holds no read
// of the file open between uses.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace keptstatements {

// A quoted value taken out of a statement's text: a text, or the bytes of a blob (x'..').
struct Value {
    std::string bytes;
    bool blob = false;
    bool operator==(const Value& o) const { return bytes == o.bytes && blob == o.blob; }
};

// The statement with each quoted value after its first where put as "?" and those values in
// order; nothing when the text is not one plain statement this can take apart safely (quoted
// names, comments, parameters of its own, an unclosed quote, a blob of odd or non-hex digits).
struct Shape {
    std::string text;
    std::vector<Value> values;
};
std::optional<Shape> shapeOf(std::string_view sql);

// Shapes kept prepared on a connection at most: the search's pages, and the reads each save and
// load of a document makes again with its ID (data/dbconnection.h, queryKept).
inline constexpr std::size_t kKept = 24;

// A kept statement of the shape on db, its values bound, for one use: reset and its values
// cleared when this ends. A statement that failed is not kept. Under the connection's owner's lock
// for as long as it lives. statement() is null when the shape cannot be prepared; the engine's
// failure is then db's last error, as after sqlite3_prepare_v2.
class Use {
public:
    Use(sqlite3* db, const Shape& shape);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    sqlite3_stmt* statement() const { return st_; }
    // The last step's result: a failure drops the statement from the kept ones.
    void stepped(int rc);

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    bool failed_ = false;
};

// Finalizes the statements kept on db: before it closes.
void forget(sqlite3* db);

// Tests: how many statements are kept on db.
std::size_t keptOn(sqlite3* db);

}  // namespace keptstatements
