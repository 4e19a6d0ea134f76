// The reminder rule as text: built from the editor's values, read back, and the next reminder
// time against a fixed clock across month ends, leap days, year ends and the minute of the time.
#include "customers/reminderrule.h"

#include "common/dates.h"
#include "platform/datetime.h"
#include "support/datebox.h"

#include <gtest/gtest.h>

#include <string>

namespace reminderruletest {

// Checks the reminder rule's text in both directions. One test feeds rule strings and a moment to
// computeNextReminderTime, two build rules from a ReminderInput into a BuiltReminder, and the last
// decodes stored text into its kind, count, time and date. The current moment is passed in through
// at() wherever it matters, so no clock has to be set and the tests need no order. Lists are
// written latest item first, so the expected strings also pin down the order of the items.
platform::DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return platform::makeDateTime(y, mo, d, h, mi, s); }

// The rule is a borrowed pointer, so text not written as a literal must outlive the table. The
// what text only labels a failing row.
struct NextCase {
    const char* what;
    const char* rule;
    platform::DateTime now;
    const char* next;
};

// A reminder must lie strictly after now: at 09:59:59 the 10:00 of Sunday 2026-03-08 still counts,
// while at 10:00:00 it has gone and the 15th comes out.
TEST(ReminderRule, NextTimeAcrossWeeksMonthsLeapDaysAndYearEnds)
{
    // Held in a string declared before the table, because three of the rows, and a fourth, keep
    // its c_str(). The leap day's followers fall on 28 February.
    const std::string yearly29 = "按年{2026-02-28 10:00}按年{2025-02-28 10:00}按年{2024-02-29 10:00}时间{10:00}次数{3}";
    // Monthly rows skip a month lacking the day instead of moving to its last one: the 31st asked
    // for on 31 January at 11:00 gives 31 March. Yearly rows can only give a date that is listed,
    // and a count of 0 yields none even though 20:00 is still ahead at 14:05.
    const NextCase cases[] = {
        {"Sunday rule before its time on a Sunday", "按周{星期七}时间{10:00}", at(2026, 3, 8, 9, 59, 59), "2026-03-08 10:00"},
        {"Sunday rule in its minute", "按周{星期七}时间{10:00}", at(2026, 3, 8, 10, 0, 0), "2026-03-15 10:00"},
        {"Sunday rule after its time", "按周{星期七}时间{10:00}", at(2026, 3, 8, 10, 0, 30), "2026-03-15 10:00"},
        {"today's week day after its time", "按周{星期一}时间{08:00}", at(2026, 3, 9, 14, 5), "2026-03-16 08:00"},
        {"the nearest of two week days", "按周{星期三}按周{星期一}时间{09:30}", at(2026, 3, 9, 14, 5), "2026-03-11 09:30"},
        {"weekly walk over the year end", "按周{星期五}时间{09:00}", at(2025, 12, 31, 12, 0), "2026-01-02 09:00"},
        {"monthly today before its time", "按月{9}时间{15:00}", at(2026, 3, 9, 14, 5), "2026-03-09 15:00"},
        {"monthly today after its time", "按月{9}时间{14:00}", at(2026, 3, 9, 14, 5), "2026-04-09 14:00"},
        {"the 1st after a month's last day", "按月{1}时间{10:00}", at(2026, 2, 28, 11, 0), "2026-03-01 10:00"},
        {"the 31st skips February and gives March's", "按月{31}时间{10:00}", at(2026, 1, 31, 11, 0), "2026-03-31 10:00"},
        {"the 30th skips February", "按月{30}时间{10:00}", at(2026, 2, 1, 8, 0), "2026-03-30 10:00"},
        {"the 29th in a common February", "按月{29}时间{10:00}", at(2026, 2, 1, 8, 0), "2026-03-29 10:00"},
        {"the 29th in a leap February", "按月{29}时间{10:00}", at(2028, 2, 1, 8, 0), "2028-02-29 10:00"},
        {"the 31st from a 30-day month's end", "按月{31}时间{10:00}", at(2026, 4, 30, 11, 0), "2026-05-31 10:00"},
        {"monthly walk over the year end", "按月{2}时间{10:00}", at(2025, 12, 20, 11, 0), "2026-01-02 10:00"},
        {"the 31st of December after its time", "按月{31}时间{10:00}", at(2025, 12, 31, 10, 0), "2026-01-31 10:00"},
        {"no day listed", "时间{10:00}", at(2026, 3, 9, 8, 0), kNoReminderTime},
        {"a day no month has", "按月{32}时间{10:00}", at(2026, 3, 9, 8, 0), kNoReminderTime},
        {"yearly on its leap day before the time", yearly29.c_str(), at(2024, 2, 29, 9, 0), "2024-02-29 10:00"},
        {"yearly on its leap day at the time", yearly29.c_str(), at(2024, 2, 29, 10, 0), "2025-02-28 10:00"},
        {"yearly a year on, after the time", yearly29.c_str(), at(2025, 2, 28, 10, 30), "2026-02-28 10:00"},
        {"yearly past its last item", yearly29.c_str(), at(2026, 2, 28, 11, 0), kNoReminderTime},
        {"yearly count 1 after its time", "按年{2026-03-09 10:00}时间{10:00}次数{1}", at(2026, 3, 9, 14, 5), kNoReminderTime},
        {"yearly count 2 after its time", "按年{2027-03-09 10:00}按年{2026-03-09 10:00}时间{10:00}次数{2}", at(2026, 3, 9, 14, 5),
         "2027-03-09 10:00"},
        {"yearly count 0", "按年{2026-03-09 20:00}时间{20:00}次数{0}", at(2026, 3, 9, 14, 5), kNoReminderTime},
        {"yearly over the year end", "按年{2026-12-31 23:30}按年{2025-12-31 23:30}时间{23:30}次数{2}", at(2025, 12, 31, 23, 45),
         "2026-12-31 23:30"},
        {"a specified date has no walk", "指定{2026-03-10}时间{10:00}", at(2026, 3, 9, 8, 0), kNoReminderTime},
        {"the empty rule", "", at(2026, 3, 9, 8, 0), kNoReminderTime},
    };
    for (const NextCase& c : cases) EXPECT_EQ(c.next, computeNextReminderTime(c.rule, c.now)) << c.what;
}

// The same out is passed to each build, so these checks also require that a build replaces what
// the previous one left there.
TEST(ReminderRule, EachKindIsBuiltAsTheExamplesShowWithTheNormalisedTime)
{
    BuiltReminder out;
    ReminderInput weekly;
    weekly.kind = kReminderWeekly;
    // Ticked Monday then Wednesday, the days come out reversed in the rule. 2026-03-09 is a Monday
    // and 14:05 is past 09:30, so the next reminder is Wednesday the 11th.
    weekly.tickedDays = {"星期一", "星期三"};
    weekly.timeText = "9:30";
    ASSERT_TRUE(buildReminderRule(weekly, at(2026, 3, 9, 14, 5), out));
    // The time item holds the normalised time, as the yearly items do.
    EXPECT_EQ("按周{星期三}按周{星期一}时间{09:30}", out.rule);
    EXPECT_EQ("按周", out.kindWord);
    EXPECT_EQ("09:30", out.time);
    EXPECT_EQ("2026-03-11 09:30", out.nextTime);

    ReminderInput monthly;
    monthly.kind = kReminderMonthly;
    // The 1st of March has passed on the 9th, so the 15th is next although the 1st is also listed.
    monthly.tickedDays = {"1", "15"};
    monthly.timeText = "08:00";
    ASSERT_TRUE(buildReminderRule(monthly, at(2026, 3, 9, 14, 5), out));
    EXPECT_EQ("按月{15}按月{1}时间{08:00}", out.rule);
    EXPECT_EQ("2026-03-15 08:00", out.nextTime);

    ReminderInput once;
    once.kind = kReminderOnce;
    once.date = at(2024, 6, 1);
    once.timeText = "14:00";
    ASSERT_TRUE(buildReminderRule(once, at(2026, 3, 9, 14, 5), out));
    EXPECT_EQ("指定{2024-06-01}时间{14:00}", out.rule);
    // A past date keeps its time; the save then writes no reminder row.
    EXPECT_EQ("2024-06-01 14:00", out.nextTime);
    EXPECT_EQ("指定", out.kindWord);

    ReminderInput yearly;
    yearly.kind = kReminderYearly;
    // A count of 3 writes out three dated items, this year's and the two after it. At 09:00
    // today's 10:00 is still to come, so the first of them is the next reminder.
    yearly.countText = "3";
    yearly.timeText = "10:00";
    ASSERT_TRUE(buildReminderRule(yearly, at(2024, 3, 10, 9, 0), out));
    EXPECT_EQ("按年{2026-03-10 10:00}按年{2025-03-10 10:00}按年{2024-03-10 10:00}时间{10:00}次数{3}", out.rule);
    EXPECT_EQ("2024-03-10 10:00", out.nextTime);

    // Starting on 29 February 2024, the items for 2025 and 2026 take the 28th, as those years have
    // no 29th.
    yearly.timeText = "9:5";
    ASSERT_TRUE(buildReminderRule(yearly, at(2024, 2, 29, 9, 0), out));
    EXPECT_EQ("按年{2026-02-28 09:05}按年{2025-02-28 09:05}按年{2024-02-29 09:05}时间{09:05}次数{3}", out.rule);
    // With the typed 9:5 in the time item no yearly item would ever be found.
    EXPECT_EQ("2024-02-29 09:05", out.nextTime);
}

TEST(ReminderRule, ACountOfZeroOrNoNumberBecomesOneAndABadTimeIsRefused)
{
    // The count must come back corrected in countText as well as in the rule, so that both say 1.
    // 20:00 is later than 14:05, so the single yearly item is today's.
    for (const char* count : {"0", "abc", ""}) {
        ReminderInput yearly;
        yearly.kind = kReminderYearly;
        yearly.countText = count;
        yearly.timeText = "20:00";
        BuiltReminder out;
        ASSERT_TRUE(buildReminderRule(yearly, at(2026, 3, 9, 14, 5), out));
        EXPECT_EQ("1", out.countText) << count;
        EXPECT_EQ("按年{2026-03-09 20:00}时间{20:00}次数{1}", out.rule) << count;
        EXPECT_EQ("2026-03-09 20:00", out.nextTime);
    }
    ReminderInput bad;
    bad.kind = kReminderWeekly;
    BuiltReminder out;
    for (const char* time : {"25:00", "abc", "12:61"}) {
        bad.timeText = time;
        EXPECT_FALSE(buildReminderRule(bad, at(2026, 3, 9, 14, 5), out)) << time;
    }
    // The forms people write a time in read as that time; none is read as another.
    for (const testsupport::TypedTimeCase& c : testsupport::typedTimeCases()) {
        std::string hhmm;
        // An empty stored text in the shared table marks a form that must be refused. The time
        // written to hhmm is compared only for the accepted ones.
        EXPECT_EQ(*c.stored != 0, normaliseReminderTime(c.typed, hhmm)) << c.typed;
        if (*c.stored) {
            EXPECT_EQ(c.stored, hhmm) << c.typed;
        }
    }
    // Walks the half hours of a day: half 0 gives 00:00, 19 gives 09:30 and 47 gives 23:30. Each
    // must come back unchanged.
    for (int half = 0; half < 48; ++half) {
        std::string hhmm;
        const std::string preset = twoDigits(half / 2) + (half % 2 ? ":30" : ":00");
        ASSERT_TRUE(normaliseReminderTime(preset, hhmm));
        EXPECT_EQ(preset, hhmm);
    }
    // With the kind left at its default the build still succeeds, but gives an empty rule and no
    // next time.
    ReminderInput none;
    none.timeText = "10:00";
    ASSERT_TRUE(buildReminderRule(none, at(2026, 3, 9, 14, 5), out));
    EXPECT_EQ("", out.rule);
    EXPECT_EQ("", out.nextTime);
}

TEST(ReminderRule, AStoredRuleIsReadBack)
{
    // The text lists two dates but says 3, which shows that the count is read from its own item
    // and not by counting dates. The yearly dates do not set hasDate either.
    DecodedReminder d = decodeReminderRule("按年{2026-03-10 10:00}按年{2025-03-10 10:00}时间{10:00}次数{3}");
    EXPECT_TRUE(d.switchOn);
    EXPECT_EQ(kReminderYearly, d.kind);
    EXPECT_TRUE(d.hasCount);
    EXPECT_EQ("3", d.countText);
    EXPECT_EQ("10:00", d.timeText);
    EXPECT_FALSE(d.hasDate);

    d = decodeReminderRule("指定{2024-06-01}时间{14:00}");
    EXPECT_EQ(kReminderOnce, d.kind);
    ASSERT_TRUE(d.hasDate);
    EXPECT_EQ("2024-06-01", formatDate(d.date, 0));

    d = decodeReminderRule("按周{星期三}按周{星期一}");
    EXPECT_EQ(kReminderWeekly, d.kind);
    EXPECT_EQ("", d.timeText);
    EXPECT_TRUE(reminderDayListed("按周{星期三}按周{星期一}", kReminderWeekly, "星期三"));
    EXPECT_FALSE(reminderDayListed("按周{星期三}按周{星期一}", kReminderWeekly, "星期二"));
    // 1 is not 11 nor 21: the braces bound the number.
    EXPECT_FALSE(reminderDayListed("按月{11}按月{21}时间{08:00}", kReminderMonthly, "1"));

    // The switch follows whether there is text, not whether a kind was found: a lone time item
    // reads as switched on with no kind.
    d = decodeReminderRule("");
    EXPECT_FALSE(d.switchOn);
    EXPECT_EQ(kReminderNone, d.kind);
    d = decodeReminderRule("时间{10:00}");
    EXPECT_TRUE(d.switchOn);
    EXPECT_EQ(kReminderNone, d.kind);
    EXPECT_EQ("10:00", d.timeText);
}

}  // namespace reminderruletest
