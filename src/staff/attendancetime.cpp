/*
 * Turns a shift's time and grace texts into numbers and measures how far a clock record lies past
 * the limit. minutesPastShiftLimit parses both through the two helpers; an unreadable shift time
 * yields no result, while an unreadable grace counts as 0.
 */
#include "staff/attendancetime.h"

#include "data/tablepatterns.h"

#include <cmath>

std::optional<int> shiftTimeMinutes(std::string_view text)
{
    const std::size_t colon = text.find(':');
    // Exactly two characters must follow the colon: 9:05 and 09:05 pass and both give 545, while
    // 9:5 does not.
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3) return std::nullopt;
    auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != colon && !digit(i)) return std::nullopt;
    const int hour = colon == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
    const int minute = (text[colon + 1] - '0') * 10 + (text[colon + 2] - '0');
    if (hour > 23 || minute > 59) return std::nullopt;
    return hour * 60 + minute;
}

int shiftGraceMinutes(std::string_view text)
{
    const double value = std::trunc(readNumber(text));
    // Checked before the cast, since converting a double outside the range of int is undefined.
    if (!std::isfinite(value) || std::fabs(value) > 1e6) return 0;
    return static_cast<int>(value);
}

std::optional<long> minutesPastShiftLimit(platform::DateTime day, std::string_view shiftTime, std::string_view grace,
                                          platform::DateTime clock, bool onDuty)
{
    const std::optional<int> shift = shiftTimeMinutes(shiftTime);
    if (!shift) return std::nullopt;
    // In whole seconds, so 09:05:00 against 09:00 is five minutes and not 4.999...
    const long long daySeconds = std::llround(std::floor(platform::dateTimeToSerial(platform::datePart(day))) * 86400.0);
    const long long clockSeconds = std::llround(platform::dateTimeToSerial(clock) * 86400.0);
    const int graceMinutes = shiftGraceMinutes(grace);
    // Shift 09:00 with grace 5 and a record at 09:12:30: the limit is 09:05, 450 seconds have
    // passed, and the result is 7.
    const long long limit = daySeconds + 60LL * (onDuty ? *shift + graceMinutes : *shift - graceMinutes);
    const long long past = onDuty ? clockSeconds - limit : limit - clockSeconds;
    return static_cast<long>(past / 60);  // integer division truncates toward zero
}
