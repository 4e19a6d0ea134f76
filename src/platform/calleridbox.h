#pragma once
// The USB caller-ID and call-recording box, behind the maker's library. The library is loaded at
// run time from the run folder; tests put a fake device in its place.
#include <memory>
#include <string>

namespace platform {

// The calls of the maker's library that the program makes.
class CallerIdDevice {
public:
    virtual ~CallerIdDevice() = default;
    // False when the library is not there (or cannot be loaded); nothing else may be called then.
    virtual bool load() = 0;
    virtual int init() = 0;  // non-zero when the box and its driver are ready
    virtual void setType(int lines) = 0;
    virtual int getCount() = 0;  // lines served; 0 or less: none
    virtual void free() = 0;
};

// The file of the maker's library in the run folder (GBK).
std::string callerIdLibraryPath();

// The device of the run: the library in the run folder, or the one a test has put in place.
CallerIdDevice& callerIdDevice();
// For tests: the device to use instead of the library (null goes back to the library).
void setCallerIdDeviceForTesting(std::unique_ptr<CallerIdDevice> device);

}  // namespace platform
