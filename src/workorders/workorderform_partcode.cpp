// WorkOrderForm's part-code entry: a part code or manufacturer number typed into a line of the
// parts grid brings that part into the line, from the order's warehouse at the customer's price.
#include "workorders/workorderform.h"

#include "data/mastertables.h"
#include "data/sqltext.h"
#include "documents/partlines.h"
#include "platform/dialogs.h"
#include "workorders/workordermodel.h"

namespace {

// The remembered unit-price name of the work-order kind prices the line.
constexpr const char* kWorkOrderPriceKind = "1";

}  // namespace

void WorkOrderForm::onPartsGridEditEnded()
{
    forms::EGrid& grid = 高级表格配件;
    const int col = grid.focusCol();
    const std::string key = col >= 1 && col <= workOrderPartColumns.count() ? workOrderPartColumns.at(col).get("LM")
                                                                            : std::string();
    if (key == "BH" || key == "PJCB") {
        const int warehouse = 库房组合框.currentIndex();
        if (warehouse < 0) {
            showMessageBox("请选择库房!");
            return;
        }
        const int row = grid.focusRow();
        // The code exactly as typed, as one quoted literal.
        const RecordRow part = masterTables.findPart(" where " + key + " =" + quoteSql(grid.cellText(row, col)));
        if (part.getId() > 0) {
            // A code typed over a line that holds a part brings the new part on a line of its own;
            // the line typed over shows its own part's code again.
            if (gridRowHoldsPart(grid, row))
                grid.setCellText(row, col, masterTables.getPart(grid.cellText(row, grid.colCount() - 1)).get(key));
            FieldPanel& header = workOrderHeaderPanel;
            PartLineOptions options;
            options.warranty = header.getFieldText(header.findField("BX"));
            options.partnerId = header.getFieldId(header.findField("DWID"));
            options.warehouseId = std::to_string(库房组合框.itemData(warehouse));
            options.kindId = kWorkOrderPriceKind;
            addPickedPartsToLines(std::to_string(part.getId()), workOrderPartColumns, grid, options);
        }
    }
    recomputeWorkOrderTotals();
}
