/*
 * Names the source behind a TYPE number by its whole part: "2.7" gives 投述, while "0.5" floors to 0
 * and gives an empty text.
 */
#include "staff/rewardpenaltysource.h"

#include "data/tablepatterns.h"

#include <cmath>

std::string rewardPenaltySourceText(std::string_view type)
{
    static const char* const kSources[] = {"手工建单", "投述", "返修", "回访", "考勤"};
    const double number = readNumber(type);
    if (!(number > 0.0000001) || number >= 6) return {};
    const int whole = static_cast<int>(std::floor(number));
    return whole >= 1 && whole <= 5 ? kSources[whole - 1] : std::string();
}
