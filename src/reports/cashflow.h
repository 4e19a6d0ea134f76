#pragma once
// The cash-flow reports without their windows: the statements of the line detail, of its opening
// amount and of the daily summary, the cells of a listed row and the date columns they may use.
#include "data/paging.h"
#include "data/record.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the summary's drill-down hands to the detail page: [1] first day, [2] last day, [3] the
// account's ID (-1 for all), [4] the chosen store's ID (-1 for all). It outlives the window, so a later opening repeats the last drill-down.
extern std::array<std::string, 7> cashFlowDetailInputs;
extern PageQuery cashFlowDetailQuery;
extern PageQuery cashFlowSummaryQuery;

namespace cashflow {

// An amount as a plain number ("60", "150.5"); an empty text stays empty.
std::string plainAmount(std::string_view text);

// Whether the page's read failed: the engine's last error stands, or the page came back empty
// although the count says it holds rows (the count ran after it and cleared the error).
bool pageReadFailed(const Pager& pager, int offset, const std::string& lastError);

// The order date columns of the short chooser; only these reach a statement as a column name.
std::optional<std::string> shortDateColumn(std::string_view code);

struct Range {
    std::string column;  // RQ, PGRQ, WGRQ or SHRQ
    std::string from;    // yyyy-mm-dd
    std::string to;      // yyyy-mm-dd 23:59
    // "<" for a part of a longer range that ends where the next part begins.
    std::string endComparison = "<=";
};

// The lines of the documents in range, amount not zero, on the account (when above 0) and under
// the scope (the store and account conditions on sfkmx), in a stable order: date column, document, line.
std::string detailStatement(const Range& range, long long accountId, std::string_view scope);
// The balance of the account (all accounts when 0 or less) under the same scope when the range
// begins: the opening-balance lines (kind 25) and the lines of the documents dated before the
// range by its date column, so that the opening plus the lines listed is the balance at its end.
std::string openingStatement(const Range& range, long long accountId, std::string_view scope);
// " and <column> not in (...)": the accounts whose right (912 + ID) the operator lacks; "" for none.
std::string refusedAccountsCondition(std::string_view column);

constexpr int kDetailColumns = 11;
constexpr int kDetailAmountColumn = 6;
std::vector<std::string> detailCells(const RecordRow& row, int n);
// The red total row: "合计" and the page's amounts plus the opening amount.
std::vector<std::string> detailTotalCells(double total);

// One row a day (the document date's first ten characters), in day order. Each document counts
// its total once: in 应收 when above 0, in 应付 when below 0 and it has no line or a line not above
// 0. A payroll (kind 39) is money paid out whatever its sign: its total counts in 应付 only. An
// order settled through a manufacturer settlement counts its total less the manufacturer's part,
// which the settlement counts; a receipt or payment counts its money only.
// documentScope holds on wxsj (the store), lineScope on the payment lines summed (the accounts).
std::string summaryStatement(const Range& range, long long accountId, std::string_view documentScope, std::string_view lineScope);

constexpr int kSummaryColumns = 10;
struct SummaryRow {
    std::vector<std::string> cells;
    std::array<double, kSummaryColumns> amounts{};  // what each column adds to the total row
};
SummaryRow summaryRow(const RecordRow& row, int n);
std::vector<std::string> summaryTotalCells(const std::array<double, kSummaryColumns>& totals);

// The two reports read the range month by month, each month a short read of its own, so that a save
// on another workstation gets in between; the answer is what the one statement over the range
// answers. A failed read has shown its message and left it as the last error; then, and when the
// operator stopped the reads, the answer is empty.
struct DetailPage {
    RecordList rows;      // detailStatement's lines from offset on, at most count of them
    long long total = 0;  // the lines it lists in all
};
DetailPage readDetailPage(const Range& range, long long accountId, std::string_view scope, long long offset, long long count);
// Every day of summaryStatement, in day order.
RecordList readSummaryDays(const Range& range, long long accountId, std::string_view documentScope, std::string_view lineScope);

}  // namespace cashflow
