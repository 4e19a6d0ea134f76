#pragma once
// The work-order window's typing pause, its timer 时钟1: each key typed into a panel editor
// restarts it, and it fires once, that long after the last key. The window talks to it through
// this interface so that a test can hold the pause and fire it at will.
#include <functional>
#include <memory>

namespace forms {
class Timer;
}

class EditPauseTimer {
public:
    virtual ~EditPauseTimer() = default;
    // 0 stops the timer; any other interval (milliseconds) starts the pause afresh.
    virtual void setInterval(int milliseconds) = 0;
    virtual int interval() const = 0;
    // Restarts the pause: interval 0, then the new one.
    void restart(int milliseconds)
    {
        setInterval(0);
        setInterval(milliseconds);
    }
};

// The pause on a window timer; onFire runs at each tick.
std::unique_ptr<EditPauseTimer> makeWindowPauseTimer(forms::Timer& timer, std::function<void()> onFire);
