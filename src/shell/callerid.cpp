/*
 * Starts the caller-ID box from its sys.ini settings and does the closing work when the main
 * window ends. The outcome of a start is left in callerIdState and recordingFolder, while
 * boxStarted alone decides whether stopping frees the library. At the end the owned windows close
 * first, then the log is cleaned while the database is open, and the box is released after that.
 */
#include "shell/callerid.h"

#include <cmath>
#include <cstdlib>

#include "common/dates.h"
#include "common/dialogs/waitform.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/systemsettings.h"
#include "platform/calleridbox.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/ini.h"

namespace {

// Whether the library was loaded and its init succeeded: only then may it be freed.
bool boxStarted = false;

std::string boxSetting(const char* key) { return platform::getPrivateProfileString("来电录音", key, "", sysIniPath); }

bool onlyBlanks(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

bool startCallerIdBox()
{
    // A missing key reads as empty text, so the box stays off unless the entry is exactly "真".
    if (boxSetting("起用来电显示盒") != "真") return false;
    platform::CallerIdDevice& box = platform::callerIdDevice();
    if (!box.load()) {
        showCallerIdStatus(1, -1, "没有找到来电显示盒！");
        return true;
    }
    if (box.init() == 0) {
        showCallerIdStatus(1, callerIdState, "来电盒初始化失败！");
        return true;
    }
    // Set before the lines are counted, so a box that reports no lines is still freed at the end.
    boxStarted = true;
    // Blank text gives 0 and "2.9" gives 2.
    box.setType(static_cast<int>(std::trunc(std::atof(boxSetting("线路数").c_str()))));
    const int lines = box.getCount();
    callerIdState = lines;
    if (lines > 0) {
        // Emptied first, so that a folder from an earlier start does not remain when recording is
        // now off.
        recordingFolder.clear();
        if (boxSetting("录音启用") == "真") {
            recordingFolder = boxSetting("录音目录");
            if (onlyBlanks(recordingFolder)) recordingFolder = platform::runFolder() + "\\record";
            std::string folder = recordingFolder;
            while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
            // Checked without its trailing separators; a folder that can be neither found nor
            // created leaves the setting empty.
            if (!platform::directoryExists(folder) && !platform::createDirectory(folder)) recordingFolder.clear();
            if (!recordingFolder.empty() && recordingFolder.back() != '/' && recordingFolder.back() != '\\') recordingFolder += "\\";
        }
        callerIdState = 1;
        showCallerIdStatus(1, 1, "设备初始化成功！ 共 " + std::to_string(lines) + " 线");
    } else {
        callerIdState = -1;
        showCallerIdStatus(1, -1, "来电盒初始化失败！");
    }
    return true;
}

void stopCallerIdBox()
{
    // Polling must never reach a freed library.
    callerIdState = 0;
    if (!boxStarted) return;
    // Cleared before the release, so a second call returns early instead of freeing twice.
    boxStarted = false;
    platform::callerIdDevice().free();
}

void cleanUpOperationLog()
{
    const std::string begun = platform::getPrivateProfileString("日志", "日志清理日期", "2000-01-01", sysIniPath);
    const platform::DateTime now = platform::currentDateTime();
    const double days = platform::dateTimeToSerial(now) - platform::dateTimeToSerial(platform::textToDateTime(begun));
    // The deletion belongs to the seventh day alone: 7.4 days since the stored date enter here,
    // 6.9 do nothing, and 8 or more only restart the count. A missing entry counts from 2000-01-01
    // and so takes that last path.
    if (std::floor(days) == 7) {
        // The value is used as months: 6 on 2024-08-15 puts the cutoff at 2024-02-15. Blank, 0 or
        // more than 24 deletes nothing and leaves the stored date alone.
        const int months = static_cast<int>(std::atof(systemSettings.getLogCleanupDays().c_str()));
        if (months <= 0 || months > 24) return;
        const platform::DateTime cutoff = platform::addMonths(now, -months);
        platform::writePrivateProfileString("日志", "日志清理日期", formatDate(now, 0), sysIniPath);
        documentTables.deleteOperationLogsWhere("RQ<='" + formatDate(cutoff, 0) + "'");
    } else if (days > 7) {
        RecordRow row = genericTables.queryFirst("select date('now') as s1 ");
        // Written only when the query succeeded, as a failed one would store an unusable date.
        if (genericTables.getLastError().empty()) platform::writePrivateProfileString("日志", "日志清理日期", row.get("s1"), sysIniPath);
    }
}

void closeMainFormSession()
{
    // The clipboard capture, notice and caller windows are owned windows of the registry.
    closeOwnedWindows();
    // After a restore the file is no longer this run's: the program ends without touching it.
    if (programDatabase.isOpen()) cleanUpOperationLog();
    hideWaitWindow();
    stopCallerIdBox();
    // The GSM modem's loops and port, when the SMS windows have started them.
    if (isRoutineRegistered("stopCommThreads")) runRoutine("stopCommThreads");
}
