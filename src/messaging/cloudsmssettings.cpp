#include "messaging/cloudsmssettings.h"

#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/systeminfo.h"
#include "data/systemsettings.h"
#include "data/writeguard.h"
#include "platform/gbktext.h"
#include "platform/secrets.h"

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
    // Sealed before the lock: a password that cannot be sealed is not stored at all.
    const std::string sealed = sealCloudPassword(typed.password);
    if (sealed.empty()) return platform::kPasswordNotHashedText;
    const std::string error = runUnderWriteLock([&]() -> std::string {
        SystemSettings stored = masterTables.loadSystemInfo();
        setCloudAccount(stored, typed);
        stored.setCloudPasswordStored(sealed);
        return masterTables.updateSystemSettingsWhere("SZ=" + quoteSql(masterTables.systemInfoToJson(stored)) +
                                                      " where ID='1'");
    });
    if (error.empty()) {
        setCloudAccount(systemSettings, typed);
        systemSettings.setCloudPasswordStored(sealed);
    }
    return error;
}

}  // namespace messaging
