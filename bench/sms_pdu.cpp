// The modem's SMS coding: every message sent is encoded and every listing decoded on the modem's
// thread, so it must cost little more than copying the PDUs as hex.
#include "messaging/smspdu.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace messaging;

constexpr int kMessages = 10000;

std::string chinese(int characters)
{
    static const std::string kCharacters[] = {"维", "修", "单", "已", "完", "工", "请", "取", "机", "谢"};
    std::string text;
    for (int i = 0; i < characters; ++i) text += kCharacters[i % 10];
    return text;
}

std::u16string latin(int characters)
{
    std::u16string text;
    for (int i = 0; i < characters; ++i) text += static_cast<char16_t>(u'a' + i % 26);
    return text;
}

// Four kinds of message in turn: short Chinese and 70 characters of Chinese through the send path,
// 7-bit ASCII, and a long 7-bit text as a concatenated message.
struct Message {
    std::string gbk;
    std::u16string text;
    int kind;
};

const std::vector<Message>& messages()
{
    static const std::vector<Message> all = [] {
        std::vector<Message> out;
        for (int i = 0; i < kMessages; ++i) {
            const int kind = i % 4;
            Message m{kind == 0 ? "您好，机器修好了" : kind == 1 ? chinese(70) : "", {}, kind};
            if (kind == 2) m.text = latin(120);
            if (kind == 3) m.text = latin(400);
            out.push_back(std::move(m));
        }
        return out;
    }();
    return all;
}

// The PDUs of one message: the Chinese ones through the send path, the 7-bit ones as received.
std::vector<std::string> encodeMessage(const Message& m)
{
    std::vector<std::string> hexes;
    if (m.kind < 2) {
        SmsRecord sms;
        sms.phone = "13812345678";
        sms.text = m.gbk;
        std::string centre = "8610987654321";
        for (SmsPduPart& part : encodeSmsParts(sms, centre, "")) hexes.push_back(std::move(part.pdu));
        return hexes;
    }
    SmsPdu whole;
    whole.deliver = true;
    whole.address = "8613812345678";
    whole.addressType = 0x91;
    whole.timestamp = "20105201436523";
    whole.coding = SmsCoding::Gsm7;
    whole.text = m.text;
    for (const SmsPdu& part : splitConcatenated(std::move(whole), 42, false)) hexes.push_back(encodePdu(part));
    return hexes;
}

// Encodes one message and decodes every PDU back to the form its text came in (GBK through the
// receive path, UCS-2 units through the codec); returns the PDUs' hex characters.
std::size_t roundTrip(const Message& m)
{
    std::size_t size = 0;
    for (const std::string& hex : encodeMessage(m)) {
        if (m.kind < 2)
            benchmark::DoNotOptimize(decodeSmsPdu(hex));
        else
            benchmark::DoNotOptimize(decodePdu(hex));
        size += hex.size();
    }
    return size;
}

void BM_SmsEncodeDecode(benchmark::State& state)
{
    for (auto _ : state)
        for (const Message& m : messages()) benchmark::DoNotOptimize(roundTrip(m));
}
BENCHMARK(BM_SmsEncodeDecode)->Unit(benchmark::kMillisecond);

// The same PDUs as octets, each turned into new hex text through a 16-entry table and parsed back
// into new bytes.
void BM_HexBytesLoop(benchmark::State& state)
{
    std::vector<std::vector<std::uint8_t>> pdus;
    for (const Message& m : messages()) {
        for (const std::string& hex : encodeMessage(m)) {
            std::vector<std::uint8_t> bytes;
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
            pdus.push_back(std::move(bytes));
        }
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (auto _ : state) {
        for (const std::vector<std::uint8_t>& pdu : pdus) {
            std::string hex;
            for (std::uint8_t b : pdu) {
                hex += kHex[b >> 4];
                hex += kHex[b & 0xF];
            }
            std::vector<std::uint8_t> back;
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
                auto value = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
                back.push_back(static_cast<std::uint8_t>(value(hex[i]) << 4 | value(hex[i + 1])));
            }
            benchmark::DoNotOptimize(back);
        }
    }
}
BENCHMARK(BM_HexBytesLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter::initialize(argc, argv);
    // The messages and the code-page tables are made once, before either side is timed.
    for (const Message& m : messages()) benchmark::DoNotOptimize(roundTrip(m));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("10,000 SMS encoded and decoded / hex loop", "BM_SmsEncodeDecode", "BM_HexBytesLoop", 2.0);
    benchmark::Shutdown();
    return 0;
}
