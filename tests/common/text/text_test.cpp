#include "common/addresscast.h"
#include "common/text.h"

#include "platform/files.h"
#include "support/testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::TempDir;

TEST(TextChars, CountUsesEveryByteAbove7FAsLead)
{
    EXPECT_EQ(3, countTextChars("a中b"));
    EXPECT_EQ(0, countTextChars(""));
    EXPECT_EQ(4, countTextChars("ab c"));
    EXPECT_EQ(2, countTextChars("\x80" "ab"));  // 0x80 counts as a lead byte here ...
    EXPECT_EQ(2, countTextChars("a\xD6"));      // a lead byte at the very end is one character
}

TEST(TextChars, LeftTakesWholeCharacters)
{
    EXPECT_EQ("a中", leftTextChars("a中b", 2));
    EXPECT_EQ("a", leftTextChars("a中b", 1));
    EXPECT_EQ("a中", leftTextChars("a中b", 3));
    EXPECT_EQ("a中b", leftTextChars("a中b", 4));
    EXPECT_EQ("abc", leftTextChars("abc", 10));
    EXPECT_EQ("", leftTextChars("   ", 2));
    EXPECT_EQ("", leftTextChars("", 2));
    EXPECT_EQ("", leftTextChars("abc", 0));
    EXPECT_EQ(" a", leftTextChars(" a b ", 2));  // spaces inside the text are kept
    EXPECT_EQ("中", leftTextChars("中", 1));
    // ... but leftTextChars takes 0x80 as a one-byte character.
    EXPECT_EQ("\x80" "a", leftTextChars("\x80" "ab", 2));
    EXPECT_EQ("a\xD6", leftTextChars("a\xD6", 2));  // a cut character is not padded
}

TEST(TextEscape, BothQuotesBecomeBackslashDoubleQuote)
{
    EXPECT_EQ("it\\\"s \\\"ok\\\"", escapeQuotesForJson("it's \"ok\""));
    EXPECT_EQ("a\\b", escapeQuotesForJson("a\\b"));
    EXPECT_EQ("", escapeQuotesForJson(""));
    EXPECT_EQ("张\\\"三", escapeQuotesForJson("张'三"));
}

TEST(TextGoodsKind, NamesAndCodes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"备件", "配件"}, {"材料", "货品"}, {"工具", "工具"}, {"其它", "其它"},
        {"1", "配件"}, {"2", "货品"}, {"2.7", "货品"}, {"3", "工具"}, {"4", "其它"},
        {"4.99", "其它"}, {"1.0", "配件"}, {" 2 ", "货品"},
        {"配件", ""}, {"货品", ""}, {"0.5", ""}, {"5", ""}, {"", ""}, {"-1", ""}, {"0", ""},
        {"2abc", ""}, {"0x2", ""}, {"2e0", ""}, {"其他", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(out, normalizeGoodsKind(in)) << in;
}

TEST(TextDirectories, CreatesMissingLevelsOnly)
{
    TempDir dir;
    const std::string base = dir.gbkPath();
    EXPECT_TRUE(ensureDirectoryPath(base + "\\备份\\2026\\一月"));
    EXPECT_TRUE(std::filesystem::is_directory(platform::toNativePath(base + "\\备份\\2026\\一月")));
    // Everything there already: false, nothing made.
    EXPECT_FALSE(ensureDirectoryPath(base + "\\备份\\2026\\一月"));
    EXPECT_FALSE(ensureDirectoryPath(base));
    // One more level below existing ones.
    EXPECT_TRUE(ensureDirectoryPath(base + "\\备份\\2026\\二月"));
    EXPECT_FALSE(ensureDirectoryPath(""));
}

TEST(TextDirectories, StopsAtALevelThatCannotBeMade)
{
    TempDir dir;
    const std::string base = dir.gbkPath();
    testsupport::writeFile(dir.file("file"), "x");
    EXPECT_FALSE(ensureDirectoryPath(base + "\\file\\sub"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("file/sub")));
    // A trail byte 0x5C ("乗" in GBK is 81 5C) is part of a name, not a separator.
    EXPECT_TRUE(ensureDirectoryPath(base + "\\a\x81\x5C" "b"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/a\xE4\xB9\x97" "b"));
}

TEST(AddressCast, RoundTripsAFullAddress)
{
    int local = 0;
    void* p = &local;
    EXPECT_EQ(p, intToPointer(pointerToInt(p)));
    EXPECT_EQ(nullptr, intToPointer(pointerToInt(nullptr)));
    static_assert(sizeof(pointerToInt(nullptr)) == sizeof(void*));
}
