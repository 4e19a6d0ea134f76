// ManufacturerSettlementForm: the save with its checks, the audit and its cancellation, the toolbar,
// browsing, printing, the habit items and the grid's pop-up items.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/rights.h"
#include "data/writeguard.h"
#include "documents/documentbrowse.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"
#include "documents/loadeddocument.h"
#include "documents/savehabit.h"
#include "finance/documentwindowparts.h"
#include "finance/manufacturersettlement.h"
#include "finance/manufacturersettlementform.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

namespace {

// Turns what the settlement window shows into a stored document and, on audit, into booked receipt
// lines; the toolbar, print and menu handlers are entries to those two routines. The save's text
// answer steers its callers: empty means saved, 取消 means stop quietly, and other text is a
// refusal. The audit saves first and posts only after an empty answer, because the posting reads
// settlementHeader and settlementDocumentId as the save left them. Both the write and the posting
// run inside runGuarded over the orders in the grid, so an order changed since it was listed stops
// them.
const char* const kSettlementRequired = "此信息不能为空,请输入！";
const char* const kHabitNew = "习惯:保存后新建";
const char* const kHabitClose = "习惯:保存后关闭";
const char* const kNoAuditRight = "对不起，你无权审核/取消单据！";

// The notice shows while the routine runs, and goes on every path.
class SavingNotice {
public:
    // Pumping events lets the label be drawn before the routine goes on to block the window.
    explicit SavingNotice(forms::TransLabel& notice) : notice_(notice)
    {
        notice_.setVisible(true);
        forms::pumpEvents();
    }
    ~SavingNotice() { notice_.setVisible(false); }
    // A copy would hide the notice in its own destructor while the first one is still in use.
    SavingNotice(const SavingNotice&) = delete;
    SavingNotice& operator=(const SavingNotice&) = delete;

private:
    forms::TransLabel& notice_;
};

// A balloon in the middle of the window.
void notify(forms::Window& window, forms::QTip& tip, const std::string& text)
{
    // The centring allows 120 by 30 for the balloon: a client width of 920 puts it 400 right of
    // the window's left edge.
    tip.showAt(window.left() + (window.clientWidth() - 120) / 2, window.top() + (window.clientHeight() - 30) / 2, text);
}

// The orders that changed or went since they were listed, shown again as stored now: one that went
// leaves the grid.
void refreshOrders(forms::EGrid& grid, const std::vector<GuardedRow>& orders, const GuardOutcome& outcome)
{
    // outcome.changed holds positions in the guarded list, so orders must be the very list that
    // was handed to runGuarded.
    std::vector<std::string> ids;
    for (std::size_t i : outcome.changed) ids.push_back(orders[i].id);
    const RecordList stored = documentTables.queryList(settlement::ordersSql(settlement::orderCondition(ids)));
    // Runs from the bottom so that deleting a row does not shift those still to be visited. Row 0
    // is left out, as the orders start at row 1.
    for (int r = grid.rowCount() - 1; r >= 1; --r) {
        const std::string id = grid.cellText(r, settlement::kIdColumn);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
        auto order = std::find_if(stored.begin(), stored.end(), [&](const RecordRow& row) { return row.get("ID") == id; });
        if (order == stored.end()) {
            grid.deleteRow(r);
            continue;
        }
        const std::vector<std::string> cells = settlement::orderCells(*order);
        for (int c = 0; c < settlement::kColumnCount; ++c) grid.setCellText(r, c, cells[c]);
    }
}

}  // namespace

// An unfilled entry is pointed out by a balloon at its box and answered with 取消, so that the
// callers show no second message. Item data of 0 or less counts as nothing chosen.
std::string ManufacturerSettlementForm::checkSettlementEntries()
{
    if (moneydoc::selectedData(往来单位组合框) <= 0) {
        showBalloonTip(往来单位组合框, 气球提示框1, kSettlementRequired);
        return "取消";
    }
    if (moneydoc::selectedData(经手人组合框) <= 0) {
        showBalloonTip(经手人组合框, 气球提示框1, kSettlementRequired);
        return "取消";
    }
    std::string settledNow = 本次结算编辑框.text();
    std::string notANumber = settlement::checkSettleNow(settledNow);
    if (!notANumber.empty()) return notANumber;
    // The figure goes back into the box because the save reads the box again when it fills the
    // entries.
    moneydoc::showPlainFigure(本次结算编辑框, settledNow);
    // An account is needed only when money moves: 0 settled now passes without one, while 50
    // without one is stopped here.
    if (moneydoc::selectedData(帐户组合框) <= 0 && !engine::isZeroAmount(engine::amount(settledNow))) {
        showBalloonTip(帐户组合框, 气球提示框1, kSettlementRequired);
        return "取消";
    }
    return {};
}

// Goes from the right to save, through the entries, the rows and the number, to the guarded write.
// settlementHeader and settlementDocumentId change only after the write has succeeded, so a
// refused save can be corrected and repeated.
std::string ManufacturerSettlementForm::saveManufacturerSettlement()
{
    SavingNotice notice(透明标签_关闭);
    // An edit still open is committed by the focus leaving it.
    高级表格1.setFocus();
    // The focus change has to be handled before the grid is read below, or the last typed cell
    // could be missed.
    forms::pumpEvents();
    const std::string kindId = settlementKind.get("ID");
    // Tells a resave from a first save; the right check, the write and the log entry each depend
    // on it.
    const bool stored = engine::isPositiveId(settlementDocumentId);
    if (std::string refusal = moneydoc::saveRightRefusal(kindId, stored, false); !refusal.empty()) return refusal;
    // An audited settlement leaves here in every case: only its remark is written, and the entry
    // checks and the orders are not touched. The content is marked as saved only if that write
    // succeeded.
    if (audited()) {
        if (showMessageBox("此单已审核，只能修改[备注]栏，是否继续保存？", 4, "提示") != kMessageYes) return "取消";
        std::string written = documentEngine.writeRemark(settlementDocumentId, 备注编辑框.text(), frame.loaded);
        if (written.empty()) typed_.mark();
        return written;
    }
    if (std::string refusal = checkSettlementEntries(); !refusal.empty()) return refusal;

    // Must come before the total is read, both for the zero question and for the entries.
    recomputeSettlementTotals();
    std::vector<std::string> orderIds;
    // From the bottom up, as the listing put the newest on top.
    const std::vector<std::vector<std::string>> rows = gridRows();
    // Rows without an ID, such as an inserted blank one, are skipped. Rows 9, 8, blank, 7 from the
    // top give the ids 7, 8, 9.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (!(*row)[settlement::kIdColumn].empty()) orderIds.push_back((*row)[settlement::kIdColumn]);
    if (orderIds.empty()) return "无保存明细！";
    // A zero total is allowed once the operator confirms it, unlike a grid without orders, which
    // is refused outright.
    if (engine::isZeroAmount(engine::amount(应付金额编辑框.text())) &&
        showMessageBox("无合计金额，是否继续保存？", 4, "提示") != kMessageYes)
        return "取消";
    if (settlement::numberTaken(kindId, 单号编辑框.text(), settlementDocumentId)) {
        showMessageBox("编号不能重复，请重新输入唯一的编号！", 0, std::string());
        单号编辑框.setFocus();
        return "单据重复";
    }

    const int account = moneydoc::selectedData(帐户组合框);
    settlement::Entries entries;
    entries.number = 单号编辑框.text();
    entries.date = formatDate(日期框.value(), 0);
    entries.partnerId = std::to_string(moneydoc::selectedData(往来单位组合框));
    entries.partnerName = 往来单位组合框.text();
    entries.handlerId = std::to_string(moneydoc::selectedData(经手人组合框));
    entries.method = 结算方式组合框.text();
    // No chosen account is stored as -1, not as 0 or an empty text; the posting uses the same
    // form.
    entries.accountId = account > 0 ? std::to_string(account) : "-1";
    entries.total = 应付金额编辑框.text();
    entries.settledNow = 本次结算编辑框.text();
    entries.remark = 备注编辑框.text();
    entries.kindId = kindId;
    entries.storeId = currentStoreId;
    entries.operatorName = currentOperatorName;
    entries.now = formatDate(getCurrentDateTime(), 2);
    // substr makes an empty direction compare as an empty text, which simply gives false.
    entries.paymentSide = settlementKindRules.getStep1Direction().substr(0, 1) == "i";

    // Filled as a copy, so that a failed write leaves the loaded header as it was.
    RecordRow header = settlementHeader;
    settlement::fillHeader(header, entries);
    // Settled with the fees the operator saw: an order whose fees changed or that went elsewhere
    // meanwhile stops the save, since the total and the amount settled now were made from them all.
    // The chosen order state is not handed on: the orders keep theirs.
    const std::vector<GuardedRow> listed = settlement::listedOrders(rows, feeTicks());
    const GuardOutcome outcome = runGuarded(listed, [&] {
        // The earlier header goes along only for a resave; a first save passes null. For a first
        // save the ID used afterwards is the one header holds once the write is done.
        const std::string written = documentEngine.writeSettlementDocument(header, orderIds, {}, stored ? &settlementHeader : nullptr);
        // Taken again before the lock goes: the settlement as this save left it.
        return written.empty() ? takeLoadedMoneyDocument(frame.loaded, header.get("ID"), frame.loadedTables) : written;
    });
    // Looked at before the failure text: the grid and totals are brought up to the stored orders
    // first, so a repeated save works with the current fees.
    if (!outcome.changed.empty()) {
        refreshOrders(高级表格1, listed, outcome);
        recomputeSettlementTotals();
        return outcome.changedMessage();
    }
    if (!outcome.failure.empty()) return outcome.failure;
    // A log entry that cannot be written leaves the save as it is: only the name of who saved is lost.
    noteDocumentSave(frame.loaded, std::to_string(header.getId()), stored);
    // Kept for the posting, which the audit calls right after this save.
    settlementHeader = header;
    settlementDocumentId = std::to_string(header.getId());
    typed_.mark();
    notify(*this, 气球提示框1, "  数据保存成功！  ");
    return {};
}

void ManufacturerSettlementForm::auditManufacturerSettlement()
{
    // Refused before the save could ask about the remark: the postings are booked once.
    const bool storedAudited =
        engine::isPositiveId(settlementDocumentId) && documentTables.getDocument(settlementDocumentId).get("SH") == "3";
    if (audited() || storedAudited) {
        tell("当前单据已审核，不能重复审核！");
        return;
    }
    // The right's code is built around the kind: a kind ID of 21 gives 9132104.
    if (!checkModuleRight("913" + settlementKind.get("ID") + "04")) {
        tell(kNoAuditRight);
        return;
    }
    showWaitWindow(nullptr);
    std::string result = saveManufacturerSettlement();
    // Posting is reached only after a successful save. Whether it succeeds or not, the settlement
    // is loaded again, so the window shows the stored state before the operator reads the result.
    if (result.empty()) {
        result = postManufacturerSettlement();
        if (result.empty()) {
            loadManufacturerSettlement();
            notify(*this, 气球提示框1, "数据审核成功！");
        } else {
            // The settlement stays saved: show what it holds now.
            loadManufacturerSettlement();
            tell(result);
        }
    } else if (result != "取消") {
        tell(result);
    }
    hideWaitWindow();
}

// Expects a save just before it, since it takes the header from that save but the lines from the
// grid and the boxes. An empty answer means booked.
std::string ManufacturerSettlementForm::postManufacturerSettlement()
{
    const int account = moneydoc::selectedData(帐户组合框);
    settlement::LineEntries entries;
    entries.documentId = settlementDocumentId;
    entries.now = formatDate(getCurrentDateTime(), 2);
    entries.storeId = currentStoreId;
    entries.partnerId = std::to_string(moneydoc::selectedData(往来单位组合框));
    entries.kindId = settlementKind.get("ID");
    entries.accountId = account > 0 ? std::to_string(account) : "-1";
    const std::vector<std::vector<std::string>> rows = gridRows();
    const RecordList lines = settlement::receiptLines(entries, rows, feeTicks());
    std::vector<std::string> orderIds;
    // SFKDID is the order a line belongs to; the warehouse check below works on these ids.
    for (const RecordRow& line : lines) orderIds.push_back(line.get("SFKDID"));
    // Booked with the fees the save stored: one changed since is not booked with the old figures;
    // nor in a warehouse moved to another store, retired or no longer his since the orders took from it.
    return runGuarded(settlement::listedOrders(rows, feeTicks()), [&] {
               // Checked inside the guard and ahead of the audit, so a refused warehouse leaves
               // nothing booked.
               if (std::string refused = settlement::settledWarehousesRefusal(orderIds); !refused.empty()) return refused;
               return documentEngine.auditSettlementDocument(settlementHeader, lines, settlementKindRules);
           }).message();
}

void ManufacturerSettlementForm::cancelManufacturerSettlementAudit()
{
    // The frame does the cancelling; the callback loads the settlement again, so that the audit
    // state shown is the stored one, and then reports it.
    frame.cancelAudit(
        [this] {
            loadManufacturerSettlement();
            notify(*this, 气球提示框1, "数据取消审核成功！");
        },
        true);
}

// The browse tags differ only in their step, -1 for pre and 1 for next. The tags xl3, xl4 and sz
// just open a menu, and an unknown tag does nothing.
void ManufacturerSettlementForm::onSettlementToolbar(const std::string& tag)
{
    if (tag == "xz") {
        frame.newDocument();
    } else if (tag == "pre" || tag == "next") {
        frame.browse(tag == "pre" ? -1 : 1);
    } else if (tag == "print") {
        printSettlement();
    } else if (tag == "save") {
        saveFromToolbar();
    } else if (tag == "xl3") {
        菜单保存.popup();
    } else if (tag == "sh") {
        auditManufacturerSettlement();
    } else if (tag == "xl4") {
        菜单审核.popup();
    } else if (tag == "sz") {
        菜单设置.popup();
    }
}

void ManufacturerSettlementForm::saveFromToolbar()
{
    showWaitWindow(nullptr);
    const std::string result = saveManufacturerSettlement();
    if (!result.empty()) {
        frame.tellRefusal(result);
        hideWaitWindow();
        return;
    }
    notify(*this, 气球提示框1, "   数据保存成功！   ");
    // With both habits ticked, the new document wins. The id is cleared before loading, so the
    // load does not bring back the settlement just saved.
    if (菜单保存.checked(kHabitNew)) {
        settlementDocumentId.clear();
        loadManufacturerSettlement();
    } else if (菜单保存.checked(kHabitClose)) {
        // This path returns early, so it has to take down the wait window itself.
        hideWaitWindow();
        close();
        return;
    } else {
        loadManufacturerSettlement();
    }
    hideWaitWindow();
}

void ManufacturerSettlementForm::printSettlement()
{
    const std::string autoSave =
        platform::getPrivateProfileString("进销" + settlementKind.get("ID"), "打印自动保存", "", sysIniPath);
    // Saves first only when the kind's ini section, such as 进销21 for kind 21, holds 真. An audited
    // settlement is printed directly, which spares the remark question. A save that is refused or
    // stopped prints nothing.
    if (autoSave == "真" && !audited()) {
        const std::string result = saveManufacturerSettlement();
        if (result == "取消") return;
        if (!result.empty()) {
            tell(result);
            return;
        }
    }
    listwindow::printListGrid(高级表格1);
}

void ManufacturerSettlementForm::saveAndNewSettlement()
{
    showWaitWindow(nullptr);
    const std::string result = saveManufacturerSettlement();
    // Does what the 保存后新建 habit does, whatever is ticked. The id is cleared only after success, so
    // a refused settlement stays on screen.
    if (result.empty()) {
        settlementDocumentId.clear();
        loadManufacturerSettlement();
    } else {
        frame.tellRefusal(result);
    }
    hideWaitWindow();
}

void ManufacturerSettlementForm::toggleSettlementSaveNewHabit()
{
    // The clicked item goes first and its rival second; the other toggle passes them the other way
    // round.
    setSaveHabit(菜单保存, kHabitNew, 菜单保存, kHabitClose, settlementKind.get("ID"));
}

void ManufacturerSettlementForm::toggleSettlementSaveCloseHabit()
{
    setSaveHabit(菜单保存, kHabitClose, 菜单保存, kHabitNew, settlementKind.get("ID"));
}

void ManufacturerSettlementForm::insertSettlementGridRow()
{
    forms::EGrid& grid = 高级表格1;
    const int row = grid.focusRow();
    if (row <= 0) return;
    insertGridRowAt(grid, row);
    // Locks the whole grid again with the new row in it. That row has no order ID, so the save
    // passes over it.
    grid.setReadOnly(0, 0, grid.rowCount() - 1, grid.colCount() - 1, true);
}

// Takes the order out of the grid only; the stored settlement changes with the next save, which
// also recomputes the totals.
void ManufacturerSettlementForm::deleteSettlementGridRow()
{
    const int row = 高级表格1.focusRow();
    if (row > 0) 高级表格1.deleteRow(row);
}

void ManufacturerSettlementForm::exportSettlementGrid() { listwindow::exportListGrid(高级表格1); }
