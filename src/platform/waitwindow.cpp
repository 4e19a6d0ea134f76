/*
 * Passes wait-window calls on to handlers kept in file-level variables, and does nothing where a
 * handler is empty. WaitWindowScope pairs show with hide. WaitInputChoice keeps the current choice
 * in one variable, each object restoring the value it found.
 */
#include "platform/waitwindow.h"

namespace platform {
namespace {

std::function<void()> showWait;
std::function<void()> hideWait;
std::function<void(int)> progressWait;
std::function<void(int)> fineProgressWait;
std::function<void(const std::string&)> textWait;

}  // namespace

void setWaitWindowHandlers(std::function<void()> show, std::function<void()> hide)
{
    showWait = std::move(show);
    hideWait = std::move(hide);
}

void setWaitProgressHandler(std::function<void(int percent)> progress)
{
    progressWait = std::move(progress);
    // The fine handler goes with the old coarse one, so a fine handler must be set after this
    // call.
    fineProgressWait = nullptr;
}

void showWaitProgress(int percent)
{
    if (progressWait) progressWait(percent);
}

void setWaitFineProgressHandler(std::function<void(int permille)> progress) { fineProgressWait = std::move(progress); }

void showWaitProgressFine(int permille)
{
    // Integer division drops the rest: 457 thousandths reach the coarse handler as 45.
    if (fineProgressWait)
        fineProgressWait(permille);
    else
        showWaitProgress(permille / 10);
}

void setWaitTextHandler(std::function<void(const std::string& text)> text) { textWait = std::move(text); }

void showWaitText(const std::string& text)
{
    if (textWait) textWait(text);
}

namespace {
WaitInput chosenInput = WaitInput::AllWindows;
}  // namespace

// Saves the outer choice before replacing it, so choices must end in reverse order.
WaitInputChoice::WaitInputChoice(WaitInput input) : outer_(chosenInput) { chosenInput = input; }
WaitInputChoice::~WaitInputChoice() { chosenInput = outer_; }
WaitInput waitInput() { return chosenInput; }

WaitWindowScope::WaitWindowScope()
{
    if (showWait) showWait();
}

WaitWindowScope::~WaitWindowScope()
{
    if (hideWait) hideWait();
}

}  // namespace platform
