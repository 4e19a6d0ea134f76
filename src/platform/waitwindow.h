#pragma once
// The wait window for work below the window layer. The window layer installs its sheet; until then
// nothing shows. A scope shows the window for its lifetime, so every way out closes it again.
#include <functional>
#include <string>

namespace platform {

void setWaitWindowHandlers(std::function<void()> show, std::function<void()> hide);

// Long work tells the window how far it has come (0 to 100); the window shows it as a bar while it
// is up, and nothing shows without it.
void setWaitProgressHandler(std::function<void(int percent)> progress);
void showWaitProgress(int percent);
// The same in thousandths, for long work whose bar must move more often than a hundredth allows;
// without a handler of its own (one set after the one above) it goes to that one as a hundredth.
void setWaitFineProgressHandler(std::function<void(int permille)> progress);
void showWaitProgressFine(int permille);
// Work that waits on something else says what, in place of the window's usual text until it closes.
void setWaitTextHandler(std::function<void(const std::string& text)> text);
void showWaitText(const std::string& text);

class WaitWindowScope {
public:
    WaitWindowScope();
    ~WaitWindowScope();
    WaitWindowScope(const WaitWindowScope&) = delete;
    WaitWindowScope& operator=(const WaitWindowScope&) = delete;
};

}  // namespace platform
