/*
 * Implements the typing pause on a real window timer. The constructor hooks the callback to the
 * timer's tick, and setInterval then starts or stops the timer.
 */
#include "workorders/edittimer.h"

#include "platform/forms/controls.h"

namespace {

class WindowPauseTimer : public EditPauseTimer {
public:
    WindowPauseTimer(forms::Timer& timer, std::function<void()> onFire) : timer_(timer)
    {
        // The handler owns the callback and does not refer to this object.
        timer_.on(forms::ev::Tick, [fire = std::move(onFire)](const forms::Event&) {
            fire();
            return 0;
        });
    }
    void setInterval(int milliseconds) override
    {
        // Stopping first makes a running pause begin again; with 0 the timer simply stays stopped.
        timer_.stop();
        timer_.setInterval(milliseconds);
        if (milliseconds > 0) timer_.start();
    }
    int interval() const override { return timer_.running() ? timer_.interval() : 0; }

private:
    // Not owned: the timer must outlive this object.
    forms::Timer& timer_;
};

}  // namespace

std::unique_ptr<EditPauseTimer> makeWindowPauseTimer(forms::Timer& timer, std::function<void()> onFire)
{
    return std::make_unique<WindowPauseTimer>(timer, std::move(onFire));
}
