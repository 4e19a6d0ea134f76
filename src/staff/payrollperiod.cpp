/*
 * Turns a payroll year and month into the first and last day they cover, the order date column to
 * filter by and the label text. computePayrollPeriod takes its texts as they stand, while
 * readPayrollMonth is the step that refuses or normalises a typed month. The setting lookup and
 * the column check read the same small table and share one fallback, so they cannot disagree about
 * which columns exist.
 */
#include "staff/payrollperiod.h"

#include "platform/gbktext.h"

#include "platform/typedinput.h"

#include "data/tablepatterns.h"
#include "documents/engineparts.h"
#include "platform/datetime.h"
#include "data/tolerance.h"

#include <cmath>

std::string payrollDayText;
std::string payrollPeriodStart;
std::string payrollPeriodEnd;
std::string payrollDateColumn;

namespace {


std::string lastTwo(std::string_view text) { return twoDigitText(text); }
std::string lastTwo(double number) { return twoDigitText(engine::plainNumber(number)); }

// Days of the month; 0 outside the years 100 to 9999 or the months 1 to 12, which gives day "00".
int monthDays(double year, double month)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12) return 0;
    return platform::daysInMonth(static_cast<int>(year), static_cast<int>(month));
}

struct Reference {
    const char* setting;
    const char* column;
    const char* prefix;
};
constexpr Reference kReferences[] = {
    {"1", "RQ", "接机日期段： "},
    {"2", "FJRQ", "发件日期段： "},
    {"3", "SHRQ", "审核日期段： "},
};
constexpr Reference kCompletion = {"", "WGRQ", "完工日期段： "};

const Reference& referenceOf(std::string_view setting)
{
    for (const Reference& r : kReferences)
        if (setting == r.setting) return r;
    return kCompletion;
}

}  // namespace

std::string twoDigitText(std::string_view text)
{
    // The padding guarantees at least two characters, so the substr start cannot fall below zero
    // even for an empty text, which gives "00".
    const std::string padded = "00" + std::string(text);
    return padded.substr(padded.size() - 2);
}

std::string payrollDateColumnOf(std::string_view referenceSetting) { return referenceOf(referenceSetting).column; }

std::string checkedPayrollDateColumn(std::string_view column)
{
    for (const Reference& r : kReferences)
        if (column == r.column) return r.column;
    return kCompletion.column;
}

std::string readPayrollMonth(std::string_view caption, std::string& text)
{
    const platform::TypedNumber month = platform::readTypedNumber(text, platform::countFigure);
    const std::string typed(platform::trimGbkSpaces(text));
    if (typed.empty() || !month.problem.empty() || month.value < 1 || month.value > 12)
        return platform::fieldProblem(caption, "须为1至12的整数（" + typed + "）");
    text = month.value < 10 ? "0" + month.text : month.text;
    return std::string();
}

PayrollPeriod computePayrollPeriod(std::string_view yearText, std::string_view monthText, std::string_view payrollDay,
                                   std::string_view referenceSetting)
{
    PayrollPeriod period;
    const double day = readNumber(payrollDay);
    const double month = readNumber(monthText);
    const std::string year(yearText);
    // Day 25 of month 3 in 2024 gives 2024-02-26 to 2024-03-25, and of month 1 gives 2023-12-26 to
    // 2024-01-25. The limit is 27 because the start is the day after it in the previous month, and
    // 28 is the last day every February has.
    if (day > kTolerance && day <= 27 + kTolerance) {
        if (std::fabs(month - 1) <= kTolerance)
            period.start = engine::plainNumber(readNumber(yearText) - 1) + "-12-" + lastTwo(day + 1);
        else
            period.start = year + "-" + lastTwo(month - 1) + "-" + lastTwo(day + 1);
        period.end = year + "-" + lastTwo(monthText) + "-" + lastTwo(payrollDay);
    } else {
        period.start = year + "-" + lastTwo(monthText) + "-01";
        // Month 2 of 2024 ends on "29".
        period.end = year + "-" + lastTwo(monthText) + "-" + lastTwo(monthDays(std::trunc(readNumber(yearText)), month));
    }
    const Reference& reference = referenceOf(referenceSetting);
    period.dateColumn = reference.column;
    period.label = std::string(reference.prefix) + period.start + " 至 " + period.end;
    return period;
}
