#pragma once
// SMS PDUs of the GSM modem (SMS-SUBMIT and SMS-DELIVER), as the upper-case hex text AT commands
// carry: the encoding the send path writes, the decoding of received messages and of the modem's
// message listing, and a general codec (GSM 7-bit and UCS-2, concatenated messages) both ways.
#include "messaging/smsrecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace messaging {

// ---- What the send path writes ----

// The semi-octet address field of a number ("F" fills an odd last digit); a number of two
// characters or fewer gives "". An 11-character number gains "86" in front, in place.
std::string formatPhoneSemiOctets(std::string& number);
// Four upper-case hex digits (UCS-2, most significant first) per GBK character.
std::string gbkToUcs2Hex(std::string_view text);
// True when the number, a leading "+" dropped in place, is all digits (and not empty).
bool makeDialable(std::string& number);

// The parts of an outgoing message: one PDU when the text has at most 70 characters, else the
// trimmed text cut into independent 70-character UCS-2 messages without a header, in order; a
// two-byte character is never cut. The destination may gain "86"; `isSplit` is set. A centre that is
// empty or not all digits gives the layout without a centre (the modem uses its own); a maker
// holding "WAVECOM" (any case) the layout without a centre field. A destination that is not
// dialable gives parts with an empty `pdu`: they are never written, and end as failed; so does the
// one part of a text of more than 70 blanks, which trimming leaves empty.
std::vector<SmsPduPart> encodeSmsParts(SmsRecord& sms, std::string& centre, std::string_view maker);

// ---- The general codec ----

enum class SmsCoding { Gsm7, Data8, Ucs2 };

// A part of a concatenated message (its user-data header).
struct SmsConcat {
    unsigned reference = 0;
    bool sixteenBit = false;  // 16-bit reference (IEI 08), else 8-bit (IEI 00)
    unsigned total = 0;
    unsigned sequence = 0;  // from 1
};

struct SmsPdu {
    bool deliver = false;         // SMS-DELIVER (received), else SMS-SUBMIT
    bool hasCentreField = true;   // false: the TPDU alone
    std::string centre;           // digits; "" for an empty centre field
    std::string address;          // digits; for an alphanumeric sender, its text in GBK
    std::uint8_t addressType = 0x81;
    std::string timestamp;        // SMS-DELIVER: the centre's stamp as 14 digits YYMMDDhhmmsszz
    SmsCoding coding = SmsCoding::Ucs2;
    std::u16string text;
    std::optional<SmsConcat> concat;
};

// The hex text; `tpduOctets` receives the octets after the centre field (AT+CMGS's argument).
// A Gsm7 text holding a character without a 7-bit form gives "".
std::string encodePdu(const SmsPdu& pdu, std::size_t* tpduOctets = nullptr);
// The message of a hex PDU (centre field first unless `withCentre` is false); nothing when it is
// not hex, is cut short, or is neither SMS-DELIVER nor SMS-SUBMIT.
std::optional<SmsPdu> decodePdu(std::string_view hex, bool withCentre = true);
// A text too long for one message as concatenated parts with the given reference (7-bit: 153 or
// 152 septets a part, an extension character never split from its escape; UCS-2: 67 or 66
// units); one part without a header when it fits.
std::vector<SmsPdu> splitConcatenated(SmsPdu whole, unsigned reference, bool sixteenBit);

// ---- Received messages ----

// A received PDU as a record: sender (digits, filler dropped, prefix as sent), text in GBK (a
// character GBK has no form for as its code point, "[U+1F600]") and the centre's time
// "2020-01-25 10:34:56". Nothing for a PDU that cannot be read.
std::optional<SmsRecord> decodeSmsPdu(std::string_view pdu);

// One entry of the modem's listing (AT+CMGL in PDU mode).
struct SmsListEntry {
    std::string index;   // storage index, digits
    std::string status;  // one character: 0 unread, 1 read, ...
    std::string pdu;
};
// The entries of a listing as the modem sent it (echo, "+CMGL: i,s,,len" headers with their PDU
// lines, the final OK). A listing that has not ended in OK, and an entry whose index is not a
// number, give nothing.
std::vector<SmsListEntry> splitSmsListing(std::string_view listing);

// A received message with the storage indexes of every part it was joined from.
struct ListedSms {
    SmsRecord record;
    std::vector<std::string> indexes;
};
// The entries decoded, in listing order; the parts of one concatenated message joined in part
// order at the place of its first part (its index and status are that part's). An entry that
// cannot be decoded is left out, and so never deleted.
std::vector<ListedSms> decodeSmsListing(const std::vector<SmsListEntry>& entries);

}  // namespace messaging
