#pragma once
// The partner statement without its window: the rows of a period (audited documents, receivables
// and payables left out, one row per document and payment line), the opening balance before the
// first day under the same filter, and the running balance, which each page takes up from SQL.
#include "data/paging.h"
#include "data/record.h"

#include <string>
#include <string_view>
#include <vector>

// The statement of the last 统计 and the balance after the last row shown.
extern PageQuery partnerStatementQuery;
extern std::string partnerStatementBalance;
// What the balance started from at the last 统计, which each page adds the rows before it to.
extern std::string partnerStatementOpening;

namespace partnerstatement {

constexpr int kColumns = 14;
constexpr int kBalanceColumn = 11;
constexpr int kDetailColumns = 18;

// The documents' filter: audited, not kinds 4 and 5, of the partner (or settled with it) when
// partnerId is above 0, under the store scope (a condition on wxsj); the period as given (from as
// yyyy-mm-dd, to with " 23:59").
std::string condition(std::string_view from, std::string_view to, long long partnerId, std::string_view storeScope = {});
// The rows in date, document and line order; "first" marks each document's first row.
std::string rowsStatement(std::string_view from, std::string_view to, long long partnerId, std::string_view storeScope = {});
std::string countStatement(std::string_view from, std::string_view to, long long partnerId, std::string_view storeScope = {});
// The balance the rows before from leave: each document's HJJE once, less its payment lines.
std::string openingStatement(std::string_view from, long long partnerId, std::string_view storeScope = {});
// What the first offset rows of the statement move the balance by (column "moved").
std::string movedBeforeStatement(const std::string& rowsSql, int offset);

struct ListedRow {
    std::vector<std::string> cells;
    double balance = 0;  // after this row
};
// A fetched row after balance: its document's amount and discount move the balance on its first
// row only, every payment line's JE on its own row.
ListedRow listedRow(const RecordRow& row, double balance);

void gridColumns(bool goodsDetail, std::vector<int>& widths, std::vector<std::string>& captions);

}  // namespace partnerstatement
