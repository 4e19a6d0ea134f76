/*
 * Rounds amounts to whole cents, and both text forms go through that rounding, so a shown amount
 * agrees with the rounded one.
 */
#include "common/money.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr double kNudge = 0.0000001;
}  // namespace

double roundMoney(double value)
{
    // Rounding the magnitude and restoring the sign sends halves away from zero: -2.675 gives 268
    // cents, then -2.68.
    const double cents = std::floor(std::fabs(value) * 100.0 + 0.5 + kNudge);
    // Without this, -0.001 would come back as negative zero.
    if (cents == 0) return 0;
    return (value < 0 ? -cents : cents) / 100.0;
}

std::string twoDecimalText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", roundMoney(value));
    return buffer;
}

std::string moneyNumber(double value)
{
    std::string text = twoDecimalText(value);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

bool isPlainAmountText(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return false;
    const std::string inner = text.substr(first, last - first + 1);
    // Plain decimals only: a typed amount has no exponent.
    if (inner.find_first_not_of("0123456789+-.") != std::string::npos) return false;
    char* end = nullptr;
    std::strtod(inner.c_str(), &end);
    // strtod must consume everything: "1.2.3" stops early and a lone "-" reads nothing, so both
    // fail.
    return end == inner.c_str() + inner.size();
}
