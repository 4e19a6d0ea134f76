#pragma once
// Windows virtual-key codes for Qt key events, as the key-down handlers of the program expect them.
class QKeyEvent;

namespace forms {

namespace vk {
constexpr int Back = 8, Tab = 9, Return = 13, CapsLock = 20, Escape = 27, Space = 32, Left = 37, Up = 38, Right = 39,
              Down = 40, Delete = 46, Minus = 189;
}

// 0 when the key has no virtual-key code.
int virtualKeyOf(const QKeyEvent& event);
// The Qt key for a virtual-key code (0 when unknown), for tests and for replaying keys.
int qtKeyOf(int virtualKey);

}  // namespace forms
