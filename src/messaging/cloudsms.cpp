/*
 * Builds the form parameters for the three web-service calls, hands them to genericTables and
 * leaves the judging of replies to the reply readers. Values typed or stored as text are encoded
 * one by one before they are joined with "&" and "=". Sending checks the message and the
 * recipients first, so a refused send makes no request.
 */
#include "messaging/cloudsms.h"

#include "data/generictables.h"

namespace messaging {
namespace {

bool blankOnly(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        // The full-width blank, A1 A1 in GBK.
        if (static_cast<unsigned char>(text[i]) == 0xA1 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) == 0xA1) {
            // Steps over the second byte of the pair; the loop's own increment takes the first. An
            // odd 0xA1 left at the end counts as text.
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// Numbers and names are joined by separate calls over the same list, so the nth name belongs to
// the nth number. An empty name still keeps its place between commas.
std::string joined(const std::vector<SmsRecipient>& recipients, bool names)
{
    std::string out;
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        if (i) out += ",";
        out += names ? recipients[i].second : recipients[i].first;
    }
    return out;
}

}  // namespace

std::string formValue(const std::string& value)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a GBK byte such as 0xA1 must give the indexes 10 and 1, hence
    // "%A1", where a negative char would index outside the digits.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int pushCallToServer(const std::string& phone, int line, const std::string& direction, const std::string& recordFile)
{
    const std::string parameters = "phone=" + formValue(phone) + "&line=" + std::to_string(line) +
                                   "&fx=" + formValue(direction) + "&recordfile=" + formValue(recordFile);
    return callLogIdFromReply(genericTables.remoteCall("callershow", parameters));
}

std::string sendCloudSms(const CloudSmsSend& send)
{
    if (blankOnly(send.message)) return "请输入短信内容！";
    // The commas are added before encoding, so they travel as "%2C" inside a single field.
    const std::string phones = joined(send.recipients, false);
    if (phones.empty()) return "无手机号可发送！";
    const std::string parameters = "phone=" + formValue(phones) + "&msg=" + formValue(send.message) +
                                   "&smsname=" + formValue(joined(send.recipients, true)) +
                                   "&smsuid=" + formValue(send.account) + "&smspass=" + formValue(send.password) +
                                   "&depname=" + formValue(send.operatorName) + "&invoiceid=" + formValue(send.orderId) +
                                   "&ip=" + "&depid=" + formValue(send.operatorId);
    const std::string replyText = genericTables.remoteCall("sendsms", parameters);
    const std::string transportError = genericTables.getLastError();
    // A transport error comes before the reply is read, so the operator sees its own text and not
    // the general one for a missing answer.
    if (!transportError.empty()) return transportError;
    // Only a reply that says so counts as sent: an empty or failed one never reports success.
    const std::string refusal = sendRefusalFromReply(replyText);
    return refusal.empty() ? kCloudSmsQueued : refusal;
}

CloudBalance readCloudBalance(const std::string& account, const std::string& password, const std::string& rechargeLink)
{
    // Returns the default balance without making a request.
    if (account.empty() || password.empty()) return {};
    const std::string parameters = "smsuid=" + formValue(account) + "&smspass=" + formValue(password);
    return balanceFromReply(genericTables.remoteCallAlt("smsye", parameters), rechargeLink);
}

}  // namespace messaging
