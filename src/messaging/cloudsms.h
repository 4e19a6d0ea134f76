#pragma once
// The maker's web service: the call report (callershow), the cloud SMS send (sendsms) and the
// account's remaining credit (smsye). Each request goes through the data layer's transport.
#include "messaging/cloudreplies.h"

#include <string>
#include <utility>
#include <vector>

namespace messaging {

// The value as a form field: every byte but letters, digits and "-_.~" as %XX, so that "&" or "="
// in a text or a name cannot split the request. GBK bytes stay GBK bytes.
std::string formValue(const std::string& value);

// direction "1" incoming, "2" outgoing. The call-log row the service made, 0 when its reply had no
// usable ID, -1 when the report failed.
int pushCallToServer(const std::string& phone, int line, const std::string& direction, const std::string& recordFile);

// One recipient: (number, name).
using SmsRecipient = std::pair<std::string, std::string>;

struct CloudSmsSend {
    std::string message;
    std::vector<SmsRecipient> recipients;  // the ticked rows, in list order
    std::string orderId;                   // smsOrderId
    std::string operatorName;
    std::string operatorId;
    std::string account;
    std::string password;
};

// The answer of a send the service took.
inline constexpr const char* kCloudSmsQueued = "短信已加入发送队列中！";

// Sends and answers the text to show: a refusal, the service's error, or kCloudSmsQueued only
// when the service answered code "200".
std::string sendCloudSms(const CloudSmsSend& send);

// rechargeLink: the link code of "充值" in boxHtml.
CloudBalance readCloudBalance(const std::string& account, const std::string& password, const std::string& rechargeLink);

}  // namespace messaging
