// WorkOrderForm audits its order: saved first, checked, then posted and marked by the document
// engine in one batch; the audit is cancelled by the engine too, under its own right.
#include "workorders/workorderform.h"

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/modules/windowinputs.h"
#include "data/rights.h"
#include "platform/dialogs.h"
#include "data/systemsettings.h"
#include "documents/documentengine.h"
#include "workorders/workorderaudit.h"
#include "workorders/workordermodel.h"

namespace {

const char* const kAudited = "  数据审核完成！      ";
const char* const kNoAuditRight = "对不起，你无权审核/取消单据！";

// The shown text, or with byId the hidden ID, of the panel's field; "" when the panel lacks it.
std::string panelValue(const FieldPanel& panel, const std::string& key, bool byId = false)
{
    const int i = panel.findField(key);
    if (i <= 0) return {};
    return byId ? panel.getFieldId(i) : panel.getFieldText(i);
}

}  // namespace

std::string WorkOrderForm::checkAndAuditWorkOrder()
{
    // The bar's button is disabled without the right, but a stored bar may lack it while the menu
    // "审核" still offers the audit: the right holds here, before anything is saved.
    if (!checkModuleRight("913104")) return kNoAuditRight;
    std::string result = saveWorkOrder();
    if (!result.empty()) return result;
    int page = -1;
    result = auditSavedWorkOrder(page);
    if (!result.empty()) {
        // The order stays saved: shown again as stored (a new order with its number, which the
        // next save needs), on the page that holds what stopped the audit.
        loadWorkOrder();
        if (page >= 0) 高级选择夹返馈.setCurrentItem(page);
    }
    return result;
}

std::string WorkOrderForm::auditSavedWorkOrder(int& page)
{
    const FieldPanel& finance = workOrderFinancePanel;
    WorkOrderAuditInputs in;
    in.accountId = panelValue(finance, "ZHID", true);
    in.customerTotal = panelValue(finance, "YHHJ");
    in.customerSettled = panelValue(finance, "YHJS");
    in.unitId = panelValue(finance, "JSDWID", true);
    in.unitTotal = panelValue(finance, "CJHJ");
    in.unitSettled = panelValue(finance, "BCJS");
    in.customerId = workOrderHeader.get("DWID");
    in.completionDate = panelValue(workOrderFeedbackPanel, "WGRQ");
    in.sendDate = 发件时间编辑框.text();
    in.sendDateRequired = systemSettings.getOptionAuditNeedsSendDate() == "真";
    const WorkOrderAuditRefusal refusal = checkWorkOrderAudit(in);
    if (!refusal.message.empty()) {
        page = refusal.page;
        return refusal.message;
    }

    const std::string auditDate = formatDate(getCurrentDateTime(), 2);
    const std::string newState = applyDateStateRule("SHRQ", auditDate);
    const RecordRow& header = workOrderHeader;
    // The audit posts what the save left: another workstation's save since refuses it, and so does
    // a warehouse of the order moved to another store, retired or no longer his since the save.
    return runUnderWriteLock([&] {
        if (std::string changed = loadedOrderRows.check(); !changed.empty()) return changed;
        if (std::string refused = orderWarehousesRefused(header.get("KFID"), header.get("FPKFID")); !refused.empty()) return refused;
        return documentEngine.auditDocument(loadedWorkOrderLines, workOrderId, auditDate, header.get("KID"), header.get("DWID"),
                                            header.get("YGID"), in.accountId, header.get("KFID"), in.customerTotal,
                                            in.customerSettled, panelValue(finance, "YHJE"), workOrderKindRules, in.unitId,
                                            in.unitSettled, in.unitTotal, nullptr, newState);
    });
}

void WorkOrderForm::auditWorkOrder()
{
    const std::string result = checkAndAuditWorkOrder();
    if (result.empty()) {
        loadWorkOrder();
        showBalloonTip(画板1, 气球提示框1, kAudited);
    } else {
        tellWorkOrderRefusal(result);
    }
    hideWaitWindow();
}

void WorkOrderForm::unauditWorkOrder()
{
    if (!checkModuleRight("899104")) {
        showMessageBox(kNoAuditRight, 0, std::string());
        return;
    }
    const std::string result = documentEngine.unauditDocument(workOrderId, false, &loadedOrderRows);
    if (result.empty())
        loadWorkOrder();
    else
        tellWorkOrderRefusal(result);
}
