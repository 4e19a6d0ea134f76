// PaymentDocumentForm: the save with its checks, the toolbars and their menus, browsing, printing
// and cancelling the audit.
#include <cmath>
#include <string>
#include <vector>

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/windowdata.h"
#include "documents/documentbrowse.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"
#include "finance/documentwindowparts.h"
#include "finance/paymentdocument.h"
#include "finance/paymentdocumentform.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/ini.h"

namespace {

const char* const kRequired = "此信息不能为空,请输入或选择！";

using moneydoc::selectedData;

}  // namespace

bool PaymentDocumentForm::checkEntries()
{
    if (selectedData(组合框_往来单位_收付) <= 0) {
        showBalloonTip(组合框_往来单位_收付, 气球提示框1, kRequired);
        return false;
    }
    if (selectedData(经手人组合框) <= 0) {
        showBalloonTip(经手人组合框, 气球提示框1, kRequired);
        return false;
    }
    const std::string amountText = 收款金额编辑框.text(), discountText = 优惠编辑框.text();
    if (payment::isBlankText(amountText)) {
        showBalloonTip(收款金额编辑框, 气球提示框1, kRequired);
        收款金额编辑框.setFocus();
        return false;
    }
    const std::vector<std::string> settled = gridColumn(6);
    const std::string notANumber = payment::checkTypedNumbers(标签8.text(), amountText, discountText, settled);
    if (!notANumber.empty()) {
        tell(notANumber);
        return false;
    }
    if (帐户组合框.text().empty() && !engine::isZeroAmount(engine::amount(amountText))) {
        showBalloonTip(帐户组合框, 气球提示框1, kRequired);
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
    透明标签_关闭.setVisible(true);
    forms::pumpEvents();
    const std::string kindId = paymentDocumentKind.get("ID");
    const std::string refusal = moneydoc::saveRightRefusal(kindId, engine::isPositiveId(paymentDocumentId), false);
    if (!refusal.empty()) {
        tell(refusal);
        return 0;
    }
    if (paymentDocumentAuditState == "3") {
        if (showMessageBox("此单已审核，只能修改[摘要]栏，是否继续保存？", 4, "提示") != kMessageYes) return 0;
        const std::string result = documentEngine.writeRemark(paymentDocumentId, 备注编辑框.text());
        tell(result.empty() ? "保存成功！" : result);
        return 0;
    }
    if (!checkEntries()) return 0;

    showWaitWindow(this);
    const platform::DateTime now = getCurrentDateTime();
    const int account = selectedData(帐户组合框);
    payment::Entries entries;
    entries.number = 单号编辑框.text();
    entries.date = formatDate(日期框.value(), 0);
    entries.partnerId = std::to_string(selectedData(组合框_往来单位_收付));
    entries.partnerName = 组合框_往来单位_收付.text();
    entries.handlerId = std::to_string(selectedData(经手人组合框));
    entries.method = 结算方式组合框.text();
    entries.accountId = account > 0 ? std::to_string(account) : "-1";
    entries.amount = 收款金额编辑框.text();
    entries.discount = 优惠编辑框.text();
    entries.remark = 备注编辑框.text();
    entries.documentId = paymentDocumentId;
    entries.kindId = kindId;
    entries.storeId = currentStoreId;
    entries.operatorName = currentOperatorName;
    entries.now = formatDate(now, 2);
    entries.today = formatDate(now, 0);
    entries.receiptSide = receiptSide();

    RecordRow header = paymentDocumentHeader;
    payment::fillHeader(header, entries);
    const RecordList lines = payment::settlementLines(entries, gridColumn(6), gridColumn(7));
    const std::string result = documentEngine.writePaymentDocument(header, lines, paymentDocumentRules, 0);
    hideWaitWindow();
    if (!result.empty()) {
        tell(result);
        return 0;
    }
    paymentDocumentHeader = header;
    气球提示框1.showAt(left() + (clientWidth() - 100) / 2, top() + (clientHeight() - 30) / 2, "  数据保存成功！  ");
    paymentDocumentId = std::to_string(header.getId());
    return 1;
}

void PaymentDocumentForm::onPaymentDocumentToolbar(int button)
{
    if (button == 0) {
        printPaymentDocument();
    } else if (button == 2) {
        const int saved = savePaymentDocument();
        // The notice goes first: a window that closes next must not meet it.
        透明标签_关闭.setVisible(false);
        if (saved != 1) return;
        if (moneydoc::saveHabitOn("收付新增"))
            browsePaymentDocuments(1);
        else
            close();
    }
}

void PaymentDocumentForm::browsePaymentDocuments(int button)
{
    if (button == 1) {
        newPaymentDocument();
    } else if (button == 3 || button == 4) {
        const int direction = button == 3 ? -1 : 1;
        const RecordRow row = documentTables.findDocument(browseDocumentSql(paymentDocumentBrowseFilter, paymentDocumentId, direction));
        if (row.getId() == 0) {
            tell(browseEndMessage(direction));
            return;
        }
        paymentDocumentHeader = row;
        paymentDocumentId = std::to_string(row.getId());
        loadPaymentDocument();
    } else if (button == 24) {
        close();
    }
}

void PaymentDocumentForm::onPaymentNavigationToolbarArrow(int button)
{
    if (button == 1) 菜单新建.popup();
}

void PaymentDocumentForm::onPaymentActionToolbarArrow(int button)
{
    if (button == 0)
        菜单打印.popup();
    else if (button == 2)
        菜单保存.popup();
    else if (button == 3)
        菜单审核.popup();
}

void PaymentDocumentForm::newPaymentDocument()
{
    tag = "新增";
    高级表格1.setRowCount(1);
    paymentDocumentId.clear();
    initPaymentDocumentForm();
}

void PaymentDocumentForm::saveAndNewPaymentDocument()
{
    if (savePaymentDocument() == 1) newPaymentDocument();
    透明标签_关闭.setVisible(false);
}

void PaymentDocumentForm::togglePaymentSaveHabit() { moneydoc::toggleSaveHabit(菜单保存, "收付新增"); }

void PaymentDocumentForm::designPaymentPrintTemplate()
{
    moneydoc::designPrintTemplate(打印组合框, paymentDocumentKind.get("ID"), *this);
}

void PaymentDocumentForm::printPaymentDocument()
{
    moneydoc::printDocument(打印组合框, paymentDocumentKind.get("ID"), paymentDocumentId, *this, 气球提示框1);
}

void PaymentDocumentForm::cancelPaymentDocumentAudit()
{
    if (!checkModuleRight("899104")) {
        tell("对不起，你无权审核/取消单据！");
        return;
    }
    const std::string result = documentEngine.unauditDocument(paymentDocumentId);
    if (result.empty())
        loadOpenItemsOfPartner();
    else if (result != "取消")
        tell(result);
}

void PaymentDocumentForm::pickPaymentPartner()
{
    pickerResultIds.clear();
    openPickerForm("khsj", this);
    if (pickerResultIds.empty()) return;
    addRecordToCombo("khsj", 组合框_往来单位_收付, firstPickedId(pickerResultIds));
    forms::pumpEvents();
    loadOpenItemsOfPartner();
}
