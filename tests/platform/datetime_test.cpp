/*
 * Checks dates held as one floating-point number: the whole part counts days from 1899-12-30 and
 * the fraction, taken without its sign, is the time of day. Values are built from parts, split
 * back, shifted, truncated, and written to and read from text, with partsText giving a comparable
 * form. Invalid parts and unreadable text both end in kEmptyDate, which is also the real date
 * 100-01-01. The last test swaps the clock behind currentDateTime and must put it back.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

using namespace platform;

namespace {

std::string partsText(const DateTimeParts& p)
{
    char buf[64];
    // The year is padded to four digits, so year 100 appears as 0100 in the expected texts.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buf;
}

}  // namespace

TEST(DateTime, SerialValuesOfKnownDates)
{
    EXPECT_EQ(0.0, makeDateTime(1899, 12, 30));
    EXPECT_EQ(1.0, makeDateTime(1899, 12, 31));
    EXPECT_EQ(-657434.0, makeDateTime(100, 1, 1));
    EXPECT_EQ(kEmptyDate, makeDateTime(100, 1, 1));
    EXPECT_EQ(2958465.0, makeDateTime(9999, 12, 31));
    EXPECT_EQ(43634.0, makeDateTime(2019, 6, 18));
    EXPECT_DOUBLE_EQ(43634.5, makeDateTime(2019, 6, 18, 12));
    // Before 1899-12-30 the time is a positive fraction below the day.
    EXPECT_DOUBLE_EQ(-1.25, makeDateTime(1899, 12, 29, 6));
    // Day -1 plus 0.25 * 24 = 6 hours; rounding down to day -2 would wrongly give 18:00 on the
    // 28th.
    EXPECT_EQ("1899-12-29 06:00:00", partsText(splitDateTime(-1.25)));
}

TEST(DateTime, InvalidPartsGiveTheEmptyDate)
{
    // Each entry has one part just outside its range, such as hour 24, minute 60 or day 0; nothing
    // is carried over into the next unit.
    for (auto p : {DateTimeParts{2019, 2, 29}, DateTimeParts{2019, 13, 1}, DateTimeParts{99, 12, 31},
                   DateTimeParts{10000, 1, 1}, DateTimeParts{2019, 6, 18, 24},
                   DateTimeParts{2019, 6, 18, 0, 60}, DateTimeParts{2019, 6, 0}})
        EXPECT_EQ(kEmptyDate, makeDateTime(p)) << partsText(p);
    EXPECT_EQ(makeDateTime(2020, 2, 29) + 1, makeDateTime(2020, 3, 1));
    // 1900 divides by 100 but not by 400, so it has no 29 February.
    EXPECT_EQ(makeDateTime(1900, 2, 28) + 1, makeDateTime(1900, 3, 1));
}

TEST(DateTime, EverySecondOfADaySplitsBackExactly)
{
    for (int y : {100, 1899, 1900, 2019, 9999}) {
        // 1899-12-29 is day -1, the last day on the negative side; the 31st would already be day
        // 1.
        const int day = y == 1899 ? 29 : 31;
        // A step of 7 shares no factor with 60, so the samples still reach each second and minute
        // number without trying all 86400.
        for (int s = 0; s < 86400; s += 7) {
            DateTimeParts want{y, 12, day, s / 3600, s / 60 % 60, s % 60};
            ASSERT_EQ(partsText(want), partsText(splitDateTime(makeDateTime(want))));
        }
    }
    // Arithmetic on the value must not lose a second either.
    DateTime v = makeDateTime(2019, 6, 18, 14, 5, 0) + 33.0 / 86400;
    EXPECT_EQ("2019-06-18 14:05:33", partsText(splitDateTime(v)));
    // 0.9999999 of a day is 86399.991 seconds, which rounds to midnight and has to carry into the
    // next date.
    EXPECT_EQ("2019-06-19 00:00:00", partsText(splitDateTime(makeDateTime(2019, 6, 18) + 0.9999999)));
}

TEST(DateTime, SerialIsContinuousAcrossTheEpoch)
{
    const DateTime before = makeDateTime(1899, 12, 29, 18);  // -1.75
    const DateTime after = makeDateTime(1899, 12, 30, 6);    // 0.25
    // The raw values -1.75 and 0.25 differ by 2, though only 12 hours lie between them. The serial
    // form turns -1.75 into -1 + 0.75 = -0.25, so differences there are true elapsed days.
    EXPECT_DOUBLE_EQ(0.5, dateTimeToSerial(after) - dateTimeToSerial(before));
    for (double v : {-1.75, -657434.5, 0.25, 43634.75, -2.0})
        EXPECT_DOUBLE_EQ(v, serialToDateTime(dateTimeToSerial(v)));
}

TEST(DateTime, ReadsTheTextFormsOfTheSystem)
{
    struct Case {
        const char* text;
        const char* want;  // nullptr: no date
    } cases[] = {
        {"2019-06-18", "2019-06-18 00:00:00"},
        {"2019/6/8", "2019-06-08 00:00:00"},
        {"20190618", "2019-06-18 00:00:00"},
        {"2019-06-18 14:05", "2019-06-18 14:05:00"},
        {"2019-06-18 14:05:33", "2019-06-18 14:05:33"},
        {"2019.6.8", "2019-06-08 00:00:00"},
        {"2019年6月8日", "2019-06-08 00:00:00"},
        {"2019年6月8日9时5分", "2019-06-08 09:05:00"},
        {"2026年12月12日07时00分", "2026-12-12 07:00:00"},
        {"2019年6月8日14时5分33秒", "2019-06-08 14:05:33"},
        {"2019-06-18 7:00", "2019-06-18 07:00:00"},
        {"２０１９－０６－１８　１４：０５", "2019-06-18 14:05:00"},
        {"2011-11-11 15:12", "2011-11-11 15:12:00"},
        {"9999-12-31 23:59", "9999-12-31 23:59:00"},
        {"100-1-1", "0100-01-01 00:00:00"},
        {"2020-02-29", "2020-02-29 00:00:00"},
        {"", nullptr},
        {"0000-00-00", nullptr},
        {"0000-00-00 00:00", nullptr},
        {"2019-02-30", nullptr},
        {"2019-06", nullptr},
        {"2019-13-01", nullptr},
        {"2019-06-18 24:00", nullptr},
        {"2019-06-18 14:60", nullptr},
        {"2019-06-18x", nullptr},
        {"2019-06-18 14:05:33.5", nullptr},
        {"99-06-18", nullptr},
        {"abc", nullptr},
        {"100年1月1日", "0100-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        // A marker value, to show below that a failed parse leaves the caller's variable
        // untouched.
        DateTime v = 12345.0;
        const bool ok = parseDateTime(c.text, v);
        if (c.want) {
            EXPECT_TRUE(ok) << c.text;
            EXPECT_EQ(c.want, partsText(splitDateTime(v))) << c.text;
            // For "100-1-1" this value equals kEmptyDate, so only the result of parseDateTime
            // tells that date from unreadable text.
            EXPECT_EQ(v, textToDateTime(c.text));
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_EQ(12345.0, v) << c.text;
            EXPECT_EQ(kEmptyDate, textToDateTime(c.text)) << c.text;
            EXPECT_TRUE(isEmptyDate(textToDateTime(c.text)));
        }
    }
}

TEST(DateTime, DefaultTextForm)
{
    EXPECT_EQ("2019年6月8日", dateTimeToText(makeDateTime(2019, 6, 8)));
    EXPECT_EQ("2019年6月8日9时5分", dateTimeToText(makeDateTime(2019, 6, 8, 9, 5)));
    EXPECT_EQ("2019年6月8日9时", dateTimeToText(makeDateTime(2019, 6, 8, 9)));
    // Zero minutes and seconds are left out, but the hour is written, even as 0, once the time is
    // not midnight.
    EXPECT_EQ("2019年6月8日0时30秒", dateTimeToText(makeDateTime(2019, 6, 8, 0, 0, 30)));
    EXPECT_EQ("2019年12月28日14时5分33秒", dateTimeToText(makeDateTime(2019, 12, 28, 14, 5, 33)));
    EXPECT_EQ("100年1月1日", dateTimeToText(kEmptyDate));
    EXPECT_EQ("100年1月1日", dateTimeToText(textToDateTime("not a date")));
    EXPECT_EQ("#错误日期", dateTimeToText(kMaxDateDay + 1));
    EXPECT_EQ("#错误日期", dateTimeToText(NAN));
    // The text form reads back as the same value.
    const DateTime v = makeDateTime(2026, 1, 2, 3, 4, 5);
    EXPECT_EQ(v, textToDateTime(dateTimeToText(v)));
}

TEST(DateTime, DatePartAndEmptyTest)
{
    EXPECT_EQ(makeDateTime(2019, 6, 18), datePart(makeDateTime(2019, 6, 18, 23, 59, 59)));
    // This value is -1.75: dropping the fraction towards zero gives day -1, whereas rounding down
    // would give the day before.
    EXPECT_EQ(makeDateTime(1899, 12, 29), datePart(makeDateTime(1899, 12, 29, 18)));
    EXPECT_TRUE(isEmptyDate(kEmptyDate));
    // One second past the empty date already counts as a real date, so the whole value is
    // compared, not just its day.
    EXPECT_FALSE(isEmptyDate(makeDateTime(100, 1, 1, 0, 0, 1)));
    EXPECT_FALSE(isEmptyDate(makeDateTime(2019, 6, 18)));
}

TEST(DateTime, TruncateToSecondDropsOnlyTheFraction)
{
    const DateTime whole = makeDateTime(2019, 6, 18, 14, 5, 33);
    EXPECT_EQ(whole, truncateToSecond(whole));
    // Rounding to the nearest second would move this on to 14:05:34.
    EXPECT_EQ(whole, truncateToSecond(whole + 0.999 / 86400));
    EXPECT_EQ(whole, truncateToSecond(whole - 1e-12));  // a hair below stays on the second
    const DateTime late = makeDateTime(1899, 12, 28, 23, 59, 59);
    // The value goes from about -2.9999884 to -2.9999988, that is 23:59:59.9; rounding would reach
    // -3, which is midnight of 27 December.
    EXPECT_EQ(late, truncateToSecond(late - 0.9 / 86400));  // before 1899-12-30 the fraction grows down
    EXPECT_EQ("1899-12-28 23:59:59", partsText(splitDateTime(truncateToSecond(late - 0.9 / 86400))));
}

TEST(DateTime, ClockReadsLocalTimeAndCanBeReplaced)
{
    // The clock the routine reads: time() reads a coarser one that may still show the last second.
    const auto wallSeconds = [] {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return ts.tv_sec;
    };
    // Reading the clock on both sides of the call brackets its result, however long the call
    // takes.
    const std::time_t before = wallSeconds();
    const DateTime now = currentDateTime();
    const std::time_t after = wallSeconds();
    std::tm a{}, b{};
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    const DateTime lo = makeDateTime(a.tm_year + 1900, a.tm_mon + 1, a.tm_mday, a.tm_hour, a.tm_min,
                                     a.tm_sec);
    // The later reading has lost its fraction, so one second is added to keep a time within that
    // same second below the bound.
    const DateTime hi = makeDateTime(b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min,
                                     b.tm_sec) + 1.0 / 86400;
    EXPECT_LE(lo, now);
    EXPECT_LT(now, hi);

    setClockForTesting([] { return makeDateTime(2019, 6, 18, 9, 7); });
    EXPECT_EQ(makeDateTime(2019, 6, 18, 9, 7), currentDateTime());
    // The replacement outlives this test unless it is removed; null brings the system clock back.
    setClockForTesting(nullptr);
    // The fixed time lay in 2019, so a later year shows that the real clock is being read again.
    EXPECT_GT(currentDateTime(), makeDateTime(2020, 1, 1));
}
