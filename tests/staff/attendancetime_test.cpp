// The minutes a clock record lies past its shift's limit, as the clock-in charges them and the
// attendance sheet counts them.
#include "staff/attendancetime.h"

#include <gtest/gtest.h>

namespace attendancetimetests {

using platform::makeDateTime;

TEST(ShiftTime, ReadsOnlyHoursAndMinutes)
{
    const struct {
        const char* text;
        std::optional<int> minutes;
    } cases[] = {{"08:30", 510}, {"8:30", 510}, {"00:00", 0}, {"23:59", 1439}, {"24:00", std::nullopt},
                 {"08:60", std::nullopt}, {"0830", std::nullopt}, {"08:3", std::nullopt}, {"", std::nullopt},
                 {"早上", std::nullopt}, {"08:30:00", std::nullopt}, {"-8:30", std::nullopt}, {"108:30", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(c.minutes, shiftTimeMinutes(c.text)) << c.text;
}

TEST(ShiftTime, GraceIsTruncatedToWholeMinutes)
{
    EXPECT_EQ(5, shiftGraceMinutes("5.9"));
    EXPECT_EQ(-2, shiftGraceMinutes("-2.5"));
    EXPECT_EQ(0, shiftGraceMinutes(""));
    EXPECT_EQ(0, shiftGraceMinutes("五"));
    EXPECT_EQ(10, shiftGraceMinutes(" 10"));
}

TEST(ShiftLimit, WholeMinutesPastTheLimitEachWay)
{
    const platform::DateTime day = makeDateTime(2026, 12, 14);
    const struct {
        const char* shift;
        const char* grace;
        int hour, minute, second;
        bool onDuty;
        std::optional<long> minutes;
    } cases[] = {
        {"09:00", "5", 9, 5, 0, true, 0},       // at the limit: not late
        {"09:00", "5", 9, 5, 59, true, 0},      // a fraction of a minute is dropped
        {"09:00", "5", 9, 6, 0, true, 1},
        {"09:00", "0", 9, 17, 7, true, 17},
        {"09:00", "", 8, 40, 0, true, -20},     // early arrival: negative, nothing charged
        {"18:00", "10", 17, 50, 0, false, 0},   // leaving at the limit
        {"18:00", "10", 17, 49, 30, false, 0},  // 30 seconds early: no whole minute
        {"18:00", "10", 17, 49, 0, false, 1},
        {"18:00", "0", 12, 0, 0, false, 360},
        {"18:00", "0", 18, 30, 0, false, -30},
        {"9点", "0", 12, 0, 0, true, std::nullopt},  // no hh:mm: never measured from midnight
        {"", "0", 12, 0, 0, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.minutes, minutesPastShiftLimit(day, c.shift, c.grace, makeDateTime(2026, 12, 14, c.hour, c.minute, c.second),
                                                   c.onDuty))
            << c.shift << " " << c.hour << ":" << c.minute << ":" << c.second;
}

TEST(ShiftLimit, TheDayCountsWholeAndAClockOnTheNextDayIsLate)
{
    // The day may carry a time of its own; only its date counts.
    EXPECT_EQ(60 * 24 + 5, minutesPastShiftLimit(makeDateTime(2026, 2, 28, 15, 0), "09:00", "0", makeDateTime(2026, 3, 1, 9, 5), true));
}

}  // namespace attendancetimetests
