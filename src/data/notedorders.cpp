/*
 * Loads the orders noted as changed into memory and finds which of them hold a piece of text in
 * chosen columns. One transaction supplies the notes and the texts; each text is broken into
 * suffixes, which are sorted by column once all are in, and a search is then a binary search over
 * them. Inside, an order is known by its position in the sorted ID list, so that list must stay as
 * it is once texts are added.
 */
#include "data/notedorders.h"

#include "platform/gbktext.h"
#include "platform/sqliteinteger.h"
#include "platform/substringkeys.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>

namespace searchindex {

namespace {

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

// Returns null when the transaction cannot begin, a read fails, nothing is noted or there are more
// than atMost notes. The limit counts notes before repeats are dropped: four notes of one order
// exceed a limit of 3.
std::shared_ptr<const NotedOrders> NotedOrders::read(sqlite3* db, long long atMost)
{
    using substringkeys::kColumns;
    auto noted = std::make_shared<NotedOrders>();
    // One read: the notes, the schema and the orders' texts as of the same moment.
    if (!exec(db, "begin")) return nullptr;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "select N, ID from main.wxsj_substrings_changed", -1, &st, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        noted->lastNote_ = std::max(noted->lastNote_, sqlite3_column_int64(st, 0));
        noted->ids_.push_back(sqlite3_column_int64(st, 1));
        ok = static_cast<long long>(noted->ids_.size()) <= atMost;
    }
    // Only SQLITE_DONE shows that the notes were read to their end; an error also leaves the loop.
    ok = ok && rc == SQLITE_DONE && !noted->ids_.empty();
    sqlite3_finalize(st);
    st = nullptr;
    const long long schema = ok ? platform::sqliteInteger(db, "select schema_version from pragma_schema_version", -1) : -1;
    ok = ok && schema >= 0;
    if (ok) {
        noted->schemaVersion_ = schema;
        std::vector<long long>& ids = noted->ids_;
        // Notes 9, 4, 9 become the IDs 4, 9, and order 1 then means ID 9. Each order is read once.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        // The columns must come in the order of kColumns, since the loop below uses one index for
        // both.
        const std::string select = "select " + substringkeys::orderColumnsSql(db) + " from main.wxsj where rowid = ?";
        ok = sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr) == SQLITE_OK;
        for (std::size_t i = 0; ok && i < ids.size(); ++i) {
            sqlite3_bind_int64(st, 1, ids[i]);
            const int rc = sqlite3_step(st);
            // A deleted order is held with no text: nothing finds it.
            if (rc == SQLITE_ROW)
                for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c)
                    noted->add(c, sqlite3_column_text(st, c), sqlite3_column_bytes(st, c), static_cast<std::uint32_t>(i));
            ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
            // SQLite refuses a new binding until the statement has been reset.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    exec(db, "commit");
    // Autocommit still off means the commit did not end the transaction; the connection must not
    // be left inside it.
    if (!sqlite3_get_autocommit(db)) exec(db, "rollback");
    if (!ok) return nullptr;
    noted->sort();
    return noted;
}

void NotedOrders::add(int column, const unsigned char* text, int size, std::uint32_t order)
{
    if (!text || size <= 0) return;
    // What LIKE sees: the text up to a NUL, ASCII letters in capitals as the index keeps them.
    std::string_view raw(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    raw = raw.substr(0, raw.find('\0'));
    const std::string value = platform::upperAsciiGbk(raw);
    Column& c = columns_[column];
    // All texts of a column share one buffer, each closed by a NUL so that a comparison cannot run
    // into the next order's text. Suffixes are kept as offsets because the buffer may move as it
    // grows.
    const std::size_t base = c.text.size();
    c.text += value;
    c.text += '\0';
    std::vector<std::size_t> starts;
    // Suffixes begin only at whole characters, so the second byte of a GBK character cannot start
    // a match.
    for (std::size_t at = 0; at < value.size(); at += platform::gbkCharLength(value, at)) starts.push_back(at);
    // Tails shorter than the shortest fragment are left out; if that were 2, a text of 5
    // characters would give 4 suffixes.
    for (std::size_t i = 0; i + substringkeys::kShortestFragment <= starts.size(); ++i)
        c.suffixes.push_back({static_cast<std::uint32_t>(base + starts[i]), order});
}

void NotedOrders::sort()
{
    // The columns side by side: the sorting is most of a reading's time.
    auto sortColumn = [](Column& c) {
        const char* text = c.text.data();
        std::sort(c.suffixes.begin(), c.suffixes.end(),
                  [text](const Suffix& a, const Suffix& b) { return std::strcmp(text + a.at, text + b.at) < 0; });
    };
    std::vector<std::thread> beside;
    // Each thread sorts its own column, so no lock is needed; the first column is sorted on the
    // calling thread.
    for (std::size_t c = 1; c < std::size(columns_); ++c) beside.emplace_back(sortColumn, std::ref(columns_[c]));
    sortColumn(columns_[0]);
    for (std::thread& t : beside) t.join();
}

// No value means the question cannot be answered here, for an unknown tag or too many orders; an
// empty list means that no noted order holds the fragment.
std::optional<std::vector<long long>> NotedOrders::holding(const std::string& tags, const std::string& fragment, std::size_t atMost) const
{
    const std::string wanted = platform::upperAsciiGbk(fragment);
    std::vector<std::uint32_t> found;
    for (char tag : tags) {
        int column = -1;
        for (int c = 0; c < static_cast<int>(std::size(substringkeys::kColumns)); ++c)
            if (substringkeys::kColumns[c].tag == tag) column = c;
        if (column < 0) return std::nullopt;
        const Column& c = columns_[column];
        const char* text = c.text.data();
        auto before = [&](const Suffix& s) { return std::strncmp(text + s.at, wanted.c_str(), wanted.size()) < 0; };
        auto within = [&](const Suffix& s) { return std::strncmp(text + s.at, wanted.c_str(), wanted.size()) <= 0; };
        // Suffixes that begin with the fragment stand together. For AB among AA, AB, ABC, B the
        // run starts at AB and ends before B.
        const auto from = std::partition_point(c.suffixes.begin(), c.suffixes.end(), before);
        const auto to = std::partition_point(from, c.suffixes.end(), within);
        for (auto s = from; s != to; ++s) found.push_back(s->order);
    }
    std::sort(found.begin(), found.end());
    // An order may match several times or in several columns; repeats go before the limit is
    // applied, so it counts orders.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    if (found.size() > atMost) return std::nullopt;
    std::vector<long long> ids;
    ids.reserve(found.size());
    for (std::uint32_t i : found) ids.push_back(ids_[i]);
    return ids;
}

}  // namespace searchindex
