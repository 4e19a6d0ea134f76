#include "platform/gbktext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

TEST(WidthConversion, AsciiAndItsFullWidthFormsRoundTrip)
{
    const std::pair<const char*, const char*> cases[] = {
        {"A1,z", "Ａ１，ｚ"},
        {"(x) ~", "（ｘ）　～"},
        {"!}", "！｝"},
        {"维修2019", "维修２０１９"},  // two-byte characters stay
        {"", ""},
    };
    for (const auto& [half, full] : cases) {
        EXPECT_EQ(full, toFullWidthGbk(half)) << half;
        EXPECT_EQ(half, toHalfWidthGbk(full)) << half;
    }
}

TEST(WidthConversion, BytesOutsideTheMappingStay)
{
    EXPECT_EQ("\t\x7F", toFullWidthGbk("\t\x7F"));
    // A3 FE has a half-width form although no ASCII character maps to it.
    EXPECT_EQ("\x7E", toHalfWidthGbk("\xA3\xFE"));
    EXPECT_EQ("☆、", toHalfWidthGbk("☆、"));
    // A trail byte that looks like ASCII is not converted on its own.
    EXPECT_EQ("\x81\x41", toFullWidthGbk("\x81\x41"));
    // A broken lead byte at the end is kept as it is.
    EXPECT_EQ("\xA3", toHalfWidthGbk("\xA3"));
    EXPECT_EQ(0, halfWidthOfGbk(0xB0, 0xA1));
    EXPECT_EQ(' ', halfWidthOfGbk(0xA1, 0xA1));
}

// The trail byte of a double-byte character can look like "_" or an ASCII letter.
TEST(GbkScanning, FindsOnlyWhereACharacterBegins)
{
    const std::string text = "\xB4__a";  // B4 5F is one character
    EXPECT_EQ(2u, findGbkChar(text, '_'));
    EXPECT_EQ(2u, findGbkText(text, "_a"));
    EXPECT_EQ(std::string::npos, findGbkText(text, "_a", 3));
    EXPECT_EQ(2u, findGbkChar(text, '_', 2));
    EXPECT_EQ(std::string::npos, findGbkChar("\xB4_", '_'));
    // A trail byte that is an ASCII letter never starts a match of a word.
    EXPECT_EQ(std::string::npos, findGbkText("\xB4joinx", "join"));  // B4 6A: one character, then "oinx"
    EXPECT_EQ(0u, findGbkText("join", "join"));
    // A lead byte at the very end stands alone; an empty needle is found where the search starts.
    EXPECT_EQ(std::string::npos, findGbkChar("a\xB4", '_'));
    EXPECT_EQ(1u, findGbkText("ab", "", 1));
    EXPECT_EQ(std::string::npos, findGbkText("ab", "", 3));
    EXPECT_EQ(1u, gbkCharLength("\xB4", 0));
    EXPECT_EQ(2u, gbkCharLength("\xB4_", 0));
}

TEST(GbkScanning, SplitsOnlyWhereACharacterBegins)
{
    using Pieces = std::vector<std::string>;
    // 東 is 96 7C and 億 83 7C: their trail bytes are "|".
    EXPECT_EQ((Pieces{"\x96\x7C\xB5\xE7", "\x83\x7C"}), splitGbkText("\x96\x7C\xB5\xE7|\x83\x7C", '|'));
    EXPECT_EQ((Pieces{"a", "", "b", ""}), splitGbkText("a||b|", '|'));
    EXPECT_EQ((Pieces{""}), splitGbkText("", '|'));
    EXPECT_EQ((Pieces{"\x83\x7C"}), splitGbkText("\x83\x7C", '|'));
}

TEST(GbkScanning, ReplacesWholeCharactersOnly)
{
    EXPECT_EQ("\xB4_x", replaceGbkText("\xB4__", "_", "x"));
    EXPECT_EQ("2019年MM", replaceGbkText("YYYY年MM", "YYYY", "2019"));
    EXPECT_EQ("aa", replaceGbkText("aa", "", "x"));
    EXPECT_EQ("", replaceGbkText("", "a", "x"));
}

TEST(GbkScanning, SpacesAreTheAsciiAndTheDoubleByteSpace)
{
    const std::string wide = "\xA1\xA1";
    EXPECT_EQ(4u, skipGbkSpaces(" " + wide + " x"));
    EXPECT_EQ(1u, skipGbkSpaces("\t", 1));
    EXPECT_EQ(0u, skipGbkSpaces("\tx"));  // a tab is no space here
    EXPECT_EQ(2u, skipGbkSpaces("  ", 0));
    EXPECT_EQ("a b", trimGbkSpaces(wide + " a b " + wide));
    EXPECT_EQ("", trimGbkSpaces(wide + " "));
    EXPECT_EQ("\ta", trimGbkSpaces("\ta"));
    EXPECT_EQ("ab中", removeGbkSpaces(" a" + wide + "b 中"));
    // B0 A1 A1 B0 holds A1 A1 across two characters: that is no space.
    EXPECT_EQ("\xB0\xA1\xA1\xB0", removeGbkSpaces("\xB0\xA1\xA1\xB0"));
    EXPECT_EQ("\xB0\xA1\xA1\xB0", std::string(trimGbkSpaces("\xB0\xA1\xA1\xB0")));
    EXPECT_TRUE(isGbkWideSpace(wide, 0));
    EXPECT_FALSE(isGbkWideSpace("\xA1", 0));
}

TEST(GbkScanning, WhiteSpaceIsEveryBlankAndLineEnd)
{
    const std::string wide = "\xA1\xA1";
    EXPECT_EQ(6u, skipGbkWhiteSpace(" \t\r\n\f\vx"));
    EXPECT_EQ(3u, skipGbkWhiteSpace("\t" + wide + "x"));
    EXPECT_EQ(4u, skipGbkWhiteSpace("\n( (update", 0, "("));
    EXPECT_EQ(1u, skipGbkWhiteSpace("\n(update"));  // a bracket only when asked
    EXPECT_EQ(4u, skipGbkWhiteSpace("ab  ", 2));
    EXPECT_EQ(0u, skipGbkWhiteSpace("\xB0\xA1\xA1\xB0"));
}

TEST(GbkScanning, CaseFoldingLeavesTrailBytesAlone)
{
    // BE 4A holds "J" as its trail byte.
    EXPECT_EQ("\xBE\x4A" "ab", lowerAsciiGbk("\xBE\x4A" "AB"));
    EXPECT_EQ("\xBE\x6A" "AB", upperAsciiGbk("\xBE\x6A" "ab"));
    EXPECT_TRUE(equalsIgnoreCaseGbk("DWID", "dwid"));
    EXPECT_FALSE(equalsIgnoreCaseGbk("\xBE\x4A", "\xBE\x6A"));
}
