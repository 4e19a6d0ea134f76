#pragma once
// The work behind the batch windows, kept apart from them: the batch operations window's search
// statement, the repairer assignment's statements, the deletion of one open order, and the batch
// audit's checks and run. Every outside value enters the statements through quoteSql.
#include "data/record.h"
#include "data/writeguard.h"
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

// An order as the batch operations window read it, for the guard of a dispatch: every column as
// listed, named by its number.
GuardedRow listedForDispatch(const RecordRow& listed);
// Dispatches the orders under the write lock: those no longer as the window listed them, or which
// are gone, are left out and named; the others are dispatched in one batch.
GuardOutcome dispatchOrders(const std::vector<GuardedRow>& listed, const Dispatch& dispatch);

enum class DeleteOutcome { Deleted, Skipped, Refused, Failed };
// Deletes the order as the window listed it (its row, every column as read) when the list's delete
// rule allows it (a repair order, not audited, without parts or service lines), with its staff,
// services, reminders and pending postings, and logs "批量删除单据：单号{BH}". The rule is read under
// the write lock, so an order audited meanwhile is skipped; one deleted elsewhere (also when another
// order took its ID since) or changed since it was listed is Refused with the sentence that says so,
// and the others may go on; Failed is the database's. failure receives the refusal or the failure.
// refusal, when given, receives the kind of refusal (deleted or changed elsewhere).
DeleteOutcome deleteOpenOrder(const RecordRow& listed, std::string& failure, Refusal* refusal = nullptr);
// What a batch delete tells when it is done: "已删除 <n> 张工单。", then the ticked orders it left
// ("另有 <m> 张有配件信息或已审核，未删除。"), then those refused because another workstation changed
// or deleted them ("另有 <k> 张已被其他工作站修改或删除，未删除：" and their numbers, the changed and the
// deleted told apart when refusedGone holds one flag for each); the lines after the first stand alone
// when none went.
std::string deleteOutcomeMessage(int deleted, int skipped, const std::vector<std::string>& refused = {},
                                 const std::vector<bool>& refusedGone = {});

// The hidden key record of a batch audit row, with the order's state and audit mark as listed.
struct AuditKey {
    std::string id, partner, unit, staff, account, warehouse;  // ID, DWID, JSDWID, YGID, ZHID, KFID
    std::string state, audit;                                  // HHZT, SH
};
// The key record of a listed order.
std::string auditKeyText(const RecordRow& order);
// False when the text is no key record.
bool parseAuditKey(const std::string& text, AuditKey& key);

// One ticked row: its grid position (from 1), its number (cell 1), its key record and the amounts
// of cells 5 to 9.
struct AuditRow {
    int position = 0;
    std::string number;
    AuditKey key;
    std::string unitTotal, unitSettled, userTotal, userSettled, discount;
    // The order as the window read it; none for a row built without a list.
    RecordRow listed;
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

struct AuditOutcome {
    std::string failure;         // a failed check, the engine's refusal of an order or the batch's failure: nothing written
    std::vector<int> audited;    // grid positions of the audited rows
    std::vector<int> leftOut;    // grid positions of the orders changed, deleted or audited elsewhere since listed
    std::string leftOutMessage;  // "" or the text that names those
};
// Checks the rows as shown, then under one write lock re-reads the orders: one whose amounts,
// customer, manufacturer, account, staff, warehouse, state or audit, or any other column the window
// read, is no longer as listed, or that is gone, is left out and named (with the counts of both); the
// others are checked again, and their audit and settlement statements built, from what is stored now
// and run as one batch.
AuditOutcome auditOrders(std::vector<AuditRow> rows, const AuditChoices& choices);

}  // namespace batchwork
