/*
 * Builds the condition and statement texts of the payroll query window and shapes the values it
 * shows, without running a query itself. Conditions go into payrollLinesStatement or straight to
 * the caller's read, and the commission and reward statements take the period that
 * savedPayrollPeriod settles on. The remaining functions turn stored texts into amounts, hours,
 * sums and the printed list's title and closing line.
 */
#include "staff/payrollquery.h"

#include "common/dates.h"
#include "common/money.h"
#include "data/datedkind.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/engineparts.h"
#include "platform/datetime.h"
#include "staff/payrollperiod.h"

#include <algorithm>

#include <cstdlib>
#include <string>

std::string payrollDocumentsCondition(std::string_view monthCode) { return "BH=" + quoteSql(monthCode) + " and KID='39'"; }

std::string payrollLinesCondition(std::string_view monthCode, std::string_view staffId)
{
    std::string condition = "YF=" + quoteSql(monthCode);
    // An empty staff ID leaves the condition on the month alone, which widens the list to all its
    // members.
    if (!staffId.empty()) condition += " and YGID=" + quoteSql(staffId);
    return condition;
}

std::string payrollLinesStatement(std::string_view condition)
{
    return " select gzmx.*, ygsj.BH, ygsj.MC from gzmx join ygsj on gzmx.ygid=ygsj.ID where " + std::string(condition);
}

// The end gets " 23:59" because an order timed on the last day would otherwise sort after the bare
// date and drop out.
std::string payrollCommissionStatement(std::string_view dateColumn, std::string_view start, std::string_view end,
                                       std::string_view staffId)
{
    const std::string f = "wxsj." + checkedPayrollDateColumn(dateColumn);
    // The period's orders sorted, rather than every order (or work order) walked in key order to
    // spare the sort: the order by keeps the key's order from the engine's choice.
    return " select wxsj.* ,wxyg.WXYTC AS tc,wxyg.WXYQTTC AS qttc from wxsj join wxyg on " + documentKeyIs("wxyg.DJID", "wxsj.ID") +
           " WHERE " + f + ">= " +
           quoteSql(start) + " and " + f + "<= " + quoteSql(std::string(end) + " 23:59") +
           " and " + datedkind::kindIs(f, "1", "wxsj.KID") + " and wxyg.ygid =" + quoteSql(staffId) + " order by +wxsj.ID";
}

// With attendanceOnly the rows are a subset of the full list for the same period, so an attendance
// entry appears in both.
std::string payrollRewardStatement(std::string_view start, std::string_view end, std::string_view staffId, bool attendanceOnly)
{
    return "select ygjlcf.ID, ygjlcf.RQ, ygsj.MC, ygjlcf.JE, ygjlcf.BZ, ygjlcf.TYPE from ygjlcf join ygsj on ygjlcf.YGID = ygsj.ID "
           " where ygjlcf.RQ>=" + quoteSql(start) + " and ygjlcf.RQ<=" + quoteSql(std::string(end) + " 23:59") +
           " and ygjlcf.YGID =" + quoteSql(staffId) + (attendanceOnly ? " and ygjlcf.TYPE = '5'" : "") +
           " order by ygjlcf.ID";
}

PayrollQueryPeriod savedPayrollPeriod(std::string_view savedStart, std::string_view savedEnd, std::string_view computedStart,
                                      std::string_view computedEnd)
{
    platform::DateTime from = 0, to = 0;
    // One unreadable or empty date discards the pair, so a saved start is never combined with a
    // computed end.
    if (platform::parseDateTime(savedStart, from) && platform::parseDateTime(savedEnd, to) && !platform::isEmptyDate(from) &&
        !platform::isEmptyDate(to))
        return {formatDate(from, 0), formatDate(to, 0)};
    return {std::string(computedStart), std::string(computedEnd)};
}

std::string payrollAmountText(std::string_view text) { return twoDecimalText(readNumber(text)); }

std::vector<std::string> payrollPrintTitle(const std::string& year, const std::string& month, const std::string& period)
{
    return {"员工工资表", year + "年" + twoDigitText(month) + "月    " + period};
}

std::vector<std::string> payrollPrintTotals(const std::vector<std::vector<std::string>>& rows)
{
    static const char* const amounts[] = {"基本工资", "提成", "其它提成", "考勤扣款", "补助", "奖励", "扣除", "合计", "无提成合计"};
    if (rows.empty()) return {};
    // The first row must be the captions, since amount columns are found by caption text and not
    // by position. A renamed caption loses its sum unless the list above is changed too.
    const std::vector<std::string>& captions = rows.front();
    std::vector<std::string> totals(captions.size());
    for (std::size_t c = 0; c < captions.size(); ++c) {
        bool amount = false;
        for (const char* caption : amounts) amount = amount || captions[c] == caption;
        if (!amount) continue;
        double sum = 0;
        // A row shorter than the captions counts as 0 in the columns it lacks.
        for (std::size_t r = 1; r < rows.size(); ++r) sum += c < rows[r].size() ? readNumber(rows[r][c]) : 0;
        totals[c] = twoDecimalText(sum);
    }
    // The name column marks the per-member list, so twelve lines under the captions close with "合计
    // 12 人", while the summary closes with "合计 12 条".
    const bool staffLines = std::find(captions.begin(), captions.end(), "姓名") != captions.end();
    if (!totals.empty()) totals[0] = "合计 " + std::to_string(rows.size() - 1) + (staffLines ? " 人" : " 条");
    return totals;
}

std::string payrollRepairHoursText(std::string_view dispatched, std::string_view completed)
{
    platform::DateTime from, to;
    if (!platform::parseDateTime(dispatched, from) || !platform::parseDateTime(completed, to)) return {};
    if (platform::isEmptyDate(from) || platform::isEmptyDate(to)) return {};
    // Serials count in days, so the difference times 24 is hours: the 1st at 08:00 to the 2nd at
    // 10:30 gives 26.5. A completion before the dispatch gives a negative figure.
    const double hours = (platform::dateTimeToSerial(to) - platform::dateTimeToSerial(from)) * 24;
    return engine::plainNumber(roundMoney(hours)) + " 小时";
}

std::string payrollShownNumber(std::string_view text)
{
    const std::string whole(text);
    char* end = nullptr;
    const double value = std::strtod(whole.c_str(), &end);
    // The number must take up the whole text, so "12元" is shown unchanged. The empty test is
    // needed because strtod stops at the end of an empty text too, which would then show as 0.
    if (whole.empty() || end != whole.c_str() + whole.size()) return whole;
    return engine::plainNumber(value);
}

std::string addToPayrollSum(std::string_view sum, std::string_view amount)
{
    // An empty sum reads as 0, so a fresh total needs no starting value: "" plus "50.0" gives
    // "50".
    return engine::plainNumber(readNumber(sum) + readNumber(amount));
}
