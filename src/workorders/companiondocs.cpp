/*
 * Links a repair order to its goods documents through lookups keyed on the order's ID. One
 * function builds the text that a new document starts from, two query wxsj and wxmx for what the
 * order already has, and the last hands a line's document to the generic document window through
 * shared globals. IDs travel as text and pass through quoteSql before they enter a condition.
 */
#include "workorders/companiondocs.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "documents/opendocument.h"
#include "platform/json/jsonobject.h"

std::string linkedDocumentPrefill(const LinkedDocumentSource& order, const std::string& warehouseKey)
{
    JsonObject values;
    values.setText("GDID", order.orderId);
    values.setText("GDBH", order.orderNumber);
    if (engine::isPositiveId(order.firstRepairerId)) values.setText("YJYGID", order.firstRepairerId);
    if (!warehouseKey.empty() && engine::isPositiveId(order.warehouseId)) {
        // SX1 arrives as text, so it is compared as a number: the difference from 1 must count as
        // zero.
        const std::string staffStore = genericTables.lookupValue("kfsj", "SX1", "ID = " + quoteSql(order.warehouseId));
        if (engine::isZeroAmount(engine::amount(staffStore) - 1)) values.setText(warehouseKey, order.warehouseId);
    }
    std::string partIds;
    for (const std::string& id : order.partIds)
        if (engine::isPositiveId(id)) partIds += "," + id;
    if (!partIds.empty()) values.setText("PJIDS", partIds);
    return values.toText();
}

std::string linkedDocumentId(const std::string& orderId, const std::string& kindId)
{
    return genericTables.lookupValue("wxsj", "ID", "GDID = " + quoteSql(orderId) + " and KID = " + quoteSql(kindId));
}

std::string loanedPartIds(const std::string& orderId)
{
    // Each part brings its own leading separator, so parts 12 and 15 give "|12|15".
    std::string ids;
    for (const RecordRow& line :
         documentTables.queryList("select * from wxmx where GDID = " + quoteSql(orderId) + " AND KID = '15' AND " + isEmptyTextSql("ZT")))
        ids += "|" + line.get("PJID");
    return ids;
}

void openMissingPartLine(const std::string& lineId)
{
    const RecordRow line = documentTables.queryRow("select * from wxmx where ID= " + quoteSql(lineId));
    if (!genericTables.getLastError().empty()) return;
    const std::string document = line.get("DJID"), kind = line.get("KID");
    if (!engine::isPositiveId(document) || !engine::isPositiveId(kind)) return;
    if (!mayOpenDocumentKind(kind)) return;
    // The window is given no IDs in the call, so both globals must be set before it opens.
    documentId = document;
    documentKindId = kind;
    openWindow("GenericDocumentForm", {WindowPlacement::Modal, nullptr, {}});
}
