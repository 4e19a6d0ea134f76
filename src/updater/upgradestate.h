#pragma once
// The state of one run of the upgrade program, and the small services every step uses.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/datetime.h"
#include "platform/ini.h"
#include "platform/journalmode.h"

struct sqlite3;
struct sqlite3_stmt;

struct UpgradeGlobals {
    std::string runFolder;                 // GBK, "\" separators, no trailing "\"
    std::string updateMsgIniPath;          // the step list the steps read their sections from
    sqlite3* upgradeDatabase = nullptr;
    std::vector<std::string> upgradeErrors;
    std::vector<std::string> createdTables;
    std::vector<std::string> finalFilePaths;  // parallel: a file to replace and its waiting copy
    std::vector<std::string> tempFilePaths;
    std::string buildDateText;
    std::string packageFolder;             // the package folder this run uses
    platform::IniDocument stepList;        // the file updateMsgIniPath names, read once
    // While the run's transaction is open no box may wait for the operator (other workstations
    // would wait for the lock meanwhile): boxes are held back and shown with the outcome.
    bool transactionOpen = false;
    std::vector<std::string> heldBackMessages;
    // The insert of the last row step with its text, reused while the steps that follow add rows
    // to the same columns of the same table.
    sqlite3_stmt* rowInsert = nullptr;
    std::string rowInsertSql;
    // Writes a progress text into the window and lets its events run; nothing without a window.
    std::function<void(const std::string&)> showProgress;
};

extern UpgradeGlobals upgradeState;
// The run's mark on the database file while upgradeDatabase is open (see journalmode::Presence).
extern journalmode::Presence upgradeDatabasePresence;

// A fresh state for the run folder (GBK); freeUpgradeGlobals closes the database.
void initUpgradeGlobals(const std::string& runFolder);
void freeUpgradeGlobals();
// Lets the insert kept for the row steps go (before the transaction ends, or any other step).
void finishRowInsert();

void showUpgradeProgress(const std::string& text);
// showMessageBox with an OK button, or held back while the transaction is open.
void showUpgradeMessage(const std::string& text, const std::string& title = std::string());
// Shows the boxes held back during the transaction, in order.
void showHeldBackMessages();

// Runs SQL text on the upgrade database, its inserts under the ID rule (platform/retiredids.h);
// false when the engine or the rule refuses it (sqliteErrorText says why).
bool execUpgradeSql(const std::string& sql);
// An insert to be prepared once and stepped with each row's values bound, as it is to run under
// the ID rule; "" when the rule refuses it (sqliteErrorText says why).
std::string keptUpgradeInsert(const std::string& sql);
// A value bound to a statement: text, or bytes stored as a blob.
struct UpgradeValue {
    UpgradeValue(std::string value, bool isBlob = false) : bytes(std::move(value)), blob(isBlob) {}
    UpgradeValue(const char* value) : bytes(value) {}
    std::string bytes;
    bool blob = false;
};
// Runs one statement with its values bound in order; false when refused.
bool execUpgradeStatement(const std::string& sql, const std::vector<UpgradeValue>& values);
// The rows of a query with its values bound, every column as its bytes ("" for NULL); false, and
// no rows, when the engine refuses it.
using UpgradeRows = std::vector<std::vector<std::string>>;
bool queryUpgradeRows(const std::string& sql, const std::vector<UpgradeValue>& values, UpgradeRows& rows);
// The engine's last error message on the upgrade database, empty when it reports none.
std::string sqliteErrorText();

// The items of a step list value, split at "⊕"; an empty value is an empty list.
std::vector<std::string> splitStepValue(std::string_view value);
// The number of items splitStepValue gives.
std::size_t countStepItems(std::string_view value);

// The date text of the package folder's name: 2019年6月18日.
std::string upgradeDateText(platform::DateTime day);
// run folder + "\TEMP\#updata" + the date text of the day.
std::string packageFolderOf(platform::DateTime day);
