/*
 * Edits the opening figures of one part, partner or account, with only the page of its kind
 * enabled. openingBalanceItemId and openingBalanceKind must be set before the window is created,
 * since the Created handler loads by them. Loading fills the boxes, openingBalanceRecord and the
 * snapshot shownOpening_; saving checks the boxes and posts the record against that snapshot.
 * shownFigures_ holds the box texts as last read or posted, and comparing it with typedFigures
 * decides whether closing or changing the warehouse has to ask first.
 */
#include "finance/openingbalanceeditform.h"

#include "common/dates.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "finance/openingbalance.h"
#include "finance/openingbalancelistform.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

constexpr int kOpeningRed = 0x0000FF;
const char* const kItemPrefix = "调整对象：　";

}  // namespace

OpeningBalanceEditForm::OpeningBalanceEditForm()
    : forms::Window("OpeningBalanceEditForm", 380, 310, "期初设置"),
      itemLabel(add<forms::Label>("标签8", 12, 8, 350, 22)),
      pages(add<forms::PageControl>("高级选择夹1", 8, 34, 360, 170)),
      warehouseLabel(add<forms::Label>("标签1", 16, 12, 100, 22)),
      warehouseBox(add<forms::ComboBox>("组合框1", 120, 10, 200, 24)),
      newLabel(add<forms::Label>("标签2", 16, 44, 100, 22)),
      newQuantityBox(add<forms::EditBox>("编辑框新数量", 120, 42, 200, 24)),
      oldLabel(add<forms::Label>("标签3", 16, 76, 100, 22)),
      oldQuantityBox(add<forms::EditBox>("编辑框旧数量", 120, 74, 200, 24)),
      costLabel(add<forms::Label>("标签4", 16, 108, 100, 22)),
      costBox(add<forms::EditBox>("编辑框成本", 120, 106, 200, 24)),
      receivableLabel(add<forms::Label>("标签5", 16, 24, 100, 22)),
      receivableBox(add<forms::EditBox>("编辑框应收款", 120, 22, 200, 24)),
      payableLabel(add<forms::Label>("标签6", 16, 64, 100, 22)),
      payableBox(add<forms::EditBox>("编辑框应付款", 120, 62, 200, 24)),
      amountLabel(add<forms::Label>("标签7", 16, 40, 100, 22)),
      amountBox(add<forms::EditBox>("编辑框5", 120, 38, 200, 24)),
      noticeLabel(add<forms::Label>("标签9", 12, 210, 350, 22)),
      okButton(add<forms::Button>("按钮确定", 180, 240, 86, 28)),
      cancelButton(add<forms::Button>("按钮取消", 276, 240, 86, 28))
{
    pages.addItem("配件");
    pages.addItem("客户");
    pages.addItem("帐户");
    // Pairs each label and box with its page. A control added to a page needs an entry here, or it
    // is neither placed on the page nor moved below the tab row.
    const std::pair<forms::Control*, int> placed[] = {
        {&warehouseLabel, opening::kPart},     {&warehouseBox, opening::kPart},       {&newLabel, opening::kPart},
        {&newQuantityBox, opening::kPart},     {&oldLabel, opening::kPart},           {&oldQuantityBox, opening::kPart},
        {&costLabel, opening::kPart},          {&costBox, opening::kPart},            {&receivableLabel, opening::kPartner},
        {&receivableBox, opening::kPartner},   {&payableLabel, opening::kPartner},    {&payableBox, opening::kPartner},
        {&amountLabel, opening::kAccount},     {&amountBox, opening::kAccount}};
    for (const auto& [control, page] : placed) {
        control->placeIn(pages, page);
        // The positions given count from the top of the page, below the tab row.
        control->setTop(control->top() + pages.pageTop());
    }
    warehouseLabel.setText("库房名称");
    newLabel.setText("期初新件数量");
    oldLabel.setText("期初旧件数量");
    costLabel.setText("期初成本单价");
    receivableLabel.setText("期初应收款");
    payableLabel.setText("期初应付款");
    amountLabel.setText("期初金额");
    noticeLabel.setText(std::string(kOpeningUsedText));
    noticeLabel.setTextColour(kOpeningRed);
    // Stays hidden until showNotice locks the inputs and gives the reason.
    noticeLabel.setVisible(false);
    okButton.setCaption("确定");
    cancelButton.setCaption("取消");
    setClosesOnEscape(true);
    // Loading waits for this event. The comma form runs the method and then gives the event its 0.
    on(forms::ev::Created, [this](const forms::Event&) { return initOpeningBalanceEditForm(), 0; });
    warehouseBox.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return chooseWarehouse(), 0; });
    okButton.on(forms::ev::Clicked, [this](const forms::Event&) { return saveOpeningBalance(), 0; });
    cancelButton.on(forms::ev::Clicked, [this](const forms::Event&) { return cancelOpeningBalanceEdit(), 0; });
    // 取消, Esc and the close box alike ask before typed figures go.
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return typedFiguresMayGo() ? 1 : 0; });
}

// True when the caller may go on. Unchanged figures pass without a question; otherwise the
// question gets storeOpeningBalance as its way to save, which posts without closing the window.
bool OpeningBalanceEditForm::typedFiguresMayGo()
{
    return typedFigures() == shownFigures_ || askToSaveFirst(kUnsavedContentQuestion, [this] { return storeOpeningBalance(); });
}

std::string OpeningBalanceEditForm::typedFigures() const
{
    std::string figures;
    // The line break after each box keeps neighbours apart: 1 and 23 differ from 12 and 3. The
    // chosen warehouse is not part of the text.
    for (const forms::EditBox* box : {&newQuantityBox, &oldQuantityBox, &costBox, &receivableBox, &payableBox, &amountBox})
        figures += box->text() + '\n';
    return figures;
}

// A warehouse without stored figures leaves the typed ones in the boxes; one that has them
// overwrites the boxes, after a question if something was typed.
void OpeningBalanceEditForm::chooseWarehouse()
{
    const int chosen = warehouseBox.currentIndex();
    // Figures not typed over are the ones read, whichever warehouse they come from.
    const bool untyped = typedFigures() == shownFigures_;
    const bool replaces = chosen >= 0 && warehouseHoldsFigures(warehouseBox.itemData(chosen));
    if (!untyped && replaces) {
        // The stored figures would replace the typed ones: asked first, with the box back on the
        // warehouse they were typed for, where 是 posts them.
        warehouseBox.setCurrentIndex(shownWarehouse_);
        if (!typedFiguresMayGo()) return;
        warehouseBox.setCurrentIndex(chosen);
    }
    shownWarehouse_ = chosen;
    loadPartOpeningBalance();
    // Typed figures carried to a warehouse without an opening row keep the old baseline. A typed 5
    // therefore still counts as unsaved there, and closing asks about it.
    if (untyped || replaces) shownFigures_ = typedFigures();
}

// An ID above 0 means that an opening row exists. Item data of 0 or less answers false without a
// query.
bool OpeningBalanceEditForm::warehouseHoldsFigures(int warehouse) const
{
    return warehouse > 0 && masterTables
                                    .findOpeningBalance(" where PJID =" + quoteSql(openingBalanceItemId) +
                                                        " and KFID =" + quoteSql(std::to_string(warehouse)))
                                    .getId() > 0;
}

// Order matters here: the warehouse list is filled and its first entry chosen before a part is
// loaded, and itemName_ is set before each load because the snapshot is labelled with it.
void OpeningBalanceEditForm::initOpeningBalanceEditForm()
{
    if (openingBalanceItemId.empty()) {
        showMessageBox("数据传送错误！", 0);
        close();
        return;
    }
    const int kind = openingBalanceKind;
    pages.setCurrentItem(kind);
    // The window edits the one item it was opened for: the other pages stay shut.
    for (int p = 0; p < pages.itemCount(); ++p) pages.setItemEnabled(p, p == kind);
    // Offers only warehouses that are not retired and that the visibility condition lets through.
    genericTables.fillCombo("kfsj", warehouseBox, "MC", "XS <> '真'" + visibleWarehouseCondition("ID"));
    warehouseBox.setCurrentIndex(0);
    shownWarehouse_ = warehouseBox.currentIndex();
    const std::string condition = "ID =" + quoteSql(openingBalanceItemId);
    if (kind == opening::kPart) {
        setCaption("配件期初设置");
        itemName_ = genericTables.lookupValue("pjsj", "MC", condition);
        itemLabel.setText(kItemPrefix + itemName_);
        loadPartOpeningBalance();
    } else if (kind == opening::kPartner) {
        setCaption("应收应付期初设置");
        itemName_ = genericTables.lookupValue("khsj", "MC", condition);
        itemLabel.setText(kItemPrefix + itemName_);
        // The key column tells the shared loader whose opening row to read: DWID for a partner,
        // ZHID for an account.
        loadPartnerOrAccountOpeningBalance("DWID");
    } else {
        setCaption("帐户期初设置");
        itemName_ = genericTables.lookupValue("kjkm", "MC", condition);
        itemLabel.setText(kItemPrefix + itemName_);
        loadPartnerOrAccountOpeningBalance("ZHID");
    }
    // Taken after loading, so that a window opened and left unchanged closes without a question.
    shownFigures_ = typedFigures();
}

// The warehouse box is left out on purpose of the lock: with a used warehouse shown, another can
// still be picked. Enabling also takes away the notice of the previous load.
void OpeningBalanceEditForm::enableInputs(bool enabled)
{
    const std::initializer_list<forms::Control*> inputs{&newQuantityBox, &oldQuantityBox, &costBox, &receivableBox,
                                                        &payableBox,     &amountBox,      &okButton};
    for (forms::Control* c : inputs) c->setEnabled(enabled);
    if (enabled) noticeLabel.setVisible(false);
}

// Locks the inputs together with 确定, so nothing can be posted while the notice stands.
void OpeningBalanceEditForm::showNotice(const std::string& text)
{
    enableInputs(false);
    noticeLabel.setText(text);
    noticeLabel.setVisible(true);
}

// Remembers the matching qc rows as they are stored now; storeOpeningBalance hands this snapshot
// to writeShown when it posts.
void OpeningBalanceEditForm::takeShownOpening(const std::string& condition, const std::string& name)
{
    // A read that fails leaves nothing taken, and 确定 refuses rather than posts blind.
    if (std::string failed = shownOpening_.take(name, {{"qc", condition, {}}}); !failed.empty()) showMessageBox(failed, 0);
}

// Starts with the inputs enabled, then locks them again if no warehouse is chosen or the part is
// already used in it.
void OpeningBalanceEditForm::loadPartOpeningBalance()
{
    forms::showWaitCursor();
    enableInputs(true);
    const int index = warehouseBox.currentIndex();
    const int warehouse = index >= 0 ? warehouseBox.itemData(index) : 0;
    if (warehouse <= 0) {
        // Drops the snapshot of the warehouse shown before, which must not vouch for a post now.
        shownOpening_.clear();
        showNotice("请先选择库房名称！");
        forms::restoreCursor();
        return;
    }
    const std::string warehouseId = std::to_string(warehouse);
    const std::string keys = "PJID =" + quoteSql(openingBalanceItemId) + " and KFID =" + quoteSql(warehouseId);
    // The snapshot comes before the figures are read. The other way round, a change between the
    // two reads would be in the snapshot but not in the boxes, and the post would overwrite it
    // unnoticed.
    takeShownOpening(keys, itemName_ + "（" + warehouseBox.itemText(index) + "）的期初");
    // Locks the figures but does not stop the load, so a used part still shows what was stored.
    if (opening::partUsedIn(openingBalanceItemId, warehouseId)) showNotice(std::string(kOpeningUsedText));
    const RecordRow stored = masterTables.findOpeningBalance(" where " + keys);
    if (stored.getId() > 0) {
        // SL holds the new quantity, JE the old quantity and DJ the cost; storeOpeningBalance
        // writes the same three back.
        newQuantityBox.setText(stored.get("SL"));
        oldQuantityBox.setText(stored.get("JE"));
        costBox.setText(stored.get("DJ"));
        openingBalanceRecord = stored;
    } else {
        // The boxes keep what they hold: the figures go to the newly chosen warehouse on 确定.
        openingBalanceRecord = RecordRow();
        // A new record starts with the part only; its warehouse is added when it is stored.
        openingBalanceRecord.set("PJID", openingBalanceItemId);
    }
    forms::restoreCursor();
}

// Serves both partners and accounts. As with a part, the snapshot is taken before the row is read,
// and the notice locks the inputs without ending the load.
void OpeningBalanceEditForm::loadPartnerOrAccountOpeningBalance(const std::string& keyColumn)
{
    forms::showWaitCursor();
    enableInputs(true);
    takeShownOpening(keyColumn + " =" + quoteSql(openingBalanceItemId), itemName_ + "的期初");
    if (opening::itemUsed(keyColumn, openingBalanceItemId)) {
        showNotice(std::string(kOpeningUsedText));
        // Emptied before the stored row is read, so a used item without an opening row shows
        // blanks, while a stored figure is filled in again below.
        for (forms::EditBox* box : {&receivableBox, &payableBox, &amountBox}) box->setText(std::string());
    }
    const RecordRow stored = masterTables.findOpeningBalance(" where  " + keyColumn + " =" + quoteSql(openingBalanceItemId));
    if (stored.getId() > 0) {
        const std::string figure = stored.get("SL");
        const double value = engine::amount(figure);
        (value < -engine::kTolerance ? payableBox : receivableBox).setText(engine::plainNumber(std::fabs(value)));
        // Filled for a partner too, where it sits on a disabled page and is not read by the save.
        amountBox.setText(figure);
        openingBalanceRecord = stored;
    } else {
        openingBalanceRecord = RecordRow();
        openingBalanceRecord.set(keyColumn, openingBalanceItemId);
    }
    forms::restoreCursor();
}

void OpeningBalanceEditForm::saveOpeningBalance()
{
    // Stays open after a refusal. After a post the figures match shownFigures_, so closing raises
    // no question.
    if (storeOpeningBalance()) close();
}

// True only once the figures are posted. The checks differ by kind, but all of them fill a copy of
// the record, so a refusal leaves openingBalanceRecord as loaded.
bool OpeningBalanceEditForm::storeOpeningBalance()
{
    const int kind = openingBalanceKind;
    RecordRow record = openingBalanceRecord;
    std::string refused;
    if (kind == opening::kPart) {
        const int index = warehouseBox.currentIndex();
        std::string fresh = newQuantityBox.text(), old = oldQuantityBox.text(), cost = costBox.text();
        // The index is tested first, so an empty choice is never looked up and the check words the
        // refusal.
        refused = opening::checkPartFigures(fresh, old, cost, index >= 0 && warehouseBox.itemData(index) > 0);
        if (refused.empty()) {
            // Stores the plain forms the check left behind, so a typed 1,000 goes in as 1000.
            record.set("SL", fresh);
            record.set("JE", old);
            record.set("DJ", cost);
            record.set("KFID", std::to_string(warehouseBox.itemData(index)));
        }
    } else if (kind == opening::kPartner) {
        std::string balance, receivable = receivableBox.text(), payable = payableBox.text();
        refused = opening::checkPartnerFigures(receivable, payable, balance);
        // A refused check leaves balance empty here, but the return below comes before anything is
        // posted.
        record.set("SL", balance);
    } else {
        std::string amount = amountBox.text();
        refused = opening::checkAccountFigure(amount);
        record.set("SL", amount);
    }
    if (!refused.empty()) {
        showMessageBox(refused, 0);
        return false;
    }
    // Date, operator and store are set on every post, so a changed opening row carries those of
    // its last save.
    record.set("RQ", formatDate(lastCurrentTime, 0));
    record.set("ZDYGID", currentOperatorId);
    record.set("MDID", currentStoreId);
    // Posted only over the figures the boxes were read from: another workstation's post since is kept.
    if (std::string failed = writeShown(&shownOpening_, {}, [&] { return masterTables.postOpeningBalance(record); }); !failed.empty()) {
        showMessageBox(failed, 0);
        return false;
    }
    // Kept for a further save from this window, which then starts from the posted record.
    openingBalanceRecord = record;
    // Updates the list only if it is open, and in its focused row, which is taken to be the edited
    // item. The bounds keep the caption row and a lost focus out.
    if (OpeningBalanceListForm* list = OpeningBalanceListForm::open) {
        const int row = list->grid.focusRow();
        const std::string figure = record.get("SL");
        if (row > 0 && row < list->grid.rowCount()) list->grid.setCellText(row, opening::postedFigureColumn(kind, figure), figure);
    }
    // The posted figures become the baseline, so closing or changing the warehouse no longer asks
    // about them.
    shownFigures_ = typedFigures();
    return true;
}

// Goes through the close question and does not close directly, so typed figures are not dropped
// silently.
void OpeningBalanceEditForm::cancelOpeningBalanceEdit() { askToClose(); }
