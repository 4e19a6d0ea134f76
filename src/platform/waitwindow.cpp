#include "platform/waitwindow.h"

namespace platform {
namespace {

std::function<void()> showWait;
std::function<void()> hideWait;
std::function<void(int)> progressWait;

}  // namespace

void setWaitWindowHandlers(std::function<void()> show, std::function<void()> hide)
{
    showWait = std::move(show);
    hideWait = std::move(hide);
}

void setWaitProgressHandler(std::function<void(int percent)> progress) { progressWait = std::move(progress); }

void showWaitProgress(int percent)
{
    if (progressWait) progressWait(percent);
}

WaitWindowScope::WaitWindowScope()
{
    if (showWait) showWait();
}

WaitWindowScope::~WaitWindowScope()
{
    if (hideWait) hideWait();
}

}  // namespace platform
