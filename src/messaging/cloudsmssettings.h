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

// Writes the three as typed (the password sealed) into the company settings of sysinfo row 1 as
// they stand now, read again under the write lock, so that a setting another workstation changed
// meanwhile stays. Only then does systemSettings take them. The error text; "" when stored.
std::string saveCloudAccount(const CloudAccount& typed);

}  // namespace messaging
