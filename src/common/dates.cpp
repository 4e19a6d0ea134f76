#include "common/dates.h"

#include "platform/gbktext.h"

using platform::DateTime;

std::string twoDigits(int n)
{
    const std::string s = "00" + std::to_string(n);
    return s.substr(s.size() - 2);
}

namespace {

std::string hourMinute(const platform::DateTimeParts& p)
{
    return " " + twoDigits(p.hour) + ":" + twoDigits(p.minute);
}

}  // namespace

std::string formatDate(DateTime value, int mode)
{
    const platform::DateTimeParts p = platform::splitDateTime(value);
    std::string text = std::to_string(p.year) + "-" + twoDigits(p.month) + "-" + twoDigits(p.day);
    switch (mode) {
    case 1:
        text += " 23:59";
        break;
    case 2:
        text += hourMinute(platform::splitDateTime(
            platform::truncateToSecond(platform::currentDateTime())));
        break;
    case 3:
        text += hourMinute(p);
        break;
    default:
        break;
    }
    return text;
}

DateTime getCurrentDateTime()
{
    lastCurrentTime = platform::truncateToSecond(platform::currentDateTime());
    return lastCurrentTime;
}

std::string dateFieldCaption(std::string_view code)
{
    static const struct {
        const char* key;
        const char* caption;
    } captions[] = {
        {"PGRQ", "派工日期"}, {"WGRQ", "完工日期"}, {"FJRQ", "发件日期"},
        {"GJRQ", "购买日期"}, {"YYRQ", "预约日期"}, {"QJRQ", "取消日期"},
        {"wxygh", "确认日期"}, {"shrq", "审核日期"},
    };
    const std::string wanted = platform::lowerAsciiGbk(code);
    for (const auto& c : captions)
        if (wanted == platform::lowerAsciiGbk(c.key)) return c.caption;
    return "接机日期";
}

DateSegmentKeyResult applyDateSegmentKey(std::string_view text, int selectionStart,
                                         int selectionLength, int keyCode)
{
    const int length = static_cast<int>(text.size());
    int start = selectionStart < 0 ? 0 : (selectionStart > length ? length : selectionStart);
    int selected = selectionLength < 0 ? 0 : selectionLength;
    // A wider selection shrinks to the one character at its start.
    if (selected > 1) selected = start < length ? 1 : 0;
    if (start + selected > length) selected = length - start;

    switch (keyCode) {
    case 189:  // minus of the main keyboard
        return {false, start, selected};
    case 37:  // left
    case 39:  // right
    case 36:  // home
    case 35:  // end
        // They only move the caret; home is the way back to the digits of a box that opened with
        // its caret after the date, where every other key is eaten.
        return {true, start, selected};
    case 8:   // backspace
    case 46:  // delete
        return {false, start, selected};
    default:
        break;
    }
    // Nothing can be typed past the end.
    if (start >= length) return {false, start, 0};
    const char c = text[static_cast<std::size_t>(start)];
    if (c == '-' || c == ' ' || c == ':') ++start;
    return {true, start, start < length ? 1 : 0};
}

DateRangeRead readDateRange(std::string_view caption, std::string_view from, std::string_view to)
{
    DateRangeRead range{std::string(), std::string(platform::trimGbkSpaces(from)), std::string(platform::trimGbkSpaces(to))};
    // The empty date a date field keeps for a blank is blank too.
    for (std::string* bound : {&range.from, &range.to})
        if (bound->rfind("0000-00-00", 0) == 0) bound->clear();
    if (range.to.empty()) range.to = formatDate(getCurrentDateTime(), 0);
    // Dates are compared as their yyyy-mm-dd text, the day alone.
    // A caption shown with its colon (审核日期：) is named without it.
    for (std::string_view colon : {"：", ":"})
        if (caption.size() >= colon.size() && caption.substr(caption.size() - colon.size()) == colon) caption.remove_suffix(colon.size());
    if (!range.from.empty() && range.from.substr(0, 10) > range.to.substr(0, 10))
        range.problem = "【" + std::string(caption) + "】的开始日期（" + range.from.substr(0, 10) + "）晚于结束日期（" +
                        range.to.substr(0, 10) + "），请重新输入！";
    return range;
}
