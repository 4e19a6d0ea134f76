#pragma once
// Each test works on its own copy of the blank database, opened through the program's connection.
#include "data/dbconnection.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

class FreshDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::clearShownMessages();
        testsupport::freshDatabase(dir);
        platform::setRunFolderForTesting(dir.gbkPath());
        ASSERT_TRUE(dbConnection.open());
    }
    void TearDown() override
    {
        programDatabase.close();
        platform::clearShownMessages();
    }
    // Runs set-up SQL and fails the test when it does not succeed.
    void run(const std::string& sql)
    {
        dbConnection.execute(sql);
        ASSERT_EQ("", dbConnection.getLastError()) << sql;
    }
    // The first column of the first row, "<no row>" when there is none.
    std::string scalar(const std::string& sql)
    {
        RecordList rows = dbConnection.query(sql);
        if (rows.count() == 0) return "<no row>";
        const std::string& index = rows.at(1).getIndexBytes();
        std::string name = index.substr(1, index.find(',', 1) - 1);
        return rows.at(1).get(name);
    }
    std::size_t messageCount() const { return platform::shownMessages().size(); }
    std::string lastMessage() const
    {
        return platform::shownMessages().empty() ? std::string() : platform::shownMessages().back().text;
    }

    testsupport::TempDir dir;
};
