#pragma once
// The attendance sheet without its window: the flow view's rows day by day, the statistics per staff
// member, the leave mark with its deduction, and the deletion of a clock record with its deduction.
#include "platform/datetime.h"

#include <string>
#include <vector>

inline constexpr const char* kNoAttendanceTypeText = "请选择考勤类型！";
inline constexpr const char* kMissingClockText = "未打卡";
inline constexpr const char* kDeleteClockRecordQuestion = "确定要删除此考勤记录吗？";
// The type list's items in order; each names its key in sys.ini [考勤].
inline constexpr const char* kAttendanceTypes[] = {"上班", "下班", "早退", "迟到", "事假", "病假", "旷工", "未打卡"};

struct FlowViewFilter {
    platform::DateTime from = 0;
    platform::DateTime to = 0;
    // "" for every active member.
    std::string staffId;
    std::vector<std::string> tickedTypes;
    // "" for every shift.
    std::string shift;
};

// One row of the flow view: a clock record, or a day without any record (type 未打卡, id the
// member's ID).
struct FlowViewRow {
    std::string day, name, type, time, shift, id;
};

// One day's clock records of every member, in record order.
std::string dayClockRecordsStatement(const std::string& day);

// The rows day by day from the first day to the last, each day's active members in the staff
// query's order, each member's records of the ticked types and the shift in record order, or a row
// 未打卡 (when ticked) for a member without any record that day. False, and no rows, when no type
// is ticked.
bool buildAttendanceFlow(const FlowViewFilter& filter, std::vector<FlowViewRow>& rows);

// The flow view reads one day at a time: a range of more than a year (a mistyped year) is refused
// with this text rather than run day by day.
inline constexpr int kMaxFlowDays = 366;
inline constexpr const char* kFlowRangeTooLongText = "日期范围不能超过366天，请重新选择开始和结束日期！";
bool flowRangeTooLong(platform::DateTime from, platform::DateTime to);

// A member's counts over a period: late arrivals and their minutes, early leaves and theirs, and
// the leave days by kind.
struct AttendanceTotals {
    std::string staffId;
    std::string name;
    long late = 0, lateMinutes = 0, early = 0, earlyMinutes = 0, personalLeave = 0, sickLeave = 0, absence = 0;
};

// The period's records of active members with their names, one member's when staffId is not empty.
std::string attendanceStatisticsStatement(platform::DateTime from, platform::DateTime to, const std::string& staffId);
// The period's records of active members (one member's when staffId is not empty), gathered per
// member in the order of their IDs. Each on-duty or off-duty record is measured against its own
// shift; a record whose shift is not set up counts no minutes.
std::vector<AttendanceTotals> attendanceStatistics(platform::DateTime from, platform::DateTime to,
                                                   const std::string& staffId);

// A leave mark written: the new clock record's ID and the time written, or the failure; dayTaken
// when the refusal is a record of the member and day stored meanwhile (the sheet reads again).
struct LeaveMark {
    std::string failure;
    std::string recordId;
    std::string time;
    bool dayTaken = false;
};
// One batch under the write lock, only while the member still has no record of the day (as the
// sheet's 未打卡 row showed him; another workstation's mark or clock-in meanwhile refuses it, named
// by name and day): the clock record of the state for the day, member and shift at the time of
// now, and, when the state's deduction rule has an amount above zero, the deduction (TYPE "5") of
// that amount dated now.
LeaveMark markAttendanceState(const std::string& state, const std::string& day, const std::string& staffId,
                              const std::string& shift, platform::DateTime now, const std::string& name = {});

// Deletes the clock record and its attendance deduction under the write lock, only while the record
// still reads as the sheet's row shows it (day, type, time, shift); "" or the refusal naming the
// member and day, changed or deleted.
std::string deleteClockRecordWithDeduction(const FlowViewRow& shown);
