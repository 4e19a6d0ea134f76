#pragma once
// The caller-ID box's start with the main window and the main window's end: the companion
// windows, the operation-log clean-up on its day and the box's release.
#include <string>

#include "platform/calleridbox.h"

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
