#pragma once
// The rules of a work-order save that need no window: the log text, the number check of a stored
// order, the duplicate-order check, the header values the save takes from the window, and the
// dispatch push request for newly assigned repairers.
#include <string>
#include <utility>
#include <vector>

#include "data/record.h"

// A stored order has an ID above 0; a new one has none.
bool isStoredWorkOrder(const RecordRow& header);

// "" when nothing changed; else "修改：{" (stored) or "新增：{" (new), the order's number, "}" and
// the change summary.
std::string workOrderLogText(bool stored, const std::string& number, const std::string& summary);

// A stored order must keep a real number: "" when it does (or the order is new), else the refusal.
std::string checkStoredOrderNumber(const RecordRow& header);

// The where clause that finds another order with the same appliance: rule 1 compares JH1, XXLY and
// DJLX, any other rule JH1 and CPBH; "" (no check) when one of the compared values is empty. The
// values are quoted.
std::string duplicateOrderCondition(int rule, const RecordRow& header);

// The duplicate check of a new order by the business settings: action 1 asks whether to save all
// the same, action 2 refuses, any other action checks nothing. "" lets the save go on; "取消" when
// the operator declined; otherwise the refusal. A query that fails refuses the save with the
// engine's message: a check that did not run has not found the order free of duplicates.
std::string checkDuplicateOrder(const RecordRow& header, int rule, int action);
// An order cannot be completed before it was taken in: "" when the completion date (完工日期) is
// empty or not before the intake date (接机日期; a completion at 00:00, a day typed alone, not
// before its day), else the refusal naming 完工日期. Both as the panels hold them (yyyy-mm-dd
// hh:mm); an order's elapsed time would otherwise read "0/-1小时".
std::string checkCompletionAfterIntake(const std::string& intake, const std::string& completion);
// The completion as it is stored: a day typed alone (00:00) on the intake's day is completed at the
// intake's time, so that the order never shows a negative time taken; any other completion as it is.
std::string completionKeptAfterIntake(const std::string& intake, const std::string& completion);

// What the save takes from the window besides the header panel.
struct WorkOrderFormValues {
    std::string warehouseId = "1";    // item data of the warehouse 库房组合框 shows, "1" when none is
    std::string oldPartsWarehouseId;  // item data of the chosen old-parts warehouse, "-1" for none
    bool inspectionFeeByManufacturer = false;  // 选择框检查费结算方式
    std::string remark;
    std::string sendTime;
    std::string warranty;
    std::string deliveryMode;
    std::string deliveryNote;
    bool autoCommission = false;  // 选择框_自动提成
    // Key and shown text of every feedback field; key and value of every settlement field (the
    // hidden ID for ZHID and JSDWID).
    std::vector<std::pair<std::string, std::string>> feedback;
    std::vector<std::pair<std::string, std::string>> finance;
};

// Completes the header before its rows are assembled: the stock moves in the warehouse the window
// shows (warehouse 1 when none is chosen), the values
// of the window, a new order's group, maker, date and kind (workOrderOpenMode, the operator, now,
// workOrderKind). The remark is kept as typed: it is quoted where it enters SQL, so that saving an
// order again stores the same text. Answers the completion date (the feedback field WGRQ, "" when
// the panel has none).
std::string completeWorkOrderHeader(RecordRow& header, const WorkOrderFormValues& values);

// The content of the push request: {"DJID":"<id>","NR":"【<name>】<address>"}, every single quote
// (also within the name and address) made a double quote.
std::string dispatchPushContent(const std::string& orderId, const std::string& customerName, const std::string& address);
// The arguments of the "tuisong" call: dep=<",id,id"> &type=app &content=<content>.
std::string dispatchPushArguments(const std::string& repairerIds, const std::string& content);
