#pragma once
// The rules of the stock lists and the stock ledger apart from their windows: the statements, the
// price modes, the page totals and the ledger's rows. Every header text reaches SQL through
// quoteSql.
#include <string>
#include <vector>

#include "data/record.h"
#include "common/money.h"

// One field of the stock search header as the search reads it.
struct StockSearchField {
    std::string key;
    std::string text;  // what the field shows
    std::string id;    // the ID a picker or the category tree put there
};

// The statement of a stock search: one row per part not retired, its stock summed over the
// warehouses of the store kind ("0" company, "1" staff); displayIndex 1 only a zero new-part sum,
// 2 only a non-zero one, any other all.
// warehouses bounds the warehouses summed (visibleWarehouseCondition on "kfsj.ID", storefilter.h).
std::string stockSearchStatement(const std::string& storeKind, const std::vector<StockSearchField>& fields,
                                 int displayIndex, const std::string& warehouses = {});
// The eight-digit code a category ID is matched by in LBBM.
std::string categoryCode(const std::string& id);

// The price modes: the sys.ini value stored for a menu link ("" for a link that is no price mode).
std::string priceModeForLink(const std::string& link);
// The balloon menu of the price modes, the stored mode marked.
std::string priceModeMenuHtml(const std::string& storedMode);

// The pager bar with the cells put before each "</tr>".
std::string withPagerCells(const std::string& pagerHtml, const std::string& cells);
// The totals cells of a stock page; the staff list shows the new-part total only.
std::string stockTotalsCells(bool bookStock, double newParts, double oldParts, double amount);

// The per-warehouse distribution of one part over the new-part warehouses of the store kind.
std::string stockDistributionStatement(const std::string& partId, const std::string& storeKind,
                                       const std::string& warehouses = {});


// The stock ledger of one part: the statement, the window's caption and the condition label.
struct StockLedgerQuery {
    std::string sql;
    std::string caption;
    std::string label;
};
// partName / warehouseName as read ("" when not found); the caption stays "库存流水帐" when the part
// ID is not a number above zero.
StockLedgerQuery stockLedgerQuery(const std::string& partId, int warehouseKind, const std::string& warehouseId,
                                  const std::string& start, const std::string& end, const RecordRow* part,
                                  const std::string& warehouseName, const std::string& warehouses = {});

// The cells of one ledger row, columns 1 to 9 (warehouse to the source "djid|KID"), and its signed
// quantity for the page's net total.
struct StockLedgerCells {
    std::vector<std::string> cells;
    double net = 0;
};
StockLedgerCells stockLedgerCells(const RecordRow& row);
// The number of a quantity as the ledger shows it: "5", "2.5".
std::string quantityText(double value);
