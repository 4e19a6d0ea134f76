#pragma once
// The clock held at one moment for a test: the program's (currentDateTime) and the database
// engine's 'now' alike, so that a test that reads "today" twice, or dates rows through the engine,
// cannot straddle midnight or a month's end. Released when the object goes.
#include "platform/datetime.h"

namespace testsupport {

class HeldClock {
public:
    explicit HeldClock(platform::DateTime localTime);
    ~HeldClock();
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;
    platform::DateTime at() const { return at_; }

private:
    platform::DateTime at_;
};

// Called once by the test main: the engine asks the test's clock, where one is held, for 'now'.
void installEngineClock();

}  // namespace testsupport
