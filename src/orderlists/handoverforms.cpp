/*
 * Runs two windows of the order hand-over: one searches pending repair orders page by page and
 * sends the ticked ones to a chosen store, the other lists the orders waiting for the operator's
 * store and receives the ticked ones. Each window keeps the records it read in listedOrders_,
 * keyed by ID, beside the grid that shows a few of their columns. The ticked IDs lead back to
 * those records, which go to the handover functions as the state to compare with the stored one. A
 * list must therefore be loaded before its orders can be handed over, and grid and records must
 * change together.
 */
#include "orderlists/handoverforms.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "common/toolbar/toolbarimages.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "orderlists/handover.h"
#include "orderlists/salesinstallationform.h"
#include "orderlists/tickgrid.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/keys.h"

#include <QCursor>
#include <QPoint>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The current search: searchStoreDispatchOrders sets its SQL, fillStoreDispatchPage its page.
// Paging and the re-reading of single orders after a dispatch reuse that SQL, so they follow the
// last search and not what the boxes hold now. It stands outside the window, so its content
// outlasts it.
PageQuery storeDispatchQuery;

namespace {

// One row per record: the keys into columns 1 onwards, the ID into the last column.
void appendRows(forms::EGrid& grid, const RecordList& rows, std::initializer_list<const char*> keys)
{
    // The keys fill the columns from 1 on and must stop short of the last, which is set up with
    // width 0 and carries the ID. With the dispatch window's eight columns, six keys fill 1 to 6
    // and the ID goes to 7.
    const int last = grid.colCount() - 1;
    for (const RecordRow& row : rows) {
        const int r = grid.rowCount();
        grid.setRowCount(r + 1);
        int c = 1;
        for (const char* key : keys) grid.setCellText(r, c++, row.get(key));
        grid.setCellText(r, last, row.get("ID"));
    }
    lockAllButTicks(grid);
}

// Starts at row 1, since row 0 holds the column titles.
void tickAll(forms::EGrid& grid, bool ticked)
{
    for (int r = 1; r < grid.rowCount(); ++r) grid.setCellChecked(r, 0, ticked);
}

}  // namespace

StoreDispatchForm::StoreDispatchForm()
    : forms::Window("StoreDispatchForm", 900, 560, "派单"),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 4, 4, 200, 552)),
      树型框1(add<forms::TreeBox>("树型框1", 2, 2, 190, 510)),
      标签1(add<forms::Label>("标签1", 214, 12, 80, 20)),
      编辑框1(add<forms::EditBox>("编辑框1", 296, 9, 200, 24)),
      选择框改派(add<forms::CheckBox>("选择框改派", 508, 10, 140, 22)),
      超级按钮1搜索(add<forms::SuperBtn>("超级按钮1搜索", 656, 8, 70, 26)),
      高级表格1(add<forms::EGrid>("高级表格1", 210, 42, 686, 452)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 210, 496, 686, 24)),
      超级按钮1确定(add<forms::SuperBtn>("超级按钮1确定", 786, 524, 100, 30)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    高级选择夹1.addItem("派单 到 门店");
    树型框1.placeIn(高级选择夹1, 0);
    标签1.setText("模糊查询工单");
    选择框改派.setCaption("显示需要改派工单");
    超级按钮1搜索.setCaption("搜索");
    超级按钮1确定.setCaption("确定派单");
    fitPagerBar(简单超文本框1);
    高级表格1.setEditable(true);
    setClosesOnEscape(true);

    on(forms::ev::Created, [this](const forms::Event&) { onStoreDispatchFormCreated(); return 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { layoutStoreDispatch(); return 0; });
    简单超文本框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) { onStoreDispatchPageLink(e.text); return 0; });
    编辑框1.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        onStoreDispatchSearchKey(e.a);
        return 1;
    });
    标签1.on(forms::ev::LeftButtonDown, [this](const forms::Event&) { showStoreDispatchSearchHint(); return 0; });
    超级按钮1搜索.on(forms::ev::Clicked, [this](const forms::Event&) { searchStoreDispatchOrders(); return 0; });
    超级按钮1确定.on(forms::ev::Clicked, [this](const forms::Event&) { dispatchOrdersToStore(); return 0; });
}

// Prepares the grid and the store tree but reads no orders: the list stays empty until a search.
// Each tree item carries its store's ID as its value, which the dispatch later writes into the
// orders. When the stores can't be read, the text is shown and the window closes, as nothing could
// be chosen.
void StoreDispatchForm::onStoreDispatchFormCreated()
{
    showWaitWindow(this);
    // The order number first, as the receiving store's list shows it.
    setupGridColumns(高级表格1, 22, 1, {40, 100, 110, 100, 150, 70, 70, 0},
                     {"", "单号", "客户名称", "电话", "地址", "信息来源", "保修", "ID"});
    高级表格1.setColumnKind(0, forms::column::CheckBox);
    树型框1.clear();
    const RecordList stores = masterTables.listStores(" where XS <> '真'");
    const std::string failure = genericTables.getLastError();
    if (failure.empty())
        for (const RecordRow& row : stores) 树型框1.insertItem(-1, row.get("MC"), static_cast<int>(row.getId()));
    树型框1.setSelectedIndex(-1);
    // The operator starts by typing a search; the tree is clicked to choose.
    编辑框1.setFocus();
    hideWaitWindow();
    if (!failure.empty()) {
        showMessageBox(failure);
        close();
    }
}

// Places the tree at the left and stacks the rest from the bottom up: button, pager bar, then the
// grid in what remains. In a client area of 900 by 560, with the sizes set at creation, left is
// 210, width 686, buttonTop 524, the bar's top 494 and the grid 450 high from 42, which leaves 2
// above the bar. The std::max calls keep a small window from giving tiny or negative sizes.
void StoreDispatchForm::layoutStoreDispatch()
{
    const int w = clientWidth(), h = clientHeight();
    高级选择夹1.move(4, 4, 高级选择夹1.width(), std::max(100, h - 8));
    const int treeTop = 高级选择夹1.pageTop() + 2;
    树型框1.move(2, treeTop, 高级选择夹1.width() - 8, std::max(60, 高级选择夹1.height() - treeTop - 4));
    const int left = 高级选择夹1.left() + 高级选择夹1.width() + 6, width = std::max(200, w - left - 4);
    const int buttonTop = h - 超级按钮1确定.height() - 6;
    超级按钮1确定.move(left + width - 超级按钮1确定.width() - 6, buttonTop, 超级按钮1确定.width(), 超级按钮1确定.height());
    简单超文本框1.move(left, buttonTop - 30, width, 24);
    高级表格1.move(left, 42, width, std::max(60, 简单超文本框1.top() - 44));
}

// Loads a page when the link starts with "page:" and pageLinkTarget accepts it; other links do
// nothing.
void StoreDispatchForm::onStoreDispatchPageLink(const std::string& link)
{
    int page = 0;
    if (link.compare(0, 5, "page:") == 0 && pageLinkTarget(link, page)) fillStoreDispatchPage(page);
}

void StoreDispatchForm::onStoreDispatchSearchKey(int keyCode)
{
    if (keyCode == forms::vk::Return) searchStoreDispatchOrders();
}

void StoreDispatchForm::showStoreDispatchSearchHint()
{
    const QPoint at = QCursor::pos();
    气球提示框1.showAt(at.x(), at.y(), kTickListSearchHint);
}

void StoreDispatchForm::searchStoreDispatchOrders()
{
    高级表格1.setRowCount(1);
    storeDispatchQuery.setSql(handover::dispatchSearchSql(选择框改派.checked(), 编辑框1.text()));
    fillStoreDispatchPage(0);
}

void StoreDispatchForm::fillStoreDispatchPage(int page)
{
    showWaitWindow(this);
    // appendRows adds below what is there, so the old page must go first. If the load then fails,
    // the grid stays empty while listedOrders_ and pager_ still hold the earlier page.
    高级表格1.setRowCount(1);
    storeDispatchQuery.setPage(page);
    Pager pager = genericTables.loadPage(storeDispatchQuery);
    const std::string failure = dbConnection.getLastError();
    if (!failure.empty()) {
        hideWaitWindow();
        showMessageBox(failure);
        return;
    }
    listedOrders_.clear();
    // The whole record is kept, not just the six columns shown, because the guard of a dispatch
    // compares the columns as they were read.
    for (const RecordRow& row : pager.rows()) listedOrders_[row.get("ID")] = row;
    appendRows(高级表格1, pager.rows(), {"BH", "KHXM", "GDDH", "LXDZ", "XXLY", "BX"});
    简单超文本框1.setContent(renderPagerHtml(pager));
    pager_ = std::move(pager);
    hideWaitWindow();
}

// Sends the ticked orders to the selected store after a confirmation, then brings the grid in line
// without reloading it: dispatched rows go, left-out rows are read again. A failure returns before
// the grid is touched, so the ticks remain for another try.
void StoreDispatchForm::dispatchOrdersToStore()
{
    const int store = 树型框1.selectedIndex();
    if (store < 0) {
        showMessageBox("您还没有选择门店信息！");
        return;
    }
    const std::vector<std::string> ids = tickedGridIds(高级表格1);
    if (ids.empty()) {
        showMessageBox("您还没有选择需要派的工单！");
        return;
    }
    const std::string storeName = 树型框1.itemCaption(store);
    if (showMessageBox("确定要派单到门店：" + storeName + " 吗？", kMessageYesNo) != kMessageYes) return;
    std::vector<GuardedRow> listed;
    listed.reserve(ids.size());
    for (const std::string& id : ids) listed.push_back(handover::listedForStoreDispatch(listedOrders_[id]));
    const GuardOutcome outcome =
        handover::dispatchToStore(listed, std::to_string(树型框1.itemValue(store)), storeName, formatDate(getCurrentDateTime(), 2));
    if (!outcome.failure.empty()) {
        showMessageBox(outcome.failure);
        return;
    }
    const std::vector<std::string> dispatched = heldIds(listed, outcome);
    const int last = 高级表格1.colCount() - 1;
    int removed = 0;
    // From the bottom up, because deleting a row moves those below it up: after row 3 goes, the
    // old row 4 is row 3 and has already been handled.
    for (int r = 高级表格1.rowCount() - 1; r >= 1; --r) {
        if (!高级表格1.cellChecked(r, 0)) continue;
        const std::string id = 高级表格1.cellText(r, last);
        const bool went = std::find(dispatched.begin(), dispatched.end(), id) != dispatched.end();
        bool leftOut = false;
        // outcome.changed holds positions in listed, not grid rows, so the two are matched by ID.
        for (std::size_t i : outcome.changed) leftOut = leftOut || listed[i].id == id;
        if (!went && !leftOut) continue;
        // One left out shows as it stands now, unticked, or leaves the list when it no longer waits here.
        RecordRow now;
        if (leftOut) {
            // Adding the ID to the search's own statement asks whether the order still belongs in
            // this list. This works because the search's conditions are joined by "and", with its
            // "or" terms inside parentheses; a bare "or" would let other orders through.
            now = genericTables.queryFirst(storeDispatchQuery.getSql() + " and ID = " + quoteSql(id));
            // When the re-read fails, the row stays as it was, still ticked, rather than being
            // taken for one that no longer matches.
            if (!genericTables.getLastError().empty()) continue;
        }
        if (now.getId() > 0) {
            // The fresh record replaces the old one, so that a second dispatch is compared with
            // what the row now shows and isn't refused for the same change again.
            listedOrders_[id] = now;
            int c = 1;
            for (const char* key : {"BH", "KHXM", "GDDH", "LXDZ", "XXLY", "BX"}) 高级表格1.setCellText(r, c++, now.get(key));
            高级表格1.setCellChecked(r, 0, false);
            continue;
        }
        listedOrders_.erase(id);
        高级表格1.deleteRow(r);
        ++removed;
    }
    // The count follows the rows that went; a page they emptied shows the orders after them.
    pager_.setTotal(std::max(0, pager_.getTotal() - removed));
    // The emptied page may have been the last one, hence the clamp. If 20 orders fit a page and
    // the only one on page 3 of 41 went, the total is 40 and page 2 is loaded. The inner std::max
    // keeps the upper bound from falling below 1, which std::clamp doesn't allow.
    if (removed > 0 && 高级表格1.rowCount() <= 1 && pager_.getTotal() > 0)
        fillStoreDispatchPage(std::clamp(pager_.getCurrentPage(), 1, std::max(1, pager_.getPageCount())));
    else
        简单超文本框1.setContent(renderPagerHtml(pager_));
    showMessageBox(handover::dispatchMessage(dispatched.size(), storeName, outcome.changedMessage()));
}

OrderReceiveForm::OrderReceiveForm()
    : forms::Window("OrderReceiveForm", 700, 460, "接单窗口"),
      工具条1(add<forms::ToolBar>("工具条1", 0, 0, 700, 34)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 36, 700, 424))
{
    工具条1.setImageList(toolbarImages());
    // Separators count in the index a click reports, so the buttons are 1, 3, 4 and 6.
    // receiveDispatchedOrder tests these numbers; adding or moving an item here means changing
    // them there.
    工具条1.addSeparator();
    工具条1.addButton(" 接单 ", 5);
    工具条1.addSeparator();
    工具条1.addButton("全选");
    工具条1.addButton("反选");
    工具条1.addSeparator();
    工具条1.addButton("退出");
    高级表格1.setEditable(true);
    setClosesOnEscape(true);

    on(forms::ev::Created, [this](const forms::Event&) { loadReceivableOrders(); return 0; });
    on(forms::ev::Resized, [this](const forms::Event&) {
        工具条1.move(0, 0, clientWidth(), 工具条1.height());
        高级表格1.move(0, 工具条1.height() + 2, clientWidth(), clientHeight() - 工具条1.height() - 2);
        return 0;
    });
    工具条1.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { receiveDispatchedOrder(e.a); return 0; });
}

// Runs when the window opens and again after each receipt, setting up the grid anew before it
// reads. Without a store there is no statement to run and the list stays empty.
void OrderReceiveForm::loadReceivableOrders()
{
    setupGridColumns(高级表格1, 22, 1, {40, 100, 100, 80, 150, 150, 0}, {"", "单号", "姓名", "电话", "地址", "牌名型号", "id"}, false,
                     true);
    高级表格1.setColumnKind(0, forms::column::CheckBox);
    const std::string sql = handover::receivableOrdersSql(currentStoreId);
    if (sql.empty()) return;
    const RecordList orders = documentTables.queryList(sql);
    const std::string failure = dbConnection.getLastError();
    if (!failure.empty()) {
        showMessageBox(failure);
        return;
    }
    listedOrders_.clear();
    for (const RecordRow& row : orders) listedOrders_[row.get("ID")] = row;
    appendRows(高级表格1, orders, {"BH", "KHXM", "GDDH", "LXDZ", "DQPP"});
}

// Handles the toolbar by button index: 3 and 4 set the ticks, 1 receives, and what remains closes
// the window.
void OrderReceiveForm::receiveDispatchedOrder(int index)
{
    if (index == 3 || index == 4) {
        tickAll(高级表格1, index == 3);
        return;
    }
    if (index != 1) {
        close();
        return;
    }
    const std::vector<std::string> ids = tickedGridIds(高级表格1);
    if (ids.empty()) {
        showMessageBox("您还没有选择要接收的工单！");
        return;
    }
    std::vector<RecordRow> listed;
    listed.reserve(ids.size());
    // Looks up with find, so that an ID without a record is passed over; indexing the map would
    // add an empty record and send it along.
    for (const std::string& id : ids)
        if (auto at = listedOrders_.find(id); at != listedOrders_.end()) listed.push_back(at->second);
    const handover::ReceiptOutcome outcome =
        handover::receiveOrders(listed, currentStoreId, currentOperatorId, formatDate(getCurrentDateTime(), 2));
    if (!outcome.failure.empty()) {
        showMessageBox(outcome.failure);
        return;
    }
    showMessageBox(handover::receiptMessage(outcome));
    // The whole list is read again rather than edited row by row, so orders left out show their
    // present state or disappear, and newly dispatched ones appear.
    loadReceivableOrders();
    // An empty grid doesn't prove that nothing waits, since the reload may have failed. The called
    // function therefore asks the database itself before it marks the tab.
    if (高级表格1.rowCount() <= 1) handover::markReceiptTabIdleWhenNothingWaits(currentStoreId);
}

// Ties each window's name to a function that builds a new instance per request and ignores the
// request's content. A window can be opened by its name through the registry only once this has
// run.
void registerHandOverWindows()
{
    registerWindow("StoreDispatchForm", [](const WindowRequest&) { return std::make_unique<StoreDispatchForm>(); });
    registerWindow("OrderReceiveForm", [](const WindowRequest&) { return std::make_unique<OrderReceiveForm>(); });
    registerWindow("SalesInstallationForm", [](const WindowRequest&) { return std::make_unique<SalesInstallationForm>(); });
}
