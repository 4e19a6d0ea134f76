#pragma once
// A follow-up visit without its window: the order's visit fields, the answer rows of the ticked
// points and the reward or penalty rows (ygjlcf TYPE "4") of the order's staff, written as one
// batch; and the visit's deletion.
#include <string>

#include "data/record.h"

// What the visit window holds, as typed.
struct FollowUpVisitFields {
    std::string date;     // HFSJ
    std::string visitor;  // HFRY
    std::string form;     // HFXS
    std::string remark;   // HFSM
    std::string person;   // BFHR
    std::string result;   // HFJG
};

// The part of "update wxsj set " that writes the visit: HFNR emptied, the six fields, then the
// order's where clause. Every value enters quoted.
std::string followUpAssignments(const FollowUpVisitFields& fields, const std::string& orderId);

// The signed total with exactly two decimals and no separators (5.00, -2.50, 1500.00).
std::string followUpAmountText(double total);

// One answer row (DJID, HFID, RQ) for the ticked point, dated today without a time.
RecordRow followUpAnswer(const std::string& orderId, const std::string& pointId);

// Refusal when the order was visited (or deleted) since the window loaded it.
inline constexpr const char* kVisitRecordedText = "此单已经回访，不能重复回访，请重新打开此单！";
inline constexpr const char* kVisitOrderGoneText = "保存失败，此单已不存在！";

// Writes the visit in one write transaction: the order read again (refused when it is gone or its
// HFJG is set meanwhile), the ticked points' amounts summed as numbers and the order's staff rows
// read, then "update wxsj set " + assignments, one hfmx insert per answer and, when the total is
// not zero, one ygjlcf row per staff row with the whole total. A failed read or statement leaves
// everything as it was. "" or the failure text.
std::string saveFollowUpResult(const std::string& assignments, const RecordList& answers, const std::string& orderId);

// The visit's answers, its TYPE "4" rows and its HFJG removed in one batch, under the write lock and
// only while the order still holds the visit the window showed (its row as loaded): one deleted or
// visited anew elsewhere meanwhile is left as it is and named. "" or the message to show.
std::string deleteFollowUpVisit(const RecordRow& shownOrder);
