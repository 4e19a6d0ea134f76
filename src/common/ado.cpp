/*
 * Opens a workbook from a connection text and serves one sheet at a time as rows of text behind a
 * cursor. The connection and record set classes are handles on shared objects, so copies see the
 * same state. Data goes from the connection text to the workbook reader, then through a parsed
 * query and a sheet lookup into the record set's own rows. The connection must be open before a
 * query can be, but rows already read stay usable after it closes. Refused calls give false, empty
 * text or a closed record set.
 */
#include "common/ado.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <map>
#include <utility>

#include "platform/gbktext.h"
#include "platform/workbook/workbook.h"

struct AdoConnectionObject {
    std::string connectionString;
    platform::WorkbookReader workbook;
};

// While open is false, fields, rows and outsideGbk are empty; open() appends to fields and relies
// on that.
struct AdoRecordsetObject {
    std::shared_ptr<AdoConnectionObject> activeConnection;
    std::string source;
    bool open = false;
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
    std::map<std::pair<int, int>, std::string> outsideGbk;  // by (row, field)
    int position = 0;
};

namespace {

// Case-insensitive search for an ASCII key word.
std::size_t findWord(const std::string& text, std::string_view word, std::size_t from = 0)
{
    // The offset found in the lowered text is used by callers on the original text, so lowering
    // must keep the byte length.
    return platform::findGbkText(platform::lowerAsciiGbk(text), platform::lowerAsciiGbk(word), from);
}

// The value of a key of a connection text ("provider=...;"), up to its ";".
std::string connectionValue(const std::string& text, std::string_view key)
{
    std::size_t at = findWord(text, key);
    if (at == std::string::npos) return {};
    at += key.size();
    const std::size_t end = text.find(';', at);
    return platform::trimBlanks(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
}

bool isWorkbookProvider(const std::string& provider)
{
    const std::string p = platform::lowerAsciiGbk(provider);
    return p.rfind("microsoft.ace.oledb", 0) == 0 || p.rfind("microsoft.jet.oledb", 0) == 0;
}

// Skips blanks, then a key word; false when the word is not there.
bool takeWord(const std::string& lower, std::size_t& at, std::string_view word)
{
    while (at < lower.size() && (lower[at] == ' ' || lower[at] == '\t' || lower[at] == '\r' || lower[at] == '\n')) ++at;
    // Blanks stay skipped even when the word does not match, so alternatives can be tried one
    // after another at the same place. No blank is required between words: "select*from[A]" is
    // read too.
    if (lower.compare(at, word.size(), word) != 0) return false;
    at += word.size();
    return true;
}

struct SheetQuery {
    bool count = false;
    std::string table;
};

// "Select * From [Sheet1$]" and "Select count(*) From [Sheet1$]"; nothing else is read.
bool parseSheetQuery(const std::string& source, SheetQuery& q)
{
    const std::string lower = platform::lowerAsciiGbk(source);
    std::size_t at = 0;
    if (!takeWord(lower, at, "select")) return false;
    if (takeWord(lower, at, "*")) {
        q.count = false;
    } else if (takeWord(lower, at, "count") && takeWord(lower, at, "(") && takeWord(lower, at, "*") && takeWord(lower, at, ")")) {
        q.count = true;
    } else {
        return false;
    }
    if (!takeWord(lower, at, "from") || !takeWord(lower, at, "[")) return false;
    // The last "]" ends the name, so a name may itself hold one. For "Select * From [Sheet1$]" at
    // is 15 and close is 22, which cuts "Sheet1$" out of source with its letter case kept.
    const std::size_t close = source.rfind(']');
    if (close == std::string::npos || close < at) return false;
    q.table = source.substr(at, close - at);
    std::size_t end = close + 1;
    takeWord(lower, end, ";");
    while (end < lower.size() && (lower[end] == ' ' || lower[end] == '\r' || lower[end] == '\n' || lower[end] == '\t')) ++end;
    // Only blanks and one ";" may follow the bracket; a trailing "where ..." makes the whole query
    // fail instead of being ignored.
    return end == lower.size() && !q.table.empty();
}

// A table name as listed, or in the workbook form 'Name$' / Name$.
int findSheet(const platform::WorkbookReader& book, std::string table)
{
    // The name is tried unchanged first, so a sheet whose real name ends in "$" is still found.
    // Otherwise the quotes must go before the "$", which they enclose: 'My Sheet$' becomes My
    // Sheet$, then My Sheet.
    int index = book.findSheet(table);
    if (index >= 0) return index;
    if (table.size() >= 2 && table.front() == '\'' && table.back() == '\'') table = table.substr(1, table.size() - 2);
    if (!table.empty() && table.back() == '$') table.pop_back();
    return book.findSheet(table);
}

// Reads the longest number at the start of the text, so "12 pcs" gives 12. A leading "+" is
// skipped by hand because from_chars does not accept one. Blank text, text without a leading
// number, out-of-range values, "inf" and "nan" give false; value may have been written even then.
bool readNumberInto(const std::string& text, double& value)
{
    const std::string t = platform::trimBlanks(text);
    if (t.empty()) return false;
    const char* first = t.data();
    if (*first == '+') ++first;
    auto r = std::from_chars(first, t.data() + t.size(), value);
    return r.ec == std::errc() && std::isfinite(value);
}

// Keeps activeConnection and source, so a closed record set can be opened again with the same
// query.
void closeRecordset(AdoRecordsetObject& rs)
{
    rs.open = false;
    rs.fields.clear();
    rs.rows.clear();
    rs.outsideGbk.clear();
    rs.position = 0;
}

}  // namespace

// ---- connection

AdoConnection::AdoConnection() : connection_(std::make_shared<AdoConnectionObject>()) {}

AdoConnection::~AdoConnection()
{
    // A moved-from handle holds no object, so there is nothing to close.
    if (connection_) close();
}

std::string AdoConnection::getConnectionString() const { return connection_ ? connection_->connectionString : std::string(); }

void AdoConnection::setConnectionString(const std::string& text)
{
    // The text is frozen while the workbook is open, so that it keeps naming the file in use. To
    // switch files, call close() first; openFull on an open connection leaves the earlier workbook
    // in place and returns true.
    if (connection_ && !connection_->workbook.isOpen()) connection_->connectionString = text;
}

bool AdoConnection::open()
{
    if (!connection_) return false;
    if (connection_->workbook.isOpen()) return true;  // still open: the state says so
    const std::string& text = connection_->connectionString;
    if (!isWorkbookProvider(connectionValue(text, "provider="))) return false;
    // The file name is the last part and may itself hold a ";": it runs to the end.
    const std::size_t at = findWord(text, "data source=");
    if (at == std::string::npos) return false;
    // 12 is the length of "data source=".
    const std::string file = text.substr(at + 12);
    return connection_->workbook.open(file);
}

bool AdoConnection::openFull(const std::string& connectionText, const std::string&, const std::string&, int)
{
    setConnectionString(connectionText);
    return open();
}

int AdoConnection::getState() const { return connection_ && connection_->workbook.isOpen() ? 1 : 0; }

std::string AdoConnection::lastError() const { return connection_ ? connection_->workbook.error() : std::string(); }

void AdoConnection::close()
{
    if (connection_) connection_->workbook.close();
}

AdoRecordset AdoConnection::execute(const std::string& commandText, int)
{
    AdoRecordset rs;
    // The record set is given the shared connection object, not a copy of this handle, whose
    // destructor would close the workbook.
    rs.openWith(commandText, connection_);
    return rs;
}

AdoRecordset AdoConnection::openSchema(int queryType)
{
    AdoRecordset rs;
    // Needs an open connection; otherwise the caller gets the closed record set rather than one
    // with no tables.
    if (queryType != 20 || getState() != 1) return rs;
    auto& o = *rs.getComObject();
    o.activeConnection = connection_;
    o.fields = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"};
    for (const auto& name : connection_->workbook.sheetNames()) o.rows.push_back({"", "", name, "TABLE"});
    o.open = true;
    return rs;
}

// ---- record set

AdoRecordset::AdoRecordset() : recordSet_(std::make_shared<AdoRecordsetObject>()) {}

AdoRecordset::~AdoRecordset()
{
    if (recordSet_) close();
}

bool AdoRecordset::setActiveConnection(const std::shared_ptr<AdoConnectionObject>& connection)
{
    // Connection and source are fixed while the set is open, so they always describe the rows
    // being held.
    if (!recordSet_ || recordSet_->open || !connection) return false;
    recordSet_->activeConnection = connection;
    return true;
}

bool AdoRecordset::setSource(const std::string& text)
{
    if (!recordSet_ || recordSet_->open) return false;
    recordSet_->source = text;
    return true;
}

// Each check that can fail comes before the first change to fields or rows, so a refused open
// leaves the set closed and empty and it can be tried again.
bool AdoRecordset::open()
{
    if (!recordSet_) return false;
    if (recordSet_->open) return true;
    AdoRecordsetObject& o = *recordSet_;
    SheetQuery q;
    if (!o.activeConnection || !o.activeConnection->workbook.isOpen() || !parseSheetQuery(o.source, q)) return false;
    platform::WorkbookReader& book = o.activeConnection->workbook;
    const int index = findSheet(book, q.table);
    platform::SheetText sheet;
    if (index < 0 || !book.readSheet(index, sheet)) return false;
    if (q.count) {
        o.fields = {"Expr1000"};
        // A count gives one record with one field, and counts each row the reader returned, the
        // sheet's first row included.
        o.rows = {{std::to_string(sheet.rows.size())}};
    } else {
        // An empty sheet still has its one column.
        const int columns = std::max(1, sheet.columns);
        for (int c = 1; c <= columns; ++c) o.fields.push_back("F" + std::to_string(c));
        // The rows are moved into the record set, which makes reading independent of the workbook
        // from here on.
        o.rows = std::move(sheet.rows);
        o.outsideGbk = std::move(sheet.outsideGbk);
    }
    o.position = 0;
    o.open = true;
    return true;
}

bool AdoRecordset::openWith(const std::string& source, const std::shared_ptr<AdoConnectionObject>& connection)
{
    // A null connection keeps the one set earlier. On a set that is already open this returns
    // false and leaves its rows alone.
    if (connection && !setActiveConnection(connection)) return false;
    return setSource(source) && open();
}

int AdoRecordset::getState() const { return recordSet_ && recordSet_->open ? 1 : 0; }
int AdoRecordset::getStatus() const { return 0; }

void AdoRecordset::close()
{
    if (recordSet_) closeRecordset(*recordSet_);
}

int AdoRecordset::getFieldCount() const { return getState() ? static_cast<int>(recordSet_->fields.size()) : 0; }

std::string AdoRecordset::getFieldName(int position) const
{
    if (!getState() || position < 0 || position >= getFieldCount()) return {};
    return recordSet_->fields[position];
}

int AdoRecordset::getRecordCount() const { return getState() ? static_cast<int>(recordSet_->rows.size()) : -1; }

bool AdoRecordset::isEof() const { return !getState() || recordSet_->position >= static_cast<int>(recordSet_->rows.size()); }

void AdoRecordset::move(int rows)
{
    if (!getState()) return;
    const int count = static_cast<int>(recordSet_->rows.size());
    // Position -1 stands before the first record and count after the last. With 3 rows, move(5)
    // from row 2 stops at 3, where isEof() is true, and movePrevious() then returns to row 2.
    recordSet_->position = std::clamp(recordSet_->position + rows, -1, count);
}
void AdoRecordset::moveNext() { move(1); }
void AdoRecordset::movePrevious() { move(-1); }
void AdoRecordset::moveFirst()
{
    if (getState()) recordSet_->position = 0;
}
void AdoRecordset::moveLast()
{
    // With no rows this gives 0, which equals the row count, so isEof() stays true.
    if (getState()) recordSet_->position = std::max(0, static_cast<int>(recordSet_->rows.size()) - 1);
}

std::string AdoRecordset::getValueTextAt(int position) const
{
    if (!getState() || position < 0 || position >= getFieldCount()) return {};
    const int r = recordSet_->position;
    if (r < 0 || r >= static_cast<int>(recordSet_->rows.size())) return {};
    const auto& row = recordSet_->rows[r];
    // A row may hold fewer cells than there are fields; the absent ones read as empty.
    return position < static_cast<int>(row.size()) ? row[position] : std::string();
}

std::string AdoRecordset::getOutsideGbkAt(int position) const
{
    if (!getState() || position < 0 || position >= getFieldCount()) return {};
    const auto it = recordSet_->outsideGbk.find({recordSet_->position, position});
    return it == recordSet_->outsideGbk.end() ? std::string() : it->second;
}

std::string AdoRecordset::getValueText(const std::string& fieldName) const
{
    // The field count is 0 for a closed set, so the loop never touches fields then. The first
    // matching name wins.
    for (int i = 0; i < getFieldCount(); ++i)
        if (platform::equalsIgnoreCaseGbk(recordSet_->fields[i], fieldName)) return getValueTextAt(i);
    return {};
}

int AdoRecordset::getValueInteger(const std::string& fieldName) const
{
    double v = 0;
    if (!readNumberInto(getValueText(fieldName), v)) return 0;
    v = std::trunc(v);
    // Values outside the int range wrap modulo 2^32 rather than being clamped: 4294967301 gives 5
    // and 3000000000 gives -1294967296. Going through a 64-bit integer avoids the undefined direct
    // conversion of such a double to int.
    if (v >= 2147483648.0 || v < -2147483648.0) return static_cast<int>(static_cast<std::int64_t>(std::fmod(v, 4294967296.0)));
    return static_cast<int>(v);
}

double AdoRecordset::getValueNumber(const std::string& fieldName) const
{
    double v = 0;
    return readNumberInto(getValueText(fieldName), v) ? v : 0;
}
