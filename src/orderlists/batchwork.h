#pragma once
// The work behind the batch windows, kept apart from them: the batch operations window's search
// statement, the repairer assignment's statements, the deletion of one open order, and the batch
// audit's checks and run. Every outside value enters the statements through quoteSql.
#include "documents/kindrules.h"

#include <string>
#include <vector>

namespace batchwork {

// The texts of the batch operations window's filter boxes, as shown ("" when nothing is chosen),
// and the state box's selected index and text.
struct OrderFilters {
    std::string brand, repairer, warranty, category, source, orderType, serviceType;
    int stateIndex = 0;
    std::string stateText;
};
// The list statement: open repair orders whose filter columns hold the texts; no order clause.
std::string orderSearchSql(const OrderFilters& filters);

// The repairer and the dispatch time as the operator chose and typed them.
struct Dispatch {
    std::string repairerName;
    std::string repairerId;
    std::string time;
};
// Per order, in order: its staff rows removed, the header moved to 在修 with the repairer and the
// time, and the repairer's new staff row (RQ the time's date with the present hours and minutes).
std::vector<std::string> dispatchStatements(const std::vector<std::string>& orderIds, const Dispatch& dispatch);

enum class DeleteOutcome { Deleted, Skipped, Failed };
// Deletes the order when the list's delete rule allows it (a repair order, not audited, without
// parts or service lines), with its staff, services, reminders and pending postings, and logs
// "批量删除单据：单号{BH}". The rule is read under the write lock, so an order audited meanwhile
// is skipped. failure receives the database's text for Failed.
DeleteOutcome deleteOpenOrder(const std::string& orderId, std::string& failure);

// The hidden key record of a batch audit row.
struct AuditKey {
    std::string id, partner, unit, staff, account, warehouse;  // ID, DWID, JSDWID, YGID, ZHID, KFID
};
std::string auditKeyText(const std::string& id, const std::string& partner, const std::string& unit,
                         const std::string& staff, const std::string& account, const std::string& warehouse);
// False when the text is no key record.
bool parseAuditKey(const std::string& text, AuditKey& key);

// One ticked row: its grid position (from 1), its key record and the amounts of cells 5 to 9.
struct AuditRow {
    int position = 0;
    AuditKey key;
    std::string unitTotal, unitSettled, userTotal, userSettled, discount;
};
struct AuditChoices {
    bool replaceAll = false;  // 结算信息条全部用当前厂家和帐户
    int account = -1;         // the chosen account, -1 for none
    int manufacturer = -1;    // the chosen manufacturer, -1 for none
    std::string nextState;    // the state that follows an audit, "" for none
    const DocumentKindRules* rules = nullptr;
};
// The first failing check's message ("第 n 条 ..."), "" when every row passes. The rows' keys
// receive the account and manufacturer they are audited with.
std::string checkAuditRows(std::vector<AuditRow>& rows, const AuditChoices& choices);
// Checks the rows, then reads each order, builds its audit and settlement statements and runs them
// as one batch, all under one write lock: "" when every order is audited, else the message (a
// failed check, "第 n 条 " and the engine's refusal of an order, or the batch's failure), with
// nothing written.
std::string auditOrders(std::vector<AuditRow> rows, const AuditChoices& choices);

}  // namespace batchwork
