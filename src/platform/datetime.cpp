/*
 * Converts between the day-and-fraction double, calendar fields, text and the system clock.
 * Calendar arithmetic runs on whole days since 1970-01-01, and kEpochShift moves them to the
 * 1899-12-30 base. splitToDaySecond and fromDaySecond take a double apart and put it together, and
 * both keep the rule that a negative day's time lies further from zero. Splitting, the date part
 * and the empty check share the rounding and clamping of splitToDaySecond. Parsing builds a double
 * only after its parts pass the range checks.
 */
#include "platform/datetime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/gbktext.h"

namespace platform {
namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr long long kEpochShift = 25569;  // days from 1899-12-30 to 1970-01-01

// Guards clockOverride. currentDateTime holds it while the override runs, so an override must not
// call currentDateTime or setClockForTesting.
std::mutex clockMutex;
std::function<DateTime()> clockOverride;

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(long long y, int m, int d)
{
    // Years start in March here, so the leap day is the last day of its year: January and February
    // belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Day of the March-based year: 1 March gives 0, 1 January gives (153 * 10 + 2) / 5 = 306.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 is the day number of 1970-01-01 counted from
    // 0000-03-01.
    return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Taking out the leap days first keeps the last day of a leap year in its year: day 1460 gives
    // 1459 / 365 = 3, not 4.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Day number and second of the day, rounded to the nearest second.
void splitToDaySecond(DateTime value, long long& day, long long& second)
{
    if (!std::isfinite(value)) value = kEmptyDate;
    // Times on the first day lie below kEmptyDate, so the lower limit is almost a day under it.
    // 0.999988 of a day rounds to second 86399, that is 23:59:59.
    if (value < kEmptyDate - 0.999988) value = kEmptyDate;
    if (value > kMaxDateDay + 0.999988) value = kMaxDateDay + 0.999988;
    // Truncation towards zero with the absolute fraction fits both signs: -1.25 gives day -1 and
    // second 21600, 06:00.
    const double whole = std::trunc(value);
    day = static_cast<long long>(whole);
    second = std::llround(std::fabs(value - whole) * kSecondsPerDay);
    // A time that rounds up to 24:00:00 becomes midnight of the next day.
    if (second >= kSecondsPerDay) {
        second -= kSecondsPerDay;
        ++day;
        if (day > static_cast<long long>(kMaxDateDay)) {
            day = static_cast<long long>(kMaxDateDay);
            second = kSecondsPerDay - 1;
        }
    }
}

DateTime fromDaySecond(long long day, double secondOfDay)
{
    const double fraction = secondOfDay / kSecondsPerDay;
    return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

bool startsWithAt(const std::string& s, std::size_t pos, std::string_view what)
{
    return s.compare(pos, what.size(), what) == 0;
}

}  // namespace

int daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

int weekdayOf(DateTime value)
{
    const DateTimeParts p = splitDateTime(value);
    const long long days = daysFromCivil(p.year, p.month, p.day);  // 1970-01-01 was a Thursday
    // Day 0 gives 4 + 1 = 5, Thursday. The second modulo lifts the negative remainders of days
    // before 1970 into 0 to 6.
    return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;
}

DateTime addMonths(DateTime value, int months)
{
    DateTimeParts p = splitDateTime(value);
    // Counts months from year 0, so a step crosses years by itself: January 2020 plus 1 is 24241,
    // which divides back into 2020 and month 2.
    const long long index = static_cast<long long>(p.year) * 12 + (p.month - 1) + months;
    const long long year = index >= 0 ? index / 12 : (index - 11) / 12;
    if (year < 100 || year > 9999) return value;
    p.year = static_cast<int>(year);
    p.month = static_cast<int>(index - year * 12) + 1;
    p.day = std::min(p.day, daysInMonth(p.year, p.month));
    return makeDateTime(p);
}

DateTime makeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return kEmptyDate;
    const long long dayNumber = daysFromCivil(year, month, day) + kEpochShift;
    return fromDaySecond(dayNumber, hour * 3600.0 + minute * 60.0 + second);
}

DateTime makeDateTime(const DateTimeParts& p)
{
    return makeDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second);
}

DateTimeParts splitDateTime(DateTime value)
{
    long long day = 0, second = 0;
    splitToDaySecond(value, day, second);
    DateTimeParts p;
    civilFromDays(day - kEpochShift, p.year, p.month, p.day);
    p.hour = static_cast<int>(second / 3600);
    p.minute = static_cast<int>(second / 60 % 60);
    p.second = static_cast<int>(second % 60);
    return p;
}

bool isValidDateTime(DateTime value)
{
    // The bounds are a whole day out on both sides and exclusive, because the first day's times
    // run down from kEmptyDate and the last day's run up from kMaxDateDay.
    return std::isfinite(value) && value > kEmptyDate - 1.0 && value < kMaxDateDay + 1.0;
}

bool isEmptyDate(DateTime value)
{
    // NaN, infinities and values below the range also count as empty, since the split turns them
    // into kEmptyDate.
    long long day = 0, second = 0;
    splitToDaySecond(value, day, second);
    return day == static_cast<long long>(kEmptyDate) && second == 0;
}

DateTime datePart(DateTime value)
{
    long long day = 0, second = 0;
    splitToDaySecond(value, day, second);
    return static_cast<double>(day);
}

DateTime truncateToSecond(DateTime value)
{
    if (!isValidDateTime(value)) return value;
    const double whole = std::trunc(value);
    // Whole milliseconds first, so a value that stands for an exact second is not cut below it.
    const long long ms = std::llround(std::fabs(value - whole) * kSecondsPerDay * 1000);
    // 23:59:59.9996 rounds to 86400000 ms; the cap keeps it at second 86399 of its own day.
    const long long second = ms / 1000 < kSecondsPerDay ? ms / 1000 : kSecondsPerDay - 1;
    return fromDaySecond(static_cast<long long>(whole), static_cast<double>(second));
}

double dateTimeToSerial(DateTime value)
{
    if (value >= 0) return value;
    const double whole = std::trunc(value);
    // Turns the fraction round to count forwards: -1.25 becomes -2 + 1.25 = -0.75, six hours after
    // day -1 began.
    return 2 * whole - value;
}

DateTime serialToDateTime(double serial)
{
    if (serial >= 0) return serial;
    const double whole = std::floor(serial);
    return whole == serial ? serial : whole - (serial - whole);
}

bool parseDateTime(std::string_view gbkText, DateTime& out)
{
    static const int maxDigits[6] = {4, 2, 2, 2, 2, 2};
    static const char* const units[5] = {"年", "月", "日", "时", "分"};
    const std::string s = toHalfWidthGbk(gbkText);
    const std::size_t n = s.size();
    int value[6] = {0, 0, 0, 0, 0, 0};
    std::size_t pos = 0;
    for (int part = 0; part < 6; ++part) {
        if (part == 3 && pos == n) break;  // a date without time
        // The digit limit alone separates the parts of 20190618: four digits, then two and two.
        for (int k = 0; k < maxDigits[part] && pos < n && s[pos] >= '0' && s[pos] <= '9'; ++k)
            value[part] = value[part] * 10 + (s[pos++] - '0');
        if (part == 5) {
            if (pos == n || startsWithAt(s, pos, "秒")) break;
            return false;
        }
        // Parts the text ends before stay 0, so 2019-06 keeps day 0 and fails the check below.
        if (pos == n) continue;
        const char c = s[pos];
        // The separator is optional. A character that fits none stays unread, stops the later
        // parts from finding digits there, and makes the seconds step refuse the text.
        if (c == '/' || c == '-' || c == ':' || c == '.' || (part == 2 && c == ' '))
            ++pos;
        else if (startsWithAt(s, pos, units[part]))
            pos += std::char_traits<char>::length(units[part]);
    }
    const DateTimeParts p{value[0], value[1], value[2], value[3], value[4], value[5]};
    // Checked here because makeDateTime answers a bad part with kEmptyDate, which is also the
    // value of the real date 100-01-01.
    if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.day > daysInMonth(p.year, p.month) || p.hour > 23 || p.minute > 59 || p.second > 59)
        return false;
    out = makeDateTime(p);
    return true;
}

DateTime textToDateTime(std::string_view gbkText)
{
    DateTime value = kEmptyDate;
    return parseDateTime(gbkText, value) ? value : kEmptyDate;
}

std::string dateTimeToText(DateTime value)
{
    // Must come before the split, which would clamp the value to a date that looks real.
    if (!isValidDateTime(value)) return "#错误日期";
    const DateTimeParts p = splitDateTime(value);
    std::string text = std::to_string(p.year) + "年" + std::to_string(p.month) + "月" +
                       std::to_string(p.day) + "日";
    if (p.hour == 0 && p.minute == 0 && p.second == 0) return text;
    text += std::to_string(p.hour) + "时";
    if (p.minute != 0) text += std::to_string(p.minute) + "分";
    if (p.second != 0) text += std::to_string(p.second) + "秒";
    return text;
}

DateTime currentDateTime()
{
    {
        std::lock_guard<std::mutex> lock(clockMutex);
        if (clockOverride) return clockOverride();
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    const long long day =
        daysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + kEpochShift;
    // A leap second (tm_sec 60) stays inside the day.
    const int sec = local.tm_sec > 59 ? 59 : local.tm_sec;
    // Integer division drops what is below a millisecond, so the largest sum is 86399.999 and the
    // fraction never reaches the next day.
    const double secondOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + sec +
                               static_cast<double>(ts.tv_nsec / 1000000) / 1000.0;
    return fromDaySecond(day, secondOfDay);
}

void setClockForTesting(std::function<DateTime()> clock)
{
    std::lock_guard<std::mutex> lock(clockMutex);
    clockOverride = std::move(clock);
}

}  // namespace platform

// Only given its starting value here; currentDateTime does not update it.
platform::DateTime lastCurrentTime = platform::kEmptyDate;
