#pragma once
// The complaint list without its window: the search's statement, the penalised repairers' names
// and one employee's penalty total over every matching record.
#include <string>

#include "data/record.h"
#include "platform/datetime.h"

inline constexpr const char* kNoComplaintKindText = "请选择返修或投诉类型！";

struct ComplaintSearch {
    platform::DateTime from;
    platform::DateTime to;
    bool complaints = true;
    bool reworks = true;
    // The ygsj ID of the penalised employee; empty: no filter.
    std::string employeeId;
};

// " where ..." over ts: RQ from the from-day to the to-day at 23:59, the kinds, and the employee
// among the record's CHYGID. Every value enters quoted.
std::string complaintListWhere(const ComplaintSearch& search);
// The list's select over that where clause: a record whose staff member or kind row is gone is
// still listed.
std::string complaintListStatement(const std::string& where);
// The employee's penalties summed over every record the where clause finds; failure receives the
// read's message.
double complaintEmployeeTotal(const std::string& where, const std::string& employeeId, std::string& failure);
// " " + name for each ID of CHYGID that is one of the repairers; IDs of others add nothing.
std::string penalisedRepairerNames(const std::string& chygid, const RecordList& repairers);
