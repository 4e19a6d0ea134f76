#pragma once
// What the transfer window works out without its controls: the lines' statement, the checks of the
// typed lines against the paying account and the settled amount, and the header and line rows its
// save hands the document engine.
#include <string>
#include <vector>

#include "data/record.h"

namespace transfer {

// The statement of the transfer's receiving lines: positive postings on cash and bank accounts,
// posted (audited) or pending.
std::string linesSql(const std::string& documentId, bool audited);

// One grid row as the save reads it.
struct Row {
    std::string code, amount, remark, accountId;
};
// The refusal of the lines ("" when none), in the order of the checks: a line without account
// code or amount, an amount that is no number, a line on the paying account, no lines at all, a
// sum that differs from the settled amount. sum receives the lines' sum once they pass.
// Each amount is then in its plain form ("1,000" as 1000).
std::string checkRows(std::vector<Row>& rows, int payingAccountId, const std::string& settledText, double& sum);

// What the operator entered, as the save reads it from the window.
struct Entries {
    std::string number, date, handlerId, method, accountId, total, settled, remark;
    std::string documentId, kindId, storeId, operatorName, now, today;
    // The kind's direction begins with "i": the totals are stored negated.
    bool paying = true;
};
void fillHeader(RecordRow& header, const Entries& entries);
// One line row per row with an account and an amount.
RecordList lineRows(const Entries& entries, const std::vector<Row>& rows);

}  // namespace transfer
