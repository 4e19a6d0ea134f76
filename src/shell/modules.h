#pragma once
// Module codes to windows: openModule checks the operator's right to a code and opens the code's
// window as a page of the main window, as a modal window or as a window owned by the main window.
// Word codes (sms, about, ...) and the negative codes open without a rights check; "913" + kind ID
// + two digits opens a document of that kind.
#include <string>
#include <string_view>
#include <vector>

#include "data/rights.h"

// What a code of the dispatch table does.
enum class ModuleOpen { Page, Modal, Owned, Routine, Nothing };

struct ModuleRoute {
    std::string_view code;
    // The window's or routine's registered name (empty for Nothing).
    std::string_view target;
    ModuleOpen how = ModuleOpen::Nothing;
    // Sets the window's inputs just before it opens (may be null).
    void (*prepare)() = nullptr;
};

// The dispatch table, in table order; the route of a code or null.
const std::vector<ModuleRoute>& moduleRoutes();
const ModuleRoute* findModuleRoute(std::string_view code);

constexpr const char* kCloseWindowsFirstText = "请先关闭已打开窗口，再操作此功能！";

// What the shown items of the main menu reach, in menu order: the module codes they pass on (the backup,
// restore and rebuild items count as their codes), and the names of the windows they open themselves.
std::vector<std::string> mainMenuTargets();

// 0 when the rights check refused the code (after its message); 1 in every other case, codes that
// match nothing included.
int openModule(const std::string& code);

// Opens the registered window owned by the main window; one loaded instance per window: chosen
// again, the loaded one comes back to the front. 0, or -1 when no window has the name.
int openOwnedModuleWindow(const std::string& name);

// The kind ID inside a document code ("913" + kind ID + two digits), and its open mode (1 when the
// code ends in "10").
std::string documentCodeKindId(const std::string& code);
int documentCodeMode(const std::string& code);

// The 系统重建 item: refuses while any page or module window is open, else code 1131.
void openSystemRebuild();
// Pages and modeless module windows open now.
int openModuleWindowCount();

// Web addresses of the maker, from sys.ini [网站] 主页 and 产品页 (empty: none configured).
std::string makerWebSite();
std::string makerProductPage();
