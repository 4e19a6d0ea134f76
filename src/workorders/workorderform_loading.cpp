// WorkOrderForm shows an order: loadWorkOrder fills the panels, boxes and grids from the order
// named by workOrderId (or starts a new one), applyWorkOrderAccess decides what the operator may
// change, and browseWorkOrder steps to the previous or next order of the window's filter.
#include "workorders/workorderform.h"

#include <algorithm>

#include <QWidget>

#include "common/dialogs/gridsetup.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/modules/windowinputs.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/systemsettings.h"
#include "data/windowdata.h"
#include "documents/documentbrowse.h"
#include "documents/engineparts.h"
#include "documents/loadeddocument.h"
#include "platform/dialogs.h"
#include "workorders/workorderloading.h"
#include "workorders/workordermodel.h"

namespace {

// Every data cell of the grid, from column 1, takes the read-only mark of its column's title cell.
void reapplyColumnMarks(forms::EGrid& grid)
{
    const int lastRow = grid.rowCount() - 1;
    if (lastRow < 1) return;
    for (int c = 1; c < grid.colCount(); ++c) grid.setReadOnly(1, c, lastRow, c, grid.cellMarkedReadOnly(0, c));
}

void lockDataCells(forms::EGrid& grid)
{
    const int lastRow = grid.rowCount() - 1;
    if (lastRow >= 1) grid.setReadOnly(1, 0, lastRow, grid.colCount() - 1, true);
}

}  // namespace

void WorkOrderForm::loadWorkOrder(bool rowsTaken)
{
    const bool stored = isAboveZero(workOrderId);
    RecordRow record;
    if (stored) {
        // Taken before the order is read: a save made elsewhere in between refuses rather than slips by.
        if (!rowsTaken) takeLoadedDocument(loadedOrderRows, workOrderId);
        record = documentTables.getDocument(workOrderId);
    } else {
        loadedOrderRows.clear();
        record = newWorkOrderHeader();
        // A new order holds no earlier lines, so the stock test counts nothing back.
        loadedWorkOrderLines.clear();
    }
    workOrderHeader = record;
    loadedWorkOrderHeader = record;

    showWorkOrderHeader(workOrderHeaderPanel, workOrderHeader);

    库房组合框.clear();
    if (isAboveZero(workOrderHeader.get("KFID"))) {
        const RecordRow warehouse = masterTables.getWarehouse(workOrderHeader.get("KFID"));
        库房组合框.setCurrentIndex(库房组合框.addItem(warehouse.get("MC"), static_cast<int>(warehouse.getId())));
    }
    workOrderAuditState = workOrderHeader.get("SH");

    发件时间编辑框.setText(workOrderHeader.get("FJRQ"));
    维修保修组合框.setText(workOrderHeader.get("WXBX"));
    交付方式组合框.setText(workOrderHeader.get("JFFS"));
    交付说明编辑框.setText(workOrderHeader.get("JFSM"));
    标签定位地址.setText("定位地址:" + workOrderHeader.get("WXCSBH"));
    标签APP确认时间.setText("APP确认时间:" + workOrderHeader.get("WXYGH"));

    showWorkOrderFeedback(workOrderFeedbackPanel, workOrderHeader);
    showWorkOrderFinance(workOrderFinancePanel, workOrderHeader);

    for (forms::EGrid* grid : {&高级表格维修员, &高级表格配件, &高级表格服务, &高级表格其它费, &高级表格3})
        grid->setRowCount(1);
    insertGridRowAfter(高级表格配件, nullptr, 0);

    if (stored) showStoredOrderRows();

    insertGridRowAt(高级表格服务, 0);
    insertGridRowAt(高级表格其它费, 0);
    // The access recomputes the totals with the inspection fee's mode it shows.
    applyWorkOrderAccess();
    relistOrderPictures();
    alignRecomputedFigures(workOrderHeader, workOrderFeedbackPanel, workOrderFinancePanel);
    for (FieldPanel* panel : {&workOrderHeaderPanel, &workOrderFeedbackPanel, &workOrderFinancePanel}) panel->arrange();
}

void WorkOrderForm::showStoredOrderRows()
{
    const RecordRow& header = workOrderHeader;
    // The one the order holds stays, offered or not, so that opening it never moves its old parts
    // (its save names it, when the operator may not use it).
    selectComboRecordById(废品库房组合框, header.get("FPKFID"), "kfsj");
    // Laid out anew whole when set: the refill after a save finds it as saved.
    if (const std::string remark = header.get("BZ"); 编辑框备注.text() != remark) 编辑框备注.setText(remark);
    选择框检查费结算方式.setChecked(header.view("JCFJSLX") == "真");
    workOrderOpenMode = std::to_string(static_cast<long long>(engine::amount(header.get("ZH"))));
    选择框_自动提成.setChecked(header.view("ZDSX") == "真");

    const RecordList repairers = readOrderRepairers(workOrderId);
    forms::EGrid& staff = 高级表格维修员;
    for (const RecordRow& repairer : repairers) {
        const int row = appendGridRow(staff);
        staff.setCellText(row, 0, repairer.get("BH"));
        staff.setCellText(row, 1, repairer.get("MC"));
        staff.setCellText(row, 2, commissionCell(repairer.get("WXYTC")));
        staff.setCellText(row, 3, commissionCell(repairer.get("WXYQTTC")));
        staff.setCellText(row, staff.colCount() - 1, repairer.get("YGID"));
    }

    loadedWorkOrderLines = readOrderPartLines(workOrderId);
    showOrderPartLines(高级表格配件, workOrderPartColumns, loadedWorkOrderLines);
    showOrderServices(高级表格服务, readOrderServices(workOrderId));

    // A kind without feedback fields shows no other fees (and the save then writes none).
    const int feedbackFields = workOrderFeedbackPanel.getFieldCount();
    if (feedbackFields > 0 && !workOrderFeedbackPanel.getFieldKey(feedbackFields).empty())
        showOrderOtherFees(高级表格其它费, header.get("HJFXX"));
    for (const auto& [item, content] : splitApplianceParameters(header.get("DQCS"))) {
        const int row = appendGridRow(高级表格3);
        高级表格3.setCellText(row, 0, item);
        高级表格3.setCellText(row, 1, content);
    }

    std::string caption = workOrderOpenMode == "1" ? std::string("安装单") : workOrderKind.get("MC");
    if (!header.get("ZDYG").empty()) caption += "  制单:" + header.get("ZDYG");
    setCaption(caption);
}

void WorkOrderForm::browseWorkOrder(int direction)
{
    const RecordRow record =
        documentTables.findDocument(browseDocumentSql(workOrderBrowseFilter, workOrderId, direction));
    if (record.getId() == 0) {
        showMessageBox(browseEndMessage(direction), 0);
        return;
    }
    workOrderHeader = record;
    workOrderId = std::to_string(record.getId());
    loadWorkOrder();
}

void WorkOrderForm::applyWorkOrderAccess()
{
    const WorkOrderAccess access =
        decideWorkOrderAccess(workOrderHeader, [](std::string_view code) { return checkModuleRight(code); },
                              payrollDateKeyOf(workOrderHeader), systemSettings.getOptionIntakeClerkFixed() == "真");

    // Pages of the lower tab control; the first page left open becomes the current one.
    int firstOpen = -1;
    for (int page = 0; page < 高级选择夹返馈.itemCount() && page < kFeedbackPageCount; ++page) {
        const bool open = access.pageEnabled[static_cast<std::size_t>(page)];
        高级选择夹返馈.setItemEnabled(page, open);
        if (open && firstOpen < 0) firstOpen = page;
    }
    if (firstOpen >= 0) 高级选择夹返馈.setCurrentItem(firstOpen);
    高级表格维修员.setEnabled(access.repairersEnabled);
    onInspectionFeeModeClicked();

    auto isPayrollDate = [&](const FieldPanel& panel, int i) {
        const std::string type = panel.getFieldType(i);
        return (type == "6" || type == "7") && !access.payrollDateKey.empty() &&
               panel.getFieldKey(i) == access.payrollDateKey;
    };
    for (int i = 1; i <= workOrderFinancePanel.getFieldCount(); ++i) {
        const std::string key = workOrderFinancePanel.getFieldKey(i);
        if (key != "YHJSDWID" && key != "YHHJ" && key != "CJHJ") workOrderFinancePanel.setFieldP(i, 0);
    }
    for (int i = 1; i <= workOrderFeedbackPanel.getFieldCount(); ++i)
        workOrderFeedbackPanel.setFieldP(i, isPayrollDate(workOrderFeedbackPanel, i) ? 1 : 0);
    for (int i = 1; i <= workOrderHeaderPanel.getFieldCount(); ++i) {
        bool readOnly = isPayrollDate(workOrderHeaderPanel, i);
        if (workOrderHeaderPanel.getFieldKey(i) == "YGID") readOnly = access.intakeClerkFixed;
        workOrderHeaderPanel.setFieldP(i, readOnly ? 1 : 0);
    }
    for (forms::EGrid* grid : {&高级表格服务, &高级表格配件, &高级表格其它费}) reapplyColumnMarks(*grid);

    for (const auto& ref : workOrderMainToolbarButtons)
        if (forms::SuperBtn* button = ref.get()) button->setEnabled(true);
    for (const auto& ref : workOrderSubToolbarButtons)
        if (forms::SuperBtn* button = ref.get()) button->setEnabled(true);
    菜单审核.setItemEnabled("审核单据", true);
    const std::initializer_list<forms::Control*> orderControls = {
        &超级列表框图,   &超级按钮服务加,   &超级按钮服务删,   &超级按钮配件加,        &超级按钮配件删,
        &超级按钮其它加, &超级按钮其它删,   &库房组合框,       &废品库房组合框,        &选择框_自动提成,
        &选择框检查费结算方式, &发件时间编辑框, &维修保修组合框, &交付方式组合框, &交付说明编辑框};
    for (forms::Control* control : orderControls) control->setEnabled(true);

    图形按钮_审核图.setVisible(access.audited);
    if (access.audited) {
        // The stamp stands in the toolbar strip after the last left button, where no caption or
        // field of the header lies under it; raised over the strip, which was made after it.
        int right = 0;
        for (const auto& ref : workOrderMainToolbarButtons)
            if (const forms::SuperBtn* button = ref.get()) right = std::max(right, button->left() + button->width());
        图形按钮_审核图.move(right + 16, (画板保存.height() - 图形按钮_审核图.height()) / 2, 图形按钮_审核图.width(),
                            图形按钮_审核图.height());
        图形按钮_审核图.widget()->raise();
        for (int i = 1; i <= workOrderFinancePanel.getFieldCount(); ++i) workOrderFinancePanel.setFieldP(i, 1);
        for (const auto& ref : workOrderMainToolbarButtons)
            if (forms::SuperBtn* button = ref.get(); button && !toolbarButtonServesAuditedOrder(button->tag)) button->setEnabled(false);
        高级表格维修员.setEnabled(false);
    }
    for (const auto& ref : workOrderMainToolbarButtons) {
        forms::SuperBtn* button = ref.get();
        if (!button || button->tag != "sh" || access.mayAudit) continue;
        button->setEnabled(false);
        菜单审核.setItemEnabled("审核单据", false);
    }

    if (access.locked) {
        for (int i = 1; i <= workOrderFeedbackPanel.getFieldCount(); ++i) workOrderFeedbackPanel.setFieldP(i, 1);
        for (forms::EGrid* grid : {&高级表格服务, &高级表格配件, &高级表格其它费}) lockDataCells(*grid);
        for (forms::Control* control : orderControls) control->setEnabled(false);
    }
    if (access.headerReadOnly)
        for (int i = 1; i <= workOrderHeaderPanel.getFieldCount(); ++i) workOrderHeaderPanel.setFieldP(i, 1);
    if (!access.autoCommissionEnabled) 选择框_自动提成.setEnabled(false);
    if (access.completionDateFixed)
        if (const int wgrq = workOrderFeedbackPanel.findField("WGRQ"); wgrq > 0) workOrderFeedbackPanel.setFieldP(wgrq, 1);
    const int commissionWidth = access.commissionsHidden ? 0 : 80;
    高级表格维修员.setColumnWidth(2, commissionWidth);
    高级表格维修员.setColumnWidth(3, commissionWidth);
}
