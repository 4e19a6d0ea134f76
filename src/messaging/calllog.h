#pragma once
// The plain routines of the call log and SMS centre lists: their statements, the texts of a call's
// direction and of a message's state, and the condition and number list of ticked rows.
#include <string>
#include <vector>

namespace messaging {

// "呼入" and "拨出" as they are; else 1 "呼入", 2 "拨出", anything else "".
std::string callDirectionText(const std::string& fx);
// The calls from the start date (year-month-day) to the end text (date and " 23:59") whose number
// holds the typed part, each once per matching customer, newest first.
std::string callLogStatement(const std::string& from, const std::string& to, const std::string& number);

// A state name as it is; a number from 1 to below 8 by its whole part; anything else "".
std::string smsStateText(const std::string& zt);
// The mailbox filter of the SMS centre's tree.
enum class SmsBox { All, Inbox, Sent };
// The messages whose number or text holds the typed text, in the box, newest first.
std::string smsCenterStatement(const std::string& text, SmsBox box);

// A ticked row of a list: its record ID and its phone number.
struct TickedRow {
    std::string id;
    std::string number;
};
// "ID='a'" for the top row, each row below put in front with " or ", so the IDs read bottom up.
std::string tickedCondition(const std::vector<TickedRow>& rows);
// The numbers top to bottom, joined by ",".
std::string tickedNumbers(const std::vector<TickedRow>& rows);

}  // namespace messaging
