/*
 * Shows a paged list of income and expense subjects for a date range and a store, leaving the
 * statement and the grid rows to dailysummary. The Created event fills the dates and the store box
 * and runs the first query. 查询 puts its statement into dailySummaryPageQuery, and both it and the
 * page links then go through fillDailyIncomeExpense. Paging, printing and exporting therefore work
 * from the last 查询, not from what the date boxes say now.
 */
#include "finance/dailyincomeexpenseform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "data/tablepatterns.h"
#include "finance/dailyincomeexpense.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace {

// Red sits in the lowest byte: colours are written blue, green, red here.
constexpr int kDailyRed = 0x0000FF;
constexpr int kDailyBandHeight = 34;
constexpr int kDailyPagerHeight = 28;

}  // namespace

DailyIncomeExpenseListForm::DailyIncomeExpenseListForm()
    : forms::Window("DailyIncomeExpenseListForm", 900, 600, "日常收支列表"),
      topBand(add<forms::ShapeBox>("外形框2", 0, 0, 900, kDailyBandHeight)),
      rangeLabel(add<forms::Label>("标签1", 6, 8, 60, 20)),
      fromDate(add<forms::DatePicker>("日期框1", 66, 5, 120, 24)),
      dashLabel(add<forms::Label>("标签2", 190, 8, 14, 20)),
      toDate(add<forms::DatePicker>("日期框2", 206, 5, 120, 24)),
      storeLabel(add<forms::Label>("标签_门店", 340, 8, 60, 20)),
      storeBox(add<forms::ComboBox>("门店组合框", 402, 5, 150, 24)),
      toolbar(add<forms::ToolBar>("工具条_日常统计", 560, 2, 240, 30)),
      grid(add<forms::EGrid>("高级表格1", 0, kDailyBandHeight, 900, 520)),
      pagerBar(add<forms::SimpleHtml>("简单超文本框1", 0, kDailyBandHeight + 520, 900, kDailyPagerHeight))
{
    for (forms::Control* c : std::initializer_list<forms::Control*>{&rangeLabel, &fromDate, &dashLabel, &toDate, &storeLabel, &storeBox, &toolbar})
        c->placeIn(topBand);
    topBand.setBackColour(0xF0F0F0);
    rangeLabel.setText("日期范围");
    dashLabel.setText("－");
    storeLabel.setText("门店信息");
    // This separator is index 0, 查询 1, the next separator 2, 打印 3 and 导出 4, the values of
    // kQueryButton, kPrintButton and kExportButton; a button added in front shifts them.
    toolbar.addSeparator();
    toolbar.addButton("查询", -1, "查询数据");
    toolbar.addSeparator();
    toolbar.addButton("打印", -1, "打印列表");
    toolbar.addButton("导出", -1, "导出Excel");
    grid.setEditable(false);
    on(forms::ev::Created, [this](const forms::Event&) { return initDailyIncomeExpenseListForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutDailyIncomeExpenseListForm(), 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return queryDailyIncomeExpense(e.a), 0; });
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onDailySummaryRowDoubleClick(), 0; });
    listwindow::bindPageLinks(pagerBar, [this](int page) { fillDailyIncomeExpense(page); });
}

void DailyIncomeExpenseListForm::initDailyIncomeExpenseListForm()
{
    const platform::DateTimeParts now = platform::splitDateTime(getCurrentDateTime());
    // The range opens as month to date: on 17 May it runs from 1 May to 17 May.
    fromDate.setValue(platform::makeDateTime(now.year, now.month, 1));
    toDate.setValue(platform::makeDateTime(now.year, now.month, now.day));
    setupGridColumns(grid, 22, 1, {100, 120, 300, 100, 0}, {"收/支", "编号", "收支名称", "金额", "ID"});
    // The scope and the box must be filled before the query below, because listedStore reads both.
    storeScope_ = operatorStoreScope();
    fillStoreFilterBox(storeBox, storeLabel, storeScope_);
    layoutDailyIncomeExpenseListForm();
    queryDailyIncomeExpense(kQueryButton);
}

void DailyIncomeExpenseListForm::queryDailyIncomeExpense(int button)
{
    // Worked out for every button, but only 查询 turns it into a statement: dates changed before 打印
    // or 导出 leave the grid and its pages as they were.
    dailySummaryCondition = dailysummary::condition(formatDate(fromDate.value(), 0), formatDate(toDate.value(), 0),
                                                    listedStore(storeScope_, storeBox));
    switch (button) {
    case kQueryButton:
        dailySummaryPageQuery.setSql(dailysummary::summarySql(dailySummaryCondition));
        fillDailyIncomeExpense(0);
        break;
    case kPrintButton: listwindow::printListGrid(grid); break;
    case kExportButton: listwindow::exportListGrid(grid); break;
    default: break;
    }
}

void DailyIncomeExpenseListForm::fillDailyIncomeExpense(int page)
{
    showWaitWindow(nullptr);
    // Row 0 is the header and stays; the rows of the former page go.
    grid.setRowCount(1);
    dailySummaryPageQuery.setPage(page);
    Pager pager = documentTables.queryPage(dailySummaryPageQuery);
    for (const dailysummary::SummaryRow& row : dailysummary::summaryRows(pager.rows())) {
        const int r = listwindow::appendGridRow(grid);
        for (std::size_t c = 0; c < row.cells.size(); ++c) grid.setCellText(r, static_cast<int>(c), row.cells[c]);
        if (row.heading)
            for (int c = 0; c < grid.colCount(); ++c) grid.setCellTextColour(r, c, kDailyRed);
    }
    pagerBar.setContent(renderPagerHtml(pager));
    listwindow::fitPagerBar(pagerBar, kDailyPagerHeight);
    // Must follow fitPagerBar, since the grid gets what the pager bar's current height leaves.
    layoutDailyIncomeExpenseListForm();
    hideWaitWindow();
}

void DailyIncomeExpenseListForm::onDailySummaryRowDoubleClick()
{
    // The ID column is never filled, so no summary row opens the range window today.
    if (listwindow::currentIdNumber(grid) <= 0) return;
    openWindow("DateConditionForm", {WindowPlacement::Modal, this, std::string()});
}

void DailyIncomeExpenseListForm::layoutDailyIncomeExpenseListForm()
{
    topBand.move(0, 0, clientWidth(), topBand.height());
    // With a client height of 600, a band of 34 and a pager bar of 28 the grid gets 538 and the
    // bar starts at 572. The grid moves first because the bar is placed from its bottom edge.
    grid.move(grid.left(), grid.top(), clientWidth(), clientHeight() - topBand.height() - pagerBar.height());
    pagerBar.move(0, grid.top() + grid.height(), clientWidth(), pagerBar.height());
}
