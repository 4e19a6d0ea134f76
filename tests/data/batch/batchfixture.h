#pragma once
// A copy of the blank database opened through the program's connection, with the clock held at
// 5 March 2024 10:00 so that document numbers are known in advance.
#include "data/dbconnection.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::clearShownMessages();
        platform::setRunFolderForTesting(dir.gbkPath());
        testsupport::freshDatabase(dir);
        ASSERT_TRUE(dbConnection.open());
        setToday(2024, 3, 5);
    }
    void TearDown() override
    {
        programDatabase.close();
        platform::setClockForTesting({});
        platform::clearShownMessages();
    }
    static void setToday(int year, int month, int day)
    {
        platform::setClockForTesting([=] { return platform::makeDateTime(year, month, day, 10, 0, 0); });
    }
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
        std::string index = rows.at(1).getIndexBytes();
        std::string name = index.substr(1, index.find(',', 1) - 1);
        return rows.at(1).get(name);
    }
    std::string batch(const std::vector<std::string>& statements) { return dbConnection.executeBatch(statements); }

    testsupport::TempDir dir;
};
