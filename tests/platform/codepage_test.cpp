#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {
std::string u8s(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }
}  // namespace

TEST(Codepage, LiteralsAreGbkBytes)
{
    EXPECT_EQ(std::string("\xD5\xE6"), std::string("真"));
    EXPECT_EQ(2u, std::string("假").size());
}

TEST(Codepage, GbkUtf8RoundTrip)
{
    const std::string gbk = "张三ABc1 维修，单据：2";
    const std::string utf8 = gbkToUtf8(gbk);
    EXPECT_EQ(u8s(u8"张三ABc1 维修，单据：2"), utf8);
    EXPECT_EQ(gbk, utf8ToGbk(utf8));
    EXPECT_EQ("plain ascii", gbkToUtf8("plain ascii"));
    EXPECT_EQ("", utf8ToGbk(""));
}

TEST(Codepage, UnconvertibleBecomesQuestionMark)
{
    // A character GBK lacks, and a broken GBK sequence at the end.
    EXPECT_EQ("a?b", utf8ToGbk(u8s(u8"a😀b")));
    EXPECT_EQ(u8s(u8"中?"), gbkToUtf8(std::string("中") + "\xB0"));
}

TEST(Codepage, OutsideTextNamesWhatBecameQuestionMarks)
{
    struct Case {
        std::string utf8;
        std::string gbk;
        std::string outside;
    };
    const Case cases[] = {
        {u8s(u8"王先生"), "王先生", ""},
        {"what? why?", "what? why?", ""},  // its own question marks are no loss
        {u8s(u8"€"), "\x80", ""},  // the code page's euro sign
        {u8s(u8"王先生😀?"), "王先生??", "U+1F600"},
        {u8s(u8"한국𠀀한"), "????", "U+D55C U+AD6D U+20000"},
        {"a\xE4\xB8", "a?", "U+FFFD"},  // a UTF-8 sequence cut at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string outside = "stale";
        EXPECT_EQ(c.gbk, utf8ToGbk(c.utf8, outside));
        EXPECT_EQ(c.outside, outside);
        if (c.outside.empty()) {
            EXPECT_EQ(c.gbk, utf16ToGbk(gbkToUtf16(c.gbk), outside));
            EXPECT_EQ("", outside);
        }
    }
    std::string outside;
    EXPECT_EQ("A??", utf16ToGbk(u"A😀", outside));  // a "?" for each half of the pair
    EXPECT_EQ("U+1F600", outside);
}

TEST(Codepage, Utf16)
{
    std::u16string w = gbkToUtf16("A中");
    ASSERT_EQ(2u, w.size());
    EXPECT_EQ(u'A', w[0]);
    EXPECT_EQ(u'\u4E2D', w[1]);
    EXPECT_EQ("A中", utf16ToGbk(w));
}

TEST(Codepage, Ucs2CharacterTables)
{
    struct Case {
        std::string gbk;
        char16_t unit;
    };
    // ASCII, a GB2312 character, and two characters that only GBK (not GB2312) has.
    const Case cases[] = {{"A", u'A'}, {"\n", u'\n'}, {"短", u'\u77ED'}, {"\x81\x40", u'\u4E02'}, {"\x83\x40", u'\u50BD'}};
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(1, c.unit), gbkToUcs2Units(c.gbk)) << c.gbk;
        EXPECT_EQ(c.gbk, ucs2UnitsToGbk(std::u16string(1, c.unit)));
    }
    // Against the converter that the rest of the program uses.
    EXPECT_EQ(gbkToUtf16("\x81\x40"), gbkToUcs2Units("\x81\x40"));
    // Not characters: a lone lead byte at the end, 0xFF; and units GBK has no form for.
    EXPECT_EQ(u"?", gbkToUcs2Units("\x81"));
    EXPECT_EQ(u"?A", gbkToUcs2Units("\xFF\x41"));
    EXPECT_EQ(u"", gbkToUcs2Units(""));
    // Whole texts the same way.
    EXPECT_EQ(u"A\u77ED\u4E02\u20AC?", gbkToUcs2Units("A短\x81\x40\x80\x81"));
    EXPECT_EQ("A短\x81\x40?B", ucs2UnitsToGbk(std::u16string(u"A\u77ED\u4E02") + u'\0' + u"\U0001F600B"));
    EXPECT_EQ("??", ucs2UnitsToGbk(std::u16string{static_cast<char16_t>(0xD83D), u'\u0E01'}));  // Thai: not in GBK
}

TEST(Codepage, Utf8Validity)
{
    EXPECT_TRUE(isValidUtf8(u8s(u8"维修")));
    EXPECT_FALSE(isValidUtf8("维修"));  // GBK bytes
}

// The converters are kept per thread and direction: a conversion that met a broken sequence, or one
// in the other direction, leaves nothing behind for the next, and threads do not share state.
TEST(Codepage, ConversionsInTurnAndOnThreadsKeepNoState)
{
    const std::string gbk = "维修A单，2";
    const std::u16string utf16 = gbkToUtf16(gbk);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(u8s(u8"中?"), gbkToUtf8(std::string("中") + "\xB0"));
        EXPECT_EQ(u8s(u8"维修A单，2"), gbkToUtf8(gbk));
        EXPECT_EQ(std::u16string(u"?A"), gbkToUtf16("\xFF" "A"));
        EXPECT_EQ(utf16, gbkToUtf16(gbk));
        EXPECT_EQ("a?b", utf8ToGbk(u8s(u8"a😀b")));
        EXPECT_EQ(gbk, utf16ToGbk(utf16));
        EXPECT_EQ(gbk, utf8ToGbk(gbkToUtf8(gbk)));
    }
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            const std::string text = gbk + std::to_string(t);
            for (int i = 0; i < 2000; ++i) {
                const std::string back = utf16ToGbk(gbkToUtf16(utf8ToGbk(gbkToUtf8(text))));
                if (back != text) {
                    results[t] = back;
                    return;
                }
            }
            results[t] = text;
        });
    for (std::thread& t : threads) t.join();
    for (std::size_t t = 0; t < results.size(); ++t) EXPECT_EQ(gbk + std::to_string(t), results[t]);
}
