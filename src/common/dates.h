#pragma once
// Dates as the windows show, store and edit them.
#include "platform/datetime.h"

#include <string>
#include <string_view>

// The date of value as year-month-day (2019-06-18), then by mode: 1 " 23:59" (the inclusive end
// of the day in range conditions), 2 " hh:mm" of the clock now, 3 " hh:mm" of the value itself,
// any other mode nothing. Seconds never appear.
std::string formatDate(platform::DateTime value, int mode);
// The last two characters of "00" followed by the number: 7 gives "07".
std::string twoDigits(int n);

// The local time now to the whole second; also kept in lastCurrentTime (platform/datetime.h).
platform::DateTime getCurrentDateTime();

// A range of dates a report or a list is asked for (yyyy-mm-dd, either blank or the empty date
// 0000-00-00): a blank end reads as
// today, a blank start as no start; a start after the end is refused naming the caption
// ("【日期】的开始日期（2026-12-20）晚于结束日期（2026-12-01），请重新输入！").
struct DateRangeRead {
    std::string problem;  // "" when taken
    std::string from, to;
};
DateRangeRead readDateRange(std::string_view caption, std::string_view from, std::string_view to);

// Caption of the work-order date column a list or report filters on; codes in any letter case,
// "接机日期" for any code it does not know.
std::string dateFieldCaption(std::string_view code);

// Overwrite typing in a date or date-time edit box ("2019-06-18 14:05"): the box keeps its shape
// while digits are typed and the separators are stepped over. Given the box's text, selection and
// the Windows virtual-key code of a key-down, tells whether the key goes through and which
// selection the box is to hold before the key takes effect. The form layer's handler,
// selectDateTimeSegment, applies it to the real box.
struct DateSegmentKeyResult {
    bool allowKey = true;
    int selectionStart = 0;
    int selectionLength = 0;
};
DateSegmentKeyResult applyDateSegmentKey(std::string_view text, int selectionStart,
                                         int selectionLength, int keyCode);
