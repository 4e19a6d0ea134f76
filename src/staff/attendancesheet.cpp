/*
 * Reads clock records from kqdk for the attendance sheet and writes or deletes leave marks there.
 * The flow view lists records day by day, while the statistics walk one joined query and measure
 * each 上班 or 下班 record against its shift in kqsz. A mark and its deduction in ygjlcf are tied by
 * DJID, which holds the clock record's ID, so they are written in one batch and deleted together.
 * The functions keep no state between calls; a flow row carries all that a deletion needs to
 * recognise its record.
 */
#include "staff/attendancesheet.h"

#include "common/dates.h"
#include "common/money.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "staff/staffrules.h"
#include "staff/attendancetime.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

namespace {

// Stands for the new clock record's ID inside a batch: put before the insert that creates it, used
// as DJID in the deduction, and then the key by which the ID is read from the reply.
constexpr const char* kNewRecordCapture = "_kqdid_";

bool ticked(const FlowViewFilter& filter, const std::string& type)
{
    return std::find(filter.tickedTypes.begin(), filter.tickedTypes.end(), type) != filter.tickedTypes.end();
}

// A date and time from the record's day and time texts; nullopt when the day is no date.
std::optional<platform::DateTime> clockTime(const std::string& day, const std::string& time)
{
    platform::DateTime value = 0;
    // An empty date that parses still counts as no date, so the caller skips the record rather
    // than measuring from it.
    if (!platform::parseDateTime(time.empty() ? day : day + " " + time, value) || platform::isEmptyDate(value))
        return std::nullopt;
    return value;
}

}  // namespace

std::string dayClockRecordsStatement(const std::string& day)
{
    // buildAttendanceFlow reads these columns, so one it needs in addition must be added here. The
    // order by ID carries over into each member's list.
    return "select ID,YGID,LX,SJ,BC from kqdk where RQ = " + quoteSql(day) + " order by ID";
}

bool flowRangeTooLong(platform::DateTime from, platform::DateTime to)
{
    // Both ends count: the same day twice gives 1, and 366 days still pass while 367 are refused.
    // The times of day are cut off first so that they cannot add a fraction.
    const double days = platform::dateTimeToSerial(platform::datePart(to)) - platform::dateTimeToSerial(platform::datePart(from)) + 1;
    return days > kMaxFlowDays;
}

// True can still come with no rows, for example when nobody matches or the range ends before it
// starts; false means that no type was ticked.
bool buildAttendanceFlow(const FlowViewFilter& filter, std::vector<FlowViewRow>& rows)
{
    rows.clear();
    if (filter.tickedTypes.empty()) return false;
    const bool missingWanted = ticked(filter, kMissingClockText);
    // The rows follow this staff list, so records of members outside it are read with the day but
    // not shown.
    std::string staffCondition = std::string(" where ") + kEmployedCondition;
    if (!filter.staffId.empty()) staffCondition += " and ID = " + quoteSql(filter.staffId);
    const RecordList staff = masterTables.listEmployees(staffCondition);

    const double first = platform::dateTimeToSerial(platform::datePart(filter.from));
    // Rounded because the serials are floating point. From serial 100 to 102 gives 3 days; an end
    // before the start gives 0 or less and the loop does not run.
    const long long days = std::llround(platform::dateTimeToSerial(platform::datePart(filter.to)) - first) + 1;
    for (long long d = 0; d < days; ++d) {
        const std::string day = formatDate(platform::serialToDateTime(first + static_cast<double>(d)), 0);
        // One read per day, every member's records at once, rather than two reads per member and day.
        std::unordered_map<std::string, std::vector<RecordRow>> byMember;
        for (const RecordRow& record : documentTables.queryList(dayClockRecordsStatement(day)))
            byMember[record.get("YGID")].push_back(record);
        for (const RecordRow& member : staff) {
            const std::string id = member.get("ID");
            const auto found = byMember.find(id);
            // Missing means no record at all that day. A member with just a 上班 record gets no row
            // when 下班 and 未打卡 are ticked, and the shift filter does not apply to missing rows.
            if (found == byMember.end()) {
                if (missingWanted) rows.push_back({day, member.get("MC"), kMissingClockText, {}, {}, id});
                continue;
            }
            for (const RecordRow& record : found->second) {
                const std::string type = record.get("LX");
                if (!ticked(filter, type) || (!filter.shift.empty() && record.get("BC") != filter.shift)) continue;
                rows.push_back({day, member.get("MC"), type, record.get("SJ"), record.get("BC"), record.get("ID")});
            }
        }
    }
    return true;
}

std::string attendanceStatisticsStatement(platform::DateTime from, platform::DateTime to, const std::string& staffId)
{
    // Named columns: ygsj has an SJ (the member's phone) that would stand over the record's time.
    std::string sql =
        "select kqdk.ID as ID,kqdk.YGID as YGID,kqdk.RQ as RQ,kqdk.SJ as SJ,kqdk.LX as LX,kqdk.BC as BC,ygsj.MC as MC"
        " from kqdk join ygsj on kqdk.YGID = ygsj.ID where " + std::string(kEmployedCondition);
    if (!staffId.empty()) sql += " and ygsj.ID = " + quoteSql(staffId);
    // This order decides the order of members in the statistics, which add a member at the first
    // record met.
    return sql + " and kqdk.RQ >= " + quoteSql(formatDate(from, 0)) + " and kqdk.RQ <= " + quoteSql(formatDate(to, 1)) +
           " order by ygsj.ID,kqdk.ID";
}

// Gathers all totals in one pass over the records. A member without a record in the period gets no
// entry, while one whose records count for nothing still appears with zeros.
std::vector<AttendanceTotals> attendanceStatistics(platform::DateTime from, platform::DateTime to,
                                                   const std::string& staffId)
{
    std::vector<AttendanceTotals> totals;
    std::map<std::string, std::size_t> rowOf;
    // A shift's row read once for all its records; a missing one is remembered as missing.
    std::map<std::string, std::optional<RecordRow>> shifts;
    for (const RecordRow& record : documentTables.queryList(attendanceStatisticsStatement(from, to, staffId))) {
        const std::string member = record.get("YGID");
        // The size before the push is the index the new entry will get: the third member gets 2.
        // Indexes are kept because growing the vector would invalidate pointers into it.
        auto [at, added] = rowOf.try_emplace(member, totals.size());
        if (added) totals.push_back({member, record.get("MC")});
        // Taken after the push, which may move the elements.
        AttendanceTotals& t = totals[at->second];
        const std::string type = record.get("LX");
        // Leave is counted by record and needs no shift.
        if (type == "事假") ++t.personalLeave;
        if (type == "病假") ++t.sickLeave;
        if (type == "旷工") ++t.absence;
        const bool onDuty = type == "上班";
        // Records stored as 迟到 or 早退 end here too; the late and early figures come from measured
        // 上班 and 下班 records.
        if (!onDuty && type != "下班") continue;

        const std::string shiftName = record.get("BC");
        auto shift = shifts.find(shiftName);
        if (shift == shifts.end()) {
            // LX 0 keeps a deduction rule of the same name from being taken for the shift.
            RecordRow row = documentTables.queryRow("select * from kqsz where MC = " + quoteSql(shiftName) + " and LX = '0'");
            shift = shifts.emplace(shiftName, row.getId() > 0 ? std::optional<RecordRow>(row) : std::nullopt).first;
        }
        // The day alone is the base for the shift's times, while clock adds the time recorded.
        const auto day = clockTime(record.get("RQ"), {});
        const auto clock = clockTime(record.get("RQ"), record.get("SJ"));
        if (!shift->second || !day || !clock) continue;
        // Arrival is measured against the shift's RQ and leaving against RQ1, with onDuty telling
        // which way counts as past the limit.
        const std::optional<long> minutes = minutesPastShiftLimit(
            *day, shift->second->get(onDuty ? "RQ" : "RQ1"), shift->second->get("YCSJ"), *clock, onDuty);
        // No result, or zero and below, counts nothing. A result of 7 for a 上班 record adds 1 to
        // late and 7 to lateMinutes.
        if (!minutes || *minutes <= 0) continue;
        if (onDuty) {
            ++t.late;
            t.lateMinutes += *minutes;
        } else {
            ++t.early;
            t.earlyMinutes += *minutes;
        }
    }
    return totals;
}

// The deduction is looked up and the statements are built before the lock is taken, so that under
// it there is just the check of the day and the batch.
LeaveMark markAttendanceState(const std::string& state, const std::string& day, const std::string& staffId,
                              const std::string& shift, platform::DateTime now, const std::string& name)
{
    LeaveMark mark;
    const platform::DateTimeParts parts = platform::splitDateTime(now);
    // Padded to two digits, so five past nine is stored as 09:05.
    mark.time = twoDigits(parts.hour) + ":" + twoDigits(parts.minute);
    const std::string amount = genericTables.lookupValue("kqsz", "YCSJ", "MC =" + quoteSql(state) + " and LX ='1'");
    std::vector<std::string> batch = {
        std::string(kNewRecordCapture) + "insert into kqdk " +
        sqlBuilder.buildValues("RQ=" + quoteSql(day) + ",SJ=" + quoteSql(mark.time) + ",LX=" + quoteSql(state) +
                               ",YGID=" + quoteSql(staffId) + ",BC=" + quoteSql(shift))};
    // The small bound treats a rounding remnant as zero, so a rule without an amount writes no
    // deduction. An amount of 20 is stored as JE -20, dated now even when the mark is for another
    // day.
    if (readNumber(amount) > 0.0000001)
        batch.push_back("insert into ygjlcf " +
                        sqlBuilder.buildValues("DJID=" + quoteSql(kNewRecordCapture) + ",YGID=" + quoteSql(staffId) +
                                               ",RQ=" + quoteSql(formatDate(now, 3)) +
                                               ",JE=" + quoteSql(moneyNumber(-readNumber(amount))) + ",TYPE='5'"));
    // The text returned under the lock becomes the failure; an empty one means that the batch went
    // through.
    mark.failure = runUnderWriteLock([&]() -> std::string {
        // One state a member and day: the day is read again under the lock, through the day's index.
        const RecordRow stored = documentTables.findClockRecord(" where RQ = " + quoteSql(day) + " and YGID = " + quoteSql(staffId) + " order by ID");
        if (stored.getId() > 0) {
            mark.dayTaken = true;
            return "员工【" + (name.empty() ? staffId : name) + "】" + day + " 的考勤已被其他工作站记为【" + stored.get("LX") +
                   "】，本次没有写入任何数据。";
        }
        const std::string reply = genericTables.executeBatch(batch);
        const std::string failure = genericTables.getLastError();
        // Set on success alone, so a failed mark leaves recordId empty.
        if (failure.empty()) mark.recordId = documentTables.replyValue(reply, kNewRecordCapture);
        return failure;
    });
    return mark;
}

// Meant for rows of real clock records: a 未打卡 row carries the member's ID in id, not a record's.
std::string deleteClockRecordWithDeduction(const FlowViewRow& shown)
{
    // The record as the sheet shows it: a mark changed elsewhere since is not the one the operator chose.
    GuardedRow record{"kqdk", "ID", shown.id,
                      {{"RQ", shown.day}, {"LX", shown.type}, {"SJ", shown.time}, {"BC", shown.shift}},
                      shown.name + " " + shown.day, false, "考勤记录"};
    // TYPE 5 limits the second delete to the attendance deduction, leaving entries of other types
    // with the same DJID alone. For a mark without a deduction it matches nothing.
    return writeGuarded({record}, {"delete from kqdk where ID =" + quoteSql(shown.id),
                                   "delete from ygjlcf where DJID =" + quoteSql(shown.id) + " and TYPE='5'"})
        .message();
}
