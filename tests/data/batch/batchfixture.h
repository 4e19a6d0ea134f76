#pragma once
// A copy of the blank database opened through the program's connection, with the clock held at
// 5 March 2024 10:00 so that document numbers are known in advance.
#include "../tables/freshdb.h"
#include "platform/datetime.h"

#include <string>
#include <vector>

class BatchTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        setToday(2024, 3, 5);
    }
    void TearDown() override
    {
        platform::setClockForTesting({});
        FreshDbTest::TearDown();
    }
    static void setToday(int year, int month, int day)
    {
        platform::setClockForTesting([=] { return platform::makeDateTime(year, month, day, 10, 0, 0); });
    }
    std::string batch(const std::vector<std::string>& statements) { return dbConnection.executeBatch(statements); }
};
