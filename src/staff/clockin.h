#pragma once
// Clock-in rules apart from the window: the shift a time of day preselects, the deduction the
// rules charge for minutes late or early, and the write of one clock entry with its deduction.
#include "platform/datetime.h"

#include "data/record.h"

#include <string>
#include <vector>

// A shift row of kqsz (LX "0") as the clock-in window lists it.
struct ClockShift {
    int id = 0;
    std::string name;     // MC
    std::string onTime;   // RQ, hh:mm
    std::string offTime;  // RQ1, hh:mm
    std::string grace;    // YCSJ, minutes
};
std::vector<ClockShift> readClockShifts();

inline constexpr const char* kOnDutyText = "上班";
inline constexpr const char* kOffDutyText = "下班";

// The shift whose on-duty or off-duty window holds now (bounds inclusive, the last matching shift
// winning) and the kind it preselects: 0 on duty, 1 off duty. row -1 when none holds it.
struct ShiftChoice {
    int row = -1;
    int kind = 0;
};
ShiftChoice preselectShift(const std::vector<ClockShift>& shifts, platform::DateTime now);

// The walk over the 迟到 or 早退 rules (RQ from, RQ1 to, YCSJ amount, in their stored order): the
// negated amount of the first rule holding the minutes, else of the last rule lying wholly below
// them; "" when none does or the minutes are not above 0.
std::string walkDeductionRules(long minutes, const RecordList& rules);

// The deduction an entry of that kind for the shift at now is charged, by the stored rules; "" when
// none (within the grace, no rule, or a shift time that is no hh:mm).
std::string clockDeduction(const ClockShift& shift, bool onDuty, platform::DateTime now);

struct ClockEntry {
    std::string staffId;
    std::string kind;   // 上班 or 下班
    std::string shift;  // the shift's name
    std::string deduction;
    platform::DateTime now = 0;
};
// Writes the kqdk row and, for a deduction, its ygjlcf row (TYPE "5", DJID the new row) in one
// write transaction that first makes sure no entry of that staff member, kind, shift and day
// exists. "" when written, else the message ("此员工已打卡!" or the database's).
std::string storeClockEntry(const ClockEntry& entry);

inline constexpr const char* kClockedAlreadyText = "此员工已打卡!";
inline constexpr const char* kChooseShiftText = "请选择班次!";
inline constexpr const char* kNoSuchStaffText = "没有找到此编号的员工!";
// 打卡 with no staff number typed, or no member chosen from the list.
inline constexpr const char* kNoStaffCodeText = "请输入员工编号!";
inline constexpr const char* kNoStaffChosenText = "请选择员工!";

// "2026-12-13    星期七": the date and its week day, Sunday 七.
std::string clockDateLabel(platform::DateTime today);

// The condition of today's clock-on and clock-off rows (not the leave marks).
std::string todayClockRecordsCondition(platform::DateTime today);
