/*
 * Shows the stock movements of one part, page by page. The caller sets the part, warehouse and
 * date inputs before opening; on creation they are turned into one query, and the page links then
 * only fetch another page of it. A column of width 0 carries each row's source document, which the
 * 查看 button or a double click opens. Closing clears the part and warehouse ids for the next
 * caller.
 */
#include "stock/stockledgerform.h"

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/money.h"
#include "common/pagerbar.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/tablepatterns.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/control.h"
#include "platform/gbktext.h"
#include "stock/stockviews.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kLedgerPagerHeight = 34;
// The buttons start at 3 and are 26 high, so they end at 29 and the grid begins just below them.
constexpr int kButtonBand = 32;

}  // namespace

StockLedgerForm::StockLedgerForm()
    : forms::Window("StockLedgerForm", 980, 560, "库存流水帐"),
      超级按钮查看(add<forms::SuperBtn>("超级按钮查看", 4, 3, 60, 26)),
      超级按钮打印(add<forms::SuperBtn>("超级按钮打印", 68, 3, 60, 26)),
      超级按钮导出(add<forms::SuperBtn>("超级按钮导出", 132, 3, 60, 26)),
      标签1(add<forms::Label>("标签1", 204, 8, 760, 20)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kButtonBand, 980, 492)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 526, 980, kLedgerPagerHeight))
{
    超级按钮查看.setCaption("查看");
    超级按钮打印.setCaption("打印");
    超级按钮导出.setCaption("导出");
    高级表格1.setEditable(false);
    setClosesOnEscape(true);
    on(forms::ev::Created, [this](const forms::Event&) { return queryStockLedger(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutStockLedger(), 0; });
    // The inputs outlive the window. Without this, a caller that sets only the part, as
    // BookStockForm::openOldPartLedger does, would inherit the warehouse of the previous ledger.
    // The warehouse kind and the dates are left as they are.
    on(forms::ev::Destroyed, [](const forms::Event&) {
        ledgerPartId.clear();
        ledgerWarehouseId.clear();
        return 0;
    });
    超级按钮查看.on(forms::ev::Clicked, [this](const forms::Event&) { return openLedgerDocument(), 0; });
    超级按钮导出.on(forms::ev::Clicked, [this](const forms::Event&) {
        return listwindow::exportOrPrint(高级表格1, listwindow::kExportButton), 0;
    });
    超级按钮打印.on(forms::ev::Clicked, [this](const forms::Event&) {
        return listwindow::exportOrPrint(高级表格1, listwindow::kPrintButton), 0;
    });
    高级表格1.on(forms::ev::DoubleClick, [this](const forms::Event&) { return openLedgerDocument(), 0; });
    // Clicks on data cells arrive here too; the method itself lets only the header row through.
    高级表格1.on(forms::ev::CellClicked, [this](const forms::Event& e) { return onLedgerHeaderClick(e.a, e.b), 0; });
    listwindow::bindPageLinks(简单超文本框1, [this](int page) { fillStockLedger(page); });
}

// Runs once per window. The statement has to be in ledgerPageQuery before fillStockLedger, which
// changes nothing but the page.
void StockLedgerForm::queryStockLedger()
{
    setupGridColumns(高级表格1, 22, 1, {30, 100, 100, 70, 100, 70, 90, 150, 200, 0},
                     {"No", "仓库", "增加项目", "增加数量", "减少项目", "减少数量", "发生时间", "往来相关", "说明", ""});
    RecordRow part;
    // An id that is empty or not above 0 skips the lookup, and the query is then built with an
    // empty part row; the warehouse name below likewise stays empty.
    if (readNumber(ledgerPartId) > 0) part = masterTables.getPart(ledgerPartId);
    std::string warehouseName;
    if (readNumber(ledgerWarehouseId) > 0) warehouseName = masterTables.getWarehouse(ledgerWarehouseId).get("MC");
    const StockLedgerQuery q = stockLedgerQuery(ledgerPartId, ledgerWarehouseKind, ledgerWarehouseId, dateConditionStart,
                                                dateConditionEnd, &part, warehouseName, visibleWarehouseCondition("kfsj.ID"));
    setCaption(q.caption);
    标签1.setText(q.label);
    ledgerPageQuery.setSql(q.sql);
    layoutStockLedger();
    fillStockLedger(0);
}

void StockLedgerForm::fillStockLedger(int page)
{
    showWaitWindow(this);
    高级表格1.setRowCount(1);
    ledgerPageQuery.setPage(page);
    Pager result = documentTables.queryPage(ledgerPageQuery);
    // Adds up the rows of this page only: nets of 5 and -2 show 3.00 or its like beside the pager,
    // whatever the other pages hold.
    double net = 0;
    const RecordList& rows = result.rows();
    // RecordList counts from 1, so i serves as both the index and the number shown, which starts
    // again at 1 on each page.
    for (long long i = 1; i <= rows.count(); ++i) {
        const StockLedgerCells line = stockLedgerCells(rows.at(i));
        const int row = listwindow::appendGridRow(高级表格1);
        高级表格1.setCellText(row, 0, std::to_string(i));
        // Cells count from 0 but column 0 holds the number, hence the shift by one; a ninth cell
        // lands in the hidden column 9 that openLedgerDocument reads.
        for (std::size_t c = 0; c < line.cells.size(); ++c) 高级表格1.setCellText(row, static_cast<int>(c) + 1, line.cells[c]);
        net += line.net;
    }
    简单超文本框1.setContent(
        withPagerCells(renderPagerHtml(result), "<td>     </td><td>新件合计：" + twoDecimalText(net) + "</td>"));
    hideWaitWindow();
}

void StockLedgerForm::openLedgerDocument()
{
    // Row 0 is the header, so it gives an empty source and ends in the message below.
    const int row = 高级表格1.focusRow();
    const std::string source = row > 0 ? 高级表格1.cellText(row, 高级表格1.colCount() - 1) : std::string();
    const std::vector<std::string> parts = platform::splitGbkText(source, '|');
    // The source has to be two parts: "12|3" calls openDocument with "3" first and "12" second,
    // while "12" or "|3" is refused.
    if (parts.size() != 2 || parts[0].empty()) {
        showMessageBox("无联接单据信息！", 0);
        return;
    }
    openDocument(parts[1], parts[0], 0, 0);
}

void StockLedgerForm::onLedgerHeaderClick(int row, int column)
{
    if (row != 0 || column == 0) return;
    // Sorts the rows in the grid, not the query, so another page arrives in query order. A column
    // kind below 1 is raised to 1.
    sortGridByColumn(高级表格1, column, std::max(1, 高级表格1.columnKind(column)), false, ledgerSortDirection == 0, 1);
    forms::pumpEvents();
    // One direction serves all columns: a click on a different header also gets the opposite of
    // the last sort.
    ledgerSortDirection = ledgerSortDirection == 0 ? 1 : 0;
    高级表格1.setFocus();
}

void StockLedgerForm::layoutStockLedger()
{
    // The grid is placed first because the pager's top is computed from it. The height is held at
    // 0 when the window is too low for both bands.
    高级表格1.move(0, kButtonBand, clientWidth(), std::max(0, clientHeight() - 简单超文本框1.height() - kButtonBand));
    简单超文本框1.move(0, 高级表格1.top() + 高级表格1.height() + 2, clientWidth(), 简单超文本框1.height());
}
