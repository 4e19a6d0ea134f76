#include "messaging/cloudsms.h"

#include "data/generictables.h"
#include "platform/json/jsonobject.h"

#include <cmath>
#include <cstdlib>

namespace messaging {
namespace {

constexpr const char* kQueued = "短信已加入发送队列中！";
constexpr const char* kNoAnswer = "短信未发送：短信服务没有应答。";

bool blankOnly(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        // The full-width blank, A1 A1 in GBK.
        if (static_cast<unsigned char>(text[i]) == 0xA1 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) == 0xA1) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

std::string joined(const std::vector<SmsRecipient>& recipients, bool names)
{
    std::string out;
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        if (i) out += ",";
        out += names ? recipients[i].second : recipients[i].first;
    }
    return out;
}

JsonObject parsedReply(const std::string& reply)
{
    JsonObject json;
    json.parseStrict(reply);
    return json;
}

// A number as the runtime reads one: its leading numeric part, 0 for none.
double leadingNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

std::string formValue(const std::string& value)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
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
    const JsonObject reply = parsedReply(genericTables.remoteCall("callershow", parameters));
    if (reply.getText("code") != "200") return -1;
    return static_cast<int>(std::trunc(leadingNumber(reply.getText("data[0].id"))));
}

std::string sendCloudSms(const CloudSmsSend& send)
{
    if (blankOnly(send.message)) return "请输入短信内容！";
    const std::string phones = joined(send.recipients, false);
    if (phones.empty()) return "无手机号可发送！";
    const std::string parameters = "phone=" + formValue(phones) + "&msg=" + formValue(send.message) +
                                   "&smsname=" + formValue(joined(send.recipients, true)) +
                                   "&smsuid=" + formValue(send.account) + "&smspass=" + formValue(send.password) +
                                   "&depname=" + formValue(send.operatorName) + "&invoiceid=" + formValue(send.orderId) +
                                   "&ip=" + "&depid=" + formValue(send.operatorId);
    const std::string replyText = genericTables.remoteCall("sendsms", parameters);
    const std::string transportError = genericTables.getLastError();
    if (!transportError.empty()) return transportError;
    // Only a reply that says so counts as sent: an empty or failed one never reports success.
    const JsonObject reply = parsedReply(replyText);
    if (reply.getText("code") == "200") return kQueued;
    const std::string message = reply.getText("message");
    return message.empty() ? kNoAnswer : message;
}

CloudBalance readCloudBalance(const std::string& account, const std::string& password, const std::string& rechargeLink)
{
    CloudBalance out;
    if (account.empty() || password.empty()) return out;
    out.asked = true;
    const std::string parameters = "smsuid=" + formValue(account) + "&smspass=" + formValue(password);
    const JsonObject reply = parsedReply(genericTables.remoteCallAlt("smsye", parameters));
    if (reply.getText("code") != "200") {
        out.captionTail = reply.getText("message");
        out.disableSend = true;
        return out;
    }
    const std::string count = reply.getText("data[0]");
    out.captionTail = "    您还可以发短信条数：" + count + " 条";
    const double v = leadingNumber(count);
    const std::string link = "<a msg=" + rechargeLink + ">充值</a>";
    if (std::fabs(v) <= 0.0000001) {
        out.boxHtml = "您的短信数量用尽，不能发短信了，请尽快" + link + "！";
        out.disableSend = true;
    } else if (v - 10 < -0.0000001) {
        out.boxHtml = " 您的可发短信数量不多了，请尽快" + link + "！";
    } else {
        out.boxHtml = "还可以发 " + count + " 条。";
    }
    return out;
}

}  // namespace messaging
