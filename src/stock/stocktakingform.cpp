/*
 * Takes stock of one warehouse and turns the differences into an adjustment document. The options
 * panel picks warehouse and date, startStocktaking opens or continues a sheet, and two tabs then
 * share one grid: counts typed on the first are written by moveTickedRows, and the second lists
 * what has been counted. The warehouse chosen in the combo box and the one being counted are kept
 * apart; listing, writing, deleting and generating go by countedWarehouseId_ and the fields beside
 * it. generateAdjustmentDocument reads the stored lines afresh and gives the document a callback
 * that marks them as adjusted.
 */
#include "stock/stocktakingform.h"

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/documentdisplay.h"
#include "documents/documentgrid.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "documents/unsavedchanges.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/app.h"
#include "platform/ini.h"
#include "stock/stocktakingrules.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// These positions must match the widths and captions in initStocktakingForm and the field order in
// fillStocktakingGrid. Column 10 has width 0 and holds the line's ID, which writing and deleting
// use.
constexpr int kBookColumn = 6, kCountedColumn = 7, kDifferenceColumn = 8, kTickColumn = 9, kTakingIdColumn = 10;
constexpr int kShade = 0xECECEC;
const char* const kUncountedTab = " 未盘点表 ";
const char* const kNoWarehouseField = "盘点调整单的单据样式中没有[调整仓库]栏目，不能生成盘点调整单！";

}  // namespace

StocktakingForm::StocktakingForm()
    : forms::Window("StocktakingForm", 900, 560, "库存盘点"),
      optionsButton(add<forms::Button>("选项按钮4", 6, 6, 70, 26)),
      headerLabel(add<forms::Label>("标签1", 86, 11, 420, 20)),
      countButton(add<forms::Button>("转已盘按钮1", 640, 6, 90, 26)),
      helpButton(add<forms::SuperBtn>("超级按钮2", 740, 6, 40, 26)),
      closeButton(add<forms::Button>("关闭按钮", 790, 6, 70, 26)),
      tabs(add<forms::PageControl>("高级选择夹1", 0, 38, 900, 28)),
      searchLabel(add<forms::Label>("标签5", 220, 43, 40, 20)),
      searchBox(add<forms::EditBox>("编辑框1", 262, 41, 150, 22)),
      searchHint(add<forms::Label>("标签6", 420, 43, 300, 20)),
      grid(add<forms::EGrid>("高级表格1", 0, 66, 900, 400)),
      pagerBar(add<forms::SimpleHtml>("简单超文本框1", 0, 466, 900, 26)),
      kindLabel(add<forms::Label>("标签4", 6, 502, 240, 20)),
      kindBox(add<forms::ComboBox>("组合框_单据", 250, 499, 150, 22)),
      generateButton(add<forms::Button>("生成单据按钮2", 410, 497, 110, 26)),
      optionsPanel(add<forms::ShapeBox>("分布外形框5", 6, 34, 300, 150)),
      optionsTitle(add<forms::Label>("标签9", 10, 6, 120, 20)),
      warehouseLabel(add<forms::Label>("标签2", 10, 36, 70, 20)),
      warehouseBox(add<forms::ComboBox>("库房组合框", 84, 33, 200, 22)),
      dateLabel(add<forms::Label>("标签3", 10, 70, 70, 20)),
      dateBox(add<forms::DatePicker>("日期框1", 84, 67, 200, 22)),
      restartButton(add<forms::SuperBtn>("超级按钮_重新盘点", 10, 108, 80, 28)),
      startButton(add<forms::Button>("确定按钮2", 120, 108, 76, 28)),
      closeOptionsButton(add<forms::Button>("退出按钮3", 206, 108, 76, 28)),
      balloon(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    optionsButton.setCaption("选 项");
    countButton.setCaption("未盘转已盘");
    helpButton.setCaption("帮助");
    closeButton.setCaption("关闭");
    setClosesOnEscape(true);
    tabs.addItem(kUncountedTab);
    tabs.addItem(" 已盘点表 ");
    tabs.setTabsFillRow(false);
    searchLabel.setText("搜索：");
    searchHint.setText("可按配件编号，厂家编号，名称，型号 搜索");
    kindLabel.setText("请选择一种单据（你的盘点调整单）：");
    generateButton.setCaption("生成盘点调整单");
    optionsTitle.setText("盘点选项");
    warehouseLabel.setText("盘点仓库：");
    dateLabel.setText("盘点日期：");
    restartButton.setCaption("重新盘点");
    startButton.setCaption("确定");
    closeOptionsButton.setCaption("退出");
    // Once placed in the panel, these controls appear and disappear with it, so the other methods
    // switch only optionsPanel.
    for (forms::Control* c : {static_cast<forms::Control*>(&optionsTitle), static_cast<forms::Control*>(&warehouseLabel),
                              static_cast<forms::Control*>(&warehouseBox), static_cast<forms::Control*>(&dateLabel),
                              static_cast<forms::Control*>(&dateBox), static_cast<forms::Control*>(&restartButton),
                              static_cast<forms::Control*>(&startButton), static_cast<forms::Control*>(&closeOptionsButton)})
        c->placeIn(optionsPanel);
    optionsPanel.setVisible(false);
    // The comma expression runs the handler and then answers 0, whatever the handler did.
    on(forms::ev::Created, [this](const forms::Event&) { return initStocktakingForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutStocktakingForm(), 0; });
    // A close query answers 0 to keep the window open.
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return confirmStocktakingClose() ? 1 : 0; });
    closeButton.on(forms::ev::Clicked, [this](const forms::Event&) { return askToClose(), 0; });
    // Another warehouse may have an open sheet of its own, so the date and the restart button are
    // set anew at each change.
    warehouseBox.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return loadOpenStocktakingSheet(), 0; });
    startButton.on(forms::ev::Clicked, [this](const forms::Event&) { return startStocktaking(), 0; });
    restartButton.on(forms::ev::Clicked, [this](const forms::Event&) { return restartStocktaking(), 0; });
    closeOptionsButton.on(forms::ev::Clicked, [this](const forms::Event&) { return closeStocktakingOptions(), 0; });
    optionsButton.on(forms::ev::Clicked, [this](const forms::Event&) { return showStocktakingOptions(), 0; });
    helpButton.on(forms::ev::Clicked, [this](const forms::Event&) { return showStocktakingHelp(), 0; });
    generateButton.on(forms::ev::Clicked, [this](const forms::Event&) { return generateAdjustmentDocument(), 0; });
    countButton.on(forms::ev::Clicked, [this](const forms::Event&) { return countSelectedParts(), 0; });
    tabs.on(forms::ev::PageChanged, [this](const forms::Event&) { return queryStocktakingLists(), 0; });
    searchBox.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        if (e.a == 13) queryStocktakingLists();
        return 1;
    });
    grid.on(forms::ev::CellEditEnded, [this](const forms::Event&) { return onStocktakingCellEdited(), 0; });
    grid.on(forms::ev::LeftButtonDown, [this](const forms::Event& e) {
        optionsPanel.setVisible(false);
        balloon.move(e.a, e.b, balloon.width(), balloon.height());
        return 0;
    });
    // Page links look like "page:3": the five characters of the prefix are cut off and 3 is
    // loaded. Other links are ignored.
    pagerBar.on(forms::ev::LinkClicked, [this](const forms::Event& e) {
        if (e.text.compare(0, 5, "page:") == 0) fillStocktakingGrid(static_cast<int>(readNumber(e.text.substr(5))));
        return 0;
    });
}

// Prepares the window before any count has started: the grid's columns, the two combo boxes and a
// preselected warehouse. No list is loaded yet.
void StocktakingForm::initStocktakingForm()
{
    setupGridColumns(grid, 22, 1, {40, 90, 90, 120, 90, 80, 70, 70, 70, 50, 0},
                     {"厂家", "配件编号", "厂家编号", "配件名称", "型号", "单价", "库存数量", "盘点数量", "盈亏数量", "选中", ""});
    // A count is read when typed, as every quantity is, and is never below 0.
    grid.setColumnKind(kCountedColumn, forms::column::Number);
    grid.setColumnTakesNegative(kCountedColumn, false);
    // The visible-warehouse condition is appended directly to the filter, so its text has to bring
    // its own connective.
    genericTables.fillCombo("kfsj", warehouseBox, "MC", "XS <> '真' and SX1 = '0' and SX2 = '0'" + visibleWarehouseCondition("ID"));
    // His store's own warehouse first.
    if (warehouseBox.count() > 0) warehouseBox.setCurrentIndex(0);
    // If the operator's warehouse is not in the list, the first entry chosen above stays selected.
    selectWarehouse(operatorGoodsWarehouse());
    genericTables.fillCombo("klb", kindBox, "MC", "ID ='6'order by PX");
    // Without a started count there is nothing to list or write. startStocktaking enables the tabs
    // and the count button; queryStocktakingLists enables the other two on the counted tab.
    for (forms::Control* c : {static_cast<forms::Control*>(&tabs), static_cast<forms::Control*>(&countButton),
                              static_cast<forms::Control*>(&kindBox), static_cast<forms::Control*>(&generateButton)})
        c->setEnabled(false);
    layoutStocktakingForm();
}

// Answers for the combo box, not for the running count. "-1" stands for no selection, so
// statements built with it still get a value.
std::string StocktakingForm::chosenWarehouseId() const
{
    const int index = warehouseBox.currentIndex();
    return index < 0 ? std::string("-1") : std::to_string(warehouseBox.itemData(index));
}

// The warehouse of the started count, whatever the combo box shows now: after a start in warehouse
// 3 and a switch of the box to 5, this still gives "3" while chosenWarehouseId gives "5".
std::string StocktakingForm::countedWarehouseId() const
{
    return countedWarehouseId_.empty() ? std::string("-1") : countedWarehouseId_;
}

// Bundles warehouse, sheet ID and sheet number, so that writing and deleting lines both name the
// count they belong to.
CountInProgress StocktakingForm::countInProgress() const
{
    return {countedWarehouseId(), countedSheetId_, stocktakingSheetNo};
}

// Once a count has started its own date holds; the date box may have been changed since and serves
// only before that.
std::string StocktakingForm::countDate() const { return countedDate_.empty() ? formatDate(dateBox.value(), 0) : countedDate_; }

// An ID that is not in the list leaves the selection as it is.
void StocktakingForm::selectWarehouse(const std::string& id)
{
    for (int i = 0; i < warehouseBox.count(); ++i)
        if (std::to_string(warehouseBox.itemData(i)) == id) warehouseBox.setCurrentIndex(i);
}

// Remembers the open sheets, those with ZDYGID 0, together with the warehouse they were read for;
// restartStocktaking later passes on exactly what was shown here. While one is open the date box
// is locked to its date, because startStocktaking looks a sheet up by warehouse and date and would
// miss it under another date.
void StocktakingForm::loadOpenStocktakingSheet()
{
    shownOpenWarehouseId_ = chosenWarehouseId();
    shownOpenSheets_ = documentTables.queryList("select * from kctz where ZDYGID ='0' and KFID =" + quoteSql(shownOpenWarehouseId_));
    const RecordList& open = shownOpenSheets_;
    if (open.count() > 0) {
        dateBox.setEnabled(false);
        dateBox.setValue(platform::textToDateTime(open.at(1).get("RQ")));
        restartButton.setEnabled(true);
    } else {
        dateBox.setEnabled(true);
        dateBox.setValue(lastCurrentTime);
        restartButton.setEnabled(false);
    }
}

// Goes from the options panel to a running count: check the warehouse, look for a sheet of the
// same day, ask whether to continue it, then let startStocktakingSheet open or resume one. The
// counted fields change only after that call has not refused, so a refusal leaves the previous
// ones in place unless a restart cleared them.
void StocktakingForm::startStocktaking()
{
    if (warehouseBox.currentIndex() < 0) {
        showMessageBox("请选择库房", 0);
        return;
    }
    const std::string id = chosenWarehouseId();
    if (const std::string refused = warehousesRefusal({{"盘点仓库", id}}); !refused.empty()) {
        showMessageBox(refused, 0);
        return;
    }
    stocktakingSheetNo.clear();
    // ID and name are read before the question below, because a restart clears the combo box
    // selection.
    const std::string name = warehouseBox.itemText(warehouseBox.currentIndex());
    // Records what was seen before the question: warehouse, date and, if there is one, the newest
    // sheet's ID. startStocktakingSheet gets this record to compare with the state at the time of
    // writing.
    StocktakingStart read{id, formatDate(dateBox.value(), 0), {}};
    const std::string& date = read.date;
    // Of several sheets for the same warehouse and day only the one with the highest ID counts.
    const RecordRow newest = documentTables.queryRow("select * from kctz where KFID = " + quoteSql(id) +
                                                     " and RQ = " + quoteSql(date) + " order by ID desc limit 0,1");
    if (!genericTables.getLastError().empty()) return;
    if (newest.getId() > 0) read.newestId = newest.get("ID");
    bool continuing = false;
    // Only a sheet that is still open raises the question. Without one, or with a newest sheet
    // whose ZDYGID is no longer 0, continuing stays false and no question is asked.
    if (newest.getId() > 0 && newest.get("ZDYGID") == "0") {
        const int answer = showMessageBox("您是要继续上次盘点吗？\r\n\r\n 1.选择是：继续上次盘点。\r\n2.选择否：会清除上次操作，重新开始。\r\n3.选择取消：退出提示。", 3);
        if (answer == kMessageYes)
            continuing = true;
        else if (answer == kMessageNo) {
            // A confirmed restart leaves no warehouse chosen; a refused one starts nothing.
            if (!restartStocktaking(&newest).empty()) return;
        } else
            return;
    }
    // Checked again under the write lock: another workstation may have moved or retired the
    // warehouse, or started or restarted its count, while the question waited.
    const StartedSheet started = startStocktakingSheet(read, continuing, currentStoreId, currentOperatorName, getCurrentDateTime());
    if (!started.refusal.empty()) {
        showMessageBox(started.refusal, 0);
        return;
    }
    if (!started.insertFailure.empty()) showMessageBox(started.insertFailure, 0);
    stocktakingSheetNo = started.sheetNo;
    const std::string& sheetId = started.sheetId;
    // A restart has emptied the combo box, so the warehouse is selected again.
    selectWarehouse(id);
    // From here on the lists, writes and deletions go by these fields and no longer by the options
    // panel.
    countedWarehouseId_ = id;
    countedWarehouseName_ = name;
    countedDate_ = date;
    countedSheetId_ = sheetId;
    tabs.setEnabled(true);
    countButton.setEnabled(true);
    platform::writePrivateProfileString("盘点仓库", "最后盘点仓库ID", id, sysIniPath);
    optionsPanel.setVisible(false);
    headerLabel.setText("盘点仓库：" + name + "      盘点日期：" + date);
    // Item 1 is the counted list, so a continued count first shows what it already holds. Item 0
    // is where counts are typed.
    tabs.setCurrentItem(1);
    queryStocktakingLists();
}

// Discards the open sheets of the chosen warehouse after a confirmation. A returned text is the
// error from restartStocktakingSheets; in that case the counted fields stay as they were.
std::string StocktakingForm::restartStocktaking(const RecordRow* asked)
{
    if (showMessageBox("请确认是否清除以前的盘点数据，重新进行盘点吗？", 4) != kMessageYes) return {};
    const std::string id = chosenWarehouseId();
    // The remembered sheets are used only if they were read for this same warehouse; otherwise the
    // list starts empty.
    RecordList shown = id == shownOpenWarehouseId_ ? shownOpenSheets_ : RecordList();
    // The sheet the operator was just asked about joins the list unless it is already there: with
    // 12 remembered, asking about 15 gives 12 and 15, and asking about 12 changes nothing.
    if (asked && asked->getId() > 0) {
        bool listed = false;
        for (const RecordRow& sheet : shown) listed = listed || sheet.get("ID") == asked->get("ID");
        if (!listed) shown.add(*asked);
    }
    const std::string error = restartStocktakingSheets(id, shown);
    if (!error.empty()) {
        showMessageBox(error, 0);
        // What the other workstation did shows at once: its open sheet and its date.
        loadOpenStocktakingSheet();
        return error;
    }
    // Restarting a warehouse other than the one being counted leaves the running count alone.
    if (id == countedWarehouseId_) {
        // Its count is gone: nothing may be counted into it until the next start.
        countedWarehouseId_.clear();
        countedWarehouseName_.clear();
        countedDate_.clear();
        countedSheetId_.clear();
        headerLabel.setText(std::string());
    }
    platform::writePrivateProfileString("盘点仓库", "最后盘点仓库ID", "", sysIniPath);
    // With no selection chosenWarehouseId gives "-1", so the reload below asks for that ID instead
    // of the warehouse just cleared.
    warehouseBox.setCurrentIndex(-1);
    loadOpenStocktakingSheet();
    queryStocktakingLists();
    return {};
}

// With no warehouse selected, the one of the newest sheet is proposed. The open sheets are read
// again each time the panel is shown, since they may have changed since the last look.
void StocktakingForm::showStocktakingOptions()
{
    if (warehouseBox.currentIndex() < 0) {
        const std::string newest = genericTables.lookupValue("kctz", "KFID", " order by ID desc ");
        if (readNumber(newest) > 0)
            for (int i = 0; i < warehouseBox.count(); ++i)
                if (std::to_string(warehouseBox.itemData(i)) == newest) warehouseBox.setCurrentIndex(i);
    }
    loadOpenStocktakingSheet();
    optionsPanel.setVisible(true);
}

void StocktakingForm::closeStocktakingOptions() { optionsPanel.setVisible(false); }

// stocktakingBusy is 1 while generateAdjustmentDocument fills the document from this window's
// fields; closing is refused for that time.
bool StocktakingForm::canCloseStocktakingForm() const { return stocktakingBusy != 1; }

// The tick column is a check box only on the uncounted tab. On the other tab the count column
// holds stored values, which must not be taken for unsaved typing.
bool StocktakingForm::holdsTypedCounts() const
{
    if (grid.columnKind(kTickColumn) != forms::column::CheckBox) return false;
    for (int r = 1; r < grid.rowCount(); ++r)
        if (!grid.cellText(r, kCountedColumn).empty()) return true;
    return false;
}

// A busy window refuses without a question. Otherwise the operator is asked only when typed counts
// would be lost, and anything but yes keeps the window open.
bool StocktakingForm::confirmStocktakingClose()
{
    if (!canCloseStocktakingForm()) return false;
    return !holdsTypedCounts() || showMessageBox(kUnsavedChangesQuestion, 4) == kMessageYes;
}

// Stacks the parts from top to bottom, each starting where the one above ends. With a client
// height of 560, tabs ending at 66 and a pager of 26, the grid gets 434, the pager stands at 500
// and the bottom bar begins at 526. The grid keeps at least 40.
void StocktakingForm::layoutStocktakingForm()
{
    const int w = clientWidth();
    tabs.setWidth(w);
    const int gridTop = tabs.top() + tabs.height();
    const int bottomBar = 34, pager = pagerBar.height();
    grid.move(0, gridTop, w, std::max(40, clientHeight() - gridTop - pager - bottomBar));
    pagerBar.move(0, grid.top() + grid.height(), w, pager);
    const int barTop = pagerBar.top() + pager;
    kindLabel.setTop(barTop + 8);
    kindBox.setTop(barTop + 5);
    generateButton.setTop(barTop + 3);
}

// Switches the shared grid between its two uses, then loads the first page. Other methods tell the
// tabs apart by what is set here, the kind of the tick column and the caption of countButton, so
// these must change together with the list.
void StocktakingForm::queryStocktakingLists()
{
    const std::string id = countedWarehouseId();
    const int last = grid.colCount() - 1;
    if (tabs.currentItem() == 0) {
        kindBox.setEnabled(false);
        generateButton.setEnabled(false);
        grid.setEditable(true);
        // Everything is locked first and then the count and tick columns are opened; the other way
        // round the lock would cover them too. Row 0 is included because fillStocktakingGrid reads
        // its marks to decide on shading.
        grid.setReadOnly(0, 0, grid.rowCount() - 1, last, true);
        grid.setReadOnly(0, kCountedColumn, grid.rowCount() - 1, kCountedColumn, false);
        grid.setReadOnly(0, kTickColumn, grid.rowCount() - 1, kTickColumn, false);
        grid.setColumnKind(kTickColumn, forms::column::CheckBox);
        grid.setColumnWidth(kTickColumn, 40);
        countButton.setCaption("未盘转已盘");
        setCaption("库存调整 - - 未盘点表");
        stocktakingPageQuery.setSql(uncountedListStatement(id, searchBox.text()));
    } else if (tabs.currentItem() == 1) {
        kindBox.setEnabled(true);
        generateButton.setEnabled(true);
        grid.setReadOnly(0, 0, grid.rowCount() - 1, last, true);
        countButton.setCaption("已盘删除");
        setCaption("库存调整 - - 已盘点表");
        grid.setColumnWidth(kTickColumn, 0);
        grid.setColumnKind(kTickColumn, forms::column::Text);
        // The search text is not part of this list; it narrows the uncounted one only.
        stocktakingPageQuery.setSql(countedListStatement(id));
    } else {
        grid.setRowCount(1);
        return;
    }
    fillStocktakingGrid(0);
}

// Loads one page into the grid; a page below 1 counts as page 1, which is how the 0 from
// queryStocktakingLists works. Rows are replaced, so counts typed but not yet written are gone
// after a page change.
void StocktakingForm::fillStocktakingGrid(int page)
{
    showWaitWindow(this);
    grid.setRowCount(1);
    stocktakingPageQuery.setPageSize(100);
    stocktakingPageQuery.setPage(page < 1 ? 1 : page);
    Pager pager = genericTables.loadPage(stocktakingPageQuery);
    const bool ticking = grid.columnKind(kTickColumn) == forms::column::CheckBox;
    for (const RecordRow& row : pager.rows()) {
        const int r = listwindow::appendGridRow(grid);
        // The name at index c - 1 belongs to column c: BH goes to 1, Qty to the book column 6, SL
        // to the counted column 7 and JE to 8.
        const char* fields[] = {"BH", "PJCB", "MC", "XH", "Price", "Qty", "SL", "JE"};
        for (int c = 1; c <= 8; ++c) grid.setCellText(r, c, row.get(fields[c - 1]));
        // On the counted tab the difference is worked out from SL and Qty and replaces the JE
        // value just written.
        if (!ticking) grid.setCellText(r, kDifferenceColumn, countDifference(row.get("SL"), row.get("Qty")));
        grid.setCellText(r, kTakingIdColumn, row.get("ID"));
    }
    // Shading follows the read-only mark of the header cell and runs after the rows exist, since
    // it colours cell by cell.
    for (int c = 0; c < grid.colCount(); ++c)
        if (grid.cellMarkedReadOnly(0, c))
            for (int r = 1; r < grid.rowCount(); ++r) grid.setCellBackground(r, c, kShade);
    pagerBar.setContent(renderPagerHtml(pager));
    // Fitting may change the pager's height, which layoutStocktakingForm reads, so the layout
    // comes after it.
    listwindow::fitPagerBar(pagerBar, 26);
    layoutStocktakingForm();
    hideWaitWindow();
}

// Keeps count, difference and tick of a row in line after an edit. A new difference ticks the row
// by itself, and ticking by hand is undone where there is nothing to adjust.
void StocktakingForm::onStocktakingCellEdited()
{
    const int r = grid.focusRow(), c = grid.focusCol();
    if (r < 1) return;
    // A blank cell means not counted, which differs from a typed 0, so it is handled before any
    // number is read.
    if (c == kCountedColumn && grid.cellText(r, c).find_first_not_of(" \t") == std::string::npos) {
        // An emptied count has no difference left to adjust.
        grid.setCellText(r, kDifferenceColumn, std::string());
        grid.setCellChecked(r, kTickColumn, false);
    } else if (c == kCountedColumn) {
        const std::string difference = countDifference(grid.cellText(r, c), grid.cellText(r, kBookColumn));
        grid.setCellText(r, kDifferenceColumn, difference);
        // The small limit keeps leftovers of binary fractions from passing as a difference: 0.1 +
        // 0.2 - 0.3 comes to about 0.00000000000000006, not 0.
        if (std::fabs(readNumber(difference)) > 0.0000001)
            grid.setCellChecked(r, kTickColumn, true);
        else
            showBalloonTip(grid, balloon, "您输入的信息无需调整");
    } else if (c == kTickColumn && std::fabs(readNumber(grid.cellText(r, kDifferenceColumn))) <= 0.0000001) {
        showMessageBox("无调整数据！", 0);
        grid.setCellChecked(r, kTickColumn, false);
    }
}

// The button's caption decides the action. queryStocktakingLists sets it, so a changed wording has
// to be changed in both places.
void StocktakingForm::countSelectedParts()
{
    if (countButton.caption() == "未盘转已盘")
        moveTickedRows();
    else if (countButton.caption() == "已盘删除")
        deleteCountedRow();
}

// Writes the ticked rows of the page on screen to the running count. Rows on other pages are not
// in the grid and are not touched.
void StocktakingForm::moveTickedRows()
{
    if (countedWarehouseId_.empty()) {
        showMessageBox("请选择库房", 0);
        return;
    }
    if (showMessageBox("确定进行盘点吗？", 4) != kMessageYes) return;
    // The two vectors run in parallel: lines[i] was read from grid row rows[i]. This is how the
    // positions in outcome.written lead back to grid rows.
    std::vector<int> rows;
    std::vector<CountedLine> lines;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (!grid.cellChecked(r, kTickColumn)) continue;
        rows.push_back(r);
        lines.push_back({grid.cellText(r, kTakingIdColumn), grid.cellText(r, kBookColumn), grid.cellText(r, kCountedColumn),
                         grid.cellText(r, kDifferenceColumn), grid.cellText(r, 1)});
    }
    if (lines.empty()) {
        showMessageBox("请把需要转换的数据设置为选中状态！", 0);
        return;
    }
    // Only part of the lines may be written. With rows 2, 5 and 7 and positions 0 and 2 written,
    // row 7 is deleted before row 2; deleting 2 first would move 7 up to 6, and the wrong row
    // would go.
    const CountedLinesOutcome outcome = writeCountedLines(lines, countInProgress(), countDate(), currentStoreId);
    // The rows written leave the list, the last first; those left out keep what was typed.
    for (auto at = outcome.written.rbegin(); at != outcome.written.rend(); ++at) grid.deleteRow(rows[*at]);
    if (!outcome.message.empty()) showMessageBox(outcome.message, 0);
}

// Deletes the line in the focused row, one at a time, by the ID in the hidden column. The row
// leaves the grid only when the stored line could be deleted; on an error it stays and the message
// is shown.
void StocktakingForm::deleteCountedRow()
{
    if (showMessageBox("确定删除已盘点数据吗？", 4) != kMessageYes) return;
    const int r = grid.focusRow();
    if (r < 1) {
        showMessageBox("请选择要删除数据！", 0);
        return;
    }
    const std::string error = deleteCountedLines(grid.cellText(r, kTakingIdColumn), countInProgress());
    if (error.empty())
        grid.deleteRow(r);
    else
        showMessageBox(error, 0);
}

void StocktakingForm::showStocktakingHelp()
{
    balloon.showAt(-1, -1,
                   "第一步：点开[选项]，选择盘点仓库和盘点日期后按[确定]。\r\n\r\n"
                   "第二步：选择[未盘点表]输入盘点数量，系统自动计算盈亏数量。输入完成点[未盘转已盘]。\r\n\r\n"
                   "第三步：选择盘点调整单后点[生成盘点调整单]。在弹出的盘点单中如果没有问题直接点保存。");
}

// Opens a document of the chosen kind and fills it with the adjustment lines of the counted
// warehouse. The grid serves only as a first check; the values come from the database.
void StocktakingForm::generateAdjustmentDocument()
{
    if (grid.rowCount() < 2) {
        showMessageBox("无保存数据！", 0);
        return;
    }
    if (kindBox.currentIndex() < 0) {
        showMessageBox("请选择需要保存的单据！", 0);
        return;
    }
    // The lines as stored now: another workstation may have adjusted or deleted what this grid shows.
    std::vector<GuardedRow> sources;
    // sources receives the rows the adjustment was built from; they are needed again when the
    // document calls sourceMarks.
    const RecordList adjustment = adjustmentLines(countedWarehouseId(), &sources);
    // Nothing left to adjust: the message tells of an adjustment already made, if there is one,
    // and the list is reloaded so that it no longer shows outdated lines.
    if (adjustment.count() == 0) {
        const std::string made = adjustmentMadeMessage(countedWarehouseId());
        showMessageBox(made.empty() ? "无保存数据！" : made, 0);
        queryStocktakingLists();
        return;
    }
    // The document window is opened by name and takes its kind and ID from these variables, so
    // both are set first. The ID is emptied so that none from an earlier document remains.
    documentKindId = std::to_string(kindBox.itemData(kindBox.currentIndex()));
    documentId.clear();
    // A window that opened nothing (a right refused) leaves the newest document window as it was.
    const GenericDocumentForm* before = GenericDocumentForm::newestLoaded();
    openWindow("GenericDocumentForm", {WindowPlacement::Owned, nullptr, ""});
    // Pending events are handled before newestLoaded is asked, so that the new window can finish
    // loading.
    forms::pumpEvents();
    GenericDocumentForm* document = GenericDocumentForm::newestLoaded();
    if (!document || document == before) return;
    GenericDocumentState& doc = document->doc;
    const int warehouseField = doc.fieldPanel.findField("KFID");
    if (warehouseField <= 0) {
        // The adjustment would post to another warehouse than the one counted.
        document->close();
        showMessageBox(kNoWarehouseField, 0);
        return;
    }
    // Blocks closing until the reset at the end. There is no return in between; one added later
    // would have to reset the flag, or this window could not be closed any more.
    stocktakingBusy = 1;
    forms::EGrid& lines = document->高级表格配件;
    // Grid rows and source line IDs are emptied together, because appendDocumentGridRow works on
    // both.
    lines.setRowCount(1);
    doc.rowSourceLineIds.clear();
    const int partColumn = lines.colCount() - 1;
    for (const RecordRow& part : adjustment) {
        const int row = appendDocumentGridRow(lines, doc.rowSourceLineIds);
        lines.setCellText(row, 0, std::to_string(row));
        // Grid column k shows the field named by LM in entry k of gridColumns, so the value is
        // fetched by that key whatever columns the document kind has. Tick columns take no value
        // from the part.
        for (long long k = 1; k <= doc.gridColumns.count(); ++k) {
            const std::string key = doc.gridColumns.at(k).get("LM");
            if (!isDocumentTickColumn(key)) lines.setCellText(row, static_cast<int>(k), part.get(key));
        }
        // The last column takes the part record's ID rather than a visible value.
        lines.setCellText(row, partColumn, std::to_string(part.getId()));
    }
    // One more row without values follows the last part.
    appendDocumentGridRow(lines, doc.rowSourceLineIds);
    const auto& fields = doc.fieldPanel.fields();
    // Each field with key KFID gets the counted warehouse, name and ID together. The vector counts
    // from 0 and the setters from 1, so fields[2] is field 3.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].key == "KFID") {
            doc.fieldPanel.setFieldText(static_cast<int>(i) + 1, countedWarehouseName_);
            doc.fieldPanel.setFieldId(static_cast<int>(i) + 1, countedWarehouseId());
        }
    // Totals are computed only now, when the lines and the warehouse are in place.
    document->recomputeDocumentTotals();
    // The callback outlives this method, so it holds its own copy of sources; a reference would
    // point to a local that is gone by the time it is called.
    doc.sourceMarks = [sources](const std::string& reference, const RecordList& saved, std::vector<std::string>& statements) {
        return markCountedLinesAdjusted(sources, reference, saved, statements);
    };
    stocktakingBusy = 0;
}
