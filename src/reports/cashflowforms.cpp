/*
 * Fills and wires two report pages over receipts and payments: a detail of single lines with an
 * opening amount, and a summary with one row per day. In both, a search copies the boxes into the
 * searched fields and hands over to the compute method, which reads one page, writes its rows and
 * a red total row, and renders the page bar; a page link calls the compute method again with those
 * stored fields. Double-clicking a summary day puts the day, account and store into
 * cashFlowDetailInputs and creates the detail page, which reads them while it is being created.
 * The helpers in namespace reports build and lay out the search strip that both pages share.
 */
#include "reports/cashflowforms.h"

#include <QTextDocument>

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "common/pagehost/pagehost.h"
#include "common/modules/windowregistry.h"
#include "common/money.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/longread.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/tablepatterns.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "platform/forms/htmlview.h"
#include "reports/cashflow.h"

#include <algorithm>

namespace {

constexpr int kCashFlowWidth = 1100, kCashFlowHeight = 600, kCashFlowFrameHeight = 64, kCashFlowPagerHeight = 24;
// 收付金额's width as designed; a wider figure widens it.
constexpr int kDetailAmountWidth = 80;
// An account whose XS is NULL is left out as well, because the comparison with NULL is not true in
// SQL.
constexpr const char* kCashAndBankAccounts = " where (BH like '1001%' or BH like '1002%') and XS <> '真'";

// The pager bar is only 24 pixels high: the default margin of a QTextDocument or a scroll bar
// would take the room its one line of links needs.
void prepareCashFlowBar(forms::SimpleHtml& bar)
{
    bar.view().document()->setDocumentMargin(0);
    bar.view().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Mode 0 gives the bare day for the start of a range, mode 1 the day with 23:59 for its end, so
// that documents saved during the last day still count.
std::string cashFlowDay(const forms::DatePicker& box, int mode) { return formatDate(box.value(), mode); }

// The cash and bank accounts the operator holds the right to (912 + ID), after an empty entry.
void fillCashFlowAccounts(forms::ComboBox& box)
{
    masterTables.fillAccountList(box, kCashAndBankAccounts);
    // Runs from the last entry to the first, because removing an entry shifts those behind it. It
    // stops at 1 and so keeps the empty entry 0. An account with ID 7 is tested as right 9127.
    for (int i = box.count() - 1; i >= 1; --i)
        if (!checkModuleRight("912" + std::to_string(box.itemData(i)), 0)) box.removeItem(i);
}

}  // namespace

namespace reports {

void chooseDateColumn(forms::SuperBtn& button, const std::string& code)
{
    const std::optional<std::string> column = cashflow::shortDateColumn(code);
    // An unknown code changes neither caption nor tag, so the name on the button and the column a
    // search uses stay in step.
    if (!column) return;
    button.setCaption(dateFieldCaption(*column));
    button.tag = *column;
}

// The grid overlaps the frame by one pixel. With a client height of 600, a frame of 64 and a pager
// of 24, the grid starts at 63 and is 512 high, and the pager starts at 575. In a window lower
// than frame and pager together the grid height stops at 0 instead of going negative.
void layoutFramedGrid(forms::Window& window, forms::Control& frame, forms::EGrid& grid, forms::SimpleHtml& pager)
{
    const int w = window.clientWidth(), h = window.clientHeight();
    frame.move(0, 0, w, frame.height());
    grid.move(0, frame.top() + frame.height() - 1, w, std::max(0, h - frame.height() - pager.height()));
    pager.move(0, grid.top() + grid.height(), w, pager.height());
}

int chosenItemValue(const forms::ComboBox& box)
{
    const int index = box.currentIndex();
    return index < 0 ? -1 : box.itemData(index);
}

// The frame has to exist before the controls of the search row, since onReportFrame places each of
// them in its page 0 and measures from its pageTop.
forms::PageControl& addReportFrame(forms::Window& w, int width, int height)
{
    auto& frame = w.add<forms::PageControl>("高级选择夹1", 0, 0, width, height);
    frame.addItem("查询条件");
    return frame;
}

forms::Label& reportFrameLabel(forms::Window& w, forms::PageControl& frame, const std::string& name, int left, int width,
                               const std::string& text)
{
    auto& label = onReportFrame(w.add<forms::Label>(name, 0, 0, width, 20), frame, left, width);
    label.setText(text);
    // onReportFrame has just put the label at the boxes' height; this second move sets it 3 pixels
    // lower and makes it 20 high, so its text stands level with the text in the boxes.
    label.move(left, frame.pageTop() + 11, width, 20);
    return label;
}

// The struct may be a temporary that ends with the call, as it is for both pages here. The
// handlers therefore capture the controls' own addresses and a moved copy of fillPage, not the
// struct.
void bindDateRangeReport(const DateRangeReportControls& c, std::function<void(int)> fillPage)
{
    using forms::Event;
    namespace ev = forms::ev;
    prepareCashFlowBar(c.pager);
    c.grid.setEditable(false);
    c.pager.on(ev::LinkClicked, [fill = std::move(fillPage)](const Event& e) {
        int page = 0;
        // A link that names no page is ignored; page is only used once pageLinkTarget has accepted
        // the text.
        if (pageLinkTarget(e.text, page)) fill(page);
        return 0;
    });
    forms::SuperBtn* button = &c.dateButton;
    forms::QTip* tip = &c.tip;
    c.dateButton.on(ev::Clicked, [button, tip](const Event&) { return showDateFieldChooser(*tip, button, 1, 0, 1), 0; });
    // The balloon is hidden first, then its link text goes through chooseDateColumn, which decides
    // whether it is a column. Choosing a date does not search: the new column counts from the next
    // 统计.
    c.tip.on(ev::LinkClicked, [button, tip](const Event& e) {
        tip->hide();
        return chooseDateColumn(*button, e.text), 0;
    });
    forms::EGrid* grid = &c.grid;
    c.exportButton.on(ev::Clicked, [grid](const Event&) { return listwindow::exportListGrid(*grid), 0; });
    c.printButton.on(ev::Clicked, [grid](const Event&) { return listwindow::printListGrid(*grid), 0; });
}

}  // namespace reports

// ---- the detail ----

CashFlowDetailForm* CashFlowDetailForm::open_ = nullptr;

// The reference members are initialised in the order the header declares them, so 高级选择夹1 must stay
// declared ahead of the controls placed on it. The positions and heights given to add are
// provisional for the strip's controls: onReportFrame sets left, top and width again and makes the
// height 22, also for the buttons created with 24. The last label runs from 900 to 1090, which is
// the least width the page asks for.
CashFlowDetailForm::CashFlowDetailForm()
    : forms::Window("CashFlowDetailForm", kCashFlowWidth, kCashFlowHeight, "收付帐明细报表"),
      高级选择夹1(reports::addReportFrame(*this, kCashFlowWidth, kCashFlowFrameHeight)),
      超级按钮选日期类型(reports::onReportFrame(add<forms::SuperBtn>("超级按钮选日期类型", 0, 0, 86, 22), 高级选择夹1, 8, 86)),
      日期框1(reports::onReportFrame(add<forms::DatePicker>("日期框1", 0, 0, 110, 22), 高级选择夹1, 98, 110)),
      日期框2(reports::onReportFrame(add<forms::DatePicker>("日期框2", 0, 0, 110, 22), 高级选择夹1, 214, 110)),
      自分类标签(reports::reportFrameLabel(*this, 高级选择夹1, "自分类标签", 336, 64, "银行帐户：")),
      组合框帐户(reports::onReportFrame(add<forms::ComboBox>("组合框帐户", 0, 0, 140, 22), 高级选择夹1, 400, 140)),
      自分类标签1(reports::reportFrameLabel(*this, 高级选择夹1, "自分类标签1", 552, 40, "门店：")),
      组合框门店(reports::onReportFrame(add<forms::ComboBox>("组合框门店", 0, 0, 120, 22), 高级选择夹1, 592, 120)),
      超级按钮统计_收付帐明细(reports::onReportFrame(add<forms::SuperBtn>("超级按钮统计_收付帐明细", 0, 0, 52, 24), 高级选择夹1, 724, 52)),
      超级按钮导出计_收付帐明细(reports::onReportFrame(add<forms::SuperBtn>("超级按钮导出计_收付帐明细", 0, 0, 52, 24), 高级选择夹1, 780, 52)),
      超级按钮打印计_收付帐明细(reports::onReportFrame(add<forms::SuperBtn>("超级按钮打印计_收付帐明细", 0, 0, 52, 24), 高级选择夹1, 836, 52)),
      标签1(reports::reportFrameLabel(*this, 高级选择夹1, "标签1", 900, 190, "")),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kCashFlowFrameHeight - 1, kCashFlowWidth,
                                  kCashFlowHeight - kCashFlowFrameHeight - kCashFlowPagerHeight)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, kCashFlowHeight - kCashFlowPagerHeight, kCashFlowWidth,
                                          kCashFlowPagerHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    // The opening balance stands at the right end of the search strip: a narrower page scrolls to it.
    setMinimumClientSize(标签1.left() + 标签1.width(), 0);
    超级按钮统计_收付帐明细.setCaption("统计");
    超级按钮导出计_收付帐明细.setCaption("导出");
    超级按钮打印计_收付帐明细.setCaption("打印");
    // The controls are matched by position, and the export and print buttons have the same type:
    // swapping them would still compile and exchange their actions.
    reports::bindDateRangeReport({超级按钮选日期类型, 气球提示框1, 高级表格1, 简单超文本框1, 超级按钮导出计_收付帐明细, 超级按钮打印计_收付帐明细},
                                 [this](int page) { computeCashFlowDetail(page); });

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onCashFlowDetailCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutCashFlowDetail(), 0; });
    on(ev::Destroyed, [this](const Event&) {
        // Cleared only when it still points to this window, so that a late Destroyed of an old
        // page cannot wipe out the pointer to its successor.
        if (open_ == this) open_ = nullptr;
        return 气球提示框1.hide(), 0;
    });
    超级按钮统计_收付帐明细.on(ev::Clicked, [this](const Event&) { return queryCashFlowDetail(), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return openCashFlowDetailDocument(), 0; });
}

CashFlowDetailForm::~CashFlowDetailForm()
{
    // Repeats the Destroyed handler's clearing, so that open_ cannot outlast the object it points
    // to.
    if (open_ == this) open_ = nullptr;
}

// Looks for the page in the page host first, where 0 means not found, and closes it through the
// host. Only a detail window that the host does not list is closed directly through open_.
void CashFlowDetailForm::closeOpenPage()
{
    if (const int page = pageHost.findPage("CashFlowDetailForm")) return pageHost.closePage(pageHost.pageWindow(page));
    if (open_) open_->close();
}

// The order matters: default dates and filled boxes first, then the values handed over by the
// summary on top of them, then the date column and the grid, and last the search that reads all of
// these.
void CashFlowDetailForm::onCashFlowDetailCreated()
{
    open_ = this;
    日期框2.setValue(platform::datePart(getCurrentDateTime()));
    日期框1.setValue(日期框2.value() - 30);
    fillCashFlowAccounts(组合框帐户);
    store_.fill(组合框门店);
    // The summary's store choice comes along; without the right to choose the box stays locked.
    if (store_.scope().anyStore && !cashFlowDetailInputs[4].empty()) {
        const int store = static_cast<int>(readNumber(cashFlowDetailInputs[4]));
        // Entry 0 is chosen before the loop, so a store that is not in the list, or the -1 of a
        // summary without a selection, falls back to it.
        组合框门店.setCurrentIndex(0);
        for (int i = 1; i < 组合框门店.count(); ++i)
            if (组合框门店.itemData(i) == store) 组合框门店.setCurrentIndex(i);
    }
    // The last drill-down's day and account, whichever way the page opens.
    const double account = readNumber(cashFlowDetailInputs[3]);
    // An account above 0 starts with no selection, and the loop picks its entry. If the list does
    // not hold it, for instance because the operator lacks the right to it, the box stays
    // unselected and chosenItemValue gives -1. Without an account, or with -1, the empty entry is
    // chosen.
    组合框帐户.setCurrentIndex(account > 1e-7 ? -1 : 0);
    if (account > 1e-7)
        for (int i = 0; i < 组合框帐户.count(); ++i)
            if (组合框帐户.itemData(i) == static_cast<int>(account)) 组合框帐户.setCurrentIndex(i);
    platform::DateTime day;
    // An empty or unreadable day leaves the default date in its box, and each end of the range is
    // judged on its own.
    if (!cashFlowDetailInputs[1].empty() && platform::parseDateTime(cashFlowDetailInputs[1], day))
        日期框1.setValue(platform::datePart(day));
    if (!cashFlowDetailInputs[2].empty() && platform::parseDateTime(cashFlowDetailInputs[2], day))
        日期框2.setValue(platform::datePart(day));
    超级按钮选日期类型.setCaption("审核日期：");
    // The tag is what the search reads; the caption is only its name, so the two are set together.
    超级按钮选日期类型.tag = "SHRQ";
    // The two columns of width 0 carry values without showing them. The amount column starts at
    // its designed width and is set again for each page.
    setupGridColumns(高级表格1, 22, 1, {60, 120, 120, 120, 100, 200, kDetailAmountWidth, 0, 120, 280, 0},
                     {"NO", "单据类型", "单据编号", "单据日期", "收付日期", "往来单位", "收付金额", "", "帐户", "说明", ""});
    layoutCashFlowDetail();
    queryCashFlowDetail();
}

void CashFlowDetailForm::queryCashFlowDetail()
{
    // A refused range returns before anything is stored, so the rows shown and the search that the
    // page links repeat stay as they were.
    if (!reports::pickedRangeTaken(日期框1, 日期框2, 超级按钮选日期类型.caption())) return;
    // The accounts, the opening amount and the page are one read for the operator, with one 取消.
    const longread::Scope read;
    // A tag that is not one of the short chooser's columns falls back to SHRQ, so the statement
    // always gets a known date column.
    const cashflow::Range range{cashflow::shortDateColumn(超级按钮选日期类型.tag).value_or("SHRQ"), cashFlowDay(日期框1, 0),
                                cashFlowDay(日期框2, 1)};
    const long long account = reports::chosenItemValue(组合框帐户);
    // One condition serves both the opening amount and the lines, so the two cover the same stores
    // and leave out the same accounts.
    const std::string scope = store_.condition("sfkmx.MDID", 组合框门店) + cashflow::refusedAccountsCondition("sfkmx.ZHID");
    const RecordRow opening = documentTables.queryRow(cashflow::openingStatement(range, account, scope));
    const std::string amount = opening.get("je");
    // Stopped, it shows no amount rather than a 0.00 nobody read.
    标签1.setText("期初金额 ：" + (longread::Scope::stopped() ? std::string() : twoDecimalText(readNumber(amount))));
    // The tag keeps the amount as it was read, while the caption shows it with two decimals.
    // computeCashFlowDetail adds the tag to its total, so it has to be set before the first page
    // is computed.
    标签1.tag = amount;
    cashFlowDetailQuery.setPageSize(100);
    cashFlowDetailQuery.setSql(cashflow::detailStatement(range, account, scope));
    // Stored before the first page is computed, because computeCashFlowDetail reads these fields
    // and not the boxes. Boxes changed afterwards have no effect on the page links until 统计 is
    // pressed again.
    searched_ = range;
    searchedAccount_ = account;
    searchedScope_ = scope;
    computeCashFlowDetail(0);
}

void CashFlowDetailForm::computeCashFlowDetail(int page)
{
    showReadWaitWindow();
    // The page must be set before the offset is asked for, since readDetailPage takes its slice
    // from the query's offset and page size.
    cashFlowDetailQuery.setPage(page);
    const cashflow::DetailPage lines = cashflow::readDetailPage(searched_, searchedAccount_, searchedScope_,
                                                                cashFlowDetailQuery.getOffset(), cashFlowDetailQuery.getPageSize());
    Pager pager = reports::pagerOf(cashFlowDetailQuery, lines.rows, lines.total);
    hideWaitWindow();
    // The wait window is already hidden at this point, so a failed read can leave without it
    // staying on the screen. Leaving here also means that no total is written for rows that were
    // not read.
    if (reports::failedPartsRead(高级表格1, &简单超文本框1) || reports::failedPageRead(pager, cashFlowDetailQuery, 高级表格1, &简单超文本框1))
        return;
    double total = 0;
    int n = 0;
    // The page and its red total row as one fill: the grid keeps the rows the last page left.
    int row = refillGridRows(高级表格1, static_cast<int>(pager.rows().count()) + 1);
    for (const RecordRow& r : pager.rows()) {
        std::vector<std::string> cells = cashflow::detailCells(r, ++n);
        // Each row is brought to the full column count, with empty texts where cells are missing;
        // otherwise a cell of the previous page could show through in a reused row.
        cells.resize(cashflow::kDetailColumns);
        高级表格1.setRowTexts(row++, 0, cells);
        total += readNumber(r.get("JE"));
    }
    // The red row is the opening amount plus JE of this page's rows: an opening 1000.00 with rows
    // of 300 and 200 gives 1500.00. On an empty page it is the only row and shows the opening
    // amount alone.
    reports::writeRedRow(高级表格1, row, cashflow::detailTotalCells(total + readNumber(标签1.tag)));
    // The 合计 of years of money runs past the design's 80 pixels: the column takes its widest figure.
    int amountWidth = kDetailAmountWidth;
    // row now stands on the total row, so the loop measures that one too. Starting from 80 lets
    // the column shrink back after a page with wide figures.
    for (int r = 1; r <= row; ++r) amountWidth = std::max(amountWidth, 高级表格1.cellTextWidth(r, cashflow::kDetailAmountColumn));
    高级表格1.setColumnWidth(cashflow::kDetailAmountColumn, amountWidth);
    简单超文本框1.setContent(renderPagerHtml(pager));
}

void CashFlowDetailForm::openCashFlowDetailDocument()
{
    // A row that yields no key, and so no document to open, makes the double-click do nothing.
    const std::optional<reports::RowKey> key = reports::currentRowKey(高级表格1);
    if (key) openDocument(key->kindId, key->documentId, 0, 0);
}

void CashFlowDetailForm::layoutCashFlowDetail() { reports::layoutFramedGrid(*this, 高级选择夹1, 高级表格1, 简单超文本框1); }

// ---- the summary ----

CashFlowSummaryForm::CashFlowSummaryForm()
    : forms::Window("CashFlowSummaryForm", kCashFlowWidth, kCashFlowHeight, "收付帐汇总报表"),
      高级选择夹1(reports::addReportFrame(*this, kCashFlowWidth, kCashFlowFrameHeight)),
      超级按钮选日期类型(reports::onReportFrame(add<forms::SuperBtn>("超级按钮选日期类型", 0, 0, 86, 22), 高级选择夹1, 8, 86)),
      日期框1(reports::onReportFrame(add<forms::DatePicker>("日期框1", 0, 0, 110, 22), 高级选择夹1, 98, 110)),
      日期框2(reports::onReportFrame(add<forms::DatePicker>("日期框2", 0, 0, 110, 22), 高级选择夹1, 214, 110)),
      自分类标签(reports::reportFrameLabel(*this, 高级选择夹1, "自分类标签", 336, 64, "银行帐户：")),
      组合框帐户(reports::onReportFrame(add<forms::ComboBox>("组合框帐户", 0, 0, 140, 22), 高级选择夹1, 400, 140)),
      自分类标签1(reports::reportFrameLabel(*this, 高级选择夹1, "自分类标签1", 552, 40, "门店：")),
      组合框门店(reports::onReportFrame(add<forms::ComboBox>("组合框门店", 0, 0, 120, 22), 高级选择夹1, 592, 120)),
      超级按钮统计_收付帐汇总(reports::onReportFrame(add<forms::SuperBtn>("超级按钮统计_收付帐汇总", 0, 0, 52, 24), 高级选择夹1, 724, 52)),
      导出超级按钮(reports::onReportFrame(add<forms::SuperBtn>("导出超级按钮", 0, 0, 52, 24), 高级选择夹1, 780, 52)),
      打印超级按钮(reports::onReportFrame(add<forms::SuperBtn>("打印超级按钮", 0, 0, 52, 24), 高级选择夹1, 836, 52)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kCashFlowFrameHeight - 1, kCashFlowWidth,
                                  kCashFlowHeight - kCashFlowFrameHeight - kCashFlowPagerHeight)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, kCashFlowHeight - kCashFlowPagerHeight, kCashFlowWidth,
                                          kCashFlowPagerHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    超级按钮统计_收付帐汇总.setCaption("统计");
    导出超级按钮.setCaption("导出");
    打印超级按钮.setCaption("打印");
    // The same positional list as on the detail page: date button, balloon, grid, pager bar,
    // export, print. Page links end in computeCashFlowSummary.
    reports::bindDateRangeReport({超级按钮选日期类型, 气球提示框1, 高级表格1, 简单超文本框1, 导出超级按钮, 打印超级按钮},
                                 [this](int page) { computeCashFlowSummary(page); });

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onCashFlowSummaryCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutCashFlowSummary(), 0; });
    on(ev::Destroyed, [this](const Event&) { return 气球提示框1.hide(), 0; });
    超级按钮统计_收付帐汇总.on(ev::Clicked, [this](const Event&) { return queryCashFlowSummary(), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return drillDownCashFlowSummary(), 0; });
}

// Everything the search reads, the dates, both boxes and the tag, is set before the search at the
// end. Nothing is handed over to this page, so it starts with the default range and the empty
// entries.
void CashFlowSummaryForm::onCashFlowSummaryCreated()
{
    日期框2.setValue(platform::datePart(getCurrentDateTime()));
    日期框1.setValue(日期框2.value() - 30);
    fillCashFlowAccounts(组合框帐户);
    store_.fill(组合框门店);
    超级按钮选日期类型.setCaption("审核日期：");
    超级按钮选日期类型.tag = "SHRQ";
    // The unnamed column 2 pixels wide parts the receivable side from the payable side. The last
    // column has width 0; drillDownCashFlowSummary tests the last cell of a row.
    setupGridColumns(高级表格1, 22, 1, {40, 120, 100, 100, 100, 2, 100, 100, 100, 0},
                     {"NO", "日期", "应收金额", "实收金额", "收余额", "", "应付金额", "实付金额", "付余额", ""});
    layoutCashFlowSummary();
    queryCashFlowSummary();
}

void CashFlowSummaryForm::queryCashFlowSummary()
{
    if (!reports::pickedRangeTaken(日期框1, 日期框2, 超级按钮选日期类型.caption())) return;
    const longread::Scope read;
    const cashflow::Range range{cashflow::shortDateColumn(超级按钮选日期类型.tag).value_or("SHRQ"), cashFlowDay(日期框1, 0),
                                cashFlowDay(日期框2, 1)};
    const long long account = reports::chosenItemValue(组合框帐户);
    // The store condition applies to the documents in wxsj, the refused accounts to the payment
    // lines in sfkmx. They are kept as two strings because the summary's functions take them
    // separately, whereas the detail joins both into one.
    const std::string store = store_.condition("wxsj.MDID", 组合框门店);
    // All four fields have to be stored before the first page is computed: computeCashFlowSummary
    // reads them, and a page link later repeats the same search from them.
    searched_ = range;
    searchedAccount_ = account;
    searchedScope_ = store;
    searchedLineScope_ = cashflow::refusedAccountsCondition("sfkmx.ZHID");
    cashFlowSummaryQuery.setPageSize(100);
    cashFlowSummaryQuery.setSql(cashflow::summaryStatement(range, account, searchedScope_, searchedLineScope_));
    computeCashFlowSummary(0);
}

void CashFlowSummaryForm::computeCashFlowSummary(int page)
{
    showReadWaitWindow();
    std::array<double, cashflow::kSummaryColumns> totals{};
    cashFlowSummaryQuery.setPage(page);
    // Every day of the range, month by month; the page is a part of them.
    const RecordList days = cashflow::readSummaryDays(searched_, searchedAccount_, searchedScope_, searchedLineScope_);
    // The whole range is read again for each page link, and the page is then cut out of the days.
    Pager pager = reports::pageOf(cashFlowSummaryQuery, days);
    hideWaitWindow();
    if (reports::failedPartsRead(高级表格1, &简单超文本框1) || reports::failedPageRead(pager, cashFlowSummaryQuery, 高级表格1, &简单超文本框1))
        return;
    int n = 0;
    // One row more than the page has days, for the red total. A page without days shows just that
    // row, with the zeros the totals start from.
    int row = refillGridRows(高级表格1, static_cast<int>(pager.rows().count()) + 1);
    for (const RecordRow& r : pager.rows()) {
        const cashflow::SummaryRow day = cashflow::summaryRow(r, ++n);
        高级表格1.setRowTexts(row++, 0, {day.cells.begin(), day.cells.begin() + cashflow::kSummaryColumns});
        // Adds column by column over the rows written here, so the red row sums the days of this
        // page and not the whole range.
        for (int c = 0; c < cashflow::kSummaryColumns; ++c) totals[static_cast<std::size_t>(c)] += day.amounts[static_cast<std::size_t>(c)];
    }
    reports::writeRedRow(高级表格1, row, cashflow::summaryTotalCells(totals));
    简单超文本框1.setContent(renderPagerHtml(pager));
}

void CashFlowSummaryForm::onCashFlowSummaryPageLink(const std::string& link)
{
    int page = 0;
    if (pageLinkTarget(link, page)) computeCashFlowSummary(page);
}

void CashFlowSummaryForm::drillDownCashFlowSummary()
{
    const int row = 高级表格1.focusRow();
    // Row 0 is the heading and a lower number means no row. Beyond that a row opens only when the
    // number in its last cell is above 0; an empty or zero cell stops here.
    if (row < 1 || readNumber(高级表格1.cellText(row, cashflow::kSummaryColumns - 1)) <= 1e-7) return;
    const std::string day = 高级表格1.cellText(row, 1);
    // The same day goes into both ends, so the detail covers just that day: 2024-03-05 becomes a
    // range from that day to its 23:59.
    cashFlowDetailInputs[1] = day;
    cashFlowDetailInputs[2] = day;
    // With nothing selected this passes -1, which the detail page treats like no account and
    // answers with its empty entry.
    cashFlowDetailInputs[3] = std::to_string(reports::chosenItemValue(组合框帐户));
    cashFlowDetailInputs[4] = std::to_string(reports::chosenItemValue(组合框门店));
    // The inputs are read only while a detail page is being created. They must be complete before
    // openWindow, and a page still open has to be closed first, or it would go on showing its old
    // day.
    CashFlowDetailForm::closeOpenPage();
    openWindow("CashFlowDetailForm", {WindowPlacement::Page, this, std::string()});
}

void CashFlowSummaryForm::layoutCashFlowSummary() { reports::layoutFramedGrid(*this, 高级选择夹1, 高级表格1, 简单超文本框1); }
