#pragma once
// Order reports of the WeChat channel: notice rows of tctx with KID "微信报单" whose NR holds the
// report's fields as JSON members without the enclosing braces. A report becomes a new repair
// order in one batch with the removal of its notice.
#include <array>
#include <string>

namespace wechat {

inline constexpr const char* kNoReportText = "没有查找到数据，可能此单已接收或删除。";

// The newest waiting report. message: the failure of the read or kNoReportText; empty when found.
struct WechatReport {
    std::string id;
    std::string json;  // "{" + NR + "}"
    std::string message;
};
WechatReport readNewestWechatReport();

// The refusal of a write on the report shown when its notice was rewritten elsewhere since (the
// notice editor can): "微信报单【王五】已被其他工作站修改，本次没有写入任何数据。", named by the customer.
std::string reportChangedMessage(const WechatReport& shown);

// The nine lines the window shows: caption + member value ("" for a missing member, and for every
// member of a text that does not parse).
std::array<std::string, 9> wechatReportLines(const std::string& json);

// Writes the report as a new repair order and removes its notice, under the write lock and only
// while the notice still waits as shown: kNoReportText when another workstation took or deleted it,
// reportChangedMessage when its text changed. "" on success, else the message to show; nothing is
// written then.
std::string writeOrderFromWechat(const WechatReport& shown);
// Removes the notice of the report shown, under the same conditions and with the same messages.
std::string deleteWechatReport(const WechatReport& shown);

}  // namespace wechat
