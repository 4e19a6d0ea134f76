#include "messaging/gsmalphabet.h"
#include "messaging/smspdu.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

using namespace messaging;

namespace {

const std::string kTpduOk = "11000D91682143658709F100080004004F004B";

SmsRecord outgoing(std::string phone, std::string text)
{
    SmsRecord sms;
    sms.phone = std::move(phone);
    sms.text = std::move(text);
    return sms;
}

std::string repeat(std::string_view piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The user-data length octet of a PDU written by the send path with a "00" centre.
std::string userDataLength(const SmsPduPart& part) { return part.pdu.substr(30, 2); }

}  // namespace

TEST(SmsSendPdu, TheThreeLayoutsOfOneMessage)
{
    struct Case {
        std::string centre;
        std::string maker;
        std::string pdu;
        std::string centreAfter;
    };
    const Case cases[] = {
        {"8610987654321", "SIEMENS", "0891680189674523F1" + kTpduOk, "8610987654321"},
        {"10987654321", "", "0891680189674523F1" + kTpduOk, "8610987654321"},  // the centre gains 86 too
        {"", "", "00" + kTpduOk, ""},
        // What a busy or failed centre question answers is no number: the modem's own centre is used.
        {"设备忙，请稍候再试。", "", "00" + kTpduOk, "设备忙，请稍候再试。"},
        {"ERROR", "", "00" + kTpduOk, "ERROR"},
        {"8610987654321", "WaveCom Wireless", kTpduOk, "8610987654321"},
    };
    for (const Case& c : cases) {
        SmsRecord sms = outgoing("12345678901", "OK");
        std::string centre = c.centre;
        const std::vector<SmsPduPart> parts = encodeSmsParts(sms, centre, c.maker);
        ASSERT_EQ(1u, parts.size());
        EXPECT_EQ(c.pdu, parts[0].pdu) << c.centre << " / " << c.maker;
        EXPECT_EQ("19", parts[0].cmgsLength);
        EXPECT_EQ("OK", parts[0].partText);
        EXPECT_EQ(0, sms.isSplit);
        EXPECT_EQ("8612345678901", sms.phone);
        EXPECT_EQ(c.centreAfter, centre);
    }
}

TEST(SmsSendPdu, Destinations)
{
    struct Case {
        std::string phone;
        std::string tpduStart;  // through the address field
        std::string cmgsLength;
        std::string phoneAfter;
    };
    const Case cases[] = {
        {"10086", "1100058101 80F6", "15", "10086"},
        {"8613812345678", "11000D91683118325476F8", "19", "8613812345678"},
        {"+8613812345678", "11000D91683118325476F8", "19", "8613812345678"},
        {"1234567890", "11000A812143658709 ", "17", "1234567890"},
        {"12", "11000081", "12", "12"},
    };
    for (const Case& c : cases) {
        SmsRecord sms = outgoing(c.phone, "OK");
        std::string centre;
        const auto parts = encodeSmsParts(sms, centre, "");
        std::string expected = c.tpduStart;
        expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
        EXPECT_EQ("00" + expected + "00080004004F004B", parts.at(0).pdu) << c.phone;
        EXPECT_EQ(c.cmgsLength, parts[0].cmgsLength) << c.phone;
        EXPECT_EQ(c.phoneAfter, sms.phone);
    }
    // Not a number: nothing is ever written for it.
    for (const std::string phone : {"138-1234-5678", "", "王先生", "+"}) {
        SmsRecord sms = outgoing(phone, repeat("短", 71));
        std::string centre = "8610987654321";
        const auto parts = encodeSmsParts(sms, centre, "");
        ASSERT_EQ(2u, parts.size()) << phone;
        for (const SmsPduPart& part : parts) {
            EXPECT_EQ("", part.pdu);
            EXPECT_EQ("", part.cmgsLength);
        }
        EXPECT_EQ(repeat("短", 70), parts[0].partText);
    }
}

TEST(SmsSendPdu, LongTextsGoAsIndependentSeventyCharacterMessages)
{
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const std::string seventy = repeat("维", 70);
    const Case cases[] = {
        {seventy, {seventy}},
        {seventy + "a", {seventy, "a"}},
        {repeat("a", 150), {repeat("a", 70), repeat("a", 70), repeat("a", 10)}},
        // The 70th character is a two-byte one: it stays whole in the first piece.
        {repeat("a", 69) + "修" + "好了", {repeat("a", 69) + "修", "好了"}},
        // Blanks around a long text are dropped before it is cut; a short text is sent as typed.
        {"  " + seventy + "b  ", {seventy, "b"}},
        {"  OK  ", {"  OK  "}},
    };
    for (const Case& c : cases) {
        SmsRecord sms = outgoing("13812345678", c.text);
        std::string centre = "8610987654321";
        const auto parts = encodeSmsParts(sms, centre, "");
        ASSERT_EQ(c.pieces.size(), parts.size());
        EXPECT_EQ(c.pieces.size() > 1 ? 1 : 0, sms.isSplit);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(c.pieces[i], parts[i].partText);
            // No user-data header: every piece is a message of its own, told by first octet 11.
            EXPECT_EQ("11", parts[i].pdu.substr(18, 2));
            const std::optional<SmsPdu> back = decodePdu(parts[i].pdu);
            ASSERT_TRUE(back);
            EXPECT_FALSE(back->concat);
            EXPECT_EQ(SmsCoding::Ucs2, back->coding);
        }
    }
    SmsRecord sms = outgoing("13812345678", seventy);
    std::string centre;
    EXPECT_EQ("8C", userDataLength(encodeSmsParts(sms, centre, "").at(0)));

    // More than 70 blanks trim to nothing: one part that is never written, so the send ends as failed.
    for (const std::string& blanks : {repeat(" ", 71), repeat("　", 71) + " "}) {
        SmsRecord empty = outgoing("13812345678", blanks);
        std::string c = "8610987654321";
        const auto parts = encodeSmsParts(empty, c, "");
        ASSERT_EQ(1u, parts.size());
        EXPECT_EQ("", parts[0].pdu);
    }
}

TEST(SmsSendPdu, EveryCharacterIsFourHexDigits)
{
    EXPECT_EQ("004F004B", gbkToUcs2Hex("OK"));
    EXPECT_EQ("000D000A", gbkToUcs2Hex("\r\n"));
    EXPECT_EQ("77ED4FE1", gbkToUcs2Hex("短信"));
    EXPECT_EQ("4E02", gbkToUcs2Hex("\x81\x40"));  // only in GBK, not in GB2312
    EXPECT_EQ("20AC", gbkToUcs2Hex("\x80"));
    EXPECT_EQ("003F", gbkToUcs2Hex("\xFF"));
    std::string number = "12345678901";
    EXPECT_EQ("682143658709F1", formatPhoneSemiOctets(number));
    EXPECT_EQ("8612345678901", number);
    number = "10086";
    EXPECT_EQ("0180F6", formatPhoneSemiOctets(number));
}

TEST(SmsReceivedPdu, FieldsOfADeliveredMessage)
{
    struct Case {
        std::string pdu;
        std::string phone;
        std::string text;
        std::string time;
    };
    const Case cases[] = {
        // 13 digits, UCS-2.
        {"0891683108200505F0" "040D91683118325476F8" "0008" "02105201436523" "04004F004B", "8613812345678", "OK",
         "2020-01-25 10:34:56"},
        // 10 digits with no filler: the fields after it are read at the right place; 7-bit.
        {"0891683108200505F0" "040A812143658709" "0000" "02105201436523" "05E8329BFD06", "1234567890", "hello",
         "2020-01-25 10:34:56"},
        // The well-known ten-character example, with a centre of 11 digits.
        {"07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37", "27838890001", "hellohello",
         "2099-03-29 15:16:59"},
        // A flash message (class 0) in UCS-2 is still UCS-2.
        {"0891683108200505F0" "040D91683118325476F8" "0018" "02105201436523" "04004F004B", "8613812345678", "OK",
         "2020-01-25 10:34:56"},
        // 8-bit data.
        {"00" "0405810180F6" "0004" "02105201436523" "024F4B", "10086", "OK", "2020-01-25 10:34:56"},
        // Characters GBK has no form for keep their code points, readable, never a "?" of their own.
        {"0891683108200505F0" "040D91683118325476F8" "0008" "02105201436523" "0A738BD83DDE00D55C003F", "8613812345678",
         "王[U+1F600][U+D55C]?", "2020-01-25 10:34:56"},
        // An alphanumeric sender ("Design@Home" in the published example).
        {"00" "0414D0C4F23C7D760390EF7619" "0000" "02105201436523" "02C834", "Design@Home", "Hi",
         "2020-01-25 10:34:56"},
    };
    for (const Case& c : cases) {
        const std::optional<SmsRecord> record = decodeSmsPdu(c.pdu);
        ASSERT_TRUE(record) << c.pdu;
        EXPECT_EQ(c.phone, record->phone) << c.pdu;
        EXPECT_EQ(c.text, record->text) << c.pdu;
        EXPECT_EQ(c.time, record->time) << c.pdu;
    }
}

TEST(SmsReceivedPdu, SevenBitTextReadsTheGsmAlphabetForTheSeptetsGiven)
{
    // "@$_" are GSM 00, 02, 11; seven septets fill seven octets with one spare zero septet that
    // is no character; extension characters come through their escape.
    const std::u16string texts[] = {u"@$_", u"1234567", u"a[b]{c}~\\|^\u20AC", u"\u00E9t\u00E9 \u00A3 \u00A5"};
    for (const std::u16string& text : texts) {
        SmsPdu pdu;
        pdu.deliver = true;
        pdu.address = "10086";
        pdu.timestamp = "20105201436523";
        pdu.coding = SmsCoding::Gsm7;
        pdu.text = text;
        const std::string hex = encodePdu(pdu);
        ASSERT_FALSE(hex.empty());
        const std::optional<SmsPdu> back = decodePdu(hex);
        ASSERT_TRUE(back);
        EXPECT_EQ(text, back->text);
    }
    EXPECT_EQ("@$_", decodeSmsPdu("00" "0405810180F6" "0000" "02105201436523" "03004104")->text);
    // Seven octets hold eight septets, but the length says seven: no fill character.
    const auto seven = decodeSmsPdu("00" "0405810180F6" "0000" "02105201436523" "0731D98C56B3DD00");
    ASSERT_TRUE(seven);
    EXPECT_EQ("1234567", seven->text);
    // The published packing of "hellohello".
    SmsPdu hello;
    hello.coding = SmsCoding::Gsm7;
    hello.text = u"hellohello";
    hello.address = "10086";
    EXPECT_NE(std::string::npos, encodePdu(hello).find("0AE8329BFD4697D9EC37"));
}

TEST(SmsReceivedPdu, UnreadableInputGivesNothing)
{
    const std::string good = "0891683108200505F0040D91683118325476F8000802105201436523" "04004F004B";
    ASSERT_TRUE(decodeSmsPdu(good));
    const std::string bad[] = {
        "", "08", "zz", good.substr(0, good.size() - 2),  // user data cut short
        good.substr(0, 30),                                // cut inside the address
        "0891683108200505F0" "02" + good.substr(20),        // a status report, not a message
        "0891683108200505F0" "04FF91" + good.substr(24),     // an address longer than the PDU
        "0891683108200505F0040D91683118325476F8000802105201436523" "FF004F",  // length beyond the data
    };
    for (const std::string& hex : bad) EXPECT_FALSE(decodeSmsPdu(hex)) << hex;
}

// Hex digits of either case are read; a character that is not one, high or low in its pair, refuses
// the PDU.
TEST(SmsReceivedPdu, HexDigitsOfEitherCaseAndNothingElse)
{
    const std::string good = "0891683108200505F0040D91683118325476F8000802105201436523" "04004F004B";
    std::string lower = good;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    const auto upperRead = decodeSmsPdu(good), lowerRead = decodeSmsPdu(lower);
    ASSERT_TRUE(upperRead && lowerRead);
    EXPECT_EQ(upperRead->phone, lowerRead->phone);
    EXPECT_EQ("OK", lowerRead->text);
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{17}, good.size() - 2, good.size() - 1})
        for (const char c : {'G', 'g', ':', '/', '@', '`', ' ', '\0'}) {
            std::string hex = good;
            hex[at] = c;
            EXPECT_FALSE(decodePdu(hex)) << at << " " << static_cast<int>(c);
        }
}

// The fields the codec writes, with the stamp filled or cut to 14 digits, an odd centre, 8-bit and
// UCS-2 data, and the TPDU's octet count beside each.
TEST(SmsCodec, FieldsAtTheirSizes)
{
    struct Case {
        SmsPdu pdu;
        std::string hex;
        std::size_t tpdu;
    };
    const Case cases[] = {
        {{.deliver = true, .hasCentreField = true, .centre = "", .address = "10086", .addressType = 0x81,
          .timestamp = "2010520143", .coding = SmsCoding::Data8, .text = u"AB", .concat = std::nullopt},
         "00" "04" "0581" "0180F6" "00" "04" "02012510340000" "02" "4142", 18},
        {{.deliver = true, .hasCentreField = false, .centre = "", .address = "8613812345678", .addressType = 0x91,
          .timestamp = "201052014365239999", .coding = SmsCoding::Ucs2, .text = u"\u77ED", .concat = std::nullopt},
         "04" "0D91" "683118325476F8" "00" "08" "02012510345632" "02" "77ED", 22},
        {{.deliver = false, .hasCentreField = true, .centre = "8613800200500", .address = "10086", .addressType = 0x81,
          .timestamp = "", .coding = SmsCoding::Gsm7, .text = u"hi", .concat = std::nullopt},
         "0891683108200005F0" "1100" "0581" "0180F6" "00" "00" "00" "02" "E834", 13},
    };
    for (const Case& c : cases) {
        const SmsPdu& pdu = c.pdu;
        std::size_t tpdu = 0;
        EXPECT_EQ(c.hex, encodePdu(pdu, &tpdu)) << pdu.address;
        EXPECT_EQ(c.tpdu, tpdu) << pdu.address;
        const auto back = decodePdu(c.hex, pdu.hasCentreField);
        ASSERT_TRUE(back) << c.hex;
        EXPECT_EQ(pdu.text, back->text);
        EXPECT_EQ(pdu.address, back->address);
    }
}

TEST(SmsConcatenated, PartsCarryTheirHeaderAndJoinBack)
{
    struct Case {
        SmsCoding coding;
        bool sixteenBit;
        std::u16string text;
        std::size_t parts;
        std::string header;  // the user-data header of the first part
    };
    const std::u16string latin(200, u'h');
    std::u16string chinese;
    for (int i = 0; i < 150; ++i) chinese += static_cast<char16_t>(0x4E00 + i);
    // 152 plain septets and an extension character: the escape is never parted from its code.
    const std::u16string edge = std::u16string(152, u'x') + u"\u20AC" + std::u16string(10, u'y');
    const Case cases[] = {
        {SmsCoding::Gsm7, false, latin, 2, "050003" "2A" "02" "01"},
        {SmsCoding::Gsm7, true, latin, 2, "060804" "122A" "02" "01"},
        {SmsCoding::Ucs2, false, chinese, 3, "050003" "2A" "03" "01"},
        {SmsCoding::Ucs2, true, chinese, 3, "060804" "122A" "03" "01"},
        {SmsCoding::Gsm7, false, edge, 2, "050003" "2A" "02" "01"},
    };
    for (const Case& c : cases) {
        SmsPdu whole;
        whole.address = "8613812345678";
        whole.addressType = 0x91;
        whole.coding = c.coding;
        whole.text = c.text;
        const std::vector<SmsPdu> parts = splitConcatenated(whole, c.sixteenBit ? 0x122A : 0x2A, c.sixteenBit);
        ASSERT_EQ(c.parts, parts.size());
        std::u16string joined;
        for (const SmsPdu& part : parts) {
            std::size_t tpdu = 0;
            const std::string hex = encodePdu(part, &tpdu);
            EXPECT_LE(tpdu, 15u + 140u);  // the header octets of a 13-digit destination and at most 140 of user data
            const auto back = decodePdu(hex);
            ASSERT_TRUE(back);
            ASSERT_TRUE(back->concat);
            EXPECT_EQ(part.concat->sequence, back->concat->sequence);
            EXPECT_EQ(c.parts, back->concat->total);
            joined += back->text;
        }
        EXPECT_EQ(c.text, joined);
        EXPECT_NE(std::string::npos, encodePdu(parts[0]).find(c.header));
    }
    // A full 7-bit part: 7 header septets and 153 of text; the text starts after one fill bit
    // ("h" 0x68 shifted by one is D0).
    SmsPdu whole;
    whole.address = "10086";
    whole.coding = SmsCoding::Gsm7;
    whole.text = latin;
    const std::string first = encodePdu(splitConcatenated(whole, 0x2A, false)[0]);
    EXPECT_NE(std::string::npos, first.find("A0" "0500032A0201" "D0"));
    whole.text = edge;
    EXPECT_EQ(edge.substr(0, 152), splitConcatenated(whole, 1, false)[0].text);
}

TEST(SmsListing, EntriesOfAListing)
{
    const std::string unread = "0891683108200505F0040D91683118325476F8000802105201436523" "04004F004B";
    const std::string read = "0891683108200505F0040A812143658709000002105201436523" "05E8329BFD06";
    const std::string listing = "AT+CMGL=4\r\r\n+CMGL: 1,0,,23\r\n" + unread + "\r\n+CMGL: 2,1,,20\r\n" + read + "\r\n\r\nOK\r\n";
    const std::vector<SmsListEntry> entries = splitSmsListing(listing);
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("1", entries[0].index);
    EXPECT_EQ("0", entries[0].status);
    EXPECT_EQ(unread, entries[0].pdu);
    EXPECT_EQ("2", entries[1].index);
    EXPECT_EQ("1", entries[1].status);

    const std::vector<ListedSms> listed = decodeSmsListing(entries);
    ASSERT_EQ(2u, listed.size());
    EXPECT_EQ("OK", listed[0].record.text);
    EXPECT_EQ("1", listed[0].record.index);
    EXPECT_EQ("0", listed[0].record.status);
    EXPECT_EQ(std::vector<std::string>{"1"}, listed[0].indexes);
    EXPECT_EQ("hello", listed[1].record.text);
    EXPECT_EQ("1", listed[1].record.status);

    const std::string nothing[] = {
        "OK\r\n", "AT+CMGL=0\r\r\nOK\r\n", "",
        // Cut short by a time-out: no final OK, so no half PDU is read.
        "AT+CMGL=4\r\r\n+CMGL: 1,0,,23\r\n" + unread.substr(0, 20),
        // A storage index that is no number is neither kept nor deleted.
        "+CMGL: 1;DROP,0,,23\r\n" + unread + "\r\n\r\nOK\r\n",
        "+CMGL: ,0,,23\r\n" + unread + "\r\n\r\nOK\r\n",
    };
    for (const std::string& text : nothing) EXPECT_TRUE(splitSmsListing(text).empty()) << text;
    // An entry that cannot be decoded is left out.
    EXPECT_TRUE(decodeSmsListing({{"5", "0", "0891ZZ"}}).empty());
}

TEST(SmsListing, PartsOfOneMessageJoinInPartOrder)
{
    SmsPdu whole;
    whole.deliver = true;
    whole.address = "8613812345678";
    whole.addressType = 0x91;
    whole.timestamp = "20105201436523";
    whole.coding = SmsCoding::Ucs2;
    for (int i = 0; i < 100; ++i) whole.text += static_cast<char16_t>(0x4E00 + i);
    const auto parts = splitConcatenated(whole, 7, false);
    ASSERT_EQ(2u, parts.size());
    SmsPdu other = whole;
    other.text = u"OK";
    // Listed second part first, with another message between them.
    const std::vector<SmsListEntry> entries = {
        {"3", "0", encodePdu(parts[1])}, {"4", "0", encodePdu(other)}, {"5", "0", encodePdu(parts[0])}};
    const std::vector<ListedSms> listed = decodeSmsListing(entries);
    ASSERT_EQ(2u, listed.size());
    EXPECT_EQ(platform::ucs2UnitsToGbk(whole.text), listed[0].record.text);
    EXPECT_EQ(std::vector<std::string>({"5", "3"}), listed[0].indexes);
    EXPECT_EQ("3", listed[0].record.index);
    EXPECT_EQ("OK", listed[1].record.text);
}

TEST(SmsRoundTrip, RandomTexts)
{
    std::mt19937 random(20261214);
    // GBK texts through the send path: each piece decodes back to itself.
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 200)(random);
        for (int i = 0; i < length; ++i) {
            if (random() % 3 == 0) {
                text += static_cast<char>(0x21 + random() % 94);
            } else {
                text += static_cast<char>(0xB0 + random() % 0x27);  // rows of GB2312 with every cell assigned
                text += static_cast<char>(0xA1 + random() % 0x5E);
            }
        }
        SmsRecord sms = outgoing("13812345678", text);
        std::string centre = "8610987654321";
        std::string joined;
        for (const SmsPduPart& part : encodeSmsParts(sms, centre, "")) {
            const auto back = decodeSmsPdu(part.pdu);
            ASSERT_TRUE(back);
            EXPECT_EQ(part.partText, back->text);
            EXPECT_EQ(std::to_string((part.pdu.size() - 18) / 2), part.cmgsLength);
            joined += back->text;
        }
        if (sms.isSplit == 0) {
            EXPECT_EQ(text, joined);
        }
    }
    // 7-bit texts through the general codec, single and concatenated, 8- and 16-bit references.
    const std::u16string alphabet = u"@$_abcXYZ 0123456789.,!?\n\u00E9\u00C4[]{}\u20AC|~^\\";
    for (int round = 0; round < 200; ++round) {
        SmsPdu whole;
        whole.deliver = round % 2 == 0;
        whole.address = "10086";
        whole.timestamp = "20105201436523";
        whole.coding = SmsCoding::Gsm7;
        const int length = std::uniform_int_distribution<int>(1, 500)(random);
        for (int i = 0; i < length; ++i) whole.text += alphabet[random() % alphabet.size()];
        std::u16string joined;
        for (const SmsPdu& part : splitConcatenated(whole, static_cast<unsigned>(round), round % 4 < 2)) {
            const auto back = decodePdu(encodePdu(part));
            ASSERT_TRUE(back);
            joined += back->text;
        }
        EXPECT_EQ(whole.text, joined);
    }
}

TEST(GsmAlphabet, SeptetsPackAndUnpack)
{
    Octets packed;
    EXPECT_EQ(10u, appendPackedText(u"hellohello", 0, packed));
    EXPECT_EQ((Octets{0xE8, 0x32, 0x9B, 0xFD, 0x46, 0x97, 0xD9, 0xEC, 0x37}), packed);
    EXPECT_EQ(u"hellohello", unpackText(packed, 10));
    EXPECT_EQ(u"lohello", unpackText(packed, 10, 3));
    // More septets asked for than the octets hold: what they hold.
    EXPECT_EQ(u"hellohello", unpackText(packed, 200));
    Octets none;
    EXPECT_EQ(0u, appendPackedText(u"a短", 0, none));
    EXPECT_TRUE(none.empty());
    Octets euro;
    EXPECT_EQ(2u, appendPackedText(u"\u20AC", 0, euro));
    EXPECT_EQ((Octets{0x9B, 0x32}), euro);  // escape 1B, then 65
    // An extension character takes two septets and stays in one part with its escape.
    std::size_t total = 0;
    EXPECT_EQ((std::vector<std::size_t>{0, 1}), septetPartStarts(u"a\u20AC", 2, total));
    EXPECT_EQ(3u, total);
}

// Packing and unpacking against a plain bit-by-bit model, for every fill, for lengths across the
// eight-character groups and the tails, with extension characters and escapes at any place.
TEST(GsmAlphabet, SeptetsMatchABitByBitModel)
{
    struct Character {
        char16_t c;
        std::vector<unsigned> septets;
    };
    const Character characters[] = {
        {u'A', {0x41}}, {u'z', {0x7A}}, {u'0', {0x30}}, {u' ', {0x20}}, {u'@', {0x00}},
        {u'\u00E0', {0x7F}}, {u'\u0394', {0x10}}, {u'\u00A3', {0x01}}, {u'{', {0x1B, 0x28}},
        {u'\u20AC', {0x1B, 0x65}}, {u'|', {0x1B, 0x40}}, {u'\f', {0x1B, 0x0A}},
    };
    // The extension codes read as themselves, when reading starts between an escape and its code.
    const std::pair<unsigned, char16_t> plainCodes[] = {{0x28, u'('}, {0x65, u'e'}, {0x40, u'\u00A1'}, {0x0A, u'\n'}};
    std::mt19937 random(2307);
    for (int fill = 0; fill < 7; ++fill) {
        for (std::size_t length = 0; length <= 40; ++length) {
            // Mostly one-septet characters, so that whole groups of eight occur.
            std::u16string text;
            std::vector<unsigned> septets;
            for (std::size_t i = 0; i < length; ++i) {
                const Character& ch = characters[random() % 4 == 0 ? random() % std::size(characters) : random() % 7];
                text += ch.c;
                septets.insert(septets.end(), ch.septets.begin(), ch.septets.end());
            }
            std::vector<bool> stream(static_cast<std::size_t>(fill), false);
            for (unsigned s : septets)
                for (int b = 0; b < 7; ++b) stream.push_back((s >> b) & 1);
            Octets expected = {0xAA};  // what was there before stays
            for (std::size_t at = 0; at < stream.size(); at += 8) {
                unsigned octet = 0;
                for (std::size_t b = 0; b < 8 && at + b < stream.size(); ++b) octet |= static_cast<unsigned>(stream[at + b]) << b;
                expected += static_cast<std::uint8_t>(octet);
            }
            Octets packed = {0xAA};
            ASSERT_EQ(septets.size(), appendPackedText(text, fill, packed)) << fill << " " << length;
            ASSERT_EQ(expected, packed) << fill << " " << length;

            if (fill != 0) continue;
            // Parts filled greedily, an escape never parted from its code.
            for (const std::size_t room : {2u, 7u, 8u, 9u, 16u, 153u}) {
                std::vector<std::size_t> starts;
                std::size_t used = room;
                for (std::size_t i = 0; i < text.size(); ++i) {
                    const std::size_t cost = (text[i] == u'{' || text[i] == u'\u20AC' || text[i] == u'|' || text[i] == u'\f') ? 2 : 1;
                    if (used + cost > room) {
                        starts.push_back(i);
                        used = 0;
                    }
                    used += cost;
                }
                std::size_t total = 0;
                ASSERT_EQ(starts, septetPartStarts(text, room, total)) << length << " in " << room;
                EXPECT_EQ(septets.size(), total);
            }

            // Read back from every starting septet, as after headers of any length.
            // In a block of its own size, so that the sanitizers see any read past its end.
            const std::vector<std::uint8_t> exact(packed.begin() + 1, packed.end());
            const OctetView view(exact.data(), exact.size());
            for (std::size_t skip = 0; skip <= std::min<std::size_t>(septets.size(), 10); ++skip) {
                std::u16string read;
                for (std::size_t n = skip; n < septets.size(); ++n) {
                    const unsigned s = septets[n];
                    if (s == 0x1B && n + 1 < septets.size()) {
                        const unsigned code = septets[++n];
                        for (const Character& ch : characters)
                            if (ch.septets.size() == 2 && ch.septets[1] == code) read += ch.c;
                        continue;
                    }
                    if (s == 0x1B) break;
                    for (const Character& ch : characters)
                        if (ch.septets.size() == 1 && ch.septets[0] == s) read += ch.c;
                    for (const auto& [code, c] : plainCodes)
                        if (code == s) read += c;
                }
                ASSERT_EQ(read, unpackText(view, septets.size(), skip)) << length << " from " << skip;
            }
        }
    }
    // A character without a 7-bit form inside a group of eight, or in the tail: nothing appended.
    for (const std::u16string& text : {std::u16string(u"abcdefg\u4E2Dhijklmnop"), std::u16string(u"abcdefghij\u4E2D")}) {
        Octets packed = {0x01, 0x02};
        EXPECT_EQ(0u, appendPackedText(text, 3, packed));
        EXPECT_EQ((Octets{0x01, 0x02}), packed);
    }
}

// What the modem sends is read whole or refused, never past its end (run under the sanitizers too).
TEST(SmsReceivedPdu, DamagedInputIsReadSafely)
{
    std::mt19937 random(1214);
    const std::string good = "0891683108200505F0440D91683118325476F8000802105201436523" "0A050003070201004F004B";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int round = 0; round < 5000; ++round) {
        std::string hex = good.substr(0, random() % (good.size() + 1));
        // Flip some digits, or make it up entirely.
        if (round % 3 == 0) {
            hex.assign(random() % 400, '0');
            for (char& c : hex) c = kHex[random() % 16];
        } else {
            for (int k = random() % 4; k > 0 && !hex.empty(); --k) hex[random() % hex.size()] = kHex[random() % 16];
        }
        (void)decodeSmsPdu(hex);
        (void)decodePdu(hex, round % 2 == 0);
        (void)decodeSmsListing(splitSmsListing("+CMGL: 1,0,,9\r\n" + hex + "\r\n\r\nOK\r\n"));
    }
    const auto joined = decodeSmsPdu(good);
    ASSERT_TRUE(joined);
    EXPECT_EQ("OK", joined->text);  // the header of a concatenated part is no text
}
