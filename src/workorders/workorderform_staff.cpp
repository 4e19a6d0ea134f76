// WorkOrderForm's staff area and its two small grids: the staff search that fills 超级列表框1, the
// repairers grid (commissions typed by hand, removing a repairer, opening the staff list), the
// warehouse box that follows the repairers, and the other-fees grid's settlement balloon and add
// button. The rules are in repairers.h.
#include "workorders/workorderform.h"

#include <QWidget>

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/rights.h"
#include "data/systemsettings.h"
#include "documents/documentdisplay.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "workorders/orderpicturesform.h"
#include "workorders/repairers.h"
#include "workorders/workordermodel.h"
#include "platform/forms/keys.h"

namespace {

// Index of the staff page in 高级选择夹1. The handler that fills that control's other pages leaves this
// one to openStaffList and searchRepairers.
constexpr int kStaffPage = 2;
// Zero-based columns of the repairers grid; they must follow the order set up in
// setupWorkOrderGrids: 工号, 姓名, 提成, 其它提成, ID.
constexpr int kNameColumn = 1, kCommissionColumn = 2, kOtherCommissionColumn = 3;
constexpr int kSettlementColumn = 3;
// Position of 在修数量 in 超级列表框1, which holds only while openStaffList adds its four columns in the
// present order.
constexpr int kLoadColumn = 3;

// Takes the ids from the last column, which the grid's setup gives width 0, so the operator does
// not see it. Row 0 holds the captions and is skipped; a grid with no repairers gives an empty
// vector.
std::vector<std::string> repairerIdsOf(const forms::EGrid& grid)
{
    std::vector<std::string> ids;
    for (int row = 1; row < grid.rowCount(); ++row) ids.push_back(grid.cellText(row, grid.colCount() - 1));
    return ids;
}

}  // namespace

// The handlers return void, so the comma form runs them and then reports 0 to the event. The two
// KeyDown bindings differ: they pass on a result that depends on the handler.
void WorkOrderForm::bindStaffHandlers()
{
    编辑框员工搜索.on(forms::ev::KeyDown, [this](const forms::Event& e) { return searchRepairers(e.a, e.b); });
    高级表格维修员.on(forms::ev::CellEditStarting, [this](const forms::Event&) { return onRepairersGridEditStarting(), 0; });
    高级表格维修员.on(forms::ev::CellEditEnded, [this](const forms::Event&) { return onRepairersGridEditEnded(), 0; });
    高级表格维修员.on(forms::ev::KeyDown, [this](const forms::Event& e) { return onRepairersGridKeyDown(e.a, e.b) ? 1 : 0; });
    高级表格维修员.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onRepairersGridDoubleClick(), 0; });
    库房组合框.on(forms::ev::DropDown, [this](const forms::Event&) { return refreshOrderWarehouses(), 0; });
    高级表格其它费.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onOtherFeesGridDoubleClick(), 0; });
    超级按钮其它加.on(forms::ev::Clicked, [this](const forms::Event&) { return onAddOtherFeeLine(), 0; });
    超级列表框1.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return onInfoListSelect(), 0; });
    超级列表框图.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return onOrderPictureListSelect(), 0; });
    超级列表框图.on(forms::ev::DoubleClick, [this](const forms::Event&) {
        return openOrderPictureFromStrip(超级列表框图, workOrderId, *this), 0;
    });
}

int WorkOrderForm::searchRepairers(int keyCode, int /*shift*/)
{
    if (keyCode != forms::vk::Return) return 1;
    showWaitWindow(this);
    RepairerSearch search;
    search.text = 编辑框员工搜索.text();
    // Repairers already in the grid are passed as exclusions, so the search must run again after
    // one is removed before that person can be offered again.
    search.excludedIds = repairerIdsOf(高级表格维修员);
    search.storeId = repairerSearchStore(currentStoreId, checkModuleRight("5225"));
    search.withLoad = systemSettings.getOptionShowRepairmanLoad() == "真";

    forms::ListView& list = 超级列表框1;
    list.clear();
    // Without the load option the column is narrowed to 0 instead of being removed, so the item
    // texts below keep the same column numbers either way.
    list.setColumnWidth(kLoadColumn, search.withLoad ? 100 : 0);
    for (const RepairerCandidate& candidate : findRepairers(search)) {
        const int item = list.addItem(std::string(), candidate.id);
        list.setItemText(item, 1, candidate.number);
        list.setItemText(item, 2, candidate.name);
        list.setItemText(item, kLoadColumn, candidate.load);
    }
    hideWaitWindow();
    编辑框员工搜索.setFocus();
    return 1;
}

// Keeps the cell's text from before the edit in the grid's tag, for onRepairersGridEditEnded to
// compare with. The header row and column 0 are not recorded.
void WorkOrderForm::onRepairersGridEditStarting()
{
    forms::EGrid& grid = 高级表格维修员;
    if (grid.focusRow() > 0 && grid.focusCol() > 0) grid.tag = grid.cellText(grid.focusRow(), grid.focusCol());
}

void WorkOrderForm::onRepairersGridEditEnded()
{
    forms::EGrid& grid = 高级表格维修员;
    if (grid.focusRow() <= 0) return;
    // Once a commission counts as typed by hand, automatic commission is switched off for the
    // order. Both edit events read the focused cell, so the comparison relies on the focus staying
    // on the edited cell.
    if (commissionTypedByHand(grid.tag, grid.cellText(grid.focusRow(), grid.focusCol()))) 选择框_自动提成.setChecked(false);
}

// Gives false only when the operator declines the removal; other keys, and a focus outside the
// repairer rows, give true without touching the grid.
bool WorkOrderForm::onRepairersGridKeyDown(int keyCode, int /*shift*/)
{
    forms::EGrid& grid = 高级表格维修员;
    const int row = grid.focusRow();
    if (keyCode != forms::vk::Delete || row <= 0 || row >= grid.rowCount()) return true;
    if (showMessageBox("确定移除维修员【" + grid.cellText(row, kNameColumn) + "】吗？", 4) != kMessageYes) return false;
    grid.deleteRow(row);
    // The warehouses offered depend on the repairers' ids, so the box is refilled after the row is
    // gone.
    refreshOrderWarehouses();
    return true;
}

void WorkOrderForm::onRepairersGridDoubleClick()
{
    if (workOrderAuditState == "3") return;
    forms::EGrid& grid = 高级表格维修员;
    // A focus on the header row becomes -1, which matches no column, so the double click then just
    // opens the staff list. In a repairer's row, column 2 or 3 ends here and column 1 asks about
    // removal first.
    const int column = grid.focusRow() > 0 ? grid.focusCol() : -1;
    if (column == kCommissionColumn || column == kOtherCommissionColumn) return;
    // Whatever the answer to the removal, the operator gets the staff list to pick from.
    if (column == kNameColumn) onRepairersGridKeyDown(forms::vk::Delete, 0);
    // Comes after the removal, because the search behind it reads the exclusions from the grid as
    // it then stands.
    openStaffList();
}

void WorkOrderForm::openStaffList()
{
    高级选择夹1.setCurrentItem(kStaffPage);
    forms::ListView& list = 超级列表框1;
    // The missing-parts and contact-card pages show their rows in this same list with other
    // columns, so the staff columns are built anew each time.
    list.removeAllColumns();
    list.addColumn(std::string(), 60);
    // The search box covers the first column's caption.
    编辑框员工搜索.move(list.left(), list.top(), 58, 20);
    // Those two pages hide the search box, so it has to be shown again, and raised so that the
    // list does not cover it.
    编辑框员工搜索.setVisible(true);
    编辑框员工搜索.widget()->raise();
    list.addColumn("编号", 110);
    list.addColumn("员工姓名", 190);
    list.addColumn("在修数量", 80);
    高级选择夹1.setItemCaption(kStaffPage, "员工选择");
    // Runs the search as if Enter had been pressed, with whatever text the box still holds. The
    // columns must exist by now, since the search sets the width and texts of column 3.
    searchRepairers(forms::vk::Return, 0);
}

// Runs when the box drops down and after a repairer is removed, so the choices follow the grid's
// current rows.
void WorkOrderForm::refreshOrderWarehouses()
{
    refillOrderWarehouses(库房组合框, repairerIdsOf(高级表格维修员), operatorGoodsWarehouse());
}

void WorkOrderForm::onOtherFeesGridDoubleClick()
{
    forms::EGrid& grid = 高级表格其它费;
    // The settlement column is marked read-only in the grid's setup, so the type is picked from
    // the balloon instead of typed. An order in audit state 3 gets no balloon.
    if (workOrderAuditState == "3" || grid.focusRow() <= 0 || grid.focusCol() != kSettlementColumn) return;
    // The chosen type reaches the balloon's link handler, which writes it into the current cell.
    气球提示框1.showAt(forms::cursorX(), forms::cursorY(),
                       "<a event =qtf_用户结算>用户结算</a></br><a event =qtf_厂家结算>厂家结算</a>");
}

void WorkOrderForm::onAddOtherFeeLine() { insertGridRowAfter(高级表格其它费, nullptr, 0); }
