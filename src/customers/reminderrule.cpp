/*
 * Writes reminder settings as a rule text, reads such a text back for the editor and works out
 * when it next falls due. The build brings the time to hh:mm, strings the items together and, for
 * the repeating kinds, passes the finished rule to computeNextReminderTime. That function finds
 * days by searching for the exact item text, so the build and the search must spell words, braces
 * and dates alike. Nothing is kept between calls; the current moment comes in as a parameter.
 */
#include "customers/reminderrule.h"

#include "common/dates.h"
#include "documents/engineparts.h"
#include "platform/typedinput.h"

#include <cmath>

namespace reminderrule {

constexpr const char* kNumerals[] = {"一", "二", "三", "四", "五", "六", "七"};
constexpr const char* kTimeWord = "时间";
constexpr const char* kCountWord = "次数";
// Year steps beyond this reach past the last date the platform keeps.
constexpr long long kMostYears = 10000;
// One year of days and the day it ends on.
constexpr int kDaysOfAYear = 366;

bool contains(std::string_view rule, const std::string& piece) { return rule.find(piece) != std::string_view::npos; }

std::string day(platform::DateTime value) { return formatDate(value, 0); }

std::string hourMinute(platform::DateTime value)
{
    const platform::DateTimeParts p = platform::splitDateTime(value);
    return twoDigits(p.hour) + ":" + twoDigits(p.minute);
}

// Monday 1 … Sunday 7; the platform counts Sunday 1 … Saturday 7.
int mondayBasedWeekday(platform::DateTime value) { return (platform::weekdayOf(value) + 5) % 7 + 1; }

long long wholeCount(std::string_view text)
{
    const double n = std::trunc(engine::amount(text));
    // The cap is tested before the conversion, because converting a double too large for long long
    // is undefined. "2.9" counts as 2, and zero or less makes the callers' loops run no times.
    return n > static_cast<double>(kMostYears) ? kMostYears : static_cast<long long>(n);
}

std::string at(platform::DateTime date, const std::string& time) { return day(date) + " " + time; }

}  // namespace reminderrule

using namespace reminderrule;

std::string reminderKindWord(int kind)
{
    switch (kind) {
    case kReminderOnce: return "指定";
    case kReminderWeekly: return "按周";
    case kReminderMonthly: return "按月";
    case kReminderYearly: return "按年";
    default: return {};
    }
}

std::string weekdayCaption(int mondayBased)
{
    if (mondayBased < 1 || mondayBased > 7) return {};
    return std::string("星期") + kNumerals[mondayBased - 1];
}

std::string reminderItemValue(std::string_view rule, std::string_view word)
{
    const std::string head = std::string(word) + "{";
    const std::size_t start = rule.find(head);
    if (start == std::string_view::npos) return {};
    const std::size_t from = start + head.size();
    const std::size_t end = rule.find('}', from);
    // Without a closing brace the rest of the rule is the value.
    return std::string(rule.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

bool normaliseReminderTime(std::string_view timeText, std::string& hhmm)
{
    // The forms every time-of-day box reads (915, 9时15分); a time with its seconds as before.
    if (const platform::TypedTime typed = platform::readTypedTime(timeText); typed.problem.empty()) {
        hhmm = typed.text;
        return true;
    }
    platform::DateTime value = 0;
    // The fixed date only completes the text for the parser; hourMinute drops it again along with
    // any seconds. When this fails, hhmm is left untouched.
    if (!platform::parseDateTime("2011-11-11 " + std::string(timeText), value)) return false;
    hhmm = hourMinute(value);
    return true;
}

bool buildReminderRule(const ReminderInput& input, platform::DateTime now, BuiltReminder& out)
{
    out = BuiltReminder();
    out.countText = input.countText;
    std::string time;
    // The time is checked before the kind, so an unreadable time fails even when no kind is
    // chosen. out then holds only the count text.
    if (!normaliseReminderTime(input.timeText, time)) return false;
    const std::string word = reminderKindWord(input.kind);
    if (word.empty()) return true;
    out.kindWord = word;
    out.time = time;
    const std::string timeItem = std::string(kTimeWord) + "{" + time + "}";
    switch (input.kind) {
    case kReminderOnce:
        out.rule = word + "{" + day(input.date) + "}" + timeItem;
        out.nextTime = at(input.date, time);
        return true;
    case kReminderWeekly:
    case kReminderMonthly:
        // Each item is put in front, so ticks of 星期一 and 星期三 give 按周{星期三}按周{星期一}. The order does
        // not matter, as the rule is only searched for single items. With no ticks the rule is the
        // time item alone and no next time is found.
        for (const std::string& caption : input.tickedDays) out.rule = word + "{" + caption + "}" + out.rule;
        out.rule += timeItem;
        break;
    default: {
        if (engine::amount(out.countText) == 0) out.countText = "1";
        platform::DateTime d = now;
        // One dated item per year, the latest first. Count 2 on 2024-05-10 at 09:00 gives
        // 按年{2025-05-10 09:00}按年{2024-05-10 09:00}, then the time and count items.
        for (long long i = wholeCount(out.countText); i > 0; --i) {
            out.rule = word + "{" + at(d, time) + "}" + out.rule;
            d = platform::addMonths(d, 12);
        }
        out.rule += timeItem + kCountWord + "{" + out.countText + "}";
        break;
    }
    }
    // Runs last because it reads the time, and for the yearly kind the count, out of the finished
    // rule.
    out.nextTime = computeNextReminderTime(out.rule, now);
    return true;
}

std::string computeNextReminderTime(const std::string& rule, platform::DateTime now)
{
    const std::string time = reminderItemValue(rule, kTimeWord);
    const platform::DateTime today = platform::datePart(now);
    // Comparing as text works because both sides carry the same date and a two-digit hh:mm. The
    // test is strict: at 09:30 a reminder for 09:30 no longer counts for today.
    const bool todayCounts = at(now, hourMinute(now)) < at(today, time);
    if (contains(rule, "按周{")) {
        const int weekday = mondayBasedWeekday(today);
        // When today is over, the range 1 to 7 still reaches the same weekday next week. From
        // Wednesday (3), k = 5 gives (3 - 1 + 5) % 7 + 1 = 1, Monday.
        for (int k = todayCounts ? 0 : 1; k < (todayCounts ? 7 : 8); ++k)
            if (contains(rule, "按周{" + weekdayCaption((weekday - 1 + k) % 7 + 1) + "}")) return at(today + k, time);
        return kNoReminderTime;
    }
    if (contains(rule, "按月{")) {
        // Day by day from the first day that counts, so a month without the listed day is passed
        // over rather than matched by another day of a later month.
        for (int k = todayCounts ? 0 : 1, last = k + kDaysOfAYear; k < last; ++k) {
            // A rule for day 31 asked on 1 April passes 30 April and stops at 31 May. The closing
            // brace in the search keeps day 1 from matching 按月{11}, and the number has no leading
            // zero.
            const platform::DateTime candidate = today + k;
            if (contains(rule, "按月{" + std::to_string(platform::splitDateTime(candidate).day) + "}"))
                return at(candidate, time);
        }
        return kNoReminderTime;
    }
    if (contains(rule, "按年{")) {
        // For the two-year rule built on 2024-05-10 for 09:00, asking at 08:00 that day finds
        // today's item; asking at 10:00 starts at 2025-05-10 and finds the other.
        platform::DateTime candidate = todayCounts ? today : platform::addMonths(today, 12);
        for (long long i = wholeCount(reminderItemValue(rule, kCountWord)); i > 0; --i) {
            if (contains(rule, "按年{" + at(candidate, time) + "}")) return at(candidate, time);
            candidate = platform::addMonths(candidate, 12);
        }
    }
    // A 指定 rule also ends here, as no branch handles it; the build sets its next time directly
    // from the date.
    return kNoReminderTime;
}

DecodedReminder decodeReminderRule(const std::string& rule)
{
    DecodedReminder d;
    d.switchOn = !rule.empty();
    // The first word found decides the kind, so the order of these tests counts for a text holding
    // more than one.
    if (contains(rule, "按周")) {
        d.kind = kReminderWeekly;
    } else if (contains(rule, "按月")) {
        d.kind = kReminderMonthly;
    } else if (const std::size_t at = rule.find("指定{"); at != std::string::npos) {
        d.kind = kReminderOnce;
        platform::DateTime date = 0;
        // Ten characters are the length of yyyy-mm-dd. If they do not parse, the kind stays 指定 and
        // hasDate is false, so check hasDate before using the date.
        d.hasDate = platform::parseDateTime(rule.substr(at + std::string("指定{").size(), 10), date);
        d.date = date;
    } else if (contains(rule, "按年{")) {
        d.kind = kReminderYearly;
        d.hasCount = true;
        d.countText = reminderItemValue(rule, kCountWord);
    }
    d.timeText = reminderItemValue(rule, kTimeWord);
    return d;
}

bool reminderDayListed(const std::string& rule, int kind, const std::string& caption)
{
    // The braces make the match exact: caption "1" is not found in 按月{11}.
    return (kind == kReminderWeekly || kind == kReminderMonthly) &&
           contains(rule, reminderKindWord(kind) + "{" + caption + "}");
}
