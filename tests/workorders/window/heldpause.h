#pragma once
// The work-order window's typing pause held by the test, which fires it when it chooses.
#include "workorders/edittimer.h"

namespace workordertest {

// The pause as the window sees it.
class HeldPause : public EditPauseTimer {
public:
    void setInterval(int milliseconds) override { interval_ = milliseconds; }
    int interval() const override { return interval_; }

private:
    int interval_ = 0;
};

}  // namespace workordertest
