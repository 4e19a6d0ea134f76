#pragma once
// A copy of the new database opened as the program opens it, the administrator logged in, what
// the sqlite3 program says about it, another program's writes, and the messages shown.
#include "common/session.h"
#include "data/dbconnection.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

class AdminDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        platform::clearShownMessages();
        platform::setRunFolderForTesting(dir.gbkPath());
        database = testsupport::freshDatabase(dir);
        ASSERT_TRUE(dbConnection.open());
        currentOperatorRow = dbConnection.queryFirst("select * from ygsj where ID=1");
        currentOperatorId = "1";
        currentOperatorName = "系统管理员";
    }
    void TearDown() override
    {
        programDatabase.close();
        platform::clearShownMessages();
        currentOperatorRow = RecordRow();
        currentOperatorId.clear();
        currentOperatorName.clear();
    }

    std::string said(const std::string& sql) const { return testsupport::sqlite3Says(database, sql); }
    // Another program's write, through a connection of its own.
    void elsewhere(const std::string& sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
    }
    static std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }

    testsupport::TempDir dir;
    std::string database;
};
