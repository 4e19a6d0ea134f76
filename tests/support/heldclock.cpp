#include "support/heldclock.h"

#include <sqlite3.h>

#include <atomic>
#include <ctime>

namespace testsupport {
namespace {

// Julian day number in milliseconds, as the engine counts 'now'; 0 when no clock is held.
std::atomic<sqlite3_int64> heldJulianMs{0};
sqlite3_vfs heldClockVfs;
sqlite3_vfs* realVfs = nullptr;

int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    if (const sqlite3_int64 held = heldJulianMs.load()) {
        *out = held;
        return SQLITE_OK;
    }
    return realVfs->xCurrentTimeInt64(realVfs, out);
}

int currentTime(sqlite3_vfs* vfs, double* out)
{
    sqlite3_int64 ms = 0;
    const int rc = currentTimeInt64(vfs, &ms);
    *out = static_cast<double>(ms) / 86400000.0;
    return rc;
}

}  // namespace

void installEngineClock()
{
    realVfs = sqlite3_vfs_find(nullptr);
    if (!realVfs || realVfs->iVersion < 2) return;
    heldClockVfs = *realVfs;
    heldClockVfs.zName = "held-clock";
    heldClockVfs.pNext = nullptr;
    heldClockVfs.xCurrentTime = currentTime;
    heldClockVfs.xCurrentTimeInt64 = currentTimeInt64;
    sqlite3_vfs_register(&heldClockVfs, 1);
}

HeldClock::HeldClock(platform::DateTime localTime) : at_(localTime)
{
    platform::setClockForTesting([localTime] { return localTime; });
    // The local moment in the zone of the moment the clock is held, as the engine's UTC.
    const platform::DateTimeParts p = platform::splitDateTime(localTime);
    std::tm t{};
    t.tm_year = p.year - 1900;
    t.tm_mon = p.month - 1;
    t.tm_mday = p.day;
    t.tm_hour = p.hour;
    t.tm_min = p.minute;
    t.tm_sec = p.second;
    t.tm_isdst = -1;
    const std::time_t unix = std::mktime(&t);
    heldJulianMs = static_cast<sqlite3_int64>(unix) * 1000 + 210866760000000LL;
}

HeldClock::~HeldClock()
{
    heldJulianMs = 0;
    platform::setClockForTesting(nullptr);
}

}  // namespace testsupport
