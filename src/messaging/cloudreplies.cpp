/*
 * Turns web-service replies into values the program can use, without sending anything itself. Each
 * reader parses the JSON afresh and tests for code "200" before it trusts any data field. Numbers
 * inside replies go through one strict decimal reader, so odd texts end in a fallback value
 * instead of a wrong count or row.
 */
#include "messaging/cloudreplies.h"

#include "platform/json/jsonobject.h"

#include <charconv>
#include <cmath>
#include <string>

namespace messaging {
namespace {

constexpr double kLargestCount = 2147483647.0;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

JsonObject parsedReply(const std::string& reply)
{
    JsonObject json;
    json.parseStrict(reply);
    return json;
}

}  // namespace

std::optional<double> readDecimal(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    text = text.substr(begin, end - begin);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." and
    // "+" do not.
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
    }
    if (digits == 0 || i != text.size()) return std::nullopt;
    // from_chars takes a minus sign but no plus. The digit check above guarantees that the text is
    // not empty here.
    if (text.front() == '+') text.remove_prefix(1);
    // Whatever the process's locale says a decimal point is.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return value;
}

int callLogIdFromReply(const std::string& reply)
{
    const JsonObject json = parsedReply(reply);
    if (json.getText("code") != "200") return -1;
    const std::optional<double> id = readDecimal(json.getText("data[0].id"));
    // The bound is one above the largest int because the fraction is cut afterwards: 2147483647.9
    // still fits, 2147483648 gives 0.
    if (!id || *id < 1.0 || *id >= kLargestCount + 1.0) return 0;
    return static_cast<int>(std::trunc(*id));
}

std::string sendRefusalFromReply(const std::string& reply)
{
    const JsonObject json = parsedReply(reply);
    if (json.getText("code") == "200") return {};
    const std::string message = json.getText("message");
    return message.empty() ? "短信未发送：短信服务没有应答。" : message;
}

CloudBalance balanceFromReply(const std::string& reply, const std::string& rechargeLink)
{
    CloudBalance out;
    out.asked = true;
    const JsonObject json = parsedReply(reply);
    if (json.getText("code") != "200") {
        out.captionTail = json.getText("message");
        out.disableSend = true;
        return out;
    }
    const std::string count = json.getText("data[0]");
    // The caption shows the count as the service wrote it; only the choice of box text below uses
    // the checked number.
    out.captionTail = "    您还可以发短信条数：" + count + " 条";
    const std::optional<double> read = readDecimal(count);
    // No number, or none a shop could hold, counts as nothing left.
    const double v = read && *read >= 0.0 && *read <= kLargestCount ? *read : 0.0;
    const std::string link = "<a msg=" + rechargeLink + ">充值</a>";
    if (v <= 0.0000001) {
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
