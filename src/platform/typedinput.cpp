#include "platform/typedinput.h"

#include "platform/codepage.h"
#include "platform/gbktext.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

bool isTypedDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view typedTrimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The digits of the integer part with separators taken out; false when a comma does not stand
// between groups of three digits.
bool typedIntegerDigits(std::string_view part, std::string& digits)
{
    if (part.find(',') == std::string_view::npos) {
        digits.assign(part);
        return true;
    }
    std::size_t group = 0;
    bool first = true;
    for (std::size_t i = 0; i <= part.size(); ++i) {
        if (i == part.size() || part[i] == ',') {
            if (group == 0 || group > 3 || (!first && group != 3)) return false;
            first = false;
            group = 0;
            continue;
        }
        digits += part[i];
        ++group;
    }
    return true;
}

int typedMonthDays(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return days[month - 1];
}

// Reads one run of digits at i; -1 when none or longer than maxDigits.
int readDateField(std::string_view s, std::size_t& i, std::size_t maxDigits)
{
    std::size_t start = i;
    int value = 0;
    while (i < s.size() && isTypedDigit(s[i]) && i - start < maxDigits) value = value * 10 + (s[i++] - '0');
    if (i == start || (i < s.size() && isTypedDigit(s[i]))) return -1;
    return value;
}

}  // namespace

TypedNumber readTypedNumber(std::string_view gbk, const NumberRule& rule)
{
    TypedNumber result;
    const std::string ascii = toHalfWidthGbk(gbk);
    std::string_view s = typedTrimmed(ascii);
    if (s.empty()) {
        result.text = "0";
        return result;
    }
    bool minus = false;
    if (s.front() == '+' || s.front() == '-') {
        minus = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::size_t point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    std::string digits;
    bool plain = (!whole.empty() || !fraction.empty()) && typedIntegerDigits(whole, digits);
    for (char c : digits) plain = plain && isTypedDigit(c);
    for (char c : fraction) plain = plain && isTypedDigit(c);
    if (!plain) {
        result.problem = "不是数字";
        return result;
    }
    // Significant digits: leading zeros of the integer part and trailing zeros of the fraction
    // carry no value.
    std::size_t lead = digits.find_first_not_of('0');
    std::string_view usedFraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
    if (fraction.find_last_not_of('0') == std::string_view::npos) usedFraction = {};
    std::size_t significant = (lead == std::string::npos ? 0 : digits.size() - lead) + usedFraction.size();
    if (lead == std::string::npos) {
        const std::size_t firstFraction = usedFraction.find_first_not_of('0');
        if (firstFraction != std::string_view::npos) significant = usedFraction.size() - firstFraction;
    }
    const std::string text = (minus ? "-" : "") + (digits.empty() ? std::string("0") : digits) +
                             (usedFraction.empty() ? std::string() : "." + std::string(usedFraction));
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) >= typedNumberLimit) {
        result.problem = "超出范围（绝对值须小于10000000000）";
        return result;
    }
    if (significant > static_cast<std::size_t>(typedNumberDigits)) {
        result.problem = "有效数字过多（最多13位）";
        return result;
    }
    if (rule.decimals >= 0 && usedFraction.size() > static_cast<std::size_t>(rule.decimals)) {
        result.problem = rule.decimals == 0 ? std::string("须为整数")
                                            : "最多" + std::to_string(rule.decimals) + "位小数";
        return result;
    }
    if (!rule.negative && value < 0) {
        result.problem = "不能为负数";
        return result;
    }
    result.value = value == 0 ? 0.0 : value;
    // Canonical form: no plus sign, no "-0", integer part without its leading zeros.
    std::string canonical = (lead == std::string::npos ? std::string("0") : digits.substr(lead)) +
                            (usedFraction.empty() ? std::string() : "." + std::string(usedFraction));
    result.text = (minus && value != 0 ? "-" : "") + canonical;
    return result;
}

std::string readTypedFigure(std::string_view field, std::string& text, const NumberRule& rule)
{
    const TypedNumber number = readTypedNumber(text, rule);
    if (!number.problem.empty()) return fieldProblem(field, number.problem);
    text = number.text;
    return std::string();
}

namespace {

// The written forms of a date read as the typed ones: 2019年6月8日9时5分 as 2019-6-8 9时5分 (the time
// is the time reader's), and digits alone past the day (202612161530, hhmm or hhmmss after
// yyyymmdd) with their colons.
std::string typedDateSeparators(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto unit = [&](std::string_view u) { return s.substr(i, u.size()) == u; };
        if (unit("年") || unit("月")) {
            out += '-';
            i += 2;
        } else if (unit("日")) {
            out += ' ';
            i += 2;
        } else {
            out += s[i++];
        }
    }
    std::string text(typedTrimmed(out));
    const std::size_t digits = text.find_first_not_of("0123456789");
    if (digits == std::string::npos && (text.size() == 12 || text.size() == 14)) {
        std::string spaced = text.substr(0, 8) + " " + text.substr(8, 2) + ":" + text.substr(10, 2);
        if (text.size() == 14) spaced += ":" + text.substr(12, 2);
        return spaced;
    }
    return text;
}

struct TimeOfDay {
    std::string problem;
    int hour = 0, minute = 0, second = 0;
};

constexpr const char* kNotATime = "不是时间（应为 时:分，如 09:15）";

// The one reader of a time of day, for a time box and for the time after a date alike (half-width,
// trimmed): 9:15, 09:15 and 9:15:30 (minutes and seconds of two digits), 915 and 0915, and the
// written 9时, 9时15分, 9时15分30秒.
TimeOfDay readTimeOfDay(std::string_view s)
{
    TimeOfDay t;
    int hour = -1, minute = -1, second = 0;
    // A run of one or two digits at i, or of exactly two where exact.
    const auto field = [](std::string_view text, std::size_t& i, bool exact) {
        const std::size_t start = i;
        const int value = readDateField(text, i, 2);
        return exact && i - start != 2 ? -1 : value;
    };
    const auto eat = [](std::string_view text, std::size_t& i, std::string_view unit) {
        if (text.substr(i, unit.size()) != unit) return false;
        i += unit.size();
        return true;
    };
    std::size_t i = 0;
    if (const std::size_t written = s.find("时"); written != std::string_view::npos) {
        hour = field(s, i, false);
        if (i != written) hour = -1;
        i = written + 2;
        minute = 0;
        if (i < s.size()) {
            minute = field(s, i, false);
            eat(s, i, "分");
            if (minute >= 0 && i < s.size()) {
                second = field(s, i, false);
                eat(s, i, "秒");
            }
        }
    } else if (s.find(':') != std::string_view::npos) {
        hour = field(s, i, false);
        if (hour >= 0 && eat(s, i, ":")) minute = field(s, i, true);
        if (minute >= 0 && i < s.size() && eat(s, i, ":")) second = field(s, i, true);
    } else if ((s.size() == 3 || s.size() == 4) && s.find_first_not_of("0123456789") == std::string_view::npos) {
        hour = (s.size() == 3 ? 0 : (s[0] - '0') * 10) + (s[s.size() - 3] - '0');
        minute = (s[s.size() - 2] - '0') * 10 + (s[s.size() - 1] - '0');
        i = s.size();
    }
    if (hour < 0 || minute < 0 || second < 0 || i != s.size()) {
        t.problem = kNotATime;
        return t;
    }
    if (hour > 23 || minute > 59 || second > 59) {
        t.problem = "没有这一时刻（00:00至23:59）";
        return t;
    }
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

}  // namespace

TypedDate readTypedDate(std::string_view text)
{
    TypedDate result;
    const std::string ascii = typedDateSeparators(toHalfWidthGbk(text));
    std::string_view s = ascii;
    std::size_t i = 0;
    int year = -1, month = -1, day = -1;
    if (s.size() >= 8 && s.find_first_not_of("0123456789") >= 8 && (s.size() == 8 || s[8] == ' ')) {
        year = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
        month = (s[4] - '0') * 10 + (s[5] - '0');
        day = (s[6] - '0') * 10 + (s[7] - '0');
        i = 8;
    } else {
        year = readDateField(s, i, 4);
        const char separator = i < s.size() ? s[i] : 0;
        if (year >= 0 && (separator == '-' || separator == '/' || separator == '.')) {
            ++i;
            month = readDateField(s, i, 2);
            if (month >= 0 && i < s.size() && s[i] == separator) {
                ++i;
                day = readDateField(s, i, 2);
            } else {
                month = -1;
            }
        }
    }
    // The time, after a blank, is the time reader's; the date before it is judged first.
    const bool timeTyped = day >= 0 && i < s.size();
    if (year < 0 || month < 0 || day < 0 || (timeTyped && s[i] != ' ')) {
        result.problem = "不是日期（应为 年-月-日，如 2026-12-15）";
        return result;
    }
    if (year < typedDateFirstYear || year > typedDateLastYear) {
        result.problem = "年份须在1900至2100之间";
        return result;
    }
    if (month < 1 || month > 12 || day < 1 || day > typedMonthDays(year, month)) {
        result.problem = "没有这一天";
        return result;
    }
    TimeOfDay time;
    if (timeTyped) {
        time = readTimeOfDay(typedTrimmed(s.substr(i)));
        if (!time.problem.empty()) {
            result.problem = time.problem;
            return result;
        }
    }
    result.year = year;
    result.month = month;
    result.day = day;
    char buffer[40];  // room for any int in every field, so that no text is ever cut
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    result.text = buffer;
    if (timeTyped) {
        std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", time.hour, time.minute, time.second);
        result.text += buffer;
    }
    return result;
}

TypedDateBox readDateBox(std::string_view typed, bool withTime, bool allowsNoDate)
{
    TypedDateBox result;
    const std::string ascii = toHalfWidthGbk(typed);
    const std::string_view trimmed = typedTrimmed(ascii);
    if (allowsNoDate && (trimmed.empty() || trimmed == "00000000" || trimmed == "0000-00-00" ||
                         trimmed == "0000-00-00 00:00" || trimmed == "0000-00-00 00:00:00")) {
        result.text = withTime ? "0000-00-00 00:00" : "0000-00-00";
        return result;
    }
    const TypedDate read = readTypedDate(trimmed);
    result.problem = read.problem;
    if (!read.problem.empty()) return result;
    result.text = read.text.substr(0, withTime ? 16 : 10);
    if (withTime && result.text.size() == 10) result.text += " 00:00";
    return result;
}

std::string readTypedDateBox(std::string_view field, std::string& text, bool withTime, bool allowsNoDate)
{
    const TypedDateBox read = readDateBox(text, withTime, allowsNoDate);
    if (!read.problem.empty())
        return fieldProblem(field, read.problem) + "（" + std::string(typedTrimmed(toHalfWidthGbk(text))) + "），未修改";
    text = read.text;
    return std::string();
}

namespace {

bool isDateSeparator(char c) { return c == '-' || c == '/' || c == '.' || c == ':' || c == ' '; }

// The shape of yyyy-mm-dd, yyyy-mm-dd hh:mm or yyyy-mm-dd hh:mm:ss: its separators in their
// places and no other (a letter typed over a digit keeps the shape, for the reader to refuse).
bool wholeDateShown(std::string_view t)
{
    static constexpr std::string_view shape = "0000-00-00 00:00:00";
    if (t.size() != 10 && t.size() != 16 && t.size() != 19) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (shape[i] == '0' ? isDateSeparator(t[i]) || static_cast<unsigned char>(t[i]) < 0x21 ||
                                  static_cast<unsigned char>(t[i]) > 0x7E
                            : t[i] != shape[i])
            return false;
    return true;
}

}  // namespace

namespace {

// Types the character at the caret of a whole date or time, shown with its parts starting at
// starts (the last part runs to the end of the text): a digit goes into the part the caret is in,
// a separator on to the next part.
DateKeyResult typeIntoParts(std::string_view text, int caretAt, char typed, std::initializer_list<int> starts,
                            int typedInPart)
{
    DateKeyResult r;
    r.text.assign(text);
    r.handled = true;
    const int length = static_cast<int>(text.size());
    int p = caretAt;
    if (!isDateSeparator(typed) && isDateSeparator(text[static_cast<std::size_t>(p)])) ++p;
    int start = 0, end = length;
    for (auto it = starts.begin(); it != starts.end() && *it <= p && *it < length; ++it) {
        start = *it;
        end = std::next(it) != starts.end() && *std::next(it) < length ? *std::next(it) - 1 : length;
    }
    const int width = end - start;
    if (isDateSeparator(typed)) {
        // On to the next part; what was typed into this one stands as it is shown.
        r.caret = p == start ? p : std::min(end + 1, length);
        return r;
    }
    const bool typing = p == start || typedInPart == p - start;
    if (!typing) {
        // The caret was put inside a part: the character goes over the digit there.
        r.text[static_cast<std::size_t>(p)] = typed;
        r.caret = p + 1;
        return r;
    }
    // The characters typed into a part stand at its right, filled with zeros before them, so that
    // a part left after one digit (the 6 of 2026/1/6) is that number and nothing of the old one.
    const int count = p - start + 1;
    std::string digits(text.substr(static_cast<std::size_t>(end - count + 1), static_cast<std::size_t>(count - 1)));
    if (p == start) digits.clear();
    digits += typed;
    r.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(width),
                   std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits);
    r.caret = start + count;
    r.typedInPart = count;
    return r;
}

// hh:mm, each part two characters, none of them a separator.
bool wholeTimeShown(std::string_view t)
{
    if (t.size() != 5 || t[2] != ':') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u})
        if (isDateSeparator(t[i]) || static_cast<unsigned char>(t[i]) < 0x21 || static_cast<unsigned char>(t[i]) > 0x7E)
            return false;
    return true;
}

}  // namespace

DateKeyResult typeDateKey(std::string_view text, int selectionStart, int selectionLength, char typed, bool withTime,
                          int typedInPart)
{
    DateKeyResult r;
    r.text.assign(text);
    r.caret = selectionStart;
    const int length = static_cast<int>(text.size());
    // The fourth digit of a time typed after a date makes hours and minutes, shown as the box shows them.
    if (withTime && selectionLength == 0 && length == 14 && selectionStart == 14 && isTypedDigit(typed) && text[10] == ' ' &&
        wholeDateShown(text.substr(0, 10)) && text.substr(11).find_first_not_of("0123456789") == std::string_view::npos) {
        r.handled = true;
        r.text = std::string(text.substr(0, 13)) + ":" + text[13] + typed;
        r.caret = 16;
        return r;
    }
    if (selectionLength > 0 || !wholeDateShown(text) || selectionStart < 0) return r;
    r.handled = true;
    if (selectionStart >= length) {
        // A date alone in a date-and-time box: its time is typed after it as in any box.
        r.handled = !(withTime && length == 10);
        return r;
    }
    // From the hour's first digit the time is typed as in a time box, for the time reader: 930,
    // 9:30 and 9时30分 alike, which the hour and minute filled digit by digit could not all give.
    constexpr int hourAt = 11;
    const bool atHour = selectionStart == hourAt || (selectionStart == hourAt - 1 && !isDateSeparator(typed));
    if (length > hourAt && atHour && !isDateSeparator(typed)) {
        r.text = std::string(text.substr(0, hourAt)) + typed;
        r.caret = hourAt + 1;
        return r;
    }
    return typeIntoParts(text, selectionStart, typed, {0, 5, 8, 11, 14, 17}, typedInPart);
}

DateKeyResult typeTimeKey(std::string_view text, int selectionStart, int selectionLength, char typed, int)
{
    DateKeyResult r;
    r.text.assign(text);
    r.caret = selectionStart;
    if (selectionLength > 0 || !wholeTimeShown(text) || selectionStart < 0) return r;
    r.handled = true;
    if (selectionStart >= static_cast<int>(text.size())) return r;
    const int start = selectionStart >= 3 ? 3 : 0;
    if (isDateSeparator(typed)) {
        r.caret = std::max(selectionStart, 3);
        return r;
    }
    // What is typed from here goes in as over a selection, for the reader to read when the box is
    // left: 915 and 9:15 alike are 09:15, which parts filled digit by digit could not give both.
    r.text = std::string(text.substr(0, static_cast<std::size_t>(start))) + typed;
    r.caret = start + 1;
    return r;
}

char dateKeyCharacter(std::string_view c)
{
    if (c.size() == 1) return static_cast<unsigned char>(c[0]) >= 0x20 && static_cast<unsigned char>(c[0]) < 0x7F ? c[0] : 0;
    if (c.size() != 2) return 0;
    if (c == "年" || c == "月") return '-';
    if (c == "日") return ' ';
    if (c == "时" || c == "分" || c == "秒") return ':';
    const char half = halfWidthOfGbk(static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]));
    return (half >= '0' && half <= '9') || isDateSeparator(half) ? half : 0;
}

TypedTime readTypedTime(std::string_view typed)
{
    TypedTime result;
    const std::string ascii = toHalfWidthGbk(typed);
    const TimeOfDay time = readTimeOfDay(typedTrimmed(ascii));
    result.problem = time.problem;
    if (!result.problem.empty()) return result;
    result.hour = time.hour;
    result.minute = time.minute;
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", time.hour, time.minute);
    result.text = buffer;
    return result;
}

std::string readTypedTimeBox(std::string_view field, std::string& text)
{
    const TypedTime read = readTypedTime(text);
    if (!read.problem.empty())
        return fieldProblem(field, read.problem) + "（" + std::string(typedTrimmed(toHalfWidthGbk(text))) + "），未修改";
    text = read.text;
    return std::string();
}

std::string charactersOutsideGbk(std::u16string_view text)
{
    std::string out;
    std::u16string seen;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u < 0x80) continue;
        std::u16string unit(1, u);
        char32_t code = u;
        bool outside;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            unit += text[++i];
            outside = true;
        } else {
            outside = (u >= 0xD800 && u <= 0xDFFF) || ucs2UnitsToGbk(unit) == "?";
        }
        if (!outside || seen.find(unit) != std::u16string::npos) continue;
        seen += unit;
        seen += u'\0';
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code));
        if (!out.empty()) out += ' ';
        out += buffer;
    }
    return out;
}

std::string outsideGbkProblem(std::string_view characters)
{
    return "含有无法保存的字符 " + std::string(characters);
}

std::string outsideGbkRefusal(std::string_view what, std::string_view characters)
{
    return std::string(what) + "未被接受：" + outsideGbkProblem(characters) + "（如表情符号、生僻字或韩文）";
}

std::string widthProblem(std::string_view gbk, int width)
{
    if (width <= 0 || gbk.size() <= static_cast<std::size_t>(width)) return std::string();
    return "过长（最多" + std::to_string(width) + "字节，汉字占2字节；现有" + std::to_string(gbk.size()) + "字节）";
}

std::string fieldProblem(std::string_view field, std::string_view problem)
{
    return std::string(field) + "：" + std::string(problem);
}

}  // namespace platform
