/*
 * Runs a list of statements as one transaction that is saved whole or not at all, and answers with
 * a JSON reply. A request is cut into statements by executeRequest; run takes the lock and the
 * transaction and hands each statement to process, which tells plain SQL from the special forms
 * for stock postings, captured inserts, document numbers and base codes. The special forms are
 * worked out into ordinary SQL that ends in runSql. captures_ carries the IDs of named inserts to
 * later statements and into the reply, so an insert must come before the statements that name it.
 * Between these steps an empty string means success and other text is the failure.
 */
#include "data/batchexecutor.h"

#include "data/queryrewrite.h"

#include "data/dbconnection.h"
#include "platform/enginefailure.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/datetime.h"
#include "platform/gbktext.h"
#include "platform/retiredids.h"
#include "data/tolerance.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

// Stands in the number field of a document that is still to be numbered. makeDocumentNumber
// replaces it, and process refuses to save a statement that still holds it.
const char* const kAutoNumber = "[自动]";

bool startsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

using platform::findGbkText;
using platform::replaceGbkText;
using platform::trimGbkSpaces;

bool containsText(std::string_view s, std::string_view needle) { return findGbkText(s, needle) != std::string_view::npos; }

// Values within kTolerance of zero count as zero, so rounding left over from sums of doubles does
// not pass for a quantity. A negative value is neither zero nor positive.
bool isZero(double v) { return std::fabs(v) <= kTolerance; }
bool isPositive(double v) { return v > kTolerance; }

// The fields of a statement split at every ",".
std::vector<std::string_view> splitFields(std::string_view s)
{
    // Empty fields are kept, so positions stay fixed: "a,,b" gives three fields and an empty text
    // gives one. The views point into s, which has to outlive them.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = s.find(',', start);
        fields.push_back(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

// As splitFields, an empty last field dropped (the trailing comma of the writers).
std::vector<std::string_view> splitNumberingFields(std::string_view s)
{
    std::vector<std::string_view> fields = splitFields(s);
    // "a,b," gives "a" and "b". Only one empty field is dropped, and a sole field stays even when
    // it is empty.
    if (fields.size() > 1 && fields.back().empty()) fields.pop_back();
    return fields;
}

// Four decimals, the last rounded half away from zero: 12.5000.
std::string fourDecimals(double v)
{
    // Working on whole ten-thousandths keeps the sign right: 1.23456 becomes 12346 and prints as
    // 1.2346, while -0.00001 rounds to 0 and prints as 0.0000 without a minus.
    long long n = std::llround(v * 10000.0);
    const char* sign = n < 0 ? "-" : "";
    unsigned long long a = static_cast<unsigned long long>(n < 0 ? -n : n);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%llu.%04llu", sign, a / 10000, a % 10000);
    return buf;
}

std::string shortNumber(double v)
{
    char buf[48];
    // Thirteen significant digits hide the noise of binary fractions: 0.1 + 0.2 prints as 0.3, and
    // 5.0 as 5.
    std::snprintf(buf, sizeof buf, "%.13g", v);
    return buf;
}

std::string twoDigits(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// The first row of a query run straight on the engine (no message box, no last error), and how
// many rows the result has. Names are found regardless of the case of ASCII letters.
struct EngineRow {
    std::vector<std::pair<std::string, std::string>> values;
    // A full count only when queryEngine is asked to count all; otherwise it stops at 1 and just
    // tells whether a row was found.
    long long rows = 0;

    std::string get(std::string_view name) const
    {
        for (const auto& [n, v] : values)
            if (platform::equalsIgnoreCaseGbk(n, name)) return v;
        // A missing column reads the same as a NULL or empty one, so a caller that must tell "no
        // row" from "no value" has to look at rows.
        return {};
    }
};

// "" on success, else "error:" + the engine's message. Only the named columns are read (every
// one when none is named): a number read as text is formatted by the engine first.
std::string queryEngine(const std::string& sql, EngineRow& out, bool countAll, std::initializer_list<std::string_view> columns = {})
{
    sqlite3* db = programDatabase.handle();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
        // The message is taken before the finalize, since later calls on the connection can
        // replace its error text.
        std::string message = "error:" + engineFailureText(db);
        sqlite3_finalize(st);
        return message;
    }
    // Text without any statement prepares successfully but leaves st null; starting from
    // SQLITE_DONE makes that a success with no rows.
    int rc = SQLITE_DONE;
    while (st && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (out.rows++ == 0) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const char* name = sqlite3_column_name(st, i);
                if (columns.size() > 0 && std::none_of(columns.begin(), columns.end(), [&](std::string_view wanted) {
                        return platform::equalsIgnoreCaseGbk(name ? name : "", wanted);
                    }))
                    continue;
                // The text is asked for before its byte count, so that the count belongs to the
                // converted text. It is copied at once because the pointer dies with the next step
                // or finalize.
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                out.values.emplace_back(name ? name : "", text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, i))) : std::string());
            }
        }
        if (!countAll) break;
    }
    std::string failure;
    // SQLITE_ROW is no failure here: it is what remains when the loop stops after the first row.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) failure = "error:" + engineFailureText(db);
    sqlite3_finalize(st);
    return failure;
}

std::string withoutSingleQuotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is sound for GBK text, because the second byte of a double-byte character
    // is 0x40 or higher and cannot be the quote 0x27.
    for (char c : text)
        if (c != '\'') out += c;
    return out;
}

}  // namespace

std::string BatchExecutor::getParam(std::string_view text, std::string_view name, std::string_view separator)
{
    // In "sql1=abc&sql2=def" the name "sql1" is found at 0, the value starts at 0 + 4 + 1 = 5,
    // past the "=", and ends at the "&" at 8, giving "abc". A name without a value gives an empty
    // string.
    std::size_t p = findGbkText(text, name);
    if (p == std::string_view::npos) return {};
    if (separator.empty()) separator = ",";
    std::size_t q = findGbkText(text, separator, p);
    if (q == std::string_view::npos) q = text.size();
    std::size_t from = p + name.size() + 1;
    return from < q ? std::string(text.substr(from, q - from)) : std::string();
}

std::string BatchExecutor::checkWhere(std::string_view statement)
{
    // Only updates and deletes are looked into, since the mask costs a pass over the statement; in
    // them only the statement's own words count: a value holding "where" must not let an update
    // run over the whole table.
    const std::string head = platform::lowerAsciiGbk(sqlrewrite::statementLead(statement).substr(0, 6));
    if (head != "update" && head != "delete") return {};
    if (sqlrewrite::literalMask(statement, true).find("where") != std::string::npos) return {};
    return "更新或删除语句中没有where关键字\r\n\r\n  " + std::string(statement);
}

std::string BatchExecutor::makeReply(std::string_view code, std::string_view message, std::string_view data, bool withData)
{
    std::string reply = "{\"code\":";
    platform::appendJsonString(reply, code);
    reply += ",\"message\":";
    platform::appendJsonString(reply, withoutSingleQuotes(message));
    if (withData) {
        reply += ",\"data\":[";
        // The data goes in unescaped, so it must already be JSON; captureData supplies one object.
        // A success without captures reads {"code":"200","message":"","data":[{}]}.
        reply += replaceGbkText(data, "\r\n", "");
        reply += ']';
    }
    reply += '}';
    return reply;
}

std::string BatchExecutor::executeRequest(std::string_view request)
{
    std::vector<std::string> statements;
    // The numbers have to run on from sql1 without a gap, as the first missing or blank one ends
    // the reading.
    for (int i = 1;; ++i) {
        std::string s = getParam(request, "sql" + std::to_string(i), "&");
        if (trimGbkSpaces(s).empty()) break;
        statements.push_back(std::move(s));
    }
    return run(statements).reply;
}

BatchOutcome BatchExecutor::run(const std::vector<std::string>& statements, Nesting nesting)
{
    // Names captured by an earlier batch must not resolve in this one.
    captures_.clear();
    // Held until the batch is over: the connection is shared, and the ID of the last insert is
    // only right if no other thread inserts in between. The mutex is recursive, so a caller that
    // already holds it can start a batch.
    std::lock_guard<std::recursive_mutex> lock(programDatabase.mutex());
    sqlite3* db = programDatabase.handle();
    // Builds the outcome of each failure path: committed is not set, the plain message goes to the
    // caller and the same text into a reply with code 400 and no data.
    auto failed = [](std::string message) {
        if (message.empty()) message = "批处理失败，已撤销";
        // A failure of the disk or the file is told as it is, whatever statement met it.
        if (message.rfind("error:", 0) == 0 && isEngineFailureText(std::string_view(message).substr(6))) message.erase(0, 6);
        BatchOutcome out;
        out.reply = makeReply("400", message, "", false);
        out.message = std::move(message);
        return out;
    };
    if (!db) return failed("数据连接失败！");
    // The write lock is taken (or waited for) at the start: a batch that read first and then found
    // another workstation writing could not wait for it and would fail half way. Inside a caller's
    // write transaction the batch is a savepoint of it, or joins it.
    WriteTransaction transaction(nesting);
    if (!transaction.error().empty()) return failed(transaction.error());

    // Blank statements at the end close the batch; one with statements after it would have ended
    // the batch early and committed half a save.
    std::size_t end = statements.size();
    while (end > 0 && trimGbkSpaces(statements[end - 1]).empty()) --end;

    std::string failure;
    for (std::size_t i = 0; i < end && failure.empty(); ++i) {
        std::string_view s = trimGbkSpaces(statements[i]);
        if (s.empty()) {
            failure = "第" + std::to_string(i + 1) + "条sql语句为空，整批不能保存";
            break;
        }
        // The first failure ends the loop, so later statements do not run on a half-finished
        // state.
        failure = process(std::string(s));
    }
    // The commit can fail as well, and its message then takes the same way as that of a failed
    // statement.
    if (failure.empty()) failure = transaction.commit();
    // A failure leaves the transaction to roll everything back as it goes.
    if (!failure.empty()) return failed(std::move(failure));
    BatchOutcome out;
    out.committed = true;
    out.reply = makeReply("200", "", captureData(), true);
    return out;
}

// Lists each captured name once, in the order of first capture, with the value of its latest
// capture: _a_ = 5, _b_ = 6, _a_ = 7 gives {"_a_":"7","_b_":"6"}.
std::string BatchExecutor::captureData() const
{
    std::string data = "{";
    std::vector<std::string_view> listed;
    for (const auto& [name, id] : captures_) {
        bool seen = false;
        for (std::string_view n : listed) seen = seen || n == name;
        if (seen) continue;
        listed.push_back(name);
        if (data.size() > 1) data += ',';
        platform::appendJsonString(data, name);
        data += ':';
        platform::appendJsonString(data, *capturedId(name));
    }
    data += '}';
    return data;
}

const std::string* BatchExecutor::capturedId(std::string_view name) const
{
    // Searching from the end lets a repeated name mean its newest row. The pointer leads into
    // captures_ and is good only until the next capture is added.
    for (auto it = captures_.rbegin(); it != captures_.rend(); ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

std::string BatchExecutor::replacePlaceholders(std::string_view s) const
{
    // Walks the quoted values of the statement: one whose whole content is a captured name
    // becomes the captured ID, wherever it stands and whatever other values precede it.
    if (captures_.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t open = s.find('\'', i);
        if (open == std::string_view::npos) break;
        std::size_t close = open + 1;
        // A doubled quote is an escaped quote inside the value, not its end: 'it''s' is one value.
        // The search jumps over both and goes on.
        for (;;) {
            close = s.find('\'', close);
            if (close == std::string_view::npos || close + 1 >= s.size() || s[close + 1] != '\'') break;
            close += 2;
        }
        // An unclosed quote ends the walk, and the rest is copied unchanged below.
        if (close == std::string_view::npos) break;
        std::string_view content = s.substr(open + 1, close - open - 1);
        out.append(s.substr(i, open + 1 - i));
        // With _kh_ captured as 12, '_kh_' becomes '12', while 'x _kh_' stays because the name is
        // only part of the value. An unknown name also stays as it is.
        const std::string* id = content.size() > 1 && content.front() == '_' ? capturedId(content) : nullptr;
        out.append(id ? std::string_view(*id) : content);
        out += '\'';
        i = close + 1;
    }
    out.append(s.substr(i));
    return out;
}

std::string BatchExecutor::runSql(const std::string& sql)
{
    std::string refused = checkWhere(sql);
    if (!refused.empty()) return refused;
    sqlite3* db = programDatabase.handle();
    // What runs is the text handed back in insert.sql, not the one passed in, and a refusal ends
    // the statement before it touches the database.
    const retiredids::Insert insert = retiredids::freshIdInsert(db, sql);
    if (!insert.refusal.empty()) return insert.refusal;
    char* message = nullptr;
    if (sqlite3_exec(db, insert.sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
    // sqlite3_exec allocates the message, so its text is copied out before sqlite3_free releases
    // it.
    std::string text = engineFailureText(db, message);
    sqlite3_free(message);
    // An empty text would read as success to the callers, so a failure without a message gets a
    // general one.
    return text.empty() ? std::string("sql语句执行失败") : text;
}

std::string BatchExecutor::process(std::string s)
{
    // Has to be tested before the single "_" below, which a stock posting also starts with and
    // which would take it for a captured insert.
    if (startsWith(s, "_pjkc")) {
        std::string sql = postStock(s);
        if (containsText(sql, "error:")) return sql;
        // An empty result means a quantity of zero: there is nothing to post, and that is a
        // success.
        return sql.empty() ? std::string() : runSql(sql);
    }
    if (startsWith(s, "_")) {
        // In "_a_insert into ..." the second underscore is at 2, so the name is "_a_" and the SQL
        // starts at 3.
        std::size_t close = findGbkText(s, "_", 1);
        if (close == std::string::npos) return runSql(s);
        // The insert may name rows captured before it (a document's customer registered with it).
        std::string failure = runSql(replacePlaceholders(std::string_view(s).substr(close + 1)));
        // The name is added after its own insert was resolved, so a repeated name inside that
        // insert still means the earlier row.
        captures_.emplace_back(s.substr(0, close + 1), std::string());
        if (!failure.empty()) return failure;
        // Read straight after the insert, before another one on this connection changes it.
        captures_.back().second = std::to_string(sqlite3_last_insert_rowid(programDatabase.handle()));
        return {};
    }
    bool numbering = startsWith(s, "clBH");
    bool baseCode = startsWith(s, "clbasebh");
    if (!numbering && !baseCode) return runSql(replacePlaceholders(s));

    std::size_t open = findGbkText(s, "_");
    std::size_t close = open == std::string::npos ? open : findGbkText(s, "_", open + 1);
    if (close == std::string::npos) return runSql(s);
    std::string name = s.substr(open, close - open + 1);
    // The row's ID is usually not known until its insert has run: with _dj_ captured as 41,
    // "clBH,_dj_,[自动],3" becomes "clBH,41,[自动],3".
    if (const std::string* id = capturedId(name)) s = replaceGbkText(s, name, *id);
    if (numbering) {
        std::string sql = makeDocumentNumber(s);
        if (containsText(sql, "error:")) return sql;
        if (containsText(sql, kAutoNumber)) return "编号处理中有[自动]，不能保存 " + sql;
        return runSql(sql);
    }
    std::string sql = makeBaseCode(s);
    if (containsText(sql, "error:")) return sql;
    return runSql(sql);
}

// Turns a movement of seven fields (tag, warehouse, part, signed quantity, unit price, nature,
// cost) into one insert or update of pjkc, which process then runs. Nothing is written here; a
// wrong field count or a missing warehouse or part gives an "error:" text.
std::string BatchExecutor::postStock(std::string_view statement)
{
    std::vector<std::string_view> f = splitFields(statement);
    if (f.size() != 7) return "error:参数错误";
    std::string_view warehouse = f[1], part = f[2], unitPrice = f[4], nature = f[5], cost = f[6];
    double q = readNumber(f[3]);
    if (isZero(q)) return {};
    if (!isPositive(readNumber(warehouse)) || !isPositive(readNumber(part)))
        return "error:获取参数错误！以下参数可能错误：[kfid:" + std::string(warehouse) + "_pjid:" + std::string(part) + "]";

    EngineRow stock;
    std::string failure = queryEngine("select * from pjkc  where pjid =" + quoteSql(part) + " AND KFID = " + quoteSql(warehouse), stock, false,
                                       {"Qty", "Price"});
    if (!failure.empty()) return failure;
    double q0 = readNumber(stock.get("Qty"));
    std::string p0 = stock.get("Price");

    EngineRow store;
    failure = queryEngine("select * from kfsj  where ID  = " + quoteSql(warehouse), store, false, {"SX2"});
    if (!failure.empty()) return failure;
    // A warehouse with SX2 "1" keeps its quantity in JJSL; the others use Qty.
    bool oldParts = store.get("SX2") == "1";

    std::string priceText, priceClause;
    if (!unitPrice.empty()) {
        // Only nature "3" moves the stored price, to the weighted average of stock and movement.
        // With 10 in stock at 5 and 5 coming in at 8, it is (8 * 5 + 10 * 5) / 15 = 6.0000.
        if (nature == "3") {
            double unit = readNumber(unitPrice);
            double total = q0 * readNumber(p0) + unit * q;
            if (q < 0 && !isPositive(q + q0))
                // A priced movement taken back leaves no stock to average over: the price stays.
                priceText.clear();
            else if (isZero(total))
                priceText = "0";
            else if (isZero(q + q0))
                // The purchase empties the stock: there is nothing to average over. Keep the
                // stored price; with none stored, the purchase's own price.
                priceText = isPositive(readNumber(p0)) ? std::string() : fourDecimals(unit);
            else
                priceText = fourDecimals((unit * q + q0 * readNumber(p0)) / (q + q0));
            // The clause is set only for a newly worked out price above zero, so an update cannot
            // overwrite the stored price with nothing or zero.
            if (isPositive(readNumber(priceText))) priceClause = ",Price = " + quoteSql(priceText);
            if (priceText.empty()) priceText = p0;
        } else {
            priceText = p0;
        }
    }
    // This fallback to the cost, then to the unit price, reaches only the insert below; the update
    // uses priceClause, which is already settled.
    if (isZero(readNumber(priceText))) priceText = isPositive(readNumber(cost)) ? std::string(cost) : std::string(unitPrice);

    std::string qText = shortNumber(q);
    if (stock.rows == 0) {
        std::string pairs = "PJID=" + quoteSql(part) + ",KFID=" + quoteSql(warehouse) + (oldParts ? ",JJSL=" : ",Qty=") +
                            quoteSql(qText) + ",Price=" + quoteSql(priceText);
        return "insert into pjkc " + sqlBuilder.buildValues(pairs) + ";";
    }
    // The change is added to the column by the database itself, as in "Qty +5" or "Qty -3"; a
    // negative number brings its own sign.
    std::string delta = isPositive(q) ? "+" + qText : qText;
    std::string where = "where KFID =" + quoteSql(warehouse) + " AND PJID =" + quoteSql(part);
    // Stock kept in JJSL changes its quantity alone; the price clause is left out.
    if (oldParts) return "update pjkc set  JJSL= JJSL " + delta + " " + where;
    return "update pjkc set  Qty= Qty " + delta + priceClause + "  " + where;
}

std::string numberingPeriodCondition(std::string_view period, int year, int month, int day)
{
    // ZDRQ is compared as text, so the year needs its four digits. For 7 March 2024, period "3"
    // covers the day up to 23:59, "2" matches '2024-03%' and "1" matches '2024%'; another period
    // sets no limit, and the numbers run on.
    std::string y = std::to_string(year);
    while (y.size() < 4) y.insert(0, "0");
    if (period == "3") {
        const std::string d = y + "-" + twoDigits(month) + "-" + twoDigits(day);
        return " and ZDRQ >=" + quoteSql(d) + " and ZDRQ <=" + quoteSql(d + " 23:59");
    }
    if (period == "2") return " and ZDRQ like" + quoteSql(y + "-" + twoDigits(month) + "%");
    if (period == "1") return " and ZDRQ like" + quoteSql(y + "%");
    return {};
}

// Works out the next number of a document whose header row is already inserted, and returns the
// update that stores it. The kind's row supplies the period, the table and the pattern; the
// highest NO of that kind within the period supplies the count.
std::string BatchExecutor::makeDocumentNumber(std::string_view statement)
{
    std::vector<std::string_view> f = splitNumberingFields(statement);
    if (f.size() < 4) return "error:处理编号参数错误";
    std::string id(f[1]), bh(f[2]), kid(f[3]);
    if (!isPositive(readNumber(id)) || !isPositive(readNumber(kid))) return "error:处理编号参数错误2";

    EngineRow kind;
    std::string failure = queryEngine("select * from klb where ID =" + quoteSql(kid), kind, false, {"CD", "XT", "BMFS", "DM"});
    if (!failure.empty()) return failure;
    std::string period = kind.get("CD");
    std::string table = kind.get("XT") == "3" ? "ts" : "wxsj";

    // The period and the number's date are the day the header was made (its ZDRQ, stamped by the
    // save a moment before): a document made before midnight and numbered after it is numbered in
    // its own day, not refused as outside the new day's period.
    EngineRow made;
    failure = queryEngine("select ZDRQ from " + table + " where ID =" + quoteSql(id), made, false);
    if (!failure.empty()) return failure;
    platform::DateTime madeAt = platform::currentDateTime();
    // A stamp that cannot be parsed leaves the current time in place.
    if (platform::DateTime stamp; platform::parseDateTime(made.get("ZDRQ"), stamp)) madeAt = stamp;
    const platform::DateTimeParts day = platform::splitDateTime(madeAt);
    const std::string condition = numberingPeriodCondition(period, day.year, day.month, day.day);

    EngineRow highest;
    // The header row being numbered is already in the table, so COUNT includes it: the first
    // document of a period finds a count of 1.
    failure = queryEngine("select MAX(NO) as NO2,COUNT(*) AS CO from " + table + " where KID =" + quoteSql(kid) + condition, highest, false);
    if (!failure.empty()) return failure;
    std::string no2 = highest.get("NO2"), count = highest.get("CO");
    long long last = static_cast<long long>(readNumber(no2));

    // A number typed by hand is kept, yet the row still receives the next NO below.
    if (trimGbkSpaces(bh) == kAutoNumber) bh = fillNumberPattern(kind.get("BMFS"), kind.get("DM"), last, madeAt);

    // Found by the number's own index: through the kind's, a repair order's number read every
    // order of the kind (half a second on a million).
    EngineRow other;
    // In SQLite the unary plus keeps KID out of the choice of index without changing which rows
    // match.
    const std::string sameKind = (table == "wxsj" ? " and +KID =" : " AND KID =") + quoteSql(kid);
    failure = queryEngine("select ID from " + table + " where BH = " + quoteSql(bh) + sameKind + " and ID <>" + quoteSql(id) + " limit 0,1", other,
                          false);
    if (!failure.empty()) return failure;
    std::string otherId = other.get("ID");
    if (!isZero(readNumber(otherId))) return "error: " + bh + " 编号重复了,请修改，原ID号：" + otherId + "！";

    // No NO so far is right only if this document is alone in its period. Other rows without a NO
    // mean that the sequence cannot be trusted, so the save is refused.
    if (isZero(readNumber(no2)) && count != "1") return "error:排列号错误： NO= " + no2 + "，wxCount= " + count;

    if (trimGbkSpaces(bh) == kAutoNumber || !isPositive(readNumber(id))) return "error:【" + bh + "】【" + id + "】编号或 inid 没有正确处理";
    return "update " + table + " set NO =" + quoteSql(std::to_string(last + 1)) + ",BH = " + quoteSql(bh) + " where ID =" + quoteSql(id);
}

std::string BatchExecutor::fillNumberPattern(std::string_view pattern, std::string_view prefix, long long lastNumber)
{
    return fillNumberPattern(pattern, prefix, lastNumber, platform::currentDateTime());
}

// Fills a pattern with date and running number. On 7 March 2024, "YYMMDD[000]" with prefix "WX"
// and last number 41 gives 240307, then 042 for the bracket, and so "WX240307042".
std::string BatchExecutor::fillNumberPattern(std::string_view pattern, std::string_view prefix, long long lastNumber,
                                             platform::DateTime on)
{
    std::size_t open = findGbkText(pattern, "[");
    std::size_t close = findGbkText(pattern, "]");
    std::string run;
    if (open != std::string_view::npos && close != std::string_view::npos && close > open)
        run = std::string(pattern.substr(open, close - open + 1));
    // The characters between the brackets set the width: "[000]" has five characters, less the two
    // brackets makes 3. Without brackets no running number is placed.
    std::size_t width = run.empty() ? 0 : run.size() - 2;

    const platform::DateTimeParts today = platform::splitDateTime(on);
    std::string year = std::to_string(today.year);
    while (year.size() < 4) year.insert(0, "0");
    std::string filled = platform::upperAsciiGbk(pattern);
    // The longer marks go first: replacing YY before YYYY would write the short year twice, and M
    // before MM the bare month twice.
    filled = replaceGbkText(filled, "YYYY", year);
    filled = replaceGbkText(filled, "YY", year.substr(year.size() - 2));
    filled = replaceGbkText(filled, "MM", twoDigits(today.month));
    filled = replaceGbkText(filled, "M", std::to_string(today.month));
    filled = replaceGbkText(filled, "DD", twoDigits(today.day));
    filled = replaceGbkText(filled, "D", std::to_string(today.day));

    std::string number = std::to_string(lastNumber + 1);
    // A number wider than the bracket is kept whole: with width 3, 1000 stays 1000 and is not cut
    // to 000.
    if (number.size() < width) {
        std::string padded = std::string(35, '0') + number;
        // The smaller of the two lengths keeps the start from going below zero when the bracket is
        // wider than the 35 zeros and the number together.
        number = padded.substr(padded.size() - std::min(width, padded.size()));
    }
    if (!run.empty()) filled = replaceGbkText(filled, run, number);
    // The prefix is joined last, so a Y, M or D in it is not taken for a date mark.
    return std::string(prefix) + filled;
}

// Gives a newly inserted master row the code that follows the one before it, and returns the
// update that stores it. The prefix serves only when there is no earlier code; otherwise the text
// before the digits is carried over.
std::string BatchExecutor::makeBaseCode(std::string_view statement)
{
    std::vector<std::string_view> f = splitNumberingFields(statement);
    if (f.size() < 4) return "error:处理编号参数错误";
    std::string id(f[1]), table(f[2]), prefix(f[3]);
    if (!isPositive(readNumber(id)) || table.empty()) return "error:处理编号参数错误2";

    EngineRow previous;
    // "limit 1,1" skips the highest ID, which is the new row itself, and reads the one before it.
    // The row must therefore be inserted before its code is made.
    std::string failure = queryEngine("select BH from " + table + " order by id desc limit 1,1 ", previous, false);
    if (!failure.empty()) return failure;
    std::string earlier = previous.get("BH");

    std::string code;
    if (earlier.empty()) {
        code = prefix + "-0001";
    } else {
        // Finds where the closing digits begin: in "A-0099" start is 2 and the digits are "0099".
        std::size_t start = earlier.size();
        while (start > 0 && earlier[start - 1] >= '0' && earlier[start - 1] <= '9') --start;
        std::string digits = earlier.substr(start);
        // Adds one to the digit run as text, so a run of any length counts up.
        std::string sum = digits.empty() ? std::string("0") : digits;
        // Closing nines turn to 0 and the digit before them goes up by one: "0099" becomes "0100".
        int i = static_cast<int>(sum.size()) - 1;
        while (i >= 0 && sum[static_cast<std::size_t>(i)] == '9') sum[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            sum.insert(0, "1");
        else
            ++sum[static_cast<std::size_t>(i)];
        std::size_t nonZero = sum.find_first_not_of('0');
        // Leading zeros go and are then padded back to the old width: "0100" becomes "100" and
        // returns as "0100", which gives "A-0100".
        sum = sum.substr(nonZero == std::string::npos ? sum.size() - 1 : nonZero);
        std::string padded = "0000000000" + sum;
        code = earlier.substr(0, start) + padded.substr(padded.size() - std::min(digits.size(), padded.size()));
    }

    EngineRow other;
    // The row itself is left out by its ID, so only a different row with the same code counts as a
    // duplicate.
    failure = queryEngine("select ID from " + table + " where ID <>" + quoteSql(id) + " and  BH = " + quoteSql(code) + " limit 0,1", other, false);
    if (!failure.empty()) return failure;
    std::string otherId = other.get("ID");
    if (!isZero(readNumber(otherId))) return "error: " + code + " 基础编号重复了,请修改，原ID号：" + otherId + "！";
    return "update " + table + " set BH = " + quoteSql(code) + " where ID =" + quoteSql(id);
}
