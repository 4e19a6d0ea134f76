/*
 * Checks how amounts are rounded to cents and written as text, either with two fixed decimals or
 * as a plain number.
 */
#include "common/money.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(Money, TwoDecimalTextRoundsHalvesAwayFromZeroAndKeepsTwoDecimals)
{
    // 1.005 and 2.675 are stored slightly below the half, yet must round up. What rounds to zero
    // loses its minus sign.
    const std::vector<std::pair<double, std::string>> cases = {
        {25, "25.00"},        {0, "0.00"},      {-3.1, "-3.10"},   {1.005, "1.01"},          {2.675, "2.68"},
        {-2.675, "-2.68"},    {-0.001, "0.00"}, {0.125, "0.13"},   {1234567.891, "1234567.89"}, {99.995, "100.00"},
        {155.0 / 100, "1.55"}, {-0.005, "-0.01"}, {-1.0e-16, "0.00"}, {1.39e-16, "0.00"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(text, twoDecimalText(value)) << value;
}

TEST(Money, TheResidueOfTenReceiptsOfOneTenthIsZero)
{
    double balance = 1;
    for (int i = 0; i < 10; ++i) balance -= 0.1;
    ASSERT_NE(0, balance);  // the floating sum leaves its residue
    EXPECT_EQ(0, roundMoney(balance));
    EXPECT_TRUE(isZeroMoney(balance));
    // Half a cent already rounds to 0.01, so it is not zero.
    EXPECT_FALSE(isZeroMoney(0.005));
    EXPECT_EQ("0", moneyNumber(balance));
}

TEST(Money, MoneyNumberIsPlainWithoutTrailingZerosOrExponent)
{
    // 0.1 + 0.2 is stored as slightly more than 0.3, and only rounding to cents first gives the
    // short text.
    const std::vector<std::pair<double, std::string>> cases = {
        {62.5, "62.5"}, {-3, "-3"}, {0.1 + 0.2, "0.3"}, {-0.004, "0"}, {1e-5, "0"}, {12345678901.236, "12345678901.24"}, {0.999, "1"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(text, moneyNumber(value)) << value;
}
