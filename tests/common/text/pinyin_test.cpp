#include "common/text.h"

#include <gtest/gtest.h>

TEST(PinyinInitials, NamesGiveTheirSearchCode)
{
    const std::pair<const char*, const char*> cases[] = {
        {"张三ABc1", "zsABc1"},
        {"银", "y"},
        {"长虹", "ch"},       // 长 as GB2312 files it (chang)
        {"海尔", "he"},
        {"格力空调", "glkd"},   // 调 is filed under diao, its first reading
        {"曾", "z"},          // the surname zeng
        {"厦门", "xm"},
        {"鑫", "x"},          // level 2
        {"齄", "z"},          // the last hanzi of GB2312
        {"啊", "a"},          // the first
        {"鹅", "e"},          // no initial: first letter of the final
        {"欧", "o"},
        {"安装 维修", "az wx"},
        {"A-1 (x)", "A-1 (x)"},
        {"", ""},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(code, makePinyinInitials(name)) << name;
}

TEST(PinyinInitials, FullWidthSignsBecomeAsciiOthersVanish)
{
    EXPECT_EQ("a,b", makePinyinInitials("啊，不"));
    EXPECT_EQ("(z)", makePinyinInitials("（张）"));
    EXPECT_EQ("AZ09~", makePinyinInitials("ＡＺ０９～"));
    EXPECT_EQ("a b", makePinyinInitials("啊　不"));  // full-width blank
    EXPECT_EQ("zs", makePinyinInitials("张、三。"));
    EXPECT_EQ("αβ", makePinyinInitials("αβ"));
    EXPECT_EQ("**", makePinyinInitials("☆★"));
    EXPECT_EQ("", makePinyinInitials("【】《》"));
    // Characters outside GB2312's hanzi rows (GBK extensions) have no entry.
    EXPECT_EQ("", makePinyinInitials("\x81\x40"));
    // A broken lead byte at the end is dropped.
    EXPECT_EQ("a", makePinyinInitials("a\xD5"));
}

TEST(PinyinInitials, LevelOneFollowsTheCodePageOrder)
{
    // Level 1 is sorted by pinyin: its letters never go backwards and cover a-z but i, u, v.
    std::string letters;
    for (int lead = 0xB0; lead <= 0xD7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9) break;
            const char unit[] = {static_cast<char>(lead), static_cast<char>(trail), 0};
            const std::string code = makePinyinInitials(unit);
            ASSERT_EQ(1u, code.size()) << std::hex << lead << trail;
            ASSERT_TRUE(letters.empty() || letters.back() <= code[0]) << std::hex << lead << trail;
            if (letters.empty() || letters.back() != code[0]) letters += code;
        }
    EXPECT_EQ("abcdefghjklmnopqrstwxyz", letters);
    // Every hanzi of level 2 has a letter too.
    int missing = 0;
    for (int lead = 0xD8; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char unit[] = {static_cast<char>(lead), static_cast<char>(trail), 0};
            if (makePinyinInitials(unit).size() != 1) ++missing;
        }
    EXPECT_EQ(0, missing);
}
