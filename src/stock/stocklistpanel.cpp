/*
 * Runs the stock list for two stores, company and staff, with one class whose storeKind picks the
 * columns, the buttons and the SQL. open stores the controls and calls build, which prepares the
 * header, toolbar and grid, lays them out and runs the first search. search turns the header
 * fields into a statement kept in pageQuery, and fillList loads one page of it, so paging repeats
 * the last search and not what has been typed since. The price mode lives in the ini file rather
 * than in the panel, so both panels share it.
 */
#include "stock/stocklistpanel.h"

#include <QCursor>
#include <QPoint>
#include <QWidget>

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/layouts/layoutdefaults.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/money.h"
#include "common/pagerbar.h"
#include "common/picker/fieldpicker.h"
#include "common/session.h"
#include "common/text.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "platform/ini.h"
#include "stock/stockviews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

StockListPanel bookStockPanel;
StockListPanel staffStockPanel;

namespace {

constexpr int kHeaderHeight = 62;
constexpr int kHeaderWidth = 1000;
constexpr int kMinHeaderWidth = 400;
constexpr int kStockListPagerHeight = 34;
constexpr int kBarHeight = 26;

// Column positions are a contract with fillList, which writes by index: 8 takes Qty, 9 JJSL, 12
// the price, 13 HW and the last, 14, the record ID. Width 0 keeps a column in the grid but out of
// sight. Captions and widths have 15 entries each and must stay in step.
const std::vector<std::string> kBookCaptions = {"厂家", "类别", "配件编号", "厂家编号", "配件名称", "型号", "规格", "单位",
                                                "新件数量", "", "", "", "单价", "货位", ""};
const std::vector<int> kBookWidths = {40, 40, 140, 90, 160, 160, 80, 40, 70, 0, 0, 0, 70, 70, 0};
// Ten columns: the first nine take the same fields as in the book grid, and the record ID follows
// at index 9, where the book grid has JJSL. This is why fillList writes the ID by the last
// column's index and not by a fixed one.
const std::vector<std::string> kStaffCaptions = {"厂家", "类别", "配件编号", "专用号", "配件名称",
                                                 "型号", "规格", "单位",     "未还数量", ""};
const std::vector<int> kStaffWidths = {40, 40, 120, 100, 180, 90, 80, 40, 70, 0};

// Rounds to two decimals, halves away from zero: 2.346 becomes 234.6, then 235, then 2.35.
double rounded2(double v) { return std::round(v * 100) / 100; }

}  // namespace

std::string storedPriceMode()
{
    // Until the operator picks a mode the list is priced at stock cost, the first of the menu:
    // without a mode every price and the amount would read 0.
    const std::string mode = platform::getPrivateProfileString("库存显示", "价格", "", sysIniPath);
    return mode.empty() ? std::string("Price") : mode;
}

// storeKind has to be set before build, which branches on it. hostWindow is a plain pointer,
// unlike the control references, so it is good only while that window exists.
void StockListPanel::open(const StockListControls& c)
{
    hostWindow = &c.window;
    headerCanvas = &c.headerCanvas;
    buttonPanel = &c.buttonPanel;
    stockGrid = &c.stockGrid;
    headerEditor = &c.headerEditor;
    searchButton = &c.searchButton;
    balloonTip = &c.balloonTip;
    buttonTemplate = &c.buttonTemplate;
    pagerBox = &c.pagerBox;
    categoryTree = &c.categoryTree;
    distributionList = &c.distributionList;
    displayCombo = &c.displayCombo;
    storeKind = c.storeKind;
    build();
}

// Runs at each open on an object that outlives its window, so what an earlier run left in
// barButtons has to go first. The order matters: the toolbar gets its width before layout, which
// shares out the top strip by it, and search comes last because it reads the header fields.
void StockListPanel::build()
{
    forms::DrawPanel* canvas = headerCanvas.get();
    forms::EGrid* grid = stockGrid.get();
    if (!canvas || !grid) return;
    searchHeader.attach(*canvas, *headerEditor.get(), loadLayoutSetting("库存搜索头"), "H");
    // The warehouse picker offers only the warehouses of this store kind.
    if (const int kfid = searchHeader.findField("KFID"); kfid > 0) searchHeader.setFieldX(kfid, storeKind);
    searchHeader.arrange(10, 5, 24);
    searchHeader.addMessageHook(0x201, makeMethodThunk(*this, &StockListPanel::showCategoryDropDown));
    searchHeader.setCurrentFieldKey("'YGID','KFID','TOKFID'");

    // Buttons still alive from an earlier build are hidden before their references are dropped; a
    // reference whose window is gone gives null and is skipped.
    for (const auto& b : barButtons)
        if (forms::SuperBtn* old = b.get()) old->setVisible(false);
    barButtons.clear();
    forms::DrawPanel& bar = *buttonPanel.get();
    buildToolbar(bar, barButtons, *buttonTemplate.get(), "库存按钮", toolbarIconSource());
    // The panel is as wide as every button, hidden ones too; the shown ones stand side by side.
    int width = 0, left = 0;
    for (const auto& ref : barButtons) {
        forms::SuperBtn* b = ref.get();
        if (!b) continue;
        b->setHeight(kBarHeight);
        b->placeIn(bar);
        b->move(left, 0, b->width(), kBarHeight);
        // The price button is left out for staff stock, whose grid has no price column. With
        // widths 60, 80 (hidden) and 60 the shown buttons end at 120, while width reaches 200 and
        // the panel becomes 250 wide.
        const bool hidden = b->tag == "jgfs" && storeKind == "1";
        if (hidden) b->setVisible(false);
        if (!hidden) left += b->width();
        width += b->width();
    }
    bar.setWidth(width + 50);
    bar.setHeight(kBarHeight);
    bar.setVisible(true);

    const bool book = bookStock();
    setupGridColumns(*grid, 22, 1, book ? kBookWidths : kStaffWidths, book ? kBookCaptions : kStaffCaptions);
    grid->setColumnKind(8, forms::column::Number);
    grid->setColumnKind(9, forms::column::Number);
    if (book) grid->setColumnKind(11, forms::column::Number);

    if (forms::TreeBox* tree = categoryTree.get()) {
        genericTables.loadTree("pjlbsj", *tree, {"配件资料中心"}, {-1}, {0, 1, 2});
        tree->setVisible(false);
    }
    if (forms::ListView* list = distributionList.get()) list->setVisible(false);
    if (forms::ComboBox* combo = displayCombo.get()) combo->setCurrentIndex(0);
    layout();
    search();
}

// Field numbers start at 1. Each field goes along with its key, text and ID, and without a display
// combo its choice counts as index 0.
void StockListPanel::search()
{
    if (forms::TreeBox* tree = categoryTree.get()) tree->setVisible(false);
    std::vector<StockSearchField> fields;
    for (int i = 1; i <= searchHeader.getFieldCount(); ++i)
        fields.push_back({searchHeader.getFieldKey(i), searchHeader.getFieldText(i), searchHeader.getFieldId(i)});
    const forms::ComboBox* combo = displayCombo.get();
    pageQuery.setPageSize(listPageSize);
    // The store kind and the visible-warehouse condition go into this statement and into the one
    // in showDistribution; change them together, or the quantities by warehouse no longer fit the
    // list.
    pageQuery.setSql(stockSearchStatement(storeKind, fields, combo ? combo->currentIndex() : 0, visibleWarehouseCondition("kfsj.ID")));
    fillList(0);
}

// Loads one page and adds up its totals, which cover the rows of this page and not the whole
// result. The guard stands before showWaitWindow, so a missing control cannot leave the wait
// window up.
void StockListPanel::fillList(int page)
{
    forms::EGrid* grid = stockGrid.get();
    forms::SimpleHtml* pager = pagerBox.get();
    if (!grid || !pager) return;
    showWaitWindow(nullptr);
    grid->setRowCount(1);
    const std::string mode = storedPriceMode();
    const bool book = bookStock();
    double newParts = 0, oldParts = 0, amount = 0;
    pageQuery.setPage(page);
    Pager result = documentTables.queryPage(pageQuery);
    const RecordList& rows = result.rows();
    const int last = grid->colCount() - 1;
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& r = rows.at(i);
        const int row = listwindow::appendGridRow(*grid);
        const std::vector<std::string> cells = {r.get("ppmc"), normalizeGoodsKind(r.get("PJFL")), r.get("BH"), r.get("PJCB"),
                                                r.get("MC"),   r.get("XH"),                       r.get("GG"), r.get("JLDW"),
                                                r.get("Qty")};
        for (std::size_t c = 0; c < cells.size(); ++c) grid->setCellText(row, static_cast<int>(c), cells[c]);
        const double qty = readNumber(r.get("Qty"));
        newParts += qty;
        if (book) {
            grid->setCellText(row, 9, r.get("JJSL"));
            oldParts += readNumber(r.get("JJSL"));
            // The mode is itself the name of the record field to read. The price is rounded before
            // it is multiplied, so the amount agrees with the price on screen: 2.346 shows as 2.35
            // and 3 pieces give 7.05, where the unrounded price would give 7.04.
            const double price = mode.empty() ? 0 : rounded2(readNumber(r.get(mode)));
            grid->setCellText(row, 12, twoDecimalText(price));
            grid->setCellText(row, 13, r.get("HW"));
            // At cost the amount is the stock's value itself: quantities that cancel may still be worth something.
            amount += mode == "Price" ? readNumber(r.get("StockValue")) : qty * price;
        }
        // The hidden last column carries the record ID, by which the part is identified later.
        grid->setCellText(row, last, std::to_string(r.getId()));
    }
    pager->setContent(withPagerCells(renderPagerHtml(result), stockTotalsCells(book, newParts, oldParts, amount)));
    hideWaitWindow();
}

// A link that is not a page link leaves the list as it is.
void StockListPanel::onPageLink(const std::string& link)
{
    int page = 0;
    if (pageLinkTarget(link, page)) fillList(page);
}

// The button's tag selects the action. A null source gives an empty tag, which matches no branch.
void StockListPanel::handleLink(forms::Control* source)
{
    const std::string tag = source ? source->tag : std::string();
    if (tag == "jgfs") {
        if (forms::QTip* tip = balloonTip.get()) {
            const QPoint at = QCursor::pos();
            tip->showAt(at.x(), at.y(), priceModeMenuHtml(storedPriceMode()));
        }
    } else if (tag == "fbqk") {
        showDistribution();
    } else if (tag == "mxzb") {
        openDetail();
    } else if (tag == "dc" || tag == "dy") {
        if (forms::EGrid* grid = stockGrid.get())
            listwindow::exportOrPrint(*grid, tag == "dc" ? listwindow::kExportButton : listwindow::kPrintButton);
    }
}

// Only stores the choice: the grid keeps its prices until the next fillList reads the mode. A link
// that yields no mode leaves the stored one unchanged.
void StockListPanel::setPriceMode(const std::string& link)
{
    const std::string mode = priceModeForLink(link);
    if (!mode.empty()) platform::writePrivateProfileString("库存显示", "价格", mode, sysIniPath);
}

std::string StockListPanel::selectedPartId() const
{
    const forms::EGrid* grid = stockGrid.get();
    return grid && listwindow::currentIdNumber(*grid) > 0 ? listwindow::currentIdText(*grid) : std::string();
}

// Works as a toggle: a second call hides the list and returns before the query, so the database is
// asked only when the list opens.
void StockListPanel::showDistribution()
{
    const std::string partId = selectedPartId();
    forms::ListView* list = distributionList.get();
    if (partId.empty() || !list) return;
    list->setVisible(!list->visible());
    if (!list->visible()) return;
    list->clear();
    const RecordList rows = documentTables.queryList(stockDistributionStatement(partId, storeKind, visibleWarehouseCondition("kfsj.ID")));
    for (long long i = 1; i <= rows.count(); ++i) {
        const int item = list->addItem(rows.at(i).get("MC"));
        list->setItemText(item, 1, rows.at(i).get("Qty"));
    }
    // layout puts the list where the grid begins, so it has to be raised to be seen above it.
    if (QWidget* w = list->widget()) w->raise();
}

// Two modal windows in a row, first the dates, then the ledger. The ledger takes its inputs from
// shared variables, so all of them must be set before it opens.
void StockListPanel::openDetail()
{
    const std::string partId = selectedPartId();
    if (partId.empty()) {
        if (forms::QTip* tip = balloonTip.get()) {
            const QPoint at = QCursor::pos();
            tip->showAt(at.x(), at.y(), "请选择配件信息！");
        }
        return;
    }
    openWindow("DateConditionForm", {WindowPlacement::Modal, hostWindow, std::string()});
    // An empty start date after the date window ends the action, with the ledger's part and
    // warehouse inputs untouched.
    if (dateConditionStart.empty()) return;
    ledgerPartId = partId;
    ledgerWarehouseKind = storeKind == "1" ? 1 : 0;
    const int kfid = searchHeader.findField("KFID");
    // One warehouse is passed on only when the header's KFID holds a number above zero; otherwise
    // the ID is emptied, which also clears the one from an earlier call.
    ledgerWarehouseId = kfid > 0 && readNumber(searchHeader.getFieldId(kfid)) > 0 ? searchHeader.getFieldId(kfid) : std::string();
    openWindow("StockLedgerForm", {WindowPlacement::Modal, hostWindow, std::string()});
}

// Goes by the header's current field: LBBM toggles the category tree, while other fields open the
// general field picker.
int StockListPanel::showCategoryDropDown()
{
    const int field = searchHeader.getCurrentField();
    forms::TreeBox* tree = categoryTree.get();
    forms::EditBox* editor = headerEditor.get();
    forms::DrawPanel* canvas = headerCanvas.get();
    if (field > 0 && searchHeader.getFieldKey(field) == "LBBM" && tree && editor && canvas) {
        // The editor's position counts from the canvas, hence the sums: a canvas at 0,0 and an
        // editor at 80,5 with height 24 put the tree at 80,29, right below it. The tree is at
        // least 220 wide even under a narrow field.
        tree->move(canvas->left() + editor->left(), canvas->top() + editor->top() + editor->height(), std::max(editor->width(), 220),
                   260);
        tree->setVisible(!tree->visible());
        if (QWidget* w = tree->widget()) w->raise();
        return 0;
    }
    if (editor) openFieldPicker(searchHeader, std::string(), 0, *editor, documentStaffFilter(searchHeader, {}));
    return 0;
}

// Stores the caption as the field's text and the item's value as its ID, since search passes both
// on. The editor gets the same caption so that it agrees with the field. No search is started
// here.
void StockListPanel::onCategorySelect()
{
    forms::TreeBox* tree = categoryTree.get();
    const int field = searchHeader.getCurrentField();
    if (!tree || field <= 0) return;
    const int item = tree->selectedIndex();
    if (item < 0) return;
    const std::string caption = tree->itemCaption(item);
    searchHeader.setFieldText(field, caption);
    searchHeader.setFieldId(field, std::to_string(tree->itemValue(item)));
    if (forms::EditBox* editor = headerEditor.get()) editor->setText(caption);
    tree->setVisible(false);
}

void StockListPanel::hideDropDowns()
{
    if (forms::TreeBox* tree = categoryTree.get()) tree->setVisible(false);
    if (forms::ListView* list = distributionList.get()) list->setVisible(false);
}

void StockListPanel::layout()
{
    forms::Window* w = hostWindow;
    forms::DrawPanel* canvas = headerCanvas.get();
    forms::EGrid* grid = stockGrid.get();
    forms::SimpleHtml* pager = pagerBox.get();
    if (!w || !canvas || !grid || !pager) return;
    const int width = w->clientWidth(), height = w->clientHeight();
    forms::SuperBtn* search = searchButton.get();
    forms::DrawPanel* bar = buttonPanel.get();
    // The header is 1000 wide where the window leaves room for the search button and the bar
    // beside it; a narrower window narrows it, and its fields take more rows.
    const int beside = (search ? search->width() + 10 : 0) + (bar ? bar->width() : 0) + 10;
    // A search button 70 wide and a bar 300 wide take 390 with the gaps: a window of 1200 leaves
    // 810 for the header, and one of 700 would leave 310 but gets the minimum of 400.
    canvas->move(0, 0, std::clamp(width - beside, kMinHeaderWidth, kHeaderWidth), kHeaderHeight);
    // The fields are arranged for the new width first, because only then do their rectangles, read
    // below, show how many rows they take.
    searchHeader.arrange();
    int bottom = 0;
    for (int i = 1; i <= searchHeader.getFieldCount(); ++i) {
        int l = 0, t = 0, bw = 0, bh = 0;
        if (std::sscanf(searchHeader.getFieldOptions(i).c_str(), "%d,%d,%d,%d", &l, &t, &bw, &bh) == 4) bottom = std::max(bottom, t + bh);
    }
    // One row of fields ending at 29 stays within the fixed 62; a lowest field ending at 57 gives
    // 63, and the grid starts lower.
    const int headerHeight = std::max(kHeaderHeight, bottom + 6);
    canvas->setHeight(headerHeight);
    searchHeader.arrange();
    pager->move(0, height - kStockListPagerHeight, width, kStockListPagerHeight);
    // The grid gets what is left between header and pager, and 0 instead of a negative height in a
    // very low window.
    grid->move(0, headerHeight, width, std::max(0, height - headerHeight - kStockListPagerHeight));
    if (search) search->move(canvas->width() + 10, headerHeight - search->height() - 4, search->width(), search->height());
    if (bar) {
        bar->move(std::max(0, width - bar->width()), headerHeight - kBarHeight - 4, bar->width(), kBarHeight);
        if (forms::ListView* list = distributionList.get())
            list->move(std::max(0, width - list->width()), headerHeight, list->width(), list->height());
    }
    if (forms::ComboBox* combo = displayCombo.get()) combo->move(width - combo->width() - 3, 3, combo->width(), combo->height());
}
