/*
 * Fills the work-order window's panels and grids from an order and works out what the operator may
 * do with it. The header record is the centre: newWorkOrderHeader builds one and the panel
 * functions display it, while showWorkOrderHeader and alignRecomputedFigures also write to it so
 * that its text agrees with the panels. An order's part, service and repairer lines are read by
 * its ID, and the grid functions then write part lines, services and other fees row by row.
 * alignRecomputedFigures relies on the panels already holding the recomputed totals.
 */
#include "workorders/workorderloading.h"

#include <cmath>

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/documentdisplay.h"
#include "documents/engineparts.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/egrid.h"
#include "workorders/workordermodel.h"

namespace {

// Type "6" is a date alone, "7" a date with time; emptyDateShape draws the same distinction.
bool isDateType(const std::string& type) { return type == "6" || type == "7"; }

// The rows of an order in the order they were saved, so that the repairers compare equal with
// the names and commissions the header keeps in that order.
std::string ofOrderInSavedOrder(const std::string& orderId, const char* table)
{
    // The ID is qualified with the line table because the joined master table has an ID as well,
    // and sorting by that one would lose the saved order.
    return " where DJID =" + quoteSql(orderId) + " order by " + table + ".ID";
}

// The shape an empty date shows in a field of the type.
const char* emptyDateShape(const std::string& type) { return type == "7" ? "0000-00-00 00:00" : "0000-00-00"; }

}  // namespace

RecordRow newWorkOrderHeader()
{
    RecordRow header;
    header.set("BH", "[自动]");
    header.set("NO", "0");
    header.set("RQ", formatDate(getCurrentDateTime(), 2));
    header.set("KID", "1");
    header.set("HHZT", "待修");
    // Ordering by ID with a limit of one makes the choice repeatable when several partners share
    // the category: the lowest ID wins.
    const RecordRow customer = masterTables.findCustomer(" where LBBM ='-10000000' order by ID LIMIT 0,1");
    header.set("DWID", std::to_string(customer.getId()));
    header.set("KHXM", customer.get("MC"));
    header.set("FJRQ", "0000-00-00 00:00");
    header.set("WGRQ", "0000-00-00 00:00");
    header.set("JCF", "0");
    header.set("YHHJ", "0.00");
    header.set("CJHJ", "0.00");
    header.set("MDID", currentStoreId);
    // For anyone else YGID is left unset, so the order starts without a salesman.
    if (currentOperatorRow.view("YWY") == "真" && currentOperatorRow.view("XS") != "真")
        header.set("YGID", currentOperatorRow.get("ID"));
    // Shown in 库房 from the start: the parts come from the operator's store unless he chooses.
    if (const std::string warehouse = operatorGoodsWarehouse(); !warehouse.empty()) header.set("KFID", warehouse);
    return header;
}

bool isRealWorkOrderDate(std::string_view text)
{
    // The text is parsed rather than compared with a fixed shape, so the empty date is recognised
    // with or without its time part.
    return !platform::isEmptyDate(platform::textToDateTime(text));
}

void showWorkOrderHeader(FieldPanel& panel, RecordRow& header)
{
    // Panel fields are numbered from 1. The keys handled first need an ID besides their text,
    // often from a differently named record key; the date test comes after them, and what remains
    // is shown as stored.
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i);
        const std::string type = panel.getFieldType(i);
        auto show = [&](const std::string& id, const std::string& text) {
            panel.setFieldId(i, id);
            panel.setFieldDisplay(i, text);
        };
        if (key == "KFID") {
            show(header.get("KFID"), header.get("kfmc"));
        } else if (key == "YGID") {
            // The salesman's name is looked up by ID, unlike the warehouse name, which is taken
            // from the record's kfmc.
            const RecordRow employee =
                documentTables.queryRow("select ID,MC from ygsj where ID =" + quoteSql(header.view("YGID")));
            show(header.get("YGID"), employee.get("MC"));
        } else if (key == "DWID") {
            // The name comes from the order's own KHXM, not from the partner that DWID points to,
            // so the panel shows the customer as written on this order.
            show(header.get("DWID"), header.get("KHXM"));
        } else if (key == "DQLB") {
            // The field key names the text, while the ID sits under another key: LBID here, PPID
            // for the brand and XHID for the model.
            show(header.get("LBID"), header.get("DQLB"));
        } else if (key == "DQPP") {
            show(header.get("PPID"), header.get("DQPP"));
        } else if (key == "DQXH") {
            show(header.get("XHID"), header.get("DQXH"));
        } else if (key == "TOKFID" || key == "YJYGID") {
            show(header.get(key), header.get(key));
        } else if (isDateType(type)) {
            const std::string value = header.get(key);
            if (isRealWorkOrderDate(value)) {
                panel.setFieldDisplay(i, value);
            } else {
                panel.setFieldDisplay(i, emptyDateShape(type));
                // The record takes the shape as well, so an empty date stored as "" does not
                // differ from the panel's "0000-00-00". This write is why the header is passed as
                // non-const.
                header.set(key, emptyDateShape(type));
            }
        } else {
            panel.setFieldDisplay(i, header.get(key));
        }
    }
}

void showWorkOrderFeedback(FieldPanel& panel, const RecordRow& header)
{
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i);
        const std::string type = panel.getFieldType(i);
        const std::string value = header.get(key);
        // The record is const here: a missing date changes what is displayed, and the stored value
        // stays as it was.
        if (isDateType(type) && !isRealWorkOrderDate(value))
            panel.setFieldDisplay(i, emptyDateShape(type));
        else
            panel.setFieldDisplay(i, value);
    }
}

void showWorkOrderFinance(FieldPanel& panel, const RecordRow& header)
{
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i);
        if (key == "ZHID" || key == "JSDWID") {
            const std::string id = header.get(key);
            std::string name;
            // Without an ID above 0 no lookup is made and the name stays blank, but the ID is
            // still put into the field below, so the field does not keep one from an order shown
            // earlier.
            if (isAboveZero(id))
                name = (key == "ZHID" ? masterTables.getAccount(id) : masterTables.getCustomer(id)).get("MC");
            panel.setFieldId(i, id);
            panel.setFieldDisplay(i, name);
        } else {
            panel.setFieldDisplay(i, header.get(key));
        }
    }
}

std::string workOrderLineCell(const RecordRow& line, std::string_view key)
{
    const std::string value = line.get(key);
    if (key == "SL" || key == "DJ" || key == "JE" || key == "ZT" || key == "SM") {
        const double number = engine::amount(value);
        // A stored "-3" shows as "3". Values that are positive or within the tolerance of zero
        // fall through and keep their stored text, so "2.50" is not reformatted to a plain number.
        if (number < -engine::kTolerance) return engine::plainNumber(std::fabs(number));
    }
    return value;
}

namespace {

// An order's rows are read again at every load and refill after a save, only its ID changed: kept
// prepared.
RecordList readOrderRows(const std::string& sql) { return dbConnection.queryKept(dbConnection.normalizeJoins(sql)); }

}  // namespace

RecordList readOrderPartLines(const std::string& orderId)
{
    // The row keeps the first of two columns with the same name, so the order of the select list
    // matters. pjsj.BH leads to make BH the part's own number; for other shared names, ID among
    // them, the line's value from wxmx wins over the part's.
    return readOrderRows("select pjsj.BH as BH,wxmx.*,pjsj.* from wxmx join pjsj ON wxmx.pjid=pjsj.id " +
                         ofOrderInSavedOrder(orderId, "wxmx"));
}

RecordList readOrderServices(const std::string& orderId)
{
    // BZ is the service line's own: of two columns of a name the row keeps the first.
    return readOrderRows("select wxfwxm.*,fwxm.* from wxfwxm join fwxm ON wxfwxm.FWID=fwxm.id " + ofOrderInSavedOrder(orderId, "wxfwxm"));
}

RecordList readOrderRepairers(const std::string& orderId)
{
    // With wxyg first, a name found in both tables gives the value saved with the order, not the
    // employee's master data.
    return readOrderRows("select wxyg.*,ygsj.* from wxyg join ygsj ON wxyg.ygid=ygsj.id " + ofOrderInSavedOrder(orderId, "wxyg"));
}

void showOrderPartLines(forms::EGrid& grid, const RecordList& partColumns, const RecordList& lines)
{
    // The last column is kept for the part ID, outside the configurable column list. A list with
    // as many entries as this index would write into it before the ID overwrites that cell.
    const int partColumn = grid.colCount() - 1;
    for (const RecordRow& line : lines) {
        // The last row is looked up anew for each line, because the insertion at the end of the
        // loop moves it: the blank row added after one line is the row the next line fills.
        const int row = grid.rowCount() - 1;
        for (long long j = 1; j <= partColumns.count(); ++j) {
            const std::string key = partColumns.at(j).get("LM");
            const int col = static_cast<int>(j);
            // Tick columns take a checked state instead of text; a value other than "真", including
            // an empty one, leaves the box unticked.
            if (key == "JJRK" || key == "XAZ" || key == "XHY")
                grid.setCellChecked(row, col, line.view(key) == "真");
            else
                grid.setCellText(row, col, workOrderLineCell(line, key));
        }
        grid.setCellText(row, partColumn, line.get("PJID"));
        if (!grid.cellText(row, partColumn).empty()) insertGridRowAfter(grid, nullptr, row);
    }
}

void showOrderServices(forms::EGrid& grid, const RecordList& services)
{
    for (const RecordRow& service : services) {
        const int row = appendGridRow(grid);
        grid.setCellText(row, 1, service.get("BH"));
        grid.setCellText(row, 2, service.get("MC"));
        grid.setCellText(row, 3, service.get("JSLX"));
        grid.setCellText(row, 4, service.get("FWJE"));
        grid.setCellText(row, 5, service.get("BZ"));
        // The item ID goes into the last column, where addServiceItemsToGrid looks for it when
        // more items are picked, so a service already stored with the order is not added again.
        grid.setCellText(row, grid.colCount() - 1, service.get("FWID"));
    }
}

void showOrderOtherFees(forms::EGrid& grid, const std::string& hjfxx)
{
    for (const std::vector<std::string>& cells : splitOtherFees(hjfxx)) {
        const int row = appendGridRow(grid);
        // Cell k goes to column k + 1, as column 0 is not part of the stored text. An item with
        // two cells fills columns 1 and 2 and leaves the settlement type untouched.
        for (std::size_t k = 0; k < cells.size(); ++k) grid.setCellText(row, static_cast<int>(k) + 1, cells[k]);
    }
}

bool toolbarButtonServesAuditedOrder(const std::string& key) { return key == "sa111ve" || key == "print" || key == "xl2"; }

WorkOrderAccess decideWorkOrderAccess(const RecordRow& header, const std::function<bool(std::string_view)>& holds,
                                      const std::string& payrollDateKey, bool intakeClerkFixed)
{
    // The rights do not all point the same way. Holding 21017 or 21024 takes something away
    // (editing a completed order, seeing commissions), while lacking 2109 or 21023 does. Check the
    // direction before adding a right or reusing a test.
    WorkOrderAccess access;
    for (int page = 0; page < kFeedbackPageCount; ++page) {
        const std::string_view right = kFeedbackPageRights[static_cast<std::size_t>(page)];
        access.pageEnabled[static_cast<std::size_t>(page)] = right.empty() || holds(right);
    }
    access.repairersEnabled = holds("21010");
    access.audited = header.view("SH") == "3";
    access.mayAudit = !access.audited && holds("913104");
    // Audit locks the order for everyone. A completion date locks it for holders of 21017 alone,
    // so an unaudited order with a real WGRQ stays open to an operator without that right.
    access.locked = access.audited || (holds("21017") && isRealWorkOrderDate(header.view("WGRQ")));
    // Computed after locked, which it includes; a locked order is therefore read-only even for an
    // operator who holds 2109.
    access.headerReadOnly = access.locked || !holds("2109");
    access.autoCommissionEnabled = holds("21021");
    access.completionDateFixed = !holds("21023");
    access.commissionsHidden = holds("21024");
    access.intakeClerkFixed = intakeClerkFixed;
    access.payrollDateKey = payrollDateKey;
    return access;
}

std::string payrollDateKeyOf(const RecordRow& header)
{
    const std::string payrollId = header.get("JSID");
    // An order without a payroll ID returns before any query is made.
    if (!isAboveZero(payrollId)) return std::string();
    const RecordRow line = documentTables.findPayrollLine(" where DJID =" + quoteSql(payrollId));
    const std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error, 0);
        return std::string();
    }
    return line.get("JSLX");
}

void alignRecomputedFigures(RecordRow& header, const FieldPanel& feedback, const FieldPanel& finance)
{
    // Both panels are visited, feedback first. If a figure appears in both with different
    // formatting, the finance panel's form is the one the record ends up with.
    for (const FieldPanel* panel : {&feedback, &finance})
        for (const char* key : {"YHHJ", "CJHJ", "HJJE", "JCF"}) {
            const int i = panel->findField(key);
            if (i < 1) continue;
            const std::string shown = panel->getFieldText(i);
            const std::string stored = header.get(key);
            // Both tests are needed: the texts must differ and the numbers must agree. Stored
            // "120.5" against shown "120.50" has a difference of 0 and is rewritten; stored "100"
            // against shown "120.50" differs by 20.5 and is left, so it still counts as a change.
            if (shown != stored && engine::isZeroAmount(engine::amount(shown) - engine::amount(stored)))
                header.set(key, shown);
        }
}

std::string commissionCell(const std::string& stored)
{
    // Empty is returned before the conversion, so a repairer without a stored commission does not
    // appear with a number.
    return stored.empty() ? stored : engine::plainNumber(engine::amount(stored));
}
