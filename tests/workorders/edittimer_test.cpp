// The typing pause over the window's timer: a key restarts it, a tick fires it once.
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/window.h"
#include "workorders/edittimer.h"

#include <gtest/gtest.h>

namespace {

TEST(EditPauseTimer, RestartsOnEachKeyAndStopsAtZero)
{
    forms::ensureApplication();
    forms::Window window("PauseTest", 200, 100);
    forms::Timer& clock = window.add<forms::Timer>("时钟1", 0, 0, 0, 0);
    int fired = 0;
    auto pause = makeWindowPauseTimer(clock, [&] { ++fired; });
    EXPECT_EQ(0, pause->interval());

    pause->restart(300);
    EXPECT_EQ(300, pause->interval());
    EXPECT_TRUE(clock.running());
    pause->restart(1000);
    EXPECT_EQ(1000, clock.interval());

    clock.raise(forms::ev::Tick);
    EXPECT_EQ(1, fired);
    pause->setInterval(0);
    EXPECT_EQ(0, pause->interval());
    EXPECT_FALSE(clock.running());
}

}  // namespace
