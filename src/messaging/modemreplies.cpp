#include "messaging/modemreplies.h"

#include "platform/gbktext.h"

#include <cstdlib>
#include <iterator>

namespace messaging {
namespace {

bool holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::size_t count(std::string_view text, std::string_view part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

std::string withoutLineEnds(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// What stands after the first `from` up to the first `to` after it; "" when either is missing.
std::string_view between(std::string_view text, std::string_view from, std::string_view to)
{
    const std::size_t start = text.find(from);
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find(to, start + from.size());
    if (end == std::string_view::npos) return {};
    return text.substr(start + from.size(), end - start - from.size());
}

// The texts the reply rules look for; a query's echo is kept at its index in kQueries. New-message
// notices are counted instead.
enum HeldText { kCmgs, kOkLine, kSendCommand, kPrompts, kErrorLine, kPrompt, kListCommand, kReadCommand, kComma, kOk,
                kDeleteCommand, kFirstQuery };
constexpr std::string_view kHeldTexts[] = {"CMGS:", "OK\r\n", "AT+CMGS=", "> \r\n> ", "ERROR\r\n", ">", "AT+CMGL=", "AT+CMGR=",
                                           ",", "OK", "AT+CMGD="};
// The queries in the order they are tested: first those with a value rule (see feed), then those
// whose whole reply is the value.
constexpr std::string_view kQueries[] = {"AT+CSCA?", "AT+CGMI", "AT+CGMM", "AT+CMGF?", "AT+CSQ", "AT+CNMI?", "AT+CCLK?",
                                         "AT+CGSN", "AT+CBC", "AT+CPMS?", "AT+COPS?", "AT+CSCS?", "AT+CCID"};
constexpr int kHeldCount = kFirstQuery + static_cast<int>(std::size(kQueries));
static_assert(kHeldCount <= 32);

std::string_view heldText(int i) { return i < kFirstQuery ? kHeldTexts[i] : kQueries[i - kFirstQuery]; }

bool endsWith(std::string_view text, std::string_view part)
{
    return text.size() >= part.size() && text.compare(text.size() - part.size(), part.size(), part) == 0;
}

}  // namespace

std::string centreFromReply(std::string_view reply)
{
    if (!holds(reply, "OK")) return "ERROR";
    const std::size_t eight = reply.find('8');
    if (eight == std::string_view::npos) return {};
    const std::string_view rest = reply.substr(eight);
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos || comma == 0) return {};
    return std::string(rest.substr(0, comma - 1));  // the last is the number's closing quote
}

std::string textFromReply(std::string_view reply, std::string_view command)
{
    if (!holds(reply, "OK")) return "ERROR";
    const std::size_t skip = command.size() + 1;
    if (skip >= reply.size()) return {};
    std::string_view rest = reply.substr(skip);
    const std::size_t ok = rest.find("OK");
    rest = rest.substr(0, ok);
    return std::string(platform::trimGbkSpaces(withoutLineEnds(rest)));
}

std::string modeFromReply(std::string_view reply)
{
    if (!holds(reply, "OK")) return "ERROR";
    const std::string value(platform::trimGbkSpaces(between(reply, ":", "OK")));
    return std::atoi(value.c_str()) == 0 ? "pdu" : "text";
}

std::string signalFromReply(std::string_view reply)
{
    if (!holds(reply, "OK")) return "ERROR";
    return std::string(platform::trimGbkSpaces(between(reply, ":", ",")));
}

std::string indicationFromReply(std::string_view reply)
{
    if (!holds(reply, "OK")) return "ERROR";
    return std::string(platform::trimGbkSpaces(withoutLineEnds(between(reply, ":", "OK"))));
}

void ModemReplyReader::clear()
{
    buffer_.clear();
    noticesBeeped_ = 0;
    held_ = 0;
    notices_ = 0;
    pduHeld_ = pdu_.empty();
}

void ModemReplyReader::rescan()
{
    held_ = 0;
    for (int i = 0; i < kHeldCount; ++i)
        if (holds(buffer_, heldText(i))) held_ |= 1u << i;
    notices_ = count(buffer_, "+CMTI:");
    pduHeld_ = holds(buffer_, pdu_);
}

ModemReply ModemReplyReader::feed(char byte, std::string_view sendingPdu)
{
    ModemReply reply;
    if (byte == '\0') return reply;
    if (buffer_.size() >= kBufferLimit) {
        buffer_.erase(0, buffer_.size() - kBufferLimit / 2);
        rescan();
        noticesBeeped_ = notices_;
    }
    buffer_ += byte;
    if (sendingPdu != pdu_) {
        pdu_ = std::string(sendingPdu);
        pduHeld_ = holds(buffer_, pdu_);
    } else if (!pduHeld_ && endsWith(buffer_, pdu_)) {
        pduHeld_ = true;
    }
    for (int i = 0; i < kHeldCount; ++i)
        if (!has(i) && endsWith(buffer_, heldText(i))) held_ |= 1u << i;
    // "+CMTI:" cannot overlap itself: one more whenever the buffer ends with it.
    if (endsWith(buffer_, "+CMTI:")) ++notices_;
    auto take = [&](ModemReplyKind kind, std::string text) {
        reply.kind = kind;
        reply.text = std::move(text);
        clear();
        return reply;
    };
    const bool complete = has(kOkLine) || has(kErrorLine);

    if (has(kCmgs) && has(kOkLine)) return take(ModemReplyKind::SendReply, buffer_);
    if (has(kSendCommand) && has(kPrompts)) return take(ModemReplyKind::Dropped, {});
    if (pduHeld_ && has(kErrorLine) && has(kPrompt)) {
        reply.refused = true;
        return take(ModemReplyKind::Dropped, {});
    }
    if (has(kListCommand) && complete) return take(ModemReplyKind::ListReply, buffer_);
    if (has(kReadCommand) && complete) return take(ModemReplyKind::Dropped, {});

    // A new-message notice rides along in whatever reply comes next; one beep for each.
    if (notices_ > noticesBeeped_ && has(kComma) && has(kOk)) {
        reply.newMessage = true;
        noticesBeeped_ = notices_;
    }
    if (has(kDeleteCommand) && has(kOkLine)) return take(ModemReplyKind::Dropped, {});
    if (!complete) return reply;
    for (std::size_t i = 0; i < std::size(kQueries); ++i) {
        if (!has(kFirstQuery + static_cast<int>(i))) continue;
        const std::string_view command = kQueries[i];
        reply.command = std::string(command);
        // A value is read from the command's echo on: a notice or an error line left in front of it
        // (a +CMTI line holds a ":", a "," and maybe an "8") is no part of the reply.
        const std::string_view echo = std::string_view(buffer_).substr(buffer_.find(command));
        switch (i) {
        case 0: return take(ModemReplyKind::Value, centreFromReply(echo));
        case 1:
        case 2: return take(ModemReplyKind::Value, textFromReply(echo, command));
        case 3: return take(ModemReplyKind::Value, modeFromReply(echo));
        case 4: return take(ModemReplyKind::Value, signalFromReply(echo));
        case 5: return take(ModemReplyKind::Value, indicationFromReply(echo));
        default: return take(ModemReplyKind::Value, buffer_);
        }
    }
    return take(ModemReplyKind::Dropped, {});
}

}  // namespace messaging
