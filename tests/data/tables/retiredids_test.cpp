// A deleted row's ID is never handed out again: the program's inserts, single or in a batch, take an ID
// above every ID the table held, whoever deleted the row with the highest.
#include "freshdb.h"
#include "data/dbconnection.h"
#include "platform/retiredids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RetiredIdsTest : public FreshDbTest {
protected:
    // Two brands, 1 and 2, in an empty table.
    void twoBrands()
    {
        writeElsewhere("delete from dqpp; delete from retired_ids where TBL = 'dqpp'; insert into dqpp (ID, BH, MC) values (1, 'P1', '甲'), (2, 'P2', '乙')");
    }
};

TEST_F(RetiredIdsTest, TheProgramsInsertsTakeAnIdAboveEveryRowDeletedElsewhere)
{
    struct Route {
        const char* name;
        std::string (*insert)();
    };
    const std::vector<Route> routes = {
        {"one statement", [] { return dbConnection.execute("insert into dqpp (BH,MC) values ('P9','新')"); }},
        {"a batch's captured insert", [] {
             const std::string reply = dbConnection.executeBatch({"_ppid_ insert into dqpp (BH,MC) values ('P9','新')",
                                                                  "update dqpp set BZ = '_ppid_' where BH = 'P9'"});
             return std::string(reply.find("\"200\"") != std::string::npos ? "" : reply);
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        twoBrands();
        // Another workstation deletes the newest row, then every row.
        writeElsewhere("delete from dqpp where ID = 2");
        route.insert();
        ASSERT_EQ("", dbConnection.getLastError());
        EXPECT_EQ("1|P1\n3|P9", sqliteTool("select ID, BH from dqpp order by ID"));
        writeElsewhere("delete from dqpp");
        route.insert();
        EXPECT_EQ("4|P9", sqliteTool("select ID, BH from dqpp order by ID"));
    }
    // The batch's later statement got the ID the insert took.
    EXPECT_EQ("4", sqliteTool("select BZ from dqpp"));
}

TEST_F(RetiredIdsTest, ADeleteBelowTheHighestRowAndAnInsertNamingItsIdAreLeftToTheEngine)
{
    twoBrands();
    writeElsewhere("delete from dqpp where ID = 1");
    EXPECT_EQ("<no row>", stored("select TOPID from retired_ids where TBL = 'dqpp'"));
    EXPECT_EQ("3", dbConnection.execute("insert into dqpp (BH,MC) values ('P3','丙')"));
    EXPECT_EQ("1", dbConnection.execute("insert into dqpp (ID,BH,MC) values (1,'P1','甲')"));
    EXPECT_EQ("1|P1\n2|P2\n3|P3", sqliteTool("select ID, BH from dqpp order by ID"));
}

TEST_F(RetiredIdsTest, OnlyAnInsertOfValuesOrOfAPlainSelectWithItsColumnsNamedTakesTheIdGiven)
{
    sqlite3* db = programDatabase.handle();
    struct Case {
        const char* sql;
        bool rewritten;
    };
    const std::vector<Case> cases = {
        {"insert into dqpp (BH,MC) values ('A','x')", true},
        {"  INSERT  INTO dqpp(BH,MC)VALUES('A(',')x;');", true},
        {"insert into dqpp (BH,MC) values ('A','it''s (values)')", true},
        {"insert into dqpp (id,BH) values (5,'A')", false},
        {"insert into dqpp (BH,MC) values ('A','x'),('B','y')", true},
        {"insert into dqpp (BH,MC) select BH, MC from dqpp", true},
        {"insert into dqpp (BH,MC) select 'A', 'x' where not exists (select ID from dqpp where BH = 'A');", true},
        {"insert into dqpp (BH,MC) select distinct BH, MC from dqpp", false},
        {"insert into dqpp (BH,MC) select BH, MC from dqpp union select 'A', 'x'", false},
        {"insert into dqpp (BH,MC) select BH, MC from dqpp; delete from dqpp where ID = 1", false},
        {"insert into dqpp (BH,MC) select BH, MC from dqpp where true on conflict do nothing", false},
        {"insert into dqpp (BH,MC) values ('A','x'); delete from dqpp where ID = 1", false},
        {"insert into dqpp values (7,'A','x','','','')", false},
        {"insert into dqpp (BH) values ('A'); delete from dqpp where ID = 1", false},
        {"insert into no_such_table (BH) values ('A')", false},
        {"update dqpp set BH = 'A' where ID = 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string out = retiredids::freshIdInsert(db, c.sql);
        EXPECT_EQ(c.rewritten, out != c.sql) << out;
    }
    // What the routine makes runs, with the quoted texts as given.
    twoBrands();
    writeElsewhere("delete from dqpp where ID = 2");
    EXPECT_EQ("3", dbConnection.execute(cases[1].sql));
    EXPECT_EQ("3|A(|)x;", sqliteTool("select ID, BH, MC from dqpp where ID = 3"));
}

TEST_F(RetiredIdsTest, EveryRowOfASelectOrOfSeveralValuesTakesAnIdAboveEveryRowDeletedElsewhere)
{
    struct Case {
        const char* name;
        const char* sql;
        const char* stored;  // the rows above 1 as read back
    };
    const std::vector<Case> cases = {
        {"several rows of values", "insert into dqpp (BH,MC) values ('P3','丙'),('P4','丁')", "3|P3\n4|P4"},
        {"the rows of a select", "insert into dqpp (BH,MC) select BH || 'x', MC from dqpp", "3|P1x"},
        {"one row of a select, where none is there", "insert into dqpp (BH,MC) select 'P5','戊' where not exists (select ID from dqpp where BH = 'P5')",
         "3|P5"},
        {"a sum of a select", "insert into dqpp (BH,MC) select 'P6', total(ID) from dqpp", "3|P6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        twoBrands();
        writeElsewhere("delete from dqpp where ID = 2");
        dbConnection.execute(c.sql);
        ASSERT_EQ("", dbConnection.getLastError());
        EXPECT_EQ(c.stored, sqliteTool("select ID, BH from dqpp where ID > 1 order by ID"));
    }
    // A select of several rows, in a batch, after the newest row was deleted elsewhere.
    twoBrands();
    writeElsewhere("insert into dqpp (ID, BH, MC) values (3, 'P3', '丙'); delete from dqpp where ID = 3");
    dbConnection.executeBatch({"insert into dqpp (BH,MC) select BH || 'y', MC from dqpp"});
    ASSERT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("1|P1\n2|P2\n4|P1y\n5|P2y", sqliteTool("select ID, BH from dqpp order by ID"));
}

TEST_F(RetiredIdsTest, TheTriggersKnownFollowAnotherProgramDroppingOrAddingThem)
{
    twoBrands();
    const std::string sql = "insert into dqpp (BH,MC) values ('P9','新')";
    // The routine has read which tables have their trigger; then another program drops the
    // table's trigger (an older version rebuilding the table): the inserts go to the engine.
    EXPECT_NE(sql, retiredids::freshIdInsert(programDatabase.handle(), sql));
    writeElsewhere("drop trigger dqpp_retired_id");
    EXPECT_EQ(sql, retiredids::freshIdInsert(programDatabase.handle(), sql));
    // Another program puts it back, and deletes the newest row: the next insert goes above it.
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    EXPECT_EQ(1, retiredids::place(other));
    sqlite3_close(other);
    writeElsewhere("delete from dqpp where ID = 2");
    EXPECT_EQ("3", dbConnection.execute(sql));
    EXPECT_EQ("1|P1\n3|P9", sqliteTool("select ID, BH from dqpp order by ID"));
}

TEST_F(RetiredIdsTest, AnOlderFileGetsTheTriggersWhenItIsOpened)
{
    programDatabase.close();
    writeElsewhere("drop trigger dqpp_retired_id; drop trigger wxsj_retired_id");
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &db));
    EXPECT_TRUE(retiredids::pending(db));
    sqlite3_close(db);
    ASSERT_TRUE(dbConnection.open());
    EXPECT_FALSE(retiredids::pending(programDatabase.handle()));
    EXPECT_EQ("dqpp_retired_id\nwxsj_retired_id",
              sqliteTool("select name from sqlite_master where name in ('dqpp_retired_id', 'wxsj_retired_id') order by name"));
    // A file without a table keyed by ID gains nothing.
    sqlite3* bare = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("bare.wdb").c_str(), &bare));
    sqlite3_exec(bare, "create table t (x)", nullptr, nullptr, nullptr);
    EXPECT_FALSE(retiredids::pending(bare));
    EXPECT_EQ(0, retiredids::place(bare));
    sqlite3_close(bare);
}

}  // namespace
