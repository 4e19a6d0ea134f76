#pragma once
// The module windows of the program, opened by their window name ("PartnerEditForm"). Each
// subsystem registers its own windows; the dispatcher, the pickers and the links open them by name
// without knowing the subsystem. A name nobody registered tells the operator and changes nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forms {
class Window;
}

// modal: loaded modally with no owner (or the given one); the caller waits until it closes.
// owned: loaded modelessly, kept above the owner. page: a tab of the main window.
enum class WindowPlacement { Modal, Owned, Page };

struct WindowRequest {
    WindowPlacement placement = WindowPlacement::Modal;
    forms::Window* owner = nullptr;
    // The window's tag text ("新增", "修改", "查看"); the window reads it when it is created.
    std::string tag;
};

// Makes the window without loading it; the window reads its inputs (the request's tag, and the
// globals its caller set just before) when it is created. A factory that makes no window has
// refused the opening (a right the operator lacks) and told the operator itself.
using WindowFactory = std::function<std::unique_ptr<forms::Window>(const WindowRequest&)>;

// A later registration of a name replaces the earlier one; an empty factory removes the name.
void registerWindow(const std::string& name, WindowFactory factory);
bool isWindowRegistered(const std::string& name);
// Every registered name, in name order.
std::vector<std::string> registeredWindowNames();

// Places a made window as a page; installed by the main window while it exists. Without one, a
// page opens as a window of its own.
using PageOpener = std::function<void(std::unique_ptr<forms::Window>)>;
void setPageOpener(PageOpener opener);

// Opens the named window as asked. Modal: returns the window's modal result once it has closed and
// been freed. Owned and page: returns 0 once it is open. A name without a window shows
// windowNotAvailableText and returns -1; a refused opening returns -1 as well.
int openWindow(const std::string& name, const WindowRequest& request = {});

// The modeless windows opened here that are still open and shown (pages excluded: the page host
// counts its own; a window loaded hidden is not counted; nor are windows of the forms named in
// kept), and closing them all, hidden ones too (log off).
int openOwnedWindowCount(const std::vector<std::string>& kept = {});
void closeOwnedWindows();
// Asks those windows to close, newest first, each through its own close query as its close box
// does; false as soon as one keeps itself open. Windows of the forms named in kept are not asked
// (companions that go with their owner).
bool askOwnedWindowsToClose(const std::vector<std::string>& kept = {});

extern const char* const windowNotAvailableText;

// Routines of later subsystems that a menu or a module code calls by name (the backup and restore
// dialogs, log off): the same rule as windows, an unregistered name shows windowNotAvailableText.
using ModuleRoutine = std::function<void()>;
void registerRoutine(const std::string& name, ModuleRoutine routine);
bool isRoutineRegistered(const std::string& name);
// 0 after the routine ran, -1 when no routine has the name.
int runRoutine(const std::string& name);

// Forgets every window and routine registered, as at the program's start (tests run one after
// another in one process).
void clearRegistryForTesting();
