// The created event of WorkOrderForm: the kind and its definition, toolbars, grids, the three
// field panels, the old-parts warehouses, the save habit, print templates, browse filter and
// rights, then the order itself.
#include "workorders/workorderform.h"
#include "platform/typedinput.h"

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "common/toolbar/toolbar.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "documents/documentfields.h"
#include "documents/documentgrid.h"
#include "documents/headercheck.h"
#include "documents/savehabit.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "workorders/workordermodel.h"

namespace {

constexpr int kOrderGridRowHeight = 22;

// Marks the columns' header cells read-only (and with firstLine the first line's cells as well),
// so that the lines the grid routines insert copy the mark.
void markReadOnlyColumns(forms::EGrid& grid, std::initializer_list<int> columns, bool firstLine = false)
{
    for (int c : columns) {
        grid.setReadOnly(0, c, 0, c, true);
        if (firstLine) grid.setReadOnly(1, c, 1, c, true);
    }
}

}  // namespace

void WorkOrderForm::onWorkOrderFormCreated()
{
    showWaitWindow(this);
    savedWorkOrderId = 0;

    workOrderKind = masterTables.getDocumentKind(workOrderKindId);
    if (workOrderKind.get("MC").empty()) {
        dropWaitWindow();
        showMessageBox("无此类单据");
        close();
        return;
    }
    workOrderLayout = loadLayoutSetting(workOrderKind.get("KMC"), workOrderKindRules, true);
    if (workOrderKindRules.getStep1Direction().empty()) {
        dropWaitWindow();
        showMessageBox("未能正常获取步骤信息");
        close();
        return;
    }
    currentWorkOrderWindow = this;
    created_ = true;

    buildWorkOrderToolbars();
    setupWorkOrderGrids();
    chargesInFeedbackPanel = systemSettings.getOptionChargeInFeedback() == "真" ? 1 : 0;
    setupWorkOrderPanels();

    workOrderPartColumns = buildDocumentGrid(高级表格配件, workOrderLayout);
    // A part used in a repair is never a negative quantity or price, as in every document but a
    // stock adjustment.
    for (const char* key : {"SL", "DJ"})
        if (const int col = documentGridColumn(workOrderPartColumns, key); col > 0) 高级表格配件.setColumnTakesNegative(col, false);
    // The old-parts warehouses the operator may use, as every chooser offers them.
    masterTables.fillWarehouseList(废品库房组合框, " where SX1 ='0' and SX2 ='1' and XS <> '真'" + visibleWarehouseCondition("ID") +
                                                    " order by SX2 desc");
    blankPartRow.clear();
    insertGridRowAfter(高级表格配件, nullptr, 0);

    const std::string habit =
        savedHabitItem(platform::getPrivateProfileString(saveHabitSection(workOrderKindId), kSaveHabitKey, "", sysIniPath));
    菜单保存.setChecked(kWorkOrderHabitNewItem, habit == kWorkOrderHabitNewItem);
    菜单保存.setChecked(kWorkOrderHabitCloseItem, habit == kWorkOrderHabitCloseItem);

    workOrderPrintTemplates =
        masterTables.listPrintTemplates(" where KID = " + quoteSql(workOrderKindId) + " and LBBM = '110'");
    workOrderBrowseFilter =
        makeWorkOrderBrowseFilter(workOrderKindId, browseStoreCondition("MDID"), workOrderOpenMode);
    菜单审核.setItemEnabled("取消审核", checkModuleRight("899104"));

    onCustomerHistoryTab();
    onFeedbackTab();
    loadWorkOrder();
    applyWorkOrderSourceTag();
    layoutWorkOrderForm();
    hideWaitWindow();
}

void WorkOrderForm::buildWorkOrderToolbars()
{
    workOrderMainToolbarButtons.clear();
    buildToolbar(画板复制用, workOrderMainToolbarButtons, 超级按钮保存, "djdh", toolbarIconSource());
    // A toolbar-settings button at the end of the bar is not offered here.
    if (!workOrderMainToolbarButtons.empty())
        if (forms::SuperBtn* last = workOrderMainToolbarButtons.back().get(); last && last->tag == "xl1")
            last->setVisible(false);

    workOrderSubToolbarButtons.clear();
    buildToolbar(画板复制用, workOrderSubToolbarButtons, 超级按钮保存, "wxdjdh", toolbarIconSource());
    int x = 0;
    for (const auto& ref : workOrderSubToolbarButtons) {
        forms::SuperBtn* button = ref.get();
        if (!button) continue;
        button->placeIn(画板右导航);
        button->move(x, 2, button->width(), button->height());
        button->setVisible(true);
        x += button->width() + 4;
    }
    画板右导航.setWidth(x);
}

void WorkOrderForm::setupWorkOrderGrids()
{
    setupGridColumns(高级表格维修员, kOrderGridRowHeight, 1, {0, 110, 80, 50, 0}, {"工号", "姓名", "提成", "其它提成", "ID"});
    markReadOnlyColumns(高级表格维修员, {1});
    // Commissions are money, read as typed; a negative one is refused when the order is completed.
    for (int c : {2, 3}) {
        高级表格维修员.setColumnKind(c, forms::column::Number);
        高级表格维修员.setColumnDecimals(c, 2);
    }

    setupGridColumns(高级表格服务, kOrderGridRowHeight, 2, {50, 120, 260, 100, 80, 380, 0},
                     {"No", "编号", "服务名称", "结算方式", "服务费", "备注", "ID"});
    markReadOnlyColumns(高级表格服务, {1, 2, 3}, true);
    高级表格服务.setColumnKind(4, forms::column::Number);
    高级表格服务.setColumnDecimals(4, 2);
    高级表格服务.setColumnTakesNegative(4, platform::moneyFigure.negative);

    setupGridColumns(高级表格其它费, kOrderGridRowHeight, 2, {50, 300, 150, 100, 0}, {"No", "费用名称", "金额", "结算方式", "ID"});
    markReadOnlyColumns(高级表格其它费, {3});
    高级表格其它费.setColumnKind(1, forms::column::Choice);
    高级表格其它费.setColumnKind(2, forms::column::Number);
    // A fee is money as every 金额 column is: typed in cents.
    高级表格其它费.setColumnDecimals(2, 2);
    std::vector<std::string> feeNames;
    for (const RecordRow& entry : masterTables.listDictionaryEntries(" where LBBM = '2030'")) feeNames.push_back(entry.get("MC"));
    高级表格其它费.setColumnChoices(1, std::move(feeNames));

    setupGridColumns(高级表格3, kOrderGridRowHeight, 1, {200, 340}, {"参数项目", "参数内容"});
}

void WorkOrderForm::setupWorkOrderPanels()
{
    workOrderHeaderPanel.attach(画板1, 编辑框1, std::string(), "H");
    setupDocumentForm(workOrderLayout, workOrderHeaderPanel, true);
    workOrderHeaderPanel.arrange(10, 10, 26, workOrderHeaderColumns(workOrderOpenMode, workOrderKindId));
    workOrderHeaderPanel.setCurrentFieldKey("'YGID'");
    storeDocumentHeader(workOrderHeaderPanel);
    dropCustomerWhenTypedOver(workOrderHeaderPanel);

    workOrderFinancePanel.attach(画板财务, 编辑框财务, std::string(), "H");
    if (chargesInFeedbackPanel == 1) 选择框检查费结算方式.placeIn(画板2);
    setupDocumentForm(workOrderFinanceLayout(chargesInFeedbackPanel == 1), workOrderFinancePanel, true, false, "H");
    // The separator entry of the settlement layout draws as the panel's separator line.
    if (const int hr = workOrderFinancePanel.findField("hr"); hr > 0) workOrderFinancePanel.setFieldKey(hr, "-");
    workOrderFinancePanel.arrange(10, 10, 26, 4);
    workOrderFinancePanel.setCurrentFieldKey("'JSDWID'");
    // The settlement account and the manufacturer are stored by their ids.
    workOrderFinancePanel.storeIn("wxsj", {{"ZHID", ""}, {"JSDWID", ""}});

    workOrderFeedbackPanel.attach(画板2, 编辑框2, std::string(), "F");
    workOrderFeedbackPanel.storeIn("wxsj");
    if (chargesInFeedbackPanel == 0) {
        选择框检查费结算方式.placeIn(画板财务);
        workOrderLayout = hideFeedbackCharges(workOrderLayout);
    }
    setupDocumentForm(workOrderLayout, workOrderFeedbackPanel, true, false, "F");
    workOrderFeedbackPanel.arrange(10, 10, 26);
    registerFieldHooks();
}
