#include "dbfixture.h"

#include "platform/filecheck.h"
#include "support/testdb.h"

#include "platform/enginefailure.h"
#include "data/queryrewrite.h"
#include "support/shortlockwait.h"
#include "support/owntime.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using platform::shownMessages;

TEST(DbConnectionOpen, MissingFileIsNotCreated)
{
    testsupport::TempDir dir;
    platform::clearShownMessages();
    platform::setRunFolderForTesting(dir.gbkPath());
    EXPECT_FALSE(dbConnection.open());
    EXPECT_FALSE(std::filesystem::exists(dir.file("kv_data.wdb")));
    ASSERT_EQ(1u, shownMessages().size());
    EXPECT_EQ("数据连接失败！", shownMessages()[0].text);
    EXPECT_EQ("信息：", shownMessages()[0].title);
    EXPECT_EQ(0, shownMessages()[0].type);
    platform::clearShownMessages();
}

TEST(DbConnectionOpen, FileThatIsNoDatabaseFails)
{
    testsupport::TempDir dir;
    platform::clearShownMessages();
    platform::setRunFolderForTesting(dir.gbkPath());
    testsupport::writeFile(dir.file("kv_data.wdb"), std::string(4096, 'z'));
    EXPECT_FALSE(dbConnection.open());
    EXPECT_FALSE(programDatabase.isOpen());
    EXPECT_EQ(1u, shownMessages().size());
    platform::clearShownMessages();
}

// An empty file, a file without the program's tables and a file whose index pages are damaged are
// told at the opening in Chinese, once, and nothing is written into them: not with the setting that
// puts the file in the write-ahead log either, whose change of journal comes only after the look.
TEST(DbConnectionOpen, AnEmptyForeignOrDamagedFileIsToldInChineseAndNotWritten)
{
    const auto damageAnIndex = [](const std::string& path) {
        const long long root = std::stoll(testsupport::sqlite3Says(path, "select rootpage from sqlite_master where type='index' and tbl_name='wxsj' order by name limit 1"));
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((root - 1) * 4096);
        file.write(std::string(4096, '\x37').data(), 4096);
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        bool programFile;
        bool login;
        std::string told;
    } cases[] = {
        {"empty", [](const std::string& path) { testsupport::writeFile(path, ""); }, false, true,
         std::string("数据连接失败！\r\n\r\n") + filecheck::kEmptyFileText},
        {"another program's", [](const std::string& path) { testsupport::sqlite3Says(path, "create table t (a)"); }, false, true,
         "数据连接失败！\r\n\r\n数据库文件 kv_data.wdb 不是本系统的数据库：里面没有本系统的操作员和版本资料，程序不能使用它。请由管理员用最近的备份恢复数据库（把备份文件复制为 kv_data.wdb）。"},
        {"damaged index", damageAnIndex, true, false, std::string("数据连接失败！") + kDamagedFileAtOpenText},
    };
    for (const bool log : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (log ? ", 读写并行=真" : ", 读写并行 not set"));
            testsupport::TempDir dir;
            platform::clearShownMessages();
            platform::setRunFolderForTesting(dir.gbkPath());
            if (log) testsupport::writeFile(dir.file("sys.ini"), "[数据库]\r\n读写并行=真\r\n");
            if (c.programFile) testsupport::freshDatabase(dir);
            const std::string path = dir.file("kv_data.wdb");
            c.make(path);
            const std::string before = testsupport::readFile(path);
            EXPECT_FALSE(c.login ? dbConnection.openForLogin() : dbConnection.open());
            EXPECT_FALSE(programDatabase.isOpen());
            ASSERT_EQ(1u, shownMessages().size());
            EXPECT_EQ(c.told, shownMessages()[0].text);
            EXPECT_TRUE(testsupport::readFile(path) == before);
            EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
            EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
            platform::clearShownMessages();
        }
}

// A file another workstation keeps in the write-ahead log is looked at as the engine reads it there:
// a damaged index is refused as in the rollback journal, and its pages are left as they were.
TEST(DbConnectionOpen, ADamagedFileInTheLogIsRefusedToo)
{
    testsupport::TempDir dir;
    platform::clearShownMessages();
    platform::setRunFolderForTesting(dir.gbkPath());
    testsupport::writeFile(dir.file("sys.ini"), "[数据库]\r\n读写并行=真\r\n");
    testsupport::freshDatabase(dir);
    const std::string path = dir.file("kv_data.wdb");
    ASSERT_EQ("wal", testsupport::sqlite3Says(path, "pragma journal_mode = wal"));
    ASSERT_TRUE(dbConnection.open());
    programDatabase.close();
    const long long root = std::stoll(testsupport::sqlite3Says(path, "select rootpage from sqlite_master where type='index' and tbl_name='wxsj' order by name limit 1"));
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((root - 1) * 4096);
        file.write(std::string(4096, '\x37').data(), 4096);
    }
    const std::string before = testsupport::readFile(path);
    platform::clearShownMessages();
    EXPECT_FALSE(dbConnection.open());
    ASSERT_EQ(1u, shownMessages().size());
    EXPECT_EQ(std::string("数据连接失败！") + kDamagedFileAtOpenText, shownMessages()[0].text);
    EXPECT_TRUE(testsupport::readFile(path) == before);
    platform::clearShownMessages();
}

// A workstation ended without closing: its last commits are still in the file's log. A file the
// opening refuses (a damaged index, another program's file at the login) is closed without the
// engine copying the log into it, with either journal setting: the file and its log stay byte for
// byte as they were found, for whoever mends it.
TEST(DbConnectionOpen, ARefusedFileWithCommitsInItsLogIsLeftAsFoundWithItsLog)
{
    const auto commitIntoTheLog = [](const std::string& path, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
        sqlite3_close(db);
    };
    struct Case {
        const char* what;
        bool programFile;
        bool login;
    } cases[] = {{"a damaged index", true, false}, {"another program's file", false, true}};
    for (const bool log : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (log ? ", 读写并行=真" : ", 读写并行=假"));
            testsupport::TempDir dir;
            platform::clearShownMessages();
            platform::setRunFolderForTesting(dir.gbkPath());
            testsupport::writeFile(dir.file("sys.ini"), std::string("[数据库]\r\n读写并行=") + (log ? "真" : "假") + "\r\n");
            const std::string path = dir.file("kv_data.wdb");
            if (c.programFile) {
                testsupport::freshDatabase(dir);
                const long long root = std::stoll(testsupport::sqlite3Says(path, "select rootpage from sqlite_master where type='index' and tbl_name='wxsj' order by name limit 1"));
                ASSERT_EQ("wal", testsupport::sqlite3Says(path, "pragma journal_mode = wal"));
                commitIntoTheLog(path, "insert into jcxx (MC, LBBM) values ('in the log', '1')");
                std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                file.seekp((root - 1) * 4096);
                file.write(std::string(4096, '\x37').data(), 4096);
            } else {
                ASSERT_EQ("wal", testsupport::sqlite3Says(path, "create table t (a); pragma journal_mode = wal"));
                commitIntoTheLog(path, "insert into t values (randomblob(3000))");
            }
            const std::string before = testsupport::readFile(path), logBefore = testsupport::readFile(path + "-wal");
            ASSERT_GT(logBefore.size(), 4096u);
            EXPECT_FALSE(c.login ? dbConnection.openForLogin() : dbConnection.open());
            EXPECT_FALSE(programDatabase.isOpen());
            EXPECT_EQ(1u, shownMessages().size());
            EXPECT_TRUE(testsupport::readFile(path) == before);
            EXPECT_TRUE(testsupport::readFile(path + "-wal") == logBefore);
            platform::clearShownMessages();
        }
}

class DbConnectionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run("create table wxmx (ID INTEGER PRIMARY KEY, DJID CHAR(20), SL DOUBLE, BZ TEXT)");
        run("insert into wxmx (DJID,SL,BZ) values ('1','2','a')");
        run("insert into wxmx (DJID,SL,BZ) values ('1','3','b')");
    }
};

TEST_F(DbConnectionTest, InsertAnswersTheNewRowId)
{
    EXPECT_EQ("3", dbConnection.execute("insert into wxmx (DJID) values ('2')"));
    EXPECT_EQ("4", dbConnection.execute("   INSERT INTO wxmx (DJID) values ('2')"));
    // A tab or line end in front is not a blank: the insert runs, the answer is empty.
    EXPECT_EQ("", dbConnection.execute("\tinsert into wxmx (DJID) values ('2')"));
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("5", scalar("select count(*) from wxmx"));
    EXPECT_EQ("", dbConnection.execute("update wxmx set BZ='z' where ID=1"));
}

TEST_F(DbConnectionTest, FailedStatementLeavesTheMessageUntilTheNextSuccess)
{
    std::string answer = dbConnection.execute("insert into nosuch (A) values ('1')");
    EXPECT_EQ("no such table: nosuch", answer);
    EXPECT_EQ(answer, dbConnection.getLastError());
    EXPECT_TRUE(shownMessages().empty());  // a statement shows nothing
    dbConnection.execute("update wxmx set BZ='c' where ID=1");
    EXPECT_EQ("", dbConnection.getLastError());
    // A text without a statement runs nothing and succeeds.
    dbConnection.execute("insert into nosuch (A) values ('1')");
    EXPECT_EQ("", dbConnection.execute(""));
    EXPECT_EQ("", dbConnection.getLastError());
}

TEST_F(DbConnectionTest, WhereGuardRefusesUpdateAndDeleteWithoutWhere)
{
    struct Case {
        const char* sql;
        bool refused;
    } cases[] = {
        {"delete from wxmx", true},
        {"  DELETE FROM wxmx", true},
        {"update wxmx set BZ='somewhere else'", true},  // the word only inside a value
        {"update wxmx set BZ='x' where ID=1", false},
        {"delete from wxmx where ID=99", false},
        {"insert into wxmx (DJID,BZ) values ('7','please update or delete it')", false},
        {"update wxmx set BZ='x' where ID=1; delete from wxmx", true},  // every statement of the text runs
    };
    for (const Case& c : cases) {
        std::string answer = dbConnection.execute(c.sql);
        if (c.refused) {
            EXPECT_EQ("更新语句中没有where关键字\r\n\r\n  " + std::string(c.sql), answer) << c.sql;
            EXPECT_EQ(answer, dbConnection.getLastError());
        } else {
            EXPECT_EQ("", dbConnection.getLastError()) << c.sql;
        }
    }
    EXPECT_EQ("3", scalar("select count(*) from wxmx"));
    EXPECT_EQ("please update or delete it", scalar("select BZ from wxmx where DJID='7'"));
    EXPECT_EQ("0", scalar("select count(*) from wxmx where BZ='somewhere else'"));
}

TEST_F(DbConnectionTest, ValuesReadAsTheEnginesText)
{
    run("create table v (I INTEGER, R REAL, T TEXT, N TEXT, B BLOB)");
    run("insert into v values (3, 3, '真', NULL, X'41420043')");
    run("insert into v values (-7, 2.5, '', NULL, NULL)");
    run("insert into v values (0, 1e20, 'x', NULL, NULL)");
    run("insert into v values (1, 0.1, 'x', NULL, X'414243')");
    RecordList rows = dbConnection.query("select * from v");
    ASSERT_EQ(4, rows.count());
    EXPECT_EQ("3", rows.at(1).get("I"));
    EXPECT_EQ("3.0", rows.at(1).get("R"));
    EXPECT_EQ("真", rows.at(1).get("T"));
    EXPECT_EQ("", rows.at(1).get("N"));
    EXPECT_TRUE(rows.at(1).has(",N,"));
    EXPECT_EQ("AB", rows.at(1).get("B"));  // a blob up to its first zero byte
    EXPECT_EQ("-7", rows.at(2).get("I"));
    EXPECT_EQ("2.5", rows.at(2).get("R"));
    EXPECT_EQ("1.0e+20", rows.at(3).get("R"));
    EXPECT_EQ("0.1", rows.at(4).get("R"));
    EXPECT_EQ("ABC", rows.at(4).get("B"));  // and whole without one
    EXPECT_EQ(std::string("AB\0C", 4), dbConnection.queryBytes("select I, B from v where I=3"));
    EXPECT_EQ("", dbConnection.queryBytes("select B from v where I=99"));
}

TEST_F(DbConnectionTest, ColumnsOfTheSameNameTakeTheFirstValue)
{
    RecordList rows = dbConnection.query("select 1 as ID, 2 as ID, 3 as id, 4 as MC");
    ASSERT_EQ(1, rows.count());
    const RecordRow& row = rows.at(1);
    EXPECT_EQ("1", row.get("ID"));
    EXPECT_EQ("1", row.get("id"));
    EXPECT_EQ("4", row.get("MC"));
}

TEST_F(DbConnectionTest, FailedQueryShowsTheMessageAndAnswersNoRows)
{
    RecordList rows = dbConnection.query("selec * from wxmx");
    EXPECT_EQ(0, rows.count());
    ASSERT_EQ(1u, shownMessages().size());
    EXPECT_EQ(dbConnection.getLastError(), shownMessages()[0].text);
    EXPECT_NE(std::string::npos, shownMessages()[0].text.find("syntax error"));
    EXPECT_EQ("信息：", shownMessages()[0].title);

    EXPECT_EQ("", dbConnection.queryBytes("select nothing from nowhere"));
    EXPECT_NE("", dbConnection.getLastError());
    EXPECT_EQ(1u, shownMessages().size());  // no box for the byte read
}

// An engine error part way through the result must not pass for the complete list.
TEST_F(DbConnectionTest, ErrorWhileSteppingIsAFailureNotAShortList)
{
    run("create table n (ID INTEGER PRIMARY KEY, V INTEGER)");
    run("insert into n (V) values (1),(2),(-9223372036854775808),(4)");
    RecordList rows = dbConnection.query("select ID, abs(V) as A from n order by ID");
    EXPECT_EQ(0, rows.count());
    EXPECT_EQ("integer overflow", dbConnection.getLastError());
    ASSERT_EQ(1u, shownMessages().size());
    EXPECT_EQ("integer overflow", shownMessages()[0].text);
    EXPECT_EQ(0, dbConnection.countRows("select ID from n where abs(V) > 0"));
}

// Reading row by row hands each row's texts in order (NULL as ""), and fails as query does: the
// message shown and kept, and false, even when the failure comes part way.
TEST_F(DbConnectionTest, EachRowHandsTheTextsInOrderAndFailsAsQueryDoes)
{
    run("create table n (ID INTEGER PRIMARY KEY, V INTEGER, T TEXT)");
    run("insert into n (V, T) values (3, 'c'), (1, null), (-9223372036854775808, 'x'), (2, '张三')");
    std::vector<std::string> seen;
    EXPECT_TRUE(dbConnection.eachRow("select V, T from n where ID<>3 order by V", [&](const std::vector<std::string_view>& values) {
        seen.push_back(std::string(values.at(0)) + "/" + std::string(values.at(1)));
    }));
    EXPECT_EQ((std::vector<std::string>{"1/", "2/张三", "3/c"}), seen);
    EXPECT_TRUE(shownMessages().empty());

    seen.clear();
    EXPECT_FALSE(dbConnection.eachRow("select ID, abs(V) from n order by ID",
                                      [&](const std::vector<std::string_view>& values) { seen.push_back(std::string(values.at(1))); }));
    EXPECT_EQ((std::vector<std::string>{"3", "1"}), seen);
    EXPECT_EQ("integer overflow", dbConnection.getLastError());
    ASSERT_EQ(1u, shownMessages().size());
    EXPECT_EQ("integer overflow", shownMessages()[0].text);

    EXPECT_FALSE(dbConnection.eachRow("selec V from n", [&](const std::vector<std::string_view>&) { seen.push_back("?"); }));
    EXPECT_EQ(2u, seen.size());
    EXPECT_EQ(2u, shownMessages().size());
    EXPECT_TRUE(dbConnection.eachRow("select V from n where 0", [&](const std::vector<std::string_view>&) { seen.push_back("?"); }));
    EXPECT_EQ("", dbConnection.getLastError());
}

TEST_F(DbConnectionTest, BusyFileIsReportedAsAFailure)
{
    EXPECT_EQ(2, dbConnection.query("select * from wxmx").count());
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "begin exclusive; insert into wxmx (DJID) values ('9')", nullptr, nullptr, nullptr));
    {
        // The lock stays held throughout: a short wait ends as the workstation's half minute would.
        testsupport::ShortLockWait shortWait;
        RecordList rows = dbConnection.query("select * from wxmx");
        EXPECT_EQ(0, rows.count());
        EXPECT_EQ(kDatabaseBusyText, dbConnection.getLastError());
        EXPECT_EQ(1u, shownMessages().size());
    }
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(2, dbConnection.query("select * from wxmx").count());
    EXPECT_EQ("", dbConnection.getLastError());
}

// A save refused while another program only reads the file: the operator is told that the file is in
// use, never a guess at what the other program does with it, and nothing is written.
TEST_F(DbConnectionTest, SaveRefusedByAReaderNamesOnlyTheFileInUse)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    sqlite3_stmt* reading = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(other, "select DJID from wxmx", -1, &reading, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(reading));
    {
        testsupport::ShortLockWait shortWait;
        const std::string said = dbConnection.execute("insert into wxmx (DJID) values ('8')");
        EXPECT_EQ("另一台电脑正在使用数据库，这次操作没有完成。请稍候再试一次。", said);
    }
    sqlite3_finalize(reading);
    sqlite3_close(other);
    EXPECT_EQ("0", testsupport::sqlite3Says(dir.file("kv_data.wdb"), "select count(*) from wxmx where DJID = '8'"));
}

// Another workstation's lock is waited for the whole wait in force, on every opening, before the
// statement fails; a test's shorter wait does not outlive it.
TEST_F(DbConnectionTest, AnotherWorkstationsLockIsWaitedForTheWholeWait)
{
    EXPECT_EQ(5000, busyTimeoutMs());
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr));
    {
        testsupport::ShortLockWait shortWait(400);
        // On the thread's own clock: a busy machine's delays in handing it a core are no wait of its own.
        const auto began = testsupport::ownTimeNow();
        EXPECT_EQ(kDatabaseBusyText, dbConnection.execute("insert into wxmx (DJID) values ('8')"));
        const auto waited = testsupport::ownTimeNow() - began;
        EXPECT_GE(waited, std::chrono::milliseconds(390));
        EXPECT_LT(waited, std::chrono::milliseconds(4000));
    }
    EXPECT_EQ(5000, busyTimeoutMs());
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    dbConnection.execute("insert into wxmx (DJID) values ('8')");
    EXPECT_EQ("", dbConnection.getLastError());
}

TEST_F(DbConnectionTest, QueryFirstAndQueryList)
{
    RecordRow none = dbConnection.queryFirst("select * from wxmx where ID=99");
    EXPECT_EQ("", none.get("DJID"));
    EXPECT_EQ(0, none.getId());
    RecordRow first = dbConnection.queryFirst("select * from wxmx order by ID desc");
    EXPECT_EQ(2, first.getId());
    EXPECT_EQ("3.0", first.get("SL"));

    run("create table khsj (ID INTEGER PRIMARY KEY, MC TEXT)");
    run("insert into khsj (ID, MC) values (1, '张三')");
    RecordList rows = dbConnection.queryList(
        "select wxmx.ID, khsj.MC from ((wxmx left join khsj on wxmx.DJID=khsj.ID)) where wxmx.BZ='a'");
    EXPECT_EQ("", dbConnection.getLastError());
    ASSERT_EQ(1, rows.count());
    EXPECT_EQ("张三", rows.at(1).get("MC"));
}

TEST_F(DbConnectionTest, CountRowsOfListQueries)
{
    run("create table pjsj (ID INTEGER PRIMARY KEY, BH TEXT, MC TEXT)");
    run("insert into pjsj (BH,MC) values ('PJ0001','Joint'),('pj0001','joint'),('PJ0002','Gear')");
    struct Case {
        const char* sql;
        long long count;
    } cases[] = {
        {"select * from pjsj where BH='PJ0001' order by ID desc", 1},  // the literal keeps its case
        {"select ID,BH,MC from pjsj where MC like '%o%' order by BH ", 2},
        {"select ID,BH,MC from pjsj order by BH", 3},
        {"select distinct(MC),BH from pjsj where BH<>'x'", 3},
        {"select count(*) as count from pjsj where MC='Joint'", 1},
        {"select count(*) as n from pjsj", 1},  // no count of its own: a list of one row
        {"select * from pjsj where MC='Joint'", 1},
        {"select * from pjsj where MC='from x order by y desc'", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.count, dbConnection.countRows(c.sql)) << c.sql;
    EXPECT_TRUE(shownMessages().empty());
}

TEST_F(DbConnectionTest, RejectedCountQueryAnswersZeroWithTheMessage)
{
    EXPECT_EQ(0, dbConnection.countRows("select * from nosuch"));
    EXPECT_EQ("no such table: nosuch", dbConnection.getLastError());
    EXPECT_EQ(1u, shownMessages().size());
}

TEST(QueryRewrite, NormalizeJoinsFlattensNestedChains)
{
    EXPECT_EQ("select * from   wxsj left  join  khsj on wxsj.DWID=khsj.ID  left  join  ygsj on wxsj.YGID=ygsj.ID  where wxsj.KID='1'",
              sqlrewrite::normalizeJoins("select * from ((wxsj left join khsj on wxsj.DWID=khsj.ID) left join ygsj on "
                                         "wxsj.YGID=ygsj.ID) where wxsj.KID='1'"));
    EXPECT_EQ("select a.*,b.MC from wxsj a LEFT  join  khsj b on a.DWID=b.ID where a.ID in (1,2)",
              sqlrewrite::normalizeJoins("select a.*,b.MC from wxsj a LEFT JOIN khsj b on a.DWID=b.ID where a.ID in (1,2)"));
    EXPECT_EQ("select * from t  join  u on t.A=u.A", sqlrewrite::normalizeJoins("select * from t Join u on t.A=u.A"));
    std::string plain = "select * from wxsj where MC='(x)'";
    EXPECT_EQ(plain, sqlrewrite::normalizeJoins(plain));
    // A FROM in capitals still bounds the brackets of the chain: the cast before it keeps its own.
    EXPECT_EQ("SELECT CAST(a.X AS TEXT) FROM a  join  b ON b.K = CAST(a.ID AS TEXT)",
              sqlrewrite::normalizeJoins("SELECT CAST(a.X AS TEXT) FROM a JOIN b ON b.K = CAST(a.ID AS TEXT)"));
    EXPECT_EQ("SELECT * FROM  a LEFT  join  b ON a.X=b.X  WHERE a.Y=1",
              sqlrewrite::normalizeJoins("SELECT * FROM (a LEFT JOIN b ON a.X=b.X) WHERE a.Y=1"));
    // Join inside a name is no join.
    const std::string named = "select ADJOIN, JOINED from (t) where JOIN_ID=1";
    EXPECT_EQ(named, sqlrewrite::normalizeJoins(named));
}

TEST(QueryRewrite, QuotedValuesAreNeverRewritten)
{
    std::string search = "select * from pjsj where MC='Joint' or BZ like '%JOIN us (now)%'";
    EXPECT_EQ(search, sqlrewrite::normalizeJoins(search));
    EXPECT_EQ("select * from ( a left  join  b on a.X=b.X ) where b.MC='it''s join (x)'",
              sqlrewrite::normalizeJoins("select * from ((a left join b on a.X=b.X)) where b.MC='it''s join (x)'"));
    EXPECT_EQ(" select count(*) as count from ( select * from pjsj where BH='PJ0001' and MC='Order By X desc' ) as a",
              sqlrewrite::countQuery("select * from pjsj where BH='PJ0001' and MC='Order By X desc' order by ID desc"));
}

TEST(QueryRewrite, CountQueryForms)
{
    // The statement as it stands, without the order by that ends it (whatever follows its first word).
    struct Case {
        const char* sql;
        const char* inner;  // between " select count(*) as count from ( " and " ) as a"
    } cases[] = {
        {"select * from wxsj where KID='1' order by RQ desc", "select * from wxsj where KID='1'"},
        {"select ID,BH,MC from pjsj where MC like '%A%' order by BH ", "select ID,BH,MC from pjsj where MC like '%A%'"},
        {"select distinct(PJID),KFID from pjkc where KFID='3'", "select distinct(PJID),KFID from pjkc where KFID='3'"},
        {"SELECT a.ID FROM wxsj a ORDER BY a.RQ DESC, a.ID LIMIT 20 OFFSET 5", "SELECT a.ID FROM wxsj a LIMIT 20 OFFSET 5"},
        {"select KID,count(*) as count from wxsj group by KID order by count(*) desc;",
         "select KID,count(*) as count from wxsj group by KID"},
        // an order by inside a bracket belongs to it
        {"select * from wxsj where ID in (select DJID from wxmx order by ID limit 3)",
         "select * from wxsj where ID in (select DJID from wxmx order by ID limit 3)"},
        {"select group_concat(MC, ',' order by MC) as m from pjsj", "select group_concat(MC, ',' order by MC) as m from pjsj"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(" select count(*) as count from ( ") + c.inner + " ) as a", sqlrewrite::countQuery(c.sql)) << c.sql;
    // A count of its own stands as it is.
    EXPECT_EQ("select count(*) as count from wxsj where bz='X'", sqlrewrite::countQuery("SELECT COUNT(*) AS COUNT from wxsj where BZ='X'"));
    // Quoted names and comments are not read: nothing is taken out, and a closing comment keeps to its line.
    EXPECT_EQ(" select count(*) as count from ( select \"MC\" from pjsj order by 1 -- by name\n) as a",
              sqlrewrite::countQuery("select \"MC\" from pjsj order by 1 -- by name"));
}

TEST(QueryRewrite, NestJoinsDropsBracketsBeforeJoinLeftAndWhere)
{
    EXPECT_EQ("select * from a left join b on a.X=b.X left join c on b.Y=c.Y where a.Z=1",
              sqlrewrite::nestJoins("select * from ((a left join b on a.X=b.X) left join c on b.Y=c.Y) where a.Z=1"));
    EXPECT_EQ("select max(a) from t", sqlrewrite::nestJoins("select max(a) from t"));
    // "join" whose "j" is the trail byte of B4 6A is no join: the statement stays as it is.
    const std::string trail = "select * from (t) where BZ='\xB4join'";
    EXPECT_EQ(trail, sqlrewrite::nestJoins(trail));
}
