// The goods documents of the order shown in WorkOrderForm (items of the parts grid's menu): its
// loan, return and missing-parts documents opened, existing or new and filled from the order, and
// the parts lent to it taken into its parts grid.
#include "common/modules/windowinputs.h"
#include "documents/genericdocumentstate.h"
#include "documents/opendocument.h"
#include "documents/partlines.h"
#include "workorders/companiondocs.h"
#include "workorders/workorderform.h"
#include "workorders/workordermodel.h"

void WorkOrderForm::openLinkedDocument(const std::string& kindId, const std::string& warehouseKey)
{
    // Only an operator who may open the kind from its menu may open it from here.
    if (!mayOpenDocumentKind(kindId)) return;
    LinkedDocumentSource order;
    order.orderId = workOrderId;
    order.orderNumber = workOrderHeader.get("BH");
    order.firstRepairerId = 高级表格维修员.cellText(1, 高级表格维修员.colCount() - 1);
    order.warehouseId = selectedWarehouseId({});
    const int partCol = 高级表格配件.colCount() - 1;
    for (int row = 1; row < 高级表格配件.rowCount(); ++row) order.partIds.push_back(高级表格配件.cellText(row, partCol));
    documentPrefill = linkedDocumentPrefill(order, warehouseKey);
    openDocument(kindId, linkedDocumentId(workOrderId, kindId));
    // Left unread when no document window opened: the next one opened from a menu is no linked one.
    documentPrefill.clear();
}

void WorkOrderForm::openLoanDocument() { openLinkedDocument("15", "TOKFID"); }

void WorkOrderForm::onPartsReturnMenu() { openLinkedDocument("16", {}); }

void WorkOrderForm::openMissingPartsRequest() { openLinkedDocument("31", {}); }

void WorkOrderForm::importLoanDocumentParts()
{
    addPickedPartsToLines(loanedPartIds(workOrderId), workOrderPartColumns, 高级表格配件, orderPartLineOptions("0"));
}
