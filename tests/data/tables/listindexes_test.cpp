// The work-order list and its count are read through indexes, and a database made before the list
// indexes gains them when the program opens it, without losing a row.
#include "freshdb.h"

#include "data/datedkind.h"
#include "data/leancount.h"
#include "data/listindexes.h"
#include "data/openingroom.h"
#include "data/queryrewrite.h"
#include "platform/gbktext.h"
#include "support/shortlockwait.h"

#include <set>
#include <vector>

namespace {

// The work-order list as its panel builds it: the ticked states, repair or installation list, no date
// range (the built-in header has two fields), newest first unless another order is chosen.
std::string workOrderList(const std::vector<std::string>& states, bool installation, const std::string& order)
{
    std::string where = " where KID ='1'";
    where += installation ? " and ZH ='1'" : " and (ZH is null or ZH<>'1')";
    std::string condition;
    for (const std::string& s : states) condition += (condition.empty() ? "HHZT = '" : " or HHZT = '") + s + "'";
    if (!condition.empty()) where += " and (" + condition + ")";
    return "select ygsj.MC as ygmc,wxsj.BH,wxsj.KHXM,wxsj.GDDH,wxsj.DQLB,wxsj.DQPP,wxsj.BXGZ,wxsj.WXYXM,wxsj.ID,RQ,WGRQ,QJRQ,HHZT"
           " from wxsj left join ygsj on wxsj.YGID = ygsj.ID " +
           where + order;
}

class ListIndexTest : public FreshDbTest {
protected:
    // The details of the statement's plan, one line per step.
    std::vector<std::string> plan(const std::string& sql)
    {
        std::vector<std::string> steps;
        for (const RecordRow& row : dbConnection.query("explain query plan " + sql)) steps.emplace_back(row.get("detail"));
        EXPECT_EQ("", dbConnection.getLastError()) << sql;
        return steps;
    }
    static std::string join(const std::vector<std::string>& steps)
    {
        std::string text;
        for (const std::string& s : steps) text += s + "\n";
        return text;
    }
    // Reads wxsj through an index and sorts nothing.
    void expectIndexedWithoutSort(const std::string& sql)
    {
        std::vector<std::string> steps = plan(sql);
        bool indexed = false;
        for (const std::string& s : steps) {
            EXPECT_EQ(std::string::npos, s.find("TEMP B-TREE")) << join(steps);
            if (s.starts_with("SEARCH wxsj USING ") && s.find("INDEX") != std::string::npos) indexed = true;
            EXPECT_FALSE(s.starts_with("SCAN wxsj")) << join(steps);
        }
        EXPECT_TRUE(indexed) << join(steps);
    }
    std::string countOf(const std::string& list)
    {
        return leanCountQuery(programDatabase.handle(), sqlrewrite::normalizeJoins(sqlrewrite::countQuery(list)));
    }
    std::vector<std::string> states()
    {
        std::vector<std::string> names;
        for (const RecordRow& row : dbConnection.query("select MC from ztk where MC <>'' order by I1,ID"))
            names.emplace_back(row.get("MC"));
        return names;
    }
};

TEST_F(ListIndexTest, WorkOrderPagesAndCountsUseAnIndexAndSortNothing)
{
    std::vector<std::string> all = states();
    ASSERT_EQ(9u, all.size());
    struct Case {
        std::vector<std::string> states;
        bool installation;
        const char* order;
    } cases[] = {
        {all, false, " order by wxsj.id desc"},  // the list as it opens
        {{"待修"}, false, " order by wxsj.id desc"},
        {{"在修", "待件"}, true, " order by wxsj.id desc"},
        {{}, false, " order by wxsj.id"},
    };
    for (const Case& c : cases) {
        std::string list = workOrderList(c.states, c.installation, c.order);
        SCOPED_TRACE(list);
        expectIndexedWithoutSort(dbConnection.normalizeJoins(list) + " limit 0,100");
        std::string count = countOf(list);
        expectIndexedWithoutSort(count);
        // The count reads nothing but the index: no salesman, no order row.
        EXPECT_EQ(std::string::npos, count.find("ygsj"));
        EXPECT_NE(std::string::npos, join(plan(count)).find("USING COVERING INDEX")) << join(plan(count));
    }
}

// Reading every order of a kind with its columns (totals, exports) goes through the kind in table order,
// one pass over the table, not state by state or date by date across it.
TEST_F(ListIndexTest, WholeKindIsReadInTableOrder)
{
    std::string sql = "select count(*) from wxsj left join khsj on wxsj.DWID=khsj.ID where wxsj.KID='1'";
    EXPECT_NE(std::string::npos, join(plan(sql)).find("SEARCH wxsj USING INDEX wxsj_kid_id (KID=?)")) << join(plan(sql));
}

// The repair list's count over a range of any order date the operator may choose, alone, with a store,
// and an assessment's open-ended period: the range is a range of an index, not a reading of every order.
// The completion, sending, dispatch and audit dates have one index of every kind, the date first:
// the range is sought there, the kind written so that it is not sought (else the engine would read
// every work order through the kind's index of keys).
TEST_F(ListIndexTest, ARangeOfEveryChoosableOrderDateIsReadThroughAnIndex)
{
    for (const char* column : {"RQ", "PGRQ", "WGRQ", "FJRQ", "GJRQ", "YYRQ", "QJRQ", "SHRQ"}) {
        const std::string c = std::string("wxsj.") + column;
        const std::string range = " and " + c + ">= '2024-01-01' and " + c + "<= '2024-01-31 23:59'";
        const std::string kind = " where " + datedkind::kindIs(column, "1") + " and (ZH is null or ZH<>'1')";
        const bool led = datedkind::ledByDate(column);
        const std::string index = std::string(led ? "wxsj_" : "wxsj_kid_") + platform::lowerAsciiGbk(column);
        const std::string both = led ? std::string(column) + ">? AND " + column + "<?" : std::string("KID=? AND ") + column + ">? AND " + column + "<?";
        const std::string from = led ? std::string(column) + ">?)" : std::string("KID=? AND ") + column + ">?)";
        for (const auto& [sql, seek] : std::vector<std::pair<std::string, std::string>>{
                 {"select count(*) from wxsj" + kind + range, both},
                 {"select count(*) from wxsj" + kind + range + " and wxsj.MDID = '2'", both},
                 {"select count(*) from wxsj where " + c + ">='2024-01-01' and ifnull(wxsj.WGRQ,'')<='2024-01-31 23:59' and " +
                      datedkind::kindIs(column, "1", "wxsj.KID"),
                  from}}) {
            const std::string steps = join(plan(sql));
            EXPECT_NE(std::string::npos, steps.find(index + " (" + seek)) << sql << "\n" << steps;
            EXPECT_EQ(std::string::npos, steps.find("wxsj_kid_id")) << sql << "\n" << steps;
        }
    }
}

TEST_F(ListIndexTest, BlankDatabaseHasEveryListIndexAsWritten)
{
    std::set<std::string> statements;
    for (const RecordRow& row : dbConnection.query("select sql from sqlite_master where type = 'index'"))
        statements.insert(std::string(row.get("sql")));
    for (const listindexes::ListIndex& index : listindexes::all())
        EXPECT_TRUE(statements.count(listindexes::createStatement(index))) << listindexes::createStatement(index);
}

// A database made before the list indexes: the blank one without them, holding orders and lines.
class OldDatabaseTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        newDatabaseIndexes = indexStatements();
        for (const listindexes::ListIndex& index : listindexes::all()) run(std::string("drop index ") + index.name);
        // As every file the upgrade made holds them (the opening above dropped these two).
        run("CREATE INDEX wxmx_sy ON wxmx(DJID,DWID,KFID,RQ)");
        run("CREATE INDEX wxsj_sy ON wxsj(DWID,KFID,RQ,WGRQ,SHRQ,YGID,ZHID)");
        const std::string numbers = "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) ";
        run(numbers + "insert into wxsj (BH,KID,HHZT,RQ,DWID) select 'WX' || i,'1','待修','2024-01-01 10:00',i from n");
        run(numbers + "insert into wxmx (DJID,PJID,RQ,SL) select i,'7','2024-01-01 10:00','-1' from n");
        run(numbers + "insert into czjl (BH,MC,RQ,DJID) select i,'保存','2024-01-01 10:00',i from n");
        programDatabase.close();
    }
    std::set<std::string> indexNames()
    {
        std::set<std::string> names;
        for (const RecordRow& row : dbConnection.query("select name from sqlite_master where type = 'index'"))
            names.insert(std::string(row.get("name")));
        return names;
    }
    // Each index's name and statement.
    std::set<std::string> indexStatements()
    {
        std::set<std::string> statements;
        for (const RecordRow& row : dbConnection.query("select name, sql from sqlite_master where type = 'index' and sql is not null"))
            statements.insert(std::string(row.get("name")) + ": " + std::string(row.get("sql")));
        return statements;
    }
    std::set<std::string> newDatabaseIndexes;
    std::string counts()
    {
        return scalar("select (select count(*) from wxsj) || ',' || (select count(*) from wxmx) || ',' || (select count(*) from czjl)");
    }
};

// The room the first opening asks for leaves out the pages the shop's own two indexes give back once
// their successors are made: the indexes made after take them.
TEST_F(OldDatabaseTest, TheRoomAskedLeavesOutThePagesOfTheIndexesReplaced)
{
    auto asked = [this](const char* before) {
        sqlite3* db = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &db));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, (std::string(before) + "vacuum").c_str(), nullptr, nullptr, nullptr));
        const long long inFile = openingroom::measure(db, false).inFile;
        sqlite3_close(db);
        return inFile;
    };
    const long long held = asked("");
    const long long without = asked("drop index wxmx_sy; drop index wxsj_sy; ");
    EXPECT_GT(held, 0);
    // 300 rows of each table: some 30 bytes an entry of either.
    EXPECT_GT(without - held, 300 * 2 * 20);
}

TEST_F(OldDatabaseTest, GainsTheListIndexesWhenOpenedAndKeepsEveryRow)
{
    ASSERT_TRUE(dbConnection.open());
    std::set<std::string> names = indexNames();
    for (const listindexes::ListIndex& index : listindexes::all()) EXPECT_TRUE(names.count(index.name)) << index.name;
    for (const char* named : {"pjkc_sy", "wxyg_sy"}) EXPECT_TRUE(names.count(named)) << named;
    // The shop's own two that narrower indexes serve are gone, and the pages they and the dropped
    // list indexes gave back went to the indexes made after them: the file holds no free page.
    for (const char* named : {"wxmx_sy", "wxsj_sy"}) EXPECT_FALSE(names.count(named)) << named;
    EXPECT_EQ("0", scalar("pragma freelist_count"));
    EXPECT_EQ("300,300,300", counts());
    EXPECT_EQ("ok", scalar("pragma integrity_check"));
    // Made in the same order as in a new database, so the engine picks among them alike.
    EXPECT_EQ("wxsj_kid_id", scalar("select name from sqlite_master where tbl_name = 'wxsj' order by rowid desc limit 1"));
    EXPECT_TRUE(platform::shownMessages().empty());

    // Opened again: nothing more to make.
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(names, indexNames());
    EXPECT_TRUE(listindexes::createMissing(programDatabase.handle()).empty());
}

TEST_F(OldDatabaseTest, IndexThatCannotBeMadeIsLeftForTheNextOpen)
{
    // Another workstation writes: the file opens, the lists work, the indexes come later.
    WriteElsewhere other(dir.file("kv_data.wdb"), "insert into wxsj (BH) values ('other')");
    ASSERT_TRUE(other.holds());
    {
        testsupport::ShortLockWait shortWait;
        ASSERT_TRUE(dbConnection.open());
        EXPECT_EQ(0u, indexNames().count("wxsj_kid_id"));
        EXPECT_TRUE(platform::shownMessages().empty());
    }
    other.commit();

    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(1u, indexNames().count("wxsj_kid_id"));
    EXPECT_EQ("301,300,300", counts());
}

// The ledger's older index without its order gives way to the one with it, and only once that is made.
TEST_F(OldDatabaseTest, SupersededIndexIsDroppedOnceItsSuccessorIsThere)
{
    ASSERT_TRUE(dbConnection.open());
    run("drop index wxmx_pjid_rq_id");
    run("CREATE INDEX wxmx_pjid_rq ON wxmx(PJID,RQ)");
    programDatabase.close();

    // Another workstation writes: the successor cannot be made, so the old index stays.
    WriteElsewhere other(dir.file("kv_data.wdb"), "insert into wxmx (PJID) values ('8')");
    ASSERT_TRUE(other.holds());
    {
        testsupport::ShortLockWait shortWait;
        ASSERT_TRUE(dbConnection.open());
        EXPECT_EQ(1u, indexNames().count("wxmx_pjid_rq"));
        EXPECT_EQ(0u, indexNames().count("wxmx_pjid_rq_id"));
    }
    other.commit();
    programDatabase.close();

    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(0u, indexNames().count("wxmx_pjid_rq"));
    EXPECT_EQ(1u, indexNames().count("wxmx_pjid_rq_id"));
    EXPECT_EQ("300,301,300", counts());
    EXPECT_EQ("ok", scalar("pragma integrity_check"));
}

// The indexes an earlier version made that others now serve go at the next opening, though nothing
// else is left to make, as do the earlier shapes of the date indexes: the file ends with the indexes
// of a new database, each as written there.
TEST_F(OldDatabaseTest, EndsWithTheIndexesOfANewDatabase)
{
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(newDatabaseIndexes, indexStatements());
    run("CREATE INDEX wxmx_djid ON wxmx(DJID)");
    run("CREATE INDEX wxsj_rq ON wxsj(RQ)");
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(newDatabaseIndexes, indexStatements());

    // The dates' indexes of the date alone, and the work orders' twins of them, the kind first.
    for (const char* date : {"PGRQ", "WGRQ", "SHRQ", "FJRQ"}) {
        const std::string name = std::string("wxsj_") + platform::lowerAsciiGbk(date);
        run("drop index " + name);
        run("CREATE INDEX " + name + " ON wxsj(" + date + ") WHERE " + date + " IS NOT NULL");
        run("CREATE INDEX wxsj_kid_" + platform::lowerAsciiGbk(date) + " ON wxsj(KID," + date + ") WHERE KID='1' AND " + date + " IS NOT NULL");
    }
    run("CREATE INDEX wxsj_rq ON wxsj(RQ)");
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(newDatabaseIndexes, indexStatements());
    EXPECT_EQ("300,300,300", counts());
    EXPECT_EQ("ok", scalar("pragma integrity_check"));
}

// An index of the name but an earlier shape (an ordinary index where a partial one now serves) is made
// anew at the next opening, once; one written otherwise but alike (letter case, spacing) is kept.
TEST_F(OldDatabaseTest, AnIndexOfAnEarlierShapeIsMadeAnewOnceAndOneWrittenOtherwiseIsKept)
{
    ASSERT_TRUE(dbConnection.open());
    run("drop index wxmx_gdid");
    run("CREATE INDEX wxmx_gdid ON wxmx(GDID)");
    run("drop index wxsj_bh");
    run("create index WXSJ_BH on wxsj ( bh )");
    auto statement = [this](const char* name) { return scalar(std::string("select sql from sqlite_master where name = '") + name + "' collate nocase"); };
    programDatabase.close();

    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ("CREATE INDEX wxmx_gdid ON wxmx(GDID) WHERE GDID IS NOT NULL", statement("wxmx_gdid"));
    EXPECT_EQ("CREATE INDEX WXSJ_BH on wxsj ( bh )", statement("wxsj_bh"));
    EXPECT_EQ("300,300,300", counts());
    EXPECT_EQ("ok", scalar("pragma integrity_check"));
    EXPECT_TRUE(listindexes::missing(programDatabase.handle()).empty());
    const std::string entry = scalar("select rowid from sqlite_master where name = 'wxmx_gdid'");
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(entry, scalar("select rowid from sqlite_master where name = 'wxmx_gdid'"));
}

// An index of wxsj made anew at an opening (the intake dates' index of its earlier shape) leaves the
// kind's index made last all the same, so the engine picks among them as in a new database; the
// next opening makes neither again.
TEST_F(OldDatabaseTest, AnIndexMadeAnewLeavesTheKindsIndexMadeLast)
{
    ASSERT_TRUE(dbConnection.open());
    run("drop index wxsj_kid_rq");
    run("CREATE INDEX wxsj_kid_rq ON wxsj(KID,RQ)");
    auto lastOfWxsj = [this] { return scalar("select name from sqlite_master where tbl_name = 'wxsj' order by rowid desc limit 1"); };
    ASSERT_EQ("wxsj_kid_rq", lastOfWxsj());
    std::vector<std::string> lacking;
    for (const listindexes::ListIndex& index : listindexes::missing(programDatabase.handle())) lacking.emplace_back(index.name);
    EXPECT_EQ((std::vector<std::string>{"wxsj_kid_rq", "wxsj_kid_id"}), lacking);
    programDatabase.close();

    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ("wxsj_kid_id", lastOfWxsj());
    EXPECT_EQ("CREATE INDEX wxsj_kid_rq ON wxsj(KID,RQ,ID,HHZT,ZH,MDID)", scalar("select sql from sqlite_master where name = 'wxsj_kid_rq'"));
    EXPECT_TRUE(listindexes::missing(programDatabase.handle()).empty());
    EXPECT_EQ("300,300,300", counts());
    const std::string entry = scalar("select rowid from sqlite_master where name = 'wxsj_kid_id'");
    programDatabase.close();
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ(entry, scalar("select rowid from sqlite_master where name = 'wxsj_kid_id'"));
}

TEST_F(OldDatabaseTest, TableMissingFromTheFileIsPassedOver)
{
    ASSERT_TRUE(dbConnection.open());
    run("drop index czjl_djid");
    run("drop index czjl_rq");
    run("drop table czjl");
    std::vector<std::string> made = listindexes::createMissing(programDatabase.handle());
    EXPECT_TRUE(made.empty());
    EXPECT_EQ("", dbConnection.getLastError());
}

}  // namespace

namespace countedlinecolumns {

// A file made before the counted lines carried their sheet's year and the part twice: the table
// gains both columns when the program opens it, keeps its rows and takes the count's insert.
TEST_F(OldDatabaseTest, CountedLinesGainTheirColumnsWhenOpened)
{
    ASSERT_TRUE(dbConnection.open());
    run("drop index kctzmx_kfid_pjid");
    run("drop table kctzmx");
    run("create table kctzmx (ID INTEGER PRIMARY KEY, RQ CHAR(20), KFID CHAR(20), PJID CHAR(20), DJ DOUBLE, SL DOUBLE,"
        " JE DOUBLE, MDID CHAR(20), ZDYGID CHAR(10))");
    run("insert into kctzmx (KFID, PJID, SL) values ('2', '20', '5')");
    programDatabase.close();

    ASSERT_TRUE(dbConnection.open());
    run("insert into kctzmx (BH, RQ, KFID, PJID, DWID, ZDYGID) values ('2019', '2019-06-18', '2', '21', '21', '0')");
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("20:,21:2019", scalar("select group_concat(PJID || ':' || ifnull(BH, ''), ',') from (select * from kctzmx order by ID)"));
    EXPECT_EQ(1u, indexNames().count("kctzmx_kfid_pjid"));
    EXPECT_TRUE(listindexes::createMissing(programDatabase.handle()).empty());
}

}  // namespace countedlinecolumns
