// The process list names each process by its program file, exactly.
#include "platform/processes.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Takes a fresh list at each call, so a name can be counted before, during and after a process's
// life.
long countNamed(const std::string& name)
{
    auto names = platform::runningProcessNames();
    return std::count(names.begin(), names.end(), name);
}
}  // namespace

TEST(Processes, OwnNameIsTheProgramFileName)
{
    EXPECT_EQ(platform::ownExecutableName(), testsupport::ownExecutableFileName());
    EXPECT_GE(countNamed(platform::ownExecutableName()), 1);
}

TEST(Processes, AStartedProgramIsListedUnderItsFileNameOnly)
{
    testsupport::TempDir dir;
    // At 20 characters the name is longer than the 15 that Linux keeps as a process's short name,
    // so a list built from that would miss it.
    const std::string name = "korvel_process_probe";
    EXPECT_EQ(countNamed(name), 0);
    {
        testsupport::NamedProcess process(dir, name);
        ASSERT_TRUE(process.running());
        EXPECT_EQ(countNamed(name), 1);
        EXPECT_EQ(countNamed("korvel_process"), 0);
        EXPECT_EQ(countNamed("korvel_process_probe2"), 0);
    }
    EXPECT_EQ(countNamed(name), 0);
}
