#include "common/numbering.h"

#include "common/dates.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/gbktext.h"

#include <algorithm>

namespace {

std::string lastCharacters(const std::string& text, std::size_t n) { return n >= text.size() ? text : text.substr(text.size() - n); }

// The decimal text plus one, however long.
std::string incrementDigits(std::string digits)
{
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

}  // namespace

std::string formatNumberPattern(std::string_view pattern, std::string_view prefix, long long counter)
{
    std::size_t open = platform::findGbkText(pattern, "[");
    std::size_t close = platform::findGbkText(pattern, "]");
    std::string run;
    if (open != std::string::npos && close != std::string::npos && close > open)
        run = std::string(pattern.substr(open, close - open + 1));

    platform::DateTimeParts date = platform::splitDateTime(lastCurrentTime);
    auto two = [](int n) { return lastCharacters("00" + std::to_string(n), 2); };
    const std::pair<const char*, std::string> codes[] = {
        {"YYYY", std::to_string(date.year)}, {"YY", two(date.year % 100)}, {"MM", two(date.month)},
        {"M", std::to_string(date.month)},   {"DD", two(date.day)},        {"D", std::to_string(date.day)},
    };
    std::string code(pattern);
    for (const auto& [key, value] : codes) code = platform::replaceGbkText(platform::upperAsciiGbk(code), key, value);

    if (!run.empty()) {
        std::string number = std::to_string(counter + 1);
        std::size_t width = std::max(run.size() - 2, number.size());
        code = platform::replaceGbkText(code, run, lastCharacters(std::string(35, '0') + number, width));
    }
    return std::string(prefix) + code;
}

std::string nextRecordCode(std::string_view table, std::string_view prefix)
{
    if (prefix.empty()) {
        RecordRow scheme = masterTables.findDocumentKind(" where KMC =" + quoteSql(table));
        if (scheme.getId() <= 0) return std::string();
        return formatNumberPattern(scheme.get("BMFS"), scheme.get("DM"), static_cast<long long>(readNumber(scheme.view("NO"))));
    }
    std::string newest = genericTables.lastCode(table);
    std::string error = genericTables.getLastError();
    if (!error.empty()) return "error:" + error;
    if (newest.empty()) return std::string(prefix) + "-0001";

    std::size_t head = newest.size();
    while (head > 0 && newest[head - 1] >= '0' && newest[head - 1] <= '9') --head;
    std::string run = newest.substr(head);
    // A run of nines widens (X99 gives X100) and a code without a number gets one, so the
    // proposal never repeats the newest code.
    if (run.empty()) return newest + "1";
    std::string number = incrementDigits(run);
    return newest.substr(0, head) + lastCharacters(std::string(10, '0') + number, std::max(run.size(), number.size()));
}
