#include "messaging/modemreplies.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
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

namespace {

// The reply rules as plain searches of the whole buffer at every byte: the model the reader, which
// keeps what it has seen, must answer exactly as.
class SearchingReader {
public:
    ModemReply feed(char byte, std::string_view pdu)
    {
        ModemReply reply;
        if (byte == '\0') return reply;
        if (buffer_.size() >= ModemReplyReader::kBufferLimit) {
            buffer_.erase(0, buffer_.size() - ModemReplyReader::kBufferLimit / 2);
            beeped_ = count("+CMTI:");
        }
        buffer_ += byte;
        auto take = [&](ModemReplyKind kind, std::string text) {
            reply.kind = kind;
            reply.text = std::move(text);
            buffer_.clear();
            beeped_ = 0;
            return reply;
        };
        const bool complete = holds("OK\r\n") || holds("ERROR\r\n");
        if (holds("CMGS:") && holds("OK\r\n")) return take(ModemReplyKind::SendReply, buffer_);
        if (holds("AT+CMGS=") && holds("> \r\n> ")) return take(ModemReplyKind::Dropped, {});
        if (holds(pdu) && holds("ERROR\r\n") && holds(">")) {
            reply.refused = true;
            return take(ModemReplyKind::Dropped, {});
        }
        if (holds("AT+CMGL=") && complete) return take(ModemReplyKind::ListReply, buffer_);
        if (holds("AT+CMGR=") && complete) return take(ModemReplyKind::Dropped, {});
        if (holds("+CMTI:") && holds(",") && holds("OK") && count("+CMTI:") > beeped_) {
            reply.newMessage = true;
            beeped_ = count("+CMTI:");
        }
        if (holds("AT+CMGD=") && holds("OK\r\n")) return take(ModemReplyKind::Dropped, {});
        if (!complete) return reply;
        const std::string_view b = buffer_;
        auto from = [&](std::string_view command) { return b.substr(b.find(command)); };
        auto value = [&](std::string_view command, std::string text) {
            reply.command = std::string(command);
            return take(ModemReplyKind::Value, std::move(text));
        };
        if (holds("AT+CSCA?")) return value("AT+CSCA?", centreFromReply(from("AT+CSCA?")));
        if (holds("AT+CGMI")) return value("AT+CGMI", textFromReply(from("AT+CGMI"), "AT+CGMI"));
        if (holds("AT+CGMM")) return value("AT+CGMM", textFromReply(from("AT+CGMM"), "AT+CGMM"));
        if (holds("AT+CMGF?")) return value("AT+CMGF?", modeFromReply(from("AT+CMGF?")));
        if (holds("AT+CSQ")) return value("AT+CSQ", signalFromReply(from("AT+CSQ")));
        if (holds("AT+CNMI?")) return value("AT+CNMI?", indicationFromReply(from("AT+CNMI?")));
        for (std::string_view raw : {"AT+CCLK?", "AT+CGSN", "AT+CBC", "AT+CPMS?", "AT+COPS?", "AT+CSCS?", "AT+CCID"})
            if (holds(raw)) return value(raw, buffer_);
        return take(ModemReplyKind::Dropped, {});
    }

private:
    bool holds(std::string_view part) const { return buffer_.find(part) != std::string::npos; }
    std::size_t count(std::string_view part) const
    {
        std::size_t n = 0;
        for (std::size_t at = buffer_.find(part); at != std::string::npos; at = buffer_.find(part, at + part.size())) ++n;
        return n;
    }

    std::string buffer_;
    std::size_t beeped_ = 0;
};

}  // namespace

// Random streams of the modem's words, cut anywhere, with the PDU being sent changing between
// them: every byte answers as the plain search of the whole buffer does.
TEST(ModemReplies, KeptTextsAnswerAsSearchingTheWholeBuffer)
{
    const std::vector<std::string> words = {
        "OK\r\n", "ERROR\r\n", "OK", "\r\n", "AT+CMGS=23\r", "> ", "> \r\n> ", ">", "CMGS: 12", "AT+CMGL=4\r",
        "AT+CMGR=1\r", "AT+CMGD=1\r", "+CMTI: \"SM\",3\r\n", "+CMT", "I:", ",", "AT+CSCA?\r", "+CSCA: \"+8613800\",145",
        "AT+CGMI\r", "AT+CGMM\r", "AT+CMGF?\r", "+CMGF: 0", "AT+CSQ\r", "+CSQ: 9,99", "AT+CNMI?\r", "+CNMI: 2,1",
        "AT+CCLK?\r", "AT+CBC\r", "AT+CCID\r", "0891683108", "x", std::string(1, '\0'), "AT+C", "SQ", "ERR", "OR\r\n"};
    const std::vector<std::string> pdus = {"", "x", "0891683108", "0011000D91"};
    std::mt19937 random(20261215);
    for (int stream = 0; stream < 300; ++stream) {
        ModemReplyReader reader;
        SearchingReader model;
        std::string pdu = pdus[random() % pdus.size()];
        for (int w = 0; w < 60; ++w) {
            if (random() % 10 == 0) pdu = pdus[random() % pdus.size()];
            for (char c : words[random() % words.size()]) {
                const ModemReply got = reader.feed(c, pdu), want = model.feed(c, pdu);
                ASSERT_EQ(static_cast<int>(want.kind), static_cast<int>(got.kind)) << stream << " " << w;
                ASSERT_EQ(want.text, got.text) << stream << " " << w;
                ASSERT_EQ(want.command, got.command) << stream << " " << w;
                ASSERT_EQ(want.refused, got.refused) << stream << " " << w;
                ASSERT_EQ(want.newMessage, got.newMessage) << stream << " " << w;
            }
        }
    }
}

// Past the buffer's bound, what is left after the cut is searched once more: the notices that came
// after the cut still beep (at the "OK"), and the query's echo, whole only at the end, gives its value.
TEST(ModemReplies, TextsLeftAfterTheCutAreKnownAgain)
{
    ModemReplyReader reader;
    std::string noise;
    while (noise.size() < ModemReplyReader::kBufferLimit + 5000) noise += "+CMTI: \"SM\",7\r\nAT+C";
    const auto replies = feedAll(reader, noise + "SQ\r\r\n+CSQ: 9,99\r\n\r\nOK\r\n");
    ASSERT_EQ(2u, replies.size());
    EXPECT_EQ(ModemReplyKind::None, replies[0].kind);
    EXPECT_TRUE(replies[0].newMessage);
    EXPECT_EQ(ModemReplyKind::Value, replies[1].kind);
    EXPECT_EQ("9", replies[1].text);
    EXPECT_EQ("AT+CSQ", replies[1].command);
    EXPECT_FALSE(replies[1].newMessage);
    EXPECT_TRUE(reader.buffer().empty());
}
