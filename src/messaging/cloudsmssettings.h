#pragma once
// The cloud SMS account (account, password, signature) kept among the company settings of
// sysinfo row 1 and in systemSettings.
#include <string>

namespace messaging {

struct CloudAccount {
    std::string account;
    std::string password;
    std::string signature;
};

// "帐号或密码信息不完整，信息必须全部填写！" when the account or the password holds nothing but
// blanks (half- or full-width); "" otherwise. The signature may be empty.
std::string cloudAccountRefusal(const CloudAccount& typed);

// The account as a window showed it: the session's settings when it opened, the password as stored
// (sealed, so compared as stored).
struct ShownCloudAccount {
    std::string account;
    std::string passwordStored;
    std::string signature;
};
ShownCloudAccount shownCloudAccount();

// Writes the three as typed (the password sealed) into the company settings of sysinfo row 1 as
// they stand now, read again under the write lock, so that a setting another workstation changed
// meanwhile stays; and only while the account there is the one shown: one another workstation
// stored meanwhile is kept and named, and shown (with systemSettings) then holds it, so that the next
// save goes over it. Only when stored does systemSettings take the typed three. The error text or
// refusal; "" when stored.
std::string saveCloudAccount(const CloudAccount& typed, ShownCloudAccount& shown);

}  // namespace messaging
