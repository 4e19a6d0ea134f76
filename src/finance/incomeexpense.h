#pragma once
// What the income and expense document window (and the transfer beside it) works out without its
// controls: the lines' statement, the total, the checks of the typed lines, and the header and
// line rows its save hands the document engine.
#include <string>
#include <vector>

#include "data/record.h"
#include "documents/kindrules.h"

namespace incomeexpense {

// The income side: the kind's step-1 direction begins with "o".
bool incomeSide(const DocumentKindRules& rules);
// The root code of the subjects a line may take: "6051" for income, "6402" for expense.
const char* subjectRoot(bool income);

// The statement of the document's lines on income and expense subjects: posted (audited) or pending.
std::string linesSql(const std::string& documentId, bool audited);

// The amount with exactly two decimals and no thousands separators ("0.00" for nothing).
std::string amountText(double value);
// The sum of the cells as a total: empty and non-numeric cells count 0.
double sumOf(const std::vector<std::string>& cells);

// One grid row as the save reads it.
struct Row {
    std::string name, amount, remark, subjectId;
};
// The refusal of the rows ("" when none): a subject without a name or without an amount, naming
// the row.
std::string checkRows(const std::vector<Row>& rows);
// The refusal of an amount that is no amount of money, naming the row ("第2行 金额：不是数字");
// "" when all read, each then in its plain form ("1,000" as 1000).
std::string checkAmounts(std::vector<Row>& rows);
// The refusal of a settle-now amount that is no amount of money ("" when blank or one, then in
// its plain form).
std::string checkSettleNow(std::string& text);

// What the operator entered, as the save reads it from the window.
struct Entries {
    std::string number, date, partnerId, partnerName, handlerId, method, accountId, total, settleNow, remark;
    std::string documentId, kindId, storeId, operatorName, now, today;
    bool income = true;
    bool audit = false;
};
// The header fields of the save, written into header (a stored header keeps its store and maker).
void fillHeader(RecordRow& header, const Entries& entries);
// One line row per row with a subject and an amount that is not zero; each carries the store of
// the document (documentStore), so that the lists by store count it.
RecordList lineRows(const Entries& entries, const std::vector<Row>& rows, const std::string& documentStore);

}  // namespace incomeexpense
