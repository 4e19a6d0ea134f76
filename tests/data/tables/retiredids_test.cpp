// A deleted row's ID is never handed out again: the program's inserts, single or in a batch, take an ID
// above every ID the table held, whoever deleted the row with the highest.
#include "freshdb.h"
#include "data/dbconnection.h"
#include "platform/retiredids.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST_F(RetiredIdsTest, OnlyAnInsertIntoATableWithItsTriggerIsRewrittenAndAFormWithoutAFreshIdIsRefused)
{
    sqlite3* db = programDatabase.handle();
    enum Outcome { Rewritten, Given, Refused };
    struct Case {
        const char* sql;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"insert into dqpp (BH,MC) values ('A','x')", Rewritten},
        {"  INSERT  INTO dqpp(BH,MC)VALUES('A(',')x;');", Rewritten},
        {"insert into dqpp (BH,MC) values ('A','it''s (values)')", Rewritten},
        {"insert into dqpp (BH,MC) select BH, MC from dqpp", Rewritten},
        {"insert into dqpp (BH,MC) select BH, MC from dqpp where true on conflict do nothing", Refused},
        {"insert into dqpp (BH,MC) select BH, MC from dqpp returning ID", Refused},
        {"with n as (select 1) insert into dqpp (BH,MC) select distinct BH, MC from dqpp", Refused},
        {"insert into dqpp (BH,MC) values ('A','x'); delete from dqpp where ID = 1; insert into dqpp (BH) values ('B')", Rewritten},
        {"insert into no_such_table (BH) values ('A')", Given},
        {"insert into retired_ids (TBL, TOPID) values ('x', 1)", Given},
        {"update dqpp set BH = 'A' where ID = 1", Given},
        {"create trigger t_x after insert on dqpp begin insert into dqlb (BH) values ('x'); end", Given},
        {"select 'insert into dqpp values (NULL)'", Given},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const retiredids::Insert out = retiredids::freshIdInsert(db, c.sql);
        EXPECT_EQ(c.outcome == Refused, !out.refusal.empty()) << out.refusal;
        if (c.outcome == Refused) {
            EXPECT_EQ("", out.sql);
            EXPECT_EQ(0u, out.refusal.rfind("新增语句没有执行：", 0));
        } else {
            EXPECT_EQ(c.outcome == Rewritten, out.sql != c.sql) << out.sql;
        }
    }
    // What the routine makes runs, with the quoted texts as given.
    twoBrands();
    writeElsewhere("delete from dqpp where ID = 2");
    EXPECT_EQ("3", dbConnection.execute(cases[1].sql));
    EXPECT_EQ("3|A(|)x;", sqliteTool("select ID, BH, MC from dqpp where ID = 3"));
}

// Every way of writing an insert that the engine takes, run on its own (the statement reads the ID
// itself) and in a batch (the transaction reads it first): the new row's ID is above the row
// deleted before, or the insert is refused with a sentence and writes nothing.
TEST_F(RetiredIdsTest, EveryFormOfAnInsertTakesAnIdAboveTheRowDeletedBeforeOrIsRefused)
{
    struct Case {
        const char* form;
        const char* sql;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"no columns, a NULL ID", "insert into dqpp values (NULL, 'P9', '新', '', '', '', '', '')", false},
        {"insert or replace", "insert or replace into dqpp (BH,MC) values ('P9','新')", false},
        {"replace into", "replace into dqpp (BH,MC) values ('P9','新')", false},
        {"a quoted table", "insert into \"dqpp\" (BH,MC) values ('P9','新')", false},
        {"a bracketed table", "insert into [DQPP] (BH,MC) values ('P9','新')", false},
        {"main.", "insert into main.dqpp (BH,MC) values ('P9','新')", false},
        {"a quoted main.", "insert into \"main\".\"dqpp\" (BH,MC) values ('P9','新')", false},
        {"a trailing line comment", "insert into dqpp (BH,MC) values ('P9','新') -- 新品牌", false},
        {"a trailing block comment", "insert into dqpp (BH,MC) values ('P9','新'); /* 新品牌 */", false},
        {"a comment inside", "insert /* x */ into dqpp -- y\n (BH,MC) values ('P9',/*)*/'新')", false},
        {"a compound select", "insert into dqpp (BH,MC) select 'P9','新' union select 'P9','新'", false},
        {"a distinct select", "insert into dqpp (BH,MC) select distinct 'P9','新' from dqpp", false},
        {"a select with a trailing comment", "insert into dqpp (BH,MC) select 'P9','新' -- 新品牌", false},
        {"a select without columns", "insert into dqpp select NULL, 'P9', '新', '', '', '', '', ''", false},
        {"a select without columns, compound", "insert into dqpp select NULL, 'P9', '新', '', '', '', '', '' union all select NULL, 'P9', '新', '', '', '', '', '' limit 1", false},
        {"ID quoted in the columns", "insert into dqpp (\"ID\",BH,MC) values (NULL,'P9','新')", false},
        {"ID bracketed in the columns, a select", "insert into dqpp ([id],BH,MC) select NULL,'P9','新'", false},
        {"rowid in the columns", "insert into dqpp (rowid,BH,MC) values (NULL,'P9','新')", false},
        {"the ID's value a NULL of its own", "insert into dqpp (ID,BH,MC) values (nullif(1,1),'P9','新')", false},
        {"default values", "insert into dqpp default values", false},
        {"common table expressions", "with n(x) as (select 'P9') insert into dqpp (BH,MC) select x, '新' from n", false},
        {"common table expressions, the ID named", "with n(x) as (select 'P9') insert into dqpp (ID,BH,MC) select NULL, x, '新' from n", false},
        {"two statements", "insert into dqpp (BH,MC) values ('P9','新'); update dqpp set SH = '1' where BH = 'P9'", false},
        {"an alias", "insert into dqpp as d (BH,MC) values ('P9','新') on conflict do nothing", false},
        {"an upsert after a select", "insert into dqpp (BH,MC) select 'P9','新' where true on conflict do nothing", true},
        {"common table expressions and a compound select",
         "with n(x) as (select 'P9') insert into dqpp (BH,MC) select x, '新' from n union select x, '新' from n", true},
    };
    struct Route {
        const char* name;
        std::string (*run)(const char* sql);
    };
    const std::vector<Route> routes = {
        {"on its own", [](const char* sql) { return dbConnection.execute(sql); }},
        {"in a batch", [](const char* sql) { return dbConnection.executeBatch({sql}); }},
    };
    for (const Route& route : routes)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(route.name) + ": " + c.form);
            // Brands 1 and 2, the newest deleted: on the program's own connection, which the
            // trigger stored in the file serves as it serves any other.
            dbConnection.execute("delete from dqpp where ID > 0; delete from retired_ids where TBL = 'dqpp'; "
                                 "insert into dqpp (ID, BH, MC) values (1, 'P1', '甲'), (2, 'P2', '乙'); delete from dqpp where ID = 2");
            ASSERT_EQ("", dbConnection.getLastError());
            const std::string answer = route.run(c.sql);
            // Read as another program reads the file.
            if (c.refused) {
                EXPECT_EQ(0u, answer.rfind("新增语句没有执行：", 0)) << answer;
                EXPECT_EQ("1", stored("select group_concat(ID) from dqpp"));
                continue;
            }
            ASSERT_EQ("", dbConnection.getLastError());
            EXPECT_EQ("1,3", stored("select group_concat(ID) from (select ID from dqpp order by ID)"));
        }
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
    EXPECT_NE(sql, retiredids::freshIdInsert(programDatabase.handle(), sql).sql);
    writeElsewhere("drop trigger dqpp_retired_id");
    EXPECT_EQ(sql, retiredids::freshIdInsert(programDatabase.handle(), sql).sql);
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

// Two workstations inserting at once, each on its own connection, one by single statements and
// one by batches: no insert fails and no ID is handed out twice, every one above the row deleted
// before.
TEST_F(RetiredIdsTest, TwoProgramsInsertingAtOnceNeverTakeTheSameId)
{
    twoBrands();
    writeElsewhere("delete from dqpp where ID = 2");
    programDatabase.close();
    constexpr int kEach = 60;
    // Each side opens its file, then both start together.
    int toParent[2], toChild[2];
    ASSERT_EQ(0, ::pipe(toParent));
    ASSERT_EQ(0, ::pipe(toChild));
    char byte = 0;
    const pid_t child = ::fork();
    if (child == 0) {
        bool ok = dbConnection.open() && ::write(toParent[1], "o", 1) == 1 && ::read(toChild[0], &byte, 1) == 1;
        for (int i = 0; ok && i < kEach; ++i) {
            dbConnection.execute("insert into dqpp (BH,MC) values ('C" + std::to_string(i) + "','子')");
            ok = dbConnection.getLastError().empty();
        }
        ::_exit(ok ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    ASSERT_TRUE(dbConnection.open());
    ASSERT_EQ(1, ::read(toParent[0], &byte, 1));
    ASSERT_EQ(1, ::write(toChild[1], "o", 1));
    for (int i = 0; i < kEach; ++i) {
        const std::string reply = dbConnection.executeBatch({"insert into dqpp (BH,MC) values ('P" + std::to_string(i) + "','父')"});
        ASSERT_NE(std::string::npos, reply.find("\"200\"")) << reply;
    }
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
    int status = -1;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::to_string(2 * kEach) + "|3", sqliteTool("select count(distinct ID), min(ID) from dqpp where ID > 1"));
}

}  // namespace
