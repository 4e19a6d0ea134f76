#include "data/tablepatterns.h"

#include <gtest/gtest.h>

#include <string>

TEST(ReadNumber, LeadingNumberWithAnyExponentTheEngineWrites)
{
    struct Case {
        std::string text;
        double value;
    };
    const Case cases[] = {
        {"12.5", 12.5},       {"  -3", -3},       {"+.5x", 0.5},      {"7元", 7},         {"abc", 0},
        {"", 0},              {".", 0},           {"-", 0},
        // As SQLite gives REAL values back: a residue must stay a residue.
        {"5.0e-08", 5.0e-08}, {"5.55e-17", 5.55e-17}, {"1.0e+15", 1.0e+15}, {"2E3", 2000},
        // An "e" that starts no exponent ends the number.
        {"3e", 3},            {"3e-", 3},         {"4ex", 4},         {"6 e5", 6},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.value, readNumber(c.text)) << c.text;
    EXPECT_FALSE(isAboveZero("5.0e-08"));
}
