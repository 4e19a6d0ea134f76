/*
 * Checks Base64 in both directions with fixed vectors, round trips over arbitrary bytes, and
 * malformed text. Encoding gives one unbroken, padded line. Decoding accepts blanks, line breaks
 * and missing padding, and answers the malformed samples with an empty string.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

TEST(Base64, KnownVectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(coded, base64Encode(plain));
        EXPECT_EQ(plain, base64Decode(coded));
    }
}

TEST(Base64, LongDataStaysOnOneLineAndRoundTrips)
{
    std::string data;
    for (int i = 0; i < 100; ++i) data += static_cast<char>(i * 37 + 11);
    const std::string coded = base64Encode(data);
    // Every started group of three bytes takes four characters: 34 groups give 34 * 4 = 136.
    EXPECT_EQ(136u, coded.size());
    EXPECT_EQ(std::string::npos, coded.find_first_of("\r\n"));
    EXPECT_EQ("=", coded.substr(coded.size() - 1));  // 100 = 3 * 33 + 1
    EXPECT_EQ(data, base64Decode(coded));

    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(all, base64Decode(base64Encode(all)));
    EXPECT_EQ("真", base64Decode(base64Encode("真")));
}

TEST(Base64, DecodeSkipsLineBreaksAndBlanks)
{
    std::string data(100, 'x');
    std::string coded = base64Encode(data);
    std::string wrapped = coded.substr(0, 64) + "\r\n" + coded.substr(64) + "\r\n";
    EXPECT_EQ(data, base64Decode(wrapped));
    EXPECT_EQ("foobar", base64Decode(" Zm9v\tYmFy \n"));
    EXPECT_EQ("fo", base64Decode("Zm8"));  // padding left off
}

TEST(Base64, InputThatIsNotBase64GivesNothing)
{
    // "Zm9vY" ends in a lone fifth character, whose 6 bits cannot fill a byte; the others have
    // foreign characters, data after padding, or too much padding.
    for (const char* bad : {"Zm9v!mFy", "Zm9vY", "Zg==Zm9v", "Zg===", "Z===", "中文", "Zm9v-_"})
        EXPECT_EQ("", base64Decode(bad)) << bad;
}
