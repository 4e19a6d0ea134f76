#pragma once
// The general document query's statement and rows: every document header of a date range,
// narrowed by kind, counterparty (and the kinds whose counterparty is of the picked sort), store,
// remark, number, salesman and audit state.
#include "data/keypage.h"
#include "data/record.h"
#include "data/writeguard.h"

#include <string>
#include <vector>

namespace documentquery {

// Which picker filled the counterparty: the value of the 往来单位 item in a kind's SHWL.
enum PartnerKind { kNoPartnerKind = 0, kCustomer = 1, kManufacturer = 2, kStaffMember = 3 };

struct Conditions {
    std::string from;  // first day, year-month-day
    std::string to;    // last day + " 23:59"
    int kindId = 0;    // 0: every kind
    int partnerId = 0;  // 0 or less: any counterparty
    // The kinds a counterparty narrows to (partnerKindsCondition); "" for any kind.
    std::string partnerKinds;
    std::string storeCondition;  // from reports::StoreChoice
    // The third row counts only while it shows; an empty remark or number adds no condition.
    bool thirdRow = false;
    std::string remark;
    std::string number;
    int salesmanId = 0;
    int auditIndex = -1;  // 1 audited, 2 not audited, else any
};

// The kinds whose SHWL carries the counterparty item of that sort.
std::string partnerKindsStatement(int partnerKind);
// " and (wxsj.KID = '1' or wxsj.KID = '5')" for the kinds read; "" for none.
std::string partnerKindsCondition(const RecordList& kinds);

// The where clause (without "where"); typed values only as quoted literals. With byDateIndex false
// the range on the date takes no index: a statement over a window of keys reads the window's rows.
std::string condition(const Conditions& c, bool byDateIndex = true);
std::string statement(const std::string& where);

// What a count by parts of the range found: the documents listed, the keys they lie between and
// the documents of the range before the other conditions.
struct Found {
    long long total = 0;
    keypage::Span span;
    long long inRange = 0;
};
// Ten days a read of their own, so a save on another workstation gets in between. A failed read has
// shown its message and left it as the last error; then, and when the operator stopped the reads,
// nothing is found.
Found countDocuments(const Conditions& c);
// Up to this many documents in the range, a page is one statement.
inline constexpr long long kOneStatementRows = 20000;
// The documents "statement limit offset,count" lists: with more in the range than oneStatementRows,
// read in windows of the key within the span.
RecordList pageOfDocuments(const Conditions& c, const Found& found, long long offset, long long count,
                           long long firstWindow = keypage::kFirstWindow, long long oneStatementRows = kOneStatementRows);

// The cells of a grid row, 审核 to the hidden row key.
std::vector<std::string> rowCells(const RecordRow& r);
constexpr int kColumns = 11;
constexpr int kAmountColumn = 6, kSettledColumn = 7;

// A listed document as the list read it, for 删除 and 反审核: named by its number, told from a document
// that took its ID since by its kind, number, maker and making time, and refused when any of its own
// columns the list read (its audit mark, total, customer, date, remark) changed elsewhere.
ListedRow listedDocument(const RecordRow& listed);
// 删除's question, naming the document.
std::string deleteQuestion(std::string_view number);

// The cells put at the end of the pager row: the page's totals with two decimals.
std::string totalsCells(double amount, double settled);

}  // namespace documentquery
