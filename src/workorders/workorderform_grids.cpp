// The services and parts grids of WorkOrderForm as the operator fills them: pickers on the code and
// name columns, the price chooser and the settlement-type links in the balloon, the add and remove
// buttons, the warehouse the parts are priced from, the parts grid's menu, and the header's column
// count.
#include "common/dialogs/gridsetup.h"
#include "common/modules/windowinputs.h"
#include "common/picker/pickerform.h"
#include "common/picker/pickersearch.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "documents/documentdisplay.h"
#include "documents/documentfields.h"
#include "documents/engineparts.h"
#include "documents/partlines.h"
#include "documents/unitpricechooser.h"
#include "platform/forms/app.h"
#include "workorders/repairers.h"
#include "workorders/workorderform.h"
#include "workorders/workordergrids.h"
#include "workorders/workordermodel.h"

namespace {

// The order kind the part prices are taken for and remembered under.
constexpr const char* kRepairKind = "1";

// Reads the header panel as it stands now, so a customer, brand or category picked but not yet
// saved already counts.
std::string headerFieldId(const std::string& key)
{
    return workOrderHeaderPanel.getFieldId(workOrderHeaderPanel.findField(key));
}

std::string headerFieldText(const std::string& key)
{
    return workOrderHeaderPanel.getFieldText(workOrderHeaderPanel.findField(key));
}

// Row 0 holds the headings and is never deleted. The result is true only when a line really went,
// and the remove buttons recompute the totals only then.
bool deleteCurrentRow(forms::EGrid& grid)
{
    const int row = grid.focusRow();
    if (row < 1 || row >= grid.rowCount()) return false;
    grid.deleteRow(row);
    return true;
}

}  // namespace

void WorkOrderForm::bindGridHandlers()
{
    // Each handler runs its void method and then gives 0 as the event's result through the comma
    // operator.
    高级表格服务.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onServicesGridDoubleClick(), 0; });
    超级按钮服务加.on(forms::ev::Clicked, [this](const forms::Event&) { return onAddServiceLine(), 0; });
    超级按钮服务删.on(forms::ev::Clicked, [this](const forms::Event&) { return onRemoveServiceLine(), 0; });
    高级表格配件.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onWorkOrderPartsGridDoubleClick(), 0; });
    高级表格配件.on(forms::ev::RightButtonDown, [this](const forms::Event&) { return onWorkOrderPartsGridRightButton(), 0; });
    超级按钮配件加.on(forms::ev::Clicked, [this](const forms::Event&) { return onAddPartLine(), 0; });
    超级按钮配件删.on(forms::ev::Clicked, [this](const forms::Event&) { return onRemovePartLine(), 0; });
    超级按钮选择仓库.on(forms::ev::Clicked, [this](const forms::Event&) { return onChooseWarehouse(), 0; });

    // Turns a parameterless method into a menu handler. The inner lambda holds its own copies of
    // this and handler, because item itself is gone once binding ends and the menu runs the
    // handler later.
    auto item = [this](void (WorkOrderForm::*handler)()) {
        return [this, handler](const forms::Event&) { return (this->*handler)(), 0; };
    };
    配件右键.addItem("借件单", item(&WorkOrderForm::openLoanDocument));
    配件右键.addItem("还件单", item(&WorkOrderForm::onPartsReturnMenu));
    配件右键.addSeparator();
    配件右键.addItem("缺件申请单", item(&WorkOrderForm::openMissingPartsRequest));
    配件右键.addSeparator();
    配件右键.addItem("导入借件单配件", item(&WorkOrderForm::importLoanDocumentParts));
    菜单单据.addItem("单据列设置", item(&WorkOrderForm::setHeaderColumns));
}

void WorkOrderForm::onServicesGridDoubleClick()
{
    forms::EGrid& grid = 高级表格服务;
    // An order in state "3" is closed to changes from here, and a double-click on the heading row
    // (0) does nothing.
    if (workOrderAuditState == "3" || grid.focusRow() <= 0) return;
    const int col = grid.focusCol();
    // Columns 0 to 2 pick service items and column 3 offers the settlement types; a double-click
    // further right has no effect.
    if (col <= 2) {
        // The filter must be set before the picker opens. The choice comes back in the shared
        // pickerResultIds, and an empty one leaves the grid and totals alone.
        pickerFilter = serviceItemPickerFilter(systemSettings.getOptionItemsByBrand() == "真", headerFieldId("DQPP"),
                                               systemSettings.getOptionItemsByCategory() == "真", headerFieldId("DQLB"));
        openPickerForm("fwxm", this);
        if (pickerResultIds.empty()) return;
        addServiceItemsToGrid(grid, masterTables.listServiceItems(pickedIdsCondition(pickerResultIds)),
                              headerFieldText("BX"));
        recomputeWorkOrderTotals();
    } else if (col == 3) {
        // The choice arrives later in onWorkOrderBalloonLink, which writes a "fwf_" link's text
        // into column 3 of whichever row has the focus by then.
        气球提示框1.showAt(forms::cursorX(), forms::cursorY(), kServiceSettlementMenu);
    }
}

void WorkOrderForm::onAddServiceLine() { insertGridRowAfter(高级表格服务, nullptr, 0); }

// The totals follow a removed line at once, as they follow an added or changed one.
void WorkOrderForm::onRemoveServiceLine()
{
    if (deleteCurrentRow(高级表格服务)) recomputeWorkOrderTotals();
}

void WorkOrderForm::onWorkOrderPartsGridDoubleClick()
{
    forms::EGrid& grid = 高级表格配件;
    const int col = grid.focusCol();
    // The column descriptions count from 1, so with 8 of them at(col) is reached for columns 1 to
    // 8 only.
    if (workOrderAuditState == "3" || grid.focusRow() <= 0 || col <= 0 || col > workOrderPartColumns.count()) return;
    const std::string key = workOrderPartColumns.at(col).get("LM");
    if (key == "BH" || key == "MC" || key == "XH" || key == "PJCB") {
        pickerExtraColumn = "库存数量";
        // The stock of the warehouse the lines take their parts from, not of every one he may see.
        if (const std::string warehouse = selectedWarehouseId({}); engine::isPositiveId(warehouse))
            pickerFilter = " and pjkc.KFID =" + quoteSql(warehouse);
        pickerPresetIds = partPickerPresetIds(grid);
        openPickerForm("pjsj", this);
        // The "-1" stands in as the warehouse only when none is chosen and the operator's store
        // gives none either.
        addPickedPartsToLines(pickerResultIds, workOrderPartColumns, grid, orderPartLineOptions("-1"));
        recomputeWorkOrderTotals();
    } else if (key == "DJ") {
        std::string priceName;
        // No totals are recomputed here: a price clicked in the balloon reaches
        // onWorkOrderBalloonLink, which applies it and recomputes them.
        choosePartUnitPrice(workOrderLayout, priceName, &气球提示框1, 1, {}, {}, kRepairKind, {});
    } else if (key == "ZT") {
        // A "clf_" link is written to the focused cell, column included, so the focus has to stay
        // on this cell until the click.
        气球提示框1.showAt(forms::cursorX(), forms::cursorY(), kPartSettlementMenu);
    }
}

// Tries the chosen entry first, then the operator's store, and last the caller's own value for no
// warehouse, which may be empty.
std::string WorkOrderForm::selectedWarehouseId(const std::string& none) const
{
    const int entry = 库房组合框.currentIndex();
    if (entry >= 0) return std::to_string(库房组合框.itemData(entry));
    // None chosen: the parts come from the operator's store, never from a warehouse he may not use.
    const std::string store = operatorGoodsWarehouse();
    return store.empty() ? none : store;
}

// Run by the audit inside its write lock, where a non-empty text stops the posting. A line takes a
// part when the ID in the grid's last column is above zero: with IDs "0" and "57", the second line
// alone makes takesParts true.
std::string WorkOrderForm::orderWarehousesRefused(const std::string& warehouseId, const std::string& oldPartsWarehouseId) const
{
    bool takesParts = false;
    for (int row = 1; row < 高级表格配件.rowCount(); ++row)
        takesParts = takesParts || isAboveZero(高级表格配件.cellText(row, 高级表格配件.colCount() - 1));
    return orderWarehouseRefusal(warehouseId, 库房组合框.currentIndex() >= 0, takesParts, oldPartsWarehouseId);
}

// Gathers what new part lines need from the header and warehouse box as shown, for picked parts
// and for those imported from loan documents alike.
PartLineOptions WorkOrderForm::orderPartLineOptions(const std::string& noWarehouse) const
{
    PartLineOptions options;
    options.warranty = headerFieldText("BX");
    options.partnerId = headerFieldId("DWID");
    options.warehouseId = selectedWarehouseId(noWarehouse);
    options.kindId = kRepairKind;
    return options;
}

void WorkOrderForm::onWorkOrderPartsGridRightButton()
{
    // The menu's documents are found and filled through the order's ID, so it stays shut until the
    // order has a positive one.
    if (engine::isPositiveAmount(engine::amount(workOrderId))) 配件右键.popup();
}

void WorkOrderForm::onAddPartLine() { insertGridRowAfter(高级表格配件, nullptr, 0); }

void WorkOrderForm::onRemovePartLine()
{
    if (deleteCurrentRow(高级表格配件)) recomputeWorkOrderTotals();
}

void WorkOrderForm::onChooseWarehouse()
{
    pickerFilter = "SX2 ='0'";
    openPickerForm("kfsj", this);
    if (pickerResultIds.empty()) return;
    const RecordRow warehouse = masterTables.getWarehouse(pickerResultIds);
    // A picked ID whose record can't be read leaves the present choice of warehouse unchanged.
    if (warehouse.getId() <= 0) return;
    // The entry carries the warehouse's ID as its item data, which selectedWarehouseId reads back;
    // making it current is what puts it ahead of the operator's store.
    库房组合框.setCurrentIndex(库房组合框.addItem(warehouse.get("MC"), static_cast<int>(warehouse.getId())));
}

void WorkOrderForm::setHeaderColumns()
{
    // The count is asked for under the open mode and order kind together; a negative answer
    // changes nothing.
    const int columns = askHeaderColumns(workOrderOpenMode + workOrderKindId);
    if (columns < 0) return;
    // The column count goes in first, so that the layout after it works with the new one.
    workOrderHeaderPanel.setOptionMode(columns);
    layoutWorkOrderForm();
}
