#pragma once
// Each test works on its own copy of the blank database, opened through the program's connection.
#include "data/core/dbfixture.h"
#include "support/testdb.h"

#include <string>

class FreshDbTest : public DbTest {
protected:
    void SetUp() override
    {
        testsupport::freshDatabase(dir);
        DbTest::SetUp();
    }
    std::size_t messageCount() const { return platform::shownMessages().size(); }
    std::string lastMessage() const
    {
        return platform::shownMessages().empty() ? std::string() : platform::shownMessages().back().text;
    }
};
