#pragma once
// The work behind the hand-over windows, kept apart from them: the dispatch of repair orders to
// another store, their receipt there, and installation orders made from sales lines that need
// installing. Every outside value (typed text, a store's name, a grid cell) enters the statements
// through quoteSql.
#include "data/record.h"
#include "data/writeguard.h"

#include <functional>
#include <string>
#include <vector>

namespace handover {

// The dispatch list: pending, unaudited repair orders. A typed text (not blank after trimming)
// matches name, telephones, address or brand among all pending orders, dispatched or not; without
// one, redispatch lists the orders already dispatched, else those never dispatched.
std::string dispatchSearchSql(bool redispatch, const std::string& text);

// Per order: its hand-over columns set for the store, then one "派单" notice row; now is the
// dispatch time (year-month-day hours:minutes).
std::vector<std::string> dispatchStatements(const std::vector<std::string>& orderIds, const std::string& storeId,
                                            const std::string& storeName, const std::string& now);

// An order as the dispatch window read it, for the guard of a dispatch: every column as listed,
// named by its number.
GuardedRow listedForStoreDispatch(const RecordRow& listed);
// Dispatches the orders to the store under the write lock: those no longer as listed (completed,
// audited, dispatched or received elsewhere) or gone are left out and named; the others are
// dispatched in one batch.
GuardOutcome dispatchToStore(const std::vector<GuardedRow>& listed, const std::string& storeId, const std::string& storeName,
                             const std::string& now);
// What a dispatch tells: "已派单到门店：<store>，共 <n> 张工单。", then the orders left out, if any
// (changed: the guard's message); only those when none was dispatched.
std::string dispatchMessage(std::size_t dispatched, const std::string& storeName, const std::string& changed);

// The orders waiting for the operator's store, at most 300; "" for an operator without a store,
// who is offered nothing to receive.
std::string receivableOrdersSql(const std::string& storeId);

struct ReceiptOutcome {
    std::string failure;  // the database's text; nothing was written
    int received = 0;
    int notWaiting = 0;   // ticked orders received, re-dispatched or changed meanwhile, left alone
    std::vector<std::string> leftNames;  // their numbers, as listed
};
// Receives the orders as the receipt list read them into the operator's store under the write lock:
// one received, re-dispatched or otherwise changed since it was listed, or gone, is left alone and
// named; the others are taken over, and their "派单" notices deleted, all in one batch.
ReceiptOutcome receiveOrders(const std::vector<RecordRow>& listed, const std::string& storeId, const std::string& operatorId,
                             const std::string& now);
// The text the operator reads after a receipt that wrote nothing wrong.
std::string receiptMessage(const ReceiptOutcome& outcome);

// The main window's receipt tab goes idle (picture 35) through this hook, which the main window
// installs while it exists; without one (tests, no main window) nothing is marked.
using ReceiptTabIdler = std::function<void()>;
void setReceiptTabIdler(ReceiptTabIdler idler);
// After a receipt emptied the list: marks the tab idle when no order waits for the store any more.
void markReceiptTabIdleWhenNothingWaits(const std::string& storeId);

// The sales lines that need installing and have no order yet; the typed text (not the hint, not
// empty) matches any of customer name, telephones, brand or address of the sales document.
std::string salesNeedingInstallationSql(const std::string& text);
// The quantity shown for a sales line: sl when its number is not 0, else xsl, without any "-".
std::string salesQuantityText(const std::string& sl, const std::string& xsl);

// The cells of one row of the installation grid that an order takes.
struct InstallationRow {
    std::string brand, model, customerName, phone, mobile, address, shop, purchaseDate, customerId, salesLineId;
    // The sales document's number, which names the line to the operator.
    std::string salesNumber;
};
// One installation order header ("[自动]" numbered by the batch) per row, in order; now is the
// creation time and clock the main window's last clock reading, both year-month-day hours:minutes.
RecordList installationHeaders(const std::vector<InstallationRow>& rows, const std::string& now, const std::string& clock);

struct InstallationOutcome {
    // The failure, when nothing was made; else the sales documents whose lines were left out.
    GuardOutcome guard;
    int made = 0;
};
// Makes the orders of the rows in one numbered batch under the write lock. A line that no longer
// waits for an order (one was made on another workstation, the line was deleted, or its sales
// document is no longer audited or no longer marks it for installing) is left out with all its
// rows and named by its sales document; the others are made.
InstallationOutcome makeInstallationOrders(const std::vector<InstallationRow>& rows, const std::string& now, const std::string& clock);

}  // namespace handover
