#include "updater/driver.h"

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/dbbackup.h"
#include "platform/dialogs.h"
#include "platform/filecheck.h"
#include "platform/files.h"
#include "platform/substringkeys.h"
#include "platform/upgradepackage.h"
#include "platform/worknote.h"
#include "updater/routines.h"
#include "updater/steplist.h"
#include "updater/steps.h"
#include "updater/upgradestate.h"

namespace {

std::string backupPath;
// Held from the check of the package to the clean-up after the run.
std::optional<platform::WorkNote> runNote;
std::string runBegan;

void noteTheRun(bool committed = false)
{
    if (!runNote) {
        runNote.emplace(platform::toNativePath(upgradeState.runFolder + "\\" + platform::kUpgradeNoteName));
        runBegan = platform::dateTimeToText(platform::truncateToSecond(platform::currentDateTime()));
    }
    runNote->write({runBegan, upgradeState.packageFolder, backupPath, committed ? platform::kUpgradeNoteCommitted : ""});
}

// run folder\backup\2024-03-05 10-30-15.qvk, never the name of a file that is there already.
bool backUpDatabase()
{
    backupPath = platform::copySqliteDatabaseToNewName(upgradeState.upgradeDatabase, upgradeState.runFolder + "\\backup",
                                                       platform::currentDateTime());
    return !backupPath.empty();
}

// Whether the package's version is later than the database's (its version is then stamped even
// without a step of its own).
bool packageIsNewer()
{
    std::string packageDate;
    return buildToDateText(upgradeState.stepList.value("kvjdwxglxt", "Build"), packageDate) && packageDate > upgradeState.buildDateText;
}

void runStep(const std::string& section)
{
    const std::string kind = upgradeState.stepList.value(section, "CheckType");
    // The insert kept for row steps in a row goes before a step that may change tables.
    if (kind != "4") finishRowInsert();
    if (kind == "0")
        copyPackageFile(section);
    else if (kind == "1")
        createTableStep(section);
    else if (kind == "2")
        addColumnsStep(section);
    else if (kind == "3")
        rebuildTableStep(section);
    else if (kind == "4")
        addRowsStep(section);
    else if (kind == "5")
        updateRowsStep(section);
    else if (kind == "6")
        runFixedRoutine(upgradeState.stepList.value(section, "Date"));
    // A table made anew has lost its triggers: the steps after it note the orders they change too.
    if (kind == "1" || kind == "2" || kind == "3" || kind == "6") substringkeys::keepTriggers(upgradeState.upgradeDatabase);
}

// The orders the row steps changed are caught up in the search index before the run commits; what
// cannot be is left noted for the main program.
void keepSearchIndex()
{
    if (!substringkeys::hasNotes(upgradeState.upgradeDatabase)) return;
    showUpgradeProgress("正在更新工单查找索引......");
    substringkeys::catchUp(upgradeState.upgradeDatabase);
}

void stampVersion()
{
    const std::string today = upgradeDateText(platform::currentDateTime());
    const std::string sql = "update xt set YXRQ='" + today + "',XTBB='" + upgradeState.stepList.value("kvjdwxglxt", "XtBB") +
                            "',Build='" + upgradeState.stepList.value("kvjdwxglxt", "Build") + "'";
    if (!execUpgradeSql(sql)) upgradeState.upgradeErrors.push_back("更新日期失败");
}

std::string errorLines()
{
    std::string text;
    for (const std::string& line : upgradeState.upgradeErrors) text += "\r\n" + line;
    return text;
}

UpgradeOutcome refuse()
{
    showMessageBox(errorLines() + "\r\n\r\n升级包没有应用，数据库和程序文件都没有改动。", 0, "升级失败!");
    return UpgradeOutcome::Refused;
}

// Takes back every change of the run; the boxes held back come first, then the lines.
UpgradeOutcome fail()
{
    execUpgradeSql("ROLLBACK");
    upgradeState.transactionOpen = false;
    removeWaitingCopies();
    showHeldBackMessages();
    showMessageBox(errorLines() + "\r\n\r\n所有改动都已撤销，数据库和程序文件保持升级前的状态。\r\n升级前的数据备份：" +
                       platform::systemPath(backupPath),
                   0, "升级失败!");
    return UpgradeOutcome::Failed;
}

}  // namespace

const std::string& upgradeBackupPath() { return backupPath; }

bool openUpgradeDatabase(std::string* refusal)
{
    const std::string path = platform::toNativePath(upgradeState.runFolder + "\\kv_data.wdb");
    // Only the program's one thread uses the connection: no locking at every call of the steps.
    const journalmode::Opening opening =
        journalmode::openDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, upgradeDatabasePresence, [](sqlite3* db) {
            // Another workstation's write finishes first rather than failing the upgrade.
            sqlite3_busy_timeout(db, 10000);
            // Each row step on wxsj fires the search index's triggers and keeps a journal of its own:
            // in memory, not a temporary file per step.
            sqlite3_exec(db, "pragma temp_store = memory", nullptr, nullptr, nullptr);
            return sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        },
        [&path](sqlite3* db) { return filecheck::verdict(db, path); });
    if (refusal) *refusal = opening.refusal;
    upgradeState.upgradeDatabase = opening.db;
    return opening.db != nullptr;
}

UpgradeOutcome applyUpgrade()
{
    backupPath.clear();
    upgradeState.createdTables.clear();
    std::vector<std::string> sections;
    if (!readStepList(sections)) {
        showMessageBox("文件打开失败!", 0, "升级失败");
        platform::removeFile(upgradeState.updateMsgIniPath);
    }
    if (upgradeState.stepList.value("升级", "sybz") != "1") return UpgradeOutcome::Skipped;
    noteTheRun();
    showUpgradeProgress(std::string());
    upgradeState.finalFilePaths.clear();
    upgradeState.tempFilePaths.clear();

    checkUpgradePackage(sections);
    if (!upgradeState.upgradeErrors.empty()) return refuse();
    if (sections.empty() && !packageIsNewer()) {
        // A package applied before: its steps and its version are the database's already.
        showMessageBox("升级包中没有需要升级的步骤，数据库已是这个版本。\r\n\r\n数据库和程序文件都没有改动。", 0, "升级");
        return UpgradeOutcome::NothingPending;
    }
    if (!backUpDatabase()) {
        upgradeState.upgradeErrors.push_back("升级前备份数据库失败：" + sqliteErrorText());
        return refuse();
    }
    noteTheRun();
    return applyCheckedSteps(sections);
}

UpgradeOutcome applyCheckedSteps(const std::vector<std::string>& sections)
{
    if (!execUpgradeSql("BEGIN IMMEDIATE")) {
        upgradeState.upgradeErrors.push_back("数据库正在被使用，无法开始升级：" + sqliteErrorText());
        return refuse();
    }
    upgradeState.transactionOpen = true;
    for (const std::string& section : sections) runStep(section);
    finishRowInsert();
    keepSearchIndex();
    stampVersion();
    if (!upgradeState.upgradeErrors.empty()) return fail();

    RenamePhase files;
    if (!files.run()) return fail();
    if (!execUpgradeSql("COMMIT")) {
        upgradeState.upgradeErrors.push_back("升级提交失败：" + sqliteErrorText());
        files.putBack();
        return fail();
    }
    upgradeState.transactionOpen = false;
    if (runNote) noteTheRun(true);
    files.dropReplaced();
    showHeldBackMessages();
    return UpgradeOutcome::Succeeded;
}

void cleanUpUpgrade()
{
    platform::removeFile(upgradeState.updateMsgIniPath);
    if (!upgradeState.packageFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(platform::toNativePath(upgradeState.packageFolder), ec);
    }
    // The run ended as it was meant to: nothing is told at the next start.
    runNote.reset();
}

std::string mainProgramPath() { return upgradeState.runFolder + "\\Korvel家电维修管理系统"; }
