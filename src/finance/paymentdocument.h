#pragma once
// What the receipt and payment window works out without its controls: the partner's open items,
// the spread of amount plus discount over them, the checks of the typed numbers, and the header
// and settlement lines its save hands the document engine.
#include <string>
#include <vector>

#include "data/record.h"
#include "documents/kindrules.h"

namespace payment {

// The receipt side: the kind's step-1 direction begins with "o".
bool isReceiptSide(const DocumentKindRules& rules);

// The statement of the partner's audited, not fully settled documents on the window's side.
std::string openItemsSql(const std::string& partnerId, bool receiptSide);

// One row of the open-items grid: columns 1 to 5 and the key of column 7 ("ID|KID").
struct OpenItem {
    std::string number, date, remark, amount, open, key;
};
// The grid rows of the statement's result; documents whose listed amount is 0 are left out. A
// return of the side's trade (a sales return on the receipt side, a purchase return on the payment
// side) is a credit: its open amount is negative.
std::vector<OpenItem> openItemsOf(const RecordList& rows, bool receiptSide);

// The automatic allocation over the rows' "未结算金额" (due) and "本次结算" (settled) cells:
// with automatic, the credits (due below 0) are settled in whole and add to what is spread, then
// settled is rewritten greedily over the other rows in grid order; in every case the answer is the
// label "可分配金额： " with what amount plus discount leaves over.
std::string allocate(const std::string& amountText, const std::string& discountText, bool automatic,
                     const std::vector<std::string>& due, std::vector<std::string>& settled);

// True for a text that reads whole as a number (blanks around it allowed).
bool isNumberText(const std::string& text);
// Blank, or only half- and full-width blanks.
bool isBlankText(const std::string& text);

// The refusal of an amount, discount or settled cell that is no amount of money its field can
// hold, or of a document of nothing ("" when all read, each then in its plain form): it names the
// field, or the grid row.
std::string checkTypedNumbers(const std::string& amountCaption, std::string& amountText, std::string& discountText,
                              std::vector<std::string>& settled);
// True when the settled cells exceed amount plus discount by more than the tolerance.
bool overAllocated(const std::string& amountText, const std::string& discountText, const std::vector<std::string>& settled);

// What the operator entered, as the save reads it from the window.
struct Entries {
    std::string number, date, partnerId, partnerName, handlerId, method, accountId, amount, discount, remark;
    std::string documentId, kindId, storeId, operatorName, now, today;
    bool receiptSide = true;
};
// The header fields of the save, written into header.
void fillHeader(RecordRow& header, const Entries& entries);
// One settlement line per row whose settled cell is not zero and whose key holds both IDs, carrying
// the number and open amount the row showed (BH, WJS; not stored) for the writer's check.
RecordList settlementLines(const Entries& entries, const std::vector<std::string>& settled, const std::vector<std::string>& keys,
                           const std::vector<std::string>& numbers = {}, const std::vector<std::string>& shownOpen = {});

}  // namespace payment
