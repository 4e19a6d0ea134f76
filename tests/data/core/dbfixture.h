#pragma once
// A small database of its own for each test: a file made in a TempDir that is the run folder,
// opened through the program's connection.
#include "data/dbconnection.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::clearShownMessages();
        platform::setRunFolderForTesting(dir.gbkPath());
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &db));
        // A database without tables, but with its header: an empty file is refused at opening.
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "create table kv_seed (x); drop table kv_seed", nullptr, nullptr, nullptr));
        sqlite3_close(db);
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
    std::string scalar(const std::string& sql)
    {
        RecordList rows = dbConnection.query(sql);
        return rows.count() > 0 ? std::string(rows.at(1).getDataBytes()) : std::string("<no row>");
    }

    testsupport::TempDir dir;
};
