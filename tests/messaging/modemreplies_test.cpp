#include "messaging/modemreplies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace messaging;

namespace {

// Feeds the bytes one at a time, as the port delivers them; answers every reply that is not None.
std::vector<ModemReply> feedAll(ModemReplyReader& reader, std::string_view bytes, std::string_view sendingPdu = "x")
{
    std::vector<ModemReply> out;
    for (char c : bytes) {
        ModemReply r = reader.feed(c, sendingPdu);
        if (r.kind != ModemReplyKind::None || r.newMessage) out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

TEST(ModemReplies, QueryValues)
{
    struct Case {
        std::string reply;
        ModemReplyKind kind;
        std::string value;
    };
    const Case cases[] = {
        {"AT+CSQ\r\r\n+CSQ: 23,99\r\n\r\nOK\r\n", ModemReplyKind::Value, "23"},
        {"AT+CSCA?\r\r\n+CSCA: \"+8610987654321\",145\r\n\r\nOK\r\n", ModemReplyKind::Value, "8610987654321"},
        {"AT+CSCA?\r\r\n+CSCA: \"\",129\r\n\r\nOK\r\n", ModemReplyKind::Value, ""},
        {"AT+CSCA?\r\r\nERROR\r\n", ModemReplyKind::Value, "ERROR"},
        {"AT+CGMI\r\r\n  WAVECOM WIRELESS CPU  \r\n\r\nOK\r\n", ModemReplyKind::Value, "WAVECOM WIRELESS CPU"},
        {"AT+CGMI\r\r\nERROR\r\n", ModemReplyKind::Value, "ERROR"},
        {"AT+CGMM\r\r\nMULTIBAND 900E 1800\r\n\r\nOK\r\n", ModemReplyKind::Value, "MULTIBAND 900E 1800"},
        {"AT+CMGF?\r\r\n+CMGF: 0\r\n\r\nOK\r\n", ModemReplyKind::Value, "pdu"},
        {"AT+CMGF?\r\r\n+CMGF: 1\r\n\r\nOK\r\n", ModemReplyKind::Value, "text"},
        {"AT+CNMI?\r\r\n+CNMI: 1,1,0,0,0\r\n\r\nOK\r\n", ModemReplyKind::Value, "1,1,0,0,0"},
        {"AT+CCLK?\r\r\n+CCLK: \"20/01/25,10:34:56+32\"\r\n\r\nOK\r\n", ModemReplyKind::Value,
         "AT+CCLK?\r\r\n+CCLK: \"20/01/25,10:34:56+32\"\r\n\r\nOK\r\n"},
        // Replies nobody waits for: a reading, a mode command, an unknown command, a deletion.
        {"AT+CMGR=16\r\r\n+CMGR: 0,,23\r\n0891\r\n\r\nOK\r\n", ModemReplyKind::Dropped, ""},
        {"AT+CSMS?\r\r\n+CSMS: 0,1,1,1\r\n\r\nOK\r\n", ModemReplyKind::Dropped, ""},
        {"AT+CMGD=3\r\r\nOK\r\n", ModemReplyKind::Dropped, ""},
    };
    for (const Case& c : cases) {
        ModemReplyReader reader;
        const auto replies = feedAll(reader, c.reply);
        // Nothing is recognised before the reply's last byte.
        ASSERT_EQ(1u, replies.size()) << c.reply;
        EXPECT_EQ(c.kind, replies[0].kind) << c.reply;
        EXPECT_EQ(c.value, replies[0].text) << c.reply;
        EXPECT_TRUE(reader.buffer().empty());
    }
}

TEST(ModemReplies, SendAndListExchanges)
{
    ModemReplyReader reader;
    // The prompt, then the confirmation.
    auto replies = feedAll(reader, "AT+CMGS=19\r\r\n> \r\n> ");
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(ModemReplyKind::Dropped, replies[0].kind);
    replies = feedAll(reader, "0011000D91\x1A\r\n+CMGS: 12\r\n\r\nOK\r\n");
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(ModemReplyKind::SendReply, replies[0].kind);
    EXPECT_NE(std::string::npos, replies[0].text.find("+CMGS: 12"));
    // A refused PDU: its echo, ERROR and the prompt sign.
    replies = feedAll(reader, "> 0011000D91\x1A\r\nERROR\r\n", "0011000D91");
    ASSERT_EQ(1u, replies.size());
    EXPECT_TRUE(replies[0].refused);
    // A listing comes whole.
    const std::string listing = "AT+CMGL=4\r\r\n+CMGL: 1,0,,23\r\n0891683108200505F0040D91683118325476F8000802105201436523\r\n\r\nOK\r\n";
    replies = feedAll(reader, listing);
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(ModemReplyKind::ListReply, replies[0].kind);
    EXPECT_EQ(listing, replies[0].text);
}

TEST(ModemReplies, ErrorsAndNotices)
{
    ModemReplyReader reader;
    // An extended error completes nothing: it stays and leads the next reply's text.
    EXPECT_TRUE(feedAll(reader, "\r\n+CME ERROR: 10\r\n").empty());
    auto replies = feedAll(reader, "AT+CCID\r\r\n89860012\r\n\r\nOK\r\n");
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ("\r\n+CME ERROR: 10\r\nAT+CCID\r\r\n89860012\r\n\r\nOK\r\n", replies[0].text);
    // Left in front of a query's echo, it does not spoil the value.
    EXPECT_TRUE(feedAll(reader, "\r\n+CME ERROR: 8,3\r\n").empty());
    replies = feedAll(reader, "AT+CSCA?\r\r\n+CSCA: \"+8613800100500\",145\r\n\r\nOK\r\n");
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ("8613800100500", replies[0].text);
    // Two new-message notices before a reply: two beeps, not one per byte.
    replies = feedAll(reader, "\r\n+CMTI: \"SM\",3\r\n\r\n+CMTI: \"SM\",4\r\nAT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
    int beeps = 0;
    for (const ModemReply& r : replies) beeps += r.newMessage ? 1 : 0;
    EXPECT_EQ(1, beeps);  // both notices are already in the buffer when "OK" arrives
    EXPECT_EQ(ModemReplyKind::Value, replies.back().kind);
    EXPECT_EQ("20", replies.back().text);
    ModemReplyReader second;
    replies = feedAll(second, "+CMTI: \"SM\",3\r\nAT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n+CMTI: \"SM\",4\r\nAT+CSQ\r\r\n+CSQ: 21,99\r\n\r\nOK\r\n");
    beeps = 0;
    for (const ModemReply& r : replies) beeps += r.newMessage ? 1 : 0;
    EXPECT_EQ(2, beeps);
    // A zero byte adds nothing; GBK bytes come one by one.
    ModemReplyReader third;
    feedAll(third, std::string("A\0\xB6\xCC", 4));
    EXPECT_EQ("A\xB6\xCC", third.buffer());
}

TEST(ModemReplies, TheBufferIsBounded)
{
    ModemReplyReader reader;
    const std::string noise(ModemReplyReader::kBufferLimit + 1000, 'x');
    EXPECT_TRUE(feedAll(reader, noise).empty());
    EXPECT_LE(reader.buffer().size(), ModemReplyReader::kBufferLimit);
    const auto replies = feedAll(reader, "AT+CSQ\r\r\n+CSQ: 9,99\r\n\r\nOK\r\n");
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ("9", replies[0].text);
}
