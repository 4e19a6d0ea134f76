#pragma once
// One application object per test executable, made before the first test; include from one file.
#include <gtest/gtest.h>

#include "platform/forms/app.h"

namespace testsupport {
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { forms::ensureApplication(); }
};
inline const bool qtApplicationRegistered =
    (::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment), true);
}  // namespace testsupport
