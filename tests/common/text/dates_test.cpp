#include "common/dates.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Every test here starts and ends with the real clock.
class Dates : public ::testing::Test {
protected:
    void TearDown() override { setClockForTesting(nullptr); }
    static void clockAt(DateTime t) { setClockForTesting([t] { return t; }); }
};

}  // namespace

TEST_F(Dates, FormatDateModes)
{
    const DateTime v = makeDateTime(2019, 6, 18, 14, 5, 33);
    clockAt(makeDateTime(2026, 1, 2, 9, 7, 59) + 0.9 / 86400);  // 09:07:59.9 must not show 09:08
    EXPECT_EQ("2019-06-18", formatDate(v, 0));
    EXPECT_EQ("2019-06-18 23:59", formatDate(v, 1));
    EXPECT_EQ("2019-06-18 09:07", formatDate(v, 2));
    EXPECT_EQ("2019-06-18 14:05", formatDate(v, 3));
    EXPECT_EQ("2019-06-18", formatDate(v, 7));
    EXPECT_EQ("2019-06-18", formatDate(v, -1));
    EXPECT_EQ("2019-01-02 00:00", formatDate(makeDateTime(2019, 1, 2), 3));
    EXPECT_EQ("100-01-01", formatDate(kEmptyDate, 0));
    EXPECT_EQ("100-01-01", formatDate(textToDateTime(""), 0));
    EXPECT_EQ("9999-12-31 23:59", formatDate(makeDateTime(9999, 12, 31), 1));
    // A value a hair below a whole second still shows its own minute.
    EXPECT_EQ("2019-06-18 14:06", formatDate(makeDateTime(2019, 6, 18, 14, 6) - 1e-10, 3));
}

TEST_F(Dates, FormatDateModeTwoReadsTheRealClock)
{
    const DateTime before = truncateToSecond(currentDateTime());
    const std::string text = formatDate(makeDateTime(2019, 6, 18), 2);
    const DateTime after = currentDateTime();
    ASSERT_EQ(16u, text.size());
    EXPECT_EQ("2019-06-18 ", text.substr(0, 11));
    const std::string minuteBefore = formatDate(before, 3).substr(11);
    const std::string minuteAfter = formatDate(after, 3).substr(11);
    EXPECT_TRUE(text.substr(11) == minuteBefore || text.substr(11) == minuteAfter) << text;
}

TEST_F(Dates, CurrentDateTimeIsWholeSecondsAndRemembered)
{
    DateTime t = makeDateTime(2026, 3, 4, 10, 20, 30) + 0.25 / 86400;
    setClockForTesting([&t] { return t; });
    const DateTime first = getCurrentDateTime();
    EXPECT_EQ(makeDateTime(2026, 3, 4, 10, 20, 30), first);
    EXPECT_EQ(first, lastCurrentTime);
    t += 0.5 / 86400;  // later within the same second
    const DateTime second = getCurrentDateTime();
    EXPECT_EQ(first, second);
    t += 1.0 / 86400;
    const DateTime third = getCurrentDateTime();
    EXPECT_EQ(makeDateTime(2026, 3, 4, 10, 20, 31), third);
    EXPECT_EQ(third, lastCurrentTime);

    setClockForTesting(nullptr);
    const DateTime now = getCurrentDateTime();
    EXPECT_EQ(now, lastCurrentTime);
    EXPECT_EQ(now, truncateToSecond(now));
    EXPECT_LE(now, currentDateTime());
}

TEST(DateFieldCaption, CodesInAnyCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"PGRQ", "派工日期"}, {"pgrq", "派工日期"}, {"WgRq", "完工日期"}, {"FJRQ", "发件日期"},
        {"GJRQ", "购买日期"}, {"yyrq", "预约日期"}, {"QJRQ", "取消日期"}, {"WXYGH", "确认日期"},
        {"wxygh", "确认日期"}, {"SHRQ", "审核日期"}, {"shrq", "审核日期"}, {"", "接机日期"},
        {"RQ", "接机日期"}, {"JJRQ", "接机日期"}, {"pgrq ", "接机日期"},
    };
    for (const auto& [code, caption] : cases) EXPECT_EQ(caption, dateFieldCaption(code)) << code;
}

TEST(DateSegmentKey, TypingOverwritesAndStepsOverSeparators)
{
    const std::string box = "2019-06-18 14:05";
    struct Case {
        int start, length, key;
        bool allow;
        int wantStart, wantLength;
    } cases[] = {
        {0, 0, '5', true, 0, 1},      // first digit of the year
        {3, 0, '0', true, 3, 1},
        {4, 0, '7', true, 5, 1},      // before the first "-": the month's first digit
        {7, 0, '1', true, 8, 1},      // before the second "-": the day
        {10, 0, '0', true, 11, 1},    // the blank: the hour
        {13, 0, '3', true, 14, 1},    // the ":": the minute
        {15, 0, '9', true, 15, 1},    // the last character
        {16, 0, '9', false, 16, 0},   // at the end nothing can be typed
        {5, 1, '1', true, 5, 1},      // a selected digit stays selected
        {0, 4, '2', true, 0, 1},      // a wide selection shrinks to its first character
        {4, 6, '2', true, 5, 1},      // ... then steps over a separator
        {16, 0, 'A', false, 16, 0},   // which key is typed does not matter
    };
    for (const Case& c : cases) {
        const DateSegmentKeyResult r = applyDateSegmentKey(box, c.start, c.length, c.key);
        EXPECT_EQ(c.allow, r.allowKey) << c.start << "/" << c.key;
        EXPECT_EQ(c.wantStart, r.selectionStart) << c.start << "/" << c.key;
        EXPECT_EQ(c.wantLength, r.selectionLength) << c.start << "/" << c.key;
    }
    // The same on a date-only box.
    EXPECT_EQ(5, applyDateSegmentKey("2019-06-18", 4, 0, '1').selectionStart);
    EXPECT_FALSE(applyDateSegmentKey("2019-06-18", 10, 0, '1').allowKey);
    EXPECT_FALSE(applyDateSegmentKey("", 0, 0, '1').allowKey);
}

TEST(DateSegmentKey, EditingKeysNeverChangeTheBoxCaretKeysAlwaysPass)
{
    for (int start : {0, 4, 10, 16}) {
        for (int key : {189, 8, 46}) {
            const DateSegmentKeyResult r = applyDateSegmentKey("2019-06-18 14:05", start, 0, key);
            EXPECT_FALSE(r.allowKey) << key << " at " << start;
            EXPECT_EQ(start, r.selectionStart);
            EXPECT_EQ(0, r.selectionLength);
        }
        for (int key : {37, 39, 35, 36}) {  // arrows, end, home
            const DateSegmentKeyResult r = applyDateSegmentKey("2019-06-18 14:05", start, 0, key);
            EXPECT_TRUE(r.allowKey) << key << " at " << start;
            EXPECT_EQ(start, r.selectionStart);  // arrows move the caret themselves
        }
    }
    // Even with a wide selection, backspace removes nothing: the selection shrinks, the key is eaten.
    const DateSegmentKeyResult r = applyDateSegmentKey("2019-06-18", 0, 10, 8);
    EXPECT_FALSE(r.allowKey);
    EXPECT_EQ(1, r.selectionLength);
}
