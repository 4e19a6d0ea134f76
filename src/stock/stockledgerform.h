#pragma once
// StockLedgerForm "库存流水帐": the movements (wxmx lines) of one part over a date range, in the
// warehouses of one kind or in one warehouse, a page at a time with the page's net quantity. Its
// inputs are ledgerPartId, ledgerWarehouseKind, ledgerWarehouseId, dateConditionStart and
// dateConditionEnd (window inputs); opened modally by name.
#include <string>

#include "data/paging.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class StockLedgerForm : public forms::Window {
public:
    StockLedgerForm();

    forms::SuperBtn& 超级按钮查看;
    forms::SuperBtn& 超级按钮打印;
    forms::SuperBtn& 超级按钮导出;
    forms::Label& 标签1;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;

    void queryStockLedger();
    void fillStockLedger(int page);
    void openLedgerDocument();
    void onLedgerHeaderClick(int row, int column);
    void layoutStockLedger();

    // The statement of the list, 100 rows a page.
    PageQuery ledgerPageQuery;
    int ledgerSortDirection = 0;
};
