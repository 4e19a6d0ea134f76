// WorkOrderForm: the commands of its two toolbars. The main bar acts on the order shown (new,
// browse, print, save, audit and their menus); the side group opens the customer's windows, which
// belong to other modules and are reached through the window registry.
#include "workorders/workorderform.h"

#include "common/dialogs/balloon.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagehost/pagehost.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "documents/documentsave.h"
#include "documents/engineparts.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/ini.h"
#include "workorders/workordermodel.h"

#include <utility>
#include <vector>

namespace {

bool orderSaved() { return engine::isPositiveAmount(engine::amount(workOrderId)); }

// The operator is told at the mouse, where the click was.
void tipAtMouse(forms::QTip& tip, const std::string& text) { tip.showAt(forms::cursorX(), forms::cursorY(), text); }

}  // namespace

void WorkOrderForm::onWorkOrderToolbar(const std::string& key)
{
    if (key == "xz") {
        workOrderId.clear();
        loadWorkOrder();
    } else if (key == "pre") {
        browseWorkOrder(-1);
    } else if (key == "next") {
        browseWorkOrder(1);
    } else if (key == "print") {
        printWorkOrder(std::string());
    } else if (key == "save") {
        saveFromToolbar();
    } else if (key == "xl3") {
        菜单保存.popup();
    } else if (key == "xl2") {
        showWorkOrderPrintOptions();
    } else if (key == "sh") {
        auditWorkOrder();
    } else if (key == "khhf") {
        if (!orderSaved()) return;
        visitOrderId = workOrderId;
        openWindow("FollowUpVisitForm", {WindowPlacement::Modal, this, std::string()});
    } else if (key == "xl4") {
        菜单审核.popup();
    } else if (key == "khbj") {
        if (engine::isPositiveAmount(engine::amount(workOrderHeader.get("DWID"))) && orderSaved())
            editOrderCustomer();
        else
            tipAtMouse(气球提示框1, "该客户信息可以直接在单据中输入！");
    } else if (key == "tpgl") {
        if (!orderSaved()) return tipAtMouse(气球提示框1, "必须先保存数据，才能上传图片！");
        pictureDocumentId = workOrderId;
        pictureType = 1;
        openWindow("OrderPicturesForm", {WindowPlacement::Owned, this, std::string()});
    } else if (key == "khlxk") {
        if (!orderSaved()) return tipAtMouse(气球提示框1, "此功能要求必须先保存数据，才能操作！");
        contactCardId.clear();
        contactCardOrderId = workOrderId;
        openWindow("ContactCardEditForm", {WindowPlacement::Modal, this, std::string()});
        onCustomerHistoryTab();
    } else if (key == "fsdx") {
        smsMessageId.clear();
        smsOrderId = orderSaved() ? workOrderId : std::string();
        openWindow("SmsSendForm", {WindowPlacement::Modal, this, "新增"});
    } else if (key == "wxzl") {
        openWindow("RepairAssistantForm", {WindowPlacement::Owned, forms::findLoadedForm("MainForm"), std::string()});
    } else if (key == "djrz") {
        if (!checkModuleRight("1171", 1)) return;
        if (!orderSaved()) return tipAtMouse(气球提示框1, "必须先保存数据，才能使用此功能！");
        operationLogDocumentId = workOrderId;
        openWindow("OperationLogForm", {WindowPlacement::Modal, this, std::string()});
    } else if (key == "lz") {
        // Owned by the order window, so that it stays usable while the order is open modally.
        openWindow("ClipboardCaptureForm", {WindowPlacement::Owned, this, std::string()});
    } else if (key == "sz") {
        菜单单据.popup();
    }
}

void WorkOrderForm::saveFromToolbar()
{
    showWaitWindow(nullptr);
    const std::string result = saveWorkOrder();
    hideWaitWindow();
    if (!result.empty()) return tellWorkOrderRefusal(result);
    showBalloonTip(画板1, 气球提示框1, kWorkOrderSavedTip);
    if (菜单保存.checked(kWorkOrderHabitCloseItem) || workOrderSourceTag.find("返修") != std::string::npos) {
        // A window that is no page (no main window hosts pages) closes itself rather than stay open.
        const int page = pageHost.findPage(formName());
        if (platform::getPrivateProfileString("窗口", "工单窗口弹出模式", "", sysIniPath) == "真" || !page ||
            pageHost.pageWindow(page) != this)
            close();
        else
            pageHost.closePage(this);  // frees this window
        return;
    }
    if (菜单保存.checked(kWorkOrderHabitNewItem)) workOrderId.clear();
    // The save took the order's rows under its lock as it left them: another workstation's save
    // since is refused at the next save, as after any load.
    loadWorkOrder(!workOrderId.empty());
}

void WorkOrderForm::showWorkOrderPrintOptions()
{
    const std::vector<std::string> items =
        printOptionItems(workOrderPrintTemplates, platform::getPrivateProfileString("打印选中项", workOrderPrintKey(), "", sysIniPath),
                         platform::getPrivateProfileString("打印自动保存", workOrderPrintKey(), "", sysIniPath) == "真");
    renderIconButtonPanel(气球提示框1, items, 0, 0, &画板复制用, 1);
}

void WorkOrderForm::editOrderCustomer()
{
    // The partner's contact goes into the order shown: asked first, so that nothing is edited for an
    // order that another workstation saved since it was loaded.
    std::string changed;
    {
        QuietReads quiet;  // a failed read is told once, below
        changed = loadedOrderRows.check();
    }
    if (!changed.empty()) return tellWorkOrderRefusal(changed);
    const std::string customerId = workOrderHeader.get("DWID");
    partnerEditId = customerId;
    partnerEditSaved = 0;
    openWindow("PartnerEditForm", {WindowPlacement::Modal, this, "修改"});
    if (partnerEditSaved != 1) return;

    // The order's columns and the partner's that fill them.
    std::vector<std::pair<const char*, std::string>> contact{{"KHXM", "MC"}, {"GDDH", "GDDH"}, {"YDDH", "YDDH"}, {"LXDZ", "LXDZ"},
                                                            {"YZBM", "LXR"}};
    const std::string result = runUnderWriteLock([&]() -> std::string {
        if (std::string stale = loadedOrderRows.check(); !stale.empty()) return stale;
        const RecordRow partner = masterTables.getCustomer(customerId);
        // A partner deleted meanwhile leaves the order as it is.
        if (!engine::isPositiveAmount(engine::amount(partner.get("ID")))) return "取消";
        std::string assignments;
        for (auto& [column, value] : contact) {
            value = partner.get(value);
            assignments += (assignments.empty() ? "" : ",") + std::string(column) + " =" + quoteSql(value);
        }
        if (std::string failure = engine::runBatch({"update wxsj set " + assignments + " where ID =" + quoteSql(workOrderId)});
            !failure.empty())
            return failure;
        // The order as this write left it: the window's next save is its own.
        return loadedOrderRows.takeAgain();
    });
    if (!result.empty()) return tellWorkOrderRefusal(result);
    FieldPanel& panel = workOrderHeaderPanel;
    for (const auto& [column, value] : contact) {
        workOrderHeader.set(column, value);
        loadedWorkOrderHeader.set(column, value);
        if (const int i = panel.findField(column); i > 0) panel.setFieldText(i, value);
    }
    // The name shows in the customer field, and the save takes it from there.
    if (const int i = panel.findField("DWID"); i > 0) panel.setFieldText(i, contact.front().second);
}

void WorkOrderForm::bindToolbarHandlers()
{
    菜单审核.setItemHandler("审核单据", [this](const forms::Event&) { return auditWorkOrder(), 0; });
    菜单审核.setItemHandler("取消审核", [this](const forms::Event&) { return unauditWorkOrder(), 0; });
}
