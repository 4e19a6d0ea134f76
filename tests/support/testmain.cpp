#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    // Dates in tests are read in a fixed zone so that clock-dependent cases are repeatable.
    setenv("TZ", "Asia/Shanghai", 0);
    std::setlocale(LC_ALL, "C");
    // Windows are built and rendered without a screen unless one is asked for.
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
