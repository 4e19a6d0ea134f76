// The tests' held clock: the program's clock and the engine's 'now' read the one moment, in the
// zone the test runs in, and both go back to the real clock after it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/datetime.h"
#include "support/heldclock.h"

namespace {

std::string engineSays(const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_stmt* st = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return text;
}

}  // namespace

TEST(HeldClock, TheProgramAndTheEngineReadTheMomentHeld)
{
    {
        testsupport::HeldClock clock(platform::makeDateTime(2099, 2, 28, 23, 59, 58));
        EXPECT_EQ(platform::currentDateTime(), platform::makeDateTime(2099, 2, 28, 23, 59, 58));
        EXPECT_EQ(engineSays("select datetime('now','localtime')"), "2099-02-28 23:59:58");
    }
    const std::string year = engineSays("select strftime('%Y','now','localtime')");
    EXPECT_EQ(year, std::to_string(platform::splitDateTime(platform::currentDateTime()).year));
    EXPECT_NE(year, "2099");
}
