// WorkOrderForm saves its order: saveWorkOrder writes the order shown in one batch; the menu
// "保存" saves and starts a blank order or a copy, and keeps the after-save habit; copyOrderFields
// and the opening channels (repeat repair, incoming call) fill a new order's header.
#include "common/fieldpanel/panelvalues.h"
#include "workorders/workorderform.h"

#include "common/dialogs/balloon.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/modules/windowinputs.h"
#include "common/listwindow/storefilter.h"
#include "common/oplog.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "documents/documentdisplay.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"
#include "documents/headercheck.h"
#include "documents/loadeddocument.h"
#include "documents/savehabit.h"
#include "platform/dialogs.h"
#include "platform/forms/window.h"
#include "workorders/changesummary.h"
#include "workorders/orderlistrefresh.h"
#include "workorders/repairers.h"
#include "workorders/workordermodel.h"
#include "workorders/workorderrows.h"
#include "workorders/workordersave.h"

namespace {

const char* const kSavedAndCopied = "  数据保存成功，并且新工单已升成！      ";
const char* const kCustomerFields = ",DWID,KHXM,GDDH,YDDH,LXDZ,FWLX,XXLY,DJLX,KHLX,";
const char* const kApplianceFields = ",DQPP,DQLB,DQXH,JH1,CPBH,GMSD,GJRQ,FPHM,JH2,BX,BXKH,FJ,";
// The customer columns a call from a known customer fills.
const char* const kCallerFields[] = {"DWID", "KHXM", "GDDH", "YDDH", "LXDZ", "FWLX", "XXLY", "DJLX"};

WorkOrderGridCells::Cells gridCells(const forms::EGrid& grid, const RecordList* tickColumns = nullptr)
{
    WorkOrderGridCells::Cells cells;
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::vector<std::string>& row = cells.emplace_back();
        for (int c = 0; c < grid.colCount(); ++c) {
            const bool tick = r > 0 && tickColumns && c >= 1 && c <= tickColumns->count() &&
                              isDocumentTickColumn(tickColumns->at(c).get("LM"));
            row.push_back(tick ? std::string(grid.cellChecked(r, c) ? "真" : "假") : grid.cellText(r, c));
        }
    }
    return cells;
}

std::vector<std::pair<std::string, std::string>> panelValues(const FieldPanel& panel,
                                                             std::initializer_list<const char*> idKeys = {})
{
    std::vector<std::pair<std::string, std::string>> values;
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i);
        bool byId = false;
        for (const char* idKey : idKeys) byId = byId || key == idKey;
        values.emplace_back(key, byId ? panel.getFieldId(i) : panel.getFieldText(i));
    }
    return values;
}

}  // namespace

std::string WorkOrderForm::saveWorkOrder()
{
    if (workOrderAuditState == "3") {
        if (showMessageBox("此单已审核，只能修改 [备注] 栏，是否继续保存？", 4, "提示") != kMessageYes) return "取消";
        return documentEngine.writeRemark(workOrderId, 编辑框备注.text(), loadedOrderRows);
    }

    // Only an open editor holds typing: a hidden one may still hold the text of an earlier order.
    for (FieldPanel* panel : {&workOrderHeaderPanel, &workOrderFeedbackPanel, &workOrderFinancePanel})
        if (panel->editor() && panel->editor()->visible())
            if (std::string refused = panel->commitOpenField(); !refused.empty()) return refused;
    if (std::string refused = 发件时间编辑框.typedDateRefusal(); !refused.empty()) return refused;
    const auto shown = [](const FieldPanel& panel, const char* key) {
        const int i = panel.findField(key);
        return i > 0 ? panel.getFieldText(i) : std::string();
    };
    // Held where either date is typed now: an order stored so earlier saves as it stands.
    const std::string intake = shown(workOrderHeaderPanel, "RQ"), completion = shown(workOrderFeedbackPanel, "WGRQ");
    if (intake != loadedWorkOrderHeader.get("RQ") || completion != loadedWorkOrderHeader.get("WGRQ")) {
        if (std::string refused = checkCompletionAfterIntake(intake, completion); !refused.empty()) return refused;
        if (const std::string kept = completionKeptAfterIntake(intake, completion); kept != completion)
            workOrderFeedbackPanel.setFieldText(workOrderFeedbackPanel.findField("WGRQ"), kept);
    }
    // The header is checked with the customer; what the other panels hold is checked here, by
    // the captions the operator sees.
    for (FieldPanel* panel : {&workOrderFeedbackPanel, &workOrderFinancePanel})
        if (std::string refused = checkPanelValues(*panel); !refused.empty()) return refused;
    recomputeWorkOrderTotals();
    const bool wasStored = isStoredWorkOrder(workOrderHeader);

    RecordRow& header = workOrderHeader;
    // The save copies what is shown into the header as it goes; one that fails puts the header back
    // whole, so that the order stays as unsaved as before and its close still asks.
    const RecordRow unsaved = header;
    auto refused = [&](std::string result) {
        header = unsaved;
        return result;
    };
    WindowSave window{&loadedWorkOrderHeader, {}, nullptr, &loadedOrderRows};
    std::string result;
    {
        // A check whose read failed (another workstation's lock, a damaged file) ends the save with
        // that failure, told once by the caller, instead of waiting again in every later check.
        QuietReads reads;
        auto failedRead = [&] { return !reads.failure().empty(); };
        result = validateHeaderAndResolveCustomer(workOrderHeaderPanel, header, 1, window.firstStatements);
        if (failedRead()) return refused(reads.failure());
        if (!result.empty()) return refused(result);
        result = checkStoredOrderNumber(header);
        if (failedRead()) return refused(reads.failure());
        if (!result.empty()) return refused(result);
        result = checkDuplicateOrder(header, systemSettings.getDuplicateOrderRule(), systemSettings.getDuplicateOrderAction());
        if (failedRead()) return refused(reads.failure());
        if (!result.empty()) return refused(result);
    }

    WorkOrderFormValues values;
    values.warehouseId = selectedWarehouseId("1");
    const int oldParts = 废品库房组合框.currentIndex();
    values.oldPartsWarehouseId = oldParts >= 0 ? std::to_string(废品库房组合框.itemData(oldParts)) : std::string("-1");
    // Checked under the lock, first: a warehouse may have gone to another store since the window
    // showed it, and its refusal comes before any other.
    auto warehousesRefused = [&] { return orderWarehousesRefused(values.warehouseId, values.oldPartsWarehouseId); };
    values.inspectionFeeByManufacturer = 选择框检查费结算方式.checked();
    values.remark = 编辑框备注.text();
    values.sendTime = 发件时间编辑框.text();
    values.warranty = 维修保修组合框.text();
    values.deliveryMode = 交付方式组合框.text();
    values.deliveryNote = 交付说明编辑框.text();
    values.autoCommission = 选择框_自动提成.checked();
    values.feedback = panelValues(workOrderFeedbackPanel);
    values.finance = panelValues(workOrderFinancePanel, {"ZHID", "JSDWID"});
    const std::string completionDate = completeWorkOrderHeader(header, values);

    const WorkOrderGridCells grids{gridCells(高级表格配件, &workOrderPartColumns), gridCells(高级表格维修员),
                                   gridCells(高级表格服务), gridCells(高级表格其它费), gridCells(高级表格3)};
    // Assembled under the write lock, so that the stock the check reads cannot change before the
    // lines post.
    WorkOrderRows rows;
    RecordRow storedHeader;
    result = runUnderWriteLock([&] {
        if (std::string refusal = warehousesRefused(); !refusal.empty()) return refusal;
        // Before the stock check, which counts the lines as loaded given back.
        if (std::string changed = checkLoadedDocument(loadedOrderRows, loadedWorkOrderHeader, &storedHeader); !changed.empty())
            return changed;
        // Checked: the writer, in the same lock, takes the stored header as read here.
        if (storedHeader.getId() > 0) window.checkedHeader = &storedHeader;
        rows = assembleWorkOrderRows(grids, completionDate, header.get("FPKFID"));
        if (!rows.refusal.empty()) return rows.refusal;
        std::string written = documentEngine.writeDocument(header, rows.lines, workOrderKindRules, rows.staff, rows.services,
                                                           rows.newRepairerIds, {}, window);
        // Taken again before the lock goes: the order as this save left it.
        return written.empty() ? takeLoadedDocument(loadedOrderRows, std::to_string(header.getId())) : written;
    });
    if (!result.empty()) {
        if (rows.refusalPage >= 0) 高级选择夹返馈.setCurrentItem(rows.refusalPage);
        return refused(result);
    }
    workOrderId = std::to_string(header.getId());
    loadedWorkOrderHeader = header;
    showRegisteredCustomer(workOrderHeaderPanel, header);

    // A new order's number is given inside the save: the log names the one it got, and the values
    // as they were stored (the registered customer, a figure in its plain form).
    // The rows taken under the lock are named by the number the order got there.
    const std::string number = wasStored ? header.get("BH") : loadedOrderRows.name();
    const WorkOrderShownValues fields{workOrderHeaderPanel, workOrderFeedbackPanel, workOrderFinancePanel, {}, {}};
    const std::string logText = workOrderLogText(wasStored, number, collectStoredOrderChanges(unsaved, header, fields));
    if (!logText.empty()) {
        if (!noteDocumentSave(loadedOrderRows, workOrderId, wasStored, logText).empty())
            showMessageBox("数据保存成功，但操作日志写入失败！", 0);
    }
    if (!rows.newRepairerIds.empty())
        genericTables.remoteCall("tuisong",
                                 dispatchPushArguments(rows.newRepairerIds, dispatchPushContent(workOrderId, header.get("KHXM"),
                                                                                                header.get("LXDZ"))));
    loadedWorkOrderLines = rows.lines;
    refreshSavedOrderRow(workOrderOpenMode, workOrderId);
    savedWorkOrderId = static_cast<int>(header.getId());
    return {};
}

void WorkOrderForm::saveAndNewWorkOrder()
{
    showWaitWindow(nullptr);
    const std::string result = saveWorkOrder();
    if (result.empty()) {
        showBalloonTip(画板1, 气球提示框1, kWorkOrderSavedTip);
        workOrderId.clear();
        loadWorkOrder();
    } else {
        tellWorkOrderRefusal(result);
    }
    hideWaitWindow();
}

void WorkOrderForm::saveAndCopyWorkOrder()
{
    showWaitWindow(nullptr);
    const std::string result = saveWorkOrder();
    if (result.empty()) {
        showBalloonTip(画板1, 气球提示框1, kSavedAndCopied);
        const std::string savedId = workOrderId;
        workOrderId.clear();
        loadWorkOrder();
        copyOrderFields(savedId, 1);
    } else {
        tellWorkOrderRefusal(result);
    }
    hideWaitWindow();
}

void WorkOrderForm::tellWorkOrderRefusal(const std::string& result)
{
    if (result.empty() || result == "取消") return;
    if (!loadedOrderRows.changed()) {
        showMessageBox(result, 0);
        return;
    }
    if (showMessageBox(result + "\n" + kOpenStoredQuestion, 4, "提示") == kMessageYes) loadWorkOrder();
}

void WorkOrderForm::toggleSaveHabitNew()
{
    setSaveHabit(菜单保存, kWorkOrderHabitNewItem, 菜单保存, kWorkOrderHabitCloseItem, workOrderKind.get("ID"));
}

void WorkOrderForm::toggleSaveHabitClose()
{
    setSaveHabit(菜单保存, kWorkOrderHabitCloseItem, 菜单保存, kWorkOrderHabitNewItem, workOrderKind.get("ID"));
}

void WorkOrderForm::copyOrderFields(const std::string& sourceId, int copyAppliance)
{
    const RecordRow source = documentTables.getDocument(sourceId);
    std::string keys = kCustomerFields;
    if (copyAppliance == 1) keys += kApplianceFields;
    FieldPanel& panel = workOrderHeaderPanel;
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i);
        if (keys.find("," + key + ",") == std::string::npos) continue;
        if (key == "DWID") {
            panel.setFieldText(i, source.get("KHXM"));
            panel.setFieldId(i, source.get("DWID"));
            continue;
        }
        panel.setFieldText(i, source.get(key));
        // The catalogue record goes with the copied name, so that the saved order names the same one.
        if (const char* idColumn = applianceIdColumn(key)) panel.setFieldId(i, source.get(idColumn));
    }
}

void WorkOrderForm::applyWorkOrderSourceTag()
{
    const std::string& tag = workOrderSourceTag;
    const std::size_t mark = tag.find('_');
    const std::string argument = mark == std::string::npos ? std::string() : tag.substr(mark + 1);
    const std::string channel = tag.substr(0, 8);
    if (channel == "返修wxsj") {
        copyOrderFields(argument, 1);
        if (forms::isFormLoaded("ComplaintForm")) 编辑框备注.setText(编辑框备注.text() + repeatRepairNote);
    } else if (channel == "来电wxsj") {
        if (engine::isPositiveAmount(engine::amount(argument))) {
            std::string customerId = argument;
            prefillOrderFromCall(customerId);
            return;
        }
        // "-" and the number as the caller's box gave it, a leading 0 included.
        const std::string phone = argument.empty() || argument.front() != '-' ? argument : argument.substr(1);
        if (const int field = workOrderHeaderPanel.findField("GDDH"); field > 0) {
            workOrderHeaderPanel.setFieldText(field, phone);
            workOrderHeader.set("GDDH", phone);
        }
    }
}

void WorkOrderForm::prefillOrderFromCall(std::string& customerId)
{
    const RecordRow customer = masterTables.getCustomer(customerId);
    FieldPanel& panel = workOrderHeaderPanel;
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i);
        bool listed = false;
        for (const char* column : kCallerFields) listed = listed || key == column;
        if (!listed) continue;
        if (key == "DWID") {
            panel.setFieldText(i, customer.get("MC"));
            panel.setFieldId(i, customer.get("ID"));
        } else {
            panel.setFieldText(i, customer.get(key));
        }
    }
}

void WorkOrderForm::bindSaveHandlers()
{
    菜单保存.setItemHandler("直接保存并新建", [this](const forms::Event&) { return saveAndNewWorkOrder(), 0; });
    菜单保存.setItemHandler("保存并复制并增", [this](const forms::Event&) { return saveAndCopyWorkOrder(), 0; });
    菜单保存.setItemHandler(kWorkOrderHabitNewItem, [this](const forms::Event&) { return toggleSaveHabitNew(), 0; });
    菜单保存.setItemHandler(kWorkOrderHabitCloseItem, [this](const forms::Event&) { return toggleSaveHabitClose(), 0; });
}
