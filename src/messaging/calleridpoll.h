#pragma once
// The caller-ID box on the main window's timer: each tick polls every line for a caller's number,
// the handset, dialled digits and the end of a recording, records calls into wave files, reports
// them to the web service and writes an incoming call's recording into its call-log row.
#include <string>

namespace messaging {

// Lines beyond this are not polled: the per-line call rows and recordings have room for 100.
inline constexpr int kMaxCallerIdLines = 100;

// One poll of every line; nothing while callerIdState is not above 0.
void pollCallerIdBox();

// The path of a new recording in the folder: year, month and day without leading zeros, "_", the
// first running number from 1 whose file does not exist yet, "_ly.wav", every "\" turned into
// "/". Empty when recording is off (recordingFolder empty).
std::string makeRecordingFileName(const std::string& folder);

// Forgets every line's call (tests, and a box started again).
void resetCallerIdLines();

}  // namespace messaging
