#pragma once
// The wait window for work below the window layer. The window layer installs its sheet; until then
// nothing shows. A scope shows the window for its lifetime, so every way out closes it again.
#include <functional>

namespace platform {

void setWaitWindowHandlers(std::function<void()> show, std::function<void()> hide);

class WaitWindowScope {
public:
    WaitWindowScope();
    ~WaitWindowScope();
    WaitWindowScope(const WaitWindowScope&) = delete;
    WaitWindowScope& operator=(const WaitWindowScope&) = delete;
};

}  // namespace platform
