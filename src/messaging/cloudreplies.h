#pragma once
// Reading the maker's web-service replies (JSON texts from outside the program): the call-log row
// of a callershow reply, the outcome of a sendsms reply and the account's credit of a smsye reply.
#include <optional>
#include <string>
#include <string_view>

namespace messaging {

// A plain decimal number, blanks around it allowed: an optional sign, digits, an optional fraction.
// Nothing for anything else ("nan", "inf", "0x1F", "1e20", "", "12abc").
std::optional<double> readDecimal(std::string_view text);

// The call-log row a callershow reply names: -1 when its code is not "200"; 0 when data[0].id is not
// a decimal from 1 to 2147483647 (its fraction cut off).
int callLogIdFromReply(const std::string& reply);

// "" when a sendsms reply says the service took the message (code "200"); else its message, or a
// text saying the service did not answer.
std::string sendRefusalFromReply(const std::string& reply);

// What the send window shows of the account's credit.
struct CloudBalance {
    bool asked = false;        // false without an account or a password: the window stays as it is
    std::string captionTail;   // appended to the window's caption
    std::string boxHtml;       // the balance box's content (shown whenever asked)
    bool disableSend = false;
};
// The credit of a smsye reply; rechargeLink: the link code of "充值" in boxHtml. A count that is no
// decimal from 0 to 2147483647 counts as none left.
CloudBalance balanceFromReply(const std::string& reply, const std::string& rechargeLink);

}  // namespace messaging
