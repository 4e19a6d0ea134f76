#include "messaging/cloudsmssettings.h"

#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "data/writeguard.h"
#include "platform/gbktext.h"

namespace messaging {

namespace {

void setCloudAccount(SystemSettings& settings, const CloudAccount& typed)
{
    settings.setCloudAccount(typed.account);
    settings.setCloudPassword(typed.password);
    settings.setCloudSignature(typed.signature);
}

}  // namespace

std::string cloudAccountRefusal(const CloudAccount& typed)
{
    if (platform::trimGbkSpaces(typed.account).empty() || platform::trimGbkSpaces(typed.password).empty())
        return "帐号或密码信息不完整，信息必须全部填写！";
    return {};
}

std::string saveCloudAccount(const CloudAccount& typed)
{
    const std::string error = runUnderWriteLock([&]() -> std::string {
        SystemSettings stored = masterTables.loadSystemInfo();
        setCloudAccount(stored, typed);
        return masterTables.updateSystemSettingsWhere("SZ=" + quoteSql(masterTables.systemInfoToJson(stored)) +
                                                      " where ID='1'");
    });
    if (error.empty()) setCloudAccount(systemSettings, typed);
    return error;
}

}  // namespace messaging
