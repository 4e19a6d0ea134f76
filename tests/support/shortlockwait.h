#pragma once
// For a test that holds the database's lock on purpose from another connection: the program's
// statements give up on it after a short wait rather than the half minute a workstation waits.
#include "data/busytimeout.h"

namespace testsupport {

class ShortLockWait {
public:
    explicit ShortLockWait(int ms = 100) { setBusyTimeoutForTesting(ms); }
    ~ShortLockWait() { setBusyTimeoutForTesting(kBusyTimeoutMs); }
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;
};

}  // namespace testsupport
