/*
 * Turns the upgrade package into a step list on disk, reads that list back and checks it before
 * anything is applied. prepareUpgradeSteps takes the database's build as a date, selects the
 * package rows dated after it and writes them as numbered sections. readStepList then loads the
 * file into upgradeState.stepList, which checkUpgradePackage and the steps themselves read, so the
 * calls belong in that order. Failures while preparing are gathered in upgradeState.upgradeErrors
 * and do not stop the work, so a caller has to look there. The file name rules are shared with the
 * copy step, which keeps check and copy on the same files.
 */
#include "updater/steplist.h"

#include <sqlite3.h>

#include <initializer_list>
#include <string_view>

#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/ini.h"
#include "updater/upgradestate.h"

namespace {

// NULL gives an empty string. The text is fetched before its size, because the size asked for is
// that of the text form; using it also keeps a zero byte inside the value.
std::string columnText(sqlite3_stmt* st, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

// Gives -1 when the result has no such column; callers test for that before they read.
int columnIndex(sqlite3_stmt* st, std::string_view name)
{
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        if (platform::equalsIgnoreCaseGbk(sqlite3_column_name(st, i), name)) return i;
    return -1;
}

// The build stored in xt, read as the Part's one row; failures appended.
void readDatabaseBuild()
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(upgradeState.upgradeDatabase, "select * from xt", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        upgradeState.upgradeErrors.push_back("读取系统表失败");
        return;
    }
    if (sqlite3_step(st) != SQLITE_ROW) {
        upgradeState.upgradeErrors.push_back("读版本时间数据失败");
    } else {
        int column = columnIndex(st, "Build");
        // A database that has not been through the 45-46 conversion still spells the column Bulid;
        // that routine renames it to Build.
        if (column < 0) column = columnIndex(st, "Bulid");
        if (column >= 0) upgradeState.buildDateText = columnText(st, column);
    }
    sqlite3_finalize(st);
    std::string dateText;
    // From here on buildDateText holds the date form (2019.06.18) and no longer the stored one
    // (19.0618); writeStepSections puts it into its query.
    if (buildToDateText(upgradeState.buildDateText, dateText))
        upgradeState.buildDateText = dateText;
    else
        upgradeState.upgradeErrors.push_back("版本时间发生未知错误");
}

// Today's package folder, or yesterday's when a run begun before midnight left only that one.
std::string findPackageFolder()
{
    const platform::DateTime now = platform::currentDateTime();
    const std::string today = packageFolderOf(now);
    if (platform::directoryExists(today)) return today;
    const std::string yesterday = packageFolderOf(now - 1);
    // With neither folder there, today's path is returned, and opening update.upd in it then
    // reports the failure.
    return platform::directoryExists(yesterday) ? yesterday : today;
}

void appendKey(std::string& out, const char* key, const std::string& value)
{
    out += key;
    out += '=';
    out += value;
    out += "\r\n";
}

// The step sections of every pending row of updata, in ID order.
void writeStepSections(std::string& out)
{
    sqlite3* package = nullptr;
    const std::string packagePath = platform::toNativePath(upgradeState.packageFolder + "\\update.upd");
    // One thread reads it: the engine need not lock at every call over thousands of values.
    if (sqlite3_open_v2(packagePath.c_str(), &package, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails, and it still has to be closed.
        sqlite3_close(package);
        upgradeState.upgradeErrors.push_back("数据库连接失败！");
        return;
    }
    // The bound is a quoted text. Two-digit months and days make text order follow date order for
    // RQ values written the same way: after 2019.06.18, a row of 2019.07.01 is taken and one of
    // 2019.06.18 is not.
    const std::string sql = "select * from updata where RQ > '" + upgradeState.buildDateText + "' order by ID";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(package, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        upgradeState.upgradeErrors.push_back("数据表打开失败！");
    } else {
        // Columns looked up by name once for all rows; values appended straight from the row.
        enum { MC, VER, RQ, README, SIZE, LBBM, ZDM, LX, ZDLX, FJNR, FJLXXX, ZZLBJ, LNRWK, NR, GXID, COUNT };
        const char* const names[COUNT] = {"MC", "VER", "RQ", "README", "SIZE", "LBBM", "ZDM", "LX",
                                          "ZDLX", "FJNR", "FJLXXX", "ZZLBJ", "LNRWK", "NR", "GXID"};
        int columns[COUNT];
        // A column the package lacks stays -1, and its key is then written with an empty value.
        for (int i = 0; i < COUNT; ++i) columns[i] = columnIndex(st, names[i]);
        std::string section;
        // Writes one key line of the current section. The view points into the row's own buffer,
        // which lasts only until the next sqlite3_step, so the value is appended at once.
        auto key = [&](const char* name, int field) {
            out += name;
            out += '=';
            if (columns[field] >= 0) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, columns[field]));
                const std::string_view value(text ? text : "", text ? static_cast<std::size_t>(sqlite3_column_bytes(st, columns[field])) : 0);
                // A line break would end the value in the list: the rest of it would be lost unseen.
                if (value.find_first_of("\r\n") != std::string_view::npos)
                    upgradeState.upgradeErrors.push_back("升级包步骤" + section + "(" + (columns[MC] < 0 ? std::string() : columnText(st, columns[MC])) + ")的" + name +
                                                         "含有换行符，不能写入升级步骤");
                else
                    out += value;
            }
            out += "\r\n";
        };
        int n = 1;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const std::string kind = columns[LBBM] < 0 ? std::string() : columnText(st, columns[LBBM]);
            // Sections count up from 1 in ID order without gaps; the number is not the row's ID.
            section = "File" + std::to_string(n++);
            out += "[" + section + "]\r\n";
            key("Name", MC);
            key("Ver", VER);
            key("Date", RQ);
            key("Readme", README);
            key("Size", SIZE);
            // The kind decides which keys follow. Kind 0 names a source and a target file; kinds 1
            // to 3 carry column lists with types and lengths; 4 and 5 carry names and values, and
            // 5 adds its row condition as ID. Another kind, such as 6, gets only the common keys
            // and is run by its Date.
            const bool structure = kind == "1" || kind == "2" || kind == "3";
            const bool rows = structure || kind == "4" || kind == "5";
            if (kind == "0") {
                key("FileSrc", ZDM);
                key("FileDes", NR);
            }
            if (rows) key("字段名", ZDM);
            if (structure) {
                key("类型", LX);
                key("字段类型", ZDLX);
                key("附加内容", FJNR);
                key("附加类型信息", FJLXXX);
                key("自增量标记", ZZLBJ);
                key("列内容为空", LNRWK);
            }
            if (rows) key("内容", NR);
            if (kind == "5") key("ID", GXID);
            key("CheckType", LBBM);
        }
        // Leaving the loop with anything but SQLITE_DONE means the reading broke off, so the
        // sections gathered so far may not be all of them.
        if (rc != SQLITE_DONE) upgradeState.upgradeErrors.push_back("数据表打开失败！");
    }
    sqlite3_finalize(st);
    sqlite3_close(package);
}

// The match respects letter case and wants something after "File": File1 and File-3 pass, a bare
// File does not.
bool isStepSection(const std::string& name) { return name.size() > 4 && name.compare(0, 4, "File") == 0; }

}  // namespace

bool buildToDateText(const std::string& build, std::string& dateText)
{
    const std::vector<std::string> parts = platform::splitGbkText(build, '.');
    // Exactly two parts are required, so a build already in the form 2019.06.18 is refused.
    if (parts.size() != 2) return false;
    auto right2 = [](const std::string& s) { return s.substr(s.size() - 2); };
    // The zeros in front keep substr in range and pad short parts: for 0618 the month comes from
    // "0006" as 06 and the day from "000618" as 18.
    dateText = "20" + parts[0] + "." + right2("00" + parts[1].substr(0, 2)) + "." + right2("00" + parts[1]);
    return true;
}

void prepareUpgradeSteps()
{
    // The build comes first because the row query depends on it, and the folder must be known
    // before bb.ini and update.upd are looked for.
    readDatabaseBuild();
    showUpgradeProgress(std::string());
    upgradeState.packageFolder = findPackageFolder();
    const std::string bbIni = upgradeState.packageFolder + "\\bb.ini";
    std::string text = "[kvjdwxglxt]\r\n";
    appendKey(text, "XtBB", platform::getPrivateProfileString("kvjdwxglxt", "XtBB", "", bbIni));
    appendKey(text, "Build", platform::getPrivateProfileString("kvjdwxglxt", "Build", "", bbIni));
    platform::DateTime date;
    // Only whether the text parses matters here; the date itself is not used further.
    if (!platform::parseDateTime(upgradeState.buildDateText, date)) upgradeState.upgradeErrors.push_back("版本日期错误");
    writeStepSections(text);
    // Sections of an earlier list would run again: they go with the new ones written. A run cut
    // short writes the list again from the package, so it need not reach the disk first.
    const bool written = platform::replacePrivateProfileSections(
        upgradeState.updateMsgIniPath,
        [](const std::string& section) { return isStepSection(section) || platform::equalsIgnoreCaseGbk(section, "kvjdwxglxt"); },
        text, false);
    if (!written) upgradeState.upgradeErrors.push_back("写入升级步骤失败：" + platform::systemPath(upgradeState.updateMsgIniPath));
}

bool readStepList(std::vector<std::string>& sections)
{
    // Emptied before loading, so a false result leaves no sections of an earlier call behind.
    sections.clear();
    if (!upgradeState.stepList.load(upgradeState.updateMsgIniPath)) return false;
    for (const std::string& name : upgradeState.stepList.sectionNames())
        if (isStepSection(name)) sections.push_back(name);
    return true;
}

// Both separators split the path, and only a whole part counts: a\..\b is refused, a..b\c is
// accepted. Splitting goes by GBK characters because the second byte of one can equal a backslash.
bool isPathInsideFolder(const std::string& path)
{
    if (path.empty() || path[0] == '\\' || path[0] == '/') return false;
    if (platform::findGbkChar(path, ':') != std::string::npos) return false;
    for (const std::string& outer : platform::splitGbkText(path, '\\'))
        for (const std::string& part : platform::splitGbkText(outer, '/'))
            if (platform::trimGbkSpaces(part) == "..") return false;
    return true;
}

// Update.EXE gives Update, while a name that is nothing but ".exe" stays as it is. The copy step
// compares the result with its input to see whether the file is a program.
std::string installedFileName(const std::string& fileDes)
{
    if (fileDes.size() > 4 && platform::equalsIgnoreCaseGbk(std::string_view(fileDes).substr(fileDes.size() - 4), ".exe"))
        return fileDes.substr(0, fileDes.size() - 4);
    return fileDes;
}

// The package stores its files under these names, and copies wait under them in the run folder
// until RenamePhase moves them. A name without a dot gives just "~sk".
std::string waitingCopyName(const std::string& fileName)
{
    std::size_t dot = std::string::npos;
    for (std::size_t i = 0; i < fileName.size(); i += platform::gbkCharLength(fileName, i))
        if (fileName[i] == '.') dot = i;
    return (dot == std::string::npos ? std::string() : fileName.substr(0, dot + 1)) + "~sk";
}

namespace {

// The run folder's own file that a copy step's target names, whatever its spelling ("update",
// ".\\UPDATE.exe" give "update"); "" when the target lies in a subfolder.
std::string runFolderFileName(const std::string& fileDes)
{
    std::vector<std::string> parts;
    for (const std::string& outer : platform::splitGbkText(installedFileName(fileDes), '\\'))
        for (const std::string& part : platform::splitGbkText(outer, '/'))
            if (!part.empty() && part != ".") parts.push_back(part);
    // More than one part left means a subfolder, where a file may share a name with one in use;
    // the empty result matches none of the guarded names.
    return parts.size() == 1 ? parts[0] : std::string();
}

// The files the programs hold open or read while the upgrade runs: a copy over them would land in
// the file the run then deletes, or under the database's own transaction.
bool namesFileInUse(const std::string& name)
{
    for (const char* own : {"kv_data.wdb", "kv_data.wdb-journal", "kv_data.wdb-wal", "kv_data.wdb-shm", "UpdateMsg.ini",
                            "UpdateMsg1.ini", "sys.ini"})
        if (platform::equalsIgnoreCaseGbk(name, own)) return true;
    return false;
}

// Reports only the first fault of the step. Both paths are judged before the package is searched,
// so no file is looked up through a path that leaves the folder.
void checkFileStep(const std::string& section)
{
    const platform::IniDocument& list = upgradeState.stepList;
    const std::string src = list.value(section, "FileSrc"), des = list.value(section, "FileDes");
    auto refuse = [&section](const std::string& why) { upgradeState.upgradeErrors.push_back("升级包步骤" + section + why); };
    if (!isPathInsideFolder(src)) return refuse("的源文件名不在升级包内：" + src);
    if (!isPathInsideFolder(des)) return refuse("的目标文件名不在程序目录内：" + des);
    const std::string name = runFolderFileName(des);
    if (platform::equalsIgnoreCaseGbk(name, "update")) return refuse("要替换正在运行的升级程序：" + des);
    if (namesFileInUse(name)) return refuse("要替换正在使用的数据库或设置文件：" + des);
    if (!platform::fileExists(upgradeState.packageFolder + "\\" + waitingCopyName(src))) refuse("的文件在升级包中不存在：" + src);
}

// The first key sets the expected count, and a section gets one error line at most. The steps walk
// these lists only as far as the shortest reaches, so an uneven list would drop columns or values
// without a word.
void checkParallelLists(const std::string& section, std::initializer_list<const char*> keys)
{
    const std::size_t count = countStepItems(upgradeState.stepList.valueView(section, *keys.begin()));
    for (const char* key : keys)
        if (key != *keys.begin() && countStepItems(upgradeState.stepList.valueView(section, key)) != count) {
            upgradeState.upgradeErrors.push_back("升级包步骤" + section + "的列表项数不一致(" +
                                                 upgradeState.stepList.value(section, "Name") + ")");
            return;
        }
}

}  // namespace

bool checkUpgradePackage(const std::vector<std::string>& sections)
{
    // Errors may be waiting from the preparation; comparing with the size at entry makes the
    // result speak for this check alone.
    const std::size_t before = upgradeState.upgradeErrors.size();
    const platform::IniDocument& list = upgradeState.stepList;
    if (list.value("kvjdwxglxt", "XtBB").empty() || list.value("kvjdwxglxt", "Build").empty())
        upgradeState.upgradeErrors.push_back("升级包版本文件bb.ini缺少XtBB或Build");
    for (const std::string& section : sections) {
        const std::string kind = list.value(section, "CheckType");
        if (kind == "0")
            checkFileStep(section);
        else if (kind == "1" || kind == "2")
            checkParallelLists(section, {"字段名", "字段类型", "附加内容"});
        else if (kind == "3")
            checkParallelLists(section, {"字段名", "内容", "字段类型", "附加内容"});
        else if (kind == "4" || kind == "5")
            checkParallelLists(section, {"字段名", "内容"});
    }
    return upgradeState.upgradeErrors.size() == before;
}
