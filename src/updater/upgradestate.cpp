/*
 * Holds the single state of an upgrade run and gives the steps their access to SQLite, messages
 * and step list values. SQL text goes through execUpgradeSql and the ID rule; statements with
 * bound values share runUpgradeStatement, which does not apply that rule. After a failure,
 * sqliteErrorText must be read before the next statement runs, since it reports the connection's
 * latest error or the stored refusal.
 */
#include "updater/upgradestate.h"

#include "platform/enginefailure.h"

#include <sqlite3.h>

#include "platform/dialogs.h"
#include "platform/gbktext.h"
#include "platform/retiredids.h"
#include "platform/upgradepackage.h"

UpgradeGlobals upgradeState;
journalmode::Presence upgradeDatabasePresence;

void initUpgradeGlobals(const std::string& runFolder)
{
    // The old state must be released first: the assignment below would overwrite the database
    // handle and the kept insert, and neither could be closed any more.
    freeUpgradeGlobals();
    upgradeState = UpgradeGlobals{};
    upgradeState.runFolder = runFolder;
    upgradeState.updateMsgIniPath = runFolder + "\\UpdateMsg.ini";
}

void finishRowInsert()
{
    // Finalizing a null statement does nothing, so this may be called when no insert is kept.
    sqlite3_finalize(upgradeState.rowInsert);
    upgradeState.rowInsert = nullptr;
    upgradeState.rowInsertSql.clear();
}

void freeUpgradeGlobals()
{
    // The order matters: sqlite3_close refuses to close a connection that still has a prepared
    // statement, and forget needs the handle before it is closed. Nulling the pointer makes a
    // second call harmless.
    finishRowInsert();
    retiredids::forget(upgradeState.upgradeDatabase);
    if (upgradeState.upgradeDatabase) sqlite3_close(upgradeState.upgradeDatabase);
    upgradeState.upgradeDatabase = nullptr;
    upgradeDatabasePresence.release();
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
    // Emptying the list before the first box means no message is shown twice, and one added
    // meanwhile is not lost.
    held.swap(upgradeState.heldBackMessages);
    for (const std::string& text : held) showMessageBox(text);
}

namespace {
// Why the last statement was not run under the ID rule, told as its failure; "" else.
std::string idRuleRefusal;
}  // namespace

bool execUpgradeSql(const std::string& sql)
{
    sqlite3* db = upgradeState.upgradeDatabase;
    if (!db) return false;
    // A package's insert takes its IDs as the main program's do.
    const retiredids::Insert insert = retiredids::freshIdInsert(db, sql);
    // Set on every call, so a successful check also clears the refusal of an earlier insert.
    idRuleRefusal = insert.refusal;
    return idRuleRefusal.empty() && sqlite3_exec(db, insert.sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string keptUpgradeInsert(const std::string& sql)
{
    // Only rewrites the text; preparing and stepping the insert is left to the caller.
    const retiredids::Insert insert = retiredids::freshIdInsert(upgradeState.upgradeDatabase, sql, true);
    idRuleRefusal = insert.refusal;
    return insert.sql;
}

namespace {

// Binds the values and steps through the rows; false when preparing or a step fails.
template <class OnRow>
bool runUpgradeStatement(const std::string& sql, const std::vector<UpgradeValue>& values, OnRow onRow)
{
    sqlite3* db = upgradeState.upgradeDatabase;
    sqlite3_stmt* st = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string& v = values[i].bytes;
        // SQLite numbers parameters from 1, so values[0] is bound to ?1. Sizes are passed in
        // bytes, which lets a blob contain zero bytes.
        const int n = static_cast<int>(i + 1), size = static_cast<int>(v.size());
        if (values[i].blob)
            sqlite3_bind_blob(st, n, v.data(), size, SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(st, n, v.data(), size, SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) onRow(st);
    // A failed step's message stays readable through sqliteErrorText until the next statement.
    sqlite3_finalize(st);
    // Rows may already have been handed over when a later step fails, which is why
    // queryUpgradeRows clears its rows on false.
    return rc == SQLITE_DONE;
}

}  // namespace

bool execUpgradeStatement(const std::string& sql, const std::vector<UpgradeValue>& values)
{
    return runUpgradeStatement(sql, values, [](sqlite3_stmt*) {});
}

bool queryUpgradeRows(const std::string& sql, const std::vector<UpgradeValue>& values, UpgradeRows& rows)
{
    rows.clear();
    const bool ok = runUpgradeStatement(sql, values, [&rows](sqlite3_stmt* st) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // SQLite gives a number as its text here, so an ID of 12 arrives as "12". The pointer
            // is null for NULL and for an empty blob, and both become "".
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
            row.emplace_back(bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(st, c))) : std::string());
        }
    });
    if (!ok) rows.clear();
    return ok;
}

std::string sqliteErrorText()
{
    sqlite3* db = upgradeState.upgradeDatabase;
    // A statement the rule refused never reached the engine, whose last statement went well.
    if (!db || sqlite3_errcode(db) == SQLITE_OK) return idRuleRefusal;
    // A lock, a full disk, a damaged file: said in Chinese, the engine's words to the log.
    return engineFailureText(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

std::vector<std::string> splitStepValue(std::string_view value)
{
    std::vector<std::string> items;
    if (value.empty()) return items;
    const std::string_view separator = "⊕";
    std::size_t from = 0;
    for (;;) {
        // Searching by character avoids a match that starts in the middle of a two-byte character.
        // Empty items are kept: "a⊕⊕b" gives "a", "" and "b".
        std::size_t at = platform::findGbkText(value, separator, from);
        items.emplace_back(value.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string::npos) break;
        from = at + separator.size();
    }
    return items;
}

std::size_t countStepItems(std::string_view value)
{
    if (value.empty()) return 0;
    const std::string_view separator = "⊕";
    // One more item than separators, as in splitStepValue: "a⊕b" counts 2 and "a⊕" also 2.
    std::size_t count = 1;
    for (std::size_t at = 0; (at = platform::findGbkText(value, separator, at)) != std::string::npos; at += separator.size()) ++count;
    return count;
}

std::string upgradeDateText(platform::DateTime day)
{
    // The time of day is dropped first, so any moment of a day gives the same text.
    return platform::dateTimeToText(platform::datePart(day));
}

std::string packageFolderOf(platform::DateTime day)
{
    return platform::upgradePackageFolder(upgradeState.runFolder, day);
}
