// The web service's replies as the SMS windows read them: numbers only in plain decimal form and
// within range, whatever else the reply holds.
#include "messaging/cloudreplies.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

using namespace messaging;

// A number here is an optional sign and digits with at most one point, which may lead or trail:
// ".5" is 0.5 and "5." is 5. Blanks around it are dropped, but a tab or line feed is not, and
// exponents, hex and the names of infinities are refused. There is no upper limit at this level:
// twenty nines come back as 1e20, the nearest double, so range is for the callers to check.
TEST(CloudReplies, OnlyPlainDecimalsAreNumbers)
{
    struct Case {
        const char* text;
        // An empty optional means the text was refused, which keeps it apart from a real 0.
        std::optional<double> value;
    } cases[] = {
        {"10", 10},     {" 42 ", 42},   {"+7", 7},        {"-3", -3},          {"12.5", 12.5}, {".5", 0.5},
        {"5.", 5},      {"007", 7},     {"nan", {}},      {"NaN", {}},         {"inf", {}},    {"-infinity", {}},
        {"0x1F", {}},   {"1e20", {}},   {"1E3", {}},      {"", {}},            {" ", {}},      {"-", {}},
        {".", {}},      {"12abc", {}},  {"1 2", {}},      {"1,000", {}},       {"很多", {}},    {"\t5", {}},
        {"5\n", {}},    {"--5", {}},    {"99999999999999999999", 1e20},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, readDecimal(c.text)) << c.text;
}

// The id may come as a JSON string or a number and loses its fraction: "42.9" gives 42, while
// "0.5" gives 0. 2147483647 is the last id that fits an int; one more gives 0, as a negative one
// does.
TEST(CloudReplies, CallLogIdOfACallerShowReply)
{
    struct Case {
        const char* reply;
        // 0 stands for a reply with code 200 but no usable id, -1 for a refused, empty or
        // unparsable reply.
        int id;
    } cases[] = {
        {R"({"code":"200","data":[{"id":"42"}]})", 42},
        {R"({"code":"200","data":[{"id":"42.9"}]})", 42},
        {R"({"code":"200","data":[{"id":42}]})", 42},
        {R"({"code":"200","data":[{"id":"2147483647"}]})", 2147483647},
        {R"({"code":"200","data":[{"id":"2147483648"}]})", 0},
        {R"({"code":"200","data":[{"id":"1e20"}]})", 0},
        {R"({"code":"200","data":[{"id":1e20}]})", 0},
        {R"({"code":"200","data":[{"id":"0x1F"}]})", 0},
        {R"({"code":"200","data":[{"id":"nan"}]})", 0},
        {R"({"code":"200","data":[{"id":"-5"}]})", 0},
        {R"({"code":"200","data":[{"id":"0.5"}]})", 0},
        {R"({"code":"200","data":[{}]})", 0},
        {R"({"code":"200","data":[]})", 0},
        {R"({"code":"200"})", 0},
        {R"({"code":"500","data":[{"id":"42"}]})", -1},
        {"", -1},
        {"{not json", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.id, callLogIdFromReply(c.reply)) << c.reply;
}

// The caption repeats the count as received, even when it is unreadable, while the box and the
// send lock follow its numeric value. So "0.00000001" is shown in full yet counts as used up, and
// 9.5 still sends but brings the low-credit warning that 10 does not.
TEST(CloudReplies, CreditOfABalanceReply)
{
    // The L in the link is the second argument given to balanceFromReply below.
    const std::string used = "您的短信数量用尽，不能发短信了，请尽快<a msg=L>充值</a>！";
    const std::string low = " 您的可发短信数量不多了，请尽快<a msg=L>充值</a>！";
    struct Case {
        const char* reply;
        std::string captionTail;
        std::string box;
        bool disabled;
    } cases[] = {
        {R"({"code":"200","data":["10"]})", "    您还可以发短信条数：10 条", "还可以发 10 条。", false},
        {R"({"code":"200","data":["9.5"]})", "    您还可以发短信条数：9.5 条", low, false},
        {R"({"code":"200","data":["0"]})", "    您还可以发短信条数：0 条", used, true},
        {R"({"code":"200","data":["0.00000001"]})", "    您还可以发短信条数：0.00000001 条", used, true},
        // A count that is no number, or none a shop could hold, leaves nothing to send.
        {R"({"code":"200","data":["nan"]})", "    您还可以发短信条数：nan 条", used, true},
        {R"({"code":"200","data":["inf"]})", "    您还可以发短信条数：inf 条", used, true},
        {R"({"code":"200","data":["0x1F"]})", "    您还可以发短信条数：0x1F 条", used, true},
        {R"({"code":"200","data":["1e20"]})", "    您还可以发短信条数：1e20 条", used, true},
        {R"({"code":"200","data":["99999999999"]})", "    您还可以发短信条数：99999999999 条", used, true},
        {R"({"code":"200","data":["-5"]})", "    您还可以发短信条数：-5 条", used, true},
        {R"({"code":"200","data":["<b>9</b>"]})", "    您还可以发短信条数：<b>9</b> 条", used, true},
        {R"({"code":"401","message":"帐号错误"})", "帐号错误", "", true},
        {"", "", "", true},
    };
    for (const Case& c : cases) {
        const CloudBalance b = balanceFromReply(c.reply, "L");
        // Set even for an empty or refused reply, so it does not tell whether a credit was read.
        EXPECT_TRUE(b.asked);
        EXPECT_EQ(c.captionTail, b.captionTail) << c.reply;
        EXPECT_EQ(c.box, b.boxHtml) << c.reply;
        EXPECT_EQ(c.disabled, b.disableSend) << c.reply;
    }
}

// An empty result means the message was accepted; otherwise it is the text to show, either the
// service's own message or a fixed one when no reply came.
TEST(CloudReplies, SendReplies)
{
    EXPECT_EQ("", sendRefusalFromReply(R"({"code":"200"})"));
    EXPECT_EQ("余额不足", sendRefusalFromReply(R"({"code":"400","message":"余额不足"})"));
    EXPECT_EQ("短信未发送：短信服务没有应答。", sendRefusalFromReply(""));
}

TEST(CloudReplies, DamagedRepliesAreReadSafely)
{
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    const std::string base = R"({"code":"200","data":[{"id":"123.45"}],"message":"x"})";
    for (int i = 0; i < 2000; ++i) {
        std::string reply = base;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // The remainder needs a non-empty reply and keeps the position inside it, where erase
            // and insert cannot throw; erase clips a count that runs past the end.
            const std::size_t at = random() % reply.size();
            switch (random() % 3) {
            case 0: reply[at] = static_cast<char>(random() % 256); break;
            case 1: reply.erase(at, 1 + random() % 3); break;
            default: reply.insert(at, 1, static_cast<char>(random() % 256)); break;
            }
            if (reply.empty()) reply = "{";
        }
        const int id = callLogIdFromReply(reply);
        // Damage may turn the id into another valid number, so only the lower bound can be
        // checked. The two calls after it need only return.
        EXPECT_GE(id, -1);
        balanceFromReply(reply, "L");
        readDecimal(reply);
    }
}
