#include <gtest/gtest.h>
#include <sqlite3.h>

#include <clocale>
#include <cstdlib>

#include "support/heldclock.h"

namespace {

// Every database a test opens is thrown away after it: no commit need wait for the disk. What the
// engine writes, and its locks between connections, stay as they are.
int noDiskWaits(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

}  // namespace

int main(int argc, char** argv)
{
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(noDiskWaits));
    testsupport::installEngineClock();
    // Dates in tests are read in a fixed zone so that clock-dependent cases are repeatable.
    setenv("TZ", "Asia/Shanghai", 0);
    std::setlocale(LC_ALL, "C");
    // Windows are built and rendered without a screen unless one is asked for.
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
