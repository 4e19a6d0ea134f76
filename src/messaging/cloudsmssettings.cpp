/*
 * Saves the cloud SMS account inside the company settings record while guarding against a change
 * made elsewhere. The caller keeps a snapshot from shownCloudAccount and passes it to
 * saveCloudAccount, which compares it with the record loaded under the write lock. The blank check
 * is separate, so it has to be called before saving. The shared systemSettings changes only after
 * the locked step has ended without an error.
 */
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

ShownCloudAccount shownCloudAccount()
{
    return {systemSettings.getCloudAccount(), systemSettings.getCloudPasswordStored(), systemSettings.getCloudSignature()};
}

std::string saveCloudAccount(const CloudAccount& typed, ShownCloudAccount& shown)
{
    // Sealed before the lock: a password that cannot be sealed is not stored at all.
    const std::string sealed = sealCloudPassword(typed.password);
    if (sealed.empty()) return platform::kPasswordNotHashedText;
    std::string refusal;
    // Filled inside the lock and used after it, to bring the session up to date when the save is
    // refused.
    SystemSettings storedNow;
    const std::string error = runUnderWriteLock([&]() -> std::string {
        SystemSettings stored = masterTables.loadSystemInfo();
        // The password is compared in its sealed form, as the snapshot holds it. One differing
        // field is enough to refuse.
        if (stored.getCloudAccount() != shown.account || stored.getCloudPasswordStored() != shown.passwordStored ||
            stored.getCloudSignature() != shown.signature) {
            storedNow = stored;
            refusal = changedElsewhereMessage("云短信帐号", "设置");
            // An empty text means no database error; the refusal travels in its own variable, so
            // the two outcomes stay apart below.
            return {};
        }
        setCloudAccount(stored, typed);
        stored.setCloudPasswordStored(sealed);
        // The whole settings record is written back, which is why the three fields are set on the
        // freshly loaded copy and not on the session's.
        return masterTables.updateSystemSettingsWhere("SZ=" + quoteSql(masterTables.systemInfoToJson(stored)) +
                                                      " where ID='1'");
    });
    // Leaves the session and the snapshot untouched, so the same save can be tried again.
    if (!error.empty()) return error;
    if (!refusal.empty()) {
        // The operator has been told: the session and the window hold the account as it stands.
        systemSettings.setCloudAccount(storedNow.getCloudAccount());
        systemSettings.setCloudPassword(storedNow.getCloudPassword());
        systemSettings.setCloudPasswordStored(storedNow.getCloudPasswordStored());
        systemSettings.setCloudSignature(storedNow.getCloudSignature());
        shown = shownCloudAccount();
        return refusal;
    }
    setCloudAccount(systemSettings, typed);
    systemSettings.setCloudPasswordStored(sealed);
    // The snapshot now matches what was just stored; otherwise the window's next save would be
    // refused over its own change.
    shown = shownCloudAccount();
    return {};
}

}  // namespace messaging
