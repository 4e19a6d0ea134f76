#pragma once
// What an operator types, checked before anything is stored: a number is a plain finite decimal
// a column can hold, a date a real calendar date, text only what GBK holds and within its column's
// width. Each check answers "" when the value is fit, else the reason in Chinese, which the caller
// puts after the field's name. The form layer and the data layer's guard both come here.
#include <string>
#include <string_view>

namespace platform {

struct NumberRule {
    bool negative = true;
    // Digits after the point at most; below 0, as many as the significant digits allow.
    int decimals = -1;
};

// Largest magnitude typed into any number field: far above any shop's quantity or amount, and
// small enough that a product of two of them stays finite and exact to the cent in a REAL column.
inline constexpr double typedNumberLimit = 1e10;
// Significant digits a typed number may have: the numbers the program writes keep 13.
inline constexpr int typedNumberDigits = 13;

struct TypedNumber {
    std::string problem;  // "" when the text is a fit number
    double value = 0;
    std::string text;     // the number as it is stored and shown (ASCII, no separators)
};

// Reads a typed number (GBK): blanks at either end, a sign, digits with an optional point.
// Full-width digits, sign, point and comma read as their ASCII forms; commas are taken only as
// thousands separators between groups of three digits. An empty text reads as 0.
TypedNumber readTypedNumber(std::string_view gbk, const NumberRule& rule = {});

// What a typed figure means decides its sign and decimals, the same in every box and cell:
// an amount of money is counted in cents, and never below 0 where the window gives its direction
// (a receipt, a receivable); an account's balance carries its sign; a unit price, a quantity and a
// count are never below 0 and keep what decimals the digits allow (0.125 a screw, 2.5 metres).
inline constexpr NumberRule moneyFigure{.negative = false, .decimals = 2};
inline constexpr NumberRule signedMoneyFigure{.negative = true, .decimals = 2};
inline constexpr NumberRule priceFigure{.negative = false, .decimals = -1};
inline constexpr NumberRule quantityFigure{.negative = false, .decimals = -1};
// A count (rows on a page, days, minutes, times) is whole.
inline constexpr NumberRule countFigure{.negative = false, .decimals = 0};

// Reads the figure typed into the field named: "" when it is fit, text then being its plain form
// ("1,000" becomes "1000", "-0" "0"); else the refusal naming the field ("收款金额：最多2位小数"),
// text unchanged. A blank text reads as 0.
std::string readTypedFigure(std::string_view field, std::string& text, const NumberRule& rule);

// Earliest and latest years a typed date may have.
inline constexpr int typedDateFirstYear = 1900;
inline constexpr int typedDateLastYear = 2100;

struct TypedDate {
    std::string problem;
    int year = 0, month = 0, day = 0;
    std::string text;  // yyyy-MM-dd, with " hh:mm:ss" when a time was typed
};

// Reads a typed date: year, month and day joined by "-", "/" or "." (or eight digits together),
// optionally followed by a blank and a time as readTypedTime reads one (9:30, 930, 9时30分, and
// seconds after the minute); twelve or fourteen digits together are the date and the time
// (202612161530); the written form 2019年6月8日9时5分 reads as 2019-6-8 9:05. A day the month does
// not have, or a year outside 1900..2100, is refused rather than turned into another date, and a
// time the day does not have is refused as a time.
TypedDate readTypedDate(std::string_view text);

// Reads the date typed into a box that holds a date (withTime: and a time, hh:mm): its stored form
// ("20261216" in a date-and-time box becomes "2026-12-16 00:00"), or the reason it is refused. A
// blank box or the empty date (0000-00-00, its time 00:00) reads as the empty date only where the
// box's meaning allows none. Every date box and date field reads through it.
struct TypedDateBox {
    std::string problem;  // "" when taken
    std::string text;     // the stored form
};
TypedDateBox readDateBox(std::string_view typed, bool withTime, bool allowsNoDate);

// Reads the date typed into the box named, one that holds a date (withTime: and a time, hh:mm):
// "" when it is fit, text then its stored form ("20261216" in a date-and-time box becomes
// "2026-12-16 00:00"); else the refusal "处理日期：没有这一天（2026-02-30），未修改", text unchanged.
// A blank box or the empty date (0000-00-00, its time 00:00) reads as the empty date only where the
// box's meaning allows none.
std::string readTypedDateBox(std::string_view field, std::string& text, bool withTime, bool allowsNoDate);

// The one typing rule of every date and date-and-time box, for a printable ASCII character typed.
// Over a selection, or into a box that does not show a whole date (yyyy-mm-dd, with hh:mm or
// hh:mm:ss), the box types it as any box does (handled false) and the date reader reads the text
// when the box is left. At the caret of a whole date a character goes into the year, month, day,
// hour or minute the caret is in, stepping over separators: the characters typed into a part
// stand at its right with zeros before them (6 typed into the day gives 06), and a separator
// ("-", "/", ".", ":", blank) goes on to the next part, so 2026/1/6 9:05 typed from the first
// digit gives 2026-01-06 09:05 and 202612161530 gives 2026-12-16 15:30. From the hour's first
// digit the time is typed as in a time box (its first character replaces the time shown, the
// rest typed as in any box) for the time reader. Nothing goes past the end, except the time after
// a date alone in a date-and-time box. typedInPart is what the last
// result gave when the caret has not moved since (0 after a click or an arrow key): a caret put
// inside a part goes over the one digit there.
struct DateKeyResult {
    bool handled = false;  // false: the box types the character itself
    std::string text;      // the box's text afterwards
    int caret = 0;
    int typedInPart = 0;   // to give back with the next character typed at that caret
};
DateKeyResult typeDateKey(std::string_view text, int selectionStart, int selectionLength, char typed, bool withTime,
                          int typedInPart);

// The rule of a box that holds a time of day (hh:mm), read by readTypedTime when it is left: typed
// from the caret, a time is what it is typed over a selection. At the caret in a whole time's
// hour, the first character typed replaces the time, in its minute the minute; a separator goes
// on to the minute; nothing goes past the end; what follows is typed as in any box, so 915, 9:15
// and 9时15分 from the first digit all read 09:15. Over a selection, or into what is no whole time,
// the box types it as any box does.
DateKeyResult typeTimeKey(std::string_view text, int selectionStart, int selectionLength, char typed, int typedInPart);

// What the typing rules of date and time boxes read for one character typed (GBK): a printable
// ASCII character itself; the written separators 年 and 月 as "-", 日 as a blank, 时, 分 and 秒
// as ":"; a full-width digit or separator as its ASCII form; 0 for any other character, which the
// box types as any box does.
char dateKeyCharacter(std::string_view gbkCharacter);

struct TypedTime {
    std::string problem;  // "" when the text is a time of day
    int hour = 0, minute = 0;
    std::string text;  // hh:mm
};

// Reads a typed time of day: 9:15, 09:15, 915, 0915 and the written 9时15分 (9时 alone is nine
// o'clock) all read as 09:15, with full-width digits and colon as their ASCII forms; seconds after
// the minute (9:15:30, 9时15分30秒) are taken and dropped. A minute after a colon has two digits
// (9:5 could be 09:05 or 09:50). An hour past 23 or a minute past 59 is refused rather than turned
// into another time, and so is any other text. The time after a date is read by the same rules.
TypedTime readTypedTime(std::string_view text);

// Reads the time typed into the box named: "" when it is a time of day, text then hh:mm; else the
// refusal "时间从：没有这一时刻（00:00至23:59）（25:45），未修改", text unchanged.
std::string readTypedTimeBox(std::string_view field, std::string& text);

// The characters of a UTF-16 text that GBK has no form for, each once in the order met, by their
// code points ("U+1F600 U+20000", since GBK cannot show them): "" when GBK holds the whole text.
std::string charactersOutsideGbk(std::u16string_view text);
// The reason for them: "含有无法保存的字符 U+1F600 U+20000".
std::string outsideGbkProblem(std::string_view characters);

// The message for input refused for them: "输入未被接受：含有无法保存的字符 U+1F600（如表情符号、
// 生僻字或韩文）" for what "输入".
std::string outsideGbkRefusal(std::string_view what, std::string_view characters);

// "" when the GBK text fits a column of width bytes (0 or less: no limit), else the reason.
std::string widthProblem(std::string_view gbk, int width);

// The field's name and the reason as one message: "数量：不是数字".
std::string fieldProblem(std::string_view field, std::string_view problem);

}  // namespace platform
