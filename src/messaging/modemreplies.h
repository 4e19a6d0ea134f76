#pragma once
// Recognising the modem's replies as its bytes arrive: which exchange a reply completes, and the
// value a query's reply gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/inputbound.h"

namespace messaging {

enum class ModemReplyKind {
    None,       // nothing complete yet
    SendReply,  // a send confirmed ("CMGS:" and OK): text is the whole reply
    ListReply,  // a listing ended: text is the whole reply
    Value,      // a query answered: text is its value (or the whole reply for the raw ones)
    Dropped,    // a reply ended that nobody waits for (a prompt, a refusal, a deletion...)
};

struct ModemReply {
    ModemReplyKind kind = ModemReplyKind::None;
    std::string text;
    std::string command;  // a Value's: the query its echo names ("AT+CSQ")
    bool refused = false;  // the PDU being sent was refused
    bool newMessage = false;  // a new-message notice came in: sound one beep
};

class ModemReplyReader {
public:
    // Text never completed (a time-out's leftovers) is kept only up to this size, its newest part.
    static constexpr std::size_t kBufferLimit = platform::kModemReplyBound.bytes;

    // One received byte; `sendingPdu` is the PDU being sent, "" between sends.
    ModemReply feed(char byte, std::string_view sendingPdu);
    void clear();
    const std::string& buffer() const { return buffer_; }

private:
    bool has(int text) const { return (held_ >> text) & 1u; }
    void rescan();

    std::string buffer_;
    std::size_t noticesBeeped_ = 0;
    // Which texts of the reply rules the buffer holds, and how many new-message notices, kept as
    // the bytes arrive (a text can only newly appear at the buffer's end): a long reply is not
    // searched again at every byte.
    std::uint32_t held_ = 0;
    std::size_t notices_ = 0;
    std::string pdu_;
    bool pduHeld_ = true;
};

// The value rules of the query replies (T is the whole reply, echo included).
std::string centreFromReply(std::string_view reply);
std::string textFromReply(std::string_view reply, std::string_view command);
std::string modeFromReply(std::string_view reply);
std::string signalFromReply(std::string_view reply);
std::string indicationFromReply(std::string_view reply);

}  // namespace messaging
