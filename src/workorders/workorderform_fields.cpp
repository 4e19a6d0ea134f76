// WorkOrderForm's field hooks and cascades: what the three field panels run when a list opens or a
// value is chosen, the double-clicks of the header and feedback editors, the send-time box's keys,
// and the customer fill. The rules are fieldcascades and documents/customerfill.
#include "workorders/workorderform.h"

#include "common/dates.h"
#include "common/dialogs/datesegment.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/picker/fieldpicker.h"
#include "data/systemsettings.h"
#include "documents/customerfill.h"
#include "workorders/fieldcascades.h"
#include "workorders/workordermodel.h"

namespace {

// Labels only: the panel calls its hooks by position, the open-list hook first.
constexpr int kOpenListHook = 0x201;
constexpr int kChosenHook = 2;

bool isDateField(const std::string& type) { return type == "6" || type == "7"; }

}  // namespace

void WorkOrderForm::bindFieldHandlers()
{
    编辑框1.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onHeaderEditorDoubleClick(), 0; });
    编辑框2.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onFeedbackEditorDoubleClick(), 0; });
    发件时间编辑框.on(forms::ev::KeyDown, [this](const forms::Event& e) { return onSendTimeKey(e.a); });
    高级表格配件.on(forms::ev::CellEditEnded, [this](const forms::Event& e) {
        // The edited cell is the current one, even when the edit ended by moving away.
        if (高级表格配件.focusRow() != e.a || 高级表格配件.focusCol() != e.b) 高级表格配件.setFocusCell(e.a, e.b);
        return onPartsGridEditEnded(), 0;
    });
}

void WorkOrderForm::registerFieldHooks()
{
    workOrderHeaderPanel.addMessageHook(kOpenListHook, [this] { return onHeaderFieldOpen(), 0; });
    workOrderHeaderPanel.addMessageHook(kChosenHook, [this] { return onHeaderFieldChosen(), 0; });
    workOrderFinancePanel.addMessageHook(kOpenListHook, [this] { return onFinanceFieldOpen(), 0; });
    workOrderFinancePanel.addMessageHook(kChosenHook, [] { return 0; });
    workOrderFeedbackPanel.addMessageHook(kOpenListHook, [this] { return onFeedbackFieldOpen(), 0; });
    workOrderFeedbackPanel.addMessageHook(kChosenHook, [this] { return onFeedbackFieldChosen(), 0; });
}

void WorkOrderForm::fillCustomerFromPartner() { ::fillCustomerFromPartner(workOrderHeaderPanel, 0, 0, &气球提示框1); }

void WorkOrderForm::onHeaderFieldOpen()
{
    // A pick in the picker window has written the customer's ID by now; a picker closed without a
    // choice leaves the fields as they were.
    if (openFieldPicker(workOrderHeaderPanel, std::string(), 0, 编辑框1, orderStaffFilter(workOrderHeaderPanel)))
        fillCustomerFromPartner();
}

void WorkOrderForm::onHeaderFieldChosen()
{
    fillCustomerFromPartner();
    FieldPanel& panel = workOrderHeaderPanel;
    const int i = panel.getCurrentField();
    const std::string key = panel.getFieldKey(i);
    if (isDateField(panel.getFieldType(i)))
        applyDateStateRule(key, panel.getFieldText(i));
    else if (key == "DQLB")
        fillApplianceParameters(panel.getFieldId(i));
    else if (key == "DQXH")
        fillBrandAndCategoryFromModel(panel.getFieldId(i));
    panel.commitEditor();
}

void WorkOrderForm::onFinanceFieldOpen()
{
    openFieldPicker(workOrderFinancePanel, std::string(), 0, 编辑框财务, orderStaffFilter(workOrderFinancePanel));
}

std::string WorkOrderForm::orderStaffFilter(const FieldPanel& panel) const
{
    return documentStaffFilter(panel, workOrderHeader.get("MDID"));
}

std::string WorkOrderForm::feedbackItemFilter() const
{
    return orderStaffFilter(workOrderFeedbackPanel) + repairItemFilter(workOrderFeedbackPanel.getCurrentFieldKey(), workOrderHeaderPanel,
                            systemSettings.getOptionItemsByBrand() == "真",
                            systemSettings.getOptionItemsByCategory() == "真");
}

void WorkOrderForm::onFeedbackFieldOpen()
{
    openFieldPicker(workOrderFeedbackPanel, std::string(), 0, 编辑框2, feedbackItemFilter());
}

void WorkOrderForm::onFeedbackFieldChosen()
{
    // The feedback editor stays open; the panel closes it on the next press or when the mouse leaves.
    FieldPanel& panel = workOrderFeedbackPanel;
    const int i = panel.getCurrentField();
    if (panel.getFieldKey(i) == "WGRQ") applyDateStateRule("WGRQ", panel.getFieldText(i));
}

void WorkOrderForm::fillApplianceParameters(const std::string& categoryId)
{
    forms::EGrid& grid = 高级表格3;
    grid.setRowCount(1);
    for (const std::string& item : applianceParameterItems(categoryId)) {
        const int row = grid.rowCount();
        grid.setRowCount(row + 1);
        grid.setCellText(row, 0, item);
    }
}

void WorkOrderForm::fillBrandAndCategoryFromModel(const std::string& modelId)
{
    fillHeaderFromModel(workOrderHeaderPanel, modelId);
}

int WorkOrderForm::onSendTimeKey(int keyCode)
{
    if (sendTimeDates_.fixed()) return 0;
    return selectDateTimeSegment(发件时间编辑框, keyCode) ? 1 : 0;
}

void WorkOrderForm::onHeaderEditorDoubleClick()
{
    FieldPanel& panel = workOrderHeaderPanel;
    const int i = panel.getCurrentField();
    const std::string type = panel.getFieldType(i);
    if (!isDateField(type)) return;
    编辑框1.setText(formatDate(getCurrentDateTime(), type == "6" ? 0 : 2));
    panel.setFieldText(i, 编辑框1.text());
    applyDateStateRule(panel.getFieldKey(i), panel.getFieldText(i));
}

void WorkOrderForm::onFeedbackEditorDoubleClick()
{
    FieldPanel& panel = workOrderFeedbackPanel;
    const int i = panel.getCurrentField();
    if (panel.getFieldKey(i) != "WGRQ") return;
    编辑框2.setText(formatDate(getCurrentDateTime(), 2));
    panel.setFieldText(i, 编辑框2.text());
    applyDateStateRule("WGRQ", panel.getFieldText(i));
}
