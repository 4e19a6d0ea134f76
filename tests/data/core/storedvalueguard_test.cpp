// The engine refuses what no column may hold, whichever path the write takes; sqlite3 on the file
// is the independent reader of what stayed.
#include "data/storedvalueguard.h"
#include "data/busytimeout.h"
#include "dbfixture.h"
#include "support/enginefaults.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string sqliteRead(const std::string& file, const std::string& sql)
{
    const std::string command = "sqlite3 '" + file + "' \"" + sql + "\"";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

class StoredValueGuardTest : public DbTest {
protected:
    void SetUp() override
    {
        testsupport::freshDatabase(dir);
        DbTest::SetUp();
        run("insert into wxmx(ID,DJID,SL,DJ,JE,SM) values(7,'1',2,3.5,7,'old')");
    }
    std::string stored(const std::string& sql) { return sqliteRead(dir.file("kv_data.wdb"), sql); }
};

TEST_F(StoredValueGuardTest, NumberColumnsTakeOnlyFiniteNumbers)
{
    struct Case {
        const char* value;
        const char* problem;
    };
    const Case cases[] = {
        {"'1,000'", "字段 SL（表 wxmx）的值“1,000”不是数字"},
        {"'inf'", "字段 SL（表 wxmx）的值“inf”不是数字"},
        {"'nan'", "字段 SL（表 wxmx）的值“nan”不是数字"},
        {"'１２３'", "字段 SL（表 wxmx）的值“１２３”不是数字"},
        {"1e308*10", "字段 SL（表 wxmx）的值“Inf”超出范围"},
        {"1e16", "字段 SL（表 wxmx）的值“1.0e+16”超出范围"},
        {"x'00'", "字段 SL（表 wxmx）不是数字"},
    };
    for (const Case& c : cases) {
        const std::string insert = dbConnection.execute(std::string("insert into wxmx(DJID,SL) values('2',") + c.value + ")");
        EXPECT_EQ(std::string("数据未保存：") + c.problem, insert) << c.value;
        const std::string update = dbConnection.execute(std::string("update wxmx set SL=") + c.value + " where ID=7");
        EXPECT_EQ(std::string("数据未保存：") + c.problem, update) << c.value;
    }
    EXPECT_EQ("1", stored("select count(*) from wxmx"));
    EXPECT_EQ("2.0|real", stored("select SL, typeof(SL) from wxmx where ID=7"));
}

TEST_F(StoredValueGuardTest, PlainNumbersEmptyTextAndNullStillPass)
{
    for (const char* value : {"'12'", "12", "-3.25", "''", "null", "999999999999999"})
        EXPECT_EQ("", dbConnection.execute(std::string("update wxmx set SL=") + value + " where ID=7")) << value;
    EXPECT_GT(std::stoll(dbConnection.execute("insert into pjsj(MC,JHJ,ZXKC) values('配件','80.5','')")), 0);
    // Free text the program keeps in a number column: an order state's 报警, read by its number.
    EXPECT_EQ("", dbConnection.execute("update ztk set BJSJ='3天' where ID=5"));
    EXPECT_EQ("3天", stored("select BJSJ from ztk where ID=5"));
}

TEST_F(StoredValueGuardTest, CharColumnsTakeAtMostTheirWidthInGbkBytes)
{
    const std::string fits(50, 'x');
    EXPECT_EQ("", dbConnection.execute("update wxmx set BH='" + fits + "' where ID=7"));
    // 26 Chinese characters are 52 bytes: two more than BH CHAR(50) holds.
    std::string chinese;
    for (int i = 0; i < 26; ++i) chinese += "王";
    const std::string refused = dbConnection.execute("update wxmx set BH='" + chinese + "' where ID=7");
    EXPECT_EQ(0u, refused.rfind("数据未保存：字段 BH（表 wxmx）的值“", 0)) << refused;
    EXPECT_NE(std::string::npos, refused.find("过长（最多50字节，汉字占2字节；现有52字节）")) << refused;
    EXPECT_EQ(fits, stored("select BH from wxmx where ID=7"));
    const std::string name(5000, 'n');
    EXPECT_NE("", dbConnection.execute("insert into khsj(MC) values('" + name + "')"));
    EXPECT_EQ("0", stored("select count(*) from khsj where length(MC) > 100"));
    // TEXT columns have no width.
    EXPECT_EQ("", dbConnection.execute("update wxmx set SM='" + name + "' where ID=7"));
}

TEST_F(StoredValueGuardTest, AnUpdateChecksOnlyTheColumnsItChanges)
{
    // A row written before the guard (here behind its back) stays writable in its other columns.
    sqlite3* raw = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &raw));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(raw, "update wxmx set SL='1,000' where ID=7", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    EXPECT_EQ("", dbConnection.execute("update wxmx set DJ=4 where ID=7"));
    EXPECT_EQ("1,000|4.0", stored("select SL, DJ from wxmx where ID=7"));
}

TEST_F(StoredValueGuardTest, AFailedBatchLeavesNothing)
{
    const std::string reply = dbConnection.executeBatch(
        {"insert into wxmx(DJID,SL) values('3',1)", "update wxmx set JE='inf' where ID=7"});
    EXPECT_NE(std::string::npos, reply.find("数据未保存：字段 JE（表 wxmx）")) << reply;
    EXPECT_EQ("1|7.0", stored("select count(*), max(JE) from wxmx"));
}

// A save checks its fields while another workstation may hold the file: the rules come from what was
// read at open, for tables with no rule too, so no field waits on the lock.
TEST_F(StoredValueGuardTest, ColumnRulesAreNotReadAgainUnderAnotherWorkstationsLock)
{
    run("create table notes (ID INTEGER PRIMARY KEY, T TEXT)");
    ASSERT_TRUE(dbConnection.open());
    testsupport::OtherWorkstationLock other(dir.file("kv_data.wdb"));
    ASSERT_TRUE(other.held());
    int waits = 0;
    sqlite3_busy_handler(
        programDatabase.handle(),
        [](void* counted, int) {
            ++*static_cast<int*>(counted);
            return 0;
        },
        &waits);

    const StoredColumnRule quantity = storedColumnRule("wxmx", "SL");
    const StoredColumnRule remark = storedColumnRule("wxmx", "DJID");
    const StoredColumnRule note = storedColumnRule("notes", "T");
    sqlite3_busy_timeout(programDatabase.handle(), kBusyTimeoutMs);

    EXPECT_EQ(0, waits);
    EXPECT_TRUE(quantity.known && quantity.number);
    EXPECT_TRUE(remark.known && !remark.number && remark.width > 0);
    EXPECT_FALSE(note.known);
}

}  // namespace

// The engine refuses the function while one of the connection's statements runs; the guard answers
// false and the table list it handed over is freed once, by the engine.
TEST_F(StoredValueGuardTest, ARefusedRegistrationFreesItsTablesOnce)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &db));
    ASSERT_TRUE(registerStoredValueGuard(db));
    sqlite3_stmt* running = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "select ID from wxmx union all select 0", -1, &running, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(running));
    EXPECT_FALSE(registerStoredValueGuard(db));
    sqlite3_finalize(running);
    // The first registration still guards the connection.
    EXPECT_NE(SQLITE_OK, sqlite3_exec(db, "update wxmx set SL = 'x' where ID = 7", nullptr, nullptr, nullptr));
    sqlite3_close(db);
    EXPECT_EQ("2.0", stored("select SL from wxmx where ID = 7"));
}

// An insert is judged row by row as the engine writes it: a bad row among good ones of one
// statement, a replace of a row, and the sound insert after a refused one each get their own verdict.
TEST_F(StoredValueGuardTest, EachInsertedRowIsJudgedAsItIsWritten)
{
    struct Case {
        const char* sql;
        const char* answer;
    };
    const Case cases[] = {
        {"insert into wxmx(DJID,SL) select '2', v from (select '1' v union all select 'x' union all select '3')",
         "数据未保存：字段 SL（表 wxmx）的值“x”不是数字"},
        {"insert or replace into wxmx(ID,DJID,SL) values(7,'1','y')", "数据未保存：字段 SL（表 wxmx）的值“y”不是数字"},
        {"insert into wxmx(ID,DJID,SL) values(8,'2','z')", "数据未保存：字段 SL（表 wxmx）的值“z”不是数字"},
        {"insert into wxmx(ID,DJID,SL) values(8,'2','4')", "8"},
        {"insert or replace into wxmx(ID,DJID,SL) values(7,'1','5')", "7"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answer, dbConnection.execute(c.sql)) << c.sql;
    EXPECT_EQ("7|5.0\n8|4.0", stored("select ID, SL from wxmx order by ID"));
}
