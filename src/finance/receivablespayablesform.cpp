/*
 * Shows partners with their balances in an upper grid and the postings of the focused partner in a
 * lower one, each with its own pager. A query turns the filter controls into a condition that is
 * kept for the page links; moving to another partner row reads that partner's ledger for the
 * chosen dates. The SQL, the row texts and the balance repair come from the receivables functions,
 * while this code fills the grids and places the controls. Both grids carry the record's ID in
 * their last, zero-width column, which the ledger, the repair and the opening of documents rely
 * on.
 */
#include "finance/receivablespayablesform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/money.h"
#include "common/pagerbar.h"
#include "common/picker/pickerform.h"
#include "common/picker/pickersearch.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/app.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kBalanceRed = 0x0000FF;
constexpr int kBalanceBandHeight = 34;
constexpr int kBalancePagerHeight = 28;
constexpr int kSplitterHeight = 4;
const char* const kRepairItem = "检查与修复往来单位余额";

// Appends below what the grid already holds, so callers first cut it back to its header with
// setRowCount(1). The cells must come in the order of the grid's columns.
void writeRows(forms::EGrid& grid, const std::vector<std::vector<std::string>>& rows)
{
    for (const std::vector<std::string>& cells : rows) {
        const int r = listwindow::appendGridRow(grid);
        for (std::size_t c = 0; c < cells.size(); ++c) grid.setCellText(r, static_cast<int>(c), cells[c]);
    }
}

void paintRow(forms::EGrid& grid, int row, int colour)
{
    for (int c = 0; c < grid.colCount(); ++c) grid.setCellTextColour(row, c, colour);
}

// Recognises the row by the "-1" that partnerRows puts into the ID column. The test on row > 0
// keeps the header out, so asking about the last row of a grid without data gives false.
bool isTotalsRow(const forms::EGrid& grid, int row)
{
    return row > 0 && row < grid.rowCount() && grid.cellText(row, grid.colCount() - 1) == receivables::kTotalsRowId;
}

}  // namespace

// The positions given here are starting values; layoutReceivablesPayablesForm recomputes the
// bands, grids and pagers from the client size.
ReceivablesPayablesForm::ReceivablesPayablesForm()
    : forms::Window("ReceivablesPayablesForm", 1000, 640, "应收应付管理"),
      topBand(add<forms::ShapeBox>("外形框1", 0, 0, 1000, kBalanceBandHeight)),
      customersBox(add<forms::CheckBox>("选择框1", 6, 6, 80, 22)),
      manufacturersBox(add<forms::CheckBox>("选择框4", 90, 6, 80, 22)),
      partnerBox(add<forms::ComboBox>("组合框2", 176, 5, 220, 24)),
      pickerButton(add<forms::SuperBtn>("客户选择超级按钮", 398, 5, 24, 24)),
      queryButton(add<forms::Button>("刷新单位", 430, 4, 64, 26)),
      balanceFilterBox(add<forms::ComboBox>("组合框1", 840, 5, 155, 24)),
      partnerGrid(add<forms::EGrid>("单位高级表格", 1, kBalanceBandHeight, 998, 270)),
      pagerBar(add<forms::SimpleHtml>("简单超文本框1", 1, kBalanceBandHeight + 270, 998, kBalancePagerHeight)),
      splitter(add<forms::SplitterBar>("分隔条1", 1, kBalanceBandHeight + 270 + kBalancePagerHeight, 998, kSplitterHeight, true)),
      middleBand(add<forms::ShapeBox>("分布外形框5", 1, 340, 998, kBalanceBandHeight)),
      fromLabel(add<forms::Label>("标签2", 6, 8, 60, 20)),
      fromDate(add<forms::DatePicker>("日期框1", 66, 5, 120, 24)),
      toLabel(add<forms::Label>("标签3", 192, 8, 20, 20)),
      toDate(add<forms::DatePicker>("日期框2", 214, 5, 120, 24)),
      ledgerButton(add<forms::Button>("刷新明细", 342, 4, 76, 26)),
      openingLabel(add<forms::Label>("标签1", 438, 8, 200, 20)),
      receivableRadio(add<forms::RadioBox>("收单选框3", 650, 6, 100, 22)),
      payableRadio(add<forms::RadioBox>("单选框1", 752, 6, 100, 22)),
      bookRadio(add<forms::RadioBox>("单选框2", 854, 6, 100, 22)),
      ledgerGrid(add<forms::EGrid>("高级表格2", 1, 374, 998, 210)),
      ledgerPagerBar(add<forms::SimpleHtml>("简单超文本框2", 1, 584, 998, kBalancePagerHeight)),
      partnerMenu(add<forms::Menu>("右键", 0, 0, 0, 0)),
      ledgerMenu(add<forms::Menu>("右键明细", 0, 0, 0, 0))
{
    // The controls of a band are given in the band's own coordinates, so they have to be placed in
    // it: those of the middle band sit at a top of 4 to 8 while the band itself starts at 340.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&customersBox, &manufacturersBox, &partnerBox, &pickerButton,
                                                                    &queryButton, &balanceFilterBox})
        c->placeIn(topBand);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&fromLabel, &fromDate, &toLabel, &toDate, &ledgerButton, &openingLabel,
                                                                    &receivableRadio, &payableRadio, &bookRadio})
        c->placeIn(middleBand);
    topBand.setBackColour(0xF0F0F0);
    middleBand.setBackColour(0xF0F0F0);
    customersBox.setCaption("往来单位");
    manufacturersBox.setCaption("品牌厂家");
    // The blank entry at index 0 stands for all partners, as queryPartnerBalances takes a partner
    // only from an index above 0.
    partnerBox.addItem(std::string(), 0);
    partnerBox.setCurrentIndex(-1);
    pickerButton.setCaption("...");
    queryButton.setCaption("查询");
    // The order must follow the BalanceFilter enum, because the selected index is passed on as the
    // filter value: index 1 is kReceivable, index 3 is kAll.
    for (const char* entry : {"应收或应付不为零", "只显示应收不为零", "只显示应付不为零", "显示全部单位"}) balanceFilterBox.addItem(entry);
    balanceFilterBox.setCurrentIndex(receivables::kNotZero);
    fromLabel.setText("日期：从");
    toLabel.setText("到");
    ledgerButton.setCaption("查询明细");
    receivableRadio.setCaption("应收款明细");
    payableRadio.setCaption("应付款明细");
    bookRadio.setCaption("明细帐本");
    receivableRadio.setChecked(true);
    partnerGrid.setEditable(false);
    ledgerGrid.setEditable(false);

    // The handlers must return a number while the methods they call are used for their effect
    // only, hence the comma expression ending in 0.
    partnerMenu.addItem("刷新", [this](const forms::Event&) { return queryPartnerBalances(), 0; }, "刷新");
    partnerMenu.addSeparator();
    partnerMenu.addItem("导出", [this](const forms::Event&) { return listwindow::exportListGrid(partnerGrid), 0; }, "导出");
    partnerMenu.addItem(kRepairItem, [this](const forms::Event&) { return confirmPartnerBalanceRepair(), 0; }, kRepairItem);
    ledgerMenu.addItem("导出明细", [this](const forms::Event&) { return listwindow::exportListGrid(ledgerGrid), 0; }, "导出明细");

    on(forms::ev::Created, [this](const forms::Event&) { return initReceivablesPayablesForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutReceivablesPayablesForm(), 0; });
    queryButton.on(forms::ev::Clicked, [this](const forms::Event&) { return queryPartnerBalances(), 0; });
    customersBox.on(forms::ev::Clicked, [this](const forms::Event&) { return queryPartnerBalances(), 0; });
    manufacturersBox.on(forms::ev::Clicked, [this](const forms::Event&) { return queryPartnerBalances(), 0; });
    partnerBox.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return queryPartnerBalances(), 0; });
    pickerButton.on(forms::ev::Clicked, [this](const forms::Event&) { return choosePartnerForBalances(), 0; });
    partnerGrid.on(forms::ev::CurrentCellChanged, [this](const forms::Event&) { return onPartnerGridRowChanged(), 0; });
    partnerGrid.on(forms::ev::RightButtonDown, [this](const forms::Event&) { return showPartnerGridMenu(), 0; });
    // Row 0 is the header, so only a click there sorts, by the column in e.b; clicks on partner
    // rows fall through.
    partnerGrid.on(forms::ev::CellClicked, [this](const forms::Event& e) {
        if (e.a == 0) sortPartnerGrid(e.b);
        return 0;
    });
    ledgerButton.on(forms::ev::Clicked, [this](const forms::Event&) { return showPartnerLedger(), 0; });
    ledgerGrid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return openPartnerLedgerDocument(), 0; });
    ledgerGrid.on(forms::ev::RightButtonDown, [this](const forms::Event&) { return ledgerMenu.popup(), 0; });
    ledgerGrid.on(forms::ev::CellClicked, [this](const forms::Event& e) {
        if (e.a == 0) sortLedgerGrid(e.b);
        return 0;
    });
    splitter.on(forms::ev::SplitterMoved, [this](const forms::Event& e) { return dragPartnerLedgerSplitter(e.a), 0; });
    // The page links reuse the condition of the last query instead of reading the controls again,
    // so all pages belong to the same list.
    listwindow::bindPageLinks(pagerBar, [this](int page) { fillPartnerBalances(partnerBalanceCondition, page); });
    listwindow::bindPageLinks(ledgerPagerBar, [this](int page) { fillPartnerLedger(page); });
}

// Sets the range from the first of the current month to today: opened on the 17th, it runs from
// the 1st to the 17th. The columns must be set up before the first query, since the rows are
// written by column index and the ID is looked for in the last column.
void ReceivablesPayablesForm::initReceivablesPayablesForm()
{
    partnerBalanceCondition.clear();
    const platform::DateTimeParts now = platform::splitDateTime(lastCurrentTime);
    fromDate.setValue(platform::makeDateTime(now.year, now.month, 1));
    toDate.setValue(platform::makeDateTime(now.year, now.month, now.day));
    // The widths of 0 hide the contact column, which partnerRows leaves empty, and the last one,
    // which holds the partner's ID.
    setupGridColumns(partnerGrid, 22, 1, {100, 200, 90, 90, 0, 100, 100, 280, 0},
                     {"单位编号", "单位名称", "累计应收款", "累计应付款", "联系人", "电话", "手机", "地址", ""});
    for (int c : {2, 3}) {
        partnerGrid.setColumnKind(c, forms::column::Number);
        partnerGrid.setColumnDecimals(c, 2);
    }
    setupGridColumns(ledgerGrid, 22, 1, {100, 120, 280, 80, 80, 80, 90, 0},
                     {"日期", "单据编号", "说明", "业务员", "增加金额", "减少金额", "余额", ""});
    layoutReceivablesPayablesForm();
    queryPartnerBalances();
}

// Builds the condition afresh from the controls and empties the ledger too, since its rows belong
// to a partner who may no longer be listed. When both boxes are ticked, partnerCondition applies
// the one for customers.
void ReceivablesPayablesForm::queryPartnerBalances()
{
    receivables::PartnerFilter filter;
    const int chosen = partnerBox.currentIndex();
    if (chosen > 0) filter.partnerId = std::to_string(partnerBox.itemData(chosen));
    filter.restrictToStore = partnersHeldToOwnStore();
    filter.storeId = currentStoreId;
    filter.balanceFilter = balanceFilterBox.currentIndex();
    filter.customers = customersBox.checked();
    filter.manufacturers = manufacturersBox.checked();
    partnerBalanceCondition = receivables::partnerCondition(filter);
    partnerGrid.setRowCount(1);
    ledgerGrid.setRowCount(1);
    ledgerPagerBar.setContent(std::string());
    fillPartnerBalances(partnerBalanceCondition, 0);
}

// The totals row is worked out from the rows of this page alone. Balances of 120 and -20 give 120
// receivable, 20 payable and a difference of 100.
void ReceivablesPayablesForm::fillPartnerBalances(const std::string& condition, int page)
{
    forms::showWaitCursor();
    partnerGrid.setRowCount(1);
    partnerBalancePageQuery.setSql(receivables::partnerListSql(condition));
    partnerBalancePageQuery.setPage(page);
    Pager pager = documentTables.queryPage(partnerBalancePageQuery);
    writeRows(partnerGrid, receivables::partnerRows(pager.rows()));
    if (isTotalsRow(partnerGrid, partnerGrid.rowCount() - 1)) paintRow(partnerGrid, partnerGrid.rowCount() - 1, kBalanceRed);
    pagerBar.setContent(renderPagerHtml(pager));
    // The layout reads the pager bar's height, so it has to run after the bar was fitted to its
    // new content.
    listwindow::fitPagerBar(pagerBar, kBalancePagerHeight);
    layoutReceivablesPayablesForm();
    forms::restoreCursor();
}

// The event also comes when the focus moves between cells of one row; comparing with the row last
// shown spares reading the same ledger again. The 查询明细 button calls showPartnerLedger directly and
// so reloads the same row with new dates.
void ReceivablesPayablesForm::onPartnerGridRowChanged()
{
    const int row = partnerGrid.focusRow();
    if (row == ledgerPartnerRow) return;
    showWaitWindow(this);
    showPartnerLedger();
    hideWaitWindow();
    ledgerPartnerRow = row;
}

// Clears the old ledger before looking at the focus, so with the header or no row focused the
// lower grid stays empty. The date boxes are read here and not when a page link is clicked; a
// changed date takes effect with the next call.
void ReceivablesPayablesForm::showPartnerLedger()
{
    ledgerGrid.setRowCount(1);
    ledgerPagerBar.setContent(std::string());
    const int row = partnerGrid.focusRow();
    if (row <= 0 || row >= partnerGrid.rowCount()) return;
    ledgerPartnerId = partnerGrid.cellText(row, partnerGrid.colCount() - 1);
    setLedgerRange({ledgerPartnerId, formatDate(fromDate.value(), 0), formatDate(toDate.value(), 0)});
    fillPartnerLedger(1);
}

// The running balance continues across pages because it starts from the page's own opening figure:
// with 500 before the range and 200 from the first 100 postings, page 2 starts at 700. Without a
// partner there is nothing to read.
void ReceivablesPayablesForm::fillPartnerLedger(int page)
{
    if (ledgerRange_.partnerId.empty()) return;
    forms::showWaitCursor();
    ledgerGrid.setRowCount(1);
    const receivables::LedgerPage ledger = receivables::readLedgerPage(ledgerRange_, page);
    // A failed read leaves the grid with its header only. The cursor is restored first, so the
    // message is not shown under the wait cursor.
    if (!ledger.error.empty()) {
        forms::restoreCursor();
        showMessageBox(ledger.error, 0);
        return;
    }
    // This is the balance before the whole range, so it stays the same while paging.
    openingLabel.setText("此前余额：" + twoDecimalText(ledger.before));
    writeRows(ledgerGrid, receivables::ledgerRows(ledger));
    Pager pager;
    // Anything below 1 counts as the first page, matching the offset the ledger's SQL uses.
    pager.setCurrentPage(std::max(page, 1));
    pager.setPageSize(receivables::kLedgerPageSize);
    pager.setTotal(static_cast<int>(ledger.total));
    ledgerPagerBar.setContent(renderPagerHtml(pager));
    listwindow::fitPagerBar(ledgerPagerBar, kBalancePagerHeight);
    layoutReceivablesPayablesForm();
    forms::restoreCursor();
}

// The ledger row holds only the document's ID, so its kind is looked up in wxsj before opening. If
// the ID or the kind does not read as a positive number, nothing opens.
void ReceivablesPayablesForm::openPartnerLedgerDocument()
{
    const int row = ledgerGrid.focusRow();
    if (row <= 0 || row >= ledgerGrid.rowCount()) return;
    const std::string documentId = ledgerGrid.cellText(row, ledgerGrid.colCount() - 1);
    if (readNumber(documentId) <= 0.0000001) return;
    const std::string kind = genericTables.lookupValue("wxsj", "KID", " where ID =" + quoteSql(documentId));
    if (readNumber(kind) <= 0.0000001) return;
    openDocument(kind, documentId, 0, 0);
}

// Visibility is decided anew each time the menu opens, because it depends on the focused row: the
// repair needs a row below the header and operator "1".
void ReceivablesPayablesForm::showPartnerGridMenu()
{
    partnerMenu.setItemVisible(kRepairItem, currentOperatorId == "1" && partnerGrid.focusRow() > 0);
    partnerMenu.popup();
}

// Both questions must be answered yes before anything is read or written. A partner that is not
// found yields neither error nor outcome, so no message appears. For a stored 100 against postings
// of 150 under subject 19 and 30 under 101, the repair writes 120.00, and the query at the end
// brings it into the grid.
void ReceivablesPayablesForm::confirmPartnerBalanceRepair()
{
    if (showMessageBox("确认要进行此往来单位的余额调整吗？", 4) != kMessageYes) return;
    if (showMessageBox("此次调整会修改数据，开始调整前请先备份数据，是否已做好备份并继续操作调整工作？", 4) != kMessageYes) return;
    const int row = partnerGrid.focusRow();
    const std::string partnerId = row > 0 && row < partnerGrid.rowCount() ? partnerGrid.cellText(row, partnerGrid.colCount() - 1) : "";
    const receivables::RepairResult result = receivables::repairPartnerBalance(partnerId);
    if (!result.error.empty())
        showMessageBox(result.error, 0);
    else if (!result.outcome.empty())
        showMessageBox("完成:\r\n\r\n客户余额:" + result.storedBalance + "\r\n单据合计金额:" + result.postingsTotal + "\r\n\r\n" + result.outcome, 0,
                       "提示");
    queryPartnerBalances();
}

void ReceivablesPayablesForm::choosePartnerForBalances()
{
    const bool customers = customersBox.checked(), manufacturers = manufacturersBox.checked();
    // One ticked box limits the picker to that group; both or neither leave it unfiltered. The
    // filter must be set before the picker opens.
    pickerFilter = customers && !manufacturers ? " and KFBZ='真'" : manufacturers && !customers ? " and CJBZ='真'" : "";
    pickerResultIds.clear();
    openPickerForm("khsj", this);
    if (pickerResultIds.empty()) return;
    addRecordToCombo("khsj", partnerBox, firstPickedId(pickerResultIds));
    queryPartnerBalances();
}

// Sorts only the page in the grid. The amount columns compare as numbers, since as text "100"
// would come before "90". One flag serves all columns, so each sort reverses the direction of the
// one before, whichever column is clicked.
void ReceivablesPayablesForm::sortPartnerGrid(int column)
{
    const int last = partnerGrid.rowCount() - 1;
    if (!isTotalsRow(partnerGrid, last) || column < 0) return;
    // The totals row stays where it is, last; the partner rows above it are sorted.
    const bool amounts = column == 2 || column == 3;
    if (last > 1)
        sortGridByColumn(partnerGrid, column, amounts ? forms::column::Number : forms::column::Text, false, partnerSortFlag != 0, 1,
                         last - 1);
    partnerSortFlag = 1 - partnerSortFlag;
    paintRow(partnerGrid, last, kBalanceRed);
}

// Dates are text in yyyy-mm-dd form, so comparing them as text gives date order. The balances move
// with their rows and are not recomputed, so they read as a running balance only in posting order.
void ReceivablesPayablesForm::sortLedgerGrid(int column)
{
    if (ledgerGrid.rowCount() > 1 && column >= 0)
        sortGridByColumn(ledgerGrid, column, forms::column::Text, false, ledgerSortFlag != 0, 1);
    ledgerSortFlag = 1 - ledgerSortFlag;
}

// Keeps 60 pixels clear on either side of the splitter and its neighbours. With a top band of 34,
// a middle band of 34, a pager of 28 and a client height of 640, the splitter may go from 94 to
// 518.
void ReceivablesPayablesForm::dragPartnerLedgerSplitter(int top)
{
    const int minimum = topBand.height() + 60, maximum = clientHeight() - middleBand.height() - ledgerPagerBar.height() - 60;
    // In a window lower than 216 with those heights the maximum falls below the minimum;
    // std::clamp requires its bounds in order, hence the inner max.
    splitter.setPosition(std::clamp(top, minimum, std::max(minimum, maximum)));
    layoutReceivablesPayablesForm();
}

// Stacks the controls from top to bottom, each placed from the edge of the one above, so the order
// of the moves matters. The splitter's position decides the height of the partner grid, and the
// ledger grid takes what is left.
void ReceivablesPayablesForm::layoutReceivablesPayablesForm()
{
    const int width = clientWidth(), height = clientHeight();
    topBand.move(0, 0, width, topBand.height());
    // Keeps the filter at the right edge but clear of the query button: at a width of 1000 it sits
    // at 840, and it stops at 502 when the window narrows.
    balanceFilterBox.setLeft(std::max(queryButton.left() + queryButton.width() + 8, width - balanceFilterBox.width() - 5));
    const int split = splitter.position();
    // The floor of 40 can push the splitter down: at position 94 the grid would get 94 - 34 - 28 =
    // 32, is raised to 40, and the splitter is then placed at 102.
    partnerGrid.move(1, topBand.height(), width - 2, std::max(40, split - topBand.height() - pagerBar.height()));
    pagerBar.move(1, partnerGrid.top() + partnerGrid.height(), width - 2, pagerBar.height());
    splitter.move(1, pagerBar.top() + pagerBar.height(), width - 2, kSplitterHeight);
    middleBand.move(1, splitter.top() + kSplitterHeight, width - 2, middleBand.height());
    openingLabel.setLeft(ledgerButton.left() + ledgerButton.width() + 20);
    const int ledgerTop = middleBand.top() + middleBand.height();
    ledgerGrid.move(1, ledgerTop, width - 2, std::max(40, height - ledgerTop - ledgerPagerBar.height()));
    ledgerPagerBar.move(1, ledgerGrid.top() + ledgerGrid.height(), width - 2, ledgerPagerBar.height());
}
