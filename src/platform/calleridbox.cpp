/*
 * Reaches the caller-ID box through a shared library opened at run time, and keeps the last status
 * message for display. callerIdDevice hands out one device made on demand; its load must succeed
 * before the other calls reach the library, and until then they answer 0 or -1 or do nothing.
 * Status messages take a separate path: showCallerIdStatus stores the text and passes it to the
 * handler that has been set. The device, the handler and the text live in function-local statics,
 * made on first use.
 */
#include "platform/calleridbox.h"

#include <dlfcn.h>

#include "platform/files.h"

namespace platform {

namespace {

class LibraryDevice : public CallerIdDevice {
public:
    ~LibraryDevice() override
    {
        if (handle_) dlclose(handle_);
    }
    bool load() override
    {
        if (handle_) return true;
        if (!fileExists(callerIdLibraryPath())) return false;
        // RTLD_NOW resolves the library's own undefined functions here, so a missing one fails the
        // load instead of a later call.
        handle_ = dlopen(toNativePath(callerIdLibraryPath()).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) return false;
        init_ = reinterpret_cast<int (*)()>(dlsym(handle_, "SW_Init"));
        setType_ = reinterpret_cast<int (*)(int)>(dlsym(handle_, "SW_SetType"));
        getCount_ = reinterpret_cast<int (*)()>(dlsym(handle_, "SW_GetCount"));
        free_ = reinterpret_cast<int (*)()>(dlsym(handle_, "SW_Free"));
        receiveCid_ = reinterpret_cast<int (*)(int, char*)>(dlsym(handle_, "SW_ReceiveCID"));
        checkOffHook_ = reinterpret_cast<int (*)(int)>(dlsym(handle_, "SW_CheckOffHook"));
        startFileRecord_ = reinterpret_cast<int (*)(int, const char*, int)>(dlsym(handle_, "SW_StartFileRecord"));
        receiveDtmf_ = reinterpret_cast<int (*)(int, char*)>(dlsym(handle_, "SW_ReceiveDTMF"));
        checkFileRecordEnd_ = reinterpret_cast<int (*)(int)>(dlsym(handle_, "SW_CheckFileRecordEnd"));
        stopFileRecord_ = reinterpret_cast<int (*)(int)>(dlsym(handle_, "SW_StopFileRecord"));
        // All ten functions or none: a non-null handle_ is the only test the methods below make
        // before they call through a pointer.
        if (!init_ || !setType_ || !getCount_ || !free_ || !receiveCid_ || !checkOffHook_ || !startFileRecord_ ||
            !receiveDtmf_ || !checkFileRecordEnd_ || !stopFileRecord_) {
            dlclose(handle_);
            handle_ = nullptr;
            return false;
        }
        return true;
    }
    int init() override { return handle_ ? init_() : 0; }
    void setType(int lines) override
    {
        if (handle_) setType_(lines);
    }
    int getCount() override { return handle_ ? getCount_() : 0; }
    void free() override
    {
        if (handle_) free_();
    }
    int receiveCid(int line, char* buffer) override { return handle_ ? receiveCid_(line, buffer) : -1; }
    int checkOffHook(int line) override { return handle_ ? checkOffHook_(line) : -1; }
    int startFileRecord(int line, const std::string& path, int size) override
    {
        // The converted path is a temporary that lives only until the library call returns.
        return handle_ ? startFileRecord_(line, toNativePath(path).c_str(), size) : -1;
    }
    int receiveDtmf(int line, char* buffer) override { return handle_ ? receiveDtmf_(line, buffer) : -1; }
    int checkFileRecordEnd(int line) override { return handle_ ? checkFileRecordEnd_(line) : -1; }
    int stopFileRecord(int line) override { return handle_ ? stopFileRecord_(line) : -1; }

private:
    void* handle_ = nullptr;
    int (*init_)() = nullptr;
    int (*setType_)(int) = nullptr;
    int (*getCount_)() = nullptr;
    int (*free_)() = nullptr;
    int (*receiveCid_)(int, char*) = nullptr;
    int (*checkOffHook_)(int) = nullptr;
    int (*startFileRecord_)(int, const char*, int) = nullptr;
    int (*receiveDtmf_)(int, char*) = nullptr;
    int (*checkFileRecordEnd_)(int) = nullptr;
    int (*stopFileRecord_)(int) = nullptr;
};

std::unique_ptr<CallerIdDevice>& device()
{
    static std::unique_ptr<CallerIdDevice> d;
    return d;
}

}  // namespace

// The Linux build of the maker's swind library.
std::string callerIdLibraryPath() { return runFolder() + "\\swind.so"; }

CallerIdDevice& callerIdDevice()
{
    // This also runs after a test has put null in place; the new LibraryDevice starts unloaded, so
    // load has to be called again.
    if (!device()) device() = std::make_unique<LibraryDevice>();
    return *device();
}

// The device held before is destroyed here, so a reference taken earlier from callerIdDevice must
// not be used afterwards.
void setCallerIdDeviceForTesting(std::unique_ptr<CallerIdDevice> d) { device() = std::move(d); }

}  // namespace platform

int callerIdState = 0;
std::string recordingFolder;

namespace {

CallerIdStatusHandler& statusHandler()
{
    static CallerIdStatusHandler h;
    return h;
}
std::string& lastStatus()
{
    static std::string s;
    return s;
}

}  // namespace

void setCallerIdStatusHandler(CallerIdStatusHandler handler) { statusHandler() = std::move(handler); }

void showCallerIdStatus(int kind, int code, const std::string& text)
{
    // Stored before the handler runs, so a handler that asks lastCallerIdStatus gets the new text,
    // and the text is kept even when no handler is set.
    lastStatus() = text;
    if (statusHandler()) statusHandler()(kind, code, text);
}

// Refers to the stored text itself, which the next message replaces.
const std::string& lastCallerIdStatus() { return lastStatus(); }
