#include "updater/upgradestate.h"

#include <sqlite3.h>

#include "platform/dialogs.h"
#include "platform/gbktext.h"

UpgradeGlobals upgradeState;

void initUpgradeGlobals(const std::string& runFolder)
{
    freeUpgradeGlobals();
    upgradeState = UpgradeGlobals{};
    upgradeState.runFolder = runFolder;
    upgradeState.updateMsgIniPath = runFolder + "\\UpdateMsg.ini";
}

void freeUpgradeGlobals()
{
    if (upgradeState.upgradeDatabase) sqlite3_close(upgradeState.upgradeDatabase);
    upgradeState.upgradeDatabase = nullptr;
}

void showUpgradeProgress(const std::string& text)
{
    if (upgradeState.showProgress) upgradeState.showProgress(text);
}

void showUpgradeMessage(const std::string& text, const std::string& title)
{
    if (upgradeState.transactionOpen)
        upgradeState.heldBackMessages.push_back(text);
    else
        showMessageBox(text, 0, title);
}

void showHeldBackMessages()
{
    std::vector<std::string> held;
    held.swap(upgradeState.heldBackMessages);
    for (const std::string& text : held) showMessageBox(text);
}

bool execUpgradeSql(const std::string& sql)
{
    return upgradeState.upgradeDatabase &&
           sqlite3_exec(upgradeState.upgradeDatabase, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string sqliteErrorText()
{
    sqlite3* db = upgradeState.upgradeDatabase;
    if (!db || sqlite3_errcode(db) == SQLITE_OK) return {};
    return sqlite3_errmsg(db);
}

std::vector<std::string> splitStepValue(const std::string& value)
{
    std::vector<std::string> items;
    if (value.empty()) return items;
    const std::string separator = "⊕";
    std::size_t from = 0;
    for (;;) {
        std::size_t at = platform::findGbkText(value, separator, from);
        items.push_back(value.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + separator.size();
    }
    return items;
}

std::size_t countStepItems(const std::string& value)
{
    if (value.empty()) return 0;
    const std::string separator = "⊕";
    std::size_t count = 1;
    for (std::size_t at = 0; (at = platform::findGbkText(value, separator, at)) != std::string::npos; at += separator.size()) ++count;
    return count;
}

std::string upgradeDateText(platform::DateTime day)
{
    return platform::dateTimeToText(platform::datePart(day));
}

std::string packageFolderOf(platform::DateTime day)
{
    return upgradeState.runFolder + "\\TEMP\\#updata" + upgradeDateText(day);
}
