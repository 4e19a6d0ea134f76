#pragma once
// The payroll period of a month: its first and last day, the work-order date column that places an
// order in it, and the text of the period label. The payroll calculation, its save and its query
// all bound the period by the first day + " 00:00" and the last day + " 23:59".
#include <string>
#include <string_view>

struct PayrollPeriod {
    std::string start;  // yyyy-mm-dd, no time
    std::string end;
    std::string dateColumn;  // RQ, FJRQ, SHRQ or WGRQ
    std::string label;
};

// The period of the year and month texts as typed, the payroll day setting (1 to 27 moves the
// period to end on that day; anything else gives the calendar month) and the reference-date
// setting ("1" intake, "2" dispatch, "3" audit, anything else completion). Validates nothing: a
// month 13 gives a start or end that is no date, which the caller refuses.
PayrollPeriod computePayrollPeriod(std::string_view yearText, std::string_view monthText, std::string_view payrollDay,
                                   std::string_view referenceSetting);

// Reads the month typed into the box captioned: "" and text its two digits ("3" and "３" give "03")
// when it is a month 1 to 12, else the refusal naming the box ("月份：须为1至12的整数（13）"), text
// unchanged.
std::string readPayrollMonth(std::string_view caption, std::string& text);

// The last two characters of "00" followed by the text: "5" gives "05", "12" stays "12".
std::string twoDigitText(std::string_view text);

// The wxsj date column of a reference-date setting; and the column a stored or passed name stands
// for, which is only ever one of the four (anything else is the completion date), so that a date
// column never carries other text into a statement.
std::string payrollDateColumnOf(std::string_view referenceSetting);
std::string checkedPayrollDateColumn(std::string_view column);

// The run state of the payroll window, read by its calculation and its save: the payroll day as
// read when the window opened, and the period of the month in its boxes.
extern std::string payrollDayText;
extern std::string payrollPeriodStart;
extern std::string payrollPeriodEnd;
extern std::string payrollDateColumn;
