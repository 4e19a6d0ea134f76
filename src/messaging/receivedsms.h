#pragma once
// Messages read from the modem kept in dxsj, the SMS centre's inbox (SF '1').
#include "messaging/smsrecord.h"

#include <string>
#include <vector>

namespace messaging {

// Stores the messages (sender, text, the centre's time, SF '1', state "收到短信") in one
// transaction; a message already stored with the same sender, text and time is not stored again,
// so a listing repeated after a deletion the modem missed adds nothing. "" when stored, else the
// database's message, and nothing is written.
std::string storeReceivedSms(const std::vector<SmsRecord>& messages);

}  // namespace messaging
