#include "platform/waitwindow.h"

namespace platform {
namespace {

std::function<void()> showWait;
std::function<void()> hideWait;

}  // namespace

void setWaitWindowHandlers(std::function<void()> show, std::function<void()> hide)
{
    showWait = std::move(show);
    hideWait = std::move(hide);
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
