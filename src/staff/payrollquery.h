#pragma once
// What the payroll query window reads: the saved month's document and lines, and for a selected
// line the repair orders that earned its member commission and his rewards and penalties of the
// period. Reads only. Every value enters the statements quoted; the date column is always one of
// the four the period knows.
#include <string>
#include <string_view>
#include <vector>

// The month's payroll documents (the summary).
std::string payrollDocumentsCondition(std::string_view monthCode);
// The month's lines, of one member when staffId is not empty.
std::string payrollLinesCondition(std::string_view monthCode, std::string_view staffId = {});
// The lines with the member's number and name: the line's own base pay and remark, not the staff
// record's columns of the same names.
std::string payrollLinesStatement(std::string_view condition);

// The member's repair orders whose date column lies in the period, with his commission (tc) and
// other commission (qttc) on each, in order.
std::string payrollCommissionStatement(std::string_view dateColumn, std::string_view start, std::string_view end,
                                       std::string_view staffId);
// The member's rewards and penalties of the period (the remark the entry's own), or only his
// attendance deductions, in the order they were entered. (A page's count reads the statement
// too: its order names one column.)
std::string payrollRewardStatement(std::string_view start, std::string_view end, std::string_view staffId,
                                   bool attendanceOnly = false);

// The period a saved month paid: the days of its document's ZDY1 and ZDY2 when both read as dates
// (the payroll day may have changed since), else the period computed from today's settings.
struct PayrollQueryPeriod {
    std::string start;  // yyyy-mm-dd
    std::string end;
};
PayrollQueryPeriod savedPayrollPeriod(std::string_view savedStart, std::string_view savedEnd, std::string_view computedStart,
                                      std::string_view computedEnd);

// The amount format of the lists: a text read as a number (0 when none), two decimals.
std::string payrollAmountText(std::string_view text);
// The printed payroll list's title: "员工工资表", then the month and its period.
std::vector<std::string> payrollPrintTitle(const std::string& year, const std::string& month, const std::string& period);
// Its closing line, by the grid's columns (captions first): "合计" with the number of lines in the
// first column, the sum of each amount column under it, nothing under the others.
std::vector<std::string> payrollPrintTotals(const std::vector<std::vector<std::string>>& rows);
// Hours from dispatch to completion, "26.5 小时"; empty unless both are real dates.
std::string payrollRepairHoursText(std::string_view dispatched, std::string_view completed);
// A stored number as the lists show it: a number column reads back as "50.0", shown 50; a text
// that is no number shows as stored.
std::string payrollShownNumber(std::string_view text);
// A running sum kept as text: the amount added to the sum's text, in the plain number form.
std::string addToPayrollSum(std::string_view sum, std::string_view amount);
