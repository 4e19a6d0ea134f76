/*
 * Judges the boxes of a payroll save and turns the accepted state into the header row. The checks
 * report the first fault as an enum, which payrollInputFaultText words for the balloon;
 * payrollSaveQuestion builds the confirmation. payrollHeader takes month code, period and date
 * column from the basis, but the document date from the year and month boxes, so box and basis
 * must agree when it is called.
 */
#include "staff/payrollsave.h"

#include "data/tablepatterns.h"
#include "platform/gbktext.h"
#include "staff/payrollperiod.h"

#include <algorithm>
#include <string>

namespace {

// The last n bytes of an ASCII number text (a year or month box holds digits).
std::string_view payrollTail(std::string_view text, std::size_t n) { return text.size() > n ? text.substr(text.size() - n) : text; }

}  // namespace

std::string payrollMonthCode(std::string_view yearText, std::string_view monthText)
{
    return platform::removeGbkSpaces(yearText) + platform::removeGbkSpaces(twoDigitText(monthText));
}

PayrollInputFault checkPayrollInputs(std::string_view accountText, std::string_view yearText, std::string_view monthText)
{
    if (platform::removeGbkSpaces(accountText).empty()) return PayrollInputFault::Account;
    // A text shorter than four characters is read whole, so "24" counts as 24 and is refused.
    if (readNumber(payrollTail(yearText, 4)) < 1999) return PayrollInputFault::Year;
    const double month = readNumber(payrollTail(monthText, 2));
    if (month > 12 || month <= 0) return PayrollInputFault::Month;
    return PayrollInputFault::None;
}

const char* payrollInputFaultText(PayrollInputFault fault)
{
    switch (fault) {
    case PayrollInputFault::Account: return "请选择帐户！";
    case PayrollInputFault::Year: return "年份错误！";
    case PayrollInputFault::Month: return "月份错误！";
    case PayrollInputFault::None: break;
    }
    // Reached for None; without a default case the compiler can warn about an unhandled
    // enumerator.
    return "";
}

std::string payrollSaveQuestion(std::string_view periodLabel)
{
    // Four whole characters: the basis's name ("完工日期").
    std::size_t end = 0;
    // Steps by whole GBK characters so that none is cut in half: "完工日期" takes four steps of two
    // bytes and end reaches 8. A shorter label stops at its own end.
    for (int n = 0; n < 4 && end < periodLabel.size(); ++n) end += platform::gbkCharLength(periodLabel, end);
    return "工资保存后相关维修工单将不能再修改[" + std::string(periodLabel.substr(0, std::min(end, periodLabel.size()))) + "],是否继续保存？";
}

RecordRow payrollHeader(const PayrollSaveInputs& in)
{
    RecordRow h;
    h.set("BH", in.basis.monthCode);
    // HJJE and BCJS both take the full total; WXF takes the one without commissions.
    h.set("HJJE", in.total);
    h.set("BCJS", in.total);
    h.set("WXF", in.totalWithoutCommission);
    h.set("BZ", in.remark);
    h.set("ZHID", in.accountId);
    h.set("YGID", in.operatorId);
    h.set("JSFS", in.basis.dateColumn);
    // The month's date carries the day of saving as it is, a 31 in a month of 30 included.
    h.set("RQ", platform::removeGbkSpaces(in.yearText) + "-" + twoDigitText(platform::removeGbkSpaces(in.monthText)) + "-" + std::string(payrollTail(in.savedAt.substr(0, std::min<std::size_t>(10, in.savedAt.size())), 2)));
    h.set("MDID", in.storeId);
    h.set("KID", "39");
    h.set("ZDYG", in.operatorName);
    h.set("ZDRQ", in.savedAt);
    h.set("SH", "3");
    h.set("SHYG", in.operatorName);
    h.set("SHRQ", in.savedAt);
    h.set("BY1", "F");
    h.set("BY2", "F");
    // Whole days, the same bounds that payrolltotals.cpp sums over.
    h.set("ZDY1", in.basis.periodStart + " 00:00");
    h.set("ZDY2", in.basis.periodEnd + " 23:59");
    h.set("JSID", "");
    return h;
}
