#pragma once
// The reminder rule of a contact card (TXSZ): items word{value} of one kind, the time item and for
// the yearly kind the count item; built from the editor's controls, read back into them, and the
// next reminder time (TXRQ) worked out from it. GBK text, compared byte-wise.
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"

inline constexpr const char* kNoReminderTime = "0000-00-00 00:00";
inline constexpr const char* kBadReminderTimeText =
    "对不起，你输入的时间不合法，正确的格式应该为｛时：分｝，例如：15:12";

// Kinds in the order of the kind box; -1 for none.
enum ReminderKind { kReminderNone = -1, kReminderOnce = 0, kReminderWeekly = 1, kReminderMonthly = 2, kReminderYearly = 3 };

// 指定, 按周, 按月, 按年 (also the reminder row's LB); "" outside the kinds.
std::string reminderKindWord(int kind);
// 星期一 … 星期七 for 1 (Monday) to 7 (Sunday).
std::string weekdayCaption(int mondayBased);

// The text from just behind the first word{ up to the next }; "" when the item is absent.
std::string reminderItemValue(std::string_view rule, std::string_view word);

// The time text as hh:mm, read as the editor reads it (behind the date 2011-11-11); false when it
// is no time of day.
bool normaliseReminderTime(std::string_view timeText, std::string& hhmm);

// What the editor's reminder controls hold when the card is saved.
struct ReminderInput {
    int kind = kReminderNone;
    std::vector<std::string> tickedDays;  // captions of the ticked day boxes, in box order
    platform::DateTime date = 0;          // the date box (specified kind)
    std::string countText;                // the count box (yearly kind)
    std::string timeText;                 // the time box
};

struct BuiltReminder {
    std::string rule;
    std::string kindWord;
    std::string time;      // normalised hh:mm
    std::string nextTime;  // yyyy-mm-dd hh:mm, kNoReminderTime, or "" without a rule
    std::string countText; // the count box's text after the build ("1" for a zero count)
};

// The rule of a ticked reminder switch. The time item holds the normalised time, so that the
// yearly items and the test whether today counts read what was written. False when the time does
// not convert (kBadReminderTimeText); a kind of none gives an empty rule.
bool buildReminderRule(const ReminderInput& input, platform::DateTime now, BuiltReminder& out);

// The next reminder time of the rule at the moment now, or kNoReminderTime.
std::string computeNextReminderTime(const std::string& rule, platform::DateTime now);

// A stored rule as the editor shows it: kind (kReminderNone when no kind item matches), the date
// of a specified-date rule (hasDate), the count of a yearly rule (hasCount) and the time item.
struct DecodedReminder {
    bool switchOn = false;
    int kind = kReminderNone;
    bool hasDate = false;
    platform::DateTime date = 0;
    bool hasCount = false;
    std::string countText;
    std::string timeText;
};
DecodedReminder decodeReminderRule(const std::string& rule);

// Whether the day box with the caption is ticked by the rule of the kind (weekly or monthly).
bool reminderDayListed(const std::string& rule, int kind, const std::string& caption);
