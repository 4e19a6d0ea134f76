/*
 * Two maps turn a name into a window factory or a routine, and a separate list owns the modeless
 * windows loaded here until a later visit finds them unloaded. openWindow looks up the factory,
 * has it make the window, then runs it modally, hands it to the page opener, or loads it and keeps
 * it. Counting, closing and asking work on that list alone, so a page given to the opener is
 * outside their reach.
 */
#include "common/modules/windowregistry.h"
#include "common/modules/closerefusal.h"

#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/dialogs.h"
#include "platform/messagecount.h"
#include "platform/forms/window.h"

const char* const windowNotAvailableText = "此功能窗口尚未提供，请等待后续版本！";

namespace {

// A local static is built on first use, so a registration made during another file's static
// initialization already finds the map.
std::map<std::string, WindowFactory>& factories()
{
    static std::map<std::string, WindowFactory> all;
    return all;
}

std::map<std::string, ModuleRoutine>& routines()
{
    static std::map<std::string, ModuleRoutine> all;
    return all;
}

PageOpener& pageOpener()
{
    static PageOpener opener;
    return opener;
}

std::vector<std::unique_ptr<forms::Window>>& ownedWindows()
{
    static std::vector<std::unique_ptr<forms::Window>> all;
    return all;
}

// Closed modeless windows are freed on the next visit; freeing one from its own close handler
// would pull it from under that handler.
void releaseClosedWindows()
{
    auto& all = ownedWindows();
    for (auto it = all.begin(); it != all.end();) {
        if ((*it)->loaded()) {
            ++it;
        } else {
            forms::destroyWindowLater(std::move(*it));
            // The erase yields the following element, so this branch needs no increment.
            it = all.erase(it);
        }
    }
}

}  // namespace

void registerWindow(const std::string& name, WindowFactory factory)
{
    if (factory)
        factories()[name] = std::move(factory);
    else
        factories().erase(name);
}

bool isWindowRegistered(const std::string& name)
{
    return factories().count(name) != 0;
}

std::vector<std::string> registeredWindowNames()
{
    std::vector<std::string> names;
    for (const auto& entry : factories()) names.push_back(entry.first);
    return names;
}

void setPageOpener(PageOpener opener)
{
    pageOpener() = std::move(opener);
}

int openWindow(const std::string& name, const WindowRequest& request)
{
    auto found = factories().find(name);
    if (found == factories().end()) {
        showMessageBox(windowNotAvailableText);
        return -1;
    }
    std::unique_ptr<forms::Window> window = found->second(request);
    if (!window) return -1;
    // Swept only after the factory has made a window, so a refused opening leaves the list as it
    // was.
    releaseClosedWindows();
    switch (request.placement) {
    case WindowPlacement::Modal: {
        int result = window->showModal(request.owner);
        // A window still loaded after showModal is closed before its pointer frees it at the
        // return.
        if (window->loaded())
            window->close();
        return result;
    }
    case WindowPlacement::Page:
        if (pageOpener()) {
            pageOpener()(std::move(window));
            return 0;
        }
        [[fallthrough]];
    case WindowPlacement::Owned:
        // Loaded before it joins the list: an unloaded entry counts as closed, so another opening
        // made from within load would sweep it away.
        window->load(request.owner);
        ownedWindows().push_back(std::move(window));
        return 0;
    }
    return 0;
}

int openOwnedWindowCount(const std::vector<std::string>& kept)
{
    releaseClosedWindows();
    // A companion kept hidden until it is asked for (the caller window) is no window the operator has open.
    return static_cast<int>(std::count_if(ownedWindows().begin(), ownedWindows().end(), [&kept](const auto& window) {
        return window->widget()->isVisible() && std::find(kept.begin(), kept.end(), window->formName()) == kept.end();
    }));
}

void closeOwnedWindows()
{
    // Closing one may open or close others; take the list first.
    auto all = std::move(ownedWindows());
    // A moved-from vector has no promised content; once cleared, it can take the windows that
    // close handlers open meanwhile.
    ownedWindows().clear();
    for (auto& window : all) {
        if (window->loaded())
            window->close();
        forms::destroyWindowLater(std::move(window));
    }
}

bool askOwnedWindowsToClose(const std::vector<std::string>& kept, CloseRefusal& refusal)
{
    // The list is read again after each window: a close handler may open or close others.
    std::vector<const forms::Window*> asked;
    // Each round adds one window to asked, so none is asked twice. The pointers in asked are only
    // compared, never followed, so an entry may outlive its window.
    for (;;) {
        forms::Window* next = nullptr;
        // Without a break the last match wins: of A, B and C opened in that order, C is asked
        // first, then B, then A.
        for (const auto& window : ownedWindows())
            if (window->loaded() && std::find(asked.begin(), asked.end(), window.get()) == asked.end() &&
                std::find(kept.begin(), kept.end(), window->formName()) == kept.end())
                next = window.get();
        if (!next) return true;
        asked.push_back(next);
        // A count that differs after the question means a message box appeared while the window
        // was refusing; the refusal carries that along with the window.
        const int messages = platform::messageBoxCount();
        if (next->askToClose()) continue;
        refusal = {next, platform::messageBoxCount() != messages};
        return false;
    }
}

bool askOwnedWindowsToClose(const std::vector<std::string>& kept)
{
    CloseRefusal refusal;
    return askOwnedWindowsToClose(kept, refusal);
}

void registerRoutine(const std::string& name, ModuleRoutine routine)
{
    if (routine)
        routines()[name] = std::move(routine);
    else
        routines().erase(name);
}

bool isRoutineRegistered(const std::string& name) { return routines().count(name) != 0; }

int runRoutine(const std::string& name)
{
    auto found = routines().find(name);
    if (found == routines().end()) {
        showMessageBox(windowNotAvailableText);
        return -1;
    }
    // A copy: the routine may register others.
    const ModuleRoutine routine = found->second;
    routine();
    return 0;
}

// Owned windows and the page opener stay as they are.
void clearRegistryForTesting()
{
    factories().clear();
    routines().clear();
}
