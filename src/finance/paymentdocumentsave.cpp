// PaymentDocumentForm: the save with its checks, the toolbars and their menus, browsing, printing
// and cancelling the audit.
#include <cmath>
#include <string>
#include <vector>

#include "common/dialogs/balloon.h"
#include "common/dialogs/waitform.h"
#include "common/modules/windowinputs.h"
#include "common/picker/pickerform.h"
#include "data/generictables.h"
#include "data/windowdata.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"
#include "finance/documentwindowparts.h"
#include "finance/paymentdocument.h"
#include "finance/paymentdocumentform.h"
#include "platform/forms/app.h"

namespace {

const char* const kPaymentRequired = "此信息不能为空,请输入或选择！";


}  // namespace

// The first check that refuses ends the run, and the order matters: the typed texts must pass as
// numbers before they are rewritten as plain figures, converted or added up. The check of the
// document number comes last, so it is made only once the other entries hold.
bool PaymentDocumentForm::checkEntries()
{
    if (!moneydoc::requireChosen(气球提示框1, {&组合框_往来单位_收付, &经手人组合框})) return false;
    std::string amountText = 收款金额编辑框.text(), discountText = 优惠编辑框.text();
    if (payment::isBlankText(amountText)) {
        showBalloonTip(收款金额编辑框, 气球提示框1, kPaymentRequired);
        收款金额编辑框.setFocus();
        return false;
    }
    std::vector<std::string> settled = gridColumn(6);
    const std::string notANumber = payment::checkTypedNumbers(标签8.text(), amountText, discountText, settled);
    if (!notANumber.empty()) {
        tell(notANumber);
        return false;
    }
    // What is saved is what the boxes show: "1,000" becomes 1000 there.
    moneydoc::showPlainFigure(收款金额编辑框, amountText);
    moneydoc::showPlainFigure(优惠编辑框, discountText);
    moneydoc::showPlainCells(高级表格1, 6, settled);
    // The account is required only when money moves: an amount of 0 with a discount of 50 passes
    // here without one.
    if (帐户组合框.text().empty() && !engine::isZeroAmount(engine::amount(amountText))) {
        showBalloonTip(帐户组合框, 气球提示框1, kPaymentRequired);
        return false;
    }
    if (payment::overAllocated(amountText, discountText, settled)) {
        tell("本次结算金额超过了可分配的总金额");
        return false;
    }
    // The number is unique among the documents of this kind (the kind's ID finds its wxsj rows).
    return genericTables.saveUniqueCode(paymentDocumentKind.get("ID"), "BH", 单号编辑框, paymentDocumentId) == 0;
}

int PaymentDocumentForm::savePaymentDocument()
{
    frame.showSavingNotice();
    const std::string kindId = paymentDocumentKind.get("ID");
    if (!frame.saveAllowed(engine::isPositiveId(paymentDocumentId), false)) return 0;
    // In state 3 only the remark is written, and the return comes before the entries are checked
    // or any settlement line is built.
    if (paymentDocumentAuditState == "3") {
        frame.saveRemarkOnly(备注编辑框.text(), "摘要");
        return 0;
    }
    if (!checkEntries()) return 0;

    showWaitWindow(this);
    payment::Entries entries;
    moneydoc::readHeaderEntries(entries, {单号编辑框, 日期框, &组合框_往来单位_收付, 经手人组合框, 结算方式组合框, 帐户组合框, 备注编辑框},
                                kindId, paymentDocumentId);
    entries.amount = 收款金额编辑框.text();
    entries.discount = 优惠编辑框.text();
    entries.receiptSide = receiptSide();

    // The entries go into a copy, so a refused write leaves paymentDocumentHeader as it was. The
    // grid is read again here because checkEntries has meanwhile put plain figures into column 6.
    RecordRow header = paymentDocumentHeader;
    payment::fillHeader(header, entries);
    const RecordList lines = payment::settlementLines(entries, gridColumn(6), gridColumn(7), gridColumn(1), gridColumn(5));
    const std::string result =
        frame.writeLoaded(header, [&] { return documentEngine.writePaymentDocument(header, lines, paymentDocumentRules, 0); });
    hideWaitWindow();
    if (!result.empty()) {
        frame.tellRefusal(result);
        // Settled meanwhile elsewhere: the open items as they stand now, to be settled again.
        if (engine::isSettledBeyondOpen(result)) loadOpenItemsOfPartner();
        return 0;
    }
    // The window takes over the written header only after an empty result. Its ID becomes
    // paymentDocumentId, so the next save runs its checks against this document.
    paymentDocumentHeader = header;
    paymentChanged = 0;
    frame.showSaved("  数据保存成功！  ");
    paymentDocumentId = std::to_string(header.getId());
    return 1;
}

void PaymentDocumentForm::cancelPaymentDocumentAudit() { frame.cancelAudit([this] { loadOpenItemsOfPartner(); }); }

// The shared result list is emptied first, because an empty list afterwards is the sign that
// nothing was picked; the combo then keeps its partner and the open items stay.
void PaymentDocumentForm::pickPaymentPartner()
{
    pickerResultIds.clear();
    openPickerForm("khsj", this);
    if (pickerResultIds.empty()) return;
    addRecordToCombo("khsj", 组合框_往来单位_收付, firstPickedId(pickerResultIds));
    forms::pumpEvents();
    loadOpenItemsOfPartner();
}
