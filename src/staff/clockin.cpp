/*
 * Decides which shift a moment belongs to, works out the deduction for being late or early, and
 * writes the clock entry. The shifts read first feed preselectShift and clockDeduction; the
 * deduction text then travels inside ClockEntry to storeClockEntry, which checks for a duplicate
 * and inserts under one write lock. An empty string means no deduction from clockDeduction, but
 * success from storeClockEntry.
 */
#include "staff/clockin.h"

#include "common/dates.h"
#include "common/money.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "staff/attendancetime.h"
#include "data/tolerance.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kCapture = "_kqdid_";

// A date-time in whole seconds on the continuous day line, for inclusive comparisons.
long long secondsOf(platform::DateTime value)
{
    // The clamp keeps the value within the range of dates; 0.99999 of a day is 86399.1 seconds, so
    // the last day still reaches 23:59:59 after rounding.
    value = std::clamp(value, platform::kEmptyDate, platform::kMaxDateDay + 0.99999);
    return std::llround(platform::dateTimeToSerial(value) * 86400.0);
}

// "2026年12月12日07时00分" from today and the first and last two characters of the time.
platform::DateTime readChineseTime(const platform::DateTimeParts& day, const std::string& time)
{
    const std::string head = time.substr(0, 2);
    const std::string tail = time.size() >= 2 ? time.substr(time.size() - 2) : time;
    return platform::textToDateTime(std::to_string(day.year) + "年" + std::to_string(day.month) + "月" + std::to_string(day.day) +
                                    "日" + head + "时" + tail + "分");
}
}  // namespace

std::vector<ClockShift> readClockShifts()
{
    std::vector<ClockShift> shifts;
    for (const RecordRow& row : documentTables.listAttendanceSettings(" where LX = " + quoteSql("0")))
        shifts.push_back({static_cast<int>(row.getId()), row.get("MC"), row.get("RQ"), row.get("RQ1"), row.get("YCSJ")});
    return shifts;
}

// With on duty 09:00, off duty 18:00 and grace 10, a time from 09:00 to 09:10 preselects on duty
// and one from 17:50 to 18:00 off duty. The loop goes on after a match, so a later shift replaces
// an earlier one; within a shift the on-duty window is tested first.
ShiftChoice preselectShift(const std::vector<ClockShift>& shifts, platform::DateTime now)
{
    ShiftChoice choice;
    const long long at = secondsOf(now);
    const platform::DateTimeParts day = platform::splitDateTime(now);
    const std::string dayText = formatDate(now, 0) + " ";
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        const ClockShift& s = shifts[i];
        const long long grace = 60LL * shiftGraceMinutes(s.grace);
        const long long onStart = secondsOf(readChineseTime(day, s.onTime));
        const long long onEnd = secondsOf(platform::textToDateTime(dayText + s.onTime)) + grace;
        if (onStart <= at && at <= onEnd) {
            choice = {static_cast<int>(i), 0};
            continue;
        }
        const long long offEnd = secondsOf(readChineseTime(day, s.offTime));
        const long long offStart = secondsOf(platform::textToDateTime(dayText + s.offTime)) - grace;
        if (offStart <= at && at <= offEnd) choice = {static_cast<int>(i), 1};
    }
    return choice;
}

// With rules 1-10 costing 5 and 20-30 costing 20, 7 minutes give -5, 25 give -20, 15 fall in the
// gap and keep the -5 of the rule passed, and 45 end with -20.
std::string walkDeductionRules(long minutes, const RecordList& rules)
{
    std::string je;
    for (const RecordRow& rule : rules) {
        if (minutes <= kTolerance) return {};
        const double m = static_cast<double>(minutes);
        const double from = readNumber(rule.view("RQ"));
        const double to = readNumber(rule.view("RQ1"));
        // Rounded as a leave deduction is: one rounding for every deduction.
        const std::string amount = moneyNumber(-readNumber(rule.view("YCSJ")));
        if (m >= from - kTolerance && m <= to + kTolerance) return amount;
        if (m > to + kTolerance) je = amount;
    }
    return je;
}

std::string clockDeduction(const ClockShift& shift, bool onDuty, platform::DateTime now)
{
    const std::optional<long> minutes =
        minutesPastShiftLimit(now, onDuty ? shift.onTime : shift.offTime, shift.grace, now, onDuty);
    // A record up to 59 seconds past the limit counts 0 whole minutes and costs nothing, so the
    // rules are queried from one full minute on.
    if (!minutes || *minutes <= 0) return {};
    // The order matters to the walk, whose fallback is the last rule passed.
    const RecordList rules = documentTables.listAttendanceSettings(" where LX = " + quoteSql("1") + " and MC = " +
                                                                   quoteSql(onDuty ? "迟到" : "早退") + " order by RQ");
    return walkDeductionRules(*minutes, rules);
}

std::string storeClockEntry(const ClockEntry& e)
{
    const std::string today = formatDate(e.now, 0);
    const platform::DateTimeParts t = platform::splitDateTime(e.now);
    return runUnderWriteLock([&]() -> std::string {
        // Under the lock, so two workstations cannot both record the same entry.
        const RecordRow existing = documentTables.findClockRecord(" where LX=" + quoteSql(e.kind) + " and BC=" + quoteSql(e.shift) +
                                                                  " and RQ=" + quoteSql(today) + " and YGID=" + quoteSql(e.staffId));
        if (existing.getId() > 0) return kClockedAlreadyText;
        // The marker in front of the first insert is repeated as DJID in the second, which links
        // the deduction to the clock row created in the same batch.
        std::vector<std::string> batch{std::string(kCapture) + "insert into kqdk" +
                                       sqlBuilder.buildValues("YGID=" + quoteSql(e.staffId) + ",RQ=" + quoteSql(today) +
                                                              ",LX=" + quoteSql(e.kind) + ",SJ=" +
                                                              quoteSql(twoDigits(t.hour) + ":" + twoDigits(t.minute)) +
                                                              ",BC=" + quoteSql(e.shift) + ",JE=" + quoteSql(e.deduction)) +
                                       ";"};
        // An amount of about zero, which includes an empty deduction, gets no deduction row.
        if (std::fabs(readNumber(e.deduction)) > kTolerance)
            batch.push_back("insert into ygjlcf" +
                            sqlBuilder.buildValues("DJID='" + std::string(kCapture) + "',YGID=" + quoteSql(e.staffId) +
                                                   ",RQ=" + quoteSql(formatDate(e.now, 3)) + ",JE=" + quoteSql(e.deduction) +
                                                   ",TYPE='5'") +
                            ";");
        dbConnection.executeBatch(batch);
        return dbConnection.getLastError();
    });
}

std::string clockDateLabel(platform::DateTime today)
{
    static const char* const days[] = {"七", "一", "二", "三", "四", "五", "六"};
    // Adding 6 modulo 7 maps weekday 1 to index 0, 七, weekday 2 to index 1, 一, and weekday 7 to
    // index 6, 六.
    return formatDate(today, 0) + "    星期" + days[(platform::weekdayOf(today) + 6) % 7];
}

std::string todayClockRecordsCondition(platform::DateTime today)
{
    return " where RQ = " + quoteSql(formatDate(today, 0)) + " and (LX = '上班' or LX = '下班')";
}
