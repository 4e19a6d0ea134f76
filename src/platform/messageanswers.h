#pragma once
// The answers of the message box (showMessageBox, platform/dialogs.h), by the button pressed.
// Every comparison with an answer uses these names.
constexpr int kMessageOk = 0, kMessageCancel = 1, kMessageRetry = 3, kMessageYes = 5, kMessageNo = 6;
// The button sets of its type argument.
constexpr int kMessageYesNoCancel = 3, kMessageYesNo = 4;
