/*
 * Lists parts, partners and accounts on three tabs with their opening figures, page by page, and
 * hands a double-clicked one to the editor. A tab change or Enter in the search box resets the
 * columns and the SQL of the shared page query, then fills from page 0; the page links reuse that
 * SQL. The chosen tab and item travel to the editor in globals, and the editor reaches back
 * through the static open pointer.
 */
#include "finance/openingbalancelistform.h"

#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/rights.h"
#include "data/tablepatterns.h"
#include "finance/openingbalance.h"
#include "platform/forms/app.h"

#include <string>
#include <vector>

PageQuery openingBalancePageQuery;
OpeningBalanceListForm* OpeningBalanceListForm::open = nullptr;

OpeningBalanceListForm::OpeningBalanceListForm()
    : forms::Window("OpeningBalanceListForm", 760, 520, "期初设置"),
      tabs(add<forms::PageControl>("高级选择夹1", 0, 0, 760, 26)),
      searchLabel(add<forms::Label>("标签1", 8, 32, 100, 20)),
      searchBox(add<forms::EditBox>("编辑框", 108, 29, 240, 22)),
      grid(add<forms::EGrid>("高级表格1", 0, 56, 760, 400)),
      pagerBar(add<forms::SimpleHtml>("简单超文本框1", 0, 457, 760, 34)),
      hintTip(add<forms::QTip>("汽球提示框1", 0, 0, 0, 0))
{
    open = this;
    tabs.addItem("库存期初");
    tabs.addItem("单位应收应付期初");
    tabs.addItem("帐户余额期初");
    searchLabel.setText("输入搜索内容：");
    grid.setEditable(false);
    setClosesOnEscape(true);
    on(forms::ev::Created, [this](const forms::Event&) { return initOpeningBalanceListForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutOpeningBalanceListForm(), 0; });
    tabs.on(forms::ev::PageChanged, [this](const forms::Event&) { return onOpeningBalanceTabChanged(), 0; });
    searchBox.on(forms::ev::KeyDown, [this](const forms::Event& e) { return searchOpeningBalances(e.a), 1; });
    searchBox.on(forms::ev::LeftButtonDown, [this](const forms::Event&) { return showOpeningBalanceSearchHint(), 0; });
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return openOpeningBalanceEditor(), 0; });
    // A page link only refills: the SQL stays that of the last search, so text typed since then
    // has no effect until Enter or a tab change.
    listwindow::bindPageLinks(pagerBar, [this](int page) { fillOpeningBalances(page); });
}

OpeningBalanceListForm::~OpeningBalanceListForm()
{
    // Cleared only while it still points here, so the end of an older window does not drop the
    // pointer to a newer one.
    if (open == this) open = nullptr;
}

void OpeningBalanceListForm::initOpeningBalanceListForm()
{
    layoutOpeningBalanceListForm();
    onOpeningBalanceTabChanged();
}

void OpeningBalanceListForm::onOpeningBalanceTabChanged() { searchOpeningBalances(13); }

// Keys other than Enter (13) end here. A tab change passes 13 itself, so the text in the search
// box also filters the newly chosen tab.
void OpeningBalanceListForm::searchOpeningBalances(int keyCode)
{
    if (keyCode != 13) return;
    const int tab = tabs.currentItem();
    std::vector<std::string> captions;
    std::vector<int> widths;
    opening::gridColumns(tab, captions, widths);
    setupGridColumns(grid, 22, 1, widths, captions);
    openingBalancePageQuery.setSql(opening::searchSql(tab, searchBox.text(), partnersHeldToOwnStore(), currentStoreId));
    fillOpeningBalances(0);
}

void OpeningBalanceListForm::fillOpeningBalances(int page)
{
    forms::showWaitCursor();
    grid.setRowCount(1);
    openingBalancePageQuery.setPage(page);
    Pager pager = documentTables.queryPage(openingBalancePageQuery);
    const int tab = tabs.currentItem();
    for (const RecordRow& row : pager.rows()) {
        const std::vector<std::string> cells = opening::rowCells(tab, row);
        const int r = listwindow::appendGridRow(grid);
        for (std::size_t c = 0; c < cells.size(); ++c) grid.setCellText(r, static_cast<int>(c), cells[c]);
    }
    pagerBar.setContent(renderPagerHtml(pager));
    // The bar is fitted before the layout runs, because the layout takes the grid's height from
    // the bar's.
    listwindow::fitPagerBar(pagerBar, 34);
    layoutOpeningBalanceListForm();
    forms::restoreCursor();
}

void OpeningBalanceListForm::openOpeningBalanceEditor()
{
    const int row = grid.focusRow();
    if (row <= 0 || row >= grid.rowCount()) return;
    openingBalanceKind = tabs.currentItem();
    // The last column carries the item's ID. Both globals must be set before openWindow, since
    // they tell the editor which item to load.
    openingBalanceItemId = grid.cellText(row, grid.colCount() - 1);
    openWindow("OpeningBalanceEditForm", {WindowPlacement::Modal, this, std::string()});
}

void OpeningBalanceListForm::showOpeningBalanceSearchHint()
{
    hintTip.showAt(left() + searchBox.left() + 10, top() + searchBox.top() + 33, opening::searchHint(tabs.currentItem()));
}

void OpeningBalanceListForm::layoutOpeningBalanceListForm()
{
    tabs.setWidth(clientWidth());
    // With a client height of 480 and a bar of 34 the grid gets 480 - 56 - 34 - 5 = 385; the bar
    // then starts at 442 and ends 4 above the bottom edge.
    grid.move(grid.left(), grid.top(), clientWidth(), clientHeight() - grid.top() - pagerBar.height() - 5);
    pagerBar.move(0, grid.top() + grid.height() + 1, clientWidth(), pagerBar.height());
}
