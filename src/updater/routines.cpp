/*
 * Runs the built-in conversions that a step names only by its date: the date text is cut down to a
 * calendar day and compared with three known days. The 45-46 conversion makes its column changes
 * by handing sections of its own to the same step functions the package uses. Those functions read
 * upgradeState, so the package's list is set aside meanwhile and put back afterwards. The column
 * changes must run before the report files are stored, because they create the column the files go
 * into.
 */
#include "updater/routines.h"

#include <sqlite3.h>

#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/ini.h"
#include "updater/steps.h"
#include "updater/templateroutines.h"
#include "updater/upgradestate.h"

// Dropping the time of day lets runFixedRoutine compare with a bare date by ==. On false, day
// keeps its old value.
bool routineDate(const std::string& text, platform::DateTime& day)
{
    platform::DateTime value;
    if (!platform::parseDateTime(text, value)) return false;
    day = platform::datePart(value);
    return true;
}

bool runFixedRoutine(const std::string& date)
{
    platform::DateTime day;
    // A date that cannot be read counts as success, like one that matches no routine: there is
    // nothing to run.
    if (!routineDate(date, day)) return true;
    if (day == platform::makeDateTime(2010, 11, 18)) {
        fixedRoutine45To46();
        return true;
    }
    if (day == platform::makeDateTime(2013, 5, 18) && !fixedRoutine46To501()) {
        upgradeState.upgradeErrors.push_back("更新固定子程序46_501失败");
        return false;
    }
    if (day == platform::makeDateTime(2019, 6, 18) && !fixedRoutine501To502()) {
        upgradeState.upgradeErrors.push_back("更新固定子程序501_502失败");
        return false;
    }
    return true;
}

namespace {

// File-2 renames dylb.BZ to HLX, which frees the name BZ for the column File-1 adds, so they run
// in the order 3, 2, 1.
const char* const kRoutineSections =
    "[File-3]\r\nName=xt\r\nVer=2.2\r\nDate=2010.10.28\r\nReadme=更改字估\r\nSize=\r\n字段名=Bulid\r\n字段类型=10\r\n"
    "附加内容=100\r\n内容=Build\r\nCheckType=3\r\n"
    "[File-2]\r\nName=dylb\r\nVer=2.2\r\nDate=2010.10.28\r\nReadme=更改字估\r\nSize=\r\n字段名=BZ\r\n字段类型=10\r\n"
    "附加内容=100\r\n内容=HLX\r\nCheckType=3\r\n"
    "[File-1]\r\nName=dylb\r\nVer=2.2\r\nDate=2010.10.28\r\nReadme=更改字估\r\nSize=\r\n字段名=BZ\r\n字段类型=11\r\n"
    "附加内容=0\r\n内容=\r\nCheckType=2\r\n";

// The three column changes, read from UpdateMsg1.ini while the step list waits.
void runRoutineSections()
{
    const std::string routineList = upgradeState.runFolder + "\\UpdateMsg1.ini";
    platform::replacePrivateProfileSections(
        routineList,
        [](const std::string& s) {
            return platform::equalsIgnoreCaseGbk(s, "File-3") || platform::equalsIgnoreCaseGbk(s, "File-2") ||
                   platform::equalsIgnoreCaseGbk(s, "File-1");
        },
        kRoutineSections);
    // The step functions take their values from upgradeState.stepList. The package's list is moved
    // out here and must come back below, or the steps after this one would find only these three
    // sections.
    const std::string stepListPath = std::exchange(upgradeState.updateMsgIniPath, routineList);
    platform::IniDocument stepList = std::move(upgradeState.stepList);
    upgradeState.stepList.load(routineList);
    showUpgradeProgress("开始升级固定程序 45-46......");
    rebuildTableStep("file-3");
    rebuildTableStep("file-2");
    addColumnsStep("file-1");
    upgradeState.updateMsgIniPath = stepListPath;
    upgradeState.stepList = std::move(stepList);
    showUpgradeProgress("开始升级固定程序 45-46......");
}

// The bare file name of a WJM: a template's report file is looked for in \Report only.
std::string bareFileName(const std::string& name)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); i += platform::gbkCharLength(name, i))
        if (name[i] == '\\' || name[i] == '/') start = i + 1;
    return name.substr(start);
}

void storeReportFiles()
{
    sqlite3* db = upgradeState.upgradeDatabase;
    sqlite3_stmt* st = nullptr;
    // The rows are collected and the select finished before anything is written, so no update
    // touches a table still being walked.
    std::vector<std::pair<sqlite3_int64, std::string>> templates;
    if (sqlite3_prepare_v2(db, "select _ROWID_, WJM from dylb order by _ROWID_", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        showSqlError("dylb", "数据查询出错啦！");
        return;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        templates.emplace_back(sqlite3_column_int64(st, 0), text ? text : "");
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "update dylb set BZ = ?1 where _ROWID_ = ?2", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return;
    }
    for (const auto& [rowid, wjm] : templates) {
        const std::string name = bareFileName(wjm);
        const std::string path = upgradeState.runFolder + "\\Report\\" + name;
        std::string bytes;
        // A row with no file name, or whose report is not in \Report, keeps its BZ as it is.
        if (name.empty() || name == "." || name == ".." || !platform::fileExists(path) || !platform::readFile(path, bytes)) continue;
        // SQLITE_TRANSIENT has the engine copy the bytes: the binding outlives this turn of the
        // loop, the buffer does not.
        sqlite3_bind_blob(st, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, rowid);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

}  // namespace

void fixedRoutine45To46()
{
    showUpgradeProgress("开始升级固定程序 45-46......");
    execUpgradeSql("ALTER TABLE dylm RENAME TO zdylm");
    if (execUpgradeSql("DELETE FROM kfsj")) insertOrUpdateRow("kfsj", "BH='00001',MC='总仓库',XS='假'", std::string());
    runRoutineSections();
    // Stored any earlier, the reports would go into the old BZ, which the rebuild renames to HLX.
    storeReportFiles();
}
