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

// Which windows take input while long work shows its bar on the window: the sheet alone, or every
// window (their statements then run between the work's steps). The work chooses where it starts, for
// its length; with no choice every window does, except between a report's reads (the sheet alone).
enum class WaitInput { AllWindows, SheetOnly };
class WaitInputChoice {
public:
    explicit WaitInputChoice(WaitInput input);
    ~WaitInputChoice();
    WaitInputChoice(const WaitInputChoice&) = delete;
    WaitInputChoice& operator=(const WaitInputChoice&) = delete;

private:
    WaitInput outer_;
};
// The innermost living choice; AllWindows when none lives.
WaitInput waitInput();

class WaitWindowScope {
public:
    WaitWindowScope();
    ~WaitWindowScope();
    WaitWindowScope(const WaitWindowScope&) = delete;
    WaitWindowScope& operator=(const WaitWindowScope&) = delete;
};

}  // namespace platform
