#pragma once
// Asking the modeless windows to close, as the ways out of the main window do, with word of the
// window that kept itself open.
#include <string>
#include <vector>

namespace forms {
class Window;
}

// The window that kept itself open when asked to close, and whether it asked the operator first.
struct CloseRefusal {
    forms::Window* window = nullptr;
    bool asked = false;
};
// askOwnedWindowsToClose (windowregistry.h), which on false names the window in refusal.
bool askOwnedWindowsToClose(const std::vector<std::string>& kept, CloseRefusal& refusal);
