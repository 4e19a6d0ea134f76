/*
 * Polls a USB caller ID box and turns what its lines report into call log entries and recordings.
 * Each call of pollCallerIdBox takes the lines in turn, and lineStates decides the path: 0 waits
 * for a number or a lifted handset, 1 collects dialled digits until the handset goes down. What a
 * line learns in one poll is kept in the variables below for later polls. A device failure ends
 * the poll for the lines after it too.
 */
#include "messaging/calleridpoll.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "messaging/cloudsms.h"
#include "platform/calleridbox.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/gbktext.h"

namespace messaging {
namespace {

// Lines counted from 1; element 0 is unused.
std::vector<int> lineStates;
// The log entry of the incoming call on each line, 0 when there is none; hangUp uses it to attach
// the recording.
std::array<int, kMaxCallerIdLines + 1> callLogIds{};
std::array<std::string, kMaxCallerIdLines + 1> recordingFiles;
std::string dialledDigits;

// The library's zero-terminated text, never read past the buffer's end.
std::string bufferText(const char* buffer)
{
    return std::string(buffer, strnlen(buffer, platform::CallerIdDevice::kNumberBufferSize));
}

void showBoxStatus(int code, const std::string& text) { showCallerIdStatus(1, code, text); }

std::string lineText(int i) { return "线" + std::to_string(i) + "："; }
std::string lineRouteText(int i) { return "线路" + std::to_string(i); }

// Step 5 of an idle line; false when the poll stops.
bool pollIdleLine(platform::CallerIdDevice& box, int i, char* buffer)
{
    int r = box.receiveCid(i - 1, buffer);
    if (r == -1) {
        showBoxStatus(-1, "1-请检查USB电话录音盒是否安装正确！");
        return false;
    }
    if (r != 0) {
        const std::string number = bufferText(buffer);
        showBoxStatus(r, lineText(i) + number);
        callLogIds[i] = pushCallToServer(number, i, "1", std::string());
        if (callLogIds[i] <= 0) {
            showBoxStatus(callLogIds[i], lineText(i) + "写来电数据失败");
            return false;
        }
    }
    r = box.checkOffHook(i - 1);
    if (r == -1) {
        showBoxStatus(-3, "2-请检查USB电话录音盒是否安装正确！");
        return false;
    }
    if (r != 1) return true;
    showBoxStatus(6, lineText(i) + "电话摘机！");
    recordingFiles[i] = makeRecordingFileName(recordingFolder);
    if (!recordingFiles[i].empty()) {
        if (box.startFileRecord(i - 1, recordingFiles[i], 6553600) == -1) {
            showBoxStatus(-4, "3-文件录音出错！");
            return false;
        }
        showBoxStatus(3, lineRouteText(i) + ":正在录音.....");
    }
    // Reached only when the recording has started or no file name was given; after a failed start
    // the line stays 0 and the next poll tries again.
    lineStates[i] = 1;
    return true;
}

// Step 7: the handset of line i went down. False when the poll stops.
bool hangUp(platform::CallerIdDevice& box, int i)
{
    // Six digits or more count as an outgoing call, logged with its recording as kind "2"; with
    // five or fewer the recording goes to the incoming call's entry, if there is one.
    if (dialledDigits.size() >= 6) {
        pushCallToServer(dialledDigits, i, "2", recordingFiles[i]);
    } else if (callLogIds[i] > 0 && !recordingFiles[i].empty()) {
        masterTables.updateCallLogsWhere(" LYWJ = " + quoteSql(recordingFiles[i]) + " where ID ='" +
                                         std::to_string(callLogIds[i]) + "'");
        if (!genericTables.getLastError().empty()) showBoxStatus(2, lineText(i) + "更新录音文件名称失败！");
    }
    // Cleared before the stop, which can fail: the line then stays at 1 and comes here again, and
    // must not log the same call twice.
    dialledDigits.clear();
    recordingFiles[i].clear();
    callLogIds[i] = 0;
    if (box.stopFileRecord(i - 1) == -1) {
        showBoxStatus(-8, "7-请检查USB电话录音盒是否安装正确！");
        return false;
    }
    showBoxStatus(5, lineText(i) + "电话挂机，停止录音！");
    lineStates[i] = 0;
    return true;
}

// Step 6 of a line in a call; false when the poll stops.
bool pollLineInCall(platform::CallerIdDevice& box, int i, char* buffer)
{
    int r = box.receiveDtmf(i - 1, buffer);
    if (r == -1) {
        showBoxStatus(-5, "4-请检查USB电话录音盒是否安装正确！");
        return false;
    }
    if (r != 0) {
        dialledDigits += bufferText(buffer);
        showBoxStatus(4, lineRouteText(i) + "拨出:" + dialledDigits);
    }
    r = box.checkFileRecordEnd(i - 1);
    if (r == -1) {
        showBoxStatus(-6, "5-请检查USB电话录音盒是否安装正确！");
        return false;
    }
    if (r == 0) {
        box.stopFileRecord(i - 1);
        showBoxStatus(5, lineRouteText(i) + ":停止录音！");
    }
    r = box.checkOffHook(i - 1);
    if (r == -1) {
        showBoxStatus(-7, "6-请检查USB电话录音盒是否安装正确！");
        return false;
    }
    return r != 0 || hangUp(box, i);
}

}  // namespace

void pollCallerIdBox()
{
    if (callerIdState <= 0) return;
    platform::CallerIdDevice& box = platform::callerIdDevice();
    const int n = box.getCount();
    if (n <= 0) {
        showBoxStatus(-8, "6-请检查USB电话录音盒是否安装正确！");
        return;
    }
    const int polled = std::min(n, kMaxCallerIdLines);
    // One more than the lines polled, as element 0 is unused: 4 lines need 5. Lines already known
    // keep their state, new ones start at 0.
    lineStates.resize(polled + 1, 0);
    // One buffer for every line and both kinds of call in this poll, never cleared between them.
    std::array<char, platform::CallerIdDevice::kNumberBufferSize> buffer{};
    for (int i = 1; i <= polled; ++i) {
        const bool goesOn = lineStates[i] == 0 ? pollIdleLine(box, i, buffer.data()) : pollLineInCall(box, i, buffer.data());
        if (!goesOn) return;
    }
}

std::string makeRecordingFileName(const std::string& folder)
{
    if (recordingFolder.empty()) return std::string();
    const platform::DateTimeParts today = platform::splitDateTime(platform::currentDateTime());
    const std::string stem =
        folder + std::to_string(today.year) + std::to_string(today.month) + std::to_string(today.day) + "_";
    std::string name;
    // The first free number wins. On 5 March 2024 the names tried end in 202435_1_ly.wav,
    // 202435_2_ly.wav and so on.
    for (int k = 1;; ++k) {
        name = stem + std::to_string(k) + "_ly.wav";
        if (!platform::fileExists(name)) break;
    }
    return platform::replaceGbkText(name, "\\", "/");
}

// An empty lineStates is filled with zeros by the next poll, so each line starts idle again.
void resetCallerIdLines()
{
    lineStates.clear();
    callLogIds.fill(0);
    for (std::string& file : recordingFiles) file.clear();
    dialledDigits.clear();
}

}  // namespace messaging
