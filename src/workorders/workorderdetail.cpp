/*
 * Shows a stored order by rereading its row and passing it to the shared display routines. Header,
 * feedback and other fees come from that row, while part lines and services are read separately by
 * the order's ID. Making everything read-only is a separate call.
 */
#include "workorders/workorderdetail.h"

#include "common/dialogs/gridsetup.h"
#include "common/fieldpanel/fieldpanel.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "platform/dialogs.h"
#include "platform/forms/egrid.h"
#include "workorders/workorderloading.h"

const char* const kNoWorkOrderIdMessage = "没有能获取到工单的ID号！";

void fillWorkOrderDetail(RecordRow& order, FieldPanel& header, FieldPanel& feedback, const RecordList& partColumns,
                         forms::EGrid& parts, forms::EGrid& services, forms::EGrid& otherFees)
{
    if (order.getId() == 0) {
        showMessageBox(kNoWorkOrderIdMessage);
        return;
    }
    // Kept as text before order is overwritten, since the later reads need it. After a failed read
    // the caller's row has already been replaced.
    const std::string id = std::to_string(order.getId());
    order = documentTables.queryRow("select * from wxsj where ID =" + quoteSql(id));
    const std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error);
        return;
    }
    showWorkOrderHeader(header, order);
    showWorkOrderFeedback(feedback, order);

    // Cutting back to the header row drops a previously shown order's lines. The blank row goes in
    // before the lines are shown.
    parts.setRowCount(1);
    insertGridRowAfter(parts, nullptr, 0);
    showOrderPartLines(parts, partColumns, readOrderPartLines(id));
    services.setRowCount(1);
    showOrderServices(services, readOrderServices(id));
    otherFees.setRowCount(1);
    showOrderOtherFees(otherFees, order.get("HJFXX"));
}

void makeWorkOrderDetailReadOnly(FieldPanel& header, FieldPanel& feedback, std::initializer_list<forms::EGrid*> grids)
{
    // Panel fields are numbered from 1, so the loop includes getFieldCount() itself.
    for (FieldPanel* panel : {&header, &feedback})
        for (int i = 1; i <= panel->getFieldCount(); ++i) panel->setFieldP(i, 1);
    for (forms::EGrid* grid : grids) grid->setEditable(false);
}
