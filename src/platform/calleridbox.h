#pragma once
// The USB caller-ID and call-recording box, behind the maker's library. The library is loaded at
// run time from the run folder; tests put a fake device in its place.
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The calls of the maker's library that the program makes. A line is passed as its index counted
// from 0.
class CallerIdDevice {
public:
    // The number buffer the library writes a caller's number or dialled digits into.
    static constexpr int kNumberBufferSize = 100;

    virtual ~CallerIdDevice() = default;
    // False when the library is not there (or cannot be loaded); nothing else may be called then.
    virtual bool load() = 0;
    virtual int init() = 0;  // non-zero when the box and its driver are ready
    virtual void setType(int lines) = 0;
    virtual int getCount() = 0;  // lines served; 0 or less: none
    virtual void free() = 0;

    // -1 device error, 0 no number, else a number stands zero-terminated in the buffer.
    virtual int receiveCid(int line, char* buffer) = 0;
    // -1 device error, 1 handset lifted, 0 handset down.
    virtual int checkOffHook(int line) = 0;
    // path: the wave file (GBK). -1: the recording did not start.
    virtual int startFileRecord(int line, const std::string& path, int size) = 0;
    // -1 device error, 0 no digits, else dialled digits stand zero-terminated in the buffer.
    virtual int receiveDtmf(int line, char* buffer) = 0;
    // -1 device error, 0 the recording should be stopped, else nothing to do.
    virtual int checkFileRecordEnd(int line) = 0;
    // -1 device error.
    virtual int stopFileRecord(int line) = 0;
};

// The file of the maker's library in the run folder (GBK).
std::string callerIdLibraryPath();

// The device of the run: the library in the run folder, or the one a test has put in place.
CallerIdDevice& callerIdDevice();
// For tests: the device to use instead of the library (null goes back to the library).
void setCallerIdDeviceForTesting(std::unique_ptr<CallerIdDevice> device);

}  // namespace platform

// The box's state, set by the main window's start of the box and read by the poll on its timer.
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
