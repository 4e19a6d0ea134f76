#pragma once
// What the incoming-call window reads and writes: today's calls of the call log, the caller's
// customer and order history found by the number, the memos of a number's calls.
#include <string>

#include "data/record.h"
#include "platform/datetime.h"

namespace callerid {

// The number as the customer and the history look it up: a trunk "0" dropped from a mobile number
// (11 digits remain), a trunk "0" and its area code (2 digits when it begins with 1 or 2, else 3)
// from a landline number. A number without the leading "0" stays as it is.
std::string normaliseCallerNumber(const std::string& number);

// Today's calls, newest (highest ID) first, at most 50.
RecordList readTodayCalls(platform::DateTime today);

// The first customer whose phone holds the number; an empty row when none.
RecordRow findCallerCustomer(const std::string& normalised);
// The customer's details as the window shows them: "caption： value" lines for the filled fields.
std::string callerDetailsText(const RecordRow& customer);

// At most 20 orders: by the phone fields equal to the number (byPhone), else by the customer; an
// empty list without a condition (no customer and not by phone).
RecordList readCallerHistory(const std::string& normalised, bool byPhone, const std::string& customerId);

// The calls of the number exactly as logged, newest first, at most 50.
RecordList readCallsOfNumber(const std::string& number);

// The memo of a call; "" when it has none or the call is gone.
std::string readCallMemo(const std::string& callId);
// A call's memo as the window showed it: the call, its memo then, and how the operator knows the
// call (its number and time) for a refusal.
struct ShownCallMemo {
    std::string callId;
    std::string memo;
    std::string call;
};
// Writes the memo of the call while it still holds what the window showed (another workstation's
// memo written meanwhile is never overwritten, a call deleted meanwhile is named): "" when written,
// else the refusal or the failure, and nothing is written.
std::string writeCallMemo(const ShownCallMemo& shown, const std::string& memo);

// The source tag of a new repair order from a call: the customer's ID when it is a number above 0,
// else "-" and the number of the selected call; "" without either.
std::string callerOrderSourceTag(const std::string& customerId, bool callSelected, const std::string& number);

}  // namespace callerid
