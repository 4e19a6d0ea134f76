// The build tool that makes kv_data.wdb: GBK text, one transaction, loud failure, no half-made file.
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The result is the raw status of std::system, in which 0 stands for a clean exit, so callers
// compare it with 0 and nothing finer.
int runMakeDb(const std::string& target, const std::string& sqlFile)
{
    // Both paths sit in single quotes for the shell, so spaces are fine but an apostrophe in a
    // path would end the quoting.
    std::string cmd = "'" + testsupport::binaryDir() + "/db/korvel_makedb' '" + target + "' '" + sqlFile +
                      "' 2>/dev/null";
    return std::system(cmd.c_str());
}

std::string firstValue(const std::string& dbPath, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string out = "<none>";
    // Without the create flag a missing file is an error here, not a new empty database.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

TEST(MakeDb, RunsTheUtf8SourceAsGbkText)
{
    testsupport::TempDir dir;
    // The file is written as UTF-8 bytes, as the sources are.
    testsupport::writeFile(dir.file("a.sql"), "CREATE TABLE t (ID INTEGER PRIMARY KEY, XS CHAR(10));\n"
                                              "INSERT INTO t VALUES (1, '\xE7\x9C\x9F');  -- a comment\n");
    ASSERT_EQ(runMakeDb(dir.file("kv.wdb"), dir.file("a.sql")), 0);
    // hex() shows the stored bytes: the three bytes E7 9C 9F of the source must have become the
    // two bytes D5 E6.
    EXPECT_EQ(firstValue(dir.file("kv.wdb"), "select hex(XS) from t"), "D5E6");
    EXPECT_FALSE(std::filesystem::exists(dir.file("kv.wdb.tmp")));
}

TEST(MakeDb, AFailingStatementFailsTheBuildAndKeepsTheOldFile)
{
    testsupport::TempDir dir;
    // The old file need not be a database, as it is only compared byte for byte afterwards.
    testsupport::writeFile(dir.file("kv.wdb"), "old");
    for (const char* sql : {"CREATE TABLE t (ID INTEGER PRIMARY KEY);\nINSERT INTO missing VALUES (1);\n",
                            "CREATE TABLE t (ID INTEGER PRIMARY KEY);\nINSERT INTO t VALUES ('\xF0\x9F\x98\x80');\n",
                            "CREATE TABLE t (ID INTEGER PRIMARY KEY);\nINSERT INTO t VALUES ('\xB0\xA1');\n"}) {
        testsupport::writeFile(dir.file("a.sql"), sql);
        EXPECT_NE(runMakeDb(dir.file("kv.wdb"), dir.file("a.sql")), 0) << sql;
        EXPECT_EQ(testsupport::readFile(dir.file("kv.wdb")), "old");
        EXPECT_FALSE(std::filesystem::exists(dir.file("kv.wdb.tmp")));
    }
    EXPECT_NE(runMakeDb(dir.file("kv.wdb"), dir.file("absent.sql")), 0);
}

}  // namespace
