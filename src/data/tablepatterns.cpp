/*
 * Joins statement heads, column texts and quoted values into SQL and runs it on the shared
 * connection. Single writes end in execute, whose text reply is either a new ID or an error;
 * insertRecord tells them apart with isAboveZero and readNumber. createRecord puts checkCreate
 * before that insert, while insertInBatch and deleteUnusedCategory take their own routes through a
 * batch and a guarded write. Reads that come back empty may have failed, so the connection's last
 * error has to be looked at before the next statement.
 */
#include "data/tablepatterns.h"

#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/windowdata.h"
#include "data/writeguard.h"
#include "platform/datetime.h"

#include <cstdio>
#include <cstdlib>

double readNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // Set by a digit on either side of the point: ".5" and "5." are numbers, while "-" and "."
    // read as 0.
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    }
    if (!digits) return 0.0;
    // The engine gives tiny or huge REAL values back with an exponent ("5.55e-17", "1.0e+15"):
    // read without it, a rounding residue would count as 5.55.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead without moving i, so an "e" with no digits behind it is left out: "5e+"
        // reads as 5.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            i = j;
        }
    }
    // Only the scanned part is handed over, so forms strtod would accept by itself, such as "0x10"
    // or "inf", read as 0. The copy also supplies the terminating zero that a string_view lacks.
    return std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr);
}

std::string storedNumberText(double value)
{
    char buf[32];
    // Fifteen digits hide binary residue: 0.1 + 0.2 is written as 0.3, and 3.0 as 3. From 1e15 on
    // an exponent appears, which readNumber takes back.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

bool isAboveZero(std::string_view text) { return readNumber(text) > 0.0000001; }

namespace tablepattern {

std::string execute(std::string_view sql) { return dbConnection.execute(sql); }

std::string withText(std::string_view head, std::string_view text) { return std::string(head) + std::string(text); }

std::string insertFields(std::string_view head, const SqlBuilder& builder, std::string_view fields)
{
    return execute(std::string(head) + builder.buildValues(fields) + ";");
}

std::string insertRecord(std::string_view head, const std::string& columnText, RecordRow& record)
{
    std::string reply = execute(std::string(head) + columnText + ";");
    // Reply "42" stores ID 42 and answers ""; an error text that starts with a word reads as 0 and
    // is passed on unchanged.
    if (!isAboveZero(reply)) return reply;
    record.setId(static_cast<long long>(readNumber(reply)));
    return std::string();
}

std::string updateRecord(std::string_view head, const std::string& columnText, const RecordRow& record)
{
    return execute(std::string(head) + columnText + " where ID = " + quoteSql(record.view("ID")));
}

std::string deleteById(std::string_view head, std::string_view id) { return execute(std::string(head) + quoteSql(id)); }

RecordRow find(std::string_view head, std::string_view text)
{
    return dbConnection.queryFirst(std::string(head) + std::string(text));
}

std::string idCondition(std::string_view id) { return " where ID = " + quoteSql(id); }

RecordList list(std::string_view head, std::string_view text)
{
    return dbConnection.queryList(std::string(head) + std::string(text));
}

// For BH A01 and ID 5 this gives " where BH='A01' and ID<>'5'", so a saved record does not count
// as its own duplicate.
std::string otherRowCondition(std::string_view column, const RecordRow& record)
{
    return " where " + std::string(column) + "=" + quoteSql(record.view(column)) + " and ID<>" +
           quoteSql(std::to_string(record.getId()));
}

std::string checkCreate(const CreateRule& rule, const RecordRow& record)
{
    // Comes first, so a record refused here costs no lookup. Only an empty text is refused; one of
    // blanks passes.
    if (!rule.requiredColumn.empty() && record.view(rule.requiredColumn).empty()) return std::string(rule.requiredMessage);
    if (!rule.duplicateMessage.empty() && find(rule.findHead, otherRowCondition("BH", record)).getId() > 0)
        return std::string(rule.duplicateMessage);
    return std::string();
}

std::string createRecord(const SqlBuilder& builder, const CreateRule& rule, RecordRow& record)
{
    std::string refused = checkCreate(rule, record);
    if (!refused.empty()) return refused;
    // rule.columns points to a SqlBuilder method, and the column text is built only once the tests
    // have passed.
    return insertRecord(rule.insertHead, (builder.*rule.columns)(record), record);
}

std::string insertInBatch(std::string_view name, const std::string& insert, const std::vector<std::string>& then,
                          long long& newId)
{
    // The insert stands first because the follow-up statements may refer to its ID by the captured
    // name.
    std::vector<std::string> statements{std::string(name) + insert};
    statements.insert(statements.end(), then.begin(), then.end());
    std::string reply = genericTables.executeBatch(statements);
    std::string error = genericTables.getLastError();
    if (!error.empty()) return error;
    // The batch's reply is searched under the same name; on a failure above, newId keeps its old
    // value.
    newId = static_cast<long long>(readNumber(documentTables.replyValue(reply, std::string(name))));
    return std::string();
}

std::string counterDateText()
{
    // Uses the last reading, not a fresh one, so the date moves on only when lastCurrentTime does.
    platform::DateTimeParts p = platform::splitDateTime(lastCurrentTime);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d", p.year, p.month, p.day);
    return buf;
}

std::string deleteUnusedCategory(std::string_view categoryTable, std::string_view memberTable, std::string_view nodeValue,
                                 std::string_view code, std::string_view membersText, std::string_view shownName)
{
    const std::string value = quoteSql(nodeValue);
    const std::string categories(categoryTable);
    // Matches the code anywhere in LBBM: code 01 is also found in 0102, and an empty code matches
    // each row whose LBBM is not NULL.
    const std::string member = "LBBM like " + quoteSql("%" + std::string(code) + "%");
    const std::string members = "select ID from " + std::string(memberTable) + " where " + member + " limit 0,1";
    // A tree's node value is its category's ID.
    RecordRow listed;
    listed.set("ID", nodeValue);
    listed.set("MC", shownName);
    ListedRow shown(categories, listed, {}, {"MC"}, std::string(shownName), "类别");
    return writeShown(
        &shown,
        [&] {
            if (!dbConnection.queryBytes("select ID from " + categories + " where FXMBH=" + value + " limit 0,1").empty())
                return std::string("此类别下还有子类别,不能删除!");
            // An empty answer means no child or a failed read; without this test a failure would
            // pass for "no child" and let the delete go on.
            if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
            if (!dbConnection.queryBytes(members).empty()) return std::string(membersText);
            return dbConnection.getLastError();
        },
        [&] { return dbConnection.execute("delete from " + categories + " where XMBH=" + value); });
}

void addListRows(platform::ListTarget& list, const RecordList& rows, long long currentId)
{
    // The blank entry takes index 0 of an empty list, so row i of the 1-based rows lands at index
    // i. With IDs 4 and 9 and currentId 9, entry 2 is selected.
    list.addItem("", -1);
    int selected = -1;
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& row = rows.at(i);
        long long id = row.getId();
        list.addItem(row.get("MC"), static_cast<int>(id));
        if (currentId != 0 && id == currentId) selected = static_cast<int>(i);
    }
    if (selected > 0) list.setCurrentIndex(selected);
}

RecordList firstRows(std::string_view table, std::string_view condition)
{
    // The limit is added last, so the condition may end in "order by" but must not have a limit
    // itself.
    return list(" select * from " + std::string(table) + " ", std::string(condition) + " limit 0,200");
}

}  // namespace tablepattern
