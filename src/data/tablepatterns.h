#pragma once
// The statement shapes that every table method of the two table objects is made of: an insert
// that hands the new ID back into the record, an update by ID, plain writes of a caller's text,
// and first-row and list reads. Values that the methods themselves put between quotes go
// through quoteSql; the caller's own condition and assignment texts pass as written.
#include "data/record.h"
#include "data/sqlbuilder.h"
#include "platform/targets.h"

#include <string>
#include <string_view>
#include <vector>

// A text read as a number the way the windows read one: blanks, a sign, digits and a decimal
// part at its start, and an exponent after them; a text that does not begin with a number reads as 0.
double readNumber(std::string_view text);
// True when the text reads as a number above the tolerance 0.0000001.
// A number as the windows write one: an integer without a point, else its digits (up to 15).
std::string storedNumberText(double value);

bool isAboveZero(std::string_view text);

namespace tablepattern {

using ColumnText = std::string (SqlBuilder::*)(const RecordRow&) const;

// Runs a statement on the connection and answers its reply.
std::string execute(std::string_view sql);
// head + text.
std::string withText(std::string_view head, std::string_view text);
// head + the assignment text as an insert + ";"; answers the reply (the new ID or the error).
std::string insertFields(std::string_view head, const SqlBuilder& builder, std::string_view fields);
// head + column text + ";"; a reply above zero is the new ID, stored in the record, and the
// answer is ""; otherwise the reply.
std::string insertRecord(std::string_view head, const std::string& columnText, RecordRow& record);
// head + column pairs + " where ID = " + the record's ID text quoted.
std::string updateRecord(std::string_view head, const std::string& columnText, const RecordRow& record);
// head + the ID quoted ("delete from T where ID =" + 'id').
std::string deleteById(std::string_view head, std::string_view id);
// The first row of head + text, or an empty row.
RecordRow find(std::string_view head, std::string_view text);
// " where ID = " + the ID quoted, for the get methods.
std::string idCondition(std::string_view id);
RecordList list(std::string_view head, std::string_view text);

// How a create method tests its record before the insert.
struct CreateRule {
    std::string_view insertHead;
    std::string_view findHead;
    ColumnText columns;
    // Required column and its message; an empty column means no name test.
    std::string_view requiredColumn = "MC";
    std::string_view requiredMessage = "您还没有输入名称，此项是必填项！";
    // Duplicate-code message; empty means no code test.
    std::string_view duplicateMessage = "编号重复了，请修改！";
};
// The required-field test, the duplicate-code test (another row with the record's BH), then
// the insert. "" with the new ID in the record, or the failed test's message or the reply.
std::string createRecord(const SqlBuilder& builder, const CreateRule& rule, RecordRow& record);
// The failed test's message, or "" when the record may be inserted.
std::string checkCreate(const CreateRule& rule, const RecordRow& record);
// " where <column>=" + value quoted + " and ID<>" + the record's ID as integer text quoted.
std::string otherRowCondition(std::string_view column, const RecordRow& record);

// One batch that inserts a row under a captured name (name + insert) and then runs the follow-up
// statements; "" with the new ID, or the batch's failure text.
std::string insertInBatch(std::string_view name, const std::string& insert, const std::vector<std::string>& then,
                          long long& newId);

// The date of the program's last clock reading as year-month-day, the date the code counters carry.
std::string counterDateText();
// The category nodeValue of the category table (code: its category code), as a tree showed it by its
// name, when it has no child category and no row of the member table carries the code in LBBM, all
// under the write lock: one deleted or renamed elsewhere since is refused by that name. "" when it
// went, else the reason (membersText when a member row has the code). Shows nothing.
std::string deleteUnusedCategory(std::string_view categoryTable, std::string_view memberTable, std::string_view nodeValue,
                                 std::string_view code, std::string_view membersText, std::string_view shownName);

// The combo-box fills: a blank entry (item data -1), then one entry per row with its name MC and
// ID; the row whose ID is currentId (0: none) becomes the current entry.
void addListRows(platform::ListTarget& list, const RecordList& rows, long long currentId);
// " select * from " + table + condition + " limit 0,200".
RecordList firstRows(std::string_view table, std::string_view condition);

}  // namespace tablepattern
