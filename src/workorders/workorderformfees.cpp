// WorkOrderForm's handlers of the order's charges and commissions, of the panel editors' typing
// pause (时钟1) and of the send-time box. The rules are workorderfees, commissions and orderstate.
#include "workorders/workorderform.h"

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/datesegment.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/picker/fieldpicker.h"
#include "data/systemsettings.h"
#include "workorders/commissions.h"
#include "workorders/orderstate.h"
#include "workorders/workorderfees.h"
#include "workorders/workordermodel.h"
#include "platform/forms/keys.h"
#include "platform/typedinput.h"

namespace {

// How long typing in a panel editor pauses before the timer commits it.
constexpr int kHeaderPause = 300;
constexpr int kPanelPause = 1000;

WorkOrderFigureView figuresOf(WorkOrderForm& w)
{
    return WorkOrderFigureView{
        w.高级表格服务,         w.高级表格配件,     w.高级表格其它费,      w.高级表格维修员,
        w.编辑框服务项目合计,   w.编辑框配件合计,   w.编辑框其它费合计,    w.选择框检查费结算方式,
        w.选择框_自动提成,      w.库房组合框,       w.气球提示框1,         workOrderHeaderPanel,
        workOrderFeedbackPanel, workOrderFinancePanel, workOrderPartColumns, chargesInFeedbackPanel,
        workOrderAuditState};
}

}  // namespace

void WorkOrderForm::bindFigureHandlers()
{
    选择框检查费结算方式.setCaption(std::string(inspectionFeeModeCaption(false)));
    选择框_自动提成.setCaption("自动刷新员工提成");

    高级表格服务.on(forms::ev::CellEditEnded, [this](const forms::Event&) { return onServicesGridEditEnded(), 0; });
    高级表格其它费.on(forms::ev::CellEditEnded,
                      [this](const forms::Event& e) { return onOtherFeesGridEditEnded(e.b), 0; });
    选择框检查费结算方式.on(forms::ev::Clicked, [this](const forms::Event&) { return onInspectionFeeModeClicked(), 0; });
    选择框_自动提成.on(forms::ev::Clicked, [this](const forms::Event&) { return applyAutoCommission(), 0; });
    超级按钮其它删.on(forms::ev::Clicked, [this](const forms::Event&) { return onDeleteOtherFeeClicked(), 0; });
    编辑框财务.on(forms::ev::KeyDown, [this](const forms::Event& e) { return onFinanceEditorKeyDown(e.a); });
    编辑框1.on(forms::ev::KeyDown, [this](const forms::Event& e) { return onHeaderEditorKey(e.a, e.b); });
    编辑框2.on(forms::ev::KeyDown, [this](const forms::Event& e) { return onFeedbackEditorKey(e.a, e.b); });
    发件时间编辑框.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onSendTimeBoxDoubleClicked(), 0; });
    发件时间编辑框.on(forms::ev::LostFocus, [this](const forms::Event&) { return onSendTimeBoxLostFocus(), 0; });
    editPause_ = makeWindowPauseTimer(时钟1, [this] { onWorkOrderEditTimer(); });
}

void WorkOrderForm::useEditPauseTimer(std::unique_ptr<EditPauseTimer> timer)
{
    时钟1.stop();
    editPause_ = std::move(timer);
}

void WorkOrderForm::recomputeWorkOrderTotals() { recomputeWorkOrderFigures(figuresOf(*this)); }

void WorkOrderForm::applyAutoCommission() { ::applyAutoCommission(figuresOf(*this)); }

void WorkOrderForm::onServicesGridEditEnded() { recomputeWorkOrderTotals(); }

void WorkOrderForm::onOtherFeesGridEditEnded(int column)
{
    // Only the amount column counts; a new settlement text waits for the next recompute.
    if (column == 2) recomputeWorkOrderTotals();
}

void WorkOrderForm::onInspectionFeeModeClicked()
{
    选择框检查费结算方式.setCaption(std::string(inspectionFeeModeCaption(选择框检查费结算方式.checked())));
    recomputeWorkOrderTotals();
}

void WorkOrderForm::onDeleteOtherFeeClicked()
{
    // With the cursor on the header row or on no row there is nothing to delete.
    const int row = 高级表格其它费.focusRow();
    if (row < 1 || row >= 高级表格其它费.rowCount()) return;
    高级表格其它费.deleteRow(row);
    recomputeWorkOrderTotals();
}

int WorkOrderForm::onFinanceEditorKeyDown(int keyCode)
{
    if (keyCode == forms::vk::Return) {
        openFieldPicker(workOrderFinancePanel, 编辑框财务.text(), keyCode, 编辑框财务, orderStaffFilter(workOrderFinancePanel));
        return 1;
    }
    pendingEditPanel = 3;
    pendingEditField = workOrderFinancePanel.getCurrentField();
    editPause_->restart(kPanelPause);
    return 1;
}

int WorkOrderForm::onHeaderEditorKey(int keyCode, int /*shift*/)
{
    FieldPanel& panel = workOrderHeaderPanel;
    if (keyCode == forms::vk::Return) {
        // Enter ends the typing: the length tip still waiting for the pause is dropped, or it would
        // come up over the field (the count typed, "13" for 0571-80035108) while the lookup below reads,
        // as the window's timers run meanwhile.
        if (pendingEditOf(pendingEditPanel, pendingEditField, panel, workOrderFeedbackPanel, workOrderFinancePanel) ==
            PendingEdit::TypedLength)
            editPause_->setInterval(0);
        const int i = panel.getCurrentField();
        const std::string key = panel.getFieldKey(i);
        if (i > 0 && (key == "GDDH" || key == "YDDH" || key == "JH1")) searchOrderHistory(i, key, 编辑框1.text());
        // A choice in the drop-down fills through the after-pick hook; none leaves the fields as typed.
        if (openFieldPicker(panel, 编辑框1.text(), keyCode, 编辑框1, orderStaffFilter(panel))) fillCustomerFromPartner();
        return 1;
    }
    pendingEditPanel = 1;
    // The appointment and purchase dates stay open when order dates are fixed.
    const std::string key = panel.getCurrentFieldKey();
    const bool datesFixed = systemSettings.getOptionOrderDateFixed() == "真" && key != "YYRQ" && key != "GJRQ";
    return typeIntoPanel(panel, 编辑框1, keyCode, kHeaderPause, datesFixed);
}

int WorkOrderForm::onFeedbackEditorKey(int keyCode, int /*shift*/)
{
    pendingEditPanel = 2;
    if (keyCode == forms::vk::Return) {
        openFieldPicker(workOrderFeedbackPanel, 编辑框2.text(), keyCode, 编辑框2, feedbackItemFilter());
        return 1;
    }
    return typeIntoPanel(workOrderFeedbackPanel, 编辑框2, keyCode, kPanelPause,
                         systemSettings.getOptionOrderDateFixed() == "真");
}

int WorkOrderForm::typeIntoPanel(FieldPanel& panel, forms::EditBox& editor, int keyCode, int pause, bool datesFixed)
{
    const int i = panel.getCurrentField();
    if (i < 1) return 1;
    pendingEditField = i;
    const std::string type = panel.getFieldType(i);
    if (type == "6" || type == "7") {
        if (datesFixed) return 0;
        // A date is typed over its "0000-00-00 00:00" shape, digit by digit.
        if (keyCode != 0 && !selectDateTimeSegment(editor, keyCode)) return 0;
    }
    editPause_->restart(pause);
    return 1;
}

std::string WorkOrderForm::applyDateStateRule(const std::string& key, const std::string& value)
{
    return ::applyDateStateRule(key, value, workOrderHeader, workOrderHeaderPanel);
}

void WorkOrderForm::onWorkOrderEditTimer()
{
    editPause_->setInterval(0);
    const int field = pendingEditField;
    // The operator may have gone on (Tab, a click) before the pause ended: the field left holds
    // what was typed, and the editor already shows the next one.
    auto stillOpen = [field](const FieldPanel& panel) { return panel.getCurrentField() == field; };
    // A date still being typed is read by the date boxes' one reader, as its leaving will read it:
    // the rule sees its stored form (never 201906181030 as typed) or, before it is a whole date, nothing.
    auto typed = [&](const FieldPanel& panel, const forms::EditBox& editor) {
        if (!stillOpen(panel)) return panel.getFieldText(field);
        const platform::TypedDateBox read = platform::readDateBox(editor.text(), panel.getFieldType(field) == "7", true);
        return read.problem.empty() ? read.text : std::string();
    };
    switch (pendingEditOf(pendingEditPanel, field, workOrderHeaderPanel, workOrderFeedbackPanel, workOrderFinancePanel)) {
    case PendingEdit::InspectionFee:
        if (stillOpen(workOrderFinancePanel)) workOrderFinancePanel.setCurrentFieldText(编辑框财务.text());
        recomputeWorkOrderTotals();
        break;
    case PendingEdit::ChargeAmount:
        if (stillOpen(workOrderFeedbackPanel)) workOrderFeedbackPanel.setCurrentFieldText(编辑框2.text());
        recomputeWorkOrderTotals();
        break;
    case PendingEdit::CompletionDate:
        applyDateStateRule("WGRQ", typed(workOrderFeedbackPanel, 编辑框2));
        break;
    case PendingEdit::HeaderDate:
        applyDateStateRule(workOrderHeaderPanel.getFieldKey(field), typed(workOrderHeaderPanel, 编辑框1));
        break;
    case PendingEdit::TypedLength:
        if (stillOpen(workOrderHeaderPanel)) showTypedLengthTip(workOrderHeaderPanel);
        break;
    case PendingEdit::None:
        break;
    }
}

void WorkOrderForm::showTypedLengthTip(FieldPanel& panel)
{
    const std::string length = typedLengthTip(panel, 编辑框1.text());
    if (!length.empty()) showBalloonTip(编辑框1, 气球提示框1, length);
}

void WorkOrderForm::onSendTimeBoxDoubleClicked() { 发件时间编辑框.setText(formatDate(lastCurrentTime, 2)); }

void WorkOrderForm::onSendTimeBoxLostFocus()
{
    sendTimeDates_.boxLeft();
    applyDateStateRule("FJRQ", 发件时间编辑框.text());
}
