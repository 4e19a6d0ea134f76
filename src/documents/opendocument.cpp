/*
 * Turns a document kind's row into a window and opens it. The kind needs a positive number as its
 * ID and an XS of 真; KMC then selects the window, and a kind whose KMC matches no case still opens
 * in the generic form when XT is 1. The windows take their input from session globals, so the IDs
 * are assigned just before each openWindow call. closeLoadedWorkOrder guards the work-order
 * globals, while mayOpenDocumentKind is a separate check that openDocument does not make itself.
 */
#include "documents/opendocument.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagehost/pagehost.h"
#include "common/session.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/json/scriptvalue.h"

bool closeLoadedWorkOrder()
{
    const int page = pageHost.findPage("WorkOrderForm");
    if (!page) return true;
    pageHost.closePageWindow(pageHost.pageWindow(page));
    // Looked up a second time because the page may refuse to close; 0 means it is gone.
    return pageHost.findPage("WorkOrderForm") == 0;
}

void openDocument(const std::string& kindId, const std::string& documentId, int mode, int /*flag*/)
{
    if (!(jsondetail::leadingNumber(kindId) > 0)) {
        // The read that should have found the kind has told the operator why it did not.
        if (!platform::toldInThisAction().empty()) return;
        showMessageBox("查不到此类单据！", 0, "错误2");
        return;
    }
    const RecordRow kind = masterTables.getDocumentKind(kindId);
    if (kind.view("XS") != "真") {
        showMessageBox("此单据已被关闭，不能打开！\r\n\r\n  可在系统管理-系统设置里单据设置选项卡启用此单据。");
        return;
    }
    const std::string code = kind.get("KMC");
    const WindowRequest modal;
    if (code == "sr" || code == "zc") {
        incomeExpenseDocumentId = documentId;
        incomeExpenseKindId = kindId;
        openWindow("IncomeExpenseForm", modal);
    } else if (code == "ysk" || code == "yfk") {
        paymentDocumentId = documentId;
        paymentKindId = kindId;
        openWindow("PaymentDocumentForm", modal);
    } else if (code == "zz") {
        transferDocumentId = documentId;
        transferKindId = kindId;
        openWindow("TransferDocumentForm", modal);
    } else if (code == "cjjs") {
        settlementDocumentId = documentId;
        settlementKindId = kindId;
        openWindow("ManufacturerSettlementForm", modal);
    } else if (code == "wxsj") {
        // Has to come before the assignments: a page that stays open would otherwise find another
        // order's ID in its globals.
        if (!closeLoadedWorkOrder()) return;
        workOrderId = documentId;
        workOrderKindId = kindId;
        workOrderOpenMode = std::to_string(mode);
        WindowRequest request;
        // Read at each opening; a missing key or any text but 真 gives a page.
        if (platform::getPrivateProfileString("窗口", "工单窗口弹出模式", "", sysIniPath) == "真")
            request.placement = WindowPlacement::Modal;
        else
            request.placement = WindowPlacement::Page;
        openWindow("WorkOrderForm", request);
    } else if (kind.view("XT") == "1") {
        ::documentId = documentId;
        documentKindId = kindId;
        openWindow("GenericDocumentForm", modal);
    } else {
        showMessageBox("此类单据不能打开！", 0, "错误3");
    }
}

bool mayOpenDocumentKind(const std::string& kindId)
{
    // Kind ID 7, for example, checks the right 913701.
    if (checkModuleRight("913" + kindId + "01")) return true;
    showMessageBox(kModuleRefusedText);
    return false;
}
