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
        handle_ = dlopen(toNativePath(callerIdLibraryPath()).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) return false;
        init_ = reinterpret_cast<int (*)()>(dlsym(handle_, "SW_Init"));
        setType_ = reinterpret_cast<int (*)(int)>(dlsym(handle_, "SW_SetType"));
        getCount_ = reinterpret_cast<int (*)()>(dlsym(handle_, "SW_GetCount"));
        free_ = reinterpret_cast<int (*)()>(dlsym(handle_, "SW_Free"));
        if (!init_ || !setType_ || !getCount_ || !free_) {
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

private:
    void* handle_ = nullptr;
    int (*init_)() = nullptr;
    int (*setType_)(int) = nullptr;
    int (*getCount_)() = nullptr;
    int (*free_)() = nullptr;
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
    if (!device()) device() = std::make_unique<LibraryDevice>();
    return *device();
}

void setCallerIdDeviceForTesting(std::unique_ptr<CallerIdDevice> d) { device() = std::move(d); }

}  // namespace platform
