#pragma once
// The caller-ID box's start with the main window and the main window's end: the companion
// windows, the operation-log clean-up on its day and the box's release.
#include <functional>
#include <string>

// 0 not started, 1 ready (the box serves one line or more), -1 the box reported no line. The
// polling works only while it is above 0.
extern int callerIdState;
// Folder for call recordings ending in "\" (or "/"); empty when recording is off.
extern std::string recordingFolder;

// One message of the box: the main window shows it in its caller-ID tab and menu entry.
using CallerIdStatusHandler = std::function<void(int kind, int code, const std::string& text)>;
void setCallerIdStatusHandler(CallerIdStatusHandler handler);
void showCallerIdStatus(int kind, int code, const std::string& text);
// The last message shown (for the main window's first drawing and for tests).
const std::string& lastCallerIdStatus();

// Starts the box when sys.ini enables it. True when it is enabled (the main window shows its
// caller-ID tab), whatever the outcome.
bool startCallerIdBox();
// Frees the box when it was started; polling stops at once.
void stopCallerIdBox();
// The operation log's clean-up at the main window's end (sys.ini [日志] 日志清理日期).
void cleanUpOperationLog();

// The main window's end, on exit and on log off: the companion windows close, the operation log
// is cleaned up on its day, the wait window goes and the box is freed.
void closeMainFormSession();
