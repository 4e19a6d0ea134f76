// The login state of the run.
#include "common/session.h"

#include "platform/files.h"
#include "platform/ini.h"

std::string currentOperatorName;
std::string currentOperatorId;
std::string currentStoreId;
std::string sysIniPath;
std::string gsglIniPath;
// Stays 0 until a login has opened the database.
int dbConnected = 0;

int amountDecimals = 2;
std::string companyName;

std::string reportFolder() { return platform::runFolder() + "\\RePort"; }

// sysIniPath must be set before this or writeSysIniValue is called, as both hand it on unchecked.
std::string sysIniValue(const std::string& section, const std::string& key, const std::string& fallback)
{
    return platform::getPrivateProfileString(section, key, fallback, sysIniPath);
}

// Writes to the same file that sysIniValue reads, so both need the same section and key.
void writeSysIniValue(const std::string& section, const std::string& key, const std::string& value)
{
    platform::writePrivateProfileString(section, key, value, sysIniPath);
}
