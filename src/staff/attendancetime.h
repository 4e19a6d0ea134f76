#pragma once
// How far a clock record lies past its shift's limit, shared by the clock-in and the attendance
// sheet so both charge and count the same minutes.
#include "platform/datetime.h"

#include <optional>
#include <string_view>

// A shift time "hh:mm" (one or two hour digits, 0-23; two minute digits) as minutes after midnight.
std::optional<int> shiftTimeMinutes(std::string_view text);

// A shift's grace (its YCSJ): the text read as a number, truncated toward zero to whole minutes; an
// empty or non-numeric text is 0.
int shiftGraceMinutes(std::string_view text);

// The whole minutes (truncated toward zero) by which `clock` lies past the shift's limit on `day`:
// on duty, after the shift time plus the grace; off duty, before the shift time less the grace.
// Negative when the record is within the limit; nullopt when the shift time is no hh:mm, which
// charges and counts nothing rather than measuring from midnight.
std::optional<long> minutesPastShiftLimit(platform::DateTime day, std::string_view shiftTime, std::string_view grace,
                                          platform::DateTime clock, bool onDuty);
