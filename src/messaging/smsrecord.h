#pragma once
// One SMS on the modem side, outgoing or incoming, and one encoded part of an outgoing one.
#include <string>

namespace messaging {

struct SmsRecord {
    std::string index;   // incoming: the modem's storage index
    std::string phone;   // destination, or the sender
    std::string text;    // GBK
    std::string time;    // incoming: the centre's time stamp, "2020-01-25 10:34:56"
    std::string result;  // outgoing: "Succeed" or "Fail" once a part's send has ended
    int isSplit = 0;     // outgoing: 1 when the text went out as 70-character parts
    std::string extra;   // outgoing: carried along for the caller
    std::string status;  // incoming: the listing's status character
};

struct SmsPduPart {
    std::string cmgsLength;  // TPDU octets, the argument of AT+CMGS=
    std::string pdu;         // upper-case hex, as written to the modem
    std::string partText;    // the characters this part carries
};

}  // namespace messaging
