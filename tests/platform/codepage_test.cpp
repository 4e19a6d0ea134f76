#include "platform/codepage.h"

#include <gtest/gtest.h>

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

TEST(Codepage, Utf16)
{
    std::u16string w = gbkToUtf16("A中");
    ASSERT_EQ(2u, w.size());
    EXPECT_EQ(u'A', w[0]);
    EXPECT_EQ(u'\u4E2D', w[1]);
    EXPECT_EQ("A中", utf16ToGbk(w));
}

TEST(Codepage, Gb2312Utf16le)
{
    std::string le = gb2312ToUtf16le("短信OK");
    EXPECT_EQ(std::string("\xED\x77\xE1\x4F\x4F\x00\x4B\x00", 8), le);
    EXPECT_EQ("短信OK", utf16leToGb2312(le));
}

TEST(Codepage, Utf8Validity)
{
    EXPECT_TRUE(isValidUtf8(u8s(u8"维修")));
    EXPECT_FALSE(isValidUtf8("维修"));  // GBK bytes
}
