/*
 * Fills numbering patterns and proposes the next code for a table, either from its coding scheme
 * or from its newest code. The scheme's counter is only read, so repeated calls give the same
 * number until something else raises it.
 */
#include "common/numbering.h"

#include "common/dates.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/codetext.h"
#include "platform/gbktext.h"

#include <algorithm>

namespace {

std::string lastCharacters(const std::string& text, std::size_t n) { return n >= text.size() ? text : text.substr(text.size() - n); }

}  // namespace

std::string formatNumberPattern(std::string_view pattern, std::string_view prefix, long long counter)
{
    std::size_t open = platform::findGbkText(pattern, "[");
    std::size_t close = platform::findGbkText(pattern, "]");
    std::string run;
    // The brackets belong to the run, so they vanish with it when the number goes in.
    if (open != std::string::npos && close != std::string::npos && close > open)
        run = std::string(pattern.substr(open, close - open + 1));

    platform::DateTimeParts date = platform::splitDateTime(lastCurrentTime);
    auto two = [](int n) { return lastCharacters("00" + std::to_string(n), 2); };
    const std::pair<const char*, std::string> codes[] = {
        {"YYYY", std::to_string(date.year)}, {"YY", two(date.year % 100)}, {"MM", two(date.month)},
        {"M", std::to_string(date.month)},   {"DD", two(date.day)},        {"D", std::to_string(date.day)},
    };
    std::string code(pattern);
    // Longer codes come first, or M would consume MM one letter at a time. The values are digits,
    // so a later code cannot match inside them.
    for (const auto& [key, value] : codes) code = platform::replaceGbkText(platform::upperAsciiGbk(code), key, value);

    if (!run.empty()) {
        std::string number = std::to_string(counter + 1);
        // The number is never cut: "[000]" with counter 41 gives 042, while "[00]" with counter 99
        // widens to 100.
        std::size_t width = std::max(run.size() - 2, number.size());
        code = platform::replaceGbkText(code, run, lastCharacters(std::string(35, '0') + number, width));
    }
    // The prefix is added last, so letters such as D or M in it are not taken for date codes.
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
    // Checked before the empty test, or a failed read would pass for a table without codes and
    // propose -0001.
    std::string error = genericTables.getLastError();
    if (!error.empty()) return "error:" + error;
    if (newest.empty()) return std::string(prefix) + "-0001";

    // A run of nines widens (X99 gives X100) and a code without a number gets one, so the
    // proposal never repeats the newest code.
    return platform::nextCodeAfter(newest);
}
