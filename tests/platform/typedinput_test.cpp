#include "platform/typedinput.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(TypedNumber, PlainDecimalsAndTheirOtherFormsReadAsTheNumberTheyMean)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12", "12"},       {" -3.50 ", "-3.5"}, {"+7", "7"},        {"1,000", "1000"},
        {"12,345,678.9", "12345678.9"},           {"１２３", "123"},   {"１，０００．５", "1000.5"},
        {"－２", "-2"},     {".5", "0.5"},       {"007", "7"},       {"", "0"},
        {"-0", "0"},        {"9999999999.99", "9999999999.99"},
    };
    for (const auto& [typed, stored] : cases) {
        const TypedNumber n = readTypedNumber(typed);
        EXPECT_EQ("", n.problem) << typed;
        EXPECT_EQ(stored, n.text) << typed;
        EXPECT_DOUBLE_EQ(std::strtod(stored, nullptr), n.value) << typed;
    }
}

TEST(TypedNumber, AnythingElseIsRefusedWithItsReason)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1e308", "不是数字"},       {"inf", "不是数字"},     {"nan", "不是数字"},
        {"1,00", "不是数字"},        {",100", "不是数字"},    {"1,0000", "不是数字"},
        {"12abc", "不是数字"},       {"1.2.3", "不是数字"},   {"-", "不是数字"},
        {".", "不是数字"},           {"0x10", "不是数字"},    {"一百", "不是数字"},
        {"10000000000", "超出范围（绝对值须小于10000000000）"},
        {"99999999999999.99", "超出范围（绝对值须小于10000000000）"},
        {"1.23456789012345", "有效数字过多（最多13位）"},
    };
    for (const auto& [typed, problem] : cases) EXPECT_EQ(problem, readTypedNumber(typed).problem) << typed;
}

TEST(TypedNumber, TheFieldsRuleRefusesNegativesAndExtraDecimals)
{
    EXPECT_EQ("不能为负数", readTypedNumber("-5", {.negative = false}).problem);
    EXPECT_EQ("", readTypedNumber("0", {.negative = false}).problem);
    EXPECT_EQ("最多2位小数", readTypedNumber("80.125", {.decimals = 2}).problem);
    EXPECT_EQ("", readTypedNumber("80.120", {.decimals = 2}).problem);  // trailing zeros carry nothing
    EXPECT_EQ("须为整数", readTypedNumber("1.5", {.decimals = 0}).problem);
}

TEST(TypedDate, RealDatesReadAndKeepTheirTime)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2026-12-15", "2026-12-15"}, {"2024-2-29", "2024-02-29"},       {"2026/1/5", "2026-01-05"},
        {"20261215", "2026-12-15"},  {" 2000-02-29 ", "2000-02-29"},     {"1900-01-01", "1900-01-01"},
        {"2100-12-31", "2100-12-31"}, {"2026-12-15 08:05", "2026-12-15 08:05:00"},
        {"2026-12-15 23:59:59", "2026-12-15 23:59:59"},
        {"202612151530", "2026-12-15 15:30:00"}, {"20261215153045", "2026-12-15 15:30:45"},
        {"2026/1/5 9:05", "2026-01-05 09:05:00"}, {"2019年6月8日", "2019-06-08"},
        {"2019年6月8日9时", "2019-06-08 09:00:00"}, {"2019年6月8日14时5分33秒", "2019-06-08 14:05:33"},
        {"2026-12-20 930", "2026-12-20 09:30:00"}, {"20261220 0930", "2026-12-20 09:30:00"},
        {"2026/12/20 9时30分", "2026-12-20 09:30:00"},
    };
    for (const auto& [typed, stored] : cases) {
        const TypedDate d = readTypedDate(typed);
        EXPECT_EQ("", d.problem) << typed;
        EXPECT_EQ(stored, d.text) << typed;
    }
}

TEST(TypedDate, ImpossibleDatesAreRefusedNeverMovedToAnother)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2026-02-30", "没有这一天"},      {"2026-02-29", "没有这一天"},   {"1900-02-29", "没有这一天"},
        {"2026-13-01", "没有这一天"},      {"2026-04-31", "没有这一天"},   {"2026-00-10", "没有这一天"},
        {"1899-12-31", "年份须在1900至2100之间"}, {"9999-12-31", "年份须在1900至2100之间"},
        {"2026-12", "不是日期（应为 年-月-日，如 2026-12-15）"},
        {"2026-12-15x", "不是日期（应为 年-月-日，如 2026-12-15）"},
        {"2026-12/15", "不是日期（应为 年-月-日，如 2026-12-15）"},
        {"2026-12-15 24:00", "没有这一时刻（00:00至23:59）"},
        {"2026-02-30 09:30", "没有这一天"},
        {"2026-12-15 9:5", "不是时间（应为 时:分，如 09:15）"},
        {"2026-12-15 9时分", "不是时间（应为 时:分，如 09:15）"},
        {"", "不是日期（应为 年-月-日，如 2026-12-15）"},
        {"12026-01-01", "不是日期（应为 年-月-日，如 2026-12-15）"},
        {"2026121515", "不是日期（应为 年-月-日，如 2026-12-15）"},
        {"202612152460", "没有这一时刻（00:00至23:59）"},
        {"2026-12-15 15", "不是时间（应为 时:分，如 09:15）"},
    };
    for (const auto& [typed, problem] : cases) EXPECT_EQ(problem, readTypedDate(typed).problem) << typed;
}

// A box that holds a date stores it as yyyy-mm-dd (hh:mm in a date-and-time box, 00:00 when none
// was typed); the empty date only where the box allows none; a refusal names the box and the text.
TEST(TypedDate, ABoxKeepsItsDateInTheStoredFormAndRefusesByItsName)
{
    struct Case {
        const char* typed;
        bool withTime, allowsNoDate;
        const char* result;  // the stored form, or the refusal
    };
    const Case cases[] = {
        {"20261216", true, false, "2026-12-16 00:00"},
        {"2026/12/16 9:05:30", true, false, "2026-12-16 09:05"},
        {"2026-12-16 09:05", false, false, "2026-12-16"},
        {"0000-00-00", true, true, "0000-00-00 00:00"},
        {"  ", false, true, "0000-00-00"},
        {"0000-00-00", true, false, "处理日期：年份须在1900至2100之间（0000-00-00），未修改"},
        {"", true, false, "处理日期：不是日期（应为 年-月-日，如 2026-12-15）（），未修改"},
        {"0000-00-00 10:00", true, true, "处理日期：年份须在1900至2100之间（0000-00-00 10:00），未修改"},
        {"20261301", true, true, "处理日期：没有这一天（20261301），未修改"},
        {"202612", true, true, "处理日期：不是日期（应为 年-月-日，如 2026-12-15）（202612），未修改"},
        {"9999-12-31", false, true, "处理日期：年份须在1900至2100之间（9999-12-31），未修改"},
    };
    for (const Case& c : cases) {
        std::string text = c.typed;
        const std::string refused = readTypedDateBox("处理日期", text, c.withTime, c.allowsNoDate);
        EXPECT_EQ(c.result, refused.empty() ? text : refused) << c.typed;
        if (!refused.empty()) {
            EXPECT_EQ(c.typed, text);
        }
    }
}

TEST(TypedText, CharactersGbkCannotHoldAreNamedOnceEach)
{
    EXPECT_EQ("", charactersOutsideGbk(u"王先生 abc €"));
    EXPECT_EQ("U+1F600", charactersOutsideGbk(u"王先生😀"));
    EXPECT_EQ("U+1F600 U+20000 U+D55C U+AD6D", charactersOutsideGbk(u"😀𠀀한국😀한"));
    EXPECT_EQ("U+DC00", charactersOutsideGbk(std::u16string(1, u'\xDC00')));  // a lone half of a pair
    EXPECT_EQ("含有无法保存的字符 U+1F600", outsideGbkProblem("U+1F600"));
}

TEST(TypedText, WidthCountsGbkBytes)
{
    EXPECT_EQ("", widthProblem("王先生", 6));
    EXPECT_EQ("过长（最多5字节，汉字占2字节；现有6字节）", widthProblem("王先生", 5));
    EXPECT_EQ("", widthProblem(std::string(5000, 'x'), 0));
    EXPECT_EQ("名称：过长", fieldProblem("名称", "过长"));
}

namespace {

// Characters typed one after another into a date box by the one typing rule: where the rule leaves
// a character to the box, it goes in at the caret as in any box.
std::string typedInto(std::string text, int caret, std::string_view keys, bool withTime)
{
    int inPart = 0;
    for (const char c : keys) {
        const DateKeyResult r = typeDateKey(text, caret, 0, c, withTime, inPart);
        if (!r.handled) {
            text.insert(static_cast<std::size_t>(caret), 1, c);
            ++caret;
            inPart = 0;
            continue;
        }
        text = r.text;
        caret = r.caret;
        inPart = r.typedInPart;
    }
    return text;
}

}  // namespace

// From a caret in a whole date, each part takes the characters typed into it at its right, a
// separator goes on to the next part, a caret put inside a part goes over the one digit there,
// and nothing goes past the end but the time after a date alone in a date-and-time box; from the
// hour's first digit the time is typed for the time reader. What the box then reads is compared
// (what it shows where it reads no date).
TEST(TypedDate, KeysAtTheCaretFillTheDatesPartsOneByOne)
{
    struct Case {
        const char* held;
        int caret;
        const char* keys;
        bool withTime;
        const char* read;
    };
    const Case cases[] = {
        {"2024-02-29 10:00", 0, "2026/1/6 9:05", true, "2026-01-06 09:05"},
        {"2024-02-29 10:00", 0, "2026-12-20 930", true, "2026-12-20 09:30"},
        {"2024-02-29 10:00", 0, "20261220 0930", true, "2026-12-20 09:30"},
        {"2024-02-29 10:00", 11, "930", true, "2024-02-29 09:30"},      // a click on the hour
        {"2024-02-29 10:00", 11, "25:45", true, "2024-02-29 25:45"},    // for the reader to refuse
        {"2024-02-29 10:00", 14, "4", true, "2024-02-29 10:04"},        // a click on the minute
        {"2024-02-29 10:00", 0, "2026-12-16 15:30", true, "2026-12-16 15:30"},
        {"2024-02-29 10:00", 0, "202612161530", true, "2026-12-16 15:30"},
        {"2024-02-29 10:00", 0, "2026-12-16", true, "2026-12-16 10:00"},
        {"2024-02-29 10:00", 8, "3", true, "2024-02-03 10:00"},        // a click on the day
        {"2024-02-29 10:00", 9, "5", true, "2024-02-25 10:00"},        // the caret inside the day
        {"2024-02-29 10:00", 5, "//", true, "2024-02-29 10:00"},       // nothing typed, nothing changes
        {"2024-02-29 10:00", 16, "1", true, "2024-02-29 10:00"},       // past the end
        {"2024-02-29", 10, " 15:30", true, "2024-02-29 15:30"},        // the time after a date alone
        {"2024-02-29", 10, "1", false, "2024-02-29"},
        {"2024-02-29", 0, "abcdefgh", false, "abcd-ef-gh"},            // for the reader to refuse
    };
    for (const Case& c : cases) {
        const std::string shown = typedInto(c.held, c.caret, c.keys, c.withTime);
        const TypedDateBox read = readDateBox(shown, c.withTime, false);
        EXPECT_EQ(c.read, read.problem.empty() ? read.text : shown) << c.held << " " << c.keys;
    }
    EXPECT_EQ("2024-02-29 10:00:04", typedInto("2024-02-29 10:00:15", 17, "4", true));
    // Over a selection, or into what is no whole date, the box types as any box.
    EXPECT_FALSE(typeDateKey("2024-02-29 10:00", 0, 16, '2', true, 0).handled);
    EXPECT_FALSE(typeDateKey("2024-02-2", 9, 0, '9', true, 0).handled);
}

namespace {

// GBK characters typed one after another at the caret of a date or a time by the boxes' rule: a
// character the rule does not read goes in at the caret as in any box.
std::string typedIntoBox(std::string text, int caret, std::string_view keys, int kind)
{
    int inPart = 0;
    for (std::size_t i = 0; i < keys.size();) {
        const std::size_t n = static_cast<unsigned char>(keys[i]) < 0x80 ? 1 : 2;
        const std::string_view character = keys.substr(i, n);
        i += n;
        const char c = dateKeyCharacter(character);
        const DateKeyResult r = c == 0 ? DateKeyResult{}
                                : kind == 5 ? typeTimeKey(text, caret, 0, c, inPart)
                                            : typeDateKey(text, caret, 0, c, kind == 7, inPart);
        if (!r.handled) {
            text.insert(static_cast<std::size_t>(caret), character);
            caret += static_cast<int>(n);
            inPart = 0;
            continue;
        }
        text = r.text;
        caret = r.caret;
        inPart = r.typedInPart;
    }
    return text;
}

}  // namespace

// The written form and full-width digits typed from the caret step through the parts as the
// ASCII forms do: never another time, and a time typed into a box of days goes nowhere.
TEST(TypedDate, TheWrittenFormAtTheCaretFillsThePartsItNames)
{
    struct Case {
        const char* held;
        const char* keys;
        int kind;
        const char* shown;
    };
    const Case cases[] = {
        {"2026-12-18 09:30", "2026年12月19日9时30分", 7, "2026-12-19 09:30"},
        {"2026-12-18 09:30", "2026年1月6日15时5分", 7, "2026-01-06 15:05"},
        {"2026-12-18 09:30", "2026年12月19日", 7, "2026-12-19 09:30"},
        {"0000-00-00 00:00", "２０２６－１２－１９　９：３０", 7, "2026-12-19 09:30"},
        {"2024-02-29", "2026年12月19日9时30分", 6, "2026-12-19"},
        {"2024-02-29", "2026年1月6日", 6, "2026-01-06"},
    };
    for (const Case& c : cases) {
        const TypedDateBox read = readDateBox(typedIntoBox(c.held, 0, c.keys, c.kind), c.kind == 7, false);
        EXPECT_EQ(c.shown, read.text) << c.keys << " " << read.problem;
    }
    EXPECT_EQ('-', dateKeyCharacter("年"));
    EXPECT_EQ(' ', dateKeyCharacter("日"));
    EXPECT_EQ(':', dateKeyCharacter("分"));
    EXPECT_EQ('7', dateKeyCharacter("７"));
    EXPECT_EQ(0, dateKeyCharacter("号"));
    EXPECT_EQ(0, dateKeyCharacter("\t"));
}

// Every way people write a time of day reads as hh:mm, in a time box and after a date alike;
// anything else is refused by its reason, never turned into another time.
TEST(TypedTime, TheFormsOfATimeReadAsHoursAndMinutes)
{
    struct Case {
        const char* typed;
        const char* stored;  // "" refused as no time, nullptr as a time the day does not have
    };
    const Case cases[] = {
        {"9:15", "09:15"},   {"09:15", "09:15"},   {"915", "09:15"},      {"0915", "09:15"},
        {"9时15分", "09:15"}, {"9时5分", "09:05"}, {"17时45分", "17:45"},   {"9时", "09:00"},
        {" 9:15 ", "09:15"}, {"９：１５", "09:15"}, {"0:00", "00:00"},      {"23:59", "23:59"},
        {"2545", nullptr},   {"25:45", nullptr},   {"9:61", nullptr},      {"24:00", nullptr},
        {"25时45分", nullptr}, {"9::15", ""},       {"25:45时分", ""},       {"9:5", ""},
        {"9", ""},           {"12345", ""},        {"9:15:00", "09:15"},   {"-9:15", ""},
        {"abc", ""},         {"", ""},             {"9:1a", ""},           {"9时15秒", ""},
        {"12:5", ""},        {"9时分", ""},         {"9时15分30秒", "09:15"}, {"9:15:61", nullptr},
    };
    for (const Case& c : cases) {
        const TypedTime read = readTypedTime(c.typed);
        if (!c.stored) {
            EXPECT_EQ("没有这一时刻（00:00至23:59）", read.problem) << c.typed;
        } else if (!*c.stored) {
            EXPECT_EQ("不是时间（应为 时:分，如 09:15）", read.problem) << c.typed;
        } else {
            EXPECT_EQ("", read.problem) << c.typed;
            EXPECT_EQ(c.stored, read.text) << c.typed;
        }
        // The time after a date is read by the same rules, to the minute.
        if (!*c.typed) continue;
        const TypedDate dated = readTypedDate(std::string("2026-12-20 ") + c.typed);
        EXPECT_EQ(read.problem, dated.problem) << c.typed;
        if (read.problem.empty()) EXPECT_EQ("2026-12-20 " + read.text, dated.text.substr(0, 16)) << c.typed;
    }
    std::string text = "2545";
    EXPECT_EQ("时间从：没有这一时刻（00:00至23:59）（2545），未修改", readTypedTimeBox("时间从", text));
    EXPECT_EQ("2545", text);
    text = "9时15分";
    EXPECT_EQ("", readTypedTimeBox("时间从", text));
    EXPECT_EQ("09:15", text);
}

// Typed from the caret at the first digit of a whole time, every form reads as it does typed over
// the time selected; a caret in the minute changes the minute; a separator steps to the minute.
TEST(TypedTime, KeysAtTheCaretReadAsTheSameKeysOverASelection)
{
    for (const char* typed : {"9:15", "09:15", "915", "0915", "9时15分", "17时45分", "2545", "25:61", "9:5x", "abc"}) {
        const std::string shown = typedIntoBox("08:30", 0, typed, 5);
        const TypedTime fromCaret = readTypedTime(shown), overAll = readTypedTime(typed);
        EXPECT_EQ(overAll.problem, fromCaret.problem) << typed << " shown as " << shown;
        EXPECT_EQ(overAll.text, fromCaret.text) << typed << " shown as " << shown;
    }
    struct Case {
        const char* held;
        int caret;
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {"08:30", 3, "45", "08:45"}, {"08:30", 0, ":45", "08:45"}, {"08:30", 5, "1", "08:30"}, {"08:30", 0, "::", "08:30"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, typedIntoBox(c.held, c.caret, c.keys, 5)) << c.held << " " << c.keys;
    EXPECT_FALSE(typeTimeKey("08:30", 0, 5, '9', 0).handled);
    EXPECT_FALSE(typeTimeKey("9:1", 3, 0, '5', 0).handled);
    EXPECT_FALSE(typeTimeKey("9::15", 0, 0, '5', 0).handled);
}
