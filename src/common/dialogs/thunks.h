#pragma once
// Callbacks bound to one method of one object, where the platform calls back through a plain
// routine: hooks run by the call-a-routine facility, and window procedures that subclass a control.
// A thunk binds the object it was made for; later changes to the owner's variable do not move it.
#include <cstdint>
#include <functional>
#include <memory>

namespace forms {
class Control;
}

using RoutineThunk = std::function<int()>;

template <class T>
RoutineThunk makeMethodThunk(T& object, int (T::*method)())
{
    T* bound = &object;
    return [bound, method] { return (bound->*method)(); };
}

// The call-a-routine facility: runs the routine; 0 for an empty one.
int callRoutine(const RoutineThunk& routine);

// A window message as a subclassing procedure sees it: Windows message number, wParam and lParam
// (mouse messages: wParam the button and key state, lParam x in the low 16 bits, y in the high 16).
struct WindowMessage {
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};
// Mouse positions in a message's lParam: x is the low 16 bits without sign, y the high 16 bits
// with sign.
inline int loWordOf(std::intptr_t value) { return static_cast<int>(value & 0xFFFF); }
inline int hiWordOf(std::intptr_t value) { return static_cast<int>(static_cast<std::int16_t>((value >> 16) & 0xFFFF)); }

namespace wm {
constexpr unsigned Size = 0x0005, SetFocus = 0x0007, KillFocus = 0x0008, Paint = 0x000F, KeyDown = 0x0100, MouseMove = 0x0200,
                   LButtonDown = 0x0201, LButtonUp = 0x0202, LButtonDblClk = 0x0203, RButtonDown = 0x0204,
                   RButtonUp = 0x0205, RButtonDblClk = 0x0206, MButtonDown = 0x0207, MButtonUp = 0x0208,
                   MButtonDblClk = 0x0209, MouseWheel = 0x020A, MouseLeave = 0x02A3;
}

// A procedure gets each message and the previous procedure (the control's own handling); a message
// it does not hand on goes no further.
using CallPrevious = std::function<std::intptr_t()>;
using WindowProc = std::function<std::intptr_t(const WindowMessage&, const CallPrevious&)>;

// Subclasses the control until the handle goes. Later subclasses see messages first. The control
// reports every mouse move from then on, with or without a button held, as a window does.
class WindowSubclass {
public:
    ~WindowSubclass();
    WindowSubclass(const WindowSubclass&) = delete;
    WindowSubclass& operator=(const WindowSubclass&) = delete;

private:
    friend std::unique_ptr<WindowSubclass> subclassControl(forms::Control&, WindowProc);
    WindowSubclass() = default;
    struct Filter;
    Filter* filter_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(false);
};
std::unique_ptr<WindowSubclass> subclassControl(forms::Control& control, WindowProc proc);
