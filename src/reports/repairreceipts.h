#pragma once
// The repair receipts reconciliation without its window: the statement of the repair orders of a
// date range (store, order type) in a stable order, and the cells of an order row and of the totals.
#include "data/paging.h"
#include "data/record.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

extern PageQuery repairReceiptsQuery;

namespace repairreceipts {

constexpr int kColumns = 12;
constexpr int kFirstAmountColumn = 6;  // 保内合计, 保内收款, 保外合计, 保外收款

// column: RQ, PGRQ, WGRQ or SHRQ; orderType trimmed, matched anywhere in DJLX when not empty.
// YHJS comes back as what the customer paid against the order: the amount taken on the order
// and the later receipts settled against it.
std::string statement(std::string_view column, std::string_view from, std::string_view to, std::string_view storeCondition,
                      std::string_view orderType);

std::vector<std::string> orderCells(const RecordRow& row, int n);
// CJHJ, BCJS, YHHJ and YHJS as numbers (an empty text counts 0).
std::array<double, 4> orderAmounts(const RecordRow& row);
std::vector<std::string> totalCells(const std::array<double, 4>& sums);

}  // namespace repairreceipts
