// WorkOrderForm: the links of its balloon tip 气球提示框1, which the print options, the settlement
// choices of the grids, the unit-price chooser and the history list fill with small menus.
#include "workorders/workorderform.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/rights.h"
#include "documents/engineparts.h"
#include "documents/unitpricechooser.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "workorders/workordermodel.h"

namespace {

// The price name the window remembers, under [单价名称], whatever the order's kind.
const char* const kPriceMemory = "1";

// The sys.ini key of the print choices: the open mode and the kind.
bool printSavesFirst() { return platform::getPrivateProfileString("打印自动保存", workOrderPrintKey(), "", sysIniPath) == "真"; }

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The text with every occurrence of the prefix taken out.
std::string without(std::string text, const std::string& prefix)
{
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) text.erase(at, prefix.size());
    return text;
}

void setCurrentCell(forms::EGrid& grid, int column, const std::string& text)
{
    const int row = grid.focusRow();
    if (row > 0 && column >= 0) grid.setCellText(row, column, text);
}

std::string fieldId(const FieldPanel& panel, const std::string& key)
{
    const int i = panel.findField(key);
    return i > 0 ? panel.getFieldId(i) : std::string();
}

}  // namespace

void WorkOrderForm::onWorkOrderBalloonLink(const std::string& event)
{
    气球提示框1.hide();
    if (event == "打印时保存") {
        platform::writePrivateProfileString("打印自动保存", workOrderPrintKey(), printSavesFirst() ? "" : "真", sysIniPath);
    } else if (startsWith(event, "fwf_")) {
        setCurrentCell(高级表格服务, 3, without(event, "fwf_"));
    } else if (startsWith(event, "clf_")) {
        setCurrentCell(高级表格配件, 高级表格配件.focusCol(), without(event, "clf_"));
    } else if (startsWith(event, "qtf_")) {
        setCurrentCell(高级表格其它费, 高级表格其它费.focusCol(), without(event, "qtf_"));
    } else if (event == "填写接机信息" || event == "填写客户信息") {
        const int item = 超级列表框1.currentIndex();
        copyOrderFields(std::to_string(超级列表框1.itemValue(item)), event == "填写接机信息" ? 1 : 0);
    } else if (event == "显示详细信息") {
        workOrderDetailId = std::to_string(超级列表框1.itemValue(超级列表框1.currentIndex()));
        openWindow("WorkOrderDetailForm", {WindowPlacement::Modal, this, std::string()});
    } else if (event == "样式设计") {
        if (!checkModuleRight("913" + workOrderKind.get("ID") + "07", 1)) return;
        currentPrintTemplateId = platform::getPrivateProfileString("打印选中项", workOrderPrintKey(), "", sysIniPath);
        currentPrintTemplateKind = workOrderKind.get("ID");
        openWindow("PrintTemplateForm", {WindowPlacement::Modal, this, std::string()});
    } else if (engine::isPositiveAmount(engine::amount(event))) {
        printWorkOrder(event);
    } else {
        const PriceContext context{fieldId(workOrderHeaderPanel, "DWID"), fieldId(workOrderHeaderPanel, "KFID"), kPriceMemory};
        if (event == kRefreshAllPricesEntry)
            refreshAllUnitPrices(高级表格配件, workOrderPartColumns, context);
        else
            applyChosenUnitPrice(高级表格配件, workOrderPartColumns, event, context);
        // A chosen price counts as a typed one: the line's amount and the order's totals follow.
        recomputeWorkOrderTotals();
    }
}

void WorkOrderForm::printWorkOrder(const std::string& templateId)
{
    if (printSavesFirst() && workOrderAuditState != "3") {
        const std::string result = saveWorkOrder();
        if (!result.empty()) return tellWorkOrderRefusal(result);
        // Shown again as stored: a new order with its number, which the next save needs.
        loadWorkOrder();
    } else if (std::string changed = loadedOrderRows.check(); !changed.empty()) {
        // What the window shows is no longer what is stored: printed, it would show neither.
        return tellWorkOrderRefusal(changed);
    }
    documentPrintRequest =
        DocumentPrintRequest{templateId, workOrderPrintKey(), workOrderId, workOrderPrintTemplates, this, &气球提示框1};
    runRoutine("printCurrentDocument");
}

void WorkOrderForm::bindBalloonHandlers()
{
    气球提示框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) { return onWorkOrderBalloonLink(e.text), 0; });
}
