/*
 * Splits a statement's text into a shape and its values, and lends out prepared statements by
 * shape. shapeOf makes the shape; a Use takes a free statement with the same text from one
 * process-wide list or prepares one, and binds the values; the caller steps it and reports to
 * stepped; the destructor hands it back or drops it. One mutex guards the list for all
 * connections, but the caller's steps run outside it, so the connection needs its own lock. forget
 * must run before a connection closes, since the list still owns its statements.
 */
#include "data/keptstatements.h"

#include "platform/hexdigit.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

namespace keptstatements {

namespace {

bool wordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Found by db and text together. The same pair may stand here twice, when a second use began while
// the first still held its statement.
struct Kept {
    sqlite3* db = nullptr;
    std::string text;
    sqlite3_stmt* st = nullptr;
    unsigned long long lastUse = 0;
    bool inUse = false;
};

// Left to the end of the process: the program's connection closes as its statics go.
std::mutex& keptMutex = *new std::mutex;
// Entries move as the vector grows or loses one, so a Use holds the statement pointer and never a
// pointer to its entry.
std::vector<Kept>& kept = *new std::vector<Kept>;
unsigned long long uses = 0;

}  // namespace

// For example, "select * from t where a='it''s' and b=x'4142'" gives the text "select * from t
// where a=? and b=?" with the values it's and the two bytes AB. Numbers stay in the text, so
// statements that differ in a number have different shapes.
std::optional<Shape> shapeOf(std::string_view sql)
{
    Shape shape;
    shape.text.reserve(sql.size());
    bool afterWhere = false;
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        const bool blob = (c == 'x' || c == 'X') && i + 1 < sql.size() && sql[i + 1] == '\'' && (i == 0 || !wordCharacter(sql[i - 1]));
        if (c == '\'' || blob) {
            const std::size_t open = blob ? i + 1 : i;
            Value value{{}, blob};
            std::size_t at = open + 1;
            for (;; ++at) {
                if (at >= sql.size()) return std::nullopt;  // unclosed
                if (sql[at] != '\'') {
                    value.bytes += sql[at];
                    continue;
                }
                // A doubled quote in a text stands for one quote and the value goes on; in a blob
                // the first quote ends it. The loop leaves at on the closing quote.
                if (blob || at + 1 >= sql.size() || sql[at + 1] != '\'') break;
                value.bytes += '\'';
                ++at;
            }
            if (blob) {
                std::string bytes;
                if (value.bytes.size() % 2) return std::nullopt;
                for (std::size_t h = 0; h < value.bytes.size(); h += 2) {
                    const int high = platform::hexDigitValue(value.bytes[h]), low = platform::hexDigitValue(value.bytes[h + 1]);
                    if (high < 0 || low < 0) return std::nullopt;
                    bytes += static_cast<char>(high * 16 + low);
                }
                value.bytes = std::move(bytes);
            }
            // A quoted value before the first where is copied as written, so statements that
            // differ there are prepared separately.
            if (afterWhere) {
                shape.text += '?';
                shape.values.push_back(std::move(value));
            } else {
                shape.text.append(sql.substr(i, at + 1 - i));
            }
            i = at + 1;
            continue;
        }
        // What this cannot take apart safely: quoted names, parameters, comments, a second
        // statement, any byte past ASCII outside a quoted value.
        if (c == '"' || c == '`' || c == '[' || c == '?' || c == ':' || c == '@' || c == '$' || c == ';' ||
            static_cast<unsigned char>(c) >= 0x80 || (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') ||
            (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*'))
            return std::nullopt;
        if (wordCharacter(c) && (i == 0 || !wordCharacter(sql[i - 1]))) {
            std::size_t end = i;
            while (end < sql.size() && wordCharacter(sql[end])) ++end;
            // Only the whole word counts, in either letter case. Once set, the flag stays, so
            // quoted values in later clauses become parameters too.
            if (end - i == 5) {
                std::string word(sql.substr(i, 5));
                for (char& w : word) w = static_cast<char>(w >= 'A' && w <= 'Z' ? w + 32 : w);
                afterWhere = afterWhere || word == "where";
            }
            // A word ending in x before a quote ("x'..'" inside it is no blob) is copied whole.
            shape.text.append(sql.substr(i, end - i));
            i = end;
            continue;
        }
        shape.text += c;
        ++i;
    }
    return shape;
}

Use::Use(sqlite3* db, const Shape& shape) : db_(db)
{
    std::lock_guard<std::mutex> lock(keptMutex);
    // A statement in use is passed over: sharing it would rebind and reset a read still under way.
    for (Kept& k : kept)
        if (k.db == db && !k.inUse && k.text == shape.text) {
            k.inUse = true;
            k.lastUse = ++uses;
            st_ = k.st;
            break;
        }
    if (!st_) {
        sqlite3_stmt* st = nullptr;
        // The parameter count must match the values, or the binding below would miss some.
        // Finalizing a null statement does nothing, so one exit serves each refusal.
        if (sqlite3_prepare_v3(db, shape.text.c_str(), static_cast<int>(shape.text.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
                SQLITE_OK ||
            !st || sqlite3_bind_parameter_count(st) != static_cast<int>(shape.values.size())) {
            sqlite3_finalize(st);
            return;
        }
        // The least recently used of the connection's gives way.
        if (std::count_if(kept.begin(), kept.end(), [db](const Kept& k) { return k.db == db; }) >= static_cast<long>(kKept)) {
            // Statements in use are not candidates. When all of the connection's are in use, none
            // goes and it holds more than kKept.
            auto oldest = kept.end();
            for (auto it = kept.begin(); it != kept.end(); ++it)
                if (it->db == db && !it->inUse && (oldest == kept.end() || it->lastUse < oldest->lastUse)) oldest = it;
            if (oldest != kept.end()) {
                sqlite3_finalize(oldest->st);
                kept.erase(oldest);
            }
        }
        kept.push_back({db, shape.text, st, ++uses, true});
        st_ = st;
    }
    // Parameters count from 1, so values[0] goes to parameter 1. Binding needs a statement that is
    // not mid-read, which the last use's reset ensures.
    for (std::size_t i = 0; i < shape.values.size(); ++i) {
        const Value& v = shape.values[i];
        const int at = static_cast<int>(i + 1), size = static_cast<int>(v.bytes.size());
        // Copied: the shape may go before the use, whose end clears them.
        if (!v.blob)
            sqlite3_bind_text(st_, at, v.bytes.data(), size, SQLITE_TRANSIENT);
        else if (size == 0)
            sqlite3_bind_zeroblob(st_, at, 0);
        else
            sqlite3_bind_blob(st_, at, v.bytes.data(), size, SQLITE_TRANSIENT);
    }
}

// A failure sticks: a later good step does not clear it. The destructor learns of failures only
// from here.
void Use::stepped(int rc) { failed_ = failed_ || (rc != SQLITE_ROW && rc != SQLITE_DONE); }

Use::~Use()
{
    if (!st_) return;
    // Done before the entry is marked free, so the next use to take it finds it reset and without
    // old values.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    std::lock_guard<std::mutex> lock(keptMutex);
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->st == st_) {
            it->inUse = false;
            if (failed_) {
                sqlite3_finalize(it->st);
                kept.erase(it);
            }
            break;
        }
}

// Takes statements in use as well, so no Use on db may still be alive: its destructor would reset
// a finalized statement.
void forget(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(keptMutex);
    for (auto it = kept.begin(); it != kept.end();)
        if (it->db == db) {
            sqlite3_finalize(it->st);
            it = kept.erase(it);
        } else {
            ++it;
        }
}

std::size_t keptOn(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(keptMutex);
    return static_cast<std::size_t>(std::count_if(kept.begin(), kept.end(), [db](const Kept& k) { return k.db == db; }));
}

}  // namespace keptstatements
