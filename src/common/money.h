#pragma once
// Money as the windows store and show it: two decimals, halves away from zero.
#include <string>

// The amount at two decimals, halves away from zero; the nudge keeps 1.005 (held as 1.00499...)
// at 1.01, and a residue of floating sums (1.39e-16) at 0.
double roundMoney(double value);
// Whether an amount is zero at two decimals.
inline bool isZeroMoney(double value) { return roundMoney(value) == 0; }
// Two decimals, no thousands separators, never "-0.00": 1.005 gives "1.01", -2.675 "-2.68".
std::string twoDecimalText(double value);
// The plain text of an amount at two decimals without trailing zeros or exponent: "62.5", "0", "-3".
std::string moneyNumber(double value);
// True for a text that reads whole as a plain signed decimal (blanks around it allowed): no
// thousands separators, unit or exponent.
bool isPlainAmountText(const std::string& text);
