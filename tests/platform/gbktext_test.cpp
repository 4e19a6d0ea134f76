#include "platform/gbktext.h"

#include <gtest/gtest.h>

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
