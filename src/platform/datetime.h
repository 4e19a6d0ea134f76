#pragma once
// The form runtime's date-time value: a double counting days from 1899-12-30, the time of day as
// the fraction. As in the runtime, a value before 1899-12-30 keeps its time as a positive
// fraction below the (negative) day number: -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
// Valid from 100-01-01 to 9999-12-31; 100-01-01 at midnight also stands for "no date".
#include <functional>
#include <string>
#include <string_view>

namespace platform {

using DateTime = double;

constexpr DateTime kEmptyDate = -657434.0;     // 100-01-01, the empty date
constexpr DateTime kMaxDateDay = 2958465.0;    // 9999-12-31

struct DateTimeParts {
    int year = 100, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

// Gives kEmptyDate when a part is out of range (year 100-9999, a real day of that month,
// hour 0-23, minute and second 0-59).
DateTime makeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
DateTime makeDateTime(const DateTimeParts& parts);
// Rounded to the nearest second, so a value built from 14:05:33 comes back as 14:05:33 however the
// fraction was rounded. Values outside the valid range are clamped to it.
DateTimeParts splitDateTime(DateTime value);

// Days of the month (29 for February of a leap year); 0 for a month outside 1..12.
int daysInMonth(int year, int month);
// Day of the week as the runtime numbers it: 1 Sunday .. 7 Saturday.
int weekdayOf(DateTime value);
// Steps by whole months (12 for a year), keeping the time and the day of month, which is cut to
// the last day of the target month (31 January + 1 month is 29 February in a leap year). A step
// that would leave the years 100 to 9999 gives the value unchanged.
DateTime addMonths(DateTime value, int months);

bool isValidDateTime(DateTime value);  // inside 100-01-01 .. 9999-12-31 23:59:59
bool isEmptyDate(DateTime value);      // reads back as 100-01-01 00:00:00
DateTime datePart(DateTime value);     // midnight of the value's day
DateTime truncateToSecond(DateTime value);  // drops any fraction of a second
// The continuous number of days since 1899-12-30 (fraction included), for differences and
// comparisons across 1899-12-30; and its inverse.
double dateTimeToSerial(DateTime value);
DateTime serialToDateTime(double serial);

// Text to date-time as the runtime reads it: full-width digits and signs are read as their ASCII
// forms; then a year of up to 4 digits, month and day of up to 2, optionally hours, minutes and
// seconds of up to 2 each; one separator may follow each part ("/", "-", ":" or "."; a blank after
// the day; 年 月 日 时 分 after year, month, day, hours, minutes); after the seconds the text ends
// or goes on with 秒. Missing digits count as 0. So 2019-06-18, 2019/6/8, 20190618,
// 2019-06-18 14:05, 2019-06-18 14:05:33 and 2019年6月8日9时5分 are dates; 2019-02-30,
// 0000-00-00 and 2019-06 are not. Returns false (and leaves out alone) for a text that is no date.
bool parseDateTime(std::string_view gbkText, DateTime& out);
// As parseDateTime, but a text that is no date gives the empty date.
DateTime textToDateTime(std::string_view gbkText);

// The runtime's own text form: 2019年6月8日, 2019年6月8日9时5分, 2019年6月8日14时5分33秒 (no
// leading zeros; hours unless midnight, minutes and seconds where not zero). The empty date reads
// 100年1月1日; a value outside the valid range reads "#错误日期".
std::string dateTimeToText(DateTime value);

// The local clock, to the millisecond.
DateTime currentDateTime();
// For tests: a clock that currentDateTime() asks instead of the real one (empty restores it).
void setClockForTesting(std::function<DateTime()> clock);

}  // namespace platform

// The program's last reading of the clock, to the whole second: what getCurrentDateTime (common/
// dates.h) gave last, the empty date before its first call. The main window's clock timer keeps it
// current; routines that date a row "today" read it rather than the clock.
extern platform::DateTime lastCurrentTime;
