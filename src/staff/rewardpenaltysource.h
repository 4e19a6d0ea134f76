#pragma once
// The source of a reward or penalty row (its ygjlcf TYPE) as the lists name it. Plain, so that the
// payroll query's detail names the sources without the rewards window.
#include <string>
#include <string_view>

// "1" 手工建单, "2" 投述, "3" 返修, "4" 回访, "5" 考勤 (the whole part of the number); "" for a
// number not above 0 or not below 6, and for a text that is no number.
std::string rewardPenaltySourceText(std::string_view type);
